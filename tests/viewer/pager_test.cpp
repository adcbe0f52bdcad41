/*
 * Checks paging through results and help texts: which lines a page holds, how far a key moves,
 * when the bell rings and which marker stands in the bottom border. The tests fill the viewer
 * state by hand instead of loading a schedule. pageDown, pageUp and cyclePage move pageTop;
 * showResultPage or showHelpPage is called afterwards to bring the screen up to date. A page is 20
 * lines and starts with line pageTop + 1, so pageTop runs through 0, 20, 40 and so on.
 */
#include <gtest/gtest.h>

#include "common/text.h"
#include "support.h"
#include "viewer/pager.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

struct PagerTest : ViewerTest {
    void SetUp() override { prepare(); }
    // Results "Line 1" to "Line n", the rest one blank each, as a load leaves them.
    void results(int n) {
        for (int i = 1; i <= viewer::resultCapacity; ++i)
            v.results.resultLines[i] = i <= n ? "Line " + std::to_string(i) : " ";
        v.results.resultCount = n;
        // resultCount keeps n while lastLine is held at maxShownLines, so results(110) pages like
        // a list of 100.
        v.view.lastLine = std::min(n, viewer::maxShownLines);
        v.view.pageTop = 0;
    }
    std::string row(int r) { return console::rowText(v.console.pages[0], r); }
    // The marker takes 23 characters of the bottom border. Offset 27 counts from 0, whereas
    // attributeAt counts columns from 1, so the same place is column 28 there.
    std::string marker() { return row(23).substr(27, 23); }
    std::string resultRow(int r) { return row(r).substr(3, 75); }
};

TEST_F(PagerTest, FortyFiveLinesMakeThreePages) {
    results(45);
    viewer::showResultPage(v);
    EXPECT_EQ(resultRow(3), common::fixedField("Line 1", 75));
    EXPECT_EQ(resultRow(22), common::fixedField("Line 20", 75));
    EXPECT_EQ(marker(), viewer::firstPageMarker);
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 23, 28), 0x0A);
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 3, 4), 0x0F);

    viewer::pageDown(v);
    viewer::showResultPage(v);
    EXPECT_EQ(resultRow(3), common::fixedField("Line 21", 75));
    EXPECT_EQ(marker(), viewer::middlePageMarker);

    viewer::pageDown(v);
    viewer::showResultPage(v);
    EXPECT_EQ(resultRow(7), common::fixedField("Line 45", 75));
    for (int r = 8; r <= 22; ++r)
        EXPECT_EQ(resultRow(r), std::string(75, ' ')) << "row " << r;
    EXPECT_EQ(marker(), viewer::lastPageMarker);

    EXPECT_EQ(viewer.backend.bells, 0);
    viewer::pageDown(v);
    EXPECT_EQ(v.view.pageTop, 40);
    EXPECT_EQ(viewer.backend.bells, 1);
}

// PgDn moves only if lines are left below the page: with 21 lines it goes from 0 to 20, with 20 it
// rings and stays. A list of 110 counts as 100, so 80 is its last top.
TEST_F(PagerTest, MovesAndBellsByListLength) {
    struct Case {
        int lines;
        int top;
        bool down; // PgDn, else PgUp
        int topAfter;
        int bells;
    } cases[] = {
        {20, 0, true, 0, 1},    {20, 0, false, 0, 1},   {21, 0, true, 20, 0},
        {21, 20, true, 20, 1},  {0, 0, true, 0, 1},     {0, 0, false, 0, 1},
        {110, 60, true, 80, 0}, {110, 80, true, 80, 1}, {45, 20, false, 0, 0},
        {100, 80, true, 80, 1},
    };
    for (const Case& c : cases) {
        results(c.lines);
        v.view.pageTop = c.top;
        // The count adds up over calls, so it starts again at 0 for each case.
        viewer.backend.bells = 0;
        c.down ? viewer::pageDown(v) : viewer::pageUp(v);
        EXPECT_EQ(v.view.pageTop, c.topAfter)
            << c.lines << " lines from " << c.top << (c.down ? " down" : " up");
        EXPECT_EQ(viewer.backend.bells, c.bells)
            << c.lines << " lines from " << c.top << (c.down ? " down" : " up");
    }
}

