// KORVELIN, the frequency list builder.
#include "builder/builder.h"
#include "common/process.h"

// Answers a standard option by itself, otherwise hands the command tail to runBuilder, whose
// status becomes the exit status.
int main(int argc, char** argv) {
    common::openStandardDescriptors();
    if (common::handledStandardOption(
            argc, argv,
            "Usage: KORVELIN file1.log [file2.log]....[file9.log]\n"
            "Builds the frequency list KORVELIN.DAT from schedule files.\n",
            common::versionText("KORVELIN")))
        return common::exitNormal;
    builder::BuilderState b;
    // Must precede runBuilder, which clears this screen before checking the tail and ends the
    // stream itself.
    console::startStandardStream(b.screen);
    return builder::runBuilder(b, common::commandTail(argc, argv));
}
