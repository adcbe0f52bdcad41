#include "console/stream.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "common/cp437.h"
#include "common/process.h"
#include "common/signals.h"
#include "console/console.h"
#include "console/pages.h"

namespace console {

namespace {

constexpr const char* resetCodes = "\x1b[0m";
constexpr const char* clearCodes = "\x1b[H\x1b[2J";

// What a signal handler needs to leave the terminal as it found it.
volatile std::sig_atomic_t coloursSent = 0;
volatile std::sig_atomic_t keyTerminalRaw = 0;
int keyTerminal = -1;
termios keyTerminalSaved{};

void restoreTerminalOnSignal(int signal) {
    if (coloursSent) (void)!::write(STDOUT_FILENO, resetCodes, 4);
    if (keyTerminalRaw) ::tcsetattr(keyTerminal, TCSANOW, &keyTerminalSaved);
    common::endBySignal(signal);
}

// Hands the pending bytes on to the file; a failed write ends the stream's
// output.
void flushPending(Stream& s) {
    if (s.pendingSize == 0) return;
    if (!s.gone && s.file) {
        // Straight to the descriptor, in one write, after anything the C
        // library still holds for the same file.
        int fd = ::fileno(s.file);
        const char* next = s.pending.data();
        std::size_t left = s.pendingSize;
        if (std::fflush(s.file) != 0 || fd < 0) s.gone = true;
        while (!s.gone && left > 0) {
            ssize_t sent = ::write(fd, next, left);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) {
                s.gone = true;
                break;
            }
            next += sent;
            left -= static_cast<std::size_t>(sent);
        }
    }
    s.pendingSize = 0;
}

// Sends bytes as they are, when they do not fit the buffer or go elsewhere.
void sendOutOfLine(Stream& s, const char* bytes, std::size_t size) {
    if (s.gone || size == 0) return;
    if (s.sink) {
        s.sink->append(bytes, size);
        return;
    }
    if (!s.file) return;
    while (size > 0 && !s.gone) {
        if (s.pendingSize == s.pending.size()) flushPending(s);
        std::size_t piece = std::min(size, s.pending.size() - s.pendingSize);
        std::memcpy(s.pending.data() + s.pendingSize, bytes, piece);
        s.pendingSize += piece;
        bytes += piece;
        size -= piece;
    }
}

// Sends bytes as they are: straight into the buffer when they fit there,
// as the short pieces the stream is made of mostly do.
void send(Stream& s, const char* bytes, std::size_t size) {
    if (s.file && !s.sink && !s.gone && size <= s.pending.size() - s.pendingSize) {
        std::memcpy(s.pending.data() + s.pendingSize, bytes, size);
        s.pendingSize += size;
        return;
    }
    sendOutOfLine(s, bytes, size);
}

void send(Stream& s, std::string_view text) {
    send(s, text.data(), text.size());
}

// The UTF-8 of each CP437 code, made once.
struct Utf8Table {
    char bytes[256][4];
    unsigned char size[256];
    Utf8Table() {
        for (int code = 0; code < 256; ++code)
            size[code] = static_cast<unsigned char>(common::encodeUtf8(
                common::cp437ToUnicode(static_cast<unsigned char>(code)), bytes[code]));
    }
};

const Utf8Table& utf8Table() {
    static const Utf8Table table;
    return table;
}

void putNumber(std::string& out, int n) {
    if (n >= 10) putNumber(out, n / 10);
    out += static_cast<char>('0' + n % 10);
}

// Sends the colour asked for (colours are on and it is not in force).
void sendNewColour(Stream& s) {
    int colour = s.foreground & 15;
    std::string codes = "\x1b[0;";
    if (s.foreground >= 16) codes += "5;";
    putNumber(codes, (colour >= 8 ? 90 : 30) + ansiColourOf(colour));
    codes += ';';
    putNumber(codes, 40 + ansiColourOf(s.background));
    codes += 'm';
    send(s, codes);
    s.sentForeground = s.foreground;
    s.sentBackground = s.background;
    coloursSent = 1;
}

// Sends the colour asked for, when colours are on and it is not in force.
void sendColour(Stream& s) {
    if (s.colours && (s.foreground != s.sentForeground || s.background != s.sentBackground))
        sendNewColour(s);
}

// Starts a new row when the current one is full.
void breakFullRow(Stream& s) {
    if (s.column <= streamColumns) return;
    send(s, "\n", 1);
    s.column = 1;
}

// How many characters at the start of text are plain ASCII (codes 32 to
// 126), which leave as they stand.
std::size_t plainPrefix(std::string_view text) {
    std::size_t plain = 0;
    while (plain < text.size() && text[plain] >= 32 && text[plain] < 127)
        ++plain;
    return plain;
}

// The columns left in the current row (0 when it is full).
std::size_t roomInRow(const Stream& s) {
    return static_cast<std::size_t>(std::max(streamColumns + 1 - s.column, 0));
}

// Up to the rest of the row of CP437 text, sent as one run of UTF-8: plain
// ASCII as it stands, the other codes by their UTF-8 forms.
std::size_t putRowOfText(Stream& s, std::string_view text) {
    breakFullRow(s);
    std::size_t count = std::min(text.size(), roomInRow(s));
    s.column += static_cast<int>(count);
    std::size_t plain = plainPrefix(text.substr(0, count));
    if (plain == count) {
        send(s, text.data(), count);
        return count;
    }
    char run[streamColumns * 4];
    std::memcpy(run, text.data(), plain);
    std::size_t used = plain;
    const Utf8Table& table = utf8Table();
    for (std::size_t i = plain; i < count; ++i) {
        auto code = static_cast<unsigned char>(text[i]);
        std::memcpy(run + used, table.bytes[code], 4);
        used += table.size[code];
    }
    send(s, run, used);
    return count;
}

// Plain ASCII text, row by row.
void putPlainText(Stream& s, std::string_view text) {
    while (!text.empty()) {
        breakFullRow(s);
        std::size_t count = std::min(text.size(), roomInRow(s));
        send(s, text.data(), count);
        s.column += static_cast<int>(count);
        text.remove_prefix(count);
    }
}

constexpr char blankRow[streamColumns + 1] = "                                        "
                                             "                                        ";

// The length of the UTF-8 character of a printable code point at the start
// of text, or 0 when text does not start with one.
std::size_t utf8CharacterAt(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(0);
    std::size_t length = first >= 0xF0 && first <= 0xF4   ? 4
                         : first >= 0xE0 && first <= 0xEF ? 3
                         : first >= 0xC2 && first <= 0xDF ? 2
                                                          : 0;
    if (length == 0 || text.size() < length) return 0;
    char32_t code = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    bool shortest = code >= (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u);
    bool printable = code >= 0xA0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return shortest && printable ? length : 0;
}

// Reads once from fd; a key of the terminal may arrive as several bytes.
void readOnce(int fd, std::size_t most) {
    char bytes[16];
    while (::read(fd, bytes, most) < 0 && errno == EINTR) {
    }
}

} // namespace

