// The entry of the viewer: start-up from the command line to the first load,
// then the key loop until the program ends.
#pragma once

#include <string>

#include "viewer/state.h"

namespace viewer {

constexpr int stepLanguageIndex = 130;
inline const std::string configFileName(common::configurationFileName);

// Start-up up to the first load: fixed tables, the three pages cleared, the
// first frame, the configuration and the settings derived from it.
void prepareViewer(ViewerState& v, const std::string& commandTail);

// Runs the viewer: start-up, the first load, the key loop. Returns the exit
// status when the program ends.
int startViewer(ViewerState& v, int argc, const char* const* argv);

} // namespace viewer
