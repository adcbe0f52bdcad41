// The help text: three screens built once from a table and the
// configuration; only the Alt-F10 line changes afterwards, at each load.
#pragma once

#include <string>
#include <vector>

#include "viewer/state.h"

namespace viewer {

constexpr int helpWidth = 76;

// The first help page stands beside the configuration: its line n is beside
// slot n, so that the lines of F1 to F10 show the files of their keys' slots
// and the pager marks a line whose slot names the file shown.
constexpr int slotBesideHelpLine(int line) {
    return line;
}
constexpr int firstKeyLine = common::functionKeySlot(1); // "F1 - " and its file
constexpr int lastKeyLine = common::functionKeySlot(common::functionKeyCount);

constexpr int editorHelpLine = 16;

// The built-in help lines, before the function-key files and the language
// names are filled in.
const std::vector<std::string>& helpTable();

// Builds helpLines and helpLineCount from the table, the function-key files
// and the language names.
void loadHelpText(ViewerState& v);

// Renews the Alt-F10 help line from editorCommand.
void setEditorHelpLine(ViewerState& v);

} // namespace viewer
