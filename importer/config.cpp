/*
 * Finds this computer's time zone and editor, and builds the text of the viewer's settings file
 * from them and the state of the import. zoneAndEditorHere gathers the facts of the computer into
 * one ZoneAndEditor, using the helpers for label, offset and editor. configurationText takes that
 * struct with the ImporterState, lets the add functions fill a table of comments and settings by
 * slot, and joins the table in slot order between a header and a closing comment. The viewer knows
 * a setting only by its position and ends it at two blanks, so much of the code keeps values
 * short, on one line and free of double blanks.
 */
#include "importer/config.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <unistd.h>

#include "common/cp437.h"
#include "common/text.h"
#include "importer/languages.h"
#include "importer/names.h"

namespace importer {

namespace {

// Debian's sensible-editor and editor stand for the user's own choice of editor, so
// they come before any editor by name.
constexpr const char* commonEditors[] = {"sensible-editor", "editor", "nano", "vi",   "vim",
                                         "emacs",           "mcedit", "joe",  "micro"};
// Written when no editor is found, because the slot must hold a setting even then.
constexpr const char* fallbackEditor = "vi";
constexpr int maxHalfHoursFromUtc = 30; // offsets from -15 to 15 hours

// Writes k half hours as hours: 16 gives "8", 7 gives "3.5", -1 gives "-0.5". Texts can reach five
// characters ("-10.5"), so the callers check the length against the three the viewer reads.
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
    // A colon at the front would turn the setting into a comment, and two blanks inside it would
    // end it early.
    for (char& c : label)
        if (c == ' ' || c == ':') c = '_';
    if (label.empty()) label = "LOC";
    // Only ever lengthens, as at most three characters were taken above: "UT" becomes "UT ".
    label.resize(3, ' ');
    return label;
}

// Tries every half hour from -15 to 15 hours and keeps the nearest whose text fits. For UTC+5:30
// (19800 seconds) the target is -330 minutes. "-5.5" is too long, "-6" and "-5" are both 30
// minutes off, and the tie goes to the smaller size, so the result is "-5" with exact false.
std::string viewerOffsetOf(long utcOffsetSeconds, bool& exact) {
    // The sign turns because the input counts east of UTC: 3600 seconds east gives -60 minutes.
    long minutes = -utcOffsetSeconds / 60; // added to the local clock to get UTC
    std::string best;
    long bestDistance = 0;
    int bestSize = 0;
    for (int k = -maxHalfHoursFromUtc; k <= maxHalfHoursFromUtc; ++k) {
        std::string text = halfHoursText(k);
        // Drops negative halves such as "-3.5" and halves from 10.5 up, which the viewer would cut
        // to another number.
        if (text.size() > 3) continue;
        long distance = std::labs(k * 30L - minutes);
        int size = std::abs(k);
        // The first candidate, "-15", fits and is taken whatever its distance, so best is never
        // empty at the end.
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

// Counts the hours in halves and writes them anew, so "8.0" becomes "8" and "-0.5" becomes "-.5".
// "3.25" fails as no half hour, and "-3.5" fails because it needs four characters. In that last
// case text has already been overwritten, so callers must go by the result.
bool fixedOffsetText(const std::string& hours, std::string& text) {
    if (hours.empty()) return false;
    char* end = nullptr;
    double value = std::strtod(hours.c_str(), &end);
    // The number must take up the whole text, which rules out "8h". strtod also accepts "inf" and
    // "nan", which are refused here.
    if (!end || *end != '\0' || !std::isfinite(value)) return false;
    double halves = value * 2;
    // The range is checked before the cast to int below, so the cast cannot overflow.
    if (halves != std::floor(halves) || std::fabs(halves) > maxHalfHoursFromUtc) return false;
    int k = static_cast<int>(halves);
    text = halfHoursText(k);
    // Without the 0 before the point a half hour below one fits: "-.5".
    if (k == 1 || k == -1) text = k < 0 ? "-.5" : ".5";
    return text.size() <= 3;
}

// Both lookups are passed in, so the choice itself does not touch the real environment or disk. A
// variable that is unset, blank or starts with a colon is passed over for the next one.
std::string editorCommandOf(const std::function<const char*(const char*)>& environment,
                            const std::function<bool(const std::string&)>& onPath) {
    auto settingText = [](std::string_view text) {
        std::string command;
        for (char c : common::utf8ToCp437(text)) {
            // Tabs and line ends become blanks before runs are shortened, so "vim\t -f" comes out
            // as "vim -f". A line end left in would split the setting in two and shift every
            // setting after it.
            if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            // Skips a blank at the front or after another blank.
            if (c == ' ' && (command.empty() || command.back() == ' ')) continue;
            command += c;
        }
        command.resize(common::lengthWithoutTrailingBlanks(command));
        return command;
    };
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = environment(variable);
        if (value) {
            std::string command = settingText(value);
            // A command starting with a colon would be read as a comment line, and the editor's
            // slot would then take the next setting.
            if (!command.empty() && command[0] != ':') return command;
        }
    }
    for (const char* editor : commonEditors)
        if (onPath(editor)) return editor;
    return "";
}

// Tries the folders of PATH in order and stops at the first with an entry this user may execute.
// Without PATH it looks in /usr/bin and /bin.
bool programOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH means the current folder.
        std::string candidate = folder.empty() ? std::string(".") : folder;
        candidate += '/';
        candidate += program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Takes the zone twice: as it is now, for the comments, and in standard time, for label and
// offsets. In Berlin in summer zoneNow is "CEST, UTC+0200", while zoneLabel is "CET", offset "-1"
// and zoneOffset "+0100".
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
    // timezone counts seconds west of UTC, hence the minus. It and tzname are read only after
    // tzset, since localtime_r need not set them.
    long standardEast = -::timezone;
    here.zoneLabel = zoneLabelOf(::tzname[0] ? ::tzname[0] : "");
    here.offset = viewerOffsetOf(standardEast, here.offsetExact);
    char zone[32];
    // The sign is written apart from the digits, so the division works on the absolute value:
    // -12600 seconds gives 210 minutes and "-0330".
    long minutes = std::labs(standardEast) / 60;
    std::snprintf(zone, sizeof zone, "%c%02ld%02ld", standardEast < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    here.zoneOffset = zone;
    here.editor =
        editorCommandOf([](const char* name) { return std::getenv(name); }, programOnPath);
    return here;
}

namespace {

using common::functionKeyCount;
using common::functionKeySlot;
using common::languageSlot;
using common::settingCount;

// The file as it is made: for each slot the comment lines written before its
// setting and the setting's line (value, two blanks, remark), in the order
// of the slots.
struct ConfigurationLines {
    // One element more than there are settings, so that a slot number, counted from 1, is the
    // index; element 0 stays unused. Comments are stored with their line ends, settings without.
    std::array<std::string, settingCount + 1> comments;
    std::array<std::string, settingCount + 1> settings;
};

// Appends one line of the file, ended with CR LF; no line holds the builder's
// end marker.
void addLine(std::string& text, const std::string& line) {
    text += withoutEndMarker(line);
    text += "\r\n";
}

std::string slotNumber(int slot) {
    return std::to_string(slot);
}

// Every line here starts with a colon, so none is counted as a setting. The rules it gives the
// user are the ones the functions below must keep too.
std::string headerText(const ImporterState& s, const std::string& listName) {
    std::string text;
    const std::string name(common::configurationFileName);
    addLine(text,
            ": " + name + " - settings of the TORV18 schedule viewer, read once at start-up.");
    addLine(text, ": Made by torv-import from " + listName + " on " + s.madeAt + ".");
    addLine(text, ":");
    addLine(text, ": How this file is read:");
    addLine(text, ":  - A line starting with \":\" is a comment, and so is an empty line.");
    addLine(text, ":  - Every other line is a setting, in the fixed order below (" +
                      std::to_string(settingCount) + " of them).");
    addLine(text, ":  - A setting ends at the first two blanks in a row; whatever follows them is");
    addLine(text, ":    a remark. So every setting must be followed by two blanks.");
    addLine(text,
            ":  - The very last line of the file is never read: keep a comment line at the end.");
    addLine(text, ":");
    return text;
}

// The zone label and the offset: both TZ, or the zone's standard time and
// the fixed hours of --utc-offset.
void addZoneSettings(ConfigurationLines& c, const ImporterState& s, const ZoneAndEditor& here) {
    std::string& label = c.comments[common::zoneLabelSlot];
    std::string& offset = c.comments[common::utcOffsetSlot];
    const std::string labelNumber = ": " + slotNumber(common::zoneLabelSlot) + ". ";
    const std::string offsetNumber = ": " + slotNumber(common::utcOffsetSlot) + ". ";
    // Label and offset switch together. The option's text goes into the file as it stands, so it
    // must already be in the form that fixedOffsetText makes.
    if (s.options.utcOffset.empty()) {
        addLine(label,
                labelNumber +
                    "Time zone label shown after the clock. TZ shows the abbreviation of this");
        addLine(label,
                ":    computer's time zone at each moment, as the C library names it (here now:");
        addLine(label,
                ":    " + here.zoneNow + "), up to 5 characters: CET in winter and CEST in summer");
        addLine(label, ":    in Berlin. Any other text is shown as written, cut to 3 characters.");
        c.settings[common::zoneLabelSlot] = "TZ  time zone label: the zone's own abbreviation";
        addLine(offset, ":");
        addLine(offset,
                offsetNumber +
                    "Offset from local time to UTC. TZ takes UTC from this computer's time zone");
        addLine(offset,
                ":    (the TZ variable, else /etc/localtime) at every moment: daylight saving and");
        addLine(offset,
                ":    offsets of half and quarter hours included. A number instead is the hours");
        addLine(offset,
                ":    added to the local clock to get UTC (8 where local time is UTC-8, -1 where");
        addLine(offset,
                ":    it is UTC+1), the same all year; only its first 3 characters count. For");
        // Here the number is only advice for a user who wants to replace TZ. For UTC+0530 it reads
        // "-5, the nearest that fits."
        addLine(offset, ":    this zone's standard time (UTC" + here.zoneOffset + ") it is " +
                            here.offset + (here.offsetExact ? "." : ", the nearest that fits."));
        c.settings[common::utcOffsetSlot] = "TZ  UTC from the time zone, daylight saving included";
    } else {
        addLine(label,
                labelNumber +
                    "Time zone label shown after the clock (3 letters): the standard time of");
        addLine(label, ":    this computer's zone (UTC" + here.zoneOffset +
                           "). TZ instead shows the zone's abbreviation");
        addLine(label,
                ":    of each moment, as the C library names it (here now: " + here.zoneNow + ").");
        c.settings[common::zoneLabelSlot] = here.zoneLabel + "  time zone label";
        addLine(offset, ":");
        addLine(offset,
                offsetNumber +
                    "Hours to add to the local clock to get UTC: 8 where local time is UTC-8,");
        addLine(offset,
                ":    -1 where it is UTC+1, 0 in UTC. Only the first 3 characters count. A fixed");
        addLine(offset,
                ":    number does not follow daylight saving: change it when the clocks change,");
        addLine(offset,
                ":    or write TZ to take UTC from this computer's time zone at every moment.");
        c.settings[common::utcOffsetSlot] = s.options.utcOffset + "  hours from local time to UTC";
    }
}

void addDelayAndLetterSettings(ConfigurationLines& c, const ImporterState& s) {
    std::string& delay = c.comments[common::blankDelaySlot];
    addLine(delay, ":");
    addLine(delay, ": " + slotNumber(common::blankDelaySlot) +
                       ". Minutes without a key press before the screen blanks.");
    c.settings[common::blankDelaySlot] = std::to_string(blankDelayMinutes) + "  blank-screen delay";
    std::string& letter = c.comments[common::startLetterSlot];
    addLine(letter, ":");
    addLine(letter,
            ": " + slotNumber(common::startLetterSlot) +
                ". Language shown at start: one of the letters named at the end of this file.");
    // The letter is made a string first, because a char added to a literal would move the pointer
    // instead of joining the two.
    c.settings[common::startLetterSlot] = std::string(1, s.startLetter) + "  starting language";
}

// The schedule files on the first keys, HELP on the others.
void addFunctionKeySettings(ConfigurationLines& c, const ImporterState& s) {
    // The comments for all the function keys hang on the slot of F1, so they appear once, before
    // the first of these settings.
    std::string& comments = c.comments[functionKeySlot(1)];
    const std::string lastKey = "F" + std::to_string(functionKeyCount);
    addLine(comments, ":");
    addLine(comments, ": " + slotNumber(functionKeySlot(1)) + " to " +
                          slotNumber(functionKeySlot(functionKeyCount)) +
                          ". Schedule files behind the keys F1 to " + lastKey +
                          ". F1 is loaded at start.");
    addLine(comments, ":    HELP (in capitals) makes the key show the help screens instead.");
    for (int k = 1; k <= functionKeyCount; ++k) {
        std::string key = "F" + std::to_string(k);
        std::string& setting = c.settings[functionKeySlot(k)];
        // Keys count from 1 and files from 0. With three files F1 to F3 get them and the other
        // keys HELP; files beyond the last key are left out.
        if (k <= static_cast<int>(s.files.size())) {
            const ScheduleFile& f = s.files[k - 1];
            setting = f.name + "  " + key + ": " + f.title;
        } else {
            setting = "HELP  " + key;
        }
    }
}

void addEditorSettings(ConfigurationLines& c, const ZoneAndEditor& here) {
    std::string& editor = c.comments[common::editorSlot];
    addLine(editor, ":");
    addLine(editor, ": " + slotNumber(common::editorSlot) +
                        ". Editor that Alt-F10 starts on the schedule shown: taken from VISUAL or");
    addLine(editor, ":     EDITOR, else sensible-editor (the user's choice on Debian) or a common");
    addLine(editor, ":     editor found on this computer.");
    if (here.editor.empty()) {
        addLine(editor,
                ":     No editor was found here: write the command of one on the line below.");
        c.settings[common::editorSlot] = std::string(fallbackEditor) + "  editor program";
    } else {
        c.settings[common::editorSlot] = here.editor + "  editor program";
    }
    std::string& arguments = c.comments[common::editorArgumentsSlot];
    addLine(arguments, ":");
    addLine(arguments,
            ": " + slotNumber(common::editorArgumentsSlot) +
                ". Arguments given to the editor after the file name. A line without two");
    addLine(arguments, ":     blanks in a row, like the one below, means no arguments.");
    // Without two blanks in a row this line stands for no arguments, so adding a remark after two
    // blanks would turn "(none)" into an argument.
    c.settings[common::editorArgumentsSlot] = "(none)";
}

// The remark of a letter's setting: the list's codes of its language and
// its broadcasts.
std::string letterRemark(const ImporterState& s, char letter) {
    if (letter == common::everyLanguageMark) return "on the air in every language";
    std::string remark;
    for (const Language& l : s.languages) {
        if (l.letter != letter) continue;
        // Starts the remark afresh, so if two languages had the same letter the later one would
        // count. With no match the remark stays empty.
        remark = "codes";
        for (const std::string& code : l.codes) {
            remark += ' ';
            remark += code;
        }
        remark += ", " + std::to_string(l.broadcasts) + " broadcasts";
    }
    return remark;
}

void addLanguageSettings(ConfigurationLines& c, const ImporterState& s) {
    std::string& comments = c.comments[languageSlot('A')];
    addLine(comments, ":");
    addLine(comments, ": " + slotNumber(languageSlot('A')) + " to " +
                          slotNumber(languageSlot('A' + letterCount - 1)) +
                          ". Names of the languages behind the letter keys A to Z: the letter,");
    addLine(comments,
            ":     one separator, the name, two blanks. In a schedule the letter marks a");
    addLine(comments,
            ":     broadcast in that language; X marks one listed whatever language is chosen,");
    addLine(comments,
            ":     so it stands for no single language. The remark gives the list's codes.");
    // Letters without a language get a line too, since leaving one out would move all later
    // letters up by one.
    for (int k = 0; k < letterCount; ++k) {
        char letter = static_cast<char>('A' + k);
        const std::string& name = s.letterNames[k];
        c.settings[languageSlot(letter)] =
            name.empty() ? std::string(1, letter) + "=(none)  no language of the list"
                         : std::string(1, letter) + "=" + name + "  " + letterRemark(s, letter);
    }
}

} // namespace

// Each add function writes only its own slots, so their order does not matter; the loop below sets
// the order in the file.
std::string configurationText(const ImporterState& s, const ZoneAndEditor& here,
                              const std::string& listName) {
    ConfigurationLines c;
    addZoneSettings(c, s, here);
    addDelayAndLetterSettings(c, s);
    addFunctionKeySettings(c, s);
    addEditorSettings(c, here);
    addLanguageSettings(c, s);
    std::string text = headerText(s, listName);
    for (int slot = 1; slot <= settingCount; ++slot) {
        text += c.comments[slot];
        // Each slot must have been filled by now: an empty setting would give an empty line, which
        // is read as a comment, and the settings after it would shift.
        addLine(text, c.settings[slot]);
    }
    // The viewer skips the file's last line, so without these closing comments the last setting
    // would be lost.
    addLine(text, ":");
    addLine(text, ": End of " + std::string(common::configurationFileName) +
                      " (this last line is never read).");
    return text;
}

} // namespace importer
