#include "common/signals.h"

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace common {

namespace {

// The marked files, readable from a handler on any thread: a path is
// written while its mark is off, then the mark is set; a mark is taken by
// exchanging it from off to taken, so two threads never share one.
constexpr std::size_t longestMarkedPath = 4096;
char markedPaths[maxRemovedOnEnd][longestMarkedPath];
std::atomic<int> pathMarked[maxRemovedOnEnd] = {};
constexpr int markFree = 0, markTaken = 1, markSet = 2;
static_assert(std::atomic<int>::is_always_lock_free, "the marks are read by signal handlers");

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
    for (int k = 0; k < maxRemovedOnEnd; ++k)
        if (pathMarked[k] == markSet) ::unlink(markedPaths[k]);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal); // pending while the handler blocks it
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal); // a signal whose default is to go on
}

int removeOnEnd(const char* path) {
    if (!path || std::strlen(path) >= longestMarkedPath) return -1;
    for (int k = 0; k < maxRemovedOnEnd; ++k) {
        int expected = markFree;
        if (!pathMarked[k].compare_exchange_strong(expected, markTaken)) continue;
        std::strcpy(markedPaths[k], path);
        pathMarked[k] = markSet;
        return k;
    }
    return -1;
}

void keepOnEnd(int mark) {
    if (mark >= 0 && mark < maxRemovedOnEnd) pathMarked[mark] = markFree;
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : endingSignals)
        sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &before);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ignoreSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace common
