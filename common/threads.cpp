#include "common/threads.h"

#include <csignal>
#include <malloc.h>
#include <sched.h>

namespace common {

namespace {

void* runWork(void* work) {
    auto* job = static_cast<std::function<void()>*>(work);
    (*job)();
    delete job;
    return nullptr;
}

// The processors the caller may use, but the one it is on, when that leaves
// any.
bool otherProcessors(cpu_set_t& others) {
    int current = sched_getcpu();
    if (current < 0 || sched_getaffinity(0, sizeof others, &others) != 0) return false;
    if (!CPU_ISSET(current, &others) || CPU_COUNT(&others) < 2) return false;
    CPU_CLR(current, &others);
    return true;
}

} // namespace

bool startBackgroundThread(BackgroundThread& thread, std::function<void()> work) {
    if (thread.running) return false;
    // Background work makes only a few small texts: they come from the
    // program's one heap, not from a heap of the thread's own, which would
    // be mapped and trimmed by system calls while the program runs.
    mallopt(M_ARENA_MAX, 1);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    cpu_set_t others;
    if (otherProcessors(others)) pthread_attr_setaffinity_np(&attributes, sizeof others, &others);
    auto* job = new std::function<void()>(std::move(work));
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous); // the new thread starts with this mask
    thread.running = pthread_create(&thread.id, &attributes, runWork, job) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attributes);
    if (!thread.running) delete job;
    return thread.running;
}

void joinBackgroundThread(BackgroundThread& thread) {
    if (!thread.running) return;
    pthread_join(thread.id, nullptr);
    thread.running = false;
}

} // namespace common
