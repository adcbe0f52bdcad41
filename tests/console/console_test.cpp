/*
 * Drives the text console through a scripted backend that takes the place of the terminal, the
 * keyboard and the clock. Writes change cells of the written page at the cursor and in the current
 * colour, and the tests read that page back directly. Only presenting, which a key read also does
 * first, brings the shown page to the backend, where draws are counted and the last picture is
 * kept. Waiting moves the scripted clock on, so the tests need no real time. The last tests set
 * the time zone of the process and compare local time, UTC and the scripted clock.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "common/calendar.h"
#include "console/scripted.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using console::attributeAt;
using console::rowText;

// Each test gets a fresh console and backend. The backend is declared before the console that
// points to it, so it is made first and destroyed last.
struct ConsoleTest : ::testing::Test {
    console::ScriptedBackend backend;
    console::Console c;
    ConsoleTest() { c.backend = &backend; }

    // Follows writtenPage at the time of the call and needs no present, so it shows cells that the
    // backend may not have received yet.
    const console::Page& written() { return c.pages[c.writtenPage]; }
    std::string row(int r) { return rowText(written(), r); }
    // Rows and columns count from 1 as on the screen, the characters of a string from 0.
    char at(int r, int column) { return row(r)[column - 1]; }
};

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// The attribute byte holds the background times 16 plus the low four bits of the foreground, and a
// foreground of 16 or more sets the top bit. So 28 on 0 is 16 + 12, giving 0x80 + 0x0C = 0x8C, and
// 31 on 7 gives 0x80 + 0x70 + 0x0F = 0xFF.
TEST_F(ConsoleTest, ColourStaysUntilChanged) {
    struct Case {
        int foreground, background;
        unsigned char expected;
    };
    const Case cases[] = {{7, 0, 0x07},  {15, 0, 0x0F}, {0, 7, 0x70}, {10, 0, 0x0A},
                          {14, 1, 0x1E}, {28, 0, 0x8C}, {31, 7, 0xFF}};
    // The colour is set once a round, before the writes, and must outlast both the cursor moves
    // and the line end that takes "d" to row 11, column 1.
    for (const Case& k : cases) {
        console::setColour(c, k.foreground, k.background);
        console::locate(c, 2, 1);
        console::writeText(c, "ab");
        console::locate(c, 10, 40);
        console::writeText(c, "c");
        console::lineEnd(c);
        console::writeText(c, "d");
        for (auto [r, column] : {std::pair{2, 1}, {2, 2}, {10, 40}, {11, 1}})
            EXPECT_EQ(attributeAt(written(), r, column), k.expected)
                << k.foreground << " on " << k.background << " at " << r << "," << column;
    }
}

TEST_F(ConsoleTest, ClearUsesTheColourAndHomesTheCursor) {
    console::writeText(c, "text");
    console::setColour(c, 15, 1);
    console::locate(c, 12, 30);
    console::clearScreen(c);
    console::writeText(c, "x");
    // The whole row is compared: "x" in column 1 shows that the cursor went home from row 12, and
    // the blanks that the earlier text is gone.
    EXPECT_EQ(row(1), "x" + blanks(79));
    EXPECT_EQ(attributeAt(written(), 25, 80), 0x1F);
}

// A character in column 80 leaves the cursor at column 81, and the wrap waits for the next
// character. Otherwise a full row would push an empty one after it, and filling the bottom-right
// cell would scroll the screen. With "xy" at row 25, column 80, "x" is placed, then "y" scrolls
// "x" up to row 24 and lands in column 1, leaving the cursor in column 2.
TEST_F(ConsoleTest, WritesWrapAtColumn80AndScrollPastRow25) {
    struct Case {
        const char* name;
        int row, column;
        std::string text;
        int expectedRow, expectedColumn; // cursor afterwards
        int checkRow, checkColumn;
        char expected;
    };
    const Case cases[] = {
        {"plain", 3, 10, "abc", 3, 13, 3, 12, 'c'},
        {"reaches column 80", 4, 78, "abc", 4, 81, 4, 80, 'c'},
        {"goes on in column 1", 4, 79, "abcd", 5, 3, 5, 2, 'd'},
        {"80 characters fill a row", 6, 1, std::string(79, '-') + "!", 6, 81, 6, 80, '!'},
        {"next write after a full row", 6, 1, std::string(80, '-') + "z", 7, 2, 7, 1, 'z'},
        {"bottom-right cell does not scroll", 25, 80, "x", 25, 81, 25, 80, 'x'},
        {"past the bottom-right cell scrolls", 25, 80, "xy", 25, 2, 24, 80, 'x'},
    };
    for (const Case& k : cases) {
        // Clears what the case before left, since some cases use the same row and the last one
        // scrolls.
        console::clearScreen(c);
        console::locate(c, k.row, k.column);
        console::writeText(c, k.text);
        EXPECT_EQ(c.row, k.expectedRow) << k.name;
        EXPECT_EQ(c.column, k.expectedColumn) << k.name;
        EXPECT_EQ(at(k.checkRow, k.checkColumn), k.expected) << k.name;
    }
}

// Row and column are limited each on its own, so -3,40 keeps its column and becomes 1,40. Column
// 81, the place after a full row, can be reached by writing but not by locating.
TEST_F(ConsoleTest, LocateKeepsTheCursorOnTheScreen) {
    struct Case {
        int row, column, expectedRow, expectedColumn;
    };
    const Case cases[] = {
        {1, 1, 1, 1}, {25, 80, 25, 80}, {0, 0, 1, 1}, {26, 81, 25, 80}, {-3, 40, 1, 40}};
    for (const Case& k : cases) {
        console::locate(c, k.row, k.column);
        EXPECT_EQ(c.row, k.expectedRow) << k.row << "," << k.column;
        EXPECT_EQ(c.column, k.expectedColumn) << k.row << "," << k.column;
    }
}

TEST_F(ConsoleTest, LineEndScrollsOnlyPastTheLastRow) {
    // Labels each row with its number, so that a scroll shows as a shift of the labels. Writing on
    // row 25 does not scroll by itself.
    for (int r = 1; r <= 25; ++r) {
        console::locate(c, r, 1);
        console::writeText(c, "row " + std::to_string(r));
    }
    console::locate(c, 24, 20);
    console::lineEnd(c);
    EXPECT_EQ(c.row, 25);
    EXPECT_EQ(c.column, 1);
    EXPECT_EQ(row(1).substr(0, 6), "row 1 ") << "no scroll from row 24";

    // A colour other than that of the rows already written, so that the attribute of the row
    // scrolled in tells where it came from: 1 * 16 + 7 = 0x17.
    console::setColour(c, 7, 1);
    console::locate(c, 25, 20);
    console::lineEnd(c);
    EXPECT_EQ(c.row, 25);
    EXPECT_EQ(c.column, 1);
    EXPECT_EQ(row(1).substr(0, 6), "row 2 ");
    EXPECT_EQ(row(24).substr(0, 6), "row 25");
    EXPECT_EQ(row(25), blanks(80));
    EXPECT_EQ(attributeAt(written(), 25, 1), 0x17) << "the new row is blank in the current colour";
}

// Zones are 14 columns wide and start at 1, 15, 29, 43, 57 and 71. From column 16 the next start
// is ((16 - 1) / 14 + 1) * 14 + 1 = 29. From 71 on it would be 85, past the edge, so the cursor
// goes to column 1 of the next row. A cursor already on a start still moves a whole zone.
TEST_F(ConsoleTest, NextPrintZoneGoesToColumn14kPlus1) {
    struct Case {
        int column;
        int expectedRow, expectedColumn;
    };
    const Case cases[] = {
        {1, 5, 15},  {2, 5, 15},  {14, 5, 15}, {15, 5, 29}, {16, 5, 29}, {28, 5, 29},
        {29, 5, 43}, {57, 5, 71}, {70, 5, 71}, {71, 6, 1},  {80, 6, 1},  {81, 6, 1},
    };
    for (const Case& k : cases) {
        console::locate(c, 5, 1);
        // Locating stops at column 80, so the place behind it is reached by filling the row.
        if (k.column == 81) {
            console::writeText(c, std::string(80, '.')); // the cursor behind column 80
        } else {
            console::locate(c, 5, k.column);
        }
        console::nextPrintZone(c);
        EXPECT_EQ(c.row, k.expectedRow) << "from column " << k.column;
        EXPECT_EQ(c.column, k.expectedColumn) << "from column " << k.column;
    }
}

// Column 75 lies in the last zone, so the step needs a new row, and on row 25 that scrolls "top"
// off the screen.
TEST_F(ConsoleTest, PrintZoneOnTheLastRowScrolls) {
    console::locate(c, 1, 1);
    console::writeText(c, "top");
    console::locate(c, 25, 75);
    console::nextPrintZone(c);
    EXPECT_EQ(c.row, 25);
    EXPECT_EQ(c.column, 1);
    EXPECT_EQ(row(1), blanks(80));
}

// Written text is data for cells: a bell code, an escape sequence or a line end in a station name
// takes one cell for each byte and has no effect on the cursor beyond that. Sound comes from
// soundBell alone.
TEST_F(ConsoleTest, CodeSevenInATextIsAGlyphAndOnlyTheBellRings) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"in a station name", std::string("Radio\aOne")},
        {"a zone label of bells", std::string("\a\a\a")},
        {"among other control codes", std::string("\x01\a\x1b[2J\r\n", 8)},
    };
    for (const Case& k : cases) {
        console::locate(c, 3, 1);
        console::writeText(c, k.text);
        console::present(c);
        EXPECT_EQ(backend.bells, 0) << k.name;
        EXPECT_EQ(row(3).substr(0, k.text.size()), k.text) << k.name << ": every byte is shown";
        EXPECT_EQ(c.column, 1 + static_cast<int>(k.text.size())) << k.name;
    }
    console::locate(c, 4, 1);
    console::writeText(c, "ab");
    console::soundBell(c);
    EXPECT_EQ(backend.bells, 1);
    // No present was called after "ab", so finding it in the last picture shows that the bell
    // brings the screen up to date first.
    EXPECT_EQ(rowText(backend.lastDrawn, 4).substr(0, 3), "ab ") << "drawn when the bell sounded";
    EXPECT_EQ(c.column, 3) << "the bell moves nothing";
}

TEST_F(ConsoleTest, WrittenAndShownPagesAreIndependent) {
    // Page 0 comes last, so that it is both written and shown when the loop ends and the next text
    // goes there.
    for (int page : {2, 1, 0}) {
        console::setWrittenPage(c, page);
        console::setShownPage(c, page);
        console::clearScreen(c);
    }
    console::writeText(c, "page zero");
    console::present(c);
    int draws = backend.draws;

    console::setWrittenPage(c, 2);
    console::locate(c, 24, 1);
    console::writeText(c, "status");
    console::present(c);
    // Page 2 has changed, but page 0 is still the one shown, so there is nothing new to draw.
    EXPECT_EQ(backend.draws, draws) << "writing a hidden page draws nothing";
    EXPECT_EQ(rowText(backend.lastDrawn, 1).substr(0, 9), "page zero");

    console::setShownPage(c, 1);
    console::present(c);
    EXPECT_EQ(rowText(backend.lastDrawn, 1), blanks(80)) << "page 1 is shown, blank";
    EXPECT_EQ(rowText(backend.lastDrawn, 24), blanks(80));

    // The text written while the page was hidden appears once the page is shown, without being
    // written again.
    console::setShownPage(c, 2);
    console::present(c);
    EXPECT_EQ(rowText(backend.lastDrawn, 24).substr(0, 6), "status");
    EXPECT_EQ(rowText(backend.lastDrawn, 1), blanks(80));

    console::setWrittenPage(c, 0);
    console::setShownPage(c, 0);
    console::present(c);
    EXPECT_EQ(rowText(backend.lastDrawn, 1).substr(0, 9), "page zero");
    EXPECT_EQ(rowText(backend.lastDrawn, 24), blanks(80)) << "page 0 kept its own contents";
}

// The second present and the first read find nothing changed and leave the count alone. The read
// after "y" draws without a present, so a program that waits for a key always shows its latest
// text.
TEST_F(ConsoleTest, PresentDrawsOnlyAfterAChange) {
    console::writeText(c, "x");
    console::present(c);
    int draws = backend.draws;
    console::present(c);
    console::readKeyNoWait(c);
    EXPECT_EQ(backend.draws, draws);
    console::writeText(c, "y");
    console::readKeyNoWait(c);
    EXPECT_EQ(backend.draws, draws + 1) << "a read brings the terminal up to date first";
}

// A change is judged cell by cell, by character and colour together, so a clock rewritten with the
// same text costs no draw.
TEST_F(ConsoleTest, TextThatChangesNoCellDrawsNothing) {
    console::locate(c, 24, 1);
    console::writeText(c, "12:00:00");
    console::present(c);
    int draws = backend.draws;
    console::locate(c, 24, 1);
    console::writeText(c, "12:00:00");
    console::present(c);
    EXPECT_EQ(backend.draws, draws) << "the same text in the same colour leaves the page as shown";
    console::setColour(c, 0, 7);
    console::locate(c, 24, 1);
    console::writeText(c, "12:00:00");
    console::present(c);
    EXPECT_EQ(backend.draws, draws + 1) << "the same text in another colour is drawn";
    // Column 8 holds the last "0" of the time, and the colour is still 0 on 7, so the character
    // alone makes the difference.
    console::locate(c, 24, 8);
    console::writeText(c, "1");
    console::present(c);
    EXPECT_EQ(backend.draws, draws + 2) << "one cell that differs is drawn";
    EXPECT_EQ(rowText(backend.lastDrawn, 24).substr(0, 8), "12:00:01");
}

TEST_F(ConsoleTest, TypeAheadIsReadInOrder) {
    console::typeText(backend, "ab");
    console::typeKey(backend, console::extendedKey(59));
    console::typeText(backend, "\r");
    console::typeKey(backend, console::extendedKey(104));
    console::typeText(backend, "z");
    // An extended key is a string of two bytes, a NUL and its code: 59 is ";" and 104 is "h". The
    // lengths are given because a plain literal would end at the NUL. The empty string at the end
    // means that no key is waiting.
    const std::string expected[] = {"a", "b", std::string("\0;", 2), "\r", std::string("\0h", 2),
                                    "z", ""};
    for (const std::string& key : expected)
        EXPECT_EQ(console::readKeyNoWait(c), key);
}

// One character is returned at a time, so an extended key takes two calls, and its second byte has
// to be kept for the next call, ahead of the "x" typed after it.
TEST_F(ConsoleTest, ReadCharWaitingSplitsExtendedKeys) {
    console::typeKey(backend, console::extendedKey(68));
    console::typeText(backend, "x");
    console::typeKey(backend, console::extendedKey(72));
    const char expected[] = {'\0', 68, 'x', '\0', 72};
    for (char ch : expected)
        EXPECT_EQ(console::readCharWaiting(c), ch);
    // With no key left the scripted backend throws; a real wait would have no end here.
    EXPECT_THROW(console::readCharWaiting(c), console::ScriptEnded);
}

// The key is due five seconds on, at 13:29:55. The first read finds nothing, the wait of 2000 ms
// runs out at 13:29:52, and the waiting read then moves the clock the remaining three seconds.
TEST_F(ConsoleTest, ReadKeyWaitingWaitsForALaterKey) {
    console::setClock(backend, 2024, 3, 15, 13, 29, 50);
    console::typeKey(backend, "q", 5);
    EXPECT_EQ(console::readKeyNoWait(c), "");
    console::waitForKeyOrTimeout(c, 2000);
    EXPECT_EQ(console::clockTime(c), "13:29:52");
    EXPECT_EQ(console::readKeyWaiting(c), "q");
    EXPECT_EQ(console::clockTime(c), "13:29:55");
    EXPECT_THROW(console::readKeyWaiting(c), console::ScriptEnded);
}

// The wait stops after one of its ten seconds, when the key arrives, and leaves the key to be
// read.
TEST_F(ConsoleTest, WaitEndsAtAKeyTypedMeanwhile) {
    console::setClock(backend, 2024, 3, 15, 13, 0, 0);
    console::typeKey(backend, "k", 1);
    console::waitForKeyOrTimeout(c, 10000);
    EXPECT_EQ(console::clockTime(c), "13:00:01");
    EXPECT_EQ(console::readKeyNoWait(c), "k");
}

// Reaching the end by a wait does not throw yet; the next read does. The clock can therefore still
// be checked at the last moment.
TEST_F(ConsoleTest, ScriptEndsWhenTheClockPassesItsEnd) {
    console::setClock(backend, 2024, 3, 15, 13, 0, 0);
    console::endAfterSeconds(backend, 1);
    EXPECT_NO_THROW(console::waitForKeyOrTimeout(c, 1000));
    EXPECT_EQ(console::clockTime(c), "13:00:01");
    EXPECT_THROW(console::readKeyNoWait(c), console::ScriptEnded);
}

TEST(ClockTexts, TimeAndDateForms) {
    struct Case {
        console::LocalTime time;
        const char* expectedTime;
        const char* expectedDate;
    };
    // The fields left out keep the defaults of LocalTime. The date is month, day, year with zeros
    // in front, so the year 987 is written 0987.
    const Case cases[] = {
        {{2024, 3, 15, 13, 29, 50}, "13:29:50", "03-15-2024"},
        {{1999, 12, 31, 23, 59, 59}, "23:59:59", "12-31-1999"},
        {{2000, 1, 1, 0, 0, 0}, "00:00:00", "01-01-2000"},
        {{2024, 2, 29, 9, 5, 7}, "09:05:07", "02-29-2024"},
        {{987, 7, 4, 12, 0, 0}, "12:00:00", "07-04-0987"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(console::clockTime(k.time), k.expectedTime) << k.expectedDate;
        EXPECT_EQ(console::clockDate(k.time), k.expectedDate) << k.expectedTime;
    }
}

TEST(ClockTexts, ScriptedClockGivesTheLocalDateAndTime) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expectedTime;
        const char* expectedDate;
    };
    const Case cases[] = {
        {2024, 3, 15, 13, 29, 50, "13:29:50", "03-15-2024"},
        {2024, 2, 29, 23, 59, 59, "23:59:59", "02-29-2024"},
        {1980, 1, 1, 0, 0, 0, "00:00:00", "01-01-1980"},
        {2100, 12, 31, 12, 30, 0, "12:30:00", "12-31-2100"},
    };
    for (const Case& k : cases) {
        console::ScriptedBackend b;
        console::Console c;
        c.backend = &b;
        console::setClock(b, k.year, k.month, k.day, k.hour, k.minute, k.second);
        EXPECT_EQ(console::clockTime(c), k.expectedTime) << k.expectedDate;
        EXPECT_EQ(console::clockDate(c), k.expectedDate) << k.expectedTime;
    }
}

// 1500 ms after 23:59:59 is half a second past midnight. The time text drops the fraction, and the
// date must carry through day, month and year.
TEST(ClockTexts, ScriptedClockRollsOverMidnight) {
    console::ScriptedBackend b;
    console::Console c;
    c.backend = &b;
    console::setClock(b, 2023, 12, 31, 23, 59, 59);
    console::endAfterSeconds(b, 10);
    console::waitForKeyOrTimeout(c, 1500);
    EXPECT_EQ(console::clockTime(c), "00:00:00");
    EXPECT_EQ(console::clockDate(c), "01-01-2024");
}

TEST_F(ConsoleTest, ScreenGivenAwayAndTakenBackIsRedrawn) {
    console::writeText(c, "before");
    console::leaveScreen(c);
    EXPECT_EQ(backend.screenLeaves, 1);
    // Counted after leaving, so the one draw expected below is that of enterScreen, made although
    // no cell has changed since.
    int draws = backend.draws;
    console::enterScreen(c);
    EXPECT_EQ(backend.draws, draws + 1);
    EXPECT_EQ(rowText(backend.lastDrawn, 1).substr(0, 6), "before");
}

} // namespace

namespace {

// Puts this process in a time zone for the life of the object, then back.
struct ProcessZone {
    std::string before;
    // Tells an unset TZ from an empty one, so that the destructor can remove the variable again
    // and not set it to "".
    bool had = false;
    explicit ProcessZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            had = true;
            // Copied into a string at once, because the setenv that follows may make the pointer
            // from getenv invalid.
            before = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ProcessZone() {
        if (had) {
            ::setenv("TZ", before.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
};

// The zones include offsets that are not whole hours and local dates on either side of the UTC
// date: 02:00:30 UTC less 3:30 is 22:30:30 on the 14th, and 23:20:30 plus 5:45 is 05:05:30 on the
// 16th.
TEST(ZoneClock, TheLocalTimeOfAMomentAndItsUtcComeFromTheCLibrary) {
    struct Case {
        const char* zone;
        int utcHour, utcMinute; // on 15 January or July 2025
        int month;
        const char* local; // date and time
        long offsetSeconds;
        const char* abbreviation;
    } cases[] = {
        {"Europe/Berlin", 11, 10, 1, "01-15-2025 12:10:30", 3600, "CET"},
        {"Europe/Berlin", 10, 10, 7, "07-15-2025 12:10:30", 7200, "CEST"},
        {"Asia/Kathmandu", 23, 20, 1, "01-16-2025 05:05:30", 5 * 3600 + 45 * 60, "+0545"},
        {"America/St_Johns", 2, 0, 1, "01-14-2025 22:30:30", -(3 * 3600 + 1800), "NST"},
        {"Pacific/Chatham", 11, 0, 1, "01-16-2025 00:45:30", 13 * 3600 + 45 * 60, "+1345"},
        {"UTC", 11, 10, 1, "01-15-2025 11:10:30", 0, "UTC"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.zone);
        // Lives for one round of the loop, so each case starts from the zone the process had
        // before.
        ProcessZone zone(k.zone);
        // Seconds since 1970 in UTC, worked out without the C library's zone, so the expected
        // moment does not depend on what is tested.
        std::int64_t moment = common::daysSince1970(2025, k.month, 15) * 86400 + k.utcHour * 3600 +
                              k.utcMinute * 60 + 30;
        console::LocalTime local = console::localTimeOfMoment(moment, 250);
        EXPECT_EQ(console::clockDate(local) + " " + console::clockTime(local), k.local);
        EXPECT_EQ(local.utcOffsetSeconds, k.offsetSeconds);
        EXPECT_EQ(local.zone, k.abbreviation);
        EXPECT_EQ(local.millisecond, 250);
        // Must undo the offset across midnight too: the 14th or the 16th in local time comes back
        // to the 15th.
        console::LocalTime utc = console::utcOf(local);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02d-15-2025 %02d:%02d:30", k.month, k.utcHour,
                      k.utcMinute);
        EXPECT_EQ(console::clockDate(utc) + " " + console::clockTime(utc), expected);
        EXPECT_EQ(utc.millisecond, 250);

        // The scripted clock set to that local time stands at the same moment.
        console::ScriptedBackend b;
        b.zoneFromLibrary = true;
        console::setClock(b, local.year, local.month, local.day, local.hour, local.minute,
                          local.second);
        // setClock is given whole seconds, so the 250 ms of the local time are not part of the
        // expected value.
        EXPECT_EQ(b.nowMs, moment * 1000);
        EXPECT_EQ(b.localTime().zone, k.abbreviation);
    }
}

// One second after 01:59:59 CET the local clock shows 03:00:00 CEST, as the hour from 2 to 3 does
// not exist that night. In UTC it is 01:00:00, two hours less, so the offset has changed along
// with the name.
TEST(ZoneClock, TheScriptedClockInTheProcessZoneJumpsWithDaylightSaving) {
    ProcessZone zone("Europe/Berlin");
    console::ScriptedBackend b;
    b.zoneFromLibrary = true;
    console::Console c;
    c.backend = &b;
    console::setClock(b, 2025, 3, 30, 1, 59, 59);
    EXPECT_EQ(console::clockTime(c), "01:59:59");
    console::endAfterSeconds(b, 10);
    console::waitForKeyOrTimeout(c, 1000);
    EXPECT_EQ(console::clockTime(c), "03:00:00");
    EXPECT_EQ(console::localTime(c).zone, "CEST");
    EXPECT_EQ(console::clockTime(console::utcOf(console::localTime(c))), "01:00:00");
}

// Without zoneFromLibrary the backend takes its time as UTC. If the zone set here had an
// influence, the offset would be 5:45 and utcOf would change the time.
TEST(ZoneClock, TheScriptedClockOfItsOwnIsUtc) {
    ProcessZone zone("Asia/Kathmandu"); // the zone of the process does not count
    console::ScriptedBackend b;
    console::setClock(b, 2025, 1, 15, 12, 10, 0);
    console::LocalTime t = b.localTime();
    EXPECT_EQ(console::clockTime(t), "12:10:00");
    EXPECT_EQ(t.utcOffsetSeconds, 0);
    EXPECT_EQ(t.zone, "UTC");
    EXPECT_EQ(console::clockTime(console::utcOf(t)), "12:10:00");
}

} // namespace
