/*
 * Checks how the viewer fills its 80-column text screen: centred messages, the status line on row
 * 24, the tags in the bottom border on row 23 and the three pages used for blanking. Plain tests
 * pass values to the layout functions and compare whole strings. Fixture tests set fields of the
 * viewer state and a clock, call a drawing function and read the cells back from a page. Others
 * write input files and run a ScriptedViewer, whose files, clock, keys and end time are prepared
 * before run(). Rows and columns count from 1, pages and string positions from 0.
 */
#include <gtest/gtest.h>

#include "common/text.h"
#include "support.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

// The column is 40 minus half the length, and a half goes to the even neighbour: length 17 gives
// 31.5 and so 32, length 23 gives 28.5 and so 28. Plain rounding up would pass the first and fail
// the second.
TEST(CentredColumn, HalvesGoToTheEvenNeighbour) {
    struct Case {
        int length, column;
    } cases[] = {{17, 32}, {45, 18}, {23, 28}, {0, 40}, {1, 40},
                 {3, 38},  {5, 38},  {2, 39},  {79, 0}, {10, 35}};
    for (const Case& c : cases)
        EXPECT_EQ(viewer::centredColumn(c.length), c.column) << "length " << c.length;
}

// The blanks before the text are the larger half of 79 minus its length: 16 characters leave 63
// blanks, split into 32 and 31.
TEST(NormalisedMessage, CentresInSeventyNineColumns) {
    struct Case {
        std::string text;
        int blanksBefore, blanksAfter;
    } cases[] = {
        {"Initializing.....", 31, 31},
        {std::string(16, 'x'), 32, 31}, // even length: one blank more on the left
        {"", 40, 39},
        {std::string(79, 'x'), 0, 0},
        {std::string(78, 'x'), 1, 0},
    };
    for (const Case& c : cases) {
        std::string shown = viewer::normalisedMessage(c.text);
        EXPECT_EQ(shown,
                  std::string(c.blanksBefore, ' ') + c.text + std::string(c.blanksAfter, ' '))
            << "length " << c.text.size();
    }
    // Running digits make the cut visible: a shift by one or a cut at the wrong end changes the
    // result, which a row of equal letters would hide.
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += static_cast<char>('0' + i % 10);
    EXPECT_EQ(viewer::normalisedMessage(longText), longText.substr(0, 79));
    EXPECT_EQ(viewer::normalisedMessage(longText + " "),
              longText.substr(0, 79)); // never trimmed first
}

// The run of blanks before the title is 40, less the length of clock and label, less half the
// title: 40 - 14 - 7 = 19 in the first case. For the title of 60 characters this is negative, so
// there are no blanks; the line is then 14 + 60 + 16 = 90 long and loses 11 characters, all from
// the title.
TEST(StatusLine, ClockTitleAndSearchTime) {
    struct Case {
        const char* name;
        std::string title, shift, expected;
    } cases[] = {
        {"title centred, search time at the right end", "F1 - ASIA.LOG ", "1327 hours UTC  ",
         "  13:27:05 UTC" + std::string(19, ' ') + "F1 - ASIA.LOG " + std::string(16, ' ') +
             "1327 hours UTC  "},
        {"empty title", "", "+ .5 hour   ",
         "  13:27:05 UTC" + std::string(53, ' ') + "+ .5 hour   "},
        {"title of 47 characters fits", std::string(47, 't'), "1327 hours UTC  ",
         "  13:27:05 UTC" + std::string(2, ' ') + std::string(47, 't') + "1327 hours UTC  "},
        {"an over-long line loses its 59th character until it fits", std::string(60, 't'),
         "1327 hours UTC  ", "  13:27:05 UTC" + std::string(49, 't') + "1327 hours UTC  "},
    };
    for (const Case& c : cases) {
        std::string line = viewer::buildStatusLine("13:27:05", "UTC", c.title, c.shift);
        EXPECT_EQ(line.size(), 79u) << c.name;
        EXPECT_EQ(line, c.expected.substr(0, 79)) << c.name;
    }
}

TEST(StatusLine, TheRunBeforeTheTitleIsRoundedItself) {
    // 40 - 13 - 13/2 = 20.5: the run of blanks rounds to the even 20, not one
    // more than the title's centred column would give.
    std::string line =
        viewer::buildStatusLine("13:27:05", "PT", "F1 - ASIA.LOG", "1327 hours UTC  ");
    EXPECT_EQ(line, "  13:27:05 PT" + std::string(20, ' ') + "F1 - ASIA.LOG" +
                        std::string(17, ' ') + "1327 hours UTC  ");
}

