// The search time: the UTC half hour for which broadcasts are selected, the
// user's shift of it, the day of the week that goes with it and the texts
// that show them.
#pragma once

#include <string>

#include "viewer/state.h"

namespace viewer {

inline const std::string hourUnit = " hour   ";
inline const std::string hoursUnit = " hours  ";
inline const std::string utcUnit = " hours UTC  ";
inline const std::string dayNames[8] = {"",          "Sunday",   "Monday", "Tuesday",
                                        "Wednesday", "Thursday", "Friday", "Saturday"};

// The most characters of the zone's abbreviation that the status line shows
// when setting 1 says TZ ("CEST", "ACDT", "+0545").
constexpr std::size_t zoneAbbreviationLength = 5;

// The clock reading that the search time is taken from: the UTC date and time
// of the reading when UTC follows the zone, else the local reading itself,
// which utcOffset then moves to UTC.
console::LocalTime searchClockOf(const ViewerState& v, const console::LocalTime& now);

// Reads the clock for the search time.
console::LocalTime searchClock(ViewerState& v);

// The hours that take the search clock to UTC: none when it is UTC already.
double searchClockOffset(const ViewerState& v);

// The UTC half hour of a local clock hour and minute, moved by offset and shift.
double halfHourOf(int hour, int minute, double utcOffset, double timeShift);

// The day of the week (1 = Sunday) of that half hour: the local date and
// clock plus offset and shift hours, on the calendar, so that a shift of 48
// hours moves it two days.
int utcDayOf(int year, int month, int day, int hour, int minute, double utcOffset,
             double timeShift);

// "═════╡ " + day name + " ╞═".
std::string dayTagOf(int dayNumber);

// The hour of searchHour and the clock's minute, four digits ("0941").
std::string searchTimeTextOf(double searchHour, int minute);

// The shift form: "+ .5 hour   ", "-2.5 hours  ".
std::string shiftTextOf(double timeShift);

constexpr double staleShift = 30; // a shownShift that forces a new selection

// 30 when the clock's minute lies in the second half of its hour, else 0.
int halfHourOfMinute(int minute);

// The half hour of a clock time, counted from midnight: 0 to 47.
int halfHourIndex(int hour, int minute);

// The half hour of the clock now.
int clockHalfHour(ViewerState& v);

// Records the clock hour and half hour and the language; shownShift = timeShift.
void takeSnapshot(ViewerState& v);

// Sets searchHour, selectedHalfHour and dayTag from the clock, utcOffset and
// timeShift; the caller draws the bottom tags.
void computeSearchTime(ViewerState& v);

// Moves the search time half an hour forward (+1) or back (-1): the shift,
// the search time and the shift's label; the caller draws and selects.
void shiftSearchTime(ViewerState& v, int direction);

// Rebuilds searchTimeText and, while no shift is set, shiftLabel.
void updateSearchTimeTexts(ViewerState& v);

} // namespace viewer
