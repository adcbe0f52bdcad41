// The command line, the syntax line, the general error and the stop for
// exhausted text memory, each with what it leaves on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "common/files.h"
#include "fixture.h"

using namespace buildertest;

namespace {

const std::string syntaxLine = " Syntax:  KORVELIN file1.log [file2.log]....[file9.log]\n";
const std::string oldList = "9535  - Old Station\r\n\r\n\r\n";
const std::string radioLog = crlf({"Radio Example", "9535  x", "11720 x", "~", "=End="});
// Each line is 31 bytes: six columns of frequency, a dash and a blank, 21 columns of station name,
// CR LF. The two together make the 62 bytes on which the disk limits below are built.
const std::string radioTemp = "9535  - Radio Example        \r\n11720 - Radio Example        \r\n";

// How many descriptors of this process are open on a file of that name.
int descriptorsOn(const std::string& name) {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The error overload keeps a descriptor that goes away during the walk from throwing; the
        // slash in the comparison keeps a longer name with the same ending from counting.
        std::error_code error;
        std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (!error && target.ends_with("/" + name)) ++count;
    }
    return count;
}

// A name takes the one blank after it along, and each further blank becomes a name of its own:
// "A.LOG  B.LOG" gives "A.LOG ", " " and "B.LOG". Splitting ends at ten names, so of the twelve
// letters K and L are missing.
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

// The message prints the name with the blank it kept, so a missing B.LOG shows two blanks before
// the dash when another name follows and one when it is the last. With "A.LOG  A.LOG" the second
// name is a single blank, and that is the file not found.
TEST(BuilderCommandLine, MissingFilesEndWithTheSyntaxLine) {
    struct Case {
        const char* name;
        const char* tail;
        std::string notFoundLine;
    } cases[] = {
        {"no argument", "", " Input File -  - Not Found\n"},
        {"a missing second file", "A.LOG B.LOG", " Input File - B.LOG - Not Found\n"},
        {"a missing first file", "B.LOG A.LOG", " Input File - B.LOG  - Not Found\n"},
        {"two blanks between names", "A.LOG  A.LOG", " Input File -   - Not Found\n"},
        {"two blanks at the end", "A.LOG  ", " Input File -   - Not Found\n"},
        {"a directory is no log file", "DIR", " Input File - DIR - Not Found\n"},
        {"an option the builder does not know", "--BOGUS", " Input File - --BOGUS - Not Found\n"},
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
        // The temporary file, made before the first name is opened, goes
        // with the run.
        EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.LOG", "DIR", "KORVELIN.DAT"}))
            << c.name;
    }
}

// A run without arguments ends before it touches the temporary file, so one that stands there,
// perhaps in use by another run, keeps its bytes.
TEST(BuilderCommandLine, NoArgumentLeavesATemporaryFileOfAnotherRunAlone) {
    TempDir dir;
    writeFile("TEMP.$$$", radioTemp);
    TestRun run;
    EXPECT_EQ(run.run(""), 1);
    EXPECT_EQ(readFile("TEMP.$$$"), radioTemp);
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
    // The values follow the letter code: A is 65 and gives 6065, J gives 6074. They rise with the
    // file names, so the sorted list has the order of the command line.
    for (char c = 'A'; c <= 'J'; ++c) {
        writeFile(std::string(1, c) + ".LOG",
                  crlf({std::string("Station ") + c, std::to_string(6000 + c), "~", "=End="}));
        tail += std::string(1, c) + ".LOG ";
    }
    tail += "MISSING.LOG";
    TestRun run;
    // The list of the ten is written, and the run says what it did not read.
    EXPECT_EQ(run.run(tail), 1) << run.screen;
    std::string expected;
    for (char c = 'A'; c <= 'J'; ++c)
        expected += std::to_string(6000 + c) + "  - Station " + c + "\r\n";
    EXPECT_EQ(readFile("KORVELIN.DAT"), expected + "\r\n\r\n");
    EXPECT_TRUE(run.screen.ends_with(" Not read: the names after the tenth (MISSING.LOG)\n"))
        << run.screen;
}

// One run at a time in a folder: a run that finds the folder taken says so
// and makes nothing until the other lets it go; a run without arguments
// neither waits nor makes anything.
TEST(BuilderFolder, ARunWaitsForTheRunBeforeIt) {
    TempDir dir;
    writeFile("A.LOG", radioLog);
    writeFile("KORVELIN.DAT", oldList);
    common::FolderLock other; // another run's lock, through a descriptor of its own
    ASSERT_EQ(common::lockFolder(other, ".", false), common::LockResult::taken);
    TestRun waiting;
    int status = -1;
    std::thread run([&] { status = waiting.run("A.LOG"); });
    TestRun bare;
    // This one runs in the test's own thread while the folder is still locked: if it waited, it
    // would not return, as the unlock comes after it.
    EXPECT_EQ(bare.run(""), 1);
    // Time for the waiting run to come as far as the lock, so that a file made too early would be
    // there for the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.LOG", "KORVELIN.DAT"}))
        << "nothing is made while the other run holds the folder";
    EXPECT_EQ(readFile("KORVELIN.DAT"), oldList);
    // Unlock before join, or the thread waits for the lock and the test for the thread. The status
    // is read only after join, which makes the thread's write visible here.
    common::unlockFolder(other);
    run.join();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(waiting.screen.starts_with(
        " Waiting for another KORVELIN run in this folder......\nREADING -  A.LOG"))
        << waiting.screen;
    EXPECT_EQ(readFile("KORVELIN.DAT"),
              "9535  - Radio Example\r\n11720 - Radio Example\r\n\r\n\r\n");
    EXPECT_EQ(common::lockFolder(other, ".", false), common::LockResult::taken)
        << "the run let the folder go";
}

