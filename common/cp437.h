// The PC character set (code page 437) and Unicode. Texts stay CP437 inside the
// programs; they are translated only where they reach the terminal or a
// UTF-8 consumer (the shell, the print spooler).
#pragma once

#include <string>
#include <string_view>

namespace common {

// Unicode of a CP437 code. Codes 1-31 and 127 give their graphic forms, so a
// control byte of a file is drawn, never obeyed; code 0 gives a blank.
char32_t cp437ToUnicode(unsigned char code);

// UTF-8 of a CP437 text, every byte by cp437ToUnicode.
std::string cp437ToUtf8(std::string_view text);

// The CP437 code of a Unicode character, or '?' when the set has none.
// ASCII control characters map to themselves.
unsigned char unicodeToCp437(char32_t character);

// A UTF-8 text in CP437; characters outside the set become '?'.
std::string utf8ToCp437(std::string_view text);

// UTF-8 encoding of one character.
std::string utf8Of(char32_t character);

// The same into bytes, allocating nothing; returns how many were used (1-4).
std::size_t encodeUtf8(char32_t character, char (&bytes)[4]);

} // namespace common
