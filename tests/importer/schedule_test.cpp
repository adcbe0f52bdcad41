/*
 * Checks the chain that turns broadcasts into schedule files: marks are placed in frequency lines
 * of 48 half-hour cells, lines are gathered into station blocks, and broadcasts are shared out
 * among files by band, target region or station name. Small helpers build the input, and
 * broadcasts are passed on as a vector plus indexes into it. The planning tests share a fixture
 * whose state a test fills before planFiles runs; the resulting files are then checked for names,
 * order, crowding and lost or doubled broadcasts. The last test checks the finished text, line
 * endings and end mark included.
 */
#include <gtest/gtest.h>

#include <set>

#include "importer/grouping.h"
#include "importer/names.h"
#include "importer/schedule.h"

namespace {

using importer::Broadcast;
using importer::FrequencyLine;
using importer::Slots;

// Both ends are included, and slot k starts k half hours after 00:00 UTC: (24, 25) covers 12:00 to
// 13:00, and (24, 24) only the half hour from 12:00.
Slots halfHoursFrom(int first, int last) {
    Slots s;
    for (int k = first; k <= last; ++k)
        s.set(k);
    return s;
}

std::string cellsOf(const FrequencyLine& line) {
    return std::string(line.cells.begin(), line.cells.end());
}

// The marks of a case go one after another into the same growing vector of lines, so their order
// decides which line a letter lands on.
TEST(Marks, AConflictInACellGivesASecondLine) {
    struct Mark {
        int first, last;
        char letter;
    };
    struct Case {
        const char* what;
        std::vector<Mark> marks;
        std::vector<std::string> lines; // cells of each line, 48 a line
    };
    // Builds an expected line from its marked slots only; the other cells hold '.', the sign of a
    // free cell.
    auto cells = [](std::initializer_list<std::pair<int, char>> marks) {
        std::string c(48, '.');
        for (auto [slot, letter] : marks)
            c[slot] = letter;
        return c;
    };
    // A mark takes the first line where none of its open cells holds another letter. It is not cut
    // up to fill free cells: with E in 24-25, an F for 25-26 goes to the second line whole, though
    // 26 is free on the first. Cells that already show the letter on some line are dropped
    // beforehand: with E in 24-25 and F in 26-27, an E for 25-26 leaves only 26 for the second
    // line.
    const Case cases[] = {
        {"one broadcast", {{24, 25, 'E'}}, {cells({{24, 'E'}, {25, 'E'}})}},
        {"two at other times", {{24, 24, 'E'}, {26, 26, 'F'}}, {cells({{24, 'E'}, {26, 'F'}})}},
        {"same language overlapping",
         {{24, 25, 'E'}, {25, 26, 'E'}},
         {cells({{24, 'E'}, {25, 'E'}, {26, 'E'}})}},
        {"two languages at once",
         {{24, 24, 'E'}, {24, 24, 'F'}},
         {cells({{24, 'E'}}), cells({{24, 'F'}})}},
        {"a conflict in one cell only",
         {{24, 25, 'E'}, {25, 26, 'F'}},
         {cells({{24, 'E'}, {25, 'E'}}), cells({{25, 'F'}, {26, 'F'}})}},
        {"the third fills the first line's gap",
         {{24, 24, 'E'}, {24, 24, 'F'}, {30, 30, 'F'}},
         {cells({{24, 'E'}, {30, 'F'}}), cells({{24, 'F'}})}},
        {"three at once",
         {{0, 47, 'E'}, {0, 0, 'F'}, {0, 0, 'G'}},
         {std::string(48, 'E'), cells({{0, 'F'}}), cells({{0, 'G'}})}},
        {"a letter already on another line is not marked again",
         {{24, 25, 'E'}, {26, 27, 'F'}, {25, 26, 'E'}},
         {cells({{24, 'E'}, {25, 'E'}, {26, 'F'}, {27, 'F'}}), cells({{26, 'E'}})}},
        {"nothing left to mark",
         {{24, 27, 'E'}, {25, 26, 'E'}},
         {cells({{24, 'E'}, {25, 'E'}, {26, 'E'}, {27, 'E'}})}},
    };
    for (const Case& c : cases) {
        std::vector<FrequencyLine> lines;
        for (const Mark& m : c.marks)
            importer::placeMark(lines, "6000", halfHoursFrom(m.first, m.last), m.letter);
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // vectors.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(cellsOf(lines[k]), c.lines[k]) << c.what << ", line " << k + 1;
            EXPECT_EQ(lines[k].frequencyField, "6000");
        }
    }
}

