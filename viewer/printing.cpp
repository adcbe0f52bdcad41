#include "viewer/printing.h"

#include "common/text.h"

#include "viewer/errors.h"
#include "viewer/logload.h"
#include "viewer/pager.h"
#include "viewer/printer.h"
#include "viewer/screen.h"

namespace viewer {

namespace {

std::string rule() {
    std::string line;
    for (int i = 0; i < lineWidth; ++i)
        line += boxHorizontal;
    return line;
}

// Sends every line. On a failure, step is the step that failed; the printer
// is closed, and a command that still runs ended, before the failure is shown.
int sendPrintout(const ViewerState& v, int& step) {
    Printer printer;
    printer.title = printJobTitle(v);
    step = stepOpenPrinter;
    int failure = openPrinter(printer);
    if (failure != 0) return failure;
    step = stepPrintLine;
    for (const std::string& line : printoutLines(v)) {
        failure = printLine(printer, line);
        if (failure != 0) return failure;
    }
    step = stepClosePrinter;
    return closePrinter(printer);
}

} // namespace

std::string printJobTitle(const ViewerState& v) {
    // A configuration value ends in a blank, which the title leaves out.
    return "TORV18: " + common::withoutTrailingBlanks(v.results.languageName) + ", " +
           common::withoutTrailingBlanks(v.results.logFileName) + ", " +
           v.searchTime.searchTimeText + " UTC";
}

std::vector<std::string> printoutLines(const ViewerState& v) {
    std::vector<std::string> lines = {
        normalisedMessage(versionText + " -- Shortwave Log"),
        rule(),
        normalisedMessage(" Schedule for " + v.results.languageName + "Language Broadcasts"),
        "",
        v.view.statusLine,
        rule(),
    };
    // Every line whole, at least as wide as the screen shows it.
    for (int i = 1; i <= v.results.resultCount && i <= resultCapacity; ++i) {
        const std::string& line = v.results.resultLines[i];
        lines.push_back(line.size() < resultWidth ? common::fixedField(line, resultWidth) : line);
    }
    return lines;
}

Change printSchedule(ViewerState& v) {
    // The help view may hold the results of a language or a search time
    // chosen before: the printout is of those chosen now.
    if (!resultsAreCurrent(v)) selectWithoutShowing(v);
    v.view.statusMessage = printingMessage;
    showMessage(v);
    console::present(v.console); // the message stands while the printer works
    int step = 0;
    int failure = sendPrintout(v, step);
    if (failure != 0) handleError(v, failure, step);
    return Change::nothing; // the message stands until the status line comes back
}

} // namespace viewer
