/*
 * Checks the text of the help view's lines, read from the state without looking at the screen.
 * Each test writes a configuration, lets prepareViewer build the lines from it and compares them
 * with strings padded or cut to 76 characters. The line for Alt-F10 is checked after a schedule
 * has been loaded, since it shows the editor command with that file's name.
 */
#include <gtest/gtest.h>

#include "common/text.h"
#include "support.h"
#include "viewer/help.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

struct HelpTest : ViewerTest {
    // The map replaces configuration lines by their number and leaves the others as
    // configurationLines gives them.
    void prepare(const std::map<int, std::string>& replaced = {}) {
        ViewerTest::prepare(configurationLines(replaced));
    }
    std::string line(int blanks, const std::string& text) {
        return common::fixedField(std::string(blanks, ' ') + text, 76);
    }
};

TEST_F(HelpTest, SixtyLinesOf76WithTheEmptyEnd) {
    prepare();
    EXPECT_EQ(v.view.helpLineCount, 60);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(v.view.helpLines[i].size(), 76u) << "line " << i;
    EXPECT_EQ(v.view.helpLines[61], "");
    struct Case {
        int line;
        std::string expected;
    } cases[] = {
        {1, std::string(76, ' ')},
        {2, line(26, "FUNCTION KEY ASSIGNMENTS")},
        {3, line(26, std::string(24, '\xC4'))},
        {5, line(29, "F1 - ASIA.LOG ")},
        {7, line(29, "F3 - AMERICA.LOG ")},
        {14, line(28, "F10 - HELP ")},
        {20, line(12, "< - DEC time" + std::string(27, ' ') + "INC time + >")},
        {22, line(0, "~")},
        {23, line(26, "LANGUAGE KEY ASSIGNMENTS")},
        {26, line(18, "A - Arabic") + ""},
        {38, line(18, "M - Malay " + std::string(17, ' ') + "Z - Zulu ")},
        {42, line(0, "~")},
        {43, line(25, "SUMMARY of KEY ASSIGNMENTS")},
        {44, line(25, std::string(26, '\xC4'))},
        {56, line(16, "Period, plus or -> Set search time forward \xAB hour")},
        {60, line(27, "Space - Blank screen")},
    };
    cases[9].expected = line(18, "A - Arabic " + std::string(16, ' ') + "N - Nepali ");
    for (const Case& c : cases)
        EXPECT_EQ(v.view.helpLines[c.line], c.expected) << "line " << c.line;
}

TEST_F(HelpTest, LanguageLinesFollowTheNames) {
    // The left half starts after 18 blanks and is padded to 27 characters, so N follows 45
    // characters: "A - Arabic " has 11 and gets 16 blanks. A name of 30 letters makes the left
    // half 35 long, so N follows 53 characters and only 19 of its letters fit into the 76.
    struct Case {
        const char* name;
        std::string left, right, expected;
    } cases[] = {
        {"short names: letters at columns 21 and 48", "A-Arabic  ", "N-Nepali  ",
         std::string(18, ' ') + "A - Arabic " + std::string(16, ' ') + "N - Nepali "},
        {"an empty name", "A  ", "N-Nepali  ",
         std::string(18, ' ') + "A - " + std::string(23, ' ') + "N - Nepali "},
        {"long names push the right half and are cut at 76", "A-" + std::string(30, 'a') + "  ",
         "N-" + std::string(30, 'n') + "  ",
         std::string(18, ' ') + "A - " + std::string(30, 'a') + " N - " + std::string(19, 'n')},
    };
    for (const Case& c : cases) {
        ScriptedViewer fresh;
        writeLines("CONFIG.TRV", configurationLines({{17, c.left}, {30, c.right}}));
        viewer::prepareViewer(*fresh.state, "");
        EXPECT_EQ(fresh.state->view.helpLines[26], common::fixedField(c.expected, 76)) << c.name;
    }
}

TEST_F(HelpTest, TheAltF10LineShowsTheEditorCommandOfTheFileLoaded) {
    // A configured value ends at two blanks: "vi  editor" gives vi, while "x", which has none,
    // counts as empty. In the last case 24 blanks and "Alt-F10 - " use 34 of the 76 characters;
    // the 42 left hold the 36 of the editor name, a blank and "ASIA.".
    struct Case {
        const char* name;
        std::string editor, arguments;
        std::string expected;
    } cases[] = {
        {"editor and empty arguments", "vi  editor", "x", "vi ASIA.LOG  "},
        {"editor with arguments", "vi  editor", "+1  line", "vi ASIA.LOG  +1 "},
        {"no editor: the file name leads", "x", "x", "ASIA.LOG  "},
        {"a long command is cut at 76", "an-editor-with-a-very-very-long-name  ",
         "--and-long-arguments  ", "an-editor-with-a-very-very-long-name ASIA."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedViewer fresh;
        writeLines("CONFIG.TRV", configurationLines({{15, c.editor}, {16, c.arguments}}));
        writeLines("ASIA.LOG", exampleSchedule());
        viewer::prepareViewer(*fresh.state, "");
        fresh.state->view.displayStarted = 1;
        viewer::show(*fresh.state,
                     viewer::selectLogFile(*fresh.state, fresh.state->results.logFileName));
        EXPECT_EQ(fresh.state->view.helpLines[16],
                  common::fixedField(std::string(24, ' ') + "Alt-F10 - " + c.expected, 76));
    }
}

} // namespace
