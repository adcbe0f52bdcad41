// Whole importer runs in a scratch folder, and what the viewer and the builder
// read from the files they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "../builder/fixture.h"
#include "../viewer/support.h"
#include "common/files.h"
#include "common/text.h"
#include "support.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"

namespace {

using importertest::row;

// A broadcast of the test list, described by numbers so that the test can
// tell when it is on the air without the importer's help.
struct Row {
    // Whole kHz only, which lets the tests write the frequency with std::to_string and get the
    // text the files hold.
    int khz;
    int from, to; // minutes of the UTC day; to <= from runs past midnight
    std::string station;
    std::string language; // the list's codes
    std::string days;
};

// Minute 97 gives "0137", and 1440 gives "2400", the form the list uses for the end of the day.
std::string hhmm(int minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d", minutes / 60, minutes % 60);
    return text;
}

// Rows spread over two bands, four languages, every kind of time range.
std::vector<Row> testRows() {
    // Multiplying by 97, which shares no factor with 1440, gives sixty different start times
    // spread over the day. Lengths run from 15 to 314 minutes. Row 1, for example, is 5905 kHz
    // from minute 97 for 68 minutes, so 0137-0245, as "Radio B Service" in German.
    std::vector<Row> rows;
    const char* languages[] = {"E", "D", "F", "F,E", "S"};
    for (int k = 0; k < 60; ++k) {
        int from = (k * 97) % 1440;
        int length = 15 + (k * 53) % 300;
        Row r;
        r.khz = (k % 2 ? 5900 : 9400) + 5 * (k % 17);
        r.from = from;
        // The remainder carries a broadcast past midnight: row 14 starts at 1358 and lasts 157
        // minutes, so it ends at 1515 - 1440 = 75, written 2238-0115.
        r.to = (from + length) % 1440;
        r.station = "Radio " + std::string(1, static_cast<char>('A' + k % 13)) + " Service";
        r.language = languages[k % 5];
        rows.push_back(r);
    }
    rows.push_back({6010, 0, 1440, "3AC Radio Monaco", "E", ""}); // all day
    rows.push_back({9410, 1380, 60,
                    "R\xE1"
                    "dio Pir\xE2"
                    "mide",
                    "S", ""});                                // across midnight
    rows.push_back({9420, 600, 630, "Radio Brief", "E", ""}); // ends on a half hour
    return rows;
}

// The station name field the viewer must show, for the names of testRows.
std::string shownName(const std::string& station) {
    // The expected forms are written out by hand and not taken from the importer, so a fault in
    // its name handling cannot hide itself. The other names of testRows fit into 21 columns
    // unchanged.
    if (station == "3AC Radio Monaco") return common::fixedField("Radio Monaco 3AC", 21);
    if (station == "R\xE1"
                   "dio Pir\xE2"
                   "mide")
        return common::fixedField("R\xA0"
                                  "dio Pir\x83"
                                  "mide",
                                  21);
    return common::fixedField(station, 21);
}

// Tells whether the half hour that starts at the given minute overlaps the broadcast. This follows
// the importer's slots, where one shared minute is enough, but works it out from minutes alone.
bool onAirAt(const Row& r, int minute) {
    int end = r.to == 0 ? 1440 : r.to;
    if (r.to == 1440 || (r.from == 0 && r.to == 1440)) return true;
    // Both ends are strict, so ranges that merely touch do not overlap. For 600 to 630 the half
    // hour at 600 counts; the one at 570 ends just as the broadcast starts, and the one at 630
    // begins as it stops.
    auto within = [&](int a, int b) { return minute + 30 > a && minute < b; };
    // A range past midnight is tested as two pieces. For 1380 to 60 these are 1380 to 1440 and 0
    // to 60, so the half hours at 1410 and at 30 both count.
    return end > r.from ? within(r.from, end) : within(r.from, 1440) || within(0, end);
}

// The code in the list and the letter in the viewer can differ, as D and G do for German, so the
// tests connect the two through the name.
const std::map<std::string, std::string> testLanguageNames = {
    {"E", "English"}, {"D", "German"}, {"F", "French"}, {"S", "Spanish"}};

bool inLanguage(const Row& r, const std::string& name) {
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = r.language.find(',', start);
        // For the last code comma is npos, and the huge length that results makes substr run to
        // the end. In "F,E" the first pass takes "F", the second starts at 2 and takes "E".
        if (testLanguageNames.at(r.language.substr(start, comma - start)) == name) return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

struct RunTest : viewertest::ViewerTest {
    importertest::Run run;
    // Writes the list only; a test calls it before it runs the importer.
    void writeTestList() {
        std::vector<std::string> rows;
        for (const Row& r : testRows())
            rows.push_back(row(std::to_string(r.khz), hhmm(r.from) + "-" + hhmm(r.to), r.days, "G",
                               r.station, r.language));
        importertest::writeList("LIST.CSV", rows);
    }
    // Every name in the current folder, so that a file left behind by a run shows up as well. The
    // names are sorted because a directory iterator promises no order; capitals come before small
    // letters.
    std::vector<std::string> folderNames() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator("."))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The stations the viewer lists for a file at a UTC time and a letter.
    std::set<std::string> viewerLists(const std::string& file, int minute, char letter) {
        v.view.displayStarted = 1;
        // Any date will do, since the rows of testRows have no days; only the time matters.
        console::setClock(viewer.backend, 2024, 11, 1, minute / 60, minute % 60, 0);
        // Names in the settings carry a blank at the end, as in "49M.LOG ", and the viewer gets
        // the file name in that form here.
        v.results.logFileName = file + " ";
        v.results.languageLetter = std::string(1, letter);
        // The letters are numbered from 1, and 'A' is 64 + 1.
        v.results.languageName = v.settings.languageNames[letter - 64];
        viewer::show(v, viewer::loadLogFile(v));
        std::set<std::string> stations;
        // Result lines count from 1. The first 21 columns are the station field, and the set
        // merges a station that is listed on several frequencies.
        for (int k = 1; k <= v.results.resultCount; ++k)
            stations.insert(v.results.resultLines[k].substr(0, 21));
        return stations;
    }
};

// Compares the viewer's list with the test's own reckoning for each file, language and half hour
// of the day. It covers the whole way, from the list through the importer's files to what the
// viewer shows.
TEST_F(RunTest, TheViewerListsTheStationsOnTheAir) {
    writeTestList();
    ASSERT_EQ(run.run({"LIST.CSV"}), 0) << run.err.str();
    // One file for each band that has broadcasts, the configuration, the list itself and nothing
    // else.
    EXPECT_EQ(folderNames(),
              (std::vector<std::string>{"31M.LOG", "49M.LOG", "CONFIG.TRV", "LIST.CSV"}));
    prepare(importertest::linesOf(importertest::readFile("CONFIG.TRV")));
    std::map<std::string, char> letterOf;
    // '@' is the character before 'A', so k = 1 gives 'A'. Letters without a language share one
    // name and overwrite each other here, which does no harm, since only the four test languages
    // are looked up.
    for (int k = 1; k <= 26; ++k)
        letterOf[common::withoutTrailingBlanks(v.settings.languageNames[k])] = '@' + k;
    struct Band {
        const char* file;
        int low, high;
    };
    // The limits are wider than the bands and serve only to divide the test's own rows, which lie
    // from 5900 to 6010 and from 9400 to 9480 kHz.
    const Band bands[] = {{"49M.LOG", 5800, 7000}, {"31M.LOG", 9000, 11000}};
    int checked = 0, nonEmpty = 0;
    for (const Band& band : bands) {
        for (const auto& [code, name] : testLanguageNames) {
            // Without this check operator[] would add a missing name with the letter zero, and the
            // viewer would be asked for a language that does not exist.
            ASSERT_TRUE(letterOf.count(name)) << name;
            for (int minute = 0; minute < 1440; minute += 30) {
                std::set<std::string> expected;
                for (const Row& r : testRows())
                    if (r.khz >= band.low && r.khz < band.high && inLanguage(r, name) &&
                        onAirAt(r, minute))
                        expected.insert(shownName(r.station));
                EXPECT_EQ(viewerLists(band.file, minute, letterOf[name]), expected)
                    << band.file << " at " << hhmm(minute) << " in " << name;
                ++checked;
                nonEmpty += !expected.empty();
            }
        }
    }
    // Two files, four languages and 48 half hours make 384 comparisons; fewer would mean that a
    // loop was cut short.
    EXPECT_EQ(checked, 2 * 4 * 48);
    // Two empty lists compare equal, so more than 128 of the comparisons must have stations in
    // them to prove anything.
    EXPECT_GT(nonEmpty, checked / 3) << "the test list should keep the viewer busy";
}

TEST_F(RunTest, TheBuilderListsEveryFrequencyOfEveryStation) {
    writeTestList();
    ASSERT_EQ(run.run({"LIST.CSV"}), 0) << run.err.str();
    buildertest::TestRun builder;
    ASSERT_EQ(builder.run("49M.LOG 31M.LOG"), 0) << builder.screen;
    std::set<std::string> expected;
    // An entry is the frequency in six columns, "- " and the station field, so the station starts
    // at column 8. The language plays no part in it.
    for (const Row& r : testRows())
        expected.insert(common::withoutTrailingBlanks(common::fixedField(std::to_string(r.khz), 6) +
                                                      "- " + shownName(r.station)));
    std::vector<std::string> lines = importertest::linesOf(importertest::readFile("KORVELIN.DAT"));
    // Makes sure that the end of the file can be taken off below without running in front of the
    // first line.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 1], "");
    EXPECT_EQ(lines[lines.size() - 2], "");
    std::set<std::string> listed(lines.begin(), lines.end() - 2);
    EXPECT_EQ(listed, expected);
    // The set above would swallow an entry listed twice, so the plain number of lines is compared
    // too.
    EXPECT_EQ(lines.size() - 2, expected.size()) << "each entry once";
}

TEST_F(RunTest, TheConfigurationHoldsTheFilesTheKeysAndTheLanguages) {
    writeTestList();
    ASSERT_EQ(run.run({"LIST.CSV"}), 0) << run.err.str();
    prepare(importertest::linesOf(importertest::readFile("CONFIG.TRV")));
    struct Case {
        int line;
        const char* value;
    };
    const Case cases[] = {{1, "TZ "},        {2, "TZ "},         {3, "10 "},
                          {4, "E "},         {5, "49M.LOG "},    {6, "31M.LOG "},
                          {7, "HELP "},      {14, "HELP "},      {15, "vi "},
                          {16, ""},          {21, "E=English "}, {23, "G=German "},
                          {22, "F=French "}, {35, "S=Spanish "}, {40, "X=Multilingual "},
                          {17, "A=(none) "}};
    for (const Case& c : cases)
        EXPECT_EQ(v.settings.configLines[c.line], c.value) << "line " << c.line;
    for (int n = 1; n <= 42; ++n) {
        if (n != 16) {
            EXPECT_FALSE(v.settings.configLines[n].empty()) << "line " << n;
        }
    }
    // Every setting has a comment above it.
    std::vector<std::string> lines = importertest::linesOf(importertest::readFile("CONFIG.TRV"));
    // A colon opens a comment line, which is also why a station name that begins with one has to
    // be changed.
    EXPECT_EQ(lines.back().substr(0, 1), ":");
    EXPECT_EQ(lines[0].substr(0, 1), ":");
    EXPECT_NE(importertest::readFile("CONFIG.TRV").find("Made by torv-import from LIST.CSV"),
              std::string::npos);
}

TEST_F(RunTest, AFixedOffsetWritesItsNumberAndTheLabelOfTheStandardTime) {
    writeTestList();
    ASSERT_EQ(run.run({"--utc-offset", "3.5", "LIST.CSV"}), 0) << run.err.str();
    prepare(importertest::linesOf(importertest::readFile("CONFIG.TRV")));
    EXPECT_EQ(v.settings.configLines[1], "UTC ");
    EXPECT_EQ(v.settings.configLines[2], "3.5 ");
    EXPECT_EQ(v.settings.utcOffset, 3.5);
    EXPECT_FALSE(v.settings.utcFromClock);
    EXPECT_FALSE(v.settings.zoneLabelFromClock);
    EXPECT_NE(run.out.str().find("CONFIG.TRV: zone UTC, UTC offset 3.5 (fixed)"), std::string::npos)
        << run.out.str();
}

TEST_F(RunTest, TheDefaultFollowsTheTimeZoneInBothSettings) {
    writeTestList();
    ASSERT_EQ(run.run({"LIST.CSV"}), 0) << run.err.str();
    prepare(importertest::linesOf(importertest::readFile("CONFIG.TRV")));
    EXPECT_TRUE(v.settings.utcFromClock);
    EXPECT_TRUE(v.settings.zoneLabelFromClock);
    std::string text = importertest::readFile("CONFIG.TRV");
    EXPECT_NE(text.find("daylight saving"), std::string::npos);
    // The summary shows what the time zone gives at the moment of the run, so this text holds only
    // where the local zone is UTC.
    EXPECT_NE(run.out.str().find("CONFIG.TRV: zone TZ (now UTC, UTC+0000), UTC from the time zone"),
              std::string::npos)
        << run.out.str();
}

TEST_F(RunTest, TheSummaryCountsWhatWasKeptAndLeftOut) {
    importertest::writeList("LIST.CSV", {
                                            row("6000", "1200-1300", "", "G", "Radio One", "E"),
                                            row("6000", "12-13", "", "G", "Radio Bad", "E"),
                                            row("6000", "1200-1300", "", "G", "Signal", "-TS"),
                                            row("6000", "1200-1300", "", "G", "Silent", ""),
                                            row("6000", "1200-1300", "Mo", "G", "Monday", "E"),
                                        });
    ASSERT_EQ(run.run({"--day", "Su", "LIST.CSV"}), 0) << run.err.str();
    std::string out = run.out.str();
    EXPECT_NE(out.find("5 broadcasts read from LIST.CSV, 1 kept"), std::string::npos) << out;
    for (const char* reason :
         {"malformed rows", "utility", "without a language code", "not on the air on that day"}) {
        std::size_t at = out.find(reason);
        ASSERT_NE(at, std::string::npos) << reason;
        // Cuts from the reason to the end of its line, where the count stands. The piece starts
        // with the reason, so it is never empty and back() is valid.
        std::string line = out.substr(at, out.find('\n', at) - at);
        EXPECT_EQ(line.back(), '1') << line;
    }
    // Malformed rows are named one by one in the error output, while the summary in the normal
    // output only counts them.
    EXPECT_NE(run.err.str().find("LIST.CSV line 3: time \"12-13\""), std::string::npos)
        << run.err.str();
    EXPECT_NE(out.find("F1  49M.LOG          1 stations     1 frequency lines"), std::string::npos)
        << out;
}

TEST_F(RunTest, DistinctStationsStayDistinctInTheFilesAndTheBuildersList) {
    struct Case {
        const char* listName;
        const char* khz;
        const char* stationLine; // as the file holds it
    };
    // In the file the station field fills 21 columns and two blanks follow. Where the field had to
    // be shortened, the whole name comes next and then the country; where the name fits, the
    // country follows at once, as for "China National Radio".
    const Case cases[] = {
        {"China National Radio 1", "9500", "China Nat. Radio 1     China National Radio 1  CHN"},
        {"China National Radio 11", "9510", "China Nat. Radio 11    China National Radio 11  CHN"},
        {"China National Radio 13", "9520", "China Nat. Radio 13    China National Radio 13  CHN"},
        {"China National Radio", "9530", "China National Radio   CHN"},
        {"CROSS La Garde Radio", "9540", "CROSS La Garde Radio   CHN"},
        {"CROSS La Garde Radio Wx", "9550", "CROSS La Garde R. Wx   CROSS La Garde Radio Wx  CHN"},
        {"Voice of the Islamic Republic of Iran", "9560",
         "Voice of the Isl Iran  Voice of the Islamic Republic of Iran  CHN"},
    };
    std::vector<std::string> rows;
    for (const Case& c : cases)
        rows.push_back(row(c.khz, "1200-1300", "", "CHN", c.listName, "M"));
    importertest::writeList("LIST.CSV", rows);
    // With --utility the utility filter drops no row, so all seven stations reach the file.
    ASSERT_EQ(run.run({"--utility", "LIST.CSV"}), 0) << run.err.str();
    std::vector<std::string> lines = importertest::linesOf(importertest::readFile("31M.LOG"));
    std::set<std::string> fields;
    for (const Case& c : cases) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.stationLine), lines.end()) << c.listName;
        fields.insert(std::string(c.stationLine).substr(0, 21));
    }
    EXPECT_EQ(fields.size(), std::size(cases));
    buildertest::TestRun builder;
    ASSERT_EQ(builder.run("31M.LOG"), 0) << builder.screen;
    std::vector<std::string> list = importertest::linesOf(importertest::readFile("KORVELIN.DAT"));
    std::set<std::string> stations;
    // Written as k + 2 < size because size - 2 would wrap round to a huge number for a list of
    // fewer than two lines. The two empty lines at the end must be left out: substr(8) throws on a
    // line shorter than that.
    for (std::size_t k = 0; k + 2 < list.size(); ++k)
        stations.insert(list[k].substr(8));
    EXPECT_EQ(stations.size(), std::size(cases)) << "one station of the list each";
}

