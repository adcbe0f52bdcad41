// The command line of torv-import: its usage text, its options, the weekday
// of --day.
#include "importer/importer.h"

#include <cstdlib>
#include <optional>

namespace importer {

// Turns the words of the command line into an Options record, or into a message saying why they
// are refused. parseOptions walks the arguments with one ArgumentReading cursor; for each argument
// splitAttached separates a "=value", takeOption picks the case, and optionValue fetches a value
// from the same or the next argument. Small parsers then check the ranges, days and seconds. Words
// that are no options are gathered and given to takeNames last. Every step returns false on a
// refusal, and that ends the parse at once. The usage text states the defaults and limits kept in
// Options and in these parsers, so they change together.
const char* const usageText =
    "Usage: torv-import [options] LIST.csv [FOLDER]\n"
    "       torv-import [options] current|URL [FOLDER]\n"
    "Turns an EiBi schedule list (the semicolon-separated CSV form) into schedule\n"
    "files for TORV18 and KORVELIN and a CONFIG.TRV, written into FOLDER (default:\n"
    "the current folder; made if missing). Then run KORVELIN on the files and TORV18\n"
    "there.\n"
    "\"current\" fetches the list of the season of the import's date (sked-b26.csv)\n"
    "from TORV_EIBI_URL (default http://www.eibispace.de/dx/), and an http:// or\n"
    "https:// address that list; the copy is kept in $XDG_CACHE_HOME/torv (default\n"
    "~/.cache/torv), asked again only if changed, and used when the server cannot be\n"
    "reached.\n"
    "\n"
    "Options:\n"
    "  --by band       one file a group of broadcast bands, in frequency order\n"
    "                  (TROPICAL, 49M, 41M, 31M, 25M, 22-19M, 16-11M), then long and\n"
    "                  medium wave (LW-MW); the default\n"
    "  --by target     one file a world region of the target areas (EUROPE, AFRICA,\n"
    "                  MIDEAST, S-ASIA, E-ASIA, SE-ASIA, AMERICAS, PACIFIC, WORLD)\n"
    "  --by station    one file a range of station names, in name order\n"
    "  --date DATE     only what is on the air on that UTC date (YYYY-MM-DD): its\n"
    "                  weekday, and the rows' Start and Stop dates; today (the UTC\n"
    "                  date of the import) is the default. --date any keeps the whole\n"
    "                  list, every weekday and every date (a season kept for weeks)\n"
    "  --day DAY       only what is on the air on that UTC weekday, any date: Mo,\n"
    "                  Tu, We, Th, Fr, Sa or Su (or the full name, or 1-7 from\n"
    "                  Monday); --day today is --date today. Not with --date\n"
    "  --irregular     with --date or --day, keep the rows on irregular days (irr)\n"
    "  --utility       keep utility and time-signal transmissions (language codes\n"
    "                  starting with \"-\", and aeronautical, maritime, weather and\n"
    "                  teleprinter stations told by their names and bands), under the\n"
    "                  language \"Utility\"\n"
    "  --khz LOW-HIGH  only frequencies from LOW to HIGH kHz\n"
    "  --languages FILE\n"
    "                  the language table: lines CODE=Name, or CODE=Name=L to give\n"
    "                  the letter L (not X); \"#\" starts a comment. Only the\n"
    "                  languages it names are chosen. Default: a built-in table of\n"
    "                  the list's codes\n"
    "  --utc-offset HOURS\n"
    "                  write in CONFIG.TRV the fixed HOURS added to the local clock\n"
    "                  to get UTC (-1 for UTC+1, 5 for UTC-5, 3.5 for UTC-3:30) and\n"
    "                  the label of this computer's standard time. Default: TZ in\n"
    "                  both, so that the viewer follows this computer's time zone,\n"
    "                  daylight saving included\n"
    "  --timeout SECONDS\n"
    "                  the longest a download may take (default 120; 1 to 3600)\n"
    "  --force         replace an existing CONFIG.TRV or schedule file, and remove\n"
    "                  the schedule files of the import replaced that the new one\n"
    "                  does not write\n"
    "  -h, --help      this text\n"
    "  --version       the version\n"
    "  --              the end of the options: the list and the folder follow\n"
    "A value goes after its option or after \"=\" (--khz=5000-6000).\n"
    "\n"
    "The files go on F1 to F9 (at most nine; HELP on the free keys). The letters A\n"
    "to Z get the 25 most frequent languages of the list, mnemonic where free (E\n"
    "English, F French, S Spanish, G German, ...), counted over the whole list, so\n"
    "that every import of one list gives a language the same letter; X stays for\n"
    "every language.\n"
    "A name longer than the 21 columns of the station field is shortened (common\n"
    "words first), so that no two stations share a field; the whole name follows.\n"
    "No file holds more than 100 stations of one language on the air at a half hour:\n"
    "a crowded group is split in two. Every file is written whole or not at all.\n"
    "The summary tells what was kept and what was left out, and why.\n"
    "Exit status: 0 when the files were written, 1 otherwise.\n";

namespace {

// Works on its own copy and touches ASCII capitals alone, so the result does not depend on the
// locale and other bytes stay as they are.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Splits at the first dash: "5000-6000" gives 5000 and 6000. A dash in front is refused, so the
// low end cannot be negative. Equal ends are allowed and select one frequency. low and high may
// already be written when the result is false.
bool khzRangeOf(const std::string& text, double& low, double& high) {
    std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    std::string from = text.substr(0, dash), to = text.substr(dash + 1);
    auto number = [](const std::string& t, double& value) {
        if (t.empty()) return false;
        char* end = nullptr;
        value = std::strtod(t.c_str(), &end);
        // The whole part must be a number: "60x" stops strtod at the "x" and is refused. The
        // comparison also refuses a negative high end, as in "5000--6", and NaN, which compares
        // false with everything.
        return end && *end == '\0' && value >= 0;
    };
    return number(from, low) && number(to, high) && low <= high;
}

// The value of --day or --date into the options; false, with a message, for
// a value that names no day.
bool dayOrDateOfOption(const std::string& option, const std::string& v, Options& o,
                       std::string& message) {
    // The lowered copy serves the comparisons, while the messages quote v as it was typed.
    std::string value = lowered(v);
    // Options starts with dateIsToday true, so it has to be cleared here, or a date or weekday
    // given by the user would still count as today.
    o.dateIsToday = false;
    if (value == "today") {
        // Today's date: its weekday and the rows' Start and Stop dates.
        o.dayChoice = DayChoice::date;
        // "today" is tested before the option's name, so --day today and --date today have the
        // same effect. The date itself is not worked out here; the flag leaves that to the run.
        o.dateIsToday = true;
    } else if (option == "--day") {
        o.dayChoice = DayChoice::weekday;
        // "today" has been handled above, so the 0 passed for it is never returned as such. "any"
        // names no weekday and is therefore refused after --day.
        o.weekday = weekdayOfOption(v, 0);
        if (o.weekday < 0) {
            message = "--day takes today, Mo, Tu, We, Th, Fr, Sa or Su, not \"" + v + "\"";
            return false;
        }
    } else if (value == "any") {
        o.dayChoice = DayChoice::any;
    } else {
        o.dayChoice = DayChoice::date;
        if (!dateOfText(value, o.date)) {
            message = "--date takes a date YYYY-MM-DD (from " + std::to_string(firstDateYear) +
                      " to " + std::to_string(lastDateYear) + "), today or any, not \"" + v + "\"";
            return false;
        }
    }
    return true;
}

// At most four characters, digits alone: strtol cannot overflow, and signs, blanks and fractions
// are refused before it runs. "0120" gives 120, "00120" is refused for its length, and "0" fails
// the range.
bool timeoutOf(const std::string& text, long& seconds) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    seconds = std::strtol(text.c_str(), nullptr, 10);
    return seconds >= 1 && seconds <= 3600;
}

} // namespace

