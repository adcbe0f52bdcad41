// keyshow: a test helper that shows the PC code of every key typed, through
// the terminal backend, so that end-to-end tests can check key decoding,
// colours, the clock, resizing and the terminal's restoration. Each key is
// listed as "#nn codes" ("#07 0,59" for the seventh key, F1); Ctrl-X ends it.
// Ctrl-T runs the shell command in $KEYSHOW_CHILD with the terminal given to
// it; Ctrl-E ends the program by exit() without stopping the terminal;
// Ctrl-B shows the blank page 1 instead of page 0, or page 0 again; Ctrl-A
// aborts, and Ctrl-N throws an exception that nothing catches.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>

#include "console/console.h"
#include "console/terminal.h"

namespace {

constexpr char endKey = 24;   // Ctrl-X
constexpr char childKey = 20; // Ctrl-T
constexpr char exitKey = 5;   // Ctrl-E
constexpr char blankKey = 2;  // Ctrl-B
constexpr char abortKey = 1;  // Ctrl-A
constexpr char throwKey = 14; // Ctrl-N
constexpr int exitKeyStatus = 3;
constexpr int firstListRow = 3;
constexpr int lastListRow = 24;
constexpr int waitPassMs = 200;

// "97" for a, "0,59" for F1.
std::string codesOf(const std::string& key) {
    std::string text;
    for (unsigned char ch : key)
        text += (text.empty() ? "" : ",") + std::to_string(ch);
    return text;
}

std::string padded(std::string text) {
    text.resize(console::screenColumns, ' ');
    return text;
}

void drawHeader(console::Console& c) {
    console::setColour(c, 14, 1);
    console::locate(c, 1, 1);
    console::writeText(c, padded(" KEYSHOW  " + console::clockTime(c) + "  " +
                                 console::clockDate(c) + "   Ctrl-X ends"));
}

void drawList(console::Console& c, const std::deque<std::string>& lines) {
    console::setColour(c, 7, 0);
    for (int row = firstListRow; row <= lastListRow; ++row) {
        std::size_t index = static_cast<std::size_t>(row - firstListRow);
        console::locate(c, row, 1);
        console::writeText(c, padded(index < lines.size() ? lines[index] : ""));
    }
}

} // namespace

int main() {
    console::Console c;
    c.backend = console::startTerminal("keyshow");
    for (int page : {1, 0}) {
        console::setWrittenPage(c, page);
        console::setShownPage(c, page);
        console::clearScreen(c);
    }
    console::locate(c, 2, 1);
    console::writeText(c, "pid " + std::to_string(::getpid()));
    console::setColour(c, 28, 0); // light red, blinking
    console::locate(c, 25, 1);
    console::writeText(c, "blink");
    std::deque<std::string> lines;
    int count = 0;
    for (;;) {
        drawHeader(c);
        std::string key = console::readKeyNoWait(c);
        if (key.empty()) {
            console::waitForKeyOrTimeout(c, waitPassMs);
            continue;
        }
        char number[8];
        std::snprintf(number, sizeof number, "#%02d ", ++count % 100);
        lines.push_back(number + codesOf(key));
        if (lines.size() > static_cast<std::size_t>(lastListRow - firstListRow + 1))
            lines.pop_front();
        drawList(c, lines);
        if (key == std::string(1, endKey)) break;
        if (key == std::string(1, blankKey)) console::setShownPage(c, c.shownPage == 0 ? 1 : 0);
        if (key == std::string(1, abortKey)) {
            console::present(c);
            std::abort();
        }
        if (key == std::string(1, throwKey)) {
            console::present(c);
            throw std::bad_alloc();
        }
        if (key == std::string(1, exitKey)) {
            console::present(c);
            std::exit(exitKeyStatus);
        }
        if (key == std::string(1, childKey) && std::getenv("KEYSHOW_CHILD")) {
            console::leaveScreen(c);
            int ignored = std::system(std::getenv("KEYSHOW_CHILD"));
            (void)ignored;
            console::enterScreen(c);
        }
    }
    console::present(c);
    console::stopTerminal();
    return 0;
}
