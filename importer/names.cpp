#include "importer/names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "common/cp437.h"
#include "common/text.h"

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

// A name that its forms leave as it is: one that fits, without blanks at its end.
bool isItsOwnField(std::string_view name) {
    return name.size() <= stationFieldWidth && (name.empty() || name.back() != ' ');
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

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text) {
    std::string l(text);
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return l;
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

std::string fullStationName(std::string_view name) {
    std::vector<std::string> words = wordsOf(name);
    if (words.empty()) return "";
    std::size_t first = 0;
    while (first < words.size() && !startsStationLine(words[first]))
        ++first;
    std::string full;
    if (first == 0)
        full = joined(words, 0, words.size());
    else if (first < words.size())
        full = joined(words, first, words.size()) + " " + joined(words, 0, first);
    else
        full = std::string(stationPrefix) + joined(words, 0, words.size());
    return withoutEndMarker(full);
}

const std::vector<NameAbbreviation>& nameAbbreviations() {
    static const std::vector<NameAbbreviation> table = {
        {"International", "Int."}, {"National", "Nat."},        {"Broadcasting", "Bc."},
        {"Broadcast", "Bc."},      {"Corporation", "Corp."},    {"Service", "Sce."},
        {"Network", "Netw."},      {"Radiodiffusion", "Rdif."}, {"Television", "TV"},
        {"Coastguard", "Coastgd"}, {"Station", "Stn."},         {"Republic", "Rep."},
        {"Radio", "R."},
    };
    return table;
}

std::vector<std::string> stationNameForms(std::string_view fullName) {
    std::string full = common::withoutTrailingBlanks(fullName);
    if (full.size() <= stationFieldWidth) return {full};
    std::vector<std::string> forms;
    auto add = [&forms](std::string form) {
        form = common::withoutTrailingBlanks(form);
        if (form.size() > stationFieldWidth || form.empty()) return;
        for (const std::string& f : forms)
            if (f == form) return;
        forms.push_back(std::move(form));
    };
    // The common words shortened one after the other until the name fits; the
    // first word stays as it is, so the name still starts a station line.
    std::vector<std::string> words = wordsOf(full);
    bool fitted = false;
    for (const NameAbbreviation& a : nameAbbreviations()) {
        for (std::size_t k = 1; k < words.size(); ++k)
            if (words[k] == a.word) words[k] = a.shortForm;
        std::string shortened = joined(words, 0, words.size());
        if (!fitted && shortened.size() <= stationFieldWidth) {
            add(shortened);
            fitted = true;
        }
    }
    std::string shortened = joined(words, 0, words.size());
    std::string withoutPoints;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string word = words[k];
        bool isShortForm = false;
        for (const NameAbbreviation& a : nameAbbreviations())
            isShortForm = isShortForm || (k > 0 && word == a.shortForm);
        if (isShortForm && word.back() == '.') word.pop_back();
        if (!withoutPoints.empty()) withoutPoints += ' ';
        withoutPoints += word;
    }
    add(withoutPoints);
    // The end of the name kept whole, its start cut: one word, then two.
    for (std::size_t kept = 1; kept <= 2 && kept < words.size(); ++kept) {
        std::string end = joined(words, words.size() - kept, words.size());
        if (end.size() + 2 > stationFieldWidth) break;
        std::string start = joined(words, 0, words.size() - kept);
        start.resize(std::min(start.size(), stationFieldWidth - 1 - end.size()));
        start = common::withoutTrailingBlanks(start);
        if (!start.empty()) add(start + " " + end);
    }
    add(shortened.substr(0, stationFieldWidth));
    return forms;
}

std::string readableStationName(std::string_view name) {
    std::vector<std::string> forms = stationNameForms(fullStationName(name));
    return forms.empty() ? "" : forms[0];
}

namespace {

// The distinct whole names, in name order, each read where the caller keeps
// it; a name longer than the field has its forms and the one it has now.
struct NameForms {
    struct Shortened {
        std::vector<std::string> forms;
        std::size_t chosen = 0;
    };
    static constexpr std::uint32_t fits = ~std::uint32_t{0};
    std::vector<std::string_view> names;
    std::vector<std::uint32_t> shortenedOf; // index into shortened, or fits
    std::vector<Shortened> shortened;
    std::vector<std::uint32_t> byField; // the names by field, one field's in name order
};

std::string_view fieldOf(const NameForms& n, std::size_t name) {
    if (n.shortenedOf[name] == NameForms::fits) return n.names[name];
    const NameForms::Shortened& s = n.shortened[n.shortenedOf[name]];
    return s.forms.empty() ? std::string_view() : std::string_view(s.forms[s.chosen]);
}

// The distinct names of fullNames, and for each of fullNames the index of
// its name among them.
std::vector<std::uint32_t> distinctNames(const std::vector<std::string_view>& fullNames,
                                         NameForms& n) {
    std::vector<std::uint32_t> byName(fullNames.size());
    for (std::size_t k = 0; k < byName.size(); ++k)
        byName[k] = static_cast<std::uint32_t>(k);
    std::stable_sort(byName.begin(), byName.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return fullNames[a] < fullNames[b]; });
    std::vector<std::uint32_t> nameOf(fullNames.size());
    for (std::uint32_t k : byName) {
        if (n.names.empty() || n.names.back() != fullNames[k]) n.names.push_back(fullNames[k]);
        nameOf[k] = static_cast<std::uint32_t>(n.names.size() - 1);
    }
    n.shortenedOf.assign(n.names.size(), NameForms::fits);
    for (std::size_t k = 0; k < n.names.size(); ++k)
        if (!isItsOwnField(n.names[k])) {
            n.shortenedOf[k] = static_cast<std::uint32_t>(n.shortened.size());
            n.shortened.push_back({stationNameForms(n.names[k])});
        }
    return nameOf;
}

