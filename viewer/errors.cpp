// The failing step decides the message (rule A) and what follows (rule B);
// both tables are read top down and the first row that applies wins.
#include "viewer/errors.h"

#include "common/process.h"
#include "common/text.h"
#include "viewer/configuration.h"
#include "viewer/logload.h"
#include "viewer/screen.h"

namespace viewer {

namespace {

std::string fileNotFound(const std::string& name) {
    return fileMessageStart + name + fileMessageEnd;
}

// Rule A: the text of the message line.
std::string messageFor(const ViewerState& v, int code, int step) {
    if (step == stepOpenConfiguration) return fileNotFound(v.logFileName); // A3 (names CONFIG.TRV)
    if (step == stepTestOpenLog) return fileNotFound(v.logFileName);       // A4
    return generalMessage(code, step);                                     // A9
}

enum class Continuation { goOn, waitAndRestart, end };

// Rule B: what follows the message.
Continuation continuationFor(const ViewerState& v, int code, int step) {
    if (v.displayStarted == 0) return Continuation::end;              // B2: start-up and first load
    if (step == stepTestOpenLog) return Continuation::waitAndRestart; // B3
    if (step == stepReadLogLine) return Continuation::goOn;  // B4: the end-of-file test follows
    if (code == failIndexOutside) return Continuation::goOn; // B8
    return Continuation::end;                                // B9
}

} // namespace

std::string generalMessage(int code, int step) {
    return "Error Number" + common::numberText(code) + " in line" + common::numberText(step);
}

void handleError(ViewerState& v, int code, int step) {
    console::writeText(v.console, "\a");
    v.statusMessage = messageFor(v, code, step);
    showMessage(v);
    switch (continuationFor(v, code, step)) {
    case Continuation::goOn:
        return;
    case Continuation::waitAndRestart:
        if (step == stepTestOpenLog) v.logFileName = v.previousLogName;
        console::readKeyWaiting(v.console);
        restartKeyLoop();
    case Continuation::end:
        endProgram(v, common::exitFailure);
    }
}

void refuseStartup(ViewerState& v, const std::string& message) {
    console::writeText(v.console, "\a");
    v.statusMessage = message;
    showMessage(v);
    endProgram(v, common::exitFailure);
}

void endProgram(ViewerState& v, int exitStatus) {
    console::setColour(v.console, 7, 0);
    common::closeReader(v.configReader);
    common::closeReader(v.logReader);
    common::closeReader(v.frequencyReader);
    console::present(v.console);
    throw Unwind{Unwind::endProgram, exitStatus};
}

void restartKeyLoop() {
    throw Unwind{Unwind::restartKeyLoop, 0};
}

} // namespace viewer
