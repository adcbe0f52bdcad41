// The configuration reader and the start-up on any CONFIG.TRV: start-up
// either ends with a message or reaches the first load, and the values it
// read agree with a plain reading of the file (comment and empty lines do not
// count, the last line is never used, a value runs up to the first blank of
// the first pair of blanks; TZ alone in the first two settings follows the
// zone). When start-up succeeds and the first schedule
// has a name in this folder, the viewer shows it and takes a few keys.
#include <vector>

#include "fuzz/plain_reading.h"
#include "fuzz/support.h"
#include "fuzz/viewer_support.h"
#include "viewer/errors.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/startup.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

// A name that opens a file of this folder (no path, no device).
bool isLocalName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::emptyScratchFolder();
    std::string bytes(fuzzing::asText(data, size));
    fuzzing::writeFile("CONFIG.TRV", bytes);
    fuzzing::FuzzViewer run;
    viewer::ViewerState& v = *run.state;
    console::setClock(run.backend, 2024, 3, 15, 13, 29, 50);
    bool started = true;
    try {
        viewer::prepareViewer(v, "");
    } catch (const viewer::Unwind& signal) {
        if (signal.kind != viewer::Unwind::endProgram) fail("start-up restarts the key loop");
        started = false;
    }
    if (!bytes.empty()) {
        std::vector<std::string> expected = fuzzing::configurationValues(bytes);
        expected.resize(viewer::configCount + 1); // lines after the 42nd are never read
        for (int n = 1; n <= viewer::configCount; ++n)
            if (v.settings.configLines[n] != expected[n])
                fail("value " + std::to_string(n) + " is '" + shown(v.settings.configLines[n]) +
                     "', not '" + shown(expected[n]) + "'");
    }
    if (started) {
        // TZ in the first two settings, in any case and alone, follows the zone.
        auto saysZone = [&](int n) {
            const std::string& value = v.settings.configLines[n];
            return value.size() == 3 && (value[0] | 0x20) == 't' && (value[1] | 0x20) == 'z' &&
                   value[2] == ' ';
        };
        if (v.settings.zoneLabelFromClock != saysZone(1)) fail("setting 1 is taken for TZ wrongly");
        if (v.settings.utcFromClock != saysZone(2)) fail("setting 2 is taken for TZ wrongly");
        if (v.view.zoneLabel.size() > (v.settings.zoneLabelFromClock ? 5u : 3u))
            fail("the zone label is too long");
    }
    if (!started || !isLocalName(v.results.logFileName)) return 0;

    std::string path = common::resolveFileName(v.results.logFileName);
    try {
        fuzzing::writeFile(path, ": schedule\r\nRadio Example\r\n9535   E  E\r\n~\r\n=End=\r\n");
    } catch (const std::exception&) {
        return 0; // no file can have this name (empty, a folder, too long)
    }
    // E, Z, PgDn, Ins (help), F1 (the same file again)
    for (unsigned char pick : {4, 25, 46, 47, 48, 4})
        console::typeKey(run.backend, fuzzing::safeKey(pick), 1);
    console::endAfterSeconds(run.backend, 3);
    try {
        viewer::show(v, viewer::selectLogFile(v, v.results.logFileName));
        viewer::keyLoop(v);
    } catch (const viewer::Unwind&) {
    } catch (const console::ScriptEnded&) {
    }
    return 0;
}
