// A schedule file is a sequence of blocks: a station line, its frequency
// lines, a block end line ("~"). One block at a time is held in logLines;
// comment and empty lines are not stored. The file is read from its start
// at every load, so the loop below avoids allocating per line: the slots of
// logLines and resultLines keep their buffers from load to load.
#include "viewer/logload.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    v.settings.columnTime.fill(noColumnTime);
    for (int s = 0; s < common::halfHoursOfDay; ++s)
        v.settings.columnTime[common::cellColumn(s)] = s / 2.0;
}

bool resultsStillShown(const ViewerState& v) {
    return !v.searchTime.redrawPending && v.searchTime.timeShift == v.searchTime.shownShift;
}

Change refreshResults(ViewerState& v) {
    if (v.view.helpMode) {
        // Nothing is selected while help is shown: leaving it selects anew.
        v.searchTime.redrawPending = false;
        return Change::nothing;
    }
    v.view.resultShown = false;
    v.searchTime.redrawPending = false;
    v.view.titleText = updatingTitle + v.results.logFileName;
    drawStatusLine(v);
    return loadLogFile(v);
}

bool resultsAreCurrent(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    return v.results.selectedLetter == v.results.languageLetter &&
           v.results.selectedHour == v.searchTime.searchHour &&
           v.results.selectedHour ==
               halfHourOf(now.hour, now.minute, searchClockOffset(v), v.searchTime.timeShift);
}

namespace {

// Opens the current file. A failure goes to the error handler, which does
// not come back from it (a key press and the key loop, or the end).
bool logFileOpens(ViewerState& v, common::LineReader& reader, const std::string& name) {
    int code = common::openForReading(reader, name);
    if (code == 0) return true;
    handleError(v, code, stepTestOpenLog, name);
    return false;
}

// The load of a file that has opened: the search time and the selection,
// from the first result page; only the load's title is shown meanwhile.
void loadOpenFile(ViewerState& v, common::LineReader& reader) {
    setLanguageTag(v);
    unblankScreen(v);
    computeSearchTime(v);
    drawBottomTags(v);
    v.searchTime.shownShift = v.searchTime.timeShift;
    v.view.resultShown = false;
    drawStatusLine(v);
    console::present(v.console); // the load's title stands while the file is read
    readOnAirLines(v, reader);
    finishLoad(v);
}

} // namespace

Change selectLogFile(ViewerState& v, std::string name) {
    // The schedule view gets the frame of the load at once; a file that does
    // not open leaves the page of the file shown inside it. The help view is
    // left only once the file opens, so that a failure leaves it whole.
    if (!v.view.helpMode) drawFrame(v);
    common::LineReader reader;
    if (!logFileOpens(v, reader, name)) return Change::nothing;
    v.results.logFileName = std::move(name);
    if (v.view.helpMode) drawFrame(v);
    v.view.helpMode = false;
    v.searchTime.timeShift = 0;
    takeSnapshot(v);
    v.view.titleText = loadingTitle + v.results.logFileName;
    v.results.editorCommand = v.settings.configLines[common::editorSlot] + v.results.logFileName +
                              " " + v.settings.configLines[common::editorArgumentsSlot];
    setEditorHelpLine(v);
    loadOpenFile(v, reader);
    return Change::selected;
}

Change loadLogFile(ViewerState& v) {
    common::LineReader reader;
    if (!logFileOpens(v, reader, v.results.logFileName)) return Change::nothing;
    loadOpenFile(v, reader);
    return Change::selected;
}

void selectWithoutShowing(ViewerState& v) {
    common::LineReader reader;
    if (!logFileOpens(v, reader, v.results.logFileName)) return;
    computeSearchTime(v);
    drawBottomTags(v);
    drawStatusLine(v); // the status line that a printout repeats names this search time
    readOnAirLines(v, reader);
    writeNothingFoundLine(v);
}

