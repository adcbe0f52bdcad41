// Figures of a one-day import of the real list, checked against the list
// itself: torv-import is run for five dates of January and February 2025, and
// a reader of its own here reads the list by the column description (kHz,
// Time, Days, ..., Start, Stop) and the written files as the viewer reads
// them (station lines, frequency lines, a cell for each UTC half hour). It
// tells how many of the broadcasts the import keeps (in a language with a
// letter, not utility, on regular days) are found at every half hour they are
// on the air, in their band file under their letter; how much of what the
// viewer shows is on the air then; whether two stations share a name field in
// one file; and whether the letters are the same for every date. Only the
// names, bands, utility and language tables of the importer are borrowed:
// the days and dates are read here afresh.
//   import_days_figures [TORV_IMPORT [LIST.csv [--day]]]
// With --day the importer is asked for each date's weekday instead of the
// date, for an importer that knows no --date.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/calendar.h"
#include "importer/grouping.h"
#include "importer/languages.h"
#include "importer/list.h"
#include "importer/names.h"
#include "importer/utility.h"

namespace {

struct Row {
    int line;
    std::string field; // frequency field
    double khz;
    int from, to; // minutes; to <= from runs past midnight
    std::string days, start, stop;
    std::string fullName;               // the whole name as the importer writes it in the notes
    std::vector<std::string> languages; // language names
    bool utility;
};

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, at))
        parts.push_back(part);
    if (!text.empty() && text.back() == at) parts.emplace_back();
    return parts;
}

std::string trim(std::string t) {
    while (!t.empty() && (t.back() == ' ' || t.back() == '\r'))
        t.pop_back();
    while (!t.empty() && t.front() == ' ')
        t.erase(0, 1);
    return t;
}

// Days of the week named by a plain Days field, Monday 0; none for the other
// forms, which are read one by one below.
int weekdayNamed(const std::string& two) {
    static const char* names[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    for (int d = 0; d < 7; ++d)
        if (two == names[d]) return d;
    return -1;
}

// The month of a single date "9Feb", "24Dec", or 0 for another text.
int singleDateMonth(const std::string& d) {
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (d.size() < 4 || d.size() > 5) return 0;
    for (std::size_t k = 0; k + 3 < d.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(d[k]))) return 0;
    std::size_t month = months.find(d.substr(d.size() - 3));
    return month == std::string::npos || month % 3 ? 0 : static_cast<int>(month / 3) + 1;
}

