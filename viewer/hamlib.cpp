// The radio through Hamlib. A rigctld is reached with Hamlib's own NET rigctl
// model, so that no protocol is spoken here. Hamlib writes nothing on the
// terminal: its debug output is turned off and any that comes is dropped.
#include <hamlib/rig.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <mutex>

#include "viewer/radio.h"

namespace viewer {

namespace {

int dropDebugOutput(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) {
    return 0;
}

void quietHamlib() {
    static std::once_flag once;
    std::call_once(once, [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_set_debug_callback(dropDebugOutput, nullptr);
    });
}

// Hamlib's failure codes in a few words each; its own texts carry its debug
// buffer with them.
std::string codeText(int code) {
    switch (code < 0 ? -code : code) {
    case RIG_EINVAL:
        return "invalid parameter";
    case RIG_ECONF:
        return "invalid configuration";
    case RIG_ENOMEM:
        return "out of memory";
    case RIG_ENIMPL:
        return "not implemented";
    case RIG_ETIMEOUT:
        return "no answer";
    case RIG_EIO:
        return "input/output error";
    case RIG_EPROTO:
        return "protocol error";
    case RIG_ERJCTED:
        return "command rejected";
    case RIG_ETRUNC:
        return "argument truncated";
    case RIG_ENAVAIL:
        return "not available";
    case RIG_EDOM:
        return "out of range";
    case RIG_EPOWER:
        return "radio not powered on";
    default:
        return "Hamlib error " + std::to_string(code < 0 ? -code : code);
    }
}

// The system's reason in small letters: "connection refused".
std::string systemText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

bool setConf(RIG* rig, const char* name, const std::string& value) {
    token_t token = rig_token_lookup(rig, name);
    return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

struct HamlibLink : RigLink {
    RigAddress address;
    int timeoutMs = 0;
    RIG* rig = nullptr;
    int lastCode = RIG_OK;

    std::string open() override {
        quietHamlib();
        rig = rig_init(address.network ? RIG_MODEL_NETRIGCTL : address.model);
        if (rig == nullptr) return "Hamlib has no radio model " + std::to_string(address.model);
        std::string path =
            address.network ? address.host + ":" + std::to_string(address.port) : address.device;
        if (!setConf(rig, "rig_pathname", path) ||
            !setConf(rig, "timeout", std::to_string(timeoutMs)) || !setConf(rig, "retry", "0") ||
            (address.speed != 0 && !setConf(rig, "serial_speed", std::to_string(address.speed))))
            return "invalid configuration";
        errno = 0;
        int code = rig_open(rig);
        int error = errno;
        if (code == RIG_OK) return "";
        if (error != 0 && (-code == RIG_EIO || -code == RIG_ETIMEOUT)) return systemText(error);
        return codeText(code);
    }

    std::string readFrequency(double& hz) override {
        freq_t frequency = 0;
        lastCode = rig_get_freq(rig, RIG_VFO_CURR, &frequency);
        hz = frequency;
        return lastCode == RIG_OK ? "" : codeText(lastCode);
    }

    std::string setFrequency(double hz) override {
        lastCode = rig_set_freq(rig, RIG_VFO_CURR, hz);
        return lastCode == RIG_OK ? "" : codeText(lastCode);
    }

    bool lost() override {
        int code = lastCode < 0 ? -lastCode : lastCode;
        return code == RIG_ETIMEOUT || code == RIG_EIO || code == RIG_EPROTO;
    }

    void close() override {
        if (rig == nullptr) return;
        rig_close(rig);
        rig_cleanup(rig);
        rig = nullptr;
    }

    ~HamlibLink() override { close(); }
};

} // namespace

std::unique_ptr<RigLink> hamlibLink(const RigAddress& address, int timeoutMs) {
    // Hamlib switches LC_NUMERIC to C around its calls and back, for the whole
    // process and by a name that the first switch frees. With C in force
    // already neither switch changes anything, so that the radio's thread
    // never changes the locale under the key loop. The viewer reads and
    // writes its numbers in C whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    auto link = std::make_unique<HamlibLink>();
    link->address = address;
    link->timeoutMs = timeoutMs;
    return link;
}

std::string checkRigModel(const RigAddress& address) {
    if (address.network) return "";
    quietHamlib();
    if (rig_check_backend(address.model) != RIG_OK || rig_get_caps(address.model) == nullptr)
        return "Hamlib has no radio model " + std::to_string(address.model);
    return "";
}

} // namespace viewer
