#include "console/stream.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "common/cp437.h"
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
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Output gathered in a fixed buffer, so that writing allocates nothing.
struct Output {
    Stream& s;
    char bytes[1024];
    std::size_t used = 0;

    explicit Output(Stream& stream) : s(stream) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void flush() {
        if (used == 0) return;
        if (s.sink) {
            s.sink->append(bytes, used);
        } else if (s.file) {
            std::fwrite(bytes, 1, used, s.file);
        }
        used = 0;
    }
    void put(char c) {
        if (used == sizeof bytes) flush();
        bytes[used++] = c;
    }
    void put(std::string_view text) {
        for (char c : text)
            put(c);
    }
};

void putNumber(Output& out, int n) {
    if (n >= 10) putNumber(out, n / 10);
    out.put(static_cast<char>('0' + n % 10));
}

// Sends the colour asked for, when colours are on and it is not in force.
void sendColour(Output& out) {
    Stream& s = out.s;
    if (!s.colours || (s.foreground == s.sentForeground && s.background == s.sentBackground))
        return;
    int colour = s.foreground & 15;
    out.put("\x1b[0;");
    if (s.foreground >= 16) out.put("5;");
    putNumber(out, (colour >= 8 ? 90 : 30) + ansiColourOf(colour));
    out.put(';');
    putNumber(out, 40 + ansiColourOf(s.background));
    out.put('m');
    s.sentForeground = s.foreground;
    s.sentBackground = s.background;
    coloursSent = 1;
}

void putUtf8(Output& out, char32_t c) {
    char bytes[4];
    out.put(std::string_view(bytes, common::encodeUtf8(c, bytes)));
}

// One character at the cursor, starting a new row first when this one is full.
void putCharacter(Output& out, unsigned char code) {
    Stream& s = out.s;
    if (s.column > streamColumns) {
        out.put('\n');
        s.column = 1;
    }
    putUtf8(out, common::cp437ToUnicode(code));
    ++s.column;
}

// Reads once from fd; a key of the terminal may arrive as several bytes.
void readOnce(int fd, std::size_t most) {
    char bytes[16];
    while (::read(fd, bytes, most) < 0 && errno == EINTR) {
    }
}

} // namespace

Stream standardStream() {
    Stream s;
    s.file = stdout;
    s.terminal = ::isatty(STDOUT_FILENO) == 1;
    const char* noColour = std::getenv("NO_COLOR");
    s.colours = s.terminal && !(noColour && *noColour);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, restoreTerminalOnSignal);
    return s;
}

void clearScreen(Stream& s) {
    Output out(s);
    if (s.terminal) out.put(clearCodes);
    s.column = 1;
}

void setColour(Stream& s, int foreground, int background) {
    s.foreground = foreground;
    s.background = background;
}

void writeText(Stream& s, std::string_view text) {
    Output out(s);
    sendColour(out);
    for (char c : text)
        putCharacter(out, static_cast<unsigned char>(c));
}

void writeBlanks(Stream& s, int count) {
    Output out(s);
    sendColour(out);
    for (int i = 0; i < count; ++i)
        putCharacter(out, ' ');
}

void lineEnd(Stream& s) {
    Output out(s);
    out.put('\n');
    s.column = 1;
}

void nextPrintZone(Stream& s) {
    int next = ((s.column - 1) / printZoneWidth + 1) * printZoneWidth + 1;
    if (next > streamColumns) {
        lineEnd(s);
    } else {
        writeBlanks(s, next - s.column);
    }
}

void readKey(Stream& s) {
    if (s.file) std::fflush(s.file);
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
    {
        Output out(s);
        if (s.colours && s.sentForeground >= 0) out.put(resetCodes);
        if (s.column != 1) out.put('\n');
    }
    s.column = 1;
    s.sentForeground = s.sentBackground = -1;
    if (s.file) std::fflush(s.file);
    coloursSent = 0;
}

std::string timeOfDayNow() {
    return clockTime(systemLocalTime());
}

} // namespace console
