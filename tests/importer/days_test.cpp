// The days a broadcast is on the air: the forms of the Days field, the Start
// and Stop dates, and what a one-day import makes of them.
#include <gtest/gtest.h>

#include "../viewer/support.h"
#include "common/calendar.h"
#include "importer/days.h"
#include "importer/list.h"
#include "support.h"

namespace {

using importer::DayForm;

std::int64_t dateOf(int year, int month, int day) {
    return common::daysSince1970(year, month, day);
}

// Writes bit 0, Monday, first, so that a rule's weekdays can be compared with the table as text:
// Saturday alone, bit 5, gives "0000010".
std::string weekdayText(const std::bitset<7>& days) {
    std::string text;
    for (int d = 0; d < 7; ++d)
        text += days.test(d) ? '1' : '0';
    return text;
}

// Pins what dayRuleOf makes of each spelling: the form, the weekdays and, for a numbered weekday,
// which one of the month. A field that cannot be read comes back as malformed with no weekday set,
// while an empty one means every day.
TEST(DayForms, EveryFormOfTheDaysField) {
    struct Case {
        const char* days;
        DayForm form;
        const char* weekdays; // Monday first: 1 on that day
        int nth;
    };
    // Ranges may run past Sunday: "We-Mo" leaves out Tuesday alone. Digits are single days from 1
    // for Monday to 7 for Sunday, so "1245" is Monday, Tuesday, Thursday and Friday, and "8" is
    // malformed. A number before a weekday picks one in the month, with or without the dot, but
    // before a range, as in "2Mo-Sa", it is malformed. An irregular row keeps a weekday it names
    // and otherwise has all seven.
    const Case cases[] = {
        {"", DayForm::weekdays, "1111111", 0},
        {"Mo", DayForm::weekdays, "1000000", 0},
        {"Su", DayForm::weekdays, "0000001", 0},
        {"Mo-Fr", DayForm::weekdays, "1111100", 0},
        {"We-Mo", DayForm::weekdays, "1011111", 0},
        {"Sa-Mo", DayForm::weekdays, "1000011", 0},
        {"Tu,Fr", DayForm::weekdays, "0100100", 0},
        {"SaSu", DayForm::weekdays, "0000011", 0},
        {"Mo,We-Fr", DayForm::weekdays, "1011100", 0},
        {"1245", DayForm::weekdays, "1101100", 0},
        {"7", DayForm::weekdays, "0000001", 0},
        {" Sa ", DayForm::weekdays, "0000010", 0},
        {"LSB", DayForm::weekdays, "1111111", 0}, // a mode word: every day
        {"USB", DayForm::weekdays, "1111111", 0},
        {"1.Sa", DayForm::nthWeekday, "0000010", 1},
        {"2.Su", DayForm::nthWeekday, "0000001", 2},
        {"2Su", DayForm::nthWeekday, "0000001", 2},
        {"Last7", DayForm::lastWeekday, "0000001", 0},
        {"LastSu", DayForm::lastWeekday, "0000001", 0},
        {"24Dec", DayForm::singleDate, "0000000", 0},
        {"irr", DayForm::irregular, "1111111", 0},
        {"2irr", DayForm::irregular, "1111111", 0},
        {"irrSa", DayForm::irregular, "0000010", 0},
        {"alt", DayForm::irregular, "1111111", 0},
        {"spur", DayForm::irregular, "1111111", 0},
        {"Plans", DayForm::irregular, "1111111", 0},
        {"2Mo-Sa", DayForm::malformed, "0000000", 0},
        {"4u-Fr", DayForm::malformed, "0000000", 0},
        {"5o-Fr", DayForm::malformed, "0000000", 0},
        {"Mo-", DayForm::malformed, "0000000", 0},
        {"Mo,", DayForm::malformed, "0000000", 0},
        {"mo", DayForm::malformed, "0000000", 0},
        {"8", DayForm::malformed, "0000000", 0},
        {"6.Sa", DayForm::malformed, "0000000", 0},
        {"32Dec", DayForm::malformed, "0000000", 0},
        {"Days:59", DayForm::malformed, "0000000", 0},
    };
    for (const Case& c : cases) {
        importer::DayRule rule = importer::dayRuleOf(c.days);
        // Compared as integers, so that a failure prints plain numbers.
        EXPECT_EQ(static_cast<int>(rule.form), static_cast<int>(c.form)) << "\"" << c.days << "\"";
        EXPECT_EQ(weekdayText(rule.weekdays), c.weekdays) << "\"" << c.days << "\"";
        EXPECT_EQ(rule.nth, c.nth) << "\"" << c.days << "\"";
    }
    // The table has no columns for the day and month of a single date, so they are checked here.
    importer::DayRule christmasEve = importer::dayRuleOf("24Dec");
    EXPECT_EQ(christmasEve.day, 24);
    EXPECT_EQ(christmasEve.month, 12);
}

// Checks each rule against real dates twice, without and with irregular rows. The flag can let an
// irregular row in on its weekdays, but it does not help a malformed one.
TEST(DayForms, OnTheAirOnADate) {
    struct Case {
        const char* days;
        int year, month, day;
        bool onDate;      // irregular rows left out
        bool onIrregular; // irregular rows kept
    };
    // A numbered weekday follows from the day of the month: the first falls on days 1 to 7, the
    // second on 8 to 14, so Sunday 9 February is the second. The last is the one with no room for
    // another week: 26 + 7 = 33 is past the end of January, while 19 + 7 = 26 is not. "irrSa"
    // stays off on Wednesday the 15th even with irregular rows kept.
    const Case cases[] = {
        {"", 2025, 1, 15, true, true},
        {"We", 2025, 1, 15, true, true}, // a Wednesday
        {"Th", 2025, 1, 15, false, false},
        {"1.Sa", 2025, 1, 4, true, true},    // the first Saturday of January 2025
        {"1.Sa", 2025, 1, 11, false, false}, // the second
        {"2.Su", 2025, 2, 9, true, true},    // the second Sunday of February
        {"2.Su", 2025, 2, 2, false, false},
        {"Last7", 2025, 1, 26, true, true}, // the last Sunday of January
        {"Last7", 2025, 1, 19, false, false},
        {"LastSu", 2025, 2, 23, true, true},
        {"24Dec", 2024, 12, 24, true, true},
        {"24Dec", 2024, 12, 25, false, false},
        {"irr", 2025, 1, 15, false, true},
        {"irrSa", 2025, 1, 15, false, false},
        {"irrSa", 2025, 1, 18, false, true},
        {"2Mo-Sa", 2025, 1, 15, false, false},
    };
    for (const Case& c : cases) {
        importer::DayRule rule = importer::dayRuleOf(c.days);
        std::int64_t date = dateOf(c.year, c.month, c.day);
        EXPECT_EQ(importer::onDate(rule, date, false), c.onDate) << c.days << " " << c.day;
        EXPECT_EQ(importer::onDate(rule, date, true), c.onIrregular) << c.days << " " << c.day;
    }
    // By weekday alone the dates do not count.
    EXPECT_TRUE(importer::onWeekday(importer::dayRuleOf("1.Sa"), 5, false));
    // Weekdays are numbered from 0 for Monday, so 5 is Saturday and 6 is Sunday.
    EXPECT_FALSE(importer::onWeekday(importer::dayRuleOf("1.Sa"), 6, false));
    // A single date has no weekday bits, yet it passes on a weekday: with no date to compare, the
    // row is kept.
    EXPECT_TRUE(importer::onWeekday(importer::dayRuleOf("24Dec"), 2, false));
    EXPECT_FALSE(importer::onWeekday(importer::dayRuleOf("irr"), 2, false));
    EXPECT_FALSE(importer::onWeekday(importer::dayRuleOf("4u-Fr"), 4, true));
}

// Start and Stop are day and month without a year, both days included. A Start later in the year
// than its Stop spans the new year: 0111 to 2802 holds 15 January and 1 November but neither 31
// October nor 1 March.
TEST(DateLimits, StartAndStopMayWrapTheEndOfTheYear) {
    struct Case {
        const char* start;
        const char* stop;
        int year, month, day;
        bool within;
    };
    // With one end open the limits reach half a year from the other: Start 0212 alone still holds
    // 15 January, and Stop 3112 alone holds 15 December but not the January before it. Text in
    // square brackets is passed over, so "[0923]" by itself sets no limit.
    const Case cases[] = {
        {"", "", 2025, 1, 15, true},
        {"", "[0923]", 2025, 1, 15, true},   // a note, no date
        {"0111", "2802", 2025, 1, 15, true}, // across the end of the year
        {"0111", "2802", 2024, 11, 1, true},
        {"0111", "2802", 2025, 2, 28, true},
        {"0111", "2802", 2025, 3, 1, false},
        {"0111", "2802", 2024, 10, 31, false},
        {"0111", "2802[0923]", 2025, 1, 15, true},
        {"0103", "3004", 2025, 1, 15, false}, // spring only
        {"0103", "3004", 2025, 3, 1, true},
        {"2710", "2512", 2024, 12, 25, true},
        {"2710", "2512", 2024, 12, 26, false},
        {"2412", "2412", 2024, 12, 24, true}, // one day
        {"2412", "2412", 2025, 1, 15, false},
        {"0101", "", 2025, 1, 15, true}, // an open end: half a year on
        {"0101", "", 2024, 12, 31, false},
        {"0212", "", 2025, 1, 15, true},
        {"", "3112", 2024, 12, 15, true}, // half a year before the stop
        {"", "3112", 2025, 1, 15, false},
        {"2902", "0103", 2025, 3, 1, true}, // 29 February in a common year
        {"2902", "0103", 2024, 2, 28, false},
    };
    for (const Case& c : cases) {
        importer::DateLimits limits;
        // ASSERT, because limits that could not be read would make the next check meaningless.
        ASSERT_TRUE(importer::dateLimitsOf(c.start, c.stop, limits)) << c.start << "-" << c.stop;
        EXPECT_EQ(importer::withinLimits(limits, dateOf(c.year, c.month, c.day)), c.within)
            << c.start << "-" << c.stop << " on " << c.year << "-" << c.month << "-" << c.day;
    }
    importer::DateLimits limits;
    // Each pair has one field that is not a day and month: a fifth digit, a letter at the end, day
    // 32, day 0 with month 13, and a single digit. One bad field is enough to refuse the pair,
    // even beside a good or an empty one.
    for (auto [start, stop] : std::vector<std::pair<const char*, const char*>>{
             {"0102", "28021"}, {"0107", "3107f"}, {"3202", ""}, {"0013", ""}, {"1", ""}})
        EXPECT_FALSE(importer::dateLimitsOf(start, stop, limits)) << start << "-" << stop;
}

// The form is strict: four, two and two digits with hyphens and nothing after them. The day must
// exist, so 29 February passes in 2024 and not in 2025. There is a lower bound too, as 1899-12-31
// is a real date and is refused.
TEST(DateOption, DatesOfTheCalendarOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"2025-01-15", true},   {"2024-02-29", true}, {"2025-02-29", false}, {"2025-13-01", false},
        {"2025-1-15", false},   {"20250115", false},  {"1899-12-31", false}, {"9999-12-31", true},
        {"2025-01-15x", false}, {"", false}};
    for (const Case& c : cases) {
        std::int64_t date = 0;
        EXPECT_EQ(importer::dateOfText(c.text, date), c.valid) << c.text;
    }
    std::int64_t date = 0;
    ASSERT_TRUE(importer::dateOfText("2025-01-15", date));
    EXPECT_EQ(date, dateOf(2025, 1, 15));
}

