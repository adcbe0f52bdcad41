// The one error handler of the viewer and the orderly end of the program.
// A failing step calls handleError with its failure code and its step
// number; the handler either returns (the step after the failed one follows)
// or unwinds with Unwind to the key loop or to startViewer.
#pragma once

#include <string>

#include "viewer/state.h"

namespace viewer {

// Failure codes raised by the viewer itself (file failures come from common/files.h).
constexpr int failInvalidArgument = 5; // e.g. the character code of an empty text
constexpr int failIndexOutside = 9;

// The only thing that travels up the stack: a restart of the key loop, or
// the end of the program with its exit status.
struct Unwind {
    enum Kind { restartKeyLoop, endProgram };
    Kind kind;
    int exitStatus = 0;
};

// Reports the failure of a step on row 24 after the bell and goes on, starts
// the key loop again or ends the program, by the failing step and the code.
void handleError(ViewerState& v, int code, int step);

// The general message: "Error Number" + code + " in line" + step.
std::string generalMessage(int code, int step);

// Refuses a start-up setting: the bell, the message on row 24, the end.
[[noreturn]] void refuseStartup(ViewerState& v, const std::string& message);

// Colour 7 on 0, every open file closed, the program ends; the screen keeps
// what it shows.
[[noreturn]] void endProgram(ViewerState& v, int exitStatus);

// Abandons the running command: the key loop starts again at its entry.
[[noreturn]] void restartKeyLoop();

} // namespace viewer
