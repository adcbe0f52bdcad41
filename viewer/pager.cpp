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
    console::setColour(v.console, 15, 0);
    // Each line is shown cut or filled to 75 columns; the stored line stays
    // whole for the printout.
    for (int i = v.pageTop + 1; i <= v.pageTop + pageLines; ++i) {
        std::string_view line = v.resultLines[i];
        line = line.substr(0, resultWidth);
        int row = i - v.pageTop + firstResultRow - 1;
        writeAt(v, row, resultColumn, line);
        if (line.size() < resultWidth)
            writeAt(v, row, resultColumn + static_cast<int>(line.size()),
                    std::string_view(resultBlanks).substr(line.size()));
    }
    v.displayStarted = true;
    v.resultShown = true;
    drawPageMarker(v);
    refreshStatus(v);
}

void showHelpPage(ViewerState& v) {
    for (int i = v.pageTop + 1; i <= v.pageTop + helpPageLines && i <= helpCapacity; ++i) {
        const std::string& line = v.helpLines[i];
        if (!line.empty() && line[0] == '~') continue;
        int row = i - v.pageTop + 1;
        if (v.pageTop > 0) --row;
        if (row < 2) row = 2;
        console::setColour(v.console, 7, 0);
        writeAt(v, row, helpColumn, line);
        int slot = slotBesideHelpLine(i);
        if (v.pageTop == 0 && slot <= configCount &&
            v.configLines[slot].find(v.logFileName) != std::string::npos)
            writeAt(v, row, markColumn, currentFileMark);
    }
    drawPageMarker(v);
}

void drawPageMarker(ViewerState& v) {
    if (v.lastLine <= pageLines) return;
    v.pageMarker = v.pageTop != 0 ? middlePageMarker : firstPageMarker;
    if (v.lastLine - v.pageTop <= pageLines) v.pageMarker = lastPageMarker;
    console::setColour(v.console, 10, 0);
    writeAt(v, 23, centredColumn(static_cast<int>(v.pageMarker.size())), v.pageMarker);
}

void pageDown(ViewerState& v) {
    v.pageTop += pageLines;
    bool past = v.helpMode ? v.pageTop > lastHelpTop : v.pageTop >= v.lastLine;
    if (past) {
        v.pageTop -= pageLines;
        console::soundBell(v.console);
    }
}

void pageUp(ViewerState& v) {
    v.pageTop -= pageLines;
    if (v.pageTop < 0) {
        v.pageTop = 0;
        console::soundBell(v.console);
    }
}

void cyclePage(ViewerState& v) {
    if (v.lastLine <= pageLines) return;
    if (v.pageTop == 0) v.pageDirection = 1;
    if (v.lastLine - v.pageTop <= pageLines) v.pageDirection = 0;
    if (v.pageDirection == 0) {
        pageUp(v);
    } else {
        pageDown(v);
    }
}

} // namespace viewer