// Whole one-day imports of small lists: the cells of the frequency lines and
// the counts of what was left out.
struct DayRunTest : viewertest::ViewerTest {
    // The 48 cells of a file's first frequency line of a frequency, or "" when
    // the file has none.
    static std::string cellsOf(const std::string& file, const std::string& khz) {
        // A file that was not written and a file without the frequency both give "", so a test
        // that expects a broadcast to be left out need not know which happened.
        if (!importertest::exists(file)) return "";
        // The blank after the number keeps a frequency from matching a longer one that begins with
        // the same digits.
        for (const std::string& line : importertest::linesOf(importertest::readFile(file)))
            if (line.rfind(khz + " ", 0) == 0) {
                std::string cells;
                // The cells start at column 7, with one more character after every two of them,
                // which s / 2 skips: cell 0 is at column 7, cell 1 at 8, cell 2 at 10 and cell 47
                // at 7 + 47 + 23 = 77. A frequency line therefore has to reach column 77.
                for (int s = 0; s < 48; ++s)
                    cells += line[7 + s + s / 2];
                return cells;
            }
        return "";
    }
};

// Cells from marks: '.' off the air, a letter on it, hour by hour.
std::string cells(std::initializer_list<std::pair<int, int>> halfHours, char letter = 'E') {
    // Each pair names its first and last half hour, both included, counted from 0 at 00:00 to 47
    // at 23:30. So {46, 47} is 2300-2400 and {0, 1} is 0000-0100.
    std::string c(48, '.');
    for (auto [first, last] : halfHours)
        for (int s = first; s <= last; ++s)
            c[s] = letter;
    return c;
}

