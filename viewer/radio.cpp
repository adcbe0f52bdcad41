// The thread keeps to itself whether the radio is open; everything it shares
// with the key loop stands in Radio under its lock, taken only to copy a few
// values in or out.
#include "viewer/radio.h"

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

// Sleeps until something is asked of the thread. The thread has no clock of
// its own: the key loop's clock seconds are its only timer.
void sleepUntilWoken(Radio& radio) {
    pollfd wake{radio.wakeFd, POLLIN, 0};
    if (::poll(&wake, 1, -1) > 0) {
        eventfd_t count = 0;
        eventfd_read(radio.wakeFd, &count);
    }
}

void wakeThread(Radio& radio) {
    if (radio.wakeFd >= 0) eventfd_write(radio.wakeFd, 1);
}

// Tells the key loop that the report changed; called with the lock held.
void signalReport(Radio& radio) {
    if (radio.reportFd >= 0) eventfd_write(radio.reportFd, 1);
}

std::string kilohertz(double hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f kHz", hz / 1000.0);
    return text;
}

// The thread's own state: whether the radio is open.
struct Session {
    bool open = false;
    // The radio's failure has been reported and it has not answered since:
    // retries are quiet, however far they get.
    bool silent = false;
};

// Whether a radio that failed still waits for its next attempt.
bool resting(Radio& radio) {
    std::lock_guard<std::mutex> hold(radio.lock);
    return Clock::now() < radio.restingUntil;
}

// The radio cannot be reached or has stopped answering: it is closed, has no
// frequency, and is left alone for the retry time (the key loop's requests
// for a reading do not even wake the thread then). The failure is reported
// unless a quiet retry found the radio as before, or a tune asked for it.
void loseRadio(Radio& radio, Session& s, bool asked, const std::string& why) {
    radio.link->close();
    s.open = false;
    {
        std::lock_guard<std::mutex> hold(radio.lock);
        radio.restingUntil = Clock::now() + std::chrono::milliseconds(radio.timing.retryMs);
    }
    reportSilence(radio);
    if (!s.silent || asked) reportFailure(radio, noRadioMessage(radio.name, why));
    s.silent = true;
}

// Opens the radio when it is closed and due, or asked for by a tune.
bool ensureOpen(Radio& radio, Session& s, bool asked) {
    if (s.open) return true;
    if (!asked && resting(radio)) return false;
    std::string why = radio.link->open();
    if (!why.empty()) {
        loseRadio(radio, s, asked, why);
        return false;
    }
    s.open = true;
    return true;
}

// A call failed: a refusal is reported as one; a radio that is gone is lost.
void callFailed(Radio& radio, Session& s, bool asked, const std::string& refusal,
                const std::string& why) {
    if (radio.link->lost()) {
        loseRadio(radio, s, asked, why);
    } else {
        reportFailure(radio, refusal + ": " + why);
    }
}

// What the key loop asked for since the thread last looked.
struct Request {
    bool stop = false;
    bool tune = false;
    double hz = 0;
    bool read = false;
};

Request takeRequest(Radio& radio) {
    std::lock_guard<std::mutex> hold(radio.lock);
    Request r{radio.stopping, radio.tuneWanted, radio.wantedHz, radio.readingWanted};
    radio.tuneWanted = false;
    radio.readingWanted = false;
    return r;
}

void runRadio(Radio& radio) {
    Session s;
    bool first = true; // the radio is opened and read at once
    for (;;) {
        Request r = takeRequest(radio);
        if (r.stop) break;
        if (!r.tune && !r.read && !first) {
            sleepUntilWoken(radio);
            continue;
        }
        first = false;
        if (!ensureOpen(radio, s, r.tune)) continue;
        if (r.tune) {
            std::string why = radio.link->setFrequency(r.hz);
            if (!why.empty()) {
                callFailed(radio, s, true, "The radio refused " + kilohertz(r.hz), why);
                if (!s.open) continue;
            }
        }
        double heard = 0;
        std::string why = radio.link->readFrequency(heard);
        if (why.empty()) {
            s.silent = false;
            reportFrequency(radio, heard);
        } else {
            callFailed(radio, s, r.tune, "The radio's frequency could not be read", why);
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
    radio.reportFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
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

void askForReading(Radio& radio) {
    std::lock_guard<std::mutex> hold(radio.lock);
    ++radio.readingRequests;
    if (std::chrono::steady_clock::now() < radio.restingUntil) return;
    radio.readingWanted = true;
    wakeThread(radio);
}

RadioReport radioReport(Radio& radio) {
    std::lock_guard<std::mutex> hold(radio.lock);
    return radio.report;
}

void reportFrequency(Radio& radio, double hz) {
    std::lock_guard<std::mutex> hold(radio.lock);
    if (!radio.report.heard || radio.report.frequencyHz != hz) signalReport(radio);
    radio.report.heard = true;
    radio.report.frequencyHz = hz;
}

void reportFailure(Radio& radio, const std::string& text) {
    std::lock_guard<std::mutex> hold(radio.lock);
    radio.report.failureText = text;
    ++radio.report.failureCount;
    signalReport(radio);
}

void reportSilence(Radio& radio) {
    std::lock_guard<std::mutex> hold(radio.lock);
    if (radio.report.heard) signalReport(radio);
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
        radio.thread.detach(); // its descriptors stay with it
        return false;
    }
    radio.thread.join();
    ::close(radio.wakeFd);
    ::close(radio.reportFd);
    radio.wakeFd = radio.reportFd = -1;
    return true;
}

} // namespace viewer
