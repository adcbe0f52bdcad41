// Utility stations told by their names and bands, and the manual page that
// documents the words and bands.
#include <gtest/gtest.h>

#include <cstdio>

#include "importer/utility.h"
#include "support.h"

namespace {

TEST(UtilityStations, ByTheirNamesAndBands) {
    struct Case {
        const char* name;
        double khz;
        bool utility;
    };
    const Case cases[] = {
        {"Shannon Volmet", 5505, true},
        {"SingaporeVolmet x20,x50", 6676, true}, // inside a longer word
        {"Shannon Aeradio J", 8957, true},
        {"HSW64 Bangkok Meteo Fax", 7396.8, true},
        {"JFX Kagoshima Fish.Fax", 7795, true}, // a point ends a word
        {"VOK Labrador Coastguard", 2598, true},
        {"Telenor Kystradio North", 1750, true},
        {"PWZ33 Rio d.J.Naval Wx", 12665, true},
        {"NMC USCG Point Reyes", 4426, true},
        {"Gander Radio B", 2872, true}, // a place and Radio and a letter
        {"Gander Radio", 5598, true},
        {"Ancona Radio IPA", 2182, true}, // and a call sign
        {"New York Radio CAR-B", 3455, true},
        {"Stockholm Radio (Air)", 3494, true}, // a remark in brackets
        {"OYR Aasiaat Radio", 4363, true},
        {"Trans World Radio", 9500, false}, // a broadcast band
        {"Trans World Radio", 3200, false}, // a tropical broadcast band
        {"KBS World Radio", 3930, false},
        {"Radio", 2872, false}, // no place before it
        {"Radio Habana Cuba", 6000, false},
        {"Halifax Rock", 6000, false}, // "Fax" only as a whole word
        {"Metropolitan", 6000, false},
        {"TAH Turk Radio Istanbul", 4387, true}, // a place after Radio too
        {"VCF Les Escoumins QC", 2514, true},    // a coast station's call sign first
        {"HSW64 Bangkok", 8807, true},
        {"WRMI Radio Miami Int.", 5010, false}, // a broadcaster's call sign, off the bands
        {"CNR1 Jammer", 6300, false},           // no coast station's call sign
        {"KTWR Frontier", 6300, false},
        {"TRT Voice of Turkey", 9460, false},  // off the bands
        {"US Air Force Messages", 4724, true}, // a phrase of two words
        {"Air Force Bear Net", 8000, true},
        {"Force Air", 8000, false},
        {"Polskie Radio", 225, false},
        {"China National Radio 11", 6200, false}, // a number after Radio: a programme
        {"Station X / Radio 567", 2325, false},
        {"Naha Radio CWP", 11384, true},
        {"Arrecife Radio", 2182, true},
        {"Birinchi Radio", 4010, false}, // below the maritime band of 4063 kHz
        {"Tallinn Radio", 4063, true},
        {"Tallinn Radio", 4438, false}, // the top of a band is outside it
    };
    for (const Case& c : cases)
        EXPECT_EQ(importer::isUtilityStation(c.name, c.khz), c.utility) << c.name << " " << c.khz;
}

TEST(UtilityStations, TheManualPageHoldsEveryWordAndBand) {
    std::string page = importertest::readFile(std::string(TORV_SOURCE_DIR) + "/man/torv-import.1");
    for (const importer::UtilityWord& w : importer::utilityWords()) {
        std::string word = std::string(" ") + w.word + (w.insideWords ? "*" : "");
        EXPECT_TRUE(page.find(word + " ") != std::string::npos ||
                    page.find(word + "\n") != std::string::npos)
            << w.word;
    }
    auto khz = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return std::string(text);
    };
    for (const importer::UtilityBand& b : importer::utilityBands())
        EXPECT_NE(page.find(khz(b.lowKhz) + "\\-" + khz(b.highKhz)), std::string::npos)
            << b.lowKhz << "-" << b.highKhz;
    for (const importer::UtilityPhrase& p : importer::utilityPhrases())
        EXPECT_NE(page.find(std::string(p.first) + " " + p.second), std::string::npos) << p.first;
}

} // namespace
