/*
 * Moves a test into a scratch folder of its own and hands the builder a state wired to a string, a
 * pipe and a scripted clock. The write end of the pipe closes once the keys are in, so a later key
 * wait meets the end of input instead of blocking. A TestRun must stay where it was made, as its
 * state points back into it.
 */
#include "fixture.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace buildertest {

TempDir::TempDir() {
    path = testfiles::makeScratchFolder("korvelin-test-");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

TempDir::~TempDir() {
    // The old directory comes back first, so the folder is not the current one while it is
    // deleted.
    std::filesystem::current_path(previous);
    testfiles::removeFolder(path);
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
