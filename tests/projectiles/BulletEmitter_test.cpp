// The firing-pattern engine's timeline (waits, sequences, bursts, overshoot), its aim (turn and symmetry, the
// mount, spread-free directions), what each fire hands its bullets (fire number, money, safe spawn point), the
// sound spacing and the prepared enemies.
#include <gtest/gtest.h>

#include <cmath>

#include "projectiles/EmitterFixtures.h"
#include "projectiles/ParticleEmitter.h"

using namespace qv;
using namespace qv::test;

namespace {

using T = EmitterResultType;

// Runs one step per request and drops the steps without an event, so callers compare the order of
// events and not their timing.
std::vector<T> Results(PatternRig& rig, BulletEmitter& e, std::vector<bool> requests, float dt = PatternRig::Step60) {
    std::vector<T> out;
    for (bool firing : requests) {
        const T t = rig.Step(e, firing, dt).Type;
        if (t != T::NoEvent) out.push_back(t);
    }
    return out;
}

}  // namespace

TEST(BulletEmitterTimeline, OneRequestFiresTheWholeSequenceEachFireAfterItsWait) {
    // Times in powers of two keep the sums exact: steps of 1/64 s, waits of 4/64 s.
    PatternRig rig({Pattern({0, 0.0625f, 0.0625f})});
    auto e = rig.Make();
    std::vector<int> fireSteps;
    // Only step 0 asks to fire. Thirty steps go far beyond the last expected fire, so a sequence
    // that wrongly started again would add entries.
    for (int i = 0; i < 30; ++i)
        if (rig.Step(*e, i == 0, 0.015625f).Type != T::NoEvent) fireSteps.push_back(i);
    // The first fires at once (its step's 1/64 s kept in the clock); each next after its own wait.
    EXPECT_EQ(fireSteps, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(rig.PlayerPool().Count(), 3);
    EXPECT_FALSE(e->IsFiring());
}

TEST(BulletEmitterTimeline, AWaitShorterThanTheStepFiresOncePerStepAndCarriesTheOvershoot) {
    PatternRig rig({Pattern({0.1f})});
    auto e = rig.Make();
    for (int i = 0; i < 4; ++i) {
        const EmitterResult r = rig.Step(*e, true, 0.25f);
        EXPECT_EQ(r.Type, T::Fired) << "step " << i;
        // The pattern has a single fire, so each fire is also the start of a new sequence.
        EXPECT_TRUE(r.NewSequence);
    }
    EXPECT_EQ(rig.PlayerPool().Count(), 4);
    // Full clock 0.1 plus four steps of 0.25, four waits of 0.1 taken out.
    EXPECT_NEAR(e->CurrentFireTime, 0.1f + 4 * 0.25f - 4 * 0.1f, 1e-5f);
}

TEST(BulletEmitterTimeline, BurstResultsFollowTheCycle) {
    struct Case {
        int Cycle;
        std::vector<T> Expected;
    };
    // The last fire of a burst reports FinishedBurst even when it is also the first, so a cycle of
    // 1 never reports a start and a cycle of 2 has no plain Fired.
    for (const Case& c : {Case{3, {T::StartedBurst, T::Fired, T::FinishedBurst}}, Case{1, {T::FinishedBurst}},
                          Case{2, {T::StartedBurst, T::FinishedBurst}}}) {
        PatternRig rig({Pattern({0.05f}, 1, 1.0f, c.Cycle)});
        auto e = rig.Make();
        // Asking once is enough: the burst runs to its end; the pause then keeps it from starting again.
        std::vector<bool> requests(40, false);
        requests[0] = true;
        EXPECT_EQ(Results(rig, *e, requests), c.Expected) << "cycle " << c.Cycle;
        EXPECT_FALSE(e->IsFiring());
        EXPECT_EQ(Results(rig, *e, std::vector<bool>(10, true)), std::vector<T>{}) << "the pause must refill first";
    }
}

TEST(BulletEmitterTimeline, NewSequenceMarksTheStartOfEachBurstOnly) {
    PatternRig rig({Pattern({0, 0.05f}, 1, 0.5f, 2)});
    auto e = rig.Make();
    int newSequences = 0, fires = 0;
    for (int i = 0; i < 30; ++i) {
        const EmitterResult r = rig.Step(*e, i == 0);
        // Both sums add bools as 0 or 1, so they count the steps on which the thing happened.
        fires += r.Type != T::NoEvent;
        newSequences += r.NewSequence;
    }
    EXPECT_EQ(fires, 4);  // two passes of two fires
    // The second pass of the two fires belongs to the same burst and must not raise the flag
    // again.
    EXPECT_EQ(newSequences, 1);
}

TEST(BulletEmitterTimeline, CancelAttackRewindsWithFullClocks) {
    PatternRig rig({Pattern({0, 0.5f, 0.5f})});
    auto e = rig.Make();
    rig.Step(*e, true);
    // The cancel proves something only if a sequence is under way, here waiting 0.5 s for its
    // second fire.
    ASSERT_TRUE(e->IsFiring());
    e->CancelAttack();
    EXPECT_FALSE(e->IsFiring());
    EXPECT_EQ(e->CurrentFire, 0);
    // Had the cancel left the sequence where it was, this step would still be waiting for the
    // second fire.
    EXPECT_EQ(rig.Step(*e, true).Type, T::Fired) << "fires again at once";
}

TEST(BulletEmitterTimeline, AnEmitterWithoutPatternDoesNothing) {
    PatternRig rig({Pattern({0})});
    // The rig does hold a pattern, so it is the index -1 that leaves this emitter without one, not
    // an empty list.
    BulletEmitter none(-1, HitSource{}, rig.EServices);
    EXPECT_EQ(rig.Step(none, true).Type, T::NoEvent);
    EXPECT_FALSE(none.HasSpawnable());
    EXPECT_TRUE(none.IsManual());
}

TEST(BulletEmitterBullets, OneFireSharesItsNumberAndTheNextFireGetsTheNext) {
    PatternRig rig({Pattern({0.1f}, 3)});
    auto e = rig.Make();
    // Step and wait are both 0.1, so two steps give two fires of three bullets: indices 0 to 2 and
    // 3 to 5.
    rig.Step(*e, true, 0.1f);
    rig.Step(*e, true, 0.1f);
    ASSERT_EQ(rig.PlayerPool().Count(), 6);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rig.PlayerPool().At(k).FireID, rig.PlayerPool().At(0).FireID);
    // The numbers are compared with the first bullet's and not with a constant, so the test does
    // not depend on where the numbering starts.
    for (int k = 3; k < 6; ++k) EXPECT_EQ(rig.PlayerPool().At(k).FireID, rig.PlayerPool().At(0).FireID + 1);
}

