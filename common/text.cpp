#include "common/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace common {

namespace {

bool isSkippedInNumber(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Collects the characters of the number at the start of text, without the
// skipped blanks, in a form strtod reads ("D" becomes "E").
std::string numberCharacters(std::string_view text) {
    enum Stage { sign, mantissa, fraction, exponentSign, exponent };
    std::string out;
    Stage stage = sign;
    bool anyDigit = false;
    std::size_t beforeExponent = 0; // length of out before an exponent mark
    for (char c : text) {
        if (isSkippedInNumber(c)) continue;
        if (stage == sign && (c == '+' || c == '-')) {
            out += c;
            stage = mantissa;
        } else if ((stage == sign || stage == mantissa) && isDigit(c)) {
            out += c;
            anyDigit = true;
            stage = mantissa;
        } else if ((stage == sign || stage == mantissa) && c == '.') {
            out += c;
            stage = fraction;
        } else if (stage == fraction && isDigit(c)) {
            out += c;
            anyDigit = true;
        } else if ((stage == mantissa || stage == fraction) && anyDigit &&
                   (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
            beforeExponent = out.size();
            out += 'E';
            stage = exponentSign;
        } else if (stage == exponentSign && (c == '+' || c == '-')) {
            out += c;
            stage = exponent;
        } else if ((stage == exponentSign || stage == exponent) && isDigit(c)) {
            out += c;
            stage = exponent;
            beforeExponent = std::string::npos;
        } else {
            break;
        }
    }
    if (!anyDigit) return "0";
    // An exponent mark without digits does not belong to the number.
    if ((stage == exponentSign || stage == exponent) && beforeExponent != std::string::npos)
        out.resize(beforeExponent);
    return out;
}

} // namespace

namespace {

// The common case of a whole number of at most 15 digits at the start of
// the text, which a double holds exactly: its value, or -1 when the text
// does not start that way (the general reading then decides).
double wholeNumberAtStart(std::string_view text) {
    std::size_t i = 0;
    std::size_t most = std::min<std::size_t>(text.size(), 15);
    std::uint64_t value = 0;
    while (i < most && isDigit(text[i]))
        value = value * 10 + static_cast<unsigned>(text[i++] - '0');
    if (i == 0) return -1;
    std::size_t next = i;
    while (next < text.size() && isSkippedInNumber(text[next]))
        ++next;
    if (next < text.size()) {
        char c = text[next];
        if (isDigit(c) || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd') return -1;
    }
    return static_cast<double>(value);
}

// Numbers are read and written with "." for the decimal point in whatever
// locale the program has taken (the viewer takes the user's for its
// terminal): while one of these lives, the C library's conversions on this
// thread use the C locale's numbers.
struct PointNumbers {
    locale_t previous = locale_t{};
    PointNumbers() {
        static const locale_t numbers = ::newlocale(LC_NUMERIC_MASK, "C", locale_t{});
        if (numbers) previous = ::uselocale(numbers);
    }
    ~PointNumbers() {
        if (previous) ::uselocale(previous);
    }
    PointNumbers(const PointNumbers&) = delete;
    PointNumbers& operator=(const PointNumbers&) = delete;
};

double readDouble(const std::string& number) {
    PointNumbers point;
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

double numericValue(std::string_view text) {
    if (double whole = wholeNumberAtStart(text); whole >= 0) return whole;
    // Too large a number saturates to HUGE_VAL, too small a one underflows
    // to 0.
    return readDouble(numberCharacters(text));
}

namespace {

// A whole number below 1e15 in size, where its conversion to an integer is
// exact, into buffer (room for 17): the sign's place, then its digits. The
// end of the text, or null for any other number.
char* putWholeNumber(double value, char* buffer, char* bufferEnd) {
    double size = std::fabs(value);
    if (!(size < 1e15)) return nullptr;
    auto whole = static_cast<long long>(size);
    if (static_cast<double>(whole) != size) return nullptr;
    buffer[0] = value < 0 ? '-' : ' ';
    return std::to_chars(buffer + 1, bufferEnd, whole).ptr;
}

// Any other number: seven significant digits, as a single-precision number
// shows.
std::string otherNumberText(double value) {
    char buffer[64];
    {
        PointNumbers point;
        std::snprintf(buffer, sizeof buffer, "%.7G", std::fabs(value));
    }
    std::string text = buffer;
    std::size_t exponentAt = text.find('E');
    std::string exponentPart = exponentAt == std::string::npos ? "" : text.substr(exponentAt);
    std::string digits = text.substr(0, exponentAt);
    if (digits.find('.') != std::string::npos) {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (!digits.empty() && digits.back() == '.') digits.pop_back();
    }
    if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
    return (value < 0 ? "-" : " ") + digits + exponentPart;
}

} // namespace

std::string numberText(double value) {
    char buffer[24];
    if (char* end = putWholeNumber(value, buffer, buffer + sizeof buffer))
        return std::string(buffer, end);
    return otherNumberText(value);
}

std::string fixedField(std::string_view text, std::size_t n) {
    std::string field(text.substr(0, n));
    field.resize(n, ' ');
    return field;
}

std::size_t lengthWithoutTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    // Eight bytes at a time from the end: a word XOR eight blanks has a
    // zero byte for each blank, and its first byte that is not zero, from
    // the end, is the last character kept.
    constexpr std::uint64_t blanks = 0x2020202020202020;
    for (; end >= 8; end -= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + end - 8, 8);
        if (std::uint64_t others = word ^ blanks) {
            int atEnd = std::endian::native == std::endian::little ? std::countl_zero(others)
                                                                   : std::countr_zero(others);
            return end - static_cast<std::size_t>(atEnd / 8);
        }
    }
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return end;
}

std::string withoutTrailingBlanks(std::string_view text) {
    return std::string(text.substr(0, lengthWithoutTrailingBlanks(text)));
}

std::string toCapitals(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

// One line (without its line feed) folded as foldedText says, each piece ended by
// a line feed.
void appendFoldedLine(std::string_view line, std::size_t width, std::string& folded) {
    std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) indent = 0;
    std::string rest(line);
    std::size_t start = indent; // where the words of the piece begin
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut < start) cut = rest.find(' ', width);
        if (cut == std::string::npos) break;
        folded += withoutTrailingBlanks(std::string_view(rest).substr(0, cut));
        folded += '\n';
        std::size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) return;
        start = indent + 4;
        rest = std::string(start, ' ') + rest.substr(next);
    }
    folded += rest;
    folded += '\n';
}

} // namespace

std::string foldedText(std::string_view text, std::size_t width) {
    std::string folded;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        appendFoldedLine(text.substr(0, end), width, folded);
        if (end == std::string_view::npos) {
            folded.pop_back(); // the last line had no line feed
            break;
        }
        text.remove_prefix(end + 1);
    }
    return folded;
}

} // namespace common
