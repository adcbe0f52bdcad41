// The one file that talks to curses. The backend keeps the page it was last
// asked to show (wanted) and a copy of what it has put on the terminal
// (drawn); a draw touches only the cells that differ and refreshes only when
// one did, so an unchanged page costs a comparison and sends nothing.
//
// The program draws on the terminal's normal screen, not the alternate one:
// when it ends, its last screen stays visible above the shell's prompt, as
// on the PC (see keepNormalScreen).
#include "console/terminal.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>

#include "common/cp437.h"
#include "common/process.h"
#include "common/signals.h"
#include "console/keys.h"

namespace console {

namespace {

constexpr int brightColours = 16;
constexpr int blinkBit = 0x80;
constexpr int brightBit = 0x08;

struct TerminalBackend : Backend {
    void draw(const Page& page) override;
    void bell() override;
    void collectKeys(std::string& queue, int timeoutMs) override;
    LocalTime localTime() override;
    void watchDescriptor(int fd) override;
    void leaveScreen() override;
    void enterScreen() override;
};

// Everything the backend knows; one terminal per process.
struct Terminal {
    TerminalBackend backend;
    SCREEN* screen = nullptr;
    bool active = false;     // curses mode started and not stopped
    bool away = false;       // the terminal is given to a child program
    bool tooSmall = false;   // the message is shown instead of the page
    bool drawnValid = false; // drawn matches the terminal
    int emptyWakes = 0;      // wake-ups in a row with input said to wait and none read
    int watchedFd = -1;      // another thread's word that a wait for a key is to end
    Page wanted;
    Page drawn;
    KeyDecoder decoder;
    std::string programName;
    bool colours = false;
    bool sixteenColours = false;
    wchar_t glyphs[256] = {};
};

Terminal terminal;

volatile std::sig_atomic_t restoring = 0;

// The time that the key decoder's waits are measured in.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The wide character drawn for each CP437 code: its graphic form, or "?"
// where the terminal would not show it in one column.
void prepareGlyphs() {
    for (int code = 0; code < 256; ++code) {
        wchar_t wc = static_cast<wchar_t>(common::cp437ToUnicode(static_cast<unsigned char>(code)));
        terminal.glyphs[code] = ::wcwidth(wc) == 1 ? wc : L'?';
    }
}

// The colour pair of a PC attribute's foreground and background.
short pairOf(int foreground, int background) {
    int pair = terminal.sixteenColours ? 1 + background * 16 + foreground
                                       : 1 + background * 8 + (foreground & 7);
    return pair < COLOR_PAIRS ? static_cast<short>(pair) : 0;
}

// One colour pair for each PC foreground (with the bright ones where the
// terminal has sixteen colours) on each background.
void prepareColours() {
    // With NO_COLOR the cells are drawn as on a terminal without colours:
    // reverse for a background, bold for a bright foreground.
    terminal.colours = has_colors() && !common::coloursRefused();
    if (!terminal.colours) return;
    start_color();
    // With the terminal's own default colours declared, curses does not
    // blank the bottom row when it ends; every cell is drawn in an explicit
    // pair anyway.
    use_default_colors();
    terminal.sixteenColours = COLORS >= brightColours;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < (terminal.sixteenColours ? 16 : 8); ++foreground) {
            short pair = pairOf(foreground, background);
            if (pair == 0) continue;
            short colour = static_cast<short>(ansiColourOf(foreground));
            if (foreground & brightBit) colour = static_cast<short>(colour + 8);
            init_pair(pair, colour, static_cast<short>(ansiColourOf(background)));
        }
    }
}

// Puts one cell in its PC colours: bright as the terminal's bright colours,
// or bold where it has only eight; blinking as blink.
void putCell(int row, int column, const Cell& cell) {
    int foreground = cell.attribute & 15;
    int background = (cell.attribute >> 4) & 7;
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (terminal.colours) {
        pair = pairOf(foreground, background);
        if ((foreground & brightBit) && !terminal.sixteenColours) attributes |= A_BOLD;
    } else {
        if (background != 0) attributes |= A_REVERSE;
        if (foreground & brightBit) attributes |= A_BOLD;
    }
    if (cell.attribute & blinkBit) attributes |= A_BLINK;
    wchar_t text[2] = {terminal.glyphs[cell.character], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attributes, pair, nullptr);
    // The bottom-right cell of an 80 x 25 terminal cannot move the cursor on;
    // the character is placed all the same.
    mvadd_wch(row, column, &shown);
}

// Puts the cells of the wanted page that differ from the drawn copy.
bool putChangedCells() {
    bool any = false;
    for (int r = 0; r < screenRows; ++r) {
        for (int c = 0; c < screenColumns; ++c) {
            const Cell& cell = terminal.wanted.cells[r][c];
            Cell& old = terminal.drawn.cells[r][c];
            if (terminal.drawnValid && cell == old) continue;
            putCell(r, c, cell);
            old = cell;
            any = true;
        }
    }
    terminal.drawnValid = true;
    return any;
}

