// The key loop: the one loop that runs for the life of the viewer. It keeps
// the status line and its clock up to date, selects the broadcasts again at
// every half hour, blanks the screen after the idle time and turns each key
// into a command through two const tables (ordinary keys and extended keys).
// A command that ends "in the key loop" simply returns to it; nothing is
// stacked between commands. This file also owns the two views (schedule and
// help) and the moves between them.
#pragma once

#include <span>

#include "viewer/state.h"

namespace viewer {

constexpr int typeAheadDiscard = 20; // keys dropped at each entry of the loop
constexpr int secondsPerMinute = 60;

// Character codes of the ordinary keys with a command.
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEsc = 27;
constexpr int keySpace = 32;

// Scan codes of the extended keys with a command.
constexpr int scanF1 = 59;
constexpr int scanF10 = 68;
constexpr int scanHome = 71;
constexpr int scanUp = 72;
constexpr int scanPageUp = 73;
constexpr int scanLeft = 75;
constexpr int scanRight = 77;
constexpr int scanEnd = 79;
constexpr int scanDown = 80;
constexpr int scanPageDown = 81;
constexpr int scanInsert = 82;
constexpr int scanDelete = 83;
constexpr int scanShiftF10 = 93;
constexpr int scanAltF1 = 104;
constexpr int scanAltF10 = 113;

// The configuration value of a function key that opens the help view.
inline const std::string helpKeyword = "HELP ";

using KeyAction = void (*)(ViewerState&);

// One row of a key table: the keys from first to last (character codes, or
// scan codes of extended keys) and the command they run.
struct KeyRow {
    int first;
    int last;
    KeyAction action;
};

// The commands of the ordinary keys after the screen has been made visible,
// and of the extended keys; a key in no row has no command of its own.
std::span<const KeyRow> ordinaryKeyTable();
std::span<const KeyRow> extendedKeyTable();

// Runs the key loop until the program ends (Unwind with endProgram).
void keyLoop(ViewerState& v);

// The entry steps: status line, idle count, refresh minute, type-ahead dropped.
void enterKeyLoop(ViewerState& v);

// Waiting passes until a key arrives (true) or the half-hour refresh has run
// its command (false). Between passes it sleeps until the next clock second
// or a key, whichever comes first.
bool waitForKey(ViewerState& v);

// Acts on keyText: a letter, Space, or a row of the ordinary key table.
void dispatchKey(ViewerState& v);

// Acts on an extended key: its row of the extended key table, or the file
// decision.
void dispatchExtendedKey(ViewerState& v);

// After F1 to F10 (the file of the key requested) and extended keys without
// a command (the file shown requested): the help keyword switches the help
// view, another file is loaded, the same file switches the help view.
void decideFile(ViewerState& v, const std::string& requested);

// The help page or the result page at pageTop.
void showCurrentPage(ViewerState& v);

// After help, the shell or the frequency search: the current page again, or
// a new selection when the clock's half hour or the settings changed since
// the snapshot.
void returnToView(ViewerState& v);

// Insert, Delete, and Esc in the help view: open or close the help view.
void toggleHelp(ViewerState& v);

// The file decision's help switch: closes help without renewing the
// snapshot hour, or opens it.
void switchHelp(ViewerState& v);

void enterHelp(ViewerState& v);
void leaveHelp(ViewerState& v);

// Draws the frame and the help page at pageTop.
void redrawHelpView(ViewerState& v);

} // namespace viewer
