/*
 * Draws one page of result or help lines and moves between pages. Everything turns on pageTop, the
 * number of lines before the page, so drawing starts at line pageTop + 1. The moves change only
 * pageTop and pageDirection and draw no lines; both drawing functions finish with the page marker,
 * which is worked out from pageTop and lastLine.
 */
#include "viewer/pager.h"

#include "common/text.h"
#include "viewer/help.h"
#include "viewer/screen.h"

namespace viewer {

namespace {

constexpr int firstResultRow = 3;
constexpr int resultColumn = 4;
constexpr int helpColumn = 3;
constexpr int helpPageLines = 21; // line numbers one help page covers
constexpr int markColumn = 30;
const std::string resultBlanks(resultWidth, ' ');

} // namespace

void showResultPage(ViewerState& v) {
    drawBottomTags(v);
    console::setColour(v.console, resultColour, black);
    // Each line is shown cut or filled to 75 columns; the stored line stays
    // whole for the printout.
    for (int i = v.view.pageTop + 1; i <= v.view.pageTop + pageLines; ++i) {
        std::string_view line = v.results.resultLines[i];
        line = line.substr(0, resultWidth);
        int row = i - v.view.pageTop + firstResultRow - 1;
        writeAt(v, row, resultColumn, line);
        // Blanks overwrite what a longer line of the page before left in this row.
        if (line.size() < resultWidth)
            writeAt(v, row, resultColumn + static_cast<int>(line.size()),
                    std::string_view(resultBlanks).substr(line.size()));
    }
    v.view.displayStarted = true;
    v.view.resultShown = true;
    drawPageMarker(v);
}

void showHelpPage(ViewerState& v) {
    for (int i = v.view.pageTop + 1; i <= v.view.pageTop + helpPageLines && i <= helpCapacity;
         ++i) {
        const std::string& line = v.view.helpLines[i];
        if (!line.empty() && line[0] == '~') continue;
        int row = i - v.view.pageTop + 1;
        if (v.view.pageTop > 0) --row;
        if (row < 2) row = 2;
        console::setColour(v.console, normalColour, black);
        writeAt(v, row, helpColumn, line);
        int slot = slotBesideHelpLine(i);
        if (v.view.pageTop == 0 && slot <= configCount &&
            v.settings.configLines[slot].find(v.results.logFileName) != std::string::npos)
            writeAt(v, row, markColumn, currentFileMark);
    }
    drawPageMarker(v);
}

void drawPageMarker(ViewerState& v) {
    if (v.view.lastLine <= pageLines) return;
    v.view.pageMarker = v.view.pageTop != 0 ? middlePageMarker : firstPageMarker;
    // Tested last so that it overrides the middle marker: with 45 lines, pageTop 20 leaves 25 and
    // stays middle, 40 leaves 5.
    if (v.view.lastLine - v.view.pageTop <= pageLines) v.view.pageMarker = lastPageMarker;
    console::setColour(v.console, frameColour, black);
    writeAt(v, frameBottomRow, centredColumn(static_cast<int>(v.view.pageMarker.size())),
            v.view.pageMarker);
}

Change pageDown(ViewerState& v) {
    v.view.pageTop += pageLines;
    // With 40 result lines a pageTop of 40 would show an empty page, hence >= here; the move is
    // then undone.
    bool past = v.view.helpMode ? v.view.pageTop > lastHelpTop : v.view.pageTop >= v.view.lastLine;
    if (past) {
        v.view.pageTop -= pageLines;
        console::soundBell(v.console);
    }
    return Change::page;
}

Change pageUp(ViewerState& v) {
    v.view.pageTop -= pageLines;
    if (v.view.pageTop < 0) {
        v.view.pageTop = 0;
        console::soundBell(v.console);
    }
    return Change::page;
}

Change cyclePage(ViewerState& v) {
    if (v.view.lastLine <= pageLines) return Change::nothing; // nothing to page, nothing redrawn
    // The direction changes only at the two ends and is kept between them, so 45 result lines give
    // pageTop 0, 20, 40, 20, 0.
    if (v.view.pageTop == 0) v.view.pageDirection = 1;
    if (v.view.lastLine - v.view.pageTop <= pageLines) v.view.pageDirection = 0;
    return v.view.pageDirection == 0 ? pageUp(v) : pageDown(v);
}

} // namespace viewer
