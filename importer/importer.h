// torv-import: an EiBi schedule list into the viewer's schedule files and a
// CONFIG.TRV. A run reads the list, chooses the languages of the letter keys,
// plans the files, writes them all (each whole or not at all) and reports
// what it kept and what it left out.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "importer/config.h"
#include "importer/state.h"

namespace importer {

extern const char* const usageText;

// The options of a command line (the arguments after the program name).
// False, with a message, for a line that cannot be used; help is set for
// -h/--help and version for --version.
bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& message,
                  bool& help, bool& version);

// The weekday of a --day value ("today", "Mo" ... "Su", "monday", 1-7): 0 for
// Monday to 6 for Sunday; todayUtc is the weekday of today in UTC. -1 if none.
int weekdayOfOption(const std::string& value, int todayUtc);

// The whole run for parsed options; here gives the zone and editor for
// CONFIG.TRV. Returns the exit status.
int runImporter(ImporterState& s, const ZoneAndEditor& here, std::ostream& out, std::ostream& err);

// The name of the list for comments and messages: its path without folders.
std::string listNameOf(const std::string& path);

// The program: arguments, clock and environment of this process.
int importerMain(int argc, char** argv);

// The summary of a run: what was read, kept and left out, and why; the
// letters; the files written with their stations and frequency lines.
void writeSummary(const ImporterState& s, const ZoneAndEditor& here, std::ostream& out);

} // namespace importer
