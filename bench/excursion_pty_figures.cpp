// Figures of the viewer's excursions on a pseudo-terminal of 80 x 25, without
// tmux in between: the real TORV18 runs on it, this program types its keys
// and times the bytes that come back.
//  - search: from Enter to the last byte of the box, on a frequency list of
//    3000 entries (a frequency in its middle, and one above them all, for
//    which the whole list is read);
//  - back: from the moment the shell or the editor (a script standing in
//    for them, which scribbles over the terminal first) ends to the last
//    byte of the screen drawn again.
// Each figure is the median and the largest of several runs, in ms.
//   excursion_pty_figures [PATH_TO_TORV18] [RUNS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int quietMs = 150; // no output for this long: the screen is drawn
constexpr int listEntries = 3000;
const std::string boxCorner = "\xE2\x95\x94"; // ╔ in UTF-8
const std::string altF1 = "\x1b[1;3P";        // as xterm sends them
const std::string altF10 = "\x1b[21;3~";

std::int64_t realtimeNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

void prepareFolder(const std::string& folder) {
    std::vector<std::string> config = {"UTC  zone", "0  offset", "10  blank delay", "E  language",
                                       "ASIA.LOG  F1"};
    for (int k = 2; k <= 10; ++k)
        config.push_back("F" + std::to_string(k) + ".LOG  F" + std::to_string(k));
    config.push_back("vi  editor");
    config.push_back("+1  arguments");
    for (char c = 'A'; c <= 'Z'; ++c)
        config.push_back(std::string(1, c) + "-Lang" + c + "  ");
    config.push_back(": end");
    writeFile(folder + "/CONFIG.TRV", crlf(config));
    // Forty stations on the air all day in English.
    std::vector<std::string> schedule;
    for (int i = 1; i <= 40; ++i) {
        schedule.push_back("Station " + std::to_string(i));
        std::string line = std::to_string(6000 + i);
        line.resize(79, ' ');
        for (int c = 8; c <= 77; c += 3)
            line[static_cast<std::size_t>(c - 1)] = line[static_cast<std::size_t>(c)] = 'E';
        schedule.push_back(line);
        schedule.push_back("~");
    }
    schedule.push_back("=End=");
    writeFile(folder + "/ASIA.LOG", crlf(schedule));
    std::vector<std::string> list;
    for (int i = 0; i < listEntries; ++i) {
        std::string line = std::to_string(2300 + 7 * i);
        line.resize(6, ' ');
        list.push_back(line + "- Station number " + std::to_string(i));
    }
    list.push_back("");
    list.push_back("");
    writeFile(folder + "/KORVELIN.DAT", crlf(list));
    writeFile(folder + "/child.sh",
              "#!/bin/sh\nprintf '\\033[H\\033[2Jthe child has the terminal\\n'\n"
              "date +%s%N >ended\n");
    ::chmod((folder + "/child.sh").c_str(), 0755);
}

constexpr std::int64_t burstGapNs = 50000000; // a pause this long ends a burst of output

struct Chunk {
    std::int64_t atNs;
    std::size_t end; // offset in output after the chunk
};

struct Viewer {
    int master = -1;
    pid_t pid = -1;
    std::string output;        // everything read so far
    std::vector<Chunk> chunks; // when each read brought its bytes
    // The end of the first burst of output after fromNs (the clock on the
    // status line is drawn in bursts of its own, a second apart).
    std::int64_t burstEndAfter(std::int64_t fromNs, std::string* text = nullptr) const {
        std::int64_t end = -1;
        std::size_t from = 0, to = 0;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const Chunk& c = chunks[i];
            if (c.atNs < fromNs) continue;
            if (end >= 0 && c.atNs - end > burstGapNs) break;
            if (end < 0) from = i == 0 ? 0 : chunks[i - 1].end;
            end = c.atNs;
            to = c.end;
        }
        if (text) *text = output.substr(from, to - from);
        return end;
    }
    // Reads what comes until there has been no output for quietMs.
    void readUntilQuiet() {
        char buffer[65536];
        for (;;) {
            pollfd ready{master, POLLIN, 0};
            if (::poll(&ready, 1, quietMs) <= 0) return;
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return;
            output.append(buffer, static_cast<std::size_t>(n));
            chunks.push_back(Chunk{realtimeNs(), output.size()});
        }
    }
    // Reads until done() holds (at most 10 s), then until the output rests.
    template <typename Done> void readUntil(Done done) {
        for (int i = 0; i < 10000 / quietMs && !done(); ++i)
            readUntilQuiet();
        readUntilQuiet();
    }
    void type(const std::string& keys) {
        ssize_t ignored = ::write(master, keys.data(), keys.size());
        (void)ignored;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, const std::vector<double>& figures) {
    std::printf("%-52s median %.2f ms, largest %.2f ms (%zu runs)\n", what, median(figures),
                *std::max_element(figures.begin(), figures.end()), figures.size());
}

