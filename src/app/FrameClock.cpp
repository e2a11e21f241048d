/*
 * Banks each frame's time and pays it out in whole steps, the remainder waiting for the next call.
 */
#include "app/FrameClock.h"

#include <cmath>

namespace qv {

double FrameClock::SnapToDisplayPeriod(double d) const {
    for (double p : _vsyncFrequencies)
        if (std::abs(d - p) < VsyncMaxError) d = p;
    return d;
}

int FrameClock::Advance(double d) {
    if (d > MaxFrameTime) d = TargetFrameTime;
    if (d < 0) d = 0;
    // At 60 Hz a measured 0.0168 s becomes exactly 1/60 s, so small timing errors do not add up to
    // a missed or doubled step.
    d = SnapToDisplayPeriod(d);

    _accumulatedFrameTime += d;
    if (_accumulatedFrameTime > MaxFrameTime) _shouldResync = true;
    if (_shouldResync) {
        _accumulatedFrameTime = 0;
        _shouldResync = false;
        return 0;
    }
    int steps = 0;
    while (_accumulatedFrameTime >= TargetFrameTime) {
        _accumulatedFrameTime -= TargetFrameTime;
        ++steps;
    }
    return steps;
}

}  // namespace qv
