// The numeric value of a text and the number text. Any text has a value;
// blanks inside the number do not change it, nor does a character after it
// that cannot continue it. A finite value's number text has the form the
// screens show (a blank or "-", no "0" before the point, no trailing zeros)
// and reads back as the same number, to the seven digits it shows; the
// number read back reads back exactly.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "common/text.h"
#include "fuzz/support.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string withoutSkipped(std::string_view text) {
    std::string out;
    for (char c : text)
        if (!isSkipped(c)) out += c;
    return out;
}

bool sameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

void checkForm(double value, const std::string& text) {
    if (text.size() < 2) fail("number text too short: '" + shown(text) + "'");
    if ((value < 0) != (text[0] == '-') || (text[0] != '-' && text[0] != ' '))
        fail("sign of '" + shown(text) + "'");
    std::string digits = text.substr(1, text.find('E') == std::string::npos ? std::string::npos
                                                                            : text.find('E') - 1);
    if (digits.rfind("0.", 0) == 0) fail("a 0 before the point in '" + shown(text) + "'");
    if (digits.find('.') != std::string::npos && (digits.back() == '0' || digits.back() == '.'))
        fail("trailing zeros in '" + shown(text) + "'");
}

void checkRoundTrip(double value) {
    if (!std::isfinite(value)) return; // no number text stands for infinity
    std::string text = common::numberText(value);
    checkForm(value, text);
    double back = common::numericValue(text);
    double size = std::fabs(value);
    bool whole = size == std::floor(size) && size < 1e15;
    if (whole ? back != value : size >= DBL_MIN && std::fabs(back - value) > 5e-7 * size)
        fail("'" + shown(text) + "' reads back as " + std::to_string(back));
    // The number read back is one whose text is exact: a second round trip
    // changes nothing.
    std::string again = common::numberText(back);
    if (common::numericValue(again) != back)
        fail("'" + shown(again) + "' does not read back as the number it shows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzzing::asText(data, size);
    double value = common::numericValue(text);
    if (!sameValue(common::numericValue(withoutSkipped(text)), value))
        fail("blanks change the value of '" + shown(text) + "'");
    if (!sameValue(common::numericValue(std::string(text) + "x"), value))
        fail("a letter after '" + shown(text) + "' changes its value");
    checkRoundTrip(value);
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkRoundTrip(raw);
    }
    return 0;
}
