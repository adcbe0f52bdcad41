// The frequency search: a frequency typed on the message line, the frequency
// list read from its start, and a box of the ten list lines around the place
// of that frequency, its own lines in yellow. A frequency that the list does
// not hold gets a marker line where it would stand.
#pragma once

#include <string>

#include "viewer/state.h"

namespace viewer {

inline const std::string frequencyListFile = "KORVELIN.DAT";
inline const std::string searchPrompt = " Enter SEARCH Frequency";
inline const std::string searchingText = " Searching....         "; // covers the prompt
inline const std::string notFoundEnd = "  - not found";

constexpr int linesBeforePlace = 4; // list lines shown above the searched one
constexpr int boxTextWidth = 29;    // characters of a list line the box shows

// The digit keys 1 to 9 (the digit in keyText): the typing, the search and
// the box; the view the search started from is then to come back.
Change startFrequencySearch(ViewerState& v);

// Shows searchText with the prompt on row 24.
void showSearchPrompt(ViewerState& v);

// Reads the frequency list into searchWindow, then shows the box.
void searchFrequencyList(ViewerState& v);

// Shows " Searching...." and reads the list from its start into searchWindow.
void fillSearchWindow(ViewerState& v);

// An empty window before the first line of the list; returns the slot that
// the first line goes into.
int clearSearchWindow(ViewerState& v);

// Places one line of the list in searchWindow at windowSlot, which moves on
// to the slot of the next line; reachedEnd tells that its read reached the
// end of the file (such a line is not examined). True when the window is
// complete and no further line is to be read.
bool placeListLine(ViewerState& v, int& windowSlot, const std::string& line, bool reachedEnd);

// A numeric value as the search compares it: in single precision, a value
// beyond its range taken as infinite.
float searchValueOf(const std::string& text);

// The box with the ten lines at rows 5 to 18, columns 22 to 56.
void drawSearchBox(ViewerState& v);

// Draws the box and waits for the key that closes it.
void showSearchBox(ViewerState& v);

} // namespace viewer
