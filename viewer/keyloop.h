// The key loop: the one loop that runs for the life of the viewer. It keeps
// the status line and its clock up to date, selects the broadcasts again at
// every half hour, blanks the screen after the idle time and turns each key
// into a command through two const tables (ordinary keys and extended keys).
// A command that ends "in the key loop" simply returns to it; nothing is
// stacked between commands. This file also owns the two views (schedule and
// help) and the moves between them.
#pragma once

#include <span>

#include "viewer/keycodes.h"
#include "viewer/state.h"

namespace viewer {

constexpr int secondsPerMinute = 60;

// The configuration value of a function key that opens the help view.
inline const std::string helpKeyword = "HELP ";

// A command: it returns what it changed and has not shown itself.
using KeyAction = Change (*)(ViewerState&);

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
Change decideFile(ViewerState& v, const std::string& requested);

// The one place that shows what a command changed: the page at pageTop, the
// view again, the results selected anew, or those just selected from their
// first page.
void show(ViewerState& v, Change changed);

// The help page or the result page at pageTop.
void showCurrentPage(ViewerState& v);

// After help, the shell or the frequency search: the current page again, or
// a new selection when the clock's half hour or the settings changed since
// the snapshot.
void returnToView(ViewerState& v);

// Insert, Delete, and Esc in the help view: open or close the help view.
Change toggleHelp(ViewerState& v);

// The file decision's help switch: closes help without renewing the
// snapshot hour, or opens it.
Change switchHelp(ViewerState& v);

// Opens the help view at its first page, which is then to be shown (view);
// its banner is shown at once.
Change enterHelp(ViewerState& v);

// Closes the help view; the view is then to come back.
Change leaveHelp(ViewerState& v);

// Draws the frame and the help page at pageTop.
void redrawHelpView(ViewerState& v);

} // namespace viewer
