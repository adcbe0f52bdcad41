// The local clock in real time zones: with TZ in settings 1 and 2 the zone's
// abbreviation and the true UTC of each moment come from the C library, with
// daylight saving and offsets of half and quarter hours; a fixed number keeps
// its old meaning. The scripted clock runs in the zone of the test process.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "support.h"
#include "viewer/configuration.h"
#include "viewer/searchtime.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

constexpr int halfHoursPerDay = 48;

// The grid column of a UTC half hour (0 for 00:00-00:30 ... 47).
int columnOf(int halfHour) {
    return 8 + 3 * (halfHour / 2) + halfHour % 2;
}

// The station on the air in English at a UTC half hour, alone then.
std::string stationOf(int halfHour) {
    return "Half hour " + std::string(halfHour < 10 ? "0" : "") + std::to_string(halfHour);
}

// One station for each half hour of the day, on frequency 6000 + its half hour.
std::vector<std::string> dayOfHalfHours() {
    std::vector<std::string> lines = {": one station a half hour"};
    for (int h = 0; h < halfHoursPerDay; ++h) {
        lines.push_back(stationOf(h));
        lines.push_back(frequencyLine(std::to_string(6000 + h), {{columnOf(h), 'E'}}));
        lines.push_back("~");
    }
    lines.push_back("=End=");
    return lines;
}

// The first result line as the pager shows it: the station, its frequency.
std::string resultRowOf(int halfHour) {
    std::string line = stationOf(halfHour);
    line.resize(21, ' ');
    line += " - " + std::to_string(6000 + halfHour);
    line.resize(75, ' ');
    return line;
}

// Row 24 of the schedule view of F1: the clock and the label, the title at
// the column where a three-letter label puts it, and the search time.
std::string statusRowOf(const std::string& clock, const std::string& label,
                        const std::string& utc) {
    std::string row = "  " + clock + " " + label;
    row.resize(33, ' ');
    row += "F1 - ASIA.LOG ";
    row.resize(63, ' ');
    return row + utc + " hours UTC  ";
}

std::string dayTagOf(const std::string& dayName) {
    return "\xCD\xCD\xCD\xCD\xCD\xB5 " + dayName + " \xC6\xCD";
}

std::string dayTagShown(const console::Page& page, const std::string& expected) {
    return console::rowText(page, 23).substr(77 - expected.size(), expected.size());
}

// The viewer in a scratch folder, its scripted clock shown in the zone that
// this process is put in.
struct ZoneRun {
    TimeZone zone;
    ScratchFolder folder;
    ScriptedViewer viewer;
    explicit ZoneRun(const char* name) : zone(name) { viewer.backend.zoneFromLibrary = true; }
};

TEST(TimeZoneWord, TzInAnyCaseWithItsFinalBlank) {
    struct Case {
        const char* value;
        bool says;
    } cases[] = {{"TZ ", true}, {"tz ", true},   {"Tz ", true},   {"tZ ", true},  {"TZ", false},
                 {"", false},   {"TZA ", false}, {" TZ ", false}, {"-1 ", false}, {"UTC ", false}};
    for (const Case& c : cases)
        EXPECT_EQ(viewer::saysTimeZone(c.value), c.says) << "'" << c.value << "'";
}

// A zone, a local moment, and what the viewer shows for it.
struct Moment {
    const char* name;
    const char* zone; // TZ of the process
    int year, month, day, hour, minute;
    const char* setting1;
    const char* setting2;
    const char* label;   // shown after the clock
    const char* utc;     // hours and minutes of the search time
    int halfHour;        // the UTC half hour whose station is listed
    const char* dayName; // of the UTC date
};

class ZoneMoments : public testing::TestWithParam<Moment> {};

