// The radio in the viewer, on the scripted console. The radio's thread is not
// started: the test stands in for it, reporting frequencies and failures at
// given clock times through the same calls the thread makes, and reads what
// the viewer asked of the radio.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "common/text.h"
#include "support.h"
#include "viewer/radio.h"
#include "viewer/startup.h"
#include "viewer/tuning.h"

namespace {

using namespace viewertest;

// A scripted console on which things happen to the radio at clock times.
struct RadioBackend : RecordingBackend {
    // Clock times in the backend's milliseconds, each with what is to happen then. Due events run
    // in the order they were added, not in the order of their times.
    std::vector<std::pair<std::int64_t, std::function<void()>>> events;
    void collectKeys(std::string& queue, int timeoutMs) override {
        RecordingBackend::collectKeys(queue, timeoutMs);
        // The slot is emptied before its event is called, so an event happens once, at the first
        // collecting of keys at or after its time. An event must not add another: the vector could
        // move its elements while this loop walks them.
        for (auto& [at, event] : events)
            if (event && at <= nowMs) std::exchange(event, nullptr)();
    }
};

// "Asia 1" to "Asia n" on 6001 to 6000 + n kHz, on the air at 13:00 UTC.
std::vector<std::string> asia(int n) {
    // Column 47 is 13:00 UTC: the grid begins at column 8 and gives each hour three columns, so 8
    // + 3 * 13 = 47. The clock set in SetUp stands there, so all n stations are listed.
    std::vector<std::string> lines = {": Asia"};
    for (int i = 1; i <= n; ++i) {
        lines.push_back("Asia " + std::to_string(i));
        lines.push_back(frequencyLine(std::to_string(6000 + i), {{47, 'E'}}));
        lines.push_back("~");
    }
    lines.push_back("=End=");
    return lines;
}

std::string entry(const std::string& frequency, const std::string& station) {
    // The frequency fills six columns, so "9740" and "Far Away" give "9740  - Far Away".
    return common::fixedField(frequency, 6) + "- " + station;
}

struct TuningTest : testing::Test {
    // The order of the members matters. The folder comes first, so it is current before anything
    // is written and goes last; the backend outlives the state whose console points at it; v is
    // bound to *state, so state must stand above it and not be replaced.
    ScratchFolder folder;
    RadioBackend backend;
    std::unique_ptr<viewer::ViewerState> state = std::make_unique<viewer::ViewerState>();
    viewer::ViewerState& v = *state;
    viewer::Radio radio; // without its thread
    std::int64_t startMs = 0;

