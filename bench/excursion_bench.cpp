// The viewer's excursions, in process on the scripted console:
//  - the frequency search from Enter to the box on the written page and the
//    terminal's copy of it, on a list of 3000 entries (the builder's most),
//    for a frequency at its start, in its middle and above them all (the
//    whole list read);
//  - the way back from the shell and the editor: a child that ends at once
//    (/bin/true as the interpreter), then the screen drawn again (the
//    editor also reads the schedule file again).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "console/scripted.h"
#include "viewer/freqsearch.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/shell.h"
#include "viewer/startup.h"
#include "viewer_files.h"

namespace {

constexpr int listEntries = 3000;
constexpr int scheduleStations = 1000;

using viewerbench::configuration;
using viewerbench::writeFile;

// Entries from 2300 kHz up in steps of 7, two stations on every tenth.
std::string frequencyList() {
    std::string text;
    int frequency = 2300;
    for (int i = 0; i < listEntries; ++i) {
        std::string line = std::to_string(frequency);
        line.resize(6, ' ');
        text += line + "- Station number " + std::to_string(i) + "\r\n";
        if (i % 10 != 0) frequency += 7;
    }
    return text + "\r\n\r\n";
}

// Stations on the air at 13:00 in English, each with three frequencies.
std::string schedule() {
    std::string text;
    for (int s = 0; s < scheduleStations; ++s) {
        text += "Station number " + std::to_string(s) + "\r\n";
        for (int n = 0; n < 3; ++n) {
            std::string line = std::to_string(5900 + s * 5 + n);
            line.resize(79, ' ');
            if (s % 8 == 0) line[46] = 'E';
            text += line + "\r\n";
        }
        text += "~\r\n";
    }
    return text + "=End=\r\n";
}

// A prepared viewer with its first page shown, in a scratch folder.
struct Workbench {
    std::string folder;
    std::filesystem::path previous;
    console::ScriptedBackend backend;
    std::unique_ptr<viewer::ViewerState> v = std::make_unique<viewer::ViewerState>();
    Workbench() {
        char pattern[] = "/tmp/torv-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        writeFile("CONFIG.TRV", configuration());
        writeFile("BENCH.LOG", schedule());
        writeFile("KORVELIN.DAT", frequencyList());
        console::setClock(backend, 2024, 3, 15, 13, 10, 0);
        v->console.backend = &backend;
        viewer::prepareViewer(*v, "");
        viewer::show(*v, viewer::selectLogFile(*v, v->results.logFileName));
    }
    ~Workbench() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
};

void SearchBox3000Entries(benchmark::State& state) {
    static const char* const typed[] = {"2300", "7555", "99999"};
    Workbench bench;
    viewer::ViewerState& v = *bench.v;
    v.search.frequencyListName = viewer::frequencyListFile;
    v.search.searchText = typed[state.range(0)];
    v.search.searchValue = viewer::searchValueOf(v.search.searchText);
    for (auto _ : state) {
        v.search.matchSeen = false;
        viewer::fillSearchWindow(v);
        viewer::drawSearchBox(v);
        console::present(v.console);
        benchmark::DoNotOptimize(bench.backend.lastDrawn.cells[6][24]);
    }
    state.SetLabel(std::string("searched ") + v.search.searchText);
}

void BackFromChild(benchmark::State& state) {
    Workbench bench;
    viewer::ViewerState& v = *bench.v;
    ::setenv("COMSPEC", "/bin/true", 1);
    bool editor = state.range(0) == 1;
    for (auto _ : state) {
        viewer::show(v, editor ? viewer::runEditor(v) : viewer::runShell(v));
        benchmark::DoNotOptimize(bench.backend.lastDrawn.cells[2][3]);
    }
    if (v.results.resultCount == 0) state.SkipWithError("no results were shown again");
    state.SetLabel(editor ? "editor: the file read again" : "shell: the same page");
}

} // namespace

BENCHMARK(SearchBox3000Entries)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BackFromChild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
