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
#include "viewer/tuning.h"

namespace viewer {

namespace {

constexpr int msPerSecond = 1000;
// A wait for the next clock second ends this much after it, so that the
// clock is read on the new second.
constexpr int secondMarginMs = 2;

// A letter key: the language of that letter, selected anew.
Change selectLanguage(ViewerState& v, int letterIndex) {
    v.results.languageLetter = std::string(1, static_cast<char>(letterIndex + 64));
    v.results.languageName = v.settings.languageNames[letterIndex];
    setLanguageTag(v);
    return Change::results;
}

Change escape(ViewerState& v) {
    if (v.view.helpMode) return toggleHelp(v);
    endProgram(v, common::exitNormal);
}

// The time keys: the search time half an hour on or back, selected anew.
Change stepSearchTime(ViewerState& v, int direction) {
    shiftSearchTime(v, direction);
    drawBottomTags(v);
    return Change::results;
}

Change stepForward(ViewerState& v) {
    return stepSearchTime(v, +1);
}

Change stepBack(ViewerState& v) {
    return stepSearchTime(v, -1);
}

Change backToCurrentTime(ViewerState& v) {
    v.searchTime.timeShift = 0;
    v.searchTime.redrawPending = true;
    return Change::results;
}

Change chooseFunctionKeyFile(ViewerState& v) {
    int k = static_cast<unsigned char>(v.keys.keyText[1]) - scanF1 + 1;
    return decideFile(v, v.settings.configLines[common::functionKeySlot(k)]);
}

Change openShell(ViewerState& v) {
    takeSnapshot(v);
    return runShell(v);
}

// One row a key, in the order the rows are tested.
// clang-format off
constexpr KeyRow ordinaryKeys[] = { // after the screen has been made visible
    {keyEnter, keyEnter, cyclePage},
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
    {']', ']', tuneUpThroughResults},   // with a radio set
    {'[', '[', tuneDownThroughResults},
};

constexpr KeyRow extendedKeys[] = {
    {scanF1, scanF10, chooseFunctionKeyFile},
    {scanShiftF10, scanShiftF10, printSchedule},
    {scanAltF10, scanAltF10, runEditor},
    {scanAltF1, scanAltF1, openShell},
    {scanPageUp, scanPageUp, pageUp},
    {scanUp, scanUp, pageUp},
    {scanPageDown, scanPageDown, pageDown},
    {scanDown, scanDown, pageDown},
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

// The schedule view at the page it left; whether its results are shown
// again is returnToView's decision.
void restoreSchedulePage(ViewerState& v) {
    v.view.helpMode = false;
    v.view.pageTop = v.view.savedPageTop;
}

bool theClockMatchesTheSnapshot(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    return now.hour == v.searchTime.snapshotHour &&
           halfHourOfMinute(now.minute) == v.searchTime.snapshotHalfHour;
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
    console::present(v.console); // what the command changed, shown at once
    v.keys.idleTickSecond = v.view.clockSecond == 0 ? secondsPerMinute - 1 : v.view.clockSecond - 1;
    v.keys.idleMinutes = 0;
    v.keys.refreshMinute = v.view.clockMinute < 30 ? 30 : 0;
    for (int i = 0; i < typeAheadDiscard; ++i)
        console::readKeyNoWait(v.console);
}

bool waitForKey(ViewerState& v) {
    for (;;) {
        v.keys.keyText = console::readKeyNoWait(v.console);
        drawStatusLine(v);
        console::present(v.console); // the clock of this pass
        askRadioOnTheSecond(v);
        // The half hour has come, or it passed while the program was not
        // waiting here (a message that waited for its key, the program
        // stopped and resumed): a key read in this pass is dropped.
        if (v.view.clockMinute == v.keys.refreshMinute ||
            clockHalfHour(v) != v.searchTime.selectedHalfHour) {
            v.searchTime.selectedHalfHour = clockHalfHour(v); // in the help view nothing is loaded
            unblankScreen(v);
            v.searchTime.shownShift = staleShift;
            show(v, Change::results);
            return false;
        }
        // An idle tick every 59 seconds: the tick second moves one back each time.
        if (v.view.clockSecond == v.keys.idleTickSecond) {
            ++v.keys.idleMinutes;
            v.keys.idleTickSecond =
                v.keys.idleTickSecond == 0 ? secondsPerMinute - 1 : v.keys.idleTickSecond - 1;
        }
        // A delay of 0 or less: the screen never blanks by itself.
        if (v.settings.blankDelayMinutes > 0 && v.view.screenState == ScreenState::normal &&
            v.keys.idleMinutes == v.settings.blankDelayMinutes)
            toggleBlank(v);
        if (!v.keys.keyText.empty()) return true;
        console::waitForKeyOrTimeout(v.console, msUntilNextSecond(v));
    }
}

void dispatchKey(ViewerState& v) {
    int keyCode = static_cast<unsigned char>(v.keys.keyText[0]);
    int letterIndex = keyCode - 64;
    if (letterIndex > 32) letterIndex -= 32; // small letters count as capitals
    if (letterIndex > 0 && letterIndex <= languageCount) {
        // The screen stays blanked: in the schedule view the load brings it back.
        show(v, selectLanguage(v, letterIndex));
        return;
    }
    if (keyCode == keySpace) {
        show(v, toggleBlank(v));
        return;
    }
    unblankScreen(v);
    if (keyCode == 0) {
        dispatchExtendedKey(v);
        return;
    }
    if (const KeyRow* row = findRow(ordinaryKeyTable(), keyCode)) show(v, row->action(v));
}

void dispatchExtendedKey(ViewerState& v) {
    int scan = v.keys.keyText.size() > 1 ? static_cast<unsigned char>(v.keys.keyText[1]) : 0;
    if (const KeyRow* row = findRow(extendedKeyTable(), scan)) {
        show(v, row->action(v));
        return;
    }
    show(v, decideFile(v, v.results.logFileName));
}

Change decideFile(ViewerState& v, const std::string& requested) {
    if (requested == helpKeyword || requested == v.results.logFileName) return switchHelp(v);
    return selectLogFile(v, requested);
}

void show(ViewerState& v, Change changed) {
    switch (changed) {
    case Change::nothing:
        return;
    case Change::page:
        showCurrentPage(v);
        return;
    case Change::view:
        returnToView(v);
        return;
    case Change::results:
        // In the schedule view, results still those of the shift shown are
        // shown again from the first page without reading the file.
        if (!v.view.helpMode && resultsStillShown(v)) {
            finishLoad(v);
            showResults(v);
        } else {
            show(v, refreshResults(v));
        }
        return;
    case Change::selected:
        showResults(v);
        return;
    }
}

void showCurrentPage(ViewerState& v) {
    if (v.view.helpMode) {
        showHelpPage(v);
    } else {
        showResultPage(v);
    }
}

void returnToView(ViewerState& v) {
    // The help view shows no results: it comes back at the page it left,
    // whatever the clock did meanwhile; leaving it decides about the results.
    if (v.view.helpMode) {
        redrawHelpView(v);
        return;
    }
    // The results are shown again only when they are still those of the
    // language and the search time chosen (a half hour that passed in help,
    // the time keys and Home there leave them behind).
    if (theClockMatchesTheSnapshot(v) && v.searchTime.timeShift == v.searchTime.shownShift &&
        v.searchTime.snapshotLetter == v.results.languageLetter && resultsAreCurrent(v)) {
        showResults(v);
        return;
    }
    console::clearScreen(v.console);
    drawFrame(v);
    v.searchTime.redrawPending = true;
    show(v, refreshResults(v));
}

Change toggleHelp(ViewerState& v) {
    if (v.view.helpMode) return leaveHelp(v);
    return enterHelp(v);
}

Change switchHelp(ViewerState& v) {
    if (!v.view.helpMode) return enterHelp(v);
    restoreSchedulePage(v);
    return Change::view;
}

Change enterHelp(ViewerState& v) {
    v.view.savedPageTop = v.view.pageTop;
    v.view.pageTop = 0;
    console::clearScreen(v.console);
    takeSnapshot(v);
    v.view.helpMode = true;
    v.view.lastLine = v.view.helpLineCount;
    v.view.statusMessage = helpBanner;
    showMessage(v); // the banner stands on the cleared screen while the help view opens
    return Change::view;
}

Change leaveHelp(ViewerState& v) {
    restoreSchedulePage(v);
    v.view.lastLine = v.results.resultCount;
    // With the language unchanged only the half hour decides whether the
    // broadcasts are selected again.
    if (v.results.languageLetter == v.searchTime.snapshotLetter)
        v.searchTime.snapshotHour = searchClock(v).hour;
    return Change::view;
}

void redrawHelpView(ViewerState& v) {
    drawFrame(v);
    console::setColour(v.console, normalColour, black);
    v.searchTime.shownShift = v.searchTime.timeShift;
    showHelpPage(v);
}

} // namespace viewer
