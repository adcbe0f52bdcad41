// The PC text screen in memory: three display pages of 80 x 25 cells, each a
// CP437 character and a colour attribute (bits 0-3 foreground, 4-6
// background, 7 blinking), as the PC's video memory held them. Every backend
// draws from these pages; tests read them directly.
#pragma once

#include <array>
#include <string>

namespace console {

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr int pageCount = 3;

struct Cell {
    unsigned char character = ' ';
    unsigned char attribute = 0x07;
    bool operator==(const Cell&) const = default;
};

struct Page {
    std::array<std::array<Cell, screenColumns>, screenRows> cells{};
    bool operator==(const Page&) const = default;
};

// The attribute byte for a foreground 0-15 (16-31: the same colour
// blinking) on a background 0-7.
unsigned char attributeOf(int foreground, int background);

// The ANSI colour number (0-7) of a PC colour 0-7. The PC orders its colour
// bits blue-green-red (1 blue, 4 red), ANSI red-green-blue (1 red, 4 blue).
constexpr int ansiColourOf(int pcColour) {
    constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[pcColour & 7];
}

void clearPage(Page& page, unsigned char attribute);

// Moves rows 2 to 25 up one row and blanks row 25.
void scrollUp(Page& page, unsigned char attribute);

// Row r (1 to 25) as 80 CP437 characters.
std::string rowText(const Page& page, int row);

// Row r (1 to 25) as UTF-8, the way the terminal shows it.
std::string rowUtf8(const Page& page, int row);

// The attribute of the cell at row r, column c (both from 1).
unsigned char attributeAt(const Page& page, int row, int column);

} // namespace console
