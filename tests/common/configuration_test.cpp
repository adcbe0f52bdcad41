// The configuration's slots: the numbered ones by key and by letter.
#include <gtest/gtest.h>

#include "common/configuration.h"

namespace {

// Function key n has slot n + 4. The start letter ends at 4, so F1 gives 5, and F10 gives 14, just
// below the editor's 15.
TEST(ConfigurationLayout, TheFunctionKeysHaveTheSlotsAfterTheStartLetter) {
    struct Case {
        int key, slot;
    } cases[] = {{1, 5}, {2, 6}, {9, 13}, {10, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(common::functionKeySlot(c.key), c.slot) << "F" << c.key;
}

// The letters follow the editor arguments at 16: 'A' gives 17 and 'Z' gives 17 + 25 = 42, which
// equals settingCount.
TEST(ConfigurationLayout, TheLettersHaveTheSlotsAfterTheEditor) {
    struct Case {
        char letter;
        int slot;
    } cases[] = {{'A', 17}, {'B', 18}, {'X', 40}, {'Z', 42}};
    for (const Case& c : cases)
        EXPECT_EQ(common::languageSlot(c.letter), c.slot) << c.letter;
}

// The expected numbers are written out, so a moved constant fails here even if the key and letter
// slots move along with it.
TEST(ConfigurationLayout, TheNamedSlotsKeepTheirPlaces) {
    struct Case {
        const char* name;
        int slot, expected;
    } cases[] = {
        {"zone label", common::zoneLabelSlot, 1},
        {"UTC offset", common::utcOffsetSlot, 2},
        {"blank delay", common::blankDelaySlot, 3},
        {"start letter", common::startLetterSlot, 4},
        {"editor", common::editorSlot, 15},
        {"editor arguments", common::editorArgumentsSlot, 16},
        {"settings", common::settingCount, 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

} // namespace
