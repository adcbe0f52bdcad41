// Whole runs: log files in, the exact bytes of KORVELIN.DAT out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

using namespace buildertest;

namespace {

using Lines = std::vector<std::string>;

// A station block: station line, frequency lines, block end line.
Lines block(const std::string& station, const Lines& frequencies) {
    Lines lines{station};
    lines.insert(lines.end(), frequencies.begin(), frequencies.end());
    lines.push_back("~");
    return lines;
}

// Joins two runs of lines into a new one; the left side is taken by value, so both operands keep
// their lines. Lines is only another name for std::vector, so argument-dependent lookup would
// search std alone: the operator has to stay in a scope visible where it is used.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A log file of blocks, ended by the end marker line.
std::string logFile(const Lines& lines) {
    // The end marker also serves as the last line of the file, which a case below shows to be
    // passed over unread: a block end or a frequency standing there instead would be lost. Cases
    // about the last line call crlf themselves.
    return crlf(lines + Lines{"=End="});
}

// The frequency list of these entry lines.
std::string list(const Lines& entries) {
    return crlf(entries) + "\r\n\r\n";
}

// A grid of marks after the frequency field, as real schedule lines have.
const std::string grid = " EE                                     XX                              ";

// Blocks of one frequency each: station names S1, S2, ... on value 6000.
Lines sameValueBlocks(int from, int to) {
    Lines lines;
    for (int k = from; k <= to; ++k)
        lines = lines + block("S" + std::to_string(k), {"6000"});
    return lines;
}

Lines sameValueEntries(int from, int to) {
    Lines lines;
    for (int k = from; k <= to; ++k)
        lines.push_back("6000  - S" + std::to_string(k));
    return lines;
}

// count blocks, each one frequency 1000 + k under the station named
// prefix k.
Lines numberedBlocks(int count, const std::string& prefix = "B") {
    // Values rise with k, so sorting leaves the blocks in order. The case with 3001 of them wants
    // B1 to B3000 and no B3001; the one with 2999 stray lines before two blocks wants B1 alone, as
    // each stray line takes one of the 3000 slots.
    Lines lines;
    for (int k = 1; k <= count; ++k)
        lines = lines + block(prefix + std::to_string(k), {std::to_string(1000 + k)});
    return lines;
}

// Each is a station line and a block end line with nothing between. The case puts 3500 of them
// before one real block, more than the 3000 slots, and that block is still read.
Lines emptyBlocks(int count) {
    Lines lines;
    for (int k = 1; k <= count; ++k)
        lines = lines + block("Empty", {});
    return lines;
}

// Two blanks fill the six columns of the field only while the value has four digits, which holds
// up to k = 8999; the cases go to 3000.
Lines numberedEntries(int from, int to) {
    Lines lines;
    for (int k = from; k <= to; ++k)
        lines.push_back(std::to_string(1000 + k) + "  - B" + std::to_string(k));
    return lines;
}

// Entries B k and C k for k = 1 to count, in that order.
Lines interleaved(int count) {
    // Equal values keep the order of the command line, B before C. In the last case A.LOG gives
    // 2000 entries and B.LOG 3, which leaves 997 of the 3000 for C.LOG: pairs up to k = 997, then
    // the B entries alone from 998 to 2000.
    Lines lines;
    for (int k = 1; k <= count; ++k) {
        lines.push_back(std::to_string(1000 + k) + "  - B" + std::to_string(k));
        lines.push_back(std::to_string(1000 + k) + "  - C" + std::to_string(k));
    }
    return lines;
}

// One run: the files to make, the words after the program name and the exact bytes the list must
// hold, trailer included. A name on disk may differ from the command tail in case, and the tail
// may name a file more than once.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    const char* commandTail;
    std::string expectedList;
    int expectedStatus = 0; // 1: the run left entries out
};

