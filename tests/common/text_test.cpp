#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "common/text.h"

namespace {

TEST(NumericValue, ReadsTheNumberAtTheStartOfAText) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"9535  - Radio Example", 9535},
        {"11 75 ", 1175},     // blanks between digits do not separate numbers
        {" \t\r\n42", 42},    // blanks, tabs, CR and LF skipped before
        {"1\t2\r3\n4", 1234}, // and inside
        {"-10 ", -10},
        {"- 10", -10},
        {"+7", 7},
        {"8 ", 8},
        {"5.5", 5.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1.", 1},
        {"12.5.6", 12.5}, // a second point ends the number
        {"1E3", 1000},
        {"1e3", 1000},
        {"2D2", 200},
        {"2d-1", 0.2},
        {"1.5E+2", 150},
        {"1 E 2", 100},
        {"3E", 3}, // an exponent mark without digits is not read
        {"3E+", 3},
        {"3Ex", 3},
        {"7-", 7}, // a sign after digits ends the number
        {"------", 0},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"E5", 0},
        {".", 0},
        {"-", 0},
        {"+-5", 0},
        {"0", 0},
        {"007", 7},
        {"9535- ", 9535},
        {"123456789012345", 123456789012345},   // the longest whole number read at once
        {"1234567890123456", 1234567890123456}, // one digit more
        {"12345678901234567891", 12345678901234567891.0},
        {"9535  5", 95355}, // digits after blanks go on
        {"26000 .5", 26000.5},
        {"9535 e2", 953500},
        {"6000\t- Radio", 6000},
        // Around the whole-number reading: what follows the digits decides.
        {"123456789012345.5", 123456789012345.5},
        {"123456789012345 6", 1234567890123456},
        {"12345 E2", 1234500},
        {"12345 .5", 12345.5},
        {"77\t", 77},
        {"12\r\n", 12},
        {"42x", 42},
        {"0000000000000001", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(common::numericValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumericValue, HugeNumbersSaturateInsteadOfFailing) {
    EXPECT_TRUE(std::isinf(common::numericValue("1E999999999999999999")));
    EXPECT_GT(common::numericValue("1E999999999999999999"), 0);
    EXPECT_LT(common::numericValue("-1E400"), 0);
    EXPECT_TRUE(std::isinf(common::numericValue(std::string(500, '9'))));
    EXPECT_EQ(common::numericValue("1E-999999"), 0);
}

TEST(NumberText, BlankOrMinusNoLeadingZeroNoTrailingZeros) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0.5, " .5"},
        {1.5, " 1.5"},
        {-0.5, "-.5"},
        {62, " 62"},
        {0, " 0"},
        {-10, "-10"},
        {-1, "-1"},
        {2.5, " 2.5"},
        {-2.5, "-2.5"},
        {30, " 30"},
        {615, " 615"},
        {0.25, " .25"},
        {123456, " 123456"},
        {-0.0, " 0"},
        // Whole numbers are shown with all their digits up to 15 of them.
        {999999999999999, " 999999999999999"},
        {-123456789012345, "-123456789012345"},
        {1e15, " 1E+15"},
        {1234567.5, " 1234568"},
        {0.1, " .1"},
        {512000, " 512000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::numberText(c.value), c.expected) << c.value;
}

