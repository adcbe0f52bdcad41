#include "console/keys.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <cctype>

#include "common/cp437.h"

namespace console {

namespace {

// The keys that the PC reports as extended keys in every combination.
// clang-format off
enum class Base : unsigned char {
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, pageUp, left, centre, right, end, down, pageDown, insert, del,
};
// clang-format on

// Modifier bits as the terminal's modified-key names count them, less one
// (name suffix 2 = Shift, 3 = Alt, 5 = Ctrl, 7 = Ctrl-Alt ...).
constexpr int shiftBit = 1;
constexpr int altBit = 2;
constexpr int ctrlBit = 4;

// PC scan codes of each Base key, plain and with Shift, Ctrl and Alt
// (0: the PC has no code for the combination). Indexed by Base.
struct ScanCodes {
    unsigned char plain, shift, ctrl, alt;
};
constexpr ScanCodes scanCodes[] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151}, // Home
    {72, 72, 141, 152}, // Up
    {73, 73, 132, 153}, // PgUp
    {75, 75, 115, 155}, // Left
    {76, 76, 143, 0},   // keypad centre
    {77, 77, 116, 157}, // Right
    {79, 79, 117, 159}, // End
    {80, 80, 145, 160}, // Down
    {81, 81, 118, 161}, // PgDn
    {82, 82, 146, 162}, // Ins
    {83, 83, 147, 163}, // Del
};

// Curses key codes of the editing and cursor keys.
struct CodeKey {
    int code;
    Base base;
    int modifiers;
};
constexpr CodeKey codeKeys[] = {
    {KEY_HOME, Base::home, 0},
    {KEY_FIND, Base::home, 0},
    {KEY_A1, Base::home, 0},
    {KEY_UP, Base::up, 0},
    {KEY_PPAGE, Base::pageUp, 0},
    {KEY_A3, Base::pageUp, 0},
    {KEY_LEFT, Base::left, 0},
    {KEY_B2, Base::centre, 0},
    {KEY_RIGHT, Base::right, 0},
    {KEY_END, Base::end, 0},
    {KEY_SELECT, Base::end, 0},
    {KEY_C1, Base::end, 0},
    {KEY_DOWN, Base::down, 0},
    {KEY_NPAGE, Base::pageDown, 0},
    {KEY_C3, Base::pageDown, 0},
    {KEY_IC, Base::insert, 0},
    {KEY_DC, Base::del, 0},
    {KEY_SHOME, Base::home, shiftBit},
    {KEY_SR, Base::up, shiftBit},
    {KEY_SPREVIOUS, Base::pageUp, shiftBit},
    {KEY_SLEFT, Base::left, shiftBit},
    {KEY_SRIGHT, Base::right, shiftBit},
    {KEY_SEND, Base::end, shiftBit},
    {KEY_SF, Base::down, shiftBit},
    {KEY_SNEXT, Base::pageDown, shiftBit},
    {KEY_SIC, Base::insert, shiftBit},
    {KEY_SDC, Base::del, shiftBit},
};

// Curses names of modified cursor keys: the prefix, then the modifier
// number (none means Shift).
struct NamedKey {
    std::string_view prefix;
    Base base;
};
constexpr NamedKey namedKeys[] = {
    {"kUP", Base::up},     {"kDN", Base::down}, {"kLFT", Base::left},   {"kRIT", Base::right},
    {"kHOM", Base::home},  {"kEND", Base::end}, {"kPRV", Base::pageUp}, {"kNXT", Base::pageDown},
    {"kIC", Base::insert}, {"kDC", Base::del},
};

// Function keys come as F1 to F12 in groups of twelve: plain, Shift, Ctrl,
// Ctrl-Shift, Alt, Alt-Shift. Curses has codes up to F63 only; the codes
// after it are other keys.
constexpr int functionKeyCount = 12;
constexpr int functionKeyGroups[] = {0,      shiftBit,         ctrlBit, ctrlBit | shiftBit,
                                     altBit, altBit | shiftBit};
constexpr int lastFunctionKey = 63;

