// One bullet's step and its end: rebounds, a lifetime of 0 with the turn back, the wrap limit of the wrapping
// worlds, timed actions and their loops, laser segments, and what each kind of ending does.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "BulletFixtures.h"

namespace qv {
namespace {

using test::BulletRig;
using test::Plain;

// Plays single shots through the real pools at a fixed step of a sixtieth of a second and checks
// where they are, how they move and what they leave behind. Each case builds a fresh rig, so no
// bullet, sound or random draw carries over between rows of a table. Most tests step through the
// rig, which supplies the room and, for enemy bullets, the player; those that need neither update
// the pool directly with nulls. The first group follows a bullet while it lives, the second looks
// at the effects of its end on particles, money, enemies and player.
constexpr float Dt = 1.0f / 60.0f;

// Steps the pool until it is empty; the number of steps taken, or -1 when it never empties.
int StepsUntilEmpty(BulletRig& rig, BulletPool& pool, int limit = 600, float dt = Dt) {
    // Steps first and checks after, so the result is the number of the step that emptied the pool,
    // and a pool that was empty from the start gives 1. The default limit of 600 steps is 10
    // seconds.
    for (int k = 1; k <= limit; ++k) {
        rig.Step(pool, dt);
        if (pool.Count() == 0) return k;
    }
    return -1;
}

// At 10 pixels a step the bullet runs between walls at 96 and 200. With 2 rebounds it bounces at
// 200, bounces at 96 and ends at 200 again: two ricochets and one wall contact.
TEST(BulletStep, ReboundsBounceThenTheNextWallEndsTheBullet) {
    for (int rebounds : {0, 1, 2}) {
        BulletModel m = Plain(600, 10);
        m.Properties.Rebounds = rebounds;
        m.Properties.ReboundSound = SoundEvent::WeaponBulletRicochet;
        // Any sound other than the ricochet will do; it only has to keep the count of endings
        // apart from the count of bounces.
        m.Properties.WallContactSound = SoundEvent(1);
        BulletRig rig({m});
        rig.WallAtX(200);
        rig.WallAtX(96);
        rig.Fire(rig.PlayerPool(), 0, {150, 100});
        ASSERT_GT(StepsUntilEmpty(rig, rig.PlayerPool()), 0) << rebounds;
        EXPECT_EQ(rig.Sound.Count(SoundEvent::WeaponBulletRicochet), rebounds);
        EXPECT_EQ(rig.Sound.Count(SoundEvent(1)), 1) << "a wall contact ends it";
    }
}

TEST(BulletStep, AFastBulletStopsAtTheFirstWallPointOfItsPath) {
    BulletModel m = Plain(1200, 10);  // 20 pixels a step
    m.Properties.WallContactParticle = 5;
    BulletRig rig({m});
    rig.WallAtX(200);
    rig.Fire(rig.PlayerPool(), 0, {181, 100});
    rig.Step(rig.PlayerPool());
    ASSERT_EQ(rig.PlayerPool().Count(), 0);
    ASSERT_EQ(rig.Particles.Count(5), 1);
    // The bullet has already left the pool, so the contact particle is what still tells where it
    // stopped.
    const float x = rig.Particles.Log.back().Position.X;
    EXPECT_FLOAT_EQ(x, 199.0f);  // the first point whose circle reaches the wall at 200, not the move's end at 201
}

TEST(BulletStep, LifetimeZeroEndsWhenTheSpeedFallsThroughZero) {
    struct Case {
        float ttl;
        bool autoReverse;
        bool ends;
    } cases[] = {{0, false, true}, {0, true, true}, {10, true, false}};
    // A lifetime of 0 ends at the turn even with AutoReverse set; only the row with a real
    // lifetime is allowed to fly back.
    for (const Case& c : cases) {
        BulletModel m = Plain(60, c.ttl);
        // Each step takes 10 off a speed of 60, so it reaches 0 at the sixth step and is below it
        // at the seventh. Rounding decides between the two, hence the range of 6 to 7 below.
        m.Properties.Acceleration = -600;  // through zero after 0.1 s
        m.Properties.AutoReverse = c.autoReverse;
        m.Properties.AirContactSound = SoundEvent(2);
        BulletRig rig({m});
        rig.Fire(rig.EnemiesPool(), 0, {100, 100});
        int steps = 0;
        // Twelve steps are enough to be well past the turn, and the cap ends the loop for the row
        // whose bullet survives.
        while (rig.EnemiesPool().Count() > 0 && steps < 12) {
            rig.Step(rig.EnemiesPool());
            ++steps;
        }
        if (c.ends) {
            EXPECT_LE(steps, 7) << c.ttl << c.autoReverse;
            EXPECT_GE(steps, 6);
            EXPECT_EQ(rig.Sound.Count(SoundEvent(2)), 1) << "ended in the air";
        } else {
            ASSERT_EQ(rig.EnemiesPool().Count(), 1);
            EXPECT_LT(rig.EnemiesPool().At(0).Direction.X, 0) << "turned back";
            // The turn goes into the direction and the speed stays positive, instead of a negative
            // speed along the old direction.
            EXPECT_GT(rig.EnemiesPool().At(0).Properties.Velocity, 0);
        }
    }
}

TEST(BulletStep, WrappingRoomsLetABulletCrossTwiceAndTheThirdCrossingEndsIt) {
    BulletRig rig({Plain(6000, 10)});  // 100 pixels a step
    rig.World.Wrap = true;
    rig.Fire(rig.PlayerPool(), 0, {300, 100});
    BulletPool& pool = rig.PlayerPool();
    int steps = 0;
    while (pool.Count() > 0 && steps < 20) {
        pool.Update(Dt, nullptr, nullptr);
        ++steps;
        if (pool.Count() > 0) {
            EXPECT_GE(pool.At(0).Position.X, 0);
            // The wrap takes 336 off the position, as 400 becoming 64 shows, so a bullet still
            // alive never lies beyond that.
            EXPECT_LE(pool.At(0).Position.X, 336);
        }
    }
    // 300 -> 400 (64), 164, 264, 364 (28), 128, 228, 328, 428: the third crossing.
    EXPECT_EQ(steps, 8);
    // The same pool serves again, now empty. Without wrapping, 300 plus 100 stays at 400, past the
    // 336 where it was brought back before.
    rig.World.Wrap = false;
    rig.Fire(pool, 0, {300, 100});
    pool.Update(Dt, nullptr, nullptr);
    EXPECT_FLOAT_EQ(pool.At(0).Position.X, 400) << "other worlds do not wrap";
}

TEST(BulletStep, ActionsRunInTurnAndGoToActionLoops) {
    // The lifetime of 0 sets no time limit here, so the bullet lasts through the eight steps.
    BulletModel m = Plain(5, 0);
    BulletAction slow, fast;
    slow.Replace = fast.Replace = true;
    slow.PreserveRotation = fast.PreserveRotation = true;
    slow.ActivationTime = fast.ActivationTime = 0.1f;
    // Both actions start from the model's own values, so speed is the one thing that differs when
    // an action replaces them.
    slow.RefValues = fast.RefValues = m.Properties;
    slow.RefValues.Velocity = 10;
    fast.RefValues.Velocity = 20;
    // With -1 the list simply goes on to the next action; the 0 on the other one jumps back to the
    // first and closes the loop.
    slow.GoToAction = -1;
    fast.GoToAction = 0;
    m.Actions = {slow, fast};
    BulletRig rig({m});
    rig.Fire(rig.EnemiesPool(), 0, {100, 100});
    const Bullet& b = rig.EnemiesPool().At(0);
    std::vector<float> seen;
    for (int k = 0; k < 8; ++k) {
        // Two steps of 0.05 make up one activation time. The first step still shows the model's 5,
        // the second switches to 10, the fourth to 20, and the sixth is back at 10 through the
        // loop.
        rig.EnemiesPool().Update(0.05f, nullptr, nullptr);
        seen.push_back(b.Properties.Velocity);
    }
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 10, 20, 20, 10, 10, 20}));
}

