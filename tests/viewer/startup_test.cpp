/*
 * Runs the viewer from its start against a scripted clock and keyboard and compares the screen
 * character by character. A test writes CONFIG.TRV and usually a schedule into the scratch folder,
 * sets the clock, types keys at given seconds and says when the script ends. The files and the
 * clock have to be in place before the run, as the first page depends on them. What is checked
 * afterwards is the last screen, the state, the bells or the pages drawn on the way. Several tests
 * start more than one viewer, because a script ends its run for good.
 */
#include <gtest/gtest.h>

#include "common/text.h"
#include "support.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

const std::string H = "\xCD"; // ═
// 1 corner, 30 bars, 17 characters of title, 30 bars, 1 corner and a blank make 80. The frame ends
// in column 79 and column 80 stays blank on all framed rows.
const std::string frameTop =
    "\xC9" + repeat(H, 30) + "\xB5 TORV ver. 1.8 \xC6" + repeat(H, 30) + "\xBB ";
const std::string frameSide = "\xBA" + std::string(77, ' ') + "\xBA ";

// The clock starts ten seconds before a half hour, so a short run stays in the 13:00 column of the
// schedule. Tests that need another time set the clock again before they call run().
struct StartTest : ViewerTest {

    void SetUp() override {
        console::setClock(viewer.backend, 2024, 3, 15, 13, 29, 50);
    } // a Friday
    // With 0 seconds the script ends as soon as the viewer waits, after the first page is
    // complete. The result is then -1; a program that ends by itself gives its own exit code.
    int run(const std::vector<std::string>& arguments = {}, int seconds = 0) {
        console::endAfterSeconds(viewer.backend, seconds);
        return viewer.run(arguments);
    }
    // Leaves out column 80, which is not part of the message row.
    std::string row24() { return viewer.row(24).substr(0, 79); }
};

// Calls prepareViewer alone, so the screen is seen as it stands before a schedule is loaded. No
// ASIA.LOG is written, since this step does not need it.
TEST_F(StartTest, TheStartUpScreen) {
    writeLines("CONFIG.TRV", configurationLines());
    viewer::prepareViewer(v, "");
    const console::Page& page = v.console.pages[0];
    EXPECT_EQ(console::rowText(page, 1), frameTop);
    for (int r = 2; r <= 22; ++r)
        EXPECT_EQ(console::rowText(page, r), frameSide) << "row " << r;
    // 1 corner, 16 bars, 45 characters of credit, 16 bars, 1 corner and a blank make 80; a credit
    // line of another length would break the frame.
    EXPECT_EQ(console::rowText(page, 23),
              "\xC8" + repeat(H, 16) + viewer::creditLine + repeat(H, 16) + "\xBC ");
    EXPECT_EQ(viewer::creditLine.size(), 45u);
    EXPECT_EQ(console::rowText(page, 24),
              std::string(31, ' ') + "Initializing....." + std::string(32, ' '));
    EXPECT_EQ(console::rowText(page, 25), std::string(80, ' '));
    // An attribute holds the background in its high digit and the text colour in its low one: 0x0A
    // is light green on black, 0x70 black on light grey. The grey bar of row 24 stops at column
    // 79.
    EXPECT_EQ(console::attributeAt(page, 1, 1), 0x0A);
    EXPECT_EQ(console::attributeAt(page, 23, 40), 0x0A);
    EXPECT_EQ(console::attributeAt(page, 24, 1), 0x70);
    EXPECT_EQ(console::attributeAt(page, 24, 79), 0x70);
    EXPECT_EQ(console::attributeAt(page, 24, 80), 0x07);
    EXPECT_EQ(v.console.shownPage, 0);
    EXPECT_EQ(v.console.writtenPage, 0);
    for (int p : {1, 2})
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(console::rowText(v.console.pages[p], r), std::string(80, ' '));
}

