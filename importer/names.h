// Texts of the list turned into texts of a schedule file: Latin-1 names into
// the PC character set, station names into station lines that both programs
// read as such, and frequencies into the six columns of the frequency field.
#pragma once

#include <string>
#include <string_view>

#include "common/schedule.h"

namespace importer {

using common::frequencyFieldWidth;
using common::stationFieldWidth;
constexpr std::size_t frequencyTextWidth = frequencyFieldWidth - 1;

// A text of the list in code page 437. The lists are Latin-1; a list saved
// again as UTF-8 is read as such (a text that is valid UTF-8 and has
// characters beyond ASCII). Letters the code page has keep their form, other
// Latin-1 letters and signs get a close ASCII form, other characters "?",
// control characters become blanks.
std::string listTextToCp437(std::string_view text);

// The station name field for a CP437 name: blanks at either end dropped, at
// most 21 characters, and a first character that makes a station line (above
// "@", not "~"). A name that starts with a call sign or number ("3AC Radio
// Monaco") gets it moved to its end ("Radio Monaco 3AC"); a name without any
// word that could start it gets "Station " before it. Empty for a blank name.
std::string readableStationName(std::string_view name);

// The text with every "=End=" written "=end=", so that no line but the last
// one of a schedule file stops the builder's reading.
std::string withoutEndMarker(std::string_view text);

// The frequency text for a frequency in kHz: the shortest text of the value
// with at most two decimals that fits five columns ("9535", "16.3", "19.58",
// "6219" for 6218.6, "18900" for 18900.2), so that the six-column frequency
// field always ends in a blank and the frequencies that the viewer joins in a
// result line stay apart. Empty when the whole number does not fit.
std::string frequencyFieldOf(double khz);

} // namespace importer
