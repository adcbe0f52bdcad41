// Helpers for the importer tests: lists of the EiBi form built row by row,
// written into a scratch folder, and importer runs on them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "importer/importer.h"

namespace importertest {

constexpr const char* listHeader = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;"
                                   "Target:62;Remarks:135;P:35;Start:60;Stop:60;";

// One row of a list: the seven fields the importer reads, then remarks,
// persistence, start and stop left empty.
std::string row(const std::string& khz, const std::string& time, const std::string& days,
                const std::string& country, const std::string& station, const std::string& language,
                const std::string& target = "Eu");

// The same with the Start and Stop dates given ("0111", "2802").
std::string rowWithDates(const std::string& khz, const std::string& time, const std::string& days,
                         const std::string& station, const std::string& language,
                         const std::string& start, const std::string& stop);

// A list file: the header, then the rows, every line ended with CR LF.
void writeList(const std::string& path, const std::vector<std::string>& rows);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);

// The lines of a text with CR LF line ends, without them.
std::vector<std::string> linesOf(const std::string& text);

// A summary with its folded lines joined again: a line indented by four blanks
// more than the line it continues goes after it, with one blank between.
std::string unfolded(const std::string& summary);

// Zone and editor as a test fixes them: UTC, offset 0, editor "vi".
importer::ZoneAndEditor utcHere();

// An importer run on a list with options; out and err hold what it printed.
struct Run {
    importer::ImporterState s;
    std::ostringstream out, err;
    int status = -1;
    int run(const std::vector<std::string>& arguments);
};

} // namespace importertest
