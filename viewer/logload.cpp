// A schedule file is a sequence of blocks: a station line, its frequency
// lines, a block end line ("~"). One block at a time is held in logLines;
// comment and empty lines are not stored. The file is read from its start
// at every load, so the loop below avoids allocating per line: the slots of
// logLines and resultLines keep their buffers from load to load.
#include "viewer/logload.h"

#include <algorithm>
#include <cmath>

#include "common/schedule.h"
#include "viewer/configuration.h"
#include "viewer/errors.h"
#include "viewer/help.h"
#include "viewer/pager.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"

namespace viewer {

namespace {

using common::LineKind;

// A result line shows the station name field, the separator and the
// frequency fields of as many frequencies as the importer puts on the air
// at once in one block.
static_assert((resultWidth - stationNameWidth - static_cast<int>(stationSeparator.size())) /
                  frequencyWidth ==
              common::maxOnAirInLine);

} // namespace

void fillColumnTime(ViewerState& v) {
    v.columnTime.fill(noColumnTime);
    for (int s = 0; s < common::halfHoursOfDay; ++s)
        v.columnTime[common::cellColumn(s)] = s / 2.0;
}

int halfHourOfMinute(int minute) {
    return minute > 29 ? 30 : 0;
}

int halfHourIndex(int hour, int minute) {
    return hour * 2 + (minute > 29 ? 1 : 0);
}

int clockHalfHour(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    return halfHourIndex(now.hour, now.minute);
}

void takeSnapshot(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    v.snapshotHour = now.hour;
    v.snapshotHalfHour = halfHourOfMinute(now.minute);
    v.snapshotLetter = v.languageLetter;
    v.shownShift = v.timeShift;
}

void refreshResults(ViewerState& v) {
    if (v.helpMode) {
        // Nothing is selected while help is shown: leaving it selects anew.
        v.redrawPending = false;
        return;
    }
    if (!v.redrawPending && v.timeShift == v.shownShift) {
        finishLoad(v);
        return;
    }
    v.resultShown = false;
    v.redrawPending = false;
    v.titleText = updatingTitle + v.logFileName;
    drawStatusLine(v);
    loadLogFile(v);
}

bool resultsAreCurrent(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    return v.selectedLetter == v.languageLetter && v.selectedHour == v.searchHour &&
           v.selectedHour == halfHourOf(now.hour, now.minute, searchClockOffset(v), v.timeShift);
}

namespace {

// Tries to open the current file. A failure goes to the error handler, which
// does not come back from it (a key press and the key loop, or the end).
bool logFileOpens(ViewerState& v) {
    int code = common::openForReading(v.logReader, v.logFileName);
    common::closeReader(v.logReader);
    if (code == 0) return true;
    handleError(v, code, stepTestOpenLog);
    return false;
}

} // namespace

void selectLogFile(ViewerState& v) {
    // The schedule view gets the frame of the load at once; a file that does
    // not open leaves the page of the file shown inside it. The help view is
    // left only once the file opens, so that a failure leaves it whole.
    if (!v.helpMode) drawFrame(v);
    if (!logFileOpens(v)) return;
    if (v.helpMode) drawFrame(v);
    v.helpMode = false;
    v.timeShift = 0;
    takeSnapshot(v);
    v.titleText = loadingTitle + v.logFileName;
    v.editorCommand = v.configLines[common::editorSlot] + v.logFileName + " " +
                      v.configLines[common::editorArgumentsSlot];
    setEditorHelpLine(v);
    loadLogFile(v);
}

void loadLogFile(ViewerState& v) {
    if (!logFileOpens(v)) return;
    setLanguageTag(v);
    unblankScreen(v);
    computeSearchTime(v);
    v.shownShift = v.timeShift;
    v.resultShown = false;
    drawStatusLine(v);
    if (readOnAirLines(v)) finishLoad(v);
}

void selectWithoutShowing(ViewerState& v) {
    if (!logFileOpens(v)) return;
    computeSearchTime(v);
    drawStatusLine(v); // the status line that a printout repeats names this search time
    if (readOnAirLines(v)) countResults(v);
}

bool readOnAirLines(ViewerState& v) {
    v.selectedHour = v.searchHour;
    v.selectedLetter = v.languageLetter;
    v.anyOnAir = false;
    v.blockEnd = 0;
    for (int i = 1; i <= resultCapacity; ++i)
        v.resultLines[i].assign(1, ' ');
    v.nextResult = 1;

    int code = common::openForReading(v.logReader, v.logFileName);
    if (code != 0) {
        handleError(v, code, stepOpenLog);
        return false;
    }
    int slot = 0;
    for (;;) {
        ++slot;
        if (slot >= logCapacity) break; // a block too long ends the reading
        bool reachedEnd = false;
        std::string* line;
        do {
            line = &v.logLines[slot];
            code = common::readLine(v.logReader, *line, reachedEnd);
            if (code != 0) handleError(v, code, stepReadLogLine);
            if (reachedEnd) break;
        } while (common::lineKind(*line) == LineKind::empty ||
                 common::lineKind(*line) == LineKind::comment);
        if (reachedEnd) break;
        if (common::lineKind(*line) == LineKind::blockEnd) {
            v.blockEnd = slot;
            pickOnAirLines(v);
            slot = 0;
        }
    }
    return true;
}

void pickOnAirLines(ViewerState& v) {
    v.cellOnAir = false;
    int position = 0;
    for (;;) {
        ++position;
        if (position > v.blockEnd) return;
        const std::string& station = v.logLines[position];
        if (!common::endsFrequencyLines(common::lineKind(station))) return;
        v.onAirFrequencies.clear();
        // Stations past the last slot are left out: the first 120 stand.
        std::string* result =
            v.nextResult <= resultCapacity ? &v.resultLines[v.nextResult] : nullptr;
        if (result) {
            common::assignStationNameField(*result, station);
        }
        for (++position; position <= v.blockEnd; ++position) {
            const std::string& line = v.logLines[position];
            LineKind kind = common::lineKind(line);
            if (common::endsFrequencyLines(kind)) break;
            if (kind != LineKind::frequency) continue;
            testHalfHourCell(v, line);
            if (v.cellOnAir) {
                // A line on the air reaches its cells, so its field is whole.
                v.onAirFrequencies += common::frequencyField(line);
                v.anyOnAir = true;
                v.cellOnAir = false;
            }
        }
        if (!result) continue;
        if (v.onAirFrequencies.empty()) {
            result->clear(); // the next station takes this slot
        } else {
            *result += stationSeparator;
            *result += v.onAirFrequencies;
            ++v.nextResult;
        }
    }
}

void testHalfHourCell(ViewerState& v, const std::string& line) {
    int first = 2 * static_cast<int>(std::floor(v.searchHour)); // the hour's first half hour
    for (int halfHour = first; halfHour <= first + 1; ++halfHour) {
        int column = common::cellColumn(halfHour);
        if (column > lastColumnIndex) break;
        char mark = common::cellOf(line, halfHour);
        bool matches = mark == common::everyLanguageMark ||
                       (!v.languageLetter.empty() && mark == v.languageLetter[0]);
        if (matches && v.columnTime[column] == v.searchHour) v.cellOnAir = true;
    }
}

void finishLoad(ViewerState& v) {
    countResults(v);
    v.pageTop = 0;
    showResults(v);
}

void countResults(ViewerState& v) {
    common::closeReader(v.logReader);
    v.resultCount = v.nextResult - 1;
    if (!v.anyOnAir) {
        v.resultLines[1] = "No " + v.languageName + "language broadcast found at this time";
        if (v.languageName == v.languageNames[common::everyLanguageMark - 64])
            v.resultLines[1] = "No " + v.languageName + "broadcast found at this time";
    }
}

void showResults(ViewerState& v) {
    drawBottomBorder(v);
    v.lastLine = std::min(v.resultCount, maxShownLines);
    showResultPage(v);
}

} // namespace viewer
