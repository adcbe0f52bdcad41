// The schedule file's format, the one rule both programs read it by. The
// kind of a line is decided by its first character alone: none (empty),
// ":" (comment), "~" (block end), a code above 64 (station), a code below
// 58 (frequency: digits, the blank, punctuation, control characters) and
// codes 59 to 64 (other). A station line gives its station name field
// (columns 1 to 21), a frequency line its frequency field (columns 1 to 6)
// and its grid: one group of three columns per UTC hour from column 8, the
// cells of the two half hours and a separator. A cell holds the letter of
// the language on the air, or the mark of a broadcast listed whatever the
// language; anything else is off the air.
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
constexpr int halfHoursOfDay = 48;              // cells of a frequency line
constexpr std::string_view endMarker = "=End="; // ends the builder's reading between blocks
constexpr std::string_view blockEndLine = "~";  // the line that ends a station block
constexpr char everyLanguageMark = 'X';         // a cell on the air in every language

// The column (counted from 1) of the cell of a half hour of the UTC day,
// 0 being 00:00 to 00:30: the first or second column of its hour's group.
constexpr int cellColumn(int halfHour) {
    return firstGridColumn + halfHour / 2 * gridGroupWidth + halfHour % 2;
}

static_assert(cellColumn(halfHoursOfDay - 1) == lastGridColumn);

LineKind lineKind(std::string_view line);

// A station line or a block end line: the kinds whose first character has
// a code above 64, where the frequency lines of a station end.
bool endsFrequencyLines(LineKind kind);

// A line that begins with a blank: a frequency line whose frequency field
// begins with the blank, which the builder passes over.
bool beginsWithBlank(std::string_view line);

// The first 21 columns of a station line, filled with blanks.
std::string stationNameField(std::string_view stationLine);

// The same into field, whose buffer is kept: for loops that reuse their texts.
void assignStationNameField(std::string& field, std::string_view stationLine);

// The first 6 columns of a frequency line, filled with blanks.
std::string frequencyField(std::string_view frequencyLine);

// The cell of a half hour in a frequency line; a blank (no mark) where the
// line ends before it.
char cellOf(std::string_view frequencyLine, int halfHour);

// A frequency line: the frequency field, a blank, then the 48 cells
// (halfHoursOfDay of them) in their columns, a blank between the hours.
std::string frequencyLineText(std::string_view frequency, std::string_view cells);

// The end marker anywhere in the line, in exactly these letters.
bool holdsEndMarker(std::string_view line);

} // namespace common
