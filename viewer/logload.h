// Loading the current schedule file and selecting every station on the air
// at the search time in the selected language.
#pragma once

#include <string>
#include <string_view>

#include "common/schedule.h"
#include "viewer/state.h"

namespace viewer {

constexpr int stationNameWidth = common::stationFieldWidth;
constexpr int frequencyWidth = common::frequencyFieldWidth;
inline constexpr std::string_view stationSeparator = " - ";

// Fills columnTime: column 8 + 3h stands for h, column 9 + 3h for h + 0.5.
void fillColumnTime(ViewerState& v);

// True when the results are still those of the shift shown and nothing asked
// for a new selection: they need only be shown again.
bool resultsStillShown(const ViewerState& v);

// Selects the broadcasts again under the title " Updating ", from the first
// page (selected). While help is shown it selects nothing (nothing).
Change refreshResults(ViewerState& v);

// True when resultLines are the selection of the language chosen and of the
// search time that the clock, the offset and the shift give now, and the
// status line's search time is theirs.
bool resultsAreCurrent(ViewerState& v);

// Prepares screen and state for the file of that name, which becomes the
// current file, then loads it (selected). A file that cannot be opened
// leaves the file shown, its view, the shift and the editor command as they
// were.
Change selectLogFile(ViewerState& v, std::string name);

// Reads the file from its start and builds the result lines, to be shown
// from the first page (selected).
Change loadLogFile(ViewerState& v);

// Selects the broadcasts for the language and search time chosen now without
// showing them, so that a printout made from the help view is of those.
void selectWithoutShowing(ViewerState& v);

// Reads the opened file from its start into resultLines for searchHour and
// the language.
void readOnAirLines(ViewerState& v, common::LineReader& reader);

// Turns the block in logLines(1) to (blockEnd) into result lines from slot
// nextResult on, one for each station with a frequency on the air; nextResult
// moves past them.
void pickOnAirLines(ViewerState& v, int blockEnd, int& nextResult);

// Whether the cell of searchHour in a frequency line holds "X" or the
// selected letter; columnTime gives the half hour of each column.
bool testHalfHourCell(const std::string& line, double searchHour, const std::string& letter,
                      const ColumnTimes& columnTime);

// Writes the nothing-found line when nothing is on the air and turns to the
// first page of the results.
void finishLoad(ViewerState& v);

// Writes the nothing-found line when nothing is on the air.
void writeNothingFoundLine(ViewerState& v);

// Shows the current results at pageTop without reading the file.
void showResults(ViewerState& v);

} // namespace viewer
