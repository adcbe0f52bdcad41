// Whole builder runs in a fresh directory: files are made there, the run
// writes its screen stream into a string, keys come from a pipe and the
// clock from a list of times.
#pragma once

#include <string>
#include <vector>

#include "builder/builder.h"
#include "tests/support/files.h"

namespace buildertest {

// A fresh current directory for the life of the object.
struct TempDir {
    std::string path;
    std::string previous;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

using testfiles::directoryNames;
using testfiles::exists;
using testfiles::readFile;
using testfiles::writeFile;

// Lines joined, each ended with CR LF.
std::string crlf(const std::vector<std::string>& lines);

// A state whose screen goes to screen, whose keys are keys (then the end of
// the input), and whose clock gives times one after the other (the last one
// again when they run out).
struct TestRun {
    builder::BuilderState b;
    std::string screen;
    std::vector<std::string> times{"10:00:00"};
    std::size_t nextTime = 0;
    int keyPipe[2] = {-1, -1};
    explicit TestRun(const std::string& keys = "");
    ~TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;
    int run(const std::string& commandTail) { return builder::runBuilder(b, commandTail); }
    // Bytes of the keys not yet read.
    std::string keysLeft();
};

// The stream with its row breaks removed.
std::string joined(const std::string& screen);

} // namespace buildertest
