// TORV18, the schedule viewer.
#include <cstdio>

#include "common/process.h"

int main(int argc, char** argv) {
    if (common::handledStandardOption(argc, argv,
                                      "Usage: TORV18 [schedule.log]\n"
                                      "Shows the stations on the air now in the chosen language.\n",
                                      "TORV18 1.8\n"))
        return common::exitNormal;
    std::puts("TORV18: the viewer is not built yet.");
    return common::exitNormal;
}
