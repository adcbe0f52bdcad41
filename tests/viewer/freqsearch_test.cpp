/*
 * Exercises the frequency search at two levels. The SearchWindow tests feed list lines straight to
 * placeListLine and compare the ten slots it fills, without keys, files or a screen. The
 * SearchTest tests drive a whole viewer by typed keys: a digit starts the search, Enter reads
 * KORVELIN.DAT and draws the box, and one more key closes it and brings the former view back. They
 * check the page, the bells and the open descriptors, and that a list which cannot be read costs a
 * message and a key but not the session.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

#include "common/text.h"
#include "support.h"
#include "viewer/freqsearch.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

// An entry line of the frequency list: the frequency field, "- ", the station.
std::string entry(const std::string& frequency, const std::string& station) {
    // The frequency is padded to 6 characters, so 9535 gives "9535  - Radio Example" and the
    // dashes line up.
    return common::fixedField(frequency, 6) + "- " + station;
}

// The frequency list of two log files: three entries and the trailer.
std::vector<std::string> exampleList() {
    return {entry("9535", "Radio Example"), entry("9535", "Sample Service"),
            entry("11720", "Radio Example"), "", ""};
}

// count entries of rising frequency from first in steps of step, then the trailer.
std::vector<std::string> risingList(int count, int first = 1000, int step = 10) {
    // The result has count + 2 lines, and index i holds first + i * step: with the defaults, index
    // 15 is 1150, the sixteenth line.
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(
            entry(std::to_string(first + i * step), "Station " + std::to_string(i + 1)));
    lines.push_back("");
    lines.push_back("");
    return lines;
}

// The window that the search fills from the list (whose last line is the one
// whose read reaches the end of the file), and how many lines it took.
struct Window {
    // Slots are numbered from 1, hence the extra element; slot 0 is not compared.
    std::array<std::string, viewer::searchWindowSlots + 1> slots;
    int linesTaken = 0;
};

Window searchLines(const std::vector<std::string>& list, const std::string& typed) {
    viewer::ViewerState v;
    v.search.searchText = typed;
    v.search.matchSeen = false;
    v.search.searchValue = viewer::searchValueOf(typed);
    // The typed text, its value and the cleared match flag have to be in place before the first
    // line is offered; clearSearchWindow gives the slot at which filling starts.
    int slot = viewer::clearSearchWindow(v);
    Window w;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Counted before the call, so the line that completes the window is included.
        ++w.linesTaken;
        if (viewer::placeListLine(v, slot, list[i], i + 1 == list.size())) break;
    }
    w.slots = v.search.searchWindow;
    return w;
}

std::string marker(const std::string& typed) {
    return typed + "  - not found";
}

TEST(SearchWindow, TheTenLinesAroundThePlaceOfTheFrequency) {
    std::vector<std::string> rising = risingList(30); // 1000, 1010, ... 1290
    std::vector<std::string> eightMatches = risingList(19);
    eightMatches.resize(19);
    for (int i = 0; i < 8; ++i)
        eightMatches.push_back(entry("6000", "Match " + std::to_string(i + 1)));
    for (const std::string& line : risingList(3, 7000))
        eightMatches.push_back(line);
    std::vector<std::string> five = risingList(5);
    // Six dashes give no number, so this entry has the value 0, the same as an empty search text.
    std::vector<std::string> withZero = {entry("------", "No Frequency"), entry("9535", "Radio")};
    withZero.push_back("");
    withZero.push_back("");
    // The entry is also the last line here, and the last line is not taken as a match: the search
    // for 9535 gives the marker with the line below it.
    std::vector<std::string> oneLine = {entry("9535", "Radio Example")};
    std::vector<std::string> justTrailer = {"", ""};
    std::vector<std::string> longLines = risingList(3);
    longLines[1] = entry("1010", "A station name that is much longer than the field");

    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::string typed;
        std::vector<std::string> expected; // slots 1 to 10
        int linesTaken;                    // lines read before the box is shown
    } cases[] = {
        {"found: both lines of the value, then the next",
         exampleList(),
         "9535",
         {exampleList()[0], exampleList()[1], exampleList()[2], "", "", "", "", "", "", ""},
         5},
        {"not found between entries: the marker before the first greater one",
         exampleList(),
         "10000",
         {exampleList()[0], exampleList()[1], marker("10000"), exampleList()[2], "", "", "", "", "",
          ""},
         5},
        {"not found in the middle of a long list: four before, marker, five after",
         rising,
         "1155", // between 1150 (line 16) and 1160 (line 17)
         {rising[12], rising[13], rising[14], rising[15], marker("1155"), rising[16], rising[17],
          rising[18], rising[19], rising[20]},
         21},
        {"found at the twentieth line with eight matches",
         eightMatches,
         "6000",
         {eightMatches[15], eightMatches[16], eightMatches[17], eightMatches[18], eightMatches[19],
          eightMatches[20], eightMatches[21], eightMatches[22], eightMatches[23], eightMatches[24]},
         25},
        {"above every entry: the last three, the marker, the trailer's first line",
         five,
         "99999",
         {five[2], five[3], five[4], marker("99999"), "", "", "", "", "", ""},
         7},
        {"below every entry: the marker, then the first nine lines",
         rising,
         "5",
         {marker("5"), rising[0], rising[1], rising[2], rising[3], rising[4], rising[5], rising[6],
          rising[7], rising[8]},
         9},
        {"an empty search looks for 0: the marker on top",
         exampleList(),
         "",
         {marker(""), exampleList()[0], exampleList()[1], exampleList()[2], "", "", "", "", "", ""},
         5},
        {"an empty search finds the lines of value 0",
         withZero,
         "",
         {withZero[0], withZero[1], "", "", "", "", "", "", "", ""},
         4},
        {"a colon ends the number: 9:5 searches for 9",
         exampleList(),
         "9:5",
         {marker("9:5"), exampleList()[0], exampleList()[1], exampleList()[2], "", "", "", "", "",
          ""},
         5},
        {"a frequency too large for the number type: the marker after the last entry",
         exampleList(),
         std::string(45, '9'),
         {exampleList()[0], exampleList()[1], exampleList()[2], marker(std::string(45, '9')), "",
          "", "", "", "", ""},
         5},
        {"a list of one line without its trailer: the marker and that line",
         oneLine,
         "9535",
         {marker("9535"), oneLine[0], "", "", "", "", "", "", "", ""},
         1},
        {"a list without entries: the marker and the trailer's first line",
         justTrailer,
         "9535",
         {marker("9535"), "", "", "", "", "", "", "", "", ""},
         2},
        {"a line longer than the box is held whole in the window",
         longLines,
         "1010",
         {longLines[0], longLines[1], longLines[2], "", "", "", "", "", "", ""},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w = searchLines(c.list, c.typed);
        for (int p = 1; p <= viewer::searchWindowSlots; ++p)
            EXPECT_EQ(w.slots[p], c.expected[p - 1]) << "slot " << p;
        EXPECT_EQ(w.linesTaken, c.linesTaken);
    }
}

// The float nearest to 9535.1 is 9535.099609375, while a double comes much closer to 9535.1. If
// one side were compared as a double the two would differ and a typed value would miss its own
// line.
TEST(SearchWindow, ValuesAreComparedInSinglePrecision) {
    // Leading blanks are skipped and the number ends at the first character that cannot belong to
    // it. Values beyond the float range, such as 1e39, become infinity, which is greater than any
    // finite entry; that is why the 45 nines in the window test get their marker after the last
    // one.
    struct Case {
        std::string text;
        float expected;
    } cases[] = {
        {"9535", 9535.0f},
        {"9535.1", 9535.1f},
        {"9:5", 9.0f},
        {"", 0.0f},
        {"  6.05 - Station", 6.05f},
        {"1e39", INFINITY},
        {std::string(45, '9'), INFINITY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer::searchValueOf(c.text), c.expected) << '"' << c.text << '"';
    // A typed value with a fraction finds its line, whatever the double value of each.
    std::vector<std::string> list = {entry("9535.1", "Fraction"), "", ""};
    EXPECT_EQ(searchLines(list, "9535.1").slots[1], list[0]);
}

// The viewer on the example schedule at 13:30 UTC (Radio Example on 9535
// and 11720 in English), with the example frequency list beside it.
struct SearchTest : ViewerTest {
    // Two tests call this again after creating a new ScratchFolder, so that the three files exist
    // there as well. It also sets the clock of the fixture's own viewer, but not that of other
    // viewers a test creates, which need their own setClock.
    void SetUp() override {
        writeLines("CONFIG.TRV", configurationLines());
        writeLines("ASIA.LOG", exampleSchedule());
        writeLines("KORVELIN.DAT", exampleList());
        console::setClock(viewer.backend, 2024, 3, 15, 13, 30, 5);
    }
    // Types the keys, one right after the other, the given seconds after the
    // start (keys typed before the key loop or the box waits are dropped).
    static void typeKeys(ScriptedViewer& target, const std::vector<std::string>& keys,
                         int atSecond = 1) {
        bool first = true;
        for (const std::string& key : keys) {
            // Only the first key carries the delay; the others follow with 0 seconds between, so
            // one call types one burst.
            console::typeKey(target.backend, key, first ? atSecond : 0);
            first = false;
        }
    }
    void typeKeys(const std::vector<std::string>& keys, int atSecond = 1) {
        typeKeys(viewer, keys, atSecond);
    }
    // Runs the viewer until its script ends, a few seconds after the last key.
    static int run(ScriptedViewer& target) {
        // Called once the keys are typed, so that the end falls behind the last of them. The -1
        // that the tests expect means that the script ran out while the viewer was still waiting.
        console::endAfterSeconds(target.backend, scriptSeconds);
        return target.run();
    }
    int run() { return run(viewer); }
    static constexpr int scriptSeconds = 5;
    const console::Page& page() { return v.console.pages[0]; }
    std::string row(int r) { return console::rowText(page(), r); }
};

const std::string backspace = "\b", enter = "\r", esc = "\x1B";

TEST_F(SearchTest, TypingTheFrequency) {
    // Each text is traced from the starting 1. With two backspaces the first empties the text and
    // the second rings; 7 is then typed, giving "7" and one bell. A function key arrives as two
    // characters, NUL and scan code 59, and both are refused, hence two bells for a single key.
    struct Case {
        const char* name;
        std::vector<std::string> keys; // after the digit that starts the search
        std::string searchText;
        int bells;
    } cases[] = {
        {"digits and 0 are typed", {"2", "0", "0"}, "1200", 0},
        {"backspace removes the last character", {"2", backspace, "5"}, "15", 0},
        {"backspace on an empty text rings", {backspace, backspace, "7"}, "7", 1},
        {"Esc and letters ring and change nothing", {esc, "a", "Z", " ", "9"}, "19", 4},
        {"a function key rings for its NUL and its scan code",
         {console::extendedKey(59), "5"},
         "15",
         2},
        {"a colon is typed", {":", "5"}, "1:5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 30, 5);
        std::vector<std::string> keys = {"1"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        typeKeys(fresh, keys);
        EXPECT_EQ(run(fresh), -1); // the script ends while the search waits for Enter
        const viewer::ViewerState& s = *fresh.state;
        EXPECT_EQ(s.search.searchText, c.searchText);
        EXPECT_EQ(fresh.backend.bells, c.bells);
        // The row is built in two layers: the typed text placed as a message, then the prompt laid
        // over it from column 3. Replacing exactly as many characters as the prompt has keeps the
        // length at 79.
        std::string expected = viewer::normalisedMessage(c.searchText);
        expected.replace(2, viewer::searchPrompt.size(), viewer::searchPrompt);
        EXPECT_EQ(console::rowText(s.console.pages[0], 24).substr(0, 79), expected);
        EXPECT_EQ(console::attributeAt(s.console.pages[0], 24, 3), 0x70);
    }
}

TEST_F(SearchTest, TheBoxForAFrequencyInTheList) {
    typeKeys({"9", "5", "3", "5", enter});
    EXPECT_EQ(run(), -1); // the script ends while the box waits for its key
    const std::string H = "\xCD", V = "\xBA";
    // Offset 21 is column 22, and 35 characters reach column 56: two border characters around 33
    // inner ones. Rows 5 and 18 are the borders, rows 6 and 17 stay blank, and slots 1 to 10 take
    // rows 7 to 16.
    EXPECT_EQ(row(5).substr(21, 35), "\xC9" + repeat(H, 33) + "\xBB");
    EXPECT_EQ(row(6).substr(21, 35), V + std::string(33, ' ') + V);
    EXPECT_EQ(row(17).substr(21, 35), V + std::string(33, ' ') + V);
    EXPECT_EQ(row(18).substr(21, 35), "\xC8" + repeat(H, 33) + "\xBC");
    for (int r = 5; r <= 18; ++r) {
        EXPECT_EQ(console::attributeAt(page(), r, 22), 0x0A) << "row " << r;
        EXPECT_EQ(console::attributeAt(page(), r, 56), 0x0A) << "row " << r;
    }
    std::vector<std::string> list = exampleList();
    EXPECT_EQ(row(7).substr(21, 35), V + "  " + common::fixedField(list[0], 31) + V);
    EXPECT_EQ(row(8).substr(21, 35), V + "  " + common::fixedField(list[1], 31) + V);
    EXPECT_EQ(row(9).substr(21, 35), V + "  " + common::fixedField(list[2], 31) + V);
    for (int r = 10; r <= 16; ++r)
        EXPECT_EQ(row(r).substr(21, 35), V + std::string(33, ' ') + V) << "row " << r;
    // Column 25 holds the first character of the entry, after the border in column 22 and two
    // blanks.
    EXPECT_EQ(console::attributeAt(page(), 7, 25), 0x0E) << "9535 in yellow";
    EXPECT_EQ(console::attributeAt(page(), 8, 25), 0x0E) << "9535 in yellow";
    EXPECT_EQ(console::attributeAt(page(), 9, 25), 0x07) << "11720 in white";
    // Row 24: the typed frequency stays in the middle, the prompt is gone.
    std::string expected = viewer::normalisedMessage("9535");
    expected.replace(2, 25, std::string(25, ' '));
    EXPECT_EQ(row(24).substr(0, 79), expected);
    // Outside the box the page is untouched: the result line still stands.
    EXPECT_EQ(row(3).substr(3, 18), "Radio Example     ");
    EXPECT_EQ(row(3).substr(56, 22), std::string(22, ' '));
}

TEST_F(SearchTest, TheMarkerInYellowAndLongLinesCut) {
    std::vector<std::string> list = exampleList();
    // Put before 11720, the long entry becomes the third line, so the marker for 10000 is in slot
    // 4, on row 10, and 11720 follows on row 11.
    list.insert(list.begin() + 2, entry("9535", "A station name far too long for the box"));
    writeLines("KORVELIN.DAT", list);
    typeKeys({"1", "0", "0", "0", "0", enter});
    EXPECT_EQ(run(), -1);
    const std::string V = "\xBA";
    // An entry is cut at 29 characters: 2 blanks, 29 of text and 2 blanks fill the 33 inside the
    // border.
    EXPECT_EQ(row(9).substr(21, 35), V + "  " + list[2].substr(0, 29) + "  " + V);
    EXPECT_EQ(row(10).substr(21, 35), V + "  " + common::fixedField("10000  - not found", 31) + V);
    EXPECT_EQ(console::attributeAt(page(), 10, 25), 0x0E);
    EXPECT_EQ(console::attributeAt(page(), 11, 25), 0x07);
}

TEST_F(SearchTest, AKeyClosesTheBoxAndTheSamePageComesBack) {
    typeKeys({"9", "5", "3", "5", enter});
    typeKeys({"x"}, 2); // closes the box; no command
    viewer.backend.recording = true;
    int descriptorsBefore = openDescriptors();
    EXPECT_EQ(run(), -1);
    console::Page withoutSearch;
    {
        // A second viewer with the same files and start time runs without a search and gives the
        // page to compare with. The folder lives only for this block, so the page is copied out
        // before it goes. SetUp also resets the fixture viewer's clock, which no longer matters
        // because that run is over.
        ScratchFolder other;
        SetUp();
        ScriptedViewer plain;
        console::setClock(plain.backend, 2024, 3, 15, 13, 30, 5);
        run(plain);
        withoutSearch = plain.state->console.pages[0];
    }
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(row(r), console::rowText(withoutSearch, r)) << "row " << r;
    EXPECT_EQ(v.results.languageLetter, "E") << "the closing key selects no language";
    ASSERT_FALSE(viewer.backend.descriptorsAtDraw.empty());
    EXPECT_EQ(viewer.backend.descriptorsAtDraw.back(), descriptorsBefore) << "the list is closed";
}

TEST_F(SearchTest, AListThatCannotBeReadCostsAKeyAndTheViewComesBack) {
    // Each function alters the folder that SetUp has just filled. The file is removed before
    // mkdir, which fails while the name exists. The empty list can be opened and fails only at its
    // first read, hence the different message.
    struct Case {
        const char* name;
        void (*make)();
        std::string message;
    } cases[] = {
        {"missing", [] { std::remove("KORVELIN.DAT"); }, " File KORVELIN.DAT Not found....."},
        {"a folder of that name",
         [] {
             std::remove("KORVELIN.DAT");
             ::mkdir("KORVELIN.DAT", 0755);
         },
         " File KORVELIN.DAT Not found....."},
        {"empty: its first read fails", [] { writeLines("KORVELIN.DAT", {}); },
         "Error Number 62 in line 820"},
    };
    const std::string insert = console::extendedKey(82);
    for (const Case& c : cases) {
        for (bool help : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (help ? ", from help" : ""));
            ScratchFolder folder;
            SetUp();
            c.make();
            ScriptedViewer fresh;
            console::setClock(fresh.backend, 2024, 3, 15, 13, 30, 5);
            fresh.backend.recording = true;
            std::int64_t t0 = fresh.backend.nowMs;
            if (help) typeKeys(fresh, {insert});
            typeKeys(fresh, {"9", enter}, 2);
            typeKeys(fresh, {"x"}, 4); // the key the message waits for
            int descriptorsBefore = openDescriptors();
            EXPECT_EQ(run(fresh), -1) << "the viewer goes on";
            // The page is taken from the recording at a moment when the message stands and x has
            // not yet been taken; by the end of the run the status line has replaced it.
            const console::Page& failed = fresh.backend.shownAt(t0 + 3000);
            EXPECT_EQ(console::rowText(failed, 24).substr(0, 79),
                      viewer::normalisedMessage(c.message));
            EXPECT_EQ(fresh.backend.bells, 1);
            const viewer::ViewerState& s = *fresh.state;
            ASSERT_FALSE(fresh.backend.descriptorsAtDraw.empty());
            EXPECT_EQ(fresh.backend.descriptorsAtDraw.back(), descriptorsBefore)
                << "the list is closed";
            EXPECT_EQ(s.view.helpMode, help);
            std::string row3 = console::rowText(s.console.pages[0], 3);
            if (help) {
                EXPECT_NE(row3.find("FUNCTION KEY ASSIGNMENTS"), std::string::npos) << row3;
            } else {
                EXPECT_EQ(row3.substr(3, 18), "Radio Example     ");
            }
            EXPECT_NE(console::rowText(s.console.pages[0], 24).find("F1 - ASIA.LOG"),
                      std::string::npos)
                << "the status line again";
            EXPECT_EQ(s.results.languageLetter, "E") << "the key after the message is no command";
        }
    }
}

TEST_F(SearchTest, FromTheHelpViewBackToIt) {
    typeKeys({console::extendedKey(82)}); // Ins: the help view
    typeKeys({"9", "5", "3", "5", enter}, 2);
    typeKeys({"x"}, 3);
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(v.view.helpMode);
    EXPECT_NE(row(3).find("FUNCTION KEY ASSIGNMENTS"), std::string::npos) << row(3);
    // Row 7 is where slot 1 was drawn, so the entry would still show there if the help page had
    // not been put back.
    EXPECT_EQ(row(7).find("9535  - Radio Example"), std::string::npos) << "the box is gone";
}

} // namespace
