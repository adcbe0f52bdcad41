// The languages behind the letter keys: a table from the list's language
// codes to names (built in, or read from a file), the choice of the most
// frequent languages of the list, and a letter for each, mnemonic where it is
// free (E English, F French, S Spanish, G German, ...). X stays "every
// language": the viewer lists a cell marked X whatever letter is chosen, so no
// single language can have it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "importer/state.h"

namespace importer {

constexpr int chosenLanguageCount = letterCount - 1; // every letter but X
constexpr std::size_t maxLanguageNameWidth = 20;
constexpr std::string_view everyLanguageName = "Multilingual";

// The built-in table: the list's codes to language names.
const std::map<std::string, std::string>& builtInLanguageNames();

// The name of a code: from the table; for a code the table lacks, the code
// itself ("Language SEF"); every utility code is "Utility".
std::string languageNameOf(const std::map<std::string, std::string>& table, std::string_view code);

// Reads a table file: "CODE=Name" a line, or "CODE=Name=L" to give the letter
// L; "#" starts a comment line. The names' letters go into wantedLetters.
bool readLanguageFile(const std::string& path, std::map<std::string, std::string>& table,
                      std::map<std::string, char>& wantedLetters, std::string& message);

// Chooses the languages of the letters from the kept broadcasts, gives every
// broadcast the letters of its languages, and leaves out (and counts) the
// broadcasts none of whose languages has a letter. With a table file, only the
// languages it names are chosen.
void chooseLanguages(ImporterState& s, const std::map<std::string, char>& wantedLetters);

// The first half of that: the languages of the letters, chosen from the
// broadcasts as they stand (the whole list, so that every import of one list
// gives each language the same letter).
void chooseLetters(ImporterState& s, const std::map<std::string, char>& wantedLetters);

// The second half: each broadcast gets the letters of its languages; one
// without any is left out and counted.
void giveLetters(ImporterState& s);

} // namespace importer
