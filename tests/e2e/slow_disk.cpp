// Loaded into torv-import by the end-to-end tests: a slow disk that tells
// what it is asked to do, as the environment chooses.
//   SYNC_DELAY_MS, RENAME_DELAY_MS  each fsync or rename takes that long
//   IO_LOG                          each fsync and rename is written there, in
//                                   order, with the paths it dealt with
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

} // namespace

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
