// A whole torv-import run on any list, grouped by band, target or station,
// into a folder that may hold files of an earlier run, on a disk that may
// fill up after any number of bytes. A run that succeeds leaves schedule
// files the viewer reads as blocks (a station line, frequency lines, a
// block end) of at most 198 lines, with at most 100 stations on the air at
// any half hour for any letter, and a CONFIG.TRV whose function keys name
// those files or HELP; a run that fails leaves the folder as it was. When
// the folder holds an import of torv-import's that the run replaces, its
// schedule files that the new CONFIG.TRV does not name are gone, and what
// it named that torv-import did not write (or outside the folder) stays.
//
// Within a block no frequency is marked twice at one half hour for one letter
// (a result line would show it twice), and no more than a result line shows.
//
// Input: a byte of choices (bit 0 a disk that fills, bits 1-2 the grouping,
// bit 3 utility transmissions kept, bit 4 an earlier run's files, bits 5-7
// the day: a date, a weekday, the whole list, with or without irregular
// days), then the list; the disk's room comes from the end of the input, and
// before it a byte that, when odd, asks for a fixed UTC offset instead of TZ,
// whose hours then come at the start of the list (a short text, ended by a
// backslash and any other byte), and before that one a byte that, when odd,
// puts an earlier import of torv-import's in the folder. An offset the option
// takes is written so that the viewer reads it whole.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <set>
#include <sstream>

#include "common/files.h"
#include "common/text.h"
#include "fuzz/plain_reading.h"
#include "fuzz/support.h"
#include "importer/importer.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

constexpr const char* folder = "OUT";
constexpr int maxShownStations = 100;   // five pages of 20
constexpr std::size_t longestLine = 79; // the viewer reads no column after 79
constexpr int frequenciesInLine = 8;    // a result line's 75 columns

// The frequencies of a block's lines marked with a letter at each half hour:
// each once, and no more than a result line shows.
void checkBlockMarks(const std::string& at, const std::vector<std::string>& block) {
    for (int halfHour = 0; halfHour < 48; ++halfHour) {
        std::size_t column = 7 + 3 * (halfHour / 2) + halfHour % 2;
        std::map<char, std::set<std::string>> marked;
        for (const std::string& line : block) {
            if (column >= line.size() || line[column] < 'A' || line[column] > 'Z') continue;
            std::string field = line.substr(0, 6);
            if (!marked[line[column]].insert(field).second)
                fail(at + ": " + field + " marked twice at half hour " + std::to_string(halfHour));
            if (static_cast<int>(marked[line[column]].size()) > frequenciesInLine)
                fail(at + ": more frequencies at half hour " + std::to_string(halfHour) +
                     " than a result line shows");
        }
    }
}

std::map<std::string, std::string> folderFiles() {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = fuzzing::readFile(entry.path().string());
    return files;
}

int codeOf(const std::string& line) {
    return line.empty() ? 0 : static_cast<unsigned char>(line[0]);
}

void checkSchedule(const std::string& name, const std::string& bytes, const std::string& letters) {
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)
        fail(name + " does not end with CR LF");
    std::vector<std::string> lines = fuzzing::linesOf(bytes);
    int inBlock = 0; // station and frequency lines of the open block, 0 between blocks
    std::vector<std::string> block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string at = name + " line " + std::to_string(i + 1) + " '" + shown(line) + "'";
        if (line.size() > longestLine) fail(at + " is longer than the viewer reads");
        if (line.find('\r') != std::string::npos) fail(at + " holds a CR");
        if (line.empty() || line[0] == ':') continue;
        if (line[0] == '~') {
            if (inBlock == 0) fail(at + " ends no block");
            checkBlockMarks(at, block);
            block.clear();
            inBlock = 0;
        } else if (inBlock == 0) {
            if (codeOf(line) <= 64 && i + 1 < lines.size()) fail(at + " is no station line");
            inBlock = 1;
        } else {
            if (codeOf(line) >= 58) fail(at + " is no frequency line");
            if (++inBlock > 198) fail(at + " makes a block longer than the viewer holds");
            block.push_back(line);
        }
    }
    if (!lines.empty() && lines.back()[0] == '~') fail(name + " ends with its last block's end");
    for (char letter : letters)
        for (int halfHour = 0; halfHour < 48; ++halfHour) {
            int count = fuzzing::expectedCount(lines, halfHour, letter);
            if (count > maxShownStations)
                fail(name + ": " + std::to_string(count) + " stations of " + letter +
                     " at half hour " + std::to_string(halfHour));
        }
}

