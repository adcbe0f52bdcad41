// Text helpers shared by both programs. Texts are byte strings in the PC
// character set (code page 437): a character is a byte, lengths count bytes.
#pragma once

#include <string>
#include <string_view>

namespace common {

// The number written at the start of a text: blanks, tabs, CR and LF are
// skipped wherever they stand until the number ends; an optional sign, digits
// with an optional decimal point, an optional exponent ("E" or "D", either
// case, optional sign, digits). A text that does not begin with a number is 0.
// A number too large for a double gives plus or minus infinity.
double numericValue(std::string_view text);

// A number as text: a blank before it when not negative, "-" when negative, no
// "0" before the decimal point of a number below 1 in size, no trailing zeros
// (0.5 -> " .5", 62 -> " 62", -0.5 -> "-.5").
std::string numberText(double value);

// The text cut to its first n characters, or filled with blanks to n.
std::string fixedField(std::string_view text, std::size_t n);

// The text without the blanks at its end (other characters are kept).
std::string withoutTrailingBlanks(std::string_view text);

// The length of withoutTrailingBlanks(text), making no text.
std::size_t lengthWithoutTrailingBlanks(std::string_view text);

// The text with the letters a to z turned into capitals.
std::string toCapitals(std::string_view text);

// Lines of text (ended by line feeds) folded at blanks so that none is longer than
// width where a blank allows it; the rest of a folded line goes on lines indented
// four blanks deeper than it. A word longer than a line stays whole.
std::string foldedText(std::string_view text, std::size_t width);

} // namespace common