// The list is refused before any output is made, so the folder still holds nothing but the list.
TEST_F(RunTest, AFileThatIsNoListIsRefusedAndNothingWritten) {
    importertest::writeFile("LIST.CSV", "Frequency,Time,Station\r\n6000,1200,Radio\r\n");
    EXPECT_EQ(run.run({"LIST.CSV"}), 1);
    EXPECT_NE(run.err.str().find("not an EiBi schedule list"), std::string::npos) << run.err.str();
    EXPECT_EQ(folderNames(), std::vector<std::string>{"LIST.CSV"});
}

TEST_F(RunTest, ExistingFilesAreReplacedOnlyWithForce) {
    writeTestList();
    // The name is in small letters on purpose: an existing file counts as the configuration
    // whatever its case.
    importertest::writeFile("config.trv", "mine\r\n");
    EXPECT_EQ(run.run({"LIST.CSV"}), 1);
    EXPECT_NE(run.err.str().find("config.trv"), std::string::npos) << run.err.str();
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"LIST.CSV", "config.trv"}));
    EXPECT_EQ(importertest::readFile("config.trv"), "mine\r\n");

    // A new Run for each start, so that the state and the messages of the refused one do not mix
    // with those of the next.
    importertest::Run forced;
    ASSERT_EQ(forced.run({"--force", "LIST.CSV"}), 0) << forced.err.str();
    // The existing file keeps its own spelling and is replaced under it; no second CONFIG.TRV
    // appears beside it.
    EXPECT_EQ(folderNames(),
              (std::vector<std::string>{"31M.LOG", "49M.LOG", "LIST.CSV", "config.trv"}));
    EXPECT_EQ(importertest::readFile("config.trv").substr(0, 12), ": CONFIG.TRV");

    // A schedule file of the same name is protected as well.
    importertest::Run again;
    std::string before = importertest::readFile("49M.LOG");
    // With the configuration gone, only the schedule files from the forced run can stop the next
    // one.
    std::filesystem::remove("config.trv");
    EXPECT_EQ(again.run({"LIST.CSV"}), 1);
    EXPECT_NE(again.err.str().find("49M.LOG"), std::string::npos) << again.err.str();
    // The configuration was free to be written, yet it is missing: one file in the way stops the
    // run before it writes any.
    EXPECT_FALSE(importertest::exists("CONFIG.TRV"));
    EXPECT_EQ(importertest::readFile("49M.LOG"), before);
}

