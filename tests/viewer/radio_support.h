// A stand-in for the radio behind the radio thread: a frequency it hears, and
// failures to open, to answer or to take a frequency, all set by the test
// while the thread runs; and a stall, a call that hangs until released.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "viewer/radio.h"

namespace radiotest {

struct StandInLink : viewer::RigLink {
    struct Script {
        std::string openFailure;
        double heard = 0; // the frequency the radio is on from the start
    };

    explicit StandInLink(Script script) : openFailure_(script.openFailure), heard_(script.heard) {}

    std::string open() override {
        std::unique_lock<std::mutex> hold(lock_);
        ++openCalls_;
        hang(hold);
        return openFailure_;
    }
    std::string readFrequency(double& hz) override {
        std::unique_lock<std::mutex> hold(lock_);
        hang(hold);
        ++readCalls_;
        hz = heard_;
        lost_ = callLost_;
        return callFailure_;
    }
    std::string setFrequency(double hz) override {
        std::unique_lock<std::mutex> hold(lock_);
        hang(hold);
        lost_ = callLost_;
        if (!callFailure_.empty()) return callFailure_;
        if (!refusal_.empty()) {
            lost_ = false;
            return refusal_;
        }
        heard_ = hz;
        lastSet_ = hz;
        return "";
    }
    bool lost() override {
        std::lock_guard<std::mutex> hold(lock_);
        return lost_;
    }
    void close() override {}

    void setHeard(double hz) {
        std::lock_guard<std::mutex> hold(lock_);
        heard_ = hz;
    }
    void setOpenFailure(const std::string& why) {
        std::lock_guard<std::mutex> hold(lock_);
        openFailure_ = why;
    }
    void setCallFailure(const std::string& why, bool lost) {
        std::lock_guard<std::mutex> hold(lock_);
        callFailure_ = why;
        callLost_ = lost;
    }
    void setRefusal(const std::string& why) {
        std::lock_guard<std::mutex> hold(lock_);
        refusal_ = why;
    }
    double lastSet() {
        std::lock_guard<std::mutex> hold(lock_);
        return lastSet_;
    }
    int openCalls() {
        std::lock_guard<std::mutex> hold(lock_);
        return openCalls_;
    }
    int readCalls() {
        std::lock_guard<std::mutex> hold(lock_);
        return readCalls_;
    }
    // The next call hangs until release.
    void stall() {
        std::lock_guard<std::mutex> hold(lock_);
        stalling_ = true;
    }
    void waitUntilStalled() {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return stalled_; });
    }
    void release() {
        std::lock_guard<std::mutex> hold(lock_);
        stalling_ = false;
        changed_.notify_all();
    }

  private:
    void hang(std::unique_lock<std::mutex>& hold) {
        if (!stalling_) return;
        stalled_ = true;
        changed_.notify_all();
        changed_.wait(hold, [&] { return !stalling_; });
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::string openFailure_, callFailure_, refusal_;
    bool callLost_ = false, lost_ = false;
    bool stalling_ = false, stalled_ = false;
    double heard_ = 0, lastSet_ = 0;
    int openCalls_ = 0, readCalls_ = 0;
};

} // namespace radiotest
