// Station blocks from broadcasts, and the text of a schedule file. A block is
// one station line, the frequency lines of that station, a block end line
// "~". A frequency line holds one frequency in columns 1 to 6 and, from column
// 8, two cells for each UTC hour; a cell holds the letter of the language on
// the air in that half hour, or a dot.
#pragma once

#include <string>
#include <vector>

#include "common/schedule.h"
#include "importer/state.h"

namespace importer {

// Puts a broadcast's letter into the cells of its half hours on the first of
// the frequency's lines where none of those cells holds another letter; adds
// a line when every line has a conflict.
void placeMark(std::vector<FrequencyLine>& lines, const std::string& frequencyField,
               const Slots& slots, char letter);

// The blocks of a set of broadcasts: one a station, stations in name order,
// frequencies ascending. A station's block is split where it would pass the
// lines the viewer holds, or where more of its frequencies would be on the
// air at once in one language than a result line shows.
std::vector<StationBlock> buildBlocks(const Broadcasts& broadcasts,
                                      const std::vector<int>& indexes);

// The most blocks on the air in one language at any half hour: the result
// lines the viewer would list then.
int mostOnAir(const std::vector<StationBlock>& blocks);

// The same for the blocks that buildBlocks would make of the broadcasts,
// made one station at a time and not kept.
int mostOnAir(const Broadcasts& broadcasts, const std::vector<int>& indexes);

// One frequency line as the file holds it (no blanks at its end).
std::string frequencyLineText(const FrequencyLine& line);

// The whole file, lines ended with CR LF: comments saying what it holds and
// where it came from, the blocks, and "=End=" as its last line.
std::string scheduleText(const ScheduleFile& file, const std::string& listName,
                         const std::string& madeAt);

} // namespace importer