    void SetUp() override {
        writeLines("CONFIG.TRV", configurationLines());
        // With 20 results to a page, 45 stations make three pages, beginning with Asia 1, Asia 21
        // and Asia 41. The tests tell the pages apart by these names.
        writeLines("ASIA.LOG", asia(45));
        console::setClock(backend, 2024, 3, 15, 13, 0, 0);
        // Taken after the clock is set, since the seconds given to at, when, key and rowAt all
        // count from here.
        startMs = backend.nowMs;
        backend.recording = true;
        v.console.backend = &backend;
        radio.name = "127.0.0.1:4532";
    }
    std::int64_t at(double seconds) const {
        return startMs + static_cast<std::int64_t>(seconds * 1000);
    }
    void when(double seconds, std::function<void()> event) {
        backend.events.emplace_back(at(seconds), std::move(event));
    }
    void key(const std::string& bytes, double seconds) {
        backend.keys.push_back(console::ScriptedKey{at(seconds), bytes});
    }
    // Events and keys must be in place before this call, and the pages are looked at after it. The
    // script running out leaves startViewer by an exception, which is the normal end here. Without
    // withRadio the viewer is never given the radio.
    void runFor(double seconds, bool withRadio = true) {
        if (withRadio) v.radio = &radio;
        backend.endMs = at(seconds);
        const char* argv[] = {"TORV18"};
        try {
            viewer::startViewer(v, 1, argv);
        } catch (const console::ScriptEnded&) {
        }
    }
    std::string rowAt(double seconds, int r) const {
        return console::rowText(backend.shownAt(at(seconds)), r);
    }
    // The middle part of the status line.
    std::string middleAt(double seconds) const {
        // The 14 columns before it are two blanks, an eight-column clock, a blank and a
        // three-letter label; the search time begins after the 49 taken here.
        return trimmed(rowAt(seconds, 24).substr(14, 49));
    }
};

TEST_F(TuningTest, TheStatusLineSaysWhatTheRadioHears) {
    // 7000 kHz has three entries, one of them a repeat, and the status line is to name each
    // station once.
    writeLines("KORVELIN.DAT",
               {entry("6001", "Asia 1"), entry("7000", "Radio Listed"), entry("7000", "Other One"),
                entry("7000", "Radio Listed"), entry("9740", "Far Away"), "", ""});
    struct Case {
        double second;
        std::function<void()> event;
        const char* middle;
    };
    const Case cases[] = {
        {1, [&] { viewer::reportFrequency(radio, 6002000); }, "6002 kHz: Asia 2"},
        {3, [&] { viewer::reportFrequency(radio, 6002300); }, "6002.3 kHz: Asia 2"}, // near it
        {5, [&] { viewer::reportFrequency(radio, 7000000); }, "7000 kHz: Radio Listed, Other One"},
        {7, [&] { viewer::reportFrequency(radio, 7100000); }, "F1 - ASIA.LOG"}, // listed nowhere
        {9, [&] { viewer::reportSilence(radio); }, "F1 - ASIA.LOG"},
        {11,
         [&] {
             std::remove("KORVELIN.DAT");
             viewer::reportFrequency(radio, 7200000);
         },
         "7200 kHz"}, // no list: the frequency alone
        {13, [&] { viewer::reportFrequency(radio, 6001000); }, "6001 kHz: Asia 1"},
    };
    // Events come two seconds apart and each is looked at one second later, so a case is seen
    // before the next one changes the line.
    for (const Case& c : cases)
        when(c.second, c.event);
    runFor(15);
    EXPECT_EQ(middleAt(0.5), "F1 - ASIA.LOG") << "before the radio answers";
    for (const Case& c : cases)
        EXPECT_EQ(middleAt(c.second + 1), c.middle) << "at second " << c.second;
    // A printout keeps the key and file in its status line.
    EXPECT_EQ(trimmed(v.view.statusLine.substr(14, 49)), "F1 - ASIA.LOG");
}

TEST_F(TuningTest, AFailureStandsForFiveSecondsAndKeysGoOn) {
    const std::string refused = "No radio at 127.0.0.1:4532: connection refused";
    when(0.5, [&] { viewer::reportFrequency(radio, 6002000); });
    // The silence takes back the 6002 kHz reading, so the key and file return when the message
    // goes, not Asia 2. Reported at 2.5, the message must still stand at 7.5 and be gone at 8.5.
    when(2.5, [&] {
        viewer::reportSilence(radio);
        viewer::reportFailure(radio, refused);
    });
    when(12.5, [&] { viewer::reportFailure(radio, refused); }); // tuned, and refused again
    key(console::extendedKey(81), 4.5);                         // PgDn during the message
    runFor(20);
    EXPECT_EQ(middleAt(1.5), "6002 kHz: Asia 2");
    for (double s : {3.5, 5.5, 7.5})
        EXPECT_EQ(middleAt(s), refused) << "at second " << s;
    EXPECT_EQ(rowAt(5.5, 3).substr(3, 7), "Asia 21") << "the key was served meanwhile";
    EXPECT_EQ(middleAt(8.5), "F1 - ASIA.LOG") << "gone after five seconds";
    EXPECT_EQ(middleAt(13.5), refused) << "a new failure is shown again";
    EXPECT_EQ(middleAt(18.5), "F1 - ASIA.LOG");
}

TEST_F(TuningTest, BracketsTuneThroughTheResultsWrappingAndShowTheirPage) {
    struct Step {
        const char* key;
        double wantedKHz;
        const char* firstResult; // row 3 of the page shown
        const char* middle;
    };
    // Seven columns of row 3 are compared, so the blank after "Asia 1" keeps it from matching Asia
    // 11. The fifth step goes down from 6001 to 6045, and the last goes up from 6045 to 6001.
    const Step steps[] = {
        {"]", 6002, "Asia 1 ", "6002 kHz: Asia 2"},  {"]", 6003, "Asia 1 ", "6003 kHz: Asia 3"},
        {"[", 6002, "Asia 1 ", "6002 kHz: Asia 2"},  {"[", 6001, "Asia 1 ", "6001 kHz: Asia 1"},
        {"[", 6045, "Asia 41", "6045 kHz: Asia 45"}, // wrapped round: the last page
        {"[", 6044, "Asia 41", "6044 kHz: Asia 44"}, {"[", 6043, "Asia 41", "6043 kHz: Asia 43"},
        {"]", 6044, "Asia 41", "6044 kHz: Asia 44"}, {"]", 6045, "Asia 41", "6045 kHz: Asia 45"},
        {"]", 6001, "Asia 1 ", "6001 kHz: Asia 1"},
    };
    // This is the only frequency the radio reports. The later steps therefore check that each
    // bracket goes on from the frequency last asked for, and that the status line shows that one
    // without waiting for a report.
    when(0.5, [&] { viewer::reportFrequency(radio, 6001000); });
    std::vector<double> wanted;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        double second = 2.0 * static_cast<double>(i + 1);
        key(steps[i].key, second);
        // wantedHz holds just the latest request, so it is copied half a second after each key,
        // before the next key replaces it. The page is looked at 0.9 seconds after the key.
        when(second + 0.5, [&] { wanted.push_back(radio.wantedHz / 1000); });
    }
    runFor(2.0 * static_cast<double>(std::size(steps) + 1));
    // The loop below indexes wanted by step, so a missing sample has to stop the test here.
    ASSERT_EQ(wanted.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        double seen = 2.0 * static_cast<double>(i + 1) + 0.9;
        EXPECT_EQ(wanted[i], steps[i].wantedKHz) << "step " << i + 1;
        EXPECT_EQ(rowAt(seen, 3).substr(3, 7), steps[i].firstResult) << "step " << i + 1;
        EXPECT_EQ(middleAt(seen), steps[i].middle) << "step " << i + 1;
    }
    // One request for each key, the two that wrap round included.
    EXPECT_EQ(radio.tuneRequests, static_cast<int>(std::size(steps)));
}

