// Dates of the proleptic Gregorian calendar as day numbers, and the weekday
// rules that both programs read dates by.
#pragma once

#include <cstdint>

namespace common {

// Days from 1970-01-01 (a Thursday) to the given date; negative before it.
std::int64_t daysSince1970(int year, int month, int day);

// A date of the calendar.
struct CivilDate {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
};

// The date of a day number of daysSince1970.
CivilDate civilDateOf(std::int64_t days);

// The days of a month (28 to 31).
int daysInMonth(int year, int month);

// Whether year, month and day name a date of the calendar.
bool isValidDate(int year, int month, int day);

// The weekday of a day number: 0 for Monday to 6 for Sunday.
int weekdayOf(std::int64_t days);

// Which of its weekday in the month a date is: 1 for the first to 5.
inline int weekdayOrdinalInMonth(int day) {
    return (day - 1) / 7 + 1;
}

// Whether a date is the last of its weekday in its month.
bool isLastWeekdayOfMonth(const CivilDate& date);

} // namespace common