// PC scan codes of Alt with an ordinary key.
struct AltKey {
    unsigned char character;
    unsigned char scanCode;
};
// clang-format off
constexpr AltKey altKeys[] = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23},
    {'o', 24}, {'p', 25},
    {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37},
    {'l', 38},
    {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
    {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
    {'[', 26}, {']', 27}, {';', 39}, {'\'', 40}, {'`', 41}, {'\\', 43}, {',', 51}, {'.', 52},
    {'/', 53},
    {27, 1},  // Esc (altEscapeScanCode)
    {8, 14},  // Backspace
    {13, 28}, // Enter
    {9, 165}, // Tab
};
// clang-format on

constexpr char escapeKey = 27;
constexpr char backspaceKey = 8;
constexpr char enterKey = 13;
constexpr unsigned char shiftTabScanCode = 15;
constexpr unsigned char ctrlAtScanCode = 3; // the PC's Ctrl-2 / Ctrl-@
constexpr unsigned char altEscapeScanCode = 1;

void appendExtended(std::string& keys, unsigned char scanCode) {
    keys += '\0';
    keys += static_cast<char>(scanCode);
}

// A key code as a Base key with modifiers, if it is one.
bool baseKeyOf(const TerminalInput& input, Base& base, int& modifiers) {
    if (input.code >= KEY_F(1) && input.code <= KEY_F(lastFunctionKey)) {
        int index = input.code - KEY_F(1);
        base = static_cast<Base>(index % functionKeyCount);
        modifiers = functionKeyGroups[index / functionKeyCount];
        return true;
    }
    for (const CodeKey& k : codeKeys) {
        if (k.code == input.code) {
            base = k.base;
            modifiers = k.modifiers;
            return true;
        }
    }
    for (const NamedKey& k : namedKeys) {
        if (input.name.substr(0, k.prefix.size()) != k.prefix) continue;
        std::string_view rest = input.name.substr(k.prefix.size());
        if (rest.empty()) {
            base = k.base;
            modifiers = shiftBit;
            return true;
        }
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
            base = k.base;
            modifiers = rest[0] - '1';
            return true;
        }
    }
    return false;
}

// The PC scan code of a Base key; Alt wins over Ctrl, Ctrl over Shift, and a
// combination the PC lacks gives the plain key.
unsigned char scanCodeOf(Base base, int modifiers) {
    const ScanCodes& codes = scanCodes[static_cast<int>(base)];
    unsigned char code = (modifiers & altBit)     ? codes.alt
                         : (modifiers & ctrlBit)  ? codes.ctrl
                         : (modifiers & shiftBit) ? codes.shift
                                                  : codes.plain;
    return code != 0 ? code : codes.plain;
}

// The PC character of a typed character: -1 when CP437 has none.
int pcCharacterOf(char32_t character) {
    if (character == '\n' || character == '\r') return enterKey;
    if (character == 127) return backspaceKey;
    if (character < 128) return static_cast<int>(character);
    unsigned char code = common::unicodeToCp437(character);
    return code == '?' ? -1 : code;
}

// Appends the key of one unit as typed without Alt.
void appendPlain(const TerminalInput& input, std::string& keys) {
    if (!input.isKeyCode) {
        if (input.code == 0) {
            appendExtended(keys, ctrlAtScanCode);
            return;
        }
        int pc = pcCharacterOf(static_cast<char32_t>(input.code));
        if (pc >= 0) keys += static_cast<char>(pc);
        return;
    }
    if (input.code == KEY_BACKSPACE) {
        keys += backspaceKey;
        return;
    }
    if (input.code == KEY_ENTER) {
        keys += enterKey;
        return;
    }
    if (input.code == KEY_BTAB) {
        appendExtended(keys, shiftTabScanCode);
        return;
    }
    Base base;
    int modifiers;
    if (baseKeyOf(input, base, modifiers)) appendExtended(keys, scanCodeOf(base, modifiers));
}