TEST(StatusLine, ALongerZoneLabelLeavesTheTitleWhereItIs) {
    // The run of blanks is counted from the end of the label, so the title of
    // a zone's abbreviation of four or five characters starts where that of a
    // three-letter label does.
    for (const char* label : {"UTC", "CEST", "+0545", "ACDT"}) {
        std::string line =
            viewer::buildStatusLine("13:27:05", label, "F1 - ASIA.LOG ", "1327 hours UTC  ");
        std::string expected = "  13:27:05 " + std::string(label);
        // Padding to 33 absorbs the label's length: 19 blanks follow UTC, 18 follow CEST and 17
        // follow +0545, and the title starts at position 33 each time.
        expected.resize(33, ' ');
        EXPECT_EQ(line, expected + "F1 - ASIA.LOG " + std::string(16, ' ') + "1327 hours UTC  ")
            << label;
    }
}

struct ScreenTest : ViewerTest {
    void SetUp() override {
        prepare();
        // The fixture's member viewer and the namespace viewer can share a name, because a name in
        // front of :: is looked up among namespaces and types only. A Friday afternoon is the
        // starting time for tests that set no other.
        console::setClock(viewer.backend, 2024, 3, 15, 14, 5, 9);
    }
    std::string row24(int page) { return console::rowText(v.console.pages[page], 24); }
};

TEST_F(ScreenTest, KeyHintsWhileLoadingAndUpdating) {
    // Set by hand, since this test does not call computeSearchTime; together with the clock's
    // minute 5 it gives the 1405 expected below.
    v.searchTime.searchHour = 14;
    v.view.titleText = " Loading ASIA.LOG ";
    v.view.resultShown = false;
    viewer::drawStatusLine(v);
    EXPECT_EQ(row24(0).substr(0, 17), "  INSert for Help");
    // The hint and the search time both start at position 63. The hint has 14 characters and
    // leaves three blanks up to column 80; the search time has 16, two of them its own closing
    // blanks, and leaves one.
    EXPECT_EQ(row24(0).substr(63, 14), "ESCape to Exit");
    EXPECT_EQ(row24(0).substr(77, 3), "   ");

    v.view.titleText = " Updating ASIA.LOG ";
    viewer::drawStatusLine(v);
    EXPECT_EQ(row24(0).substr(0, 17), "  INSert for Help");
    EXPECT_EQ(row24(0).substr(63, 16), "1405 hours UTC  "); // no Esc hint while updating

    v.view.titleText = "F1 - ASIA.LOG ";
    // With a result shown, the clock takes the place of the help hint at the left end.
    v.view.resultShown = true;
    viewer::drawStatusLine(v);
    EXPECT_EQ(row24(0).substr(0, 14), "  14:05:09 UTC");
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 24, 1), 0x70);
    // Column 79 is the last one of the status line, so checking columns 1 and 79 covers both ends
    // of the inverse bar.
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 24, 79), 0x70);
}

// Walks through the states in order, because each drawStatusLine call starts from the state the
// previous one left. Page 1 is shown while the screen is black and page 2 while the clock is
// visible; page 0 is the working page.
TEST_F(ScreenTest, TheBlankedScreenShowsTheClockDuringSecondsZeroToTen) {
    console::setClock(viewer.backend, 2024, 3, 15, 14, 5, 30);
    v.view.resultShown = true;
    viewer::toggleBlank(v);
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::blanked);
    EXPECT_EQ(v.console.shownPage, 1);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::blanked); // second 30: still black
    // Drawing still goes to page 0 although page 1 is shown, so the working page is current when
    // the screen comes back.
    EXPECT_EQ(v.console.writtenPage, 0);

    console::setClock(viewer.backend, 2024, 3, 15, 14, 6, 0);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::blankedClock);
    EXPECT_EQ(v.console.shownPage, 2);
    EXPECT_EQ(row24(2).substr(0, 14), "  14:06:00 UTC");
    EXPECT_EQ(console::rowText(v.console.pages[2], 23), std::string(80, ' ')); // nothing but row 24

    // Seconds 10 and 11 pin the upper limit: 10 still belongs to the clock, 11 turns the screen
    // black again.
    console::setClock(viewer.backend, 2024, 3, 15, 14, 6, 10);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::blankedClock);
    console::setClock(viewer.backend, 2024, 3, 15, 14, 6, 11);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::blanked);
    EXPECT_EQ(v.console.shownPage, 1);
    EXPECT_EQ(v.console.writtenPage, 0);
    EXPECT_EQ(row24(0).substr(0, 14), "  14:06:11 UTC"); // the hidden page is kept up to date

    viewer::toggleBlank(v);
    EXPECT_EQ(v.view.screenState, viewer::ScreenState::normal);
    EXPECT_EQ(v.console.shownPage, 0);
    EXPECT_EQ(v.console.writtenPage, 0);
}

