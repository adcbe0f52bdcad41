/*
 * Divides the broadcasts of an import among the schedule files to be written, by band, target
 * region or station name. planFiles makes the groups, halves a group until the viewer can page
 * through each part, and turns the parts into s.files with names, titles and counts. Groups and
 * parts carry indexes into s.broadcasts, so that vector must not be reordered while a plan is in
 * use. Names are made unique last, once all files are known, and only then is the number of files
 * checked against the limit.
 */
#include "importer/grouping.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "common/text.h"
#include "importer/names.h"
#include "importer/schedule.h"

namespace importer {

namespace {

// Serves as the top of the highest band, so that the test khz < highKhz needs no special case, and
// as the start value when partTitle looks for the lowest frequency.
constexpr double noUpperLimit = 1e12;
// fileOf puts this at the end of each name, and makeNamesUnique cuts it off again by its length
// alone, so a name without it would lose its last letters.
constexpr std::string_view logSuffix = ".LOG";

// A file to be, before any splitting. The name has no suffix yet, and broadcasts holds indexes
// into s.broadcasts.
struct Group {
    std::string name;
    std::string title;
    std::vector<int> broadcasts;
};

std::string khzText(double khz) {
    char text[32];
    // %g drops trailing zeros but keeps six significant digits: 5900 gives "5900", 7207.5 gives
    // "7207.5", while 13570.25 loses its last digit.
    std::snprintf(text, sizeof text, "%g", khz);
    return text;
}

// The order of broadcasts within a group: by frequency, or by station name.
bool before(const ImporterState& s, int a, int b) {
    const Broadcast& x = s.broadcasts[a];
    const Broadcast& y = s.broadcasts[b];
    if (s.options.grouping == Grouping::station) {
        // Capitals decide first, so that case does not scatter similar names. The exact spelling
        // comes next, since sameUnit compares it: without that step, two spellings of a name would
        // mix by frequency and one station would seem to end and begin again.
        std::string cx = common::toCapitals(x.stationName), cy = common::toCapitals(y.stationName);
        if (cx != cy) return cx < cy;
        if (x.stationName != y.stationName) return x.stationName < y.stationName;
        return x.khz < y.khz;
    }
    if (x.khz != y.khz) return x.khz < y.khz;
    return x.stationName < y.stationName;
}

// Whether two broadcasts belong together, so that a cut between them is avoided: the same station
// when grouping by station, else the same frequency field. Callers compare neighbours of a sorted
// order only.
bool sameUnit(const ImporterState& s, int a, int b) {
    const Broadcast& x = s.broadcasts[a];
    const Broadcast& y = s.broadcasts[b];
    return s.options.grouping == Grouping::station ? x.stationName == y.stationName
                                                   : x.frequencyField == y.frequencyField;
}

// Letters and digits of a station name for a file name ("Radio" -> "RADIO").
std::string nameLetters(const std::string& station, std::size_t count) {
    std::string letters;
    for (char c : common::toCapitals(station)) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) letters += c;
        if (letters.size() == count) break;
    }
    // A name with no letter from A to Z and no digit still needs something to stand in a file
    // name.
    return letters.empty() ? "0" : letters;
}

// Each band gets a group even when nothing falls in it, so that a group's index equals its band's;
// planFiles skips the empty ones. The lower limit belongs to a band and the upper does not: 5800
// kHz goes to 49M, not to TROPICAL.
std::vector<Group> bandGroups(const ImporterState& s) {
    std::vector<Group> groups;
    for (const Band& band : bands())
        groups.push_back({band.name, band.title, {}});
    for (int i = 0; i < static_cast<int>(s.broadcasts.size()); ++i) {
        double khz = s.broadcasts[i].khz;
        for (std::size_t g = 0; g < bands().size(); ++g)
            if (khz >= bands()[g].lowKhz && khz < bands()[g].highKhz) {
                groups[g].broadcasts.push_back(i);
                break;
            }
    }
    return groups;
}

// Groups stand in the order of regions(), because regionOf's result is used directly as an index
// here.
std::vector<Group> regionGroups(const ImporterState& s) {
    std::vector<Group> groups;
    for (const Region& region : regions())
        groups.push_back({region.name, region.title, {}});
    for (int i = 0; i < static_cast<int>(s.broadcasts.size()); ++i)
        groups[regionOf(s.broadcasts[i].target)].broadcasts.push_back(i);
    return groups;
}

