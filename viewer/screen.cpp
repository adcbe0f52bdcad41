#include "viewer/screen.h"

#include <cmath>

#include "viewer/searchtime.h"
#include "viewer/tuning.h"

namespace viewer {

namespace {

constexpr int frameInnerWidth = 77;
constexpr int clockShownUpTo = 10; // seconds of each minute the blanked screen shows the clock
constexpr int exitHintColumn = 64;
constexpr int tooLongCut = 59; // the character deleted from an over-long status line
constexpr int languageTagColumn = 3;
constexpr int lastTagColumn = 77; // the two border cells and the corner after it stay whole

void reverseColour(ViewerState& v) {
    console::setColour(v.console, black, normalColour);
}

} // namespace

std::string repeated(const char* piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

int centredColumn(int length) {
    return static_cast<int>(std::nearbyint(40.0 - length / 2.0));
}

std::string normalisedMessage(std::string text) {
    while (text.size() < static_cast<std::size_t>(lineWidth))
        text = " " + text + " ";
    if (text.size() > static_cast<std::size_t>(lineWidth)) text.resize(lineWidth);
    return text;
}

void writeAt(ViewerState& v, int row, int column, std::string_view text) {
    console::locate(v.console, row, column);
    console::writeText(v.console, text);
}

void drawFrame(ViewerState& v) {
    console::setColour(v.console, frameColour, black);
    writeAt(v, frameTopRow, 1, boxTopLeft + repeated(boxHorizontal, frameInnerWidth) + boxTopRight);
    writeAt(v, frameTopRow, centredColumn(static_cast<int>(frameTitle.size())), frameTitle);
    for (int row = frameTopRow + 1; row < frameBottomRow; ++row) {
        writeAt(v, row, 1, boxVertical);
        writeAt(v, row, frameRightColumn, boxVertical);
    }
    drawBottomBorder(v);
}

void drawBottomBorder(ViewerState& v) {
    console::setColour(v.console, frameColour, black);
    writeAt(v, frameBottomRow, 1,
            boxBottomLeft + repeated(boxHorizontal, frameInnerWidth) + boxBottomRight);
    if (!v.view.startupFrameDone)
        writeAt(v, frameBottomRow, centredColumn(static_cast<int>(creditLine.size())), creditLine);
    drawBottomTags(v);
}

void drawBottomTags(ViewerState& v) {
    // The tags belong to the frame, which only the working page holds: the
    // clock page of the blanked screen keeps nothing but the status line.
    int written = v.console.writtenPage;
    console::setWrittenPage(v.console, workingPage);
    console::setColour(v.console, frameColour, black);
    // The language tag is cut where the day tag ends, so that an over-long
    // name leaves the corner whole and never wraps onto row 24.
    writeAt(v, frameBottomRow, languageTagColumn,
            std::string_view(v.view.languageTag).substr(0, lastTagColumn - languageTagColumn + 1));
    writeAt(v, frameBottomRow, lastTagColumn + 1 - static_cast<int>(v.searchTime.dayTag.size()),
            v.searchTime.dayTag);
    console::setColour(v.console, resultColour, black);
    console::setWrittenPage(v.console, written);
}

void setLanguageTag(ViewerState& v) {
    v.view.languageTag = std::string(boxHorizontal) + tagLeft + " " + v.results.languageName +
                         tagRight + repeated(boxHorizontal, 7);
    drawBottomTags(v);
    v.searchTime.redrawPending = true;
}

void showMessage(ViewerState& v) {
    v.view.statusMessage = normalisedMessage(v.view.statusMessage);
    reverseColour(v);
    writeAt(v, statusRow, 1, v.view.statusMessage);
    console::setColour(v.console, normalColour, black);
    // What row 24 says is shown now, not at the next key read: the work that
    // follows (reading a file, printing) may take a while.
    console::present(v.console);
}

void refreshStatus(ViewerState& v) {
    v.view.titleText = v.results.logFileName;
    for (int k = 1; k <= common::functionKeyCount; ++k)
        if (v.settings.configLines[common::functionKeySlot(k)].find(v.results.logFileName) !=
            std::string::npos)
            v.view.titleText = "F" + std::to_string(k) + " - " + v.results.logFileName;
    drawStatusLine(v);
}

std::string buildStatusLine(const std::string& time, const std::string& zoneLabel,
                            const std::string& title, const std::string& shiftLabel) {
    std::string line = "  " + time + " " + zoneLabel;
    // A title too long for its place gets no run of blanks before it; the
    // cut below then shortens the line.
    int before = static_cast<int>(std::nearbyint(40.0 - static_cast<double>(line.size()) -
                                                 static_cast<double>(title.size()) / 2.0));
    if (before > 0) line.append(static_cast<std::size_t>(before), ' ');
    line += title;
    int gap = lineWidth - static_cast<int>(line.size()) - static_cast<int>(shiftLabel.size());
    if (gap > 0) line.append(static_cast<std::size_t>(gap), ' ');
    line += shiftLabel;
    while (line.size() > static_cast<std::size_t>(lineWidth))
        line.erase(tooLongCut - 1, 1);
    line.resize(lineWidth, ' ');
    return line;
}

namespace {

// The status line on the screen: statusLine, which a printout keeps, or with a
// radio set and a result page shown, what the radio says in the middle.
std::string shownStatusLine(ViewerState& v, const console::LocalTime& now) {
    if (v.radio == nullptr || !v.view.resultShown ||
        v.view.titleText.find(updatingTitle) != std::string::npos)
        return v.view.statusLine;
    std::string title = radioTitle(v, now);
    if (title.empty()) return v.view.statusLine;
    return buildStatusLine(console::clockTime(now), v.view.zoneLabel, title,
                           v.searchTime.shiftLabel);
}

} // namespace

void drawStatusLine(ViewerState& v) {
    console::LocalTime now = console::localTime(v.console);
    // The minute of the search time and of the half-hour refresh is that of
    // the clock the search time is taken from: in a zone a quarter of an hour
    // off, the UTC minute differs from the local one.
    v.view.clockMinute = searchClockOf(v, now).minute;
    v.view.clockSecond = now.second;
    if (v.settings.zoneLabelFromClock) v.view.zoneLabel.assign(now.zone, 0, zoneAbbreviationLength);
    updateSearchTimeTexts(v);
    v.view.statusLine = buildStatusLine(console::clockTime(now), v.view.zoneLabel, v.view.titleText,
                                        v.searchTime.shiftLabel);
    if (v.view.screenState == ScreenState::blanked && v.view.clockSecond <= clockShownUpTo) {
        console::setWrittenPage(v.console, clockPage);
        console::setShownPage(v.console, clockPage);
        v.view.screenState = ScreenState::blankedClock;
    }
    if (v.view.screenState == ScreenState::blankedClock && v.view.clockSecond > clockShownUpTo) {
        console::setWrittenPage(v.console, workingPage);
        console::setShownPage(v.console, blackPage);
        v.view.screenState = ScreenState::blanked;
    }
    reverseColour(v);
    writeAt(v, statusRow, 1, shownStatusLine(v, now));
    if (v.view.titleText.find(updatingTitle) != std::string::npos) {
        writeAt(v, statusRow, 1, helpHint);
    } else if (!v.view.resultShown) {
        writeAt(v, statusRow, 1, helpHint);
        writeAt(v, statusRow, exitHintColumn, exitHint);
    }
    console::setColour(v.console, normalColour, black);
}

Change toggleBlank(ViewerState& v) {
    if (v.view.screenState != ScreenState::normal) {
        console::setWrittenPage(v.console, workingPage);
        console::setShownPage(v.console, workingPage);
        console::setColour(v.console, normalColour, black);
        v.view.screenState = ScreenState::normal;
    } else {
        console::setWrittenPage(v.console, workingPage);
        console::setShownPage(v.console, blackPage);
        v.view.screenState = ScreenState::blanked;
    }
    return Change::nothing; // the page shown is switched: the next present shows it
}

void unblankScreen(ViewerState& v) {
    v.view.screenState = ScreenState::blanked;
    toggleBlank(v);
}

} // namespace viewer
