// The process side shared by both programs: the command tail, the standard
// options of a Linux command and the environment's word on colours.
#pragma once

#include <string>
#include <string_view>

namespace common {

constexpr int exitNormal = 0;
constexpr int exitFailure = 1;

// The command tail: the arguments joined with single blanks, leading blanks
// removed, a to z in capitals (trailing blanks kept).
std::string commandTail(int argc, const char* const* argv);

// Makes sure descriptors 0, 1 and 2 are open, on /dev/null where they were
// closed, so that no file the program opens later takes the place of its
// standard input, output or error. Called first thing in main.
void openStandardDescriptors();

// The package's version ("1.8").
extern const char* const packageVersion;

// The version text of a program in the GNU form: the program, the package and its
// version, the copyright and the licence, in lines of at most 80 columns.
std::string versionText(std::string_view program);

// When the only argument is -h/--help or --version, prints usage or version
// to standard output and returns true (the program then exits 0).
bool handledStandardOption(int argc, const char* const* argv, std::string_view usage,
                           std::string_view version);

// True when the environment asks for no colours: NO_COLOR is present and not
// empty (an empty value asks for nothing).
bool coloursRefused();

} // namespace common
