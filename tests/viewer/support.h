// Helpers for the viewer tests: a scratch working folder, files written with
// CR LF line ends, a standard configuration, schedule lines built by column,
// and a viewer wired to the scripted console.
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/scripted.h"
#include "viewer/state.h"

namespace viewertest {

// Makes a fresh folder the current directory for the life of the object.
struct ScratchFolder {
    std::string path;
    std::string previous;
    ScratchFolder();
    ~ScratchFolder();
};

// Writes the lines, each ended by CR LF.
void writeLines(const std::string& name, const std::vector<std::string>& lines);

// The 42 counting lines of a standard configuration (F1 is "ASIA.LOG ",
// language E "English "), with the given lines (numbered 1 to 42) replaced,
// then one closing comment line (the last line of a file is never used).
std::vector<std::string> configurationLines(const std::map<int, std::string>& replaced = {});

// A frequency line: the frequency field (six columns), a blank, and the
// schedule grid with the given marks at their columns (from 1).
std::string frequencyLine(const std::string& frequency, const std::map<int, char>& marks);

// The six lines of the worked example: comment, station, two frequency lines,
// block end, "=End=".
std::vector<std::string> exampleSchedule();

// A scripted backend that can also keep every page it is asked to show,
// with the clock time of the drawing.
struct RecordingBackend : console::ScriptedBackend {
    bool recording = false;
    std::vector<std::pair<std::int64_t, console::Page>> drawn;
    std::vector<int> descriptorsAtDraw; // the descriptors open at each page kept
    void draw(const console::Page& page) override;
    // The page the terminal showed at clock time ms (the last one drawn by then).
    const console::Page& shownAt(std::int64_t ms) const;
};

// A viewer on the scripted console.
struct ScriptedViewer {
    RecordingBackend backend;
    std::unique_ptr<viewer::ViewerState> state = std::make_unique<viewer::ViewerState>();
    ScriptedViewer() { state->console.backend = &backend; }
    // Runs the whole viewer until the keyboard script ends or the program
    // ends; returns the exit status, or -1 when the script ended first.
    int run(const std::vector<std::string>& arguments = {});
    // Types the keys a second apart from a second after the start (keys typed
    // before the key loop waits are dropped), then runs the viewer until the
    // script ends a few seconds after the last key.
    int runWithKeys(const std::vector<std::string>& keys);
    // The page the terminal shows now.
    const console::Page& shown() const { return backend.lastDrawn; }
    std::string row(int r) const;
};

// A viewer in a scratch folder, on the scripted console.
struct ViewerTest : testing::Test {
    ScratchFolder folder;
    ScriptedViewer viewer;
    viewer::ViewerState& v = *viewer.state;
    // Writes the configuration and prepares the viewer up to its first load.
    void prepare(const std::vector<std::string>& configuration = configurationLines());
};

// Sets (or, given nullptr, removes) an environment variable for the life of
// the object, then puts back what was there.
struct EnvironmentValue {
    std::string name;
    bool had = false;
    std::string before;
    EnvironmentValue(std::string variable, const char* value);
    ~EnvironmentValue();
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;
};

// Puts this process in a time zone (TZ, read again by the C library) for the
// life of the object, then back in the one it was in.
struct TimeZone {
    bool had = false;
    std::string before;
    explicit TimeZone(const char* zone);
    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;
};

// The number of file descriptors this process has open.
int openDescriptors();

// The bytes of a file ("" when it cannot be read).
std::string contentsOf(const std::string& path);

// Writes an executable shell script.
void writeScript(const std::string& path, const std::string& body);

// n copies of a text.
std::string repeat(const std::string& text, int n);

// The text without the blanks at either end (the middle of the status line).
std::string trimmed(std::string text);

} // namespace viewertest