TEST(BulletStep, AnActionThatAddsNothingStillReaimsAlongItsRotation) {
    BulletModel m = Plain(10, 0);
    m.Properties.RotationType = RotationType::Ignore;
    BulletAction turn;
    // Due at once, so the single step below already runs it.
    turn.ActivationTime = 0;
    turn.GoToAction = -1;
    turn.RefValues = m.Properties;
    // The action adds its values to the bullet's. Left at the copied 10, the speed would become 20
    // and the last check would fail.
    turn.RefValues.Velocity = 0;
    turn.RefValues.Rotation = 0;
    // Set after the action took its copy of the properties, and only on the model: the bullet is
    // fired to the right while its rotation points down, so the two disagree until the action
    // runs.
    m.Properties.Rotation = 1.5707964f;  // the sprite's angle: straight down
    m.Actions = {turn};
    BulletRig rig({m});
    rig.Fire(rig.EnemiesPool(), 0, {100, 100}, {1, 0});
    const Bullet& b = rig.EnemiesPool().At(0);
    rig.EnemiesPool().Update(Dt, nullptr, nullptr);
    EXPECT_NEAR(b.Direction.X, 0, 1e-6);
    EXPECT_NEAR(b.Direction.Y, 1, 1e-6);
    EXPECT_FLOAT_EQ(b.Properties.Velocity, 10);
}

