// Loaded into torv-import by the end-to-end tests: a disk with faults and
// delays chosen by the environment.
//   FAIL_READ_NAME, FAIL_READ_FROM  reads of a file whose path ends with that
//                                   name fail with EIO from that byte on
//   SYNC_DELAY_MS, RENAME_DELAY_MS  each fsync or rename takes that long
//   IO_LOG                          each fsync and rename is written there, in
//                                   order, with the paths it dealt with
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

template <class Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("?");
}

void log(const std::string& line) {
    const char* name = std::getenv("IO_LOG");
    if (!name || !*name) return;
    int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

// Sleeps for the milliseconds the variable names; a signal that ends the
// program ends the sleep too, as it would end a slow disk's wait.
void delay(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return;
    long ms = std::atol(value);
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000};
    ::nanosleep(&wait, nullptr);
}

bool failingRead(int fd, std::size_t& count) {
    const char* name = std::getenv("FAIL_READ_NAME");
    const char* from = std::getenv("FAIL_READ_FROM");
    if (!name || !*name || !from || !*from) return false;
    std::string path = pathOf(fd);
    std::size_t length = std::strlen(name);
    if (path.size() < length || path.compare(path.size() - length, length, name) != 0)
        return false;
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    off_t limit = std::atol(from);
    if (at < 0) return false;
    if (at >= limit) return true;
    if (static_cast<off_t>(count) > limit - at) count = static_cast<std::size_t>(limit - at);
    return false;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, std::size_t count) {
    static auto real = next<ssize_t (*)(int, void*, std::size_t)>("read");
    if (failingRead(fd, count)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count);
}

extern "C" int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    log("fsync " + pathOf(fd));
    delay("SYNC_DELAY_MS");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("rename");
    log("rename " + std::string(from) + " " + to);
    delay("RENAME_DELAY_MS");
    return real(from, to);
}
