// The monotonic clock the game loop paces frames with, and a sleep that wakes on time.
#pragma once

#include <cstdint>

namespace qv {

// Nanoseconds on the system's monotonic clock (the same clock as std::chrono::steady_clock here).
int64_t MonotonicNanos();

// Returns at `deadline` (a MonotonicNanos time) or as soon after it as the system lets this thread run.
// The system's sleep wakes 50 µs to a few milliseconds late, so this sleeps to SleepSpinNanos before the
// deadline and spins the rest: precise frame pacing for at most 0.2 ms of a core per wait.
void SleepUntil(int64_t deadline);
inline constexpr int64_t SleepSpinNanos = 200'000;

}  // namespace qv
