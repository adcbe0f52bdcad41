// The key decoder on any terminal input and any timing: every key it gives
// is an ordinary character or NUL and a scan code the PC keyboard has, and
// the keys do not depend on when the terminal asked the decoder to settle a
// pending Esc (never, at each input, or half-way between two inputs).
//
// Input bytes: 0x00-0x7F an ASCII character, 0x80-0xDF the CP437 character
// of that code, 0xE0-0xEF followed by a byte a curses key code, 0xF0-0xFF a
// pause of (byte - 0xF0) * 5 ms before the next input.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <vector>

#include "common/cp437.h"
#include "console/keys.h"
#include "fuzz/support.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

struct TimedInput {
    console::TerminalInput input;
    std::int64_t atMs;
};

// Curses key codes with the names curses gives them; modified cursor keys
// have only a name.
struct NamedCode {
    int code;
    std::string_view name;
};
const std::vector<std::string>& modifiedKeyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const char* prefix :
             {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"})
            for (const char* suffix : {"", "1", "2", "3", "5", "7", "8", "9", "10"})
                n.push_back(std::string(prefix) + suffix);
        return n;
    }();
    return names;
}

const std::vector<NamedCode>& keyCodes() {
    static const std::vector<NamedCode> codes = [] {
        std::vector<NamedCode> c = {
            {KEY_UP, "KEY_UP"},
            {KEY_DOWN, "KEY_DOWN"},
            {KEY_LEFT, "KEY_LEFT"},
            {KEY_RIGHT, "KEY_RIGHT"},
            {KEY_HOME, "KEY_HOME"},
            {KEY_END, "KEY_END"},
            {KEY_PPAGE, "KEY_PPAGE"},
            {KEY_NPAGE, "KEY_NPAGE"},
            {KEY_IC, "KEY_IC"},
            {KEY_DC, "KEY_DC"},
            {KEY_BACKSPACE, "KEY_BACKSPACE"},
            {KEY_ENTER, "KEY_ENTER"},
            {KEY_BTAB, "KEY_BTAB"},
            {KEY_B2, "KEY_B2"},
            {KEY_SLEFT, "KEY_SLEFT"},
            {KEY_SR, "KEY_SR"},
            {KEY_SDC, "KEY_SDC"},
            {KEY_RESIZE, "KEY_RESIZE"},
            {KEY_MOUSE, "KEY_MOUSE"},
            {KEY_F(0), "KEY_F(0)"},
        };
        for (int f = 1; f <= 64; ++f)
            c.push_back({KEY_F(f), "KEY_F"});
        for (const std::string& name : modifiedKeyNames())
            c.push_back({KEY_MAX + 1 + static_cast<int>(c.size()), name});
        return c;
    }();
    return codes;
}

std::vector<TimedInput> inputsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<TimedInput> inputs;
    std::int64_t now = 1000;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = data[i];
        if (b >= 0xF0) {
            now += (b - 0xF0) * 5;
        } else if (b >= 0xE0) {
            if (++i >= size) break;
            const NamedCode& k = keyCodes()[data[i] % keyCodes().size()];
            inputs.push_back({console::keyCodeInput(k.code, k.name), now});
        } else if (b >= 0x80) {
            inputs.push_back({console::characterInput(common::cp437ToUnicode(b)), now});
        } else {
            inputs.push_back({console::characterInput(b), now});
        }
    }
    return inputs;
}

// The extended keys of the PC keyboard: Alt with letters, digits and marks,
// the function keys in their four forms, the cursor and editing keys.
bool isPcScanCode(unsigned char code) {
    struct Range {
        unsigned char first, last;
    };
    constexpr Range ranges[] = {{1, 1},     {3, 3},     {14, 28},   {30, 41},   {43, 53},
                                {59, 68},   {71, 73},   {75, 77},   {79, 113},  {115, 147},
                                {151, 153}, {155, 155}, {157, 157}, {159, 163}, {165, 165}};
    for (const Range& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

void checkKeys(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '\0') continue;
        if (i + 1 >= keys.size()) fail("a NUL without its scan code in '" + shown(keys) + "'");
        unsigned char scan = static_cast<unsigned char>(keys[++i]);
        if (!isPcScanCode(scan))
            fail("scan code " + std::to_string(scan) + " in '" + shown(keys) + "'");
    }
}

enum class Settling { never, atEachInput, halfWay };

std::string decodeAll(const std::vector<TimedInput>& inputs, Settling settling) {
    console::KeyDecoder decoder;
    std::string keys;
    std::int64_t previous = inputs.empty() ? 0 : inputs.front().atMs;
    for (const TimedInput& unit : inputs) {
        if (settling == Settling::halfWay)
            console::settleKeys(decoder, previous + (unit.atMs - previous) / 2, keys);
        if (settling != Settling::never) {
            std::int64_t wait = console::msUntilSettled(decoder, previous);
            if (wait >= 0 && previous + wait <= unit.atMs)
                console::settleKeys(decoder, previous + wait, keys);
            console::settleKeys(decoder, unit.atMs, keys);
        }
        console::decodeInput(decoder, unit.input, unit.atMs, keys);
        previous = unit.atMs;
    }
    console::settleKeys(decoder, previous + console::escapeWaitMs, keys);
    if (console::msUntilSettled(decoder, previous + console::escapeWaitMs) != -1)
        fail("input still pending after the wait");
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<TimedInput> inputs = inputsOf(data, size);
    std::string keys = decodeAll(inputs, Settling::never);
    checkKeys(keys);
    for (Settling settling : {Settling::atEachInput, Settling::halfWay}) {
        std::string other = decodeAll(inputs, settling);
        if (other != keys)
            fail("keys '" + shown(keys) + "' become '" + shown(other) + "' when settled " +
                 (settling == Settling::halfWay ? "half-way" : "at each input"));
    }
    return 0;
}
