/*
 * Checks how terminal input, as plain characters or curses key codes, becomes PC key bytes: a
 * single byte for ordinary keys, or a zero byte and a scan code for special ones. Each test feeds
 * a KeyDecoder units stamped with a made-up millisecond clock, so the rules about waiting after
 * Esc can be tested without sleeping. The decoder holds an unfinished Esc or sequence between
 * calls and appends to the caller's string, so units must go in by rising time, with a settling
 * call at the end to release what is still held. Most tests do this through decodeAll and compare
 * the bytes as decimal text.
 */
#include "console/keys.h"

// Both defines must come before curses.h. The first makes the wide-character interface available;
// the second keeps curses from defining its functions as macros, whose short names could clash
// with the C++ headers included further down.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using console::characterInput;
using console::keyCodeInput;
using console::TerminalInput;

// A key code above the fixed ones, as curses gives to modified keys it knows
// only by name.
constexpr int namedCode = KEY_MAX + 7;

// One unit of input and its arrival time. The gap between two units decides whether Esc joins what
// follows, so the times matter only relative to each other and to the settling time.
struct Timed {
    TerminalInput input;
    std::int64_t atMs;
};

// Builds the two-byte form of a special key. The zero byte is made by count because a "\0" literal
// would convert to an empty string. Codes above 127, such as 152, may turn negative as char, but
// the byte is kept.
std::string pc(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

// Feeds the units at their times, then lets the clock run to settleAtMs.
std::string decodeAll(const std::vector<Timed>& units, std::int64_t settleAtMs) {
    // A new decoder for each call, so an Esc left pending by one case cannot turn the next case's
    // key into an Alt key.
    console::KeyDecoder d;
    std::string keys;
    for (const Timed& u : units)
        decodeInput(d, u.input, u.atMs, keys);
    // Releases what the last unit left pending, but only if its wait is over by settleAtMs;
    // otherwise it stays out of the result.
    settleKeys(d, settleAtMs, keys);
    return keys;
}

// Writes bytes as decimal numbers so that a failed comparison can show zero and control bytes:
// pc(152) becomes "0 152 ". The loop variable is unsigned because a signed char would print 152 as
// -104.
std::string shown(const std::string& keys) {
    std::string text;
    for (unsigned char ch : keys)
        text += std::to_string(ch) + " ";
    return text;
}

// Covers keys that arrive as one unit, with no Esc before them. An empty expected string means the
// unit is dropped without output.
TEST(KeyDecoder, SingleKeysGiveTheirPcEncoding) {
    struct Case {
        const char* name;
        TerminalInput input;
        std::string expected;
    };
    // Function keys come in banks of twelve: 1 plain, 13 Shift, 25 Ctrl, 37 Ctrl-Shift, 49 Alt, 61
    // Alt-Shift, so KEY_F(34) is Ctrl-F10. In the named codes the final digit is one more than the
    // sum of Shift 1, Alt 2 and Ctrl 4: kUP5 is Ctrl-Up, and kUP7 has Alt and Ctrl, where Alt
    // wins. kUP9 lies outside the accepted modifiers and gives nothing.
    const Case cases[] = {
        {"letter", characterInput('a'), "a"},
        {"capital", characterInput('Q'), "Q"},
        {"digit", characterInput('7'), "7"},
        {"Enter CR", characterInput('\r'), "\r"},
        {"Enter LF", characterInput('\n'), "\r"},
        {"KEY_ENTER", keyCodeInput(KEY_ENTER), "\r"},
        {"Backspace DEL", characterInput(127), "\b"},
        {"Backspace BS", characterInput(8), "\b"},
        {"KEY_BACKSPACE", keyCodeInput(KEY_BACKSPACE), "\b"},
        {"Tab", characterInput('\t'), "\t"},
        {"Ctrl-A", characterInput(1), "\x01"},
        {"Ctrl-@", characterInput(0), pc(3)},
        {"Shift-Tab", keyCodeInput(KEY_BTAB), pc(15)},
        {"F1", keyCodeInput(KEY_F(1)), pc(59)},
        {"F10", keyCodeInput(KEY_F(10)), pc(68)},
        {"F11", keyCodeInput(KEY_F(11)), pc(133)},
        {"F12", keyCodeInput(KEY_F(12)), pc(134)},
        {"Shift-F1", keyCodeInput(KEY_F(13)), pc(84)},
        {"Shift-F10", keyCodeInput(KEY_F(22)), pc(93)},
        {"Shift-F12", keyCodeInput(KEY_F(24)), pc(136)},
        {"Ctrl-F1", keyCodeInput(KEY_F(25)), pc(94)},
        {"Ctrl-F10", keyCodeInput(KEY_F(34)), pc(103)},
        {"Ctrl-Shift-F1 as Ctrl-F1", keyCodeInput(KEY_F(37)), pc(94)},
        {"Alt-F1", keyCodeInput(KEY_F(49)), pc(104)},
        {"Alt-F10", keyCodeInput(KEY_F(58)), pc(113)},
        {"Alt-F12", keyCodeInput(KEY_F(60)), pc(140)},
        {"Alt-Shift-F1 as Alt-F1", keyCodeInput(KEY_F(61)), pc(104)},
        {"Home", keyCodeInput(KEY_HOME), pc(71)},
        {"Find as Home", keyCodeInput(KEY_FIND), pc(71)},
        {"Up", keyCodeInput(KEY_UP), pc(72)},
        {"PgUp", keyCodeInput(KEY_PPAGE), pc(73)},
        {"Left", keyCodeInput(KEY_LEFT), pc(75)},
        {"keypad centre", keyCodeInput(KEY_B2), pc(76)},
        {"Right", keyCodeInput(KEY_RIGHT), pc(77)},
        {"End", keyCodeInput(KEY_END), pc(79)},
        {"Select as End", keyCodeInput(KEY_SELECT), pc(79)},
        {"Down", keyCodeInput(KEY_DOWN), pc(80)},
        {"PgDn", keyCodeInput(KEY_NPAGE), pc(81)},
        {"Ins", keyCodeInput(KEY_IC), pc(82)},
        {"Del", keyCodeInput(KEY_DC), pc(83)},
        {"Shift-Up as Up", keyCodeInput(KEY_SR), pc(72)},
        {"Shift-Del as Del", keyCodeInput(KEY_SDC), pc(83)},
        {"Shift-Up by name", keyCodeInput(namedCode, "kUP"), pc(72)},
        {"Alt-Up by name", keyCodeInput(namedCode, "kUP3"), pc(152)},
        {"Ctrl-Up by name", keyCodeInput(namedCode, "kUP5"), pc(141)},
        {"Ctrl-Alt-Up as Alt-Up", keyCodeInput(namedCode, "kUP7"), pc(152)},
        {"Ctrl-Down", keyCodeInput(namedCode, "kDN5"), pc(145)},
        {"Alt-Down", keyCodeInput(namedCode, "kDN3"), pc(160)},
        {"Ctrl-Left", keyCodeInput(namedCode, "kLFT5"), pc(115)},
        {"Ctrl-Right", keyCodeInput(namedCode, "kRIT5"), pc(116)},
        {"Alt-Left", keyCodeInput(namedCode, "kLFT3"), pc(155)},
        {"Ctrl-Home", keyCodeInput(namedCode, "kHOM5"), pc(119)},
        {"Ctrl-End", keyCodeInput(namedCode, "kEND5"), pc(117)},
        {"Ctrl-PgUp", keyCodeInput(namedCode, "kPRV5"), pc(132)},
        {"Ctrl-PgDn", keyCodeInput(namedCode, "kNXT5"), pc(118)},
        {"Alt-PgDn", keyCodeInput(namedCode, "kNXT3"), pc(161)},
        {"Ctrl-Ins", keyCodeInput(namedCode, "kIC5"), pc(146)},
        {"Alt-Del", keyCodeInput(namedCode, "kDC3"), pc(163)},
        {"Ctrl-Del not Ctrl-Down", keyCodeInput(namedCode, "kDC5"), pc(147)},
        {"unknown name", keyCodeInput(namedCode, "kUP9"), ""},
        {"other name", keyCodeInput(namedCode, "kxIN"), ""},
        {"mouse", keyCodeInput(KEY_MOUSE), ""},
        {"e acute", characterInput(U'\u00e9'), "\x82"},
        {"u umlaut", characterInput(U'\u00fc'), "\x81"},
        {"box corner", characterInput(U'\u2554'), "\xC9"},
        {"character CP437 lacks", characterInput(U'\u20ac'), ""},
        {"question mark", characterInput('?'), "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(decodeAll({{c.input, 0}}, 1000)), shown(c.expected)) << c.name;
    }
}

// An Esc with a key close behind it is how a terminal sends Alt, so the pair must come out as one
// Alt code, without an Esc byte.
TEST(KeyDecoder, EscFollowedAtOnceIsAlt) {
    const TerminalInput esc = characterInput(27);
    struct Case {
        const char* name;
        TerminalInput next;
        std::string expected;
    };
    // Alt letters take the scan code of their place on the keyboard, not of the alphabet: the top
    // row runs from q at 16 to p at 25, and case makes no difference. Digits run from 1 at 120 to
    // 9 at 128, with 0 after them at 129. A key that has no Alt code must not be lost, so both the
    // Esc and the key come out.
    const Case cases[] = {
        {"Alt-F1", keyCodeInput(KEY_F(1)), pc(104)},
        {"Alt-F10", keyCodeInput(KEY_F(10)), pc(113)},
        {"Alt-F11", keyCodeInput(KEY_F(11)), pc(139)},
        {"Alt-Shift-F10 as Alt-F10", keyCodeInput(KEY_F(22)), pc(113)},
        {"Alt-Q", characterInput('q'), pc(16)},
        {"Alt-P", characterInput('p'), pc(25)},
        {"Alt-A", characterInput('a'), pc(30)},
        {"Alt-L", characterInput('l'), pc(38)},
        {"Alt-Z", characterInput('z'), pc(44)},
        {"Alt-M capital", characterInput('M'), pc(50)},
        {"Alt-1", characterInput('1'), pc(120)},
        {"Alt-9", characterInput('9'), pc(128)},
        {"Alt-0", characterInput('0'), pc(129)},
        {"Alt-minus", characterInput('-'), pc(130)},
        {"Alt-equals", characterInput('='), pc(131)},
        {"Alt-Up", keyCodeInput(KEY_UP), pc(152)},
        {"Alt-Home", keyCodeInput(KEY_HOME), pc(151)},
        {"Alt-PgDn", keyCodeInput(KEY_NPAGE), pc(161)},
        {"Alt-Del", keyCodeInput(KEY_DC), pc(163)},
        {"Alt-Ctrl-Up", keyCodeInput(namedCode, "kUP5"), pc(152)},
        {"Alt-Enter", characterInput('\r'), pc(28)},
        {"Alt-Backspace", characterInput(127), pc(14)},
        {"Alt-Tab", characterInput('\t'), pc(165)},
        {"Alt-Esc", esc, pc(1)},
        {"no Alt form: Esc then the key", characterInput('!'), "\x1b!"},
        {"no Alt form for e acute", characterInput(U'\u00e9'), "\x1b\x82"},
    };
    for (const Case& c : cases) {
        // The second unit comes 3 ms after the Esc, well inside the wait.
        EXPECT_EQ(shown(decodeAll({{esc, 100}, {c.next, 103}}, 1000)), shown(c.expected)) << c.name;
    }
}

// Follows one Esc through its wait of 25 ms. The same string is passed throughout, so a byte given
// too early or twice would show.
TEST(KeyDecoder, LoneEscSettlesAfterTheWait) {
    console::KeyDecoder d;
    std::string keys;
    decodeInput(d, characterInput(27), 1000, keys);
    EXPECT_EQ(keys, "");
    // The answer tells a caller how long it may sleep before settling again; right after the Esc
    // that is the whole wait.
    EXPECT_EQ(console::msUntilSettled(d, 1000), console::escapeWaitMs);

    settleKeys(d, 1020, keys);
    EXPECT_EQ(keys, "") << "still pending at 20 ms";
    // 20 of the 25 ms have passed, so 5 remain.
    EXPECT_EQ(console::msUntilSettled(d, 1020), 5);

    settleKeys(d, 1050, keys);
    EXPECT_EQ(keys, "\x1b") << "Esc at 50 ms";
    // -1 means that nothing is pending, so no timeout is needed.
    EXPECT_EQ(console::msUntilSettled(d, 1050), -1);

    settleKeys(d, 2000, keys);
    EXPECT_EQ(keys, "\x1b") << "settled once only";
}

// No settling call comes between the units here, so decodeInput itself must notice that the
// earlier Esc has expired and put it out before the new key.
TEST(KeyDecoder, KeyLateAfterEscIsTwoKeys) {
    struct Case {
        const char* name;
        std::vector<Timed> units;
        std::string expected;
    };
    const TerminalInput esc = characterInput(27);
    // The wait excludes its end: a key at 25 ms is separate, one at 24 ms still makes Alt. In the
    // last case the Esc comes at 990 and is due at 1015, after the settling at 1000, so only "x"
    // comes out.
    const Case cases[] = {
        {"letter 30 ms later", {{esc, 0}, {characterInput('q'), 30}}, "\x1bq"},
        {"F1 exactly at the wait",
         {{esc, 0}, {keyCodeInput(KEY_F(1)), console::escapeWaitMs}},
         "\x1b" + pc(59)},
        {"letter just within the wait",
         {{esc, 0}, {characterInput('q'), console::escapeWaitMs - 1}},
         pc(16)},
        {"two lone Escs", {{esc, 0}, {esc, 200}}, "\x1b\x1b"},
        {"Esc pending at the end", {{characterInput('x'), 0}, {esc, 990}}, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(decodeAll(c.units, 1000)), shown(c.expected)) << c.name;
}

// Units of a text that arrives at once: one character a millisecond.
std::vector<Timed> arriving(std::string_view text, std::int64_t fromMs = 0) {
    // With 1 ms between characters, no gap inside a text reaches the wait, so a sequence stays
    // whole however long it is.
    std::vector<Timed> units;
    for (unsigned char ch : text)
        units.push_back({characterInput(ch), fromMs++});
    return units;
}

// Escape sequences that reach the decoder as separate characters, because curses did not turn them
// into key codes. They must give the same bytes as the key codes do.
TEST(KeyDecoder, SequencesTheTerminalDescriptionLacks) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string expected;
    };
    // The first number picks the key and the second the modifiers, counted as in the named codes:
    // in "[21;2~", 21 is F10 and 2 is Shift, giving 93. Modifier 16 holds every bit including Alt,
    // hence Alt-Up. A complete sequence that names no key is swallowed whole, so its characters
    // never appear as typed text. An introducer with nothing after it is an Alt key instead.
    const Case cases[] = {
        {"Shift-F10", "\x1b[21;2~", pc(93)},
        {"Ctrl-F1", "\x1b[1;5P", pc(94)},
        {"Alt-F1", "\x1b[1;3P", pc(104)},
        {"Alt-F10", "\x1b[21;3~", pc(113)},
        {"F12", "\x1b[24~", pc(134)},
        {"F1 by SS3", "\x1bOP", pc(59)},
        {"Shift-F1 by SS3", "\x1bO2P", pc(84)},
        {"Up", "\x1b[A", pc(72)},
        {"Up by SS3", "\x1bOA", pc(72)},
        {"Ctrl-Up", "\x1b[1;5A", pc(141)},
        {"Alt-Left", "\x1b[1;3D", pc(155)},
        {"Ctrl-End", "\x1b[1;5F", pc(117)},
        {"Home by number", "\x1b[1~", pc(71)},
        {"Del", "\x1b[3~", pc(83)},
        {"Ctrl-PgUp", "\x1b[5;5~", pc(132)},
        {"Alt-PgDn", "\x1b[6;3~", pc(161)},
        {"Shift-Tab", "\x1b[Z", pc(15)},
        {"Esc-prefixed Alt-F1", "\x1b\x1b[11~", pc(104)},
        {"Esc-prefixed Alt-Up", "\x1b\x1bOA", pc(152)},
        {"a key of no PC code", "\x1b[200~", ""},
        {"too many parameters", "\x1b[1;2;3A", ""},
        {"an unknown number", "\x1b[99~", ""},
        {"Alt-[ alone", "\x1b[", pc(26)},
        {"Alt-O alone", "\x1bO", pc(24)},
        {"broken off", "\x1b[1;", ""},
        {"characters after a sequence", "\x1b[Aab", pc(72) + "ab"},
        {"Esc Esc alone is Alt-Esc", "\x1b\x1b", pc(1)},
        // Numbers stop growing instead of overflowing: a number past every key
        // and modifier names no key, however many digits it has.
        {"a number that wraps to 5 in 32 bits", "\x1b[4294967301~", ""},
        {"a number that wraps to 5 in 64 bits", "\x1b[18446744073709551621~", ""},
        {"a long number before a letter", "\x1b[99999999999A", ""},
        {"a long modifier", "\x1b[5;4294967301~", ""},
        {"a modifier past Meta", "\x1b[1;17A", ""},
        {"the highest modifier", "\x1b[1;16A", pc(152)},
        {"leading zeros are no overflow", "\x1b[0000000000005~", pc(73)},
        {"a long SS3 modifier", "\x1bO4294967298P", ""},
        // The numeric keypad in application mode (which the terminal is put
        // in for the cursor keys): its digits, signs and Enter.
        {"keypad 0", "\x1bOp", "0"},
        {"keypad 9", "\x1bOy", "9"},
        {"keypad Enter", "\x1bOM", "\r"},
        {"keypad +", "\x1bOk", "+"},
        {"keypad -", "\x1bOm", "-"},
        {"keypad .", "\x1bOn", "."},
        {"keypad ,", "\x1bOl", ","},
        {"keypad *", "\x1bOj", "*"},
        {"keypad /", "\x1bOo", "/"},
        {"keypad =", "\x1bOX", "="},
        {"keypad digits in a row", "\x1bOu\x1bOp\x1bOM", "50\r"},
        {"p by CSI is no key", "\x1b[p", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(decodeAll(arriving(c.text), 1000)), shown(c.expected)) << c.name;
}

// A started sequence ends early when a key code arrives or the wait runs out. A bare introducer
// then counts as Alt-[, code 26, and the unit that ended it is still decoded.
TEST(KeyDecoder, SequenceBrokenOffByAKeyOrByTime) {
    EXPECT_EQ(
        shown(decodeAll(
            {{characterInput(27), 0}, {characterInput('['), 1}, {keyCodeInput(KEY_F(2)), 2}}, 100)),
        shown(pc(26) + pc(60)))
        << "a key code ends the sequence";
    // The A comes 39 ms after the bracket, past the wait, so the three characters do not make Up.
    EXPECT_EQ(
        shown(decodeAll(
            {{characterInput(27), 0}, {characterInput('['), 1}, {characterInput('A'), 40}}, 100)),
        shown(pc(26) + "A"))
        << "a character late after the introducer is a key of its own";

    // Uses the decoder directly, because decodeAll hides the countdown between calls.
    console::KeyDecoder d;
    std::string keys;
    for (const Timed& u : arriving("\x1b[1;5", 0))
        decodeInput(d, u.input, u.atMs, keys); // the last at 4 ms
    // The last unit at 4 ms puts the deadline at 29, which is 19 ms after 10. Counting from the
    // Esc would give 15.
    EXPECT_EQ(console::msUntilSettled(d, 10), 19) << "the wait runs from the last unit";
    settleKeys(d, 28, keys);
    EXPECT_EQ(console::msUntilSettled(d, 28), 1);
    settleKeys(d, 29, keys);
    // Once parameters have been read, a broken-off sequence is discarded rather than given as
    // Alt-[ and digits.
    EXPECT_EQ(keys, "");
    EXPECT_EQ(console::msUntilSettled(d, 29), -1);
}

// Mixes plain keys, key codes and Esc pairs 1 ms apart. Each Esc must join only the unit right
// after it: with F10 it gives 113, with x it gives 45, and the last, with nothing behind it,
// settles as a plain Esc by 100 ms.
TEST(KeyDecoder, TypeAheadStaysInOrder) {
    std::vector<Timed> units = {
        {characterInput('a'), 0},     {keyCodeInput(KEY_F(1)), 1}, {characterInput(27), 2},
        {keyCodeInput(KEY_F(10)), 3}, {characterInput('\r'), 4},   {characterInput(27), 5},
        {characterInput('x'), 6},     {keyCodeInput(KEY_DOWN), 7}, {characterInput(27), 8},
    };
    EXPECT_EQ(shown(decodeAll(units, 100)),
              shown("a" + pc(59) + pc(113) + "\r" + pc(45) + pc(80) + "\x1b"));
}

} // namespace
