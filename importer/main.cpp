// torv-import: EiBi schedule lists into schedule files and a CONFIG.TRV.
#include "importer/importer.h"

int main(int argc, char** argv) {
    return importer::importerMain(argc, argv);
}