TEST_F(RunTest, AFailedWriteLeavesTheFolderAsItWas) {
    writeTestList();
    // The bytes of a whole run, then runs that find the disk full before, inside
    // and at the very end of them.
    importertest::Run whole;
    // Written to a folder of its own, so that the sizes of the output can be added up apart from
    // the list. The folder is removed again, because folderNames would report it below.
    ASSERT_EQ(whole.run({"LIST.CSV", "WHOLE"}), 0) << whole.err.str();
    std::int64_t total = 0;
    for (const auto& e : std::filesystem::directory_iterator("WHOLE"))
        total += static_cast<std::int64_t>(e.file_size());
    std::filesystem::remove_all("WHOLE");
    importertest::writeFile("CONFIG.TRV", "old\r\n");
    // The limits are no room at all, a little, half of the output and one byte too few. The last
    // case fails only when nearly everything has been written, the point where a partial result
    // would be most likely to stay behind. All values are std::int64_t because a list in braces
    // needs one type for its elements.
    for (std::int64_t limit : {std::int64_t{0}, std::int64_t{100}, total / 2, total - 1}) {
        // The state holds only a pointer to it, so room must live as long as the run that uses it;
        // it is declared before failing for that reason.
        common::DiskRoom room{limit};
        importertest::Run failing;
        failing.s.diskRoom = &room;
        // --force is needed so that the run gets as far as writing; without it the old CONFIG.TRV
        // would stop it first.
        int status = failing.run({"--force", "LIST.CSV"});
        EXPECT_EQ(status, 1) << limit;
        EXPECT_NE(failing.err.str().find("no file was changed"), std::string::npos)
            << limit << ": " << failing.err.str();
        // Neither finished schedule files nor partly written ones may remain, and the old
        // configuration keeps its content.
        EXPECT_EQ(folderNames(), (std::vector<std::string>{"CONFIG.TRV", "LIST.CSV"})) << limit;
        EXPECT_EQ(importertest::readFile("CONFIG.TRV"), "old\r\n") << limit;
    }
}

