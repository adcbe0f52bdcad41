// Loaded into the builder by the end-to-end tests: a disk that fails part-way
// through one file, as a failing device does. Reads of the file whose name
// ends in FAILED_READ_NAME take at most 4096 bytes at a time, and once
// FAILED_READ_AFTER bytes of it have been read, every further read fails
// with EIO. Other files read as usual.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

// Whether fd is open on the failing file (the name as the system keeps it,
// a file deleted meanwhile included).
bool isFailingFile(int fd) {
    const char* wanted = std::getenv("FAILED_READ_NAME");
    if (!wanted || !*wanted) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    std::string_view name(path, static_cast<std::size_t>(length));
    if (name.ends_with(" (deleted)")) name.remove_suffix(10);
    return name.ends_with(wanted);
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    static auto realRead = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
    if (!isFailingFile(fd)) return realRead(fd, buffer, size);
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    const char* after = std::getenv("FAILED_READ_AFTER");
    if (at >= (after ? std::atol(after) : 0)) {
        errno = EIO;
        return -1;
    }
    return realRead(fd, buffer, size < 4096 ? size : 4096);
}
