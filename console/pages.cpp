/*
 * Fills, scrolls and reads pages in memory; rows and columns passed in count from 1 and must be in
 * range, as the array access is unchecked.
 */
#include "console/pages.h"

#include "common/cp437.h"

namespace console {

unsigned char attributeOf(int foreground, int background) {
    // Foreground 30 on background 1 gives 0x80 | 0x10 | 0x0E = 0x9E.
    int blink = foreground >= 16 ? 0x80 : 0;
    return static_cast<unsigned char>(blink | ((background & 7) << 4) | (foreground & 15));
}

void clearPage(Page& page, unsigned char attribute) {
    for (auto& row : page.cells)
        for (auto& cell : row)
            cell = Cell{' ', attribute};
}

void scrollUp(Page& page, unsigned char attribute) {
    // Goes from the top down so that a row is copied before it is overwritten; upwards, the last
    // row would fill the page.
    for (int r = 1; r < screenRows; ++r)
        page.cells[r - 1] = page.cells[r];
    for (auto& cell : page.cells[screenRows - 1])
        cell = Cell{' ', attribute};
}

std::string rowText(const Page& page, int row) {
    std::string text;
    for (const Cell& cell : page.cells[row - 1])
        text += static_cast<char>(cell.character);
    return text;
}

std::string rowUtf8(const Page& page, int row) {
    return common::cp437ToUtf8(rowText(page, row));
}

unsigned char attributeAt(const Page& page, int row, int column) {
    return page.cells[row - 1][column - 1].attribute;
}

} // namespace console
