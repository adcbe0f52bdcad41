#include "viewer/searchtime.h"

#include <cmath>
#include <cstdio>

#include "common/calendar.h"
#include "common/text.h"

namespace viewer {

namespace {

constexpr double hoursPerDay = 24;
constexpr int daysPerWeek = 7;

// The day of the week of a day counted from 1970-01-01, 1 = Sunday.
int weekdayOf(std::int64_t days) {
    // 1970-01-01 was a Thursday, day 5 counted from Sunday as 1.
    return static_cast<int>(((days + 4) % daysPerWeek + daysPerWeek) % daysPerWeek) + 1;
}

} // namespace

int halfHourOfMinute(int minute) {
    return minute > 29 ? 30 : 0;
}

int halfHourIndex(int hour, int minute) {
    return hour * 2 + (minute > 29 ? 1 : 0);
}

int clockHalfHour(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    return halfHourIndex(now.hour, now.minute);
}

void takeSnapshot(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    v.searchTime.snapshotHour = now.hour;
    v.searchTime.snapshotHalfHour = halfHourOfMinute(now.minute);
    v.searchTime.snapshotLetter = v.results.languageLetter;
    v.searchTime.shownShift = v.searchTime.timeShift;
}

console::LocalTime searchClockOf(const ViewerState& v, const console::LocalTime& now) {
    return v.settings.utcFromClock ? console::utcOf(now) : now;
}

console::LocalTime searchClock(ViewerState& v) {
    return searchClockOf(v, console::localTime(v.console));
}

double searchClockOffset(const ViewerState& v) {
    return v.settings.utcFromClock ? 0 : v.settings.utcOffset;
}

double halfHourOf(int hour, int minute, double utcOffset, double timeShift) {
    double h = std::fmod(hour + utcOffset + timeShift, hoursPerDay);
    if (h < 0) h += hoursPerDay;
    if (minute > 29) {
        h += 0.5;
        if (h >= hoursPerDay) h -= hoursPerDay;
    }
    return h;
}

std::string dayTagOf(int dayNumber) {
    std::string border;
    for (int i = 0; i < 5; ++i)
        border += boxHorizontal;
    return border + tagLeft + " " + dayNames[dayNumber] + " " + tagRight + boxHorizontal;
}

std::string searchTimeTextOf(double searchHour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%02d", static_cast<int>(std::floor(searchHour)),
                  minute % 100);
    std::string result = text;
    if (result.size() < 4) result = "0" + result;
    return result;
}

std::string shiftTextOf(double timeShift) {
    std::string sign = timeShift > 0 ? "+" : "";
    const std::string& unit = timeShift >= -1 && timeShift <= 1 ? hourUnit : hoursUnit;
    return sign + common::numberText(timeShift) + unit;
}

int utcDayOf(int year, int month, int day, int hour, int minute, double utcOffset,
             double timeShift) {
    double hours = hour + (minute > 29 ? 0.5 : 0) + utcOffset + timeShift;
    std::int64_t days = common::daysSince1970(year, month, day) +
                        static_cast<std::int64_t>(std::floor(hours / hoursPerDay));
    return weekdayOf(days);
}

void computeSearchTime(ViewerState& v) {
    console::LocalTime now = searchClock(v);
    double offset = searchClockOffset(v);
    v.searchTime.searchHour = halfHourOf(now.hour, now.minute, offset, v.searchTime.timeShift);
    // From the same reading of the clock, so that a half hour that begins
    // during a load is not taken for the one the results were selected for.
    v.searchTime.selectedHalfHour = halfHourIndex(now.hour, now.minute);
    // The day of the moment the search time stands for: the local date and
    // clock moved to UTC and by the shift, whole days included.
    v.searchTime.dayTag = dayTagOf(utcDayOf(now.year, now.month, now.day, now.hour, now.minute,
                                            offset, v.searchTime.timeShift));
}

void shiftSearchTime(ViewerState& v, int direction) {
    v.searchTime.timeShift += direction > 0 ? 0.5 : -0.5;
    computeSearchTime(v);
    v.searchTime.shiftLabel = shiftTextOf(v.searchTime.timeShift);
}

void updateSearchTimeTexts(ViewerState& v) {
    v.searchTime.searchTimeText = searchTimeTextOf(v.searchTime.searchHour, v.view.clockMinute);
    if (v.searchTime.timeShift == 0)
        v.searchTime.shiftLabel = v.searchTime.searchTimeText + utcUnit;
}

} // namespace viewer
