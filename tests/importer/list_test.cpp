/*
 * Checks the reading of a broadcast schedule list, from single fields up to whole files. The first
 * tests call the field parsers directly, each with a table of inputs and expected results. The
 * later ones share a fixture that writes a list into a scratch folder, runs readList on it and
 * looks at the importer state: the broadcasts kept, the malformed rows with their line numbers,
 * and the counts of rows left out by reason. Options must be set before the reading, and the
 * filter test also calls keepTheDay after it, before comparing the counts.
 */
#include <gtest/gtest.h>

#include "../viewer/support.h"
#include "importer/list.h"
#include "support.h"

namespace {

using importer::Slots;

// The half hours of a set, as slot numbers (0 is 00:00-00:30 UTC).
Slots slotsOf(std::initializer_list<int> slots) {
    Slots set;
    for (int s : slots)
        set.set(s);
    return set;
}

// A slot is marked as soon as one minute of the range falls into it, and the end itself is
// exclusive. 12:00 is minute 720, so slot 720 / 30 = 24; a range up to 1230 stops where slot 25
// begins and leaves it free, while 1231 reaches one minute into it. Equal start and end mean the
// whole day, not an empty range.
TEST(TimeRange, MarksEveryHalfHourItOverlaps) {
    struct Case {
        const char* range;
        Slots expected;
    };
    Slots all;
    all.set();
    const Case cases[] = {
        {"1210-1220", slotsOf({24})},     // within one half hour
        {"1200-1230", slotsOf({24})},     // ends on a half hour: the next is free
        {"1200-1231", slotsOf({24, 25})}, // one minute into the next
        {"1229-1231", slotsOf({24, 25})}, // across a half-hour boundary
        {"1215-1345", slotsOf({24, 25, 26, 27})},
        {"2300-0100", slotsOf({46, 47, 0, 1})}, // across midnight
        {"2345-0015", slotsOf({47, 0})},
        {"2330-2400", slotsOf({47})}, // up to midnight
        {"0000-0030", slotsOf({0})},
        {"0000-2400", all}, // all day
        {"0600-0600", all}, // round the clock
        {"0030-0000",
         [] {
             // An end of 0000 is the midnight that closes the day, so the range covers slots 1 to
             // 47 and misses only slot 0.
             Slots s;
             s.set();
             s.reset(0);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        // A new set for each case, so that slots marked by an earlier range cannot make a later
        // one pass.
        Slots slots;
        ASSERT_TRUE(importer::slotsOfTimeRange(c.range, slots)) << c.range;
        EXPECT_EQ(slots, c.expected) << c.range;
    }
}

// The form is exactly four digits, a hyphen and four digits. Hours and minutes are checked too:
// minute 60 is refused on either side, and 2400 is accepted as an end but not as a start, so
// "2400-0100" fails where "2330-2400" above passes.
TEST(TimeRange, RefusesWhatIsNoRange) {
    for (const char* text :
         {"", "1200", "1200-130", "12:00-13:00", "2500-0100", "1260-1300", "2400-0100", "1200-2401",
          "1200-2460", "abcd-efgh", "1200+1300", "12000-1300"}) {
        Slots slots;
        EXPECT_FALSE(importer::slotsOfTimeRange(text, slots)) << text;
    }
}

// Days count from Monday as 0 to Sunday as 6, while the digits a user types run from 1 to 7, so
// "7" gives 6. Case does not matter, and both short and full names are taken. One letter is too
// little to tell a day, and what is no day gives -1.
TEST(Weekdays, OfTheDayOption) {
    struct Case {
        const char* value;
        int expected;
    };
    // The current day is an argument, so the result does not depend on the date on which the test
    // runs.
    const int today = 3;
    const Case cases[] = {{"today", today}, {"Today", today}, {"Mo", 0}, {"mo", 0}, {"Su", 6},
                          {"sunday", 6},    {"Thu", 3},       {"1", 0},  {"7", 6},  {"8", -1},
                          {"M", -1},        {"xx", -1},       {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(importer::weekdayOfOption(c.value, today), c.expected) << c.value;
}

// Zero is refused along with text that is no number, and so are a sign, a second point and a point
// without digits.
TEST(Khz, NumbersWithAnOptionalDecimalPoint) {
    struct Case {
        const char* text;
        bool valid;
        double khz;
    };
    const Case cases[] = {{"9535", true, 9535}, {"16.3", true, 16.3}, {"18900.2", true, 18900.2},
                          {"0", false, 0},      {"", false, 0},       {"95a5", false, 0},
                          {"-9535", false, 0},  {"9.5.3", false, 0},  {".", false, 0}};
    for (const Case& c : cases) {
        double khz = 0;
        EXPECT_EQ(importer::khzOf(c.text, khz), c.valid) << c.text;
        // The value is compared only for valid text; for refused text the test demands nothing of
        // khz.
        if (c.valid) {
            EXPECT_DOUBLE_EQ(khz, c.khz) << c.text;
        }
    }
}

// The header is recognised by its column names, and a missing semicolon at the end does no harm.
TEST(Header, OnlyTheListsOwnHeaderIsTaken) {
    EXPECT_TRUE(importer::isListHeader(importertest::listHeader));
    EXPECT_TRUE(
        importer::isListHeader("kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop"));
    // Near misses: the same columns with numbers after colons, other names for the first two
    // columns, and a data row where the header should be.
    for (const char* line : {"", "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49",
                             "Freq;Time;Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop;",
                             "16.3;0000-2400;;IND;VTX1 Indian Navy;;SAs;v;1;;"})
        EXPECT_FALSE(importer::isListHeader(line)) << line;
}

// Blanks around a code are trimmed and empty parts dropped, so a lone comma gives no codes at all.
// Tabs and carriage returns are not trimmed here; readList's result is free of them, as a later
// test shows.
TEST(LanguageCodes, SplitAtCommas) {
    using V = std::vector<std::string>;
    EXPECT_EQ(importer::languageCodesOf("E"), V{"E"});
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as the
    // end of a macro argument.
    EXPECT_EQ(importer::languageCodesOf("F,E"), (V{"F", "E"}));
    EXPECT_EQ(importer::languageCodesOf(" A , F "), (V{"A", "F"}));
    EXPECT_EQ(importer::languageCodesOf(""), V{});
    EXPECT_EQ(importer::languageCodesOf(","), V{});
    EXPECT_EQ(importer::languageCodesOf("E,\tde\r"), (V{"E", "\tde\r"})) << "as given";
}

// Reading whole lists: every row kept or left out with its reason.
struct ReadTest : testing::Test {
    // Declared first, so it is set up before the other members and torn down after them.
    viewertest::ScratchFolder folder;
    importer::ImporterState s;
    std::string message;
    bool read(const std::vector<std::string>& rows) {
        importertest::writeList("LIST.CSV", rows);
        s.options.listPath = "LIST.CSV";
        return importer::readList(s, message);
    }
};

TEST_F(ReadTest, MalformedRowsAreReportedWithTheirLineAndSkipped) {
    using importertest::row;
    // Each row has one defect, so the reported reason can be matched to it.
    struct Case {
        std::string row;
        const char* reason; // part of the reported reason
    };
    const Case cases[] = {
        {"9535;1200-1300;;G;Radio", "fields"},
        {row("9535", "1200-1300", "", "G", "Radio A", "E") + ";extra", "fields"},
        {row("95x5", "1200-1300", "", "G", "Radio B", "E"), "not a number"},
        {row("", "1200-1300", "", "G", "Radio C", "E"), "not a number"},
        {row("123456", "1200-1300", "", "G", "Radio D", "E"), "frequency field"},
        {row("9535", "12-13", "", "G", "Radio E", "E"), "HHMM-HHMM"},
        {row("9535", "2500-0100", "", "G", "Radio F", "E"), "HHMM-HHMM"},
        {row("9535", "1200-1300", "", "G", "   ", "E"), "no station"},
    };
    // A good row comes first and another last, to show that the reading goes on past the malformed
    // ones. It also moves malformed row k to line k + 3, after the header and this row.
    std::vector<std::string> rows = {row("6000", "1200-1300", "", "G", "Good Radio", "E")};
    for (const Case& c : cases)
        rows.push_back(c.row);
    // One empty field too many is tolerated, whereas the ";extra" case above, with text in that
    // place, is refused.
    rows.push_back(row("7000", "1200-1300", "", "G", "Good Radio", "E") + ";"); // a trailing ";"
    ASSERT_TRUE(read(rows)) << message;
    // Malformed rows count as read: here 1 + 8 + 1 = 10.
    EXPECT_EQ(s.rowsRead, static_cast<int>(rows.size()));
    // The loop below indexes badRows by case, so a wrong size has to end the test here.
    ASSERT_EQ(s.badRows.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(s.badRows[k].line, static_cast<int>(k) + 3) << cases[k].row;
        EXPECT_NE(s.badRows[k].reason.find(cases[k].reason), std::string::npos)
            << cases[k].row << ": " << s.badRows[k].reason;
    }
    // A malformed row is recorded twice, with its reason in badRows and as a number in leftOut;
    // the two have to agree.
    EXPECT_EQ(s.leftOut[static_cast<int>(importer::LeftOut::badRow)],
              static_cast<int>(std::size(cases)));
    ASSERT_EQ(s.broadcasts.size(), 2u);
    EXPECT_EQ(s.broadcasts[0].line, 2);
    EXPECT_EQ(s.broadcasts[1].khz, 7000);
}

TEST_F(ReadTest, AListSavedAsUtf8IsRead) {
    // The three bytes of the UTF-8 byte order mark stand before the header, which must be
    // recognised all the same. The two bytes C3 A1 then have to come out as the single code page
    // byte A0.
    importertest::writeFile("LIST.CSV", std::string("\xEF\xBB\xBF") + importertest::listHeader +
                                            "\n" +
                                            importertest::row("6000", "1200-1300", "", "B",
                                                              "R\xC3\xA1"
                                                              "dio Clube",
                                                              "P") +
                                            "\n");
    s.options.listPath = "LIST.CSV";
    ASSERT_TRUE(importer::readList(s, message)) << message;
    ASSERT_EQ(s.broadcasts.size(), 1u);
    EXPECT_EQ(s.broadcasts[0].stationName, "R\xA0"
                                           "dio Clube");
}

TEST_F(ReadTest, AFileThatIsNoListIsRefused) {
    importertest::writeFile("LIST.CSV", "Frequency,Station\r\n9535,Radio\r\n");
    s.options.listPath = "LIST.CSV";
    EXPECT_FALSE(importer::readList(s, message));
    EXPECT_NE(message.find("not an EiBi schedule list"), std::string::npos) << message;
    EXPECT_TRUE(s.broadcasts.empty());

    // An empty file has no header line to recognise, so it is refused like a file of another kind.
    importertest::writeFile("EMPTY.CSV", "");
    s.options.listPath = "EMPTY.CSV";
    EXPECT_FALSE(importer::readList(s, message));
    s.options.listPath = "MISSING.CSV";
    EXPECT_FALSE(importer::readList(s, message));
    EXPECT_NE(message.find("cannot open"), std::string::npos) << message;
}

TEST_F(ReadTest, FiltersLeaveRowsOutByReason) {
    using importer::LeftOut;
    using importertest::row;
    // The filters are set together, so each row below is built to fail one of them only. The band
    // limits are inclusive at the top: 10000 is kept and 10001 is not.
    s.options.dayChoice = importer::DayChoice::weekday;
    s.options.weekday = 6; // Sunday
    s.options.khzFilter = true;
    s.options.lowKhz = 5000;
    s.options.highKhz = 10000;
    struct Case {
        std::string row;
        bool kept;
        LeftOut reason;
    };
    // For kept rows LeftOut::count is only a filler that is never used as a reason. The badly
    // written days "2Mo-Sa" count as a malformed row, not as a day that does not match.
    const Case cases[] = {
        {row("6000", "1200-1300", "", "G", "Daily", "E"), true, LeftOut::count},
        {row("6000", "1200-1300", "Sa,Su", "G", "Weekend", "E"), true, LeftOut::count},
        {row("6000", "1200-1300", "Mo-Fr", "G", "Weekdays", "E"), false, LeftOut::dayFilter},
        {row("6000", "1200-1300", "irr", "G", "Irregular", "E"), false, LeftOut::irregular},
        {row("6000", "1200-1300", "2Mo-Sa", "G", "Garbled", "E"), false, LeftOut::badRow},
        {row("5600", "1200-1300", "", "G", "Gander Radio B", "E"), false, LeftOut::utility},
        {row("4999", "1200-1300", "", "G", "Below", "E"), false, LeftOut::outsideKhz},
        {row("10001", "1200-1300", "", "G", "Above", "E"), false, LeftOut::outsideKhz},
        {row("10000", "1200-1300", "", "G", "At the top", "E"), true, LeftOut::count},
        {row("6000", "1200-1300", "", "G", "Time signal", "-TS"), false, LeftOut::utility},
        {row("6000", "1200-1300", "", "G", "No language", ""), false, LeftOut::noLanguage},
        {row("6000", "1200-1300", "", "G", "Mixed", "E,-CW"), true, LeftOut::count},
    };
    std::vector<std::string> rows;
    for (const Case& c : cases)
        rows.push_back(c.row);
    ASSERT_TRUE(read(rows)) << message;
    importer::keepTheDay(s);
    // The braces set all counts to zero, so the comparison below also catches a row counted under
    // a reason that no case expects.
    std::array<int, static_cast<int>(LeftOut::count)> expected{};
    std::size_t kept = 0;
    for (const Case& c : cases) {
        // Kept broadcasts stay in the order of the list, so the next kept row must be the next
        // broadcast. Its name is looked up in the text of the row, which saves a column for it in
        // the table.
        if (c.kept) {
            ASSERT_LT(kept, s.broadcasts.size()) << c.row;
            EXPECT_NE(c.row.find(s.broadcasts[kept].stationName), std::string::npos) << c.row;
            ++kept;
        } else {
            ++expected[static_cast<int>(c.reason)];
        }
    }
    EXPECT_EQ(s.broadcasts.size(), kept);
    EXPECT_EQ(s.leftOut, expected);
    // The utility code of a mixed row is dropped, its language kept.
    EXPECT_EQ(s.broadcasts.back().languageCodes, std::vector<std::string>{"E"});
}

// A control character inside a code becomes a blank, so "d\re" gives "d e". The code that is
// nothing but a control character leaves nothing and is dropped.
TEST_F(ReadTest, LanguageCodesHoldNoControlCharacters) {
    ASSERT_TRUE(read({importertest::row("6000", "1200-1300", "", "G", "Radio", "E,d\re,\x01")}));
    ASSERT_EQ(s.broadcasts.size(), 1u);
    EXPECT_EQ(s.broadcasts[0].languageCodes, (std::vector<std::string>{"E", "d e"}));
}

TEST_F(ReadTest, AUtilityStationOnOneMobileBandIsOneOnAllItsFrequencies) {
    using importertest::row;
    // Tallinn Radio is told by its 4420 kHz, a maritime frequency; its row on
    // 3310 kHz, in a tropical broadcast band, goes with it, the row before
    // that frequency too. A broadcaster is not taken for it.
    const std::vector<std::string> rows = {
        row("3310", "0300-0330", "", "EST", "Tallinn Radio", "E"),
        row("4420", "0333-0345", "", "EST", "Tallinn Radio", "E"),
        row("3320", "0300-0330", "", "EST", "Tallinn Music", "E"),
        row("6200", "2300-2400", "", "CHN", "China National Radio 11", "TB"),
    };
    struct Case {
        bool utility;
        // Whole names are compared, because "China National Radio 11" has 23 characters and would
        // be shortened in the 21 of the station field.
        std::vector<std::pair<std::string, std::vector<std::string>>> kept; // name, codes
        int leftOutAsUtility;
    };
    const Case cases[] = {
        {false, {{"Tallinn Music", {"E"}}, {"China National Radio 11", {"TB"}}}, 2},
        {true,
         {{"Tallinn Radio", {"-UT"}},
          {"Tallinn Radio", {"-UT"}},
          {"Tallinn Music", {"E"}},
          {"China National Radio 11", {"TB"}}},
         0},
    };
    for (const Case& c : cases) {
        // The state gathers broadcasts and counts over a reading, so the second case needs a new
        // one. This also resets the options, which is why utility is set after it; read() sets the
        // path again.
        s = importer::ImporterState{};
        s.options.utility = c.utility;
        ASSERT_TRUE(read(rows)) << message;
        std::vector<std::pair<std::string, std::vector<std::string>>> kept;
        for (const importer::Broadcast& b : s.broadcasts)
            kept.emplace_back(b.fullName, b.languageCodes);
        EXPECT_EQ(kept, c.kept) << "--utility " << c.utility;
        EXPECT_EQ(s.leftOut[static_cast<int>(importer::LeftOut::utility)], c.leftOutAsUtility)
            << "--utility " << c.utility;
    }
}

// The counterpart of the time signal row in the filter test: with the option on, the row stays and
// keeps its own code "-TS".
TEST_F(ReadTest, UtilityKeepsTimeSignals) {
    s.options.utility = true;
    ASSERT_TRUE(read({importertest::row("6000", "1200-1300", "", "G", "Time signal", "-TS")}));
    ASSERT_EQ(s.broadcasts.size(), 1u);
    EXPECT_EQ(s.broadcasts[0].languageCodes, std::vector<std::string>{"-TS"});
}

} // namespace
