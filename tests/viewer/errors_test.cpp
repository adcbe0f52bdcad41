/*
 * Checks what handleError does with a failure: which message goes to row 24, and whether the
 * viewer goes on, restarts its key loop or ends. A table feeds it error codes, step numbers and
 * both phases, before and after the display has started, and reads the outcome from the Unwind it
 * throws or from its plain return. Two further tests go through selectLogFile, loading a good
 * schedule and then asking for one that cannot be opened, to show that the earlier results stay.
 * Keys are typed ahead, because the wait for one happens inside the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support.h"
#include "viewer/configuration.h"
#include "viewer/errors.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

// A plain return counts as goOn, an Unwind of kind restartKeyLoop as restart, and an Unwind of any
// other kind as end.
enum class Outcome { goOn, restart, end };

// The outcome hangs on code, step and phase together. Code 62 at stepReadLogLine ends the viewer
// before the display has started and lets it go on afterwards; code 7 ends it at stepKeyCommand
// but not at stepSetPrompt; code 27 restarts even at stepReadLogLine, where 62 does not.
TEST(HandleError, MessageAndContinuationByStepCodeAndPhase) {
    struct Case {
        const char* name;
        int code, step;
        bool displayStarted;
        const char* message;
        Outcome outcome;
        // Rows that name no file use this default. Its trailing blank is part of the name, so the
        // message shows two blanks before "Not found", while KORVELIN.DAT, passed without one,
        // shows a single blank.
        const char* file = "NEW.LOG "; // the file the failing step could not open or start
    } cases[] = {
        {"configuration missing", 53, viewer::stepOpenConfiguration, false,
         " File NEW.LOG  Not found.....", Outcome::end},
        {"configuration empty", 62, viewer::stepReadConfiguration, false,
         "Error Number 62 in line 220", Outcome::end},
        {"first schedule file missing", 53, viewer::stepTestOpenLog, false,
         " File NEW.LOG  Not found.....", Outcome::end},
        {"schedule file missing later", 53, viewer::stepTestOpenLog, true,
         " File NEW.LOG  Not found.....", Outcome::restart},
        {"schedule file forbidden later", 70, viewer::stepTestOpenLog, true,
         " File NEW.LOG  Not found.....", Outcome::restart},
        {"schedule line unreadable at start", 62, viewer::stepReadLogLine, false,
         "Error Number 62 in line 430", Outcome::end},
        {"schedule line unreadable later", 62, viewer::stepReadLogLine, true,
         "Error Number 62 in line 430", Outcome::goOn},
        {"second open of the schedule file", 57, viewer::stepOpenLog, true,
         "Error Number 57 in line 420", Outcome::end},
        {"index outside a table later", 9, 999, true, "Error Number 9 in line 999", Outcome::goOn},
        {"index outside a table at start", 9, 999, false, "Error Number 9 in line 999",
         Outcome::end},
        {"empty language letter", 5, viewer::stepLanguageIndex, false, "Error Number 5 in line 130",
         Outcome::end},
        {"out of memory in a key's command", 7, viewer::stepKeyCommand, true,
         "Error Number 7 in line 610", Outcome::end},
        {"paper out, whatever the step", 27, viewer::stepReadLogLine, true,
         " Printer Not Ready......", Outcome::restart},
        {"printer cannot be opened", 70, viewer::stepOpenPrinter, true, " Printer Not Ready......",
         Outcome::restart},
        {"a printout line cannot be sent", 57, viewer::stepPrintLine, true,
         " Printer Not Ready......", Outcome::restart},
        {"the printer fails at the end", 25, viewer::stepClosePrinter, true,
         " Printer Not Ready......", Outcome::restart},
        {"frequency list missing", 53, viewer::stepOpenFrequencyList, true,
         " File KORVELIN.DAT Not found.....", Outcome::restart, "KORVELIN.DAT"},
        {"frequency list empty", 62, viewer::stepReadFrequencyList, true,
         "Error Number 62 in line 820", Outcome::restart},
        {"frequency list unreadable", 57, viewer::stepReadFrequencyList, true,
         "Error Number 57 in line 820", Outcome::restart},
        {"no room for PROMPT", 7, viewer::stepSetPrompt, true, " Type EXIT to return to TORV ",
         Outcome::goOn},
        {"no command interpreter", 5, viewer::stepStartShell, true,
         "File COMMAND.COM Not found.....", Outcome::restart},
        {"editor not started", 5, viewer::stepRunEditor, true,
         "Editor File 'vi 'or File COMMAND.COM Not found.....", Outcome::restart, "vi "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeLines("OPEN.TXT", {"a", "b"});
        ScriptedViewer viewer;
        // The variable and the namespace are both called viewer; a name before :: is looked up
        // among namespaces and types only, so viewer::ViewerState still means the namespace.
        viewer::ViewerState& v = *viewer.state;
        console::typeText(viewer.backend, "k"); // the key a wait takes
        v.view.displayStarted = c.displayStarted;
        v.results.logFileName = "OLD.LOG "; // the file shown; "NEW.LOG " is the one that failed
        // Counted before OPEN.TXT is opened, so the check for an end holds only if the reader's
        // file has been closed again.
        int descriptorsBefore = openDescriptors();
        Outcome outcome = Outcome::goOn;
        int exitStatus = -1;
        try {
            // The reader lives inside the try block so that a throw destroys it before the catch
            // body runs; declared outside, its file would still be open when the descriptors are
            // counted.
            common::LineReader reader; // a file that the failing step has open
            ASSERT_EQ(common::openForReading(reader, "OPEN.TXT"), 0);
            viewer::handleError(v, c.code, c.step, c.file);
        } catch (const viewer::Unwind& signal) {
            outcome =
                signal.kind == viewer::Unwind::restartKeyLoop ? Outcome::restart : Outcome::end;
            exitStatus = signal.exitStatus;
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(console::rowText(v.console.pages[0], 24).substr(0, 79),
                  viewer::normalisedMessage(c.message));
        EXPECT_EQ(viewer.backend.bells, 1);
        // One key was typed. A restart takes it while the message stands, which leaves 0; the
        // other two outcomes do not wait, which leaves 1.
        EXPECT_EQ(viewer.backend.keys.size(), c.outcome == Outcome::restart ? 0u : 1u)
            << "a key is waited for";
        EXPECT_EQ(v.results.logFileName, "OLD.LOG ") << "the file shown stays";
        EXPECT_FALSE(v.printerFailed) << "cleared after the key";
        if (c.outcome == Outcome::end) {
            EXPECT_EQ(exitStatus, 1);
            EXPECT_EQ(openDescriptors(), descriptorsBefore) << "files closed at the end";
            EXPECT_EQ(v.console.attribute, 0x07);
        }
    }
}

// The handler receives a step only as a number, so two steps sharing one could not be treated
// differently; code 57, for instance, must end the viewer at stepOpenLog but restart the key loop
// at stepPrintLine.
TEST(HandleError, DifferentStepsHaveDifferentNumbers) {
    const int steps[] = {
        viewer::stepLanguageIndex, viewer::stepOpenConfiguration, viewer::stepReadConfiguration,
        viewer::stepTestOpenLog,   viewer::stepOpenLog,           viewer::stepReadLogLine,
        viewer::stepKeyCommand,    viewer::stepOpenPrinter,       viewer::stepPrintLine,
        viewer::stepClosePrinter,  viewer::stepOpenFrequencyList, viewer::stepReadFrequencyList,
        viewer::stepSetPrompt,     viewer::stepStartShell,        viewer::stepRunEditor};
    for (std::size_t i = 0; i < std::size(steps); ++i)
        for (std::size_t j = i + 1; j < std::size(steps); ++j)
            EXPECT_NE(steps[i], steps[j]) << "steps " << i << " and " << j;
}

TEST(HandleError, AMissingFileAfterStartUpKeepsThePreviousResults) {
    ScratchFolder folder;
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", exampleSchedule());
    ScriptedViewer viewer;
    viewer::ViewerState& v = *viewer.state;
    console::setClock(viewer.backend, 2024, 3, 15, 13, 30, 0);
    viewer::prepareViewer(v, "");
    viewer::show(v, viewer::selectLogFile(v, v.results.logFileName));
    ASSERT_EQ(v.results.resultCount, 1);
    std::string shownBefore = console::rowText(v.console.pages[0], 3);

    // Queued ahead because the failure is handled inside selectLogFile, which does not come back
    // to the test before the message has had its key.
    console::typeText(viewer.backend, "k");
    EXPECT_THROW(viewer::selectLogFile(v, "MISSING.LOG "), viewer::Unwind);
    EXPECT_EQ(v.results.logFileName, "ASIA.LOG ");
    EXPECT_EQ(v.results.resultCount, 1);
    EXPECT_EQ(console::rowText(v.console.pages[0], 3), shownBefore);
    EXPECT_EQ(v.results.editorCommand, "vi ASIA.LOG  +1 ")
        << "the editor still opens the file shown";
}

} // namespace

namespace {

// A schedule name that is no plain file (a FIFO, a folder, a device) is a
// missing file: the open never waits, the message is the not-found one and
// the results shown stay.
TEST(HandleError, AScheduleThatIsNoPlainFileIsNotFoundAndNeverWaitedOn) {
    // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never comes
    // to an end, so a viewer that treated these names like ordinary files would hang the test
    // rather than fail an expectation. The two links make sure that the kind of the target counts.
    struct Case {
        const char* name;
        const char* setup; // shell commands making OTHER.LOG
    } cases[] = {
        {"a FIFO", "mkfifo OTHER.LOG"},
        {"a FIFO through a link", "mkfifo pipe && ln -s pipe OTHER.LOG"},
        {"a device through a link", "ln -s /dev/zero OTHER.LOG"},
        {"a folder", "mkdir OTHER.LOG"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        writeLines("CONFIG.TRV", configurationLines());
        writeLines("ASIA.LOG", exampleSchedule());
        ASSERT_EQ(std::system(c.setup), 0) << c.name;
        ScriptedViewer viewer;
        viewer::ViewerState& v = *viewer.state;
        console::setClock(viewer.backend, 2024, 3, 15, 13, 30, 0);
        viewer::prepareViewer(v, "");
        viewer::show(v, viewer::selectLogFile(v, v.results.logFileName));
        ASSERT_EQ(v.results.resultCount, 1) << c.name;
        std::string shownBefore = console::rowText(v.console.pages[0], 3);

        console::typeText(viewer.backend, "k");
        // The name is passed in lower case although the setup makes OTHER.LOG; the message repeats
        // it as passed.
        EXPECT_THROW(viewer::selectLogFile(v, "other.log "), viewer::Unwind) << c.name;
        EXPECT_NE(console::rowText(v.console.pages[0], 24).find(" File other.log  Not found"),
                  std::string::npos)
            << c.name << ": " << console::rowText(v.console.pages[0], 24);
        EXPECT_EQ(v.results.logFileName, "ASIA.LOG ") << c.name;
        EXPECT_EQ(console::rowText(v.console.pages[0], 3), shownBefore) << c.name;
    }
}

} // namespace
