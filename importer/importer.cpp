#include "importer/importer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sys/stat.h>

#include "common/files.h"
#include "common/process.h"
#include "common/text.h"
#include "importer/grouping.h"
#include "importer/languages.h"
#include "importer/list.h"
#include "importer/names.h"
#include "importer/schedule.h"

namespace importer {

const char* const usageText =
    "Usage: torv-import [options] LIST.csv [FOLDER]\n"
    "Turns an EiBi schedule list (the semicolon-separated CSV form) into schedule files\n"
    "for TORV18 and KORVELIN and a CONFIG.TRV, written into FOLDER (default: the\n"
    "current folder; made if missing). Then run KORVELIN on the files and TORV18 there.\n"
    "\n"
    "Options:\n"
    "  --by band       one file a group of broadcast bands, in frequency order\n"
    "                  (TROPICAL, 49M, 41M, 31M, 25M, 22-19M, 16-11M), then long and\n"
    "                  medium wave (LW-MW); the default\n"
    "  --by target     one file a world region of the target areas (EUROPE, AFRICA,\n"
    "                  MIDEAST, S-ASIA, E-ASIA, SE-ASIA, AMERICAS, PACIFIC, WORLD)\n"
    "  --by station    one file a range of station names, in name order\n"
    "  --day DAY       only broadcasts on that UTC weekday: today, Mo, Tu, We, Th, Fr,\n"
    "                  Sa or Su (or the full name, or 1-7 from Monday); broadcasts on\n"
    "                  irregular days are then left out. Default: every day\n"
    "  --utility       keep utility and time-signal transmissions (language codes\n"
    "                  starting with \"-\"), under the language \"Utility\"\n"
    "  --khz LOW-HIGH  only frequencies from LOW to HIGH kHz\n"
    "  --languages FILE\n"
    "                  the language table: lines CODE=Name, or CODE=Name=L to give the\n"
    "                  letter L (not X); \"#\" starts a comment. Only the languages it\n"
    "                  names are chosen. Default: a built-in table of the list's codes\n"
    "  --force         replace an existing CONFIG.TRV or schedule file\n"
    "  -h, --help      this text\n"
    "  --version       the version\n"
    "\n"
    "The files go on F1 to F9 (at most nine; HELP on the free keys). The letters A to Z\n"
    "get the 25 most frequent languages of the list, mnemonic where free (E English,\n"
    "F French, S Spanish, G German, ...); X stays for broadcasts in every language.\n"
    "No file holds more than 100 stations of one language on the air at a half hour:\n"
    "a crowded group is split in two. Every file is written whole or not at all.\n"
    "The summary tells what was kept and what was left out, and why.\n"
    "Exit status: 0 when the files were written, 1 otherwise.\n";

const char* const versionText = "torv-import 1.8\n";

namespace {

constexpr int shownBadRows = 20;
constexpr std::size_t shownLanguages = 12;
constexpr const char* configName = "CONFIG.TRV";

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool khzRangeOf(const std::string& text, double& low, double& high) {
    std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    std::string from = text.substr(0, dash), to = text.substr(dash + 1);
    auto number = [](const std::string& t, double& value) {
        if (t.empty()) return false;
        char* end = nullptr;
        value = std::strtod(t.c_str(), &end);
        return end && *end == '\0' && value >= 0;
    };
    return number(from, low) && number(to, high) && low <= high;
}

int todayUtc() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    return (utc.tm_wday + 6) % 7;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder == "." ? name : folder + "/" + name;
}

std::string utcNowText() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

bool prepareFolder(const std::string& folder, std::string& message) {
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        message = folder + " is not a folder";
        return false;
    }
    if (::mkdir(folder.c_str(), 0777) == 0) return true;
    message = "cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
}

