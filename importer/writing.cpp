#include "importer/writing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "common/configuration.h"
#include "common/files.h"
#include "common/signals.h"
#include "common/text.h"

namespace importer {

namespace {

constexpr std::string_view importerMark = ": Made by torv-import from ";
constexpr int markedLines = 3; // the mark stands in one of the first lines
// The settings of the schedule files of F1 to F10.
constexpr int firstKeySetting = common::functionKeySlot(1);
constexpr int lastKeySetting = common::functionKeySlot(common::functionKeyCount);
constexpr std::string_view helpSetting = "HELP";

std::string baseNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A name that stands for a file of the folder itself: no folder part, no
// way up, nothing the viewer would not open as a name.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || static_cast<unsigned char>(c) < ' '; });
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The setting a line of CONFIG.TRV holds: the text before its first two
// blanks, without blanks at its end.
std::string settingValueOf(const std::string& line) {
    return common::withoutTrailingBlanks(std::string_view(line).substr(0, line.find("  ")));
}

// Writes every file beside its name and syncs it; false, with the writers
// abandoned and a message, when one cannot be written.
bool writeBeside(const std::vector<PlannedFile>& files, std::vector<common::LineWriter>& writers,
                 common::DiskRoom* room, std::string& message) {
    for (std::size_t k = 0; k < files.size(); ++k) {
        common::LineWriter& w = writers[k];
        w.room = room;
        int failure = common::openReplacement(w, files[k].path);
        if (!failure) failure = common::writeText(w, files[k].text);
        if (!failure) {
            common::syncReplacement(w);
            failure = w.failure;
        }
        if (failure) {
            std::string reason = common::reasonOf(failure, w.systemError);
            for (std::size_t j = 0; j <= k; ++j)
                common::abandonReplacement(writers[j]);
            message = "cannot write " + files[k].path + ": " + reason + "; no file was changed";
            return false;
        }
    }
    return true;
}

// Removes the files of the earlier import that the new set does not hold:
// plain names of regular files in the folder, marked as torv-import's, and
// neither a file of the set nor the list being read.
void removeEarlierFiles(const std::vector<PlannedFile>& files, const EarlierImport& earlier,
                        const std::string& listPath, SetOutcome& outcome) {
    std::vector<struct stat> keptFiles;
    for (const PlannedFile& f : files) {
        struct stat info;
        if (::stat(common::resolveFileName(f.path).c_str(), &info) == 0) keptFiles.push_back(info);
    }
    struct stat list;
    if (::stat(common::resolveFileName(listPath).c_str(), &list) == 0) keptFiles.push_back(list);
    struct stat folderInfo;
    bool haveFolder =
        ::stat(earlier.folder.empty() ? "." : earlier.folder.c_str(), &folderInfo) == 0;
    std::set<std::string> done;
    for (const std::string& name : earlier.scheduleNames) {
        if (!isPlainName(name) || !done.insert(common::toCapitals(name)).second) continue;
        bool inSet = std::any_of(files.begin(), files.end(), [&](const PlannedFile& f) {
            return common::toCapitals(baseNameOf(f.path)) == common::toCapitals(name);
        });
        if (inSet) continue;
        std::string folder = earlier.folder.empty() || earlier.folder == "." ? ""
                             : earlier.folder.back() == '/'                  ? earlier.folder
                                                                             : earlier.folder + "/";
        std::string path = common::resolveFileName(folder + name);
        // The name as found must still be a name in that folder.
        struct stat info, found;
        std::string foundFolder = folderOf(path).empty() ? "." : folderOf(path);
        if (!isPlainName(baseNameOf(path)) || !haveFolder ||
            ::stat(foundFolder.c_str(), &found) != 0 || !sameFile(found, folderInfo))
            continue;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (std::any_of(keptFiles.begin(), keptFiles.end(),
                        [&](const struct stat& k) { return sameFile(k, info); }))
            continue;
        if (!madeByImporter(path)) {
            outcome.kept.push_back(baseNameOf(path));
            continue;
        }
        if (::unlink(path.c_str()) == 0)
            outcome.removed.push_back(baseNameOf(path));
        else
            outcome.unremoved.push_back(baseNameOf(path) + ": " + std::strerror(errno));
    }
}

} // namespace

bool madeByImporter(const std::string& path) {
    common::LineReader reader;
    if (common::openForReading(reader, path) != 0) return false;
    std::string line;
    bool reachedEnd = false;
    for (int k = 0; k < markedLines && common::readLine(reader, line, reachedEnd) == 0; ++k) {
        if (line.rfind(importerMark, 0) == 0) return true;
        if (reachedEnd) break;
    }
    return false;
}

std::vector<std::string> scheduleFilesNamedBy(const std::string& configPath) {
    std::vector<std::string> names;
    if (!madeByImporter(configPath)) return names;
    common::LineReader reader;
    if (common::openForReading(reader, configPath) != 0) return names;
    std::string line;
    bool reachedEnd = false;
    int setting = 0;
    // As the viewer reads it: comments and empty lines skipped, the last
    // line never read.
    while (common::readLine(reader, line, reachedEnd) == 0 && !reachedEnd) {
        if (line.empty() || line[0] == ':') continue;
        ++setting;
        if (setting < firstKeySetting) continue;
        if (setting > lastKeySetting) break;
        std::string value = settingValueOf(line);
        if (value != helpSetting && !value.empty()) names.push_back(value);
    }
    return names;
}

std::string blockedTarget(const std::vector<PlannedFile>& files, std::string& reason) {
    for (const PlannedFile& f : files) {
        struct stat info;
        if (::stat(common::resolveFileName(f.path).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            reason = std::strerror(EISDIR);
            return f.path;
        }
    }
    return "";
}

bool putSetInPlace(const std::vector<PlannedFile>& files, const EarlierImport& earlier,
                   const std::string& listPath, common::DiskRoom* room, SetOutcome& outcome,
                   std::string& message) {
    std::vector<common::LineWriter> writers(files.size());
    if (!writeBeside(files, writers, room, message)) return false;
    // The folders the names are given in (a link's target may stand in
    // another), each by one of its files.
    std::map<std::string, std::string> folders;
    for (const common::LineWriter& w : writers)
        folders.emplace(folderOf(w.targetPath), w.targetPath);
    // From the first name taken to the last, no signal ends the run: it waits
    // until the whole set is in place.
    common::EndingSignalsHeld held;
    std::vector<std::string> changed;
    for (std::size_t k = 0; k < files.size(); ++k) {
        common::LineWriter& w = writers[k];
        if (int failure = common::commitReplacement(w)) {
            std::string reason = common::reasonOf(failure, w.systemError);
            for (std::size_t j = k + 1; j < files.size(); ++j)
                common::abandonReplacement(writers[j]);
            message = "cannot put " + files[k].path + " in place: " + reason;
            if (changed.empty()) {
                message += "; no file was changed";
            } else {
                message += "; these files were replaced already:";
                for (const std::string& path : changed)
                    message += " " + path;
                message += "; the others were left as they were";
            }
            return false;
        }
        changed.push_back(files[k].path);
    }
    removeEarlierFiles(files, earlier, listPath, outcome);
    for (const auto& [folder, target] : folders) {
        int systemError = 0;
        if (int failure = common::syncFolderOf(target, systemError)) {
            message = "the files are in place, but their folder could not be synced to the disk: " +
                      common::reasonOf(failure, systemError);
            return false;
        }
    }
    return true;
}

} // namespace importer