// Enter turns round at either end without a bell. From pageTop 20 it goes on to 40 or back to 0,
// so the direction has to be remembered between calls; pageTop alone does not give it.
TEST_F(PagerTest, EnterWalksForwardThenBack) {
    results(45);
    std::vector<int> tops;
    for (int i = 0; i < 7; ++i) {
        viewer::cyclePage(v);
        tops.push_back(v.view.pageTop);
    }
    EXPECT_EQ(tops, (std::vector<int>{20, 40, 20, 0, 20, 40, 20}));
    EXPECT_EQ(viewer.backend.bells, 0);

    results(20);
    viewer::cyclePage(v);
    EXPECT_EQ(v.view.pageTop, 0);
    EXPECT_EQ(viewer.backend.bells, 0); // nothing at all with 20 lines or fewer
}

TEST_F(PagerTest, TheLastPageMarkerOverridesTheFirstAndShortListsHaveNone) {
    results(110);
    v.view.pageTop = 80;
    viewer::showResultPage(v);
    EXPECT_EQ(marker(), viewer::lastPageMarker);
    EXPECT_EQ(resultRow(22), common::fixedField("Line 100", 75));

    results(20);
    // Draws over the marker left by the 110 lines, so that the next check shows whether
    // showResultPage puts one up for a single page.
    viewer::drawBottomBorder(v);
    viewer::showResultPage(v);
    EXPECT_EQ(marker(), std::string(23, '\xCD'));
}

TEST_F(PagerTest, ResultLinesAreShownCutOrFilledAndKeptWhole) {
    results(2);
    v.results.resultLines[1] = std::string(90, 'x');
    v.results.resultLines[2] = std::string(10, 'y');
    viewer::showResultPage(v);
    EXPECT_EQ(v.results.resultLines[1], std::string(90, 'x'));
    EXPECT_EQ(v.results.resultLines[2], std::string(10, 'y'));
    // A row is 80 characters: border, two blanks, 75 of text, border, one blank.
    EXPECT_EQ(row(3), "\xBA  " + std::string(75, 'x') + "\xBA ");
    EXPECT_EQ(row(4), "\xBA  " + std::string(10, 'y') + std::string(65, ' ') + "\xBA ");
    EXPECT_EQ(row(5), "\xBA  " + std::string(75, ' ') + "\xBA ") << "a single blank";
    EXPECT_EQ(v.view.displayStarted, 1);
    EXPECT_EQ(v.view.resultShown, 1);
}

TEST_F(PagerTest, HelpPagesSkipBreaksAndMarkTheCurrentFile) {
    // Help lines numbered by their text; "~" at 22 and 42 as in the help table.
    for (int i = 1; i <= 60; ++i)
        v.view.helpLines[i] = common::fixedField("help " + std::to_string(i), 76);
    v.view.helpLines[22] = common::fixedField("~", 76);
    v.view.helpLines[42] = common::fixedField("~", 76);
    v.view.helpLines[21] = v.view.helpLines[41] =
        std::string(76, ' '); // blank lines before the breaks
    // In help mode the same pageDown works on the help lines, with lastLine as its bound: from 40
    // the next top would be 60, which leaves nothing to show, so it rings.
    v.view.helpMode = 1;
    v.view.lastLine = 60;
    v.results.logFileName = "AMERICA.LOG "; // configured for F3: configuration line 7
    viewer::showHelpPage(v);
    EXPECT_EQ(row(2).substr(2, 76), common::fixedField("help 1", 76));
    EXPECT_EQ(row(8).substr(29, 1), "\xAF");
    EXPECT_EQ(row(7).substr(29, 1), " ");
    EXPECT_EQ(row(21).substr(2, 76), common::fixedField("help 20", 76));
    EXPECT_EQ(console::attributeAt(v.console.pages[0], 2, 3), 0x07);
    EXPECT_EQ(marker(), viewer::firstPageMarker);

    viewer::pageDown(v);
    viewer::showHelpPage(v);
    EXPECT_EQ(row(2).substr(2, 76), std::string(76, ' '));
    EXPECT_EQ(row(3).substr(2, 76), common::fixedField("help 23", 76));
    EXPECT_EQ(row(20).substr(2, 76), common::fixedField("help 40", 76));
    EXPECT_EQ(row(8).substr(29, 1), " "); // no mark after the first page
    EXPECT_EQ(marker(), viewer::middlePageMarker);

    viewer::pageDown(v);
    viewer::showHelpPage(v);
    EXPECT_EQ(row(3).substr(2, 76), common::fixedField("help 43", 76));
    EXPECT_EQ(row(20).substr(2, 76), common::fixedField("help 60", 76));
    EXPECT_EQ(row(21).substr(2, 76), std::string(76, ' '));
    EXPECT_EQ(marker(), viewer::lastPageMarker);

    viewer.backend.bells = 0;
    viewer::pageDown(v);
    EXPECT_EQ(v.view.pageTop, 40);
    EXPECT_EQ(viewer.backend.bells, 1);
}

} // namespace