// Appends the key of one unit typed with Alt; false when the PC has no Alt
// form of it.
bool appendWithAlt(const TerminalInput& input, std::string& keys) {
    int pc = -1;
    if (input.isKeyCode) {
        Base base;
        int modifiers;
        if (baseKeyOf(input, base, modifiers)) {
            appendExtended(keys, scanCodeOf(base, modifiers | altBit));
            return true;
        }
        if (input.code == KEY_BACKSPACE) pc = backspaceKey;
        if (input.code == KEY_ENTER) pc = enterKey;
    } else if (input.code > 0) {
        pc = pcCharacterOf(static_cast<char32_t>(input.code));
    }
    if (pc < 0 || pc > 127) return false;
    unsigned char lower = static_cast<unsigned char>(std::tolower(pc));
    for (const AltKey& k : altKeys) {
        if (k.character == lower) {
            appendExtended(keys, k.scanCode);
            return true;
        }
    }
    return false;
}

bool isEscape(const TerminalInput& input) {
    return !input.isKeyCode && input.code == escapeKey;
}

// xterm's control sequences of keys: CSI or SS3, parameters, a final
// character. The final character names the key, or with "~" the first
// parameter does; the last parameter, less one, is the modifier bits.
struct FinalKey {
    char final;
    Base base;
};
constexpr FinalKey finalKeys[] = {
    {'A', Base::up},   {'B', Base::down}, {'C', Base::right},  {'D', Base::left},
    {'H', Base::home}, {'F', Base::end},  {'E', Base::centre}, {'P', Base::f1},
    {'Q', Base::f2},   {'R', Base::f3},   {'S', Base::f4},
};
struct NumberedKey {
    int number;
    Base base;
};
constexpr NumberedKey numberedKeys[] = {
    {1, Base::home},     {2, Base::insert}, {3, Base::del},  {4, Base::end},  {5, Base::pageUp},
    {6, Base::pageDown}, {7, Base::home},   {8, Base::end},  {11, Base::f1},  {12, Base::f2},
    {13, Base::f3},      {14, Base::f4},    {15, Base::f5},  {17, Base::f6},  {18, Base::f7},
    {19, Base::f8},      {20, Base::f9},    {21, Base::f10}, {23, Base::f11}, {24, Base::f12},
};
// The numeric keypad in application mode sends SS3 and a final character
// for its digits, signs and Enter: they are the characters of those keys.
struct KeypadKey {
    char final;
    char character;
};
constexpr KeypadKey keypadKeys[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'j', '*'}, {'k', '+'},
    {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='}, {'M', '\r'},
};
constexpr char sequenceIntroducer = '[';
constexpr char singleShiftIntroducer = 'O';
// A parameter stops growing here, far above any key number or modifier
// number, so a long run of digits cannot overflow it and names no key.
constexpr int parameterLimit = 10000;
// Modifier numbers run from 1 (none) to 16 (Shift, Alt, Ctrl and Meta).
constexpr int lastModifierNumber = 16;

bool isSequenceStart(const TerminalInput& input) {
    return !input.isKeyCode &&
           (input.code == sequenceIntroducer || input.code == singleShiftIntroducer);
}

// Parameter and intermediate characters go on; a final character ends.
bool continuesSequence(const TerminalInput& input) {
    return !input.isKeyCode && input.code >= 0x20 && input.code <= 0x3F;
}
bool endsSequence(const TerminalInput& input) {
    return !input.isKeyCode && input.code >= 0x40 && input.code <= 0x7E;
}

