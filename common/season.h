// The broadcast seasons that schedule lists are published for: A from the
// last Sunday of March, B from the last Sunday of October, each until the
// next one starts; dates are UTC dates.
#pragma once

#include <cstdint>
#include <string>

namespace common {

struct Season {
    int year = 1970; // the year the season starts in
    char half = 'a'; // 'a' from March, 'b' from October
};

// The day number (of daysSince1970) of the last Sunday of a month.
std::int64_t lastSundayOf(int year, int month);

// The first day of a season.
std::int64_t seasonStart(const Season& season);

// The season that a date (a day number of daysSince1970) lies in.
Season seasonOf(std::int64_t days);

// The season before.
Season previousSeason(const Season& season);

// The season's short name as lists are named by it: "b26" for B of 2026.
std::string seasonName(const Season& season);

// The file name of a season's list: "sked-b26.csv".
std::string seasonListName(const Season& season);

} // namespace common
