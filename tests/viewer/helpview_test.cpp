// The help view and the results kept in step: whatever happens while help is
// shown (the half hour of the clock, the time keys, Home, a search, the shell,
// a function key whose file is missing), leaving help shows the results of
// the language and search time that the status line names, and a printout
// made from help is of those settings too.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "common/text.h"
#include "console/pages.h"
#include "support.h"
#include "viewer/pager.h"
#include "viewer/printer.h"
#include "viewer/screen.h"

namespace {

using namespace viewertest;
using console::extendedKey;

const std::string insert = extendedKey(82), del = extendedKey(83), home = extendedKey(71),
                  end = extendedKey(79), pageDown = extendedKey(81), F4 = extendedKey(62),
                  altF1 = extendedKey(104), altF10 = extendedKey(113);
const std::string esc = "\x1b", enter = "\r", tab = "\t";

// One station a half hour, in English (13:00, 13:30, 14:00) and French (13:00).
std::vector<std::string> schedule() {
    return {": stations by the half hour",
            "English 1300",
            frequencyLine("6001", {{47, 'E'}}),
            "~",
            "English 1330",
            frequencyLine("6002", {{48, 'E'}}),
            "~",
            "English 1400",
            frequencyLine("6003", {{50, 'E'}}),
            "~",
            "French 1300",
            frequencyLine("6004", {{47, 'F'}}),
            "~",
            "=End="};
}

std::string result(const std::string& station, int frequency) {
    return common::fixedField(common::fixedField(station, 21) + " - " + std::to_string(frequency),
                              75);
}

std::string helpHeading(int blanks, const std::string& text) {
    return common::fixedField(std::string(static_cast<std::size_t>(blanks), ' ') + text, 76);
}

const std::string functionKeys = helpHeading(26, "FUNCTION KEY ASSIGNMENTS");
const std::string languageKeys = helpHeading(26, "LANGUAGE KEY ASSIGNMENTS");

struct Key {
    std::string bytes;
    double at; // seconds after the start
};

// The viewer in a scratch folder on the schedule above (file of F1), F4
// naming a missing file, an interpreter that records its arguments and ends
// at once, a frequency list and a printer file; keys typed at given seconds
// after the start.
struct Session {
    ScratchFolder folder;
    ScriptedViewer viewer;
    std::int64_t startMs = 0;

