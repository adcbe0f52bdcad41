#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <sched.h>

#include "common/threads.h"

namespace {

TEST(BackgroundThread, RunsTheWorkWithoutSignalsBesideTheCaller) {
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
    // One processor of the caller's is left out (the one it was on then,
    // which it may have left since).
    if (CPU_COUNT(&callerMay) > 1) {
        cpu_set_t both;
        CPU_AND(&both, &threadMay, &callerMay);
        EXPECT_TRUE(CPU_EQUAL(&both, &threadMay)) << "only the caller's processors";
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
