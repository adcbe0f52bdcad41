// Reading lists whatever the length of their rows: a long field is cut and
// its row kept, with every field after it.
#include <gtest/gtest.h>

#include "../viewer/support.h"
#include "importer/list.h"
#include "support.h"

namespace {

using importertest::row;

TEST(LongFields, AreCutAndTheRowKept) {
    viewertest::ScratchFolder folder;
    // 1 << 20 is 1,048,576 characters, far more than any field keeps.
    const std::string megabyte(1 << 20, 'r');
    struct Case {
        const char* name;
        std::string row;
        // The long name is cut to the 21 characters of the field: "Radio " has 6, which leaves
        // room for 15 of the letters.
        std::string station; // as kept
    } cases[] = {
        {"remarks of a megabyte", "9400;1200-1300;;G;Radio Remark;E;Eu;" + megabyte + ";1;;",
         "Radio Remark"},
        {"remarks of a megabyte and dates after them",
         "9410;1200-1300;;G;Radio Dates;E;Eu;" + megabyte + ";1;0101;3112", "Radio Dates"},
        {"a station name of a megabyte", "9420;1200-1300;;G;Radio " + megabyte + ";E;Eu;;1;;",
         "Radio " + std::string(15, 'r')},
        {"remarks of 100 KiB, over the line limit",
         "9430;1200-1300;;G;Radio Long;E;Eu;" + std::string(100 * 1024, 'x') + ";1;;",
         "Radio Long"},
    };
    std::vector<std::string> rows;
    for (const Case& c : cases)
        rows.push_back(c.row);
    // An ordinary row at the end shows that the reader finds the start of the next line again
    // after the long ones.
    rows.push_back(row("9440", "1200-1300", "", "G", "Radio After", "E"));
    importertest::writeList("LIST.CSV", rows);
    importer::ImporterState s;
    s.options.listPath = "LIST.CSV";
    std::string message;
    ASSERT_TRUE(importer::readList(s, message)) << message;
    EXPECT_EQ(s.rowsRead, static_cast<int>(rows.size()));
    // Lists every refused row with its reason before the size check below ends the test.
    for (const importer::BadRow& bad : s.badRows)
        ADD_FAILURE() << "line " << bad.line << ": " << bad.reason;
    ASSERT_EQ(s.broadcasts.size(), rows.size());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(s.broadcasts[k].line, static_cast<int>(k) + 2) << cases[k].name;
        EXPECT_EQ(s.broadcasts[k].khz, 9400 + 10 * static_cast<int>(k)) << cases[k].name;
        EXPECT_EQ(s.broadcasts[k].stationName, cases[k].station) << cases[k].name;
        // In the row with the long station name the language comes after the cut field, so this
        // also proves that the later fields keep their places.
        EXPECT_EQ(s.broadcasts[k].languageCodes, std::vector<std::string>{"E"}) << cases[k].name;
    }
    EXPECT_EQ(s.broadcasts.back().stationName, "Radio After");
}

} // namespace
