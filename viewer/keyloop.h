// The key loop: the one loop that runs for the life of the viewer. It keeps
// the status line and its clock up to date, selects the broadcasts again at
// every half hour, blanks the screen after the idle time and turns each key
// into a command. A command that ends "in the key loop" returns to it.
#pragma once

#include "viewer/state.h"

namespace viewer {

constexpr int keyWaitMs = 100; // the wait between passes; every clock second is still seen
constexpr int typeAheadDiscard = 20;
constexpr double staleShift = 30; // a shownShift that forces a new selection

// Scan codes of the extended keys the loop acts on.
constexpr int scanHome = 71;
constexpr int scanUp = 72;
constexpr int scanPageUp = 73;
constexpr int scanLeft = 75;
constexpr int scanRight = 77;
constexpr int scanEnd = 79;
constexpr int scanDown = 80;
constexpr int scanPageDown = 81;

// Runs the key loop until the program ends (Unwind with endProgram).
void keyLoop(ViewerState& v);

// The entry steps: status line, idle count, previous file, refresh minute,
// type-ahead dropped.
void enterKeyLoop(ViewerState& v);

// Waiting passes until a key arrives (true) or the half-hour refresh has run
// a command (false).
bool waitForKey(ViewerState& v);

// Acts on keyText.
void dispatchKey(ViewerState& v);

// Records the clock hour and half hour and the language; shownShift = timeShift.
void takeSnapshot(ViewerState& v);

// Selects the broadcasts again when the shift, the language or the clock
// made the results stale; otherwise shows them again from the first page.
void refreshResults(ViewerState& v);

// The help page or the result page at pageTop.
void showCurrentPage(ViewerState& v);

} // namespace viewer
