// Figures of the terminal backend: the bytes it sends to the terminal for a
// first page, an unchanged page, one changed clock digit and a minute
// change; the time a pass of a viewer-like waiting loop spends in present();
// and the processor time used while waiting 10 s for a key.
//
// By default the backend runs on a pseudo-terminal of 80 x 25 whose output
// this program reads and counts. With --tty it runs on the real terminal
// (for instance inside tmux) and measures only the processor time.
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/terminal.h"

namespace {

constexpr int waitSeconds = 10;
constexpr int waitPassMs = 100;
constexpr int presentPasses = 200000;

std::atomic<long> bytesSent{0};
std::FILE* report = stdout;

// Reads the pseudo-terminal's output for as long as the program runs.
void countOutput(int master) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return;
        bytesSent += n;
    }
}

// The bytes sent since the last call, once the output has come to rest.
long bytesSinceLast() {
    static long counted = 0;
    long seen = -1;
    while (seen != bytesSent.load()) {
        seen = bytesSent.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    long n = seen - counted;
    counted = seen;
    return n;
}

// Puts the backend on a new 80 x 25 pseudo-terminal; stdout stays for the
// report.
bool attachPseudoTerminal() {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = console::screenRows;
    size.ws_col = console::screenColumns;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
    report = ::fdopen(::dup(STDOUT_FILENO), "w");
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    std::thread(countOutput, master).detach();
    return true;
}

// A viewer-like screen: a double frame, text inside, a status line in 0 on 7.
void drawScreen(console::Console& c) {
    console::setColour(c, 10, 0);
    console::clearScreen(c);
    console::writeText(c, "\xC9" + std::string(77, '\xCD') + "\xBB");
    for (int row = 2; row <= 22; ++row) {
        console::locate(c, row, 1);
        console::writeText(c, "\xBA");
        console::locate(c, row, 79);
        console::writeText(c, "\xBA");
    }
    console::locate(c, 23, 1);
    console::writeText(c, "\xC8" + std::string(77, '\xCD') + "\xBC");
    console::setColour(c, 15, 0);
    for (int row = 3; row <= 22; ++row) {
        console::locate(c, row, 4);
        console::writeText(c,
                           " 9410  BBC World Service     0500-0600  Eng  " + std::to_string(row));
    }
}

void writeStatus(console::Console& c, const std::string& clock) {
    console::setColour(c, 0, 7);
    console::locate(c, 24, 1);
    std::string line =
        "  " + clock + " UTC            F1 - ASIA.LOG                     1330 hours UTC  ";
    line.resize(79, ' ');
    console::writeText(c, line);
    console::setColour(c, 7, 0);
}

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measureBytes(console::Console& c) {
    bytesSinceLast(); // start-up: modes, clearing
    drawScreen(c);
    writeStatus(c, "13:29:50");
    console::present(c);
    std::fprintf(report, "bytes: first page                 %6ld\n", bytesSinceLast());
    drawScreen(c);
    writeStatus(c, "13:29:50");
    console::present(c);
    std::fprintf(report, "bytes: same page written again    %6ld\n", bytesSinceLast());
    writeStatus(c, "13:29:51");
    console::present(c);
    std::fprintf(report, "bytes: one clock digit changed    %6ld\n", bytesSinceLast());
    writeStatus(c, "13:30:00");
    console::present(c);
    std::fprintf(report, "bytes: clock 13:29:51 -> 13:30:00 %6ld\n", bytesSinceLast());
}

// The cost of a waiting pass that rewrites an unchanged status line.
void measurePresent(console::Console& c) {
    auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < presentPasses; ++pass) {
        writeStatus(c, "13:30:00");
        console::present(c);
    }
    double ns = secondsSince(start) * 1e9 / presentPasses;
    std::fprintf(report, "time: status line rewrite + present, unchanged: %.0f ns a pass\n", ns);
}

void measureWaiting(console::Console& c) {
    double cpu = cpuSeconds();
    auto start = std::chrono::steady_clock::now();
    console::waitForKeyOrTimeout(c, waitSeconds * 1000);
    double wall = secondsSince(start);
    std::fprintf(
        report,
        "cpu: one wait of %d s for a key:            %.4f s cpu in %.2f s = %.3f%% of a core\n",
        waitSeconds, cpuSeconds() - cpu, wall, 100 * (cpuSeconds() - cpu) / wall);

    cpu = cpuSeconds();
    start = std::chrono::steady_clock::now();
    int passes = 0;
    while (secondsSince(start) < waitSeconds) {
        if (!console::readKeyNoWait(c).empty()) break;
        writeStatus(c, console::clockTime(c));
        console::waitForKeyOrTimeout(c, waitPassMs);
        ++passes;
    }
    double used = cpuSeconds() - cpu;
    wall = secondsSince(start);
    std::fprintf(
        report,
        "cpu: %d s of %d ms waiting passes (%d):  %.4f s cpu in %.2f s = %.3f%% of a core\n",
        waitSeconds, waitPassMs, passes, used, wall, 100 * used / wall);
}

} // namespace

int main(int argc, char** argv) {
    bool onTty = argc > 1 && std::strcmp(argv[1], "--tty") == 0;
    if (!onTty) {
        ::setenv("TERM", "tmux-256color", 1);
        if (!attachPseudoTerminal()) {
            std::perror("openpty");
            return 1;
        }
    }
    // On the real terminal the figures wait until it is given back.
    char* held = nullptr;
    std::size_t heldSize = 0;
    if (onTty) report = ::open_memstream(&held, &heldSize);
    console::Console c;
    c.backend = console::startTerminal("terminal_figures");
    if (onTty) {
        drawScreen(c);
        measureWaiting(c);
    } else {
        measureBytes(c);
        measurePresent(c);
        measureWaiting(c);
    }
    console::stopTerminal();
    std::fflush(report);
    if (onTty) {
        std::fclose(report);
        std::fwrite(held, 1, heldSize, stdout);
        std::free(held);
    }
    return 0;
}