// Runs a whole import for each case and reads the cells back from the file it wrote. The point
// most easily broken is midnight: a broadcast that runs past it belongs to the day it starts on,
// so its later hours appear on the following day.
TEST_F(DayRunTest, EachHalfHourOnTheDayItIsOnTheAir) {
    using importertest::rowWithDates;
    struct Case {
        const char* what;
        std::string row;
        std::vector<std::string> options;
        std::string expected; // the cells of 9275 in 31M.LOG, "" when left out
    };
    const std::string sat2300 = rowWithDates("9275", "2300-0100", "Sa", "WMLK", "E", "", "");
    const std::string daily = rowWithDates("9275", "2300-0100", "", "WMLK", "E", "", "");
    // For Su-Fr from 2300 to 0400, Saturday shows cells 0 to 7, the end of Friday's broadcast, and
    // nothing at 2300. Sunday shows cells 46 and 47 alone, because no broadcast started on
    // Saturday. With --date any both parts of a row are shown together, and neither its days nor
    // its dates leave it out.
    const Case cases[] = {
        {"the hours before midnight on its own day", sat2300, {"--day", "Sa"}, cells({{46, 47}})},
        {"the hours after midnight on the next day", sat2300, {"--day", "Su"}, cells({{0, 1}})},
        {"neither on another day", sat2300, {"--day", "Mo"}, ""},
        {"both on a daily broadcast", daily, {"--day", "Mo"}, cells({{0, 1}, {46, 47}})},
        {"all of it with --date any", sat2300, {"--date", "any"}, cells({{0, 1}, {46, 47}})},
        {"a date: 2025-01-18 is a Saturday", sat2300, {"--date", "2025-01-18"}, cells({{46, 47}})},
        {"and the Sunday after it", sat2300, {"--date", "2025-01-19"}, cells({{0, 1}})},
        {"Su-Fr: Saturday gets Friday's last hours",
         rowWithDates("9275", "2300-0400", "Su-Fr", "WMLK", "E", "", ""),
         {"--day", "Sa"},
         cells({{0, 7}})},
        {"Su-Fr: Sunday gets its first hour only",
         rowWithDates("9275", "2300-0400", "Su-Fr", "WMLK", "E", "", ""),
         {"--day", "Su"},
         cells({{46, 47}})},
        {"within its dates",
         rowWithDates("9275", "1200-1300", "", "DW", "E", "0111", "2802"),
         {"--date", "2025-01-15"},
         cells({{24, 25}})},
        {"after its Stop",
         rowWithDates("9275", "1200-1300", "", "DW", "E", "0111", "2512"),
         {"--date", "2025-01-15"},
         ""},
        {"--day ignores the dates",
         rowWithDates("9275", "1200-1300", "", "DW", "E", "0111", "2512"),
         {"--day", "We"},
         cells({{24, 25}})},
        {"the first Saturday of the month",
         rowWithDates("9275", "1200-1300", "1.Sa", "SWR", "E", "", ""),
         {"--date", "2025-02-01"},
         cells({{24, 25}})},
        {"not the second",
         rowWithDates("9275", "1200-1300", "1.Sa", "SWR", "E", "", ""),
         {"--date", "2025-02-08"},
         ""},
        {"irregular left out",
         rowWithDates("9275", "1200-1300", "irr", "IRR", "E", "", ""),
         {"--date", "2025-02-08"},
         ""},
        {"irregular kept",
         rowWithDates("9275", "1200-1300", "irr", "IRR", "E", "", ""),
         {"--date", "2025-02-08", "--irregular"},
         cells({{24, 25}})},
        {"a mode word is every day",
         rowWithDates("9275", "1200-1300", "USB", "Volm", "E", "", ""),
         {"--date", "2025-02-08"},
         cells({{24, 25}})},
        {"a form that cannot be read",
         rowWithDates("9275", "1200-1300", "4u-Fr", "RHC", "E", "", ""),
         {"--date", "2025-02-07"},
         ""},
        {"but with --date any it is not read",
         rowWithDates("9275", "1200-1300", "4u-Fr", "RHC", "E", "", ""),
         {"--date", "any"},
         cells({{24, 25}})},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that a 31M.LOG from an earlier case is not taken for this
        // one's; that matters most where the row should be left out.
        viewertest::ScratchFolder scratch;
        // A second broadcast keeps every run writing a file.
        importertest::writeList(
            "LIST.CSV", {c.row, rowWithDates("6000", "0000-2400", "", "Other", "E", "", "")});
        importertest::Run run;
        std::vector<std::string> arguments = c.options;
        arguments.push_back("LIST.CSV");
        ASSERT_EQ(run.run(arguments), 0) << c.what << ": " << run.err.str();
        EXPECT_EQ(cellsOf("31M.LOG", "9275"), c.expected) << c.what;
    }
}