TEST_F(ScreenTest, UnblankAlwaysEndsInTheNormalView) {
    // Each state is built by hand with its matching pages, so the result cannot depend on how the
    // state was reached. Only state 2 writes to a page other than 0.
    for (int state : {0, 1, 2}) {
        v.view.screenState = static_cast<viewer::ScreenState>(state);
        v.console.shownPage = state;
        v.console.writtenPage = state == 2 ? 2 : 0;
        viewer::unblankScreen(v);
        EXPECT_EQ(v.view.screenState, viewer::ScreenState::normal) << "from " << state;
        EXPECT_EQ(v.console.shownPage, 0) << "from " << state;
        EXPECT_EQ(v.console.writtenPage, 0) << "from " << state;
        EXPECT_EQ(v.console.attribute, 0x07) << "from " << state;
    }
}

// A file gets the prefix of a function key when that key's configured entry contains its name, so
// ASIA matches the entry ASIA.LOG. A name found in no entry is shown without a prefix.
TEST_F(ScreenTest, TheTitleNamesTheHighestFunctionKeyOfTheFile) {
    struct Case {
        const char* file;
        const char* title;
    } cases[] = {
        {"ASIA.LOG ", "F1 - ASIA.LOG "},
        {"F7.LOG ", "F7 - F7.LOG "},
        {"OTHER.LOG", "OTHER.LOG"},
        {"ASIA", "F1 - ASIA"}, // contained in the F1 entry
    };
    for (const Case& c : cases) {
        v.results.logFileName = c.file;
        viewer::refreshStatus(v);
        EXPECT_EQ(v.view.titleText, c.title) << c.file;
    }
    // With the same name under two keys, the expected F7 shows that the later match wins; stopping
    // at the first one would give F1.
    v.settings.configLines[11] = "ASIA.LOG "; // listed under F1 and F7
    v.results.logFileName = "ASIA.LOG ";
    viewer::refreshStatus(v);
    EXPECT_EQ(v.view.titleText, "F7 - ASIA.LOG ");
}

TEST_F(ScreenTest, TheLanguageTagStandsFromColumnThree) {
    v.results.languageName = "French ";
    viewer::setLanguageTag(v);
    // Setting the tag also asks for a redraw, in addition to putting the tag on the working page
    // at once.
    EXPECT_TRUE(v.searchTime.redrawPending);
    EXPECT_EQ(console::rowText(v.console.pages[0], 23).substr(0, 20),
              "\xC8\xCD\xCD\xB5 French \xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD");
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 23, 3), 0x0A);
}

} // namespace

