/*
 * Gives a fuzz process its own working folder and turns a broken check into a readable message and
 * an abort. enterScratchFolder records the path that the exit handler later removes.
 */
#include "fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzzing {

namespace {

std::string scratchPath;

void removeScratchFolder() {
    std::error_code ignored;
    // Leaves the folder first, so that the process does not stand in what it deletes.
    std::filesystem::current_path("/", ignored);
    if (!scratchPath.empty()) testfiles::removeFolder(scratchPath);
}

} // namespace

void enterScratchFolder() {
    scratchPath = testfiles::makeScratchFolder("torv-fuzz-");
    std::filesystem::current_path(scratchPath);
    std::atexit(removeScratchFolder);
}

void emptyScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        std::filesystem::remove_all(entry.path(), ignored);
}

void fail(const std::string& what) {
    std::fprintf(stderr, "\n*** check failed: %s\n", what.c_str());
    std::fflush(stderr);
    // abort runs no atexit handlers, so a failed check leaves the scratch folder in place.
    std::abort();
}

std::string shown(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        // The backslash is escaped too, as \x5C, so it cannot be mistaken for the start of an
        // escape.
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace fuzzing
