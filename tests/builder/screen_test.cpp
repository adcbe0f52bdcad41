// The screen of a run, as one stream: texts, colours, the 80-column rows,
// the print zones, the free text memory and the elapsed time.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

using namespace buildertest;

namespace {

std::string blanks(int n) {
    return std::string(n, ' ');
}

const std::string heading = "\x1b[0;5;31;44m"; // 20: red, blinking, on blue
const std::string echo = "\x1b[0;5;37;44m";    // 23: white, blinking, on blue

// One log file with one entry, a clock running from 10:59:50 to 11:00:10.
struct OneEntryRun : TestRun {
    TempDir dir;
    OneEntryRun() {
        writeFile("A.LOG", crlf({"Radio Example", "9535", "~", "=End="}));
        times = {"10:59:50", "10:59:50", "11:00:10", "11:00:10"};
    }
};

TEST(BuilderScreen, OneRunTextByText) {
    OneEntryRun run;
    ASSERT_EQ(run.run("A.LOG"), 0);
    // The free text memory: the whole budget less the entry line read back
    // (21 bytes once trimmed) and "=End=", still held in slot 2.
    const std::string free = " " + std::to_string(builder::defaultTextBudget - 26) + " ";
    std::string rows[] = {
        "READING -  A.LOG" + blanks(20) + "9535  - Radio Example        " + "READING -  TEMP",
        ".$$$" + blanks(20) + "9535  - Radio Example        " + blanks(3 + 14) + free + "RE",
        "ADING -  TEMP.$$$" + blanks(20) + "READING -  TEMP.$$$" + blanks(20) + "SORT",
        "ING..... " + blanks(20) + "9535  - Radio Example" + blanks(30),
        blanks(10) + "WRITING -  KORVELIN.DAT" + blanks(20) + "9535  - Radio Example" + "Time -",
        " 0 minutes and 20 Seconds" + blanks(20),
    };
    std::string expected;
    for (const std::string& row : rows) {
        EXPECT_LE(row.size(), 80u) << row;
        expected += row + "\n";
    }
    EXPECT_EQ(run.screen, expected);
}

TEST(BuilderScreen, ColoursOnATerminal) {
    OneEntryRun run;
    run.b.screen.terminal = run.b.screen.colours = true;
    ASSERT_EQ(run.run("A.LOG"), 0);
    const std::string free = " " + std::to_string(builder::defaultTextBudget - 26) + " ";
    std::string expected = "\x1b[H\x1b[2J" + heading + "READING -  A.LOG" + blanks(20) + echo +
                           "9535  - Radio Example        " + heading + "READING -  TEMP\n.$$$" +
                           blanks(20) + echo + "9535  - Radio Example        " + blanks(17) + free +
                           heading + "RE\nADING -  TEMP.$$$" + blanks(20) + "READING -  TEMP.$$$" +
                           blanks(20) + "SORT\nING..... " + blanks(20) + echo +
                           "9535  - Radio Example" + blanks(30) + "\n" + blanks(10) + heading +
                           "WRITING -  KORVELIN.DAT" + blanks(20) + echo + "9535  - Radio Example" +
                           heading + "Time -\n 0 minutes and 20 Seconds" + blanks(20) + "\x1b[0m\n";
    EXPECT_EQ(run.screen, expected);
}

TEST(BuilderScreen, SyntaxAndErrorLinesInTheirColours) {
    {
        TempDir dir;
        TestRun run;
        run.b.screen.terminal = run.b.screen.colours = true;
        run.run("A.LOG");
        EXPECT_EQ(
            run.screen,
            "\x1b[H\x1b[2J\x1b[0;5;36;44m Input File - A.LOG - Not Found\n"
            "\x1b[0;5;35;44m Syntax:  KORVELIN file1.log [file2.log]....[file9.log]\x1b[0m\n");
    }
    {
        TempDir dir;
        TestRun run;
        run.b.screen.colours = true;
        run.run(""); // a missing name: the not-found line has two blanks between the hyphens
        EXPECT_TRUE(run.screen.starts_with("\x1b[0;5;36;44m Input File -  - Not Found\n"))
            << run.screen;
    }
    {
        TempDir dir;
        writeFile("A.LOG", crlf({"Radio", "9535", "~", "=End="}));
        TestRun run;
        run.b.screen.colours = true;
        common::DiskRoom room{0};
        run.b.diskRoom = &room;
        run.run("A.LOG");
        EXPECT_NE(run.screen.find("\x1b[0;5;90;44mERROR # 61 IN LINE # 250 \n"), std::string::npos)
            << run.screen;
    }
}

TEST(BuilderScreen, ElapsedTimeLeavesOutTheHour) {
    struct Case {
        const char* start[2]; // the two readings at the start
        const char* end[2];   // the two readings at the end
        const char* shown;
    } cases[] = {
        {{"10:05:50", "10:05:50"}, {"10:06:10", "10:06:10"}, "Time - 0 minutes and 20 Seconds"},
        {{"10:59:50", "10:59:50"}, {"11:00:10", "11:00:10"}, "Time - 0 minutes and 20 Seconds"},
        {{"10:00:00", "10:00:00"}, {"10:01:05", "10:01:05"}, "Time - 1 minutes and 5 Seconds"},
        {{"10:00:00", "10:00:00"}, {"11:00:00", "11:00:00"}, "Time - 0 minutes and 0 Seconds"},
        {{"10:30:40", "10:30:40"}, {"11:29:41", "11:29:41"}, "Time - 59 minutes and 1 Seconds"},
        // the minute and the second come from two readings of the clock
        {{"10:59:59", "11:00:00"}, {"11:00:30", "11:00:30"}, "Time - 1 minutes and 30 Seconds"},
        {{"10:00:00", "10:00:00"}, {"10:00:59", "10:01:00"}, "Time - 0 minutes and 0 Seconds"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TestRun run;
        run.times = {c.start[0], c.start[1], c.end[0], c.end[1]};
        writeFile("A.LOG", "");
        ASSERT_EQ(run.run("A.LOG"), 0);
        EXPECT_TRUE(joined(run.screen).ends_with(std::string(c.shown) + blanks(20)))
            << c.shown << "\n"
            << run.screen;
    }
}

TEST(BuilderScreen, FreeTextMemoryCountsTheTextsHeld) {
    // Two files: the first leaves its station fields in slots 1 and 2 and
    // "=End=" in slot 3; reading back replaces them one by one.
    TempDir dir;
    writeFile("A.LOG", crlf({"Radio Example", "9535", "~", "Sample", "6000", "~", "=End="}));
    TestRun run;
    run.b.textBudget = 1000;
    ASSERT_EQ(run.run("A.LOG"), 0);
    std::string text = joined(run.screen);
    // 1000 less: 21 (entry 1) + 21 (station field of slot 2) + 5; then 21 + 14 + 5.
    EXPECT_NE(text.find(" 953 "), std::string::npos) << run.screen;
    EXPECT_NE(text.find(" 960 "), std::string::npos) << run.screen;
    EXPECT_LT(text.find(" 953 "), text.find(" 960 "));
}

} // namespace