// Whether the row is on the air on the date (a day number), by its Days
// field and its Start and Stop; kept tells whether its days are regular.
bool onTheAir(const Row& r, std::int64_t date, bool& regular) {
    regular = true;
    std::string d = r.days;
    common::CivilDate c = common::civilDateOf(date);
    int weekday = common::weekdayOf(date);
    bool on = false;
    if (d.empty() || d == "USB" || d == "LSB") {
        on = true;
    } else if (d.find("irr") != std::string::npos || d == "alt" || d == "spur" || d == "Plans" ||
               d == "plans") {
        regular = false;
    } else if (d.find_first_not_of("1234567") == std::string::npos) {
        on = d.find(static_cast<char>('1' + weekday)) != std::string::npos;
    } else if (d.size() == 4 && d[1] == '.' && weekdayNamed(d.substr(2)) >= 0) {
        on = weekdayNamed(d.substr(2)) == weekday && (c.day - 1) / 7 + 1 == d[0] - '0';
    } else if (d.size() == 3 && d[0] >= '1' && d[0] <= '5' && weekdayNamed(d.substr(1)) >= 0) {
        on = weekdayNamed(d.substr(1)) == weekday && (c.day - 1) / 7 + 1 == d[0] - '0';
    } else if (d == "Last7") {
        on = weekday == 6 && c.day + 7 > common::daysInMonth(c.year, c.month);
    } else if (singleDateMonth(d) > 0) {
        // One day of the year: "9Feb", "24Dec".
        on = c.month == singleDateMonth(d) && c.day == std::stoi(d.substr(0, d.size() - 3));
    } else {
        // Names, ranges and lists of weekdays; anything else is unreadable.
        std::bitset<7> set;
        std::size_t i = 0;
        while (i < d.size()) {
            int a = weekdayNamed(d.substr(i, 2));
            if (a < 0) {
                regular = false;
                return false;
            }
            int b = a;
            i += 2;
            if (i < d.size() && d[i] == '-') {
                b = weekdayNamed(d.substr(i + 1, 2));
                if (b < 0) {
                    regular = false;
                    return false;
                }
                i += 3;
            }
            for (int k = a;; k = (k + 1) % 7) {
                set.set(k);
                if (k == b) break;
            }
            if (i < d.size() && d[i] == ',') ++i;
        }
        on = set.test(weekday);
    }
    if (!on) return false;
    // Start and Stop: DDMM, the range wrapping the end of the year when Stop
    // comes first; an open end reaches half a year.
    std::string stop = r.stop.substr(0, r.stop.find('['));
    if (r.start.empty() && stop.empty()) return true;
    if (r.start.size() != (r.start.empty() ? 0 : 4) || stop.size() != (stop.empty() ? 0 : 4)) {
        regular = false;
        return false;
    }
    for (char ch : r.start + stop)
        if (ch < '0' || ch > '9') {
            regular = false;
            return false;
        }
    auto at = [](int year, const std::string& ddmm) {
        int dd = std::stoi(ddmm.substr(0, 2)), mm = std::stoi(ddmm.substr(2, 2));
        if (!common::isValidDate(year, mm, dd)) return common::daysSince1970(year, 3, 1);
        return common::daysSince1970(year, mm, dd);
    };
    if (!r.start.empty()) {
        std::int64_t from = at(c.year, r.start);
        if (from > date) from = at(c.year - 1, r.start);
        if (stop.empty()) return date - from < 182;
        int fromYear = common::civilDateOf(from).year;
        std::int64_t to = at(fromYear, stop);
        if (to < from) to = at(fromYear + 1, stop);
        return date <= to;
    }
    std::int64_t to = at(c.year, stop);
    if (to < date) to = at(c.year + 1, stop);
    return to - date < 182;
}

// The half hours of the date that the row is on the air: its own day's up to
// midnight, and the day before's after midnight.
std::bitset<48> halfHoursOn(const Row& r, std::int64_t date, bool& regular) {
    bool regularToday = true, regularBefore = true;
    bool today = onTheAir(r, date, regularToday);
    bool before = onTheAir(r, date - 1, regularBefore);
    regular = regularToday && regularBefore;
    std::bitset<48> slots;
    int end = r.to > r.from ? r.to : 1440;
    for (int s = 0; s < 48; ++s) {
        int a = s * 30, b = a + 30;
        if (today && a < end && b > r.from) slots.set(s);
        if (before && r.to <= r.from && a < r.to) slots.set(s);
    }
    return slots;
}

std::vector<Row> readList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::vector<Row> rows;
    int number = 0;
    const auto& table = importer::builtInLanguageNames();
    std::set<std::string> utilityNames;
    while (std::getline(in, line)) {
        if (++number == 1) continue;
        std::vector<std::string> f = split(trim(line), ';');
        if (f.size() < 11) continue;
        Row r;
        r.line = number;
        if (!importer::khzOf(trim(f[0]), r.khz)) continue;
        r.field = importer::frequencyFieldOf(r.khz);
        std::string t = trim(f[1]);
        if (t.size() != 9) continue;
        r.from = std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(2, 2));
        r.to = std::stoi(t.substr(5, 2)) * 60 + std::stoi(t.substr(7, 2));
        r.days = trim(f[2]);
        std::string cp437Name = importer::listTextToCp437(f[4]);
        r.fullName = importer::fullStationName(cp437Name);
        r.start = trim(f[9]);
        r.stop = trim(f[10]);
        r.utility = false;
        for (const std::string& code : importer::languageCodesOf(f[5])) {
            if (code[0] == '-')
                r.utility = true;
            else
                r.languages.push_back(importer::languageNameOf(table, code));
        }
        if (!importer::languageCodesOf(f[5]).empty() &&
            importer::isUtilityStation(cp437Name, r.khz))
            utilityNames.insert(r.fullName);
        rows.push_back(r);
    }
    // A station told utility on one frequency is one on all of them.
    for (Row& r : rows)
        if (utilityNames.count(r.fullName)) r.utility = true;
    return rows;
}

struct Shown {
    std::string file, field, frequency;
    int slot;
    char letter;
};

