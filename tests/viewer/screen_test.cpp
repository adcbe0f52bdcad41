#include <gtest/gtest.h>

#include "support.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

TEST(CentredColumn, HalvesGoToTheEvenNeighbour) {
    struct Case {
        int length, column;
    } cases[] = {{17, 32}, {45, 18}, {23, 28}, {0, 40}, {1, 40},
                 {3, 38},  {5, 38},  {2, 39},  {79, 0}, {10, 35}};
    for (const Case& c : cases)
        EXPECT_EQ(viewer::centredColumn(c.length), c.column) << "length " << c.length;
}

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
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += static_cast<char>('0' + i % 10);
    EXPECT_EQ(viewer::normalisedMessage(longText), longText.substr(0, 79));
    EXPECT_EQ(viewer::normalisedMessage(longText + " "),
              longText.substr(0, 79)); // never trimmed first
}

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

struct ScreenTest : ViewerTest {
    void SetUp() override {
        prepare();
        console::setClock(viewer.backend, 2024, 3, 15, 14, 5, 9);
    }
    std::string row24(int page) { return console::rowText(v.console.pages[page], 24); }
};

TEST_F(ScreenTest, KeyHintsWhileLoadingAndUpdating) {
    v.searchHour = 14;
    v.titleText = " Loading ASIA.LOG ";
    v.resultShown = false;
    viewer::drawStatusLine(v);
    EXPECT_EQ(row24(0).substr(0, 17), "  INSert for Help");
    EXPECT_EQ(row24(0).substr(63, 14), "ESCape to Exit");
    EXPECT_EQ(row24(0).substr(77, 3), "   ");

    v.titleText = " Updating ASIA.LOG ";
    viewer::drawStatusLine(v);
    EXPECT_EQ(row24(0).substr(0, 17), "  INSert for Help");
    EXPECT_EQ(row24(0).substr(63, 16), "1405 hours UTC  "); // no Esc hint while updating

    v.titleText = "F1 - ASIA.LOG ";
    v.resultShown = true;
    viewer::drawStatusLine(v);
    EXPECT_EQ(row24(0).substr(0, 14), "  14:05:09 UTC");
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 24, 1), 0x70);
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 24, 79), 0x70);
}

TEST_F(ScreenTest, TheBlankedScreenShowsTheClockDuringSecondsZeroToTen) {
    console::setClock(viewer.backend, 2024, 3, 15, 14, 5, 30);
    v.resultShown = true;
    viewer::toggleBlank(v);
    EXPECT_EQ(v.screenState, viewer::ScreenState::blanked);
    EXPECT_EQ(v.console.shownPage, 1);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.screenState, viewer::ScreenState::blanked); // second 30: still black
    EXPECT_EQ(v.console.writtenPage, 0);

    console::setClock(viewer.backend, 2024, 3, 15, 14, 6, 0);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.screenState, viewer::ScreenState::blankedClock);
    EXPECT_EQ(v.console.shownPage, 2);
    EXPECT_EQ(row24(2).substr(0, 14), "  14:06:00 UTC");
    EXPECT_EQ(console::rowText(v.console.pages[2], 23), std::string(80, ' ')); // nothing but row 24

    console::setClock(viewer.backend, 2024, 3, 15, 14, 6, 10);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.screenState, viewer::ScreenState::blankedClock);
    console::setClock(viewer.backend, 2024, 3, 15, 14, 6, 11);
    viewer::drawStatusLine(v);
    EXPECT_EQ(v.screenState, viewer::ScreenState::blanked);
    EXPECT_EQ(v.console.shownPage, 1);
    EXPECT_EQ(v.console.writtenPage, 0);
    EXPECT_EQ(row24(0).substr(0, 14), "  14:06:11 UTC"); // the hidden page is kept up to date

    viewer::toggleBlank(v);
    EXPECT_EQ(v.screenState, viewer::ScreenState::normal);
    EXPECT_EQ(v.console.shownPage, 0);
    EXPECT_EQ(v.console.writtenPage, 0);
}

TEST_F(ScreenTest, UnblankAlwaysEndsInTheNormalView) {
    for (int state : {0, 1, 2}) {
        v.screenState = static_cast<viewer::ScreenState>(state);
        v.console.shownPage = state;
        v.console.writtenPage = state == 2 ? 2 : 0;
        viewer::unblankScreen(v);
        EXPECT_EQ(v.screenState, viewer::ScreenState::normal) << "from " << state;
        EXPECT_EQ(v.console.shownPage, 0) << "from " << state;
        EXPECT_EQ(v.console.writtenPage, 0) << "from " << state;
        EXPECT_EQ(v.console.attribute, 0x07) << "from " << state;
    }
}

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
        v.logFileName = c.file;
        viewer::refreshStatus(v);
        EXPECT_EQ(v.titleText, c.title) << c.file;
    }
    v.configLines[11] = "ASIA.LOG "; // listed under F1 and F7
    v.logFileName = "ASIA.LOG ";
    viewer::refreshStatus(v);
    EXPECT_EQ(v.titleText, "F7 - ASIA.LOG ");
}

TEST_F(ScreenTest, TheLanguageTagStandsFromColumnThree) {
    v.languageName = "French ";
    viewer::setLanguageTag(v);
    EXPECT_TRUE(v.redrawPending);
    EXPECT_EQ(console::rowText(v.console.pages[0], 23).substr(0, 20),
              "\xC8\xCD\xCD\xB5 French \xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD");
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 23, 3), 0x0A);
}

} // namespace
