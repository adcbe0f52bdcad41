#include "console/keys.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <cctype>

#include "common/cp437.h"

namespace console {

namespace {

// The keys that the PC reports as extended keys in every combination.
enum class Base : unsigned char {
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, pageUp, left, centre, right, end, down, pageDown, insert, del,
};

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
    {59, 84, 94, 104},   {60, 85, 95, 105},   {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},   {64, 89, 99, 109},   {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112},  {68, 93, 103, 113},  {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151},  // Home
    {72, 72, 141, 152},  // Up
    {73, 73, 132, 153},  // PgUp
    {75, 75, 115, 155},  // Left
    {76, 76, 143, 0},    // keypad centre
    {77, 77, 116, 157},  // Right
    {79, 79, 117, 159},  // End
    {80, 80, 145, 160},  // Down
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
};

// Curses key codes of the editing and cursor keys.
struct CodeKey {
    int code;
    Base base;
    int modifiers;
};
constexpr CodeKey codeKeys[] = {
    {KEY_HOME, Base::home, 0},          {KEY_FIND, Base::home, 0},        {KEY_A1, Base::home, 0},
    {KEY_UP, Base::up, 0},              {KEY_PPAGE, Base::pageUp, 0},     {KEY_A3, Base::pageUp, 0},
    {KEY_LEFT, Base::left, 0},          {KEY_B2, Base::centre, 0},        {KEY_RIGHT, Base::right, 0},
    {KEY_END, Base::end, 0},            {KEY_SELECT, Base::end, 0},       {KEY_C1, Base::end, 0},
    {KEY_DOWN, Base::down, 0},          {KEY_NPAGE, Base::pageDown, 0},   {KEY_C3, Base::pageDown, 0},
    {KEY_IC, Base::insert, 0},          {KEY_DC, Base::del, 0},
    {KEY_SHOME, Base::home, shiftBit},  {KEY_SR, Base::up, shiftBit},     {KEY_SPREVIOUS, Base::pageUp, shiftBit},
    {KEY_SLEFT, Base::left, shiftBit},  {KEY_SRIGHT, Base::right, shiftBit}, {KEY_SEND, Base::end, shiftBit},
    {KEY_SF, Base::down, shiftBit},     {KEY_SNEXT, Base::pageDown, shiftBit}, {KEY_SIC, Base::insert, shiftBit},
    {KEY_SDC, Base::del, shiftBit},
};

// Curses names of modified cursor keys: the prefix, then the modifier
// number (none means Shift).
struct NamedKey {
    std::string_view prefix;
    Base base;
};
constexpr NamedKey namedKeys[] = {
    {"kUP", Base::up},     {"kDN", Base::down},   {"kLFT", Base::left},   {"kRIT", Base::right},
    {"kHOM", Base::home},  {"kEND", Base::end},   {"kPRV", Base::pageUp}, {"kNXT", Base::pageDown},
    {"kIC", Base::insert}, {"kDC", Base::del},
};

// Function keys come as F1 to F12 in groups of twelve: plain, Shift, Ctrl,
// Ctrl-Shift, Alt, Alt-Shift. Curses has codes up to F63 only; the codes
// after it are other keys.
constexpr int functionKeyCount = 12;
constexpr int functionKeyGroups[] = {0, shiftBit, ctrlBit, ctrlBit | shiftBit, altBit, altBit | shiftBit};
constexpr int lastFunctionKey = 63;

// PC scan codes of Alt with an ordinary key.
struct AltKey {
    unsigned char character;
    unsigned char scanCode;
};
constexpr AltKey altKeys[] = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23}, {'o', 24},
    {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37},
    {'l', 38}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127},
    {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
    {'[', 26}, {']', 27}, {';', 39}, {'\'', 40}, {'`', 41}, {'\\', 43}, {',', 51}, {'.', 52}, {'/', 53},
    {27, 1},   // Esc
    {8, 14},   // Backspace
    {13, 28},  // Enter
    {9, 165},  // Tab
};

constexpr char escapeKey = 27;
constexpr char backspaceKey = 8;
constexpr char enterKey = 13;
constexpr unsigned char shiftTabScanCode = 15;
constexpr unsigned char ctrlAtScanCode = 3; // the PC's Ctrl-2 / Ctrl-@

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
    unsigned char code = (modifiers & altBit)    ? codes.alt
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

bool isEscape(const TerminalInput& input) { return !input.isKeyCode && input.code == escapeKey; }

} // namespace

void decodeInput(KeyDecoder& d, const TerminalInput& input, std::int64_t nowMs, std::string& keys) {
    if (d.escapePending) {
        d.escapePending = false;
        bool atOnce = nowMs - d.escapeAtMs < escapeWaitMs;
        if (atOnce && appendWithAlt(input, keys)) return;
        keys += escapeKey;
    }
    if (isEscape(input)) {
        d.escapePending = true;
        d.escapeAtMs = nowMs;
        return;
    }
    appendPlain(input, keys);
}

void settleKeys(KeyDecoder& d, std::int64_t nowMs, std::string& keys) {
    if (msUntilSettled(d, nowMs) != 0) return;
    d.escapePending = false;
    keys += escapeKey;
}

std::int64_t msUntilSettled(const KeyDecoder& d, std::int64_t nowMs) {
    if (!d.escapePending) return -1;
    std::int64_t left = d.escapeAtMs + escapeWaitMs - nowMs;
    return left > 0 ? left : 0;
}

} // namespace console
