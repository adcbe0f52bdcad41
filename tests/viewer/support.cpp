/*
 * Gives the viewer tests their surroundings: a temporary current folder, sample files, environment
 * values that are put back, and a viewer driven by a script. Files are written under relative
 * names, so a ScratchFolder has to exist first. The guards save a value when they are built and
 * restore it when destroyed, so nested ones must end in reverse order. A scripted run ends by an
 * exception from the console, which ScriptedViewer turns into -1.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "console/pages.h"
#include "viewer/startup.h"

namespace viewertest {

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/torv-viewer-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("no scratch folder");
    path = pattern;
    previous = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
}

// Leaves the folder before deleting it. An error in the deletion is ignored, as a destructor must
// not throw.
ScratchFolder::~ScratchFolder() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Binary mode keeps the bytes and the line ends exactly as given. An empty list makes an empty
// file.
void writeLines(const std::string& name, const std::vector<std::string>& lines) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + name);
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fwrite("\r\n", 1, 2, f);
    }
    std::fclose(f);
}

// Builds 16 settings and 26 languages, so n may run from 1 to 42. The end line is added after the
// replacements and cannot be replaced.
std::vector<std::string> configurationLines(const std::map<int, std::string>& replaced) {
    static const char* languages[26] = {
        "Arabic",     "Bengali",    "Chinese",  "Dutch",   "English", "French", "German",
        "Hindi",      "Italian",    "Japanese", "Korean",  "Latvian", "Malay",  "Nepali",
        "Oriya",      "Portuguese", "Quechua",  "Russian", "Spanish", "Thai",   "Urdu",
        "Vietnamese", "Welsh",      "Various",  "Yiddish", "Zulu"};
    std::vector<std::string> lines = {
        "UTC  time zone",  "0  hours to UTC", "10  minutes to blank", "E  language",
        "ASIA.LOG  F1",    "EUROPE.LOG  F2",  "AMERICA.LOG  F3",      "AFRICA.LOG  F4",
        "PACIFIC.LOG  F5", "F6.LOG  F6",      "F7.LOG  F7",           "F8.LOG  F8",
        "F9.LOG  F9",      "HELP  F10",       "vi  editor",           "+1  editor arguments"};
    for (int k = 0; k < 26; ++k)
        lines.push_back(std::string(1, static_cast<char>('A' + k)) + "-" + languages[k] + "  ");
    for (const auto& [n, text] : replaced)
        lines[n - 1] = text;
    lines.push_back(": end of the configuration");
    return lines;
}

// Columns count from 1 to 79, so column 47 is index 46.
std::string frequencyLine(const std::string& frequency, const std::map<int, char>& marks) {
    std::string line = frequency;
    line.resize(79, ' ');
    for (const auto& [column, mark] : marks)
        line[column - 1] = mark;
    return line;
}

// In English, 13:00 finds 9535 alone and 13:30 finds both frequencies; in French, 14:00 finds only
// 11720.
std::vector<std::string> exampleSchedule() {
    return {": a sample schedule",
            "Radio Example",
            frequencyLine("9535", {{8, 'E'}, {9, 'E'}, {47, 'X'}, {48, 'X'}}),
            frequencyLine("11720", {{48, 'E'}, {50, 'F'}, {51, 'F'}}),
            "~",
            "=End="};
}

void RecordingBackend::draw(const console::Page& page) {
    ScriptedBackend::draw(page);
    // Both lists grow together, so an index means the same draw in each.
    if (recording) {
        drawn.emplace_back(nowMs, page);
        descriptorsAtDraw.push_back(openDescriptors());
    }
}

// The last match wins, which relies on draws being stored in order of time. Before the first draw
// the result is an empty page, static so that a reference to it stays valid.
const console::Page& RecordingBackend::shownAt(std::int64_t ms) const {
    static const console::Page nothing{};
    const console::Page* shown = &nothing;
    for (const auto& [at, page] : drawn)
        if (at <= ms) shown = &page;
    return *shown;
}

int ScriptedViewer::run(const std::vector<std::string>& arguments) {
    // The first entry stands for the program name. The others point into the caller's strings,
    // which outlive the call.
    std::vector<const char*> argv = {"TORV18"};
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    try {
        return viewer::startViewer(*state, static_cast<int>(argv.size()), argv.data());
    } catch (const console::ScriptEnded&) {
        return -1;
    }
}

// Two keys come at seconds 1 and 2, and the run ends at second 8, which leaves time for the work
// the last key starts.
int ScriptedViewer::runWithKeys(const std::vector<std::string>& keys) {
    constexpr int secondsAfterLastKey = 5;
    int second = 1;
    for (const std::string& key : keys)
        console::typeKey(backend, key, second++);
    console::endAfterSeconds(backend, second + secondsAfterLastKey);
    return run();
}

std::string ScriptedViewer::row(int r) const {
    return console::rowText(shown(), r);
}

// The old value is copied before setenv can replace it. had tells a variable that was unset from
// one that was empty.
EnvironmentValue::EnvironmentValue(std::string variable, const char* value)
    : name(std::move(variable)) {
    if (const char* old = std::getenv(name.c_str())) {
        had = true;
        before = old;
    }
    if (value) {
        ::setenv(name.c_str(), value, 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

EnvironmentValue::~EnvironmentValue() {
    if (had) {
        ::setenv(name.c_str(), before.c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

// The C library takes up a changed TZ for certain only after tzset, so the destructor calls it
// too.
TimeZone::TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        had = true;
        before = old;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
}

TimeZone::~TimeZone() {
    if (had) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// Includes the descriptor that the listing itself opens, so only the difference between two counts
// has a meaning.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A file that cannot be opened gives an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeScript(const std::string& path, const std::string& body) {
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
}

std::string repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    return text;
}

// Stops after the start-up screen; no schedule is needed.
void ViewerTest::prepare(const std::vector<std::string>& configuration) {
    writeLines("CONFIG.TRV", configuration);
    viewer::prepareViewer(v, "");
}

} // namespace viewertest