void readOnAirLines(ViewerState& v, common::LineReader& reader) {
    v.results.selectedHour = v.searchTime.searchHour;
    v.results.selectedLetter = v.results.languageLetter;
    v.results.anyOnAir = false;
    for (int i = 1; i <= resultCapacity; ++i)
        v.results.resultLines[i].assign(1, ' ');
    int nextResult = 1;
    int slot = 0;
    for (;;) {
        ++slot;
        if (slot >= logCapacity) break; // a block too long ends the reading
        bool reachedEnd = false;
        std::string* line;
        do {
            line = &v.results.logLines[slot];
            int code = common::readLine(reader, *line, reachedEnd);
            if (code != 0) handleError(v, code, stepReadLogLine);
            if (reachedEnd) break;
        } while (common::lineKind(*line) == LineKind::empty ||
                 common::lineKind(*line) == LineKind::comment);
        if (reachedEnd) break;
        if (common::lineKind(*line) == LineKind::blockEnd) {
            pickOnAirLines(v, slot, nextResult);
            slot = 0;
        }
    }
    v.results.resultCount = nextResult - 1;
}

void pickOnAirLines(ViewerState& v, int blockEnd, int& nextResult) {
    std::string onAirFrequencies;
    int position = 0;
    for (;;) {
        ++position;
        if (position > blockEnd) return;
        const std::string& station = v.results.logLines[position];
        if (!common::endsFrequencyLines(common::lineKind(station))) return;
        onAirFrequencies.clear();
        // Stations past the last slot are left out: the first 120 stand.
        std::string* result =
            nextResult <= resultCapacity ? &v.results.resultLines[nextResult] : nullptr;
        if (result) {
            common::assignStationNameField(*result, station);
        }
        for (++position; position <= blockEnd; ++position) {
            const std::string& line = v.results.logLines[position];
            LineKind kind = common::lineKind(line);
            if (common::endsFrequencyLines(kind)) break;
            if (kind != LineKind::frequency) continue;
            if (testHalfHourCell(line, v.searchTime.searchHour, v.results.languageLetter,
                                 v.settings.columnTime)) {
                // A line on the air reaches its cells, so its field is whole.
                onAirFrequencies += common::frequencyField(line);
                v.results.anyOnAir = true;
            }
        }
        if (!result) continue;
        if (onAirFrequencies.empty()) {
            result->clear(); // the next station takes this slot
        } else {
            *result += stationSeparator;
            *result += onAirFrequencies;
            ++nextResult;
        }
    }
}

bool testHalfHourCell(const std::string& line, double searchHour, const std::string& letter,
                      const ColumnTimes& columnTime) {
    int first = 2 * static_cast<int>(std::floor(searchHour)); // the hour's first half hour
    bool onAir = false;
    for (int halfHour = first; halfHour <= first + 1; ++halfHour) {
        int column = common::cellColumn(halfHour);
        if (column > lastColumnIndex) break;
        char mark = common::cellOf(line, halfHour);
        bool matches = mark == common::everyLanguageMark || (!letter.empty() && mark == letter[0]);
        if (matches && columnTime[column] == searchHour) onAir = true;
    }
    return onAir;
}

void finishLoad(ViewerState& v) {
    writeNothingFoundLine(v);
    v.view.pageTop = 0;
}

void writeNothingFoundLine(ViewerState& v) {
    if (!v.results.anyOnAir) {
        v.results.resultLines[1] =
            "No " + v.results.languageName + "language broadcast found at this time";
        if (v.results.languageName == v.settings.languageNames[common::everyLanguageMark - 64])
            v.results.resultLines[1] =
                "No " + v.results.languageName + "broadcast found at this time";
    }
}

void showResults(ViewerState& v) {
    drawBottomBorder(v);
    v.view.lastLine = std::min(v.results.resultCount, maxShownLines);
    showResultPage(v);
}

} // namespace viewer
