#include <gtest/gtest.h>

#include "../viewer/support.h"
#include "importer/languages.h"
#include "support.h"

namespace {

using importer::Broadcast;
using importer::ImporterState;

// A broadcast in the given codes, on the air at 12:00-12:30.
Broadcast broadcastIn(std::vector<std::string> codes) {
    Broadcast b;
    b.khz = 6000;
    b.frequencyField = "6000";
    b.stationName = "Radio";
    b.slots.set(24);
    b.languageCodes = std::move(codes);
    return b;
}

// A state whose broadcasts are n of each code, the codes given most frequent
// first.
ImporterState stateWith(const std::vector<std::pair<std::string, int>>& counts) {
    ImporterState s;
    s.languageTable = importer::builtInLanguageNames();
    for (const auto& [code, n] : counts)
        for (int k = 0; k < n; ++k)
            s.broadcasts.push_back(broadcastIn({code}));
    return s;
}

char letterOf(const ImporterState& s, const std::string& name) {
    for (int k = 0; k < importer::letterCount; ++k)
        if (s.letterNames[k] == name) return static_cast<char>('A' + k);
    return 0;
}

TEST(Languages, CommonCodesHaveTheirNames) {
    struct Case {
        const char* code;
        const char* name;
    };
    const Case cases[] = {{"E", "English"},   {"D", "German"},      {"M", "Mandarin"},
                          {"F", "French"},    {"S", "Spanish"},     {"R", "Russian"},
                          {"A", "Arabic"},    {"VN", "Vietnamese"}, {"NL", "Dutch"},
                          {"-CW", "Utility"}, {"-TS", "Utility"},   {"SEF", "Language SEF"}};
    for (const Case& c : cases)
        EXPECT_EQ(importer::languageNameOf(importer::builtInLanguageNames(), c.code), c.name)
            << c.code;
}

TEST(Languages, TheMostFrequentGetMnemonicLetters) {
    struct Case {
        const char* code;
        const char* name;
        char letter;
    };
    // Listed most frequent first. German has G although its code is D; Malay
    // finds M taken by the more frequent Mandarin and gets another letter.
    const Case cases[] = {
        {"M", "Mandarin", 'M'},   {"E", "English", 'E'},  {"R", "Russian", 'R'},
        {"F", "French", 'F'},     {"S", "Spanish", 'S'},  {"A", "Arabic", 'A'},
        {"D", "German", 'G'},     {"J", "Japanese", 'J'}, {"K", "Korean", 'K'},
        {"P", "Portuguese", 'P'}, {"I", "Italian", 'I'},  {"VN", "Vietnamese", 'V'},
        {"NL", "Dutch", 'N'},     {"TU", "Turkish", 'T'}, {"HI", "Hindi", 'H'},
        {"ML", "Malay", '\0'},
    };
    std::vector<std::pair<std::string, int>> counts;
    int n = 100;
    for (const Case& c : cases)
        counts.emplace_back(c.code, n--);
    ImporterState s = stateWith(counts);
    importer::chooseLanguages(s, {});
    for (const Case& c : cases) {
        char letter = letterOf(s, c.name);
        ASSERT_NE(letter, 0) << c.name;
        if (c.letter == '\0')
            EXPECT_NE(letter, c.name[0]) << c.name;
        else
            EXPECT_EQ(letter, c.letter) << c.name;
    }
    EXPECT_EQ(s.startLetter, 'E');
    EXPECT_EQ(s.letterNames['X' - 'A'], importer::everyLanguageName);
}

TEST(Languages, TwentyFiveAreChosenAndTheRestCounted) {
    // 30 languages, "X101" the most frequent; none of them is ever given X.
    std::vector<std::pair<std::string, int>> counts;
    for (int k = 1; k <= 30; ++k)
        counts.emplace_back("X" + std::to_string(100 + k), 40 - k);
    ImporterState s = stateWith(counts);
    importer::chooseLanguages(s, {});
    std::set<char> letters;
    for (int k = 1; k <= 30; ++k) {
        std::string name = "Language X" + std::to_string(100 + k);
        char letter = letterOf(s, name);
        if (k <= importer::chosenLanguageCount) {
            EXPECT_NE(letter, 0) << name;
            EXPECT_NE(letter, 'X') << name;
            letters.insert(letter);
            EXPECT_EQ(s.leftOutLanguages.count(name), 0u) << name;
        } else {
            EXPECT_EQ(letter, 0) << name;
            EXPECT_EQ(s.leftOutLanguages[name], 40 - k) << name;
        }
    }
    EXPECT_EQ(letters.size(), 25u);
    int leftOut = 0;
    for (int k = 26; k <= 30; ++k)
        leftOut += 40 - k;
    EXPECT_EQ(s.leftOut[static_cast<int>(importer::LeftOut::language)], leftOut);
    int kept = 0;
    for (int k = 1; k <= 25; ++k)
        kept += 40 - k;
    EXPECT_EQ(static_cast<int>(s.broadcasts.size()), kept);
    // Without English, the most frequent language is shown at start.
    EXPECT_EQ(s.startLetter, letterOf(s, "Language X101"));
}

TEST(Languages, EachLanguageOfABroadcastGetsItsLetter) {
    ImporterState s = stateWith({{"E", 5}, {"F", 4}});
    s.broadcasts.push_back(broadcastIn({"F", "E"}));
    s.broadcasts.push_back(broadcastIn({"E", "E"}));
    importer::chooseLanguages(s, {});
    ASSERT_EQ(s.broadcasts.size(), 11u);
    EXPECT_EQ(s.broadcasts[9].letters, "FE");
    EXPECT_EQ(s.broadcasts[10].letters, "E");
}

// Language tables read from a file.
struct LanguageFileTest : testing::Test {
    viewertest::ScratchFolder folder;
    std::map<std::string, std::string> table;
    std::map<std::string, char> wanted;
    std::string message;
};

TEST_F(LanguageFileTest, NamesAndWantedLetters) {
    importertest::writeFile("LANG.TXT", "# my languages\r\nE=English=Y\r\nD = Deutsch = D\r\n"
                                        "\r\nSP=Spanish  two  blanks=Q\n-CW=Morse\r\n");
    ASSERT_TRUE(importer::readLanguageFile("LANG.TXT", table, wanted, message)) << message;
    EXPECT_EQ(
        table,
        (std::map<std::string, std::string>{
            {"E", "English"}, {"D", "Deutsch"}, {"SP", "Spanish two blanks"}, {"-CW", "Morse"}}));
    EXPECT_EQ(wanted, (std::map<std::string, char>{
                          {"English", 'Y'}, {"Deutsch", 'D'}, {"Spanish two blanks", 'Q'}}));

    // Only the file's languages are chosen, with the letters it asks for.
    ImporterState s = stateWith({{"E", 5}, {"D", 4}, {"SP", 3}, {"R", 2}, {"-CW", 1}});
    s.options.languagesPath = "LANG.TXT";
    s.languageTable = table;
    importer::chooseLanguages(s, wanted);
    EXPECT_EQ(letterOf(s, "English"), 'Y');
    EXPECT_EQ(s.startLetter, 'Y') << "English is shown at start, by its own letter";
    EXPECT_EQ(letterOf(s, "Deutsch"), 'D');
    EXPECT_EQ(letterOf(s, "Spanish two blanks"), 'Q');
    EXPECT_EQ(letterOf(s, "Morse"), 'M');
    EXPECT_EQ(letterOf(s, "Russian"), 0);
    EXPECT_EQ(s.leftOutLanguages["code R"], 2);
}

TEST_F(LanguageFileTest, BadLinesAreRefusedWithTheirNumber) {
    for (const char* text : {"E=English\r\nGerman\r\n", "E=English\r\n=German\r\n",
                             "E=English\r\nD=\r\n", "E=English\r\nD=German=x\r\n",
                             "E=English\r\nD=German=X\r\n", "E=English\r\nD=German=GG\r\n"}) {
        importertest::writeFile("LANG.TXT", text);
        EXPECT_FALSE(importer::readLanguageFile("LANG.TXT", table, wanted, message)) << text;
        EXPECT_NE(message.find("line 2"), std::string::npos) << text << ": " << message;
    }
    importertest::writeFile("LANG.TXT", "# nothing\r\n");
    EXPECT_FALSE(importer::readLanguageFile("LANG.TXT", table, wanted, message));
    EXPECT_FALSE(importer::readLanguageFile("MISSING.TXT", table, wanted, message));
}

} // namespace
