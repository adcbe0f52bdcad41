/*
 * Checks the printed schedule at two levels. The tests on PrintTest fill the viewer's state by
 * hand and call the printing functions directly. The tests on PrintKeysTest run the whole viewer
 * with scripted keys and a set clock, then look at what reached out.prn. Expected text is built
 * here byte by byte from the header lines and the padded result lines. A file target is compared
 * in the viewer's own CP437 bytes, a command target in UTF-8.
 */
#include <gtest/gtest.h>

#include "common/cp437.h"
#include "common/text.h"
#include "support.h"
#include "viewer/errors.h"
#include "viewer/pager.h"
#include "viewer/printer.h"
#include "viewer/printing.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"

namespace {

using namespace viewertest;

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The printout as the printer receives it: each line and CR LF.
std::string printed(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// One 0xCD byte per column, 79 in all, the width of the filled header lines. In UTF-8 each becomes
// three bytes, so a piped printout has 237 bytes here.
const std::string rule = repeat("\xCD", 79);
// Adds up to 79 columns: 14 + 19 + 13 + 17 + 14 + 2. PrintKeysTest sets its clock to the same
// 13:30:05.
const std::string statusLine =
    "  13:30:05 UTC" + blanks(19) + "F1 - ASIA.LOG" + blanks(17) + "1330 hours UTC" + blanks(2);

// The six header lines for a language name.
std::vector<std::string> header(const std::string& centredLanguageLine) {
    return {blanks(25) + "TORV ver. 1.8 -- Shortwave Log" + blanks(24),
            rule,
            centredLanguageLine,
            "",
            statusLine,
            rule};
}

// Fixture for printing from a prepared state: the printer variable names out.prn, and results()
// stands in for loading a schedule. The status line is set by hand because these tests do not run
// the key loop.
struct PrintTest : ViewerTest {
    EnvironmentValue target{viewer::printerVariable, "out.prn"};
    void SetUp() override {
        prepare();
        v.view.statusLine = statusLine;
    }
    // Result lines "Station i" padded to the given length, as a load leaves them.
    void results(int count, int length = 40) {
        // Slots count from 1. Every slot up to the capacity is written, the unused ones with a
        // single blank, so a case with 2 results keeps nothing of an earlier one with 110.
        for (int i = 1; i <= viewer::resultCapacity; ++i)
            v.results.resultLines[i] = i <= count
                                           ? common::fixedField("Station " + std::to_string(i),
                                                                static_cast<std::size_t>(length))
                                           : " ";
        v.results.resultCount = count;
        // Only the lines that can be viewed are capped; resultCount keeps the full number, which
        // is what the printout has to follow.
        v.view.lastLine = std::min(count, viewer::maxShownLines);
        v.view.pageTop = 0;
        // Selected for the language and the search time of now.
        viewer::computeSearchTime(v);
        v.results.selectedHour = v.searchTime.searchHour;
        v.results.selectedLetter = v.results.languageLetter;
    }
};

// The job's title: the program, the language without its blank, the file and the
// search time.
TEST_F(PrintTest, TheJobsTitle) {
    struct Case {
        std::string languageName, logFileName, searchTimeText;
        std::string title;
    } cases[] = {
        {"English ", "31M.LOG", "1310", "TORV18: English, 31M.LOG, 1310 UTC"},
        {"Vietnamese", "ASIA.LOG ", "0000", "TORV18: Vietnamese, ASIA.LOG, 0000 UTC"},
        {"", "A.LOG", "2359", "TORV18: , A.LOG, 2359 UTC"},
    };
    // The second case's file name ends in a blank too, and the title drops it. An empty language
    // name leaves the comma directly after "TORV18: ".
    for (const Case& c : cases) {
        v.results.languageName = c.languageName;
        v.results.logFileName = c.logFileName;
        v.searchTime.searchTimeText = c.searchTimeText;
        EXPECT_EQ(viewer::printJobTitle(v), c.title);
    }
}

// The expected margins fit centring in 80 columns and then cutting to 79: 44 characters give (80 -
// 44) / 2 = 18 before, and 79 - 18 - 44 = 17 after; 41 give 19 on both sides.
TEST_F(PrintTest, TheHeaderLines) {
    struct Case {
        std::string languageName;
        std::string centred; // the third header line
    } cases[] = {
        // 41 characters of text: 19 blanks each side.
        {"English ", blanks(19) + " Schedule for English Language Broadcasts" + blanks(19)},
        // 44 characters: 18 before, 17 after (the last blank is cut).
        {"Vietnamese ", blanks(18) + " Schedule for Vietnamese Language Broadcasts" + blanks(17)},
        // Without its blank: 40 characters, 20 before and 19 after.
        {"English", blanks(20) + " Schedule for EnglishLanguage Broadcasts" + blanks(19)},
        {"", blanks(23) + " Schedule for Language Broadcasts" + blanks(23)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageName);
        v.results.languageName = c.languageName;
        results(0);
        std::vector<std::string> lines = viewer::printoutLines(v);
        EXPECT_EQ(lines, header(c.centred));
        // Index 3 is left out because it is the empty line, which is not filled to 79.
        for (const std::string& line : {lines[0], lines[1], lines[2], lines[4], lines[5]})
            EXPECT_EQ(line.size(), 79u);
    }
}

// Printing must not depend on which pages the pager has drawn, nor on how it cut or filled the
// lines for the screen. Hence the same results are printed with no page, one page or five pages
// shown before.
TEST_F(PrintTest, TheResultLinesWholeWhateverWasViewed) {
    const std::string languageLine =
        blanks(19) + " Schedule for English Language Broadcasts" + blanks(19);
    struct Case {
        const char* name;
        int count;
        int length;     // of each result line as loaded
        int pagesShown; // pages the pager has shown before printing (0 to 5)
    } cases[] = {
        {"no results: only the header", 0, 40, 1},
        {"shown lines are filled to 75", 12, 40, 1},
        {"lines not shown are filled to 75 too", 12, 40, 0},
        {"a line of 90 shown is printed whole", 3, 90, 1},
        {"a line of 90 not yet shown is printed whole", 3, 90, 0},
        {"110 results: all printed, the first page shown", 110, 50, 1},
        {"110 results: five pages shown, ten lines never", 110, 50, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the last case's printout, so the comparison sees this job alone.
        std::remove("out.prn");
        v.results.languageName = "English ";
        results(c.count, c.length);
        // With pagesShown 0 the loop does nothing and the lines go to the printer just as
        // results() left them.
        for (int page = 0; page < c.pagesShown; ++page) {
            v.view.pageTop = page * viewer::pageLines;
            viewer::showResultPage(v);
        }
        v.view.statusLine = statusLine; // as built before the page was shown
        std::vector<std::string> expected = header(languageLine);
        for (int i = 1; i <= c.count; ++i) {
            std::string line = common::fixedField("Station " + std::to_string(i),
                                                  static_cast<std::size_t>(c.length));
            // Seventy-five is a minimum, not a limit: 40 or 50 characters are filled to 75, while
            // 90 stay 90.
            expected.push_back(c.length < 75 ? common::fixedField(line, 75) : line);
        }
        viewer::printSchedule(v);
        EXPECT_EQ(contentsOf("out.prn"), printed(expected));
        EXPECT_EQ(console::rowText(v.console.pages[0], 24).substr(0, 79),
                  viewer::normalisedMessage(" Printing......"));
        EXPECT_EQ(viewer.backend.bells, 0);
    }
}

// The two cases fail at opposite ends of the job: one target cannot be opened at all, the other
// takes every line and reports failure only by its exit status.
TEST_F(PrintTest, APrinterFailureCostsOneKeyAndLeavesTheLinesSent) {
    struct Case {
        const char* name;
        std::string target;
        std::string sent; // what out.prn holds afterwards
    } cases[] = {
        {"a missing directory", "no/folder/out.prn", ""},
        {"a command that fails after taking all", "|cat >out.prn; exit 1", "whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("out.prn");
        ::setenv(viewer::printerVariable, c.target.c_str(), 1);
        v.results.languageName = "English ";
        results(2);
        v.view.displayStarted = true;
        viewer.backend.bells = 0;
        // Typed ahead, so the key is already there when the failure message waits for one.
        console::typeText(viewer.backend, "k");
        bool restarted = false;
        try {
            viewer::printSchedule(v);
        } catch (const viewer::Unwind& signal) {
            // Stays false if nothing is thrown or if the signal is of another kind, so both are
            // caught by the check below.
            restarted = signal.kind == viewer::Unwind::restartKeyLoop;
        }
        EXPECT_TRUE(restarted);
        EXPECT_TRUE(viewer.backend.keys.empty()) << "one key was waited for";
        EXPECT_EQ(viewer.backend.bells, 1);
        EXPECT_FALSE(v.printerFailed);
        EXPECT_EQ(console::rowText(v.console.pages[0], 24).substr(0, 79),
                  viewer::normalisedMessage(" Printer Not Ready......"));
        std::string whole; // a command takes the printout in UTF-8
        for (const std::string& line : viewer::printoutLines(v))
            whole += common::cp437ToUtf8(line) + "\r\n";
        // "whole" in the table is only a marker for the full printout built above; the other case
        // expects the empty text itself.
        EXPECT_EQ(contentsOf("out.prn"), c.sent == "whole" ? whole : c.sent);
    }
}

// The whole viewer at 13:30 on the example schedule: keys are typed a second
// after the key loop is first entered.
struct PrintKeysTest : PrintTest {
    // The base SetUp is called by name, since this override replaces it. The files and clock set
    // here serve the tests that use the fixture's own viewer.
    void SetUp() override {
        PrintTest::SetUp();
        writeLines("ASIA.LOG", exampleSchedule());
        console::setClock(viewer.backend, 2024, 3, 15, 13, 30, 5);
    }
    // Blocks until the script ends, so keys must be scheduled before the call. Without the
    // ten-second end nothing here would stop the key loop.
    int run() {
        console::endAfterSeconds(viewer.backend, 10);
        return viewer.run();
    }
};

TEST_F(PrintKeysTest, TabAndShiftF10PrintTheScheduleFromEitherView) {
    const std::string tab = "\t", insert = console::extendedKey(82);
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int printouts;
        bool helpShown;
    } cases[] = {
        {"Tab", {tab}, 1, false},
        {"Shift-F10", {console::extendedKey(93)}, 1, false},
        {"Tab in the help view prints the schedule", {insert, tab}, 1, true},
        {"Tab twice prints twice", {tab, tab}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and viewer, so the files the fixture wrote are written
        // again. The folder comes first because the files are named by relative paths.
        ScratchFolder folder;
        writeLines("CONFIG.TRV", configurationLines());
        writeLines("ASIA.LOG", exampleSchedule());
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 30, 5);
        EXPECT_EQ(fresh.runWithKeys(c.keys), -1);
        std::string printout = contentsOf("out.prn");
        std::string firstLine = blanks(25) + "TORV ver. 1.8 -- Shortwave Log" + blanks(24) + "\r\n";
        // The title line opens each printout once, so counting it counts the printouts; two Tabs
        // leave both in the one file.
        std::size_t count = 0;
        for (std::size_t at = printout.find(firstLine); at != std::string::npos;
             at = printout.find(firstLine, at + 1))
            ++count;
        EXPECT_EQ(count, static_cast<std::size_t>(c.printouts));
        // A name field of 21, " - " and 6 columns for each frequency. The search includes the CR
        // LF on both sides, so the line must match from end to end.
        std::string oneResult = common::fixedField("Radio Example", 21) + " - 9535  11720 ";
        EXPECT_NE(printout.find("\r\n" + common::fixedField(oneResult, 75) + "\r\n"),
                  std::string::npos)
            << "the schedule's result line is printed";
        EXPECT_EQ(printout.find("FUNCTION KEY"), std::string::npos) << "no help text";
        EXPECT_EQ(fresh.state->view.helpMode, c.helpShown) << "printing keeps the view";
    }
}

// A station with twelve frequencies on the air, on the second page.
TEST_F(PrintKeysTest, AStationOfTwelveFrequenciesPrintsWholeWhateverPagesWereViewed) {
    const std::string tab = "\t", pageDown = console::extendedKey(81),
                      pageUp = console::extendedKey(73);
    // Twenty stations of one frequency each fill the first page, which puts "Twelve" on the first
    // line of the second.
    std::vector<std::string> schedule = {": twenty stations, then one of twelve frequencies"};
    for (int i = 1; i <= 20; ++i) {
        schedule.push_back("Station " + std::to_string(i));
        schedule.push_back(frequencyLine(std::to_string(6000 + i), {{48, 'E'}}));
        schedule.push_back("~");
    }
    schedule.push_back("Twelve");
    // Grows to 21 + 3 + 12 * 6 = 96 characters. The screen's 75 leave 51 for frequencies: 9100 to
    // 9107 and the first three digits of 9108.
    std::string whole = common::fixedField("Twelve", 21) + " - ";
    for (int f = 9100; f <= 9111; ++f) {
        schedule.push_back(frequencyLine(std::to_string(f), {{48, 'E'}}));
        whole += common::fixedField(std::to_string(f), 6);
    }
    schedule.push_back("~");
    schedule.push_back("=End=");
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"its page never shown", {tab}},
        {"its page shown", {pageDown, tab}},
        {"its page shown and left", {pageDown, pageUp, tab}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeLines("CONFIG.TRV", configurationLines());
        writeLines("ASIA.LOG", schedule);
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 30, 5);
        EXPECT_EQ(fresh.runWithKeys(c.keys), -1);
        EXPECT_NE(contentsOf("out.prn").find("\r\n" + whole + "\r\n"), std::string::npos)
            << "9108 to 9111 printed too";
        // Two keys means the page-down case, the only one that ends with the second page on the
        // screen.
        if (c.keys.size() == 2) {
            EXPECT_EQ(fresh.row(3).substr(3, 75), whole.substr(0, 75)) << "shown cut to 75";
        }
    }
}

TEST_F(PrintKeysTest, AfterAFailureTabPrintsAgainFromTheFirstLine) {
    ::setenv(viewer::printerVariable, "|cat >>out.prn; exit 1", 1);
    // The first Tab fails and its message takes the "k"; the Tab a second later prints anew. The
    // command appends with >>, so both printouts remain in out.prn; a single > would keep only the
    // last.
    console::typeKey(viewer.backend, "\t", 1);
    console::typeKey(viewer.backend, "k", 1); // the key the message waits for
    console::typeKey(viewer.backend, "\t", 2);
    EXPECT_EQ(run(), -1); // the script ends while the message waits again
    std::string once;
    for (const std::string& line : viewer::printoutLines(v))
        once += common::cp437ToUtf8(line) + "\r\n";
    // The status line in each printout shows the clock at its own moment.
    auto withoutClock = [](std::string text) {
        // Replaces the eight characters of a time such as 13:30:06. The run lasts about ten
        // seconds from 13:30:05, so the minute stays the same, and "1330 hours UTC" has no colon
        // and is still compared.
        for (std::size_t at = text.find("13:30:"); at != std::string::npos;
             at = text.find("13:30:", at + 1))
            text.replace(at, 8, "hh:mm:ss");
        return text;
    };
    // Two full copies in a row show that the second job did not resume where the first one failed.
    EXPECT_EQ(withoutClock(contentsOf("out.prn")), withoutClock(once + once));
    // One bell for each of the two failures.
    EXPECT_EQ(viewer.backend.bells, 2);
}

} // namespace
