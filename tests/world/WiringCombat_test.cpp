// The fight as the game wires it: the combat manager, the bullet pools, the particle rings and the coin pool are
// the game's own singletons, reached through the services the game builds (BulletServices::Game(),
// PlayerServices::Game(), EnemyServices::Game()); each case makes one call and looks where its effect lands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bosses/BossFightFixtures.h"
#include "drops/MoneyManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyHitFixtures.h"
#include "player/PlayerProbe.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletManager.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleManager.h"
#include "state/GameStates.h"
#include "world/LevelPlayer.h"

namespace qv {
namespace {

constexpr float Frame = 1.0f / 60;

// Empties what the cases fill: the fighters, both bullet rings, the particle rings and the coins.
void CleanTheFight() {
    ActiveEnemyPool::Instance().ClearEnemies();
    BulletManager::Instance().Clean();
    ParticleManager::Instance().Clean();
    MoneyManager::Instance().Pool().Clean();
}

// A bullet with no pictures of its own, still, lasting `ttl` seconds (a negative one ends where it is fired).
BulletModel Shot(float ttl, int32_t explosionRange = 0, float damage = 1) {
    BulletModel m;
    BulletProperties& p = m.Properties;
    for (int32_t BulletProperties::*particle :
         {&BulletProperties::WallContactParticle, &BulletProperties::EnemyContactParticle,
          &BulletProperties::AirContactParticle, &BulletProperties::ReboundContactParticle,
          &BulletProperties::ExplosionParticle, &BulletProperties::ExplosionSmokeParticle,
          &BulletProperties::ExplosionSmokeLightParticle, &BulletProperties::TrailParticle,
          &BulletProperties::MuzzleFlash})
        p.*particle = -1;
    p.Scale = 1;
    p.ColliderRadius = 2;
    p.Damage = damage;
    p.ExplosionRange = explosionRange;
    m.TTL = ttl;
    return m;
}

// How many live particles of `model` the ring holds.
int CountLive(const ParticlePool& pool, ParticleType model) {
    const ParticleModel& wanted = ParticleCatalog::Instance()[int32_t(model)];
    int n = 0;
    for (int32_t i = 0; i < pool.ActiveCount(); ++i) n += pool.Live(i).Model == &wanted;
    return n;
}

class WiringCombat : public ::testing::Test {
protected:
    void SetUp() override {
        if (ParticleCatalog::Instance().Count() == 0) ParticleCatalog::Instance().Load();
        ASSERT_GT(ParticleCatalog::Instance().Count(), 0) << "the game's particle catalog";
        CleanTheFight();
    }
    void TearDown() override {
        CleanTheFight();
        GameStates::Instance().Reset(true);
    }

