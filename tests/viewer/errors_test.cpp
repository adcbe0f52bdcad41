#include <gtest/gtest.h>

#include <cstdlib>

#include "support.h"
#include "viewer/configuration.h"
#include "viewer/errors.h"
#include "viewer/logload.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using namespace viewertest;

enum class Outcome { goOn, restart, end };

TEST(HandleError, MessageAndContinuationByStepCodeAndPhase) {
    struct Case {
        const char* name;
        int code, step, displayStarted;
        const char* logFileName;
        const char* message;
        Outcome outcome;
    } cases[] = {
        {"configuration missing", 53, viewer::stepOpenConfiguration, 0, "CONFIG.TRV",
         " File CONFIG.TRV Not found.....", Outcome::end},
        {"configuration empty", 62, viewer::stepReadConfiguration, 0, "CONFIG.TRV",
         "Error Number 62 in line 220", Outcome::end},
        {"first schedule file missing", 53, viewer::stepTestOpenLog, 0, "ASIA.LOG ",
         " File ASIA.LOG  Not found.....", Outcome::end},
        {"schedule file missing later", 53, viewer::stepTestOpenLog, 1, "NEW.LOG ",
         " File NEW.LOG  Not found.....", Outcome::restart},
        {"schedule line unreadable at start", 62, viewer::stepReadLogLine, 0, "ASIA.LOG ",
         "Error Number 62 in line 430", Outcome::end},
        {"schedule line unreadable later", 62, viewer::stepReadLogLine, 1, "ASIA.LOG ",
         "Error Number 62 in line 430", Outcome::goOn},
        {"index outside a table later", 9, 999, 1, "ASIA.LOG ", "Error Number 9 in line 999",
         Outcome::goOn},
        {"index outside a table at start", 9, 999, 0, "ASIA.LOG ", "Error Number 9 in line 999",
         Outcome::end},
        {"anything else", 7, viewer::stepOpenLog, 1, "ASIA.LOG ", "Error Number 7 in line 420",
         Outcome::end},
        {"empty language letter", 5, viewer::stepLanguageIndex, 0, "ASIA.LOG ",
         "Error Number 5 in line 130", Outcome::end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeLines("OPEN.TXT", {"a", "b"});
        ScriptedViewer viewer;
        viewer::ViewerState& v = *viewer.state;
        console::typeText(viewer.backend, "k"); // the key a wait takes
        v.displayStarted = c.displayStarted;
        v.logFileName = c.logFileName;
        v.previousLogName = "OLD.LOG ";
        ASSERT_EQ(common::openForReading(v.logReader, "OPEN.TXT"), 0);
        Outcome outcome = Outcome::goOn;
        int exitStatus = -1;
        try {
            viewer::handleError(v, c.code, c.step);
        } catch (const viewer::Unwind& signal) {
            outcome =
                signal.kind == viewer::Unwind::restartKeyLoop ? Outcome::restart : Outcome::end;
            exitStatus = signal.exitStatus;
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(console::rowText(v.console.pages[0], 24).substr(0, 79),
                  viewer::normalisedMessage(c.message));
        EXPECT_EQ(viewer.backend.bells, 1);
        EXPECT_EQ(viewer.backend.keys.size(), c.outcome == Outcome::restart ? 0u : 1u)
            << "a key is waited for";
        if (c.outcome == Outcome::restart) {
            EXPECT_EQ(v.logFileName, "OLD.LOG ");
        }
        if (c.outcome == Outcome::end) {
            EXPECT_EQ(exitStatus, 1);
            EXPECT_EQ(v.logReader.fd, -1) << "files closed at the end";
            EXPECT_EQ(v.console.attribute, 0x07);
        }
    }
}

TEST(HandleError, AMissingFileAfterStartUpKeepsThePreviousResults) {
    ScratchFolder folder;
    writeLines("CONFIG.TRV", configurationLines());
    writeLines("ASIA.LOG", exampleSchedule());
    ScriptedViewer viewer;
    viewer::ViewerState& v = *viewer.state;
    console::setClock(viewer.backend, 2024, 3, 15, 13, 30, 0);
    viewer::prepareViewer(v, "");
    viewer::selectLogFile(v);
    ASSERT_EQ(v.resultCount, 1);
    std::string shownBefore = console::rowText(v.console.pages[0], 3);

    console::typeText(viewer.backend, "k");
    v.previousLogName = v.logFileName;
    v.logFileName = "MISSING.LOG ";
    EXPECT_THROW(viewer::selectLogFile(v), viewer::Unwind);
    EXPECT_EQ(v.logFileName, "ASIA.LOG ");
    EXPECT_EQ(v.resultCount, 1);
    EXPECT_EQ(console::rowText(v.console.pages[0], 3), shownBefore);
    EXPECT_EQ(v.editorCommand, "vi MISSING.LOG  +1 "); // built before the open, and kept
}

} // namespace

namespace {

// A schedule name that is no plain file (a FIFO, a folder, a device) is a
// missing file: the open never waits, the message is the not-found one and
// the results shown stay.
TEST(HandleError, AScheduleThatIsNoPlainFileIsNotFoundAndNeverWaitedOn) {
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
        viewer::selectLogFile(v);
        ASSERT_EQ(v.resultCount, 1) << c.name;
        std::string shownBefore = console::rowText(v.console.pages[0], 3);

        console::typeText(viewer.backend, "k");
        v.previousLogName = v.logFileName;
        v.logFileName = "other.log ";
        EXPECT_THROW(viewer::selectLogFile(v), viewer::Unwind) << c.name;
        EXPECT_NE(console::rowText(v.console.pages[0], 24).find(" File other.log  Not found"),
                  std::string::npos)
            << c.name << ": " << console::rowText(v.console.pages[0], 24);
        EXPECT_EQ(v.logFileName, "ASIA.LOG ") << c.name;
        EXPECT_EQ(console::rowText(v.console.pages[0], 3), shownBefore) << c.name;
    }
}

} // namespace
