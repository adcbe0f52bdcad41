/*
 * Carries one import from the command line to the exit status. importerMain parses the options,
 * sets the time stamp and the signal handling, and hands a single ImporterState to runImporter,
 * whose stages each fill or narrow it: language table, list, letters, day, file plan. The texts of
 * the whole set are then built in memory before placeSet puts them on disk. A stage that fails
 * leaves its reason in the message, and the run ends there with the failure status.
 */
#include "importer/importer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sys/stat.h>

#include "common/calendar.h"
#include "common/files.h"
#include "common/process.h"
#include "common/signals.h"
#include "common/text.h"
#include "importer/fetch.h"
#include "importer/grouping.h"
#include "importer/languages.h"
#include "importer/list.h"
#include "importer/names.h"
#include "importer/schedule.h"
#include "importer/writing.h"

namespace importer {

namespace {

constexpr int shownBadRows = 20;

// An empty folder or "." gives the bare name, so messages show "CONFIG.TRV" and not
// "./CONFIG.TRV"; "out" gives "out/CONFIG.TRV".
std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder == "." ? name : folder + "/" + name;
}

std::int64_t todayUtcDate() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The day is taken in
    // UTC because the list's times are in UTC.
    return common::daysSince1970(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

std::string utcNowText() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    // The text takes 20 characters and its end mark, as in "2031-04-05 06:07 UTC", so 32 are
    // enough.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

bool prepareFolder(const std::string& folder, std::string& message) {
    // stat follows symbolic links, so a link to a folder is accepted like the folder itself.
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        message = folder + " is not a folder";
        return false;
    }
    // The folders above it are made too where they are missing, as mkdir -p.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        // The search for slashes starts at index 1, so the leading slash of an absolute path gives
        // no empty name. For "a/b/c" the loop makes "a" and "a/b"; "a/b/c" itself is left to the
        // mkdir after it.
        std::string above = folder.substr(0, slash);
        // A folder that exists already is the normal case here. Any other failure only ends the
        // loop: the last mkdir then fails too and supplies the reason for the message.
        if (::mkdir(above.c_str(), 0777) != 0 && errno != EEXIST) break;
    }
    // EEXIST can still come up after the stat above failed: for "a/b/" the loop has already made
    // "a/b", or another process made the folder meanwhile. It counts as success only if a folder
    // is there.
    if (::mkdir(folder.c_str(), 0777) == 0 ||
        (errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
        return true;
    message = "cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
}

} // namespace

std::string listNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// The first malformed rows, each with its reason, then how many more there
// were.
void reportBadRows(const ImporterState& s, const std::string& listName, std::ostream& err) {
    // With 25 bad rows, 20 are shown; the 21st raises the count past the limit and prints "5 more"
    // instead of itself.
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
}

// Both the writing of the configuration and the search for the earlier import's files take the
// path from here, so they mean the same file.
std::string configurationPath(const ImporterState& s) {
    return inFolder(s.options.folder, std::string(common::configurationFileName));
}

// The schedule files, then the configuration, each with its path and text.
// A file's blocks are made for its text and let go after it.
std::vector<PlannedFile> plannedFiles(ImporterState& s, const ZoneAndEditor& here,
                                      const std::string& listName) {
    std::vector<PlannedFile> files;
    for (ScheduleFile& f : s.files) {
        f.blocks = buildBlocks(s.broadcasts, f.broadcasts);
        files.push_back({inFolder(s.options.folder, f.name), scheduleText(f, listName, s.madeAt)});
        f.blocks = {};
    }
    files.push_back({configurationPath(s), configurationText(s, here, listName)});
    return files;
}

// The files of the set that exist already, each after a blank.
std::string existingFiles(const std::vector<PlannedFile>& files) {
    std::string existing;
    for (const PlannedFile& f : files)
        if (common::fileExists(f.path)) {
            // With the blank in front, the caller can append the result straight after a colon,
            // and an empty result means that none of the files exists.
            existing += ' ';
            existing += common::resolveFileName(f.path);
        }
    return existing;
}

// Puts the set in place of the import it replaces; false, with a message,
// when it could not be.
bool placeSet(ImporterState& s, const std::vector<PlannedFile>& files, std::ostream& err,
              std::string& message) {
    std::string reason;
    // This check has to come before putSetInPlace: its message promises that no file was changed.
    std::string blocked = blockedTarget(files, reason);
    if (!blocked.empty()) {
        message = "cannot put " + blocked + " in place: " + reason + "; no file was changed";
        return false;
    }
    // The files of the import that is replaced, read before its CONFIG.TRV goes.
    EarlierImport earlier{s.options.folder, {}};
    // Without --force the names stay empty, as runImporter has already given up if the
    // configuration or a planned schedule file existed.
    if (s.options.force) earlier.scheduleNames = scheduleFilesNamedBy(configurationPath(s));
    SetOutcome outcome;
    bool placed = putSetInPlace(files, earlier, s.options.listPath, s.diskRoom, outcome, message);
    // The outcome is recorded and the warnings are printed even when placing failed, since files
    // may have been removed or kept by then.
    s.removedFiles = outcome.removed;
    s.keptFiles = outcome.kept;
    for (const std::string& unremoved : outcome.unremoved)
        err << "torv-import: cannot remove " << unremoved << "\n";
    return placed;
}

} // namespace