    // The fight boss with a fist on its core, in the game's combat manager and answering to the game's
    // boss world, stepped until its bullet dampener has recovered (a new boss shrugs bullets off at first).
    Boss& BossInPlay() {
        std::unique_ptr<Boss> made = test::MakeFightBoss(_fixtureWorld, 200, 200);
        made->AttackColliders().push_back(test::MakeCollider("fist", BossColliderType::Attack));
        for (size_t a = 0; a < made->ColliderSequences().size(); ++a)
            made->ColliderSequences()[a].push_back(a == test::Outro ? BossSequence()
                                                                     : BossSequence({0}, {BossSequenceItemType::Start}));
        made->AttackTable() = {test::Row(100, {test::AttackA}, {100})};
        made->AltAttackTable() = made->AttackTable();
        made->InitIds();
        made->SetWorld(nullptr);  // the game's
        std::shared_ptr<Boss> boss(std::move(made));
        ActiveEnemyPool::Instance().AddEnemy(boss, static_cast<Room*>(nullptr), false);
        for (int i = 0; i < 40; ++i) boss->Step(Frame, {168, 220}, false, nullptr);
        EXPECT_TRUE(boss->IsVulnerable());
        return *boss;
    }
    static const BossCollider& Core(const Boss& boss) { return *boss.BossColliders()[0]; }
    static const BossCollider& Fist(const Boss& boss) { return *boss.BossColliders()[1]; }

private:
    test::FightWorld _fixtureWorld;  // only while the fixture builds the boss
};

// The drone gun's bullets, lasers and explosions all reach a boss through the combat manager.
TEST_F(WiringCombat, ThePlayersBulletsLasersAndExplosionsHurtABoss) {
    Boss& boss = BossInPlay();
    const Vector2 core = Core(boss).TransformedPosition;
    BulletPool& bullets = BulletManager::Instance().PlayerPool();

    float hp = boss.HP();
    static const BulletModel shot = Shot(1);
    bullets.Add(shot, core, {1, 0}, nullptr, false, 1, 0, BulletAutoSmashType::None, false);
    ActiveEnemyPoolLinks::Game().CheckPlayerBullets(boss);  // the pool's every-step test of a fighter
    EXPECT_LT(boss.HP(), hp) << "a bullet";
    EXPECT_EQ(bullets.Count(), 0) << "the bullet ended on the boss";

    hp = boss.HP();
    BulletEnemyPoolSeam& fighters = *BulletServices::Game().Enemies;
    ASSERT_EQ(fighters.Count(), 1);
    ASSERT_NE(fighters.Enemy(0), nullptr) << "the boss is a target of the bullets";
    ASSERT_EQ(fighters.Enemy(0), boss.AsBulletTarget());
    EXPECT_TRUE(fighters.Enemy(0)->HitByLaser(2, 0, 0, {1, 0}));
    EXPECT_LT(boss.HP(), hp) << "a laser";

    hp = boss.HP();
    static const BulletModel blast = Shot(-1, 24, 3);
    bullets.Add(blast, core + Vector2(16, 0), {1, 0}, nullptr, false, 2, 0, BulletAutoSmashType::None, false);
    EXPECT_LT(boss.HP(), hp) << "an explosion";
}

// The special attack's series reaches every fighter the player's attacks see, enemies and bosses alike: each
// strike adds to what the release will take, and the release hurts. The player sees the fighters in the pool's
// slot order, a boss in its own slot and no empty ones: a lone boss is one fighter (the aimed series needs two),
// and the skipped weak spots follow the hits of the fighters before it.
TEST_F(WiringCombat, TheSpecialAttackHurtsEnemiesAndBosses) {
    Boss& boss = BossInPlay();
    const std::span<IPlayerTarget* const> alone = PlayerServices::Game().Combat->Enemies();
    EXPECT_EQ(std::vector<IPlayerTarget*>(alone.begin(), alone.end()),
              std::vector<IPlayerTarget*>{boss.AsPlayerTarget()}) << "a lone boss counts once";
    EnemyRecord record = test::SmallRecord();
    record.EmitterModelId = record.AltEmitterModelId = -1;
    std::shared_ptr<Enemy> enemy = Enemy::Copy(record, 0, {150, 120}, true);
    enemy->InitGameplay(true, nullptr, false);
    ActiveEnemyPool::Instance().AddEnemy(enemy, static_cast<Room*>(nullptr), false);

    const std::span<IPlayerTarget* const> listed = PlayerServices::Game().Combat->Enemies();
    const std::vector<IPlayerTarget*> targets(listed.begin(), listed.end());
    ASSERT_EQ(targets, (std::vector<IPlayerTarget*>{boss.AsPlayerTarget(), enemy->AsPlayerTarget()}))
        << "the boss in its slot, then the enemy";
    const float bossLife = boss.Life();
    const float bossHP = boss.HP(), enemyHP = enemy->HP();
    for (IPlayerTarget* t : targets) t->PrepareSpecial();
    for (IPlayerTarget* t : targets) t->HitBySpecial();
    EXPECT_LT(boss.Life(), bossLife) << "the boss's bar shows the strike at once";
    for (IPlayerTarget* t : targets) t->FinishSpecial(Frame);

    test::EnemyHitRig rig;
    for (int i = 0; i < 3; ++i) {
        boss.Step(Frame, {168, 220}, false, nullptr);
        rig.Step(*enemy);
    }
    EXPECT_LT(boss.HP(), bossHP) << "the release hurts the boss";
    EXPECT_LT(enemy->HP(), enemyHP) << "the release hurts the enemy";
}

// Explosions draw their smoke ring and blast fill with the catalog's frame widths.
TEST_F(WiringCombat, AnExplosionShowsItsSmokeAndBlasts) {
    const BulletParticleShapes& shapes = *BulletServices::Game().ParticleShapes;
    for (ParticleType p : {ParticleType::ExplosionCenter, ParticleType::ExplosionSmokeDark, ParticleType::FlameExplosion})
        EXPECT_GT(shapes.FrameWidth(int32_t(p)), 0) << ParticleTypeNames[size_t(p)];
    EXPECT_EQ(shapes.FrameWidth(-1), 0);
    EXPECT_EQ(shapes.FrameWidth(ParticleCatalog::Instance().Count()), 0);

    static const BulletModel blast = [] {
        BulletModel m = Shot(-1, 40);
        m.Properties.ExplosionParticle = int32_t(ParticleType::ExplosionCenter);
        m.Properties.ExplosionSmokeParticle = int32_t(ParticleType::ExplosionSmokeDark);
        return m;
    }();
    BulletManager::Instance().PlayerPool().Add(blast, {160, 120}, {1, 0}, nullptr, false, 3, 0,
                                               BulletAutoSmashType::None, false);
    const ParticlePool& weapons = ParticleManager::Instance().WeaponPool();
    EXPECT_GT(CountLive(weapons, ParticleType::ExplosionCenter), 0);
    EXPECT_GT(CountLive(weapons, ParticleType::ExplosionSmokeDark), 0);
}

// A boss's fist that stands still hurts only where it stands: its sweep starts from where it was last step.
TEST_F(WiringCombat, AStillBossFistDoesNotHurtFarAway) {
    Boss& boss = BossInPlay();
    const BossCollider& fist = Fist(boss);
    ASSERT_TRUE(fist.IsActive);
    ASSERT_LT(Vector2::Distance(fist.PreviousTransformedPosition, fist.TransformedPosition), 2) << "it stood still";
    // On the line from the room's corner to the fist, far from both.
    const Vector2 at = fist.TransformedPosition * 0.5f;
    ASSERT_GT(Vector2::Distance(at, fist.TransformedPosition), 60);
    LevelPlayer player(at);
    const int hp = GameStates::Instance().PlayerHP();
    player.Model().TouchEnemies();
    EXPECT_EQ(GameStates::Instance().PlayerHP(), hp);
}

// What the player makes lands in the game's particle rings.
TEST_F(WiringCombat, ThePlayersParticlesReachTheRings) {
    LevelPlayer player({100, 100});
    ColliderGrid open{};
    open.fill(ColliderType::Empty);
    player.Model().Land(false, false, open, nullptr);
    EXPECT_EQ(CountLive(ParticleManager::Instance().CommonPool(), ParticleType::Landing), 1) << "landing dust";

    // The smash dash's recharge ends with its mark (and the recharged sound with it).
    PlayerProbe::SetSmashDashCooldown(player.Model(), 0.01f);
    PlayerProbe::RechargeSmashDash(player.Model(), Frame);
    EXPECT_EQ(CountLive(ParticleManager::Instance().CommonPool(), ParticleType::SmashDashCooldown2), 1);
}

// An enemy that blows itself up pays its whole purse into the game's coin pool and shows its contact explosion.
TEST_F(WiringCombat, AWeaponExplosionDeathDropsItsMoney) {
    EnemyRecord record = test::SmallRecord();
    record.EmitterModelId = record.AltEmitterModelId = -1;
    auto enemy = Enemy::Copy(record, 0, {150, 120}, true);
    ASSERT_GT(enemy->Money(), 0);
    enemy->SetExplodingFromWeapon(true);
    enemy->ForceAppear();  // the blast goes off at once
    EXPECT_EQ(enemy->Money(), 0);
    EXPECT_GT(MoneyManager::Instance().Pool().Count(), 0);
    EXPECT_EQ(CountLive(ParticleManager::Instance().CommonPool(), ParticleType(record.ContactExplosionParticle)), 1);
}

}  // namespace
}  // namespace qv
