// The viewer on the scripted console for the fuzz targets: a configuration
// whose F1 and F2 name the fuzzed schedules, the keys a run may type (none
// of them starts a child program or prints), and a viewer wired to a
// scripted backend.
#pragma once

#include <memory>
#include <string>

#include "console/scripted.h"
#include "viewer/state.h"

namespace fuzzing {

// F1 "S.LOG ", F2 "T.LOG ", F3 a missing file, F4 "HELP ", language E,
// blank delay 1 minute, offset 0, then the closing comment line.
std::string standardConfiguration();

constexpr const char* firstSchedule = "S.LOG";
constexpr const char* secondSchedule = "T.LOG";

// The keys a fuzzed run may type, picked by a byte.
std::string safeKey(unsigned char pick);

struct FuzzViewer {
    console::ScriptedBackend backend;
    std::unique_ptr<viewer::ViewerState> state = std::make_unique<viewer::ViewerState>();
    FuzzViewer() { state->console.backend = &backend; }
};

// Column 1 to 80 of row r of the written page, as CP437 text.
std::string writtenRow(const viewer::ViewerState& v, int row);

} // namespace fuzzing