namespace {

const std::string H = "\xCD"; // ═

// The tag is 11 cells longer than the name with its blank. A length of 64 gives 75 cells, which
// fill columns 3 to 77 exactly; 65 gives one cell too many, and 120 would run past column 80 if it
// were not cut.
TEST_F(ScreenTest, ALongLanguageNameIsCutBeforeTheCorner) {
    struct Case {
        const char* name;
        int nameLength; // with the blank that ends a configured value
        const char* day;
    } cases[] = {
        {"fits with room to spare", 40, "Friday"},
        {"the tag reaches column 77 exactly", 64, "Friday"},
        {"one character too long", 65, "Friday"},
        {"a configuration value of 70 characters", 71, "Wednesday"},
        {"longer than the whole border", 120, "Sunday"},
    };
    std::string before24 = row24(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.results.languageName = std::string(static_cast<std::size_t>(c.nameLength - 1), 'n') + " ";
        // The day tag is set before anything is drawn, because it has to lie over the end of the
        // language tag in the finished row.
        v.searchTime.dayTag = repeat(H, 5) + "\xB5 " + c.day + " \xC6" + H;
        viewer::drawBottomBorder(v);
        viewer::setLanguageTag(v);
        std::string tag = H + "\xB5 " + v.results.languageName + "\xC6" + repeat(H, 7);
        // The tag from column 3 up to column 77 at most, the day tag over its
        // end, then the border's last cell and the corner.
        std::string expected = "\xC8" + H + tag.substr(0, 75);
        // A short tag is filled up with border cells to column 77. For a length of 40, the corner,
        // one border cell and 51 tag cells make 53, so 24 more are added.
        expected.resize(77, H[0]);
        expected.replace(77 - v.searchTime.dayTag.size(), v.searchTime.dayTag.size(),
                         v.searchTime.dayTag);
        expected += H + "\xBC ";
        EXPECT_EQ(console::rowText(v.console.pages[0], 23), expected);
        EXPECT_EQ(row24(0), before24) << "nothing wraps onto row 24";
        EXPECT_EQ(v.view.languageTag, tag) << "the tag itself is kept whole";
    }
}

// The same cut, reached through the configuration file and a whole run instead of direct calls.
// The "E-" in front of the name is not part of what the border shows.
TEST_F(ScreenTest, AConfiguredLongNameLeavesTheFrameWhole) {
    std::string name(69, 'L');
    writeLines("CONFIG.TRV", configurationLines({{21, "E-" + name + "  "}}));
    writeLines("ASIA.LOG", exampleSchedule());
    ScriptedViewer run;
    console::setClock(run.backend, 2024, 3, 15, 13, 30, 5); // a Friday
    console::endAfterSeconds(run.backend, 2);
    EXPECT_EQ(run.run(), -1);
    std::string dayTag = repeat(H, 5) + "\xB5 Friday \xC6" + H;
    // The name starts at position 5 and the 16 cells of the Friday tag at position 61, so 56 of
    // its 69 letters stay visible.
    EXPECT_EQ(run.row(23), "\xC8" + H + H + "\xB5 " + name.substr(0, 56) + dayTag + H + "\xBC ");
    EXPECT_EQ(run.row(24).substr(0, 9), "  13:30:0");
    EXPECT_EQ(run.row(25), std::string(80, ' '));
}

// The key times are seconds after the start. The letter arrives while the clock page is in use, so
// a tag drawn on the wrong page would remain there and appear when the clock returns. The second
// blank key is needed because the letter has brought back the normal view.
TEST_F(ScreenTest, TheClockPageHoldsOnlyTheStatusLineAfterALetter) {
    writeLines("ASIA.LOG", exampleSchedule());
    ScriptedViewer run;
    console::setClock(run.backend, 2024, 3, 15, 13, 0, 20);
    console::typeKey(run.backend, " ", 2);      // 13:00:22 blank
    console::typeKey(run.backend, "f", 43);     // 13:01:03, while the clock shows
    console::typeKey(run.backend, " ", 60);     // 13:01:20 blank again
    console::endAfterSeconds(run.backend, 105); // 13:02:05: the clock shows again
    EXPECT_EQ(run.run(), -1);
    EXPECT_EQ(run.state->results.languageLetter, "F"); // the letter was taken
    EXPECT_EQ(run.state->view.screenState, viewer::ScreenState::blankedClock);
    // These rows come from the page on show, which is the clock page at this moment; the French
    // tag must be on page 0 alone.
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(run.row(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(run.row(24).substr(0, 9), "  13:02:0");
    EXPECT_EQ(run.row(25), std::string(80, ' '));
    // The working page got the French tag.
    EXPECT_EQ(console::rowText(run.state->console.pages[0], 23).substr(0, 13),
              "\xC8" + H + H + "\xB5 French \xC6");
}

} // namespace

namespace {

TEST_F(ScreenTest, BellBytesFromTheFilesAreShownNotRung) {
    struct Case {
        const char* name;
        std::string zone, station;
    } cases[] = {
        {"in the zone label", "U\aC  zone", "Radio Example"},
        {"in a station name", "UTC  zone", "Radio\a\aExample"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that neither run reads the configuration or the schedule of
        // the other.
        ScratchFolder own;
        writeLines("CONFIG.TRV", configurationLines({{1, c.zone}}));
        std::vector<std::string> schedule = exampleSchedule();
        schedule[1] = c.station;
        writeLines("ASIA.LOG", schedule);
        ScriptedViewer run;
        console::setClock(run.backend, 2024, 3, 15, 13, 30, 5);
        console::endAfterSeconds(run.backend, 3); // some thirty passes of the key loop
        EXPECT_EQ(run.run(), -1);
        // Zero bells over the whole run, not just for the first drawing, since the status line is
        // drawn again as the clock moves on.
        EXPECT_EQ(run.backend.bells, 0);
        // The row keeps its columns: each bell byte takes one cell.
        EXPECT_EQ(run.row(3), "\xBA  " + common::fixedField(c.station, 21) + " - 9535  11720" +
                                  std::string(40, ' ') + "\xBA ");
        // Position 10 is the blank after the clock and the label follows with three characters, so
        // the bell byte in the first case has to fill position 12 for the C to stand at 13.
        EXPECT_EQ(run.row(24).substr(10, 4), " " + c.zone.substr(0, 3));
    }
}

} // namespace
