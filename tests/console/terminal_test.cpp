// The terminal backend on a pseudo-terminal: each test runs the backend in a
// child process whose standard input and output are a new 80 x 25
// pseudo-terminal and checks the bytes it sends, step by step.
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/cp437.h"
#include "console/console.h"

namespace {

// How long the output must rest before a step counts as finished.
constexpr int quietMs = 150;

struct Child {
    console::Console c;
    int markerFd = -1;
    int ackFd = -1;
};

// Ends a step: the parent collects its output before the child goes on.
void endStep(Child& child) {
    char mark = 'm';
    if (::write(child.markerFd, &mark, 1) != 1) std::_Exit(2);
    if (::read(child.ackFd, &mark, 1) != 1) std::_Exit(2);
}

void appendAvailable(int master, std::string& out, int waitMs) {
    pollfd p{master, POLLIN, 0};
    char buffer[4096];
    while (::poll(&p, 1, waitMs) > 0) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Forks a child whose standard input and output are a new 80 x 25
// pseudo-terminal, its controlling terminal; the parent gets the master side.
pid_t forkOnTerminal(int& master) {
    int slave = -1;
    winsize size{};
    size.ws_row = console::screenRows;
    size.ws_col = console::screenColumns;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::setsid();
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::ioctl(STDIN_FILENO, TIOCSCTTY, 0);
        ::setenv("TERM", "tmux-256color", 1);
        return 0;
    }
    ::close(slave);
    return pid;
}

// Runs steps in a child on a fresh pseudo-terminal; the result holds the
// bytes sent during each step (the first step starts the terminal).
std::vector<std::string> runOnTerminal(const std::vector<std::function<void(Child&)>>& steps) {
    int markers[2], acks[2];
    EXPECT_EQ(::pipe(markers), 0);
    EXPECT_EQ(::pipe(acks), 0);
    int master = -1;
    pid_t pid = forkOnTerminal(master);
    if (pid == 0) {
        Child child;
        child.markerFd = markers[1];
        child.ackFd = acks[0];
        child.c.backend = console::startTerminal("test");
        for (const auto& step : steps) {
            step(child);
            endStep(child);
        }
        console::stopTerminal();
        std::_Exit(0);
    }
    ::close(markers[1]);
    ::close(acks[0]);
    std::vector<std::string> parts;
    std::string current;
    for (;;) {
        pollfd p[2] = {{master, POLLIN, 0}, {markers[0], POLLIN, 0}};
        ::poll(p, 2, -1);
        if (p[0].revents & POLLIN) {
            appendAvailable(master, current, 0);
            continue;
        }
        char mark;
        if (::read(markers[0], &mark, 1) != 1) break;
        appendAvailable(master, current, quietMs);
        parts.push_back(current);
        current.clear();
        if (::write(acks[1], &mark, 1) != 1) break;
    }
    appendAvailable(master, current, quietMs);
    parts.push_back(current); // the end: stopTerminal
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    ::close(master);
    ::close(markers[0]);
    ::close(acks[1]);
    return parts;
}

void writeAt(console::Console& c, int row, int column, const std::string& text) {
    console::locate(c, row, column);
    console::writeText(c, text);
}

void drawStatus(console::Console& c, const std::string& clock) {
    console::setColour(c, 0, 7);
    writeAt(c, 24, 1, "  " + clock + " UTC        F1 - ASIA.LOG");
    console::setColour(c, 7, 0);
}

std::string visible(const std::string& bytes) {
    std::string text;
    for (unsigned char ch : bytes) {
        if (ch == 27) {
            text += "\\e";
        } else if (ch < 32 || ch == 127) {
            text += "^" + std::to_string(ch);
        } else {
            text += static_cast<char>(ch);
        }
    }
    return text;
}

TEST(TerminalOutput, SendsOnlyWhatChanged) {
    auto drawAll = [](Child& k) {
        console::setColour(k.c, 10, 0);
        writeAt(k.c, 1, 1, "\xC9" + std::string(77, '\xCD') + "\xBB");
        console::setColour(k.c, 15, 0);
        for (int row = 3; row <= 22; ++row)
            writeAt(k.c, row, 4, " 9410  Station " + std::to_string(row));
        drawStatus(k.c, "13:29:50");
        console::present(k.c);
    };
    auto parts = runOnTerminal({
        drawAll,
        drawAll,
        [](Child& k) {
            drawStatus(k.c, "13:29:51");
            console::present(k.c);
        },
        [](Child& k) { console::readKeyNoWait(k.c); },
        [](Child& k) { console::waitForKeyOrTimeout(k.c, 100); },
    });
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_GT(parts[0].size(), 500u) << "the first page";
    EXPECT_NE(parts[0].find("\u2554\u2550\u2550"), std::string::npos)
        << "the frame as Unicode box characters";
    EXPECT_EQ(visible(parts[1]), "") << "the same page written again sends nothing";
    EXPECT_LT(parts[2].size(), 40u) << visible(parts[2]);
    EXPECT_NE(parts[2].find('1'), std::string::npos) << visible(parts[2]);
    EXPECT_EQ(parts[2].find("13:29"), std::string::npos)
        << "only the changed digit: " << visible(parts[2]);
    EXPECT_EQ(visible(parts[3]), "") << "polling the keyboard sends nothing";
    EXPECT_EQ(visible(parts[4]), "") << "waiting for a key sends nothing";
}

TEST(TerminalOutput, ControlCodesAreDrawnAsGraphics) {
    auto parts = runOnTerminal({[](Child& k) {
        // Straight into the page: writing code 7 would sound the bell.
        for (int code = 0; code < 256; ++code)
            k.c.pages[0].cells[code / 64][code % 64] =
                console::Cell{static_cast<unsigned char>(code), 0x07};
        k.c.changed = true;
        console::present(k.c);
    }});
    const std::string& out = parts[0];
    for (const char* glyph : {"\u263a", "\u2665", "\u25d8", "\u266a", "\u2190", "\u25bc", "\u2302",
                              "\u00e9", "\u2554", "\u00a0"})
        EXPECT_NE(out.find(glyph), std::string::npos) << glyph;
    // Bytes a terminal would obey; curses itself uses only BS, LF, CR, SO,
    // SI and ESC.
    for (int code : {1,  2,  3,  4,  5,  6,  7,  11, 12, 16, 17, 18, 19,
                     20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 127})
        EXPECT_EQ(out.find(static_cast<char>(code)), std::string::npos)
            << "raw control code " << code;
}

TEST(TerminalOutput, PcColoursBecomeTerminalColours) {
    struct Case {
        const char* name;
        int foreground, background;
        std::vector<std::string>
            expected; // each must be among the attributes set before the letter
    };
    const std::vector<Case> cases = {
        {"blue on black", 1, 0, {"\033[34m"}},
        {"red on black", 4, 0, {"\033[31m"}},
        {"brown on black", 6, 0, {"\033[33m"}},
        {"cyan on black", 3, 0, {"\033[36m"}},
        {"light green", 10, 0, {"\033[92m"}},
        {"light red", 12, 0, {"\033[91m"}},
        {"yellow on blue", 14, 1, {"\033[93m", "\033[44m"}},
        {"bright white on red", 15, 4, {"\033[97m", "\033[41m"}},
        {"black on white", 0, 7, {"\033[30m", "\033[47m"}},
        {"blinking light red", 28, 0, {"5m", "\033[91m"}},
    };
    // Each case draws its own glyph (CP437 codes 1, 2, 3 ...), which no
    // control sequence contains.
    auto glyph = [](std::size_t i) { return std::string(1, static_cast<char>(1 + i)); };
    auto parts = runOnTerminal({[&](Child& k) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            unsigned char attribute =
                console::attributeOf(cases[i].foreground, cases[i].background);
            k.c.pages[0].cells[1 + i][9] =
                console::Cell{static_cast<unsigned char>(glyph(i)[0]), attribute};
        }
        k.c.changed = true;
        console::present(k.c);
    }});
    const std::string& out = parts[0];
    std::size_t start = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string shown = common::cp437ToUtf8(glyph(i));
        std::size_t at = out.find(shown, start);
        ASSERT_NE(at, std::string::npos) << cases[i].name;
        // The attributes set since the previous case's glyph.
        std::string before = out.substr(start, at - start);
        for (const std::string& attribute : cases[i].expected)
            EXPECT_NE(before.find(attribute), std::string::npos)
                << cases[i].name << ": " << visible(before);
        start = at + shown.size();
    }
}

