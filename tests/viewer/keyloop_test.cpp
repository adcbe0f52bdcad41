// The key loop driven through whole sessions on the scripted console: keys
// typed at given seconds, the clock moving only while the viewer waits, and
// the pages the terminal was shown checked row by row.
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/text.h"
#include "console/pages.h"
#include "support.h"
#include "viewer/errors.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/pager.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;
using console::extendedKey;

const std::string F1 = extendedKey(59), F3 = extendedKey(61), F4 = extendedKey(62),
                  F10 = extendedKey(68), shiftF1 = extendedKey(84), pageDown = extendedKey(81),
                  pageUp = extendedKey(73), insert = extendedKey(82), del = extendedKey(83),
                  home = extendedKey(71), end = extendedKey(79), right = extendedKey(77),
                  left = extendedKey(75);
const std::string esc = "\x1b";
const std::string mark = "\xAF"; // »

// A schedule of stations "name 1" to "name n", each with one frequency
// marked at the given columns.
std::vector<std::string> stations(const std::string& name, int n, std::map<int, char> marks) {
    std::vector<std::string> lines = {": " + name};
    for (int i = 1; i <= n; ++i) {
        lines.push_back(name + " " + std::to_string(i));
        lines.push_back(frequencyLine(std::to_string(6000 + i), marks));
        lines.push_back("~");
    }
    lines.push_back("=End=");
    return lines;
}

// Two schedules in one file: the first stations on the air in one set of
// cells, the second in another.
std::vector<std::string> twoSchedules(const std::string& a, int n, std::map<int, char> aMarks,
                                      const std::string& b, int m, std::map<int, char> bMarks) {
    std::vector<std::string> lines = stations(a, n, aMarks);
    lines.pop_back();
    std::vector<std::string> more = stations(b, m, bMarks);
    lines.insert(lines.end(), more.begin() + 1, more.end());
    return lines;
}

struct KeyLoopTest : ViewerTest {
    std::int64_t startMs = 0;

    void SetUp() override {
        writeLines("CONFIG.TRV", configurationLines());
        start(13, 0, 0); // a Friday; 13:00 UTC is column 47
    }
    void start(int hour, int minute, int second) {
        console::setClock(viewer.backend, 2024, 3, 15, hour, minute, second);
        startMs = viewer.backend.nowMs;
    }
    // Queues a key typed the given seconds after the start.
    void key(const std::string& bytes, double seconds) {
        viewer.backend.keys.push_back(
            console::ScriptedKey{startMs + static_cast<std::int64_t>(seconds * 1000), bytes});
    }
    // Runs until the keys are used up and the clock reaches the given second.
    int runFor(double seconds) {
        viewer.backend.endMs = startMs + static_cast<std::int64_t>(seconds * 1000);
        return viewer.run();
    }
    // Row r of the page shown at the given second after the start.
    std::string rowAt(double seconds, int r) {
        return console::rowText(
            viewer.backend.shownAt(startMs + static_cast<std::int64_t>(seconds * 1000)), r);
    }
    std::string resultAt(double seconds, int r) { return rowAt(seconds, r).substr(3, 75); }
    std::string helpAt(double seconds, int r) { return rowAt(seconds, r).substr(2, 76); }
    std::string markerAt(double seconds) { return rowAt(seconds, 23).substr(27, 23); }
    std::string titleAt(double seconds) { return rowAt(seconds, 24).substr(14, 49); }
};

std::string result(const std::string& station, int frequency) {
    return common::fixedField(common::fixedField(station, 21) + " - " + std::to_string(frequency),
                              75);
}

std::string helpLine(int blanks, const std::string& text) {
    return common::fixedField(std::string(static_cast<std::size_t>(blanks), ' ') + text, 76);
}

// One key of a journey and what the terminal shows once it has acted.
struct Step {
    const char* name;
    std::string key;
    int row;           // a row of the shown page, checked from column `column`
    int column;        // from 1
    std::string text;  // expected there
    const char* title; // the status line's title (trimmed), or nullptr
};

