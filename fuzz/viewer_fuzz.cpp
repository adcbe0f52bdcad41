// The whole viewer on the scripted console: a fuzzed schedule behind F1
// (and a second behind F2), a fuzzed stream of keys with fuzzed pauses from
// a fuzzed time of day. The run ends by Esc, by the end of the script or by
// a failure message; whatever the input, the frame stays standing while
// the normal screen is shown.
//
// Input: from the front the two schedules, each ended by a backslash and one
// more byte; from the end the hour, the minute, then a key and the pause
// before it, byte by byte (libFuzzer's data provider takes numbers from the
// end).
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/support.h"
#include "fuzz/viewer_support.h"
#include "viewer/errors.h"
#include "viewer/screen.h"
#include "viewer/startup.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

// A pause byte below pauseFrom types the key at once, one above it after
// (byte - pauseFrom) * pauseStepSeconds, up to 69 s, so that the screen
// may blank; the script ends lastPauseSeconds after the last key.
constexpr int pauseFrom = 232;
constexpr int pauseStepSeconds = 3;
constexpr int lastPauseSeconds = 2;

void checkFrame(const viewer::ViewerState& v) {
    if (v.console.shownPage != viewer::workingPage || v.view.helpMode != 0) return;
    const unsigned char vertical = 0xBA;
    for (int row = viewer::frameTopRow + 1; row < viewer::frameBottomRow; ++row) {
        std::string text = fuzzing::writtenRow(v, row);
        if (static_cast<unsigned char>(text[viewer::frameRightColumn - 1]) != vertical)
            fail("row " + std::to_string(row) + " lost its frame: '" + shown(text) + "'");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder();
    fuzzing::writeFile("CONFIG.TRV", fuzzing::standardConfiguration());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // Often just before a half hour, so that the selection follows the clock.
    int hour = provider.ConsumeIntegralInRange(0, 23);
    int minute = provider.ConsumeIntegralInRange(0, 63);
    if (minute >= 60) minute = minute % 2 == 0 ? 29 : 59;
    fuzzing::writeFile(fuzzing::firstSchedule, provider.ConsumeRandomLengthString(8192));
    fuzzing::writeFile(fuzzing::secondSchedule, provider.ConsumeRandomLengthString(8192));

    fuzzing::FuzzViewer run;
    console::setClock(run.backend, 2024, 3, 15, hour, minute, 50);
    int elapsed = 0; // seconds from the start to the key
    while (provider.remaining_bytes() >= 2) {
        std::string key = fuzzing::safeKey(provider.ConsumeIntegral<std::uint8_t>());
        int pause = provider.ConsumeIntegral<std::uint8_t>();
        elapsed += pause < pauseFrom ? 0 : (pause - pauseFrom) * pauseStepSeconds;
        console::typeKey(run.backend, key, elapsed);
    }
    console::endAfterSeconds(run.backend, elapsed + lastPauseSeconds);
    const char* argv[] = {"TORV18"};
    try {
        viewer::startViewer(*run.state, 1, argv);
    } catch (const console::ScriptEnded&) {
    }
    checkFrame(*run.state);
    return 0;
}
