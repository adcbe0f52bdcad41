#include "importer/schedule.h"

#include <algorithm>
#include <map>
#include <set>

#include "importer/names.h"
#include "common/text.h"

namespace importer {

namespace {

constexpr const char* lineEnd = "\r\n";

// Frequency lines of a block on the air, by half hour and letter.
using OnAirCounts = std::array<std::array<int, letterCount>, halfHours>;

// The letters of a line on the air in each half hour, added to counts.
void addOnAir(const FrequencyLine& line, OnAirCounts& counts) {
    for (int s = 0; s < halfHours; ++s)
        if (line.cells[s] != offAir) ++counts[s][line.cells[s] - 'A'];
}

// Whether the lines of one frequency can join a block without more of its
// frequencies on the air at once in one language than a result line shows.
// The lines of one frequency never share a letter in a half hour.
bool fitsOnAir(const std::vector<FrequencyLine>& lines, const OnAirCounts& onAir) {
    for (const FrequencyLine& line : lines)
        for (int s = 0; s < halfHours; ++s)
            if (line.cells[s] != offAir && onAir[s][line.cells[s] - 'A'] >= common::maxOnAirInLine)
                return false;
    return true;
}

struct StationBroadcasts {
    SharedText fullName;
    std::set<SharedText> countries;
    std::vector<const Broadcast*> broadcasts;
};

// The station line: the name field, then as notes the whole name where the
// field shortens it, and the transmitter countries.
std::string stationLineOf(const std::string& name, const std::string& fullName,
                          const std::set<SharedText>& countries) {
    std::string line = name;
    std::string notes = !fullName.empty() && fullName != name ? fullName + "  " : "";
    bool firstCountry = true;
    for (const SharedText& c : countries) {
        if (c.empty()) continue;
        if (!firstCountry) notes += ',';
        notes += c;
        firstCountry = false;
    }
    notes.resize(common::lengthWithoutTrailingBlanks(notes));
    if (!notes.empty()) {
        line.resize(stationFieldWidth, ' ');
        line += "  " + notes;
    }
    if (line.size() > 78) line.resize(78);
    line.resize(common::lengthWithoutTrailingBlanks(line));
    return withoutEndMarker(line);
}

// The broadcasts of each station among indexes, by station name field.
std::map<SharedText, StationBroadcasts> stationsOf(const Broadcasts& broadcasts,
                                                   const std::vector<int>& indexes) {
    std::map<SharedText, StationBroadcasts> stations;
    for (int i : indexes) {
        const Broadcast& b = broadcasts[i];
        StationBroadcasts& st = stations[b.stationName];
        st.countries.insert(b.country);
        if (st.fullName.empty()) st.fullName = b.fullName;
        st.broadcasts.push_back(&b);
    }
    return stations;
}

// The blocks of one station.
std::vector<StationBlock> blocksOf(const std::string& name, StationBroadcasts& st) {
    std::stable_sort(st.broadcasts.begin(), st.broadcasts.end(),
                     [](const Broadcast* a, const Broadcast* b) { return a->khz < b->khz; });
    // The lines of each frequency, frequencies in ascending order.
    std::vector<std::vector<FrequencyLine>> frequencies;
    for (const Broadcast* b : st.broadcasts) {
        if (frequencies.empty() || frequencies.back()[0].frequencyField != b->frequencyField)
            frequencies.emplace_back();
        std::vector<FrequencyLine>& lines = frequencies.back();
        for (char letter : b->letters)
            placeMark(lines, b->frequencyField, b->slots, letter);
    }
    std::string stationLine = stationLineOf(name, st.fullName, st.countries);
    // Each frequency joins the first of the station's blocks that has
    // room for its lines and where it would not make more frequencies on
    // the air at once in one language than a result line shows.
    std::vector<StationBlock> own;
    std::vector<OnAirCounts> onAir;
    for (const std::vector<FrequencyLine>& lines : frequencies) {
        std::size_t b = 0;
        while (b < own.size() && (1 + own[b].lines.size() + lines.size() > common::maxBlockLines ||
                                  !fitsOnAir(lines, onAir[b])))
            ++b;
        if (b == own.size()) {
            own.push_back(StationBlock{stationLine, {}});
            onAir.emplace_back();
        }
        for (const FrequencyLine& line : lines) {
            if (1 + own[b].lines.size() >= common::maxBlockLines) {
                // One frequency with more lines than a block holds.
                own.push_back(StationBlock{stationLine, {}});
                onAir.emplace_back();
                b = own.size() - 1;
            }
            own[b].lines.push_back(line);
            addOnAir(line, onAir[b]);
        }
    }
    for (StationBlock& block : own)
        block.lines.shrink_to_fit();
    return own;
}

// The letters of a block on the air in each half hour, each counted once,
// added to counts.
void addBlockOnAir(const StationBlock& block, OnAirCounts& counts) {
    std::array<std::array<bool, letterCount>, halfHours> on{};
    for (const FrequencyLine& line : block.lines)
        for (int s = 0; s < halfHours; ++s)
            if (line.cells[s] != offAir) on[s][line.cells[s] - 'A'] = true;
    for (int s = 0; s < halfHours; ++s)
        for (int l = 0; l < letterCount; ++l)
            counts[s][l] += on[s][l];
}

int mostOf(const OnAirCounts& counts) {
    int most = 0;
    for (const auto& slot : counts)
        for (int count : slot)
            most = std::max(most, count);
    return most;
}

} // namespace

void placeMark(std::vector<FrequencyLine>& lines, const std::string& frequencyField,
               const Slots& slots, char letter) {
    // A half hour where a line of the frequency holds the letter already
    // needs no mark: the viewer would show the frequency twice.
    Slots needed = slots;
    for (const FrequencyLine& line : lines)
        if (line.frequencyField == frequencyField)
            for (int s = 0; s < halfHours; ++s)
                if (line.cells[s] == letter) needed.reset(s);
    if (needed.none()) return;
    for (FrequencyLine& line : lines) {
        if (line.frequencyField != frequencyField) continue;
        bool free = true;
        for (int s = 0; s < halfHours && free; ++s)
            if (needed.test(s) && line.cells[s] != offAir) free = false;
        if (!free) continue;
        for (int s = 0; s < halfHours; ++s)
            if (needed.test(s)) line.cells[s] = letter;
        return;
    }
    FrequencyLine line;
    line.frequencyField = frequencyField;
    line.cells.fill(offAir);
    for (int s = 0; s < halfHours; ++s)
        if (needed.test(s)) line.cells[s] = letter;
    lines.push_back(line);
}

std::vector<StationBlock> buildBlocks(const Broadcasts& broadcasts,
                                      const std::vector<int>& indexes) {
    std::vector<StationBlock> blocks;
    for (auto& [name, st] : stationsOf(broadcasts, indexes))
        for (StationBlock& block : blocksOf(name, st))
            blocks.push_back(std::move(block));
    // A file's blocks stand beside its text while that is made: no room to grow.
    blocks.shrink_to_fit();
    return blocks;
}

int mostOnAir(const std::vector<StationBlock>& blocks) {
    OnAirCounts counts{};
    for (const StationBlock& block : blocks)
        addBlockOnAir(block, counts);
    return mostOf(counts);
}

int mostOnAir(const Broadcasts& broadcasts, const std::vector<int>& indexes) {
    // One station's blocks at a time: a group's trial keeps none of them.
    OnAirCounts counts{};
    for (auto& [name, st] : stationsOf(broadcasts, indexes))
        for (const StationBlock& block : blocksOf(name, st))
            addBlockOnAir(block, counts);
    return mostOf(counts);
}

std::string frequencyLineText(const FrequencyLine& line) {
    return common::frequencyLineText(line.frequencyField,
                                     std::string_view(line.cells.data(), line.cells.size()));
}

std::string scheduleText(const ScheduleFile& file, const std::string& listName,
                         const std::string& madeAt) {
    std::string text;
    auto line = [&text](const std::string& l) {
        text += l;
        text += lineEnd;
    };
    line(withoutEndMarker(": " + file.name + " - " + file.title));
    line(withoutEndMarker(": Made by torv-import from " + listName + " on " + madeAt + "."));
    line(": " + std::to_string(file.stations) + " stations, " +
         std::to_string(file.frequencyLines) + " frequency lines.");
    line(":");
    line(": A station line holds the name in columns 1 to 21 (then the transmitter");
    line(": countries), its frequency lines follow, a line starting with ~ ends it.");
    line(": A frequency line holds the frequency in kHz in columns 1 to 6 and, from");
    line(": column 8, two cells for each UTC hour (h:00 and h:30): the letter of the");
    line(": language on the air (named in CONFIG.TRV), or a dot when off the air.");
    line(":");
    std::string hours = ":UTC  ";
    for (int h = 0; h < 24; ++h) {
        hours += ' ';
        hours += static_cast<char>('0' + h / 10);
        hours += static_cast<char>('0' + h % 10);
    }
    line(hours);
    for (const StationBlock& block : file.blocks) {
        line(block.stationLine);
        for (const FrequencyLine& f : block.lines)
            line(frequencyLineText(f));
        line(std::string(common::blockEndLine));
    }
    line(std::string(common::endMarker));
    return text;
}

} // namespace importer
