/*
 * Supplies a fixed configuration, a mapping from bytes to keys, and the text of a screen row for
 * checks. The configuration and the key list belong together, since the function keys offered here
 * pick the files named there.
 */
#include "fuzz/viewer_support.h"

#include <vector>

#include "console/pages.h"
#include "viewer/keyloop.h"

namespace fuzzing {

std::string standardConfiguration() {
    static const char* languages[26] = {
        "Arabic",     "Bengali",    "Chinese",  "Dutch",   "English", "French", "German",
        "Hindi",      "Italian",    "Japanese", "Korean",  "Latvian", "Malay",  "Nepali",
        "Oriya",      "Portuguese", "Quechua",  "Russian", "Spanish", "Thai",   "Urdu",
        "Vietnamese", "Welsh",      "Various",  "Yiddish", "Zulu"};
    // Values count by position: by the rules of configurationValues, "UTC " is slot 1, "S.LOG "
    // slot 5 and "A-Arabic " slot 17, so a line added in the middle moves all later ones.
    std::string text = ": fuzzing\r\nUTC  zone\r\n0  offset\r\n1  blank delay\r\nE  language\r\n"
                       "S.LOG  F1\r\nT.LOG  F2\r\nMISSING.LOG  F3\r\nHELP  F4\r\n";
    for (int k = 5; k <= 10; ++k)
        text += "F" + std::to_string(k) + ".LOG  F" + std::to_string(k) + "\r\n";
    text += "ed  editor\r\n+1  arguments\r\n";
    for (int k = 0; k < 26; ++k)
        text += std::string(1, static_cast<char>('A' + k)) + "-" + languages[k] + "  \r\n";
    return text + ": end\r\n";
}

std::string safeKey(unsigned char pick) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (char c = 'A'; c <= 'Z'; ++c)
            k.emplace_back(1, c);
        for (const char* c : {"a", "e", "x", " ", "\r", ".", "+", "=", ",", "-", "0", "7", "9"})
            k.emplace_back(c);
        for (int scan :
             {viewer::scanHome, viewer::scanUp, viewer::scanPageUp, viewer::scanLeft,
              viewer::scanRight, viewer::scanEnd, viewer::scanDown, viewer::scanPageDown})
            k.push_back(console::extendedKey(scan));
        constexpr int insertScan = 82;
        constexpr int f1Scan = 59;
        k.push_back(console::extendedKey(insertScan));
        for (int f = 0; f < 4; ++f) // F1 to F4: the two schedules, a missing file, help
            k.push_back(console::extendedKey(f1Scan + f));
        return k;
    }();
    // The list holds 52 keys, so byte 48 types F1 and byte 52 types A again. Adding or reordering
    // keys changes what a saved input types.
    return keys[pick % keys.size()];
}

std::string writtenRow(const viewer::ViewerState& v, int row) {
    return console::rowText(v.console.pages[v.console.writtenPage], row);
}

} // namespace fuzzing
