// TORV18, the schedule viewer.
#include "common/process.h"
#include "console/terminal.h"
#include "viewer/startup.h"

int main(int argc, char** argv) {
    common::openStandardDescriptors();
    if (common::handledStandardOption(argc, argv,
                                      "Usage: TORV18 [schedule.log]\n"
                                      "Shows the stations on the air now in the chosen language.\n",
                                      common::versionText("TORV18")))
        return common::exitNormal;
    static viewer::ViewerState v;
    v.console.backend = console::startTerminal();
    int status = viewer::startViewer(v, argc, argv);
    console::stopTerminal();
    return status;
}
