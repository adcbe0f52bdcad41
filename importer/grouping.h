// Which broadcasts go into which schedule file: by band (the shortwave
// broadcast bands from the tropical bands to 11 m in frequency order, then long
// and medium wave), by world region of
// the target area, or by ranges of station names. A file in which more
// stations of one language would be on the air at one half hour than the
// viewer pages through is split in two, again and again where needed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "importer/state.h"

namespace importer {

struct Band {
    const char* name; // file name without ".LOG"
    const char* title;
    double lowKhz; // the band holds lowKhz <= kHz < highKhz
    double highKhz;
};

struct Region {
    const char* name;
    const char* title;
    const char* codes; // target codes, blank-separated
};

const std::vector<Band>& bands();
const std::vector<Region>& regions();

// The index in regions() of a target code; the last region ("WORLD") for an
// empty or unknown one.
int regionOf(std::string_view target);

// Plans the files: groups, splits of crowded groups, the stations and lines of
// each file's blocks (the blocks themselves are not kept). False, with a
// message, when the broadcasts need more files than the keys F1 to F9.
bool planFiles(ImporterState& s, std::string& message);

// A crowded file in two: the first holds the broadcasts before the middle of
// its order, the second the rest; broadcasts of one frequency (by band and
// region) or one station (by station) stay together where they can.
std::vector<std::vector<int>> splitInTwo(const ImporterState& s, const std::vector<int>& indexes);

} // namespace importer
