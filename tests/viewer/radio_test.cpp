// The radio layer: TORV_RIG read in its two forms, the thread against a stand-in
// link (failures, quiet retries, a stalled radio), and Hamlib against a real
// rigctld with Hamlib's dummy radio, started here on a free local port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/viewer/radio_support.h"
#include "viewer/radio.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using viewer::RigAddress;

TEST(RigAddress, ReadsBothForms) {
    struct Case {
        const char* text;
        bool network;
        std::string host;
        int port;
        int model;
        std::string device;
        int speed;
    };
    const Case cases[] = {
        {"127.0.0.1:4532", true, "127.0.0.1", 4532, 0, "", 0},
        {"radio.local:4532", true, "radio.local", 4532, 0, "", 0},
        {"[::1]:4532", true, "[::1]", 4532, 0, "", 0},
        {"localhost:65535", true, "localhost", 65535, 0, "", 0},
        {"1035:/dev/ttyUSB0:38400", false, "", 0, 1035, "/dev/ttyUSB0", 38400},
        {"1035:/dev/ttyUSB0", false, "", 0, 1035, "/dev/ttyUSB0", 0},
        {"1:/dev/null", false, "", 0, 1, "/dev/null", 0},
    };
    for (const Case& c : cases) {
        RigAddress address;
        ASSERT_EQ(viewer::parseRigAddress(c.text, address), "") << c.text;
        EXPECT_EQ(address.network, c.network) << c.text;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.model, c.model) << c.text;
        EXPECT_EQ(address.device, c.device) << c.text;
        EXPECT_EQ(address.speed, c.speed) << c.text;
        EXPECT_EQ(address.text, c.text);
    }
}

TEST(RigAddress, RefusesTheRestSayingWhy) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"localhost", " is neither HOST:PORT nor MODEL:DEVICE[:SPEED]"},
        {"::1:4532", " is neither HOST:PORT nor MODEL:DEVICE[:SPEED]"},
        {"localhost:", "port '' is not 1 to 65535"},
        {"localhost:0", "port '0' is not 1 to 65535"},
        {"localhost:65536", "port '65536' is not 1 to 65535"},
        {"localhost:45x", "port '45x' is not 1 to 65535"},
        {":4532", "names no host"},
        {"[]:4532", "names no host"},
        {"IC7300:/dev/ttyUSB0", "radio model 'IC7300' is not a number"},
        {"0:/dev/ttyUSB0", "radio model '0' is not a number"},
        {"1035:/dev/ttyUSB0:fast", "speed 'fast' is not a number"},
        {"1035:/", "names no device"},
        {"my radio:4532", "holds blanks or control characters"},
        {"host\x1b[2J:4532", "holds blanks or control characters"},
    };
    for (const Case& c : cases) {
        RigAddress address;
        EXPECT_EQ(viewer::parseRigAddress(c.text, address), c.why) << c.text;
    }
}

TEST(RigAddress, HamlibKnowsTheDummyButNotAnInventedModel) {
    RigAddress address;
    ASSERT_EQ(viewer::parseRigAddress("1:/dev/null", address), "");
    EXPECT_EQ(viewer::checkRigModel(address), "");
    ASSERT_EQ(viewer::parseRigAddress("987654:/dev/null", address), "");
    EXPECT_EQ(viewer::checkRigModel(address), "Hamlib has no radio model 987654");
}

// Waits (in real time, up to a limit) until the report satisfies done,
// asking for a reading every 5 ms as the key loop does every clock second.
template <typename Done> viewer::RadioReport waitFor(viewer::Radio& radio, Done done) {
    auto until = std::chrono::steady_clock::now() + 15s;
    viewer::RadioReport report = viewer::radioReport(radio);
    while (!done(report) && std::chrono::steady_clock::now() < until) {
        viewer::askForReading(radio);
        std::this_thread::sleep_for(5ms);
        report = viewer::radioReport(radio);
    }
    return report;
}

// Asks for readings every 5 ms for a while.
void keepAsking(viewer::Radio& radio, std::chrono::milliseconds length) {
    waitFor(radio, [until = std::chrono::steady_clock::now() + length](auto&) {
        return std::chrono::steady_clock::now() >= until;
    });
}

