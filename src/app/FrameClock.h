// Turns measured display-frame times into whole fixed logic steps of 1/60 s.
#pragma once

#include <array>

namespace qv {

class FrameClock {
public:
    static constexpr double TargetFrameTime = 1.0 / 60.0;
    static constexpr double MaxFrameTime = 8.0 / 60.0;   // longer frames count as one step, not as many
    static constexpr double VsyncMaxError = 0.0002;

    // Feeds one displayed frame's elapsed seconds; returns how many fixed steps to run now.
    int Advance(double elapsedSeconds);

    double Accumulated() const { return _accumulatedFrameTime; }
    bool ShouldResync() const { return _shouldResync; }

private:
    double SnapToDisplayPeriod(double d) const;

    double _accumulatedFrameTime = 0;
    bool _shouldResync = true;   // the first frame only starts the clock
    // Display periods a measured frame is snapped to; tested in this order, at most one matches.
    static constexpr std::array<double, 7> _vsyncFrequencies = {1.0 / 60, 1.0 / 30, 1.0 / 20, 1.0 / 15,
                                                                1.0 / 75, 1.0 / 100, 1.0 / 120};
};

}  // namespace qv