TEST_F(RunTest, AMissingFolderIsMade) {
    writeTestList();
    // A plain file where a folder is wanted, both as the folder itself and as one above it.
    importertest::writeFile("PLAIN", "");
    struct Case {
        const char* folder;
        int status;
        // Null for the runs that succeed, where it is not read.
        const char* said; // in the error output, when the run fails
    } cases[] = {
        {"NEW", 0, nullptr},
        {"NEW2/SUB/DEEP", 0, nullptr}, // the folders above it too, as mkdir -p
        {"NEW3/SUB/", 0, nullptr},
        {"PLAIN", 1, "not a folder"},
        {"PLAIN/SUB", 1, "cannot make the folder"},
    };
    for (const Case& c : cases) {
        importertest::Run into;
        ASSERT_EQ(into.run({"LIST.CSV", c.folder}), c.status) << c.folder << ": " << into.err.str();
        if (c.status == 0) {
            // For "NEW3/SUB/" the path gets two slashes in a row, which the file system treats as
            // one.
            EXPECT_TRUE(importertest::exists(std::string(c.folder) + "/CONFIG.TRV")) << c.folder;
            EXPECT_TRUE(importertest::exists(std::string(c.folder) + "/49M.LOG")) << c.folder;
        } else {
            EXPECT_NE(into.err.str().find(c.said), std::string::npos) << c.folder;
        }
    }
}