    Session() {
        writeLines("CONFIG.TRV", configurationLines());
        writeLines("ASIA.LOG", schedule());
        writeLines("KORVELIN.DAT", {"6001  - English 1300", "", ""});
        writeScript("interpreter.sh", "printf '%s\\n' \"$@\" >args; exit 0");
        ::setenv("COMSPEC", (folder.path + "/interpreter.sh").c_str(), 1);
        ::setenv(viewer::printerVariable, (folder.path + "/out.prn").c_str(), 1);
    }
    // Runs from the given clock time until the keys are used up and the
    // clock has reached the given second.
    int runFrom(int hour, int minute, int second, const std::vector<Key>& keys, double until) {
        console::setClock(viewer.backend, 2024, 3, 15, hour, minute, second);
        startMs = viewer.backend.nowMs;
        for (const Key& k : keys)
            viewer.backend.keys.push_back(
                console::ScriptedKey{startMs + static_cast<std::int64_t>(k.at * 1000), k.bytes});
        viewer.backend.recording = true;
        viewer.backend.endMs = startMs + static_cast<std::int64_t>(until * 1000);
        return viewer.run();
    }
    std::string rowAt(double seconds, int r) {
        return console::rowText(
            viewer.backend.shownAt(startMs + static_cast<std::int64_t>(seconds * 1000)), r);
    }
    // The right-hand end of the status line: the search time or the shift.
    std::string labelAt(double seconds, std::size_t length) {
        return rowAt(seconds, 24).substr(79 - length, length);
    }
    std::string markerAt(double seconds) { return rowAt(seconds, 23).substr(27, 23); }
    const viewer::ViewerState& state() const { return *viewer.state; }
};

// Each test puts back the interpreter and the printer it found.
struct HelpViewTest : testing::Test {
    EnvironmentValue comspec{"COMSPEC", nullptr};
    EnvironmentValue printer{viewer::printerVariable, nullptr};
};

// The printout's lines, without their CR LF.
std::vector<std::string> printedLines() {
    std::vector<std::string> lines;
    std::istringstream in(contentsOf("out.prn"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST_F(HelpViewTest, LeavingHelpShowsTheSelectionOfTheSearchTime) {
    struct Case {
        const char* name;
        int minute, second; // the start, at 13:mm:ss
        std::vector<Key> keys;
        double seen;       // when the result is looked at
        std::string row3;  // the first result then
        std::string label; // the status line's right-hand end then
    } cases[] = {
        {"the half hour passes in help, then a search",
         29,
         50,
         {{insert, 1}, {"9", 12}, {enter, 12.2}, {"x", 13}, {insert, 15}},
         17,
         result("English 1330", 6002),
         "1330 hours UTC  "},
        {"the half hour passes in help, then the shell",
         29,
         50,
         {{insert, 1}, {altF1, 12}, {insert, 15}},
         17,
         result("English 1330", 6002),
         "1330 hours UTC  "},
        {"the half hour passes during a search from help",
         29,
         50,
         {{insert, 1}, {"9", 2}, {enter, 3}, {"x", 15}, {insert, 17}},
         19,
         result("English 1330", 6002),
         "1330 hours UTC  "},
        {"a time key, then a search in help",
         10,
         0,
         {{insert, 1}, {".", 2}, {"9", 3}, {enter, 3.2}, {"x", 4}, {insert, 6}},
         8,
         result("English 1330", 6002),
         "+ .5 hour   "},
        {"a time key, then the shell in help",
         10,
         0,
         {{insert, 1}, {".", 2}, {altF1, 3}, {insert, 6}},
         8,
         result("English 1330", 6002),
         "+ .5 hour   "},
        {"two time keys and Home",
         10,
         0,
         {{insert, 1}, {".", 2}, {".", 3}, {home, 4}, {insert, 5}},
         7,
         result("English 1300", 6001),
         "1310 hours UTC  "},
        {"two time keys and End",
         10,
         0,
         {{insert, 1}, {".", 2}, {".", 3}, {end, 4}, {del, 5}},
         7,
         result("English 1300", 6001),
         "1310 hours UTC  "},
        {"two time keys kept",
         10,
         0,
         {{insert, 1}, {".", 2}, {".", 3}, {insert, 5}},
         7,
         result("English 1400", 6003),
         "+ 1 hour   "},
        {"a key forward and one back",
         10,
         0,
         {{insert, 1}, {".", 2}, {",", 3}, {esc, 5}},
         7,
         result("English 1300", 6001),
         "1310 hours UTC  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        EXPECT_EQ(s.runFrom(13, c.minute, c.second, c.keys, c.seen + 1), -1);
        EXPECT_EQ(s.rowAt(c.seen, 3).substr(3, 75), c.row3);
        EXPECT_EQ(s.labelAt(c.seen, c.label.size()), c.label);
        EXPECT_FALSE(s.state().view.helpMode);
    }
}

TEST_F(HelpViewTest, ASearchFromHelpEndedInAnotherHalfHourComesBackToItsPage) {
    // Help page 2; the search's box is closed at 13:30:05.
    Session s;
    EXPECT_EQ(s.runFrom(13, 29, 50,
                        {{insert, 1}, {pageDown, 2}, {"9", 3}, {enter, 4}, {"x", 15}, {insert, 18}},
                        20),
              -1);
    EXPECT_NE(s.rowAt(14, 7).find("9  - not found"), std::string::npos) << "the box";
    EXPECT_EQ(s.rowAt(16, 3).substr(2, 76), languageKeys) << "the help page left";
    EXPECT_EQ(s.markerAt(16), viewer::middlePageMarker);
    EXPECT_EQ(s.rowAt(16, 7).find("not found"), std::string::npos) << "the box is gone";
    EXPECT_EQ(s.rowAt(19, 3).substr(3, 75), result("English 1330", 6002)) << "after help";
}

TEST_F(HelpViewTest, PrintingFromHelpPrintsTheLanguageAndTheTimeChosen) {
    struct Case {
        const char* name;
        std::vector<Key> keys; // from 13:10:00
        std::string language;  // the heading's language line, centred
        std::string label;     // the end of the printed status line
        std::string line;      // the printed result
        std::string row3;      // the first result shown after help
    } cases[] = {
        {"a letter",
         {{insert, 1}, {"f", 2}, {tab, 3}, {insert, 5}},
         "French ",
         "1310 hours UTC  ",
         "French 1300",
         "French 1300"},
        {"two time keys",
         {{insert, 1}, {".", 2}, {".", 3}, {tab, 4}, {insert, 6}},
         "English ",
         "+ 1 hour   ",
         "English 1400",
         "English 1400"},
        {"two time keys and Home",
         {{insert, 1}, {".", 2}, {".", 3}, {home, 4}, {tab, 5}, {insert, 7}},
         "English ",
         "1310 hours UTC  ",
         "English 1300",
         "English 1300"},
        {"the schedule view",
         {{tab, 1}},
         "English ",
         "1310 hours UTC  ",
         "English 1300",
         "English 1300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        EXPECT_EQ(s.runFrom(13, 10, 0, c.keys, c.keys.back().at + 2), -1);
        std::vector<std::string> lines = printedLines();
        ASSERT_EQ(lines.size(), 7u) << "six header lines and one result";
        EXPECT_EQ(lines[2],
                  viewer::normalisedMessage(" Schedule for " + c.language + "Language Broadcasts"));
        EXPECT_EQ(lines[4].substr(79 - c.label.size()), c.label);
        EXPECT_EQ(lines[6].substr(0, 21), common::fixedField(c.line, 21));
        EXPECT_EQ(s.viewer.row(3).substr(3, 21), common::fixedField(c.row3, 21));
    }
}

TEST_F(HelpViewTest, AFailedFunctionKeyInHelpLeavesTheHelpViewAsItWas) {
    struct Case {
        const char* name;
        std::vector<Key> keys; // F4 at second 3, the key its message waits for at 4
        std::string row3;
        std::string marker;
    } cases[] = {
        {"from the first help page",
         {{insert, 1}, {F4, 3}, {"k", 4}, {esc, 6}},
         functionKeys,
         viewer::firstPageMarker},
        {"from the second help page",
         {{insert, 1}, {pageDown, 2}, {F4, 3}, {"k", 4}, {esc, 6}},
         languageKeys,
         viewer::middlePageMarker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        EXPECT_EQ(s.runFrom(13, 10, 0, c.keys, 8), -1) << "Esc closed help, the viewer runs on";
        EXPECT_EQ(s.rowAt(3.5, 24).substr(0, 79),
                  viewer::normalisedMessage(" File AFRICA.LOG  Not found....."));
        for (double seen : {3.5, 5.0}) {
            EXPECT_EQ(s.rowAt(seen, 3).substr(2, 76), c.row3) << "at " << seen;
            EXPECT_EQ(s.markerAt(seen), c.marker) << "at " << seen;
        }
        EXPECT_NE(s.rowAt(5, 24).find("F1 - ASIA.LOG"), std::string::npos) << s.rowAt(5, 24);
        EXPECT_EQ(s.rowAt(7, 3).substr(3, 75), result("English 1300", 6001)) << "Esc left help";
        EXPECT_FALSE(s.state().view.helpMode);
    }
}

TEST_F(HelpViewTest, AFailedFunctionKeyKeepsTheFileShownItsShiftAndItsEditor) {
    // An hour forward, F4 (missing), a key, then help, then the editor.
    Session s;
    EXPECT_EQ(
        s.runFrom(13, 10, 0, {{".", 1}, {".", 2}, {F4, 3}, {"k", 4}, {insert, 6}, {altF10, 8}}, 10),
        -1);
    EXPECT_EQ(s.rowAt(5, 3).substr(3, 75), result("English 1400", 6003));
    EXPECT_EQ(s.labelAt(5, 11), "+ 1 hour   ") << "the shift text stays";
    EXPECT_EQ(s.state().results.logFileName, "ASIA.LOG ");
    EXPECT_EQ(s.rowAt(7, 17).substr(2, 76), helpHeading(24, "Alt-F10 - vi ASIA.LOG  +1 "))
        << "the help's editor line names the file shown";
    EXPECT_EQ(contentsOf("args"), "-c\nvi ASIA.LOG +1 \n") << "the editor opens the file shown";
}

} // namespace
