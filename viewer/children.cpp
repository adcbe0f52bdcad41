// A child is started with fork and exec. Whether exec succeeded is learned
// through a pipe that closes on exec: the child writes its errno into it only
// when exec fails, so the parent can tell "could not be started" from a
// program that started and then failed.
#include "viewer/children.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/files.h"
#include "common/signals.h"

extern char** environ;

namespace viewer {

namespace {

constexpr int childPollMs = 2;
constexpr int execFailedStatus = 127;
constexpr int signalExitBase = 128;

// The signals a child gets back with their default action.
constexpr int defaultedSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGCHLD};

bool isExecutableFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The name of an environment entry ("NAME" of "NAME=value").
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The viewer's environment with the child's own entries set over it.
std::vector<std::string> environmentOf(const ChildProgram& child) {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& own : child.environment)
            if (nameOf(own) == nameOf(entry)) replaced = true;
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), child.environment.begin(), child.environment.end());
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Blocks SIGTTOU for the life of the object: a process that is not in the
// terminal's foreground may then hand the foreground on (or take it back)
// instead of being stopped for trying.
struct TerminalStopHeld {
    sigset_t saved;
    TerminalStopHeld() {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &stop, &saved);
    }
    ~TerminalStopHeld() { ::sigprocmask(SIG_SETMASK, &saved, nullptr); }
    TerminalStopHeld(const TerminalStopHeld&) = delete;
    TerminalStopHeld& operator=(const TerminalStopHeld&) = delete;
};

// Makes the process group the foreground of the terminal.
void giveForeground(int terminal, pid_t group) {
    TerminalStopHeld held;
    ::tcsetpgrp(terminal, group);
}

// Whether the viewer's own process group is the terminal's foreground.
bool isForeground(int terminal) {
    return ::isatty(terminal) && ::tcgetpgrp(terminal) == ::getpgrp();
}

// In the child, between fork and exec: only async-signal-safe calls. The
// child leads a group of its own and, when it is to have the terminal,
// takes the foreground itself too, so that it never reads the terminal
// before it has it.
[[noreturn]] void execChild(const ChildProgram& child, char* const* argv, char* const* envp,
                            int reportFd) {
    ::setpgid(0, 0);
    if (child.terminal >= 0) {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &stop, nullptr);
        ::tcsetpgrp(child.terminal, ::getpid());
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int s : defaultedSignals)
        ::sigaction(s, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int wanted[3] = {child.input, child.output, child.errors};
    for (int fd = 0; fd < 3; ++fd)
        if (wanted[fd] >= 0 && wanted[fd] != fd) ::dup2(wanted[fd], fd);
    ::execvpe(child.program.c_str(), argv, envp);
    int error = errno;
    ssize_t ignored = ::write(reportFd, &error, sizeof error);
    (void)ignored;
    ::_exit(execFailedStatus);
}

// The exit status of a wait status, a signal's end counted as 128 + the
// signal, as shells count it.
int exitStatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return signalExitBase + WTERMSIG(status);
    return noExitStatus;
}

// Waits until the child has ended. A child stopped by the terminal's own
// signals (Ctrl-Z, or a read or mode change out of the foreground) is given
// the foreground again, in the group it is in now, and let go on: the
// viewer has no jobs to switch to, and a stopped child would hold the
// terminal for good. One stopped from outside (SIGSTOP) is left for whoever
// stopped it to go on or end.
int waitUntilEnded(pid_t pid, int terminal) {
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            status = 0;
            break;
        }
        if (!WIFSTOPPED(status)) break;
        if (WSTOPSIG(status) == SIGSTOP) continue;
        pid_t group = ::getpgid(pid);
        if (group <= 0) group = pid;
        if (terminal >= 0) giveForeground(terminal, group);
        ::kill(-group, SIGCONT);
    }
    common::forgetChildGroup(pid);
    return status;
}

// Ignores SIGINT and SIGQUIT for the life of the object, then puts back
// whatever the viewer had.
struct KeyboardSignalsIgnored {
    struct sigaction savedInt {
    }, savedQuit{};
    KeyboardSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &savedInt);
        ::sigaction(SIGQUIT, &ignore, &savedQuit);
    }
    ~KeyboardSignalsIgnored() {
        ::sigaction(SIGINT, &savedInt, nullptr);
        ::sigaction(SIGQUIT, &savedQuit, nullptr);
    }
    KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
    KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;
};

} // namespace

std::string interpreterPath() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "/bin/sh";
}

bool canStart(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return isExecutableFile(program);
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = directories.find(':', start);
        std::string directory = directories.substr(start, colon - start);
        if (isExecutableFile((directory.empty() ? "." : directory) + "/" + program)) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

pid_t startChild(const ChildProgram& child, int& failure) {
    failure = 0;
    std::vector<std::string> argumentTexts = {child.program};
    argumentTexts.insert(argumentTexts.end(), child.arguments.begin(), child.arguments.end());
    std::vector<std::string> environmentTexts = environmentOf(child);
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        failure = failCannotStart;
        return -1;
    }
    // No ending signal comes between the fork and the child's mark, so that
    // none can end the viewer and leave the child running.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int s : common::endingSignals)
        sigaddset(&ending, s);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    pid_t pid = ::fork();
    if (pid == 0) execChild(child, argv.data(), envp.data(), report[1]);
    if (pid > 0) {
        ::setpgid(pid, pid); // also here, so that no signal to the group comes too early
        common::endWithProgram(pid);
        if (child.terminal >= 0) giveForeground(child.terminal, pid);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        failure = failCannotStart;
        return -1;
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got > 0) {
        waitUntilEnded(pid, -1);
        if (child.terminal >= 0) takeForeground(child.terminal);
        failure = failCannotStart;
        return -1;
    }
    return pid;
}

int runAndWait(const ChildProgram& given, int* exitStatus) {
    if (exitStatus) *exitStatus = noExitStatus;
    KeyboardSignalsIgnored ignored;
    ChildProgram child = given;
    child.terminal = isForeground(STDIN_FILENO) ? STDIN_FILENO : -1;
    int failure = 0;
    pid_t pid = startChild(child, failure);
    if (pid < 0) return failure;
    int status = waitUntilEnded(pid, child.terminal);
    // A shell that took the foreground for a job of its own and was killed
    // could not give it back; it is taken back whoever has it.
    if (child.terminal >= 0) takeForeground(child.terminal);
    if (exitStatus) *exitStatus = exitStatusOf(status);
    return 0;
}

void takeForeground(int terminal) {
    if (!::isatty(terminal) || ::tcgetsid(terminal) != ::getsid(0)) return;
    giveForeground(terminal, ::getpgrp());
}

bool waitForChild(pid_t pid, int timeoutMs, int& status) {
    using clock = std::chrono::steady_clock;
    clock::time_point deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pid_t got = ::waitpid(pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) { // ended, or not ours to wait for any more
            common::forgetChildGroup(pid);
            return true;
        }
        if (timeoutMs >= 0 && got == 0) {
            if (clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(childPollMs));
        }
    }
}

void endChild(pid_t pid) {
    if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
    int status;
    waitForChild(pid, -1, status);
}

} // namespace viewer
