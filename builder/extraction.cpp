// The first phase of a run: every frequency line of every station block of
// a log file becomes an entry line of 29 columns (frequency field, "- ",
// station name field), written at once to the temporary file and echoed.
// While a file is read, slot i of entryLines holds the station name field of
// the block being read; i counts the counted lines of the file.
#include <string>

#include "builder/builder.h"
#include "common/text.h"

namespace builder {

namespace {

constexpr const char* endMarker = "=End=";
constexpr unsigned char lastFrequencyCode = 57; // codes below 58 start frequency lines
constexpr unsigned char lastOtherCode = 64;     // codes above 64 start station lines

unsigned char firstCode(std::string_view line) {
    return static_cast<unsigned char>(line[0]);
}

// Comment lines and lines that begin with a blank are passed over everywhere.
bool skipped(std::string_view line) {
    return !line.empty() && (line[0] == ':' || line[0] == ' ');
}

} // namespace

void extractEntries(BuilderState& b, std::string_view name) {
    b.logFileName = name;
    if (int failure = common::openForReading(b.input, name))
        handleBuilderError(b, failure, stepOpenLogFile);
    showHeading(b, "READING -  ", name);
    int i = 1;
    for (;;) {
        if (readInto(b, i, stepReadLogLine) != ReadResult::line) break;
        const std::string& line = b.entryLines[i];
        if (line.find(endMarker) != std::string::npos) break;
        if (line.empty() || skipped(line)) continue;
        if (firstCode(line) > lastOtherCode && !readStationBlock(b, i)) {
            setSlotText(b, i, ""); // the slot serves the next counted line
            continue;
        }
        // A counted line: a station block with entries, or a line between
        // blocks that yields nothing.
        if (++i > maxEntries) break;
    }
    common::closeReader(b.input);
}

bool readStationBlock(BuilderState& b, int slot) {
    setSlotText(b, slot, common::fixedField(b.entryLines[slot], stationFieldWidth));
    bool gaveEntry = false;
    while (readInto(b, 0, stepReadLogLine) == ReadResult::line) {
        const std::string& line = b.line;
        if (skipped(line)) continue;
        if (!line.empty() && line[0] == '~') break;
        if (line.empty()) continue;
        if (firstCode(line) <= lastFrequencyCode) {
            makeEntry(b, line, slot);
            gaveEntry = true;
        }
        // Any other line, a second station line included, is passed over.
    }
    return gaveEntry;
}

void makeEntry(BuilderState& b, std::string_view frequencyLine, int slot) {
    std::string entry = common::fixedField(frequencyLine, frequencyFieldWidth);
    entry += "- ";
    entry += b.entryLines[slot];
    needTextRoom(b, entry.size());
    if (int failure = common::writeLine(b.tempFile, entry))
        handleBuilderError(b, failure, stepWriteEntry);
    console::setColour(b.screen, colourEcho, backgroundBlue);
    console::writeText(b.screen, entry);
}

} // namespace builder