// Ranges of station names, balanced by broadcasts, a station never cut.
std::vector<Group> stationGroups(const ImporterState& s) {
    std::vector<int> order(s.broadcasts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(s, a, b); });
    // The share of each file, rounded up: with 9 files, 100 broadcasts give (100 + 8) / 9 = 12.
    std::size_t target = (order.size() + maxScheduleFiles - 1) / maxScheduleFiles;
    std::vector<std::vector<int>> ranges;
    for (std::size_t k = 0; k < order.size(); ++k) {
        bool newStation = k == 0 || !sameUnit(s, order[k - 1], order[k]);
        // A range closes only where a new station begins and once it has its share, so a large
        // station can make it longer than target. When the last allowed range is open, it takes
        // all that remains.
        if (ranges.empty() || (newStation && ranges.back().size() >= target &&
                               static_cast<int>(ranges.size()) < maxScheduleFiles))
            ranges.emplace_back();
        ranges.back().push_back(order[k]);
    }
    // Names from the first letters of the first and last station of a range,
    // as many letters as make every name different.
    std::vector<Group> groups;
    // Two ranges from BBC to BRT and from BSKSA to BTV are both "B" with one letter, but "BB-BR"
    // and "BS-BT" with two. If three letters still leave a clash, the groups of that last try
    // stand and makeNamesUnique numbers them.
    for (std::size_t letters = 1; letters <= 3; ++letters) {
        groups.clear();
        std::map<std::string, int> seen;
        for (const std::vector<int>& range : ranges) {
            const std::string& first = s.broadcasts[range.front()].stationName;
            const std::string& last = s.broadcasts[range.back()].stationName;
            std::string a = nameLetters(first, letters), b = nameLetters(last, letters);
            std::string name = a == b ? a : a + "-" + b;
            ++seen[name];
            groups.push_back({name, "Stations " + first + " to " + last, range});
        }
        bool unique = true;
        for (const auto& [name, count] : seen)
            if (count > 1) unique = false;
        if (unique) break;
    }
    return groups;
}

ScheduleFile fileOf(const ImporterState& s, const std::string& name, const std::string& title,
                    std::vector<int> indexes) {
    ScheduleFile f;
    f.name = name + std::string(logSuffix);
    f.title = title;
    f.broadcasts = std::move(indexes);
    std::map<std::string, int> stations;
    // A station may have several blocks, so its lines are added up over all of them, while the
    // map's keys count it once by the station field at the start of the block's line.
    for (const StationBlock& block : buildBlocks(s.broadcasts, f.broadcasts)) {
        f.frequencyLines += static_cast<int>(block.lines.size());
        ++stations[block.stationLine.substr(0, stationFieldWidth)];
    }
    f.stations = static_cast<int>(stations.size());
    return f;
}

// The parts of a group that the viewer can page through, in order.
void splitUntilPaged(const ImporterState& s, std::vector<int> indexes,
                     std::vector<std::vector<int>>& parts) {
    // A single broadcast is never split, and splitInTwo leaves neither half of a larger set empty,
    // so the recursion ends. The first half is finished before the second, which keeps the parts
    // in order.
    if (indexes.size() > 1 && mostOnAir(s.broadcasts, indexes) > common::maxPagedResults) {
        for (std::vector<int>& half : splitInTwo(s, indexes))
            splitUntilPaged(s, std::move(half), parts);
        return;
    }
    parts.push_back(std::move(indexes));
}

std::string partTitle(const ImporterState& s, const Group& g, const std::vector<int>& part,
                      std::size_t n) {
    std::string title = g.title + ", part " + std::to_string(n);
    if (s.options.grouping == Grouping::station) {
        // The first and last names are the true ends of the range only because the part comes
        // sorted from splitInTwo.
        title += " (" + s.broadcasts[part.front()].stationName + " to " +
                 s.broadcasts[part.back()].stationName + ")";
    } else {
        double low = noUpperLimit, high = 0;
        for (int i : part) {
            low = std::min(low, s.broadcasts[i].khz);
            high = std::max(high, s.broadcasts[i].khz);
        }
        title += " (" + khzText(low) + "-" + khzText(high) + " kHz)";
    }
    return title;
}

