// The schedule loader and the on-air selection on any schedule file, for
// every half hour of the day and every language letter that can matter
// (X, the letters in its cells, one letter in none): all 120 result slots
// and the result count agree with a plain reading of the file, there are
// results exactly when something is on the air, and the shown page never
// writes over the frame.
#include <algorithm>
#include <array>
#include <vector>

#include "common/text.h"
#include "fuzz/support.h"
#include "fuzz/viewer_support.h"
#include "viewer/errors.h"
#include "viewer/logload.h"
#include "viewer/pager.h"
#include "viewer/startup.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

constexpr int firstResultRow = 3, lastResultRow = 22;
constexpr std::size_t resultColumn = 4; // columns 4 to 78 hold a result

// The result slots a plain reading of the file gives at a half hour for a
// letter: blocks of stored lines (comment and empty lines are not stored)
// closed by a "~" line; a block that does not begin with a station line
// gives nothing; a station's frequencies are the lines below 58 that follow
// it up to the next line above 64; the last line of the file is never used;
// a block of 199 stored lines without its end ends the reading.
struct Expected {
    std::array<std::string, viewer::resultCapacity + 1> slots;
    int count = 0;
    bool onAir = false;
};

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

int codeOf(const std::string& line) {
    return line.empty() ? 0 : static_cast<unsigned char>(line[0]);
}

bool onAirAt(const std::string& line, int halfHour, char letter) {
    std::size_t column = 8 + 3 * static_cast<std::size_t>(halfHour / 2) + halfHour % 2;
    if (column > line.size()) return false;
    char mark = line[column - 1];
    return mark == 'X' || mark == letter;
}

void selectBlock(const std::vector<std::string>& block, int halfHour, char letter, Expected& e,
                 int& next) {
    std::size_t at = 0;
    while (at < block.size() && codeOf(block[at]) > 64) {
        std::string name = common::fixedField(block[at], viewer::stationNameWidth);
        std::string frequencies;
        for (++at; at < block.size() && codeOf(block[at]) <= 64; ++at)
            if (codeOf(block[at]) < 58 && onAirAt(block[at], halfHour, letter))
                frequencies += block[at].substr(0, viewer::frequencyWidth);
        ++at; // past the line that ended the station's frequencies
        if (!frequencies.empty()) e.onAir = true;
        if (next > viewer::resultCapacity) continue;
        e.slots[next] = frequencies.empty() ? "" : name + viewer::stationSeparator + frequencies;
        if (!frequencies.empty()) ++next;
    }
}

Expected expectedResults(const std::vector<std::string>& lines, int halfHour, char letter,
                         const std::string& nothingFound) {
    Expected e;
    e.slots.fill(" ");
    int next = 1;
    std::vector<std::string> block;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == ':') continue;
        if (block.size() + 1 >= viewer::logCapacity) break;
        block.push_back(line);
        if (line[0] == '~') {
            selectBlock(block, halfHour, letter, e, next);
            block.clear();
        }
    }
    e.count = next - 1;
    if (!e.onAir) e.slots[1] = nothingFound;
    for (int i = 1; i <= viewer::pageLines; ++i)
        e.slots[i].resize(viewer::resultWidth, ' '); // as the first page shows them
    return e;
}

void checkResults(const viewer::ViewerState& v, const Expected& expected, const std::string& frame,
                  const std::string& at) {
    if (v.resultCount < 0 || v.resultCount > viewer::resultCapacity)
        fail(at + ": " + std::to_string(v.resultCount) + " results");
    if ((v.resultCount > 0) != (v.anyOnAir == 1))
        fail(at + ": " + std::to_string(v.resultCount) + " results, on air " +
             std::to_string(v.anyOnAir));
    if (v.resultCount != expected.count)
        fail(at + ": " + std::to_string(v.resultCount) + " results, not " +
             std::to_string(expected.count));
    for (int i = 1; i <= viewer::resultCapacity; ++i)
        if (v.resultLines[i] != expected.slots[i])
            fail(at + ": result " + std::to_string(i) + " is '" + shown(v.resultLines[i]) +
                 "', not '" + shown(expected.slots[i]) + "'");
    const console::Page& page = v.console.pages[v.console.writtenPage];
    for (int row = firstResultRow; row <= lastResultRow; ++row) {
        for (std::size_t column : {resultColumn - 1, resultColumn + viewer::resultWidth})
            if (page.cells[row - 1][column - 1].character !=
                static_cast<unsigned char>(frame[column - 1]))
                fail(at + ": row " + std::to_string(row) + " is '" +
                     shown(fuzzing::writtenRow(v, row)) + "'");
    }
}

// The letters worth selecting: those that stand in a cell column of a line
// that may be a frequency line (only they can match), X, and one that
// stands in none (every other such letter selects the same nothing).
std::string lettersToSelect(std::string_view bytes) {
    constexpr std::size_t firstCell = 8, lastCell = 78;
    bool inCells[26] = {};
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && static_cast<unsigned char>(line[0]) < ':')
            for (std::size_t column = firstCell; column <= lastCell && column <= line.size();
                 ++column)
                if (line[column - 1] >= 'A' && line[column - 1] <= 'Z')
                    inCells[line[column - 1] - 'A'] = true;
        start = end + 1;
    }
    std::string letters = "X";
    bool absentTaken = false;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        bool present = inCells[letter - 'A'];
        if (letter != 'X' && (present || !absentTaken)) letters += letter;
        if (!present && letter != 'X') absentTaken = true;
    }
    return letters;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder();
    fuzzing::writeBytes("CONFIG.TRV", fuzzing::standardConfiguration());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::writeBytes(fuzzing::firstSchedule, fuzzing::asText(data, size));
    fuzzing::FuzzViewer run;
    viewer::ViewerState& v = *run.state;
    console::setClock(run.backend, 2024, 3, 15, 0, 1, 0);
    viewer::prepareViewer(v, "");
    std::string frame = fuzzing::writtenRow(v, firstResultRow);
    try {
        viewer::selectLogFile(v); // an empty file ends the program before the first page
    } catch (const viewer::Unwind&) {
        if (size > 0) fail("the first load of a file with lines ends the program");
        return 0;
    }
    std::vector<std::string> lines = linesOf(fuzzing::asText(data, size));
    for (char letter : lettersToSelect(fuzzing::asText(data, size))) {
        v.languageLetter = std::string(1, letter);
        v.languageName = v.languageNames[letter - 'A' + 1];
        std::string nothingFound =
            v.languageName == v.languageNames['X' - 'A' + 1]
                ? "No " + v.languageName + "broadcast found at this time"
                : "No " + v.languageName + "language broadcast found at this time";
        for (int halfHour = 0; halfHour < 48; ++halfHour) {
            console::setClock(run.backend, 2024, 3, 15, halfHour / 2, halfHour % 2 * 30 + 1, 0);
            viewer::loadLogFile(v);
            checkResults(v, expectedResults(lines, halfHour, letter, nothingFound), frame,
                         v.languageLetter + " at " + std::to_string(halfHour / 2) + ":" +
                             (halfHour % 2 ? "30" : "00"));
        }
    }
    return 0;
}
