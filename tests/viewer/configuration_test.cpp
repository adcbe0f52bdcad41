/*
 * Tests how CONFIG.TRV becomes settings: first the rule that cuts a value from one line, then the
 * numbering of lines, then the values derived from them. Most tests write the file in the scratch
 * folder, let the viewer prepare itself and read its state. Lines are numbered from 1, with
 * comment and empty lines left out; 5 names the first schedule file, and 17 to 42 hold the
 * languages A to Z, so that language n stands on line n + 16.
 */
#include <gtest/gtest.h>

#include "support.h"
#include "viewer/configuration.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

// The value runs up to and including the first blank of the first pair, which is why most expected
// values end in one blank. Tabs are not blanks here: they stay in the value and form no pair.
TEST(ConfigValue, EndsAtTheFirstBlankOfTheFirstPairOfBlanks) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"ASIA.LOG  F1 file", "ASIA.LOG "},
        {"ASIA.LOG", ""},   // no pair of blanks: empty
        {"ASIA.LOG ", ""},  // one blank is no pair
        {"   ", " "},       // three blanks count: one blank
        {"  remark", " "},  // a line starting with two blanks
        {"a b  c", "a b "}, // single blanks stay inside the value
        {"a  b  c", "a "},  // only the first pair counts
        {"E-English   ", "E-English "},
        {"\t\t  x", "\t\t "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer::configValue(c.line), c.value) << "line '" << c.line << "'";
}

using ConfigurationTest = ViewerTest;

TEST_F(ConfigurationTest, TheLastLineOfTheFileIsNeverUsed) {
    // 42 counting lines, the 42nd being the very last line: only 41 values.
    std::vector<std::string> lines = configurationLines();
    // This takes away the line after the Z line, which leaves the Z line last in the file and so
    // unused.
    lines.pop_back();
    prepare(lines);
    EXPECT_EQ(v.settings.configLines[41], "Y-Yiddish ");
    EXPECT_EQ(v.settings.configLines[42], "");
    EXPECT_EQ(v.settings.languageNames[26], "");
}

TEST_F(ConfigurationTest, OneLineAfterTheFortySecondMakesItCount) {
    prepare(configurationLines());
    EXPECT_EQ(v.settings.configLines[42], "Z-Zulu ");
    EXPECT_EQ(v.settings.languageNames[26], "Zulu ");
}

TEST_F(ConfigurationTest, CommentAndEmptyLinesNeverShiftTheNumbering) {
    std::vector<std::string> lines = configurationLines();
    lines.insert(lines.begin() + 20, "");
    lines.insert(lines.begin() + 4, ":  a comment  with pairs of blanks");
    lines.insert(lines.begin(), ":first");
    lines.insert(lines.begin(), "");
    lines.insert(lines.end() - 1, "too many  counting lines");
    prepare(lines);
    EXPECT_EQ(v.settings.configLines[4], "E ");
    EXPECT_EQ(v.settings.configLines[5], "ASIA.LOG ");
    EXPECT_EQ(v.settings.configLines[21], "E-English ");
    EXPECT_EQ(v.settings.configLines[42], "Z-Zulu ");
    EXPECT_EQ(v.settings.configFileLines[1], 3);
    EXPECT_EQ(v.settings.configFileLines[5], 8);
}

