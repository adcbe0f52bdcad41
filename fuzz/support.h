// What the fuzz targets share: a scratch folder that is the current
// directory for the life of the process, files written there from fuzzed
// bytes (as the unit tests write theirs), and the stop with a message when a
// target's check fails (libFuzzer then keeps the input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/files.h"

namespace fuzzing {

// Makes a fresh folder under the temporary folder the current directory and
// removes it when the process ends. Called once, from LLVMFuzzerInitialize.
void enterScratchFolder();

// Removes every file of the current directory (the scratch folder).
void emptyScratchFolder();

using testfiles::exists;
using testfiles::readFile;
using testfiles::writeFile;

// Reports a broken check with the text and the input's size, then aborts.
[[noreturn]] void fail(const std::string& what);

// The fuzzed input as a text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Texts printable in a failure message (control bytes as \xNN).
std::string shown(std::string_view text);

} // namespace fuzzing
