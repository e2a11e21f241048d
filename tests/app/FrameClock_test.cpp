/*
 * Feeds elapsed times to FrameClock and counts the 1/60 s steps each frame is told to run, then
 * checks where PlaceCanvas puts the canvas inside given bounds. A clock result depends on the
 * frames before it, so order matters there. Each placement stands alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameClock.h"
#include "app/FrameLayout.h"

using namespace qv;

struct ClockCase {
    const char* name;
    std::vector<double> frames;     // elapsed seconds of successive frames, the first starts the clock
    // Read by the index of frames, so it must be at least as long.
    std::vector<int> steps;         // steps run by each frame
};

TEST(FrameClock, StepsPerFrameSequences) {
    // In the last case 0.14 s has come in by the third frame, room for eight steps, yet none runs
    // and the next frame runs exactly one.
    const ClockCase cases[] = {
        {"first frame runs nothing", {1.0 / 60}, {0}},
        {"steady 60 Hz", {0, 1.0 / 60, 1.0 / 60, 1.0 / 60}, {0, 1, 1, 1}},
        {"0.0168 s snaps to 1/60", {0, 0.0168, 0.0168, 0.0168, 0.0168}, {0, 1, 1, 1, 1}},
        {"30 Hz gives two steps", {0, 1.0 / 30, 1.0 / 30}, {0, 2, 2}},
        {"120 Hz gives one step every other frame", {0, 1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120}, {0, 0, 1, 0, 1}},
        {"a long stall counts as one step", {0, 0.5}, {0, 1}},
        {"negative time counts as zero", {0, -0.3, 1.0 / 60}, {0, 0, 1}},
        {"overflowing accumulator resyncs", {0, 0.01, 0.13, 1.0 / 60}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        FrameClock clock;
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(clock.Advance(c.frames[i]), c.steps[i]) << c.name << ", frame " << i;
    }
}

TEST(FrameClock, SnappedFramesLeaveNoDrift) {
    FrameClock clock;
    clock.Advance(0);
    int steps = 0;
    for (int i = 0; i < 6000; ++i) steps += clock.Advance(0.01668);
    // 6000 frames of 0.01668 s last 100.08 s, which unsnapped would hold 6004 whole steps.
    EXPECT_EQ(steps, 6000);
}

struct PlacementCase {
    Rectangle bounds;
    bool pixelPerfect;
    Vector2 shake;
    Rectangle expected;
};

TEST(FrameLayout, ViewportPlacement) {
    // For 1366x768 the height decides: 768 * 16 / 9 = 1365.3 gives a width of 1365. Pixel-perfect,
    // it drops to 960x540, centred at (1366 - 960) / 2 = 203. At 400x200 the viewport is empty and
    // sits at the centre of the bounds.
    const PlacementCase cases[] = {
        {{0, 0, 1920, 1080}, false, {}, {0, 0, 1920, 1080}},
        {{0, 0, 1920, 1080}, true, {}, {0, 0, 1920, 1080}},
        {{0, 0, 1920, 1200}, false, {}, {0, 60, 1920, 1080}},
        {{0, 0, 2560, 1080}, false, {}, {320, 0, 1920, 1080}},
        {{0, 0, 1366, 768}, false, {}, {0, 0, 1365, 768}},
        {{0, 0, 1366, 768}, true, {}, {203, 114, 960, 540}},
        {{0, 0, 1280, 720}, true, {}, {160, 90, 960, 540}},
        {{0, 0, 1280, 720}, false, {}, {0, 0, 1280, 720}},
        {{0, 0, 400, 200}, true, {}, {200, 100, 0, 0}},
        {{0, 0, 1920, 1080}, false, {1.5f, -0.5f}, {6, -2, 1920, 1080}},
    };
    for (const auto& c : cases) {
        Rectangle v = PlaceCanvas(c.bounds, c.pixelPerfect, c.shake).Viewport;
        EXPECT_EQ(v, c.expected) << c.bounds.Width << "x" << c.bounds.Height << " pixel-perfect " << c.pixelPerfect
                                 << " got (" << v.X << ", " << v.Y << ", " << v.Width << ", " << v.Height << ")";
    }
}
