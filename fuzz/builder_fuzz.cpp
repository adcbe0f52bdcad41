// A whole builder run on one to three schedule files in a scratch folder,
// with a frequency list already there or not, a disk that may fill up after
// any number of bytes, and a text budget that may be small. A complete run
// leaves a list of entry lines of 9 to 29 characters ("- " in columns 7 and
// 8, no trailing blank, frequency and station fields taken from the files),
// values not falling, the trailer; with the usual budget the list is
// exactly the one a plain reading of the files gives (also when the run
// fails for the entries past the 3000th, which it leaves out). Any other
// failed run leaves the old list exactly as it was. No run leaves its
// temporary file.
//
// Input: a byte of choices (bit 0 an old list, bit 1 a disk that fills,
// bit 2 a small budget, bit 3 a missing name, bits 4-5 the number of files),
// then the files, each ended by a backslash and one more byte; the numbers
// the choices ask for come from the end of the input.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <unistd.h>
#include <vector>

#include "builder/builder.h"
#include "common/files.h"
#include "common/schedule.h"
#include "common/text.h"
#include "fuzz/plain_reading.h"
#include "fuzz/support.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

constexpr const char* listName = "KORVELIN.DAT";
constexpr const char* oldList = "9535  - OLD LIST\r\n\r\n\r\n";

struct Choices {
    bool listBefore, diskFills, smallBudget, missingName;
    int files;
};

Choices choicesOf(std::uint8_t byte) {
    return Choices{(byte & 1) != 0, (byte & 2) != 0, (byte & 4) != 0, (byte & 8) != 0,
                   1 + (byte >> 4) % 3};
}

// Every frequency field and station name field the files could give.
struct Fields {
    std::set<std::string> frequencies, stations;
};

Fields fieldsOf(const std::vector<std::string>& files) {
    Fields f;
    for (const std::string& bytes : files)
        for (const std::string& line : fuzzing::linesOf(bytes)) {
            f.frequencies.insert(common::fixedField(line, common::frequencyFieldWidth));
            f.stations.insert(
                common::withoutTrailingBlanks(common::fixedField(line, common::stationFieldWidth)));
        }
    return f;
}

// The list a plain reading of the files gives. Between blocks: the last
// line of a file is never used, a line holding "=End=" ends the file, comment
// lines, lines beginning with a blank and empty lines are passed over, a line
// above 64 opens a block whose frequency lines (below 58, up to the next "~")
// become entries under its station name field; every other line and every
// block that gave an entry uses one of the file's 3000 slots. Then the first
// 3000 entries without their trailing blanks, sorted by value keeping the
// order of equal ones, each left out when it equals one of the ten before it.
std::vector<std::string> entriesOf(const std::vector<std::string>& lines) {
    std::vector<std::string> entries;
    std::size_t next = 0;
    int slot = 1;
    auto read = [&](std::string& line) {
        if (next + 1 >= lines.size()) return false; // no line, or the unused last one
        line = lines[next++];
        return true;
    };
    std::string line;
    while (slot <= builder::maxEntries && read(line)) {
        if (line.find("=End=") != std::string::npos) break;
        if (line.empty() || line[0] == ':' || line[0] == ' ') continue;
        if (static_cast<unsigned char>(line[0]) > 64) {
            std::string station = common::fixedField(line, common::stationFieldWidth);
            bool gave = false;
            std::string inner;
            while (read(inner)) {
                if (inner.empty() || inner[0] == ':' || inner[0] == ' ') continue;
                if (inner[0] == '~') break;
                if (static_cast<unsigned char>(inner[0]) < 58) {
                    entries.push_back(common::fixedField(inner, common::frequencyFieldWidth) +
                                      "- " + station);
                    gave = true;
                }
            }
            if (!gave) continue;
        }
        ++slot;
    }
    return entries;
}

std::string expectedList(const std::vector<std::string>& files) {
    std::vector<std::string> entries;
    for (const std::string& bytes : files)
        for (std::string& entry : entriesOf(fuzzing::linesOf(bytes)))
            entries.push_back(common::withoutTrailingBlanks(entry));
    if (entries.size() > static_cast<std::size_t>(builder::maxEntries))
        entries.resize(builder::maxEntries);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) {
                         return common::numericValue(a) < common::numericValue(b);
                     });
    std::string list;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bool repeat = false;
        for (std::size_t j = 1; j <= builder::duplicateWindow && j <= i; ++j)
            repeat = repeat || entries[i] == entries[i - j];
        if (!repeat) list += entries[i] + "\r\n";
    }
    return list + "\r\n\r\n";
}

