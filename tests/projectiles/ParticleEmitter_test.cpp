// Boss-mounted particle emitters: the burst's random walk, its clock, its mount and its shake.
#include <gtest/gtest.h>

#include "ParticleFixtures.h"
#include "projectiles/ParticleEmitter.h"

namespace qv {
namespace {

using test::Model;
using test::PoolRig;

// Steps a ParticleEmitter by hand and reads the outcome from the live particles of a real pool.
// EmitterRig passes it pointers to the pool, the random source and the shaker, so an emitter must
// not outlive its fixture. Mount supplies a settable position and angle for the attached case.
// Most tests make one quiet update before the emitting one, because that makes the burst come at
// once.
struct Mount final : IParticleEmitterMount {
    Vector2 At;
    float Angle = 0;
    Vector2 DrawingPosition() const override { return At; }
    float DrawingRotation() const override { return Angle; }
};

class EmitterRig : public ::testing::Test {
protected:
    ParticleEmitter Make(int32_t count, float randomness, Vector2 relative = Vector2::Zero()) {
        return ParticleEmitter(0, 0.5f, count, relative, randomness, 0.75f, Vector2(1, 0),
                               ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration, "vent",
                               {_rig.Pool.get(), &_rig.Random, &_shaker});
    }
    PoolRig _rig{{Model(2, 10.0f, false)}};
    Randomizer _shakeRandom{3};
    // Built over _shakeRandom, which therefore has to be declared before it.
    ScreenShaker _shaker{_shakeRandom};
};

TEST_F(EmitterRig, ABurstOfFiveWithRandomness3WalksThreePixelsFromParticleToParticle) {
    ParticleEmitter emitter = Make(5, 3);
    // Without this quiet step the next one would add only 0.01 s towards the 0.5 s period, and
    // nothing would be emitted.
    emitter.Update(false, 0.01f, Vector2(100, 100));
    emitter.Update(true, 0.01f, Vector2(100, 100));
    ASSERT_EQ(_rig.Pool->ActiveCount(), 5);
    // The walk starts at the emitter, so even the first particle lies 3 pixels away from it.
    Vector2 previous(100, 100);
    for (int i = 0; i < 5; ++i) {
        const Particle& p = _rig.Pool->Live(i);
        EXPECT_NEAR(Vector2::Distance(p.Position, previous), 3.0f, 1e-4f) << "particle " << i;
        EXPECT_FLOAT_EQ(p.CurrentRotation, 0.75f) << "the emitter's own angle";
        previous = p.Position;
    }
    _shaker.Update(1.0f / 60);
    EXPECT_NE(_shaker[int(ScreenShakeType::GameplayScene)], Vector2::Zero()) << "the burst shakes the scene";
}

TEST_F(EmitterRig, EmittingBurstsAtOnceAfterAnyQuietStepThenEveryParticleTime) {
    ParticleEmitter emitter = Make(1, 0);
    std::vector<int> counts;
    // The quiet fourth step lets the fifth burst at once, giving 2. The sixth adds only 0.2 s of
    // the 0.5 s, so the count stays at 2.
    const bool emitting[] = {true, true, true, false, true, true};
    for (bool e : emitting) {
        emitter.Update(e, 0.2f, Vector2(5, 5));
        counts.push_back(_rig.Pool->ActiveCount());
    }
    // A fresh emitter waits out its first period; 0.2 + 0.2 + 0.2 reaches 0.5 at the third step.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

TEST_F(EmitterRig, AMountedEmitterFollowsItsBossTurningItsOffset) {
    ParticleEmitter emitter = Make(1, 0, Vector2(10, 0));
    Mount boss;
    boss.At = {50, 50};
    // A quarter turn carries the offset (10, 0) to (0, 10), which puts the particle at (50, 60).
    boss.Angle = 3.1415927f / 2;
    emitter.AttachBoss(&boss);
    // The position passed in is zero and must have no effect once a boss is attached.
    emitter.Update(false, 0.01f, Vector2::Zero());
    emitter.Update(true, 0.01f, Vector2::Zero());
    ASSERT_EQ(_rig.Pool->ActiveCount(), 1);
    EXPECT_NEAR(_rig.Pool->Live(0).Position.X, 50, 1e-4f);
    EXPECT_NEAR(_rig.Pool->Live(0).Position.Y, 60, 1e-4f);
}

}  // namespace
}  // namespace qv