// At 13:30 the example schedule has an X for 9535 and an E for 11720 in column 48. Both
// frequencies are listed, so an X counts in the English search too.
TEST_F(StartTest, TheFirstResultPageRowByRow) {
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", exampleSchedule());
    console::setClock(viewer.backend, 2024, 3, 15, 13, 30, 5);
    EXPECT_EQ(run(), -1); // the script ends while the key loop waits
    EXPECT_EQ(viewer.row(1), frameTop);
    EXPECT_EQ(viewer.row(2), frameSide);
    EXPECT_EQ(viewer.row(3),
              "\xBA  " + common::fixedField("Radio Example         - 9535  11720 ", 75) + "\xBA ");
    for (int r = 4; r <= 22; ++r)
        EXPECT_EQ(viewer.row(r), frameSide) << "row " << r;
    std::string languageTag = H + "\xB5 English \xC6" + repeat(H, 7);
    std::string dayTag = repeat(H, 5) + "\xB5 Friday \xC6" + H;
    // Of the 78 columns before the right corner, the left corner and two single bars take 3, the
    // language tag 19 and the day tag 16. That leaves 40 bars between the tags.
    EXPECT_EQ(viewer.row(23),
              "\xC8" + H + languageTag + repeat(H, 78 - 3 - 19 - 16) + dayTag + H + "\xBC ");
    // 14 characters of clock, 19 blanks, 14 of title, 16 blanks and 16 of search time make 79.
    // Later tests cut the row at these places: the title starts at index 33 and the time at 63.
    EXPECT_EQ(row24(), "  13:30:05 UTC" + std::string(19, ' ') + "F1 - ASIA.LOG " +
                           std::string(16, ' ') + "1330 hours UTC  ");
    EXPECT_EQ(viewer.row(25), std::string(80, ' '));
    EXPECT_EQ(console::attributeAt(viewer.shown(), 3, 4), 0x0F);
    EXPECT_EQ(console::attributeAt(viewer.shown(), 23, 3), 0x0A);
    EXPECT_EQ(console::attributeAt(viewer.shown(), 24, 40), 0x70);
    EXPECT_EQ(v.view.displayStarted, 1);
    EXPECT_EQ(v.view.startupFrameDone, 1);
    EXPECT_EQ(viewer.backend.bells, 0);
}

// A failure at the start must return 1, ring once and leave its message on row 24 without waiting
// for a key. The typed x proves the last point: it is still in the queue afterwards.
TEST_F(StartTest, StartUpFailuresEndTheProgramAfterTheirMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> config; // empty: no file
        // Tells a missing file from an empty one, as both have no lines: with true and no lines, a
        // file of zero bytes is written.
        bool writeConfig;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"no configuration file", {}, false, {}, " File CONFIG.TRV Not found....."},
        {"an empty configuration file", {}, true, {}, "Error Number 62 in line 220"},
        {"fewer than four values",
         {"UTC  ", "0  ", "10  ", ": end"},
         true,
         {},
         "Error Number 5 in line 130"},
        {"the first schedule file missing",
         configurationLines({{5, "MISSING.LOG  F1"}}),
         true,
         {},
         " File MISSING.LOG  Not found....."},
        {"two names on the command line",
         configurationLines(),
         true,
         {"a.log", "b.log"},
         " File A.LOG B.LOG Not found....."},
        {"a language letter outside A to Z",
         configurationLines({{4, "3  language"}}),
         true,
         {},
         "Language letter '3' in line 4 of CONFIG.TRV is not A to Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder own;
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 29, 50);
        console::typeText(fresh.backend, "x"); // a key that must stay unread
        if (c.writeConfig) writeLines("CONFIG.TRV", c.config);
        writeLines("ASIA.LOG", exampleSchedule());
        // Counted just before the run, so that a file left open on a failure path shows as a
        // difference.
        int descriptorsBefore = openDescriptors();
        EXPECT_EQ(fresh.run(c.arguments), 1);
        EXPECT_EQ(fresh.row(24).substr(0, 79), viewer::normalisedMessage(c.message));
        EXPECT_EQ(fresh.backend.bells, 1);
        EXPECT_EQ(fresh.backend.keys.size(), 1u);
        EXPECT_EQ(fresh.state->console.attribute, 0x07);
        EXPECT_EQ(openDescriptors(), descriptorsBefore)
            << "the configuration and the schedule closed";
    }
}

// At 14:00 the search looks in column 50, where only 11720 has an F, so 9535 must not appear. The
// small f from the file is stored as F.
TEST_F(StartTest, ASmallLanguageLetterIsTakenAsItsCapital) {
    writeLines("CONFIG.TRV", configurationLines({{4, "f  language"}}));
    writeLines("ASIA.LOG", exampleSchedule());
    console::setClock(viewer.backend, 2024, 3, 15, 14, 0, 0);
    run();
    EXPECT_EQ(v.results.languageLetter, "F");
    EXPECT_EQ(v.results.languageName, "French ");
    EXPECT_EQ(viewer.row(3).substr(3, 30), "Radio Example         - 11720 ");
}

// The file exists only under its small name, yet the viewer opens it and shows the name in
// capitals. At 13:00 column 47 holds a mark for 9535 alone.
TEST_F(StartTest, TheCommandLineFileIsFoundIgnoringCase) {
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("asia.log", exampleSchedule());
    console::setClock(viewer.backend, 2024, 3, 15, 13, 0, 0);
    run({"asia.log"});
    EXPECT_EQ(v.results.logFileName, "ASIA.LOG");
    EXPECT_EQ(viewer.row(3).substr(3, 30), "Radio Example         - 9535  ");
    EXPECT_NE(row24().find("F1 - ASIA.LOG"), std::string::npos);
}