TEST(BulletEmitterBullets, OnlyTheFirstBulletOfAFireCarriesTheMoney) {
    PatternRig rig({Pattern({0}, 3)});
    auto e = rig.Make();
    rig.Step(*e, true, PatternRig::Step60, {1, 0}, {}, 7);
    ASSERT_EQ(rig.PlayerPool().Count(), 3);
    // The first bullet gets the whole 7; if all three carried it, one fire would be worth 21.
    EXPECT_EQ(rig.PlayerPool().At(0).Money, 7);
    EXPECT_EQ(rig.PlayerPool().At(1).Money, 0);
    EXPECT_EQ(rig.PlayerPool().At(2).Money, 0);
}

TEST(BulletEmitterBullets, ASpawnPointInAWallMovesToTheSafePointOnlyWhenOneIsGiven) {
    PatternRig rig({Pattern({0})});
    rig.WallAtX(100);  // the emitter stands inside the wall column
    struct Case {
        Vector2 Safe;
        bool WithRoom;
        Vector2 Expected;
    };
    // Moving needs both a room, to find the wall in, and a safe point other than zero. With either
    // missing, the bullet starts at the emitter's own place, inside the wall.
    for (const Case& c : {Case{{40, 40}, true, {40, 40}}, Case{{}, true, {100, 100}}, Case{{40, 40}, false, {100, 100}}}) {
        // The cases share one pool, so without emptying it At(0) would still be the first case's
        // bullet.
        rig.PlayerPool().Clean();
        auto e = rig.Make();
        rig.Step(*e, true, PatternRig::Step60, {1, 0}, {}, 0, c.Safe, c.WithRoom ? rig.TheRoom.get() : nullptr);
        ASSERT_EQ(rig.PlayerPool().Count(), 1);
        EXPECT_EQ(rig.PlayerPool().At(0).Position, c.Expected);
    }
}

