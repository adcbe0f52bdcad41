#include "importer/utility.h"

#include <string>

namespace importer {

namespace {

constexpr std::string_view radioWord = "radio";

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::string lowered(std::string_view text) {
    std::string l(text);
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return l;
}

// The words of a name, split at every character that is neither a letter nor
// a digit ("Fish.Fax" is two words), in small letters.
std::vector<std::string> wordsOf(std::string_view name) {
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

// A call sign after "Radio": two to six capitals, digits and hyphens with at
// least one capital ("IPA", "CWP", "CAR-B"); a single letter also counts.
bool isCallSign(std::string_view word) {
    if (word.empty() || word.size() > 6) return false;
    bool capital = false;
    for (char c : word) {
        if (c >= 'A' && c <= 'Z')
            capital = true;
        else if (!(c >= '0' && c <= '9') && c != '-')
            return false;
    }
    return capital;
}

// A name that ends in "Radio", perhaps followed by a letter or a call sign,
// with at least one word before "Radio".
bool isPlaceRadio(std::string_view name) {
    // A remark in brackets at the end is no part of the name: "Stockholm Radio (Air)".
    if (!name.empty() && name.back() == ')' && name.find('(') != std::string_view::npos)
        name = name.substr(0, name.rfind('('));
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < name.size();) {
        while (i < name.size() && name[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < name.size() && name[i] != ' ')
            ++i;
        if (i > start) words.push_back(name.substr(start, i - start));
    }
    std::size_t radio = words.size();
    if (radio >= 2 && lowered(words[radio - 1]) == radioWord) {
        radio -= 1;
    } else if (radio >= 3 && lowered(words[radio - 2]) == radioWord && isCallSign(words[radio - 1])) {
        radio -= 2;
    } else {
        return false;
    }
    return radio >= 1;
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

const std::vector<UtilityBand>& utilityBands() {
    static const std::vector<UtilityBand> table = {
        {1606.5, 2850, "maritime"},    {2850, 3155, "aeronautical"},
        {3400, 3500, "aeronautical"}, {4000, 4438, "maritime"},   {4650, 4750, "aeronautical"},
        {5450, 5730, "aeronautical"}, {6200, 6525, "maritime"},   {6525, 6765, "aeronautical"},
        {8100, 8815, "maritime"},     {8815, 9040, "aeronautical"}, {10005, 10100, "aeronautical"},
        {11175, 11400, "aeronautical"}, {12230, 13200, "maritime"}, {13200, 13360, "aeronautical"},
        {15010, 15100, "aeronautical"}, {16360, 17410, "maritime"}, {17900, 18030, "aeronautical"},
        {18780, 18900, "maritime"},   {19680, 19800, "maritime"}, {21924, 22000, "aeronautical"},
        {22000, 22855, "maritime"},   {23200, 23350, "aeronautical"}, {25070, 25210, "maritime"},
        {26100, 26175, "maritime"},
    };
    return table;
}

bool isUtilityStation(std::string_view name, double khz) {
    for (const std::string& word : wordsOf(name))
        for (const UtilityWord& w : utilityWords()) {
            std::string wanted = lowered(w.word);
            if (w.insideWords ? word.find(wanted) != std::string::npos : word == wanted)
                return true;
        }
    if (!isPlaceRadio(name)) return false;
    for (const UtilityBand& band : utilityBands())
        if (khz >= band.lowKhz && khz < band.highKhz) return true;
    return false;
}

} // namespace importer
