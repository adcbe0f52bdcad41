// Every help line is filled or cut to 76 columns when it is loaded. The lines
// of the function keys get the file of their key appended, lines 26 to 38 are
// rebuilt from the language names.
#include "viewer/help.h"

#include <string>
#include <vector>

#include "common/text.h"

namespace viewer {

namespace {

// The count must not be negative, since the cast would turn it into an enormous length. F10 gets
// 28 blanks where F1 to F9 get 29, so that their dashes line up.
std::string indented(int blanks, const std::string& text) {
    return std::string(static_cast<std::size_t>(blanks), ' ') + text;
}

// One byte per dash, so the length is also the width on screen: 24 under "FUNCTION KEY
// ASSIGNMENTS", 26 under the summary title.
std::string rule(int length) {
    return std::string(static_cast<std::size_t>(length), '\xC4');
} // ─

} // namespace

// The 60 help lines of the three help pages (a "~" line is never shown).
// That Esc leaves help is told by the banner on row 24.
const std::vector<std::string>& helpTable() {
    // Built at the first call and kept, so the returned reference stays valid. Position is meaning
    // here: entry n - 1 is help line n, and the Alt-F10 line must stay 16th and the A to M rows
    // 26th to 38th. A row added or removed above them makes the fills hit the wrong lines.
    static const std::vector<std::string> table = {
        " ",
        indented(26, "FUNCTION KEY ASSIGNMENTS"),
        indented(26, rule(24)),
        " ",
        indented(29, "F1 - "),
        indented(29, "F2 - "),
        indented(29, "F3 - "),
        indented(29, "F4 - "),
        indented(29, "F5 - "),
        indented(29, "F6 - "),
        indented(29, "F7 - "),
        indented(29, "F8 - "),
        indented(29, "F9 - "),
        indented(28, "F10 - "),
        " ",
        indented(21, "Alt-F10 - "),
        indented(28, "TAB - Print Schedule"),
        indented(28, "A-Z - Select Language"),
        indented(26, "Space - Blank Screen"),
        indented(12, "< - DEC time                           INC time + >"),
        " ",
        "~",
        indented(26, "LANGUAGE KEY ASSIGNMENTS"),
        indented(26, rule(24)),
        " ",
        indented(20, "A -                               N - "),
        indented(20, "B -                               O - "),
        indented(20, "C -                               P - "),
        indented(20, "D -                               Q - "),
        indented(20, "E -                               R - "),
        indented(20, "F -                               S - "),
        indented(20, "G -                               T - "),
        indented(20, "H -                               U - "),
        indented(20, "I -                               V - "),
        indented(20, "J -                               W - "),
        indented(20, "K -                               X - "),
        indented(20, "L -                               Y - "),
        indented(20, "M -                               Z - "),
        " ",
        " ",
        " ",
        "~",
        indented(25, "SUMMARY of KEY ASSIGNMENTS"),
        indented(25, rule(26)),
        " ",
        indented(23, "F1 to F10 - Select .LOG file"),
        indented(25, "A to Z  - Select search language"),
        indented(25, "0 to 9  - Frequency search"),
        indented(25, "Alt-F10 - Edit current .LOG file"),
        indented(16, "Shift F10 or TAB - Print current schedule"),
        indented(25, "Alt-F1  - DOS shell"),
        " ",
        indented(16, "INSert or DELete - Help screen - Exit Help"),
        indented(15, "Enter, PgUp, PgDn - Page thru screens"),
        " ",
        indented(16, "Period, plus or -> Set search time forward \xAB hour"),
        indented(16, "Comma, minus or <- Set search time back \xAB hour"),
        indented(21, "Home or End - Set search time to current time"),
        " ",
        indented(27, "Space - Blank screen"),
    };
    return table;
}

namespace {

constexpr int firstLanguageLine = 26, lastLanguageLine = 38;
constexpr int languageHalfWidth = 45;

// "A - Arabic " from column 21 and "N - Nepali " from column 48.
std::string languageLine(const ViewerState& v, int i) {
    char left = static_cast<char>(i + 39), right = static_cast<char>(i + 52);
    std::string line = std::string(18, ' ') + left + " - " + v.settings.languageNames[i - 25];
    // Blanks, letter and dash take 22 characters, which leaves 23 for the left name. A longer name
    // is not cut here but pushes the right half along.
    if (line.size() < languageHalfWidth) line.resize(languageHalfWidth, ' ');
    return line + right + " - " + v.settings.languageNames[i - 12];
}

} // namespace

void loadHelpText(ViewerState& v) {
    const std::vector<std::string>& texts = helpTable();
    int i = 1;
    // Whichever limit is reached first ends the loop, and i is then one past the last line filled.
    for (; i <= builtInHelpLines && i <= static_cast<int>(texts.size()); ++i) {
        std::string line = texts[static_cast<std::size_t>(i - 1)];
        if (i >= firstKeyLine && i <= lastKeyLine)
            line += v.settings.configLines[slotBesideHelpLine(i)];
        // Replaces the table's row instead of adding to it, so the letters shown come from
        // languageLine.
        if (i >= firstLanguageLine && i <= lastLanguageLine) line = languageLine(v, i);
        v.view.helpLines[i] = common::fixedField(line, helpWidth);
    }
    // The slot after the last line is emptied too, so helpLines needs room for one more than the
    // lines loaded.
    v.view.helpLines[i].clear();
    v.view.helpLineCount = i - 1;
}

// The whole line is written anew, so repeated loads do not pile up commands. It has to run after
// loadHelpText, which would put the bare table line back. The prefix takes 34 of the 76 columns,
// and a command longer than 42 characters is cut.
void setEditorHelpLine(ViewerState& v) {
    v.view.helpLines[editorHelpLine] = common::fixedField(
        std::string(24, ' ') + "Alt-F10 - " + v.results.editorCommand, helpWidth);
}

} // namespace viewer