// A written file as the viewer reads it: for each half hour and letter, the
// station fields on the air with their frequencies; and the whole names of
// each station field (from the notes after column 21).
struct File {
    std::map<std::pair<int, char>, std::set<std::pair<std::string, std::string>>> onAir;
    int twice = 0;      // result lines that would show a frequency twice
    int splitLines = 0; // stations on two result lines with at most eight on the air
    int needless = 0;   // stations in two blocks that never have more than eight on the air
    std::map<std::string, int> blocksOfField;
    std::map<std::string, std::map<std::pair<int, char>, std::set<std::string>>> onAirOfField;
    // The blocks of each field on the air at each half hour and letter.
    std::map<std::string, std::map<std::pair<int, char>, std::set<int>>> blocksOnAir;
    std::map<std::string, std::set<std::string>> namesOfField;
    std::map<std::string, std::string> fieldOfName;
    std::vector<Shown> shown;
};

File readFile(const std::string& path, const std::string& name) {
    File f;
    std::ifstream in(path, std::ios::binary);
    std::string line, field;
    std::map<std::pair<int, char>, std::set<std::string>> block;
    std::set<std::pair<int, char>>
        twiceInBlock; // half hours and letters of the block with a repeat
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ':' || line == "=End=") continue;
        if (line[0] == '~') {
            f.twice += static_cast<int>(twiceInBlock.size());
            twiceInBlock.clear();
            field.clear();
            block.clear();
            continue;
        }
        if (static_cast<unsigned char>(line[0]) > 64) {
            field = line.substr(0, 21);
            field.resize(21, ' ');
            std::string plain = field;
            while (!plain.empty() && plain.back() == ' ')
                plain.pop_back();
            std::string notes = line.size() > 23 ? line.substr(23) : "";
            std::string whole = plain;
            std::size_t gap = notes.find("  ");
            if (gap != std::string::npos)
                whole = notes.substr(0, gap);
            else if (notes.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,-") !=
                     std::string::npos)
                whole = notes;
            f.namesOfField[field].insert(whole);
            f.fieldOfName[whole] = field;
            ++f.blocksOfField[field];
            twiceInBlock.clear();
            continue;
        }
        if (field.empty()) continue;
        std::string frequency = trim(line.substr(0, 6));
        for (int s = 0; s < 48; ++s) {
            std::size_t column = 7 + 3 * (s / 2) + s % 2;
            if (column >= line.size()) break;
            char mark = line[column];
            if (mark >= 'A' && mark <= 'Z') {
                if (f.onAir[{s, mark}].insert({field, frequency}).second)
                    f.shown.push_back({name, field, frequency, s, mark});
                if (!block[{s, mark}].insert(frequency).second) twiceInBlock.insert({s, mark});
                f.onAirOfField[field][{s, mark}].insert(frequency);
                f.blocksOnAir[field][{s, mark}].insert(f.blocksOfField[field]);
            }
        }
    }
    // A station on two result lines at a half hour with no more than eight of
    // its frequencies on the air then in that language.
    for (const auto& [field, cells] : f.blocksOnAir)
        for (const auto& [cell, blocks] : cells)
            if (blocks.size() > 1 && f.onAirOfField[field][cell].size() <= 8) {
                ++f.splitLines;
                break;
            }
    // A station in two blocks is split needlessly when no half hour has more
    // than eight of its frequencies on the air in one language.
    for (const auto& [field, count] : f.blocksOfField) {
        if (count < 2) continue;
        std::size_t most = 0;
        for (const auto& [cell, frequencies] : f.onAirOfField[field])
            most = std::max(most, frequencies.size());
        if (most <= 8) ++f.needless;
    }
    return f;
}

// The station field of a row in a file: the one whose notes hold its whole
// name, else its whole name cut to 21 columns (as an importer that does not
// keep stations apart writes it), or "" when the file has neither.
std::string fieldOf(const File& f, const Row& r) {
    auto named = f.fieldOfName.find(r.fullName);
    if (named != f.fieldOfName.end()) return named->second;
    std::string cut = r.fullName.substr(0, 21);
    cut.resize(21, ' ');
    return f.namesOfField.count(cut) ? cut : "";
}

