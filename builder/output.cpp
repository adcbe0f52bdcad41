// The second phase of a run: the temporary file read back into the tables
// and shown, the stable sort by value, the frequency list written without
// near repeats and put in place of the old one, and the end of the run with
// its elapsed time.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "builder/builder.h"
#include "common/process.h"
#include "common/signals.h"
#include "common/text.h"

namespace builder {

namespace {

// Two empty lines: a line holding CR LF, then its own line end.
constexpr const char* trailerLine = "\r\n";
constexpr int sortEchoBlanks = 40;
constexpr int timeBlanks = 20;

// The free text memory after an entry, two print zones on.
void showFreeMemory(BuilderState& b) {
    console::nextPrintZone(b.screen);
    console::nextPrintZone(b.screen);
    std::string free = screenNumber(static_cast<double>(freeTextMemory(b)));
    needTextRoom(b, free.size());
    console::writeText(b.screen, free);
}

// Whether the entry at place i of the sorted order repeats one of the ten
// before it.
bool isRepeat(const BuilderState& b, int i) {
    for (int j = 1; j <= duplicateWindow && i - j >= 1; ++j)
        if (b.entryLines[i] == b.entryLines[i - j]) return true;
    return false;
}

} // namespace

void readBackEntries(BuilderState& b) {
    if (int failure = common::writeLine(b.tempFile, trailerLine))
        handleBuilderError(b, failure, stepWriteTrailer);
    // Read back through the descriptor it was written by: the name could
    // have been given to another file since.
    common::LineReader input; // closed when the reading ends, by any way
    if (int failure = common::readBackWritten(b.tempFile, input))
        handleBuilderError(b, failure, stepCloseTempFile);
    int i = 1;
    while (i <= maxEntries) {
        ReadResult read = readInto(b, input, i, stepReadTempLine);
        if (read == ReadResult::failed) break;
        showHeading(b, "READING -  ", b.tempFileName);
        if (read == ReadResult::last) break;
        if (b.entryLines[i].empty()) continue; // the same slot takes the next line
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, b.entryLines[i]);
        trimSlotText(b, i);
        showFreeMemory(b);
        b.entryValues[i] = common::numericValue(b.entryLines[i]);
        ++i;
    }
    common::closeReader(input);
    b.entryCount = i - 1;
}

void sortEntries(BuilderState& b) {
    showHeading(b, "SORTING..... ", "");
    // Each entry is shown as it comes to be placed, in the order read back.
    for (int i = 1; i <= b.entryCount; ++i) {
        needTextRoom(b, b.entryLines[i].size() + sortEchoBlanks);
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, b.entryLines[i]);
        console::writeBlanks(b.screen, sortEchoBlanks);
    }
    orderByValue(b);
}

void orderByValue(BuilderState& b) {
    const auto n = static_cast<std::uint32_t>(b.entryCount);
    // The slots in sorted order: by value, and equal values by slot, which
    // keeps them in the order they stand.
    std::vector<std::uint32_t>& order = b.sortOrder;
    std::iota(order.begin() + 1, order.begin() + n + 1, 1U);
    const std::vector<double>& value = b.entryValues;
    std::sort(order.begin() + 1, order.begin() + n + 1, [&value](std::uint32_t x, std::uint32_t y) {
        return value[x] < value[y] || (value[x] == value[y] && x < y);
    });
    // place[i]: where the entry now in slot i belongs. Each exchange puts
    // one entry in its place; texts and values move as they are.
    std::vector<std::uint32_t>& place = b.sortPlace;
    for (std::uint32_t k = 1; k <= n; ++k)
        place[order[k]] = k;
    for (std::uint32_t i = 1; i <= n; ++i)
        while (place[i] != i) {
            std::uint32_t to = place[i];
            std::swap(b.entryLines[i], b.entryLines[to]);
            std::swap(b.entryValues[i], b.entryValues[to]);
            std::swap(place[i], place[to]);
        }
}

void dropFrequencyList(BuilderState& b) {
    common::abandonReplacement(b.listFile);
}

void deleteTemporaryFile(BuilderState& b) {
    if (b.tempFileDeleted || b.tempFileName.empty()) return;
    if (common::fileExists(b.tempFileName)) common::deleteFile(b.tempFileName);
    common::keepOnEnd(b.tempFileMark);
    b.tempFileMark = -1;
    b.tempFileDeleted = true;
}

namespace {

// A line of its own after the elapsed time.
void showNotice(BuilderState& b, const std::string& text) {
    console::lineEnd(b.screen);
    console::setColour(b.screen, colourNotFound, backgroundBlue);
    console::writeName(b.screen, text);
}

} // namespace

bool showLeftOut(BuilderState& b) {
    bool leftOut = false;
    if (b.entryCount == maxEntries && b.entriesWritten > maxEntries) {
        // The files whose entries stand after the last one read back.
        std::string from;
        for (int n = 1; n <= b.inputCount; ++n) {
            if (b.entriesAfter[n] <= maxEntries || b.entriesAfter[n] == b.entriesAfter[n - 1])
                continue;
            std::string name = common::withoutTrailingBlanks(b.inputNames[n]);
            if ((" " + from + " ").find(" " + name + " ") != std::string::npos) continue;
            if (!from.empty()) from += ' ';
            from += name;
        }
        showNotice(b, " Left out: " + std::to_string(b.entriesWritten - maxEntries) +
                          " entries past the " + std::to_string(maxEntries) + "th (from " + from +
                          ")");
        leftOut = true;
    }
    if (!b.unreadNames.empty()) {
        showNotice(b, " Not read: the names after the tenth (" + b.unreadNames + ")");
        leftOut = true;
    }
    return leftOut;
}

void writeFrequencyList(BuilderState& b) {
    showHeading(b, "WRITING -  ", b.listFileName);
    if (int failure = common::openReplacement(b.listFile, b.listFileName))
        handleBuilderError(b, failure, stepCreateList);
    for (int i = 1; i <= b.entryCount; ++i) {
        if (isRepeat(b, i)) continue;
        if (int failure = common::writeLine(b.listFile, b.entryLines[i]))
            handleBuilderError(b, failure, stepWriteList);
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, b.entryLines[i]);
    }
    if (int failure = common::writeLine(b.listFile, trailerLine))
        handleBuilderError(b, failure, stepWriteListTrailer);
    if (int failure = common::commitReplacement(b.listFile))
        handleBuilderError(b, failure, stepCloseList);
}

void finishRun(BuilderState& b) {
    closeAllFiles(b);
    deleteTemporaryFile(b);
    int minute = clockField(b.timeOfDay(), 3);
    int second = clockField(b.timeOfDay(), 6);
    int seconds = second - b.startSecond;
    int minutes = minute - b.startMinute;
    if (seconds < 0) {
        seconds += 60;
        minutes -= 1;
    }
    if (minutes < 0) minutes += 60; // the hour is not read
    console::setColour(b.screen, colourHeading, backgroundBlue);
    console::writeText(b.screen, "Time -");
    console::writeText(b.screen, screenNumber(minutes));
    console::writeText(b.screen, "minutes and");
    console::writeText(b.screen, screenNumber(seconds));
    console::writeText(b.screen, "Seconds");
    console::writeBlanks(b.screen, timeBlanks);
    // A run that left something out is not complete.
    bool leftOut = showLeftOut(b);
    throw BuilderEnd{b.failed || leftOut ? common::exitFailure : common::exitNormal};
}

} // namespace builder