// Types the steps two seconds apart and checks each one on the page shown a
// second after its key.
void walk(KeyLoopTest& t, const std::vector<Step>& steps) {
    t.viewer.backend.recording = true;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!steps[i].key.empty()) t.key(steps[i].key, 2.0 * static_cast<double>(i + 1));
    t.runFor(2.0 * static_cast<double>(steps.size() + 1));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        double seen = 2.0 * static_cast<double>(i + 1) + 1;
        std::string row = t.rowAt(seen, s.row);
        EXPECT_EQ(row.substr(static_cast<std::size_t>(s.column - 1), s.text.size()), s.text)
            << "step " << i + 1 << ", " << s.name << ": row " << s.row;
        if (s.title) {
            EXPECT_EQ(trimmed(t.titleAt(seen)), s.title) << "step " << i + 1 << ", " << s.name;
        }
    }
}

TEST_F(KeyLoopTest, FunctionKeysLoadOpenAndCloseHelp) {
    writeLines("ASIA.LOG", stations("Asia", 45, {{47, 'E'}}));
    writeLines("AMERICA.LOG", stations("America", 25, {{47, 'X'}}));
    walk(*this,
         {
             {"F3 loads its file", F3, 3, 4, result("America 1", 6001), "F3 - AMERICA.LOG"},
             {"PgDn", pageDown, 3, 4, result("America 21", 6021), nullptr},
             {"F3 again opens help", F3, 3, 3, helpLine(26, "FUNCTION KEY ASSIGNMENTS"), nullptr},
             {"the current file is marked", "", 8, 30, mark, nullptr},
             {"PgDn in help", pageDown, 3, 3, helpLine(26, "LANGUAGE KEY ASSIGNMENTS"), nullptr},
             {"F3 a third time: the schedule page shown before", F3, 3, 4,
              result("America 21", 6021), "F3 - AMERICA.LOG"},
             {"Ins", insert, 3, 3, helpLine(26, "FUNCTION KEY ASSIGNMENTS"), nullptr},
             {"Esc closes help", esc, 3, 4, result("America 21", 6021), nullptr},
             {"F10, configured HELP, opens help", F10, 3, 3,
              helpLine(26, "FUNCTION KEY ASSIGNMENTS"), "F3 - AMERICA.LOG"},
             {"F10 closes it", F10, 3, 4, result("America 21", 6021), nullptr},
             {"Shift-F1 has no command: help", shiftF1, 3, 3,
              helpLine(26, "FUNCTION KEY ASSIGNMENTS"), nullptr},
             {"F1 from help loads its file", F1, 3, 4, result("Asia 1", 6001), "F1 - ASIA.LOG"},
             {"F4, a missing file", F4, 24, 1,
              viewer::normalisedMessage(" File AFRICA.LOG  Not found....."), nullptr},
             {"the page of the file before stays", "", 3, 4, result("Asia 1", 6001), nullptr},
             {"a key goes on with the file before", "k", 3, 4, result("Asia 1", 6001),
              "F1 - ASIA.LOG"},
             {"F1 again opens help", F1, 3, 3, helpLine(26, "FUNCTION KEY ASSIGNMENTS"), nullptr},
             {"Del closes it", del, 3, 4, result("Asia 1", 6001), nullptr},
         });
    EXPECT_EQ(v.results.languageLetter, "E") << "the key after the message is not a command";
    EXPECT_FALSE(v.view.helpMode);
}

TEST_F(KeyLoopTest, HelpFromTheFourthPageReturnsToIt) {
    writeLines("ASIA.LOG", stations("Asia", 85, {{47, 'E'}}));
    walk(*this,
         {
             {"PgDn", pageDown, 3, 4, result("Asia 21", 6021), nullptr},
             {"PgDn", pageDown, 3, 4, result("Asia 41", 6041), nullptr},
             {"PgDn", pageDown, 3, 4, result("Asia 61", 6061), nullptr},
             {"Ins: help at its first page", insert, 3, 3, helpLine(26, "FUNCTION KEY ASSIGNMENTS"),
              nullptr},
             {"the first help page has no upward marker", "", 23, 28,
              std::string("\xB5      Page Down      \xC6"), nullptr},
             {"Enter: page 2", "\r", 3, 3, helpLine(26, "LANGUAGE KEY ASSIGNMENTS"), nullptr},
             {"Enter: page 3", "\r", 3, 3, helpLine(25, "SUMMARY of KEY ASSIGNMENTS"), nullptr},
             {"the empty line after the help text", "", 21, 3, std::string(76, ' '), nullptr},
             {"the last help page", "", 23, 28, std::string("\xB5       Page Up       \xC6"),
              nullptr},
             {"Del: the fourth schedule page again", del, 3, 4, result("Asia 61", 6061), nullptr},
             {"with its marker", "", 23, 28, std::string("\xB5 Page Up - Page Down \xC6"), nullptr},
         });
}

