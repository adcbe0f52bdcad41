#include "importer/config.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <unistd.h>

#include "common/cp437.h"
#include "importer/languages.h"
#include "importer/names.h"

namespace importer {

namespace {

// Debian's sensible-editor and editor stand for the user's own choice of editor, so
// they come before any editor by name.
constexpr const char* commonEditors[] = {"sensible-editor", "editor", "nano", "vi",   "vim",
                                         "emacs",           "mcedit", "joe",  "micro"};
constexpr const char* fallbackEditor = "vi";
constexpr int maxHalfHoursFromUtc = 30; // offsets from -15 to 15 hours

std::string halfHoursText(int k) {
    char text[16];
    if (k % 2 == 0)
        std::snprintf(text, sizeof text, "%d", k / 2);
    else
        std::snprintf(text, sizeof text, "%.1f", k / 2.0);
    return text;
}

} // namespace

std::string zoneLabelOf(std::string_view abbreviation) {
    std::string label(abbreviation.substr(0, 3));
    for (char& c : label)
        if (c == ' ' || c == ':') c = '_';
    if (label.empty()) label = "LOC";
    label.resize(3, ' ');
    return label;
}

std::string viewerOffsetOf(long utcOffsetSeconds, bool& exact) {
    long minutes = -utcOffsetSeconds / 60; // added to the local clock to get UTC
    std::string best;
    long bestDistance = 0;
    int bestSize = 0;
    for (int k = -maxHalfHoursFromUtc; k <= maxHalfHoursFromUtc; ++k) {
        std::string text = halfHoursText(k);
        if (text.size() > 3) continue;
        long distance = std::labs(k * 30L - minutes);
        int size = std::abs(k);
        if (best.empty() || distance < bestDistance ||
            (distance == bestDistance && size < bestSize)) {
            best = text;
            bestDistance = distance;
            bestSize = size;
        }
    }
    exact = bestDistance == 0;
    return best;
}

bool fixedOffsetText(const std::string& hours, std::string& text) {
    if (hours.empty()) return false;
    char* end = nullptr;
    double value = std::strtod(hours.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(value)) return false;
    double halves = value * 2;
    if (halves != std::floor(halves) || std::fabs(halves) > maxHalfHoursFromUtc) return false;
    int k = static_cast<int>(halves);
    text = halfHoursText(k);
    // Without the 0 before the point a half hour below one fits: "-.5".
    if (k == 1 || k == -1) text = k < 0 ? "-.5" : ".5";
    return text.size() <= 3;
}

std::string editorCommandOf(const std::function<const char*(const char*)>& environment,
                            const std::function<bool(const std::string&)>& onPath) {
    auto settingText = [](std::string_view text) {
        std::string command;
        for (char c : common::utf8ToCp437(text)) {
            if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            if (c == ' ' && (command.empty() || command.back() == ' ')) continue;
            command += c;
        }
        while (!command.empty() && command.back() == ' ')
            command.pop_back();
        return command;
    };
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = environment(variable);
        if (value) {
            std::string command = settingText(value);
            if (!command.empty() && command[0] != ':') return command;
        }
    }
    for (const char* editor : commonEditors)
        if (onPath(editor)) return editor;
    return "";
}

bool programOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = folder.empty() ? std::string(".") : folder;
        candidate += '/';
        candidate += program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