// The limit of 10 seconds is there only in case Esc fails; the run would then give -1 and not 0.
// Esc comes 2 seconds after 13:29:50, and the clock on the last screen still reads 13:29:52.
TEST_F(StartTest, EscEndsTheProgramAndTheLastScreenStays) {
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", exampleSchedule());
    console::typeKey(viewer.backend, "\x1b", 2);
    EXPECT_EQ(run({}, 10), 0);
    EXPECT_EQ(viewer.row(3).substr(3, 30), "Radio Example         - 9535  ");
    EXPECT_EQ(row24().substr(0, 14), "  13:29:52 UTC");
    EXPECT_EQ(v.console.attribute, 0x07);
}

// No key is typed: the clock passes 13:30:00 five seconds into the run, and the remaining two
// leave time for the new page. 11720 joins the list because its first E stands in the 13:30
// column.
TEST_F(StartTest, TheHalfHourOfTheClockSelectsTheBroadcastsAgain) {
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", exampleSchedule());
    console::setClock(viewer.backend, 2024, 3, 15, 13, 29, 55);
    run({}, 7);
    EXPECT_EQ(viewer.row(3).substr(3, 36), "Radio Example         - 9535  11720 ");
    EXPECT_EQ(row24().substr(63), "1330 hours UTC  ");
}

// Three viewers stop at three moments of the same minute count: just before the screen blanks,
// just after, and past the next full minute. They share the files written here.
TEST_F(StartTest, TheScreenBlanksAfterTheIdleTimeAndShowsTheClockAtEachMinute) {
    writeLines("CONFIG.TRV", configurationLines({{3, "1  minute"}}));
    writeLines("ASIA.LOG", exampleSchedule());
    console::setClock(viewer.backend, 2024, 3, 15, 13, 0, 20);
    run({}, 58); // 13:01:18, one second before the first idle tick
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::normal);
    EXPECT_EQ(viewer.row(3).substr(3, 13), "Radio Example");

    ScriptedViewer later;
    console::setClock(later.backend, 2024, 3, 15, 13, 0, 20);
    console::endAfterSeconds(later.backend, 60); // 13:01:20: the tick came at second 19
    later.run();
    EXPECT_EQ(later.state->view.screenState, viewer::ScreenState::blanked);
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(later.row(r), std::string(80, ' ')) << "row " << r;

    ScriptedViewer clock;
    console::setClock(clock.backend, 2024, 3, 15, 13, 0, 20);
    console::endAfterSeconds(clock.backend, 102); // 13:02:02: the clock shows on the black screen
    clock.run();
    EXPECT_EQ(clock.state->view.screenState, viewer::ScreenState::blankedClock);
    // The last digit of the seconds is left open, so the test does not depend on the second in
    // which the clock was drawn.
    EXPECT_EQ(clock.row(24).substr(0, 9), "  13:02:0");
    EXPECT_EQ(clock.row(24).substr(33, 14), "F1 - ASIA.LOG ");
    EXPECT_EQ(clock.row(3), std::string(80, ' '));
}

TEST_F(StartTest, KeysOfTheMinimalLoop) {
    std::vector<std::string> schedule;
    for (int i = 1; i <= 45; ++i) {
        schedule.push_back("Station " + std::to_string(i));
        // The E in column 47 is found at 13:00 and the F in column 50 at 14:00. Column 48 is
        // blank, so the first half hour forward finds no station at all.
        schedule.push_back(frequencyLine("6000", {{47, 'E'}, {50, 'F'}}));
        schedule.push_back("~");
    }
    schedule.push_back("=End=");
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", schedule);
    console::setClock(viewer.backend, 2024, 3, 15, 13, 0, 0);
    // One key a second: keys typed while a page is built are dropped.
    console::typeKey(viewer.backend, console::extendedKey(81), 1); // PgDn
    console::typeKey(viewer.backend, "\r", 2);                     // Enter: on to the last page
    console::typeKey(viewer.backend, "\r", 3);                     // Enter: back
    console::typeKey(viewer.backend, ".", 4);                      // half an hour on
    console::typeKey(viewer.backend, ".", 5);                      // and another
    console::typeKey(viewer.backend, "f", 6);                      // French
    run({}, 7);
    // Two steps of half an hour make one hour, so the search moves from 13 to 14. The new search
    // also starts at its first page again.
    EXPECT_EQ(v.searchTime.timeShift, 1);
    EXPECT_EQ(v.searchTime.searchHour, 14);
    EXPECT_EQ(v.results.languageLetter, "F");
    EXPECT_EQ(v.view.pageTop, 0);
    EXPECT_EQ(viewer.row(3).substr(3, 30), "Station 1             - 6000  ");
    EXPECT_EQ(row24().substr(68), "+ 1 hour   ");
}