// Whether the report's descriptor says the report changed; reading it
// takes the word back, as the key loop's wait does.
bool reportSignalled(viewer::Radio& radio) {
    pollfd ready{radio.reportFd, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) return false;
    eventfd_t count = 0;
    eventfd_read(radio.reportFd, &count);
    return true;
}

struct RadioThread : testing::Test {
    viewer::Radio radio;
    radiotest::StandInLink* link = nullptr;
    void start(radiotest::StandInLink::Script script, int retryMs = 50) {
        radio.name = "127.0.0.1:4532";
        radio.timing.retryMs = retryMs;
        auto own = std::make_unique<radiotest::StandInLink>(script);
        link = own.get();
        viewer::startRadio(radio, std::move(own));
    }
    void TearDown() override {
        if (link) link->release();
        EXPECT_TRUE(viewer::stopRadio(radio, 5000));
    }
};

TEST_F(RadioThread, ReadsTheFrequencyAndTunesWhenAsked) {
    start({.openFailure = "", .heard = 9740000});
    auto report = waitFor(radio, [](auto& r) { return r.heard; });
    EXPECT_EQ(report.frequencyHz, 9740000);
    viewer::tuneRadio(radio, 15160000);
    EXPECT_EQ(viewer::radioReport(radio).frequencyHz, 15160000) << "shown on it at once";
    waitFor(radio, [&](auto&) { return link->lastSet() == 15160000; });
    EXPECT_EQ(link->lastSet(), 15160000);
    // Turned by hand: followed.
    link->setHeard(11810000);
    report = waitFor(radio, [](auto& r) { return r.frequencyHz == 11810000; });
    EXPECT_EQ(report.frequencyHz, 11810000);
    EXPECT_EQ(report.failureCount, 0);
}

TEST_F(RadioThread, AnUnreachableRadioIsReportedOnceAndTriedAgainQuietly) {
    start({.openFailure = "connection refused"});
    auto report = waitFor(radio, [&](auto&) { return link->openCalls() >= 3; });
    EXPECT_GE(link->openCalls(), 3);
    EXPECT_EQ(report.failureCount, 1) << "the retries are quiet";
    EXPECT_EQ(report.failureText, "No radio at 127.0.0.1:4532: connection refused");
    EXPECT_FALSE(report.heard);
    // The radio comes back: the next attempt finds it.
    link->setOpenFailure("");
    link->setHeard(6195000);
    report = waitFor(radio, [](auto& r) { return r.heard; });
    EXPECT_EQ(report.frequencyHz, 6195000);
}

TEST_F(RadioThread, ARadioThatStopsAnsweringIsLostThenFoundAgain) {
    start({.openFailure = "", .heard = 9740000});
    waitFor(radio, [](auto& r) { return r.heard; });
    link->setCallFailure("no answer", true);
    auto report = waitFor(radio, [](auto& r) { return r.failureCount > 0; });
    EXPECT_EQ(report.failureText, "No radio at 127.0.0.1:4532: no answer");
    report = waitFor(radio, [](auto& r) { return !r.heard; });
    EXPECT_FALSE(report.heard) << "a lost radio has no frequency";
    // Retries that open the radio and find it still not answering are quiet.
    int opens = link->openCalls();
    keepAsking(radio, 300ms);
    EXPECT_GT(link->openCalls(), opens + 1);
    EXPECT_EQ(viewer::radioReport(radio).failureCount, 1);
    link->setCallFailure("", false);
    report = waitFor(radio, [](auto& r) { return r.heard; });
    EXPECT_TRUE(report.heard);
    EXPECT_GE(link->openCalls(), 2);
}

TEST_F(RadioThread, ARefusedFrequencyIsReportedAndTheRadioKept) {
    start({.openFailure = "", .heard = 9740000});
    waitFor(radio, [](auto& r) { return r.heard; });
    link->setRefusal("out of range");
    viewer::tuneRadio(radio, 99000000000);
    auto report = waitFor(radio, [](auto& r) { return r.failureCount > 0; });
    EXPECT_EQ(report.failureText, "The radio refused 99000000 kHz: out of range");
    EXPECT_TRUE(report.heard);
    EXPECT_EQ(report.frequencyHz, 9740000);
    EXPECT_EQ(link->openCalls(), 1);
}

