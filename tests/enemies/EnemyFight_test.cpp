// A room's fight from start to end without a window: the real combat manager runs a room's waves of real
// enemies, the sword reaches them through the same view the player's attacks get, each kill drops its money,
// the pool lets the dead go and starts the next wave, and the battle ends once the last wave is beaten.
#include <gtest/gtest.h>

#include "enemies/ActiveEnemyPool.h"
#include "enemies/EnemyHitFixtures.h"

namespace qv {
namespace {

using test::EnemyHitRig;

class RecordingPoolLinks final : public ActiveEnemyPoolLinks {
public:
    int Tileset() const override { return 1; }
    bool InPostGameWaveChallenge() const override { return false; }
    void RegisterSeen(EnemySize, int) override {}
    bool BulletsCarryMoneyOrEnemy() const override { return false; }
    bool EnemyBulletsAlive() const override { return false; }
    void CheckPlayerBullets(IEnemy&) override {}
    void EndBattle() override { ++Ended; }
    bool CanUnlockDoor() const override { return true; }
    bool IsTutorialRoomFinished() const override { return true; }
    void FinishTutorialWave(int) override {}
    void AddPendingMoney(int) override {}
    void AddPendingSkillPoints(int) override {}
    int BossSkillPoint(int) const override { return 0; }
    int Ended = 0;
};

// A room with waves of real enemies copied from one template; cleared once its last wave has come.
class WaveRoom final : public PoolRoom {
public:
    WaveRoom(EnemyHitRig& rig, ActiveEnemyPool& pool, std::vector<int> waves)
        : _rig(rig), _pool(pool), _waves(std::move(waves)) {}
    Room* Real() override { return _rig.Level.get(); }
    bool IsRoomCleared() const override { return _cleared; }
    RoomType Type() const override { return RoomType::Normal; }
    int32_t Id() const override { return 1; }
    bool HasActivableChest() const override { return false; }
    void UnlockDoors() override { ++Unlocks; }
    int InitEnemyWave(int wave, Vector2, bool) override {
        if (wave >= int(_waves.size())) {
            _cleared = true;
            return -1;
        }
        for (int i = 0; i < _waves[size_t(wave)]; ++i) {
            auto e = Enemy::Copy(test::SmallRecord(), 0, {100.0f + 40.0f * float(i), 120}, true, _rig.Services);
            Fighters.push_back(e);
            _pool.AddEnemy(e, _rig.Level.get(), false);
        }
        return wave;
    }
    int InitBossPhase(int, Vector2, bool) override { return -1; }
    int TrySpawnTimedSquence(float, int start, Vector2) override { return start; }

    int Unlocks = 0;
    std::vector<std::shared_ptr<Enemy>> Fighters;

private:
    EnemyHitRig& _rig;
    ActiveEnemyPool& _pool;
    std::vector<int> _waves;
    bool _cleared = false;
};

TEST(EnemyFightTest, ARoomsWavesAreFoughtToTheBattlesEndWithTheirMoneyDropped) {
    EnemyHitRig rig;
    RecordingPoolLinks links;
    ActiveEnemyPool pool{links, SpawnerSounds{nullptr, nullptr}};
    WaveRoom room(rig, pool, {2, 1});
    pool.InitRoom(room, false);
    ASSERT_EQ(pool.Count(), 2);

    uint32_t slash = 1;
    int frames = 0;
    for (; frames < 600 && links.Ended == 0; ++frames) {
        // Every few frames a slash lands on each fighter, as a player's sword passing over them would.
        if (frames % 10 == 0)
            for (int i = 0; i < pool.Count(); ++i)
                if (IPlayerTarget* t = pool.Enemy(i)->AsPlayerTarget()) t->HitBySlash(t->Position() - Vector2(8, 0), slash);
        if (frames % 10 == 0) ++slash;
        pool.Update(1.0f / 60, room, rig.Player);
    }
    EXPECT_EQ(links.Ended, 1) << "the battle ended after " << frames << " frames";
    EXPECT_GE(room.Unlocks, 1) << "the doors open";
    EXPECT_EQ(pool.Count(), 0);
    ASSERT_EQ(room.Fighters.size(), 3u) << "both waves came";
    int worth = 0;
    for (int32_t type : rig.Links.CoinTypes()) worth += CoinValues[type];
    EXPECT_EQ(worth, 3 * test::SmallRecord().Money) << "every fighter's money was dropped";
    for (const auto& f : room.Fighters) EXPECT_FALSE(f->IsAlive());
}

}  // namespace
}  // namespace qv