// 45 results at 20 a page give pages that begin at 0, 20 and 40. PgDn does not turn the direction
// that Enter follows: after PgDn to 20, Enter goes back to 0, and from there it runs forward.
TEST_F(StartTest, PagingKeysMoveThroughTheResults) {
    std::vector<std::string> schedule;
    for (int i = 1; i <= 45; ++i) {
        schedule.push_back("Station " + std::to_string(i));
        schedule.push_back(frequencyLine("6000", {{47, 'E'}}));
        schedule.push_back("~");
    }
    schedule.push_back("=End=");
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", schedule);
    struct Step {
        const char* name;
        std::string key;
        int pageTop;
        // Counts the bells since the start of the run, not those of this step. The 1 after PgUp
        // and Up is still the bell of Down on the last page.
        int bells;
    } steps[] = {
        {"PgDn", console::extendedKey(81), 20, 0},
        {"Enter, still in the start direction: back", "\r", 0, 0},
        {"Enter on the first page: forward", "\r", 20, 0},
        {"Enter", "\r", 40, 0},
        {"Down on the last page", console::extendedKey(80), 40, 1},
        {"PgUp", console::extendedKey(73), 20, 1},
        {"Up", console::extendedKey(72), 0, 1},
        {"PgUp on the first page", console::extendedKey(73), 0, 2},
    };
    // Each run replays the keys up to one step on a fresh viewer.
    for (std::size_t n = 1; n <= std::size(steps); ++n) {
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 0, 0);
        for (std::size_t i = 0; i < n; ++i)
            console::typeKey(fresh.backend, steps[i].key, static_cast<int>(i) + 1);
        // The last key comes at second n, so the run ends one second after it.
        console::endAfterSeconds(fresh.backend, static_cast<int>(n) + 1);
        fresh.run();
        const Step& s = steps[n - 1];
        SCOPED_TRACE(testing::Message() << "key " << n << ", " << s.name);
        EXPECT_EQ(fresh.state->view.pageTop, s.pageTop);
        EXPECT_EQ(fresh.backend.bells, s.bells);
        // Padding to 11 characters makes the number exact: "Station 1" cannot pass for "Station
        // 11".
        EXPECT_EQ(fresh.row(3).substr(3, 11),
                  common::fixedField("Station " + std::to_string(s.pageTop + 1), 11));
    }
}

} // namespace

namespace {

// The first drawn page from index from on whose row holds text; -1 if none.
int firstDrawnWith(const ScriptedViewer& viewer, int row, const std::string& text, int from = 0) {
    const auto& pages = viewer.backend.drawnPages;
    for (int i = from; i < static_cast<int>(pages.size()); ++i)
        if (console::rowText(pages[i], row).find(text) != std::string::npos) return i;
    return -1;
}

// Looks at the pages sent to the terminal on the way, because the final screen cannot show that a
// passing message was ever visible. The f at second 2 starts a new search and with it the updating
// title.
TEST_F(StartTest, EachStageOfStartUpAndLoadingReachesTheTerminal) {
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", exampleSchedule());
    viewer.backend.keepDrawnPages = true;
    console::typeKey(viewer.backend, "f", 2);
    run({}, 4);
    struct Stage {
        const char* name;
        int row;
        std::string text;
    } stages[] = {
        {"the start-up message", 24, "Initializing....."},
        {"the credit line", 23, viewer::creditLine},
        {"the title while loading", 24, " Loading ASIA.LOG "},
        {"the first result page", 3, "Radio Example"},
        {"the title while updating", 24, " Updating ASIA.LOG "},
        {"the page after the update", 24, "F1 - ASIA.LOG "},
    };
    int at = 0;
    for (const Stage& s : stages) {
        // The search begins at the page of the stage before, not after it, since one page may show
        // two stages, such as the message and the credit line. It also keeps the last title from
        // being found on the page before the update.
        int found = firstDrawnWith(viewer, s.row, s.text, at);
        ASSERT_GE(found, 0) << s.name << " was never drawn, or not in order";
        at = found;
    }
    int shown = firstDrawnWith(viewer, 24, "Initializing.....");
    EXPECT_EQ(console::rowText(viewer.backend.drawnPages[shown], 1), frameTop)
        << "the frame comes with the message";
}

} // namespace
