/*
 * Translates text between CP437 and UTF-8, one character at a time, through a 256-entry table and
 * a reverse map derived from it. Both directions pass through a Unicode value; input that cannot
 * be decoded or has no CP437 code turns into '?' and does not stop the conversion.
 */
#include "common/cp437.h"

#include <array>
#include <unordered_map>

namespace common {

namespace {

constexpr std::array<char32_t, 256> unicodeOfCode = {
#include "common/cp437_table.inc"
};

const std::unordered_map<char32_t, unsigned char>& codeOfUnicode() {
    static const std::unordered_map<char32_t, unsigned char> map = [] {
        std::unordered_map<char32_t, unsigned char> m;
        // Counting down lets the lowest code win where two codes share a character.
        for (int code = 255; code >= 0; --code)
            m[unicodeOfCode[code]] = static_cast<unsigned char>(code);
        for (int code = 0; code < 32; ++code)
            m[static_cast<char32_t>(code)] = static_cast<unsigned char>(code);
        m[0x7F] = 0x7F;
        // Code 0 also gives a blank and is stored last by the downward loop, so the space is set
        // back to its own code here.
        m[U' '] = ' ';
        return m;
    }();
    return map;
}

} // namespace

char32_t cp437ToUnicode(unsigned char code) {
    return unicodeOfCode[code];
}

// No terminating zero is written, so callers need the returned count. U+00E9 takes two bytes: 0xC0
// | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::size_t encodeUtf8(char32_t c, char (&bytes)[4]) {
    if (c < 0x80) {
        bytes[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

std::string utf8Of(char32_t c) {
    char bytes[4];
    return std::string(bytes, encodeUtf8(c, bytes));
}

std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        out += utf8Of(cp437ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

unsigned char unicodeToCp437(char32_t character) {
    const auto& map = codeOfUnicode();
    auto it = map.find(character);
    return it == map.end() ? '?' : it->second;
}

std::string utf8ToCp437(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        // A stray continuation byte, or a sequence running past the end of the text, costs one '?'
        // for each byte.
        if (extra < 0 || i + extra >= text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, so a good character after it survives: C3 41 gives
            // "?A".
            ++i;
            continue;
        }
        out += static_cast<char>(unicodeToCp437(c));
        i += extra + 1;
    }
    return out;
}

} // namespace common