TEST(BulletEmitterAim, DirectionsFollowTheFireKind) {
    struct Case {
        EmitterFireDirection Direction;
        Vector2 Origin;
        Vector2 Expected;
    };
    const Vector2 player{100, 160};  // straight below the emitter at (100, 100)
    // The shooter aims at (1, 0) in each case, so only Unidirectional may give that. The two kinds
    // that use the origin must also bring it to length one: (0, -4) becomes (0, -1).
    for (const Case& c : {Case{EmitterFireDirection::Unidirectional, {0, 0}, {1, 0}},
                          Case{EmitterFireDirection::Omnidirectional, {0, -4}, {0, -1}},
                          Case{EmitterFireDirection::PlayerDirection, {0, 0}, {0, 1}},
                          Case{EmitterFireDirection::StaticOmnidirectional, {-3, 0}, {-1, 0}},
                          Case{EmitterFireDirection::ForcedPlayerDirection, {0, 0}, {0, 1}}}) {
        EmitterModel m = Pattern({0});
        m.Origins = {c.Origin};
        m.Fires[0].Direction = c.Direction;
        // The model differs from case to case, and the rig is built from it, so each case needs a
        // new rig.
        PatternRig rig({m});
        auto e = rig.Make();
        rig.Step(*e, true, PatternRig::Step60, {1, 0}, player);
        ASSERT_EQ(rig.PlayerPool().Count(), 1) << int(c.Direction);
        const Vector2 d = rig.PlayerPool().At(0).Direction;
        EXPECT_NEAR(d.X, c.Expected.X, 1e-5f) << int(c.Direction);
        EXPECT_NEAR(d.Y, c.Expected.Y, 1e-5f) << int(c.Direction);
    }
}

TEST(BulletEmitterAim, XSymmetryStartsAHalfTurnFurtherAndTurnsTheOtherWayWhenAimingRight) {
    EmitterModel m = Pattern({0.1f});
    m.RotationSpeed = 2;
    m.RotationSymmetryType = EmitterRotationType::XSymmetry;
    PatternRig rig({m});
    auto left = rig.Make(), right = rig.Make();
    rig.Step(*left, true, 0.05f, {-1, 0});
    rig.Step(*right, true, 0.05f, {1, 0});
    // The first step sets the starting angle and does not turn yet: the left emitter is still at 0
    // although its speed is 2.
    EXPECT_FLOAT_EQ(left->CurrentRotation(), 0);
    EXPECT_NEAR(right->CurrentRotation(), 3.14159265f, 1e-6f);
    EXPECT_FLOAT_EQ(left->CurrentRotationSpeed(), 2);
    EXPECT_FLOAT_EQ(right->CurrentRotationSpeed(), -2);
    // The next active step advances each its own way.
    rig.Step(*left, true, 0.05f, {-1, 0});
    rig.Step(*right, true, 0.05f, {1, 0});
    // A speed of 2 over 0.05 s is 0.1 of a radian, added on the left and taken from the half turn
    // on the right.
    EXPECT_NEAR(left->CurrentRotation(), 0.1f, 1e-6f);
    EXPECT_NEAR(right->CurrentRotation(), 3.14159265f - 0.1f, 1e-5f);
}

