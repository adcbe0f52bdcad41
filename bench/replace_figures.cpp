// What the safe replacement of a frequency list costs on this disk, apart
// from any work of the builder: an 80 KB file written beside the old one,
// synced, and renamed over it (whose blocks are then freed), in a folder
// beside the current one. The builder's run cannot take less than this after
// its list is known; set its figure beside tools/builder_speed.sh's.
//   replace_figures [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    char pattern[] = "replace-figures-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    std::string list = std::string(pattern) + "/KORVELIN.DAT";
    std::string next = list + ".new";
    std::vector<char> bytes(80 * 1024, 'x');
    std::vector<double> write, sync, rename;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        int fd = ::open(next.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return 1;
        write.push_back(since(start));
        start = std::chrono::steady_clock::now();
        if (::fsync(fd) != 0 || ::close(fd) != 0) return 1;
        sync.push_back(since(start));
        start = std::chrono::steady_clock::now();
        if (::rename(next.c_str(), list.c_str()) != 0) return 1;
        rename.push_back(since(start));
        std::this_thread::sleep_for(
            std::chrono::milliseconds(3)); // runs apart, as the builder's are
    }
    ::unlink(list.c_str());
    ::rmdir(pattern);
    std::printf("An 80 KB list replaced safely, medians of %d: create and write %.2f ms, "
                "fsync %.2f ms, rename over the old list %.2f ms\n",
                rounds, median(write), median(sync), median(rename));
}
