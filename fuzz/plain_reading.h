// Plain readings of the programs' files, for the fuzz targets to compare
// with: the lines of a file, the values of a configuration, and the result
// slots of a schedule at a half hour for a language letter.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/state.h"

namespace fuzzing {

// The lines of a file: each ends at LF, a CR before the LF is not part of it.
std::vector<std::string> linesOf(std::string_view bytes);

// The values of a configuration's counting lines, from slot 1 (slot 0 is
// empty): comment and empty lines do not count, the last line of the file is
// never used, a value runs up to the first blank of the line's first pair of
// blanks (empty without a pair).
std::vector<std::string> configurationValues(std::string_view bytes);

// The result slots a plain reading of the file gives at a half hour (0 for
// 00:00 to 47 for 23:30) for a letter: blocks of stored lines (comment and
// empty lines are not stored) closed by a "~" line; a block that does not
// begin with a station line gives nothing; a station's frequencies are the
// lines below 58 that follow it up to the next line above 64; the last line
// of the file is never used; a block of 199 stored lines without its end
// ends the reading. Slots 1 to 20 are filled to 75 as the first page shows
// them; nothingFound stands in slot 1 when nothing is on the air.
struct ExpectedResults {
    std::array<std::string, viewer::resultCapacity + 1> slots;
    int count = 0;
    bool onAir = false;
};
ExpectedResults expectedResults(const std::vector<std::string>& lines, int halfHour, char letter,
                                const std::string& nothingFound);

// Only the count of the same results.
int expectedCount(const std::vector<std::string>& lines, int halfHour, char letter);

} // namespace fuzzing