// The character of code 1 stands in a literal of its own because a hex escape takes in all the hex
// digits that follow it, and 7000 would become part of it. Blanks between digits are skipped when
// a field is valued, so "11 75" counts as 1175 and sorts between 1000 and 2000; "------" has no
// digits, counts as 0 and comes first.
std::vector<Case> cases() {
    const std::string radioA =
        crlf({":A comment line", "Radio Example", "9535  " + grid, "11720 " + grid, "~", "=End="});
    const std::string sampleB = logFile(block("Sample Service", {"9535  " + grid}) +
                                        block("Radio Example", {"9535  " + grid}));
    // 1048576 letters, more than the text memory takes in one line. Reading of that file ends
    // there, the entries before it are kept, and the next file is read as usual.
    std::string hugeLine(1 << 20, 'x');
    // A repeat is looked for among the ten entries before it in sorted order, left-out ones
    // included. With Dup first and nine others between, the second Dup is ten places on and is
    // left out; with ten between it is eleven on and is written. With Dup twice at the start, then
    // nine others, the last Dup is eleven places from the first but ten from the second, which was
    // itself left out and still counts.
    return {
        {"worked example",
         {{"A.LOG", radioA}, {"B.LOG", sampleB}},
         "A.LOG B.LOG",
         list({"9535  - Radio Example", "9535  - Sample Service", "11720 - Radio Example"})},
        {"one blank at the end of the command tail is harmless",
         {{"A.LOG", radioA}},
         "A.LOG ",
         list({"9535  - Radio Example", "11720 - Radio Example"})},
        {"file names in small letters are found",
         {{"a.log", radioA}},
         "A.LOG",
         list({"9535  - Radio Example", "11720 - Radio Example"})},
        {"no entries: the trailer alone",
         {{"A.LOG", crlf({":only", ":comments", "=End="})}},
         "A.LOG",
         "\r\n\r\n"},
        {"an empty file yields nothing",
         {{"A.LOG", ""}, {"B.LOG", logFile(block("Next", {"7000"}))}},
         "A.LOG B.LOG",
         list({"7000  - Next"})},
        {"equal values keep command-line order, values compare as numbers",
         {{"A.LOG", logFile(block("Zulu", {"9535", "600"}))},
          {"B.LOG", logFile(block("Alpha", {"9535", "10000", "5000"}))}},
         "A.LOG B.LOG",
         list({"600   - Zulu", "5000  - Alpha", "9535  - Zulu", "9535  - Alpha", "10000 - Alpha"})},
        {"a repeat with nine entries between is left out",
         {{"A.LOG",
           logFile(block("Dup", {"6000"}) + sameValueBlocks(1, 9) + block("Dup", {"6000"}))}},
         "A.LOG",
         list(Lines{"6000  - Dup"} + sameValueEntries(1, 9))},
        {"a repeat with ten entries between is written",
         {{"A.LOG",
           logFile(block("Dup", {"6000"}) + sameValueBlocks(1, 10) + block("Dup", {"6000"}))}},
         "A.LOG",
         list(Lines{"6000  - Dup"} + sameValueEntries(1, 10) + Lines{"6000  - Dup"})},
        {"a repeat of a left-out repeat is recognised",
         {{"A.LOG", logFile(block("Dup", {"6000", "6000"}) + sameValueBlocks(1, 9) +
                            block("Dup", {"6000"}))}},
         "A.LOG",
         list(Lines{"6000  - Dup"} + sameValueEntries(1, 9))},
        {"the same file twice gives each line once",
         {{"A.LOG", radioA}},
         "A.LOG A.LOG",
         list({"9535  - Radio Example", "11720 - Radio Example"})},
        {"fields without a number have value 0 and come first",
         {{"A.LOG", logFile(block("Radio", {"9535", "------", "-", "+.e"}))}},
         "A.LOG",
         list({"------- Radio", "-     - Radio", "+.e   - Radio", "9535  - Radio"})},
        {"blanks inside the field do not separate numbers",
         {{"A.LOG", logFile(block("Radio", {"2000", "11 75 x", "1000"}))}},
         "A.LOG",
         list({"1000  - Radio", "11 75 - Radio", "2000  - Radio"})},
        {"blank-started lines give nothing, tab-started ones an entry",
         {{"A.LOG", logFile(block("Radio", {" 9535", "\t9535 x",
                                            "\x01"
                                            "7000"}))}},
         "A.LOG",
         list({"\x01"
               "7000 - Radio",
               "\t9535 - Radio"})},
        {"short and long fields are cut and filled",
         {{"A.LOG", logFile(block("A station line longer than 21 columns", {"95", "1234567"}))}},
         "A.LOG",
         list({"95    - A station line longer", "123456- A station line longer"})},
        {"station names keep inner blanks, lose trailing ones",
         {{"A.LOG", logFile(block("Voice  of   Test    ", {"9535"}))}},
         "A.LOG",
         list({"9535  - Voice  of   Test"})},
        {"=End= inside a block does not stop, between blocks it does",
         {{"A.LOG", crlf(block("Radio", {"6000", ":=End=", "7000 =End=", "8000"}) +
                         Lines{": the end =End= here", "Later", "9000", "~", "=End="})}},
         "A.LOG",
         list({"6000  - Radio", "7000 =- Radio", "8000  - Radio"})},
        {"=End= is matched in exact letters, in a station line too",
         {{"A.LOG", crlf(block("Radio", {"6000"}) + Lines{":=end="} + block("Other", {"7000"}) +
                         block("Station =End=", {"8000"}) + block("Never", {"9000"}))}},
         "A.LOG",
         list({"6000  - Radio", "7000  - Other"})},
        {"two block end lines: a station named ~",
         {{"A.LOG", logFile(block("Radio", {"6000"}) + Lines{"~", "7000", "~"})}},
         "A.LOG",
         list({"6000  - Radio", "7000  - ~"})},
        {"a stray frequency line between blocks gives nothing",
         {{"A.LOG", logFile(block("Radio", {"6000"}) + Lines{"5000"} + block("Next", {"7000"}))}},
         "A.LOG",
         list({"6000  - Radio", "7000  - Next"})},
        {"other lines and second station lines inside a block are passed over",
         {{"A.LOG", logFile(block("Radio", {"6000", ";other", "Second station", "", "7000"}))}},
         "A.LOG",
         list({"6000  - Radio", "7000  - Radio"})},
        {"the last line is never examined",
         {{"A.LOG", crlf(block("Radio", {"6000"}) + Lines{"Last", "7000"})},
          {"B.LOG", crlf({"Open", "8000", "~"})}},
         "A.LOG B.LOG",
         list({"6000  - Radio", "8000  - Open"})},
        {"a block open at the end of the file gives its entries",
         {{"A.LOG", crlf({"Open", "8000", "9000", ":last"})}},
         "A.LOG",
         list({"8000  - Open", "9000  - Open"})},
        {"LF-only files",
         {{"A.LOG", "Radio Example\n9535  x\n11720 x\n~\n=End=\n"}},
         "A.LOG",
         list({"9535  - Radio Example", "11720 - Radio Example"})},
        {"a line too long for the text memory ends only its file",
         {{"A.LOG",
           logFile(block("Radio", {"6000"}) + Lines{":" + hugeLine} + block("Lost", {"7000"}))},
          {"B.LOG",
           logFile(block("Next", {"8000", "-" + hugeLine, "9000"}) + block("Lost", {"7000"}))},
          {"C.LOG", logFile(block("Kept", {"5000"}))}},
         "A.LOG B.LOG C.LOG",
         list({"5000  - Kept", "6000  - Radio", "8000  - Next"})},
        {"3000 blocks of a file are read, the next is not",
         {{"A.LOG", logFile(numberedBlocks(3001))}},
         "A.LOG",
         list(numberedEntries(1, 3000))},
        {"lines between blocks use up slots",
         {{"A.LOG", logFile(Lines(2999, "5000") + numberedBlocks(2))}},
         "A.LOG",
         list(numberedEntries(1, 1))},
        {"blocks without entries use up no slot",
         {{"A.LOG", logFile(emptyBlocks(3500) + numberedBlocks(1))}},
         "A.LOG",
         list(numberedEntries(1, 1))},
        {"only the first 3000 entries of all files are read back",
         {{"A.LOG", logFile(numberedBlocks(2000))},
          {"B.LOG", logFile(block("B", {"900", "901", "902"}))},
          {"C.LOG", logFile(numberedBlocks(2000, "C"))}},
         "A.LOG B.LOG C.LOG",
         list(Lines{"900   - B", "901   - B", "902   - B"} + interleaved(997) +
              numberedEntries(998, 2000)),
         1},
    };
}

