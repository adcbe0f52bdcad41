// A console backend for tests: keys queued in advance (each due at a clock
// time), a clock that the test sets and that moves on only while the program
// waits, and the drawn page kept for inspection. When the program waits for a
// key that the script no longer holds, ScriptEnded is thrown, which ends the
// run under test.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the keyboard script has ended") {}
};

struct ScriptedKey {
    std::int64_t dueMs; // clock time from which the key is typed
    std::string bytes;  // PC key encoding
};

struct ScriptedBackend : Backend {
    std::deque<ScriptedKey> keys;
    std::int64_t nowMs = 0; // the clock, in ms since 1970-01-01 00:00 UTC
    // The zone the clock is shown in: UTC itself (so a local time set is the
    // moment), or, when set, the zone of this process (TZ) through the C
    // library, with its daylight saving and its odd offsets.
    bool zoneFromLibrary = false;
    std::int64_t pollStepMs = 10;   // time one no-wait poll without a key takes
    std::int64_t endMs = INT64_MAX; // with no key left, the clock may not pass this
    int bells = 0;
    int draws = 0;
    int screenLeaves = 0;
    int screenEnters = 0;
    Page lastDrawn;
    Page drawnWhenLeft;          // what the terminal showed when it was last given away
    bool keepDrawnPages = false; // when set, every drawn page is kept in drawnPages
    std::vector<Page> drawnPages;

    void draw(const Page& page) override;
    void bell() override { ++bells; }
    void collectKeys(std::string& queue, int timeoutMs) override;
    LocalTime localTime() override;
    void leaveScreen() override {
        ++screenLeaves;
        drawnWhenLeft = lastDrawn;
    }
    void enterScreen() override { ++screenEnters; }
};

// Sets the clock to a local date and time (in the zone of this process when
// the clock follows it; a time the zone skips is taken as the C library does).
void setClock(ScriptedBackend& b, int year, int month, int day, int hour, int minute, int second);

// Queues keys typed now (one key per character of text).
void typeText(ScriptedBackend& b, std::string_view text);

// Queues one key (a character, or NUL and a scan code) typed now, or at the
// clock time given in seconds after the current clock.
void typeKey(ScriptedBackend& b, std::string bytes, std::int64_t afterSeconds = 0);

// The PC encoding of an extended key.
std::string extendedKey(int scanCode);

// Ends the script once the clock passes the given number of seconds from now
// with no key left.
void endAfterSeconds(ScriptedBackend& b, std::int64_t seconds);

} // namespace console
