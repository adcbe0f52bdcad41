#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/files.h"

namespace {

// Each test runs in a fresh directory of its own.
class FilesTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/torv-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        ASSERT_EQ(::getcwd(previous, sizeof previous), previous);
        ASSERT_EQ(::chdir(directory.c_str()), 0);
    }
    void TearDown() override {
        common::limitWrittenBytesForTesting(-1);
        ASSERT_EQ(::chdir(previous), 0);
        std::string command = "rm -rf '" + directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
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

TEST_F(FilesTest, EveryReadTellsWhetherItReachedTheEnd) {
    struct Case {
        const char* name;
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
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        write("T.LOG", c.bytes);
        int failure = 0;
        EXPECT_EQ(readAll("T.LOG", failure), c.expected) << c.name;
        EXPECT_EQ(failure, common::failPastEnd) << c.name << ": reading past the end";
    }
}

TEST_F(FilesTest, LinesAcrossTheReadBufferComeOutWhole) {
    std::string bytes;
    Lines expected;
    for (int i = 0; i < 30000; ++i) {
        std::string line = std::to_string(i) + std::string(i % 97, 'x');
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
        common::closeReader(reader);
    }
    EXPECT_EQ(common::deleteFile("MISSING.LOG"), common::failMissingFile);
}

TEST_F(FilesTest, CreatingReplacesTheCaseInsensitiveMatchAndEndsLinesWithCrLf) {
    write("korvelin.dat", "old contents\r\n");
    common::LineWriter writer;
    ASSERT_EQ(common::createForWriting(writer, "KORVELIN.DAT "), 0);
    EXPECT_EQ(common::writeLine(writer, "9535  - Radio Example"), 0);
    EXPECT_EQ(common::writeText(writer, "tail"), 0);
    EXPECT_EQ(common::closeWriter(writer), 0);
    EXPECT_EQ(read("korvelin.dat"), "9535  - Radio Example\r\ntail");
    EXPECT_EQ(std::system("test \"$(ls)\" = korvelin.dat"), 0) << "no second file of another case";

    ASSERT_EQ(common::createForWriting(writer, "NEW.TXT"), 0);
    EXPECT_EQ(common::closeWriter(writer), 0);
    EXPECT_EQ(read("NEW.TXT"), "");
    EXPECT_EQ(common::deleteFile("new.txt"), 0);
    EXPECT_FALSE(common::fileExists("NEW.TXT"));
}

TEST_F(FilesTest, AReadOnlyFileIsRefusedEvenToTheSuperuser) {
    write("KORVELIN.DAT", "old\r\n");
    ASSERT_EQ(::chmod("KORVELIN.DAT", 0444), 0);
    common::LineWriter writer;
    EXPECT_EQ(common::createForWriting(writer, "KORVELIN.DAT"), common::failPermission);
    EXPECT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), common::failPermission);
    EXPECT_EQ(read("KORVELIN.DAT"), "old\r\n");
}

TEST_F(FilesTest, AReplacementTakesThePlaceOfTheOldFileOnlyWhenCommitted) {
    write("KORVELIN.DAT", "old\r\n");
    ASSERT_EQ(::chmod("KORVELIN.DAT", 0640), 0);
    common::LineWriter writer;
    ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
    EXPECT_EQ(common::writeLine(writer, "new"), 0);
    EXPECT_EQ(read("KORVELIN.DAT"), "old\r\n") << "not replaced before the commit";
    EXPECT_EQ(common::commitReplacement(writer), 0);
    EXPECT_EQ(read("KORVELIN.DAT"), "new\r\n");
    struct stat info;
    ASSERT_EQ(::stat("KORVELIN.DAT", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the list keeps its permissions";

    ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
    EXPECT_EQ(common::writeLine(writer, "abandoned"), 0);
    common::abandonReplacement(writer);
    EXPECT_EQ(read("KORVELIN.DAT"), "new\r\n");
    EXPECT_EQ(std::system("test $(ls | wc -l) -eq 1"), 0) << "no stray file is left";
}

TEST_F(FilesTest, AFullDiskFailsTheWriteAndLeavesTheOldFile) {
    write("KORVELIN.DAT", "old\r\n");
    common::LineWriter writer;
    ASSERT_EQ(common::openReplacement(writer, "KORVELIN.DAT"), 0);
    common::limitWrittenBytesForTesting(10);
    EXPECT_EQ(common::writeLine(writer, "12345"), 0);
    EXPECT_EQ(common::writeLine(writer, "67890"), common::failDiskFull);
    EXPECT_EQ(common::writeLine(writer, "x"), common::failDiskFull) << "the failure stays";
    EXPECT_EQ(common::commitReplacement(writer), common::failDiskFull);
    EXPECT_EQ(read("KORVELIN.DAT"), "old\r\n");
    EXPECT_EQ(std::system("test $(ls | wc -l) -eq 1"), 0) << "the unfinished file is removed";
}

TEST_F(FilesTest, TheRealDiskFullErrorHasItsCode) {
    common::LineWriter writer;
    ASSERT_EQ(common::createForWriting(writer, "/dev/full"), 0);
    int failure = common::writeLine(writer, std::string(100000, 'x'));
    if (!failure)
        failure = common::closeWriter(writer);
    else
        common::closeWriter(writer);
    EXPECT_EQ(failure, common::failDiskFull);
}

} // namespace