TEST(BulletStep, FollowingThePlayerFromThePlayersOwnPositionLeavesNoDirection) {
    BulletModel m = Plain(0, 0);
    BulletAction follow;
    follow.FollowPlayer = true;
    follow.PreserveRotation = true;
    follow.GoToAction = -1;
    follow.RefValues = m.Properties;
    m.Actions = {follow};
    BulletRig rig({m});
    // Bullet and player share one point, so the vector between them has no length and cannot be
    // scaled to a unit direction. The expected result is a plain zero, not a broken number that
    // would spread into the position.
    rig.Fire(rig.EnemiesPool(), 0, rig.Player.At);
    rig.Step(rig.EnemiesPool());
    ASSERT_EQ(rig.EnemiesPool().Count(), 1);
    EXPECT_EQ(rig.EnemiesPool().At(0).Direction, Vector2::Zero());
}

TEST(BulletStep, AnInstantLaserIsContinuedByReflectedSegmentsUpToThree) {
    // The chain is the first beam plus one segment per rebound, up to three in all: 0 gives 1, 1
    // gives 2, and 5 stops at 3.
    for (auto [rebounds, segments] : {std::pair{0, 1}, {1, 2}, {5, 3}}) {
        BulletModel m = Plain(0, 0.5f);
        m.Properties.LaserType = LaserType::Instant;
        m.Properties.Rebounds = rebounds;
        BulletRig rig({m});
        rig.WallAtX(200);
        // The reflection off the wall at 200 flies back past the start, so it needs this second
        // wall to be reflected a third time.
        rig.WallAtX(40);
        Bullet* laser = rig.Fire(rig.PlayerPool(), 0, {100, 100});
        ASSERT_NE(laser, nullptr);
        // One step is enough to build the whole chain. The pointer from Fire stays the first
        // segment, about 100 long from x 100 to the wall at 200.
        rig.Step(rig.PlayerPool());
        EXPECT_EQ(rig.PlayerPool().Count(), segments) << "rebounds " << rebounds;
        EXPECT_NEAR(laser->LaserLenght, 100, 4);
        if (segments > 1) {
            ASSERT_NE(laser->NextLaserSegment(), nullptr);
            EXPECT_LT(laser->NextLaserSegment()->Direction.X, 0);
            EXPECT_EQ(laser->NextLaserSegment()->LaserSegmentId(), 1);
        }
    }
}