// A program that has taken a locale with a decimal comma (the viewer takes
// the user's) still reads and writes numbers with a point. The locale is
// made for the test with localedef; where that cannot be done, the test is
// skipped.
TEST(NumberText, APointInALocaleWithADecimalComma) {
    char folder[] = "/tmp/numbers-locale-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    std::string made = std::string(folder) + "/de_DE.UTF-8";
    std::string command = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
    bool haveLocale = std::system(command.c_str()) == 0 && ::setenv("LOCPATH", folder, 1) == 0 &&
                      std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    char comma[8] = "";
    if (haveLocale) std::snprintf(comma, sizeof comma, "%.1f", 0.5);
    if (haveLocale && std::string(comma) == "0,5") {
        EXPECT_EQ(common::numberText(0.5), " .5");
        EXPECT_EQ(common::numberText(-2.5), "-2.5");
        EXPECT_EQ(common::numberText(9535.1), " 9535.1");
        EXPECT_EQ(common::numberText(1e20), " 1E+20");
        EXPECT_EQ(common::numberText(12), " 12");
        EXPECT_DOUBLE_EQ(common::numericValue("9535.1 kHz"), 9535.1);
        EXPECT_DOUBLE_EQ(common::numericValue("1.5E3"), 1500);
    }
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!haveLocale || std::string(comma) != "0,5")
        GTEST_SKIP() << "no locale with a decimal comma could be made here";
}

TEST(FixedField, CutsOrFillsWithBlanks) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* expected;
    } cases[] = {
        {"9535", 6, "9535  "},
        {"11720 XX", 6, "11720 "},
        {"", 3, "   "},
        {"Radio Example", 21, "Radio Example        "},
        {"A station name longer than the field", 21, "A station name longer"},
        {"exact", 5, "exact"},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::fixedField(c.text, c.width), c.expected) << c.text;
}

TEST(WithoutTrailingBlanks, RemovesOnlyBlanksAtTheEnd) {
    EXPECT_EQ(common::withoutTrailingBlanks("9535  - Radio Example        "),
              "9535  - Radio Example");
    EXPECT_EQ(common::withoutTrailingBlanks("   "), "");
    EXPECT_EQ(common::withoutTrailingBlanks("a\t "), "a\t");
    EXPECT_EQ(common::withoutTrailingBlanks(" a b"), " a b");
}

// The blanks are found eight at a time from the end: texts of every length
// around the word size, with the last other character at every place.
TEST(WithoutTrailingBlanks, FindsTheLastOtherCharacterAtAnyPlace) {
    const char others[] = {'x', '\0', '\t', '\x1f', '\x21', '\xa0', '\xff'};
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t kept = 0; kept <= length; ++kept) {
            for (char other : others) {
                std::string text(length, ' ');
                for (std::size_t i = 0; i + 1 < kept; i += 3)
                    text[i] = 'a';
                if (kept > 0) text[kept - 1] = other;
                std::string name = "length " + std::to_string(length) + ", kept " +
                                   std::to_string(kept) + ", last byte " +
                                   std::to_string(static_cast<unsigned char>(other));
                ASSERT_EQ(common::lengthWithoutTrailingBlanks(text), kept) << name;
                ASSERT_EQ(common::withoutTrailingBlanks(text), text.substr(0, kept)) << name;
            }
        }
    }
}

TEST(ToCapitals, OnlyTheLettersAToZ) {
    EXPECT_EQ(common::toCapitals("asia.log \x82z{"), "ASIA.LOG \x82Z{");
}

// Lines are folded at the last blank that lets them fit; the rest goes on lines
// indented four blanks deeper; lines that fit, and words longer than a line, stay.
TEST(FoldedText, FoldsLongLinesAtBlanks) {
    struct Case {
        const char* text;
        const char* folded; // at 20 columns
    } cases[] = {
        {"", ""},
        {"short line\n", "short line\n"},
        {"exactly twenty chars\n", "exactly twenty chars\n"},
        {"one two three four five six\n", "one two three four\n    five six\n"},
        {"  left out: a b c d e f g h i j k l\n",
         "  left out: a b c d\n      e f g h i j k\n      l\n"},
        {"first\none two three four five six", "first\none two three four\n    five six"},
        {"a-word-longer-than-the-line and more\n", "a-word-longer-than-the-line\n    and more\n"},
        {"spaces before      the cut here\n", "spaces before\n    the cut here\n"},
        {"trailing blanks only                  \n", "trailing blanks only\n"},
        {"\n\n", "\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::foldedText(c.text, 20), c.folded) << c.text;
}

} // namespace
