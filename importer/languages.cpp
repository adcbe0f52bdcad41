/*
 * Turns the language codes of the broadcasts into names, gives the most frequent names a letter,
 * and writes those letters back into the broadcasts. Names are the link between the steps: codes
 * that share a name are counted together and share a letter. chooseLetters ranks the languages and
 * stores their letters in s.languages; giveLetters reads them from there and so has to run after
 * it. The language table must be filled before either, from the built-in names or by
 * readLanguageFile.
 */
#include "importer/languages.h"

#include <algorithm>
#include <set>

#include "common/cp437.h"
#include "common/files.h"
#include "common/text.h"
#include "importer/list.h"

namespace importer {

namespace {

constexpr std::string_view utilityName = "Utility";

// Letters that a language's listeners look for first; a language not named
// here tries the letters of its name.
const std::map<std::string, std::string>& mnemonicLetters() {
    // The key is the name exactly as the language table spells it, so a table file that says
    // "Deutsch" gets nothing from the "German" entry. Several letters are tried from left to
    // right: German wants G, then D.
    static const std::map<std::string, std::string> letters = {
        {"Arabic", "A"},      {"Cantonese", "CN"}, {"Chinese", "C"},    {"Dutch", "ND"},
        {"English", "E"},     {"French", "F"},     {"German", "GD"},    {"Hindi", "H"},
        {"Indonesian", "IN"}, {"Italian", "I"},    {"Japanese", "J"},   {"Korean", "K"},
        {"Mandarin", "MC"},   {"Norwegian", "NO"}, {"Portuguese", "P"}, {"Russian", "R"},
        {"Spanish", "S"},     {"Tibetan", "TB"},   {"Turkish", "T"},    {"Utility", "U"},
        {"Vietnamese", "V"},
    };
    return letters;
}

// Only blanks and tabs are cut. A line of nothing else becomes empty, which readLanguageFile
// skips.
std::string trimmedText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

// A name as a language line can hold it: single blanks only (two end the
// setting), at most maxLanguageNameWidth characters.
std::string settingName(std::string_view name) {
    std::string text;
    for (char c : trimmedText(name)) {
        // A tab becomes a blank before the test for doubles, so a tab beside a blank shrinks to
        // one blank as well.
        if (c == '\t') c = ' ';
        if (c == ' ' && !text.empty() && text.back() == ' ') continue;
        text += c;
    }
    // The width is counted in bytes, which are characters here because the names are in the PC
    // character set by now.
    if (text.size() > maxLanguageNameWidth) text.resize(maxLanguageNameWidth);
    // The cut can fall just after a blank inside the name, which would then stand at its end.
    text.resize(common::lengthWithoutTrailingBlanks(text));
    return text;
}

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

// The letters a language tries, best first.
std::string preferredLetters(const std::string& name, char wanted) {
    // Letters may occur twice, which does no harm as assignLetters passes over those taken. The
    // alphabet at the end means the result is never empty and holds every capital. German without
    // a wanted letter gives "GD", then "GERMAN", then A to Z.
    std::string letters;
    if (wanted) letters += wanted;
    auto known = mnemonicLetters().find(name);
    if (known != mnemonicLetters().end()) letters += known->second;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (isCapital(c)) letters += c;
    }
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += c;
    return letters;
}

} // namespace