// A cell's place in the text is 7 + k + k / 2, counted from 0: seven characters for the frequency,
// then a space after every two cells. Cell 27 gives 7 + 27 + 13 = 47, which is column 48, and cell
// 47 gives 77, the last character of 78.
TEST(Marks, TheFrequencyLineKeepsTheColumns) {
    FrequencyLine line;
    line.frequencyField = "9535";
    line.cells.fill('.');
    line.cells[0] = 'E';  // 00:00 UTC: column 8
    line.cells[27] = 'F'; // 13:30 UTC: column 48
    line.cells[47] = 'G'; // 23:30 UTC: column 78
    std::string text = importer::frequencyLineText(line);
    ASSERT_EQ(text.size(), 78u);
    EXPECT_EQ(text.substr(0, 7), "9535   ");
    EXPECT_EQ(text[7], 'E');
    EXPECT_EQ(text[47], 'F');
    EXPECT_EQ(text[77], 'G');
    // Counts columns from 1, hence the - 1 in the index. The first space is column 10, after the
    // two cells of hour 0 in columns 8 and 9, and the last is column 76.
    for (int separator = 10; separator < 78; separator += 3)
        EXPECT_EQ(text[separator - 1], ' ');
}

// Country and target are the same for every broadcast made here, so tests vary only frequency,
// station, hours and letter. A test that needs another target overwrites it afterwards.
Broadcast broadcast(double khz, const std::string& station, Slots slots, char letter) {
    Broadcast b;
    b.khz = khz;
    b.frequencyField = importer::frequencyFieldOf(khz);
    b.stationName = station;
    b.country = "G";
    b.target = "Eu";
    b.slots = slots;
    b.languageCodes = {std::string(1, letter)};
    b.letters = std::string(1, letter);
    return b;
}

// buildBlocks takes the indexes of the broadcasts to use, not the broadcasts themselves; this
// selects the whole vector.
std::vector<int> all(const importer::Broadcasts& broadcasts) {
    std::vector<int> indexes;
    for (std::size_t k = 0; k < broadcasts.size(); ++k)
        indexes.push_back(static_cast<int>(k));
    return indexes;
}

// Two limits can end a block: its number of lines and the number of frequencies on the air in the
// same half hour. The cases at 12:00 press the second limit, and those spread over the day the
// first.
TEST(Blocks, AStationIsSplitWhereTheViewerCouldNotShowIt) {
    struct Case {
        const char* what;
        int frequencies;
        bool atOnce; // all on the air at 12:00, or each at its own half hour
    };
    const Case cases[] = {
        {"a few frequencies", 5, true},
        {"more on the air at once than a result line shows", 20, true},
        {"more frequencies than a block holds", 450, false},
        {"exactly a block", common::maxBlockLines - 1, false},
    };
    for (const Case& c : cases) {
        importer::Broadcasts broadcasts;
        // Steps of 5 kHz give each broadcast a frequency of its own, so the distinct frequencies
        // found later must equal c.frequencies. With k % 48, a run of 48 broadcasts adds just one
        // to each half hour.
        for (int k = 0; k < c.frequencies; ++k)
            broadcasts.push_back(
                broadcast(5000 + 5 * k, "Big Radio",
                          halfHoursFrom(c.atOnce ? 24 : k % 48, c.atOnce ? 24 : k % 48), 'E'));
        std::vector<importer::StationBlock> blocks =
            importer::buildBlocks(broadcasts, all(broadcasts));
        std::set<std::string> frequencies;
        for (const importer::StationBlock& block : blocks) {
            // The name is padded so that the country starts at index 23: 9 characters of name, 12
            // spaces and 2 more.
            EXPECT_EQ(block.stationLine, "Big Radio" + std::string(12, ' ') + "  G") << c.what;
            // The 1 is the station line, which counts towards the block's limit along with its
            // frequency lines.
            EXPECT_LE(1 + static_cast<int>(block.lines.size()), common::maxBlockLines) << c.what;
            int onAtNoon = 0;
            for (const FrequencyLine& l : block.lines)
                onAtNoon += l.cells[24] == 'E';
            EXPECT_LE(onAtNoon, common::maxOnAirInLine) << c.what;
            for (const FrequencyLine& l : block.lines)
                frequencies.insert(l.frequencyField);
        }
        EXPECT_EQ(static_cast<int>(frequencies.size()), c.frequencies) << c.what;
        // Both branches divide and round up. With eight at once allowed, 20 frequencies at noon
        // give (20 + 7) / 8 = 3 blocks. In the other branch a block has room for maxBlockLines - 1
        // frequencies, since the station line takes one place, so exactly that many still give one
        // block.
        int expectedBlocks =
            c.atOnce ? (c.frequencies + common::maxOnAirInLine - 1) / common::maxOnAirInLine
                     : (c.frequencies + common::maxBlockLines - 2) / (common::maxBlockLines - 1);
        EXPECT_EQ(static_cast<int>(blocks.size()), expectedBlocks) << c.what;
    }
}