// The thread has no clock of its own: after its first reading it reads, and
// tries a radio that failed again, only when asked.
TEST_F(RadioThread, ReadsOnlyWhenAsked) {
    start({.openFailure = "", .heard = 9740000});
    waitFor(radio, [](auto& r) { return r.heard; });
    int reads = link->readCalls();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(link->readCalls(), reads) << "read with nobody asking";
    // Asked five times while it is still in a call: it reads once more.
    link->stall();
    viewer::askForReading(radio);
    link->waitUntilStalled();
    for (int i = 0; i < 5; ++i)
        viewer::askForReading(radio);
    link->release();
    for (int i = 0; i < 3000 && link->readCalls() < reads + 2; ++i)
        std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(link->readCalls(), reads + 2);

    link->setCallFailure("no answer", true);
    waitFor(radio, [](auto& r) { return r.failureCount > 0; });
    int opens = link->openCalls();
    std::this_thread::sleep_for(300ms); // six times the retry time
    EXPECT_EQ(link->openCalls(), opens) << "tried again with nobody asking";
    keepAsking(radio, 300ms);
    EXPECT_GT(link->openCalls(), opens);
}

// A radio that failed rests until its next attempt, however often a reading is
// asked for; a tune tries it at once.
TEST_F(RadioThread, ARadioThatFailedRestsButATuneTriesItAtOnce) {
    start({.openFailure = "connection refused"}, 60000);
    waitFor(radio, [](auto& r) { return r.failureCount > 0; });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(link->openCalls(), 1);
    keepAsking(radio, 100ms);
    EXPECT_EQ(link->openCalls(), 1) << "tried before its time";
    link->setOpenFailure("");
    viewer::tuneRadio(radio, 6195000);
    auto report = waitFor(radio, [](auto& r) { return r.heard; });
    EXPECT_EQ(report.frequencyHz, 6195000);
    EXPECT_EQ(link->openCalls(), 2);
}

// The key loop is woken when a reading changes what it was told: a first
// frequency, another one, a failure, the loss; the same frequency read again
// wakes nothing.
TEST_F(RadioThread, AChangedReportWakesTheKeyLoop) {
    start({.openFailure = "", .heard = 9740000});
    waitFor(radio, [](auto& r) { return r.heard; });
    EXPECT_TRUE(reportSignalled(radio)) << "the first frequency";
    int reads = link->readCalls();
    waitFor(radio, [&](auto&) { return link->readCalls() >= reads + 3; });
    EXPECT_FALSE(reportSignalled(radio)) << "the same frequency again";
    link->setHeard(11810000);
    waitFor(radio, [](auto& r) { return r.frequencyHz == 11810000; });
    EXPECT_TRUE(reportSignalled(radio)) << "a turn of the dial";
    link->setCallFailure("no answer", true);
    waitFor(radio, [](auto& r) { return r.failureCount > 0 && !r.heard; });
    EXPECT_TRUE(reportSignalled(radio)) << "the loss";
    keepAsking(radio, 200ms); // quiet retries
    EXPECT_FALSE(reportSignalled(radio)) << "a quiet retry";
}

// A radio that hangs in a call: the key loop's side returns at once all the
// same (were it to wait, this test would never end), and the thread, still
// stuck, is left behind when the viewer ends.
TEST(RadioStall, AStalledRadioNeverHoldsUpTheKeyLoop) {
    static viewer::Radio* leftBehind = new viewer::Radio; // to the stuck thread
    viewer::Radio* radio = leftBehind;
    radio->name = "127.0.0.1:4532";
    auto own = std::make_unique<radiotest::StandInLink>(radiotest::StandInLink::Script{});
    radiotest::StandInLink* link = own.get();
    link->stall();
    viewer::startRadio(*radio, std::move(own));
    link->waitUntilStalled();
    for (int i = 0; i < 100; ++i) {
        viewer::tuneRadio(*radio, 9740000 + i * 5000);
        EXPECT_FALSE(viewer::radioReport(*radio).heard);
    }
    EXPECT_FALSE(viewer::stopRadio(*radio, 50)) << "the thread is still in its call";
    link->release(); // the thread then ends by itself
}

// rigctld with the dummy radio on a free local port, for the life of the object.
struct Rigctld {
    int port = 0;
    pid_t pid = -1;