int run(const std::vector<std::string>& arguments) {
    pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string bandOf(double khz) {
    for (const importer::Band& b : importer::bands())
        if (khz >= b.lowKhz && khz < b.highKhz) return b.name;
    return "";
}

bool inBand(const std::string& fileName, const std::string& band) {
    std::string base = fileName.substr(0, fileName.size() - 4);
    return base == band || base.rfind(band.substr(0, 6) + "-", 0) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string importer = argc > 1 ? argv[1] : TORV_IMPORT_PATH;
    std::string list = argc > 2 ? argv[2] : LIST_PATH;
    bool byWeekday = argc > 3 && std::string(argv[3]) == "--day";
    const std::array<const char*, 5> dates = {"2025-01-04", "2025-01-15", "2025-01-26",
                                              "2025-02-09", "2025-02-21"};
    std::vector<Row> rows = readList(list);
    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("torv-days-" + std::to_string(::getpid()));
    std::string firstLetters;
    bool sameLetters = true;
    long totalWanted = 0, totalFound = 0, totalShown = 0, totalOnAir = 0, totalShared = 0;
    long totalTwice = 0, totalSplits = 0, totalNeedless = 0, totalRows = 0, totalWhole = 0;
    std::printf("rows: the kept broadcasts on the air that day, whole: of them found at every\n"
                "half hour they are on the air; wanted: those half hours, found: of them in\n"
                "their band file under their letter; shown: frequencies the viewer shows at a\n"
                "half hour, on air: of them on the air then; shared: station fields of two\n"
                "names; twice: result lines with a frequency twice; splits: stations on two\n"
                "result lines at a half hour with at most eight frequencies on the air then;\n"
                "needless: stations in two blocks never with more than eight on the air at once\n");
    std::printf("%-11s %6s %6s %7s %7s %7s %7s %7s %7s %7s %6s %5s %6s %8s\n", "date", "rows",
                "whole", "%", "wanted", "found", "%", "shown", "on air", "%", "shared", "twice",
                "splits", "needless");
    for (const char* date : dates) {
        std::filesystem::path folder = scratch / date;
        std::filesystem::remove_all(folder);
        // An importer without --date is asked for the date's weekday.
        static const char* const weekdays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
        std::int64_t dayNumber = common::daysSince1970(std::stoi(std::string(date).substr(0, 4)),
                                                       std::stoi(std::string(date).substr(5, 2)),
                                                       std::stoi(std::string(date).substr(8, 2)));
        std::vector<std::string> options = {"--date", date};
        if (byWeekday) options = {"--day", weekdays[common::weekdayOf(dayNumber)]};
        std::vector<std::string> arguments = {importer};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(list);
        arguments.push_back(folder.string());
        if (run(arguments) != 0) {
            std::printf("%s: torv-import failed\n", date);
            return 1;
        }
        // The letters and the files of CONFIG.TRV.
        std::map<std::string, char> letterOf;
        std::ifstream config(folder / "CONFIG.TRV", std::ios::binary);
        std::string line, letters;
        while (std::getline(config, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > 2 && line[0] >= 'A' && line[0] <= 'Z' && line[1] == '=') {
                std::string name = line.substr(2, line.find("  ") - 2);
                letters += line.substr(0, 2) + name + "|";
                letterOf[trim(name)] = line[0];
            }
        }
        if (firstLetters.empty()) firstLetters = letters;
        sameLetters = sameLetters && letters == firstLetters;
        std::map<std::string, File> files;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            std::string name = e.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".LOG")
                files[name] = readFile(e.path().string(), name);
        }
        std::int64_t day = common::daysSince1970(std::stoi(std::string(date).substr(0, 4)),
                                                 std::stoi(std::string(date).substr(5, 2)),
                                                 std::stoi(std::string(date).substr(8, 2)));
        // Every half hour of every kept broadcast, found in its band's file.
        long wanted = 0, found = 0, rowsOnAir = 0, whole = 0;
        std::map<std::string, std::map<std::string, std::set<std::string>>> namesUnder;
        std::map<std::tuple<std::string, int, char>, std::vector<const Row*>> onAirRows;
        for (const Row& r : rows) {
            bool regular = true;
            std::bitset<48> slots = halfHoursOn(r, day, regular);
            if (!regular || slots.none() || r.field.empty()) continue;
            std::set<char> marks;
            for (const std::string& language : r.languages)
                if (letterOf.count(language)) marks.insert(letterOf[language]);
            // On the air is on the air: a utility station too, under its
            // language's letter or that of Utility.
            std::set<char> onAirMarks = marks;
            if (letterOf.count("Utility") && (r.utility || r.languages.empty()))
                onAirMarks.insert(letterOf["Utility"]);
            for (char mark : onAirMarks)
                for (int s = 0; s < 48; ++s)
                    if (slots.test(s)) onAirRows[{r.field, s, mark}].push_back(&r);
            if (r.utility) continue;
            std::string band = bandOf(r.khz);
            bool everyHalfHour = true;
            for (char mark : marks)
                for (int s = 0; s < 48; ++s) {
                    if (!slots.test(s)) continue;
                    ++wanted;
                    bool there = false;
                    for (auto& [name, f] : files) {
                        if (!inBand(name, band)) continue;
                        std::string field = fieldOf(f, r);
                        if (field.empty()) continue;
                        namesUnder[name][field].insert(r.fullName);
                        auto cell = f.onAir.find({s, mark});
                        if (cell != f.onAir.end() && cell->second.count({field, r.field}))
                            there = true;
                    }
                    found += there;
                    everyHalfHour = everyHalfHour && there;
                }
            if (!marks.empty()) {
                ++rowsOnAir;
                whole += everyHalfHour;
            }
        }
        // Everything the viewer shows, on the air then by the list.
        long shown = 0, onAir = 0, shared = 0, twice = 0, splits = 0, needless = 0;
        for (auto& [name, f] : files) {
            twice += f.twice;
            splits += f.splitLines;
            needless += f.needless;
            for (const auto& [field, names] : namesUnder[name])
                if (names.size() > 1) ++shared;
            for (const Shown& item : f.shown) {
                ++shown;
                bool listed = false;
                auto candidates = onAirRows.find({item.frequency, item.slot, item.letter});
                if (candidates != onAirRows.end())
                    for (const Row* r : candidates->second)
                        if (fieldOf(f, *r) == item.field) listed = true;
                onAir += listed;
                if (!listed && std::getenv("DAYS_FIGURES_SHOW"))
                    std::printf("  not on the air: %s %s %s at half hour %d, letter %c\n", date,
                                item.file.c_str(), (item.field + " " + item.frequency).c_str(),
                                item.slot, item.letter);
            }
        }
        std::printf("%-11s %6ld %6ld %7.3f %7ld %7ld %7.3f %7ld %7ld %7.3f %6ld %5ld %6ld %8ld\n",
                    date, rowsOnAir, whole, rowsOnAir ? 100.0 * whole / rowsOnAir : 0.0, wanted,
                    found, wanted ? 100.0 * found / wanted : 0.0, shown, onAir,
                    shown ? 100.0 * onAir / shown : 0.0, shared, twice, splits, needless);
        totalRows += rowsOnAir;
        totalWhole += whole;
        totalNeedless += needless;
        totalTwice += twice;
        totalSplits += splits;
        totalWanted += wanted;
        totalFound += found;
        totalShown += shown;
        totalOnAir += onAir;
        totalShared += shared;
    }
    std::printf("%-11s %6ld %6ld %7.3f %7ld %7ld %7.3f %7ld %7ld %7.3f %6ld %5ld %6ld %8ld\n",
                "all", totalRows, totalWhole, totalRows ? 100.0 * totalWhole / totalRows : 0.0,
                totalWanted, totalFound, totalWanted ? 100.0 * totalFound / totalWanted : 0.0,
                totalShown, totalOnAir, totalShown ? 100.0 * totalOnAir / totalShown : 0.0,
                totalShared, totalTwice, totalSplits, totalNeedless);
    std::printf("letters the same for all five dates: %s\n", sameLetters ? "yes" : "no");
    std::filesystem::remove_all(scratch);
    bool pass = totalWhole * 1000 >= totalRows * 999 && totalFound * 1000 >= totalWanted * 999 &&
                totalOnAir * 1000 >= totalShown * 999 && totalShared == 0 && sameLetters;
    std::printf("%s\n", pass ? "all four goals met" : "a goal is missed");
    return pass ? 0 : 1;
}