// A sustained laser let go (its shooter stops firing) fades with its reflection, in either pool, also when the step
// that follows the let-go is held at no time by a hit-stop: none of its chain is fired anew.
TEST(BulletStep, ASustainedLaserLetGoFadesWithItsWholeChain) {
    BulletModel m = Plain(0, 0.5f);
    m.Properties.LaserType = LaserType::Sustainable;
    m.Properties.Rebounds = 1;
    // Each pool is tried with no held step and with three, because letting go and the first step
    // with time in it need not be next to each other.
    for (auto [enemies, heldSteps] : {std::pair{true, 0}, {false, 0}, {true, 3}, {false, 3}}) {
        BulletRig rig({m});
        BulletPool& pool = enemies ? rig.EnemiesPool() : rig.PlayerPool();
        const std::string row = std::string(enemies ? "enemies'" : "player's") + " pool, " +
                                std::to_string(heldSteps) + " held steps: ";
        rig.WallAtX(200);
        rig.WallAtX(40);
        rig.Player.At = rig.Player.Before = {100, 200};  // out of the beam's way
        Bullet* laser = rig.Fire(pool, 0, {100, 100});
        ASSERT_NE(laser, nullptr);
        // Half a second, as long as the model's lifetime; a sustained beam has to be standing
        // still with its reflection.
        for (int k = 0; k < 30; ++k) rig.Step(pool);
        ASSERT_EQ(pool.Count(), 2) << row << "the beam and its reflection";
        // Only the first segment is told; the reflection has to learn of it through the chain.
        laser->CancelLaser();
        for (int k = 0; k < heldSteps; ++k) rig.Step(pool, 0);
        // Adds up, over 60 steps, the segments that are still of the sustained type. A segment
        // fired anew for just one step would raise it, which a look at the pool at the end would
        // miss.
        int sustained = 0;
        for (int k = 0; k < 60; ++k) {
            rig.Step(pool);
            for (int32_t b = 0; b < pool.Count(); ++b)
                sustained += pool.At(b).Properties.LaserType == LaserType::Sustainable;
        }
        EXPECT_EQ(sustained, 0) << row << "sustained segment-steps after the let-go";
        EXPECT_EQ(pool.Count(), 0) << row << "segments left a second after the let-go";
    }
}

TEST(BulletStep, AnEnemyLaserIsCutAtThePlayer) {
    BulletModel m = Plain(0, 0.5f);
    m.Properties.LaserType = LaserType::Instant;
    BulletRig rig({m});
    rig.WallAtX(300);
    // The player stands 50 pixels along the beam and the wall 200, so a length under 60 can only
    // come from the player.
    rig.Player.At = rig.Player.Before = {150, 100};
    Bullet* laser = rig.Fire(rig.EnemiesPool(), 0, {100, 100});
    ASSERT_NE(laser, nullptr);
    rig.Step(rig.EnemiesPool());
    EXPECT_LT(laser->LaserLenght, 60);
    // Cutting the beam in the step does not hurt anyone; the hit comes from this separate check.
    EXPECT_TRUE(rig.EnemiesPool().CheckHit(rig.Player));
    EXPECT_EQ(rig.Player.Hits.size(), 1u);
    EXPECT_EQ(rig.EnemiesPool().Count(), 1) << "a laser that hits stays";
}

TEST(BulletStep, TheBouncingModIsKeptAsItAlwaysWas) {
    // The mod does not add to the model's rebounds: a model with none gets 1, while a model with 3
    // ends up with 0.
    for (auto [modelRebounds, expected] : {std::pair{0, 1}, {3, 0}}) {
        BulletModel m = Plain(0, 1);
        m.Properties.SupportMods = true;
        m.Properties.Rebounds = modelRebounds;
        BulletRig rig({m});
        // Has to come before the shot, since the rebounds are read right after firing, with no
        // step between.
        rig.States.SetPlayerWeapon(DropWeaponType::BasicShotgun, PlayerWeaponMod::Bouncing, PlayerWeaponMod::None,
                                   PlayerWeaponMod::None);
        rig.Fire(rig.PlayerPool(), 0, {100, 100});
        EXPECT_EQ(rig.PlayerPool().At(0).Properties.Rebounds, expected);
    }
}

// --- Ends by kind of contact --------------------------------------------------------------------------------

struct EndCase {
    const char* name;
    // Runs on a rig that already holds the bullet at (100, 100), and brings about one kind of
    // ending.
    std::function<void(BulletRig&)> end;
    // What should follow: two fragments in the pool, one spawned enemy, a blast. The blast of a
    // smash is expected but does not hurt the player, which the loop below treats apart.
    bool clusters, spawns, explodes;
};