void startStandardStream(Stream& s) {
    s.file = stdout;
    s.sink = nullptr;
    s.column = 1;
    s.pendingSize = 0;
    s.terminal = ::isatty(STDOUT_FILENO) == 1;
    s.keyWait = s.terminal;
    s.colours = s.terminal && !common::coloursRefused();
    common::catchEndingSignals(restoreTerminalOnSignal,
                               {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGABRT});
    common::ignoreSignal(SIGPIPE);
}

void clearScreen(Stream& s) {
    if (s.terminal) send(s, clearCodes);
    s.column = 1;
}

void writeText(Stream& s, std::string_view text) {
    sendColour(s);
    // Most texts are plain ASCII: they go out as they stand.
    if (plainPrefix(text) == text.size()) {
        putPlainText(s, text);
        return;
    }
    while (!text.empty())
        text.remove_prefix(putRowOfText(s, text));
}

void writeName(Stream& s, std::string_view name) {
    sendColour(s);
    if (plainPrefix(name) == name.size()) {
        putPlainText(s, name);
        return;
    }
    while (!name.empty()) {
        // Plain ASCII leaves as it stands, in runs.
        if (std::size_t plain = plainPrefix(name)) {
            putPlainText(s, name.substr(0, plain));
            name.remove_prefix(plain);
            continue;
        }
        std::size_t length = utf8CharacterAt(name);
        if (length == 0) {
            putRowOfText(s, name.substr(0, 1));
            name.remove_prefix(1);
            continue;
        }
        breakFullRow(s);
        send(s, name.data(), length);
        ++s.column;
        name.remove_prefix(length);
    }
}

void writeBlanks(Stream& s, int count) {
    sendColour(s);
    while (count > 0) {
        breakFullRow(s);
        auto run = std::min(static_cast<std::size_t>(count), roomInRow(s));
        send(s, blankRow, run);
        s.column += static_cast<int>(run);
        count -= static_cast<int>(run);
    }
}

void lineEnd(Stream& s) {
    send(s, "\n", 1);
    s.column = 1;
}

void nextPrintZone(Stream& s) {
    int next = ((s.column - 1) / printZoneWidth + 1) * printZoneWidth + 1;
    if (next > streamColumns) {
        lineEnd(s);
        return;
    }
    sendColour(s); // the blanks (1 to 14) end within the row
    send(s, blankRow, static_cast<std::size_t>(next - s.column));
    s.column = next;
}

void flushStream(Stream& s) {
    flushPending(s);
}

void readKey(Stream& s) {
    flushPending(s);
    int fd = s.keyInput;
    bool opened = false;
    if (fd < 0) {
        fd = STDIN_FILENO;
        // The terminal is asked only when the user sees the screen there.
        if (!::isatty(fd) && s.terminal) {
            int tty = ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
            if (tty >= 0) {
                fd = tty;
                opened = true;
            }
        }
    }
    termios saved;
    if (::isatty(fd) && ::tcgetattr(fd, &saved) == 0) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        keyTerminal = fd;
        keyTerminalSaved = saved;
        keyTerminalRaw = 1;
        ::tcsetattr(fd, TCSANOW, &raw);
        readOnce(fd, 16);
        ::tcsetattr(fd, TCSANOW, &saved);
        keyTerminalRaw = 0;
    } else {
        readOnce(fd, 1);
    }
    if (opened) ::close(fd);
}

void endStream(Stream& s) {
    if (s.colours && s.sentForeground >= 0) send(s, resetCodes);
    if (s.column != 1) send(s, "\n", 1);
    s.column = 1;
    s.sentForeground = s.sentBackground = -1;
    flushPending(s);
    coloursSent = 0;
}

std::string timeOfDayNow() {
    return clockTime(systemLocalTime());
}

} // namespace console
