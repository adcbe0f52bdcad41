// Threads for work in the background, beside the program's own thread.
#pragma once

#include <functional>
#include <pthread.h>

namespace common {

struct BackgroundThread {
    pthread_t id{};
    bool running = false; // started and not yet joined
};

// Starts work on a thread of its own; false when no thread can be had. The
// thread takes no signals, so the program's handlers always run on its own
// thread. It starts on another processor than the caller's, where there is
// one: on the caller's own it would wait until the caller blocked, which a
// program at work may not do for a long time.
bool startBackgroundThread(BackgroundThread& thread, std::function<void()> work);

// Waits for the work to end (at once when no thread runs).
void joinBackgroundThread(BackgroundThread& thread);

} // namespace common
