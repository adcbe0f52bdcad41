// Child programs of the viewer: the command interpreter that runs the shell
// and the editor, and the command or spooler that takes a printout. A child
// starts with the viewer's environment (plus what the caller adds), the
// default actions for the signals that the viewer handles or ignores, and
// the terminal as its standard input and output unless other descriptors
// are given. Each child leads a process group of its own, so that it can be
// ended with all it started; a child still running when the viewer ends, by
// a signal or by exit, ends with it.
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
    int terminal = -1; // a terminal whose foreground the child's group is given, or -1
};

// The command interpreter: COMSPEC, else SHELL, else /bin/sh.
std::string interpreterPath();

// Whether program names an executable file, by its path or through PATH.
bool canStart(const std::string& program);

// Starts the child and returns its process id, or -1 with failure set to the
// failure code when the program could not be started.
pid_t startChild(const ChildProgram& child, int& failure);

// The exit status of a child that was not started, or has not ended.
constexpr int noExitStatus = -1;

// Runs the child on the terminal and waits for it to end. When the viewer
// is the terminal's foreground, the child's group is made the foreground
// while it runs (a child stopped from the keyboard is let go on, since the
// viewer has no jobs to switch to), and the viewer takes the foreground
// back however the child ended, even killed, when a shell of its own had
// taken it. SIGINT and SIGQUIT are ignored by the viewer meanwhile, as
// system() does. Returns 0, or the failure code when it could not be
// started; exitStatus gets the child's exit status, or 128 + the signal
// that ended it.
int runAndWait(const ChildProgram& child, int* exitStatus = nullptr);

// Makes the viewer's own process group the foreground of terminal again
// (nothing when it is not the viewer's controlling terminal).
void takeForeground(int terminal);

// Waits up to timeoutMs for the child to end. True when it has ended, with
// its wait status in status.
bool waitForChild(pid_t pid, int timeoutMs, int& status);

// Ends the child and all it started (a child of its own process group), and
// waits for it.
void endChild(pid_t pid);

} // namespace viewer
