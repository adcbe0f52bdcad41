#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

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
    writeScript("record.sh",
                "printf '%s|' \"$@\" >args; echo \"$TORV_TEST_OWN $TORV_TEST_KEPT\" >env; "
                "exit 7");
    EnvironmentValue kept("TORV_TEST_KEPT", "kept");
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
    for (const char* program : {"/no/such/program", "./plain.txt", "no-such-program-anywhere"}) {
        viewer::ChildProgram child;
        child.program = program;
        EXPECT_EQ(viewer::runAndWait(child), viewer::failCannotStart) << program;
    }
}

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
    writeScript("signals.sh",
                "cat /proc/$$/status >status; kill -INT $PPID; kill -QUIT $PPID; echo done >done");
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
    EXPECT_EQ(ignored & (1 << (SIGINT - 1)), 0) << "the child does not ignore SIGINT";
    EXPECT_EQ(ignored & (1 << (SIGQUIT - 1)), 0) << "the child does not ignore SIGQUIT";
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, own.sa_handler) << "the viewer's own action is back";
    ::raise(SIGINT);
    EXPECT_EQ(caught, 1);
    ::sigaction(SIGINT, &before, nullptr);
}

} // namespace