TEST_P(ZoneMoments, SearchTimeStatusLineAndDayTag) {
    const Moment& m = GetParam();
    ZoneRun zoneRun(m.zone);
    ScriptedViewer& run = zoneRun.viewer;
    writeLines("CONFIG.TRV", configurationLines({{1, std::string(m.setting1) + "  zone"},
                                                 {2, std::string(m.setting2) + "  offset"}}));
    writeLines("ASIA.LOG", dayOfHalfHours());
    console::setClock(run.backend, m.year, m.month, m.day, m.hour, m.minute, 0);
    console::endAfterSeconds(run.backend, 2);
    EXPECT_EQ(run.run(), -1);

    // The last pass of the key loop drew the status line one second after the start.
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:01", m.hour, m.minute);
    EXPECT_EQ(run.row(24).substr(0, 79), statusRowOf(clock, m.label, m.utc));
    EXPECT_EQ(run.row(3).substr(3, 75), resultRowOf(m.halfHour));
    EXPECT_EQ(run.row(4).substr(3, 21), std::string(21, ' ')); // that station alone
    EXPECT_EQ(run.state->searchTime.searchHour, m.halfHour / 2.0);
    std::string tag = dayTagOf(m.dayName);
    EXPECT_EQ(dayTagShown(run.shown(), tag), tag);
}