const std::map<std::string, std::string>& builtInLanguageNames() {
    // The codes are the list's and say nothing about the keys of the viewer: German has the code D
    // but tries G first, and T is Thai while Turkish is the one that prefers the letter T.
    // Changing a name here also cuts it off from its entry in mnemonicLetters.
    static const std::map<std::string, std::string> table = {
        {"A", "Arabic"},        {"AF", "Afrikaans"},  {"AH", "Amharic"},    {"AL", "Albanian"},
        {"AM", "Amoy"},         {"AR", "Armenian"},   {"AZ", "Azeri"},      {"BE", "Bengali"},
        {"BM", "Bambara"},      {"BR", "Burmese"},    {"BU", "Bulgarian"},  {"BY", "Belarusian"},
        {"C", "Chinese"},       {"CA", "Cantonese"},  {"CZ", "Czech"},      {"D", "German"},
        {"DA", "Danish"},       {"DR", "Dari"},       {"E", "English"},     {"EO", "Esperanto"},
        {"F", "French"},        {"FI", "Finnish"},    {"FS", "Farsi"},      {"FU", "Fulani"},
        {"GR", "Greek"},        {"GU", "Gujarati"},   {"HA", "Hausa"},      {"HB", "Hebrew"},
        {"HI", "Hindi"},        {"HK", "Hakka"},      {"HR", "Croatian"},   {"HU", "Hungarian"},
        {"I", "Italian"},       {"IN", "Indonesian"}, {"IS", "Icelandic"},  {"J", "Japanese"},
        {"JV", "Javanese"},     {"K", "Korean"},      {"KG", "Kyrgyz"},     {"KH", "Khmer"},
        {"KNK", "Kinyarwanda"}, {"KU", "Kurdish"},    {"KZ", "Kazakh"},     {"L", "Latin"},
        {"LAO", "Lao"},         {"M", "Mandarin"},    {"MAL", "Malayalam"}, {"MAR", "Marathi"},
        {"ML", "Malay"},        {"MO", "Mongolian"},  {"NE", "Nepali"},     {"NL", "Dutch"},
        {"NO", "Norwegian"},    {"OO", "Oromo"},      {"OR", "Odia"},       {"P", "Portuguese"},
        {"PJ", "Punjabi"},      {"PO", "Polish"},     {"PS", "Pashto"},     {"Q", "Quechua"},
        {"R", "Russian"},       {"RO", "Romanian"},   {"S", "Spanish"},     {"SI", "Sinhala"},
        {"SK", "Slovak"},       {"SO", "Somali"},     {"SR", "Serbian"},    {"SUN", "Sundanese"},
        {"SV", "Slovenian"},    {"SWA", "Swahili"},   {"SWE", "Swedish"},   {"T", "Thai"},
        {"TAG", "Tagalog"},     {"TAM", "Tamil"},     {"TB", "Tibetan"},    {"TEL", "Telugu"},
        {"TIG", "Tigrinya"},    {"TJ", "Tajik"},      {"TK", "Turkmen"},    {"TU", "Turkish"},
        {"UI", "Uighur"},       {"UK", "Ukrainian"},  {"UR", "Urdu"},       {"UZ", "Uzbek"},
        {"VN", "Vietnamese"},   {"YO", "Yoruba"},
    };
    return table;
}

std::string languageNameOf(const std::map<std::string, std::string>& table, std::string_view code) {
    // The table is asked first, so a table file can give a utility code a name of its own.
    auto known = table.find(std::string(code));
    if (known != table.end()) return known->second;
    if (isUtilityCode(code)) return std::string(utilityName);
    // "Language " takes 9 of the 20 characters, which leaves 11 for the code.
    return settingName("Language " + std::string(code));
}