// Writes every file beside its final name first; only when all are whole are
// they put in place, so a failure leaves the folder as it was.
bool writeAll(const std::vector<std::pair<std::string, std::string>>& files, std::string& message) {
    std::vector<common::LineWriter> writers(files.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        int failure = common::openReplacement(writers[k], files[k].first);
        if (!failure) failure = common::writeText(writers[k], files[k].second);
        if (!failure) failure = common::closeWriter(writers[k]);
        if (failure) {
            for (std::size_t j = 0; j <= k; ++j)
                common::abandonReplacement(writers[j]);
            message = "cannot write " + files[k].first + " (failure " + std::to_string(failure) +
                      "); no file was changed";
            return false;
        }
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (int failure = common::commitReplacement(writers[k])) {
            for (std::size_t j = k + 1; j < files.size(); ++j)
                common::abandonReplacement(writers[j]);
            message = "cannot put " + files[k].first + " in place (failure " +
                      std::to_string(failure) + ")";
            return false;
        }
    }
    return true;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string rightAligned(int number, std::size_t width) {
    std::string text = std::to_string(number);
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

} // namespace

int weekdayOfOption(const std::string& value, int today) {
    std::string v = lowered(value);
    if (v == "today") return today;
    if (v.size() == 1 && v[0] >= '1' && v[0] <= '7') return v[0] - '1';
    static const char* const names[] = {"monday", "tuesday",  "wednesday", "thursday",
                                        "friday", "saturday", "sunday"};
    for (int d = 0; d < 7; ++d) {
        std::string name = names[d];
        if (v.size() >= 2 && name.compare(0, v.size(), v) == 0) return d;
    }
    return -1;
}

bool parseOptions(const std::vector<std::string>& arguments, Options& o, std::string& message,
                  bool& help, bool& version) {
    help = version = false;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& a = arguments[k];
        auto value = [&](std::string& into) {
            if (k + 1 >= arguments.size()) {
                message = a + " needs a value";
                return false;
            }
            into = arguments[++k];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            help = true;
            return true;
        } else if (a == "--version") {
            version = true;
            return true;
        } else if (a == "--by") {
            if (!value(v)) return false;
            if (v == "band")
                o.grouping = Grouping::band;
            else if (v == "target")
                o.grouping = Grouping::target;
            else if (v == "station")
                o.grouping = Grouping::station;
            else {
                message = "--by takes band, target or station, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--day") {
            if (!value(v)) return false;
            o.weekday = weekdayOfOption(v, todayUtc());
            if (o.weekday < 0) {
                message = "--day takes today, Mo, Tu, We, Th, Fr, Sa or Su, not \"" + v + "\"";
                return false;
            }
            o.dayFilter = true;
        } else if (a == "--utility") {
            o.utility = true;
        } else if (a == "--khz") {
            if (!value(v)) return false;
            if (!khzRangeOf(v, o.lowKhz, o.highKhz)) {
                message = "--khz takes a range LOW-HIGH in kHz, not \"" + v + "\"";
                return false;
            }
            o.khzFilter = true;
        } else if (a == "--languages") {
            if (!value(o.languagesPath)) return false;
        } else if (a == "--force") {
            o.force = true;
        } else if (a.size() > 1 && a[0] == '-') {
            message = "unknown option " + a;
            return false;
        } else {
            names.push_back(a);
        }
    }
    if (names.empty() || names.size() > 2) {
        message = names.empty() ? "no list named" : "more than a list and a folder named";
        return false;
    }
    o.listPath = names[0];
    if (names.size() == 2) o.folder = names[1];
    return true;
}

void writeSummary(const ImporterState& s, const ZoneAndEditor& here, std::ostream& out) {
    auto count = [&](LeftOut reason) { return s.leftOut[static_cast<int>(reason)]; };
    out << "torv-import: " << s.rowsRead << " broadcasts read from " << baseName(s.options.listPath)
        << ", " << s.broadcasts.size() << " kept\n";
    struct Reason {
        LeftOut reason;
        const char* text;
    };
    const Reason reasons[] = {
        {LeftOut::badRow, "malformed rows"},
        {LeftOut::outsideKhz, "outside the --khz range"},
        {LeftOut::utility, "utility and time signals (--utility keeps them)"},
        {LeftOut::noLanguage, "without a language code"},
        {LeftOut::dayFilter, "not on the --day weekday"},
        {LeftOut::language, "in languages without a letter"},
    };
    for (const Reason& r : reasons)
        out << "  left out: " << padded(r.text, 50) << rightAligned(count(r.reason), 6) << "\n";
    if (!s.leftOutLanguages.empty()) {
        // The most frequent first; the long tail as one count.
        std::vector<std::pair<std::string, int>> languages(s.leftOutLanguages.begin(),
                                                           s.leftOutLanguages.end());
        std::stable_sort(languages.begin(), languages.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        out << "  languages without a letter, with their broadcasts:";
        int others = 0, otherBroadcasts = 0;
        for (std::size_t k = 0; k < languages.size(); ++k) {
            if (k < shownLanguages) {
                out << (k ? ", " : " ") << languages[k].first << " " << languages[k].second;
            } else {
                ++others;
                otherBroadcasts += languages[k].second;
            }
        }
        if (others) out << " and " << others << " more (" << otherBroadcasts << " broadcasts)";
        out << "\n";
    }
    out << "Letters:";
    for (int k = 0; k < letterCount; ++k)
        if (!s.letterNames[k].empty() && 'A' + k != everyLanguage)
            out << " " << static_cast<char>('A' + k) << "=" << s.letterNames[k];
    out << "\n";
    std::string folder = s.options.folder;
    out << "Written in " << folder << ":\n";
    int lines = 0;
    for (std::size_t k = 0; k < s.files.size(); ++k) {
        const ScheduleFile& f = s.files[k];
        lines += f.frequencyLines;
        out << "  F" << (k + 1) << "  " << padded(f.name, 13) << rightAligned(f.stations, 5)
            << " stations " << rightAligned(f.frequencyLines, 5) << " frequency lines  " << f.title
            << "\n";
    }
    out << "  CONFIG.TRV: zone " << here.zoneLabel << ", UTC offset " << here.offset
        << (here.offsetExact ? "" : " (nearest that fits)") << ", editor "
        << (here.editor.empty() ? "none found (vi written; change line 15)" : here.editor)
        << ", starting language " << s.startLetter << ", HELP on the free keys\n";
    if (lines > builderCapacity)
        out << "Note: the files hold " << lines << " frequency lines in all; KORVELIN's frequency "
            << "list takes " << builderCapacity << ", so a run on all of them lists the first "
            << builderCapacity
            << " only. Name fewer files to KORVELIN for a complete list of those.\n";
}

int runImporter(ImporterState& s, const ZoneAndEditor& here, std::ostream& out, std::ostream& err) {
    std::string message;
    auto fail = [&](const std::string& text) {
        err << "torv-import: " << text << "\n";
        return common::exitFailure;
    };
    s.languageTable = builtInLanguageNames();
    std::map<std::string, char> wantedLetters;
    if (!s.options.languagesPath.empty() &&
        !readLanguageFile(s.options.languagesPath, s.languageTable, wantedLetters, message))
        return fail(message);
    if (!readList(s, message)) return fail(message);
    std::string listName = baseName(s.options.listPath);
    int shown = 0;
    for (const BadRow& bad : s.badRows) {
        if (++shown > shownBadRows) {
            err << "torv-import: " << listName << ": " << s.badRows.size() - shownBadRows
                << " more malformed rows left out\n";
            break;
        }
        err << "torv-import: " << listName << " line " << bad.line << ": " << bad.reason
            << "; row left out\n";
    }
    chooseLanguages(s, wantedLetters);
    if (s.broadcasts.empty()) {
        writeSummary(s, here, out);
        return fail("no broadcast is left to write; no file was written");
    }
    if (!planFiles(s, message)) return fail(message);

    if (!prepareFolder(s.options.folder, message)) return fail(message);
    std::vector<std::pair<std::string, std::string>> files;
    for (const ScheduleFile& f : s.files)
        files.emplace_back(inFolder(s.options.folder, f.name), scheduleText(f, listName, s.madeAt));
    files.emplace_back(inFolder(s.options.folder, configName),
                       configurationText(s, here, listName));
    if (!s.options.force) {
        std::string existing;
        for (const auto& [path, text] : files)
            if (common::fileExists(path)) existing += " " + common::resolveFileName(path);
        if (!existing.empty())
            return fail("these files exist already:" + existing +
                        "; --force replaces them. No file was written");
    }
    if (!writeAll(files, message)) return fail(message);
    writeSummary(s, here, out);
    return common::exitNormal;
}

int importerMain(int argc, char** argv) {
    ImporterState s;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string message;
    bool help = false, version = false;
    if (!parseOptions(arguments, s.options, message, help, version)) {
        std::cerr << "torv-import: " << message << "\n" << usageText;
        return common::exitFailure;
    }
    if (help) {
        std::cout << usageText;
        return common::exitNormal;
    }
    if (version) {
        std::cout << versionText;
        return common::exitNormal;
    }
    s.madeAt = utcNowText();
    return runImporter(s, zoneAndEditorHere(), std::cout, std::cerr);
}

} // namespace importer
