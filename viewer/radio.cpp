// The thread keeps to itself whether the radio is open; everything it shares
// with the key loop stands in Radio under its lock, taken only to copy a few
// values in or out.
#include "viewer/radio.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace viewer {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int maxPort = 65535;
constexpr int msPerSecond = 1000;

// The digits of text as a number from 1 to limit, or 0.
int wholeNumber(std::string_view text, int limit) {
    if (text.empty() || text.size() > 9) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= limit ? value : 0;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (c <= ' ' || c >= 0x7F) return false;
    return true;
}

// Milliseconds until the next clock second of the system clock, less the lead.
int msUntilNextRead(const RadioTiming& timing) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto intoSecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % msPerSecond;
    auto wait = static_cast<int>(msPerSecond - timing.readLeadMs - intoSecond);
    return wait <= 0 ? wait + msPerSecond : wait;
}

// Sleeps up to ms or until woken. The wait is given as a length, not as a
// moment of a clock, so that a clock set or faked for the program (as
// libfaketime does in the tests) cannot make it endless.
void sleepUnlessWoken(Radio& radio, int ms) {
    pollfd wake{radio.wakeFd, POLLIN, 0};
    if (::poll(&wake, 1, ms) > 0) {
        eventfd_t count = 0;
        eventfd_read(radio.wakeFd, &count);
    }
}

void wakeThread(Radio& radio) {
    if (radio.wakeFd >= 0) eventfd_write(radio.wakeFd, 1);
}

std::string kilohertz(double hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f kHz", hz / 1000.0);
    return text;
}

// The thread's own state: whether the radio is open and when to try again.
struct Session {
    bool open = false;
    Clock::time_point nextAttempt = Clock::now();
    bool silent = false; // the failure to open has been reported; retries are quiet
};

// Opens the radio when it is closed and due, or asked for by a tune.
bool ensureOpen(Radio& radio, Session& s, bool asked) {
    if (s.open) return true;
    if (!asked && Clock::now() < s.nextAttempt) return false;
    std::string why = radio.link->open();
    if (why.empty()) {
        s.open = true;
        s.silent = false;
        return true;
    }
    radio.link->close();
    s.nextAttempt = Clock::now() + std::chrono::milliseconds(radio.timing.retryMs);
    if (!s.silent || asked) reportFailure(radio, noRadioMessage(radio.name, why));
    s.silent = true;
    return false;
}

// A call failed: a refusal is reported as one, a lost radio is closed, reported
// and tried again later.
void callFailed(Radio& radio, Session& s, const std::string& refusal, const std::string& why) {
    if (!radio.link->lost()) {
        reportFailure(radio, refusal + ": " + why);
        return;
    }
    radio.link->close();
    s.open = false;
    s.silent = true;
    s.nextAttempt = Clock::now() + std::chrono::milliseconds(radio.timing.retryMs);
    reportSilence(radio);
    reportFailure(radio, noRadioMessage(radio.name, why));
}

// A radio that is open is read on the next clock second; one that is not is
// left alone until its next attempt is due.
int msUntilDue(const RadioTiming& timing, const Session& s) {
    int wait = msUntilNextRead(timing);
    if (s.open) return wait;
    auto due = std::chrono::duration_cast<std::chrono::milliseconds>(s.nextAttempt - Clock::now());
    return std::max(wait, static_cast<int>(due.count()));
}

void runRadio(Radio& radio) {
    Session s;
    bool first = true; // the radio is opened at once, then on the clock seconds
    for (;;) {
        bool tune = false;
        double hz = 0;
        if (!first) {
            bool woken = false;
            {
                std::lock_guard<std::mutex> hold(radio.lock);
                woken = radio.stopping || radio.tuneWanted;
            }
            if (!woken) sleepUnlessWoken(radio, msUntilDue(radio.timing, s));
        }
        first = false;
        {
            std::lock_guard<std::mutex> hold(radio.lock);
            if (radio.stopping) break;
            tune = radio.tuneWanted;
            hz = radio.wantedHz;
            radio.tuneWanted = false;
        }
        if (!ensureOpen(radio, s, tune)) continue;
        if (tune) {
            std::string why = radio.link->setFrequency(hz);
            if (!why.empty()) {
                callFailed(radio, s, "The radio refused " + kilohertz(hz), why);
                if (!s.open) continue;
            }
        }
        double heard = 0;
        std::string why = radio.link->readFrequency(heard);
        if (why.empty()) {
            reportFrequency(radio, heard);
        } else {
            callFailed(radio, s, "The radio's frequency could not be read", why);
        }
    }
    if (s.open) radio.link->close();
    std::lock_guard<std::mutex> hold(radio.lock);
    radio.stopped = true;
}

} // namespace