// The parameters of every select-graphic-rendition sequence in bytes.
std::vector<int> renditionParameters(const std::string& bytes) {
    std::vector<int> parameters;
    for (std::size_t at = bytes.find("\033["); at != std::string::npos;
         at = bytes.find("\033[", at + 1)) {
        std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        std::string list = bytes.substr(at + 2, end - at - 2);
        std::size_t from = 0;
        for (;;) {
            std::size_t semicolon = list.find(';', from);
            std::string one = list.substr(from, semicolon - from);
            parameters.push_back(one.empty() ? 0 : std::stoi(one));
            if (semicolon == std::string::npos) break;
            from = semicolon + 1;
        }
    }
    return parameters;
}

bool isColourParameter(int p) {
    return (p >= 30 && p <= 38) || (p >= 40 && p <= 48) || (p >= 90 && p <= 97) ||
           (p >= 100 && p <= 107);
}

// NO_COLOR, present and not empty, leaves the cells as a terminal without
// colours shows them: reverse for a background, bold for a bright
// foreground, and no colour at all. An empty value asks for nothing.
TEST(TerminalOutput, NoColorDrawsAsWithoutColours) {
    struct Case {
        const char* value;
        bool colours;
    } cases[] = {{"1", false}, {"", true}};
    const char* before = std::getenv("NO_COLOR");
    std::string kept = before ? before : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "NO_COLOR=\"" << c.value << "\"");
        ::setenv("NO_COLOR", c.value, 1);
        auto parts = runOnTerminal({[](Child& k) {
            console::setColour(k.c, 14, 1); // yellow on blue
            writeAt(k.c, 3, 10, "bright");
            console::setColour(k.c, 0, 7); // the status line's reverse
            writeAt(k.c, 24, 1, "reverse");
            console::present(k.c);
        }});
        std::vector<int> used = renditionParameters(parts[0]);
        bool anyColour = false, bold = false, reverse = false;
        for (int p : used) {
            anyColour = anyColour || isColourParameter(p);
            bold = bold || p == 1;
            reverse = reverse || p == 7;
        }
        EXPECT_EQ(anyColour, c.colours) << visible(parts[0]);
        if (!c.colours) {
            EXPECT_TRUE(bold) << visible(parts[0]);
            EXPECT_TRUE(reverse) << visible(parts[0]);
        }
        EXPECT_NE(parts[0].find("bright"), std::string::npos);
    }
    if (before) {
        ::setenv("NO_COLOR", kept.c_str(), 1);
    } else {
        ::unsetenv("NO_COLOR");
    }
}

