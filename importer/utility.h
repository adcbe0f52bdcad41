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
    const char* word;  // compared ignoring the case of letters
    bool insideWords;  // found inside a longer word too ("SingaporeVolmet")
    const char* what;  // the service it names, for the manual page
};

// A band of the aeronautical or maritime mobile service of the ITU Radio
// Regulations: lowKhz <= kHz < highKhz.
struct UtilityBand {
    double lowKhz;
    double highKhz;
    const char* service; // "aeronautical" or "maritime"
};

const std::vector<UtilityWord>& utilityWords();
const std::vector<UtilityBand>& utilityBands();

// Whether a station of that name (CP437) on that frequency is a utility
// station: a name with one of the words, or a place followed by "Radio" (and
// perhaps one letter, "Gander Radio B", or a call sign, "Ancona Radio IPA") on
// a frequency of one of the bands.
bool isUtilityStation(std::string_view name, double khz);

} // namespace importer
