// The frequency list as a whole run leaves it: the screen, the list and
// what is left on disk, failures of the list included.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/files.h"
#include "fixture.h"

using namespace buildertest;

namespace {

const std::string oldList = "9535  - Old Station\r\n\r\n\r\n";

// Five entries in falling order; "6000  - Twice" comes twice, so the
// sorted order holds a repeat that is not written.
const std::string log = crlf({"Third", "7000", "~", "Twice", "6000", "~", "Twice", "6000", "~",
                              "First", "5000", "~", "Fourth", "8000", "~", "=End="});
const std::vector<std::string> written = {"5000  - First", "6000  - Twice", "7000  - Third",
                                          "8000  - Fourth"};
const std::size_t tempBytes = 5 * 31 + 4; // the entry lines and the trailer

struct Outcome {
    int status;
    std::string screen; // without its row breaks
    std::string list;
    std::vector<std::string> names;
};

Outcome runOnce(std::int64_t writableBytes, bool readOnlyList = false) {
    TempDir dir;
    writeFile("A.LOG", log);
    writeFile("KORVELIN.DAT", oldList);
    if (readOnlyList) ::chmod("KORVELIN.DAT", 0444);
    TestRun run("k");
    common::DiskRoom room{writableBytes};
    run.b.diskRoom = &room;
    int status = run.run("A.LOG");
    return {status, joined(run.screen), readFile("KORVELIN.DAT"), directoryNames()};
}

TEST(FrequencyList, AWholeRunPutsTheListInPlace) {
    Outcome run = runOnce(-1);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.list, crlf(written) + "\r\n\r\n");
    EXPECT_EQ(run.names, (std::vector<std::string>{"A.LOG", "KORVELIN.DAT"}));
}

// A failure of the list shows where the screen of a whole run comes to it:
// after the heading for a list that cannot be made, after the lines written
// before a line that cannot be.
TEST(FrequencyList, AFailureShowsWhereTheScreenReachesIt) {
    const std::string whole = runOnce(-1).screen;
    const std::size_t heading = whole.find("WRITING -  KORVELIN.DAT" + std::string(20, ' '));
    ASSERT_NE(heading, std::string::npos) << whole;
    const std::size_t echo = heading + 23 + 20; // where the echo of the written lines starts
    auto lineBytes = [](std::size_t lines) {
        std::size_t bytes = 0;
        for (std::size_t k = 0; k < lines; ++k)
            bytes += written[k].size() + 2;
        return static_cast<std::int64_t>(tempBytes + bytes);
    };
    auto echoOf = [](std::size_t lines) {
        std::string text;
        for (std::size_t k = 0; k < lines; ++k)
            text += written[k];
        return text;
    };
    struct Case {
        const char* name;
        std::int64_t writableBytes;
        bool readOnlyList;
        std::string shownBefore; // after the heading, before the error line
        int errorNumber;
        int step;
    } cases[] = {
        {"a list that cannot be made", -1, true, "", common::failPermission,
         builder::stepCreateList},
        {"the first line", lineBytes(0) + 3, false, "", common::failDiskFull,
         builder::stepWriteList},
        {"the line after a repeat", lineBytes(2) + 3, false, echoOf(2), common::failDiskFull,
         builder::stepWriteList},
        {"the last line", lineBytes(3), false, echoOf(3), common::failDiskFull,
         builder::stepWriteList},
        {"the trailer", lineBytes(4) + 1, false, echoOf(4), common::failDiskFull,
         builder::stepWriteListTrailer},
    };
    for (const Case& c : cases) {
        Outcome run = runOnce(c.writableBytes, c.readOnlyList);
        EXPECT_EQ(run.status, 1) << c.name;
        std::string error = "ERROR # " + std::to_string(c.errorNumber) + " IN LINE # " +
                            std::to_string(c.step) + " ";
        EXPECT_EQ(run.screen.substr(0, echo), whole.substr(0, echo)) << c.name;
        EXPECT_EQ(run.screen.substr(echo, c.shownBefore.size() + error.size()),
                  c.shownBefore + error)
            << c.name << "\n"
            << run.screen;
        EXPECT_EQ(run.list, oldList) << c.name;
        EXPECT_EQ(run.names, (std::vector<std::string>{"A.LOG", "KORVELIN.DAT"})) << c.name;
    }
}

// A run that stops while the screen shows reading back or sorting (no room
// for a text) leaves the old list and nothing else.
TEST(FrequencyList, AStopOnTheScreenDropsTheWrittenList) {
    const std::string oneEntry = crlf({"Radio Example", "9535", "~", "=End="});
    struct Case {
        const char* name;
        std::size_t budget;
        std::string shownBefore; // the text just before the stop
    } cases[] = {
        {"a heading of reading back", 60, "9535  - Radio Example        "},
        {"the sort's echo", 80, "SORTING..... " + std::string(20, ' ')},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile("A.LOG", oneEntry);
        writeFile("KORVELIN.DAT", oldList);
        TestRun run;
        run.b.textBudget = c.budget;
        EXPECT_EQ(run.run("A.LOG"), 1) << c.name;
        EXPECT_TRUE(
            joined(run.screen)
                .ends_with(c.shownBefore + "Too many entries - reduce number of .LOG files"))
            << c.name << "\n"
            << run.screen;
        EXPECT_EQ(readFile("KORVELIN.DAT"), oldList) << c.name;
        EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.LOG", "KORVELIN.DAT"})) << c.name;
    }
}

} // namespace