// Shows, wrapped at word ends, why the page is not shown.
void showTooSmallMessage() {
    std::string message = terminal.programName + " needs a terminal of at least " +
                          std::to_string(screenColumns) + " x " + std::to_string(screenRows) +
                          " characters; this one is " + std::to_string(COLS) + " x " +
                          std::to_string(LINES) + ".";
    erase();
    attrset(A_NORMAL);
    int width = COLS > 0 ? COLS : 1;
    int row = 0;
    std::size_t start = 0;
    while (start < message.size() && row < LINES) {
        std::size_t length = message.size() - start;
        if (length > static_cast<std::size_t>(width)) {
            length = static_cast<std::size_t>(width);
            std::size_t blank = message.rfind(' ', start + length);
            if (blank != std::string::npos && blank > start) length = blank - start;
        }
        mvaddnstr(row++, 0, message.c_str() + start, static_cast<int>(length));
        start += length;
        while (start < message.size() && message[start] == ' ')
            ++start;
    }
    refresh();
}

// Draws everything again: after a resize, a child program or a suspension,
// the terminal's contents are not known.
void redrawAll() {
    terminal.tooSmall = LINES < screenRows || COLS < screenColumns;
    if (terminal.tooSmall) {
        showTooSmallMessage();
        terminal.drawnValid = false;
        return;
    }
    erase();
    clearok(stdscr, TRUE);
    terminal.drawnValid = false;
    putChangedCells();
    refresh();
}

bool isString(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<char*>(-1);
}

void restoreTerminal();

// The terminal has hung up or fails: no key can come any more, so waiting
// for one would never end or, with every read returning at once, spin. The
// program ends as a hang-up ends it, with the terminal restored as far as
// it still listens.
[[noreturn]] void endOnLostTerminal() {
    restoreTerminal();
    std::fprintf(stderr, "%s: the terminal has gone.\n", terminal.programName.c_str());
    std::exit(common::exitFailure);
}

// What ended a wait.
enum class Woken { time, input, watched };

// Reads what another thread wrote to wake the wait, so that it wakes it once.
void drainWatched() {
    char bytes[64];
    while (::read(terminal.watchedFd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
    }
}

// Waits up to waitMs (-1: forever) until input can be read, a signal (a
// resize) comes or the watched descriptor can be read. Curses' own input
// buffer must be empty: only the terminal itself is watched.
Woken waitForInput(int waitMs) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal.watchedFd, POLLIN, 0}};
    nfds_t count = terminal.watchedFd >= 0 ? 2 : 1;
    if (::poll(fds, count, waitMs) <= 0) return Woken::time;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) endOnLostTerminal();
    if (fds[0].revents & POLLIN) return Woken::input;
    if (count == 2 && fds[1].revents != 0) {
        if (fds[1].revents & POLLIN) {
            drainWatched();
        } else {
            terminal.watchedFd = -1; // a descriptor that has gone wakes no more
        }
        return Woken::watched;
    }
    return Woken::time;
}

// A read that fails (EIO: a terminal of which the program is no longer the
// foreground and cannot be, or that has gone) or finds the end of input
// gives curses nothing, and the terminal then says at once that input can
// be read again. Input that has really come gives at least one unit within
// a few such wake-ups (a character's bytes, a key's sequence), so this many
// in a row without one mean that no key can come any more.
constexpr int emptyWakesOfLostTerminal = 16;

// Reads one unit of input that has come, without waiting. False when none
// has.
bool readInput(std::string& queue) {
    wtimeout(stdscr, 0);
    wint_t unit = 0;
    int kind = wget_wch(stdscr, &unit);
    if (kind == ERR) return false;
    if (kind == KEY_CODE_YES && unit == KEY_RESIZE) {
        redrawAll();
        return true;
    }
    TerminalInput input = characterInput(static_cast<char32_t>(unit));
    if (kind == KEY_CODE_YES) {
        const char* name = keyname(static_cast<int>(unit));
        input = keyCodeInput(static_cast<int>(unit), name ? name : "");
    }
    decodeInput(terminal.decoder, input, nowMs(), queue);
    return true;
}

// Leaves curses mode and puts the shell's cursor under the page's last used
// row, so that the last screen stays whole.
void restoreTerminal() {
    if (!terminal.active) return;
    terminal.active = false;
    if (terminal.away) return;
    bool roomBelow = LINES > screenRows;
    endwin();
    // On a taller terminal the cursor goes to the row under the page. On an
    // 80 x 25 one it goes to row 25, which the programs leave empty, without
    // a line feed: one there would scroll the frame's top row away. Without
    // cursor addressing it stays where endwin leaves it, in the bottom-left
    // corner.
    const char* cursorAddress = tigetstr("cup");
    if (isString(cursorAddress)) {
        putp(tiparm(cursorAddress, roomBelow ? screenRows : screenRows - 1, 0));
    } else {
        std::fputs("\r", stdout);
    }
    std::fflush(stdout);
}

