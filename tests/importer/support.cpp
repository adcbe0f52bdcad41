/*
 * Builds list files row by row, runs the importer on them inside the test process and takes apart
 * what it wrote or printed. A test makes its rows with row or rowWithDates, hands them to
 * writeList and gives the list's path to Run::run, which keeps the output and messages in two
 * string streams. linesOf and unfolded then cut or join raw text so that a test can compare it
 * without regard to line ends or folding.
 */
#include "support.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace importertest {

std::string row(const std::string& khz, const std::string& time, const std::string& days,
                const std::string& country, const std::string& station, const std::string& language,
                const std::string& target) {
    // After the target come empty remarks, a 1 under P and two empty dates, which makes up the
    // header's eleven fields.
    return khz + ";" + time + ";" + days + ";" + country + ";" + station + ";" + language + ";" +
           target + ";;1;;";
}

std::string rowWithDates(const std::string& khz, const std::string& time, const std::string& days,
                         const std::string& station, const std::string& language,
                         const std::string& start, const std::string& stop) {
    return khz + ";" + time + ";" + days + ";G;" + station + ";" + language + ";Eu;;1;" + start +
           ";" + stop;
}

void writeList(const std::string& path, const std::vector<std::string>& rows) {
    std::string text = std::string(listHeader) + "\r\n";
    for (const std::string& r : rows)
        text += r + "\r\n";
    writeFile(path, text);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // After a last line without CR LF this is size + 2, which ends the loop; a CR LF at the
        // very end adds no empty line.
        start = end + 2;
    }
    return lines;
}

importer::ZoneAndEditor utcHere() {
    importer::ZoneAndEditor here;
    here.zoneLabel = "UTC";
    here.offset = "0";
    here.zoneOffset = "+0000";
    here.editor = "vi";
    here.zoneNow = "UTC, UTC+0000";
    return here;
}

std::string unfolded(const std::string& summary) {
    std::string joined;
    std::size_t start = 0; // the indent of the line being continued
    std::istringstream lines(summary);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) indent = line.size();
        // start stays that of the paragraph's first line: after one indented by 2, lines indented
        // by 6 or more are joined to it, however many follow.
        if (!first && indent >= start + 4) {
            joined += ' ';
            joined += line.substr(indent);
            continue;
        }
        if (!first) joined += '\n';
        joined += line;
        start = indent;
        first = false;
    }
    // getline drops the final line end, so it is put back.
    if (!summary.empty() && summary.back() == '\n') joined += '\n';
    return joined;
}

int Run::run(const std::vector<std::string>& arguments) {
    std::string message;
    bool help = false, version = false;
    if (!importer::parseOptions(arguments, s.options, message, help, version)) {
        // Rejected options end the run with status 1 before the importer starts.
        err << message;
        return status = 1;
    }
    // A fixed time keeps text that holds it the same in each run.
    s.madeAt = "2024-11-01 12:00 UTC";
    return status = importer::runImporter(s, utcHere(), out, err);
}

} // namespace importertest
