// Loading the current schedule file and selecting every station on the air
// at the search time in the selected language.
#pragma once

#include <string>

#include "common/schedule.h"
#include "viewer/state.h"

namespace viewer {

constexpr int stepTestOpenLog = 410;
constexpr int stepOpenLog = 420;
constexpr int stepReadLogLine = 430;

constexpr int stationNameWidth = common::stationFieldWidth;
constexpr int frequencyWidth = common::frequencyFieldWidth;
inline const std::string stationSeparator = " - ";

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

// Prepares screen and state for a newly chosen file, then loads it.
void selectLogFile(ViewerState& v);

// Reads the file from its start and builds the result lines, then shows them.
void loadLogFile(ViewerState& v);

// Turns the block in logLines(1) to (blockEnd) into at most one result line.
void pickOnAirLines(ViewerState& v);

// Sets cellOnAir when the cell of searchHour in the line holds "X" or the
// selected letter.
void testHalfHourCell(ViewerState& v, const std::string& line);

// Closes the file, counts the results (or writes the nothing-found line) and
// shows them from the first page.
void finishLoad(ViewerState& v);

// Shows the current results at pageTop without reading the file.
void showResults(ViewerState& v);

} // namespace viewer