TEST_F(KeyLoopTest, EscInHelpClosesItAndASecondEscEndsWithTheLastPageStanding) {
    writeLines("ASIA.LOG", stations("Asia", 45, {{47, 'E'}}));
    key(pageDown, 1);
    key(insert, 3);
    key(esc, 5);
    key(esc, 7);
    EXPECT_EQ(runFor(60), 0);
    EXPECT_EQ(viewer.row(3).substr(3, 75), result("Asia 21", 6021));
    EXPECT_EQ(viewer.row(23).substr(27, 23), "\xB5 Page Up - Page Down \xC6");
    EXPECT_EQ(v.console.attribute, 0x07);
    EXPECT_EQ(viewer.backend.nowMs / 1000 - startMs / 1000, 7) << "ended at the second Esc";
}

TEST_F(KeyLoopTest, EachKeyFromABlankedSchedule) {
    writeLines("ASIA.LOG", twoSchedules("English", 3, {{47, 'E'}}, "French", 2, {{47, 'F'}}));
    struct Case {
        const char* name;
        std::string key;
        const char* letter;
        double shift;
        bool blanked;
    } cases[] = {
        {"0 only brings the screen back", "0", "E", 0, false},
        {"less-than, the shifted comma", "<", "E", -0.5, false},
        {"greater-than, the shifted period", ">", "E", 0.5, false},
        {"[ is no letter", "[", "E", 0, false},
        {"the grave accent is no letter", "`", "E", 0, false},
        {"{ is no letter", "{", "E", 0, false},
        {"a code above 127", "\xC8", "E", 0, false},
        {"a small letter selects its capital", "f", "F", 0, false},
        {"a capital", "F", "F", 0, false},
        {"Space unblanks", " ", "E", 0, false},
        {"period", ".", "E", 0.5, false},
        {"plus", "+", "E", 0.5, false},
        {"equals", "=", "E", 0.5, false},
        {"right arrow", right, "E", 0.5, false},
        {"comma", ",", "E", -0.5, false},
        {"minus", "-", "E", -0.5, false},
        {"left arrow", left, "E", -0.5, false},
        {"PgUp on the first page", pageUp, "E", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 0, 0);
        console::typeKey(fresh.backend, " ", 1);
        console::typeKey(fresh.backend, c.key, 3);
        console::endAfterSeconds(fresh.backend, 5);
        EXPECT_EQ(fresh.run(), -1);
        viewer::ViewerState& s = *fresh.state;
        EXPECT_EQ(s.results.languageLetter, c.letter);
        EXPECT_EQ(s.searchTime.timeShift, c.shift);
        EXPECT_EQ(s.view.screenState != viewer::ScreenState::normal, c.blanked);
        EXPECT_EQ(fresh.row(1).substr(0, 1), c.blanked ? " " : "\xC9");
        std::string first = c.letter == std::string("F") ? "French 1" : "English 1";
        if (c.shift == 0) {
            EXPECT_EQ(fresh.row(3).substr(3, 75), result(first, 6001));
        }
    }
}

TEST_F(KeyLoopTest, HomeAndEndGoBackToTheCurrentTime) {
    writeLines("ASIA.LOG", twoSchedules("One", 1, {{47, 'E'}}, "Two", 1, {{50, 'E'}}));
    for (const std::string& back : {home, end}) {
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 0, 0);
        fresh.backend.recording = true;
        std::int64_t t0 = fresh.backend.nowMs;
        console::typeKey(fresh.backend, ".", 1);
        console::typeKey(fresh.backend, ".", 3);
        console::typeKey(fresh.backend, back, 5);
        console::endAfterSeconds(fresh.backend, 7);
        fresh.run();
        EXPECT_EQ(console::rowText(fresh.backend.shownAt(t0 + 4000), 3).substr(3, 75),
                  result("Two 1", 6001))
            << "an hour on";
        EXPECT_EQ(console::rowText(fresh.backend.shownAt(t0 + 4000), 24).substr(68, 11),
                  "+ 1 hour   ");
        EXPECT_EQ(fresh.row(3).substr(3, 75), result("One 1", 6001)) << "back";
        EXPECT_EQ(fresh.row(24).substr(63, 16), "1300 hours UTC  ");
        EXPECT_EQ(fresh.state->searchTime.timeShift, 0);
    }
}

