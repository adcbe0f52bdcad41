// torv-import: EiBi schedule lists into schedule files and a CONFIG.TRV.
#include "common/process.h"
#include "importer/importer.h"

int main(int argc, char** argv) {
    // A closed standard output must not become the first schedule file opened.
    common::openStandardDescriptors();
    return importer::importerMain(argc, argv);
}
