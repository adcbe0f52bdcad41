// Reading the configuration file "CONFIG.TRV" into configLines.
#pragma once

#include <string>
#include <string_view>

#include "viewer/state.h"

namespace viewer {

// Configuration lines of the editor program and of its arguments.
constexpr int editorLine = 15;
constexpr int editorArgumentsLine = 16;

// The value of a counting line: up to and including the first blank of its
// first pair of adjacent blanks; empty when the line has no such pair.
std::string configValue(std::string_view line);

// Whether a value is the word TZ (in any case, with the blank that ends it):
// the zone label or the offset then follows the computer's time zone.
bool saysTimeZone(std::string_view value);

// Opens the configuration file and reads configLines(1) to (42).
void readConfiguration(ViewerState& v, const std::string& fileName);

} // namespace viewer
