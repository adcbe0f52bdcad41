// The viewer's configuration file, as the importer writes it and the viewer
// reads it: comment lines (":") and empty lines do not count, and the
// counting lines are the settings in a fixed order, numbered from 1 as the
// slots below. A setting's value ends at its first two blanks in a row.
#pragma once

#include <string_view>

namespace common {

constexpr std::string_view configurationFileName = "CONFIG.TRV";

constexpr int functionKeyCount = 10;    // the keys F1 to F10
constexpr int languageLetterCount = 26; // the letter keys A to Z

constexpr int zoneLabelSlot = 1;   // the time zone label, or TZ
constexpr int utcOffsetSlot = 2;   // hours from the local clock to UTC, or TZ
constexpr int blankDelaySlot = 3;  // minutes without a key before the screen blanks
constexpr int startLetterSlot = 4; // the language letter shown at start
constexpr int firstFileSlot = 5;   // the schedule file of F1, loaded at start
constexpr int editorSlot = 15;     // the editor program of Alt-F10
constexpr int editorArgumentsSlot = 16;
constexpr int firstLanguageSlot = 17; // "A=name" for the letter A
constexpr int settingCount = 42;

// The slot of the schedule file behind the function key Fkey (1 to 10).
constexpr int functionKeySlot(int key) {
    return firstFileSlot - 1 + key;
}

// The slot of the language name behind a letter key ('A' to 'Z').
constexpr int languageSlot(char letter) {
    return firstLanguageSlot + (letter - 'A');
}

static_assert(functionKeySlot(1) == firstFileSlot);
static_assert(functionKeySlot(functionKeyCount) + 1 == editorSlot);
static_assert(editorArgumentsSlot + 1 == firstLanguageSlot);
static_assert(languageSlot('A' + languageLetterCount - 1) == settingCount);

} // namespace common