// What counts is the busiest half hour, not the number of frequencies: twelve in two groups of six
// at different hours stay in one block. Each frequency has one language here, so a block's lines
// equal its frequencies.
TEST(Blocks, SplitOnlyWhereMoreThanEightAreOnTheAirAtOnce) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> halfHours; // first and last of each frequency
        std::vector<int> frequenciesOfBlocks;       // frequencies in each block
    };
    auto many = [](int count, int first, int last) {
        return std::vector<std::pair<int, int>>(static_cast<std::size_t>(count), {first, last});
    };
    auto joined = [](std::vector<std::pair<int, int>> a,
                     const std::vector<std::pair<int, int>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"eight at once", many(8, 24, 25), {8}},
        {"twelve, never more than six at once", joined(many(6, 0, 5), many(6, 30, 35)), {12}},
        {"nine at once", many(9, 24, 24), {8, 1}},
        // The ninth goes into a second block, and the later ones, which meet
        // only the first eight at other hours, join the first block again.
        {"nine at once, then four at another hour",
         joined(joined(many(8, 24, 26), many(1, 24, 24)), many(4, 40, 41)),
         {12, 1}},
    };
    for (const Case& c : cases) {
        importer::Broadcasts broadcasts;
        for (std::size_t k = 0; k < c.halfHours.size(); ++k)
            broadcasts.push_back(
                broadcast(6000 + 5 * static_cast<int>(k), "Big Radio",
                          halfHoursFrom(c.halfHours[k].first, c.halfHours[k].second), 'E'));
        std::vector<importer::StationBlock> blocks =
            importer::buildBlocks(broadcasts, all(broadcasts));
        std::vector<int> sizes;
        for (const importer::StationBlock& block : blocks)
            sizes.push_back(static_cast<int>(block.lines.size()));
        EXPECT_EQ(sizes, c.frequenciesOfBlocks) << c.what;
    }
    // Two broadcasts of one frequency in one language count once.
    importer::Broadcasts broadcasts;
    for (int k = 0; k < 8; ++k)
        broadcasts.push_back(broadcast(6000 + 5 * k, "Big Radio", halfHoursFrom(24, 25), 'E'));
    // At slot 25 nine broadcasts are on the air but only eight frequencies. The second one on 6000
    // extends the E of the existing line to slot 26, so no ninth line and no second block arise.
    broadcasts.push_back(broadcast(6000, "Big Radio", halfHoursFrom(25, 26), 'E'));
    std::vector<importer::StationBlock> blocks = importer::buildBlocks(broadcasts, all(broadcasts));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].lines.size(), 8u);
}