TEST_F(KeyLoopTest, EnterPagesOnlyWhenThereIsMoreThanOnePage) {
    struct Case {
        int lines;
        int presses;
        int pageTop;
    } cases[] = {{20, 1, 0}, {21, 1, 20}, {21, 2, 0}, {45, 2, 40}, {45, 3, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, Enter " << c.presses << " times");
        writeLines("ASIA.LOG", stations("Asia", c.lines, {{47, 'E'}}));
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 0, 0);
        fresh.backend.recording = true;
        std::int64_t t0 = fresh.backend.nowMs;
        for (int i = 1; i <= c.presses; ++i) // half way through a clock second
            fresh.backend.keys.push_back(console::ScriptedKey{t0 + 2000 * i + 500, "\r"});
        console::endAfterSeconds(fresh.backend, 2 * c.presses + 1);
        fresh.run();
        EXPECT_EQ(fresh.state->view.pageTop, c.pageTop);
        EXPECT_EQ(fresh.backend.bells, 0);
        EXPECT_EQ(fresh.row(3).substr(3, 75),
                  result("Asia " + std::to_string(c.pageTop + 1), 6001 + c.pageTop));
        if (c.lines <= 20) {
            // Not even the page is drawn again: the screen just before and
            // just after Enter is the same, status line included.
            std::int64_t enter = t0 + 2500;
            EXPECT_EQ(fresh.backend.shownAt(enter - 1), fresh.backend.shownAt(enter + 400));
        }
    }
}

