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

} // namespace

std::string latin1ToCp437(std::string_view latin1) {
    std::string text;
    text.reserve(latin1.size());
    for (char byte : latin1) {
        auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || (c >= 0x7F && c < 0xA1)) {
            text += ' '; // control characters and the no-break space
        } else if (c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            unsigned char code = common::unicodeToCp437(c);
            if (code != '?')
                text += static_cast<char>(code);
            else
                text += asciiOfLatin1[c - 0xA0];
        }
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