namespace {
// Stands at a fixed place with a quarter turn, so that its direction cannot be mistaken for the
// shooter's (1, 0).
class Mount final : public IParticleEmitterMount {
public:
    Vector2 DrawingPosition() const override { return {50, 60}; }
    float DrawingRotation() const override { return 1.5707964f; }  // turned to face down
};
}  // namespace

TEST(BulletEmitterAim, AMountedUnidirectionalWeaponAimsAlongTheMountNotTheShooter) {
    PatternRig rig({Pattern({0})});
    Mount boss;
    BulletEmitter e(0, {4, 0}, 0, "gun", HitSource{HitSourceType::Boss, 0, nullptr}, rig.EServices);
    // The emitter receives a pointer to the mount, so the mount is declared first and outlives it.
    // Attaching has to come before the step that fires.
    e.AttachBoss(&boss);
    rig.Step(e, true, PatternRig::Step60, {1, 0});
    ASSERT_EQ(rig.PlayerPool().Count(), 1);
    const Bullet& b = rig.PlayerPool().At(0);
    EXPECT_NEAR(b.Direction.X, 0, 1e-5f);
    EXPECT_NEAR(b.Direction.Y, 1, 1e-5f);
    EXPECT_NEAR(b.Position.X, 50, 1e-4f);  // the relative position turned with the boss
    // A quarter turn takes the relative (4, 0) to (0, 4), and 60 + 4 = 64. An unturned offset
    // would have given (54, 60).
    EXPECT_NEAR(b.Position.Y, 64, 1e-4f);
}

TEST(BulletEmitterSounds, ALimitedPatternLetsEachBulletSoundPlayOnceUntilTheFireEnds) {
    EmitterModel m = Pattern({0, 0.5f});
    m.LimitSound = true;
    PatternRig rig({m});
    auto e = rig.Make();
    // Asking uses up the permission, so the order of these calls matters. The two sounds are
    // counted apart: spending one leaves the other available.
    EXPECT_TRUE(e->CanPlayInvertion());
    EXPECT_FALSE(e->CanPlayInvertion());
    EXPECT_TRUE(e->CanPlayAirContact());
    EXPECT_FALSE(e->CanPlayAirContact());
    // The loop must last beyond the second fire's 0.5 s wait, because the sounds are released by
    // the firing and not by time alone.
    for (int i = 0; i < 40; ++i) rig.Step(*e, i == 0);  // one whole sequence
    EXPECT_TRUE(e->CanPlayInvertion()) << "the next fire lets the sounds play again";
    PatternRig free({Pattern({0})});
    auto unlimited = free.Make();
    EXPECT_TRUE(unlimited->CanPlayInvertion());
    EXPECT_TRUE(unlimited->CanPlayInvertion());
}

TEST(BulletEmitterSpawnable, EnemiesReleasedByItsBulletsArePreparedUnlessTheyFireThatBullet) {
    std::vector<BulletModel> bullets = {Plain(), Plain(), Plain()};
    bullets[1].Properties.EnemySpawnCount = 1;
    bullets[1].Properties.EnemySpawnSize = EnemySize::Small;
    bullets[1].Properties.EnemySpawnId = 4;
    bullets[1].Properties.MaxEnemySpawn = 3;
    // Copies the whole block, so the two releasing bullets differ only in the enemy id and the
    // different outcome must come from that.
    bullets[2].Properties = bullets[1].Properties;
    bullets[2].Properties.EnemySpawnId = 5;  // this one fires the bullet that releases it
    EmitterModel releases = Pattern({0});
    // Bullet 1 is listed twice on purpose: adding up its largest count per entry would prepare 6
    // enemies instead of 3.
    releases.Fires[0].Properties = {{1, 0}, {1, 0}, {2, 0}};
    EmitterModel fifthsGun = Pattern({0});
    fifthsGun.Fires[0].Properties = {{2, 0}};
    PatternRig rig({releases, fifthsGun}, bullets);
    rig.Templates.Weapons[{EnemySize::Small, 4}] = {-1, -1};
    // Enemy 5 carries pattern 1, which fires bullet 2, which releases enemy 5 again. Preparing
    // copies along that circle would have no natural end, so none is expected.
    rig.Templates.Weapons[{EnemySize::Small, 5}] = {1, -1};
    auto e = rig.Make(0);
    EXPECT_EQ(e->CountSpawn(EnemySize::Small, 4), 3) << "at most the largest count, not one set per bullet";
    EXPECT_EQ(e->CountSpawn(EnemySize::Small, 5), 0);
    EXPECT_EQ(e->SpawnableCount(), 3);
    std::shared_ptr<IEnemy> taken = e->GetSpawnable(EnemySize::Small, 4);
    ASSERT_NE(taken, nullptr);
    // The copy taken has to be brought to life before counting, since the count covers the copies
    // that are free: 3 less 1 leaves 2.
    taken->InitGameplay(true, nullptr, false);
    EXPECT_EQ(e->CountSpawn(EnemySize::Small, 4), 2) << "a live copy is no longer available";
}

