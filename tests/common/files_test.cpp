/*
 * Exercises reading, writing, replacing and looking up files against a real file system. The
 * fixture makes a scratch folder the working directory, so tests use bare names and check the
 * outcome with plain streams, stat and shell commands. Reading goes through a LineReader that is
 * opened and then asked for lines until a failure code comes back. Writing goes through a
 * LineWriter, either straight into the file or into a replacement that has to be committed. The
 * working directory belongs to the whole process, so these tests cannot share a process in
 * parallel.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/signals.h"
#include "common/text.h"

namespace {

// Each test runs in a fresh directory of its own.
class FilesTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be an array that
        // can be changed.
        char pattern[] = "/tmp/torv-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        // The old directory is kept because chdir acts on the whole process and would otherwise
        // carry over into later tests.
        ASSERT_EQ(::getcwd(previous, sizeof previous), previous);
        ASSERT_EQ(::chdir(directory.c_str()), 0);
    }
    // Steps out of the folder first, then removes it by the absolute path that SetUp stored.
    void TearDown() override {
        ASSERT_EQ(::chdir(previous), 0);
        std::string command = "rm -rf '" + directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file when the caller goes on.
    static void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a test that expects "" needs
    // another check that the file exists.
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string directory;
    char previous[4096];
};

using Lines = std::vector<std::pair<std::string, bool>>; // line, reached the end

// Every line a reader gives, with whether it was the last, until a read
// fails; that failure in failure.
Lines readAllLines(common::LineReader& reader, int& failure) {
    // The reader is opened by the caller, who can set its limits first. The read that fails adds
    // no line.
    Lines got;
    for (;;) {
        std::string line;
        bool end = false;
        if ((failure = common::readLine(reader, line, end))) return got;
        got.emplace_back(line, end);
    }
}

// Opens a reader with its default limits. If the open fails, the result is empty and finalFailure
// holds the code from the open, not from a read.
Lines readAll(const std::string& name, int& finalFailure) {
    common::LineReader reader;
    Lines lines;
    finalFailure = common::openForReading(reader, name);
    if (finalFailure) return lines;
    for (;;) {
        std::string line;
        bool end = false;
        finalFailure = common::readLine(reader, line, end);
        if (finalFailure) break;
        lines.emplace_back(line, end);
    }
    common::closeReader(reader);
    return lines;
}

// The end is told together with the last line, not by the read after it: "a\nb\n" gives b with
// true, and the next read fails with failPastEnd. An empty file has no line to carry the mark, so
// its first read fails.
TEST_F(FilesTest, EveryReadTellsWhetherItReachedTheEnd) {
    struct Case {
        const char* name;
        // A std::string can hold a NUL. The case with one passes the length 4, as the literal
        // would otherwise stop at "a".
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"CR LF lines", "a\r\nb\r\n", {{"a", false}, {"b", true}}},
        {"LF lines", "a\nb\n", {{"a", false}, {"b", true}}},
        {"no final line end", "a\nb", {{"a", false}, {"b", true}}},
        {"two empty lines", "\r\n\r\n", {{"", false}, {"", true}}},
        {"a trailer after an entry",
         "9535  - X\r\n\r\n\r\n",
         {{"9535  - X", false}, {"", false}, {"", true}}},
        {"a lone CR stays in the line", "a\rb\r\n", {{"a\rb", true}}},
        {"only the CR before LF goes", "a\r\r\n", {{"a\r", true}}},
        {"a NUL byte is kept", std::string("a\0b\n", 4), {{std::string("a\0b", 3), true}}},
        {"a CR at the very end stays", "a\nb\r", {{"a", false}, {"b\r", true}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        write("T.LOG", c.bytes);
        int failure = 0;
        EXPECT_EQ(readAll("T.LOG", failure), c.expected) << c.name;
        EXPECT_EQ(failure, common::failPastEnd) << c.name << ": reading past the end";
    }
}

// The file comes to about 1.6 MB, some 25 read pieces. The lengths change with i % 97, so the
// piece borders fall at many different places within lines.
TEST_F(FilesTest, LinesAcrossTheReadBufferComeOutWhole) {
    std::string bytes;
    Lines expected;
    for (int i = 0; i < 30000; ++i) {
        std::string line = std::to_string(i) + std::string(i % 97, 'x');
        // Lines whose number divides by 3 end in LF, the others in CR LF, so both ends are mixed
        // in one file.
        bytes += line + (i % 3 ? "\r\n" : "\n");
        expected.emplace_back(line, false);
    }
    std::string longLine(common::longestKeptLine, 'L'); // as long as a line is kept
    bytes += longLine + "\r\n";
    expected.emplace_back(longLine, true);
    write("BIG.LOG", bytes);
    int failure = 0;
    EXPECT_EQ(readAll("BIG.LOG", failure), expected);
    EXPECT_EQ(failure, common::failPastEnd);
}

// The file is read in pieces of 64 KiB: a CR LF whose CR ends one piece
// and whose LF starts the next still ends the line, without its CR.
TEST_F(FilesTest, ACrLfAcrossTwoPiecesEndsTheLine) {
    constexpr std::size_t piece = 1 << 16;
    struct Case {
        const char* name;
        std::string first; // the lines before the one whose CR ends the piece
    } cases[] = {
        {"the first line", ""},
        {"after a short line", std::string(100, 'a') + "\n"},
        {"after a CR LF line", std::string(7, 'a') + "\r\n"},
    };
    for (const Case& c : cases) {
        // Places the CR at the last byte of the piece. With 101 bytes before it, 65536 - 1 - 101 =
        // 65434 letters follow, the CR is byte 65536 and the LF opens the next piece.
        std::string split(piece - 1 - c.first.size(), 'b');
        write("T.LOG", c.first + split + "\r\nc\r\n");
        Lines expected;
        // The line before the split is expected without its end: "aaaaaaa\r\n" is cut at the CR
        // and leaves seven letters.
        if (!c.first.empty())
            expected.emplace_back(c.first.substr(0, c.first.find_first_of("\r\n")), false);
        expected.emplace_back(split, false);
        expected.emplace_back("c", true);
        int failure = 0;
        EXPECT_EQ(readAll("T.LOG", failure), expected) << c.name;
    }
}

// Trailing blanks go before the lookup, so a name of blanks becomes empty, while a blank inside
// the name stays. A name without a match comes back in its own spelling, less the trailing blanks.
TEST_F(FilesTest, NamesAreLookedUpWithoutTrailingBlanksAndIgnoringCase) {
    write("asia.log", "x\n");
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    write("sub/Europe.Log", "x\n");
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"asia.log", "asia.log"},        {"asia.log  ", "asia.log"},
        {"ASIA.LOG ", "asia.log"},       {"sub/EUROPE.LOG", "sub/Europe.Log"},
        {"MISSING.LOG ", "MISSING.LOG"}, {"   ", ""},
        {"A.LOG B.LOG", "A.LOG B.LOG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::resolveFileName(c.name), c.expected) << c.name;
    EXPECT_TRUE(common::fileExists("ASIA.LOG "));
    EXPECT_FALSE(common::fileExists("AFRICA.LOG"));
}

// A missing folder on the way has a code of its own; a missing file, an empty name and a folder in
// place of the file share another.
TEST_F(FilesTest, OpenFailuresHaveThePlatformCodes) {
    ASSERT_EQ(::mkdir("adir", 0755), 0);
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"MISSING.LOG", common::failMissingFile},
        {"", common::failMissingFile},
        {"nodir/X.LOG", common::failMissingDirectory},
        {"adir", common::failMissingFile},
    };
    for (const Case& c : cases) {
        common::LineReader reader;
        EXPECT_EQ(common::openForReading(reader, c.name), c.expected) << c.name;
        // Closing is also done here on a reader whose open has failed.
        common::closeReader(reader);
    }
    EXPECT_EQ(common::deleteFile("MISSING.LOG"), common::failMissingFile);
}

// An existing file keeps its spelling on disk whatever case the caller uses. writeLine adds CR LF,
// writeText adds nothing, so "tail" ends the file without a line end.
TEST_F(FilesTest, CreatingReplacesTheCaseInsensitiveMatchAndEndsLinesWithCrLf) {
    write("korvelin.dat", "old contents\r\n");
    common::LineWriter writer;
    ASSERT_EQ(common::createForWriting(writer, "KORVELIN.DAT "), 0);
    EXPECT_EQ(common::writeLine(writer, "9535  - Radio Example"), 0);
    EXPECT_EQ(common::writeText(writer, "tail"), 0);
    EXPECT_EQ(common::closeWriter(writer), 0);
    EXPECT_EQ(read("korvelin.dat"), "9535  - Radio Example\r\ntail");
    // With a second file, ls would print two names and the comparison would fail.
    EXPECT_EQ(std::system("test \"$(ls)\" = korvelin.dat"), 0) << "no second file of another case";

    // The same writer is used again once it has been closed.
    ASSERT_EQ(common::createForWriting(writer, "NEW.TXT"), 0);
    EXPECT_EQ(common::closeWriter(writer), 0);
    EXPECT_EQ(read("NEW.TXT"), "");
    // The deletion also proves that the empty file was there, since read gives "" for a missing
    // one too. The small letters show that deleting looks names up like opening does.
    EXPECT_EQ(common::deleteFile("new.txt"), 0);
    EXPECT_FALSE(common::fileExists("NEW.TXT"));
}

// The system lets root write to a file of mode 0444, and a rename over it depends on the folder's
// permissions. The refusal therefore has to come from the file's mode, for a direct write and for
// a replacement alike.
TEST_F(FilesTest, AReadOnlyFileIsRefusedEvenToTheSuperuser) {
    write("KORVELIN.DAT", "old\r\n");
    ASSERT_EQ(::chmod("KORVELIN.DAT", 0444), 0);
    common::LineWriter writer;
    EXPECT_EQ(common::createForWriting(writer, "KORVELIN.DAT"), common::failPermission);
    EXPECT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), common::failPermission);
    EXPECT_EQ(read("KORVELIN.DAT"), "old\r\n");
}

// New lines go to another file until commitReplacement puts it in place, so a reader sees the old
// contents or the new ones, not a mixture.
TEST_F(FilesTest, AReplacementTakesThePlaceOfTheOldFileOnlyWhenCommitted) {
    write("KORVELIN.DAT", "old\r\n");
    ASSERT_EQ(::chmod("KORVELIN.DAT", 0640), 0);
    common::LineWriter writer;
    ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
    EXPECT_EQ(common::writeLine(writer, "new"), 0);
    EXPECT_EQ(read("KORVELIN.DAT"), "old\r\n") << "not replaced before the commit";
    EXPECT_EQ(common::commitReplacement(writer), 0);
    EXPECT_EQ(read("KORVELIN.DAT"), "new\r\n");
    // The contents arrive in a new file, so the mode 0640 has to be carried over to it.
    struct stat info;
    ASSERT_EQ(::stat("KORVELIN.DAT", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the list keeps its permissions";

    // After a commit the writer can start another replacement. Abandoning that one removes its
    // file and leaves the list as last committed.
    ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
    EXPECT_EQ(common::writeLine(writer, "abandoned"), 0);
    common::abandonReplacement(writer);
    EXPECT_EQ(read("KORVELIN.DAT"), "new\r\n");
    EXPECT_EQ(std::system("test $(ls | wc -l) -eq 1"), 0) << "no stray file is left";
}

// The room stands in for free disk space. "12345" takes 7 of the 10 bytes with its CR LF, and the
// 3 left do not hold the 7 of the next line.
TEST_F(FilesTest, AFullDiskFailsTheWriteAndLeavesTheOldFile) {
    write("KORVELIN.DAT", "old\r\n");
    common::LineWriter writer;
    ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
    common::DiskRoom room{10};
    writer.room = &room;
    EXPECT_EQ(common::writeLine(writer, "12345"), 0);
    EXPECT_EQ(common::writeLine(writer, "67890"), common::failDiskFull);
    // This line needs 3 bytes, no more than the first one left of the room, yet it is refused
    // because the writer keeps its failure.
    EXPECT_EQ(common::writeLine(writer, "x"), common::failDiskFull) << "the failure stays";
    // The commit gives back the earlier failure instead of putting a half-written list in place.
    EXPECT_EQ(common::commitReplacement(writer), common::failDiskFull);
    EXPECT_EQ(read("KORVELIN.DAT"), "old\r\n");
    EXPECT_EQ(std::system("test $(ls | wc -l) -eq 1"), 0) << "the unfinished file is removed";
}

// The writers point to one DiskRoom, so what one writes is missing for the other: 7 and 5 bytes
// use up the 12.
TEST_F(FilesTest, WritersGivenOneRoomShareItAndOthersDoNot) {
    common::DiskRoom room{12};
    common::LineWriter first, second, free;
    ASSERT_EQ(common::createForWriting(first, "FIRST.LOG"), 0);
    ASSERT_EQ(common::createForWriting(second, "SECOND.LOG"), 0);
    ASSERT_EQ(common::createForWriting(free, "FREE.LOG"), 0);
    first.room = second.room = &room;
    EXPECT_EQ(common::writeLine(first, "12345"), 0); // 7 bytes with the line end
    EXPECT_EQ(common::writeLine(second, "123"), 0);  // 5 more: the room is used up
    EXPECT_EQ(room.bytes, 0);
    EXPECT_EQ(common::writeText(first, ""), 0) << "nothing written needs no room";
    EXPECT_EQ(common::writeText(second, "x"), common::failDiskFull);
    // This writer has had no failure of its own; it is refused because the shared room is at 0.
    EXPECT_EQ(common::writeText(first, "x"), common::failDiskFull);
    EXPECT_EQ(common::writeLine(free, std::string(100, 'x')), 0) << "a writer given no room";
    EXPECT_EQ(common::closeWriter(free), 0);
    EXPECT_EQ(read("FREE.LOG"), std::string(100, 'x') + "\r\n");
}

// On Linux /dev/full accepts an open and fails writes with the disk-full error, which tests the
// code without a DiskRoom.
TEST_F(FilesTest, TheRealDiskFullErrorHasItsCode) {
    common::LineWriter writer;
    ASSERT_EQ(common::createForWriting(writer, "/dev/full"), 0);
    // The error may show while writing or only when the last bytes go out at the close, so the
    // first failure of the two counts.
    int failure = common::writeLine(writer, std::string(100000, 'x'));
    if (!failure)
        failure = common::closeWriter(writer);
    else
        common::closeWriter(writer);
    EXPECT_EQ(failure, common::failDiskFull);
}

} // namespace

namespace {

// The path is matched part by part from the left, and each found part takes its spelling from the
// disk. Dots, ".." and doubled slashes stay as written. Once a part has no match, the rest stays
// as written too.
TEST_F(FilesTest, EachPartOfAPathIsMatchedIgnoringCase) {
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_EQ(::mkdir("sub/Deeper", 0755), 0);
    ASSERT_EQ(::mkdir("SUB2", 0755), 0);
    write("sub/a.log", "x\n");
    write("sub/Deeper/World.Log", "x\n");
    write("SUB2/B.LOG", "x\n");
    // Two names that differ only in case test the choice between them: neither is "both.LOG", and
    // BOTH.LOG sorts first because 'O' comes before 'o' in byte order.
    write("sub/Both.log", "x\n");
    write("sub/BOTH.LOG", "x\n");
    std::string here = directory; // an absolute path holds small letters too
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"SUB/A.LOG", "sub/a.log"},
        {"SUB/DEEPER/WORLD.LOG ", "sub/Deeper/World.Log"},
        {"sub2/b.log", "SUB2/B.LOG"},
        {"./SUB/A.LOG", "./sub/a.log"},
        {"SUB/../SUB/A.LOG", "sub/../sub/a.log"},
        {"SUB//A.LOG", "sub//a.log"},
        {"SUB/BOTH.LOG", "sub/BOTH.LOG"}, // the exact name first
        {"SUB/both.LOG", "sub/BOTH.LOG"}, // else the first in name order
        {"SUB/NEW.LOG", "sub/NEW.LOG"},   // to be created: the folder found, the name as written
        {"NODIR/A.LOG", "NODIR/A.LOG"},   // nothing matches: as written
        {"SUB/A.LOG/X", "sub/a.log/X"},
        {here + "/SUB/A.LOG", here + "/sub/a.log"},
        {common::toCapitals(here) + "/SUB/A.LOG", here + "/sub/a.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::resolveFileName(c.name), c.expected) << c.name;
}

// lineLimit counts the bytes without the line end. With cutLongLines set, "abcde" at a limit of 4
// gives "abcd" and the next read starts at the following line; without it the read fails with
// failTextSpace. In "abcd\r\r\n" the first CR is the fifth byte of the line, so it is cut, while
// the second belongs to the line end.
TEST_F(FilesTest, ALongLineIsCutOrRefusedWithoutBeingHeld) {
    struct Case {
        const char* name;
        std::size_t limit;
        bool cut;
        std::string bytes;
        Lines expected;
        int finalFailure;
    } cases[] = {
        {"a line at the limit is whole",
         4,
         true,
         "abcd\r\nxy\r\n",
         {{"abcd", false}, {"xy", true}},
         common::failPastEnd},
        {"its CR LF does not count",
         4,
         false,
         "abcd\r\nxy\n",
         {{"abcd", false}, {"xy", true}},
         common::failPastEnd},
        {"one more is cut, the rest read past",
         4,
         true,
         "abcde\r\nxy\r\n",
         {{"abcd", false}, {"xy", true}},
         common::failPastEnd},
        {"a lone CR past the limit is cut too",
         4,
         true,
         "abcd\r\r\nxy\n",
         {{"abcd", false}, {"xy", true}},
         common::failPastEnd},
        {"cut at the end of the file",
         4,
         true,
         "ab\nabcdefgh",
         {{"ab", false}, {"abcd", true}},
         common::failPastEnd},
        {"refused: the read fails",
         4,
         false,
         "ab\r\nabcde\r\nxy\r\n",
         {{"ab", false}},
         common::failTextSpace},
        {"a limit of 0 keeps empty lines only",
         0,
         false,
         "\r\nx\r\n",
         {{"", false}},
         common::failTextSpace},
    };
    for (const Case& c : cases) {
        write("T.LOG", c.bytes);
        common::LineReader reader;
        // The limits are set before the open, which leaves them in force.
        reader.lineLimit = c.limit;
        reader.cutLongLines = c.cut;
        ASSERT_EQ(common::openForReading(reader, "T.LOG"), 0) << c.name;
        int failure = 0;
        Lines got = readAllLines(reader, failure);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(failure, c.finalFailure) << c.name;
    }
}

TEST_F(FilesTest, AHugeLineIsReadPastInFixedPieces) {
    // A sparse file of 256 MiB of zeros with no line end, then a line: the
    // reader keeps the first 64 KiB of the long line, and the memory of the
    // process grows by no more than a few pieces of it.
    ASSERT_EQ(std::system("truncate -s 256M Z.LOG && printf '\\nlast\\n' >>Z.LOG"), 0);
    // On Linux ru_maxrss is in KiB and is a high-water mark, so memory that is freed again before
    // the second look still shows.
    auto peakKiB = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    long peakBefore = peakKiB();
    common::LineReader reader;
    ASSERT_EQ(common::openForReading(reader, "Z.LOG"), 0);
    std::string line;
    bool end = false;
    ASSERT_EQ(common::readLine(reader, line, end), 0);
    EXPECT_EQ(line, std::string(common::longestKeptLine, '\0'));
    // A string may reserve more than it holds as it grows; twice the kept length leaves room for
    // that.
    EXPECT_LE(line.capacity(), 2 * common::longestKeptLine);
    // The bound is 16 MiB, far below the 256 MiB that holding the line would take.
    EXPECT_LT(peakKiB() - peakBefore, 16 * 1024) << "KiB more at the peak";
    ASSERT_EQ(common::readLine(reader, line, end), 0);
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(end);
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a mistake
// here would hang the test. Names are asked for in small letters and stored in capitals, so the
// kind of file is checked on the name found. A link is judged by what it leads to.
TEST_F(FilesTest, WhatIsNotAPlainFileIsNotFoundAndNotWaitedOn) {
    ASSERT_EQ(::mkfifo("F.LOG", 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", "Z.LOG"), 0);
    ASSERT_EQ(::symlink("F.LOG", "L.LOG"), 0);
    ASSERT_EQ(::mkdir("D.LOG", 0755), 0);
    write("real.log", "x\r\n");
    ASSERT_EQ(::symlink("real.log", "R.LOG"), 0);
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"f.log", common::failMissingFile},    // a FIFO: open would wait for a writer
        {"z.log", common::failMissingFile},    // a device through a link
        {"l.log", common::failMissingFile},    // a FIFO through a link
        {"d.log", common::failMissingFile},    // a folder
        {"/dev/tty", common::failMissingFile}, // a terminal
        {"r.log", 0},                          // a plain file through a link
    };
    for (const Case& c : cases) {
        common::LineReader reader;
        EXPECT_EQ(common::openForReading(reader, c.name), c.expected) << c.name;
    }
}

// createForWriting has to put a fresh file under the name. Opening and emptying what is there
// would follow a link, or change the victim through its second name.
TEST_F(FilesTest, TheTemporaryFileNeverWritesThroughALinkOrASecondName) {
    struct Case {
        const char* name;
        const char* setup; // shell commands
    } cases[] = {
        {"a link to a file", "ln -s victim TEMP.TMP"},
        {"a dangling link", "ln -s missing/victim TEMP.TMP"},
        {"a second name of the file", "ln victim TEMP.TMP"},
        {"a file of that name", "printf old >TEMP.TMP"},
    };
    for (const Case& c : cases) {
        // Each case starts from an emptied folder. The victim has no line end, so its contents
        // compare equal to the bare word.
        ASSERT_EQ(std::system("rm -rf ./* && printf precious >victim"), 0);
        ASSERT_EQ(std::system(c.setup), 0) << c.name;
        common::LineWriter writer;
        ASSERT_EQ(common::createForWriting(writer, "temp.tmp"), 0) << c.name;
        EXPECT_EQ(common::writeLine(writer, "entry"), 0);
        EXPECT_EQ(common::closeWriter(writer), 0);
        EXPECT_EQ(read("victim"), "precious") << c.name;
        EXPECT_EQ(read("TEMP.TMP"), "entry\r\n") << c.name;
        struct stat info;
        // lstat looks at the name itself; stat would follow a link that was left in place and
        // report its target.
        ASSERT_EQ(::lstat("TEMP.TMP", &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.name;
        // A count of 1 shows that the name no longer shares its file with the victim.
        EXPECT_EQ(info.st_nlink, 1u) << c.name;
    }
}

// Unlike createForWriting above, a replacement follows links and renews the file at their end. A
// relative link counts from its own folder: lists/link.dat points to real.dat, which means
// lists/real.dat. A dangling link gets its target created.
TEST_F(FilesTest, AReplacementThroughALinkReplacesItsTarget) {
    struct Case {
        const char* name;
        const char* setup;  // shell commands
        const char* target; // the file that gets the new contents
        const char* after;  // every name in the folder afterwards
    } cases[] = {
        {"a link in the folder", "printf old >real.dat && ln -s real.dat KORVELIN.DAT", "real.dat",
         ". ./KORVELIN.DAT ./real.dat"},
        {"a link to another folder",
         "mkdir lists && printf old >lists/real.dat && ln -s lists/real.dat KORVELIN.DAT",
         "lists/real.dat", ". ./KORVELIN.DAT ./lists ./lists/real.dat"},
        {"a link to a link",
         "mkdir lists && printf old >lists/real.dat && ln -s real.dat lists/link.dat && "
         "ln -s lists/link.dat KORVELIN.DAT",
         "lists/real.dat", ". ./KORVELIN.DAT ./lists ./lists/link.dat ./lists/real.dat"},
        {"a dangling link", "ln -s new.dat KORVELIN.DAT", "new.dat", ". ./KORVELIN.DAT ./new.dat"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(std::system("rm -rf ./*"), 0);
        ASSERT_EQ(std::system(c.setup), 0) << c.name;
        common::LineWriter writer;
        ASSERT_EQ(common::openReplacement(writer, "korvelin.dat"), 0) << c.name;
        EXPECT_EQ(common::writeLine(writer, "new"), 0);
        EXPECT_EQ(common::commitReplacement(writer), 0) << c.name;
        EXPECT_EQ(read(c.target), "new\r\n") << c.name;
        struct stat info;
        ASSERT_EQ(::lstat("KORVELIN.DAT", &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.name << ": the link stays";
        // tr turns the line ends of the sorted list into blanks, one after the last name too, so
        // the expected text gets a blank at its end.
        std::string check =
            std::string("test \"$(find . | sort | tr '\\n' ' ')\" = '") + c.after + " '";
        EXPECT_EQ(std::system(check.c_str()), 0) << c.name << ": no other file is made or left";
    }
}

// The writer's destructor removes the replacement when neither a commit nor an abandon has come
// before it.
TEST_F(FilesTest, AWriterThatGoesUncommittedTakesItsReplacementAlong) {
    write("KORVELIN.DAT", "old\r\n");
    {
        common::LineWriter writer;
        ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
        EXPECT_EQ(common::writeLine(writer, "half"), 0);
        // The two names are the list and its replacement, which lies in the same folder while it
        // is written.
        EXPECT_EQ(std::system("test $(ls | wc -l) -eq 2"), 0) << "the replacement is being written";
    }
    EXPECT_EQ(read("KORVELIN.DAT"), "old\r\n");
    EXPECT_EQ(std::system("test $(ls | wc -l) -eq 1"), 0) << "the replacement is gone";
}

} // namespace

namespace {

// A file cannot be renamed over a folder. The open and the writing still succeed, so the caller
// learns of it from commitReplacement, which also removes the replacement.
TEST_F(FilesTest, AFolderOfTheListsNameFailsTheCommitAndStays) {
    ASSERT_EQ(::mkdir("KORVELIN.DAT", 0755), 0);
    write("KORVELIN.DAT/inside", "x");
    common::LineWriter writer;
    ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
    EXPECT_EQ(common::writeLine(writer, "new"), 0);
    EXPECT_EQ(common::commitReplacement(writer), common::failPermission);
    EXPECT_EQ(read("KORVELIN.DAT/inside"), "x");
    EXPECT_EQ(std::system("test \"$(ls)\" = KORVELIN.DAT"), 0) << "no stray file is left";
}

} // namespace

namespace {

// With a separator set, fields are cut first and the line limit applies to what is left.
// "abc;def;ghi" with limits 2 and 5 becomes "ab;de;gh" and then "ab;de". The separators do not
// count towards a field but do count towards the line.
TEST_F(FilesTest, ALineIsCutFieldByFieldAndTheFieldsAfterALongOneKept) {
    // Were the line limit applied to the raw bytes, the fields 2 and 3 behind this one would be
    // lost; cut to 8 letters, the whole line is 14 bytes and fits in 64.
    const std::string huge(1 << 20, 'r'); // a megabyte, over the line limit itself
    struct Case {
        const char* name;
        std::size_t fieldLimit;
        std::size_t lineLimit;
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"fields within the limit stay whole",
         3,
         64,
         "abc;de;\r\nx;y\r\n",
         {{"abc;de;", false}, {"x;y", true}}},
        {"a long field is cut, the next kept",
         3,
         64,
         "abcdef;gh;ijklmn\r\nz\n",
         {{"abc;gh;ijk", false}, {"z", true}}},
        {"its CR LF does not count", 3, 64, "abcd\r\nabc\r\n", {{"abc", false}, {"abc", true}}},
        {"a CR inside a cut field goes with it", 3, 64, "abc\rd;e\r\n", {{"abc;e", true}}},
        {"a lone CR at the end of the file stays", 3, 64, "ab\r", {{"ab\r", true}}},
        {"a megabyte's field is read past",
         8,
         64,
         "1;" + huge + ";2;3\r\nnext\r\n",
         {{"1;rrrrrrrr;2;3", false}, {"next", true}}},
        {"the line limit holds after the cut", 2, 5, "abc;def;ghi\r\n", {{"ab;de", true}}},
        {"empty fields", 2, 64, ";;\r\n;abc\r\n", {{";;", false}, {";ab", true}}},
    };
    for (const Case& c : cases) {
        write("T.CSV", c.bytes);
        common::LineReader reader;
        reader.fieldSeparator = ';';
        reader.fieldLimit = c.fieldLimit;
        reader.lineLimit = c.lineLimit;
        ASSERT_EQ(common::openForReading(reader, "T.CSV"), 0) << c.name;
        int failure = 0;
        Lines got = readAllLines(reader, failure);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(failure, common::failPastEnd) << c.name;
    }
}

// The system's error decides the text when there is one, since failPermission can stand for
// several causes. With 0 the failure code supplies a text of its own.
TEST_F(FilesTest, FailuresTellTheSystemsReason) {
    struct Case {
        int failure;
        int systemError;
        const char* reason;
    } cases[] = {
        {common::failPermission, EISDIR, "Is a directory"},
        {common::failPermission, 0, "Permission denied"},
        {common::failDeviceIo, EIO, "Input/output error"},
        {common::failDiskFull, 0, "No space left on device"},
        {common::failMissingFile, 0, "No such file or directory"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::reasonOf(c.failure, c.systemError), c.reason) << c.failure;

    // A folder where the file should go: the commit says so.
    ASSERT_EQ(::mkdir("D.TXT", 0755), 0);
    common::LineWriter writer;
    ASSERT_EQ(common::openReplacement(writer, "D.TXT"), 0);
    int failure = common::commitReplacement(writer);
    EXPECT_EQ(common::reasonOf(failure, writer.systemError), "Is a directory");
    // A folder opened as a list.
    common::LineReader reader;
    // The code for a folder is the one for a missing file, so systemError is what tells the two
    // apart.
    failure = common::openForReading(reader, "D.TXT");
    EXPECT_EQ(common::reasonOf(failure, reader.systemError), "Is a directory");
    // The same reader is used again, so the reason of the failure before must not linger.
    failure = common::openForReading(reader, "MISSING.TXT");
    EXPECT_EQ(common::reasonOf(failure, reader.systemError), "No such file or directory");
}

TEST_F(FilesTest, ReplacementsSideBySideAreAllRemovedByASignal) {
    // Three replacements open at once, one committed: a signal that ends the
    // program takes the two others along, and the old files stay.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        write(name, "old\r\n");
    // The signal ends the process that gets it, so the replacements are opened in a child and the
    // parent looks at what is left.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The handler is installed in the child only; the test program keeps its own signal
        // handling.
        common::catchEndingSignals(common::endBySignal);
        common::LineWriter a, b, c;
        bool opened = common::openReplacement(a, "A.TXT") == 0 &&
                      common::openReplacement(b, "B.TXT") == 0 &&
                      common::openReplacement(c, "C.TXT") == 0;
        common::writeLine(a, "new");
        common::writeLine(b, "new");
        common::writeLine(c, "new");
        // Exit code 2 means the preparation failed, and 3 that the signal did not end the child.
        // _exit runs no destructors, so the writers cannot tidy up in place of the handler.
        if (!opened || common::commitReplacement(b) != 0) ::_exit(2);
        ::raise(SIGTERM);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child has to die of SIGTERM itself, as a shell or parent expects, not exit with a code
    // after the clean-up.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(read("A.TXT"), "old\r\n");
    // B was committed before the signal, so its new contents stay.
    EXPECT_EQ(read("B.TXT"), "new\r\n");
    EXPECT_EQ(read("C.TXT"), "old\r\n");
    EXPECT_EQ(std::system("test $(ls | wc -l) -eq 3"), 0) << "no replacement is left";
}

} // namespace
