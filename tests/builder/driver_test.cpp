// The command line, the syntax line, the general error and the stop for
// exhausted text memory, each with what it leaves on disk.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/files.h"
#include "fixture.h"

using namespace buildertest;

namespace {

const std::string syntaxLine = " Syntax:  KORVELIN file1.log [file2.log]....[file9.log]\n";
const std::string oldList = "9535  - Old Station\r\n\r\n\r\n";
const std::string radioLog = crlf({"Radio Example", "9535  x", "11720 x", "~", "=End="});
const std::string radioTemp = "9535  - Radio Example        \r\n11720 - Radio Example        \r\n";

TEST(SplitCommandLine, NamesKeepTheirSeparatingBlank) {
    struct Case {
        const char* tail;
        std::vector<std::string> names;
    } cases[] = {
        {"A.LOG", {"A.LOG"}},
        {"A.LOG B.LOG", {"A.LOG ", "B.LOG"}},
        {"A.LOG  B.LOG", {"A.LOG ", " ", "B.LOG"}},
        {"A.LOG ", {"A.LOG "}},
        {"A.LOG  ", {"A.LOG ", " "}},
        {"A B C D E F G H I J K L", {"A ", "B ", "C ", "D ", "E ", "F ", "G ", "H ", "I ", "J "}},
        {"A   B", {"A ", " ", " ", "B"}},
    };
    for (const Case& c : cases) {
        builder::BuilderState b;
        builder::splitCommandLine(b, c.tail);
        std::vector<std::string> names(b.inputNames.begin() + 1,
                                       b.inputNames.begin() + 1 + b.inputCount);
        EXPECT_EQ(names, c.names) << '"' << c.tail << '"';
    }
}

TEST(BuilderCommandLine, MissingFilesEndWithTheSyntaxLine) {
    struct Case {
        const char* name;
        const char* tail;
        std::string notFoundLine;
        bool tempFileStays;
        std::string tempFile;
    } cases[] = {
        {"no argument", "", " Input File -  - Not Found\n", false, ""},
        {"a missing second file", "A.LOG B.LOG", " Input File - B.LOG - Not Found\n", true,
         radioTemp},
        {"a missing first file", "B.LOG A.LOG", " Input File - B.LOG  - Not Found\n", true, ""},
        {"two blanks between names", "A.LOG  A.LOG", " Input File -   - Not Found\n", true,
         radioTemp},
        {"two blanks at the end", "A.LOG  ", " Input File -   - Not Found\n", true, radioTemp},
        {"a directory is no log file", "DIR", " Input File - DIR - Not Found\n", true, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile("A.LOG", radioLog);
        writeFile("KORVELIN.DAT", oldList);
        ::mkdir("DIR", 0755);
        TestRun run;
        EXPECT_EQ(run.run(c.tail), 1) << c.name;
        EXPECT_TRUE(joined(run.screen)
                        .ends_with(c.notFoundLine.substr(0, c.notFoundLine.size() - 1) +
                                   syntaxLine.substr(0, syntaxLine.size() - 1)))
            << c.name << "\n"
            << run.screen;
        EXPECT_TRUE(run.screen.ends_with(c.notFoundLine + syntaxLine)) << c.name << "\n"
                                                                       << run.screen;
        EXPECT_EQ(readFile("KORVELIN.DAT"), oldList) << c.name;
        EXPECT_EQ(exists("TEMP.$$$"), c.tempFileStays) << c.name;
        if (c.tempFileStays) {
            EXPECT_EQ(readFile("TEMP.$$$"), c.tempFile) << c.name;
        }
        EXPECT_EQ(directoryNames().size(), c.tempFileStays ? 4u : 3u) << c.name;
    }
}

TEST(BuilderCommandLine, NoArgumentClearsAndShowsOnlyTheSyntax) {
    TempDir dir;
    TestRun run;
    run.b.screen.terminal = true;
    EXPECT_EQ(run.run(""), 1);
    EXPECT_EQ(run.screen, "\x1b[H\x1b[2J Input File -  - Not Found\n" + syntaxLine);
    EXPECT_TRUE(directoryNames().empty());
}

TEST(BuilderCommandLine, TheEleventhNameIsNeverOpened) {
    TempDir dir;
    std::string tail;
    for (char c = 'A'; c <= 'J'; ++c) {
        writeFile(std::string(1, c) + ".LOG",
                  crlf({std::string("Station ") + c, std::to_string(6000 + c), "~", "=End="}));
        tail += std::string(1, c) + ".LOG ";
    }
    tail += "MISSING.LOG";
    TestRun run;
    EXPECT_EQ(run.run(tail), 0) << run.screen;
    std::string expected;
    for (char c = 'A'; c <= 'J'; ++c)
        expected += std::to_string(6000 + c) + "  - Station " + c + "\r\n";
    EXPECT_EQ(readFile("KORVELIN.DAT"), expected + "\r\n\r\n");
}

// A general error: the error line, one key, then the end of a run (the
// temporary file deleted, the time shown), exit status 1.
struct FailureCase {
    const char* name;
    std::int64_t writableBytes; // -1: no limit
    int errorNumber;
    int step;
};

void expectGeneralError(const FailureCase& c, TestRun& run) {
    EXPECT_EQ(run.run("A.LOG"), 1) << c.name;
    std::string errorLine =
        "ERROR # " + std::to_string(c.errorNumber) + " IN LINE # " + std::to_string(c.step) + " \n";
    std::size_t at = run.screen.find(errorLine);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.screen;
    EXPECT_EQ(run.screen.substr(at + errorLine.size()),
              "Time - 0 minutes and 0 Seconds" + std::string(20, ' ') + "\n")
        << c.name;
    EXPECT_EQ(run.keysLeft(), "") << c.name << ": the key was read";
    EXPECT_EQ(readFile("KORVELIN.DAT"), oldList) << c.name;
    EXPECT_FALSE(exists("TEMP.$$$")) << c.name;
}

TEST(BuilderFailure, AGeneralErrorLeavesTheOldList) {
    const std::int64_t tempBytes = radioTemp.size() + 4;
    FailureCase cases[] = {
        {"disk full at the first entry", 10, common::failDiskFull, builder::stepWriteEntry},
        {"disk full at the trailer of the temporary file",
         static_cast<std::int64_t>(radioTemp.size()), common::failDiskFull,
         builder::stepWriteTrailer},
        {"disk full at the first list line", tempBytes + 5, common::failDiskFull,
         builder::stepWriteList},
        {"disk full at the list trailer", tempBytes + 46, common::failDiskFull,
         builder::stepWriteListTrailer},
    };
    for (const FailureCase& c : cases) {
        TempDir dir;
        writeFile("A.LOG", radioLog);
        writeFile("KORVELIN.DAT", oldList);
        TestRun run("k");
        common::limitWrittenBytesForTesting(c.writableBytes);
        expectGeneralError(c, run);
        common::limitWrittenBytesForTesting(-1);
        EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.LOG", "KORVELIN.DAT"})) << c.name;
    }
}

TEST(BuilderFailure, AReadOnlyListIsAGeneralError) {
    TempDir dir;
    writeFile("A.LOG", radioLog);
    writeFile("KORVELIN.DAT", oldList);
    ::chmod("KORVELIN.DAT", 0444);
    TestRun run("k");
    expectGeneralError({"read-only list", -1, common::failPermission, builder::stepCreateList},
                       run);
    struct stat info;
    ASSERT_EQ(::stat("KORVELIN.DAT", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.LOG", "KORVELIN.DAT"}));
}

TEST(BuilderFailure, ATemporaryFileThatCannotBeMade) {
    TempDir dir;
    writeFile("A.LOG", radioLog);
    writeFile("KORVELIN.DAT", oldList);
    ::mkdir("TEMP.$$$", 0755);
    TestRun run; // no key waiting: the end of the input counts as one
    EXPECT_EQ(run.run("A.LOG"), 1);
    EXPECT_EQ(run.screen, "ERROR # 70 IN LINE # 190 \nTime - 0 minutes and 0 Seconds" +
                              std::string(20, ' ') + "\n");
    EXPECT_EQ(readFile("KORVELIN.DAT"), oldList);
}

TEST(BuilderFailure, AListOfAnotherCaseIsReplacedUnderItsName) {
    TempDir dir;
    writeFile("A.LOG", radioLog);
    writeFile("korvelin.dat", oldList);
    TestRun run;
    EXPECT_EQ(run.run("A.LOG"), 0);
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.LOG", "korvelin.dat"}));
    EXPECT_EQ(readFile("korvelin.dat"),
              "9535  - Radio Example\r\n11720 - Radio Example\r\n\r\n\r\n");
}

// The stop for exhausted text memory: the text in the colours of the moment,
// the list untouched, the temporary file left on disk.
TEST(BuilderMemory, ExhaustedTextMemoryStopsTheRun) {
    const std::string stop = "Too many entries - reduce number of .LOG files";
    struct Case {
        const char* name;
        std::size_t budget;
        std::string before; // the screen text just before the stop
        std::string tempFile;
    } cases[] = {
        {"the heading of the first file", 30, "", ""},
        {"the entry line", 40, "READING -  A.LOG" + std::string(20, ' '), ""},
        {"the heading of reading back", 60, "9535  - Radio Example        ",
         "9535  - Radio Example        \r\n\r\n\r\n"},
        {"the sort's echo", 80, "SORTING..... " + std::string(20, ' '),
         "9535  - Radio Example        \r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile("A.LOG", crlf({"Radio Example", "9535", "~", "=End="}));
        writeFile("KORVELIN.DAT", oldList);
        TestRun run;
        run.b.textBudget = c.budget;
        EXPECT_EQ(run.run("A.LOG"), 1) << c.name;
        EXPECT_TRUE(joined(run.screen).ends_with(c.before + stop)) << c.name << "\n" << run.screen;
        EXPECT_EQ(readFile("KORVELIN.DAT"), oldList) << c.name;
        EXPECT_TRUE(exists("TEMP.$$$")) << c.name;
        EXPECT_EQ(readFile("TEMP.$$$"), c.tempFile) << c.name;
    }
}

TEST(BuilderMemory, ReadingBackEndsWhereALineFindsNoRoom) {
    TempDir dir;
    TestRun run;
    builder::BuilderState& b = run.b;
    b.tempFileName = "TEMP.$$$";
    b.textBudget = 100;
    ASSERT_EQ(common::createForWriting(b.tempFile, b.tempFileName), 0);
    common::writeText(b.tempFile,
                      "9535  - A   \r\n\r\n" + std::string(200, '7') + "\r\n6000  - B\r\n");
    builder::readBackEntries(b);
    EXPECT_EQ(b.entryCount, 1);
    EXPECT_EQ(b.entryLines[1], "9535  - A");
    EXPECT_EQ(b.entryValues[1], 9535);
    EXPECT_EQ(b.textHeld, 9u);
    EXPECT_EQ(b.input.fd, -1) << "the temporary file is closed";
}

} // namespace
