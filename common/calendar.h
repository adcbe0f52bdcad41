// Dates of the proleptic Gregorian calendar as day numbers.
#pragma once

#include <cstdint>

namespace common {

// Days from 1970-01-01 (a Thursday) to the given date; negative before it.
std::int64_t daysSince1970(int year, int month, int day);

} // namespace common
