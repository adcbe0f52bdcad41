#include "importer/names.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/cp437.h"

namespace importer {

namespace {

// Close ASCII forms of the Latin-1 characters from code 160 on, for those that
// the PC character set lacks.
constexpr std::array<const char*, 96> asciiOfLatin1 = {
    " ", "!",  "c", "L", "o", "Y", "|",  "S", "\"", "(c)", "a", "<<", "-",   "-",   "(R)", "-",
    "o", "+-", "2", "3", "'", "u", "P",  ".", ",",  "1",   "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A",  "A", "A", "A", "A", "AE", "C", "E",  "E",   "E", "E",  "I",   "I",   "I",   "I",
    "D", "N",  "O", "O", "O", "O", "O",  "x", "O",  "U",   "U", "U",  "U",   "Y",   "Th",  "ss",
    "a", "a",  "a", "a", "a", "a", "ae", "c", "e",  "e",   "e", "e",  "i",   "i",   "i",   "i",
    "d", "n",  "o", "o", "o", "o", "o",  "/", "o",  "u",   "u", "u",  "u",   "y",   "th",  "y"};

constexpr std::string_view stationPrefix = "Station ";

// A word that a station line can begin with.
bool startsStationLine(std::string_view word) {
    return common::lineKind(word) == common::LineKind::station;
}

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::string joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t k = from; k < to; ++k) {
        if (!text.empty()) text += ' ';
        text += words[k];
    }
    return text;
}

// One character of the Latin-1 range (or beyond, from UTF-8) in CP437.
void appendCharacter(std::string& text, char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA1)) {
        text += ' '; // control characters and the no-break space
    } else if (c < 0x7F) {
        text += static_cast<char>(c);
    } else {
        unsigned char code = common::unicodeToCp437(c);
        if (code != '?' || c > 0xFF)
            text += static_cast<char>(code);
        else
            text += asciiOfLatin1[c - 0xA0];
    }
}

// The characters of a text that is valid UTF-8 with at least one of more than
// one byte; false for any other text.
bool decodedUtf8(std::string_view text, std::u32string& characters) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80                   ? 1
                     : lead >= 0xC2 && lead < 0xE0 ? 2
                     : lead >= 0xE0 && lead < 0xF0 ? 3
                     : lead >= 0xF0 && lead < 0xF5 ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c < 0xE000))
            return false;
        beyondAscii = beyondAscii || length > 1;
        characters += c;
        i += length;
    }
    return beyondAscii;
}

} // namespace

std::string listTextToCp437(std::string_view listText) {
    std::string text;
    text.reserve(listText.size());
    std::u32string characters;
    if (decodedUtf8(listText, characters)) {
        for (char32_t c : characters)
            appendCharacter(text, c);
    } else {
        for (char byte : listText)
            appendCharacter(text, static_cast<unsigned char>(byte));
    }
    return text;
}

std::string readableStationName(std::string_view name) {
    std::vector<std::string> words = wordsOf(name);
    if (words.empty()) return "";
    std::size_t first = 0;
    while (first < words.size() && !startsStationLine(words[first]))
        ++first;
    std::string field;
    if (first == 0) {
        field = joined(words, 0, words.size());
    } else if (first < words.size()) {
        // The leading call sign or number goes to the end and stays whole; the
        // rest gives way when the field is too short for both.
        std::string moved = joined(words, 0, first);
        std::string rest = joined(words, first, words.size());
        if (moved.size() + 1 < stationFieldWidth &&
            rest.size() + 1 + moved.size() > stationFieldWidth) {
            rest.resize(stationFieldWidth - 1 - moved.size());
            while (!rest.empty() && rest.back() == ' ')
                rest.pop_back();
        }
        field = rest + " " + moved;
    } else {
        field = std::string(stationPrefix) + joined(words, 0, words.size());
    }
    if (field.size() > stationFieldWidth) field.resize(stationFieldWidth);
    while (!field.empty() && field.back() == ' ')
        field.pop_back();
    return withoutEndMarker(field);
}

std::string withoutEndMarker(std::string_view text) {
    std::string result(text);
    for (std::size_t at = result.find(common::endMarker); at != std::string::npos;
         at = result.find(common::endMarker, at + 1))
        result.replace(at + 1, 3, "end");
    return result;
}

std::string frequencyFieldOf(double khz) {
    if (!(khz > 0)) return "";
    for (int decimals = 2; decimals >= 0; --decimals) {
        // Halves round up, as a reader of the list would round them.
        double scale = std::pow(10.0, decimals);
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, std::floor(khz * scale + 0.5) / scale);
        std::string field = text;
        if (field.find('.') != std::string::npos) {
            while (field.back() == '0')
                field.pop_back();
            if (field.back() == '.') field.pop_back();
        }
        if (field == "0") return "";
        if (field.size() <= frequencyTextWidth) return field;
    }
    return "";
}

} // namespace importer