// Restores the terminal, then lets the signal end the program as it would
// have, so that the exit status tells of it.
void onFatalSignal(int signalNumber) {
    if (!restoring) {
        restoring = 1;
        restoreTerminal();
    }
    common::endBySignal(signalNumber);
}

std::terminate_handler previousTerminate = nullptr;

// An exception that nothing catches (std::bad_alloc from a huge line): the
// terminal is restored before the usual report and abort.
void onTerminate() {
    if (!restoring) {
        restoring = 1;
        restoreTerminal();
    }
    if (previousTerminate) previousTerminate();
    std::abort();
}

// Installed before curses starts, so that curses keeps its hands off these
// signals. A signal the program was started to ignore (nohup) stays ignored.
// An abort restores the terminal too, and so does an uncaught exception.
void installSignalHandlers() {
    if (!previousTerminate) previousTerminate = std::set_terminate(onTerminate);
    common::catchEndingSignals(onFatalSignal, {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGABRT});
}

// The terminal shows CP437's graphics as Unicode, which needs a UTF-8
// character type even when the environment names none.
void chooseLocale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Curses switches to the terminal's alternate screen as it starts and back
// as it ends, which would take the program's last screen away. Its switch
// strings are emptied (curses knows them only by these pointers), and the
// switch it has already made is undone.
void keepNormalScreen() {
    char* enter = tigetstr("smcup");
    char* leave = tigetstr("rmcup");
    std::string leaveText = isString(leave) ? leave : "";
    if (isString(enter)) enter[0] = '\0';
    if (isString(leave)) leave[0] = '\0';
    if (leaveText.empty()) return;
    refresh();
    putp(leaveText.c_str());
    std::fflush(stdout);
}

[[noreturn]] void refuseTerminalType() {
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "%s cannot use the terminal type \"%s\".\n", terminal.programName.c_str(),
                 type ? type : "");
    std::exit(common::exitFailure);
}

void TerminalBackend::draw(const Page& page) {
    terminal.wanted = page;
    if (!terminal.active || terminal.away || terminal.tooSmall) return;
    if (terminal.drawnValid && page == terminal.drawn) return;
    if (putChangedCells()) refresh();
}

void TerminalBackend::bell() {
    if (terminal.active && !terminal.away) beep();
}

void TerminalBackend::collectKeys(std::string& queue, int timeoutMs) {
    if (!terminal.active || terminal.away) return;
    std::size_t before = queue.size();
    std::int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
    bool woken = false; // the terminal said that input can be read
    for (;;) {
        bool readSome = false;
        while (readInput(queue))
            readSome = true;
        if (readSome || !woken) {
            terminal.emptyWakes = 0;
        } else if (++terminal.emptyWakes >= emptyWakesOfLostTerminal) {
            endOnLostTerminal();
        }
        settleKeys(terminal.decoder, nowMs(), queue);
        if (queue.size() > before || timeoutMs == 0) return;
        std::int64_t now = nowMs();
        std::int64_t wait = deadline < 0 ? -1 : deadline - now;
        if (deadline >= 0 && wait <= 0) return;
        std::int64_t escape = msUntilSettled(terminal.decoder, now);
        if (escape >= 0 && (wait < 0 || escape < wait)) wait = escape;
        Woken why = waitForInput(static_cast<int>(wait));
        if (why == Woken::watched) return;
        woken = why == Woken::input;
    }
}

LocalTime TerminalBackend::localTime() {
    return systemLocalTime();
}

void TerminalBackend::watchDescriptor(int fd) {
    terminal.watchedFd = fd;
}

void TerminalBackend::leaveScreen() {
    if (!terminal.active || terminal.away) return;
    def_prog_mode();
    endwin();
    terminal.away = true;
}

void TerminalBackend::enterScreen() {
    if (!terminal.active || !terminal.away) return;
    terminal.away = false;
    reset_prog_mode();
    curs_set(0);
    redrawAll();
}

} // namespace

Backend* startTerminal(std::string programName) {
    if (terminal.active) return &terminal.backend;
    terminal.programName = std::move(programName);
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "%s needs a terminal.\n", terminal.programName.c_str());
        std::exit(common::exitFailure);
    }
    chooseLocale();
    installSignalHandlers();
    terminal.screen = newterm(nullptr, stdout, stdin);
    if (!terminal.screen) refuseTerminalType();
    // Every drawn cell needs the cursor placed at its row and column; a
    // terminal that cannot ("dumb") would show only scraps of the page.
    if (!isString(tigetstr("cup"))) {
        endwin();
        delscreen(terminal.screen);
        terminal.screen = nullptr;
        refuseTerminalType();
    }
    keepNormalScreen();
    terminal.active = true;
    static bool atExitInstalled = false;
    if (!atExitInstalled) std::atexit(stopTerminal);
    atExitInstalled = true;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    set_escdelay(static_cast<int>(escapeWaitMs));
    prepareColours();
    prepareGlyphs();
    clearPage(terminal.wanted, 0x07);
    redrawAll();
    return &terminal.backend;
}

void stopTerminal() {
    restoreTerminal();
}

} // namespace console
