// The pager: the result lines or the help lines a page at a time, the page
// marker on the bottom border, and the moves between pages.
#pragma once

#include <string>

#include "viewer/state.h"

namespace viewer {

constexpr int pageLines = 20;   // lines a page move covers
constexpr int lastHelpTop = 40; // pageTop of the third help page
constexpr int resultWidth = 75;

static_assert(maxShownLines % pageLines == 0, "the results that can be paged fill whole pages");

inline const std::string firstPageMarker =
    std::string(tagLeft) + "      Page Down      " + tagRight;
inline const std::string middlePageMarker =
    std::string(tagLeft) + " Page Up - Page Down " + tagRight;
inline const std::string lastPageMarker = std::string(tagLeft) + "       Page Up       " + tagRight;

// Shows the 20 result lines after pageTop and the marker; the status line
// that follows them is the key loop's, written once the command has run.
void showResultPage(ViewerState& v);

// Shows the help lines of the page at pageTop, the "»" marks and the marker.
void showHelpPage(ViewerState& v);

void drawPageMarker(ViewerState& v);

// The page moves of PgDn and Down, PgUp and Up, and Enter (forward to the
// last page, then back): each rings at an end and leaves the page to show.
Change pageDown(ViewerState& v);
Change pageUp(ViewerState& v);
Change cyclePage(ViewerState& v);

} // namespace viewer
