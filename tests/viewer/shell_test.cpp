/*
 * Checks how the viewer hands the terminal to a child, a shell or an editor, and takes it back.
 * The first tests compare plain text conversions: the prompt, bash's prompt command and quoted
 * file names. The others run a whole viewer in a scratch folder with typed keys, while COMSPEC
 * names a small script that records what it was given or ends with a chosen status. They then
 * compare the recorded files, the pages sent to the terminal and the viewer's state. Table tests
 * that run a viewer build a new folder and viewer for each case, so no case sees what another
 * left.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/cp437.h"
#include "common/text.h"
#include "support.h"
#include "viewer/help.h"
#include "viewer/screen.h"
#include "viewer/shell.h"

namespace {

using namespace viewertest;

// Extended keys are strings like the plain ones, so both kinds fit into one list for runWithKeys.
const std::string altF1 = console::extendedKey(104), altF10 = console::extendedKey(113),
                  insert = console::extendedKey(82), f2 = console::extendedKey(60);

// $p becomes ${PWD}, which the shell expands whenever it prints the prompt, so the folder shown
// follows each cd. $g becomes > and $_ a line break, and small and capital letters mean the same.
// An unknown code such as $x and a lone $ at the end stay as they are. The bar in the prompt text
// comes out as UTF-8.
TEST(ShellTexts, ThePromptForPosixShells) {
    EXPECT_EQ(viewer::promptForPosixShells(viewer::promptText),
              "Type EXIT to return to TORV\n     \xE2\x96\x80\xE2\x96\x80\xE2\x96\x80\xE2\x96\x80\n"
              "${PWD}>");
    struct Case {
        const char* prompt;
        const char* expected;
    } cases[] = {
        {"$p$g", "${PWD}>"}, {"$P$G", "${PWD}>"}, {"a$_b", "a\nb"}, {"$x$", "$x$"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer::promptForPosixShells(c.prompt), c.expected) << c.prompt;
}

// Bash runs PROMPT_COMMAND before it prints a prompt, so this PS1 wins over one set by a startup
// file. The single quotes keep ${PWD} unexpanded until the prompt is shown. A null and an empty
// command of the user's give the same text, without a trailing semicolon.
TEST(ShellTexts, BashSetsThePromptAgainBeforeEachPrompt) {
    const std::string setPrompt = "PROMPT_COMMAND=PS1='Type EXIT to return to TORV\n"
                                  "     \xE2\x96\x80\xE2\x96\x80\xE2\x96\x80\xE2\x96\x80\n"
                                  "${PWD}>'";
    struct Case {
        const char* name;
        const char* ownCommand;
        std::string expected;
    } cases[] = {
        {"no command of the user's", nullptr, setPrompt},
        {"an empty one", "", setPrompt},
        {"the user's command runs after it", "history -a", setPrompt + "; history -a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer::bashPromptCommand(c.ownCommand), c.expected) << c.name;
}

TEST(ShellTexts, FileNamesQuotedForTheShell) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"ASIA.LOG", "ASIA.LOG"},
        {"logs/asia-2024_v1.log", "logs/asia-2024_v1.log"},
        {"MY FILE.LOG", "'MY FILE.LOG'"},
        {"A;rm -rf x.LOG", "'A;rm -rf x.LOG'"},
        {"$(touch pwned).LOG", "'$(touch pwned).LOG'"},
        {"`id`.LOG", "'`id`.LOG'"},
        {"it's.log", "'it'\\''s.log'"},
        {"*.LOG", "'*.LOG'"},
        {"~/A.LOG", "'~/A.LOG'"},
        {"X=Y.LOG", "'X=Y.LOG'"},
        {"-c.LOG", "./-c.LOG"},
        {"-c x.LOG", "'./-c x.LOG'"},
        {"", "''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer::quotedForShell(c.name), c.expected) << c.name;
}

// The viewer at 13:30 on the example schedule, with COMSPEC set to a script
// of the test. Keys are typed a second apart, from a second after the start.
struct ChildTest : ViewerTest {
    // Null unsets these variables, so values from the developer's own session cannot reach a test.
    // The destructors put the old values back, even after interpreter() or the viewer has set new
    // ones.
    EnvironmentValue comspec{"COMSPEC", nullptr};
    EnvironmentValue prompt{"PROMPT", nullptr};
    EnvironmentValue ps1{"PS1", nullptr};
    void SetUp() override {
        writeLines("ASIA.LOG", exampleSchedule());
        console::setClock(viewer.backend, 2024, 3, 15, 13, 30, 5);
    }
    // The configuration file must exist before the viewer starts, so it is written here and not in
    // SetUp. A result of -1 means that the script of keys ended while the viewer was still
    // running.
    int run(const std::vector<std::string>& keys,
            const std::vector<std::string>& configuration = configurationLines()) {
        writeLines("CONFIG.TRV", configuration);
        return viewer.runWithKeys(keys);
    }
    // The path is absolute, so the script is found from whatever folder the child starts in. A
    // plain setenv is enough because the comspec member restores the old value.
    void interpreter(const std::string& body) {
        writeScript("interpreter.sh", body);
        ::setenv("COMSPEC", (folder.path + "/interpreter.sh").c_str(), 1);
    }
    // Reads page 0 from the viewer's own state, not from what the terminal was last sent.
    std::string row(int r) { return console::rowText(v.console.pages[0], r); }
};

// What the interpreter was started with: its arguments, one a line, after
// their count.
const char* const recordArguments = "printf '%s\\n' \"$#\" \"$@\" >args";

TEST_F(ChildTest, TheEditorCommandItsHelpLineAndWhatIsRun) {
    struct Case {
        const char* name;
        // The numbers are lines of CONFIG.TRV counted from 1: 5 is the file of F1, 15 the editor
        // and 16 its arguments. A replaced line without any blank gives an empty value, which is
        // how the cases remove the editor or its arguments.
        std::map<int, std::string> configuration;
        std::vector<std::string> keys;
        std::string editorCommand; // as the help line shows it
        std::string run;           // what the interpreter is given after -c
    } cases[] = {
        {"editor and arguments", {}, {}, "vi ASIA.LOG  +1 ", "vi ASIA.LOG +1 "},
        {"no arguments: two blanks at the end",
         {{16, "no-arguments-value"}},
         {},
         "vi ASIA.LOG  ",
         "vi ASIA.LOG "},
        {"no editor: the file name is the command",
         {{15, "no-editor-value"}},
         {},
         "ASIA.LOG  +1 ",
         "ASIA.LOG +1 "},
        {"a missing file chosen later leaves the file shown named",
         {},
         {f2},
         "vi ASIA.LOG  +1 ",
         "vi ASIA.LOG +1 "},
        {"a name with shell characters is quoted when run",
         {{5, "A;B$(x).LOG  F1"}},
         {},
         "vi A;B$(x).LOG  +1 ",
         "vi 'A;B$(x).LOG' +1 "},
        {"the file is named as found on disk",
         {{5, "ASIA.log  F1"}},
         {},
         "vi ASIA.log  +1 ",
         "vi ASIA.LOG +1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's folder and becomes the current one, so the relative names below land
        // in it. It is declared before the viewer and therefore outlives it.
        ScratchFolder folder;
        writeLines("ASIA.LOG", exampleSchedule());
        writeLines("A;B$(x).LOG", exampleSchedule());
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 30, 5);
        writeLines("CONFIG.TRV", configurationLines(c.configuration));
        fresh.runWithKeys(c.keys);
        const viewer::ViewerState& s = *fresh.state;
        EXPECT_EQ(s.results.editorCommand, c.editorCommand);
        EXPECT_EQ(s.view.helpLines[viewer::editorHelpLine],
                  common::fixedField(std::string(24, ' ') + "Alt-F10 - " + c.editorCommand, 76));
        // The help line keeps the name as configured, while the command that is run has the name
        // found on disk, quoted, and one blank fewer before the arguments.
        EXPECT_EQ(viewer::editorRunCommand(s), c.run);
    }
}

// The appended frequency line has 4 digits, 3 blanks and 40 more blanks from %40s, so its E stands
// in column 48, the half hour from 13:30. The new station can therefore appear only if the viewer
// reads the file again.
TEST_F(ChildTest, TheEditorRunsThroughTheInterpreterAndTheFileIsReadAgain) {
    // The "editor" adds a station on the air to the schedule file.
    interpreter(std::string(recordArguments) +
                "; printf 'New Station\\r\\n6070   %40sE\\r\\n~\\r\\n=End=\\r\\n' '' >>ASIA.LOG");
    std::vector<std::string> schedule = exampleSchedule();
    schedule.pop_back(); // without "=End=", so that the added block is read
    writeLines("ASIA.LOG", schedule);
    EXPECT_EQ(run({insert, altF10}), -1);
    // Two arguments: -c and the whole command as one string, with its trailing blank.
    EXPECT_EQ(contentsOf("args"), "2\n-c\nvi ASIA.LOG +1 \n");
    EXPECT_EQ(viewer.backend.screenLeaves, 1);
    EXPECT_EQ(viewer.backend.screenEnters, 1);
    EXPECT_EQ(console::rowText(viewer.backend.drawnWhenLeft, 24).substr(0, 79),
              viewer::normalisedMessage("Editing ASIA.LOG "))
        << "the message stands while the editor starts";
    EXPECT_FALSE(v.view.helpMode) << "the editor comes back to the schedule view";
    EXPECT_EQ(row(3).substr(3, 35), "Radio Example         - 9535  11720");
    EXPECT_EQ(row(4).substr(3, 30), "New Station           - 6070  ");
    EXPECT_EQ(v.results.resultCount, 2);
}

// The script saves its environment in files, since the test cannot look into a child that has
// ended. The exported function is read from /proc, because a shell need not keep a variable whose
// name, like BASH_FUNC_EXIT%%, is no valid identifier.
TEST_F(ChildTest, TheShellGetsThePromptAndComesBackToTheSamePage) {
    interpreter(
        std::string(recordArguments) +
        "; printf '%s' \"$PROMPT\" >prompt; printf '%s' \"$PS1\" >ps1;"
        " cat \"$ENV\" >startup; tr '\\0' '\\n' </proc/$$/environ | grep '^BASH_FUNC' >bash");
    EnvironmentValue ownStartup("ENV", "/home/user/.shrc");
    EXPECT_EQ(run({altF1}), -1);
    EXPECT_EQ(contentsOf("args"), "0\n") << "the interactive shell has no arguments";
    EXPECT_EQ(contentsOf("startup").rfind("[ -r /home/user/.shrc ] && . /home/user/.shrc\n", 0), 0u)
        << "the user's own startup file is read first";
    EXPECT_STREQ(std::getenv("ENV"), "/home/user/.shrc") << "the viewer's own ENV is unchanged";
    EXPECT_EQ(contentsOf("prompt"), common::cp437ToUtf8(viewer::promptText));
    EXPECT_EQ(contentsOf("ps1"), viewer::promptForPosixShells(viewer::promptText));
    // Shell commands are case-sensitive, so the EXIT that the prompt tells the user to type has to
    // be defined as a function.
    EXPECT_NE(contentsOf("startup").find("EXIT() { exit \"$@\"; }"), std::string::npos);
    EXPECT_EQ(contentsOf("bash"), "BASH_FUNC_EXIT%%=() { exit \"$@\"; }\n");
    EXPECT_STREQ(std::getenv("PROMPT"), common::cp437ToUtf8(viewer::promptText).c_str())
        << "PROMPT stays set for later children";
    EXPECT_EQ(viewer.backend.screenLeaves, 1);
    // Row 24 is left out because its clock runs on.
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(row(r), console::rowText(viewer.backend.drawnWhenLeft, r)) << "row " << r;
}

TEST_F(ChildTest, TheShellFromTheHelpViewComesBackToIt) {
    interpreter("exit 0");
    EXPECT_EQ(run({insert, altF1}), -1);
    EXPECT_TRUE(v.view.helpMode);
    EXPECT_EQ(viewer.backend.screenLeaves, 1);
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(row(r), console::rowText(viewer.backend.drawnWhenLeft, r)) << "row " << r;
    EXPECT_NE(row(3).find("FUNCTION KEY ASSIGNMENTS"), std::string::npos);
}

// The failure shows before the screen is given up: no leave is counted, the bell rings once and
// the message waits on row 24. The help view stays open if the key was pressed there.
TEST_F(ChildTest, AnInterpreterThatCannotStartCostsAKey) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string message;
        bool helpModeAfter;
    } cases[] = {
        {"the shell", {altF1}, "File COMMAND.COM Not found.....", false},
        {"the editor", {altF10}, "Editor File 'vi 'or File COMMAND.COM Not found.....", false},
        {"the editor from the help view",
         {insert, altF10},
         "Editor File 'vi 'or File COMMAND.COM Not found.....",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeLines("ASIA.LOG", exampleSchedule());
        writeLines("CONFIG.TRV", configurationLines());
        EnvironmentValue missing("COMSPEC", "/no/such/COMMAND.COM");
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 30, 5);
        EXPECT_EQ(fresh.runWithKeys(c.keys), -1); // the script ends while the message waits
        const viewer::ViewerState& s = *fresh.state;
        EXPECT_EQ(console::rowText(s.console.pages[0], 24).substr(0, 79),
                  viewer::normalisedMessage(c.message));
        EXPECT_EQ(fresh.backend.screenLeaves, 0) << "the screen was not left";
        EXPECT_EQ(fresh.backend.bells, 1);
        EXPECT_EQ(s.view.helpMode, c.helpModeAfter) << "nothing else changed";
        EXPECT_NE(s.searchTime.shownShift, 30.0) << "the file is not read again";
    }
}

// The interpreter's -c ends with 127 when it finds no editor to run and 126
// when it finds one that it cannot run: the viewer's own message, a key, and
// the file is not read again. Any other end of the editor, even by a signal,
// reads the file again; and a shell's status says nothing of the shell.
TEST_F(ChildTest, AnEditorThatTheInterpreterCouldNotRunIsReported) {
    const std::string editorMessage = "Editor File 'vi 'or File COMMAND.COM Not found.....";
    struct Case {
        const char* name;
        // The body ignores its arguments, so the status is fixed whatever command the viewer
        // passes after -c.
        const char* interpreter; // the script's body
        std::vector<std::string> keys;
        bool reported;
    } cases[] = {
        {"not found: 127", "exit 127", {altF10}, true},
        {"not runnable: 126", "exit 126", {altF10}, true},
        {"from the help view", "exit 127", {insert, altF10}, true},
        {"the editor's own failure", "exit 1", {altF10}, false},
        {"a status above the two", "exit 128", {altF10}, false},
        {"ended by a signal", "kill -KILL $$", {altF10}, false},
        {"a shell whose last command was not found", "exit 127", {altF1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeLines("ASIA.LOG", exampleSchedule());
        writeLines("CONFIG.TRV", configurationLines());
        writeScript("interpreter.sh", c.interpreter);
        EnvironmentValue comspec("COMSPEC", (folder.path + "/interpreter.sh").c_str());
        ScriptedViewer fresh;
        console::setClock(fresh.backend, 2024, 3, 15, 13, 30, 5);
        EXPECT_EQ(fresh.runWithKeys(c.keys), -1);
        const viewer::ViewerState& s = *fresh.state;
        EXPECT_EQ(fresh.backend.screenLeaves, 1) << "the child ran";
        // Only a reported failure rings the bell. The cases 1 and 128 lie on either side of 126
        // and 127, and show that no wider range is caught.
        EXPECT_EQ(fresh.backend.bells, c.reported ? 1 : 0);
        std::string row24 = console::rowText(s.console.pages[0], 24).substr(0, 79);
        if (c.reported) {
            // The script ends while the message waits for its key.
            EXPECT_EQ(row24, viewer::normalisedMessage(editorMessage));
            EXPECT_NE(s.searchTime.shownShift, 30.0) << "the file is not read again";
        } else {
            EXPECT_NE(row24, viewer::normalisedMessage(editorMessage));
            EXPECT_NE(row24.find("hours UTC"), std::string::npos) << row24;
        }
    }
}

} // namespace