TEST_F(DayRunTest, TheSummaryCountsWhatTheDaysLeftOut) {
    using importertest::rowWithDates;
    // One row for each reason, and two malformed ones, the first for its days and the second for
    // its Stop date. Of the six, 1 is kept, 2 are malformed, 1 is on another day, 1 is outside its
    // dates and 1 is irregular. Malformed rows still count as read.
    importertest::writeList(
        "LIST.CSV", {
                        rowWithDates("6000", "1200-1300", "", "Daily", "E", "", ""),
                        rowWithDates("6010", "1200-1300", "Th", "Thursdays", "E", "", ""),
                        rowWithDates("6020", "1200-1300", "", "Summer", "E", "0103", "3110"),
                        rowWithDates("6030", "1200-1300", "irr", "Now and then", "E", "", ""),
                        rowWithDates("6040", "1200-1300", "2Mo-Sa", "Garbled", "E", "", ""),
                        rowWithDates("6050", "1200-1300", "", "Bad dates", "E", "0102", "3107f"),
                    });
    importertest::Run run;
    // The date is given because the default is today, which would change the counts with the
    // season and the weekday.
    ASSERT_EQ(run.run({"--date", "2025-01-15", "LIST.CSV"}), 0) << run.err.str();
    std::string out = importertest::unfolded(run.out.str());
    EXPECT_NE(out.find("6 broadcasts read from LIST.CSV, 1 kept for Wednesday 2025-01-15 (UTC)"),
              std::string::npos)
        << out;
    struct Count {
        const char* reason;
        int count;
    };
    for (const Count& c : std::vector<Count>{{"malformed rows", 2},
                                             {"not on the air on that day", 1},
                                             {"outside their Start and Stop dates", 1},
                                             {"on irregular days", 1}}) {
        std::size_t at = out.find(c.reason);
        ASSERT_NE(at, std::string::npos) << c.reason << "\n" << out;
        // Cuts out the rest of the line from the reason on. Should no newline follow, substr stops
        // at the end of the text.
        std::string line = out.substr(at, out.find('\n', at) - at);
        // The count is the last word of the line, so it must stay there for this check to find it.
        EXPECT_EQ(std::stoi(line.substr(line.find_last_of(' ') + 1)), c.count) << line;
    }
    std::string err = run.err.str();
    EXPECT_NE(err.find("LIST.CSV line 6: days \"2Mo-Sa\" cannot be read"), std::string::npos)
        << err;
    EXPECT_NE(err.find("LIST.CSV line 7: Start and Stop \"0102-3107f\""), std::string::npos) << err;
}

