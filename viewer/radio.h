// The user's radio, named by TORV_RIG, and the thread that talks to it. The
// key loop never waits for the radio: it asks for a reading with
// askForReading and for a frequency with tuneRadio, and reads what the thread
// last learnt with radioReport; all of them only take a lock that the thread
// never holds across a call to the radio. The thread has no clock of its own:
// it sleeps until asked, so that the radio costs the viewer no wake-up of its
// own. The key loop asks once a clock second; when a reading changes what
// the key loop was told, the thread makes reportFd readable, so that the
// change is shown at once. When the radio cannot be reached or stops
// answering the thread says so once and, on the readings asked for, tries
// again quietly every retryMs.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace viewer {

inline constexpr const char* radioVariable = "TORV_RIG";

// Where TORV_RIG points: HOST:PORT of a running rigctld, or MODEL:DEVICE[:SPEED]
// for a radio model of Hamlib on a serial device.
struct RigAddress {
    bool network = true;
    std::string host;
    int port = 0;
    int model = 0;
    std::string device;
    int speed = 0;    // 0: the model's own
    std::string text; // as written, for messages
};

// Reads a TORV_RIG value into address. Returns "" when it is one of the two
// forms, otherwise what is wrong with it.
std::string parseRigAddress(std::string_view text, RigAddress& address);

// What the thread asks of a radio; each call returns "" or why it failed, in
// small letters ("connection refused", "timed out"). Hamlib in the program,
// stand-ins in tests.
struct RigLink {
    virtual ~RigLink() = default;
    virtual std::string open() = 0;
    virtual std::string readFrequency(double& hz) = 0;
    virtual std::string setFrequency(double hz) = 0;
    // Whether a failure of a call means the radio is gone (no answer, the
    // connection lost) rather than a refusal of that one call.
    virtual bool lost() = 0;
    virtual void close() = 0;
};

// Hamlib's link to the radio at address (model 2, NET rigctl, for HOST:PORT),
// each call given up after timeoutMs.
std::unique_ptr<RigLink> hamlibLink(const RigAddress& address, int timeoutMs);

// "" when Hamlib knows the address's model, otherwise why not.
std::string checkRigModel(const RigAddress& address);

struct RadioTiming {
    int callTimeoutMs = 1000;
    int retryMs = 10000;
};

// What the key loop learns from the radio.
struct RadioReport {
    bool heard = false; // the radio answered and frequencyHz is its frequency
    double frequencyHz = 0;
    int failureCount = 0; // one more for each failure reported
    std::string failureText;
};

struct Radio {
    std::string name; // TORV_RIG as written
    RadioTiming timing;
    std::unique_ptr<RigLink> link; // used by the thread only

    int wakeFd = -1;   // an eventfd that wakes the thread: something is asked of it
    int reportFd = -1; // an eventfd made readable when the report changed

    std::mutex lock; // guards what follows; never held across a radio call
    RadioReport report;
    bool tuneWanted = false;
    double wantedHz = 0;
    int tuneRequests = 0;
    bool readingWanted = false;
    int readingRequests = 0;
    // A radio that failed is not tried again before this; until then a
    // reading asked for is not even passed on (tuning still is).
    std::chrono::steady_clock::time_point restingUntil{};
    bool stopping = false;
    bool stopped = false;

    std::thread thread;
};

// Starts the thread on link. The radio must stay where it is until stopRadio.
void startRadio(Radio& radio, std::unique_ptr<RigLink> link);

// Asks the thread to tune the radio to hz; returns at once. A radio that
// answers is reported on hz from now on, until the next reading.
void tuneRadio(Radio& radio, double hz);

// Asks the thread to read the radio's frequency; returns at once. Asked
// again before the thread has read, it reads once; asked while a radio that
// failed waits for its next attempt, it does nothing.
void askForReading(Radio& radio);

// What the thread last learnt; returns at once.
RadioReport radioReport(Radio& radio);

// What the thread publishes (and a test of the viewer, standing in for it);
// a frequency other than the last one, a failure or a silence makes reportFd
// readable.
void reportFrequency(Radio& radio, double hz);
void reportFailure(Radio& radio, const std::string& text);
void reportSilence(Radio& radio); // the radio is gone: no frequency known

// Ends the thread. A thread stuck in a call to the radio is given waitMs to
// finish it; after that it is left to end with the program, and false is
// returned: the radio must then never be freed.
bool stopRadio(Radio& radio, int waitMs);

// The message of a radio that cannot be reached: "No radio at " + name + ": " + why.
std::string noRadioMessage(const std::string& name, const std::string& why);

} // namespace viewer
