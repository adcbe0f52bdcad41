// Key decoding: what the terminal reports (characters, and the key codes that
// curses' keypad mode makes of escape sequences) turned into the PC key
// encoding: an ordinary key is its CP437 character, an extended key NUL and
// its PC scan code. An Esc followed at once by another key is that key with
// Alt; a lone Esc becomes Esc only after escapeWaitMs without a further key,
// so the decoder is fed with the time of each input and asked to settle
// a pending Esc when the time has passed. Control sequences that the
// terminal's description lacks but the terminal sends (xterm's modified
// keys, for example) arrive as Esc and plain characters; the decoder reads
// them itself rather than let them become keys of their own. It needs no
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// How long an Esc waits for a key that would make it Alt.
constexpr std::int64_t escapeWaitMs = 25;

// One unit of terminal input: a Unicode character, or a curses key code
// together with the curses name of that code (the names such as "kUP3" are
// how curses reports modified keys that have no fixed code).
struct TerminalInput {
    bool isKeyCode = false;
    int code = 0;
    std::string_view name;
};

inline TerminalInput characterInput(char32_t character) {
    return TerminalInput{false, static_cast<int>(character), {}};
}
inline TerminalInput keyCodeInput(int code, std::string_view name = {}) {
    return TerminalInput{true, code, name};
}

struct KeyDecoder {
    bool escapePending = false;
    bool withAlt = false;            // an Esc came before the pending Esc or sequence
    std::string sequence;            // a control sequence being read: "[", "[1;2", "O" ...
    std::int64_t pendingSinceMs = 0; // when the pending Esc or the sequence's last unit arrived
};

// Decodes one unit arriving at nowMs and appends the PC bytes of the keys it
// completes to keys (a unit may complete none, one or two keys).
void decodeInput(KeyDecoder& d, const TerminalInput& input, std::int64_t nowMs, std::string& keys);

// With no further input until nowMs: turns a pending Esc that has waited
// long enough into the Esc key (and an unfinished control sequence into
// Alt with its first character, or nothing).
void settleKeys(KeyDecoder& d, std::int64_t nowMs, std::string& keys);

// Milliseconds from nowMs until a pending Esc or sequence settles (0: due
// now), or -1 when nothing is pending.
std::int64_t msUntilSettled(const KeyDecoder& d, std::int64_t nowMs);

} // namespace console
