// A whole builder run on one to three schedule files in a scratch folder,
// with a frequency list already there or not, a disk that may fill up after
// any number of bytes, and a text budget that may be small. A complete run
// leaves a list of entry lines of 9 to 29 characters ("- " in columns 7 and
// 8, no trailing blank, frequency and station fields taken from the files),
// values not falling, the trailer, no temporary file; any failed run leaves
// the old list exactly as it was.
//
// Input: a byte of choices, then the files (libFuzzer's length-prefixed
// strings) and the numbers the choices ask for.
#include <cmath>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <unistd.h>
#include <vector>

#include "builder/builder.h"
#include "common/files.h"
#include "common/text.h"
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
    for (const std::string& bytes : files) {
        std::size_t start = 0;
        while (start <= bytes.size()) {
            std::size_t newline = bytes.find('\n', start);
            std::size_t end = newline == std::string::npos ? bytes.size() : newline;
            if (newline != std::string::npos && end > start && bytes[end - 1] == '\r') --end;
            std::string line = bytes.substr(start, end - start);
            f.frequencies.insert(common::fixedField(line, builder::frequencyFieldWidth));
            f.stations.insert(common::withoutTrailingBlanks(
                common::fixedField(line, builder::stationFieldWidth)));
            if (newline == std::string::npos) break;
            start = newline + 1;
        }
    }
    return f;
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
        fuzzing::writeBytes(name, files.back());
        if (choices.missingName && n == choices.files) tail += "NONE.LOG ";
        tail += name + (n < choices.files ? " " : "");
    }
    std::int64_t diskRoom = choices.diskFills ? provider.ConsumeIntegralInRange(0, 20000) : -1;
    std::size_t budget =
        choices.smallBudget ? provider.ConsumeIntegralInRange(0, 4000) : builder::defaultTextBudget;
    if (choices.listBefore) fuzzing::writeBytes(listName, oldList);

    std::string screen;
    builder::BuilderState b;
    b.screen.sink = &screen;
    b.screen.keyInput = noKeys;
    b.timeOfDay = [] { return std::string("10:00:00"); };
    b.textBudget = budget;
    common::limitWrittenBytesForTesting(diskRoom);
    int status = builder::runBuilder(b, tail);
    common::limitWrittenBytesForTesting(-1);

    if (anyReplacementLeft()) fail("a half-written list is left in the folder");
    if (status == 0) {
        if (!fuzzing::exists(listName)) fail("a complete run leaves no list");
        if (fuzzing::exists("TEMP.$$$")) fail("a complete run leaves its temporary file");
        checkList(fuzzing::readBytes(listName), fieldsOf(files));
    } else if (choices.listBefore ? fuzzing::readBytes(listName) != oldList
                                  : fuzzing::exists(listName)) {
        fail("a failed run (status " + std::to_string(status) + ") changed the old list");
    }
    return 0;
}
