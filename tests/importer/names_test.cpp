/*
 * Checks how names and frequencies from the list are turned into text that fits the fixed columns
 * of a schedule file. Names pass through several steps: conversion to code page 437, shortening
 * into a station field that still reads as a station line, and the choice of differing fields for
 * differing stations. Most tests run a table of inputs, and beside the exact text they test the
 * rules that hold for any input, such as the width limit and the line kind reported by
 * common::lineKind.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/schedule.h"
#include "importer/names.h"

namespace {

// The encoding is judged for the text as a whole: bytes that form valid UTF-8 throughout are
// decoded as such, otherwise each byte is one Latin-1 letter. In "Caf\xC3\xA9 \xE9" the lone last
// byte spoils the UTF-8, so C3 and A9 become "A" and "(c)" instead of one letter.
TEST(Cp437, LatinLettersTakeTheirCodePageFormOrAClosePlainOne) {
    struct Case {
        // Some cases hold UTF-8 bytes here, in spite of the name.
        const char* latin1;
        const char* cp437;
    };
    // Many literals are split after an escape because a hex escape takes in every hex digit that
    // follows. "\xE1dio" would read the "d" as part of the number; closing the string first ends
    // it.
    const Case cases[] = {
        {"R\xE1"
         "dio Clube do Par\xE1",
         "R\xA0"
         "dio Clube do Par\xA0"}, // á is 160 in both
        {"Espa\xF1"
         "a",
         "Espa\xA4"
         "a"}, // ñ
        {"Nemzetis\xE9"
         "gi R\xE1"
         "di\xF3",
         "Nemzetis\x82"
         "gi R\xA0"
         "di\xA2"},
        {"\xD6"
         "sterreich \xFC"
         "ber",
         "\x99"
         "sterreich \x81"
         "ber"}, // Ö ü
        {"Stra\xDF"
         "e",
         "Stra\xE1"
         "e"}, // ß
        {"R\xE1"
         "dio Pir\xE2"
         "mide",
         "R\xA0"
         "dio Pir\x83"
         "mide"}, // â
        {"\xC2"
         "ngulo",
         "Angulo"}, // Â is not in the set
        {"S\xE3"
         "o Paulo",
         "Sao Paulo"}, // ã
        {"T\xF8"
         "rshavn",
         "Torshavn"}, // ø
        {"\xC6"
         "gir \xDE"
         "or",
         "\x92"
         "gir Thor"}, // Æ is, Þ is not
        {"Tab\tand\x01"
         "control",
         "Tab and control"},
        {"No\xA0"
         "break",
         "No break"},
        {"plain ASCII ;:~", "plain ASCII ;:~"},
        // A list saved again as UTF-8.
        {"R\xC3\xA1"
         "dio Pir\xC3\xA2"
         "mide",
         "R\xA0"
         "dio Pir\x83"
         "mide"},
        {"S\xC3\xA3"
         "o Paulo",
         "Sao Paulo"},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "?\xA2"
         "d?"}, // letters beyond Latin-1
        {"\xCE\xA3"
         "igma",
         "\xE4"
         "igma"}, // a Greek letter the set has
        // Not UTF-8 after all: every byte is Latin-1.
        {"Caf\xC3\xA9 \xE9", "CafA(c) \x82"},
        {"\xC3", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importer::listTextToCp437(c.latin1), c.cp437) << c.latin1;
}

// A leading word with a digit or a plus sign moves behind the name, and where no other word is
// left, "Station" goes in front. It also goes before names that begin with signs such as "~", "=",
// ":" or "@". What is then too long is shortened to 21 characters: "Israeli Navy Haifa 4XZ" has
// 22, so the name gives up one letter and the call sign none.
TEST(StationName, EveryNameReadsAsAStationLine) {
    struct Case {
        const char* name;
        const char* field;
    };
    const Case cases[] = {
        {"Radio Example", "Radio Example"},
        {"  Radio Example  ", "Radio Example"},
        {"3AC Radio Monaco", "Radio Monaco 3AC"},
        {"9VF209 Meteo Fax", "Meteo Fax 9VF209"},
        {"4XZ Israeli Navy Haifa", "Israeli Navy Haif 4XZ"}, // the call sign stays whole
        {"+49 Radio", "Radio +49"},
        {"1 2 3 Radio", "Radio 1 2 3"},
        {"1000", "Station 1000"},
        {"~Tilde", "Station ~Tilde"},
        {"=Equals", "Station =Equals"},
        {":Colon", "Station :Colon"},
        {"@home", "Station @home"},
        {"Radio =End= Test", "Radio =end= Test"},
        {"China National Radio 1 Beijing", "China Nat R 1 Beijing"},
        {"China National Radio 11", "China Nat. Radio 11"}, // common words shortened first
        {"San Francisco Radio CWP", "San Francisco R. CWP"},
        {"Stornoway Coastguard Wx", "Stornoway Coastgd Wx"},
        {"Voice of the Islamic Republic of Iran", "Voice of the Isl Iran"}, // the end kept
        {"\x99"
         "sterreich",
         "\x99"
         "sterreich"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        std::string field = importer::readableStationName(c.name);
        EXPECT_EQ(field, c.field) << c.name;
        EXPECT_LE(field.size(), importer::stationFieldWidth) << c.name;
        // A blank name gives an empty field, which is no station line and so is not asked for its
        // kind.
        if (!field.empty()) {
            EXPECT_EQ(common::lineKind(field), common::LineKind::station) << c.name;
        }
    }
}

// Fields are equal exactly when the whole names are equal. A name that fits as it stands has first
// claim on its text, even when it comes last in the list, as "China National Radio" does.
TEST(StationName, DistinctStationsKeepDistinctFields) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // whole names
        std::vector<std::string> fields; // their fields, in the same order
    };
    const Case cases[] = {
        {"China National Radio",
         {"China National Radio 1", "China National Radio 11", "China National Radio 13",
          "China National Radio 6", "China National Radio"},
         {"China Nat. Radio 1", "China Nat. Radio 11", "China Nat. Radio 13", "China Nat. Radio 6",
          "China National Radio"}},
        {"a name that fits keeps it",
         {"CROSS La Garde Radio", "CROSS La Garde Radio Wx"},
         {"CROSS La Garde Radio", "CROSS La Garde R. Wx"}},
        {"the same station twice", {"Radio A", "Radio A"}, {"Radio A", "Radio A"}},
        {"later forms where the first is shared",
         {"Voice of the Islamic Republic of Iran", "Voice of the Islamic Resistance of Iran"},
         {}},
        {"a number where every form is shared",
         {"Abcdefghijklmnopqrstuvwxyz 1", "Abcdefghijklmnopqrstuvwxyz 2", "Abcdefghijklmnopqrstu"},
         {"Abcdefghijklmnopqrs 1", "Abcdefghijklmnopqrs 2", "Abcdefghijklmnopqrstu"}},
    };
    for (const Case& c : cases) {
        // The views point into the strings of the case, which have to stay alive and unchanged
        // while they are in use.
        std::vector<std::string_view> names(c.names.begin(), c.names.end());
        std::vector<std::string> fields = importer::distinctStationFields(names);
        ASSERT_EQ(fields.size(), c.names.size()) << c.what;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            EXPECT_LE(fields[k].size(), importer::stationFieldWidth) << c.what;
            EXPECT_EQ(common::lineKind(fields[k]), common::LineKind::station) << c.what;
            // Compares each pair once, in both directions: equal names must share a field, and
            // different names must not.
            for (std::size_t j = 0; j < k; ++j)
                EXPECT_EQ(fields[j] == fields[k], c.names[j] == c.names[k])
                    << c.what << ": " << c.names[j] << " and " << c.names[k];
        }
        // A case without expected fields leaves the exact wording open; the rules checked above
        // still apply to it.
        if (!c.fields.empty()) {
            EXPECT_EQ(fields, c.fields) << c.what;
        }
    }
}

TEST(StationName, ManyNamesThatShareEveryFormGetNumbersOfTheirOwn) {
    // Long names that differ only after the field's width: one keeps the cut
    // name, each of the others needs a number, and ten and a hundred cut the
    // name shorter than nine does.
    std::vector<std::string> names;
    for (int k = 0; k < 300; ++k)
        names.push_back("Abcdefghijklmnopqrstuvwxyz" + std::to_string(k));
    // It ends in " 2", the form a numbered name takes, so the numbering has to step over 2.
    names.push_back("Abcdefghijklmnopqrs 2"); // a field that fits, taken before any number
    // Made only after the last push_back, since growing the vector can move the strings and leave
    // earlier views dangling.
    std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::string> fields = importer::distinctStationFields(views);
    ASSERT_EQ(fields.size(), names.size());
    std::set<std::string> seen;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        EXPECT_LE(fields[k].size(), importer::stationFieldWidth) << names[k];
        EXPECT_EQ(common::lineKind(fields[k]), common::LineKind::station) << names[k];
        // insert reports false for a text already in the set, which finds a shared field without
        // comparing all pairs.
        EXPECT_TRUE(seen.insert(fields[k]).second) << names[k] << " shares " << fields[k];
    }
    EXPECT_EQ(fields.back(), "Abcdefghijklmnopqrs 2");
    EXPECT_EQ(seen.count("Abcdefghijklmnopqrs 3"), 1u);
    // A blank and three digits leave 21 - 4 = 17 letters of the name; one digit leaves 19.
    EXPECT_EQ(seen.count("Abcdefghijklmnopq 300"), 1u);
}

// Each marker is put in lower case, which keeps the length and the readable text. In "=End=End="
// the middle sign belongs to both markers, so a search that went on behind the whole first one
// would miss the second.
TEST(EndMarker, NoLineButTheLastStopsTheBuilder) {
    EXPECT_EQ(importer::withoutEndMarker("a =End= b =End="), "a =end= b =end=");
    EXPECT_EQ(importer::withoutEndMarker("=End=End="), "=end=end="); // the two share a sign
    EXPECT_EQ(importer::withoutEndMarker("=end="), "=end=");
}

// At most five characters fit, so decimals are given up until the text does. 100.25 needs six and
// becomes "100.3"; 6218.6 needs six and becomes "6219". Halves round up, as 2310.5 to "2311"
// shows. The result is empty when no useful text is left: 99999.6 rounds to the six digits of
// 100000, and 0.001 would round to zero.
TEST(FrequencyField, TheShortestTextThatLeavesABlankInSixColumns) {
    struct Case {
        double khz;
        const char* field;
    };
    const Case cases[] = {{9535, "9535"},   {16.3, "16.3"},     {19.58, "19.58"},
                          {66.66, "66.66"}, {100.25, "100.3"},  {2310.5, "2311"},
                          {6218.6, "6219"}, {18900.2, "18900"}, {20047.7, "20048"},
                          {99999, "99999"}, {99999.6, ""},      {100000, ""},
                          {0.5, "0.5"},     {0.001, ""},        {0, ""},
                          {28536, "28536"}, {4750.01, "4750"}};
    for (const Case& c : cases) {
        std::string field = importer::frequencyFieldOf(c.khz);
        EXPECT_EQ(field, c.field) << c.khz;
        EXPECT_LT(field.size(), importer::frequencyFieldWidth) << c.khz;
    }
}

} // namespace
