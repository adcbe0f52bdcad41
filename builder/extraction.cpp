// The first phase of a run: every frequency line of every station block of
// a log file becomes an entry line of 29 columns (frequency field, "- ",
// station name field), written at once to the temporary file and echoed.
// While a file is read, slot i of entryLines holds the station name field of
// the block being read; i counts the counted lines of the file.
#include <string>

#include "builder/builder.h"
#include "common/schedule.h"

namespace builder {

namespace {

using common::LineKind;

// Comment lines and lines that begin with a blank are passed over everywhere.
bool skipped(std::string_view line) {
    return common::lineKind(line) == LineKind::comment || common::beginsWithBlank(line);
}

} // namespace

void extractEntries(BuilderState& b, std::string_view name) {
    b.logFileName = name;
    common::LineReader input; // closed when the reading ends, by any way
    if (int failure = common::openForReading(input, name))
        handleBuilderError(b, failure, stepOpenLogFile);
    showHeading(b, "READING -  ", name);
    int i = 1;
    for (;;) {
        if (readInto(b, input, i, stepReadLogLine) != ReadResult::line) break;
        std::string_view line = b.entryLines[i];
        if (common::holdsEndMarker(line)) break;
        if (line.empty() || skipped(line)) continue;
        if (common::endsFrequencyLines(common::lineKind(line)) && !readStationBlock(b, input, i)) {
            setSlotText(b, i, ""); // the slot serves the next counted line
            continue;
        }
        // A counted line: a station block with entries, or a line between
        // blocks that yields nothing.
        if (++i > maxEntries) break;
    }
}

bool readStationBlock(BuilderState& b, common::LineReader& input, int slot) {
    setSlotText(b, slot, common::stationNameField(b.entryLines[slot]));
    bool gaveEntry = false;
    while (readInto(b, input, 0, stepReadLogLine) == ReadResult::line) {
        const std::string& line = b.line;
        if (skipped(line)) continue;
        LineKind kind = common::lineKind(line);
        if (kind == LineKind::blockEnd) break;
        if (kind == LineKind::frequency) {
            makeEntry(b, line, slot);
            gaveEntry = true;
        }
        // Any other line, a second station line included, is passed over.
    }
    return gaveEntry;
}

void makeEntry(BuilderState& b, std::string_view frequencyLine, int slot) {
    // The frequency field, "- ", then the station name field.
    std::string entry = common::frequencyField(frequencyLine);
    entry += "- ";
    entry += b.entryLines[slot];
    needTextRoom(b, entry.size());
    if (int failure = common::writeLine(b.tempFile, entry))
        handleBuilderError(b, failure, stepWriteEntry);
    ++b.entriesWritten;
    console::setColour(b.screen, colourEcho, backgroundBlue);
    console::writeText(b.screen, entry);
}

} // namespace builder
