/*
 * Tests how the viewer picks, starts, waits for and ends other programs, using real processes and
 * small shell scripts. A script runs in a scratch folder and leaves what it saw, such as its
 * arguments, signal mask or process group, in files there; the test reads them once the child has
 * ended or, in the last test, once both process numbers are recorded. Signal actions belong to the
 * whole test process, so a test that changes one must put it back.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <tuple>
#include <utility>

#include "common/signals.h"
#include "support.h"
#include "viewer/children.h"

namespace {

using namespace viewertest;

TEST(Children, TheInterpreterIsComspecElseShellElseSh) {
    struct Case {
        const char* comspec;
        const char* shell;
        const char* expected;
    } cases[] = {
        {"/opt/dos/command", "/bin/bash", "/opt/dos/command"},
        {nullptr, "/bin/bash", "/bin/bash"},
        {"", "/bin/zsh", "/bin/zsh"},
        {nullptr, nullptr, "/bin/sh"},
        {"", "", "/bin/sh"},
    };
    // An empty variable counts as an unset one: with COMSPEC empty and SHELL /bin/zsh the answer
    // is /bin/zsh, and with both empty it is /bin/sh.
    for (const Case& c : cases) {
        EnvironmentValue comspec("COMSPEC", c.comspec);
        EnvironmentValue shell("SHELL", c.shell);
        EXPECT_EQ(viewer::interpreterPath(), c.expected)
            << (c.comspec ? c.comspec : "(unset)") << " / " << (c.shell ? c.shell : "(unset)");
    }
}

TEST(Children, WhatCanBeStarted) {
    ScratchFolder folder;
    writeScript("run.sh", "exit 0");
    writeLines("plain.txt", {"not a program"});
    ::mkdir("folder", 0755);
    // A bare name such as sh is searched for, while a name with a slash is taken as a path. The
    // folder has execute permission and still must not count as a program.
    struct Case {
        std::string program;
        bool expected;
    } cases[] = {
        {"/bin/sh", true},
        {"sh", true},
        {folder.path + "/run.sh", true},
        {"./run.sh", true},
        {"./plain.txt", false},
        {"./folder", false},
        {"/no/such/program", false},
        {"no-such-program-anywhere", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer::canStart(c.program), c.expected) << '"' << c.program << '"';
}

TEST(Children, AChildGetsItsArgumentsAndTheEnvironment) {
    ScratchFolder folder;
    // printf repeats its format for each argument, so a bar closes each one: blanks inside an
    // argument stay visible, and the empty third argument shows as the second of the two final
    // bars.
    writeScript("record.sh",
                "printf '%s|' \"$@\" >args; echo \"$TORV_TEST_OWN $TORV_TEST_KEPT\" >env; "
                "exit 7");
    EnvironmentValue kept("TORV_TEST_KEPT", "kept");
    // This name is set both here and in child.environment, and the child must see the latter;
    // TORV_TEST_KEPT, set only here, must be inherited.
    EnvironmentValue own("TORV_TEST_OWN", "viewer's");
    viewer::ChildProgram child;
    child.program = "./record.sh";
    child.arguments = {"-c", "vi  ASIA.LOG  +1 ", ""};
    child.environment = {"TORV_TEST_OWN=child's"};
    EXPECT_EQ(viewer::runAndWait(child), 0) << "the exit status is not looked at";
    EXPECT_EQ(contentsOf("args"), "-c|vi  ASIA.LOG  +1 ||");
    EXPECT_EQ(contentsOf("env"), "child's kept\n");
}

TEST(Children, AProgramThatCannotStartIsReported) {
    ScratchFolder folder;
    writeLines("plain.txt", {"not a program"});
    // Three ways to fail: a path that does not exist, a file without execute permission and a bare
    // name that the search does not find.
    for (const char* program : {"/no/such/program", "./plain.txt", "no-such-program-anywhere"}) {
        viewer::ChildProgram child;
        child.program = program;
        EXPECT_EQ(viewer::runAndWait(child), viewer::failCannotStart) << program;
    }
}

// Reads the hexadecimal mask of ignored signals from the text of a /proc status file. Signal n is
// bit n - 1, so the low eight bits cover SIGINT (2) and SIGQUIT (3). Without a SigIgn line the
// result is -1, whose bits are all set, so a test that expects a clear bit fails instead of
// passing by chance.
int ignoredMaskOf(const std::string& status) {
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("SigIgn:", 0) == 0)
            return static_cast<int>(std::stoul(line.substr(7), nullptr, 16) & 0xFF);
    return -1;
}

// Ctrl-C and Ctrl-\ in the shell or the editor reach the viewer too; it
// ignores them while the child runs, and the child has them as usual.
TEST(Children, KeyboardSignalsReachOnlyTheChild) {
    ScratchFolder folder;
    // The script signals its parent, which is this test process. SIGQUIT has no handler here, so
    // its default action would end the whole test run if the viewer did not ignore it.
    writeScript("signals.sh",
                "cat /proc/$$/status >status; kill -INT $PPID; kill -QUIT $PPID; echo done >done");
    // Static, so that the handler can reach it without a capture: only a lambda that captures
    // nothing converts to the plain function pointer sigaction takes.
    static volatile sig_atomic_t caught = 0;
    struct sigaction own {
    }, before{};
    own.sa_handler = [](int) { caught = caught + 1; };
    sigemptyset(&own.sa_mask);
    ::sigaction(SIGINT, &own, &before);
    viewer::ChildProgram child;
    child.program = "./signals.sh";
    EXPECT_EQ(viewer::runAndWait(child), 0);
    EXPECT_EQ(contentsOf("done"), "done\n");
    EXPECT_EQ(caught, 0) << "the viewer ignored SIGINT while the child ran";
    int ignored = ignoredMaskOf(contentsOf("status"));
    // SIGINT is tested with the mask 1 << 1 = 2, and SIGQUIT below with 1 << 2 = 4.
    EXPECT_EQ(ignored & (1 << (SIGINT - 1)), 0) << "the child does not ignore SIGINT";
    EXPECT_EQ(ignored & (1 << (SIGQUIT - 1)), 0) << "the child does not ignore SIGQUIT";
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, own.sa_handler) << "the viewer's own action is back";
    ::raise(SIGINT);
    // raise returns only after the handler has run, so the count is already up; it also shows that
    // no SIGINT from the script was left pending.
    EXPECT_EQ(caught, 1);
    ::sigaction(SIGINT, &before, nullptr);
}

// What the child's end says: its exit status, or 128 + the signal that
// ended it, as a shell says it.
TEST(Children, HowTheChildEnded) {
    struct Case {
        const char* body;
        int expected;
    } cases[] = {
        {"exit 0", 0},
        {"exit 7", 7},
        {"exit 126", 126},
        {"exit 127", 127},
        {"kill -TERM $$", 128 + SIGTERM},
        {"kill -KILL $$", 128 + SIGKILL},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        writeScript("child.sh", c.body);
        viewer::ChildProgram child;
        child.program = "./child.sh";
        // Starts as the value that means no status, so even the expected 0 of the first case must
        // have been stored by the call.
        int status = viewer::noExitStatus;
        EXPECT_EQ(viewer::runAndWait(child, &status), 0) << c.body;
        EXPECT_EQ(status, c.expected) << c.body;
    }
    viewer::ChildProgram missing;
    missing.program = "/no/such/program";
    // Starts at 0, the other way round, to show that a failed start stores noExitStatus.
    int status = 0;
    EXPECT_EQ(viewer::runAndWait(missing, &status), viewer::failCannotStart);
    EXPECT_EQ(status, viewer::noExitStatus);
}

// The process group of the script that wrote "group": its pid and its group.
std::pair<long, long> recordedGroup() {
    // ps pads its number with blanks, which reading by words skips. Both numbers stay 0 if the
    // file is empty.
    std::istringstream words(contentsOf("group"));
    long pid = 0, group = 0;
    words >> pid >> group;
    return {pid, group};
}

// Every child leads a group of its own, so that it can be ended with all it
// started, whether it runs on the terminal or prints.
TEST(Children, EveryChildLeadsAGroupOfItsOwn) {
    ScratchFolder folder;
    writeScript("child.sh", "echo $$ $(ps -o pgid= -p $$) >group");
    viewer::ChildProgram child;
    child.program = "./child.sh";
    ASSERT_EQ(viewer::runAndWait(child), 0);
    auto [pid, group] = recordedGroup();
    EXPECT_EQ(group, pid) << "run on the terminal";
    EXPECT_NE(group, static_cast<long>(::getpgrp()));

    int failure = 0;
    // startChild returns without waiting, so the child must be waited for before its file is read;
    // otherwise the numbers of the first run could still be there.
    pid_t started = viewer::startChild(child, failure);
    ASSERT_GT(started, 0);
    int status;
    ASSERT_TRUE(viewer::waitForChild(started, -1, status));
    std::tie(pid, group) = recordedGroup();
    EXPECT_EQ(pid, static_cast<long>(started));
    EXPECT_EQ(group, pid) << "started to print";
}

// A child still running when the viewer ends, by exit or by a signal, ends
// with it, and so does what the child started.
TEST(Children, AChildStillRunningEndsWithTheViewer) {
    enum class End { byExit, bySignal };
    struct Case {
        const char* name;
        End end;
    } cases[] = {{"exit", End::byExit}, {"SIGTERM", End::bySignal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // The background sleep stands for what a child starts itself. wait keeps the script alive,
        // so that both processes are running when the viewer ends.
        writeScript("long.sh", "sleep 47 & echo $! >job; echo $$ >pid; wait");
        // The forked copy plays the viewer and ends for real, while the test process looks on from
        // outside.
        pid_t viewerProcess = ::fork();
        ASSERT_GE(viewerProcess, 0);
        if (viewerProcess == 0) {
            common::catchEndingSignals([](int s) { common::endBySignal(s); });
            viewer::ChildProgram child;
            child.program = "./long.sh";
            int failure = 0;
            // Status 2 fails the parent's check in both cases, and _exit skips the exit handlers
            // copied from the test process.
            if (viewer::startChild(child, failure) < 0) ::_exit(2);
            // Ending before both numbers are written would leave the parent nothing to look for.
            while (contentsOf("pid").empty() || contentsOf("job").empty())
                ::usleep(10 * 1000);
            if (c.end == End::bySignal) ::raise(SIGTERM);
            // Should raise return in the signal case, this normal exit makes the parent's
            // WIFSIGNALED check fail.
            std::exit(0);
        }
        int status;
        ASSERT_EQ(::waitpid(viewerProcess, &status, 0), viewerProcess);
        EXPECT_TRUE(c.end == End::byExit ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                         : WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        for (const char* file : {"pid", "job"}) {
            pid_t pid = std::atoi(contentsOf(file).c_str());
            // kill with 0 would reach the test's own process group, so a missing number must stop
            // the test here.
            ASSERT_GT(pid, 0) << file;
            bool gone = false;
            // Polls for up to 200 times 10 ms, about two seconds. A process that has ended but has
            // not been reaped still answers kill with 0, so state Z in its stat file counts as
            // gone too.
            for (int i = 0; i < 200 && !gone; ++i) {
                gone = ::kill(pid, 0) != 0 ||
                       contentsOf("/proc/" + std::to_string(pid) + "/stat").find(") Z ") !=
                           std::string::npos;
                if (!gone) ::usleep(10 * 1000);
            }
            EXPECT_TRUE(gone) << file << " " << pid << " still runs";
            // A survivor must not outlive the failed test.
            if (!gone) ::kill(pid, SIGKILL);
        }
    }
}

} // namespace
