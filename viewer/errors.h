// The one error handler of the viewer and the orderly end of the program.
// A failing step calls handleError with its failure code and its step
// number; the handler sounds the bell, puts its message on row 24 and then
// either returns (the step after the failed one follows), or unwinds with
// Unwind to the key loop (after a key press) or to startViewer (the end).
#pragma once

#include <string>

#include "viewer/state.h"

namespace viewer {

// Failure codes raised by the viewer itself (file failures come from common/files.h).
constexpr int failInvalidArgument = 5; // e.g. the character code of an empty text
constexpr int failOutOfMemory = 7;
constexpr int failIndexOutside = 9;
constexpr int failOutOfPaper = 27; // a printer failure whatever the step

// Every fallible step has its own number, the "in line" number of the
// general message. These are the steps whose failures the handler tells
// apart; their code passes them to handleError. (The language letter's step
// stands next to its code in startup.h.)
constexpr int stepOpenConfiguration = 210; // the configuration file is opened
constexpr int stepReadConfiguration = 220; // a line of the configuration is read
constexpr int stepTestOpenLog = 410;       // the schedule file to be loaded is opened
constexpr int stepOpenLog = 420;           // a second open of the schedule file (no longer made)
constexpr int stepReadLogLine = 430;       // a line of the schedule file is read
constexpr int stepKeyCommand = 610;        // a key's command failed where no step of its own did
constexpr int stepOpenPrinter = 710;       // the printer (file, device or command) is opened
constexpr int stepPrintLine = 720;         // a line of the printout is sent to the printer
constexpr int stepClosePrinter = 730;      // the printout is finished and the printer closed
constexpr int stepOpenFrequencyList = 810; // the frequency list is opened for a search
constexpr int stepReadFrequencyList = 820; // a line of the frequency list is read
constexpr int stepSetPrompt = 910;         // PROMPT is set for the command shell
constexpr int stepStartShell = 920;        // the interactive command interpreter is started
constexpr int stepRunEditor = 930;         // the editor command is run

// The texts of the messages that have their own wording.
inline const std::string printerMessage = " Printer Not Ready......";
inline const std::string promptMessage = " Type EXIT to return to TORV ";
inline const std::string interpreterMessage = "File COMMAND.COM Not found.....";

// The only thing that travels up the stack: a restart of the key loop, or
// the end of the program with its exit status.
struct Unwind {
    enum Kind { restartKeyLoop, endProgram };
    Kind kind;
    int exitStatus = 0;
};

// Reports the failure of a step on row 24 after the bell and goes on, starts
// the key loop again after a key press, or ends the program, by the failing
// step, the code and whether the first page has been shown. Returns only
// when the step after the failed one is to follow. fileName is the file that
// the failing step could not open or start (the editor's, for the editor),
// which the message names.
void handleError(ViewerState& v, int code, int step, const std::string& fileName = "");

// The general message: "Error Number" + code + " in line" + step.
std::string generalMessage(int code, int step);

// " File " + name + " Not found.....".
std::string fileNotFoundMessage(const std::string& name);

// Refuses a start-up setting: the bell, the message on row 24, the end.
[[noreturn]] void refuseStartup(ViewerState& v, const std::string& message);

// Colour 7 on 0, the program ends; the screen keeps what it shows. The
// files open in the steps it unwinds close as their readers go.
[[noreturn]] void endProgram(ViewerState& v, int exitStatus);

// Abandons the running command: the key loop starts again at its entry.
[[noreturn]] void restartKeyLoop();

} // namespace viewer
