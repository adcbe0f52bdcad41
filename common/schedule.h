// The schedule file's format, the one rule both programs read it by. The
// kind of a line is decided by its first character alone: none (empty),
// ":" (comment), "~" (block end), a code above 64 (station), a code below
// 58 (frequency: digits, the blank, punctuation, control characters) and
// codes 59 to 64 (other). A station line gives its station name field
// (columns 1 to 21), a frequency line its frequency field (columns 1 to 6)
// and its grid: one group of three columns per UTC hour from column 8, the
// cells of the two half hours and a separator.
#pragma once

#include <string>
#include <string_view>

namespace common {

enum class LineKind { empty, comment, blockEnd, station, frequency, other };

constexpr std::size_t stationFieldWidth = 21;
constexpr std::size_t frequencyFieldWidth = 6;
constexpr int firstGridColumn = 8;              // the cell of 00:00 to 00:30 UTC
constexpr int lastGridColumn = 78;              // the cell of 23:30 to 24:00 UTC
constexpr int gridGroupWidth = 3;               // columns of one hour
constexpr std::string_view endMarker = "=End="; // ends the builder's reading between blocks

LineKind lineKind(std::string_view line);

// A station line or a block end line: the kinds whose first character has
// a code above 64, where the frequency lines of a station end.
bool endsFrequencyLines(LineKind kind);

// A line that begins with a blank: a frequency line whose frequency field
// begins with the blank, which the builder passes over.
bool beginsWithBlank(std::string_view line);

// The first 21 columns of a station line, filled with blanks.
std::string stationNameField(std::string_view stationLine);

// The first 6 columns of a frequency line, filled with blanks.
std::string frequencyField(std::string_view frequencyLine);

// The end marker anywhere in the line, in exactly these letters.
bool holdsEndMarker(std::string_view line);

} // namespace common
