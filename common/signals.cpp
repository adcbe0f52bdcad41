#include "common/signals.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace common {

namespace {

// The marked files, readable from a handler on any thread: a path is
// written while its mark is off, then the mark is set.
char markedPath[endMarkCount][4096];
std::atomic<int> pathMarked[endMarkCount] = {};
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
    for (int mark = 0; mark < endMarkCount; ++mark)
        if (pathMarked[mark]) ::unlink(markedPath[mark]);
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

void removeOnEnd(const char* path, EndMark mark) {
    pathMarked[mark] = 0;
    if (!path || std::strlen(path) >= sizeof markedPath[mark]) return;
    std::strcpy(markedPath[mark], path);
    pathMarked[mark] = 1;
}

void ignoreSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace common
