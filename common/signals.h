// The signals that end a program: each program installs one handler that
// puts its terminal back, and the handler ends the program by the same
// signal, so the exit status tells of it. A signal that the program was
// started to ignore (nohup, a background job) stays ignored. The files being
// written as replacements, and a program's temporary files, are removed by
// such an end too, and the child programs still running end with the
// program, by a signal or by exit.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <initializer_list>

namespace common {

// Interrupt (Ctrl-C), quit (Ctrl-\), termination and hang-up.
constexpr std::initializer_list<int> endingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// How many files an end by signal can remove at once: the replacements that
// one run writes side by side.
constexpr int maxRemovedOnEnd = 16;

// Installs handler for each of signals that is not ignored on entry. While
// the handler runs, the other ending signals wait.
void catchEndingSignals(void (*handler)(int), std::initializer_list<int> signals = endingSignals);

// The last step of a handler: removes the files marked by removeOnEnd, then
// ends the program by signal with its default action.
[[noreturn]] void endBySignal(int signal);

// Marks one more file that an end by signal removes; the mark's number, or
// -1 when the path is too long to keep or every mark is taken. The path is
// copied.
int removeOnEnd(const char* path);

// Takes back a mark of removeOnEnd (a negative mark: none).
void keepOnEnd(int mark);

// While one lives, the ending signals of this thread wait, to be taken when
// it goes: for steps that must not be cut in two.
struct EndingSignalsHeld {
    sigset_t before;
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// The most child process groups kept at one time.
constexpr int childGroupCapacity = 8;
// How long children are given to end by a hang-up or termination before
// they are killed.
constexpr int childGraceMs = 1000;

// Marks the process group of a child (the child is its leader) as one that
// ends with the program. False when no slot was free.
bool endWithProgram(pid_t group);

// Unmarks the group once its leader has been waited for.
void forgetChildGroup(pid_t group);

// Ends every marked group: a hang-up, a termination and a continue (for a
// stopped one), then a kill for what is still there after childGraceMs;
// leaders are waited for. Safe in a signal handler; run by endBySignal and
// at exit.
void endChildGroups();

// Ignores signal from now on (a broken pipe, say, to see it as a failed
// write instead).
void ignoreSignal(int signal);

} // namespace common