// The input is deliberately out of order. Frequencies must be sorted as numbers, since as text
// "11720" would come before "6000". The two broadcasts on 6000 do not overlap and share one line,
// with slot 2 left free between them: "FF.GG".
TEST(Blocks, StationsInNameOrderFrequenciesAscending) {
    importer::Broadcasts broadcasts = {
        broadcast(9535, "Zulu Radio", halfHoursFrom(0, 1), 'E'),
        broadcast(11720, "Alpha Radio", halfHoursFrom(0, 1), 'E'),
        broadcast(6000, "Alpha Radio", halfHoursFrom(0, 1), 'F'),
        broadcast(6000, "Alpha Radio", halfHoursFrom(3, 4), 'G'),
    };
    auto blocks = importer::buildBlocks(broadcasts, all(broadcasts));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].stationLine.substr(0, 11), "Alpha Radio");
    ASSERT_EQ(blocks[0].lines.size(), 2u);
    EXPECT_EQ(blocks[0].lines[0].frequencyField, "6000");
    EXPECT_EQ(cellsOf(blocks[0].lines[0]).substr(0, 5), "FF.GG");
    EXPECT_EQ(blocks[0].lines[1].frequencyField, "11720");
    EXPECT_EQ(blocks[1].stationLine.substr(0, 10), "Zulu Radio");
}

// An empty or unknown target falls back to WORLD. NAO does so too, although it shares its first
// two letters with NAf and NAm, so a code must not be matched by its beginning alone.
TEST(Regions, TargetCodesOfTheWorld) {
    struct Case {
        const char* target;
        const char* region;
    };
    const Case cases[] = {{"Eu", "EUROPE"},    {"WEu", "EUROPE"}, {"RUS", "EUROPE"},
                          {"NAf", "AFRICA"},   {"ME", "MIDEAST"}, {"SAs", "S-ASIA"},
                          {"FE", "E-ASIA"},    {"CHN", "E-ASIA"}, {"SEA", "SE-ASIA"},
                          {"NAm", "AMERICAS"}, {"B", "AMERICAS"}, {"Oc", "PACIFIC"},
                          {"", "WORLD"},       {"NAO", "WORLD"},  {"Xyz", "WORLD"}};
    for (const Case& c : cases)
        EXPECT_STREQ(importer::regions()[importer::regionOf(c.target)].name, c.region) << c.target;
}

TEST(Bands, CoverEveryFrequencyOnce) {
    std::vector<importer::Band> bands = importer::bands();
    // Sorted by frequency here because the bands' own order need not be ascending: files by band
    // come out with shortwave first and LW-MW last. Once sorted, each band must start exactly
    // where the one before ends, which rules out both gaps and overlaps.
    std::sort(bands.begin(), bands.end(),
              [](const auto& a, const auto& b) { return a.lowKhz < b.lowKhz; });
    EXPECT_EQ(bands.front().lowKhz, 0);
    for (std::size_t k = 1; k < bands.size(); ++k)
        EXPECT_EQ(bands[k].lowKhz, bands[k - 1].highKhz);
    EXPECT_GT(bands.back().highKhz, 1e6);
    // Bands and regions can each give a file of their own, so even before any crowded one is split
    // their number must fit the limit on files.
    EXPECT_LE(static_cast<int>(bands.size()), importer::maxScheduleFiles);
    EXPECT_LE(static_cast<int>(importer::regions().size()), importer::maxScheduleFiles);
}

// Plans for broadcasts made by a test, in a given grouping.
struct PlanTest : testing::Test {
    // Every test gets a fresh fixture, so the state starts without broadcasts. Tests that leave
    // the grouping alone are planned by band.
    importer::ImporterState s;
    // Holds the reason when planFiles returns false.
    std::string message;
    // n stations on the air in English at 12:00, from khz on in steps of 5 kHz.
    void crowd(int n, double khz, const std::string& prefix = "Station") {
        // Numbers from 1000 keep the same width, so name order is also the order of creation and
        // of rising frequency. Each station has a single broadcast, which makes stations and
        // broadcasts equal in number.
        for (int k = 0; k < n; ++k)
            s.broadcasts.push_back(broadcast(khz + 5 * k, prefix + " " + std::to_string(1000 + k),
                                             halfHoursFrom(24, 24), 'E'));
    }
    std::vector<std::string> names() {
        std::vector<std::string> n;
        for (const auto& f : s.files)
            n.push_back(f.name);
        return n;
    }
    // Every broadcast in exactly one file.
    void expectEveryBroadcastOnce() {
        // Counts instead of just marking, so that a broadcast left out (0) and one put into two
        // files (2) both fail.
        std::vector<int> seen(s.broadcasts.size(), 0);
        for (const auto& f : s.files)
            for (int i : f.broadcasts)
                ++seen[i];
        for (std::size_t k = 0; k < seen.size(); ++k)
            EXPECT_EQ(seen[k], 1) << "broadcast " << k;
    }
};