TEST(BulletEnd, EffectsFollowTheKindOfContact) {
    BulletModel m = Plain(0, 10), fragment = Plain(0, 20);  // outlives the parent's long step below
    fragment.Properties.Damage = 0;  // fragments that reach the player in the same walk would blur the count
    BulletProperties& p = m.Properties;
    p.Clustering = 2;
    p.ClusterBulletId = 1;
    p.EnemySpawnCount = 1;
    p.ExplosionRange = 20;
    p.Damage = 2;
    p.FreezeTime = FreezerParam::Short;
    p.ShakeForce = ScreenShakeForce::MediumForce;
    p.ShakeDuration = ScreenShakeDuration::MediumDuration;
    p.IsSmashable = BulletSmashType::Cancellable;
    // Needed for the row that cleans the room, which would otherwise leave the bullet alone.
    p.CleanedAfterRoom = true;
    p.AirContactParticle = 9;
    // The model stands still, so the wall row first gives the live bullet a speed of 600, or 10
    // pixels a step, to reach the wall at 104. The row that runs out of time takes one step of 11
    // seconds, past the bullet's 10 but short of the fragments' 20.
    const EndCase cases[] = {
        {"wall", [](BulletRig& r) { r.WallAtX(104); r.EnemiesPool().At(0).Properties.Velocity = 600; r.Step(r.EnemiesPool()); },
         true, true, true},
        {"player", [](BulletRig& r) { r.Player.At = r.Player.Before = {100, 100}; r.EnemiesPool().CheckHit(r.Player); },
         true, true, true},
        {"out of time", [](BulletRig& r) { r.Step(r.EnemiesPool(), 11); }, true, true, true},
        {"smash", [](BulletRig& r) { r.EnemiesPool().CheckSmash({100, 100}, {1, 0}, 8, Vector2::Zero(), false); },
         false, true, true},
        {"room cleaned", [](BulletRig& r) { r.Manager->CleanRoom(); }, false, true, false},
        {"all destroyed", [](BulletRig& r) { r.EnemiesPool().DestroyAll(true); }, false, false, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        BulletRig rig({m, fragment});
        test::FakeEmitter emitter;
        // More enemies on offer than the model's spawn count of 1, so the single one added comes
        // from the model and not from a shortage.
        emitter.Spawnable = 3;
        rig.Player.At = rig.Player.Before = {110, 100};  // inside the blast, outside the bullet
        rig.Fire(rig.EnemiesPool(), 0, {100, 100}, {1, 0}, 3, &emitter);
        ASSERT_EQ(rig.EnemiesPool().Count(), 1);
        c.end(rig);
        // The parent is gone in each row, so whatever is left in the pool is its fragments.
        EXPECT_EQ(rig.EnemiesPool().Count(), c.clusters ? 2 : 0);
        EXPECT_EQ(rig.Enemies.Added, c.spawns ? 1 : 0);
        int coins = 0;
        // Adds up values, not coins: the 3 may fall as a 2 and a 1 or as three 1s.
        for (int32_t t : rig.Money.Types) coins += t == 2 ? 2 : t == 1 ? 1 : 0;
        EXPECT_EQ(coins, 3) << "money always drops";
        // An enemy bullet's blast hurts the player; a smash passes no player, so the smash only shows it.
        const bool hurts = c.explodes && std::string(c.name) != "smash";
        EXPECT_EQ(rig.Player.Hits.size(), hurts ? 1u : 0u);
        // The freezer gives back the time the game may advance, and 0 means that it is holding.
        EXPECT_EQ(rig.HitStop.Update(Dt), 0.0f) << "hit-stop on every end";
        // The offset is worked out in the update, so it has to run before the shake can be read.
        rig.Shaker.Update(Dt);
        EXPECT_NE(rig.Shaker[int(ScreenShakeType::GameplayScene)], Vector2::Zero());
    }
}

TEST(BulletEnd, AnExplodingBulletThatTouchesThePlayerHurtsOnceThroughItsBlast) {
    BulletModel m = Plain(0, 10);
    m.Properties.ExplosionRange = 16;
    BulletRig rig({m});
    // Fired right on the player, who is then within reach of both the bullet and its blast; two
    // hits would mean that both had counted.
    rig.Fire(rig.EnemiesPool(), 0, rig.Player.At);
    EXPECT_TRUE(rig.EnemiesPool().CheckHit(rig.Player));
    ASSERT_EQ(rig.Player.Hits.size(), 1u);
    // No emitter was passed to Fire, so the hit has no one to name.
    EXPECT_EQ(rig.Player.Hits[0].Type, HitSourceType::None);
}

// The player's gun names no one. Its shots turned into enemy bullets by an enemy's bomb hurt the player as that
// enemy's, so the HP assist, the shield and the second wind stand against them; an enemy's bullet turned by the
// player's blast keeps its own thrower.
TEST(BulletEnd, ShotsTurnedByAnEnemysBlastHurtThePlayerAsThatEnemys) {
    // Stands for the player's gun, whose hit source names nobody; that is the case in which a
    // turned shot needs another name.
    struct Gun final : BulletEmitterSeam {
        HitSource GetHitSource() const override { return {HitSourceType::None, -1, nullptr}; }
        bool CanPlayAirContact() override { return true; }
        bool CanPlayInvertion() override { return true; }
        qv::UnsettlingState UnsettlingState() const override { return qv::UnsettlingState::None; }
        int32_t CountSpawn(EnemySize, int32_t) const override { return 0; }
        std::shared_ptr<IEnemy> GetSpawnable(EnemySize, int32_t) override { return nullptr; }
    } gun;
    test::FakeEmitter thrower;  // a small enemy's
    // The bomb's life is shorter than one step, so it goes off in the first one, while the shot
    // lasts for the rest of the test.
    BulletModel bomb = Plain(0, 0.001f), shot = Plain(0, 10);
    bomb.Properties.ExplosionRange = 20;
    bomb.Properties.ExplosionBulletRepel = true;
    shot.Properties.IsSmashable = BulletSmashType::Smashable;
    shot.Properties.DamageFromSmash = 2;
    const struct {
        const char* name;
        bool enemysBomb;
    } cases[] = {{"an enemy's bomb turns the player's shot", true}, {"the player's bomb turns an enemy's shot", false}};
    for (const auto& c : cases) {
        BulletRig rig({bomb, shot});
        BulletPool& bombs = c.enemysBomb ? rig.EnemiesPool() : rig.PlayerPool();
        BulletPool& shots = c.enemysBomb ? rig.PlayerPool() : rig.EnemiesPool();
        // The shot is 18 pixels from the bomb, inside the range of 20, and the player at 100 is 30
        // away. The casts give both branches of the choice one common pointer type.
        rig.Fire(shots, 1, {112, 100}, {1, 0}, 0, c.enemysBomb ? static_cast<BulletEmitterSeam*>(&gun) : &thrower);
        rig.Fire(bombs, 0, {130, 100}, {1, 0}, 0, c.enemysBomb ? static_cast<BulletEmitterSeam*>(&thrower) : &gun);
        rig.Step(bombs);  // the bomb goes off, out of the player's reach, and turns the shot
        ASSERT_EQ(shots.Count(), 0) << c.name;
        BulletPool& turned = c.enemysBomb ? rig.EnemiesPool() : rig.PlayerPool();
        ASSERT_EQ(turned.Count(), 1) << c.name;
        // Both rows expect the small enemy, for different reasons: the player's shot takes the
        // name of the bomb's thrower, and the enemy's shot keeps its own although the bomb was the
        // gun's.
        EXPECT_EQ(turned.At(0).GetHitSource().Type, HitSourceType::SmallEnemy) << c.name;
        // A shot turned into the player's pool is no threat to the player, so the rest applies to
        // the first row only.
        if (!c.enemysBomb) continue;
        rig.Player.At = rig.Player.Before = turned.At(0).Position;
        EXPECT_TRUE(turned.CheckHit(rig.Player)) << c.name;
        ASSERT_EQ(rig.Player.Hits.size(), 1u) << c.name;
        EXPECT_EQ(rig.Player.Hits[0].Type, HitSourceType::SmallEnemy) << c.name << ": the bomb's thrower hurt the player";
        // The ID that FakeEmitter reports, which shows that the whole source was passed on and not
        // just its type.
        EXPECT_EQ(rig.Player.Hits[0].ID, 3) << c.name;
    }
}

TEST(BulletEnd, APlayerBlastSparesResistingEnemiesAndHitsTheRest) {
    BulletModel m = Plain(0, 0.001f);
    m.Properties.ExplosionRange = 30;
    m.Properties.Damage = 4;
    BulletRig rig({m});
    test::FakeEnemy resisting, plain, far;
    // Both near enemies are 10 pixels from the blast, one on each side, so resistance alone
    // explains why one is spared. The third is 200 away, far outside the range of 30.
    resisting.At = resisting.Before = {110, 100};
    resisting.Resistance = 1;
    plain.At = plain.Before = {90, 100};
    far.At = far.Before = {300, 100};
    // The blast finds its targets through this pool; the test never calls CheckHit itself.
    rig.Enemies.Enemies = {&resisting, &plain, &far};
    rig.Fire(rig.PlayerPool(), 0, {100, 100});
    rig.Step(rig.PlayerPool());
    EXPECT_TRUE(resisting.Hits.empty());
    ASSERT_EQ(plain.Hits.size(), 1u);
    EXPECT_TRUE(plain.Hits[0].IsExplosion);
    EXPECT_LT(plain.Hits[0].Direction.X, 0) << "pushed away from the blast";
    EXPECT_TRUE(far.Hits.empty());
}

TEST(BulletEnd, FlamesOnlyWhereAWallIsClose) {
    BulletModel m = Plain(0, 0.001f);
    m.Properties.ExplosionRange = 40;
    m.Properties.ExplosionFlames = true;
    for (bool wall : {false, true}) {
        BulletRig rig({m});
        // The wall is 20 pixels from the centre, well within the range of 40; without it the room
        // is empty and no flame may appear.
        if (wall) rig.WallAtX(120);
        rig.Fire(rig.PlayerPool(), 0, {100, 100});
        rig.Step(rig.PlayerPool());
        const int flames = rig.Particles.Count(BulletPool::FlameExplosionParticle);
        if (wall) EXPECT_GT(flames, 0);
        else EXPECT_EQ(flames, 0);
    }
}

TEST(BulletEnd, ABulletThatKillsStopsTheOthersTestingThatEnemy) {
    BulletRig rig({Plain(0, 10)});
    test::FakeEnemy enemy;
    // One bullet's damage of 1 is enough to kill, so the two bullets behind it must stay in the
    // pool.
    enemy.KillAfterDamage = 1;
    for (int k = 0; k < 3; ++k) rig.Fire(rig.PlayerPool(), 0, enemy.At);
    // The result is false although a bullet landed, because the enemy died of it; in the next test
    // a hit that the enemy survives gives true.
    EXPECT_FALSE(rig.PlayerPool().CheckHit(enemy));
    EXPECT_EQ(enemy.Hits.size(), 1u);
    EXPECT_EQ(rig.PlayerPool().Count(), 2);
}

TEST(BulletEnd, AResistedBulletBouncesAndSparesThatEnemyAfterwards) {
    BulletRig rig({Plain(100, 10)});
    test::FakeEnemy enemy;
    enemy.Resistance = 1;
    rig.Fire(rig.PlayerPool(), 0, enemy.At);
    EXPECT_TRUE(rig.PlayerPool().CheckHit(enemy));
    EXPECT_TRUE(enemy.Hits.empty());
    ASSERT_EQ(rig.PlayerPool().Count(), 1);
    EXPECT_LT(rig.PlayerPool().At(0).Direction.X, 0) << "thrown back";
    // No step runs between the two checks, so the bullet has had no time to fly clear; it is
    // passed over because it remembers this enemy. The single ricochet below confirms that there
    // was no second bounce.
    EXPECT_FALSE(rig.PlayerPool().CheckHit(enemy)) << "not tested against the enemy it bounced off";
    EXPECT_EQ(rig.Sound.Count(SoundEvent::WeaponBulletRicochet), 1);
}

}  // namespace
}  // namespace qv