// Names that two files share get a number, the first keeping its own, so
// that no file of a run is written over another.
void makeNamesUnique(std::vector<ScheduleFile>& files) {
    std::set<std::string> taken;
    for (ScheduleFile& f : files) {
        if (taken.insert(f.name).second) continue;
        std::string base = f.name.substr(0, f.name.size() - logSuffix.size());
        // Six characters and "-2" make eight before the suffix: "BBC-BRT.LOG", when taken, becomes
        // "BBC-BR-2.LOG".
        if (base.size() > 6) base.resize(6);
        for (int n = 2;; ++n) {
            std::string name = base + "-" + std::to_string(n) + std::string(logSuffix);
            // A numbered name can be taken too, by a group's part for instance, so the number
            // rises until one is free.
            if (taken.insert(name).second) {
                f.name = name;
                break;
            }
        }
    }
}

} // namespace

// The order here is the order of the files. Each band starts where another ends, so that from 0
// kHz up no frequency falls between two bands.
const std::vector<Band>& bands() {
    static const std::vector<Band> table = {
        {"TROPICAL", "Tropical bands 120 to 60 m, 2300-5800 kHz", 2300, 5800},
        {"49M", "49 m band, 5800-7000 kHz", 5800, 7000},
        {"41M", "41 m band, 7000-9000 kHz", 7000, 9000},
        {"31M", "31 m band, 9000-11000 kHz", 9000, 11000},
        {"25M", "25 m band, 11000-13000 kHz", 11000, 13000},
        {"22-19M", "22 and 19 m bands, 13000-16500 kHz", 13000, 16500},
        {"16-11M", "16 to 11 m bands, from 16500 kHz", 16500, noUpperLimit},
        {"LW-MW", "Long and medium wave, below 2300 kHz", 0, 2300},
    };
    return table;
}

// The codes of a region are separated by blanks. WORLD must stay last, whatever is added, because
// regionOf gives the last index to a target that no region lists.
const std::vector<Region>& regions() {
    static const std::vector<Region> table = {
        {"EUROPE", "Europe",
         "Eu WEu NEu SEu CEu EEu SEE CIS ALB AND AUT BEL BIH BLR BUL CVA CYP CZE D DNK E EST F "
         "FIN FRO G GIB GRC HNG HOL HRV I IRL ISL LIE LTU LUX LVA MCO MDA MKD MLT MNE NOR POL POR "
         "ROU RUS S SMR SRB SUI SVK SVN UKR AZR MDR"},
        {"AFRICA", "Africa",
         "Af NAf WAf CAf EAf SAf WIO IOc AFS AGL ALG ASC BDI BEN BFA BOT CAF CME CNR COD COG COM "
         "CPV CTI DJI EGY ERI ETH GAB GHA GMB GNB GNE GUI KEN LBR LBY LSO MAU MDG MLI MOZ MRC MTN "
         "MWI MYT NGR NIG NMB REU RRW SDN SEN SEY SHN SLE SOM SSD STP SWZ TCD TGO TUN TZA UGA ZMB "
         "ZWE"},
        {"MIDEAST", "Middle East and Caucasus",
         "ME WAs Cau ARM ARS AZE BHR GEO IRN IRQ ISR JOR KWT LBN OMA PAL QAT SYR TUR UAE YEM"},
        {"S-ASIA", "South and Central Asia",
         "SAs NIn SIn CAs AFG BGD BTN CLN IND KAZ KGZ MDV NPL PAK TJK TKM UZB"},
        {"E-ASIA", "East Asia and Siberia", "FE EAs As NAs Sib Tib CHN HKG J KOR KRE MAC MNG TWN"},
        {"SE-ASIA", "South-East Asia", "SEA BRU CBG INS LAO MLA MYA PHL SNG THA TLS VTN"},
        {"AMERICAS", "The Americas",
         "Am NAm ENA WNA CNA CAm Car LAm SAm SAO USA CAN MEX ALS GRL B ARG BOL CHL CLM CUB EQA "
         "GTM HND HTI JMC NCG PNR PRG PRU SLV SUR URG VEN GUF GUY DOM PTR BER BAH BES ATG BRB "
         "CYM GRD LCA SPM TRD VCT"},
        {"PACIFIC", "Oceania and the Pacific",
         "Oc NOc WOc EOc SOc Tas AUS NZL FJI GUM HWA PNG SLM VUT NCL TON SMO KIR MRA MHL PLW FSM "
         "OCE TUV NRU"},
        {"WORLD", "Worldwide, the oceans and other targets", ""},
    };
    return table;
}

