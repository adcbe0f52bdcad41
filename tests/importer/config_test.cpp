/*
 * Tests how the importer works out the settings that depend on the computer and its user: the
 * viewer's time offset, the zone label and the editor command. Most tests walk a table and pass
 * the row's values to one function, so they do not depend on the computer they run on. Two reach
 * the real system: one looks for programs on the PATH, the other sets TZ for the whole process,
 * asks for the zone through the C library and then puts TZ back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "importer/config.h"

namespace {

// The sign is turned round: hours west of UTC are positive, so CET, 3600 seconds east, gives "-1".
// The text has at most three characters, which leaves no room for "-5.5"; whole hours are given
// then, and exact is false. 5:30 east gives "-5" and 9:30 "-9", while 5:45 gives "-6" and 12:45
// "-13".
TEST(Offset, TheNearestValueTheViewerCanRead) {
    struct Case {
        const char* zone;
        long secondsEast;
        const char* offset;
        bool exact;
    };
    const Case cases[] = {
        {"UTC", 0, "0", true},
        {"PST", -8 * 3600, "8", true},
        {"CET", 3600, "-1", true},
        {"NST", -(3 * 3600 + 1800), "3.5", true},
        {"MART", -(9 * 3600 + 1800), "9.5", true},
        {"IST", 5 * 3600 + 1800, "-5", false}, // -5.5 needs four characters
        {"NPT", 5 * 3600 + 2700, "-6", false},
        {"AEST", 10 * 3600, "-10", true},
        {"ACST", 9 * 3600 + 1800, "-9", false},
        {"CHAST", 12 * 3600 + 2700, "-13", false},
        {"LINT", 14 * 3600, "-14", true},
    };
    for (const Case& c : cases) {
        bool exact = false;
        EXPECT_EQ(importer::viewerOffsetOf(c.secondsEast, exact), c.offset) << c.zone;
        EXPECT_EQ(exact, c.exact) << c.zone;
    }
}

// A number that does not fit three characters is refused here, not rounded. Zeros that carry
// nothing are dropped first, so "-0.5" fits as "-.5" and "9.50" as "9.5", but "10.5" stays too
// long. "16" is short enough and still refused, since the hours have a range as well.
TEST(Offset, AFixedNumberIsWrittenSoThatTheViewerReadsItWhole) {
    struct Case {
        const char* hours;
        bool valid;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"-1", true, "-1"},   {"8", true, "8"},     {"+8", true, "8"},    {"0", true, "0"},
        {"3.5", true, "3.5"}, {"-0.5", true, "-.5"}, {"0.5", true, ".5"}, {"-10", true, "-10"},
        {"12", true, "12"},   {"-14", true, "-14"}, {"9.50", true, "9.5"},
        {"-5.5", false, ""},  // four characters: the viewer would read -5
        {"10.5", false, ""},  {"5.75", false, ""},  {"16", false, ""},   {"-16", false, ""},
        {"", false, ""},      {"TZ", false, ""},    {"1h", false, ""},   {"nan", false, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(importer::fixedOffsetText(c.hours, text), c.valid) << c.hours;
        if (c.valid) {
            EXPECT_EQ(text, c.text) << c.hours;
        }
    }
}

TEST(ZoneLabel, ThreeCharacters) {
    struct Case {
        const char* abbreviation;
        const char* label;
    };
    const Case cases[] = {{"CET", "CET"}, {"AEST", "AES"}, {"+0530", "+05"},
                          {"UT", "UT "},  {"", "LOC"},     {"A B", "A_B"}};
    for (const Case& c : cases)
        EXPECT_EQ(importer::zoneLabelOf(c.abbreviation), c.label) << c.abbreviation;
}

TEST(Editor, TheUsersOwnElseOneFoundHere) {
    struct Case {
        const char* visual; // nullptr: unset
        const char* editor;
        std::vector<std::string> installed;
        const char* command;
    };
    // VISUAL goes before EDITOR, and a value that is empty or blank counts as unset. Among
    // installed programs the importer's own preference decides: nano wins though vi stands first
    // in the list.
    const Case cases[] = {
        {"code -w", "vim", {"nano"}, "code -w"},
        {"", "cat  -n", {"nano"}, "cat -n"}, // two blanks would end the setting
        {nullptr, "emacs\t-nw ", {}, "emacs -nw"},
        {nullptr, nullptr, {"vi", "nano"}, "nano"},
        {nullptr, nullptr, {"vi"}, "vi"},
        {"  ", nullptr, {"mcedit"}, "mcedit"},
        {nullptr, nullptr, {}, ""},
        // Debian's choice of the user's editor comes before any editor by name.
        {nullptr, nullptr, {"vi", "nano", "editor", "sensible-editor"}, "sensible-editor"},
        {nullptr, nullptr, {"vi", "nano", "editor"}, "editor"},
        {nullptr, "vim", {"sensible-editor"}, "vim"},
    };
    for (const Case& c : cases) {
        auto environment = [&](const char* name) -> const char* {
            return std::string(name) == "VISUAL"   ? c.visual
                   : std::string(name) == "EDITOR" ? c.editor
                                                   : nullptr;
        };
        auto onPath = [&](const std::string& program) {
            return std::find(c.installed.begin(), c.installed.end(), program) != c.installed.end();
        };
        EXPECT_EQ(importer::editorCommandOf(environment, onPath), c.command)
            << (c.visual ? c.visual : "-") << " / " << (c.editor ? c.editor : "-");
    }
}

TEST(Editor, ProgramsAreFoundOnThePath) {
    EXPECT_TRUE(importer::programOnPath("sh"));
    EXPECT_FALSE(importer::programOnPath("no-such-editor-anywhere"));
}

// The zone of this computer, read through the C library: the standard time's
// label and number (what --utc-offset writes beside the hours given, and what
// the comments name), whatever the season, and the zone as it is now.
TEST(ZoneHere, TheStandardTimeOfTheProcessZone) {
    struct Case {
        const char* zone;
        const char* label;
        const char* offset;
        bool exact;
        const char* standard;
        std::vector<std::string> nowNames; // the abbreviations of the zone's seasons
    };
    // The two offsets have opposite signs: offset counts hours west, zoneOffset is written with
    // east positive, so Berlin has "-1" beside "+0100".
    const Case cases[] = {
        {"Europe/Berlin", "CET", "-1", true, "+0100", {"CET, UTC+0100", "CEST, UTC+0200"}},
        {"Asia/Kolkata", "IST", "-5", false, "+0530", {"IST, UTC+0530"}},
        {"Australia/Adelaide", "ACS", "-9", false, "+0930", {"ACST, UTC+0930", "ACDT, UTC+1030"}},
        {"America/St_Johns", "NST", "3.5", true, "-0330", {"NST, UTC-0330", "NDT, UTC-0230"}},
        {"UTC", "UTC", "0", true, "+0000", {"UTC, UTC+0000"}},
    };
    // The text is copied because setenv may overwrite what getenv returned; after that, before
    // serves only to tell an unset TZ from a set one.
    const char* before = std::getenv("TZ");
    std::string saved = before ? before : "";
    for (const Case& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        importer::ZoneAndEditor here = importer::zoneAndEditorHere();
        // EXPECT, not ASSERT: an ASSERT that failed would return from the test at once and leave
        // TZ changed for the tests after it.
        EXPECT_EQ(here.zoneLabel, c.label) << c.zone;
        EXPECT_EQ(here.offset, c.offset) << c.zone;
        EXPECT_EQ(here.offsetExact, c.exact) << c.zone;
        EXPECT_EQ(here.zoneOffset, c.standard) << c.zone;
        EXPECT_NE(std::find(c.nowNames.begin(), c.nowNames.end(), here.zoneNow), c.nowNames.end())
            << c.zone << ": " << here.zoneNow;
    }
    if (before) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

} // namespace
