// The second phase of a run: the temporary file read back into the tables,
// the stable sort by value, the frequency list written without near
// repeats, and the end of the run with its elapsed time.
#include <string>
#include <utility>

#include "builder/builder.h"
#include "common/process.h"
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

bool isRepeat(const BuilderState& b, int i) {
    for (int j = 1; j <= duplicateWindow && i - j >= 1; ++j)
        if (b.entryLines[i] == b.entryLines[i - j]) return true;
    return false;
}

} // namespace

void readBackEntries(BuilderState& b) {
    if (int failure = common::writeLine(b.tempFile, trailerLine))
        handleBuilderError(b, failure, stepWriteTrailer);
    if (int failure = common::closeWriter(b.tempFile))
        handleBuilderError(b, failure, stepCloseTempFile);
    closeAllFiles(b);
    if (int failure = common::openForReading(b.input, b.tempFileName))
        handleBuilderError(b, failure, stepOpenTempFile);
    int i = 1;
    while (i <= maxEntries) {
        ReadResult read = readInto(b, i, stepReadTempLine);
        if (read == ReadResult::failed) break;
        showHeading(b, "READING -  ", b.tempFileName);
        if (read == ReadResult::last) break;
        if (b.entryLines[i].empty()) continue;
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, b.entryLines[i]);
        setSlotText(b, i, common::withoutTrailingBlanks(b.entryLines[i]));
        showFreeMemory(b);
        b.entryValues[i] = common::numericValue(b.entryLines[i]);
        ++i;
    }
    common::closeReader(b.input);
    b.entryCount = i - 1;
}

void sortEntries(BuilderState& b) {
    showHeading(b, "SORTING..... ", "");
    for (int i = 1; i <= b.entryCount; ++i) {
        needTextRoom(b, b.entryLines[i].size() + sortEchoBlanks);
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, b.entryLines[i]);
        console::writeBlanks(b.screen, sortEchoBlanks);
        // Strictly less: an entry never passes one of equal value.
        for (int j = i; j > 1 && b.entryValues[j] < b.entryValues[j - 1]; --j) {
            std::swap(b.entryLines[j], b.entryLines[j - 1]);
            std::swap(b.entryValues[j], b.entryValues[j - 1]);
        }
    }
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
    if (!b.tempFileName.empty() && common::fileExists(b.tempFileName))
        common::deleteFile(b.tempFileName);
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
    throw BuilderEnd{b.failed ? common::exitFailure : common::exitNormal};
}

} // namespace builder
