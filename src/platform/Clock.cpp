#include "platform/Clock.h"

#include <cerrno>
#include <time.h>

namespace qv {

namespace {

constexpr int64_t NanosPerSecond = 1'000'000'000;

timespec ToTimespec(int64_t nanos) {
    return {time_t(nanos / NanosPerSecond), long(nanos % NanosPerSecond)};
}

}  // namespace

int64_t MonotonicNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * NanosPerSecond + t.tv_nsec;
}

void SleepUntil(int64_t deadline) {
    // An absolute deadline: a signal that interrupts the sleep, or time lost before it starts, costs nothing.
    const timespec wake = ToTimespec(deadline - SleepSpinNanos);
    if (deadline - SleepSpinNanos > MonotonicNanos())
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {}
    while (MonotonicNanos() < deadline) {}
}

}  // namespace qv
