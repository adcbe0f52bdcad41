// Loaded into the builder by the end-to-end tests: a disk that takes every
// write but fails syncs, as a failing device does: every one, or only the
// first FAILED_SYNCS of them (after which the device reports success again,
// as Linux reports a write-back failure only once).
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<long> syncs{0};

int failOrPass() {
    const char* failed = std::getenv("FAILED_SYNCS");
    if (failed && *failed && syncs.fetch_add(1) >= std::atol(failed)) return 0;
    errno = EIO;
    return -1;
}

} // namespace

extern "C" int fsync(int) {
    return failOrPass();
}

extern "C" int fdatasync(int) {
    return failOrPass();
}
