// Firing: models that end at birth, spawning models refused when the emitter's enemies are all carried already,
// and the enemies' slow motion while the player stands still.
#include <gtest/gtest.h>

#include "BulletFixtures.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using test::BulletRig;
using test::Plain;

TEST(BulletAdd, AModelThatEndsAtBirthLeavesOnlyItsEffects) {
    BulletModel m = Plain(0, -1);
    m.Properties.AirContactParticle = 6;
    m.Properties.MuzzleFlash = 7;
    m.Properties.ExplosionRange = 12;
    BulletRig rig({m});
    rig.World.ThePlayer = &rig.Player;
    EXPECT_EQ(rig.Fire(rig.EnemiesPool(), 0, rig.Player.At - Vector2(5, 0), {1, 0}, 2), nullptr);
    EXPECT_EQ(rig.EnemiesPool().Count(), 0);
    EXPECT_EQ(rig.Particles.Count(7), 1);
    EXPECT_EQ(rig.Particles.Count(6), 1);
    EXPECT_EQ(rig.Player.Hits.size(), 1u) << "its blast at the muzzle";
    EXPECT_FALSE(rig.Money.Types.empty());
}

TEST(BulletAdd, SpawningShotsCountTheEnemiesAlreadyInFlight) {
    BulletModel m = Plain(0, 10);
    m.Properties.EnemySpawnCount = 2;
    m.Properties.EnemySpawnId = 1;
    m.Properties.MuzzleFlash = 7;
    BulletRig rig({m});
    test::FakeEmitter emitter;
    emitter.Spawnable = 3;
    rig.Fire(rig.EnemiesPool(), 0, {50, 50}, {1, 0}, 0, &emitter);
    EXPECT_EQ(rig.EnemiesPool().Count(), 1);
    EXPECT_TRUE(rig.EnemiesPool().HasMoneyOrEnemy());
    // The bullets in flight are counted, one each whatever they carry: 3 free less 1 leaves 2, enough.
    rig.Fire(rig.EnemiesPool(), 0, {50, 50}, {1, 0}, 0, &emitter);
    EXPECT_EQ(rig.EnemiesPool().Count(), 2);
    rig.Fire(rig.EnemiesPool(), 0, {50, 50}, {1, 0}, 0, &emitter);  // 3 less 2 leaves 1: refused
    EXPECT_EQ(rig.EnemiesPool().Count(), 2);
    EXPECT_EQ(rig.Particles.Count(7), 3) << "the muzzle flash still shows";
}

TEST(BulletAdd, StillTimeSlowsOnlyTheEnemyBulletsWhileThePlayerStandsStill) {
    BulletRig rig({Plain(60, 10)});
    rig.States.GiveUpgrade(UpgradeType::StillTime, nullptr, nullptr, nullptr, false);
    rig.Player.Still = true;
    rig.Fire(rig.EnemiesPool(), 0, {100, 100});
    rig.Fire(rig.PlayerPool(), 0, {100, 100});
    rig.EnemiesPool().Update(1, nullptr, &rig.Player);
    rig.PlayerPool().Update(1, nullptr, &rig.Player);
    EXPECT_FLOAT_EQ(rig.EnemiesPool().At(0).Position.X, 100 + 60 * GameSettings::StillTimeModifier);
    EXPECT_FLOAT_EQ(rig.PlayerPool().At(0).Position.X, 160);
}

}  // namespace
}  // namespace qv
