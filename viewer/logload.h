// Loading the current schedule file and selecting every station on the air
// at the search time in the selected language.
#pragma once

#include <string>
#include <string_view>

#include "common/schedule.h"
#include "viewer/state.h"

namespace viewer {

constexpr int stepTestOpenLog = 410;
constexpr int stepOpenLog = 420;
constexpr int stepReadLogLine = 430;

constexpr int stationNameWidth = common::stationFieldWidth;
constexpr int frequencyWidth = common::frequencyFieldWidth;
inline constexpr std::string_view stationSeparator = " - ";

// Fills columnTime: column 8 + 3h stands for h, column 9 + 3h for h + 0.5.
void fillColumnTime(ViewerState& v);

constexpr double staleShift = 30; // a shownShift that forces a new selection

// 30 when the clock's minute lies in the second half of its hour, else 0.
int halfHourOfMinute(int minute);

// The half hour of a clock time, counted from midnight: 0 to 47.
int halfHourIndex(int hour, int minute);

// The half hour of the clock now.
int clockHalfHour(ViewerState& v);

// Records the clock hour and half hour and the language; shownShift = timeShift.
void takeSnapshot(ViewerState& v);

// Selects the broadcasts again when the shift, the language or the clock
// made the results stale; otherwise shows them again from the first page.
// While help is shown it selects nothing.
void refreshResults(ViewerState& v);

// True when resultLines are the selection of the language chosen and of the
// search time that the clock, the offset and the shift give now, and the
// status line's search time is theirs.
bool resultsAreCurrent(ViewerState& v);

// Prepares screen and state for a newly chosen file, then loads it. A file
// that cannot be opened leaves the view, the shift and the editor command
// of the file shown as they were.
void selectLogFile(ViewerState& v);

// Reads the file from its start and builds the result lines, then shows them.
void loadLogFile(ViewerState& v);

// Selects the broadcasts for the language and search time chosen now without
// showing them, so that a printout made from the help view is of those.
void selectWithoutShowing(ViewerState& v);

// Reads the file from its start into resultLines for searchHour and the
// language (the file is known to open); false when it could not be opened
// after all and the error handler went on.
bool readOnAirLines(ViewerState& v);

// Turns the block in logLines(1) to (blockEnd) into at most one result line.
void pickOnAirLines(ViewerState& v);

// Sets cellOnAir when the cell of searchHour in the line holds "X" or the
// selected letter.
void testHalfHourCell(ViewerState& v, const std::string& line);

// Closes the file, counts the results (or writes the nothing-found line) and
// shows them from the first page.
void finishLoad(ViewerState& v);

// Closes the file and counts the results, or writes the nothing-found line.
void countResults(ViewerState& v);

// Shows the current results at pageTop without reading the file.
void showResults(ViewerState& v);

} // namespace viewer
