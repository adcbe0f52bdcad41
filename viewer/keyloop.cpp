#include "viewer/keyloop.h"

#include "common/process.h"
#include "viewer/errors.h"
#include "viewer/logload.h"
#include "viewer/pager.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"

namespace viewer {

namespace {

constexpr int keyEnter = 13;
constexpr int keyEsc = 27;
constexpr int keySpace = 32;
constexpr int letterCount = 26;
constexpr int secondsPerMinute = 60;

int halfHourOfMinute(int minute) {
    return minute > 29 ? 30 : 0;
}

void selectLanguage(ViewerState& v) {
    v.languageLetter = std::string(1, static_cast<char>(v.letterIndex + 64));
    v.languageName = v.languageNames[v.letterIndex];
    setLanguageTag(v);
    refreshResults(v);
}

void backToCurrentTime(ViewerState& v) {
    v.timeShift = 0;
    v.redrawPending = 1;
    refreshResults(v);
}

void dispatchExtendedKey(ViewerState& v) {
    int scan = v.keyText.size() > 1 ? static_cast<unsigned char>(v.keyText[1]) : 0;
    v.previousLogName = v.logFileName;
    switch (scan) {
    case scanPageUp:
    case scanUp:
        pageUp(v);
        showCurrentPage(v);
        break;
    case scanPageDown:
    case scanDown:
        pageDown(v);
        showCurrentPage(v);
        break;
    case scanHome:
    case scanEnd:
        backToCurrentTime(v);
        break;
    case scanRight:
        stepSearchTime(v, +1);
        break;
    case scanLeft:
        stepSearchTime(v, -1);
        break;
    default:
        break; // the function keys and the help view come with the full key table
    }
}

} // namespace

void keyLoop(ViewerState& v) {
    for (;;) {
        try {
            enterKeyLoop(v);
            if (waitForKey(v)) dispatchKey(v);
        } catch (const Unwind& signal) {
            if (signal.kind != Unwind::restartKeyLoop) throw;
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
        if (v.clockMinute == v.refreshMinute) {
            unblankScreen(v);
            v.shownShift = staleShift;
            refreshResults(v);
            return false;
        }
        if (v.clockSecond == v.idleTickSecond) {
            ++v.idleMinutes;
            v.idleTickSecond = v.idleTickSecond == 0 ? secondsPerMinute - 1 : v.idleTickSecond - 1;
        }
        if (v.screenState == 0 && v.idleMinutes == v.blankDelayMinutes) toggleBlank(v);
        if (!v.keyText.empty()) return true;
        console::waitForKeyOrTimeout(v.console, keyWaitMs);
    }
}

void dispatchKey(ViewerState& v) {
    v.keyCode = static_cast<unsigned char>(v.keyText[0]);
    v.letterIndex = v.keyCode - 64;
    if (v.letterIndex > 32) v.letterIndex -= 32;
    if (v.letterIndex > 0 && v.letterIndex <= letterCount) {
        selectLanguage(v);
        return;
    }
    if (v.keyCode == keySpace) {
        toggleBlank(v);
        return;
    }
    unblankScreen(v);
    switch (v.keyCode) {
    case 0:
        dispatchExtendedKey(v);
        break;
    case keyEnter:
        if (v.lastLine <= pageLines) break;
        cyclePage(v);
        showCurrentPage(v);
        break;
    case keyEsc:
        endProgram(v, common::exitNormal);
    case '.':
    case '+':
    case '=':
        stepSearchTime(v, +1);
        break;
    case ',':
    case '-':
        stepSearchTime(v, -1);
        break;
    default:
        break;
    }
}

void takeSnapshot(ViewerState& v) {
    console::LocalTime now = console::localTime(v.console);
    v.snapshotHour = now.hour;
    v.snapshotHalfHour = halfHourOfMinute(now.minute);
    v.snapshotLetter = v.languageLetter;
    v.shownShift = v.timeShift;
}

void refreshResults(ViewerState& v) {
    if (v.helpMode == 1) {
        v.redrawPending = 0;
        return;
    }
    if (v.redrawPending != 1 && v.timeShift == v.shownShift) {
        finishLoad(v);
        return;
    }
    v.resultShown = 0;
    v.redrawPending = 0;
    v.titleText = updatingTitle + v.logFileName;
    drawStatusLine(v);
    loadLogFile(v);
}

void showCurrentPage(ViewerState& v) {
    if (v.helpMode == 1) {
        showHelpPage(v);
    } else {
        showResultPage(v);
    }
}

} // namespace viewer