bool readLanguageFile(const std::string& path, std::map<std::string, std::string>& table,
                      std::map<std::string, char>& wantedLetters, std::string& message) {
    common::LineReader reader;
    if (int failure = common::openForReading(reader, path)) {
        message = "cannot open the language table " + path + ": " +
                  common::reasonOf(failure, reader.systemError);
        return false;
    }
    // The file replaces the table given. If a later line is refused, the table holds just the
    // lines before it, so the caller must not go on with it after a false return.
    table.clear();
    std::string line;
    bool reachedEnd = false;
    int lineNumber = 0;
    bool ok = true;
    int failure = 0;
    while (ok && (failure = common::readLine(reader, line, reachedEnd)) == 0) {
        ++lineNumber;
        std::string text = trimmedText(line);
        if (!text.empty() && text[0] != '#') {
            std::size_t equals = text.find('=');
            // Without a second "=" this is npos, and the length computed from it below is so large
            // that substr takes the rest of the line. In "D=German=G" the signs are at 1 and 8, so
            // the name has 8 - 1 - 1 = 6 characters.
            std::size_t second = equals == std::string::npos ? equals : text.find('=', equals + 1);
            std::string code = trimmedText(std::string_view(text).substr(0, equals));
            std::string name = equals == std::string::npos
                                   ? ""
                                   : settingName(common::utf8ToCp437(std::string_view(text).substr(
                                         equals + 1, second - equals - 1)));
            std::string letter = second == std::string::npos
                                     ? ""
                                     : trimmedText(std::string_view(text).substr(second + 1));
            // A line without "=" fails by its empty name. "D=German=" fails too: a second "=" must
            // be followed by exactly one letter.
            if (code.empty() || name.empty() ||
                (second != std::string::npos && (letter.size() != 1 || !isCapital(letter[0]) ||
                                                 letter[0] == common::everyLanguageMark))) {
                message = path + " line " + std::to_string(lineNumber) +
                          ": expected CODE=Name or CODE=Name=L (L a capital letter other than X)";
                ok = false;
            } else {
                // For a code named twice the later name holds, but for a name given several
                // letters the first one stays. With "C=Chinese=C" and then "M=Chinese=M", both
                // codes mean Chinese and it wants C.
                table[code] = name;
                if (!letter.empty() && !wantedLetters.count(name)) wantedLetters[name] = letter[0];
            }
        }
        // Tested after the line has been used, so a last line without a line end still counts.
        if (reachedEnd) break;
    }
    common::closeReader(reader);
    // failPastEnd is only the normal end of the file; other failures mean that part of the table
    // was not read.
    if (ok && failure && failure != common::failPastEnd) {
        message = "cannot read the language table " + path + ": " +
                  common::reasonOf(failure, reader.systemError);
        ok = false;
    }
    // With an empty table no code would count in codeCounts, and every broadcast would be left
    // out.
    if (ok && table.empty()) {
        message = path + " names no language";
        ok = false;
    }
    return ok;
}

