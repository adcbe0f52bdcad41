// The keys that the viewer's commands know: character codes of ordinary
// keys and scan codes of extended keys, as the PC keyboard gives them.
#pragma once

namespace viewer {

// Keys typed ahead that are dropped at each entry of the key loop and
// before a key closes a box.
constexpr int typeAheadDiscard = 20;

// Character codes of the ordinary keys with a command.
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEsc = 27;
constexpr int keySpace = 32;

// Scan codes of the extended keys with a command.
constexpr int scanF1 = 59;
constexpr int scanF10 = 68;
constexpr int scanHome = 71;
constexpr int scanUp = 72;
constexpr int scanPageUp = 73;
constexpr int scanLeft = 75;
constexpr int scanRight = 77;
constexpr int scanEnd = 79;
constexpr int scanDown = 80;
constexpr int scanPageDown = 81;
constexpr int scanInsert = 82;
constexpr int scanDelete = 83;
constexpr int scanShiftF10 = 93;
constexpr int scanAltF1 = 104;
constexpr int scanAltF10 = 113;

} // namespace viewer