// Appends the key of a whole sequence ("[21;2~", "OP"); an unknown one gives
// nothing.
void appendSequenceKey(const std::string& sequence, int extraModifiers, std::string& keys) {
    char final = sequence.back();
    std::string_view parameters(sequence.data() + 1, sequence.size() - 2);
    int numbers[2] = {0, 0};
    int count = 0;
    for (char ch : parameters) {
        if (ch == ';') {
            if (++count > 1) return;
        } else if (ch >= '0' && ch <= '9') {
            int& number = numbers[count];
            number = number >= parameterLimit / 10 ? parameterLimit : number * 10 + (ch - '0');
        } else {
            return;
        }
    }
    int modifierNumber =
        count == 1 ? numbers[1] : (sequence[0] == singleShiftIntroducer ? numbers[0] : 0);
    if (numbers[0] == parameterLimit || numbers[1] == parameterLimit) return;
    if (modifierNumber > lastModifierNumber) return;
    int modifiers = (modifierNumber >= 2 ? modifierNumber - 1 : 0) | extraModifiers;
    if (final == 'Z' && sequence[0] == sequenceIntroducer) {
        appendExtended(keys, shiftTabScanCode);
        return;
    }
    if (sequence[0] == singleShiftIntroducer) {
        for (const KeypadKey& k : keypadKeys) {
            if (k.final != final) continue;
            if (!(extraModifiers & altBit) ||
                !appendWithAlt(characterInput(static_cast<unsigned char>(k.character)), keys))
                keys += k.character;
            return;
        }
    }
    if (final == '~') {
        for (const NumberedKey& k : numberedKeys)
            if (k.number == numbers[0]) appendExtended(keys, scanCodeOf(k.base, modifiers));
        return;
    }
    for (const FinalKey& k : finalKeys)
        if (k.final == final) appendExtended(keys, scanCodeOf(k.base, modifiers));
}

// A sequence broken off: its introducer alone was Alt with that character;
// anything longer was a sequence of no key.
void abandonSequence(KeyDecoder& d, std::string& keys) {
    if (d.sequence.size() == 1)
        appendWithAlt(characterInput(static_cast<unsigned char>(d.sequence[0])), keys);
    d.sequence.clear();
    d.withAlt = false;
}

// The key of a pending Esc that nothing followed at once.
void appendPendingEscape(KeyDecoder& d, std::string& keys) {
    if (d.withAlt) {
        appendExtended(keys, altEscapeScanCode);
    } else {
        keys += escapeKey;
    }
    d.escapePending = false;
    d.withAlt = false;
}

} // namespace

void decodeInput(KeyDecoder& d, const TerminalInput& input, std::int64_t nowMs, std::string& keys) {
    bool atOnce = nowMs - d.pendingSinceMs < escapeWaitMs;
    if (!d.sequence.empty()) {
        if (atOnce && (continuesSequence(input) || endsSequence(input))) {
            d.sequence += static_cast<char>(input.code);
            d.pendingSinceMs = nowMs;
            if (endsSequence(input)) {
                appendSequenceKey(d.sequence, d.withAlt ? altBit : 0, keys);
                d.sequence.clear();
                d.withAlt = false;
            }
            return;
        }
        abandonSequence(d, keys);
    }
    if (d.escapePending) {
        if (atOnce && isSequenceStart(input)) {
            d.escapePending = false;
            d.sequence = std::string(1, static_cast<char>(input.code));
            d.pendingSinceMs = nowMs;
            return;
        }
        // Esc Esc: Alt with whatever follows the second, or Alt-Esc.
        if (atOnce && isEscape(input) && !d.withAlt) {
            d.withAlt = true;
            d.pendingSinceMs = nowMs;
            return;
        }
        if (atOnce && appendWithAlt(input, keys)) {
            d.escapePending = false;
            d.withAlt = false;
            return;
        }
        appendPendingEscape(d, keys);
    }
    if (isEscape(input)) {
        d.escapePending = true;
        d.pendingSinceMs = nowMs;
        return;
    }
    appendPlain(input, keys);
}

void settleKeys(KeyDecoder& d, std::int64_t nowMs, std::string& keys) {
    if (msUntilSettled(d, nowMs) != 0) return;
    if (!d.sequence.empty()) {
        abandonSequence(d, keys);
    } else {
        appendPendingEscape(d, keys);
    }
}

std::int64_t msUntilSettled(const KeyDecoder& d, std::int64_t nowMs) {
    if (!d.escapePending && d.sequence.empty()) return -1;
    std::int64_t left = d.pendingSinceMs + escapeWaitMs - nowMs;
    return left > 0 ? left : 0;
}

} // namespace console
