// Runs commands in turns, round after round, each with its output to
// /dev/null, and prints the median, mean and 10th and 90th percentiles of
// each one's wall time. Taking turns keeps a load that changes during the
// measurement fair to every command, where runs of one command after the
// other would give each a different share of it.
//   turns ROUNDS COMMAND...   (each COMMAND one argument, its words split at blanks)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// One run of words; its wall time in milliseconds, or a negative number
// when it could not be started or failed.
double timeRun(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int status = 0;
    bool ran = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
               waitpid(pid, &status, 0) == pid;
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: turns ROUNDS COMMAND...\n");
        return 2;
    }
    int rounds = std::atoi(argv[1]);
    std::vector<std::vector<std::string>> commands;
    for (int k = 2; k < argc; ++k) {
        std::istringstream words(argv[k]);
        commands.emplace_back();
        for (std::string w; words >> w;)
            commands.back().push_back(w);
    }
    std::vector<std::vector<double>> times(commands.size());
    const int warmup = std::max(1, rounds / 20);
    for (int r = -warmup; r < rounds; ++r)
        for (std::size_t k = 0; k < commands.size(); ++k) {
            double ms = timeRun(commands[k]);
            if (ms < 0) {
                std::fprintf(stderr, "failed: %s\n", argv[k + 2]);
                return 1;
            }
            if (r >= 0) times[k].push_back(ms);
        }
    for (std::size_t k = 0; k < commands.size(); ++k) {
        std::vector<double>& t = times[k];
        std::sort(t.begin(), t.end());
        double mean = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size());
        std::printf("median %6.2f ms  mean %6.2f  p10 %6.2f  p90 %6.2f   %s\n", t[t.size() / 2],
                    mean, t[t.size() / 10], t[t.size() * 9 / 10], argv[k + 2]);
    }
}
