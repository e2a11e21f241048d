// The game's own wiring: an enemy in the game's combat manager is what the player's sword and the player's bullets
// find, and a hit through either reaches that enemy.
#include <gtest/gtest.h>

#include "drops/MoneyManager.h"

#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyHitFixtures.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "player/PlayerSeams.h"
#include "projectiles/BulletSeams.h"
#include "state/GameStates.h"

namespace qv {
namespace {

TEST(EnemyWiringTest, TheGamesSwordAndBulletsReachTheCombatManagersEnemies) {
    test::EnemyHitRig rig;
    ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
    pool.ClearEnemies();
    auto enemy = Enemy::Copy(test::SmallRecord(), 0, {150, 120}, true, rig.Services);
    pool.AddEnemy(enemy, static_cast<Room*>(nullptr), false);

    std::span<IPlayerTarget* const> targets = PlayerServices::Game().Combat->Enemies();
    ASSERT_EQ(targets.size(), 1u);
    ASSERT_EQ(targets[0], enemy->AsPlayerTarget());
    EXPECT_TRUE(PlayerServices::Game().World->HasSpecialTarget());
    EXPECT_TRUE(targets[0]->HitBySlash({140, 120}, 1));
    EXPECT_FLOAT_EQ(enemy->HP(), 9 - 3);

    BulletEnemyPoolSeam& bullets = *BulletServices::Game().Enemies;
    ASSERT_EQ(bullets.Count(), 1);
    ASSERT_EQ(bullets.Enemy(0), enemy->AsBulletTarget());
    const size_t sounds = rig.Links.Sounds.size();
    bullets.Enemy(0)->HitByBullet(1, 0, 0, {1, 0}, false, false, 0, 3);
    EXPECT_EQ(rig.Links.Sounds.size(), sounds + 1) << "the bullet's hit reached the enemy";
    pool.ClearEnemies();
}

// The sword's aim prefers the enemies the player can see: an enemy behind a wall is not one of them, whatever the
// enemy's own sight says of it.
TEST(EnemyWiringTest, TheSwordSeesAnEnemyOnlyAlongAClearLine) {
    test::EnemyHitRig rig;
    auto enemy = Enemy::Copy(test::SmallRecord(), 0, {150, 120}, true, rig.Services);
    const IPlayerTarget& target = *enemy->AsPlayerTarget();
    ColliderGrid grid{};
    grid.fill(ColliderType::Empty);
    const Vector2 player{50, 120};
    enemy->UpdateSight(player, grid, 1.0f / 60);
    EXPECT_TRUE(target.IsVisibleToPlayer(WrapSight::Self));

    for (int32_t r = 0; r < ColliderGridHeight; ++r) grid[size_t(r * ColliderGridWidth + 12)] = ColliderType::Wall;
    enemy->UpdateSight(player, grid, 1.0f / 60);
    EXPECT_FALSE(target.IsVisibleToPlayer(WrapSight::Self)) << "a wall at x 96 stands between them";
    EXPECT_FALSE(target.IsVisibleToPlayer(WrapSight::W)) << "no copies outside a warp level";
}

// An enemy's coins fly in the game's coin pool, which credits them where they land.
TEST(EnemyWiringTest, CoinsFlyInTheGamesCoinPool) {
    MoneyPool& pool = MoneyManager::Instance().Pool();
    pool.Clean();
    const int before = pool.Count();
    BulletMoneySeam& coins = *BulletServices::Game().Money;
    for (int32_t type : {1, 2, 3, 4}) coins.Add(type, {100, 100}, {1, 0});
    EXPECT_EQ(pool.Count(), before + 4);
    pool.Clean();
}

// An enemy template may name any pattern: the game's weapon maker gives none for one the emitter catalog lacks.
TEST(EnemyWiringTest, APatternTheEmitterCatalogLacksGivesNoWeapon) {
    if (BulletEmitterCatalog::Instance().Count() == 0) BulletEmitterCatalog::Instance().Load();
    const int32_t count = BulletEmitterCatalog::Instance().Count();
    ASSERT_GT(count, 0);
    const auto& make = EnemyServices::Game().MakeWeapon;
    const HitSource source{HitSourceType::SmallEnemy, 0, nullptr};
    EXPECT_NE(make(0, source), nullptr);
    for (int32_t id : {count, count + 1000, INT32_MAX}) {
        std::unique_ptr<EnemyWeapon> weapon;
        EXPECT_NO_THROW(weapon = make(id, source)) << id;
        EXPECT_EQ(weapon, nullptr) << id;
    }
}

}  // namespace
}  // namespace qv
