// The signal helper, in child processes: a caught signal runs the handler,
// removes the marked files and ends the child by that signal; a signal
// ignored on entry stays ignored. Marked child groups are ended, however
// they take the signals.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/signals.h"

namespace {

int handlerRan = -1; // the pipe the handler reports to

void reportingHandler(int signal) {
    char c = static_cast<char>(signal);
    (void)!::write(handlerRan, &c, 1);
    common::endBySignal(signal);
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

TEST(Signals, AnEndingSignalRunsTheHandlerRemovesTheMarkedFileAndEndsBySignal) {
    struct Case {
        int signal;
        bool ignoredOnEntry;
        bool marked;
    } cases[] = {
        {SIGINT, false, true}, {SIGQUIT, false, true}, {SIGTERM, false, false},
        {SIGHUP, false, true}, {SIGHUP, true, true},   {SIGINT, true, false},
    };
    for (const Case& c : cases) {
        char pattern[] = "/tmp/torv-signal-XXXXXX";
        char temporary[] = "/tmp/torv-signal-XXXXXX";
        for (char* name : {pattern, temporary}) {
            int fd = ::mkstemp(name);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            handlerRan = report[1];
            if (c.ignoredOnEntry) std::signal(c.signal, SIG_IGN);
            common::catchEndingSignals(reportingHandler);
            common::removeOnEnd(c.marked ? pattern : nullptr);
            common::removeOnEnd(c.marked ? temporary : nullptr);
            ::raise(c.signal);
            ::_exit(0); // reached only when the signal was ignored
        }
        ::close(report[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        char got = 0;
        bool ran = ::read(report[0], &got, 1) == 1;
        ::close(report[0]);
        std::string name = "signal " + std::to_string(c.signal) +
                           (c.ignoredOnEntry ? " ignored on entry" : "") +
                           (c.marked ? ", a file marked" : "");
        if (c.ignoredOnEntry) {
            EXPECT_FALSE(ran) << name;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
            EXPECT_TRUE(fileExists(pattern)) << name;
            EXPECT_TRUE(fileExists(temporary)) << name;
        } else {
            EXPECT_TRUE(ran && got == c.signal) << name;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << name;
            EXPECT_EQ(fileExists(pattern), !c.marked) << name;
            EXPECT_EQ(fileExists(temporary), !c.marked) << name << ": the temporary file";
        }
        ::unlink(pattern);
        ::unlink(temporary);
    }
}

TEST(Signals, ASignalWhileTheyAreHeldWaitsUntilTheHoldEnds) {
    for (int signal : {SIGINT, SIGTERM}) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            handlerRan = report[1];
            common::catchEndingSignals(reportingHandler);
            {
                common::EndingSignalsHeld held;
                ::raise(signal);
                (void)!::write(report[1], "h", 1); // still running while held
            }
            ::_exit(0); // never reached: the signal ends the child here
        }
        ::close(report[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        char got[3] = {};
        ssize_t n = ::read(report[0], got, 2);
        ::close(report[0]);
        EXPECT_EQ(n, 2) << signal;
        EXPECT_EQ(got[0], 'h') << "the step held runs to its end first";
        EXPECT_EQ(got[1], static_cast<char>(signal)) << "then the handler runs";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    }
}

// A child of the test leading a group of its own, with a grandchild in it;
// it takes the hang-up and termination as ignoring says, and stops itself
// when told to. Returns its pid; the grandchild's pid goes to grandchild.
pid_t startGroup(bool ignoring, bool stopped, pid_t& grandchild) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (ignoring) {
            std::signal(SIGHUP, SIG_IGN);
            std::signal(SIGTERM, SIG_IGN);
        }
        pid_t inner = ::fork();
        if (inner == 0) {
            for (;;)
                ::pause();
        }
        (void)!::write(ready[1], &inner, sizeof inner);
        if (stopped) ::raise(SIGSTOP);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    grandchild = -1;
    (void)!::read(ready[0], &grandchild, sizeof grandchild);
    ::close(ready[0]);
    ::setpgid(pid, pid);
    return pid;
}

bool processGone(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    // A grandchild whose parent has gone waits to be collected by init.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* stat = std::fopen(path, "r");
    if (!stat) return true;
    char state = 0;
    int ignored = std::fscanf(stat, "%*d %*s %c", &state);
    (void)ignored;
    std::fclose(stat);
    return state == 'Z';
}

// A SIGKILL sent to a group is delivered in its own time: a process that
// was running may take a moment to die. Waits up to two seconds for it.
bool processGoneSoon(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (processGone(pid)) return true;
        ::usleep(10 * 1000);
    }
    return false;
}

TEST(Signals, MarkedChildGroupsEndWithAllTheyStarted) {
    struct Case {
        const char* name;
        bool ignoring;
        bool stopped;
    } cases[] = {
        {"one that ends on a hang-up", false, false},
        {"one that ignores hang-up and termination", true, false},
        {"a stopped one", false, true},
    };
    pid_t leaders[3], grandchildren[3];
    for (int i = 0; i < 3; ++i) {
        leaders[i] = startGroup(cases[i].ignoring, cases[i].stopped, grandchildren[i]);
        ASSERT_GT(leaders[i], 0);
        ASSERT_TRUE(common::endWithProgram(leaders[i]));
    }
    common::endChildGroups();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(processGone(leaders[i])) << cases[i].name;
        EXPECT_TRUE(processGoneSoon(grandchildren[i])) << cases[i].name << ": what it started";
        int status;
        EXPECT_EQ(::waitpid(leaders[i], &status, WNOHANG), -1) << "collected: " << cases[i].name;
    }
}

TEST(Signals, AForgottenGroupIsLeftAlone) {
    pid_t grandchild;
    pid_t leader = startGroup(false, false, grandchild);
    ASSERT_GT(leader, 0);
    ASSERT_TRUE(common::endWithProgram(leader));
    common::forgetChildGroup(leader);
    common::endChildGroups();
    EXPECT_FALSE(processGone(leader));
    ::kill(-leader, SIGKILL);
    int status;
    ::waitpid(leader, &status, 0);
}

} // namespace
