// Putting a run's files in place as one set: every file is written beside
// its name and synced first; only when all are whole do they take their
// names, one after another with the ending signals held, so that a signal
// finds the old set or the new one and never a mix. The files of the last
// import that the new CONFIG.TRV no longer names then go, and the folder is
// synced so that the new names stay after a power loss.
#pragma once

#include <string>
#include <vector>

#include "common/files.h"

namespace importer {

// One file of the set: the path it takes (the folder and the name, as the
// messages show it) and its whole text.
struct PlannedFile {
    std::string path;
    std::string text;
};

// What a replaced CONFIG.TRV leaves behind: the schedule files on its
// function keys, when torv-import wrote it.
struct EarlierImport {
    std::string folder;
    std::vector<std::string> scheduleNames; // as its settings name them
};

// What putting the set in place did besides the set itself.
struct SetOutcome {
    std::vector<std::string> removed;   // files of the earlier import, now gone
    std::vector<std::string> kept;      // named by it but not written by torv-import
    std::vector<std::string> unremoved; // "NAME: reason" of a removal that failed
};

// Whether a file's first lines carry torv-import's mark ("Made by
// torv-import from ...").
bool madeByImporter(const std::string& path);

// The schedule files that the CONFIG.TRV at configPath names on its function
// keys (HELP left out), when torv-import wrote it; none otherwise.
std::vector<std::string> scheduleFilesNamedBy(const std::string& configPath);

// A path of the set that cannot take its name because a folder stands there;
// "" when every one can. reason is set for the one found.
std::string blockedTarget(const std::vector<PlannedFile>& files, std::string& reason);

// Writes the set and puts it in place; then removes what the earlier import
// wrote and the set does not hold, never the list being read (listPath).
// The writers are given room, the disk as tests fill it (none: the real disk).
// False, with a message naming the file and the reason, when the set could
// not be put in place; the message says which files changed, if any did.
bool putSetInPlace(const std::vector<PlannedFile>& files, const EarlierImport& earlier,
                   const std::string& listPath, common::DiskRoom* room, SetOutcome& outcome,
                   std::string& message);

} // namespace importer