// The half-hour refresh selects anew, which also goes back to the first page.
TEST_F(KeyLoopTest, TheHalfHourRefreshFollowsTheMinuteOfEntry) {
    // On the air from 10:00 (column 38), from 10:30 (39) and from 11:00 (41).
    writeLines("ASIA.LOG",
               twoSchedules("Ten", 25, {{38, 'E'}}, "Half", 25, {{39, 'E'}, {41, 'E'}}));
    struct Case {
        const char* name;
        int hour, minute, second; // the start; PgDn a second later enters the loop again
        int seconds;              // how long the session runs
        std::string row3;
    } cases[] = {
        {"entered at 10:29:59: refreshed at 10:30:00", 10, 29, 58, 3, result("Half 1", 6001)},
        {"entered at 10:29:59, just before 10:30:00", 10, 29, 58, 2, result("Ten 21", 6021)},
        {"entered at 10:30:20: not at 10:59:59", 10, 30, 19, 1779, result("Half 21", 6021)},
        {"entered at 10:30:20: refreshed at 11:00:00", 10, 30, 19, 1782, result("Half 1", 6001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, c.hour, c.minute, c.second);
        console::typeKey(fresh.backend, pageDown, 1);
        console::endAfterSeconds(fresh.backend, c.seconds);
        writeLines("CONFIG.TRV", configurationLines({{3, "99  minutes"}}));
        fresh.run();
        EXPECT_EQ(fresh.row(3).substr(3, 75), c.row3);
    }
}

// A half hour of the clock that passed while the viewer was not waiting in
// its loop (a message waiting for its key, the program stopped and resumed)
// is not skipped: the first waiting pass selects for the new half hour.
TEST_F(KeyLoopTest, AHalfHourPassedOutsideTheLoopIsNotSkipped) {
    // On the air from 10:00 (column 38), and from 10:30 and 11:00 (39, 41).
    writeLines("ASIA.LOG", twoSchedules("Ten", 3, {{38, 'E'}}, "Half", 3, {{39, 'E'}, {41, 'E'}}));
    struct Case {
        const char* name;
        int minute, second; // the start
        double keyAt;       // the key that ends the message, in seconds after the start
        std::string row3;   // a few seconds after that key
    } cases[] = {
        {"the message ends at 10:40, before the refresh minute 0", 25, 0, 900,
         result("Half 1", 6001)},
        {"the message ends at 10:29:30, in the same half hour", 25, 0, 270, result("Ten 1", 6001)},
        {"the message ends at 11:10, after the refresh minute 30 was missed", 25, 0, 2700,
         result("Half 1", 6001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 10, c.minute, c.second);
        std::int64_t t0 = fresh.backend.nowMs;
        writeLines("CONFIG.TRV", configurationLines({{3, "99  minutes"}}));
        // F4 names a missing file: its message waits for a key.
        fresh.backend.keys.push_back(console::ScriptedKey{t0 + 1000, F4});
        fresh.backend.keys.push_back(
            console::ScriptedKey{t0 + static_cast<std::int64_t>(c.keyAt * 1000), " "});
        fresh.backend.endMs = t0 + static_cast<std::int64_t>((c.keyAt + 3) * 1000);
        fresh.run();
        EXPECT_EQ(fresh.row(3).substr(3, 75), c.row3);
    }
}

TEST_F(KeyLoopTest, TheHalfHourInHelpOnlyUnblanksAndLeavingHelpSelectsAnew) {
    writeLines("ASIA.LOG", twoSchedules("Ten", 3, {{38, 'E'}}, "Half", 3, {{39, 'E'}}));
    start(10, 29, 50);
    viewer.backend.recording = true;
    key(insert, 1);
    key(" ", 3);
    key(del, 15);
    runFor(17);
    EXPECT_EQ(rowAt(4, 1), std::string(80, ' ')) << "blanked in help";
    EXPECT_EQ(helpAt(12, 3), helpLine(26, "FUNCTION KEY ASSIGNMENTS")) << "back at 10:30:00";
    EXPECT_EQ(resultAt(16, 3), result("Half 1", 6001)) << "a new selection after help";
}

TEST_F(KeyLoopTest, ALetterInTheBlankedHelpViewChangesTheLanguageOnly) {
    writeLines("ASIA.LOG", twoSchedules("English", 3, {{47, 'E'}}, "French", 2, {{47, 'F'}}));
    viewer.backend.recording = true;
    key(insert, 1);
    key(" ", 3);
    key("f", 5);
    key(del, 7);
    runFor(9);
    EXPECT_EQ(rowAt(6, 3), std::string(80, ' ')) << "still blanked after the letter";
    EXPECT_EQ(resultAt(8, 3), result("French 1", 6001)) << "French once help is left";
    std::string tag = "\xCD\xB5 French \xC6";
    EXPECT_EQ(rowAt(8, 23).substr(2, tag.size()), tag);
}

TEST_F(KeyLoopTest, BlankingCountsTicksOf59Seconds) {
    writeLines("ASIA.LOG", stations("Asia", 3, {{47, 'E'}}));
    struct Case {
        const char* delay;
        int seconds;
        bool blanked;
    } cases[] = {
        {"2  minutes", 117, false}, // entered at 13:00:20, ticks at 13:01:19 and 13:02:18
        {"2  minutes", 119, true},   {"1  minute", 58, false},
        {"1  minute", 60, true},     {"0  minutes", 200, false},   // never by itself
        {"-1  minutes", 200, false}, {"2.5  minutes", 400, false}, // no count of ticks equals it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << ", " << c.seconds << " s");
        writeLines("CONFIG.TRV", configurationLines({{3, c.delay}}));
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 0, 20);
        console::endAfterSeconds(fresh.backend, c.seconds);
        fresh.run();
        EXPECT_EQ(fresh.state->view.screenState != viewer::ScreenState::normal, c.blanked);
    }
}

TEST_F(KeyLoopTest, WithNoDelayOnlySpaceBlanksTheScreen) {
    writeLines("CONFIG.TRV", configurationLines({{3, "0  minutes"}}));
    writeLines("ASIA.LOG", stations("Asia", 3, {{47, 'E'}}));
    viewer.backend.recording = true;
    key(" ", 2);
    key("0", 70);
    runFor(140);
    EXPECT_EQ(resultAt(1, 3), result("Asia 1", 6001)) << "not blanked at the first pass";
    EXPECT_EQ(rowAt(30, 3), std::string(80, ' ')) << "Space blanks it";
    EXPECT_EQ(rowAt(69, 3), std::string(80, ' ')) << "and it stays blanked";
    EXPECT_EQ(resultAt(71, 3), result("Asia 1", 6001)) << "a key brings it back";
    EXPECT_EQ(resultAt(139, 3), result("Asia 1", 6001)) << "for good";
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::normal);
}

