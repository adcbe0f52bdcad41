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
    if (v.results.languageLetter.empty()) {
        handleError(v, failInvalidArgument, stepLanguageIndex);
        return 0;
    }
    v.results.languageLetter = common::toCapitals(v.results.languageLetter);
    char letter = v.results.languageLetter[0];
    if (letter < 'A' || letter > 'Z')
        refuseStartup(v, "Language letter '" + v.results.languageLetter + "' in line " +
                             std::to_string(v.settings.configFileLines[common::startLetterSlot]) +
                             " of " + configFileName + " is not A to Z");
    return letter - 64;
}

} // namespace

void prepareViewer(ViewerState& v, const std::string& commandTail) {
    for (int i = 1; i <= resultCapacity; ++i)
        v.results.resultLines[i].clear();
    for (int i = 1; i < logCapacity; ++i)
        v.results.logLines[i].clear();
    fillColumnTime(v);
    clearPages(v);
    drawFrame(v);
    v.view.statusMessage = initializingMessage;
    showMessage(v);
    v.view.startupFrameDone = true;

    readConfiguration(v, configFileName);
    // TZ names the computer's time zone; any other label is shown as written.
    v.settings.zoneLabelFromClock = saysTimeZone(v.settings.configLines[common::zoneLabelSlot]);
    v.view.zoneLabel = v.settings.zoneLabelFromClock
                           ? console::localTime(v.console).zone.substr(0, zoneAbbreviationLength)
                           : v.settings.configLines[common::zoneLabelSlot].substr(0, 3);
    v.settings.blankDelayMinutes =
        common::numericValue(v.settings.configLines[common::blankDelaySlot]);
    v.results.languageLetter = v.settings.configLines[common::startLetterSlot].substr(0, 1);
    console::clearFunctionKeyTexts(v.console);
    for (int k = 1; k <= languageCount; ++k) {
        const std::string& value =
            v.settings.configLines[common::languageSlot(static_cast<char>('A' - 1 + k))];
        v.settings.languageNames[k] = value.size() < 3 ? "" : value.substr(2);
    }
    v.results.languageName = v.settings.languageNames[languageIndex(v)];
    loadHelpText(v);
    // TZ takes UTC from the computer's time zone at every reading of the
    // clock; a number is the fixed hours from the local clock to UTC.
    v.settings.utcFromClock = saysTimeZone(v.settings.configLines[common::utcOffsetSlot]);
    v.settings.utcOffset =
        common::numericValue(v.settings.configLines[common::utcOffsetSlot].substr(0, 3));
    v.results.logFileName =
        commandTail.empty() ? v.settings.configLines[common::functionKeySlot(1)] : commandTail;
    v.view.displayStarted = false;
}

int startViewer(ViewerState& v, int argc, const char* const* argv) {
    try {
        prepareViewer(v, common::commandTail(argc, argv));
        show(v, selectLogFile(v, v.results.logFileName));
        keyLoop(v);
    } catch (const Unwind& signal) {
        // A restart cannot reach here: before the first page every failure ends.
        return signal.kind == Unwind::endProgram ? signal.exitStatus : common::exitFailure;
    }
    return common::exitNormal;
}

} // namespace viewer
