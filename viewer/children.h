// Child programs of the viewer: the command interpreter that runs the shell
// and the editor, and the command or spooler that takes a printout. A child
// starts with the viewer's environment (plus what the caller adds), the
// default actions for the signals that the viewer handles or ignores, and
// the terminal as its standard input and output unless other descriptors
// are given.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace viewer {

constexpr int failCannotStart = 5; // a child program that cannot be started

struct ChildProgram {
    std::string program;                  // a path, or a name looked up in PATH
    std::vector<std::string> arguments;   // after the program's own name
    std::vector<std::string> environment; // "NAME=value", set over the viewer's
    int input = -1;                       // descriptors put in place of 0, 1 and 2;
    int output = -1;                      // -1 keeps the viewer's
    int errors = -1;
    bool ownProcessGroup = false; // so that a hung child can be ended with all it started
};

// The command interpreter: COMSPEC, else SHELL, else /bin/sh.
std::string interpreterPath();

// Whether program names an executable file, by its path or through PATH.
bool canStart(const std::string& program);

// Starts the child and returns its process id, or -1 with failure set to the
// failure code when the program could not be started.
pid_t startChild(const ChildProgram& child, int& failure);

// Runs the child on the terminal and waits for it to end, as system() does:
// SIGINT and SIGQUIT are ignored by the viewer meanwhile, so that Ctrl-C
// reaches only the child. Returns 0, or the failure code when it could not
// be started. The child's exit status is not looked at.
int runAndWait(const ChildProgram& child);

// Waits up to timeoutMs for the child to end. True when it has ended, with
// its wait status in status.
bool waitForChild(pid_t pid, int timeoutMs, int& status);

// Ends the child and all it started (a child of its own process group), and
// waits for it.
void endChild(pid_t pid);

} // namespace viewer