namespace {

// A code that counts: with a table file, only the codes it names.
bool codeCounts(const ImporterState& s, const std::string& code) {
    // Without a table file unknown codes count as well, under names such as "Language SEF". With
    // one, even a utility code needs its own entry.
    return s.options.languagesPath.empty() || s.languageTable.count(code);
}

// Every language of the kept broadcasts with its codes and broadcasts (a
// broadcast counted once a language), the most frequent first.
void countLanguages(ImporterState& s) {
    std::map<std::string, int> counts;
    std::map<std::string, std::set<std::string>> codesOfName;
    for (const Broadcast& b : s.broadcasts) {
        // The set keeps a broadcast from being counted twice when two of its codes have the same
        // name.
        std::set<std::string> names;
        for (const std::string& code : b.languageCodes) {
            if (!codeCounts(s, code)) continue;
            std::string name = languageNameOf(s.languageTable, code);
            names.insert(name);
            codesOfName[name].insert(code);
        }
        for (const std::string& name : names)
            ++counts[name];
    }
    s.languages.clear();
    for (const auto& [name, count] : counts) {
        Language l;
        l.name = name;
        l.codes.assign(codesOfName[name].begin(), codesOfName[name].end());
        l.broadcasts = count;
        s.languages.push_back(l);
    }
    // The map delivers the names in alphabetical order and a stable sort keeps it among equals:
    // Hausa and Hindi with 40 broadcasts each stay in that order, so equal input gives equal
    // letters.
    std::stable_sort(
        s.languages.begin(), s.languages.end(),
        [](const Language& a, const Language& b) { return a.broadcasts > b.broadcasts; });
}

// Letters for the most frequent languages: first each tries its best letter,
// the most frequent first; then the others take the next free letter they
// prefer. X is never given.
void assignLetters(ImporterState& s, const std::map<std::string, char>& wantedLetters) {
    // There are no more chosen languages than letters besides X, and each one's preferences run
    // through the whole alphabet, so the second pass finds a letter for each that is still without
    // one.
    std::size_t chosen = std::min<std::size_t>(s.languages.size(), chosenLanguageCount);
    std::set<char> taken = {common::everyLanguageMark};
    auto lettersOf = [&](const Language& l) {
        auto w = wantedLetters.find(l.name);
        // A letter from the table file goes to the front but is not reserved: a more frequent
        // language with the same best letter gets it.
        return preferredLetters(l.name, w == wantedLetters.end() ? '\0' : w->second);
    };
    // Only the first preference is tried in this pass, so that no language loses its best letter
    // to another's second choice. For English, Estonian and Spanish in this order, E and S are
    // given here; Estonian then finds E and S taken and gets T. In a single pass it would have
    // taken S from Spanish.
    for (std::size_t k = 0; k < chosen; ++k) {
        char best = lettersOf(s.languages[k])[0];
        if (taken.insert(best).second) s.languages[k].letter = best;
    }
    for (std::size_t k = 0; k < chosen; ++k) {
        if (s.languages[k].letter) continue;
        for (char c : lettersOf(s.languages[k])) {
            if (taken.insert(c).second) {
                s.languages[k].letter = c;
                break;
            }
        }
    }
}

// The names of the letters (X the name of every language), and the letter
// shown at start: English where it has one, else the most frequent language.
std::map<std::string, char> nameLetters(ImporterState& s) {
    // The index is the letter's distance from A, so E is at 4. A letter that no language got keeps
    // an empty name.
    s.letterNames.fill("");
    s.letterNames[common::everyLanguageMark - 'A'] = std::string(everyLanguageName);
    std::map<std::string, char> letterOfName;
    for (const Language& l : s.languages) {
        if (!l.letter) continue;
        s.letterNames[l.letter - 'A'] = l.name;
        letterOfName[l.name] = l.letter;
    }
    auto english = letterOfName.find("English");
    // E is the fallback when no language was counted at all.
    s.startLetter = english != letterOfName.end()                   ? english->second
                    : !s.languages.empty() && s.languages[0].letter ? s.languages[0].letter
                                                                    : 'E';
    return letterOfName;
}

// Each broadcast gets the letters of its languages that have one; the
// others are counted, and a broadcast with no letter at all is left out.
void giveBroadcastsLetters(ImporterState& s, const std::map<std::string, char>& letterOfName) {
    // The kept ones move up in place: a second copy of the list would double
    // the run's memory.
    std::size_t kept = 0;
    for (Broadcast& b : s.broadcasts) {
        std::string letters;
        std::set<std::string> missing;
        for (const std::string& code : b.languageCodes) {
            std::string name = languageNameOf(s.languageTable, code);
            auto letter = letterOfName.find(name);
            bool counts = codeCounts(s, code);
            if (counts && letter != letterOfName.end()) {
                // Two codes of one language, or of one name, add their letter once; the letters
                // follow the order of the codes.
                if (letters.find(letter->second) == std::string::npos)
                    letters.push_back(letter->second);
            } else {
                // A code that the table file does not name is listed by the code itself, and a
                // language that counts but got no letter by its name.
                missing.insert(counts ? name : "code " + code);
            }
        }
        // This happens before the test for letters, so a broadcast in English and in a language
        // without a letter is kept under E and still adds one to the other's count.
        for (const std::string& name : missing)
            ++s.leftOutLanguages[name];
        b.letters = letters;
        if (letters.empty()) {
            ++s.leftOut[static_cast<int>(LeftOut::language)];
            continue;
        }
        // kept never runs ahead of the broadcast being read, so nothing unread is overwritten.
        // Until one is left out, both are the same element, and moving it onto itself could empty
        // it.
        Broadcast& place = s.broadcasts[kept++];
        if (&place != &b) place = std::move(b);
    }
    s.broadcasts.resize(kept);
}

} // namespace

void chooseLetters(ImporterState& s, const std::map<std::string, char>& wantedLetters) {
    // Each step needs the one before: assignLetters relies on the order by frequency, and
    // nameLetters on the letters. The map that nameLetters returns is not needed here.
    countLanguages(s);
    assignLetters(s, wantedLetters);
    nameLetters(s);
}

void giveLetters(ImporterState& s) {
    // Built again from s.languages, so the broadcasts may have been thinned out since
    // chooseLetters without changing a letter.
    std::map<std::string, char> letterOfName;
    for (const Language& l : s.languages)
        if (l.letter) letterOfName[l.name] = l.letter;
    giveBroadcastsLetters(s, letterOfName);
}

// With nothing between the halves, the broadcasts that are counted are the same ones that get the
// letters.
void chooseLanguages(ImporterState& s, const std::map<std::string, char>& wantedLetters) {
    chooseLetters(s, wantedLetters);
    giveLetters(s);
}

} // namespace importer
