/*
 * Converts between calendar dates and day numbers by counting in 400-year eras of March-based
 * years, and derives month lengths, validity and weekdays. The two conversions share their
 * constants, so they must change together.
 */
#include "common/calendar.h"

namespace common {

std::int64_t daysSince1970(int year, int month, int day) {
    // Years counted from March, so that the leap day ends a year.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first: y = -1 gives era -1 and
    // yearOfEra 399.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yearOfEra = y - era * 400;
    // The days before each month, counted from March: April (1) gives 155 / 5 = 31, May (2) gives
    // 308 / 5 = 61.
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilDateOf(std::int64_t days) {
    // The inverse of daysSince1970, with the same March-based years.
    std::int64_t z = days + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t dayOfEra = z - era * 146097;
    std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

int daysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

bool isValidDate(int year, int month, int day) {
    // The month is checked first because daysInMonth indexes its table with it.
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

int weekdayOf(std::int64_t days) {
    // 1970-01-01 was a Thursday, weekday 3.
    std::int64_t weekday = (days + 3) % 7;
    // The remainder keeps the sign: day -4 gives -1, which becomes 6, a Sunday.
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

bool isLastWeekdayOfMonth(const CivilDate& date) {
    return date.day + 7 > daysInMonth(date.year, date.month);
}

} // namespace common
