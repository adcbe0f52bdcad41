// The importer's state: the options of its command line, the broadcasts kept
// from the list, the languages chosen for the 26 letter keys, the schedule
// files planned from them, and the counts that the summary reports.
//
// A broadcast is one row of the list: one frequency of one station, on the
// air in the half hours its UTC time range overlaps (48 half-hour slots, slot
// 0 being 00:00-00:30 UTC), in one or more languages. Broadcasts become the
// frequency lines of station blocks; each schedule file holds the blocks of
// one group (a band, a world region or a range of station names).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/capacities.h"
#include "common/configuration.h"
#include "common/files.h"
#include "common/schedule.h"
#include "importer/days.h"
#include "importer/slots.h"
#include "importer/texts.h"

namespace importer {

constexpr int letterCount = common::languageLetterCount;
constexpr int maxScheduleFiles = common::functionKeyCount - 1; // F1 to F9; F10 shows the help
constexpr char offAir = '.'; // a cell that no language letter matches

enum class Grouping { band, target, station };

// Which days the import keeps: one date (its weekday and the Start and Stop
// dates of the rows), one weekday whatever the date, or the whole list.
enum class DayChoice { date, weekday, any };

struct Options {
    std::string listPath;
    std::string folder = ".";
    Grouping grouping = Grouping::band;
    DayChoice dayChoice = DayChoice::date;
    bool dateIsToday = true; // the UTC date of the import, taken when it runs
    std::int64_t date = 0;   // days since 1970-01-01, for DayChoice::date
    int weekday = 0;         // 0 Monday to 6 Sunday, for DayChoice::weekday
    bool irregular = false;  // keep the rows on irregular days
    bool utility = false;
    bool khzFilter = false;
    double lowKhz = 0, highKhz = 0;
    std::string languagesPath; // empty: the built-in table
    bool force = false;
    std::string utcOffset;     // --utc-offset: the fixed hours of setting 2; empty: TZ in both
    long timeoutSeconds = 120; // --timeout: the longest a download of the list may take
};

// When a row is on the air, as its Time, Days, Start and Stop fields give
// it: one copy for all the rows whose fields are the same.
struct RowDays {
    DaySlots time;                    // half hours of its day, and past midnight
    DayRule days;                     // its days of the week, month or year
    DateLimits limits;                // its Start and Stop dates
    bool limitsRead = true;           // false when Start or Stop cannot be read
    std::string daysText, limitsText; // the fields as the list gives them, for messages
};

// Its texts and its days are shared with the other broadcasts that have
// them, so that a list of millions of rows fits in about twice its own size.
struct Broadcast {
    double khz = 0;                // frequency as the list gives it
    int line = 0;                  // line number in the list
    SharedText frequencyField;     // the frequency as the schedule shows it (at most 6)
    SharedText stationName;        // station name field, CP437, readable as a station line
    SharedText fullName;           // the whole name, CP437, as the station line's notes hold it
    SharedText country;            // the list's ITU code of the transmitter country
    SharedText target;             // the list's target area code
    Slots slots;                   // half hours on the air on the day imported
    const RowDays* when = nullptr; // its days and hours, as the list gives them
    SharedCodes languageCodes;     // as the list gives them
    SharedText letters;            // the chosen letters of those codes
};

// The kept broadcasts: they grow row by row without ever being moved.
using Broadcasts = std::deque<Broadcast>;

// A language as the letter keys offer it.
struct Language {
    std::string name;               // CP437, without blanks at either end
    std::vector<std::string> codes; // the list's codes that name it
    int broadcasts = 0;             // broadcasts of the list in it
    char letter = 0;                // 'A' to 'Z', 0 when not among the chosen
};

// One frequency line: its frequency field (shared with the broadcasts) and
// 48 cells.
struct FrequencyLine {
    SharedText frequencyField;
    std::array<char, halfHours> cells;
};

struct StationBlock {
    std::string stationLine; // the whole station line
    std::vector<FrequencyLine> lines;
};

// One schedule file as planned: a name, a description for its comments and the
// remark of its function key, and the broadcasts it holds.
struct ScheduleFile {
    std::string name;            // "49M.LOG"
    std::string title;           // "49 m band, 5800-7000 kHz"
    std::vector<int> broadcasts; // indexes into ImporterState::broadcasts
    // Made from the broadcasts only while the file's text is made: the blocks
    // of all files at once would take more room than the list.
    std::vector<StationBlock> blocks;
    int stations = 0;       // distinct station names
    int frequencyLines = 0; // frequency lines of all blocks
};

// Why a row of the list was left out.
enum class LeftOut {
    badRow,
    outsideKhz,
    utility,
    noLanguage,
    dayFilter,
    outsideDates,
    irregular,
    language,
    count
};

struct BadRow {
    int line;
    std::string reason;
};

struct ImporterState {
    Options options;
    std::string madeAt; // "2026-12-31 07:50 UTC", for the comments

    int rowsRead = 0;
    std::array<int, static_cast<int>(LeftOut::count)> leftOut{};
    std::vector<BadRow> badRows;
    std::map<std::string, int> leftOutLanguages; // name -> broadcasts left out for it
    // The whole names told utility by name and band, as the broadcasts share them.
    std::unordered_set<const std::string*> utilityStations;

    std::map<std::string, RowDays> rowDays;           // by the fields Time;Days;Start;Stop
    Broadcasts broadcasts;                            // kept, in the order of the list
    std::vector<Language> languages;                  // every language of the kept broadcasts
    std::map<std::string, std::string> languageTable; // code -> name
    std::array<std::string, letterCount> letterNames; // name of each letter, "" if free
    char startLetter = 'E';

    std::vector<ScheduleFile> files;

    // Under --force: the files of the replaced import that the new one does
    // not write, removed, and those kept as torv-import did not write them.
    std::vector<std::string> removedFiles;
    std::vector<std::string> keptFiles;

    common::DiskRoom* diskRoom = nullptr; // given to the writers: tests fill the disk
};

} // namespace importer