TEST_F(KeyLoopTest, KeysTypedWhileAPageIsBuiltAreDropped) {
    writeLines("ASIA.LOG", twoSchedules("English", 3, {{47, 'E'}}, "French", 2, {{47, 'F'}}));
    console::typeText(viewer.backend, "f.."); // typed before the first page
    key("-", 2);
    runFor(3);
    EXPECT_EQ(v.results.languageLetter, "E");
    EXPECT_EQ(v.searchTime.timeShift, -0.5);
}

// A backend that removes a file once the clock reaches a given time.
struct RemovingBackend : RecordingBackend {
    std::string file;
    std::int64_t atMs = 0;
    void collectKeys(std::string& queue, int timeoutMs) override {
        if (!file.empty() && nowMs >= atMs) {
            std::remove(file.c_str());
            file.clear();
        }
        RecordingBackend::collectKeys(queue, timeoutMs);
    }
};

// After a load that failed, a time key that brings the shift back to that
// of the results shown shows them again from the first page without reading
// the file, which is gone meanwhile.
TEST_F(KeyLoopTest, ATimeKeyBackToTheShiftShownShowsTheResultsWithoutReading) {
    writeLines("ASIA.LOG", stations("Asia", 25, {{47, 'E'}, {48, 'E'}}));
    ScriptedViewer fresh;
    RemovingBackend backend;
    fresh.state->console.backend = &backend;
    console::setClock(backend, 2024, 3, 15, 13, 0, 0);
    std::int64_t t0 = backend.nowMs;
    backend.recording = true;
    backend.file = "ASIA.LOG";
    backend.atMs = t0 + 2000;
    console::typeKey(backend, pageDown, 1);
    console::typeKey(backend, "+", 3); // the load fails: the file is gone
    console::typeKey(backend, "k", 5); // taken by the message
    console::typeKey(backend, "-", 7); // the shift of the results shown
    console::endAfterSeconds(backend, 9);
    EXPECT_EQ(fresh.run(), -1);
    EXPECT_EQ(console::rowText(backend.shownAt(t0 + 2500), 3).substr(3, 75),
              result("Asia 21", 6021));
    EXPECT_EQ(console::rowText(backend.shownAt(t0 + 4000), 24).substr(0, 79),
              viewer::normalisedMessage(" File ASIA.LOG  Not found....."));
    EXPECT_EQ(console::rowText(backend.shownAt(t0 + 6000), 3).substr(3, 75),
              result("Asia 21", 6021))
        << "the results shown before stay";
    EXPECT_EQ(console::rowText(backend.lastDrawn, 3).substr(3, 75), result("Asia 1", 6001));
    EXPECT_EQ(trimmed(console::rowText(backend.lastDrawn, 24).substr(14, 49)), "F1 - ASIA.LOG");
    EXPECT_EQ(backend.bells, 1) << "no failure after the first";
    EXPECT_EQ(fresh.state->searchTime.timeShift, 0);
}

// What returnToView shows: the help page again (whatever the clock did; the
// results are decided when help is left), the results again, or the results
// selected anew.
enum class Shown { helpAgain, resultsAgain, newSelection };