TEST(BuilderRun, WritesTheExactFrequencyList) {
    for (const Case& c : cases()) {
        TempDir dir;
        for (const auto& [name, bytes] : c.files)
            writeFile(name, bytes);
        // An old list is there from the start, so the comparison also proves that the run replaced
        // it, even when it has no entries to write.
        writeFile("KORVELIN.DAT", "old list\r\n");
        TestRun run;
        EXPECT_EQ(run.run(c.commandTail), c.expectedStatus) << c.name;
        EXPECT_EQ(readFile("KORVELIN.DAT"), c.expectedList) << c.name;
        EXPECT_FALSE(exists("TEMP.$$$")) << c.name;
    }
}

// What a run could not take, said after the elapsed time, a line each: the
// run fails, and the list of what it took is still written.
TEST(BuilderRun, SaysWhatItLeftOut) {
    const std::string time = "Time - 0 minutes and 0 Seconds" + std::string(20, ' ');
    // Exactly ten names, nine times A.LOG and once B.LOG, with a closing blank, so the next name
    // appended is the eleventh. In the last case they hold 9 x 600 + 300 = 5700 entries: 2700 are
    // past the 3000th, and without repeats 600 + 300 = 900 lines remain.
    const std::string manyNames = "A.LOG B.LOG A.LOG A.LOG A.LOG A.LOG A.LOG A.LOG A.LOG A.LOG ";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files; // name, blocks of three entries
        std::string commandTail;
        std::vector<std::string> notices;
        int listedEntries;
    } cases[] = {
        {"3000 entries fit", {{"A.LOG", 600}, {"B.LOG", 400}}, "A.LOG B.LOG", {}, 3000},
        {"entries past the 3000th from the last files",
         {{"A.LOG", 600}, {"B.LOG", 300}, {"C.LOG", 150}, {"D.LOG", 50}},
         "A.LOG B.LOG C.LOG D.LOG",
         {" Left out: 300 entries past the 3000th (from C.LOG D.LOG)"},
         3000},
        {"a file with no entries after the 3000th is not named",
         {{"A.LOG", 1000}, {"B.LOG", 1}, {"E.LOG", 0}},
         "A.LOG E.LOG B.LOG E.LOG",
         {" Left out: 3 entries past the 3000th (from B.LOG)"},
         3000},
        {"names after the tenth",
         {{"A.LOG", 1}, {"B.LOG", 1}},
         manyNames + "K.LOG L.LOG ",
         {" Not read: the names after the tenth (K.LOG L.LOG)"},
         6},
        {"both, a file named again named once",
         {{"A.LOG", 200}, {"B.LOG", 100}},
         manyNames + "K.LOG",
         {" Left out: 2700 entries past the 3000th (from A.LOG)",
          " Not read: the names after the tenth (K.LOG)"},
         900},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& [name, blocks] : c.files) {
            Lines lines;
            // The file name in the station keeps entries of different files apart, so none is
            // dropped as a repeat between them. With k up to 1000 the three values fall in
            // 1001-2000, 2001-3000 and 3001-4000 and do not meet.
            for (int k = 1; k <= blocks; ++k)
                lines = lines + block(name + std::to_string(k),
                                      {std::to_string(1000 + k), std::to_string(2000 + k),
                                       std::to_string(3000 + k)});
            writeFile(name, logFile(lines));
        }
        writeFile("KORVELIN.DAT", "old list\r\n");
        TestRun run;
        EXPECT_EQ(run.run(c.commandTail), c.notices.empty() ? 0 : 1) << c.name;
        std::string notices;
        for (const std::string& notice : c.notices)
            notices += "\n" + notice;
        // Without row breaks the notices must follow the time line directly, and with no notices
        // that line must be the last text.
        EXPECT_TRUE(joined(run.screen).ends_with(time + joined(notices))) << c.name;
        EXPECT_TRUE(run.screen.ends_with(notices + "\n"))
            << c.name << "\n"
            << run.screen.substr(run.screen.size() - 300);
        std::string written = readFile("KORVELIN.DAT");
        // Each line ends in one line feed, so the count is the entries plus the two empty trailer
        // lines, 3002 for a full list.
        std::size_t lines = std::count(written.begin(), written.end(), '\n');
        EXPECT_EQ(lines, static_cast<std::size_t>(c.listedEntries) + 2) << c.name;
        // The CR LF of the last entry and the two of the trailer make three in a row.
        EXPECT_TRUE(written.ends_with("\r\n\r\n\r\n")) << c.name;
        EXPECT_FALSE(exists("TEMP.$$$")) << c.name;
    }
}

} // namespace
