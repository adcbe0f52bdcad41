/*
 * Works out by simple steps what lines, configuration values and result slots a file's bytes
 * should give. Both result functions run through selectFromFile, which gathers stored lines into a
 * block and hands each closed block to selectBlock, which tests candidate lines with onAirAt. The
 * slot number next and the onAir flag pass by reference through the blocks, so a later block
 * continues where the earlier one stopped.
 */
#include "fuzz/plain_reading.h"

#include "common/text.h"
#include "viewer/logload.h"
#include "viewer/pager.h"

namespace fuzzing {

namespace {

// The unsigned cast puts bytes above 127 over 64, with the station lines, where a signed char
// would be negative.
int codeOf(const std::string& line) {
    return line.empty() ? 0 : static_cast<unsigned char>(line[0]);
}

bool onAirAt(const std::string& line, int halfHour, char letter) {
    // Columns count from 1, three to an hour: half hour 0 gives 8, 1 gives 9, 2 gives 11, and 47
    // gives 8 + 69 + 1 = 78.
    std::size_t column = 8 + 3 * static_cast<std::size_t>(halfHour / 2) + halfHour % 2;
    if (column > line.size()) return false;
    char mark = line[column - 1];
    return mark == 'X' || mark == letter;
}

// Selects from one block; slots may be null when only the count matters.
void selectBlock(const std::vector<const std::string*>& block, int halfHour, char letter,
                 ExpectedResults* slots, bool& onAir, int& next) {
    std::size_t at = 0;
    while (at < block.size() && codeOf(*block[at]) > 64) {
        const std::string& station = *block[at];
        std::string frequencies;
        for (++at; at < block.size() && codeOf(*block[at]) <= 64; ++at)
            if (codeOf(*block[at]) < 58 && onAirAt(*block[at], halfHour, letter))
                frequencies += block[at]->substr(0, viewer::frequencyWidth);
        ++at; // past the line that ended the station's frequencies
        if (!frequencies.empty()) onAir = true;
        if (next > viewer::resultCapacity) continue;
        // A station with no frequencies writes "" but leaves next alone, so the following station
        // overwrites that slot; after the last station the "" stays, not the " " it was filled
        // with.
        if (slots)
            slots->slots[next] = frequencies.empty()
                                     ? ""
                                     : common::fixedField(station, viewer::stationNameWidth) +
                                           std::string(viewer::stationSeparator) + frequencies;
        if (!frequencies.empty()) ++next;
    }
}

// Reads the blocks of the file and selects from each; returns the count.
int selectFromFile(const std::vector<std::string>& lines, int halfHour, char letter,
                   ExpectedResults* slots, bool& onAir) {
    int next = 1;
    std::vector<const std::string*> block;
    // Comparing i + 1 leaves out the last line and also holds for no lines, where size() - 1 would
    // wrap.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == ':') continue;
        // The test comes before the "~" test, so an overfull block is dropped even if this line
        // would close it.
        if (block.size() + 1 >= viewer::logCapacity) break;
        block.push_back(&line);
        if (line[0] == '~') {
            selectBlock(block, halfHour, letter, slots, onAir, next);
            block.clear();
        }
    }
    return next - 1;
}

} // namespace

std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t newline = bytes.find('\n', start);
        std::size_t end = newline == std::string_view::npos ? bytes.size() : newline;
        if (newline != std::string_view::npos && end > start && bytes[end - 1] == '\r') --end;
        lines.emplace_back(bytes.substr(start, end - start));
        start = newline == std::string_view::npos ? bytes.size() : newline + 1;
    }
    return lines;
}

std::vector<std::string> configurationValues(std::string_view bytes) {
    std::vector<std::string> lines = linesOf(bytes);
    if (!lines.empty()) lines.pop_back();
    std::vector<std::string> values(1);
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ':') continue;
        std::size_t pair = line.find("  ");
        // "UTC  zone" has its pair at 3 and gives "UTC "; a line without a pair still takes a
        // slot.
        values.push_back(pair == std::string::npos ? "" : line.substr(0, pair + 1));
    }
    return values;
}

ExpectedResults expectedResults(const std::vector<std::string>& lines, int halfHour, char letter,
                                const std::string& nothingFound) {
    ExpectedResults e;
    e.slots.fill(" ");
    e.count = selectFromFile(lines, halfHour, letter, &e, e.onAir);
    // This must follow the selection, which may have put "" in slot 1.
    if (!e.onAir) e.slots[1] = nothingFound;
    return e;
}

int expectedCount(const std::vector<std::string>& lines, int halfHour, char letter) {
    bool onAir = false;
    return selectFromFile(lines, halfHour, letter, nullptr, onAir);
}

} // namespace fuzzing