// From Enter to the last byte of the box.
std::vector<double> searchFigures(Viewer& viewer, const std::string& typed, int runs) {
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i) {
        viewer.type(typed);
        viewer.readUntilQuiet();
        std::int64_t enter = realtimeNs();
        viewer.type("\r");
        std::string box;
        viewer.readUntil([&] {
            viewer.burstEndAfter(enter, &box);
            return box.find(boxCorner) != std::string::npos;
        });
        std::int64_t shown = viewer.burstEndAfter(enter, &box);
        if (box.find(boxCorner) == std::string::npos) {
            std::printf("no box came for %s\n", typed.c_str());
            return figures;
        }
        figures.push_back(static_cast<double>(shown - enter) / 1e6);
        viewer.type("x");
        viewer.readUntilQuiet();
    }
    return figures;
}

// From the end of the child to the last byte of the screen drawn again.
std::vector<double> backFigures(Viewer& viewer, const std::string& folder, const std::string& key,
                                int runs) {
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove(folder + "/ended");
        viewer.type(key);
        std::int64_t endNs = 0;
        std::string redrawn;
        viewer.readUntil([&] {
            std::ifstream ended(folder + "/ended");
            if (!(ended >> endNs)) return false;
            viewer.burstEndAfter(endNs, &redrawn);
            return redrawn.find(boxCorner) != std::string::npos;
        });
        if (endNs == 0) {
            std::printf("the child did not run\n");
            return figures;
        }
        std::int64_t whole = viewer.burstEndAfter(endNs, &redrawn);
        if (redrawn.find(boxCorner) == std::string::npos) {
            std::printf("the screen was not drawn again\n");
            return figures;
        }
        figures.push_back(static_cast<double>(whole - endNs) / 1e6);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    std::string program =
        argc > 1 && *argv[1]
            ? argv[1]
            : (std::filesystem::path(argv[0]).parent_path() / ".." / "TORV18").string();
    int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    program = std::filesystem::absolute(program).string();
    char pattern[] = "/tmp/torv-figures-XXXXXX";
    std::string folder = ::mkdtemp(pattern);
    prepareFolder(folder);

    Viewer viewer;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    viewer.pid = ::forkpty(&viewer.master, nullptr, nullptr, &size);
    if (viewer.pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(1);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("TZ", "UTC", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("COMSPEC", (folder + "/child.sh").c_str(), 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    viewer.readUntilQuiet();
    if (viewer.output.find("Station 1") == std::string::npos) {
        std::printf("the viewer did not show its first page\n");
        return 1;
    }
    report("search box, 3000 entries, a frequency in the middle:",
           searchFigures(viewer, "12745", runs));
    report("search box, 3000 entries, above every entry:", searchFigures(viewer, "99999", runs));
    report("back from the shell (Alt-F1), screen whole:", backFigures(viewer, folder, altF1, runs));
    report("back from the editor (Alt-F10), file read again:",
           backFigures(viewer, folder, altF10, runs));

    ::kill(viewer.pid, SIGTERM);
    int status;
    ::waitpid(viewer.pid, &status, 0);
    std::filesystem::remove_all(folder);
    return 0;
}
