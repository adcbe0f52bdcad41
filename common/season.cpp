/*
 * Maps day numbers to half-year seasons and seasons to list names, with lastSundayOf supplying
 * each boundary.
 */
#include "common/season.h"

#include "common/calendar.h"

namespace common {

std::int64_t lastSundayOf(int year, int month) {
    std::int64_t last = daysSince1970(year, month, daysInMonth(year, month));
    // Steps back to Sunday: a month ending on Monday (0) goes back 1 day, on Saturday (5) 6, on
    // Sunday none.
    return last - (weekdayOf(last) + 1) % 7; // weekday 6 is Sunday
}

std::int64_t seasonStart(const Season& season) {
    return lastSundayOf(season.year, season.half == 'a' ? 3 : 10);
}

Season seasonOf(std::int64_t days) {
    int year = civilDateOf(days).year;
    // October goes first, since its days pass the March test too; days before March's last Sunday
    // belong to the previous year's B.
    if (days >= lastSundayOf(year, 10)) return {year, 'b'};
    if (days >= lastSundayOf(year, 3)) return {year, 'a'};
    return {year - 1, 'b'};
}

Season previousSeason(const Season& season) {
    return season.half == 'b' ? Season{season.year, 'a'} : Season{season.year - 1, 'b'};
}

std::string seasonName(const Season& season) {
    // The second remainder keeps negative years in 0 to 99: -1 gives 99.
    int twoDigits = ((season.year % 100) + 100) % 100;
    std::string name(1, season.half);
    name += static_cast<char>('0' + twoDigits / 10);
    name += static_cast<char>('0' + twoDigits % 10);
    return name;
}

std::string seasonListName(const Season& season) {
    return "sked-" + seasonName(season) + ".csv";
}

} // namespace common
