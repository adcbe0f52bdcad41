#include "importer/days.h"

#include <array>

#include "common/calendar.h"
#include "importer/names.h"

namespace importer {

namespace {

constexpr std::array<std::string_view, 7> dayNames = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
constexpr std::array<std::string_view, 12> monthNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
// Words of the transmission mode that some rows carry in the Days field; they
// name no days, so such a row is on the air every day.
constexpr std::array<std::string_view, 6> modeWords = {"lsb", "usb", "am", "cw", "dsb", "fm"};
// Words for a broadcast on no regular days: irregular, on an alternative
// frequency, a spurious signal, planned.
constexpr std::array<std::string_view, 4> irregularWords = {"alt", "spur", "plans", "plan"};
constexpr std::string_view irregularMark = "irr";
constexpr std::string_view lastMark = "last";
constexpr int minutesPerDay = 24 * 60;
constexpr int minutesPerSlot = 30;
constexpr int maxWeekdayOrdinal = 5;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The weekday named at the start of text, or -1.
int dayAt(std::string_view text) {
    for (int d = 0; d < 7; ++d)
        if (text.substr(0, 2) == dayNames[d]) return d;
    return -1;
}

// The weekdays of a whole text of day names, ranges and lists ("Mo-Fr",
// "We-Mo", "Tu,Fr", "SaSu"), or of day numbers ("1245"); false when any of
// the text is something else.
bool weekdaysOfText(std::string_view text, std::bitset<7>& set) {
    set.reset();
    if (text.empty()) return false;
    bool allDigits = true;
    for (char c : text)
        if (c < '1' || c > '7') allDigits = false;
    if (allDigits) {
        for (char c : text)
            set.set(c - '1');
        return true;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        int first = dayAt(text.substr(i));
        if (first < 0) return false;
        i += 2;
        int last = first;
        if (i < text.size() && text[i] == '-') {
            last = dayAt(text.substr(i + 1));
            if (last < 0) return false;
            i += 3;
        }
        for (int d = first;; d = (d + 1) % 7) {
            set.set(d);
            if (d == last) break;
        }
        if (i < text.size() && text[i] == ',') {
            ++i;
            if (i == text.size()) return false;
        }
    }
    return true;
}

// A single date "24Dec" (one or two digits and a month's name).
bool singleDateOf(std::string_view text, DayRule& rule) {
    std::size_t digits = 0;
    while (digits < text.size() && digits < 2 && isDigit(text[digits]))
        ++digits;
    if (digits == 0 || text.size() != digits + 3) return false;
    std::string month = lowered(text.substr(digits));
    for (int m = 0; m < 12; ++m) {
        if (month != monthNames[m]) continue;
        int day = digits == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
        // Any year's date: 29 February is one in a leap year.
        if (!common::isValidDate(2024, m + 1, day)) return false;
        rule.form = DayForm::singleDate;
        rule.day = day;
        rule.month = m + 1;
        return true;
    }
    return false;
}

// "1.Sa", "2Su": the nth such weekday of the month.
bool nthWeekdayOf(std::string_view text, DayRule& rule) {
    if (text.size() < 3 || text[0] < '1' || text[0] > '0' + maxWeekdayOrdinal) return false;
    std::string_view rest = text.substr(text[1] == '.' ? 2 : 1);
    int day = dayAt(rest);
    if (day < 0 || rest.size() != 2) return false;
    rule.form = DayForm::nthWeekday;
    rule.nth = text[0] - '0';
    rule.weekdays.set(day);
    return true;
}

// "LastSu", "Last7", "Last.Su": the last such weekday of the month.
bool lastWeekdayOf(std::string_view text, DayRule& rule) {
    if (text.size() <= lastMark.size() || lowered(text.substr(0, lastMark.size())) != lastMark)
        return false;
    std::string_view rest = text.substr(lastMark.size());
    if (!rest.empty() && rest[0] == '.') rest.remove_prefix(1);
    std::bitset<7> set;
    if (rest.size() == 1 ? !weekdaysOfText(rest, set) : rest.size() != 2 || dayAt(rest) < 0)
        return false;
    if (rest.size() == 2) set.set(dayAt(rest));
    rule.form = DayForm::lastWeekday;
    rule.weekdays = set;
    return true;
}

int minutesOf(std::string_view text, bool allowAllDay) {
    if (text.size() != 4) return -1;
    for (char c : text)
        if (!isDigit(c)) return -1;
    int hours = (text[0] - '0') * 10 + (text[1] - '0');
    int minutes = (text[2] - '0') * 10 + (text[3] - '0');
    if (minutes > 59) return -1;
    if (hours == 24 && minutes == 0 && allowAllDay) return minutesPerDay;
    if (hours > 23) return -1;
    return hours * 60 + minutes;
}

void markRange(Slots& slots, int from, int to) {
    for (int s = 0; s < halfHours; ++s)
        if (s * minutesPerSlot < to && (s + 1) * minutesPerSlot > from) slots.set(s);
}

// A date "DDMM" of any year, or an empty text (0 and 0).
bool dayAndMonthOf(std::string_view text, int& day, int& month) {
    day = month = 0;
    if (text.empty()) return true;
    if (text.size() != 4) return false;
    for (char c : text)
        if (!isDigit(c)) return false;
    day = (text[0] - '0') * 10 + (text[1] - '0');
    month = (text[2] - '0') * 10 + (text[3] - '0');
    return common::isValidDate(2024, month, day);
}

// The day number of a day and month in the year of date, or the nearest year
// where the date does not exist (29 February in a common year: 1 March).
std::int64_t inYearOf(int year, int month, int day) {
    if (!common::isValidDate(year, month, day)) return common::daysSince1970(year, 3, 1);
    return common::daysSince1970(year, month, day);
}

} // namespace

DayRule dayRuleOf(std::string_view text) {
    DayRule rule;
    std::string_view days = trimmed(text);
    std::string low = lowered(days);
    if (days.empty()) {
        rule.weekdays.set();
        return rule;
    }
    for (std::string_view word : modeWords)
        if (low == word) {
            rule.weekdays.set();
            return rule;
        }
    std::size_t irr = low.find(irregularMark);
    bool irregular = irr != std::string::npos;
    for (std::string_view word : irregularWords)
        irregular = irregular || low == word;
    if (irregular) {
        // "irrSa": irregular, on Saturdays when at all; "2irr", "irr": any day.
        rule.form = DayForm::irregular;
        std::string_view rest =
            irr == std::string::npos ? std::string_view{} : days.substr(irr + irregularMark.size());
        if (!weekdaysOfText(rest, rule.weekdays)) rule.weekdays.set();
        return rule;
    }
    if (weekdaysOfText(days, rule.weekdays)) return rule;
    if (nthWeekdayOf(days, rule) || lastWeekdayOf(days, rule) || singleDateOf(days, rule))
        return rule;
    rule = DayRule{};
    rule.form = DayForm::malformed;
    return rule;
}

bool dateLimitsOf(std::string_view start, std::string_view stop, DateLimits& limits) {
    limits = DateLimits{};
    start = trimmed(start);
    stop = trimmed(stop);
    // The list notes the month it last checked a row as "[MMYY]" after Stop.
    for (std::string_view* field : {&start, &stop}) {
        std::size_t bracket = field->find('[');
        if (bracket != std::string_view::npos && field->back() == ']')
            *field = trimmed(field->substr(0, bracket));
    }
    return dayAndMonthOf(start, limits.startDay, limits.startMonth) &&
           dayAndMonthOf(stop, limits.stopDay, limits.stopMonth);
}

bool withinLimits(const DateLimits& limits, std::int64_t date) {
    bool hasStart = limits.startMonth != 0, hasStop = limits.stopMonth != 0;
    if (!hasStart && !hasStop) return true;
    int year = common::civilDateOf(date).year;
    // The nearest start on or before the date, and the first stop after that
    // start: a range wrapping the end of the year began in the year before.
    if (hasStart) {
        std::int64_t from = inYearOf(year, limits.startMonth, limits.startDay);
        if (from > date) from = inYearOf(year - 1, limits.startMonth, limits.startDay);
        if (!hasStop) return date - from < openLimitDays;
        std::int64_t to =
            inYearOf(common::civilDateOf(from).year, limits.stopMonth, limits.stopDay);
        if (to < from)
            to = inYearOf(common::civilDateOf(from).year + 1, limits.stopMonth, limits.stopDay);
        return date <= to;
    }
    std::int64_t to = inYearOf(year, limits.stopMonth, limits.stopDay);
    if (to < date) to = inYearOf(year + 1, limits.stopMonth, limits.stopDay);
    return to - date < openLimitDays;
}

bool onDate(const DayRule& rule, std::int64_t date, bool irregularKept) {
    int weekday = common::weekdayOf(date);
    common::CivilDate d = common::civilDateOf(date);
    switch (rule.form) {
    case DayForm::weekdays:
        return rule.weekdays.test(weekday);
    case DayForm::nthWeekday:
        return rule.weekdays.test(weekday) && common::weekdayOrdinalInMonth(d.day) == rule.nth;
    case DayForm::lastWeekday:
        return rule.weekdays.test(weekday) && common::isLastWeekdayOfMonth(d);
    case DayForm::singleDate:
        return d.day == rule.day && d.month == rule.month;
    case DayForm::irregular:
        return irregularKept && rule.weekdays.test(weekday);
    case DayForm::malformed:
        return false;
    }
    return false;
}

bool onWeekday(const DayRule& rule, int weekday, bool irregularKept) {
    switch (rule.form) {
    case DayForm::weekdays:
    case DayForm::nthWeekday:
    case DayForm::lastWeekday:
        return rule.weekdays.test(weekday);
    case DayForm::singleDate:
        return true;
    case DayForm::irregular:
        return irregularKept && rule.weekdays.test(weekday);
    case DayForm::malformed:
        return false;
    }
    return false;
}

bool dateOfText(std::string_view text, std::int64_t& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t k : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[k])) return false;
    auto number = [&](std::size_t from, std::size_t length) {
        int n = 0;
        for (std::size_t k = from; k < from + length; ++k)
            n = n * 10 + (text[k] - '0');
        return n;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < firstDateYear || year > lastDateYear || !common::isValidDate(year, month, day))
        return false;
    date = common::daysSince1970(year, month, day);
    return true;
}

bool daySlotsOfTimeRange(std::string_view text, DaySlots& slots) {
    slots = DaySlots{};
    if (text.size() != 9 || text[4] != '-') return false;
    int from = minutesOf(text.substr(0, 4), false);
    int to = minutesOf(text.substr(5, 4), true);
    if (from < 0 || to < 0) return false;
    if (to > from) {
        markRange(slots.sameDay, from, to);
    } else {
        // An end at or before the start runs on past midnight; an end equal
        // to the start goes once round the clock.
        markRange(slots.sameDay, from, minutesPerDay);
        markRange(slots.nextDay, 0, to);
    }
    return true;
}

} // namespace importer
