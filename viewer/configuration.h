// Reading the configuration file into configLines, slot by slot.
#pragma once

#include <string>
#include <string_view>

#include "viewer/state.h"

namespace viewer {

// The value of a counting line: up to and including the first blank of its
// first pair of adjacent blanks; empty when the line has no such pair.
std::string configValue(std::string_view line);

// Whether a value is the word TZ (in any case, with the blank that ends it):
// the zone label or the offset then follows the computer's time zone.
bool saysTimeZone(std::string_view value);

// Opens the configuration file and reads configLines(1) to (configCount).
void readConfiguration(ViewerState& v, const std::string& fileName);

} // namespace viewer
