// The signals that end a program: each program installs one handler that
// puts its terminal back, and the handler ends the program by the same
// signal, so the exit status tells of it. A signal that the program was
// started to ignore (nohup, a background job) stays ignored. A file being
// written as a replacement, and a temporary file, are removed by such an
// end too, and the child programs still running end with the program, by
// a signal or by exit.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <initializer_list>

namespace common {

// Interrupt (Ctrl-C), quit (Ctrl-\), termination and hang-up.
constexpr std::initializer_list<int> endingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Installs handler for each of signals that is not ignored on entry. While
// the handler runs, the other ending signals wait.
void catchEndingSignals(void (*handler)(int), std::initializer_list<int> signals = endingSignals);

// The last step of a handler: removes the files marked by removeOnEnd, then
// ends the program by signal with its default action.
[[noreturn]] void endBySignal(int signal);

// The files an end by signal removes, one of each kind: a replacement
// being written, and a program's temporary file.
enum EndMark { replacementMark, temporaryMark, endMarkCount };

// Marks the file of that kind that an end by signal removes (nullptr:
// none). The path is copied; a path too long to keep is not marked.
void removeOnEnd(const char* path, EndMark mark = replacementMark);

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