    static int freePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        close(s);
        return ntohs(a.sin_port);
    }

    static bool answers(int port) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        return ok;
    }

    void start() {
        if (port == 0) port = freePort();
        std::string portText = std::to_string(port);
        const char* argv[] = {"rigctld",        "-m",   "1", "-T", "127.0.0.1", "-t",
                              portText.c_str(), nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        int failed =
            posix_spawnp(&pid, "rigctld", &files, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&files);
        ASSERT_EQ(failed, 0) << "rigctld (libhamlib-utils) could not be started";
        for (int i = 0; i < 500 && !answers(port); ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(answers(port)) << "rigctld does not answer on port " << port;
    }

    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    std::string name() const { return "127.0.0.1:" + std::to_string(port); }

    // What rigctl says of the radio's frequency.
    std::string frequencyByRigctl() const {
        std::string command = "rigctl -m 2 -r " + name() + " f 2>/dev/null";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[128];
            while (fgets(buffer, sizeof buffer, p))
                out += buffer;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }

    void setByRigctl(const std::string& hz) const {
        std::string command = "rigctl -m 2 -r " + name() + " F " + hz + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    ~Rigctld() { stop(); }
};

TEST(Rigctld, TheThreadTunesReadsLosesAndFindsTheDummyRadio) {
    Rigctld rigctld;
    rigctld.start();
    viewer::Radio radio;
    radio.name = rigctld.name();
    radio.timing.retryMs = 200;
    RigAddress address;
    ASSERT_EQ(viewer::parseRigAddress(radio.name, address), "");
    viewer::startRadio(radio, viewer::hamlibLink(address, 500));

    // Heard, tuned here, read back with rigctl.
    auto report = waitFor(radio, [](auto& r) { return r.heard; });
    ASSERT_TRUE(report.heard) << report.failureText;
    viewer::tuneRadio(radio, 9740000);
    report = waitFor(radio, [&](auto&) { return rigctld.frequencyByRigctl() == "9740000"; });
    EXPECT_EQ(report.frequencyHz, 9740000) << report.failureText;
    EXPECT_EQ(rigctld.frequencyByRigctl(), "9740000");

    // Set with rigctl, followed here.
    rigctld.setByRigctl("15160000");
    report = waitFor(radio, [](auto& r) { return r.frequencyHz == 15160000; });
    EXPECT_EQ(report.frequencyHz, 15160000);

    // rigctld ends: the radio is lost and said so, once.
    rigctld.stop();
    report = waitFor(radio, [](auto& r) { return r.failureCount > 0; });
    EXPECT_EQ(report.failureText.rfind("No radio at " + radio.name + ": ", 0), 0u)
        << report.failureText;
    EXPECT_FALSE(waitFor(radio, [](auto& r) { return !r.heard; }).heard);
    keepAsking(radio, 1s); // several quiet retries
    int failures = viewer::radioReport(radio).failureCount;
    EXPECT_LE(failures, 2) << "the loss, and at most the first refused connection";

    // rigctld again, on the same port: found again.
    rigctld.start();
    report = waitFor(radio, [](auto& r) { return r.heard; });
    EXPECT_TRUE(report.heard);
    EXPECT_EQ(viewer::radioReport(radio).failureCount, failures);
    EXPECT_TRUE(viewer::stopRadio(radio, 5000));
}

TEST(Rigctld, NoRigctldIsConnectionRefused) {
    viewer::Radio radio;
    radio.name = "127.0.0.1:" + std::to_string(Rigctld::freePort());
    RigAddress address;
    ASSERT_EQ(viewer::parseRigAddress(radio.name, address), "");
    viewer::startRadio(radio, viewer::hamlibLink(address, 500));
    auto report = waitFor(radio, [](auto& r) { return r.failureCount > 0; });
    EXPECT_EQ(report.failureText, "No radio at " + radio.name + ": connection refused");
    EXPECT_TRUE(viewer::stopRadio(radio, 5000));
}

TEST(Rigctld, TheDummyModelOpensDirectly) {
    viewer::Radio radio;
    radio.name = "1:/dev/null";
    RigAddress address;
    ASSERT_EQ(viewer::parseRigAddress(radio.name, address), "");
    viewer::startRadio(radio, viewer::hamlibLink(address, 500));
    viewer::tuneRadio(radio, 6195000);
    auto report = waitFor(radio, [](auto& r) { return r.frequencyHz == 6195000; });
    EXPECT_EQ(report.frequencyHz, 6195000);
    EXPECT_EQ(report.failureCount, 0) << report.failureText;
    EXPECT_TRUE(viewer::stopRadio(radio, 5000));
}

} // namespace