void sortByField(NameForms& n) {
    n.byField.resize(n.names.size());
    for (std::size_t k = 0; k < n.byField.size(); ++k)
        n.byField[k] = static_cast<std::uint32_t>(k);
    std::stable_sort(n.byField.begin(), n.byField.end(), [&](std::uint32_t a, std::uint32_t b) {
        return fieldOf(n, a) < fieldOf(n, b);
    });
}

// Calls take(from, to) for each run of byField of two names or more that
// share a field.
template <typename Take> void forEachShared(const NameForms& n, Take take) {
    for (std::size_t from = 0; from < n.byField.size();) {
        std::size_t to = from + 1;
        while (to < n.byField.size() && fieldOf(n, n.byField[to]) == fieldOf(n, n.byField[from]))
            ++to;
        if (to - from > 1) take(from, to);
        from = to;
    }
}

// A shortened name that shares its field takes its next form, until none is
// shared or no such name has another form left.
void moveSharedToNextForms(NameForms& n) {
    for (bool moved = true; moved;) {
        moved = false;
        sortByField(n);
        forEachShared(n, [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k) {
                std::uint32_t slot = n.shortenedOf[n.byField[k]];
                if (slot == NameForms::fits) continue;
                NameForms::Shortened& s = n.shortened[slot];
                if (s.chosen + 1 < s.forms.size()) {
                    ++s.chosen;
                    moved = true;
                }
            }
        });
    }
}

// Whether a name has the field now (byField in field order).
bool isTakenField(const NameForms& n, std::string_view text) {
    auto at = std::lower_bound(
        n.byField.begin(), n.byField.end(), text,
        [&](std::uint32_t name, std::string_view t) { return fieldOf(n, name) < t; });
    return at != n.byField.end() && fieldOf(n, *at) == text;
}

// The field with the first number at its end (" 2", " 3" and on) from
// number on that no name has taken; it is taken, and number is left at it.
std::string_view numberedField(const NameForms& n, std::string_view field, int& number,
                               std::set<std::string, std::less<>>& numbered) {
    for (;; ++number) {
        std::string suffix = " " + std::to_string(number);
        std::string text =
            common::withoutTrailingBlanks(field.substr(0, stationFieldWidth - suffix.size())) +
            suffix;
        if (!isTakenField(n, text) && numbered.count(text) == 0)
            return *numbered.insert(std::move(text)).first;
    }
}

// The field of each name: the first of the names sharing a field keeps it (a
// name that fits before all), the others get a number at its end. The
// numbers below the last one given for a field are taken already, so each
// name's search goes on from there. The numbered fields are kept in numbered.
std::vector<std::string_view> finalFields(NameForms& n,
                                          std::set<std::string, std::less<>>& numbered) {
    std::vector<std::string_view> fields(n.names.size());
    for (std::size_t k = 0; k < n.names.size(); ++k)
        fields[k] = fieldOf(n, k);
    forEachShared(n, [&](std::size_t from, std::size_t to) {
        auto first = n.byField.begin() + static_cast<long>(from);
        std::stable_partition(
            first, n.byField.begin() + static_cast<long>(to),
            [&](std::uint32_t name) { return n.shortenedOf[name] == NameForms::fits; });
        std::string_view field = fields[*first];
        int number = 2;
        for (std::size_t k = from + 1; k < to; ++k, ++number)
            fields[n.byField[k]] = numberedField(n, field, number, numbered);
    });
    return fields;
}

} // namespace

std::vector<std::string> distinctStationFields(const std::vector<std::string_view>& fullNames) {
    NameForms n;
    std::vector<std::uint32_t> nameOf = distinctNames(fullNames, n);
    moveSharedToNextForms(n);
    std::set<std::string, std::less<>> numbered;
    std::vector<std::string_view> final = finalFields(n, numbered);
    std::vector<std::string> fields;
    fields.reserve(fullNames.size());
    for (std::uint32_t name : nameOf)
        fields.emplace_back(final[name]);
    return fields;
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