TEST_F(TuningTest, TheFrequencySearchTunesTheRadio) {
    writeLines("KORVELIN.DAT", {entry("9740", "Far Away"), "", ""});
    when(0.5, [&] { viewer::reportFrequency(radio, 6001000); });
    for (const char* k : {"9", "7", "4", "0", "\r"})
        key(k, 2);
    runFor(5);
    // Five keys, but a single request: typing the digits must not tune the radio on the way. The
    // list holds kHz and the request is in Hz, hence 9740000.
    EXPECT_EQ(radio.tuneRequests, 1);
    EXPECT_EQ(radio.wantedHz, 9740000);
    EXPECT_EQ(rowAt(4, 7).substr(23, 16), " 9740  - Far Awa") << "the box as without a radio";
}

// The radio is read once a clock second, whatever keys come: the key loop's
// pass on each new second asks, the others do not.
TEST_F(TuningTest, TheKeyLoopAsksForAReadingOnceAClockSecond) {
    // Four keys within one clock second. If each of them asked for a reading, the count at 2.5
    // would be 7 instead of 3.
    for (double second : {2.1, 2.2, 2.3, 2.4})
        key(console::extendedKey(81), second); // PgDn
    key(".", 5.5);
    key(",", 5.6);
    std::vector<int> asked;
    for (int second = 0; second < 9; ++second)
        when(second + 0.5, [&] { asked.push_back(radio.readingRequests); });
    runFor(9.2);
    ASSERT_EQ(asked.size(), 9u);
    // The first reading is asked for in the starting second, so the count at 0.5 is already 1, and
    // at 8.5 it is 9.
    for (int second = 0; second < 9; ++second)
        EXPECT_EQ(asked[second], second + 1) << "by second " << second + 0.5;
}

TEST_F(TuningTest, WithoutARadioTheBracketsDoNothing) {
    key("]", 2);
    key("[", 3);
    runFor(5, false);
    // Row 24 is left out because its clock moves on between the two moments; its middle part is
    // compared separately.
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(rowAt(4.5, r), rowAt(1.5, r)) << "row " << r;
    EXPECT_EQ(middleAt(4.5), "F1 - ASIA.LOG");
    EXPECT_EQ(radio.tuneRequests, 0);
}

TEST(RadioTexts, FrequenciesAndStations) {
    // Whole kilohertz are written without a decimal point; a fraction is kept.
    EXPECT_EQ(viewer::kilohertzText(9740), "9740 kHz");
    EXPECT_EQ(viewer::kilohertzText(9740.5), "9740.5 kHz");
    EXPECT_EQ(viewer::kilohertzText(153), "153 kHz");
}

TEST(RadioSetting, RefusedAtStartWithWhatIsWrong) {
    struct Case {
        const char* value;
        bool wanted;
        const char* refusal;
    };
    // An unset and an empty variable both mean that no radio is wanted, without a refusal. A
    // refused value still counts as wanted. The last refusal does not quote its value as the
    // others do: the value holds an escape sequence, which a terminal would act on.
    const Case cases[] = {
        {nullptr, false, ""},
        {"", false, ""},
        {"127.0.0.1:4532", true, ""},
        {"1:/dev/null", true, ""},
        {"localhost", true, "TORV_RIG 'localhost' is neither HOST:PORT nor MODEL:DEVICE[:SPEED]"},
        {"localhost:99999", true, "TORV_RIG 'localhost:99999': port '99999' is not 1 to 65535"},
        {"987654:/dev/ttyUSB0", true,
         "TORV_RIG '987654:/dev/ttyUSB0': Hamlib has no radio model 987654"},
        {"a\x1b]0;x\a:1", true, "TORV_RIG holds blanks or control characters"},
    };
    for (const Case& c : cases) {
        // Set for one pass only: the destructor puts back what was there before the next case, so
        // no case sees the value of another.
        EnvironmentValue value("TORV_RIG", c.value);
        viewer::RigAddress address;
        bool wanted = false;
        EXPECT_EQ(viewer::readRadioSetting(address, wanted), c.refusal)
            << (c.value ? c.value : "(unset)");
        EXPECT_EQ(wanted, c.wanted) << (c.value ? c.value : "(unset)");
    }
}

} // namespace
