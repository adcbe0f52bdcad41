#include "viewer/startup.h"

#include "common/process.h"
#include "common/text.h"
#include "viewer/configuration.h"
#include "viewer/errors.h"
#include "viewer/help.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"

namespace viewer {

namespace {

void clearPages(ViewerState& v) {
    for (int page : {clockPage, blackPage, workingPage}) {
        console::setWrittenPage(v.console, page);
        console::setShownPage(v.console, page);
        console::clearScreen(v.console);
    }
}

// The index of languageLetter in languageNames. A small letter is taken as its
// capital, as the letter keys take it; any other character is refused.
int languageIndex(ViewerState& v) {
    if (v.languageLetter.empty()) {
        handleError(v, failInvalidArgument, stepLanguageIndex);
        return 0;
    }
    v.languageLetter = common::toCapitals(v.languageLetter);
    char letter = v.languageLetter[0];
    if (letter < 'A' || letter > 'Z')
        refuseStartup(v, "Language letter '" + v.languageLetter + "' in line " +
                             std::to_string(v.configFileLines[common::startLetterSlot]) + " of " +
                             configFileName + " is not A to Z");
    return letter - 64;
}

} // namespace

void prepareViewer(ViewerState& v, const std::string& commandTail) {
    for (int i = 1; i <= resultCapacity; ++i)
        v.resultLines[i].clear();
    for (int i = 1; i < logCapacity; ++i)
        v.logLines[i].clear();
    fillColumnTime(v);
    clearPages(v);
    drawFrame(v);
    v.statusMessage = initializingMessage;
    showMessage(v);
    v.startupFrameDone = true;

    v.logFileName = configFileName;
    readConfiguration(v);
    // TZ names the computer's time zone; any other label is shown as written.
    v.zoneLabelFromClock = saysTimeZone(v.configLines[common::zoneLabelSlot]);
    v.zoneLabel = v.zoneLabelFromClock
                      ? console::localTime(v.console).zone.substr(0, zoneAbbreviationLength)
                      : v.configLines[common::zoneLabelSlot].substr(0, 3);
    v.blankDelayMinutes = common::numericValue(v.configLines[common::blankDelaySlot]);
    v.languageLetter = v.configLines[common::startLetterSlot].substr(0, 1);
    v.logFileName = v.configLines[common::functionKeySlot(1)];
    console::clearFunctionKeyTexts(v.console);
    for (int k = 1; k <= languageCount; ++k) {
        const std::string& value =
            v.configLines[common::languageSlot(static_cast<char>('A' - 1 + k))];
        v.languageNames[k] = value.size() < 3 ? "" : value.substr(2);
    }
    v.languageName = v.languageNames[languageIndex(v)];
    loadHelpText(v);
    // TZ takes UTC from the computer's time zone at every reading of the
    // clock; a number is the fixed hours from the local clock to UTC.
    v.utcFromClock = saysTimeZone(v.configLines[common::utcOffsetSlot]);
    v.utcOffset = common::numericValue(v.configLines[common::utcOffsetSlot].substr(0, 3));
    v.previousLogName = v.configLines[common::functionKeySlot(1)];
    v.logFileName = commandTail.empty() ? v.previousLogName : commandTail;
    v.displayStarted = false;
}

int startViewer(ViewerState& v, int argc, const char* const* argv) {
    try {
        prepareViewer(v, common::commandTail(argc, argv));
        selectLogFile(v);
        keyLoop(v);
    } catch (const Unwind& signal) {
        // A restart cannot reach here: before the first page every failure ends.
        return signal.kind == Unwind::endProgram ? signal.exitStatus : common::exitFailure;
    }
    return common::exitNormal;
}

} // namespace viewer
