// KORVELIN, the frequency list builder.
#include <cstdlib>

#include "builder/builder.h"
#include "common/process.h"

int main(int argc, char** argv) {
    common::openStandardDescriptors();
    if (common::handledStandardOption(
            argc, argv,
            "Usage: KORVELIN file1.log [file2.log]....[file9.log]\n"
            "Builds the frequency list KORVELIN.DAT from schedule files.\n",
            common::versionText("KORVELIN")))
        return common::exitNormal;
    builder::BuilderState b;
    console::startStandardStream(b.screen);
    int status = builder::runBuilder(b, common::commandTail(argc, argv));
    // Every file is closed and the screen flushed: the tables go with the
    // process, rather than thousands of texts being given back one by one.
    std::exit(status);
}
