/*
 * Checks how many fixed 1/60-second steps a Freezer returns as zero, how many as a fifth of the
 * step, and when it hands the step back whole. The hit-stop tests request times with Freeze, then
 * let RunOut call Update until the full step returns, and compare the Counts. The order in which
 * frozen and slowed steps came is not part of the comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Freezer.h"

using namespace qv;

namespace {

constexpr float Step = 1.0f / 60.0f;

struct Counts {
    int frozen = 0, slowed = 0;
    bool operator==(const Counts&) const = default;
};

// Runs steps until the freezer hands back the whole step, counting what it returned before.
Counts RunOut(Freezer& f) {
    Counts n;
    // The limit turns a hit-stop that never ends into a test failure instead of a hang; 1000 steps
    // are about 16.7 seconds of game time.
    for (int guard = 0; guard < 1000; ++guard) {
        float t = f.Update(Step);
        // The exact comparison relies on the freezer returning its argument unchanged. This last
        // step is used up but not counted, so an idle freezer gives 0 and 0.
        if (t == Step) return n;
        if (t == 0.0f) ++n.frozen;
        else if (t == Step * 0.2f) ++n.slowed;
        else ADD_FAILURE() << "unexpected step time " << t;
    }
    ADD_FAILURE() << "hit-stop never ended";
    return n;
}

std::string Show(Counts c) { return std::to_string(c.frozen) + " frozen, " + std::to_string(c.slowed) + " slowed"; }

}  // namespace

TEST(Freezer, StepCountsOfEachRequestInSinglePrecision) {
    struct Case { FreezerParam stop, slow; bool forced; Counts expected; };
    constexpr Case cases[] = {
        {FreezerParam::Short, FreezerParam::Short, false, {3, 4}},
        {FreezerParam::Long, FreezerParam::Long, false, {7, 7}},
        {FreezerParam::VeryLong, FreezerParam::Long, false, {11, 5}},
        {FreezerParam::Long, FreezerParam::VeryLong, true, {7, 17}},
        {FreezerParam::VeryLong, FreezerParam::None, false, {6, 0}},
        {FreezerParam::None, FreezerParam::Short, false, {0, 5}},
        {FreezerParam::None, FreezerParam::None, false, {0, 0}},
    };
    for (const auto& c : cases) {
        Freezer f;
        f.Freeze(c.stop, c.slow, c.forced);
        Counts got = RunOut(f);
        EXPECT_EQ(got, c.expected) << int(c.stop) << "/" << int(c.slow) << ": " << Show(got);
    }
}

TEST(Freezer, IdleFreezerPassesTimeThrough) {
    Freezer f;
    EXPECT_EQ(f.Update(0.0f), 0.0f);
    EXPECT_EQ(f.Update(Step), Step);
    EXPECT_EQ(f.Update(0.05f), 0.05f);
}

// In the unforced cases the steps already taken and those left add up to seven, the 3 + 4 of the
// first request: 2 + 0 + 5, 1 + 6 + 0 and 2 + 1 + 4.
TEST(Freezer, LaterRequestsDuringARunningHitStop) {
    struct Case { int stepsFirst; FreezerParam stop, slow; bool forced; Counts rest; };
    constexpr Case cases[] = {
        // Raised times do not lengthen it: what is left is judged against the new slow - stop.
        {2, FreezerParam::VeryLong, FreezerParam::VeryLong, false, {0, 5}},
        {1, FreezerParam::VeryLong, FreezerParam::Short, false, {6, 0}},
        // Weaker requests change nothing.
        {2, FreezerParam::None, FreezerParam::None, false, {1, 4}},
        // Forced restarts from scratch.
        {2, FreezerParam::Short, FreezerParam::Short, true, {3, 4}},
    };
    for (const auto& c : cases) {
        Freezer f;
        f.Freeze(FreezerParam::Short, FreezerParam::Short, false);
        for (int i = 0; i < c.stepsFirst; ++i) f.Update(Step);
        f.Freeze(c.stop, c.slow, c.forced);
        Counts got = RunOut(f);
        EXPECT_EQ(got, c.rest) << c.stepsFirst << " steps in, " << int(c.stop) << "/" << int(c.slow) << ": "
                               << Show(got);
    }
}

TEST(Freezer, EndedHitStopForgetsItsTimes) {
    Freezer f;
    f.Freeze(FreezerParam::VeryLong, FreezerParam::VeryLong, false);
    RunOut(f);
    // A fresh short request must not inherit the long stop of the finished one.
    f.Freeze(FreezerParam::Short, FreezerParam::Short, false);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(RunOut(f), (Counts{3, 4}));
}
