/*
 * Checks the in-memory text page: how colours pack into an attribute byte, and how clearing,
 * scrolling and reading rows act on the cells. The tests write cells directly by zero-based index
 * and read them back through functions that count rows and columns from 1.
 */
#include "console/pages.h"

#include <gtest/gtest.h>

namespace {

using console::Page;

TEST(Pages, AttributeOfColourNumbers) {
    struct Case {
        int foreground, background;
        unsigned char expected;
    };
    // The background fills the high four bits and the foreground the low four; a foreground of 16
    // or more also sets the top bit. So 20 on 1 is 0x80 + 0x10 + 0x04 = 0x94.
    const Case cases[] = {
        {7, 0, 0x07},  {0, 0, 0x00},  {15, 0, 0x0F}, {10, 0, 0x0A}, {0, 7, 0x70},
        {14, 1, 0x1E}, {16, 0, 0x80}, {20, 1, 0x94}, {28, 0, 0x8C}, {31, 7, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::attributeOf(c.foreground, c.background), c.expected)
            << c.foreground << " on " << c.background;
    }
}

TEST(Pages, ClearFillsEveryCellInTheColour) {
    Page page;
    // Dirties row 4, column 6, so that a clear which skips cells is noticed.
    page.cells[3][5] = console::Cell{'x', 0x4E};
    console::clearPage(page, 0x1F);
    for (int r = 1; r <= console::screenRows; ++r) {
        EXPECT_EQ(console::rowText(page, r), std::string(80, ' ')) << "row " << r;
        for (int c = 1; c <= console::screenColumns; ++c)
            ASSERT_EQ(console::attributeAt(page, r, c), 0x1F);
    }
}

TEST(Pages, ScrollUpMovesRowsAndBlanksTheLast) {
    Page page;
    // Marks rows 1 to 25 with A to Y, so each row can be recognised after the move.
    for (int r = 0; r < console::screenRows; ++r)
        page.cells[r][0] = console::Cell{static_cast<unsigned char>('A' + r), 0x07};
    console::scrollUp(page, 0x70);
    EXPECT_EQ(console::rowText(page, 1)[0], 'B');
    EXPECT_EQ(console::rowText(page, 24)[0], 'Y');
    EXPECT_EQ(console::rowText(page, 25), std::string(80, ' '));
    // The given colour applies to the new blank row alone; moved rows keep theirs.
    EXPECT_EQ(console::attributeAt(page, 25, 1), 0x70);
    EXPECT_EQ(console::attributeAt(page, 24, 1), 0x07);
}

TEST(Pages, RowUtf8ShowsCp437Graphics) {
    Page page;
    page.cells[0][0] = console::Cell{0xC9, 0x07}; // double top-left corner
    page.cells[0][1] = console::Cell{0xCD, 0x07}; // double horizontal
    page.cells[0][2] = console::Cell{0x82, 0x07}; // e acute
    page.cells[0][3] = console::Cell{0x01, 0x07}; // a control code shown as its graphic
    // Four characters take 3 + 3 + 2 + 3 = 11 bytes in UTF-8.
    EXPECT_EQ(console::rowUtf8(page, 1).substr(0, 11), "\u2554\u2550\u00e9\u263a");
}

} // namespace
