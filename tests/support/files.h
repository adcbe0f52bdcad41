// Files as the tests and the fuzz targets make and read them: whole, in a
// scratch folder of their own that goes with everything in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testfiles {

// Makes a fresh folder under the temporary folder, its name beginning with
// prefix; its path.
std::string makeScratchFolder(const std::string& prefix);

// Removes a folder with everything in it, a folder made read-only included.
void removeFolder(const std::string& path);

// Writes the bytes as the whole file; throws when they cannot be written.
void writeFile(const std::string& name, std::string_view bytes);

// The whole file; empty when there is none.
std::string readFile(const std::string& name);

bool exists(const std::string& name);

// The names in the current directory, sorted.
std::vector<std::string> directoryNames();

} // namespace testfiles
