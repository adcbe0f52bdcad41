// The days a broadcast of the list is on the air: the Days field (weekdays,
// the Nth or last weekday of a month, a single date, irregular days) and the
// Start and Stop dates (day and month, a range that may wrap the end of the
// year), and the half hours of one UTC day that they give a broadcast whose
// time range may run on past midnight into the next day.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "importer/slots.h"

namespace importer {

// How a Days field names its days.
enum class DayForm {
    weekdays,    // the weekdays of the set, every week ("", "Mo-Fr", "1245", "USB")
    nthWeekday,  // the nth such weekday of each month ("1.Sa", "2Su")
    lastWeekday, // the last such weekday of each month ("Last7", "LastSu")
    singleDate,  // one day of the year ("24Dec")
    irregular,   // no regular days ("irr", "irrSa", "alt", "spur", "plans")
    malformed,   // a form that cannot be read ("2Mo-Sa", "4u-Fr")
};

struct DayRule {
    DayForm form = DayForm::weekdays;
    std::bitset<7> weekdays; // bit 0 Monday to bit 6 Sunday
    int nth = 0;             // for nthWeekday, 1 to 5
    int day = 0, month = 0;  // for singleDate
};

// The days of a Days field.
DayRule dayRuleOf(std::string_view days);

// The Start and Stop dates of a row: day and month each, 0 where a date is
// not given. A range whose Stop comes before its Start wraps the end of the
// year.
struct DateLimits {
    int startDay = 0, startMonth = 0;
    int stopDay = 0, stopMonth = 0;
};

// An open end of the limits reaches this many days from the given one: half
// a year, about the length of a schedule season.
constexpr int openLimitDays = 182;

// The limits of a Start and a Stop field ("0111", "2802[0923]": a note in
// brackets after the date is not part of it). False for a field that holds
// another text.
bool dateLimitsOf(std::string_view start, std::string_view stop, DateLimits& limits);

// Whether a date (a day number since 1970) lies within the limits.
bool withinLimits(const DateLimits& limits, std::int64_t date);

// Whether the days name this date (the dates of a month or a year count).
bool onDate(const DayRule& rule, std::int64_t date, bool irregularKept);

// Whether the days name this weekday, whatever the date (the Nth weekday of a
// month and a single date count as any week's).
bool onWeekday(const DayRule& rule, int weekday, bool irregularKept);

// The years a --date may name.
constexpr int firstDateYear = 1900;
constexpr int lastDateYear = 9999;

// The day number of a date "YYYY-MM-DD" of those years; false for any other
// text.
bool dateOfText(std::string_view text, std::int64_t& date);

// The half hours of a time range that lie on the day it starts, and those
// that run on past midnight into the next day.
struct DaySlots {
    Slots sameDay;
    Slots nextDay;
};

// False for a text that is no range "HHMM-HHMM".
bool daySlotsOfTimeRange(std::string_view text, DaySlots& slots);

} // namespace importer
