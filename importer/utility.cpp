#include "importer/utility.h"

#include <string>

#include "importer/names.h"

namespace importer {

namespace {

constexpr std::string_view radioWord = "radio";

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The words of a name, split at every character that is neither a letter nor
// a digit ("Fish.Fax" is two words), in small letters.
std::vector<std::string> smallWordsOf(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (char c : name) {
        if (isLetterOrDigit(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(lowered(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(lowered(word));
    return words;
}

// The words of a name split at blanks, a remark in brackets at its end left
// off: "Stockholm Radio (Air)".
std::vector<std::string> blankWordsOf(std::string_view name) {
    if (!name.empty() && name.back() == ')' && name.find('(') != std::string_view::npos)
        name = name.substr(0, name.rfind('('));
    return wordsOf(name);
}

bool isNumber(std::string_view word) {
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return !word.empty();
}

// The naming of aeronautical and maritime stations: a place and "Radio",
// perhaps followed by a letter, a call sign or another place ("Gander Radio
// B", "Ancona Radio IPA", "Turk Radio Istanbul"); "Radio" is never the first
// word, which is how broadcasters are named ("Radio Habana Cuba"), and a
// number after it is a broadcaster's programme ("China National Radio 11").
bool isPlaceRadio(const std::vector<std::string>& words) {
    for (std::size_t k = 1; k < words.size(); ++k)
        if (lowered(words[k]) == radioWord && (k + 1 == words.size() || !isNumber(words[k + 1])))
            return true;
    return false;
}

// The call sign of a coast or aeronautical station before a place: three
// capitals, perhaps with two or more digits ("VCF Les Escoumins", "HSW64
// Bangkok"); broadcasters' call signs have four letters or one digit.
bool startsWithStationCallSign(const std::vector<std::string>& words) {
    if (words.size() < 2) return false;
    const std::string& call = words[0];
    if (call.size() < 3) return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (call[k] < 'A' || call[k] > 'Z') return false;
    if (call.size() == 4) return false;
    for (std::size_t k = 3; k < call.size(); ++k)
        if (call[k] < '0' || call[k] > '9') return false;
    return true;
}

} // namespace

const std::vector<UtilityWord>& utilityWords() {
    static const std::vector<UtilityWord> table = {
        {"Volmet", true, "weather for aircraft in flight"},
        {"Aeradio", true, "aeronautical radio"},
        {"Aero", false, "aeronautical service"},
        {"LDOC", false, "airline operational control"},
        {"HFDL", false, "aircraft data link"},
        {"RTTY", false, "radio teleprinter"},
        {"Sitor", false, "teleprinter over radio"},
        {"NAVTEX", false, "navigational warnings to ships"},
        {"Meteo", true, "weather service"},
        {"Met", false, "weather service"},
        {"Weather", false, "weather service"},
        {"Wx", false, "weather report"},
        {"Fax", false, "weather charts by facsimile"},
        {"Observatory", false, "weather service"},
        {"Coastguard", true, "coast guard"},
        {"Coastgd", true, "coast guard"},
        {"USCG", false, "coast guard"},
        {"Kystradio", true, "coast radio (Norwegian)"},
        {"Radionaval", false, "coast radio (Portuguese)"},
        {"Maritime", false, "maritime service"},
        {"Marine", false, "maritime service"},
        {"Naval", false, "naval service"},
        {"Navy", false, "naval service"},
        {"Military", false, "military service"},
        {"Rescue", false, "search and rescue"},
    };
    return table;
}

const std::vector<UtilityPhrase>& utilityPhrases() {
    static const std::vector<UtilityPhrase> table = {
        {"Air", "Force", "military aviation"},
    };
    return table;
}

const std::vector<UtilityBand>& utilityBands() {
    static const std::vector<UtilityBand> table = {
        {1606.5, 2850, "maritime"},     {2850, 3155, "aeronautical"},
        {3400, 3500, "aeronautical"},   {4063, 4438, "maritime"},
        {4650, 4750, "aeronautical"},   {5450, 5730, "aeronautical"},
        {6200, 6525, "maritime"},       {6525, 6765, "aeronautical"},
        {8100, 8815, "maritime"},       {8815, 9040, "aeronautical"},
        {10005, 10100, "aeronautical"}, {11175, 11400, "aeronautical"},
        {12230, 13200, "maritime"},     {13200, 13360, "aeronautical"},
        {15010, 15100, "aeronautical"}, {16360, 17410, "maritime"},
        {17900, 18030, "aeronautical"}, {18780, 18900, "maritime"},
        {19680, 19800, "maritime"},     {21924, 22000, "aeronautical"},
        {22000, 22855, "maritime"},     {23200, 23350, "aeronautical"},
        {25070, 25210, "maritime"},     {26100, 26175, "maritime"},
    };
    return table;
}

bool isUtilityStation(std::string_view name, double khz) {
    for (const std::string& word : smallWordsOf(name))
        for (const UtilityWord& w : utilityWords()) {
            std::string wanted = lowered(w.word);
            if (w.insideWords ? word.find(wanted) != std::string::npos : word == wanted)
                return true;
        }
    std::vector<std::string> lowWords = smallWordsOf(name);
    for (std::size_t k = 0; k + 1 < lowWords.size(); ++k)
        for (const UtilityPhrase& p : utilityPhrases())
            if (lowWords[k] == lowered(p.first) && lowWords[k + 1] == lowered(p.second))
                return true;
    std::vector<std::string> words = blankWordsOf(name);
    bool named = isPlaceRadio(words) || startsWithStationCallSign(words);
    if (!named) return false;
    for (const UtilityBand& band : utilityBands())
        if (khz >= band.lowKhz && khz < band.highKhz) return true;
    return false;
}

} // namespace importer
