/*
 * Checks the conversion between calendar dates and day numbers counted from 1 January 1970, and
 * the weekday and month rules built on them. Fixed dates pin the day numbers first. A round trip
 * then tests the inverse against them, and a table covers weekdays, month lengths and validity.
 */
#include <gtest/gtest.h>

#include "common/calendar.h"

namespace {

TEST(DaysSince1970, CountsCalendarDaysAcrossLeapYears) {
    struct Case {
        int year, month, day;
        long long expected;
    } cases[] = {
        {1970, 1, 1, 0},     {1969, 12, 31, -1},   {1970, 3, 1, 59},
        {1972, 3, 1, 790},   {2000, 1, 1, 10957},  {2000, 3, 1, 11017},
        {2100, 3, 1, 47541}, {2024, 2, 29, 19782}, {2026, 12, 31, 20818},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::daysSince1970(c.year, c.month, c.day), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

} // namespace

namespace {

TEST(CivilDate, TheInverseOfTheDayNumberOverFourCenturies) {
    // The Gregorian calendar repeats after 146097 days, or 400 years, so this runs from 1570 to
    // 2770. The step of 13 doesn't divide that cycle, so each pass through it meets different
    // days.
    for (long long days = -146097; days <= 2 * 146097; days += 13) {
        common::CivilDate d = common::civilDateOf(days);
        // Checked before the round trip, which by itself would accept an impossible date that
        // happened to map back to the same number.
        ASSERT_TRUE(common::isValidDate(d.year, d.month, d.day)) << days;
        ASSERT_EQ(common::daysSince1970(d.year, d.month, d.day), days) << days;
    }
}

TEST(CivilDate, WeekdaysMonthLengthsAndPlacesInTheMonth) {
    // The ordinal follows from the day alone: day 25 gives (25 - 1) / 7 + 1 = 4. It is the last
    // such weekday when a week later falls outside the month, as 25 + 7 = 32 does in January.
    struct Case {
        int year, month, day;
        int weekday;     // 0 Monday to 6 Sunday
        int ordinal;     // which such weekday of the month
        bool last;       // the last such weekday of the month
        int monthLength; // days of the month
    } cases[] = {
        {1970, 1, 1, 3, 1, false, 31},  {2025, 1, 4, 5, 1, false, 31},
        {2025, 1, 15, 2, 3, false, 31}, {2025, 1, 25, 5, 4, true, 31},
        {2025, 2, 2, 6, 1, false, 28},  {2025, 2, 23, 6, 4, true, 28},
        {2024, 2, 29, 3, 5, true, 29},  {2100, 2, 28, 6, 4, true, 28},
        {2000, 2, 29, 1, 5, true, 29},  {2024, 12, 31, 1, 5, true, 31},
    };
    for (const Case& c : cases) {
        long long days = common::daysSince1970(c.year, c.month, c.day);
        common::CivilDate date{c.year, c.month, c.day};
        EXPECT_EQ(common::weekdayOf(days), c.weekday) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(common::weekdayOrdinalInMonth(c.day), c.ordinal) << c.day;
        EXPECT_EQ(common::isLastWeekdayOfMonth(date), c.last)
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(common::daysInMonth(c.year, c.month), c.monthLength) << c.year << "-" << c.month;
    }
    EXPECT_EQ(common::weekdayOf(-1), 2); // 1969-12-31, a Wednesday
    EXPECT_FALSE(common::isValidDate(2025, 2, 29));
    EXPECT_FALSE(common::isValidDate(2025, 13, 1));
    EXPECT_FALSE(common::isValidDate(2025, 4, 31));
    EXPECT_TRUE(common::isValidDate(2028, 2, 29));
}

} // namespace