// The temporary file is read back from the file the run wrote, even when its
// name has come to stand for another file meanwhile.
TEST(BuilderFolder, ReadingBackTakesTheFileWrittenNotTheName) {
    TempDir dir;
    TestRun run;
    builder::BuilderState& b = run.b;
    b.tempFileName = "TEMP.$$$";
    ASSERT_EQ(common::createForWriting(b.tempFile, b.tempFileName), 0);
    ASSERT_EQ(common::writeText(b.tempFile, radioTemp), 0);
    // Deleting removes only the name; the open descriptor still reaches the written entries. The
    // new file under the old name holds blank lines alone, so reading it would give a count of 0
    // instead of 2.
    ASSERT_EQ(::unlink("TEMP.$$$"), 0);
    writeFile("TEMP.$$$", "\r\n\r\n");
    builder::readBackEntries(b);
    ASSERT_EQ(b.entryCount, 2);
    // Entries count from 1, and the blanks that fill the name to 21 columns are dropped on the way
    // in.
    EXPECT_EQ(b.entryLines[1], "9535  - Radio Example");
    EXPECT_EQ(b.entryLines[2], "11720 - Radio Example");
}

// A general error: the error line, one key, then the end of a run (the
// temporary file deleted, the time shown), exit status 1.
struct FailureCase {
    const char* name;
    std::int64_t writableBytes; // -1: no limit
    int errorNumber;
    int step;
};

// Expects a folder with A.LOG and the old list, and a run whose disk limit, if it has one, is set
// already: writableBytes is not used here. All the screen after the error line is compared with
// the time line, so nothing else may follow. Returns void because ASSERT_NE leaves the function
// with a plain return.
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
    // One limit covers both files in the order they are written. The temporary file takes 62 bytes
    // of entries and 4 of trailer, 66 in all; the list then takes two lines of 23 bytes and its
    // trailer. So 10 stops in the first entry, 62 at the first trailer, 71 inside the first list
    // line and 112, which is 66 + 46, at the list trailer.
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
        common::DiskRoom room{c.writableBytes};
        // The state keeps only a pointer, so room has to live until the run is over.
        run.b.diskRoom = &room;
        expectGeneralError(c, run);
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

// The old list is found whatever the case of its name. On a file system that tells cases apart, a
// second file KORVELIN.DAT beside it would show in the directory names.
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
// the list untouched, the temporary file gone with the run.
TEST(BuilderMemory, ExhaustedTextMemoryStopsTheRun) {
    const std::string stop = "Too many entries - reduce number of .LOG files";
    struct Case {
        const char* name;
        std::size_t budget;
        std::string before; // the screen text just before the stop
    } cases[] = {
        {"the heading of the first file", 30, ""},
        {"the entry line", 40, "READING -  A.LOG" + std::string(20, ' ')},
        {"the heading of reading back", 60, "9535  - Radio Example        "},
        {"the sort's echo", 80, "SORTING..... " + std::string(20, ' ')},
    };
    // Each larger budget lets the run come further: 30 stops it at the first heading, 40 after
    // that heading, 60 once the entry is echoed, 80 under the sorting heading. The stop is the
    // last text on the screen, with no time line after it.
    for (const Case& c : cases) {
        TempDir dir;
        writeFile("A.LOG", crlf({"Radio Example", "9535", "~", "=End="}));
        writeFile("KORVELIN.DAT", oldList);
        TestRun run;
        run.b.textBudget = c.budget;
        EXPECT_EQ(run.run("A.LOG"), 1) << c.name;
        EXPECT_TRUE(joined(run.screen).ends_with(c.before + stop)) << c.name << "\n" << run.screen;
        EXPECT_EQ(readFile("KORVELIN.DAT"), oldList) << c.name;
        EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.LOG", "KORVELIN.DAT"})) << c.name;
    }
}

TEST(BuilderMemory, ReadingBackEndsWhereALineFindsNoRoom) {
    TempDir dir;
    TestRun run;
    builder::BuilderState& b = run.b;
    b.tempFileName = "TEMP.$$$";
    b.textBudget = 100;
    ASSERT_EQ(common::createForWriting(b.tempFile, b.tempFileName), 0);
    // The first line keeps 9 bytes after its blanks are dropped, leaving 91 of the 100. The empty
    // line gives no entry, 200 sevens do not fit, and the line for 6000 behind them is not taken
    // although it would fit.
    common::writeText(b.tempFile,
                      "9535  - A   \r\n\r\n" + std::string(200, '7') + "\r\n6000  - B\r\n");
    builder::readBackEntries(b);
    EXPECT_EQ(b.entryCount, 1);
    EXPECT_EQ(b.entryLines[1], "9535  - A");
    EXPECT_EQ(b.entryValues[1], 9535);
    EXPECT_EQ(b.textHeld, 9u);
    EXPECT_EQ(descriptorsOn("TEMP.$$$"), 0) << "the temporary file is closed";
}

} // namespace
