#include "viewer/printing.h"

#include "viewer/errors.h"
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

// Sends every line; 0 or the failure of the first that failed. The printer is
// closed, and a command that still runs ended, before the failure is shown.
int sendPrintout(const ViewerState& v) {
    Printer printer;
    int failure = openPrinter(printer);
    if (failure != 0) return failure;
    for (const std::string& line : printoutLines(v)) {
        failure = printLine(printer, line);
        if (failure != 0) return failure;
    }
    return closePrinter(printer);
}

} // namespace

std::vector<std::string> printoutLines(const ViewerState& v) {
    std::vector<std::string> lines = {
        normalisedMessage(versionText + " -- Shortwave Log"),
        rule(),
        normalisedMessage(" Schedule for " + v.languageName + "Language Broadcasts"),
        "",
        v.statusLine,
        rule(),
    };
    for (int i = 1; i <= v.resultCount && i <= resultCapacity; ++i)
        lines.push_back(v.resultLines[i]);
    return lines;
}

void printSchedule(ViewerState& v) {
    v.statusMessage = printingMessage;
    showMessage(v);
    console::present(v.console); // the message stands while the printer works
    int failure = sendPrintout(v);
    if (failure != 0) handleError(v, failure, stepPrintLine);
}

} // namespace viewer