void checkList(const std::string& list, const Fields& fields) {
    const std::string trailer = "\r\n\r\n";
    if (list.size() < trailer.size() || list.compare(list.size() - 4, 4, trailer) != 0)
        fail("the list does not end with its trailer: '" + shown(list) + "'");
    std::string body = list.substr(0, list.size() - trailer.size()); // lines with CR LF
    std::size_t start = 0;
    int count = 0;
    double previous = -HUGE_VAL;
    while (start < body.size()) {
        std::size_t end = body.find("\r\n", start);
        if (end == std::string::npos) fail("the list's last entry has no line end");
        std::string line = body.substr(start, end - start);
        start = end + 2;
        ++count;
        std::string at = "entry " + std::to_string(count) + " '" + shown(line) + "'";
        if (line.size() < 9 || line.size() > 29 || line.compare(6, 2, "- ") != 0 ||
            line.back() == ' ')
            fail(at + " is not an entry line");
        if (!fields.frequencies.count(line.substr(0, 6)) || !fields.stations.count(line.substr(8)))
            fail(at + " is not made of the files' fields");
        double value = common::numericValue(line);
        if (value < previous) fail(at + " has a lower value than the one before it");
        previous = value;
    }
    if (count > builder::maxEntries) fail(std::to_string(count) + " entries");
}

bool anyReplacementLeft() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind(std::string(listName) + ".", 0) == 0)
            return true;
    return false;
}

int noKeys = -1; // a pipe at its end: the key after a general error comes at once

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder();
    int ends[2];
    if (::pipe(ends) != 0) return 1;
    ::close(ends[1]);
    noKeys = ends[0];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzing::emptyScratchFolder();
    Choices choices = choicesOf(data[0]);
    FuzzedDataProvider provider(data + 1, size - 1);
    std::vector<std::string> files;
    std::string tail;
    for (int n = 1; n <= choices.files; ++n) {
        std::string name = std::string(1, static_cast<char>('A' + n - 1)) + ".LOG";
        files.push_back(provider.ConsumeRandomLengthString(8192));
        fuzzing::writeFile(name, files.back());
        if (choices.missingName && n == choices.files) tail += "NONE.LOG ";
        tail += name + (n < choices.files ? " " : "");
    }
    std::int64_t diskRoom = choices.diskFills ? provider.ConsumeIntegralInRange(0, 20000) : -1;
    std::size_t budget =
        choices.smallBudget ? provider.ConsumeIntegralInRange(0, 4000) : builder::defaultTextBudget;
    if (choices.listBefore) fuzzing::writeFile(listName, oldList);

    std::string screen;
    builder::BuilderState b;
    b.screen.sink = &screen;
    b.screen.keyInput = noKeys;
    b.timeOfDay = [] { return std::string("10:00:00"); };
    b.textBudget = budget;
    common::DiskRoom disk{diskRoom};
    b.diskRoom = &disk;
    int status = builder::runBuilder(b, tail);

    if (anyReplacementLeft()) fail("a half-written list is left in the folder");
    if (fuzzing::exists("TEMP.$$$")) fail("a run leaves its temporary file");
    // A run that took only the first 3000 entries says so and fails, but
    // writes their list as a complete run does.
    bool leftOut = screen.find("\n Left out: ") != std::string::npos &&
                   screen.find("ERROR #") == std::string::npos;
    if (status == 0 || (status == 1 && leftOut)) {
        if (!fuzzing::exists(listName)) fail("a complete run leaves no list");
        std::string list = fuzzing::readFile(listName);
        checkList(list, fieldsOf(files));
        // A small budget may end the reading of a file early, as intended.
        if (!choices.smallBudget && list != expectedList(files))
            fail("the list is '" + shown(list) + "', not '" + shown(expectedList(files)) + "'");
    } else if (choices.listBefore ? fuzzing::readFile(listName) != oldList
                                  : fuzzing::exists(listName)) {
        fail("a failed run (status " + std::to_string(status) + ") changed the old list");
    }
    return 0;
}
