// The viewer's own time for one key, from the key's dispatch until its
// screen has been handed to the console backend (the scripted one, so that
// no terminal is involved): a letter, a time step, PgDn, a function key that
// loads a 20,000-line schedule, and Insert. Each iteration presses the key
// and the key that undoes it, so the figure is the time of the pair. Beside
// them, one idle pass of the key loop, with a fixed offset and with TZ.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "console/scripted.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"
#include "viewer/startup.h"

namespace {

void writeFile(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// With zone, the first two settings say TZ: the label and UTC of the zone.
std::string configuration(bool zone) {
    std::string text = zone ? "TZ  \r\nTZ  \r\n" : "UTC  \r\n0  \r\n";
    text += "99  \r\nE  \r\nSMALL.LOG  \r\nBIG.LOG  \r\n";
    for (int k = 3; k <= 10; ++k)
        text += "F" + std::to_string(k) + ".LOG  \r\n";
    text += "vi  \r\n+1  \r\n";
    for (char c = 'A'; c <= 'Z'; ++c)
        text += std::string(1, c) + "-Language " + c + "  \r\n";
    return text + ": end\r\n";
}

// Blocks of a station line, frequency lines on the air all day in any
// language, and the block end.
std::string schedule(int blocks, int perBlock) {
    std::string grid;
    for (int h = 0; h < 24; ++h)
        grid += "XX ";
    std::string text;
    for (int b = 0; b < blocks; ++b) {
        text += "Station number " + std::to_string(b) + "    free text after the name\r\n";
        for (int n = 0; n < perBlock; ++n) {
            std::string frequency = std::to_string(5900 + (b * 7 + n * 131) % 20000);
            frequency.resize(7, ' ');
            text += frequency + grid + "\r\n";
        }
        text += "~\r\n";
    }
    return text + "=End=\r\n";
}

struct Viewer {
    std::string folder;
    std::filesystem::path previous = std::filesystem::current_path();
    console::ScriptedBackend backend;
    std::unique_ptr<viewer::ViewerState> v = std::make_unique<viewer::ViewerState>();

    explicit Viewer(bool zone = false) {
        char pattern[] = "/tmp/torv-keys-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::filesystem::current_path(folder);
        writeFile("CONFIG.TRV", configuration(zone));
        backend.zoneFromLibrary = zone;
        writeFile("SMALL.LOG", schedule(60, 2));
        writeFile("BIG.LOG", schedule(1000, 18)); // 20,001 lines
        console::setClock(backend, 2024, 3, 15, 13, 10, 0);
        v->console.backend = &backend;
        viewer::prepareViewer(*v, "");
        viewer::show(*v, viewer::selectLogFile(*v, v->results.logFileName));
    }
    ~Viewer() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    void press(const std::string& key) {
        v->keys.keyText = key;
        viewer::dispatchKey(*v);
        console::present(v->console);
    }
};

void pair(benchmark::State& state, const std::string& key, const std::string& undo) {
    Viewer viewer;
    for (auto _ : state) {
        viewer.press(key);
        viewer.press(undo);
    }
    benchmark::DoNotOptimize(viewer.backend.draws);
}

void Letter(benchmark::State& s) {
    pair(s, "F", "E");
}
void TimeStep(benchmark::State& s) {
    pair(s, ".", ",");
}
void PageDown(benchmark::State& s) {
    pair(s, console::extendedKey(81), console::extendedKey(73));
}
void FunctionKeyLoading20000Lines(benchmark::State& s) {
    pair(s, console::extendedKey(60), console::extendedKey(59)); // F2, then F1 back
}
void Insert(benchmark::State& s) {
    pair(s, console::extendedKey(82), console::extendedKey(83));
}

// One pass of the key loop's wait without a key, as the viewer makes it every
// second: the key poll, the status line from the clock, the half hour of the
// clock. The clock is read through the C library in Berlin's zone; with TZ
// the settings take the label and UTC from it, with a number they do not.
void idlePass(benchmark::State& state, bool zone) {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    Viewer viewer(zone);
    viewer.backend.zoneFromLibrary = true;
    int halfHour = 0;
    for (auto _ : state) {
        viewer.v->keys.keyText = console::readKeyNoWait(viewer.v->console);
        viewer::drawStatusLine(*viewer.v);
        halfHour += viewer::clockHalfHour(*viewer.v);
    }
    benchmark::DoNotOptimize(halfHour);
}

void IdlePassFixedOffset(benchmark::State& s) {
    idlePass(s, false);
}
void IdlePassTimeZone(benchmark::State& s) {
    idlePass(s, true);
}

} // namespace

BENCHMARK(IdlePassFixedOffset)->Unit(benchmark::kNanosecond);
BENCHMARK(IdlePassTimeZone)->Unit(benchmark::kNanosecond);
BENCHMARK(Letter)->Unit(benchmark::kMicrosecond);
BENCHMARK(TimeStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(FunctionKeyLoading20000Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(Insert)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