// 5800 and 6000 both fall in the 49 m band, hence five broadcasts but four files, the first with
// two stations.
TEST_F(PlanTest, ByBandShortwaveFirstEmptyBandsLeftOut) {
    s.broadcasts = {broadcast(9535, "A", halfHoursFrom(0, 0), 'E'),
                    broadcast(531, "B", halfHoursFrom(0, 0), 'E'),
                    broadcast(6000, "C", halfHoursFrom(0, 0), 'E'),
                    broadcast(21500, "D", halfHoursFrom(0, 0), 'E'),
                    broadcast(5800, "E", halfHoursFrom(0, 0), 'E')};
    ASSERT_TRUE(importer::planFiles(s, message)) << message;
    EXPECT_EQ(names(), (std::vector<std::string>{"49M.LOG", "31M.LOG", "16-11M.LOG", "LW-MW.LOG"}));
    EXPECT_EQ(s.files[0].stations, 2);
    expectEveryBroadcastOnce();
}

// All 180 stations are on the air at 12:00. The 150 from 5900 to 6645 kHz are too many for one
// file and give two numbered ones; the 30 from 9400 kHz fit, so 31M keeps its plain name.
TEST_F(PlanTest, ACrowdedBandIsSplitUntilTheViewerCanPageIt) {
    crowd(30, 9400);
    crowd(150, 5900);
    ASSERT_TRUE(importer::planFiles(s, message)) << message;
    EXPECT_EQ(names(), (std::vector<std::string>{"49M-1.LOG", "49M-2.LOG", "31M.LOG"}));
    int stations = 0;
    for (const auto& f : s.files) {
        EXPECT_LE(importer::mostOnAir(s.broadcasts, f.broadcasts), common::maxPagedResults)
            << f.name;
        stations += f.stations;
    }
    // The sum works because no station has two broadcasts; a station present in two files would be
    // counted in both.
    EXPECT_EQ(stations, 180);
    EXPECT_EQ(s.files[0].stations + s.files[1].stations, 150);
    // The lower half of the band first.
    EXPECT_LT(s.broadcasts[s.files[0].broadcasts.back()].khz,
              s.broadcasts[s.files[1].broadcasts.front()].khz);
    expectEveryBroadcastOnce();
}

// A thousand stations at the same half hour need more files than there are keys. Planning must
// then fail with a message that names the keys, not drop stations or overfill a file.
TEST_F(PlanTest, MoreFilesThanKeysAreRefused) {
    crowd(1000, 5900);
    EXPECT_FALSE(importer::planFiles(s, message));
    EXPECT_NE(message.find("F1 to F9"), std::string::npos) << message;
}

// Files follow the order of the regions, not of the input, and regions without broadcasts get
// none. CHN and FE both belong to E-ASIA, so the third file has two stations; the empty target
// goes to WORLD.
TEST_F(PlanTest, ByTargetOneFileARegion) {
    s.options.grouping = importer::Grouping::target;
    const char* targets[] = {"CHN", "Eu", "NAm", "", "FE", "WAf"};
    for (const char* t : targets) {
        s.broadcasts.push_back(
            broadcast(6000, std::string("Radio ") + t, halfHoursFrom(0, 0), 'E'));
        s.broadcasts.back().target = t;
    }
    ASSERT_TRUE(importer::planFiles(s, message)) << message;
    EXPECT_EQ(names(), (std::vector<std::string>{"EUROPE.LOG", "AFRICA.LOG", "E-ASIA.LOG",
                                                 "AMERICAS.LOG", "WORLD.LOG"}));
    EXPECT_EQ(s.files[2].stations, 2);
    expectEveryBroadcastOnce();
}

