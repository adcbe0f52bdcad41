// Figures of torv-import on the real list: the wall time and peak memory of
// importing the whole list (--date any: every day and date; the schedule files
// and CONFIG.TRV written into a fresh folder), and of a KORVELIN run on the
// files written, each the best and the middle of several runs of the real
// programs, with the sizes they dealt with. Then the peak memory of importing
// a list of 200 MB (the real list's rows over and over, and again with each
// round's station names numbered so that no text is shared), beside the
// list's size: it must stay within twice the list's size and a fixed amount,
// the peak of the real list's import. The programs and the list are those of
// the build that made this one; an earlier torv-import given as the argument
// imports the large lists too (as it reads them, without --date), so that its
// peak stands beside this one's from the same run.
//   importer_figures [EARLIER_TORV_IMPORT]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int runs = 7;
constexpr long largeListBytes = 200L * 1000 * 1000;

struct Figures {
    double seconds;
    long peakKilobytes;
};

// Runs a program in folder, its output going to /dev/null; the wall time and
// the child's peak resident memory. An exit status above highestStatus is a
// failure.
Figures measure(const std::string& folder, const std::vector<std::string>& arguments,
                int highestStatus = 0) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        std::FILE* none = std::fopen("/dev/null", "r");
        if (none) ::dup2(::fileno(none), 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > highestStatus) {
        std::fprintf(stderr, "%s failed (status %d)\n", arguments[0].c_str(), status);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// The schedule files of F1 to F10, as CONFIG.TRV names them.
std::vector<std::string> scheduleFiles(const std::string& folder) {
    std::ifstream config(folder + "/CONFIG.TRV");
    std::vector<std::string> files;
    std::string line;
    int setting = 0;
    while (std::getline(config, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ':') continue;
        ++setting;
        if (setting < 5 || setting > 14) continue;
        std::string value = line.substr(0, line.find("  "));
        if (value != "HELP") files.push_back(value);
    }
    return files;
}

long lineCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

// The rows with the number appended to each station name.
std::string numberedStations(const std::string& rows, long number) {
    std::string out;
    out.reserve(rows.size() + rows.size() / 8);
    std::size_t start = 0;
    while (start < rows.size()) {
        std::size_t end = rows.find('\n', start);
        if (end == std::string::npos) end = rows.size();
        std::string row = rows.substr(start, end - start);
        // The station name is the fifth field: it ends at the fifth ';'.
        std::size_t nameEnd = 0;
        for (int k = 0; k < 5 && nameEnd != std::string::npos; ++k)
            nameEnd = row.find(';', k == 0 ? 0 : nameEnd + 1);
        if (nameEnd != std::string::npos) row.insert(nameEnd, " " + std::to_string(number));
        out += row;
        out += '\n';
        start = end + 1;
    }
    return out;
}

void report(const char* what, std::vector<Figures> figures) {
    std::sort(figures.begin(), figures.end(),
              [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    long peak = 0;
    for (const Figures& f : figures)
        peak = std::max(peak, f.peakKilobytes);
    std::printf("%-44s best %7.1f ms   middle %7.1f ms   peak memory %6ld KiB\n", what,
                figures.front().seconds * 1000, figures[figures.size() / 2].seconds * 1000, peak);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string importer = TORV_IMPORT_PATH, builder = KORVELIN_PATH, list = LIST_PATH;
    fs::path work =
        fs::temp_directory_path() / ("torv-import-figures-" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::vector<Figures> imports, builds;
    std::vector<std::string> files;
    for (int k = 0; k < runs; ++k) {
        fs::path folder = work / std::to_string(k);
        fs::create_directories(folder);
        imports.push_back(measure(folder.string(), {importer, "--date", "any", list, "."}));
        files = scheduleFiles(folder.string());
        std::vector<std::string> arguments = {builder};
        arguments.insert(arguments.end(), files.begin(), files.end());
        // Where the whole season holds more entries than the list takes, the
        // builder writes the list of the first 3000 and ends with status 1.
        builds.push_back(measure(folder.string(), arguments, 1));
    }
    fs::path last = work / std::to_string(runs - 1);
    long lines = 0, bytes = 0;
    for (const std::string& f : files) {
        lines += lineCount((last / f).string());
        bytes += static_cast<long>(fs::file_size(last / f));
    }
    std::printf("list %s: %ld lines, %ld bytes\n", list.c_str(), lineCount(list),
                static_cast<long>(fs::file_size(list)));
    std::printf("written: %zu schedule files (%ld lines, %ld bytes) and CONFIG.TRV; "
                "KORVELIN.DAT %ld entries\n",
                files.size(), lines, bytes, lineCount((last / "KORVELIN.DAT").string()) - 2);
    report("torv-import, the whole list", imports);
    report("KORVELIN, on the files written", builds);

    // The large lists: the header once, then the rows again and again; in
    // the second, each round's station names carry the round's number, so
    // that no text is shared between rounds (an import of it fails, as its
    // stations need more schedule files than the keys hold, but only once
    // the whole list is read).
    std::ifstream in(list, std::ios::binary);
    std::string header, rows;
    std::getline(in, header);
    rows.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const long fixedKiB = imports.front().peakKilobytes;
    struct LargeList {
        const char* name;
        bool numbered;
    };
    for (const LargeList& kind : {LargeList{"repeated", false}, LargeList{"numbered", true}}) {
        fs::path large = work / (std::string(kind.name) + ".csv");
        {
            std::ofstream outList(large, std::ios::binary);
            outList << header << '\n';
            long written = 0;
            for (long round = 0; written < largeListBytes; ++round) {
                std::string text = kind.numbered ? numberedStations(rows, round) : rows;
                outList << text;
                written += static_cast<long>(text.size());
            }
        }
        long largeBytes = static_cast<long>(fs::file_size(large));
        std::printf("a list of %ld bytes (%ld lines), the real rows %s:\n", largeBytes,
                    lineCount(large.string()),
                    kind.numbered ? "with each round's station names numbered" : "over and over");
        std::vector<std::string> importers = {importer};
        if (argc > 1) importers.push_back(argv[1]);
        for (const std::string& program : importers) {
            fs::path folder = work / "large";
            fs::remove_all(folder);
            fs::create_directories(folder);
            std::vector<std::string> arguments = {program, large.string(), "."};
            if (program == importer) arguments.insert(arguments.begin() + 1, {"--date", "any"});
            Figures run = measure(folder.string(), arguments, 1);
            std::printf("  %-40s %7.1f s   peak memory %8ld KiB, %.2f times the list\n",
                        program == importer ? "torv-import" : program.c_str(), run.seconds,
                        run.peakKilobytes,
                        run.peakKilobytes * 1024.0 / static_cast<double>(largeBytes));
        }
        std::printf("  the bound, twice the list and the real list's peak: %ld KiB\n",
                    2 * largeBytes / 1024 + fixedKiB);
        fs::remove(large);
    }
    fs::remove_all(work);
    return 0;
}
