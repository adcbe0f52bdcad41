// Files for the viewer's benchmarks: written whole, and a configuration whose
// F1 is "BENCH.LOG" and whose language E is on at the start.
#pragma once

#include <cstdio>
#include <string>

namespace viewerbench {

inline void writeFile(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

inline std::string configuration() {
    std::string text = "UTC  \r\n0  \r\n10  \r\nE  \r\nBENCH.LOG  \r\n";
    for (int k = 2; k <= 10; ++k)
        text += "F" + std::to_string(k) + ".LOG  \r\n";
    text += "vi  \r\n+1  \r\n";
    for (char c = 'A'; c <= 'Z'; ++c)
        text += std::string(1, c) + "-Language " + c + "  \r\n";
    return text + ": end\r\n";
}

} // namespace viewerbench
