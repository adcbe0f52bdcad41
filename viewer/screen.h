// The fixed furniture of the screen: the frame with its title, the tags of
// the bottom border, the message and status line on row 24, and the three
// display pages with which the screen is blanked.
#pragma once

#include <string>
#include <string_view>

#include "viewer/state.h"

namespace viewer {

constexpr int frameTopRow = 1;
constexpr int frameBottomRow = 23;
constexpr int statusRow = 24;
constexpr int frameRightColumn = 79;
constexpr int lineWidth = 79; // the message and status line
constexpr int workingPage = 0;
constexpr int blackPage = 1;
constexpr int clockPage = 2;

// The colours of the screen (PC colour numbers).
constexpr int black = 0;
constexpr int normalColour = 7;  // light grey: help text, messages reversed
constexpr int frameColour = 10;  // light green: frame, tags, page marker
constexpr int resultColour = 15; // white: the result lines

// The column at which a text of the given length is centred about column 40
// (an exact half goes to the even neighbour).
int centredColumn(int length);

// The text padded with a blank on each side until it is 79 long, then cut to 79.
std::string normalisedMessage(std::string text);

// Writes text at row, column in the current colour.
void writeAt(ViewerState& v, int row, int column, std::string_view text);

// count copies of piece, one after the other (box lines, tag rules).
std::string repeated(const char* piece, int count);

void drawFrame(ViewerState& v);
void drawBottomBorder(ViewerState& v);
void drawBottomTags(ViewerState& v);
void setLanguageTag(ViewerState& v);
void showMessage(ViewerState& v);
// The status line again, titled with the file shown (and its function key).
void refreshStatus(ViewerState& v);

// Builds the status line from the clock, the title and the search time.
std::string buildStatusLine(const std::string& time, const std::string& zoneLabel,
                            const std::string& title, const std::string& shiftLabel);

// Writes the status line from the clock, the title and the search time; the
// terminal shows it at the next present (the key loop's, or a load's before
// it reads the file).
void drawStatusLine(ViewerState& v);
// Space and the idle time: the black page shown instead of the working page,
// or the working page again. Nothing is drawn; the page switched to is
// already whole.
Change toggleBlank(ViewerState& v);
// The working page shown, whatever was shown.
void unblankScreen(ViewerState& v);

} // namespace viewer