TEST_F(ConfigurationTest, SettingsAreDerivedFromTheValues) {
    // Each case replaces one line, and the other two expected values show what the unchanged lines
    // give: UTC, 0 and 10. For the offset, -10 and 5.5 fit in the three characters read, while
    // -5.5 is cut to -5.
    struct Case {
        int line;
        const char* text;
        const char* zone;
        double offset;
        double delay;
    } cases[] = {
        {1, "EST  Eastern", "EST", 0, 10},
        {1, "EST", "", 0, 10},             // no pair of blanks: empty value, empty label
        {1, "CEST  summer", "CES", 0, 10}, // three characters at most
        {2, "8  hours", "UTC", 8, 10},
        {2, "-10  hours", "UTC", -10, 10},
        {2, "5.5  hours", "UTC", 5.5, 10},
        {2, "-5.5  hours", "UTC", -5, 10}, // only "-5." is read
        {2, "x  hours", "UTC", 0, 10},
        {3, "0  minutes", "UTC", 0, 0},
        {3, "2.5  minutes", "UTC", 0, 2.5},
        {3, "never  minutes", "UTC", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new viewer for each case, so that no setting of the case before can pass for one just
        // read.
        ScriptedViewer fresh;
        writeLines("CONFIG.TRV", configurationLines({{c.line, c.text}}));
        viewer::prepareViewer(*fresh.state, "");
        EXPECT_EQ(fresh.state->view.zoneLabel, c.zone);
        EXPECT_EQ(fresh.state->settings.utcOffset, c.offset);
        EXPECT_EQ(fresh.state->settings.blankDelayMinutes, c.delay);
    }
}

TEST_F(ConfigurationTest, TzInTheFirstTwoSettingsFollowsTheComputersZone) {
    // The label and the offset follow the clock independently of each other. TZ counts in either
    // case of letters, but only as the whole value, so TZ5 is read as a number instead and gives
    // 0.
    struct Case {
        const char* zone;
        const char* offset;
        bool labelFromClock, utcFromClock;
        const char* label; // at start-up, the scripted clock's zone is UTC
        double utcOffset;
    } cases[] = {
        {"TZ  zone", "TZ  offset", true, true, "UTC", 0},
        {"tz  zone", "-1  offset", true, false, "UTC", -1},
        {"CET  zone", "tZ  offset", false, true, "CET", 0},
        {"TZX  zone", "TZ5  offset", false, false, "TZX", 0}, // not the word alone
        {"TZ", "TZ", false, false, "", 0},                    // no pair of blanks: empty values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " / " + c.offset);
        ScriptedViewer fresh;
        writeLines("CONFIG.TRV", configurationLines({{1, c.zone}, {2, c.offset}}));
        viewer::prepareViewer(*fresh.state, "");
        EXPECT_EQ(fresh.state->settings.zoneLabelFromClock, c.labelFromClock);
        EXPECT_EQ(fresh.state->settings.utcFromClock, c.utcFromClock);
        EXPECT_EQ(fresh.state->view.zoneLabel, c.label);
        EXPECT_EQ(fresh.state->settings.utcOffset, c.utcOffset);
    }
}

TEST_F(ConfigurationTest, ValuesKeepTheirFinalBlank) {
    prepare(configurationLines({{14, "HELP  F10"}, {7, "help  F3"}, {20, "D  nothing"}}));
    EXPECT_EQ(v.settings.configLines[14], "HELP ");
    EXPECT_EQ(v.settings.configLines[7], "help ");
    EXPECT_EQ(v.settings.languageNames[1], "Arabic ");
    EXPECT_EQ(v.settings.languageNames[4], "");    // "D " has nothing after its separator
    EXPECT_EQ(v.results.languageName, "English "); // letter E: configuration line 21
    EXPECT_EQ(v.results.logFileName, "ASIA.LOG ");
    EXPECT_EQ(v.settings.configLines[5], "ASIA.LOG ");
}

TEST_F(ConfigurationTest, LinesEndedByLineFeedAloneAreRead) {
    std::string text;
    for (const std::string& line : configurationLines())
        text += line + "\n";
    // Binary mode keeps each line feed as it is, with no carriage return added.
    std::FILE* f = std::fopen("CONFIG.TRV", "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    // Closing writes out the buffered bytes, so it must come before the viewer reads the file.
    std::fclose(f);
    viewer::prepareViewer(v, "");
    EXPECT_EQ(v.settings.configLines[5], "ASIA.LOG ");
    EXPECT_EQ(v.settings.configLines[42], "Z-Zulu ");
}

TEST_F(ConfigurationTest, TheCommandLineNamesTheFirstFile) {
    writeLines("CONFIG.TRV", configurationLines());
    viewer::prepareViewer(v, "A.LOG B.LOG");
    EXPECT_EQ(v.results.logFileName, "A.LOG B.LOG");
    EXPECT_EQ(v.settings.configLines[5], "ASIA.LOG ");
}

} // namespace
