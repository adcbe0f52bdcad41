#include "viewer/keyloop.h"

#include <new>

#include "common/process.h"
#include "viewer/errors.h"
#include "viewer/freqsearch.h"
#include "viewer/logload.h"
#include "viewer/pager.h"
#include "viewer/printing.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"
#include "viewer/shell.h"

namespace viewer {

namespace {

constexpr int msPerSecond = 1000;
// A wait for the next clock second ends this much after it, so that the
// clock is read on the new second.
constexpr int secondMarginMs = 2;

void selectLanguage(ViewerState& v) {
    v.languageLetter = std::string(1, static_cast<char>(v.letterIndex + 64));
    v.languageName = v.languageNames[v.letterIndex];
    setLanguageTag(v);
    refreshResults(v);
}

void cycleAndShow(ViewerState& v) {
    if (v.lastLine <= pageLines) return; // nothing to page, nothing redrawn
    cyclePage(v);
    showCurrentPage(v);
}

void pageUpAndShow(ViewerState& v) {
    pageUp(v);
    showCurrentPage(v);
}

void pageDownAndShow(ViewerState& v) {
    pageDown(v);
    showCurrentPage(v);
}

void escape(ViewerState& v) {
    if (v.helpMode) {
        toggleHelp(v);
        return;
    }
    endProgram(v, common::exitNormal);
}

void stepForward(ViewerState& v) {
    stepSearchTime(v, +1);
}

void stepBack(ViewerState& v) {
    stepSearchTime(v, -1);
}

void backToCurrentTime(ViewerState& v) {
    v.timeShift = 0;
    v.redrawPending = true;
    refreshResults(v);
}

void chooseFunctionKeyFile(ViewerState& v) {
    int k = static_cast<unsigned char>(v.keyText[1]) - scanF1 + 1;
    v.logFileName = v.configLines[common::functionKeySlot(k)];
    decideFile(v);
}

void openShell(ViewerState& v) {
    takeSnapshot(v);
    runShell(v);
}

// One row a key, in the order the rows are tested.
// clang-format off
constexpr KeyRow ordinaryKeys[] = { // after the screen has been made visible
    {keyEnter, keyEnter, cycleAndShow},
    {'1', '9', startFrequencySearch}, // "0" has no command
    {keyEsc, keyEsc, escape},
    {keyTab, keyTab, printSchedule},
    {'.', '.', stepForward},
    {'+', '+', stepForward},
    {'=', '=', stepForward},
    {'>', '>', stepForward}, // the shifted "."
    {',', ',', stepBack},
    {'-', '-', stepBack},
    {'<', '<', stepBack}, // the shifted ","
};

constexpr KeyRow extendedKeys[] = {
    {scanF1, scanF10, chooseFunctionKeyFile},
    {scanShiftF10, scanShiftF10, printSchedule},
    {scanAltF10, scanAltF10, runEditor},
    {scanAltF1, scanAltF1, openShell},
    {scanPageUp, scanPageUp, pageUpAndShow},
    {scanUp, scanUp, pageUpAndShow},
    {scanPageDown, scanPageDown, pageDownAndShow},
    {scanDown, scanDown, pageDownAndShow},
    {scanInsert, scanInsert, toggleHelp},
    {scanDelete, scanDelete, toggleHelp},
    {scanHome, scanHome, backToCurrentTime},
    {scanEnd, scanEnd, backToCurrentTime},
    {scanRight, scanRight, stepForward},
    {scanLeft, scanLeft, stepBack},
};
// clang-format on

const KeyRow* findRow(std::span<const KeyRow> table, int code) {
    for (const KeyRow& row : table)
        if (code >= row.first && code <= row.last) return &row;
    return nullptr;
}

// Milliseconds until the clock shows its next second.
int msUntilNextSecond(ViewerState& v) {
    return msPerSecond - console::localTime(v.console).millisecond + secondMarginMs;
}

bool theClockMatchesTheSnapshot(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    return now.hour == v.snapshotHour && halfHourOfMinute(now.minute) == v.snapshotHalfHour;
}

} // namespace

std::span<const KeyRow> ordinaryKeyTable() {
    return ordinaryKeys;
}

std::span<const KeyRow> extendedKeyTable() {
    return extendedKeys;
}

void keyLoop(ViewerState& v) {
    for (;;) {
        try {
            enterKeyLoop(v);
            if (waitForKey(v)) dispatchKey(v);
        } catch (const Unwind& signal) {
            if (signal.kind != Unwind::restartKeyLoop) throw;
        } catch (const std::bad_alloc&) {
            handleError(v, failOutOfMemory, stepKeyCommand);
        }
    }
}

void enterKeyLoop(ViewerState& v) {
    refreshStatus(v);
    v.idleTickSecond = v.clockSecond == 0 ? secondsPerMinute - 1 : v.clockSecond - 1;
    v.idleMinutes = 0;
    v.previousLogName = v.logFileName;
    v.refreshMinute = v.clockMinute < 30 ? 30 : 0;
    for (int i = 0; i < typeAheadDiscard; ++i)
        console::readKeyNoWait(v.console);
}

bool waitForKey(ViewerState& v) {
    for (;;) {
        v.keyText = console::readKeyNoWait(v.console);
        drawStatusLine(v);
        // The half hour has come, or it passed while the program was not
        // waiting here (a message that waited for its key, the program
        // stopped and resumed): a key read in this pass is dropped.
        if (v.clockMinute == v.refreshMinute || clockHalfHour(v) != v.selectedHalfHour) {
            v.selectedHalfHour = clockHalfHour(v); // in the help view nothing is loaded
            unblankScreen(v);
            v.shownShift = staleShift;
            refreshResults(v);
            return false;
        }
        // An idle tick every 59 seconds: the tick second moves one back each time.
        if (v.clockSecond == v.idleTickSecond) {
            ++v.idleMinutes;
            v.idleTickSecond = v.idleTickSecond == 0 ? secondsPerMinute - 1 : v.idleTickSecond - 1;
        }
        // A delay of 0 or less: the screen never blanks by itself.
        if (v.blankDelayMinutes > 0 && v.screenState == ScreenState::normal &&
            v.idleMinutes == v.blankDelayMinutes)
            toggleBlank(v);
        if (!v.keyText.empty()) return true;
        console::waitForKeyOrTimeout(v.console, msUntilNextSecond(v));
    }
}

void dispatchKey(ViewerState& v) {
    v.keyCode = static_cast<unsigned char>(v.keyText[0]);
    v.letterIndex = v.keyCode - 64;
    if (v.letterIndex > 32) v.letterIndex -= 32; // small letters count as capitals
    if (v.letterIndex > 0 && v.letterIndex <= languageCount) {
        // The screen stays blanked: in the schedule view the load brings it back.
        selectLanguage(v);
        return;
    }
    if (v.keyCode == keySpace) {
        toggleBlank(v);
        return;
    }
    unblankScreen(v);
    if (v.keyCode == 0) {
        dispatchExtendedKey(v);
        return;
    }
    if (const KeyRow* row = findRow(ordinaryKeyTable(), v.keyCode)) row->action(v);
}

void dispatchExtendedKey(ViewerState& v) {
    int scan = v.keyText.size() > 1 ? static_cast<unsigned char>(v.keyText[1]) : 0;
    v.previousLogName = v.logFileName;
    if (const KeyRow* row = findRow(extendedKeyTable(), scan)) {
        row->action(v);
        return;
    }
    decideFile(v);
}

void decideFile(ViewerState& v) {
    if (v.logFileName == helpKeyword) {
        v.logFileName = v.previousLogName;
        switchHelp(v);
    } else if (v.logFileName != v.previousLogName) {
        selectLogFile(v);
    } else {
        switchHelp(v);
    }
}

void showCurrentPage(ViewerState& v) {
    if (v.helpMode) {
        showHelpPage(v);
    } else {
        showResultPage(v);
    }
}

void returnToView(ViewerState& v) {
    // The help view shows no results: it comes back at the page it left,
    // whatever the clock did meanwhile; leaving it decides about the results.
    if (v.helpMode) {
        redrawHelpView(v);
        return;
    }
    // The results are shown again only when they are still those of the
    // language and the search time chosen (a half hour that passed in help,
    // the time keys and Home there leave them behind).
    if (theClockMatchesTheSnapshot(v) && v.timeShift == v.shownShift &&
        v.snapshotLetter == v.languageLetter && resultsAreCurrent(v)) {
        showResults(v);
        return;
    }
    console::clearScreen(v.console);
    drawFrame(v);
    v.redrawPending = true;
    refreshResults(v);
}

void toggleHelp(ViewerState& v) {
    if (v.helpMode) {
        leaveHelp(v);
    } else {
        enterHelp(v);
    }
}

void switchHelp(ViewerState& v) {
    if (!v.helpMode) {
        enterHelp(v);
        return;
    }
    v.helpMode = false;
    v.pageTop = v.savedPageTop;
    returnToView(v);
}

void enterHelp(ViewerState& v) {
    v.savedPageTop = v.pageTop;
    v.pageTop = 0;
    console::clearScreen(v.console);
    takeSnapshot(v);
    v.helpMode = true;
    v.lastLine = v.helpLineCount;
    v.statusMessage = helpBanner;
    showMessage(v);
    redrawHelpView(v);
}

void leaveHelp(ViewerState& v) {
    v.helpMode = false;
    v.pageTop = v.savedPageTop;
    v.lastLine = v.resultCount;
    // With the language unchanged only the half hour decides whether the
    // broadcasts are selected again.
    if (v.languageLetter == v.snapshotLetter) v.snapshotHour = searchClock(v).hour;
    returnToView(v);
}

void redrawHelpView(ViewerState& v) {
    drawFrame(v);
    console::setColour(v.console, 7, 0);
    v.shownShift = v.timeShift;
    showHelpPage(v);
}

} // namespace viewer
