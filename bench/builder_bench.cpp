// The largest builder run: ten log files, 3000 entries read back in falling
// order of frequency (every pair out of order: the sort's worst case), the
// screen stream sent to /dev/null. Station names come from the EiBi schedule
// (TORV_BENCH_CSV, default the shared data file) when it is there.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "builder/builder.h"

namespace {

constexpr int fileCount = 10;
constexpr int blocksPerFile = 100;
constexpr int frequenciesPerBlock = 3;
constexpr int highestFrequency = 26000;

std::vector<std::string> stationNames() {
    const char* csv = std::getenv("TORV_BENCH_CSV");
    std::ifstream in(csv ? csv : "/work/shared/data/eibi-b24.csv");
    std::vector<std::string> names;
    std::string row;
    std::getline(in, row); // the column titles
    while (std::getline(in, row)) {
        // kHz;Time;Days;ITU;Station;...
        std::size_t field = 0, start = 0;
        for (int k = 0; k < 4 && field != std::string::npos; ++k)
            start = (field = row.find(';', start)) + 1;
        if (field == std::string::npos) continue;
        std::string name = row.substr(start, row.find(';', start) - start);
        if (!name.empty() && static_cast<unsigned char>(name[0]) > 64) names.push_back(name);
    }
    if (names.empty())
        for (int k = 0; k < 500; ++k)
            names.push_back("Station number " + std::to_string(k));
    return names;
}

// A schedule grid: every hour on the air in English from 06 to 09 UTC.
std::string gridLine(int frequency) {
    std::string line = std::to_string(frequency);
    line.resize(7, ' ');
    for (int hour = 0; hour < 24; ++hour)
        line += hour >= 6 && hour < 10 ? "EE " : "   ";
    return line;
}

// The log files in a fresh directory; returns it and the command tail.
std::string makeLogFiles(std::string& tail) {
    char pattern[] = "/tmp/korvelin-bench-XXXXXX";
    std::string dir = ::mkdtemp(pattern);
    std::vector<std::string> names = stationNames();
    int frequency = highestFrequency;
    std::size_t station = 0;
    for (int f = 1; f <= fileCount; ++f) {
        std::string name = "BAND" + std::to_string(f) + ".LOG";
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << ":Schedule " << f << "\r\n";
        for (int k = 0; k < blocksPerFile; ++k) {
            out << names[station++ % names.size()] << "\r\n";
            for (int j = 0; j < frequenciesPerBlock; ++j)
                out << gridLine(frequency--) << "\r\n";
            out << "~\r\n";
        }
        out << "=End=\r\n";
        tail += (f > 1 ? " " : "") + name;
    }
    return dir;
}

void BM_LargestRun(benchmark::State& state) {
    std::string tail;
    std::string dir = makeLogFiles(tail);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::FILE* screen = std::fopen("/dev/null", "w");
    int status = 0;
    for (auto _ : state) {
        builder::BuilderState b;
        b.screen.file = screen;
        status = builder::runBuilder(b, tail);
        benchmark::DoNotOptimize(status);
    }
    std::fclose(screen);
    std::uintmax_t listBytes = std::filesystem::file_size("KORVELIN.DAT");
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    if (status != 0) state.SkipWithError("the run did not complete");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
    state.counters["list_bytes"] = static_cast<double>(listBytes);
}
BENCHMARK(BM_LargestRun)->Unit(benchmark::kMillisecond);

// The sort alone: 3000 entries in falling order, every pair out of order
// (4,498,500 neighbour exchanges for an insertion sort), with its echo.
void BM_SortReverse(benchmark::State& state) {
    std::FILE* screen = std::fopen("/dev/null", "w");
    builder::BuilderState b;
    b.screen.file = screen;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= builder::maxEntries; ++i) {
            int frequency = highestFrequency - i;
            b.entryLines[i] = std::to_string(frequency) + " - Radio Station " + std::to_string(i);
            b.entryValues[i] = frequency;
        }
        b.entryCount = builder::maxEntries;
        state.ResumeTiming();
        builder::sortEntries(b);
    }
    std::fclose(screen);
}
BENCHMARK(BM_SortReverse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
