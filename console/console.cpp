/*
 * Keeps the display pages, one cursor and one colour in a Console, and leaves drawing, key input
 * and the clock to its Backend. Output changes the written page and sets the changed flag only
 * when that page is also the shown one; present draws the shown page and clears the flag. Key
 * reads, waits and the bell call present first, so the user sees pending output before the program
 * stops for them. Keys collect at the end of typeAhead and are taken from its front. Without a
 * backend nothing is drawn and reads use only what is already queued.
 */
#include "console/console.h"

#include <cstdio>
#include <ctime>

#include "common/calendar.h"

namespace console {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

Page& written(Console& c) {
    return c.pages[c.writtenPage];
}

void touch(Console& c) {
    if (c.writtenPage == c.shownPage) c.changed = true;
}

// Moves the cursor down one row, scrolling the written page past row 25.
void nextRow(Console& c) {
    c.column = 1;
    if (c.row < screenRows) {
        ++c.row;
    } else {
        scrollUp(written(c), c.attribute);
        touch(c);
    }
}

// Key bytes of one key at the front of the queue: NUL and its scan code
// belong together.
std::string takeKey(Console& c) {
    if (c.typeAhead.empty()) return "";
    // A NUL that is the last byte queued is taken alone, so the erase stays within the queue.
    std::size_t length = c.typeAhead[0] == '\0' && c.typeAhead.size() > 1 ? 2 : 1;
    std::string key = c.typeAhead.substr(0, length);
    c.typeAhead.erase(0, length);
    return key;
}

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

} // namespace

void clearScreen(Console& c) {
    clearPage(written(c), c.attribute);
    c.row = 1;
    c.column = 1;
    touch(c);
}

void setColour(Console& c, int foreground, int background) {
    c.attribute = attributeOf(foreground, background);
}

void locate(Console& c, int row, int column) {
    // Positions outside the screen move to the nearest edge: row 0 becomes 1, row 30 becomes 25.
    // writeText relies on this when it indexes cells with row - 1.
    c.row = row < 1 ? 1 : row > screenRows ? screenRows : row;
    c.column = column < 1 ? 1 : column > screenColumns ? screenColumns : column;
}

void writeText(Console& c, std::string_view text) {
    // A text that leaves every cell as it was changes nothing to be shown:
    // the status line of a waiting pass within the same second draws nothing.
    bool differs = false;
    for (char ch : text) {
        // The wrap waits for the next character, so column may rest at 81 after a full row. Text
        // ending in the last cell of row 25 thus does not scroll the page until more is written.
        if (c.column > screenColumns) nextRow(c);
        Cell& cell = written(c).cells[c.row - 1][c.column - 1];
        Cell wanted{static_cast<unsigned char>(ch), c.attribute};
        if (!(cell == wanted)) {
            cell = wanted;
            differs = true;
        }
        ++c.column;
    }
    if (differs) touch(c);
}

void lineEnd(Console& c) {
    nextRow(c);
}

void nextPrintZone(Console& c) {
    // Column 14 goes to 15 and column 15 to 29. From column 71 on the result is 85, past the edge,
    // so the cursor goes to the next row instead.
    int next = ((c.column - 1) / 14 + 1) * 14 + 1;
    if (next > screenColumns) {
        nextRow(c);
    } else {
        c.column = next;
    }
}

void soundBell(Console& c) {
    present(c);
    if (c.backend) c.backend->bell();
}

void setWrittenPage(Console& c, int page) {
    // Cursor and colour belong to the console, not to a page, so they carry over to the new page.
    c.writtenPage = page;
}

void setShownPage(Console& c, int page) {
    if (c.shownPage != page) c.changed = true;
    c.shownPage = page;
}

void clearFunctionKeyTexts(Console& c) {
    c.functionKeysExtended = true;
}

void present(Console& c) {
    if (!c.changed || !c.backend) return;
    c.backend->draw(c.pages[c.shownPage]);
    c.changed = false;
}

std::string readKeyNoWait(Console& c) {
    present(c);
    if (c.backend) c.backend->collectKeys(c.typeAhead, 0);
    return takeKey(c);
}

std::string readKeyWaiting(Console& c) {
    present(c);
    // A wait can end without a key when a watched descriptor wakes it, so this waits again until
    // one is queued.
    while (c.typeAhead.empty() && c.backend)
        c.backend->collectKeys(c.typeAhead, -1);
    return takeKey(c);
}

char readCharWaiting(Console& c) {
    present(c);
    while (c.typeAhead.empty() && c.backend)
        c.backend->collectKeys(c.typeAhead, -1);
    if (c.typeAhead.empty()) return '\0';
    char ch = c.typeAhead[0];
    c.typeAhead.erase(0, 1);
    return ch;
}

void wakeOnDescriptor(Console& c, int fd) {
    if (c.backend) c.backend->watchDescriptor(fd);
}

void waitForKeyOrTimeout(Console& c, int timeoutMs) {
    present(c);
    // One wait only, with no loop, so a caller woken by the descriptor gets control back.
    if (c.typeAhead.empty() && c.backend) c.backend->collectKeys(c.typeAhead, timeoutMs);
}

LocalTime localTime(Console& c) {
    return c.backend ? c.backend->localTime() : LocalTime{};
}

LocalTime systemLocalTime() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return localTimeOfMoment(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

LocalTime localTimeOfMoment(std::int64_t seconds, int millisecond) {
    std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    ::localtime_r(&moment, &parts);
    LocalTime t{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour,        parts.tm_min,     parts.tm_sec,
                millisecond,          parts.tm_gmtoff,  parts.tm_zone ? parts.tm_zone : ""};
    return t;
}

LocalTime utcOf(const LocalTime& local) {
    // The local reading is UTC moved by the offset of that moment, so the
    // offset taken off again gives the moment itself.
    std::int64_t seconds =
        common::daysSince1970(local.year, local.month, local.day) * secondsPerDay +
        local.hour * 3600 + local.minute * 60 + local.second - local.utcOffsetSeconds;
    std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    ::gmtime_r(&moment, &parts);
    // Offset and zone keep their defaults, 0 and "UTC".
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,    parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     local.millisecond};
}

std::string clockTime(const LocalTime& t) {
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}
std::string clockTime(Console& c) {
    return clockTime(localTime(c));
}

std::string clockDate(const LocalTime& t) {
    char year[8];
    std::snprintf(year, sizeof year, "%04d", t.year % 10000);
    return twoDigits(t.month) + "-" + twoDigits(t.day) + "-" + year;
}
std::string clockDate(Console& c) {
    return clockDate(localTime(c));
}

void leaveScreen(Console& c) {
    present(c);
    if (c.backend) c.backend->leaveScreen();
}

void enterScreen(Console& c) {
    if (c.backend) c.backend->enterScreen();
    // The child may have drawn over the terminal, so the page is drawn even if unchanged.
    c.changed = true;
    present(c);
}

} // namespace console
