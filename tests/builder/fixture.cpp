#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace buildertest {

TempDir::TempDir() {
    char pattern[] = "/tmp/korvelin-test-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

TempDir::~TempDir() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& name) {
    return std::filesystem::exists(name);
}

std::vector<std::string> directoryNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

TestRun::TestRun(const std::string& keys) {
    if (::pipe(keyPipe) != 0) throw std::runtime_error("pipe");
    if (!keys.empty() &&
        ::write(keyPipe[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("write");
    ::close(keyPipe[1]);
    keyPipe[1] = -1;
    b.screen.sink = &screen;
    b.screen.keyInput = keyPipe[0];
    b.screen.keyWait = true; // the tests answer the key waits
    b.timeOfDay = [this] {
        std::string t = times[std::min(nextTime, times.size() - 1)];
        ++nextTime;
        return t;
    };
}

TestRun::~TestRun() {
    if (keyPipe[0] >= 0) ::close(keyPipe[0]);
}

std::string TestRun::keysLeft() {
    ::fcntl(keyPipe[0], F_SETFL, O_NONBLOCK);
    std::string left;
    char c;
    while (::read(keyPipe[0], &c, 1) == 1)
        left += c;
    return left;
}

std::string joined(const std::string& screen) {
    std::string text = screen;
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

} // namespace buildertest
