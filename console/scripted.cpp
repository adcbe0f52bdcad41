/*
 * Plays queued keys to the program against a simulated clock, which moves only when collectKeys
 * finds no key due. Due times and the end are worked out from the clock as it stands at the call,
 * so set the clock, and before it zoneFromLibrary, ahead of queuing keys.
 */
#include "console/scripted.h"

#include <ctime>

#include "common/calendar.h"

namespace console {

namespace {

// Stops at the first key not yet due, so it relies on typeKey keeping the queue in due order.
void deliverDue(ScriptedBackend& b, std::string& queue) {
    while (!b.keys.empty() && b.keys.front().dueMs <= b.nowMs) {
        queue += b.keys.front().bytes;
        b.keys.pop_front();
    }
}

} // namespace

void ScriptedBackend::draw(const Page& page) {
    lastDrawn = page;
    ++draws;
    if (keepDrawnPages) drawnPages.push_back(page);
}

void ScriptedBackend::collectKeys(std::string& queue, int timeoutMs) {
    std::size_t before = queue.size();
    deliverDue(*this, queue);
    if (queue.size() > before) return;
    // An endless wait with no key left could never return; polls and timed waits go on until
    // endMs.
    if (keys.empty() && (timeoutMs < 0 || nowMs >= endMs)) throw ScriptEnded();
    // A poll also costs time, so a program that loops on polls still reaches the next key. With a
    // key due in 4 ms, a 10 ms poll advances 4.
    std::int64_t step = timeoutMs == 0 ? pollStepMs : timeoutMs;
    std::int64_t until = timeoutMs < 0 ? keys.front().dueMs : nowMs + step;
    if (!keys.empty() && keys.front().dueMs < until) until = keys.front().dueMs;
    nowMs = until;
    // A poll leaves a key that has just come due to the next call.
    if (timeoutMs != 0) deliverDue(*this, queue);
}

LocalTime ScriptedBackend::localTime() {
    std::int64_t seconds = nowMs / 1000;
    int millisecond = static_cast<int>(nowMs % 1000);
    if (zoneFromLibrary) return localTimeOfMoment(seconds, millisecond);
    std::int64_t days = seconds / 86400;
    std::int64_t inDay = seconds % 86400;
    std::time_t asTime = static_cast<std::time_t>(days * 86400);
    std::tm parts{};
    ::gmtime_r(&asTime, &parts);
    return LocalTime{parts.tm_year + 1900,
                     parts.tm_mon + 1,
                     parts.tm_mday,
                     static_cast<int>(inDay / 3600),
                     static_cast<int>(inDay / 60 % 60),
                     static_cast<int>(inDay % 60),
                     millisecond};
}

void setClock(ScriptedBackend& b, int year, int month, int day, int hour, int minute, int second) {
    if (b.zoneFromLibrary) {
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        parts.tm_isdst = -1; // whichever the zone has in force then
        b.nowMs = static_cast<std::int64_t>(std::mktime(&parts)) * 1000;
        return;
    }
    b.nowMs =
        (common::daysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) *
        1000;
}

void typeText(ScriptedBackend& b, std::string_view text) {
    for (char ch : text)
        typeKey(b, std::string(1, ch));
}

void typeKey(ScriptedBackend& b, std::string bytes, std::int64_t afterSeconds) {
    std::int64_t due = b.nowMs + afterSeconds * 1000;
    // After a key due in 5 s, one typed "now" is also due in 5 s, which keeps the order.
    if (!b.keys.empty() && b.keys.back().dueMs > due) due = b.keys.back().dueMs;
    b.keys.push_back(ScriptedKey{due, std::move(bytes)});
}

std::string extendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

void endAfterSeconds(ScriptedBackend& b, std::int64_t seconds) {
    // Checked only once the queue is empty, so later keys still arrive.
    b.endMs = b.nowMs + seconds * 1000;
}

} // namespace console
