/*
 * Checks how the viewer turns local time, a UTC offset and a shift chosen by key into a search
 * hour and a UTC weekday, and how both reach the screen. The first tests call the calculations
 * directly, with an independent weekday rule as a reference. The fixture tests set clock, offset
 * and shift in the viewer state before computeSearchTime, then draw or send keys through
 * dispatchKey. The last test runs the whole viewer from a configuration file while its clock
 * advances. Weekdays are numbered from 1 for Sunday to 7 for Saturday.
 */
#include <gtest/gtest.h>

#include "support.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

// The day-of-week rule of the PC program, correct from 1980 to 2023: month
// start days of 1980, a leap-year base every four years, five days on per cycle.
int dayByLeapYearBases(int year, int month, int day) {
    static const int monthStartDay[13] = {0, 3, 6, 7, 3, 5, 1, 3, 6, 2, 4, 7, 2};
    int base = 1980;
    // Moves to the latest base not after the year: 2021 ends at base 2020, which gives k = 10
    // cycles and y = 1.
    while (year - base >= 4)
        base += 4;
    int k = (base - 1980) / 4;
    int y = year - base;
    // Four years have 1461 days, which is 208 weeks and 5 days, hence 5 * k; an ordinary year
    // moves the weekday on by one, hence y. For 1 February 2021 this gives 6 + 50 + 1 + 0 = 57.
    int n = monthStartDay[month] + 5 * k + y + day - 1;
    // The month table already counts the base year's 29 February from March on. In January and
    // February of a later year that day has passed too but is not in the table, so one is added:
    // 57 becomes 58, which reduces to 2, a Monday.
    if (y != 0 && month <= 2) ++n;
    while (n > 7)
        n -= 7;
    if (n < 1) n += 7;
    return n;
}

