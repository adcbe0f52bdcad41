#include "common/signals.h"

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

// The marked child groups, 0 in a free slot; read by signal handlers too.
std::atomic<pid_t> childGroups[childGroupCapacity];
static_assert(std::atomic<pid_t>::is_always_lock_free, "the groups are read by signal handlers");

constexpr int childPollMs = 10;

// Reaps the group's leader if it has ended, and tells whether anything of
// the group is left.
bool groupRemains(pid_t group) {
    int status;
    ::waitpid(group, &status, WNOHANG);
    return !(::kill(-group, 0) != 0 && errno == ESRCH);
}

void sleepFor(int ms) {
    struct timespec wait {
        0, ms * 1000L * 1000L
    };
    ::nanosleep(&wait, nullptr);
}

void endChildGroupsAtExit() {
    endChildGroups();
}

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
    endChildGroups();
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

bool endWithProgram(pid_t group) {
    static bool atExitInstalled = false;
    if (!atExitInstalled) atExitInstalled = std::atexit(endChildGroupsAtExit) == 0;
    for (std::atomic<pid_t>& slot : childGroups) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, group)) return true;
    }
    return false;
}

void forgetChildGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : childGroups) {
        pid_t marked = group;
        slot.compare_exchange_strong(marked, 0);
    }
}

void endChildGroups() {
    int savedErrno = errno;
    pid_t groups[childGroupCapacity];
    int count = 0;
    for (std::atomic<pid_t>& slot : childGroups) {
        pid_t group = slot.exchange(0);
        if (group > 0) groups[count++] = group;
    }
    // An interactive shell ignores termination but not a hang-up; an
    // editor saves what it can on either.
    for (int i = 0; i < count; ++i)
        for (int s : {SIGHUP, SIGTERM, SIGCONT})
            ::kill(-groups[i], s);
    for (int waited = 0; waited < childGraceMs; waited += childPollMs) {
        bool any = false;
        for (int i = 0; i < count; ++i)
            if (groups[i] > 0 && !groupRemains(groups[i])) groups[i] = 0;
        for (int i = 0; i < count; ++i)
            any = any || groups[i] > 0;
        if (!any) break;
        sleepFor(childPollMs);
    }
    for (int i = 0; i < count; ++i) {
        if (groups[i] <= 0) continue;
        ::kill(-groups[i], SIGKILL);
        int status;
        ::waitpid(groups[i], &status, 0);
    }
    errno = savedErrno;
}

void ignoreSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace common
