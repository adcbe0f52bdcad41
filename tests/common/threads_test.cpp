#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <sched.h>

#include "common/threads.h"

namespace {

TEST(BackgroundThread, RunsTheWorkWithoutSignalsBesideTheCaller) {
    int caller = sched_getcpu();
    cpu_set_t callerMay;
    ASSERT_EQ(sched_getaffinity(0, sizeof callerMay, &callerMay), 0);
    bool ran = false;
    sigset_t mask;
    cpu_set_t threadMay;
    common::BackgroundThread thread;
    ASSERT_TRUE(common::startBackgroundThread(thread, [&] {
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        sched_getaffinity(0, sizeof threadMay, &threadMay);
        ran = true;
    }));
    EXPECT_TRUE(thread.running);
    common::joinBackgroundThread(thread);
    EXPECT_FALSE(thread.running);
    ASSERT_TRUE(ran);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE})
        EXPECT_TRUE(sigismember(&mask, s)) << "signal " << s;
    if (CPU_COUNT(&callerMay) > 1) {
        EXPECT_FALSE(CPU_ISSET(caller, &threadMay)) << "processor " << caller;
        EXPECT_EQ(CPU_COUNT(&threadMay), CPU_COUNT(&callerMay) - 1);
    }
    // The caller's own signals are as they were.
    sigset_t own;
    pthread_sigmask(SIG_BLOCK, nullptr, &own);
    EXPECT_FALSE(sigismember(&own, SIGINT));
}

TEST(BackgroundThread, AJoinWithoutAThreadReturnsAtOnce) {
    common::BackgroundThread thread;
    common::joinBackgroundThread(thread);
    EXPECT_FALSE(thread.running);
}

} // namespace
