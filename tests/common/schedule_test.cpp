// The schedule format: the kind of a line by its first character, and the
// two fields.
#include <gtest/gtest.h>

#include <string>

#include "common/schedule.h"

namespace {

using common::LineKind;

// The cases sit on both sides of each border: "9" is code 57 and starts a frequency line, ":" is
// 58, the other kinds run from 59 to 64, and "A" at 65 opens the stations, with "~" at 126 taken
// out. Bytes from 0x80 up must compare as 128 to 255; read as a signed char they would be negative
// and fall among the frequency lines.
TEST(ScheduleFormat, TheFirstCharacterDecidesTheKind) {
    struct Case {
        // A std::string and not a const char*, so that the line of one NUL byte keeps its length
        // of 1. Given as a plain literal it would arrive as the empty line, which is another kind.
        std::string line;
        LineKind kind;
    } cases[] = {
        {"", LineKind::empty},
        {":a comment", LineKind::comment},
        {":", LineKind::comment},
        {"~", LineKind::blockEnd},
        {"~ with text", LineKind::blockEnd},
        {"Radio Example", LineKind::station},
        {"radio in small letters", LineKind::station},
        {"A", LineKind::station},             // code 65, the first station code
        {"\x7F", LineKind::station},          // after "~"
        {"\x80\x82t\xE9", LineKind::station}, // the rest of the code page
        {"\xFF", LineKind::station},
        {"9535   X", LineKind::frequency},
        {" 9535", LineKind::frequency}, // a blank
        {"\t9535", LineKind::frequency},
        {std::string(1, '\0'), LineKind::frequency},
        {"!", LineKind::frequency}, // code 33
        {"/", LineKind::frequency}, // code 47
        {"-----", LineKind::frequency},
        {";other", LineKind::other}, // code 59
        {"<", LineKind::other},
        {"=End=", LineKind::other},
        {">", LineKind::other},
        {"?", LineKind::other},
        {"@", LineKind::other}, // code 64, the last other code
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::lineKind(c.line), c.kind) << '"' << c.line << '"';
}

// Comments, empty lines and other lines may stand between the frequency lines of a station without
// ending them.
TEST(ScheduleFormat, StationAndBlockEndLinesEndTheFrequencyLines) {
    struct Case {
        LineKind kind;
        bool ends;
    } cases[] = {
        {LineKind::empty, false},  {LineKind::comment, false},   {LineKind::blockEnd, true},
        {LineKind::station, true}, {LineKind::frequency, false}, {LineKind::other, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::endsFrequencyLines(c.kind), c.ends) << static_cast<int>(c.kind);
}

// Both fields are cut from column 1 of the same line, whatever its kind: "11720  XX" has 9
// characters, so the station field adds 12 blanks to reach 21, while the frequency field keeps the
// first 6, "11720 ".
TEST(ScheduleFormat, FieldsAreCutOrFilledToTheirWidths) {
    struct Case {
        std::string line, station, frequency;
    } cases[] = {
        {"", std::string(21, ' '), "      "},
        {"Radio Example", "Radio Example        ", "Radio "},
        {"A station line longer than 21 columns", "A station line longer", "A stat"},
        {"95", "95" + std::string(19, ' '), "95    "},
        {"11720  XX", "11720  XX" + std::string(12, ' '), "11720 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::stationNameField(c.line), c.station) << c.line;
        // The old text is longer than the field, so an assignment that only wrote over the first
        // 21 characters would leave a tail and fail the comparison.
        std::string reused = "a text held before, longer than any field";
        common::assignStationNameField(reused, c.line);
        EXPECT_EQ(reused, c.station) << c.line;
        EXPECT_EQ(common::frequencyField(c.line), c.frequency) << c.line;
    }
}

// The marker is found inside a comment or a station line too, but the case of its letters counts,
// and so does the closing "=".
TEST(ScheduleFormat, TheEndMarkerAnywhereInExactLetters) {
    struct Case {
        const char* line;
        bool holds;
    } cases[] = {
        {"=End=", true},         {": the end =End= here", true},
        {"Station =End=", true}, {"=end=", false},
        {"=END=", false},        {"= End =", false},
        {"=End", false},         {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::holdsEndMarker(c.line), c.holds) << c.line;
    EXPECT_TRUE(common::beginsWithBlank(" 9535"));
    // A tab does not count as a blank here, although a line that starts with one is a frequency
    // line just as one that starts with a blank.
    EXPECT_FALSE(common::beginsWithBlank("\t9535"));
    EXPECT_FALSE(common::beginsWithBlank(""));
}

// Columns count from 1. The cells start at column 8, and each full hour adds a separating blank,
// so the column is 8 + h + h / 2 with whole division: half hour 21 gives 8 + 21 + 10 = 39, and 47
// gives 8 + 47 + 23 = 78.
TEST(ScheduleFormat, EachHalfHourHasItsCellColumn) {
    struct Case {
        int halfHour, column;
    } cases[] = {
        {0, 8},   // 00:00-00:30
        {1, 9},   // 00:30-01:00
        {2, 11},  // 01:00, past the blank of the first hour
        {3, 12},  //
        {20, 38}, // 10:00
        {21, 39}, //
        {46, 77}, // 23:00
        {47, 78}, // 23:30, the last column of the grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::cellColumn(c.halfHour), c.column) << "half hour " << c.halfHour;
}

TEST(ScheduleFormat, TheCellOfAHalfHourIsReadFromItsColumn) {
    // Half hours 0 and 1 are in columns 8 and 9, and column 10 is the blank between the hours. The
    // line has 16 characters and half hour 6 would be in column 17, so a blank is expected in
    // place of a read past the end.
    const std::string line = "9535   AB .X E. ";
    struct Case {
        std::string line;
        int halfHour;
        char cell;
    } cases[] = {
        {line, 0, 'A'},       {line, 1, 'B'},
        {line, 2, '.'},       {line, 3, 'X'},
        {line, 4, 'E'},       {line, 5, '.'},
        {line, 6, ' '}, // past the end of the line
        {"9535   A", 0, 'A'}, {"9535   A", 1, ' '},
        {"", 0, ' '},         {"9535   " + std::string(70, '.') + "Z", 47, 'Z'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::cellOf(c.line, c.halfHour), c.cell)
            << '"' << c.line << "\" half hour " << c.halfHour;
}

// A line is the frequency in 6 columns, a blank, and 24 pairs of cells with 23 blanks between
// them: 7 + 48 + 23 = 78 characters. "126100" fills its field and is still kept apart from the
// cells by the blank in column 7.
TEST(ScheduleFormat, AFrequencyLineHoldsTheFieldAndTheCellsInTheirColumns) {
    std::string cells(48, '.');
    cells[0] = 'E';
    cells[1] = 'X';
    cells[46] = 'A';
    cells[47] = 'Z';
    const std::string dots = " ..";
    std::string grid = "EX";
    // The 22 hours from 1 to 22 hold dots alone. The first and the last hour carry four different
    // letters, so a shift or a swap at either end shows.
    for (int h = 1; h < 23; ++h)
        grid += dots;
    grid += " AZ";
    struct Case {
        std::string frequency, text;
    } cases[] = {
        {"9535", "9535   " + grid},   {"11720", "11720  " + grid}, {"153.5", "153.5  " + grid},
        {"126100", "126100 " + grid}, {"", "       " + grid},
    };
    for (const Case& c : cases) {
        std::string text = common::frequencyLineText(c.frequency, cells);
        EXPECT_EQ(text, c.text) << c.frequency;
        EXPECT_EQ(text.size(), 78u) << c.frequency;
        // Reading each cell back with cellOf shows that the writer and the reader agree on the
        // columns.
        for (int s = 0; s < 48; ++s)
            EXPECT_EQ(common::cellOf(text, s), cells[static_cast<std::size_t>(s)]) << s;
    }
}

} // namespace
