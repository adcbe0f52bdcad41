// One load of the viewer: the schedule file read from its start, every block
// examined, the result lines built and the first page drawn. A load runs at
// every half hour and after many keys, so it has to be quick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "console/scripted.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/startup.h"
#include "viewer_files.h"

namespace {

constexpr int blocks = 1000; // of 20 lines each: 20,000 lines
constexpr int frequenciesPerBlock = 18;
constexpr int onAirEvery = 8; // every 8th of the first 960 blocks is on the air: 120 stations

using viewerbench::configuration;
using viewerbench::writeFile;

// A frequency line with a full grid: marks scattered over the day, and the
// 13:00 cell (column 47) set when the station is to be on the air then.
std::string frequencyLine(int block, int n, bool onAir) {
    std::string line = std::to_string(5900 + (block * 7 + n * 131) % 20000);
    line.resize(6, ' ');
    line += ' ';
    for (int hour = 0; hour < 24; ++hour) {
        char mark = (hour + n + block) % 3 == 0 ? 'E' : (hour + n) % 5 == 0 ? 'F' : ' ';
        line += mark;
        line += mark;
        line += ' ';
    }
    line[46] = onAir && n < 3 ? 'X' : 'G';
    return line;
}

std::string schedule() {
    std::string text;
    for (int b = 0; b < blocks; ++b) {
        bool onAir = b % onAirEvery == 0 && b / onAirEvery < viewer::resultCapacity;
        text += "Station number " + std::to_string(b) + "    free text after the name\r\n";
        for (int n = 0; n < frequenciesPerBlock; ++n)
            text += frequencyLine(b, n, onAir) + "\r\n";
        text += "~\r\n";
    }
    return text + "=End=\r\n";
}

void LoadSchedule20000Lines(benchmark::State& state) {
    char pattern[] = "/tmp/torv-bench-XXXXXX";
    std::string folder = ::mkdtemp(pattern);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    writeFile("CONFIG.TRV", configuration());
    writeFile("BENCH.LOG", schedule());

    console::ScriptedBackend backend;
    console::setClock(backend, 2024, 3, 15, 13, 10, 0);
    auto v = std::make_unique<viewer::ViewerState>();
    v->console.backend = &backend;
    viewer::prepareViewer(*v, "");
    v->view.displayStarted = 1;
    for (auto _ : state) {
        viewer::show(*v, viewer::loadLogFile(*v));
        benchmark::DoNotOptimize(v->results.resultLines[1].data());
    }
    if (v->results.resultCount != viewer::resultCapacity)
        state.SkipWithError("the schedule did not give 120 stations");
    state.counters["lines"] = blocks * (frequenciesPerBlock + 2) + 1;
    state.counters["stations"] = v->results.resultCount;

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(LoadSchedule20000Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
