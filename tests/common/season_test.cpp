/*
 * Checks how a date is turned into a broadcast season, an 'a' or 'b' with its year, and how a
 * season gives its first day, the season before it and the name of its list. Days are counted from
 * 1970, so neighbouring dates differ by one and can be compared as numbers. Tables fix the known
 * borders, and a walk over two centuries then checks the functions against one another.
 */
#include <gtest/gtest.h>

#include "common/calendar.h"
#include "common/season.h"

namespace {

std::int64_t day(int year, int month, int d) {
    return common::daysSince1970(year, month, d);
}

TEST(Season, StartsOnTheLastSundaysOfMarchAndOctober) {
    // Years whose last Sunday falls on the 31st, on the 25th (the earliest
    // it can) and between, a leap year and the century years.
    struct Case {
        int year;
        int marchDay, octoberDay;
    } cases[] = {
        {2000, 26, 29}, {2023, 26, 29}, {2024, 31, 27}, {2025, 30, 26},
        {2026, 29, 25}, {2027, 28, 31}, {2028, 26, 29}, {2100, 28, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::seasonStart({c.year, 'a'}), day(c.year, 3, c.marchDay)) << c.year;
        EXPECT_EQ(common::seasonStart({c.year, 'b'}), day(c.year, 10, c.octoberDay)) << c.year;
        // Sunday is 6 in the count of weekdayOf.
        EXPECT_EQ(common::weekdayOf(common::lastSundayOf(c.year, 3)), 6) << c.year;
    }
}

// The first day of a season already belongs to it, and the days before the last Sunday of March
// belong to the 'b' season of the year before: 1 January 2025 is in b24. The year is cut to two
// digits, so 2100 gives b00.
TEST(Season, OfADateAtTheEdges) {
    struct Case {
        int year, month, d;
        const char* list;
    } cases[] = {
        {2025, 1, 1, "sked-b24.csv"},   {2025, 3, 29, "sked-b24.csv"},
        {2025, 3, 30, "sked-a25.csv"},  {2025, 10, 25, "sked-a25.csv"},
        {2025, 10, 26, "sked-b25.csv"}, {2025, 12, 31, "sked-b25.csv"},
        {2026, 3, 28, "sked-b25.csv"},  {2026, 3, 29, "sked-a26.csv"},
        {2026, 10, 24, "sked-a26.csv"}, {2026, 10, 25, "sked-b26.csv"},
        {2026, 12, 31, "sked-b26.csv"}, {2027, 3, 27, "sked-b26.csv"},
        {2027, 3, 28, "sked-a27.csv"},  {2027, 10, 30, "sked-a27.csv"},
        {2027, 10, 31, "sked-b27.csv"}, {2024, 2, 29, "sked-b23.csv"},
        {2024, 3, 30, "sked-b23.csv"},  {2024, 3, 31, "sked-a24.csv"},
        {1999, 12, 31, "sked-b99.csv"}, {2000, 1, 1, "sked-b99.csv"},
        {2000, 3, 26, "sked-a00.csv"},  {2100, 10, 31, "sked-b00.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::seasonListName(common::seasonOf(day(c.year, c.month, c.d))), c.list)
            << c.year << "-" << c.month << "-" << c.d;
}

TEST(Season, EveryDayOfTwoCenturiesLiesInTheSeasonThatLastStarted) {
    // ASSERT and not EXPECT in this loop, so that a fault stops at its first day and does not
    // repeat for thousands.
    for (std::int64_t d = day(1990, 1, 1); d < day(2190, 1, 1); ++d) {
        common::Season s = common::seasonOf(d);
        ASSERT_LE(common::seasonStart(s), d) << d;
        // The longest season has 31 weeks, 217 days: that of 2027 runs from 28 March to 30
        // October, and its last day is 216 days after its start. A larger distance means that a
        // start was missed.
        ASSERT_GT(common::seasonStart(s), d - 7 * 31) << d;
        common::Season p = common::previousSeason(s);
        ASSERT_LT(common::seasonStart(p), common::seasonStart(s)) << d;
        // The day before a start must lie in the season before, which leaves no gap and no overlap
        // between the two.
        ASSERT_EQ(common::seasonListName(common::seasonOf(common::seasonStart(s) - 1)),
                  common::seasonListName(p))
            << d;
    }
}

// From 'b' the step stays in the year, from 'a' it goes to the 'b' of the year before; from 2000
// that is 1999, written 99.
TEST(Season, TheOneBeforeCrossesTheYear) {
    EXPECT_EQ(common::seasonName(common::previousSeason({2026, 'b'})), "a26");
    EXPECT_EQ(common::seasonName(common::previousSeason({2026, 'a'})), "b25");
    EXPECT_EQ(common::seasonName(common::previousSeason({2000, 'a'})), "b99");
}

} // namespace