// Returns 0 for Monday to 6 for Sunday, the given today for "today", or -1 when the text names no
// day. Case does not matter.
int weekdayOfOption(const std::string& value, int today) {
    std::string v = lowered(value);
    if (v == "today") return today;
    // Digits count from 1 and the result from 0: "3" gives 2, Wednesday.
    if (v.size() == 1 && v[0] >= '1' && v[0] <= '7') return v[0] - '1';
    static const char* const names[] = {"monday", "tuesday",  "wednesday", "thursday",
                                        "friday", "saturday", "sunday"};
    for (int d = 0; d < 7; ++d) {
        std::string name = names[d];
        // Any beginning of a name with at least two letters matches: "th" and "thurs" both give 3.
        // One letter would be ambiguous (T, S), while two already tell all seven days apart. An
        // empty text or one longer than the name does not match.
        if (v.size() >= 2 && name.compare(0, v.size(), v) == 0) return d;
    }
    return -1;
}

namespace {

// The command line as it is read: the argument at next, split into the
// option and the value attached to it ("--name=value", the GNU form).
struct ArgumentReading {
    // A reference, not a copy: the argument list must outlive the reading.
    const std::vector<std::string>& arguments;
    std::size_t next = 0;
    std::string option;
    // Unset means no "=" was given; set but empty means "--name=", which counts as a value and is
    // left to the option's own check.
    std::optional<std::string> attached;
};

void splitAttached(ArgumentReading& r) {
    r.option = r.arguments[r.next];
    r.attached.reset();
    // Only arguments starting with "--" are split, so a file name such as "a=b.csv" stays whole.
    // The first "=" counts: "--languages=x=y" gives the value "x=y".
    if (std::size_t equals = r.option.find('=');
        r.option.starts_with("--") && equals != std::string::npos) {
        // The value is copied out before the option is cut back to its name, since the cut
        // discards it.
        r.attached = r.option.substr(equals + 1);
        r.option.resize(equals);
    }
}

// The value of the option read: attached to it, else the next argument.
bool optionValue(ArgumentReading& r, std::string& into, std::string& message) {
    if (r.attached) {
        into = *r.attached;
        // Clearing the attached value marks it as used; parseOptions refuses an option that still
        // has one afterwards.
        r.attached.reset();
        return true;
    }
    if (r.next + 1 >= r.arguments.size()) {
        message = r.option + " needs a value";
        return false;
    }
    // Moves the cursor onto the value, so that the loop's own step then passes it. The value is
    // taken whatever it looks like, which lets "--utc-offset -1" work.
    into = r.arguments[++r.next];
    return true;
}

// The words are compared as typed, so "Band" is refused.
bool groupingOf(const std::string& v, Grouping& grouping, std::string& message) {
    if (v == "band")
        grouping = Grouping::band;
    else if (v == "target")
        grouping = Grouping::target;
    else if (v == "station")
        grouping = Grouping::station;
    else {
        message = "--by takes band, target or station, not \"" + v + "\"";
        return false;
    }
    return true;
}

// Takes the option read (and its value) into the options; false, with a
// message, when it is refused.
bool takeOption(ArgumentReading& r, Options& o, bool& dayGiven, std::string& message) {
    const std::string& a = r.option;
    std::string v;
    if (a == "--by") return optionValue(r, v, message) && groupingOf(v, o.grouping, message);
    if (a == "--day" || a == "--date") {
        if (!optionValue(r, v, message) || !dayOrDateOfOption(a, v, o, message)) return false;
        // Checked after the value is read, so a bad value is reported first. The options have been
        // overwritten by then, but the refusal ends the parse. Two --day options are refused as
        // well.
        if (dayGiven) {
            message = "--day and --date name the day twice: give one of them";
            return false;
        }
        dayGiven = true;
    } else if (a == "--irregular") {
        o.irregular = true;
    } else if (a == "--utility") {
        o.utility = true;
    } else if (a == "--khz") {
        if (!optionValue(r, v, message)) return false;
        if (!khzRangeOf(v, o.lowKhz, o.highKhz)) {
            message = "--khz takes a range LOW-HIGH in kHz, not \"" + v + "\"";
            return false;
        }
        // The filter is switched on only once both ends have passed.
        o.khzFilter = true;
    } else if (a == "--languages") {
        return optionValue(r, o.languagesPath, message);
    } else if (a == "--utc-offset") {
        if (!optionValue(r, v, message)) return false;
        if (!fixedOffsetText(v, o.utcOffset)) {
            message = "--utc-offset takes the hours added to the local clock to get UTC, a "
                      "whole or half number that fits 3 characters (-1, 8, 3.5), not \"" +
                      v + "\"";
            return false;
        }
    } else if (a == "--timeout") {
        if (!optionValue(r, v, message)) return false;
        if (!timeoutOf(v, o.timeoutSeconds)) {
            message = "--timeout takes whole seconds from 1 to 3600, not \"" + v + "\"";
            return false;
        }
    } else if (a == "--force") {
        o.force = true;
    } else {
        message = "unknown option " + a;
        return false;
    }
    return true;
}

// The list and the folder, the arguments that are no options.
bool takeNames(const std::vector<std::string>& names, Options& o, std::string& message) {
    if (names.empty() || names.size() > 2) {
        message = names.empty() ? "no list named" : "more than a list and a folder named";
        return false;
    }
    o.listPath = names[0];
    // With one name the folder keeps its default, the current one.
    if (names.size() == 2) o.folder = names[1];
    return true;
}

} // namespace

