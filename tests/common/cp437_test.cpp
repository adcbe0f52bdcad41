/*
 * Checks the translation between code page 437 bytes and Unicode in both directions. Single codes
 * are compared with a table of known characters, then codes 1 to 255 are run through
 * cp437ToUnicode and through UTF-8 and back. The last test feeds utf8ToCp437 with text that has no
 * counterpart or is malformed.
 */
#include <gtest/gtest.h>
#include <set>

#include "common/cp437.h"

namespace {

TEST(Cp437, KnownCodesMapToTheirUnicode) {
    struct Case {
        unsigned char code;
        char32_t unicode;
    } cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
        {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
        {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0xAB, U'\u00BD'},
        {0xAF, U'\u00BB'}, {0xB5, U'\u2561'}, {0xC6, U'\u255E'}, {0xC9, U'\u2554'},
        {0xCD, U'\u2550'}, {0xBB, U'\u2557'}, {0xBA, U'\u2551'}, {0xC8, U'\u255A'},
        {0xBC, U'\u255D'}, {0xC4, U'\u2500'}, {0xDF, U'\u2580'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::cp437ToUnicode(c.code), c.unicode) << "code " << int(c.code);
}

// Code 0 is left out because it shows as a space, just as 0x20 does, and would break the count of
// distinct forms.
TEST(Cp437, NoCodeReachesTheTerminalAsAControlCharacter) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        char32_t u = common::cp437ToUnicode(static_cast<unsigned char>(code));
        // The second range is DEL and the C1 controls, 0x7F to 0x9F; 0xA0, the form of code 0xFF,
        // is just past it.
        EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "code " << code;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 255u) << "codes 1-255 have distinct forms";
    // A schedule line holding ESC, CR and BEL shows their graphic forms.
    EXPECT_EQ(common::cp437ToUtf8("a\x1B[2J\r\a"), "a\u2190[2J\u266A\u2022");
}

// Code 0 would come back as 0x20, so the string starts at 1.
TEST(Cp437, EveryCodeSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int code = 1; code < 256; ++code)
        all += static_cast<char>(code);
    EXPECT_EQ(common::utf8ToCp437(common::cp437ToUtf8(all)), all);
}

TEST(Cp437, Utf8TextIntoTheCodePage) {
    struct Case {
        const char* utf8;
        const char* cp437;
    } cases[] = {
        {"plain", "plain"}, {"caf\u00E9", "caf\x82"}, {"\u2554\u2550\u2557", "\xC9\xCD\xBB"},
        {"\u20AC", "?"},                      // the euro sign is not in the set
        {"\xFF", "?"},                        // not UTF-8
        {"\xC3", "?"},                        // cut short
        {"\xE2\x95", "??"}, {"\t\n", "\t\n"}, // control characters stay themselves
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

} // namespace