void checkRun(const std::map<std::string, std::string>& files) {
    auto config = files.find("CONFIG.TRV");
    if (config == files.end()) fail("no CONFIG.TRV");
    std::vector<std::string> values = fuzzing::configurationValues(config->second);
    if (values.size() < 43) fail("CONFIG.TRV has " + std::to_string(values.size() - 1) + " values");
    if (values[4].size() != 2 || values[4][0] < 'A' || values[4][0] > 'Z')
        fail("the starting language is '" + shown(values[4]) + "'");
    std::string letters;
    for (int k = 0; k < 26; ++k)
        if (values[17 + k].size() > 3) letters += static_cast<char>('A' + k);
    for (int key = 1; key <= 10; ++key) {
        const std::string& value = values[4 + key];
        if (value == "HELP ") continue;
        std::string name = value.empty() ? "" : value.substr(0, value.size() - 1);
        auto file = files.find(name);
        if (file == files.end()) fail("F" + std::to_string(key) + " names '" + shown(value) + "'");
        checkSchedule(name, file->second, letters);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzing::emptyScratchFolder();
    std::uint8_t choices = data[0];
    FuzzedDataProvider provider(data + 1, size - 1);
    std::int64_t room = choices & 1 ? provider.ConsumeIntegralInRange(0, 60000) : -1;
    bool fixedOffset = provider.ConsumeBool();
    bool earlierImport = provider.ConsumeBool();
    std::string hours = fixedOffset ? provider.ConsumeRandomLengthString(8) : "";
    fuzzing::writeFile("LIST.CSV", provider.ConsumeRemainingBytesAsString());
    if (choices & 16) {
        std::filesystem::create_directory(folder);
        fuzzing::writeFile(std::string(folder) + "/CONFIG.TRV", "earlier\r\n");
        fuzzing::writeFile(std::string(folder) + "/49M.LOG", "earlier\r\n");
    }
    const std::string mark = ": Made by torv-import from OLD.CSV on 2024-03-01 10:00 UTC.\r\n";
    const std::string mine = ": MINE.LOG\r\n: my own\r\nRadio Mine\r\n6000\r\n~\r\n=End=\r\n";
    if (earlierImport) {
        std::filesystem::create_directory(folder);
        std::string config = ": CONFIG.TRV\r\n" + mark + "UTC  \r\n0  \r\n10  \r\nE  \r\n" +
                             "OLD.LOG  \r\nMINE.LOG  \r\n../LIST.CSV  \r\n49M.LOG  \r\n";
        for (int k = 0; k < 6 + 2 + 26; ++k)
            config += "HELP  \r\n";
        fuzzing::writeFile(std::string(folder) + "/CONFIG.TRV", config + ": end\r\n");
        fuzzing::writeFile(std::string(folder) + "/OLD.LOG", ": OLD.LOG\r\n" + mark + "=End=\r\n");
        fuzzing::writeFile(std::string(folder) + "/MINE.LOG", mine);
    }
    std::map<std::string, std::string> before = folderFiles();
    std::string list = fuzzing::readFile("LIST.CSV");

    std::vector<std::string> arguments = {"--force", "--by"};
    const char* groupings[] = {"band", "target", "station", "band"};
    arguments.push_back(groupings[(choices >> 1) & 3]);
    if (choices & 8) arguments.push_back("--utility");
    const std::vector<std::vector<std::string>> days = {{"--date", "2025-01-15"},
                                                        {"--date", "2024-12-31"},
                                                        {"--day", "Sa"},
                                                        {"--date", "any"},
                                                        {"--date", "2025-02-01"},
                                                        {"--date", "2024-03-01", "--irregular"},
                                                        {"--day", "Mo", "--irregular"},
                                                        {"--date", "2025-01-26"}};
    for (const std::string& a : days[(choices >> 5) & 7])
        arguments.push_back(a);
    if (fixedOffset) {
        arguments.push_back("--utc-offset");
        arguments.push_back(hours);
    }
    arguments.push_back("LIST.CSV");
    arguments.push_back(folder);
    importer::ImporterState s;
    std::string message;
    bool help = false, version = false;
    if (!importer::parseOptions(arguments, s.options, message, help, version)) {
        if (fixedOffset && message.rfind("--utc-offset takes", 0) == 0) return 0;
        fail("options refused: " + message);
    }
    s.madeAt = "2024-03-15 10:00 UTC";
    importer::ZoneAndEditor here{"UTC", "0", true, "+0000", "vi", "UTC, UTC+0000"};
    std::ostringstream out, err;
    common::DiskRoom disk{room};
    s.diskRoom = &disk;
    int status = importer::runImporter(s, here, out, err);

    std::map<std::string, std::string> after = folderFiles();
    if (status == 0) {
        checkRun(after);
        std::vector<std::string> values = fuzzing::configurationValues(after["CONFIG.TRV"]);
        if (values[1] != (fixedOffset ? "UTC " : "TZ ") ||
            values[2] != (fixedOffset ? s.options.utcOffset + " " : "TZ "))
            fail("the zone settings are '" + shown(values[1]) + "' and '" + shown(values[2]) + "'");
        // The viewer reads the first three characters of the offset: they
        // must give the hours asked for, a whole or half number.
        if (fixedOffset) {
            double asked = std::strtod(hours.c_str(), nullptr);
            double read = common::numericValue(values[2].substr(0, 3));
            if (read != asked || read * 2 != std::floor(read * 2))
                fail("--utc-offset '" + shown(hours) + "' is read back as '" + shown(values[2]) +
                     "'");
        }
        if (earlierImport) {
            auto old = after.find("OLD.LOG");
            if (old != after.end() && old->second.find(mark) != std::string::npos)
                fail("the earlier import's OLD.LOG stayed");
            auto kept = after.find("MINE.LOG");
            bool named = after["CONFIG.TRV"].find("\nMINE.LOG  ") != std::string::npos;
            if (!named && (kept == after.end() || kept->second != mine))
                fail("a file torv-import did not write was touched");
        }
        if (fuzzing::readFile("LIST.CSV") != list) fail("the list was touched");
    } else if (after != before) {
        fail("a failed run changed the folder: " + shown(err.str()));
    }
    return 0;
}
