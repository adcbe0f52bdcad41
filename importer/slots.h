// The half hours of a UTC day, as the cells of a frequency line hold them:
// slot 0 is 00:00-00:30 UTC, slot 47 is 23:30-24:00.
#pragma once

#include <bitset>

#include "common/schedule.h"

namespace importer {

constexpr int halfHours = common::halfHoursOfDay;

using Slots = std::bitset<halfHours>;

} // namespace importer
