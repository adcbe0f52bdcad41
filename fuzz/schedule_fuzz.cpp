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
#include "fuzz/plain_reading.h"
#include "fuzz/support.h"
#include "fuzz/viewer_support.h"
#include "viewer/errors.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/pager.h"
#include "viewer/startup.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

constexpr int firstResultRow = 3, lastResultRow = 22;
constexpr std::size_t resultColumn = 4; // columns 4 to 78 hold a result

void checkResults(const viewer::ViewerState& v, const fuzzing::ExpectedResults& expected,
                  const std::string& frame, const std::string& at) {
    if (v.results.resultCount < 0 || v.results.resultCount > viewer::resultCapacity)
        fail(at + ": " + std::to_string(v.results.resultCount) + " results");
    if ((v.results.resultCount > 0) != (v.results.anyOnAir == 1))
        fail(at + ": " + std::to_string(v.results.resultCount) + " results, on air " +
             std::to_string(v.results.anyOnAir));
    if (v.results.resultCount != expected.count)
        fail(at + ": " + std::to_string(v.results.resultCount) + " results, not " +
             std::to_string(expected.count));
    for (int i = 1; i <= viewer::resultCapacity; ++i)
        if (v.results.resultLines[i] != expected.slots[i])
            fail(at + ": result " + std::to_string(i) + " is '" + shown(v.results.resultLines[i]) +
                 "', not '" + shown(expected.slots[i]) + "'");
    const console::Page& page = v.console.pages[v.console.writtenPage];
    for (int row = firstResultRow; row <= lastResultRow; ++row) {
        // The first page shows each line cut or filled to its 75 columns.
        std::string line = common::fixedField(expected.slots[row - firstResultRow + 1],
                                              static_cast<std::size_t>(viewer::resultWidth));
        if (fuzzing::writtenRow(v, row).substr(resultColumn - 1, line.size()) != line)
            fail(at + ": row " + std::to_string(row) + " is '" +
                 shown(fuzzing::writtenRow(v, row)) + "', not '" + shown(line) + "'");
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
    fuzzing::writeFile("CONFIG.TRV", fuzzing::standardConfiguration());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::writeFile(fuzzing::firstSchedule, fuzzing::asText(data, size));
    fuzzing::FuzzViewer run;
    viewer::ViewerState& v = *run.state;
    console::setClock(run.backend, 2024, 3, 15, 0, 1, 0);
    viewer::prepareViewer(v, "");
    std::string frame = fuzzing::writtenRow(v, firstResultRow);
    try {
        // An empty file ends the program before the first page.
        viewer::show(v, viewer::selectLogFile(v, v.results.logFileName));
    } catch (const viewer::Unwind&) {
        if (size > 0) fail("the first load of a file with lines ends the program");
        return 0;
    }
    std::vector<std::string> lines = fuzzing::linesOf(fuzzing::asText(data, size));
    for (char letter : lettersToSelect(fuzzing::asText(data, size))) {
        v.results.languageLetter = std::string(1, letter);
        v.results.languageName = v.settings.languageNames[letter - 'A' + 1];
        std::string nothingFound =
            v.results.languageName == v.settings.languageNames['X' - 'A' + 1]
                ? "No " + v.results.languageName + "broadcast found at this time"
                : "No " + v.results.languageName + "language broadcast found at this time";
        for (int halfHour = 0; halfHour < 48; ++halfHour) {
            console::setClock(run.backend, 2024, 3, 15, halfHour / 2, halfHour % 2 * 30 + 1, 0);
            viewer::show(v, viewer::loadLogFile(v));
            checkResults(v, fuzzing::expectedResults(lines, halfHour, letter, nothingFound), frame,
                         v.results.languageLetter + " at " + std::to_string(halfHour / 2) + ":" +
                             (halfHour % 2 ? "30" : "00"));
        }
    }
    return 0;
}
