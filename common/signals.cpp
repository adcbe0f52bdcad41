#include "common/signals.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace common {

namespace {

// The marked file, readable from a handler on any thread: the path is
// written while the mark is off, then the mark is set.
char markedPath[4096];
std::atomic<int> pathMarked = 0;
static_assert(std::atomic<int>::is_always_lock_free, "the mark is read by signal handlers");

} // namespace

void catchEndingSignals(void (*handler)(int), std::initializer_list<int> signals) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int s : endingSignals)
        sigaddset(&action.sa_mask, s);
    for (int s : signals) {
        sigaddset(&action.sa_mask, s);
        struct sigaction current {};
        if (sigaction(s, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

void endBySignal(int signal) {
    if (pathMarked) ::unlink(markedPath);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal); // pending while the handler blocks it
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal); // a signal whose default is to go on
}

void removeOnEnd(const char* path) {
    pathMarked = 0;
    if (!path || std::strlen(path) >= sizeof markedPath) return;
    std::strcpy(markedPath, path);
    pathMarked = 1;
}

void ignoreSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace common