TEST_F(KeyLoopTest, ReturnToViewComparesTheSnapshotWithTheClockAndTheSettings) {
    writeLines("ASIA.LOG", stations("Asia", 45, {{47, 'E'}, {50, 'E'}}));
    struct Case {
        const char* name;
        int hour, minute; // the clock on return; the snapshot is taken at 13:10
        double shift;     // timeShift on return (shownShift is 0)
        const char* letter;
        bool help;
        Shown shown;
        const char* row3 = ""; // the start of the first result of a new selection
    } cases[] = {
        {"same half hour, same settings", 13, 29, 0, "E", false, Shown::resultsAgain},
        {"same half hour, help", 13, 29, 0, "E", true, Shown::helpAgain},
        {"the next half hour", 13, 30, 0, "E", false, Shown::newSelection, "No English"},
        {"the next half hour, help", 13, 30, 0, "E", true, Shown::helpAgain},
        {"the same half of another hour", 14, 10, 0, "E", false, Shown::newSelection, "Asia 1 "},
        {"another shift", 13, 20, 1, "E", false, Shown::newSelection, "Asia 1 "},
        {"another language", 13, 20, 0, "F", false, Shown::newSelection, "No French"},
        {"help shows again whatever the settings", 13, 20, 1, "F", true, Shown::helpAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedViewer fresh;
        viewer::ViewerState& s = *fresh.state;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 10, 0);
        viewer::prepareViewer(s, "");
        viewer::show(s, viewer::selectLogFile(s, s.results.logFileName)); // takes the snapshot
        viewer::pageDown(s);
        viewer::showResultPage(s);
        s.searchTime.redrawPending = false;
        console::setClock(fresh.backend, 2024, 3, 15, c.hour, c.minute, 0);
        s.searchTime.timeShift = c.shift;
        s.results.languageLetter = c.letter;
        s.results.languageName = s.settings.languageNames[c.letter[0] - 64];
        s.view.helpMode = c.help;
        s.view.lastLine = c.help ? s.view.helpLineCount : s.view.lastLine;
        viewer::returnToView(s);
        const console::Page& page = s.console.pages[0];
        switch (c.shown) {
        case Shown::helpAgain:
            EXPECT_EQ(console::rowText(page, 3).substr(2, 76),
                      helpLine(26, "LANGUAGE KEY ASSIGNMENTS"));
            break;
        case Shown::resultsAgain:
            EXPECT_EQ(s.view.pageTop, 20);
            EXPECT_EQ(console::rowText(page, 3).substr(3, 75), result("Asia 21", 6021));
            break;
        case Shown::newSelection:
            EXPECT_EQ(s.view.pageTop, 0);
            EXPECT_EQ(s.searchTime.shownShift, c.shift) << "selected for the shift now";
            EXPECT_EQ(console::rowText(page, 3).substr(3, std::string(c.row3).size()), c.row3);
            break;
        }
    }
}

// Stack and heap that a session of the given number of keys needed.
struct Usage {
    std::size_t stackBytes = 0; // the deepest the session's stack reached
    long heapGrowth = 0;        // bytes in use after the session less before it
    int exitStatus = 0;
    int keysRead = 0;
};

constexpr std::size_t sessionStackBytes = 8 << 20;
constexpr unsigned char untouched = 0xA5;

struct Session {
    int keys;
    Usage usage;
};

// One round of keys that comes back to where it began: the English schedule
// of F1 on its first page, the help view closed, the screen shown.
const std::vector<std::string>& keyRound() {
    static const std::vector<std::string> round = {
        "f", "e", pageDown, pageUp, insert, pageDown, "\r", del, ".", ",", home,
        F3,  F3,  F3,       F1,     F4,     "k",      " ",  " ", "0", F10, esc};
    return round;
}

// Types the rounds of keys one a second, each only when the one before has
// been read, so that the script itself takes no more memory for more keys.
struct FeedingBackend : RecordingBackend {
    int total = 0;
    int fed = 0;
    void collectKeys(std::string& queue, int timeoutMs) override {
        if (keys.empty() && fed < total) {
            const std::vector<std::string>& round = keyRound();
            keys.push_back(console::ScriptedKey{
                nowMs + 1000, round[static_cast<std::size_t>(fed) % round.size()]});
            ++fed;
        }
        RecordingBackend::collectKeys(queue, timeoutMs);
    }
};

void* runSession(void* argument) {
    Session& session = *static_cast<Session*>(argument);
    long before = static_cast<long>(mallinfo2().uordblks);
    {
        ScriptedViewer viewer;
        FeedingBackend feeder;
        feeder.total = session.keys;
        viewer.state->console.backend = &feeder;
        console::setClock(feeder, 2024, 3, 15, 13, 0, 0);
        console::endAfterSeconds(feeder, session.keys + 2);
        session.usage.exitStatus = viewer.run();
        session.usage.heapGrowth = static_cast<long>(mallinfo2().uordblks) - before;
        session.usage.keysRead = feeder.fed;
    }
    return nullptr;
}