TEST(DayOfWeek, AgreesWithTheLeapYearRuleFrom1980To2023) {
    // February has 29 days here; the loop below skips the 29th in years that do not divide by
    // four. That simple test is enough because 2000, the one century year in the range, is a leap
    // year.
    static const int daysIn[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int checked = 0;
    for (int year = 1980; year <= 2023; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= daysIn[month]; ++day) {
                if (month == 2 && day == 29 && year % 4 != 0) continue;
                // The remaining arguments are zero, so the date alone decides. ASSERT stops at the
                // first wrong day instead of reporting thousands that follow from the same error.
                ASSERT_EQ(viewer::utcDayOf(year, month, day, 0, 0, 0, 0),
                          dayByLeapYearBases(year, month, day))
                    << year << "-" << month << "-" << day;
                ++checked;
            }
    // 44 years of 365 days and 11 leap days make 16071; the count proves that the loops did not
    // pass over any dates.
    EXPECT_EQ(checked, 16071);
}

TEST(DayOfWeek, KnownDates) {
    struct Case {
        int year, month, day;
        int expected; // 1 Sunday .. 7 Saturday
    } cases[] = {
        {1994, 3, 15, 3},  {2000, 1, 1, 7},  {2021, 2, 1, 2},   {2020, 2, 29, 7},
        {2021, 3, 1, 2},   {2024, 3, 15, 6}, // past the last leap-year base: the true calendar
        {2026, 12, 31, 5}, {2100, 3, 1, 2},  {1979, 12, 31, 2},
    };
    // 2100 is not a leap year, so for 1 March the four-year rule above would give 3 where the
    // calendar has 2. The last case lies before the first base year.
    for (const Case& c : cases)
        EXPECT_EQ(viewer::utcDayOf(c.year, c.month, c.day, 0, 0, 0, 0), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

// The minute counts as a half hour from 30 on, then offset and shift are added and the sum is
// brought into the range from 0 to below 24. For 10:00 with a shift of -48.5 the sum is -38.5, and
// two days more give 9.5.
TEST(HalfHourOf, LocalClockToUtcHalfHour) {
    struct Case {
        int hour, minute;
        double offset, shift, expected;
    } cases[] = {
        {13, 29, 0, 0, 13},     {13, 30, 0, 0, 13.5}, {20, 10, 8, 0, 4},     {0, 40, -1, 0, 23.5},
        {23, 45, 0, 0, 23.5},   {23, 45, 0, 0.5, 0},  {0, 0, 0, -0.5, 23.5}, {10, 0, 0, 48, 10},
        {10, 0, 0, -48.5, 9.5}, {10, 0, 0, 1000, 2},  {10, 0, 5.5, 0, 15.5},
    };
    // Comparing doubles exactly is sound here, because halves and whole numbers of this size have
    // exact binary values.
    for (const Case& c : cases)
        EXPECT_EQ(viewer::halfHourOf(c.hour, c.minute, c.offset, c.shift), c.expected)
            << c.hour << ":" << c.minute << " offset " << c.offset << " shift " << c.shift;
}

// The text takes the whole hour from the search hour and the minutes from the clock, so 9.5 with
// minute 41 reads 0941 and not 0930.
TEST(SearchTimeTexts, FourDigitsAndShiftForms) {
    struct Case {
        double hour;
        int minute;
        const char* expected;
    } cases[] = {
        {9.5, 41, "0941"}, {0, 5, "0005"}, {13.5, 30, "1330"}, {7, 3, "0703"}, {23.5, 59, "2359"}};
    for (const Case& c : cases)
        EXPECT_EQ(viewer::searchTimeTextOf(c.hour, c.minute), c.expected) << c.expected;

    struct Shift {
        double shift;
        const char* expected;
    } shifts[] = {{0.5, "+ .5 hour   "}, {1, "+ 1 hour   "}, {1.5, "+ 1.5 hours  "},
                  {-0.5, "-.5 hour   "}, {-1, "-1 hour   "}, {-2.5, "-2.5 hours  "},
                  {30, "+ 30 hours  "}};
    // A forward shift has a blank after its sign and a backward one has none. Shifts beyond one
    // hour in either direction take the plural and one closing blank less.
    for (const Shift& s : shifts)
        EXPECT_EQ(viewer::shiftTextOf(s.shift), s.expected) << s.shift;
}

// Ten cells surround the day's name, so the length runs from 16 for Sunday to 19 for Wednesday.
// Code that places the tag by its right end depends on this length.
TEST(DayTag, EndsInTheBorderAndHasTheLengthOfItsDay) {
    struct Case {
        int day;
        std::size_t length;
    } cases[] = {{1, 16}, {2, 16}, {3, 17}, {4, 19}, {5, 18}, {6, 16}, {7, 18}};
    for (const Case& c : cases) {
        std::string tag = viewer::dayTagOf(c.day);
        EXPECT_EQ(tag.size(), c.length) << viewer::dayNames[c.day];
        EXPECT_EQ(tag, "\xCD\xCD\xCD\xCD\xCD\xB5 " + viewer::dayNames[c.day] + " \xC6\xCD");
    }
}

struct ComputeTest : ViewerTest {
    void SetUp() override { prepare(); }
};

// Spelled out here instead of calling dayTagOf, so that the expected value does not come from the
// code under test.
std::string dayTag(const char* dayName) {
    return "\xCD\xCD\xCD\xCD\xCD\xB5 " + std::string(dayName) + " \xC6\xCD";
}

// The sum of local half hour, offset and shift is not cut to one day before the weekday is chosen,
// as each full day in it moves the date. On 28 February 2024 at 23:40, 23.5 + 1 + 48 = 72.5 means
// three days on and half past midnight: Saturday, 2 March.
TEST_F(ComputeTest, TheDayFollowsTheUtcDate) {
    struct Case {
        const char* name;
        int year, month, day, hour, minute;
        double offset, shift;
        double searchHour;
        const char* dayName;
    } cases[] = {
        // clang-format off
        {"UTC behind local time: next day", 2024, 3, 18, 20, 10, 8, 0, 4, "Tuesday"},
        {"UTC ahead of local time: day before", 2024, 3, 18, 0, 40, -1, 0, 23.5, "Sunday"},
        {"no offset: the local day", 2024, 3, 18, 23, 40, 0, 0, 23.5, "Monday"},
        {"same day, positive offset", 2024, 3, 18, 10, 0, 8, 0, 18, "Monday"},
        {"Saturday to Sunday wraps", 2024, 3, 16, 22, 0, 5, 0, 3, "Sunday"},
        {"Sunday to Saturday wraps", 2024, 3, 17, 0, 0, -2, 0, 22, "Saturday"},
        {"the half hour of the minute crosses midnight", 2024, 3, 18, 23, 30, 0.5, 0, 0, "Tuesday"},
        {"a shift back across midnight", 2024, 3, 18, 0, 10, 0, -0.5, 23.5, "Sunday"},
        {"a shift forward across midnight", 2024, 3, 18, 23, 10, 0, 1, 0, "Tuesday"},
        {"48 hours forward over the year's end", 2024, 12, 31, 22, 0, 0, 48, 22, "Thursday"},
        {"48 hours back over the year's end", 2025, 1, 1, 1, 0, 0, -48, 1, "Monday"},
        {"48 hours forward over a leap day", 2024, 2, 28, 23, 40, 1, 48, 0.5, "Saturday"},
        {"48 hours back over a month's end", 2024, 3, 1, 0, 10, -1, -48, 23, "Tuesday"},
        {"48.5 hours back with an offset", 2021, 3, 1, 8, 0, 8, -48.5, 15.5, "Saturday"},
        {"a shift of many weeks", 2024, 3, 15, 12, 0, 0, 24 * 7 * 10 + 24, 12, "Saturday"},
        {"past the last leap-year base", 2026, 12, 31, 20, 0, 5, 0, 1, "Friday"},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console::setClock(viewer.backend, c.year, c.month, c.day, c.hour, c.minute, 0);
        // Offset and shift are set anew for each case because all cases share one viewer state.
        v.settings.utcOffset = c.offset;
        v.searchTime.timeShift = c.shift;
        v.searchTime.snapshotHour = 12; // the hour of some earlier snapshot: no part of the day
        viewer::computeSearchTime(v);
        EXPECT_EQ(v.searchTime.searchHour, c.searchHour);
        EXPECT_EQ(v.searchTime.dayTag, dayTag(c.dayName));
    }
}

TEST_F(ComputeTest, TheDayTagIsDrawnEndingAtColumn77) {
    // Wednesday has the longest tag, 19 cells, and so reaches furthest to the left: positions 58
    // to 76, which are columns 59 to 77.
    console::setClock(viewer.backend, 2024, 3, 20, 12, 0, 0); // a Wednesday
    viewer::computeSearchTime(v);
    viewer::drawBottomTags(v);
    std::string row = console::rowText(v.console.pages[0], 23);
    EXPECT_EQ(row.substr(58, 19), v.searchTime.dayTag);
    EXPECT_EQ(row.substr(77, 3), "\xCD\xBC ");
}

} // namespace

namespace {

// The key "+" (forward) or "-" (back), as the key loop reads it.
void pressTimeKey(viewer::ViewerState& v, int direction) {
    v.keys.keyText = direction > 0 ? "+" : "-";
    viewer::dispatchKey(v);
}

// The steps build on each other, so their order matters: three forward, then six back through zero
// to -1.5. At a shift of zero the label returns to the search time itself.
TEST_F(ComputeTest, StepsShiftTheSearchTimeAndShowTheShift) {
    writeLines("ASIA.LOG", exampleSchedule());
    console::setClock(viewer.backend, 2024, 3, 15, 13, 10, 0);
    v.view.displayStarted = 1;
    // The schedule has to be selected and shown once before the keys, which then select again from
    // it.
    viewer::show(v, viewer::selectLogFile(v, v.results.logFileName));
    struct Step {
        int direction;
        double shift, searchHour;
        const char* label; // at the right end of the status line
    } steps[] = {
        {+1, 0.5, 13.5, "+ .5 hour   "},  {+1, 1, 14, "+ 1 hour   "},
        {+1, 1.5, 14.5, "+ 1.5 hours  "}, {-1, 1, 14, "+ 1 hour   "},
        {-1, 0.5, 13.5, "+ .5 hour   "},  {-1, 0, 13, "1310 hours UTC  "},
        {-1, -0.5, 12.5, "-.5 hour   "},  {-1, -1, 12, "-1 hour   "},
        {-1, -1.5, 11.5, "-1.5 hours  "},
    };
    for (const Step& s : steps) {
        pressTimeKey(v, s.direction);
        SCOPED_TRACE(s.label);
        EXPECT_EQ(v.searchTime.timeShift, s.shift);
        EXPECT_EQ(v.searchTime.searchHour, s.searchHour);
        EXPECT_EQ(v.searchTime.shownShift, s.shift); // the broadcasts were selected again
        std::string row = console::rowText(v.console.pages[0], 24).substr(0, 79);
        // The labels differ in length, so each is compared with the end of the row; column 80 was
        // cut off because the status line stops at 79.
        EXPECT_EQ(row.substr(79 - std::string(s.label).size()), s.label);
    }
    // At 13:30 the shift of +0.5 selects the 13:30 broadcasts: both frequencies.
    pressTimeKey(v, +1);
    pressTimeKey(v, +1);
    pressTimeKey(v, +1);
    pressTimeKey(v, +1);
    EXPECT_EQ(v.searchTime.searchHour, 13.5);
    EXPECT_EQ(console::rowText(v.console.pages[0], 3).substr(3, 36),
              "Radio Example         - 9535  11720 ");
}

} // namespace

namespace {

// The day tag that the terminal shows, ending at column 77.
std::string shownDayTag(const ScriptedViewer& viewer, const std::string& expected) {
    // The expected tag sets the length that is read. A tag for a different day fails the
    // comparison, because the border cells on both sides of the name are included.
    return viewer.row(23).substr(77 - expected.size(), expected.size());
}

// The clock keeps running during these runs, so the expected day belongs to the moment the run
// ends, not to its start. In the first case 31 minutes and 10 seconds after 13:59:50 is 14:31:00,
// past the refreshes at 14:00 and 14:30. Each key moves the search by half an hour, so 96 keys
// make 48 hours.
TEST(DayTagJourney, TheTagFollowsTheUtcDayWhileTheViewerRuns) {
    struct Case {
        const char* name;
        int year, month, day, hour, minute, second; // local start
        const char* offset;                         // configuration line 2
        std::string keys;                           // one a second from the start
        int seconds;                                // the viewer runs this long after them
        const char* dayName;
    } cases[] = {
        // Friday 13:59:50 local is 14:59:50 UTC; at 14:31 local it is 13:31 UTC, still Friday.
        {"offset -1 past two half-hour refreshes", 2024, 3, 15, 13, 59, 50, "-1  hours", "",
         31 * 60 + 10, "Friday"},
        // Monday 23:59:54 local; at 00:00:02 local it is Tuesday 08:00 UTC.
        {"offset 8 past local midnight", 2024, 3, 18, 23, 59, 54, "8  hours", "", 8, "Tuesday"},
        // Friday 13:10 local is 12:10 UTC; three steps back give 10:40 UTC.
        {"offset -1, three steps back", 2024, 3, 15, 13, 10, 0, "-1  hours", ",,,", 2, "Friday"},
        // Friday 13:10 local with offset 1; three steps back give 12:40 UTC, Friday.
        {"offset 1, three steps back", 2024, 3, 15, 13, 10, 0, "1  hours", ",,,", 2, "Friday"},
        // Monday 20:10 local with offset 8 is 04:10 UTC on Tuesday.
        {"offset 8 in the evening", 2024, 3, 18, 20, 10, 0, "8  hours", "", 2, "Tuesday"},
        // Monday 00:40 local with offset -1 is 23:40 UTC on Sunday.
        {"offset -1 after midnight", 2024, 3, 18, 0, 40, 0, "-1  hours", "", 2, "Sunday"},
        // Tuesday 31 December 23:00, 96 steps forward: Thursday 2 January.
        {"48 hours forward over the year's end", 2024, 12, 31, 23, 0, 0, "0  hours",
         std::string(96, '+'), 2, "Thursday"},
        // Friday 1 March 00:20, 96 steps back: Wednesday 28 February of a leap year.
        {"48 hours back over a month's end", 2024, 3, 1, 0, 20, 0, "0  hours", std::string(96, '-'),
         2, "Wednesday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ScriptedViewer viewer;
        writeLines("CONFIG.TRV", configurationLines({{2, c.offset}}));
        writeLines("ASIA.LOG", exampleSchedule());
        console::setClock(viewer.backend, c.year, c.month, c.day, c.hour, c.minute, c.second);
        // One key a second: the key loop drops keys typed ahead of a page.
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            console::typeKey(viewer.backend, std::string(1, c.keys[i]),
                             static_cast<std::int64_t>(i + 1));
        // The end is counted from the start, so the time for the keys is added; otherwise a run
        // with 96 keys would stop before most of them were typed.
        console::endAfterSeconds(viewer.backend,
                                 static_cast<std::int64_t>(c.keys.size()) + c.seconds);
        EXPECT_EQ(viewer.run(), -1);
        // An empty queue shows that no key was left unread. Without this check a run that took too
        // few steps could still end on the right day.
        EXPECT_TRUE(viewer.backend.keys.empty());
        std::string expected = dayTag(c.dayName);
        EXPECT_EQ(shownDayTag(viewer, expected), expected);
        EXPECT_EQ(viewer.row(23).substr(77, 3), "\xCD\xBC ");
    }
}

} // namespace
