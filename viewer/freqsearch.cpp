// While the place of the searched frequency is looked for, slots 1 to 4 of
// the window hold the four lines read before the current one, which stands
// in slot 5; once the place is found the window stands still and fills up
// with the lines after it.
#include "viewer/freqsearch.h"

#include <cfloat>
#include <cmath>

#include "common/text.h"
#include "viewer/errors.h"
#include "viewer/keycodes.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"
#include "viewer/tuning.h"

namespace viewer {

namespace {

constexpr int keyBackspace = 8;
constexpr int firstTypedCode = '0';
constexpr int lastTypedCode = ':'; // ends the number, and is shown like a digit
constexpr int promptColumn = 3;
constexpr int currentSlot = linesBeforePlace + 1;

constexpr int boxTop = 5, boxBottom = 18, boxLeft = 22;
constexpr int boxInnerWidth = 33;
constexpr int firstTextRow = 7, textColumn = 24;
constexpr int boxColour = 10, matchColour = 14, lineColour = 7;
constexpr int white = normalColour;
constexpr int boxClearWidth = 25; // blanks that remove "Searching" from row 24

// Once the place is found, every further line goes into the next slot.
bool acceptLine(ViewerState& v, int& windowSlot) {
    v.search.matchSeen = true;
    ++windowSlot;
    return windowSlot > searchWindowSlots;
}

// The marker goes before the line read last, which moves one slot down.
void placeMarker(ViewerState& v, int& windowSlot) {
    ++windowSlot;
    v.search.searchWindow[windowSlot] = v.search.searchWindow[windowSlot - 1];
    v.search.searchWindow[windowSlot - 1] = v.search.searchText + notFoundEnd;
}

// The key that closes the box is read after the keys typed ahead are dropped.
void waitForClosingKey(ViewerState& v) {
    for (int i = 0; i < typeAheadDiscard; ++i)
        v.keys.keyText = console::readKeyNoWait(v.console);
    v.keys.keyText = console::readKeyWaiting(v.console);
}

} // namespace

Change startFrequencySearch(ViewerState& v) {
    v.search.searchText = v.keys.keyText;
    v.search.matchSeen = false;
    takeSnapshot(v);
    v.search.frequencyListName = frequencyListFile;
    showSearchPrompt(v);
    for (;;) {
        v.keys.keyText = std::string(1, console::readCharWaiting(v.console));
        int k = static_cast<unsigned char>(v.keys.keyText[0]);
        if (k == keyBackspace) { // on an empty text it rings like any other key
            v.keys.keyText.clear();
            if (!v.search.searchText.empty()) {
                v.search.searchText.pop_back();
                showSearchPrompt(v);
                continue;
            }
        }
        if (k == keyEnter) {
            v.search.searchValue = searchValueOf(v.search.searchText);
            tuneToSearchedFrequency(v);
            searchFrequencyList(v);
            return Change::view;
        }
        if (k < firstTypedCode || k > lastTypedCode) {
            console::soundBell(v.console);
            continue;
        }
        v.search.searchText += v.keys.keyText;
        showSearchPrompt(v);
    }
}

void showSearchPrompt(ViewerState& v) {
    v.view.statusMessage = v.search.searchText;
    showMessage(v);
    console::setColour(v.console, black, white);
    writeAt(v, statusRow, promptColumn, searchPrompt);
    console::setColour(v.console, white, black);
}

void searchFrequencyList(ViewerState& v) {
    fillSearchWindow(v);
    showSearchBox(v);
}

void fillSearchWindow(ViewerState& v) {
    int windowSlot = clearSearchWindow(v);
    console::setColour(v.console, black, white);
    writeAt(v, statusRow, promptColumn, searchingText);
    common::LineReader reader;
    int failure = common::openForReading(reader, v.search.frequencyListName);
    if (failure != 0) {
        handleError(v, failure, stepOpenFrequencyList, v.search.frequencyListName);
        return;
    }
    std::string line;
    for (;;) {
        bool reachedEnd = false;
        failure = common::readLine(reader, line, reachedEnd);
        if (failure != 0) {
            handleError(v, failure, stepReadFrequencyList);
            return;
        }
        if (placeListLine(v, windowSlot, line, reachedEnd)) return;
    }
}

int clearSearchWindow(ViewerState& v) {
    for (std::string& slot : v.search.searchWindow)
        slot.clear();
    return 1;
}

bool placeListLine(ViewerState& v, int& windowSlot, const std::string& line, bool reachedEnd) {
    if (!v.search.matchSeen && windowSlot > currentSlot) {
        for (int j = 1; j <= linesBeforePlace; ++j)
            v.search.searchWindow[j] = v.search.searchWindow[j + 1];
        windowSlot = currentSlot;
    }
    v.search.searchWindow[windowSlot] = line;
    if (reachedEnd) {
        if (v.search.matchSeen) return true;
        if (windowSlot == 1) {
            // The very first read reached the end (a list of one line without
            // its trailer): the marker, and that line below it.
            placeMarker(v, windowSlot);
            return true;
        }
        --windowSlot; // the line is given up: the marker takes the place after the last line
        placeMarker(v, windowSlot);
        return true;
    }
    if (!v.search.matchSeen) {
        float value = searchValueOf(line);
        if (value > v.search.searchValue) {
            placeMarker(v, windowSlot);
            return acceptLine(v, windowSlot);
        }
        if (value != v.search.searchValue) {
            ++windowSlot;
            return false;
        }
    }
    return acceptLine(v, windowSlot);
}

float searchValueOf(const std::string& text) {
    double value = common::numericValue(text);
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

void drawSearchBox(ViewerState& v) {
    console::setColour(v.console, boxColour, black);
    writeAt(v, boxTop, boxLeft, boxTopLeft + repeated(boxHorizontal, boxInnerWidth) + boxTopRight);
    for (int row = boxTop + 1; row < boxBottom; ++row)
        writeAt(v, row, boxLeft, boxVertical + std::string(boxInnerWidth, ' ') + boxVertical);
    writeAt(v, boxBottom, boxLeft,
            boxBottomLeft + repeated(boxHorizontal, boxInnerWidth) + boxBottomRight);
    for (int p = 1; p <= searchWindowSlots; ++p) {
        const std::string& slot = v.search.searchWindow[p];
        bool searched = searchValueOf(slot) == v.search.searchValue;
        console::setColour(v.console, searched ? matchColour : lineColour, black);
        writeAt(v, firstTextRow + p - 1, textColumn, " " + slot.substr(0, boxTextWidth));
    }
    console::setColour(v.console, black, white);
    writeAt(v, statusRow, promptColumn, std::string(boxClearWidth, ' '));
    console::setColour(v.console, white, black);
}

void showSearchBox(ViewerState& v) {
    drawSearchBox(v);
    waitForClosingKey(v);
}

} // namespace viewer