// Runs the session on a stack of its own, marked byte by byte beforehand, with
// an inaccessible page below it: a loop that grew its stack with every key
// would end on that page instead of in other memory.
Usage usageOf(int keys) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* area = mmap(nullptr, sessionStackBytes + page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(area, MAP_FAILED);
    if (area == MAP_FAILED) return {};
    mprotect(area, page, PROT_NONE);
    unsigned char* stack = static_cast<unsigned char*>(area) + page;
    std::memset(stack, untouched, sessionStackBytes);
    Session session{keys, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, sessionStackBytes);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attributes, runSession, &session), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    std::size_t lowest = 0; // the stack grows down from the end of the area
    while (lowest < sessionStackBytes && stack[lowest] == untouched)
        ++lowest;
    session.usage.stackBytes = sessionStackBytes - lowest;
    munmap(area, sessionStackBytes + page);
    return session.usage;
}

TEST_F(KeyLoopTest, AHundredThousandKeysRunInConstantMemory) {
    writeLines("ASIA.LOG", twoSchedules("English", 45, {{47, 'E'}}, "French", 5, {{47, 'F'}}));
    writeLines("AMERICA.LOG", stations("America", 25, {{47, 'X'}}));
    Usage small = usageOf(1100);
    Usage large = usageOf(100000);
    EXPECT_EQ(small.exitStatus, -1) << "the script ended while the viewer waited";
    EXPECT_EQ(large.exitStatus, -1) << "the script ended while the viewer waited";
    EXPECT_EQ(large.keysRead, 100000);
    EXPECT_LE(large.stackBytes, small.stackBytes + 1024)
        << "stack: " << small.stackBytes << " bytes after 1,100 keys, " << large.stackBytes
        << " after 100,000";
    EXPECT_LE(large.heapGrowth, small.heapGrowth + 16 * 1024)
        << "heap: " << small.heapGrowth << " bytes more after 1,100 keys, " << large.heapGrowth
        << " after 100,000";
}

// F5 after PgDn on the schedule of F1: the configured value decides.
TEST_F(KeyLoopTest, TheFileDecisionComparesTheConfiguredNameExactly) {
    writeLines("ASIA.LOG", stations("Asia", 25, {{47, 'E'}}));
    const std::string help = std::string(27, ' ') + "FUNCTION";
    struct Case {
        const char* name;
        const char* line;  // configuration line 9, whose value is the file of F5
        const char* row24; // the message after F5, or "" when none
        std::string row3;  // the start of row 3 from column 2 a key later
        const char* file;  // logFileName at the end
    } cases[] = {
        {"the file shown: help", "ASIA.LOG  F5", "", help, "ASIA.LOG "},
        {"another letter case: loaded again", "asia.log  F5", "", "  Asia 1 ", "asia.log "},
        {"an empty value: not found, the page stays", "none", " File  Not found.....", "  Asia 21 ",
         "ASIA.LOG "},
        {"the help keyword: help", "HELP  F5", "", help, "ASIA.LOG "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLines("CONFIG.TRV", configurationLines({{9, c.line}}));
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 0, 0);
        fresh.backend.recording = true;
        std::int64_t t0 = fresh.backend.nowMs;
        console::typeKey(fresh.backend, pageDown, 1);
        console::typeKey(fresh.backend, extendedKey(63), 3); // F5
        console::typeKey(fresh.backend, "0", 5);             // taken by the message's wait, if any
        console::endAfterSeconds(fresh.backend, 7);
        fresh.run();
        if (*c.row24) {
            EXPECT_EQ(console::rowText(fresh.backend.shownAt(t0 + 4000), 24).substr(0, 79),
                      viewer::normalisedMessage(c.row24));
        }
        EXPECT_EQ(fresh.row(3).substr(1, c.row3.size()), c.row3);
        EXPECT_EQ(fresh.state->results.logFileName, c.file);
    }
}

} // namespace
