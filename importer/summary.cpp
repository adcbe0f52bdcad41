// The summary that ends a run of torv-import.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "common/calendar.h"
#include "common/text.h"
#include "importer/importer.h"
#include "importer/languages.h"

namespace importer {

namespace {

constexpr std::size_t shownLanguages = 12;
constexpr std::size_t summaryWidth = 80;

// Works on its own copy of the text. A text already as long as the width comes back whole, so a
// long name pushes the columns after it to the right rather than being cut.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string rightAligned(int number, std::size_t width) {
    std::string text = std::to_string(number);
    // The lengths are compared before they are subtracted because both are unsigned: a number
    // wider than its column would otherwise wrap round to a huge count of blanks. With width 6, 42
    // gets four blanks before it.
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// The day the import kept, as the summary's first line ends.
std::string dayText(const Options& o) {
    // Monday is index 0 and Sunday 6. Both o.weekday and the result of weekdayOf index this table,
    // so they have to share that numbering and stay within 0 to 6.
    static const char* const weekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"};
    if (o.dayChoice == DayChoice::any) return "for every day and date";
    // A weekday choice names no date: weekday 2 gives "for Wednesdays, whatever the date". What is
    // left after this test is a single date, taken from o.date.
    if (o.dayChoice == DayChoice::weekday)
        return std::string("for ") + weekdays[o.weekday] + "s, whatever the date";
    common::CivilDate d = common::civilDateOf(o.date);
    // The longest weekday with a four-digit year, as in "for Wednesday 2025-01-01 (UTC)", takes 30
    // characters and the closing null. The return copies the text into a std::string before this
    // array goes away.
    char text[64];
    std::snprintf(text, sizeof text, "for %s %04d-%02d-%02d (UTC)",
                  weekdays[common::weekdayOf(o.date)], d.year, d.month, d.day);
    return text;
}

// The numeric value of a LeftOut is its index in the leftOut counters, so the enumeration and that
// array must change together.
int leftOutCount(const ImporterState& s, LeftOut reason) {
    return s.leftOut[static_cast<int>(reason)];
}

// The count of each reason for leaving a row out.
void writeLeftOut(const ImporterState& s, std::ostream& out) {
    struct Reason {
        LeftOut reason;
        const char* text;
    };
    // The order here is the order of the printed lines. A reason missing from this table would
    // still be counted but not shown, and a text over 50 characters would push its count out of
    // the column.
    const Reason reasons[] = {
        {LeftOut::badRow, "malformed rows"},
        {LeftOut::outsideKhz, "outside the --khz range"},
        {LeftOut::utility, "utility and time signals (--utility keeps them)"},
        {LeftOut::noLanguage, "without a language code"},
        {LeftOut::dayFilter, "not on the air on that day"},
        {LeftOut::outsideDates, "outside their Start and Stop dates"},
        {LeftOut::irregular, "on irregular days (--irregular keeps them)"},
        {LeftOut::language, "in languages without a letter"},
    };
    for (const Reason& r : reasons)
        out << "  left out: " << padded(r.text, 50) << rightAligned(leftOutCount(s, r.reason), 6)
            << "\n";
}

// The languages left out for want of a letter: the most frequent first, the
// long tail as one count.
void writeLeftOutLanguages(const ImporterState& s, std::ostream& out) {
    if (s.leftOutLanguages.empty()) return;
    // Copied into a vector because the state is const here and the order wanted is by count, not
    // the order in which the container holds the languages.
    std::vector<std::pair<std::string, int>> languages(s.leftOutLanguages.begin(),
                                                       s.leftOutLanguages.end());
    // The stable sort leaves languages with equal counts in the order they were copied, so ties do
    // not come out at random.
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
    // With 15 languages, 12 are named; if the last three have 4, 2 and 1 broadcasts, this adds "
    // and 3 more (7 broadcasts)". With 12 or fewer, others stays 0 and nothing is added.
    if (others) out << " and " << others << " more (" << otherBroadcasts << " broadcasts)";
    out << "\n";
}

void writeLetters(const ImporterState& s, std::ostream& out) {
    out << "Letters:";
    // Index 0 stands for A. Letters without a name are passed over, and so is the mark for every
    // language, which is no language of its own.
    for (int k = 0; k < letterCount; ++k)
        if (!s.letterNames[k].empty() && 'A' + k != common::everyLanguageMark)
            out << " " << static_cast<char>('A' + k) << "=" << s.letterNames[k];
    out << "\n";
}

// The schedule files on their keys; the frequency lines of all of them.
int writeFiles(const ImporterState& s, std::ostream& out) {
    out << "Written in " << s.options.folder << ":\n";
    int lines = 0;
    // A file's position in s.files decides its key: index 0 is shown as F1.
    for (std::size_t k = 0; k < s.files.size(); ++k) {
        const ScheduleFile& f = s.files[k];
        lines += f.frequencyLines;
        out << "  F" << (k + 1) << "  " << padded(f.name, 13) << rightAligned(f.stations, 5)
            << " stations " << rightAligned(f.frequencyLines, 5) << " frequency lines  " << f.title
            << "\n";
    }
    return lines;
}

void writeConfiguration(const ImporterState& s, const ZoneAndEditor& here, std::ostream& out) {
    out << "  " << common::configurationFileName << ": zone ";
    if (s.options.utcOffset.empty())
        out << "TZ (now " << here.zoneNow << "), UTC from the time zone";
    else
        out << here.zoneLabel << ", UTC offset " << s.options.utcOffset << " (fixed)";
    out << ", editor "
        << (here.editor.empty()
                ? "none found (vi written; change line " + std::to_string(common::editorSlot) + ")"
                : here.editor)
        << ", starting language " << s.startLetter << ", HELP on the free keys\n";
}

void writeFileList(std::ostream& out, const std::vector<std::string>& files) {
    for (const std::string& f : files)
        out << " " << f;
    out << "\n";
}

// Under --force: the files of the replaced import removed, and those kept.
void writeReplacedImport(const ImporterState& s, std::ostream& out) {
    if (!s.removedFiles.empty()) {
        out << "Removed, as the replaced CONFIG.TRV named them and the new one does not:";
        writeFileList(out, s.removedFiles);
    }
    if (!s.keptFiles.empty()) {
        out << "Kept, though the replaced CONFIG.TRV named them, as torv-import did not write "
               "them:";
        writeFileList(out, s.keptFiles);
    }
}

// A note when the builder's list cannot take every frequency line.
void writeListNote(int lines, std::ostream& out) {
    // A total equal to the limit still fits, so the note starts one line above it.
    if (lines <= common::maxListEntries) return;
    out << "Note: the files hold " << lines << " frequency lines in all; KORVELIN's frequency "
        << "list takes " << common::maxListEntries << ", so a run on all of them lists the first "
        << common::maxListEntries
        << " only. Name fewer files to KORVELIN for a complete list of those.\n";
}

} // namespace

void writeSummary(const ImporterState& s, const ZoneAndEditor& here, std::ostream& shown) {
    // The summary is shown folded to the terminal's 80 columns.
    std::ostringstream out;
    out << "torv-import: " << s.rowsRead << " broadcasts read from "
        << listNameOf(s.options.listPath) << ", " << s.broadcasts.size() << " kept "
        << dayText(s.options) << "\n";
    writeLeftOut(s, out);
    writeLeftOutLanguages(s, out);
    writeLetters(s, out);
    // The total comes from listing the files, so this call has to run before writeListNote, which
    // compares it with the list's limit.
    int lines = writeFiles(s, out);
    writeConfiguration(s, here, out);
    writeReplacedImport(s, out);
    writeListNote(lines, out);
    shown << common::foldedText(out.str(), summaryWidth);
}

} // namespace importer
