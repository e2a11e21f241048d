#include <gtest/gtest.h>

#include <ctime>

#include "platform/Clock.h"

using namespace qv;

namespace {

int64_t ThreadCpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

// Frame pacing waits like this dozens of times a second: it must never wake early, and must sleep rather
// than spin through the wait. Spinning through it would cost the whole wait in CPU time; the bound is half of
// that, so a loaded machine's late wake-ups and preemptions do not fail the check.
TEST(SleepUntil, WakesAtTheDeadlineWithoutSpinningThroughTheWait) {
    constexpr int Waits = 10;
    constexpr int64_t Wait = 5'000'000;
    const int64_t cpuBefore = ThreadCpuNanos();
    for (int i = 0; i < Waits; ++i) {
        const int64_t deadline = MonotonicNanos() + Wait;
        SleepUntil(deadline);
        EXPECT_GE(MonotonicNanos(), deadline);
    }
    const int64_t cpu = ThreadCpuNanos() - cpuBefore;
    EXPECT_LT(cpu, Waits * Wait / 2) << "CPU time spent waiting, ns";
}

TEST(SleepUntil, APassedDeadlineReturnsAtOnce) {
    const int64_t start = MonotonicNanos();
    SleepUntil(start - 1'000'000'000);
    EXPECT_LT(MonotonicNanos() - start, 1'000'000);
}
