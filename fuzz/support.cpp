#include "fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fuzzing {

namespace {

std::string scratchPath;

void removeScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    if (!scratchPath.empty()) std::filesystem::remove_all(scratchPath, ignored);
}

} // namespace

void enterScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torv-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
    scratchPath = pattern;
    std::filesystem::current_path(scratchPath);
    std::atexit(removeScratchFolder);
}

void emptyScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        std::filesystem::remove_all(entry.path(), ignored);
}

void writeBytes(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string readBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& name) {
    return std::filesystem::exists(name);
}

void fail(const std::string& what) {
    std::fprintf(stderr, "\n*** check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string shown(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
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
