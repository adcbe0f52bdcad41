// The handler decides in two questions, each answered by the first case that
// applies: which message the failure shows, and what follows it.
#include "viewer/errors.h"

#include "common/process.h"
#include "common/text.h"
#include "viewer/screen.h"

namespace viewer {

namespace {

bool isPrinterStep(int step) {
    return step == stepOpenPrinter || step == stepPrintLine || step == stepClosePrinter;
}

enum class Continuation { goOn, waitAndRestart, end };

// The message for a failure; a printer failure sets printerFailed.
std::string failureMessage(ViewerState& v, int code, int step, const std::string& fileName) {
    // Paper out, or anything that goes wrong with the printer, is reported as
    // a printer that is not ready; the printout is then abandoned.
    if (code == failOutOfPaper || isPrinterStep(step)) {
        v.printerFailed = true;
        return printerMessage;
    }
    if (step == stepOpenConfiguration || step == stepTestOpenLog || step == stepOpenFrequencyList)
        return fileNotFoundMessage(fileName);
    if (step == stepRunEditor) return "Editor File '" + fileName + "'" + "or " + interpreterMessage;
    if (step == stepSetPrompt) return promptMessage;
    if (step == stepStartShell) return interpreterMessage;
    return generalMessage(code, step);
}

// What follows the message.
Continuation continuationAfter(const ViewerState& v, int code, int step) {
    if (v.printerFailed) return Continuation::waitAndRestart;
    // Before the first page is shown, every failure ends the program.
    if (!v.view.displayStarted) return Continuation::end;
    // A schedule file that cannot be opened costs a key press; the file
    // shown before stays.
    if (step == stepTestOpenLog) return Continuation::waitAndRestart;
    // An unreadable line: the load goes on with its end-of-file test.
    if (step == stepReadLogLine) return Continuation::goOn;
    // Without the prompt the shell is started all the same.
    if (step == stepSetPrompt) return Continuation::goOn;
    if (step == stepStartShell || step == stepRunEditor) return Continuation::waitAndRestart;
    // A frequency list that is missing or cannot be read (never built, or
    // empty) costs a key press: the search is abandoned and the view it was
    // started from stays.
    if (step == stepOpenFrequencyList || step == stepReadFrequencyList)
        return Continuation::waitAndRestart;
    if (code == failIndexOutside) return Continuation::goOn;
    return Continuation::end;
}

} // namespace

std::string fileNotFoundMessage(const std::string& name) {
    return fileMessageStart + name + fileMessageEnd;
}

std::string generalMessage(int code, int step) {
    return "Error Number" + common::numberText(code) + " in line" + common::numberText(step);
}

void handleError(ViewerState& v, int code, int step, const std::string& fileName) {
    console::soundBell(v.console);
    v.view.statusMessage = failureMessage(v, code, step, fileName);
    showMessage(v);
    switch (continuationAfter(v, code, step)) {
    case Continuation::goOn:
        return;
    case Continuation::waitAndRestart:
        console::readKeyWaiting(v.console);
        v.printerFailed = false; // the printout is abandoned
        restartKeyLoop();
    case Continuation::end:
        endProgram(v, common::exitFailure);
    }
}

void refuseStartup(ViewerState& v, const std::string& message) {
    console::soundBell(v.console);
    v.view.statusMessage = message;
    showMessage(v);
    endProgram(v, common::exitFailure);
}

void endProgram(ViewerState& v, int exitStatus) {
    console::setColour(v.console, normalColour, black);
    console::present(v.console);
    throw Unwind{Unwind::endProgram, exitStatus};
}

void restartKeyLoop() {
    throw Unwind{Unwind::restartKeyLoop, 0};
}

} // namespace viewer
