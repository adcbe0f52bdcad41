// Utility stations told by their names and bands: the aeronautical, maritime,
// weather and teleprinter services that the list gives a language code of a
// spoken language ("Shannon Volmet", "Gander Radio B" on 2872 kHz), which are
// no broadcasts a listener picks by language.
#pragma once

#include <string_view>
#include <vector>

namespace importer {

// A word of a station name that marks a utility service wherever it stands.
struct UtilityWord {
    const char* word; // compared ignoring the case of letters
    bool insideWords; // found inside a longer word too ("SingaporeVolmet")
    const char* what; // the service it names, for the manual page
};

// Two words in a row that mark a utility service ("Air Force").
struct UtilityPhrase {
    const char* first;
    const char* second;
    const char* what;
};

// A band of the aeronautical or maritime mobile service of the ITU Radio
// Regulations: lowKhz <= kHz < highKhz.
struct UtilityBand {
    double lowKhz;
    double highKhz;
    const char* service; // "aeronautical" or "maritime"
};

const std::vector<UtilityWord>& utilityWords();
const std::vector<UtilityPhrase>& utilityPhrases();
const std::vector<UtilityBand>& utilityBands();

// Whether a station of that name (CP437) on that frequency is a utility
// station: a name with one of the words or phrases; or, on a frequency of one
// of the bands, a place followed by "Radio" ("Gander Radio B", "Ancona Radio
// IPA", "Turk Radio Istanbul") or a name that starts with a coast or
// aeronautical station's call sign ("VCF Les Escoumins QC").
bool isUtilityStation(std::string_view name, double khz);

} // namespace importer
