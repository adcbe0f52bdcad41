// Reading a schedule list of the public EiBi form: a header line, then one
// broadcast a line in eleven fields separated by semicolons (kHz, UTC time
// range, days, ITU country, station, language codes, target area, remarks,
// persistence, start and stop dates), Latin-1 text.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "importer/state.h"

namespace importer {

constexpr int listFieldCount = 11;

// The longest field of a row that is kept whole; the rest of a longer one
// (a remark of a megabyte) is read past.
constexpr std::size_t longestListField = 256;

// Whether a line is the header of such a list (the names of the eleven
// fields, each with its ":" and width).
bool isListHeader(std::string_view line);

// The fields of a row, cut at every semicolon.
std::vector<std::string_view> splitFields(std::string_view row);

// The half hours that a time range "HHMM-HHMM" overlaps; an end at or before
// the start runs on past midnight ("2300-0100"), "0000-2400" is all day.
// False for a text that is no such range.
bool slotsOfTimeRange(std::string_view text, Slots& slots);

// The frequency of a kHz field: digits with an optional decimal point; false
// for anything else and for zero.
bool khzOf(std::string_view text, double& khz);

// The language codes of a language field ("E", "F,E"), blanks dropped.
std::vector<std::string> languageCodesOf(std::string_view text);

// A code that marks a utility or time-signal transmission ("-CW", "-TS").
bool isUtilityCode(std::string_view code);

// The language code that a utility station told by its name and band is
// kept under with --utility.
constexpr std::string_view utilityStationCode = "-UT";

// Reads the whole list named by the options into the state: the rows kept as
// broadcasts of every day (before languages are chosen, before --khz and the
// day are applied), each with a station name field that no other station of
// the list shares; the rows left out with their reason. Returns false, with a
// message, when the list cannot be read or is not such a list.
bool readList(ImporterState& s, std::string& message);

// Gives every broadcast its station name field from its whole name, distinct
// for distinct names.
void nameStations(ImporterState& s);

// Leaves out, and counts, the broadcasts outside the --khz range and those
// not on the air on the day imported (by --date, --day or any day), and gives
// the others the half hours of that day. A Days, Start or Stop field that
// the day needs and that cannot be read makes a malformed row.
void keepTheDay(ImporterState& s);

} // namespace importer