// clang-format off
const Moment moments[] = {
    {"BerlinWinter", "Europe/Berlin", 2025, 1, 15, 12, 10, "TZ", "TZ", "CET", "1110", 22, "Wednesday"},
    {"BerlinWinterFixed", "Europe/Berlin", 2025, 1, 15, 12, 10, "CET", "-1", "CET", "1110", 22, "Wednesday"},
    {"BerlinSummer", "Europe/Berlin", 2025, 7, 15, 12, 10, "TZ", "TZ", "CEST", "1010", 20, "Tuesday"},
    {"BerlinSummerFixed", "Europe/Berlin", 2025, 7, 15, 12, 10, "CES", "-2", "CES", "1010", 20, "Tuesday"},
    // A number keeps its meaning: the winter's -1 is an hour off in summer.
    {"BerlinSummerWinterNumber", "Europe/Berlin", 2025, 7, 15, 12, 10, "CET", "-1", "CET", "1110", 22, "Tuesday"},
    {"Kolkata", "Asia/Kolkata", 2025, 3, 14, 19, 2, "TZ", "TZ", "IST", "1332", 27, "Friday"},
    // The nearest number that fits is half an hour off, as it always was.
    {"KolkataNearestNumber", "Asia/Kolkata", 2025, 3, 14, 19, 2, "IST", "-5.5", "IST", "1402", 28, "Friday"},
    {"KathmanduBeforeTheQuarter", "Asia/Kathmandu", 2025, 3, 14, 19, 14, "TZ", "TZ", "+0545", "1329", 26, "Friday"},
    {"KathmanduAtTheQuarter", "Asia/Kathmandu", 2025, 3, 14, 19, 15, "TZ", "TZ", "+0545", "1330", 27, "Friday"},
    {"AdelaideJanuary", "Australia/Adelaide", 2025, 1, 15, 9, 40, "TZ", "TZ", "ACDT", "2310", 46, "Tuesday"},
    {"AdelaideJuly", "Australia/Adelaide", 2025, 7, 15, 9, 40, "TZ", "TZ", "ACST", "0010", 0, "Tuesday"},
    {"StJohnsJanuary", "America/St_Johns", 2025, 1, 15, 20, 50, "TZ", "TZ", "NST", "0020", 0, "Thursday"},
    // A fixed number moves the clock's hour only: the half hour is right, the
    // minutes stay those of the local clock, as they always were.
    {"StJohnsJanuaryFixed", "America/St_Johns", 2025, 1, 15, 20, 50, "NST", "3.5", "NST", "0050", 0, "Thursday"},
    {"StJohnsJuly", "America/St_Johns", 2025, 7, 15, 20, 50, "TZ", "TZ", "NDT", "2320", 46, "Tuesday"},
    {"StJohnsJulyFixed", "America/St_Johns", 2025, 7, 15, 20, 50, "NDT", "2.5", "NDT", "2350", 46, "Tuesday"},
    {"ChathamJanuary", "Pacific/Chatham", 2025, 1, 15, 10, 0, "TZ", "TZ", "+1345", "2015", 40, "Tuesday"},
    {"ChathamJuly", "Pacific/Chatham", 2025, 7, 15, 10, 0, "TZ", "TZ", "+1245", "2115", 42, "Monday"},
    {"Utc", "UTC", 2025, 3, 14, 13, 29, "TZ", "TZ", "UTC", "1329", 26, "Friday"},
    {"UtcFixed", "UTC", 2025, 3, 14, 13, 29, "UTC", "0", "UTC", "1329", 26, "Friday"},
    // The two settings are independent, and the word counts in any case.
    {"LabelOfTheZoneFixedNumber", "Europe/Berlin", 2025, 7, 15, 12, 10, "tz", "-2", "CEST", "1010", 20, "Tuesday"},
    {"OwnLabelUtcOfTheZone", "Asia/Kathmandu", 2025, 3, 14, 19, 15, "Kathmandu", "Tz", "Kat", "1330", 27, "Friday"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Zones, ZoneMoments, testing::ValuesIn(moments),
                         [](const testing::TestParamInfo<Moment>& info) {
                             return std::string(info.param.name);
                         });

// A viewer that runs across a change of the clock: each time the listed
// station changes, the status line, the station and the day tag shown.
struct Change {
    const char* clock; // local, with the zone's label
    const char* utc;
    int halfHour;
    const char* dayName;
};

struct Journey {
    const char* name;
    const char* zone;
    int year, month, day, hour, minute, second; // local start
    int seconds;                                // run for
    std::vector<Change> changes;
};

class ZoneJourneys : public testing::TestWithParam<Journey> {};

TEST_P(ZoneJourneys, EveryHalfHourOnceAtItsTrueTime) {
    const Journey& j = GetParam();
    ZoneRun zoneRun(j.zone);
    ScriptedViewer& run = zoneRun.viewer;
    run.backend.recording = true;
    // The screen must not blank: the test reads what it shows.
    writeLines("CONFIG.TRV",
               configurationLines({{1, "TZ  zone"}, {2, "TZ  offset"}, {3, "999  minutes"}}));
    writeLines("ASIA.LOG", dayOfHalfHours());
    console::setClock(run.backend, j.year, j.month, j.day, j.hour, j.minute, j.second);
    console::endAfterSeconds(run.backend, j.seconds);
    EXPECT_EQ(run.run(), -1);

    // The last page drawn at each clock time at which the listed station changed.
    std::vector<std::pair<std::int64_t, const console::Page*>> shown;
    for (const auto& [ms, page] : run.backend.drawn) {
        if (!shown.empty() && shown.back().first == ms) {
            shown.back().second = &page;
        } else if (shown.empty() ||
                   console::rowText(*shown.back().second, 3) != console::rowText(page, 3)) {
            shown.emplace_back(ms, &page);
        }
    }
    // Every status line drawn shows the local time and zone of its moment:
    // across a change, the new local time from the next second on.
    int clocksSeen = 0;
    for (const auto& [ms, page] : run.backend.drawn) {
        std::string row = console::rowText(page, 24);
        if (row.compare(0, 2, "  ") != 0 || !std::isdigit(static_cast<unsigned char>(row[2])))
            continue; // the hints cover the clock
        console::LocalTime local = console::localTimeOfMoment(ms / 1000, 0);
        std::string expected = console::clockTime(local) + " " + local.zone + " ";
        ASSERT_EQ(row.substr(2, expected.size()), expected) << ms - run.backend.drawn[0].first;
        ++clocksSeen;
    }
    EXPECT_GE(clocksSeen, j.seconds - 2); // a clock for (nearly) every second
    ASSERT_EQ(shown.size(), j.changes.size());
    // The broadcasts were selected again once a half hour, never in between.
    std::set<std::int64_t> updates;
    for (const auto& [ms, page] : run.backend.drawn)
        if (console::rowText(page, 24).find(" Updating ") != std::string::npos) updates.insert(ms);
    EXPECT_EQ(updates.size(), j.changes.size() - 1);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Change& c = j.changes[k];
        const console::Page& page = *shown[k].second;
        SCOPED_TRACE(c.clock);
        std::string clock = c.clock;
        std::string label = clock.substr(9);
        EXPECT_EQ(console::rowText(page, 24).substr(0, 79),
                  statusRowOf(clock.substr(0, 8), label, c.utc));
        EXPECT_EQ(console::rowText(page, 3).substr(3, 75), resultRowOf(c.halfHour));
        std::string tag = dayTagOf(c.dayName);
        EXPECT_EQ(dayTagShown(page, tag), tag);
    }
}