// The count of copies comes from a file: however large, no more are built than can ever be alive together.
TEST(BulletEmitterSpawnable, AnAbsurdCountOfCopiesBuildsNoMoreThanCanLiveTogether) {
    // The limit itself, one above it and the largest int: the last would show a count that
    // overflows or a loop that builds every copy asked for.
    for (int32_t max : {MaxCarriedEnemies, MaxCarriedEnemies + 1, INT32_MAX}) {
        std::vector<BulletModel> bullets = {Plain(), Plain()};
        bullets[1].Properties.EnemySpawnCount = 1;
        bullets[1].Properties.EnemySpawnId = 4;
        bullets[1].Properties.MaxEnemySpawn = max;
        EmitterModel releases = Pattern({0});
        releases.Fires[0].Properties = {{1, 0}};
        PatternRig rig({releases}, bullets);
        // The bullet's enemy size is left unset above, so this entry and the count below rely on a
        // new bullet's size being Small.
        rig.Templates.Weapons[{EnemySize::Small, 4}] = {-1, -1};
        auto e = rig.Make(0);
        EXPECT_EQ(e->CountSpawn(EnemySize::Small, 4), MaxCarriedEnemies) << max;
    }
}

// A pattern may name bullets the bullet catalog lacks: those are not fired, the others are, and none is a laser.
TEST(BulletEmitterBullets, BulletsTheCatalogLacksAreNotFired) {
    EmitterModel m = Pattern({0});
    // The rig's bullets include 0 but not 7, -1 or the largest int. A missing one comes first, so
    // the emitter must skip it and go on rather than give up the fire.
    m.Fires[0].Properties = {{7, 0}, {0, 0}, {-1, 0}, {0, 0}, {INT32_MAX, 0}};
    PatternRig rig({m});
    // Asked before any firing, because deciding whether a pattern is a laser also means looking up
    // its bullets and must cope with the missing ones.
    EXPECT_FALSE(rig.Emitters[0].IsLaser());
    auto e = rig.Make();
    // The fire still counts as one although three of its five entries have no bullet to launch.
    EXPECT_EQ(rig.Step(*e, true).Type, T::Fired);
    EXPECT_EQ(rig.PlayerPool().Count(), 2);
}

// Waits the catalog loads as stored: below zero or no number, each step still fires at most once.
TEST(BulletEmitterTimeline, AWaitBelowZeroOrOfNoNumberFiresOncePerStep) {
    // A loop that fires for as long as the clock covers the wait would never end with minus
    // infinity, and NaN makes every ordered comparison false. Exactly five bullets after five
    // steps rules out both endless firing and never firing.
    for (float wait : {-1.0f, std::nanf(""), -INFINITY}) {
        PatternRig rig({Pattern({wait})});
        auto e = rig.Make();
        for (int i = 0; i < 5; ++i) rig.Step(*e, true);
        EXPECT_EQ(rig.PlayerPool().Count(), 5) << wait;
    }
}
