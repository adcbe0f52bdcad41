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