// The index from code to region is built once, at the first call. Codes match whole and with their
// case; one listed under two regions would go to the later.
int regionOf(std::string_view target) {
    static const std::map<std::string, int> index = [] {
        std::map<std::string, int> m;
        for (std::size_t r = 0; r < regions().size(); ++r) {
            std::istringstream codes(regions()[r].codes);
            std::string code;
            while (codes >> code)
                m[code] = static_cast<int>(r);
        }
        return m;
    }();
    auto found = index.find(std::string(target));
    return found == index.end() ? static_cast<int>(regions().size()) - 1 : found->second;
}

// Sorts the indexes and cuts them near the middle, if possible between two units. It needs at
// least two indexes for both halves to hold something, which splitUntilPaged sees to.
std::vector<std::vector<int>> splitInTwo(const ImporterState& s, const std::vector<int>& indexes) {
    std::vector<int> order = indexes;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(s, a, b); });
    std::size_t middle = order.size() / 2;
    // Move the cut to the nearest boundary between units, if there is one.
    std::size_t cut = 0;
    // Looks outward from the middle, the lower side first at each distance. For units A A A A B C
    // the middle is 3; positions 3 and 2 lie within A, then 4 parts A from B, giving halves of 4
    // and 2.
    for (std::size_t d = 0; d < order.size(); ++d) {
        std::size_t down = middle >= d ? middle - d : 0, up = middle + d;
        if (down > 0 && !sameUnit(s, order[down - 1], order[down])) {
            cut = down;
            break;
        }
        if (up > 0 && up < order.size() && !sameUnit(s, order[up - 1], order[up])) {
            cut = up;
            break;
        }
    }
    // No boundary was found, so all of it is one unit: it is cut in the middle all the same, or
    // splitUntilPaged could never make it smaller.
    if (cut == 0) cut = std::max<std::size_t>(middle, 1);
    return {std::vector<int>(order.begin(), order.begin() + static_cast<long>(cut)),
            std::vector<int>(order.begin() + static_cast<long>(cut), order.end())};
}

bool planFiles(ImporterState& s, std::string& message) {
    std::vector<Group> groups = s.options.grouping == Grouping::band     ? bandGroups(s)
                                : s.options.grouping == Grouping::target ? regionGroups(s)
                                                                         : stationGroups(s);
    s.files.clear();
    for (Group& g : groups) {
        if (g.broadcasts.empty()) continue;
        std::vector<std::vector<int>> parts;
        splitUntilPaged(s, std::move(g.broadcasts), parts);
        // A group that needed no split keeps its full name and title; only parts get numbers.
        if (parts.size() == 1) {
            s.files.push_back(fileOf(s, g.name, g.title, std::move(parts[0])));
            continue;
        }
        for (std::size_t n = 1; n <= parts.size(); ++n) {
            // The title is made first, because it reads the part that the next statement moves
            // away. The name is cut to six characters before its number: TROPICAL gives
            // "TROPIC-1.LOG".
            std::string title = partTitle(s, g, parts[n - 1], n);
            s.files.push_back(fileOf(s, g.name.substr(0, 6) + "-" + std::to_string(n), title,
                                     std::move(parts[n - 1])));
        }
    }
    makeNamesUnique(s.files);
    // This can be known only here, since splitting may turn a few groups into more files than
    // there are keys.
    if (static_cast<int>(s.files.size()) > maxScheduleFiles) {
        message = "the broadcasts need " + std::to_string(s.files.size()) +
                  " schedule files to keep every file within the viewer's " +
                  std::to_string(common::maxPagedResults) +
                  " stations at a time, but the keys F1 to F9 hold " +
                  std::to_string(maxScheduleFiles) +
                  ": narrow the list with --khz, --day or --languages";
        return false;
    }
    return true;
}

} // namespace importer