TEST(TerminalOutput, BellAndEnd) {
    auto parts = runOnTerminal({
        [](Child& k) {
            writeAt(k.c, 25, 1, "last row");
            console::present(k.c);
        },
        [](Child& k) { console::soundBell(k.c); },
    });
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(visible(parts[1]), "^7") << "the bell is the terminal's bell";
    const std::string& end = parts[2];
    EXPECT_NE(end.find("\033[?25h"), std::string::npos) << "cursor shown again: " << visible(end);
    EXPECT_NE(end.find("\033[?1l"), std::string::npos) << "keypad mode off: " << visible(end);
    EXPECT_EQ(end.find("\033[?1049l"), std::string::npos)
        << "no switch of screens: " << visible(end);
    EXPECT_EQ(end.find("\033[K"), std::string::npos)
        << "the last row is not cleared: " << visible(end);
    EXPECT_EQ(end.find("\033[J"), std::string::npos)
        << "the screen is not cleared: " << visible(end);
}

} // namespace

namespace {

// How a child waits for keys when its terminal goes away.
enum class Waiting { keyLoopPasses, readWaiting, readCharWaiting };

// Runs the backend in a child that ignores SIGHUP on a fresh pseudo-terminal,
// lets it draw and wait for keys, then closes the terminal. Returns the
// child's wait status, or -1 when it was still running ten seconds later
// (it is then killed).
int statusAfterTerminalCloses(Waiting waiting) {
    int master = -1;
    pid_t pid = forkOnTerminal(master);
    if (pid == 0) {
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::signal(SIGHUP, SIG_IGN); // as under a shell that ignores hang-ups
        console::Console c;
        c.backend = console::startTerminal("test");
        writeAt(c, 1, 1, "ready");
        for (;;) {
            switch (waiting) {
            case Waiting::keyLoopPasses:
                console::readKeyNoWait(c);
                console::waitForKeyOrTimeout(c, 100);
                break;
            case Waiting::readWaiting:
                console::readKeyWaiting(c);
                break;
            case Waiting::readCharWaiting:
                console::readCharWaiting(c);
                break;
            }
        }
    }
    std::string out;
    for (int i = 0; i < 100 && out.find("ready") == std::string::npos; ++i)
        appendAvailable(master, out, 100);
    EXPECT_NE(out.find("ready"), std::string::npos) << "the child never drew";
    ::close(master);
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

TEST(TerminalInput, ALostTerminalEndsTheProgram) {
    struct Case {
        const char* name;
        Waiting waiting;
    } cases[] = {
        {"between the key loop's passes", Waiting::keyLoopPasses},
        {"waiting for a key", Waiting::readWaiting},
        {"waiting for a key byte", Waiting::readCharWaiting},
    };
    for (const Case& c : cases) {
        int status = statusAfterTerminalCloses(c.waiting);
        EXPECT_NE(status, -1) << c.name << ": still running ten seconds after the terminal closed";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
            << c.name << ": wait status " << status;
    }
}

// Another thread's word on a watched descriptor ends a wait for a key at
// once, without a key, and is read, so that it ends one wait only; with the
// descriptor no longer watched, a wait lasts its time.
TEST(TerminalInput, AWatchedDescriptorEndsAWaitForAKey) {
    auto parts = runOnTerminal({[](Child& k) {
        using namespace std::chrono;
        int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        console::wakeOnDescriptor(k.c, fd);
        std::thread writer([fd] {
            std::this_thread::sleep_for(100ms);
            eventfd_write(fd, 1);
        });
        auto start = steady_clock::now();
        console::waitForKeyOrTimeout(k.c, 60000);
        auto took = steady_clock::now() - start;
        writer.join();
        if (took > 30s) std::_Exit(3);
        if (!k.c.typeAhead.empty()) std::_Exit(4);
        eventfd_t count = 0;
        if (eventfd_read(fd, &count) != -1 || errno != EAGAIN) std::_Exit(5);

        console::wakeOnDescriptor(k.c, -1);
        eventfd_write(fd, 1);
        start = steady_clock::now();
        console::waitForKeyOrTimeout(k.c, 300);
        if (steady_clock::now() - start < 250ms) std::_Exit(6);
        ::close(fd);
    }});
    EXPECT_EQ(parts.size(), 2u);
}

} // namespace
