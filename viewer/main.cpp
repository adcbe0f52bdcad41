// TORV18, the schedule viewer.
#include <cstdio>

#include "common/process.h"
#include "console/terminal.h"
#include "viewer/startup.h"
#include "viewer/tuning.h"

int main(int argc, char** argv) {
    common::openStandardDescriptors();
    if (common::handledStandardOption(argc, argv,
                                      "Usage: TORV18 [schedule.log]\n"
                                      "Shows the stations on the air now in the chosen language.\n",
                                      common::versionText("TORV18")))
        return common::exitNormal;
    // A radio that TORV_RIG names but that cannot be read is refused before
    // the screen is taken.
    viewer::RigAddress rig;
    bool radioWanted = false;
    if (std::string refusal = viewer::readRadioSetting(rig, radioWanted); !refusal.empty()) {
        std::fprintf(stderr, "TORV18: %s\n", refusal.c_str());
        return common::exitFailure;
    }
    static viewer::ViewerState v;
    v.console.backend = console::startTerminal();
    if (radioWanted) viewer::openRadio(v, rig);
    int status = viewer::startViewer(v, argc, argv);
    viewer::closeRadio(v);
    console::stopTerminal();
    return status;
}