// clang-format off
const Journey journeys[] = {
    // Berlin, 30 March 2025: at 01:00 UTC the clock jumps from 02:00 to 03:00.
    {"BerlinSpring", "Europe/Berlin", 2025, 3, 30, 1, 59, 50, 20,
     {{"01:59:50 CET", "0059", 1, "Sunday"}, {"03:00:00 CEST", "0100", 2, "Sunday"}}},
    // Berlin, 26 October 2025: at 01:00 UTC the clock goes back from 03:00 to
    // 02:00, and the hour from 02:00 is lived twice.
    {"BerlinAutumn", "Europe/Berlin", 2025, 10, 26, 1, 59, 50, 90 * 60 + 20,
     {{"01:59:50 CEST", "2359", 47, "Saturday"}, {"02:00:00 CEST", "0000", 0, "Sunday"},
      {"02:30:00 CEST", "0030", 1, "Sunday"}, {"02:00:00 CET", "0100", 2, "Sunday"},
      {"02:30:00 CET", "0130", 3, "Sunday"}}},
    // Kathmandu: the UTC half hour begins at a quarter past the local hour.
    {"KathmanduQuarter", "Asia/Kathmandu", 2025, 3, 14, 19, 14, 50, 20,
     {{"19:14:50 +0545", "1329", 26, "Friday"}, {"19:15:00 +0545", "1330", 27, "Friday"}}},
    // St. John's: UTC midnight at half past eight in the evening.
    {"StJohnsUtcMidnight", "America/St_Johns", 2025, 1, 15, 20, 29, 50, 20,
     {{"20:29:50 NST", "2359", 47, "Wednesday"}, {"20:30:00 NST", "0000", 0, "Thursday"}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Zones, ZoneJourneys, testing::ValuesIn(journeys),
                         [](const testing::TestParamInfo<Journey>& info) {
                             return std::string(info.param.name);
                         });

// 25 stations on the air all day, in English.
std::vector<std::string> stationsAllDay() {
    std::map<int, char> everyHalfHour;
    for (int h = 0; h < halfHoursPerDay; ++h)
        everyHalfHour[columnOf(h)] = 'E';
    std::vector<std::string> lines = {": on the air all day"};
    for (int k = 1; k <= 25; ++k) {
        lines.push_back("Station " + std::to_string(100 + k));
        lines.push_back(frequencyLine(std::to_string(7000 + k), everyHalfHour));
        lines.push_back("~");
    }
    lines.push_back("=End=");
    return lines;
}

// The help view opened and closed within the half hour comes back to the
// page of results it left: they are still those of the true UTC half hour,
// so nothing is selected again. In Berlin in summer the local hour is two
// ahead of it.
TEST(ZoneViews, LeavingHelpKeepsThePageOfResultsOfTheHalfHour) {
    ZoneRun zoneRun("Europe/Berlin");
    ScriptedViewer& run = zoneRun.viewer;
    run.backend.recording = true;
    writeLines("CONFIG.TRV",
               configurationLines({{1, "TZ  zone"}, {2, "TZ  offset"}, {3, "999  minutes"}}));
    writeLines("ASIA.LOG", stationsAllDay());
    console::setClock(run.backend, 2025, 7, 15, 12, 10, 0);
    std::int64_t start = run.backend.nowMs;
    const std::string pageDown = console::extendedKey(81), insert = console::extendedKey(82);
    run.backend.keys.push_back(console::ScriptedKey{start + 1000, pageDown});
    run.backend.keys.push_back(console::ScriptedKey{start + 2000, insert});
    run.backend.keys.push_back(console::ScriptedKey{start + 3000, insert});
    run.backend.endMs = start + 5000;
    EXPECT_EQ(run.run(), -1);

    std::string second = "Station 121";
    second.resize(21, ' ');
    second += " - 7021";
    second.resize(75, ' ');
    EXPECT_EQ(run.row(3).substr(3, 75), second);
    EXPECT_EQ(run.state->searchTime.searchHour, 10);
    for (const auto& [ms, page] : run.backend.drawn) {
        if (ms > start + 500) {
            EXPECT_EQ(console::rowText(page, 24).find(" Updating "), std::string::npos)
                << "selected again " << ms - start << " ms after the start";
        }
    }
}

} // namespace