// Runs one list through many selections and expects the same letters each time. That holds only if
// letters are given out from the whole list, before any day, date or frequency range narrows it.
TEST_F(DayRunTest, EveryImportOfAListGivesALanguageTheSameLetter) {
    using importertest::rowWithDates;
    // Portuguese on Mondays is the more frequent in the whole list and takes
    // P; Polish on Fridays, the only one of the two on a Friday or in
    // 5000-6000 kHz, gets another letter all the same. The Polish coast
    // station's rows count for no spoken language.
    const std::vector<std::string> rows = {
        rowWithDates("9500", "1200-1300", "Mo", "Radio P1", "P", "", ""),
        rowWithDates("9510", "1200-1300", "Mo", "Radio P2", "P", "", ""),
        rowWithDates("9520", "1200-1300", "Mo", "Radio P3", "P", "", ""),
        rowWithDates("5900", "1200-1300", "Fr", "Polskie R1", "PO", "", ""),
        rowWithDates("5910", "1200-1300", "Fr", "Polskie R2", "PO", "", ""),
        rowWithDates("2182", "1200-1300", "", "Witowo Radio", "PO", "", ""),
        rowWithDates("2182", "1300-1400", "", "Witowo Radio", "PO", "", ""),
        rowWithDates("5950", "0000-2400", "", "Daily", "E", "", ""),
    };
    // 2025-01-17 is a Friday and 2025-01-20 a Monday, so the dates repeat the two weekday choices
    // by another route. If the two coast station rows counted as Polish, it would have four rows
    // against Portuguese's three and take P.
    const std::vector<std::vector<std::string>> options = {
        {"--day", "Mo"},          {"--day", "Fr"},   {"--date", "2025-01-17"},
        {"--date", "2025-01-20"}, {"--date", "any"}, {"--khz", "5000-6000"},
        {"--by", "target"},       {"--utility"},     {"--day", "Fr", "--utility"},
    };
    std::string first;
    for (const std::vector<std::string>& o : options) {
        viewertest::ScratchFolder scratch;
        importertest::writeList("LIST.CSV", rows);
        importertest::Run run;
        std::vector<std::string> arguments = o;
        arguments.push_back("LIST.CSV");
        ASSERT_EQ(run.run(arguments), 0) << o[0] << " " << run.err.str();
        std::string out = run.out.str();
        std::size_t at = out.find("Letters: ");
        ASSERT_NE(at, std::string::npos) << out;
        std::string letters = out.substr(at, out.find('\n', at) - at);
        // Expected on Fridays too, when no Portuguese row is kept.
        EXPECT_NE(letters.find("P=Portuguese"), std::string::npos) << o[0] << ": " << letters;
        // With --utility the utility rows make one more language; the others
        // keep their letters.
        std::size_t utility = letters.find("=Utility");
        // Takes out the whole utility entry: the character before its letter, the letter and the
        // eight characters of "=Utility", 1 + 1 + 8 = 10.
        if (utility != std::string::npos) letters.erase(utility - 2, 10);
        // The first run, without --utility, sets the line that the others are compared with.
        if (first.empty()) first = letters;
        EXPECT_EQ(letters, first) << o[0];
    }
}

