/*
 * Checks how a schedule file becomes the list of stations on the air at one UTC half hour in a
 * chosen language, and how that list reaches the screen. Schedules are built as vectors of lines
 * by block() and joined(); LoadTest::load writes them to ASIA.LOG, sets clock and language, runs
 * the load and shows the outcome. The tests then compare the whole lines in the viewer state and
 * the 75-column rows on screen page 0. Results count from 1, so result i + 1 belongs to expected
 * entry i and stands in row 3 + i.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "common/text.h"
#include "support.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

const std::string exampleName = "Radio Example        "; // the 21-column station field

// A result line as the load selects it; the pager shows it cut or filled to
// 75 columns and leaves it so.
std::string shown(const std::string& line) {
    return line;
}

// Row r of the page, where the pager shows result lines.
std::string resultRow(const viewer::ViewerState& v, int r) {
    // The offset 3 passes over the border character and two blanks; 3 + 75 = 78 stops just before
    // the right border.
    return console::rowText(v.console.pages[0], r).substr(3, 75);
}

// A block: station line, frequency lines on the air at 13:00 in "X", block end.
std::vector<std::string> block(const std::string& station, std::vector<std::string> frequencies) {
    std::vector<std::string> lines = {station};
    // Column 47 is the full-hour cell of 13:00 and "X" matches whatever the language, so a load at
    // 13:00 finds these lines with any letter.
    for (const std::string& f : frequencies)
        lines.push_back(frequencyLine(f, {{47, 'X'}}));
    lines.push_back("~");
    return lines;
}

// Ends the file with "=End=" so that the "~" of the last block is not the last line: a file that
// ends with its block end line loses that block.
std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    lines.push_back("=End=");
    return lines;
}

struct LoadTest : ViewerTest {
    // Marks the display as started before the first load, so that the tests run in the state after
    // start-up; the empty file test depends on it.
    void SetUp() override {
        prepare();
        v.view.displayStarted = 1;
    }

    // Loads the schedule at the given UTC clock time with the given letter.
    void load(const std::vector<std::string>& schedule, int hour, int minute, char letter) {
        // File, clock and language must all be in place before loadLogFile runs, as it is given
        // nothing but the viewer state.
        writeLines("ASIA.LOG", schedule);
        console::setClock(viewer.backend, 2024, 3, 15, hour, minute, 0);
        // The letter is stored as given, but the name is looked up by its capital: 'E' is 69 and
        // 69 - 64 = 5, and 'e' leads to entry 5 as well.
        v.results.languageLetter = std::string(1, letter);
        // A small letter is named like its capital; the table holds A to Z only.
        v.results.languageName =
            v.settings.languageNames[std::toupper(static_cast<unsigned char>(letter)) - 64];
        viewer::show(v, viewer::loadLogFile(v));
    }
};

// An hour takes three columns, counted from 1: hour h has its full-hour cell in column 8 + 3h, its
// half-hour cell in 9 + 3h and a separator in 10 + 3h. For 13 that gives 47, 48 and 49.
TEST_F(LoadTest, ColumnTimeHoldsTheHalfHourOfEachCell) {
    EXPECT_EQ(v.settings.columnTime[8], 0);
    EXPECT_EQ(v.settings.columnTime[9], 0.5);
    EXPECT_EQ(v.settings.columnTime[11], 1);
    EXPECT_EQ(v.settings.columnTime[47], 13);
    EXPECT_EQ(v.settings.columnTime[48], 13.5);
    EXPECT_EQ(v.settings.columnTime[77], 23);
    EXPECT_EQ(v.settings.columnTime[78], 23.5);
    // Covers the 24 separators, one after each hour. Having no time of their own, they can't match
    // a search hour, whatever character stands in them.
    for (int separator = 10; separator <= 79; separator += 3)
        EXPECT_EQ(v.settings.columnTime[separator], viewer::noColumnTime) << "column " << separator;
}

// Calls the cell test directly, with the half hour as a fraction: 13.5 is 13:30. Just the one cell
// of the search hour counts, so a mark in the full hour says nothing about the half hour after it.
// Columns count from 1, so 46 blanks and an "E" put the letter in column 47; a line too short to
// reach the cell is off the air and must not be read past its end.
TEST_F(LoadTest, AHalfHourCellIsOnAirWithXOrTheSelectedLetter) {
    struct Case {
        const char* name;
        std::string line;
        double searchHour;
        const char* letter;
        bool onAir;
    } cases[] = {
        {"the letter in the full hour", frequencyLine("9535", {{47, 'E'}}), 13, "E", true},
        {"the full hour at the half hour", frequencyLine("9535", {{47, 'E'}}), 13.5, "E", false},
        {"the letter in the half hour", frequencyLine("9535", {{48, 'E'}}), 13.5, "E", true},
        {"the half hour at the full hour", frequencyLine("9535", {{48, 'E'}}), 13, "E", false},
        {"X whatever the letter", frequencyLine("9535", {{47, 'X'}}), 13, "F", true},
        {"X with no letter", frequencyLine("9535", {{47, 'X'}}), 13, "", true},
        {"another letter", frequencyLine("9535", {{47, 'F'}}), 13, "E", false},
        {"no letter", frequencyLine("9535", {{47, 'E'}}), 13, "", false},
        {"a small letter in the cell", frequencyLine("9535", {{47, 'e'}}), 13, "E", false},
        {"the separator after the hour", frequencyLine("9535", {{49, 'E'}}), 13.5, "E", false},
        {"the next hour's cell", frequencyLine("9535", {{50, 'E'}}), 13.5, "E", false},
        {"the first cell", frequencyLine("9535", {{8, 'E'}}), 0, "E", true},
        {"the last cell", frequencyLine("9535", {{78, 'E'}}), 23.5, "E", true},
        {"the last cell at the full hour", frequencyLine("9535", {{78, 'E'}}), 23, "E", false},
        {"a line that ends with the cell", std::string(46, ' ') + "E", 13, "E", true},
        {"a line that ends before the cell", std::string(46, ' '), 13, "E", false},
        {"a line that ends before the half hour", std::string(46, ' ') + "E", 13.5, "E", false},
        {"an empty line", "", 0, "E", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer::testHalfHourCell(c.line, c.searchHour, c.letter, v.settings.columnTime),
                  c.onAir)
            << c.name;
}

// The minute is taken down to its half hour: at 13:29 the 13:00 cells still decide, and 13:30
// brings in 11720. A frequency is filled to six columns, hence "9535  11720 " with one blank after
// the longer number.
TEST_F(LoadTest, TheWorkedExampleAtEachHalfHour) {
    struct Case {
        int hour, minute;
        char letter;
        const char* result; // empty: nothing on the air
    } cases[] = {
        // clang-format off
        {0, 0, 'E', "9535  "},
        {0, 0, 'F', ""},
        {0, 30, 'E', "9535  "},
        {0, 30, 'F', ""},
        {13, 0, 'E', "9535  "},
        {13, 0, 'F', "9535  "},       // "X" is listed whatever the language
        {13, 29, 'E', "9535  "},
        {13, 30, 'E', "9535  11720 "},
        {13, 30, 'F', "9535  "},
        {14, 0, 'E', ""},
        {14, 0, 'F', "11720 "},
        {14, 30, 'F', "11720 "},
        {15, 0, 'F', ""},
        {0, 0, 'e', ""},              // a small letter matches no cell
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " " << c.letter);
        load(exampleSchedule(), c.hour, c.minute, c.letter);
        if (*c.result) {
            EXPECT_EQ(v.results.resultCount, 1);
            EXPECT_EQ(v.results.resultLines[1], shown(exampleName + " - " + c.result));
            // The line after the last result holds a single blank, which the pager fills to an
            // empty row.
            EXPECT_EQ(v.results.resultLines[2], " ");
            EXPECT_EQ(resultRow(v, 3), common::fixedField(exampleName + " - " + c.result, 75));
            EXPECT_EQ(resultRow(v, 4), std::string(75, ' '));
        } else {
            EXPECT_EQ(v.results.resultCount, 0);
            EXPECT_EQ(v.results.anyOnAir, 0);
        }
    }
}

TEST_F(LoadTest, NothingFoundNamesTheLanguage) {
    load(exampleSchedule(), 15, 0, 'E');
    EXPECT_EQ(v.results.resultCount, 0);
    EXPECT_EQ(v.view.lastLine, 0);
    EXPECT_EQ(v.results.resultLines[1], shown("No English language broadcast found at this time"));
    EXPECT_EQ(v.results.resultLines[2], " ");
}

// The wording goes by the name and not by the letter. W's entry is 23, as 'W' is 87 and 87 - 64 =
// 23; once it holds the same name as X, W loses the word "language" too.
TEST_F(LoadTest, NothingFoundWithTheNameOfXLacksTheWordLanguage) {
    load(exampleSchedule(), 15, 0, 'X');
    EXPECT_EQ(v.results.resultLines[1], shown("No Various broadcast found at this time"));
    // Any letter whose configured name equals that of X.
    v.settings.languageNames[23] = "Various ";
    load(exampleSchedule(), 15, 0, 'W');
    EXPECT_EQ(v.results.resultLines[1], shown("No Various broadcast found at this time"));
}

// Each case loads a whole file at 13:00 and gives the complete result lines: 21 columns of station
// name, " - ", then six columns for each frequency. A block that begins wrongly is dropped up to
// its next "~", where reading gets back in step; this is why a stray line costs one block and not
// the rest of the file.
TEST_F(LoadTest, BlocksAndLinesByKind) {
    struct Case {
        const char* name;
        std::vector<std::string> schedule;
        std::vector<std::string> results;
    } cases[] = {
        {"stations in file order, off-air ones leave no gap",
         joined({block("First", {"6000"}),
                 {"Silent", frequencyLine("7000", {{48, 'X'}}), "~"},
                 block("Second", {"8000", "9000"})}),
         {"First                 - 6000  ", "Second                - 8000  9000  "}},
        {"the last block of a file that ends with its block end line is lost",
         [] {
             auto lines = joined({block("First", {"6000"}), block("Last", {"7000"})});
             // Takes off the "=End=" that joined() added, which leaves the "~" of "Last" as the
             // last line.
             lines.pop_back();
             return lines;
         }(),
         {"First                 - 6000  "}},
        {"a block that does not start with a station line is passed over",
         joined({block("First", {"6000"}),
                 {frequencyLine("5000", {{47, 'X'}})},
                 block("Skipped", {"7000"}),
                 block("Third", {"8000"})}),
         {"First                 - 6000  ", "Third                 - 8000  "}},
        {"two block end lines in a row make an empty block",
         joined({block("First", {"6000"}), {"~"}, block("Second", {"7000"})}),
         {"First                 - 6000  ", "Second                - 7000  "}},
        {"comment and empty lines inside a block are skipped",
         joined({{"Station", ":comment", "", frequencyLine("6000", {{47, 'X'}}), "", "~"}}),
         {"Station               - 6000  "}},
        {"a frequency beginning with a blank keeps it; a short line is never on the air",
         joined({{"Station", frequencyLine(" 6000", {{47, 'X'}}), "7000  X",
                  frequencyLine("8000", {{49, 'X'}}), "~"}}),
         {"Station               -  6000 "}},
        {"other lines inside a block are ignored",
         joined({{"Station", ";note", "?x", "@y", frequencyLine("6000", {{47, 'X'}}), "~"}}),
         {"Station               - 6000  "}},
        {"a second station line ends the frequencies of the first, the rest of the block is "
         "dropped",
         joined({{"First", frequencyLine("6000", {{47, 'X'}}), "Second",
                  frequencyLine("7000", {{47, 'X'}}), "~"},
                 block("Third", {"8000"})}),
         {"First                 - 6000  ", "Third                 - 8000  "}},
        {"station names are cut or filled to 21 columns",
         joined({block("A station name of thirty chars", {"6000"}), block("Eight ch", {"7000"})}),
         {"A station name of thi - 6000  ", "Eight ch              - 7000  "}},
        {"the end marker does not stop the viewer, but the block it stands before is passed over",
         joined({block("First", {"6000"}),
                 {"=End="},
                 block("Second", {"7000"}),
                 block("Third", {"8000"})}),
         {"First                 - 6000  ", "Third                 - 8000  "}},
        {"nine frequencies make a line of 78, kept whole",
         joined({block("Many", {"1", "2", "3", "4", "5", "6", "7", "8", "9"})}),
         {"Many                  - 1     2     3     4     5     6     7     8     9     "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.schedule, 13, 0, 'E');
        // A wrong count ends the test here, because the loop below takes its indexes from the
        // expected results.
        ASSERT_EQ(v.results.resultCount, static_cast<int>(c.results.size()));
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            // The state keeps the line whole while the screen row is cut: nine frequencies make 24
            // + 9 * 6 = 78 characters, of which the row shows 75.
            EXPECT_EQ(v.results.resultLines[i + 1], shown(c.results[i])) << "result " << i + 1;
            EXPECT_EQ(resultRow(v, 3 + static_cast<int>(i)), common::fixedField(c.results[i], 75))
                << "shown cut or filled to 75";
        }
    }
}

TEST_F(LoadTest, ABlockOf198LinesIsReadAndOneMoreEndsTheReading) {
    // Only the last frequency line is on the air, so "Long" is listed only if its block was read
    // to the end. With the station line, longBlock(197) has 1 + 197 = 198 lines before the "~".
    auto longBlock = [](int frequencyLines) {
        std::vector<std::string> lines = {"Long"};
        for (int i = 0; i < frequencyLines - 1; ++i)
            lines.push_back(frequencyLine("1000", {}));
        lines.push_back(frequencyLine("2000", {{47, 'X'}}));
        lines.push_back("~");
        return lines;
    };
    // 198 station and frequency lines plus the block end line: read in full.
    load(joined({block("First", {"6000"}), longBlock(197), block("After", {"7000"})}), 13, 0, 'E');
    ASSERT_EQ(v.results.resultCount, 3);
    EXPECT_EQ(v.results.resultLines[2], shown("Long                  - 2000  "));
    // One line more: reading stops in that block; the blocks before it stand.
    load(joined({block("First", {"6000"}), longBlock(198), block("After", {"7000"})}), 13, 0, 'E');
    // Too long a block costs more than a misplaced line does: "After" is well formed and is still
    // not listed, as reading does not resume at the next "~".
    ASSERT_EQ(v.results.resultCount, 1);
    EXPECT_EQ(v.results.resultLines[1], shown("First                 - 6000  "));
}

// Two limits apply. The load keeps 120 results, but lastLine, which bounds the paging, stops at
// 100, so results 101 to 120 are held without a page that shows them.
TEST_F(LoadTest, MoreThan120StationsKeepTheFirst120) {
    std::vector<std::vector<std::string>> blocks;
    for (int i = 1; i <= 130; ++i)
        blocks.push_back(block("Station " + std::to_string(i), {"6000"}));
    load(joined(blocks), 13, 0, 'E');
    EXPECT_EQ(v.results.resultCount, 120);
    EXPECT_EQ(v.view.lastLine, 100);
    EXPECT_EQ(v.results.resultLines[120].substr(0, 12), "Station 120 ");
    EXPECT_EQ(v.view.pageTop, 0);
}

// The bell is the trace of the failed read that is checked here; the list itself ends up as after
// an ordinary search that found nothing.
TEST_F(LoadTest, AnEmptyFileAfterStartUpGivesTheGeneralMessageThenNothingFound) {
    writeLines("ASIA.LOG", {});
    load({}, 13, 0, 'E');
    EXPECT_EQ(viewer.backend.bells, 1);
    EXPECT_EQ(v.results.resultCount, 0);
    EXPECT_EQ(v.results.resultLines[1], shown("No English language broadcast found at this time"));
}

} // namespace
