// TORV_RIG read as a radio's address. Any text is either refused with a
// reason or read as one of the two forms; a text read as an address holds no
// blank or control character, and writing the address back in its form
// gives the text again.
#include <string>

#include "fuzz/support.h"
#include "viewer/radio.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

std::string writtenBack(const viewer::RigAddress& a) {
    if (a.network) return a.host + ":" + std::to_string(a.port);
    return std::to_string(a.model) + ":" + a.device + (a.speed ? ":" + std::to_string(a.speed) : "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzzing::asText(data, size);
    viewer::RigAddress address;
    std::string why = viewer::parseRigAddress(text, address);
    if (address.text != text) fail("the address does not keep its text");
    if (!why.empty()) return 0;
    for (unsigned char c : text)
        if (c <= ' ' || c >= 0x7F) fail("'" + shown(text) + "' is taken with a blank or control");
    if (address.network ? address.port < 1 || address.port > 65535 || address.host.empty()
                        : address.model < 1 || address.device.size() < 2 || address.speed < 0)
        fail("'" + shown(text) + "' is taken with a field out of its range");
    // Numbers written with leading zeros come back without them.
    if (text.find(":0") == std::string_view::npos && text.rfind('0', 0) != 0 &&
        writtenBack(address) != text)
        fail("'" + shown(text) + "' is taken as '" + shown(writtenBack(address)) + "'");
    return 0;
}
