#include <gtest/gtest.h>

#include "importer/config.h"

namespace {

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

} // namespace