int runImporter(ImporterState& s, const ZoneAndEditor& here, std::ostream& out, std::ostream& err) {
    std::string message;
    // Prints the reason and yields the failure status, so a stage can end the run with one return.
    auto fail = [&](const std::string& text) {
        err << "torv-import: " << text << "\n";
        return common::exitFailure;
    };
    // A table file replaces these names rather than adding to them, because readLanguageFile
    // clears the table first.
    s.languageTable = builtInLanguageNames();
    std::map<std::string, char> wantedLetters;
    if (!s.options.languagesPath.empty() &&
        !readLanguageFile(s.options.languagesPath, s.languageTable, wantedLetters, message))
        return fail(message);
    if (s.options.dayChoice == DayChoice::date && s.options.dateIsToday)
        s.options.date = todayUtcDate();
    if (namesListToFetch(s.options)) {
        // Without a chosen date, for a weekday or for any day, the list to fetch is the one for
        // today in UTC.
        std::int64_t day = s.options.dayChoice == DayChoice::date ? s.options.date : todayUtcDate();
        if (!fetchList(s.options, day, s.madeAt, out, message)) return fail(message);
    }
    if (!readList(s, message)) return fail(message);
    // The letters are chosen before keepTheDay thins out the broadcasts, so they do not depend on
    // the day imported. They are given out only afterwards, so the languages counted as left out
    // are those of the remaining broadcasts.
    chooseLetters(s, wantedLetters);
    keepTheDay(s);
    giveLetters(s);
    std::string listName = listNameOf(s.options.listPath);
    // Reported only now because keepTheDay can add bad rows of its own, and it sorts them all by
    // line.
    reportBadRows(s, listName, err);
    if (s.broadcasts.empty()) {
        // The summary is written here too, as its counts show why nothing remained.
        writeSummary(s, here, out);
        return fail("no broadcast is left to write; no file was written");
    }
    if (!planFiles(s, message)) return fail(message);

    // The folder is made only once the plan has succeeded, so an import that cannot be planned
    // leaves no new folder behind.
    if (!prepareFolder(s.options.folder, message)) return fail(message);
    std::vector<PlannedFile> files = plannedFiles(s, here, listName);
    if (!s.options.force) {
        std::string existing = existingFiles(files);
        if (!existing.empty())
            return fail("these files exist already:" + existing +
                        "; --force replaces them. No file was written");
    }
    if (!placeSet(s, files, err, message)) return fail(message);
    writeSummary(s, here, out);
    return common::exitNormal;
}

int importerMain(int argc, char** argv) {
    ImporterState s;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string message;
    bool help = false, version = false;
    if (!parseOptions(arguments, s.options, message, help, version)) {
        std::cerr << "torv-import: " << message << "\n"
                  << "Usage: torv-import [options] LIST.csv|current|URL [FOLDER]; --help tells "
                     "more.\n";
        return common::exitFailure;
    }
    if (help) {
        std::cout << usageText;
        return common::exitNormal;
    }
    if (version) {
        std::cout << common::versionText("torv-import");
        return common::exitNormal;
    }
    // Set once for the run, so that all its schedule files carry the same time.
    s.madeAt = utcNowText();
    // An end by a signal removes the files written so far beside their names;
    // so does an abort (an exception that nothing catches, such as running
    // out of memory while the files are written).
    common::catchEndingSignals(common::endBySignal, {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGABRT});
    return runImporter(s, zoneAndEditorHere(), std::cout, std::cerr);
}

} // namespace importer
