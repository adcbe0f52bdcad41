// A child is started with fork and exec. Whether exec succeeded is learned
// through a pipe that closes on exec: the child writes its errno into it only
// when exec fails, so the parent can tell "could not be started" from a
// program that started and then failed.
#include "viewer/children.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/files.h"

extern char** environ;

namespace viewer {

namespace {

constexpr int childPollMs = 2;
constexpr int execFailedStatus = 127;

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

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(const ChildProgram& child, char* const* argv, char* const* envp,
                            int reportFd) {
    if (child.ownProcessGroup) ::setpgid(0, 0);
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
    pid_t pid = ::fork();
    if (pid == 0) execChild(child, argv.data(), envp.data(), report[1]);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        failure = failCannotStart;
        return -1;
    }
    if (child.ownProcessGroup) ::setpgid(pid, pid); // also here, so that no kill comes too early
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got > 0) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        failure = failCannotStart;
        return -1;
    }
    return pid;
}

int runAndWait(const ChildProgram& child) {
    KeyboardSignalsIgnored ignored;
    int failure = 0;
    pid_t pid = startChild(child, failure);
    if (pid < 0) return failure;
    int status;
    waitForChild(pid, -1, status);
    return 0;
}

bool waitForChild(pid_t pid, int timeoutMs, int& status) {
    using clock = std::chrono::steady_clock;
    clock::time_point deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pid_t got = ::waitpid(pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (got == pid) return true;
        if (got < 0 && errno != EINTR) return true; // not ours to wait for any more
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
