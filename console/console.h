// The console services of the viewer: the three display pages with a written
// and a shown page chosen independently, the current colour and cursor, the
// keyboard as a queue of PC key bytes, the bell and the clock. The terminal
// itself is behind Backend: the ncurses terminal in the program, a scripted
// keyboard and clock in tests.
#pragma once

#include <cstdint>
#include <string>

#include "console/pages.h"

namespace console {

// The local date and time of day, with the zone in force at that moment as
// the C library gives it: how far the local clock is ahead of UTC, and the
// zone's abbreviation then ("CET", "CEST", "+0545").
struct LocalTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0; // within the second, so that a wait can end on the next one
    long utcOffsetSeconds = 0;
    std::string zone = "UTC";
};

// What a console needs from the outside world.
struct Backend {
    virtual ~Backend() = default;
    // Makes the terminal show page (drawing only what changed).
    virtual void draw(const Page& page) = 0;
    virtual void bell() = 0;
    // Appends the PC key bytes of the keys typed so far to queue. When none
    // has been typed, waits up to timeoutMs for one (0: no wait, -1: forever).
    virtual void collectKeys(std::string& queue, int timeoutMs) = 0;
    virtual LocalTime localTime() = 0;
    // From now on a wait for a key also ends when fd can be read (-1: none);
    // the backend reads what woke it.
    virtual void watchDescriptor(int /*fd*/) {}
    // Gives the terminal to a child program, and takes it back.
    virtual void leaveScreen() {}
    virtual void enterScreen() {}
};

struct Console {
    Backend* backend = nullptr;
    Page pages[pageCount];
    int writtenPage = 0;
    int shownPage = 0;
    int row = 1;                       // cursor, from 1
    int column = 1;                    // cursor, from 1
    unsigned char attribute = 0x07;    // current colour
    std::string typeAhead;             // key bytes typed and not yet read
    bool changed = true;               // the shown page may differ from the terminal
    bool functionKeysExtended = false; // F1 to F10 arrive as NUL + scan code
};

// A wait for a key also ends, without a key, when fd (a descriptor that does
// not block, such as an eventfd, that another thread writes to) can be read:
// the caller then looks at what that thread has to say. -1 watches nothing.
void wakeOnDescriptor(Console& c, int fd);

// Clears the written page in the current colour; the cursor goes home.
void clearScreen(Console& c);

// Foreground 0 to 15, or 16 to 31 for blinking; background 0 to 7.
void setColour(Console& c, int foreground, int background);

// Positions the cursor (row 1 to 25, column 1 to 80); the cursor stays hidden.
void locate(Console& c, int row, int column);

// Writes text at the cursor in the current colour; at column 80 it goes on in
// column 1 of the next row, and past row 25 the page scrolls. Every byte is
// a character of the code page: code 7 from a file shows its glyph and
// sounds nothing.
void writeText(Console& c, std::string_view text);

// Moves the cursor to column 1 of the next row, scrolling past row 25.
void lineEnd(Console& c);

// Moves the cursor to the next column of the form 14 k + 1.
void nextPrintZone(Console& c);

// The program's bell: the terminal is brought up to date first, so the bell
// follows what was drawn before it.
void soundBell(Console& c);

void setWrittenPage(Console& c, int page);
void setShownPage(Console& c, int page);

// Empties the replacement texts of F1 to F10 (here they always arrive as
// extended keys; the flag records that the program asked for it).
void clearFunctionKeyTexts(Console& c);

// Brings the terminal up to date with the shown page.
void present(Console& c);

// The next key (one character, or NUL and a scan code), or "" when none has
// been typed. Never waits.
std::string readKeyNoWait(Console& c);

// Waits for the next key and returns it.
std::string readKeyWaiting(Console& c);

// Waits for the next key byte: an extended key gives NUL now and its scan
// code at the next call.
char readCharWaiting(Console& c);

// Waits until a key has been typed or timeoutMs have passed; reads nothing.
void waitForKeyOrTimeout(Console& c, int timeoutMs);

LocalTime localTime(Console& c);

// The local date and time of the system clock, read through the C library so
// that TZ, /etc/localtime and libfaketime apply.
LocalTime systemLocalTime();

// The local date and time of a moment (seconds since 1970-01-01 00:00 UTC)
// in the zone of this process, through the C library.
LocalTime localTimeOfMoment(std::int64_t seconds, int millisecond);

// The UTC date and time of the same moment as a local reading.
LocalTime utcOf(const LocalTime& local);

// The local time of day as "hh:mm:ss".
std::string clockTime(const LocalTime& t);
std::string clockTime(Console& c);

// The local date as "mm-dd-yyyy".
std::string clockDate(const LocalTime& t);
std::string clockDate(Console& c);

// Around a child program: gives the terminal away and takes it back, then
// redraws the shown page.
void leaveScreen(Console& c);
void enterScreen(Console& c);

} // namespace console