// True means the options are complete, or that help or version is set. o is not reset: defaults
// stay where no option speaks, and a repeated option such as --by takes its last value. After
// false, o may be partly filled and message says why.
bool parseOptions(const std::vector<std::string>& arguments, Options& o, std::string& message,
                  bool& help, bool& version) {
    help = version = false;
    bool dayGiven = false;
    std::vector<std::string> names;
    ArgumentReading r{arguments, 0, "", std::nullopt};
    for (; r.next < arguments.size(); ++r.next) {
        // "--" ends the options: the rest are names.
        if (arguments[r.next] == "--") {
            // Names gathered before "--" keep their places ahead of the rest. After it even
            // "--force" is a name.
            names.insert(names.end(), arguments.begin() + static_cast<long>(r.next) + 1,
                         arguments.end());
            break;
        }
        splitAttached(r);
        if (r.option == "-h" || r.option == "--help") {
            help = true;
            // Returns before the names are checked, so --help needs no list. Arguments after it
            // are not looked at, but a refused one before it has already ended the parse.
            return true;
        }
        if (r.option == "--version") {
            version = true;
            return true;
        }
        // A lone "-" and an empty argument count as names.
        bool isOption = r.option.size() > 1 && r.option[0] == '-';
        if (!isOption)
            names.push_back(r.option);
        else if (!takeOption(r, o, dayGiven, message))
            return false;
        // A value still attached here was not asked for by its option, as in "--force=yes".
        if (r.attached) {
            message = r.option + " takes no value";
            return false;
        }
    }
    return takeNames(names, o, message);
}

} // namespace importer