// Each of the 26 stations has four broadcasts, so a cut made by counting broadcasts could fall
// inside a station.
TEST_F(PlanTest, ByStationRangesOfNamesAStationNeverCut) {
    s.options.grouping = importer::Grouping::station;
    for (char c = 'A'; c <= 'Z'; ++c)
        for (int k = 0; k < 4; ++k)
            s.broadcasts.push_back(
                broadcast(6000 + 5 * k, std::string(1, c) + " Radio", halfHoursFrom(k, k), 'E'));
    ASSERT_TRUE(importer::planFiles(s, message)) << message;
    ASSERT_LE(static_cast<int>(s.files.size()), importer::maxScheduleFiles);
    ASSERT_GE(s.files.size(), 2u);
    std::set<std::string> fileNames, stations;
    std::string previousLast;
    for (const auto& f : s.files) {
        EXPECT_TRUE(fileNames.insert(f.name).second) << f.name;
        const std::string& first = s.broadcasts[f.broadcasts.front()].stationName;
        const std::string& last = s.broadcasts[f.broadcasts.back()].stationName;
        // A file is named after the initials of its first and last station, as in A-F.LOG, or
        // after one letter when both are the same.
        EXPECT_EQ(f.name, first.substr(0, 1) +
                              (first[0] == last[0] ? "" : "-" + last.substr(0, 1)) + ".LOG");
        // Strictly less, so a station that ends one file cannot begin the next. The empty
        // previousLast sorts before any name and lets the first file pass.
        EXPECT_LT(previousLast, first) << f.name;
        previousLast = last;
        for (int i : f.broadcasts)
            stations.insert(s.broadcasts[i].stationName);
    }
    EXPECT_EQ(stations.size(), 26u);
    expectEveryBroadcastOnce();
}

// All names here begin with "Radio", so initials alone would give every file the same name. The
// 150 crowd stations, all on the air at 12:00, force further splits among names that differ only
// in their digits.
TEST_F(PlanTest, FileNamesNeverRepeat) {
    // Station names that share their first letters, and crowds that split.
    s.options.grouping = importer::Grouping::station;
    for (int k = 0; k < 90; ++k)
        s.broadcasts.push_back(broadcast(6000 + 5 * (k % 7),
                                         "Radio Station " + std::to_string(100 + k),
                                         halfHoursFrom(k % 48, k % 48), 'E'));
    crowd(150, 9400, "Radio Crowd");
    ASSERT_TRUE(importer::planFiles(s, message)) << message;
    std::set<std::string> fileNames;
    for (const auto& f : s.files) {
        EXPECT_TRUE(fileNames.insert(f.name).second) << f.name;
        EXPECT_LE(importer::mostOnAir(s.broadcasts, f.broadcasts), common::maxPagedResults)
            << f.name;
    }
    EXPECT_GE(s.files.size(), 3u);
    expectEveryBroadcastOnce();
}

// The station and the source name both contain the end mark, which may appear only as the last
// line. In the station line it is expected in lower case, "=end=".
TEST(FileText, CommentsBlocksAndTheEndLine) {
    importer::ScheduleFile f;
    f.name = "49M.LOG";
    f.title = "49 m band";
    importer::Broadcasts broadcasts = {
        broadcast(6000, "Radio =End= One", halfHoursFrom(0, 0), 'E')};
    f.blocks = importer::buildBlocks(broadcasts, all(broadcasts));
    // The counts are set by hand because planFiles does not run here.
    f.stations = 1;
    f.frequencyLines = 1;
    std::string text = importer::scheduleText(f, "list=End=.csv", "2024-11-01 12:00 UTC");
    // Guards the substr below: with a shorter text the unsigned size() - 10 would wrap round and
    // substr would throw.
    ASSERT_GE(text.size(), 10u);
    EXPECT_EQ(text.substr(text.size() - 10), "~\r\n=End=\r\n");
    // find returns the first match, so finding it 7 characters from the end, "=End=" plus CR and
    // LF, shows that there is no earlier one.
    EXPECT_EQ(text.find("=End="), text.size() - 7) << "no other line may stop the builder";
    EXPECT_NE(text.find("\r\nRadio =end= One        G\r\n6000   E. .."), std::string::npos) << text;
    std::size_t lineFeeds = std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')), lineFeeds);
    EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos) << "no empty lines";
}

} // namespace
