// Texts of the list turned into texts of a schedule file: Latin-1 names into
// the PC character set, station names into station lines that both programs
// read as such, and frequencies into the six columns of the frequency field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The whole name of a station as a station line can begin with it: blanks
// at either end dropped, single blanks between words, and a first character
// that makes a station line (above "@", not "~"). A name that starts with a
// call sign or number ("3AC Radio Monaco") gets it moved to its end ("Radio
// Monaco 3AC"); a name without any word that could start it gets "Station "
// before it. Empty for a blank name.
std::string fullStationName(std::string_view name);

// The forms of a whole station name that fit the 21 columns of the station
// name field, best first: the name itself when it fits; else the name with
// its common words shortened one after the other ("National" "Nat.", "Radio"
// "R."), then without their points; then its start cut to keep its end (the
// last word, or a call sign moved there, stays whole); at last the name cut.
std::vector<std::string> stationNameForms(std::string_view fullName);

// The first of those forms for a CP437 name of the list.
std::string readableStationName(std::string_view name);

// A common word of station names and its short form.
struct NameAbbreviation {
    const char* word;
    const char* shortForm;
};
const std::vector<NameAbbreviation>& nameAbbreviations();

// A station name field for each of the whole names, so that distinct names
// stay distinct: a name that fits keeps it; a shortened one that another
// name's field already has takes its next form, and a number at its end when
// none is left. The fields come in the order of the names. Only the names
// longer than the field have forms made; the others are read where they are.
std::vector<std::string> distinctStationFields(const std::vector<std::string_view>& fullNames);

// The text without blanks at either end.
std::string_view trimmed(std::string_view text);

// The text with the capitals A to Z made small letters.
std::string lowered(std::string_view text);

// The words of a text that blanks separate.
std::vector<std::string> wordsOf(std::string_view text);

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
