// The importer on any list: the fuzzed bytes, after the list's own header or
// as they are, go through the whole import into schedule files and a
// CONFIG.TRV (in memory). Only a list with its header is read; every row is
// kept or left out for one reason; every kept broadcast has a frequency that
// leaves its field a blank and a name that reads as a station line; every
// file holds only comment, station, frequency and block end lines in blocks
// the viewer holds, "=End=" as its last line only, CR LF line ends, no more
// than 100 stations of a language at a half hour; the configuration has its
// 42 settings before its last line.
//
// Input: a byte of choices (header or not, grouping, utility), then the list.
#include <cstdint>
#include <string>
#include <vector>

#include "common/schedule.h"
#include "fuzz/support.h"
#include "importer/config.h"
#include "importer/grouping.h"
#include "importer/languages.h"
#include "importer/list.h"
#include "importer/schedule.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

constexpr const char* header = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;"
                               "Target:62;Remarks:135;P:35;Start:60;Stop:60;\r\n";

std::vector<std::string> linesOf(const std::string& text, const std::string& name) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) fail(name + ": a line without CR LF at its end");
        std::string line = text.substr(start, end - start);
        if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos)
            fail(name + ": a line end inside a line: " + shown(line));
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

void checkSchedule(const std::string& text, const std::string& name) {
    std::vector<std::string> lines = linesOf(text, name);
    if (lines.empty() || lines.back() != "=End=") fail(name + ": the last line is not =End=");
    int blockLines = 0;
    bool inBlock = false;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (common::holdsEndMarker(line)) fail(name + ": =End= before the last line");
        switch (common::lineKind(line)) {
        case common::LineKind::comment:
            break;
        case common::LineKind::station:
            if (inBlock) fail(name + ": a station line inside a block");
            inBlock = true;
            blockLines = 1;
            break;
        case common::LineKind::frequency:
            if (!inBlock) fail(name + ": a frequency line outside a block");
            if (line[0] < '0' || line[0] > '9' || line.size() != 78 ||
                common::frequencyField(line).back() != ' ')
                fail(name + ": a frequency line out of its columns: " + shown(line));
            if (++blockLines > 198) fail(name + ": a block longer than the viewer holds");
            break;
        case common::LineKind::blockEnd:
            if (!inBlock || blockLines < 2) fail(name + ": a block end without a block");
            inBlock = false;
            break;
        default:
            fail(name + ": a line of no kind the files use: " + shown(line));
        }
    }
    if (inBlock) fail(name + ": the last block has no block end line");
}

void checkConfiguration(const std::string& text) {
    std::vector<std::string> lines = linesOf(text, "CONFIG.TRV");
    int settings = 0;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        if (!lines[k].empty() && lines[k][0] != ':') ++settings;
    if (settings != 42) fail("CONFIG.TRV has " + std::to_string(settings) + " settings");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::uint8_t choices = data[0];
    std::string bytes(fuzzing::asText(data + 1, size - 1));
    bool withHeader = (choices & 1) != 0;
    importer::ImporterState s;
    s.options.listPath = "LIST.CSV";
    s.options.grouping = static_cast<importer::Grouping>((choices >> 1) % 3);
    s.options.utility = (choices & 8) != 0;
    s.languageTable = importer::builtInLanguageNames();
    fuzzing::writeBytes("LIST.CSV", withHeader ? header + bytes : bytes);

    std::string message;
    bool read = importer::readList(s, message);
    if (withHeader && !read) fail("a list with its header was refused: " + message);
    if (!read) return 0;
    importer::chooseLanguages(s, {});
    int accounted = static_cast<int>(s.broadcasts.size());
    for (int n : s.leftOut)
        accounted += n;
    if (accounted != s.rowsRead) fail("rows neither kept nor left out");
    for (const importer::Broadcast& b : s.broadcasts) {
        if (b.frequencyField.empty() || b.frequencyField.size() >= common::frequencyFieldWidth)
            fail("a frequency that fills its field: " + shown(b.frequencyField));
        if (b.stationName.size() > common::stationFieldWidth ||
            common::lineKind(b.stationName) != common::LineKind::station)
            fail("a name that is no station line: " + shown(b.stationName));
        if (b.letters.empty()) fail("a kept broadcast without a letter");
    }
    if (!importer::planFiles(s, message)) return 0;
    for (const importer::ScheduleFile& f : s.files) {
        if (importer::mostOnAir(f.blocks) > importer::maxPagedStations)
            fail(f.name + ": more stations at a time than the viewer pages");
        checkSchedule(importer::scheduleText(f, "LIST.CSV", "now"), f.name);
    }
    importer::ZoneAndEditor here;
    here.zoneLabel = "UTC";
    here.offset = "0";
    here.editor = "vi";
    checkConfiguration(importer::configurationText(s, here, "LIST.CSV"));
    return 0;
}