ZoneAndEditor zoneAndEditorHere() {
    ZoneAndEditor here;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char zoneNow[64] = "";
    std::strftime(zoneNow, sizeof zoneNow, "%Z, UTC%z", &local);
    here.zoneNow = zoneNow;
    // The zone's standard time, the one without daylight saving: its name
    // and its offset as the C library has them from the zone's rules.
    ::tzset();
    long standardEast = -::timezone;
    here.zoneLabel = zoneLabelOf(::tzname[0] ? ::tzname[0] : "");
    here.offset = viewerOffsetOf(standardEast, here.offsetExact);
    char zone[32];
    long minutes = std::labs(standardEast) / 60;
    std::snprintf(zone, sizeof zone, "%c%02ld%02ld", standardEast < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    here.zoneOffset = zone;
    here.editor =
        editorCommandOf([](const char* name) { return std::getenv(name); }, programOnPath);
    return here;
}

std::string configurationText(const ImporterState& s, const ZoneAndEditor& here,
                              const std::string& listName) {
    std::string text;
    auto line = [&text](const std::string& l) {
        text += withoutEndMarker(l);
        text += "\r\n";
    };
    line(": CONFIG.TRV - settings of the TORV18 schedule viewer, read once at start-up.");
    line(": Made by torv-import from " + listName + " on " + s.madeAt + ".");
    line(":");
    line(": How this file is read:");
    line(":  - A line starting with \":\" is a comment, and so is an empty line.");
    line(":  - Every other line is a setting, in the fixed order below (42 of them).");
    line(":  - A setting ends at the first two blanks in a row; whatever follows them is");
    line(":    a remark. So every setting must be followed by two blanks.");
    line(":  - The very last line of the file is never read: keep a comment line at the end.");
    line(":");
    if (s.options.utcOffset.empty()) {
        line(": 1. Time zone label shown after the clock. TZ shows the abbreviation of this");
        line(":    computer's time zone at each moment, as the C library names it (here now:");
        line(":    " + here.zoneNow + "), up to 5 characters: CET in winter and CEST in summer");
        line(":    in Berlin. Any other text is shown as written, cut to 3 characters.");
        line("TZ  time zone label: the zone's own abbreviation");
        line(":");
        line(": 2. Offset from local time to UTC. TZ takes UTC from this computer's time zone");
        line(":    (the TZ variable, else /etc/localtime) at every moment: daylight saving and");
        line(":    offsets of half and quarter hours included. A number instead is the hours");
        line(":    added to the local clock to get UTC (8 where local time is UTC-8, -1 where");
        line(":    it is UTC+1), the same all year; only its first 3 characters count. For");
        line(":    this zone's standard time (UTC" + here.zoneOffset + ") it is " + here.offset +
             (here.offsetExact ? "." : ", the nearest that fits."));
        line("TZ  UTC from the time zone, daylight saving included");
    } else {
        line(": 1. Time zone label shown after the clock (3 letters): the standard time of");
        line(":    this computer's zone (UTC" + here.zoneOffset +
             "). TZ instead shows the zone's abbreviation");
        line(":    of each moment, as the C library names it (here now: " + here.zoneNow + ").");
        line(here.zoneLabel + "  time zone label");
        line(":");
        line(": 2. Hours to add to the local clock to get UTC: 8 where local time is UTC-8,");
        line(":    -1 where it is UTC+1, 0 in UTC. Only the first 3 characters count. A fixed");
        line(":    number does not follow daylight saving: change it when the clocks change,");
        line(":    or write TZ to take UTC from this computer's time zone at every moment.");
        line(s.options.utcOffset + "  hours from local time to UTC");
    }
    line(":");
    line(": 3. Minutes without a key press before the screen blanks.");
    line(std::to_string(blankDelayMinutes) + "  blank-screen delay");
    line(":");
    line(": 4. Language shown at start: one of the letters named at the end of this file.");
    line(std::string(1, s.startLetter) + "  starting language");
    line(":");
    line(": 5 to 14. Schedule files behind the keys F1 to F10. F1 is loaded at start.");
    line(":    HELP (in capitals) makes the key show the help screens instead.");
    for (int k = 1; k <= functionKeyCount; ++k) {
        std::string key = "F" + std::to_string(k);
        if (k <= static_cast<int>(s.files.size())) {
            const ScheduleFile& f = s.files[k - 1];
            line(f.name + "  " + key + ": " + f.title);
        } else {
            line("HELP  " + key);
        }
    }
    line(":");
    line(": 15. Editor that Alt-F10 starts on the schedule shown: taken from VISUAL or");
    line(":     EDITOR, else sensible-editor (the user's choice on Debian) or a common");
    line(":     editor found on this computer.");
    if (here.editor.empty()) {
        line(":     No editor was found here: write the command of one on the line below.");
        line(std::string(fallbackEditor) + "  editor program");
    } else {
        line(here.editor + "  editor program");
    }
    line(":");
    line(": 16. Arguments given to the editor after the file name. A line without two");
    line(":     blanks in a row, like the one below, means no arguments.");
    line("(none)");
    line(":");
    line(": 17 to 42. Names of the languages behind the letter keys A to Z: the letter,");
    line(":     one separator, the name, two blanks. In a schedule the letter marks a");
    line(":     broadcast in that language; X marks one listed whatever language is chosen,");
    line(":     so it stands for no single language. The remark gives the list's codes.");
    for (int k = 0; k < letterCount; ++k) {
        char letter = static_cast<char>('A' + k);
        const std::string& name = s.letterNames[k];
        std::string remark;
        for (const Language& l : s.languages) {
            if (l.letter != letter) continue;
            remark = "codes";
            for (const std::string& code : l.codes) {
                remark += ' ';
                remark += code;
            }
            remark += ", " + std::to_string(l.broadcasts) + " broadcasts";
        }
        if (letter == everyLanguage) remark = "on the air in every language";
        if (name.empty()) {
            line(std::string(1, letter) + "=(none)  no language of the list");
        } else {
            line(std::string(1, letter) + "=" + name + "  " + remark);
        }
    }
    line(":");
    line(": End of CONFIG.TRV (this last line is never read).");
    return text;
}

} // namespace importer
