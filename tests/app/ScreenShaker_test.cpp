/*
 * Drives ScreenShaker in fixed steps of 1/60 s and checks how it draws, how long and how far each
 * channel moves, and whose requests count. The shaker shares its Randomizer with the test, so a
 * second one with the same seed, advanced by the expected number of draws, shows whether the
 * shaker drew exactly that many. Requests go in through ShakeScreen, Update moves the channels on,
 * and offsets are read by index or through At, which also tests the requester.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/ScreenShaker.h"

using namespace qv;

namespace {

constexpr float Step = 1.0f / 60.0f;
constexpr int Channels = int(ScreenShakeType::Count);
constexpr int Seed = 4242;

// A shaker on its own seeded source, with the channels' start-up priming (0.5 s of silent draws) run out.
struct ShakerFixture : ::testing::Test {
    // Must stay declared before shaker: members are built in declaration order, and the shaker is
    // handed this object and draws from it.
    Randomizer random{Seed};
    ScreenShaker shaker{random};
    ScreenShakeSettingType setting = ScreenShakeSettingType::Enabled;

    void SetUp() override {
        shaker.SetScreenshakeSource([this] { return setting; });
        // Priming takes 30 of these steps; the last ten draw nothing, so each test starts exactly
        // 30 * 2 * Channels draws into the sequence.
        for (int i = 0; i < 40; ++i) shaker.Update(Step);
    }

    void Shake(ScreenShakeForce f, ScreenShakeDuration d, ScreenShakeType t, Vector2 dir = {},
               const void* o = nullptr) {
        shaker.ShakeScreen(f, d, t, dir, o);
    }
    Vector2 Offset(ScreenShakeType t) const { return shaker[int(t)]; }

    // Largest |offset| per axis over the steps until the channel goes still; also counts the moving steps.
    struct Run { float maxX = 0, maxY = 0; int steps = 0; };
    // Takes the first zero offset as the end, so a refused or disabled shake on an idle channel
    // gives zero steps. The cap of 200 is well above the longest run expected here, 60 steps, and
    // turns an endless shake into a failure.
    Run RunOut(ScreenShakeType t) {
        Run run;
        for (int i = 0; i < 200; ++i) {
            shaker.Update(Step);
            Vector2 o = Offset(t);
            if (o == Vector2::Zero()) return run;
            run.maxX = std::max(run.maxX, std::fabs(o.X));
            run.maxY = std::max(run.maxY, std::fabs(o.Y));
            ++run.steps;
        }
        ADD_FAILURE() << "shake never ended";
        return run;
    }
};

}  // namespace

TEST(ScreenShakerPriming, EveryChannelDrawsXThenYForItsFirstHalfSecond) {
    Randomizer random(Seed), reference(Seed);
    ScreenShaker shaker(random);
    shaker.Update(Step);
    for (int i = 0; i < 2 * Channels; ++i) reference.NextFloat();
    // Compares positions in the sequence, not offsets. It takes one value from both sources, so
    // they stay aligned for the second half of the test.
    EXPECT_EQ(random.Next(), reference.Next());
    for (int i = 0; i < Channels; ++i) EXPECT_EQ(shaker[i], Vector2::Zero()) << i;  // zero amplitude

    // Thirty steps of 1/60 s add up to just over 0.5 s in single precision: 29 more drawing steps, then none.
    for (int i = 0; i < 40; ++i) shaker.Update(Step);
    for (int i = 0; i < 29 * 2 * Channels; ++i) reference.NextFloat();
    EXPECT_EQ(random.Next(), reference.Next()) << "idle channels must not draw";
}

TEST_F(ShakerFixture, FreeShakeDrawsXThenYFromTheSharedSource) {
    Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, ScreenShakeType::Money);
    Randomizer reference(Seed);
    for (int i = 0; i < 30 * 2 * Channels; ++i) reference.NextFloat();  // the priming steps of SetUp
    // Declarators in one declaration are evaluated left to right, so rx gets the first draw and ry
    // the second.
    float rx = reference.NextFloat(), ry = reference.NextFloat();

    shaker.Update(Step);
    float r = Step / 0.5f;
    // The force fades with the square of the elapsed fraction. After one step r is 1/30, so a is
    // 12.5 * (1 - 1/900), about 12.49, and subtracting 0.5 from a draw limits each axis to half of
    // that.
    float a = (1.0f - r * r) * 12.5f;
    EXPECT_EQ(Offset(ScreenShakeType::Money), Vector2((rx - 0.5f) * a, (ry - 0.5f) * a));
    EXPECT_EQ(random.Next(), reference.Next());
}

TEST_F(ShakerFixture, DirectionalShakeIsOneDrawAlongTheUnitDirection) {
    Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration, ScreenShakeType::LifeBar, {3, -4});
    Randomizer reference(Seed);
    for (int i = 0; i < 30 * 2 * Channels; ++i) reference.NextFloat();

    shaker.Update(Step);
    Vector2 o = Offset(ScreenShakeType::LifeBar);
    // The single draw scales both axes, so it cancels out of the ratio, and 3 / -4 is left
    // whatever its size or sign.
    EXPECT_NEAR(o.X / o.Y, -0.75f, 1e-5f);
    reference.NextFloat();
    EXPECT_EQ(random.Next(), reference.Next());
}

TEST_F(ShakerFixture, ForceAndDurationByPreferenceAndChannel) {
    using enum ScreenShakeSettingType;
    struct Case { ScreenShakeSettingType pref; ScreenShakeType channel; ScreenShakeForce force;
                  ScreenShakeDuration duration; float bound; int steps; };
    // The bound is half the force: 12.5 gives 6.25 for medium, 3 gives 1.5 for small. Medium lasts
    // 0.5 s or 30 steps, short 15. Ruskfeld doubles both force and duration, while Disabled stills
    // EntireScreen and GameplayScene but leaves LifeBar at full strength.
    constexpr Case cases[] = {
        {Enabled, ScreenShakeType::EntireScreen, ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, 6.25f, 30},
        {Enabled, ScreenShakeType::GameplayScene, ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration, 1.5f, 15},
        {Disabled, ScreenShakeType::EntireScreen, ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, 0, 0},
        {Disabled, ScreenShakeType::GameplayScene, ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, 0, 0},
        {Disabled, ScreenShakeType::LifeBar, ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, 6.25f, 30},
        {Ruskfeld, ScreenShakeType::EntireScreen, ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, 12.5f, 60},
        {Ruskfeld, ScreenShakeType::BossLifeBar, ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration, 3.0f, 30},
        {Enabled, ScreenShakeType::Money, ScreenShakeForce::None, ScreenShakeDuration::MediumDuration, 0, 0},
        {Enabled, ScreenShakeType::Money, ScreenShakeForce::MediumForce, ScreenShakeDuration::None, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "preference " << int(c.pref) << ", channel " << int(c.channel));
        setting = c.pref;
        Shake(c.force, c.duration, c.channel);
        // Running the shake out also frees the channel; a later case on it could otherwise be
        // refused as weaker.
        Run run = RunOut(c.channel);
        // The last step may end within a float's reach of the duration, so allow one step either way.
        EXPECT_NEAR(run.steps, c.steps, 1);
        EXPECT_LE(run.maxX, c.bound);
        EXPECT_LE(run.maxY, c.bound);
        // Early steps are near full force: a bound this loose is reached on some step.
        EXPECT_GE(run.maxX, c.bound * 0.5f);
        EXPECT_GE(run.maxY, c.bound * 0.5f);
    }
}

TEST_F(ShakerFixture, WeakerRequestIsIgnoredUntilTheShakeEnds) {
    constexpr auto ch = ScreenShakeType::SkillPoints;
    Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, ch);
    for (int i = 0; i < 5; ++i) shaker.Update(Step);
    Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration, ch);  // would end 20 steps in
    // Of the 30 steps 25 remain; had the weaker request been accepted, only 15 would.
    EXPECT_NEAR(RunOut(ch).steps, 25, 1);

    Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration, ch);
    Run run = RunOut(ch);
    EXPECT_NEAR(run.steps, 15, 1);
    EXPECT_LE(run.maxX, 1.5f);
}

TEST_F(ShakerFixture, EqualRequestRestartsTheShake) {
    constexpr auto ch = ScreenShakeType::SkillDescription;
    Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration, ch);
    for (int i = 0; i < 10; ++i) shaker.Update(Step);
    Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, ch);
    // Equal force is enough to be accepted, and time starts again from zero: 30 steps follow, not
    // the 5 left of the short shake.
    EXPECT_NEAR(RunOut(ch).steps, 30, 1);
}

TEST_F(ShakerFixture, OwnerTestedOffsetFollowsTheLastAcceptedRequester) {
    // Only the addresses matter, as the identities of two requesters.
    int dropA = 0, dropB = 0;
    Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, ScreenShakeType::Money, {}, &dropA);
    Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, ScreenShakeType::LifeBar);
    Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration, ScreenShakeType::Money, {}, &dropB);
    shaker.Update(Step);

    // The small request on Money was refused, so the requester is the null one of LifeBar.
    for (int i = 0; i < Channels; ++i) {
        EXPECT_EQ(shaker.At(i, nullptr), shaker[i]) << i;
        // One requester is remembered for the whole shaker, not one per channel, so dropA reads
        // zero even on Money, which it set shaking itself.
        EXPECT_EQ(shaker.At(i, &dropA), Vector2::Zero()) << i;
        EXPECT_EQ(shaker.At(i, &dropB), Vector2::Zero()) << i;
    }

    Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration, ScreenShakeType::Money, {}, &dropA);
    // Equal to the shake still running on Money, so it is accepted where the small one before it
    // was not. From here dropA also sees the LifeBar offset it never asked for, and the null
    // requester sees zero.
    Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration, ScreenShakeType::Money, {}, &dropA);
    shaker.Update(Step);
    EXPECT_NE(shaker.At(int(ScreenShakeType::Money), &dropA), Vector2::Zero());
    EXPECT_EQ(shaker.At(int(ScreenShakeType::LifeBar), &dropA), shaker[int(ScreenShakeType::LifeBar)]);
    EXPECT_EQ(shaker.At(int(ScreenShakeType::Money), nullptr), Vector2::Zero());
}