TEST(Options, TheHelpNamesEveryOption) {
    for (const char* option : {"--by band", "--by target", "--by station", "--date", "--day",
                               "--irregular", "--utility", "--khz", "--languages", "--force",
                               "--help", "--version", "LIST.csv [FOLDER]", "Exit status"})
        EXPECT_NE(std::string(importer::usageText).find(option), std::string::npos) << option;
}

// The table checks single command lines for acceptance and for the message; the calls after it
// check what ends up in the options.
TEST(Options, CommandLines) {
    struct Case {
        std::vector<std::string> arguments;
        bool valid;
        const char* message; // part of it, for invalid lines
    };
    // A value that begins with "-" is still the value of the option before it, as in "--utc-offset
    // -1". An option without a value is refused only at the end of the line, where nothing follows
    // it.
    const Case cases[] = {
        {{"LIST.CSV"}, true, ""},
        {{"LIST.CSV", "DIR"}, true, ""},
        {{"--by", "target", "--day", "Mo", "--utility", "--khz", "5900-6200", "--force", "L"},
         true,
         ""},
        {{}, false, "no list"},
        {{"A", "B", "C"}, false, "more than"},
        {{"--by", "country", "L"}, false, "--by takes"},
        {{"--by"}, false, "needs a value"},
        {{"--day", "Someday", "L"}, false, "--day takes"},
        {{"--khz", "6200-5900", "L"}, false, "--khz takes"},
        {{"--khz", "abc", "L"}, false, "--khz takes"},
        {{"--frobnicate", "L"}, false, "unknown option"},
        {{"--utc-offset", "-1", "L"}, true, ""},
        {{"--utc-offset", "-5.5", "L"}, false, "--utc-offset takes"}, // read as -5
        {{"--utc-offset", "5.75", "L"}, false, "--utc-offset takes"},
        {{"--utc-offset", "TZ", "L"}, false, "--utc-offset takes"},
        {{"L", "--utc-offset"}, false, "needs a value"},
        // The GNU forms: a value after "=", and "--" before names that begin with "-".
        {{"--by=target", "--day=Mo", "--khz=5900-6200", "--languages=L.TXT", "L"}, true, ""},
        {{"--khz=", "L"}, false, "--khz takes"},
        {{"--khz=6200-5900", "L"}, false, "--khz takes"},
        {{"--by=", "L"}, false, "--by takes"},
        {{"--utc-offset=-1", "L"}, true, ""},
        {{"--utc-offset=5.75", "L"}, false, "--utc-offset takes"},
        {{"--force=yes", "L"}, false, "--force takes no value"},
        {{"--utility=", "L"}, false, "--utility takes no value"},
        {{"--frobnicate=1", "L"}, false, "unknown option --frobnicate"},
        {{"--", "-L.CSV"}, true, ""},
        {{"--", "-L.CSV", "--force"}, true, ""},
        {{"--", "L", "D", "E"}, false, "more than"},
        {{"--"}, false, "no list"},
        {{"-L.CSV", "--"}, false, "unknown option"},
    };
    for (const Case& c : cases) {
        // New options and flags for each line, so that nothing set by one case carries over into
        // the next.
        importer::Options o;
        std::string message;
        bool help = false, version = false;
        EXPECT_EQ(importer::parseOptions(c.arguments, o, message, help, version), c.valid)
            << c.message;
        if (!c.valid) {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    importer::Options o;
    std::string message;
    bool help = false, version = false;
    ASSERT_TRUE(importer::parseOptions({"--by", "station", "--khz", "100-200.5", "L.CSV", "D"}, o,
                                       message, help, version));
    EXPECT_EQ(o.grouping, importer::Grouping::station);
    EXPECT_TRUE(o.khzFilter);
    EXPECT_EQ(o.lowKhz, 100);
    // Exact comparison is fine here, since 100 and 200.5 have exact binary forms.
    EXPECT_EQ(o.highKhz, 200.5);
    EXPECT_EQ(o.listPath, "L.CSV");
    EXPECT_EQ(o.folder, "D");
    // Asking for help is not an error: the call succeeds and reports it through the flag, even
    // after the list name.
    ASSERT_TRUE(importer::parseOptions({"L.CSV", "--help"}, o, message, help, version));
    EXPECT_TRUE(help);

    // The attached values are those of the separate form; after "--" every argument,
    // "--force" too, is a name, and "=" is part of a name.
    importer::Options attached;
    ASSERT_TRUE(importer::parseOptions({"--by=station", "--khz=100-200.5", "--day=We", "L.CSV"},
                                       attached, message, help, version));
    EXPECT_EQ(attached.grouping, importer::Grouping::station);
    EXPECT_EQ(attached.lowKhz, 100);
    EXPECT_EQ(attached.highKhz, 200.5);
    // Wednesday is 2, as days count from Monday as 0.
    EXPECT_EQ(attached.weekday, 2);
    EXPECT_EQ(attached.listPath, "L.CSV");
    importer::Options ended;
    ASSERT_TRUE(
        importer::parseOptions({"--force", "--", "--by=x", "-"}, ended, message, help, version));
    EXPECT_TRUE(ended.force);
    // The grouping stays at its default, which shows that "--by=x" was taken as a name and not as
    // an option.
    EXPECT_EQ(ended.grouping, importer::Grouping::band);
    EXPECT_EQ(ended.listPath, "--by=x");
    EXPECT_EQ(ended.folder, "-");
    importer::Options named;
    // Here "--" stands where --by expects its value, so it is taken as that value and refused as a
    // grouping; it does not end the options. "A=B.CSV" before it passes as a name, since the "="
    // has a meaning only in options.
    ASSERT_TRUE(importer::parseOptions({"A=B.CSV", "--by", "--"}, named, message, help, version) ==
                false);
    EXPECT_NE(message.find("--by takes"), std::string::npos) << message;
}

} // namespace