std::string parseRigAddress(std::string_view text, RigAddress& address) {
    address = RigAddress{};
    address.text = std::string(text);
    const std::string form = " is neither HOST:PORT nor MODEL:DEVICE[:SPEED]";
    if (!printable(text)) return "holds blanks or control characters";
    std::size_t first = text.find(':');
    if (first == std::string_view::npos) return form;
    std::string_view head = text.substr(0, first);
    std::string_view rest = text.substr(first + 1);
    // A device is a path; a port is a number.
    if (!rest.empty() && rest[0] == '/') {
        address.network = false;
        address.model = allDigits(head) ? wholeNumber(head, 999999999) : 0;
        if (address.model == 0) return "radio model '" + std::string(head) + "' is not a number";
        std::size_t last = rest.rfind(':');
        address.device = std::string(rest);
        if (last != std::string_view::npos) {
            std::string_view speed = rest.substr(last + 1);
            address.speed = wholeNumber(speed, 10000000);
            if (address.speed == 0) return "speed '" + std::string(speed) + "' is not a number";
            address.device = std::string(rest.substr(0, last));
        }
        if (address.device.size() < 2) return "names no device";
        return "";
    }
    // A host of IPv6 is written in brackets: [::1]:4532.
    std::size_t colon = text.rfind(':');
    std::string_view host = text.substr(0, colon);
    std::string_view port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        if (host.size() == 2) return "names no host";
    } else if (host.find(':') != std::string_view::npos) {
        return form;
    }
    if (host.empty()) return "names no host";
    address.host = std::string(host);
    address.port = wholeNumber(port, maxPort);
    if (address.port == 0) return "port '" + std::string(port) + "' is not 1 to 65535";
    return "";
}

std::string noRadioMessage(const std::string& name, const std::string& why) {
    return "No radio at " + name + ": " + why;
}

void startRadio(Radio& radio, std::unique_ptr<RigLink> link) {
    radio.link = std::move(link);
    radio.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The thread takes no signals: they stay with the key loop, which waits
    // for them, and a write to a closed connection gives an error, not SIGPIPE.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    radio.thread = std::thread(runRadio, std::ref(radio));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void tuneRadio(Radio& radio, double hz) {
    std::lock_guard<std::mutex> hold(radio.lock);
    radio.tuneWanted = true;
    radio.wantedHz = hz;
    // A radio that answers is taken to be on the new frequency at once; the
    // next reading says whether it went there.
    if (radio.report.heard) radio.report.frequencyHz = hz;
    ++radio.tuneRequests;
    wakeThread(radio);
}

RadioReport radioReport(Radio& radio) {
    std::lock_guard<std::mutex> hold(radio.lock);
    return radio.report;
}

void reportFrequency(Radio& radio, double hz) {
    std::lock_guard<std::mutex> hold(radio.lock);
    radio.report.heard = true;
    radio.report.frequencyHz = hz;
}

void reportFailure(Radio& radio, const std::string& text) {
    std::lock_guard<std::mutex> hold(radio.lock);
    radio.report.failureText = text;
    ++radio.report.failureCount;
}

void reportSilence(Radio& radio) {
    std::lock_guard<std::mutex> hold(radio.lock);
    radio.report.heard = false;
    radio.report.frequencyHz = 0;
}

bool stopRadio(Radio& radio, int waitMs) {
    if (!radio.thread.joinable()) return true;
    constexpr int stepMs = 5;
    bool ended = false;
    {
        std::lock_guard<std::mutex> hold(radio.lock);
        radio.stopping = true;
    }
    wakeThread(radio);
    for (int waited = 0; !ended; waited += stepMs) {
        {
            std::lock_guard<std::mutex> hold(radio.lock);
            ended = radio.stopped;
        }
        if (ended || waited >= waitMs) break;
        ::poll(nullptr, 0, stepMs);
    }
    if (!ended) {
        radio.thread.detach(); // its wake-up descriptor stays with it
        return false;
    }
    radio.thread.join();
    ::close(radio.wakeFd);
    radio.wakeFd = -1;
    return true;
}

} // namespace viewer
