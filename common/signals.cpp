#include "common/signals.h"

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
// written while its mark is off, then the mark is set.
char markedPath[endMarkCount][4096];
std::atomic<int> pathMarked[endMarkCount] = {};
static_assert(std::atomic<int>::is_always_lock_free, "the mark is read by signal handlers");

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
    for (int mark = 0; mark < endMarkCount; ++mark)
        if (pathMarked[mark]) ::unlink(markedPath[mark]);
    endChildGroups();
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