// Covers how --date and --day settle on one choice. Without either, the import is for today, and
// "--day today" gives the same choice as "--date today": a date, not a weekday.
TEST(DayOptions, DateAndDayOnTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        bool valid;
        importer::DayChoice choice;
        bool today;
        const char* message; // part of it, for invalid lines
    };
    using importer::DayChoice;
    // The two options exclude each other whatever their values, so "any" and "today" are refused
    // beside the other option as well. A date that does not exist gets the same message as a word
    // that is no date. In the refused rows the choice and today columns are not checked.
    const Case cases[] = {
        {{"L"}, true, DayChoice::date, true, ""},
        {{"--date", "today", "L"}, true, DayChoice::date, true, ""},
        {{"--day", "today", "L"}, true, DayChoice::date, true, ""},
        {{"--date", "2025-01-15", "L"}, true, DayChoice::date, false, ""},
        {{"--date", "any", "L"}, true, DayChoice::any, false, ""},
        {{"--day", "Sa", "L"}, true, DayChoice::weekday, false, ""},
        {{"--day", "Sa", "--irregular", "L"}, true, DayChoice::weekday, false, ""},
        {{"--day", "Sa", "--date", "any", "L"}, false, DayChoice::date, false, "--day and --date"},
        {{"--date", "2025-01-15", "--day", "today", "L"},
         false,
         DayChoice::date,
         false,
         "--day and --date"},
        {{"--date", "2025-02-30", "L"}, false, DayChoice::date, false, "--date takes"},
        {{"--date", "tomorrow", "L"}, false, DayChoice::date, false, "--date takes"},
        {{"--date"}, false, DayChoice::date, false, "needs a value"},
    };
    for (const Case& c : cases) {
        // New for each case, so that a choice made by one command line does not carry over to the
        // next.
        importer::Options o;
        std::string message;
        bool help = false, version = false;
        EXPECT_EQ(importer::parseOptions(c.arguments, o, message, help, version), c.valid)
            << c.arguments[0] << " " << message;
        if (c.valid) {
            EXPECT_EQ(static_cast<int>(o.dayChoice), static_cast<int>(c.choice)) << c.arguments[1];
            EXPECT_EQ(o.dateIsToday, c.today) << c.arguments[1];
        } else {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

} // namespace
