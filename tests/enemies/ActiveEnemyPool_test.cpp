// The combat manager's frame: battle end and doors, disposal with the forced appearance of the last hidden
// fighters, the next wave waiting for bullets that carry money, spawner timing and hand-over, and fighters that
// wait for a free slot instead of being dropped.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/ActiveEnemyPool.h"
#include "support/FakeEnemySeams.h"

namespace qv {
namespace {

// Runs an ActiveEnemyPool frame by frame against fakes of its fighters, links, room and player. A
// test sets plain fields on the fakes, calls Step, and reads back counters such as Destroyed,
// Ended and Unlocks to see what the pool decided. The pool is built on the links, while the room
// and player go in with each Update, so a field changed between two steps counts from the next
// one. Tests that follow a battle call InitRoom first, which asks the room for wave 0 at once.
class FakeFighter final : public test::QuietEnemy {
public:
    bool Alive = true, Boss = false, Hiding = false, Exploded = false;
    EnemySize FighterSize = EnemySize::Small;
    int Inits = 0, ForcedAppear = 0, Destroyed = 0, Updates = 0;
    Vector2 At;
    bool IsAlive() const override { return Alive; }
    void SetPosition(Vector2 p) override { At = p; }
    // Alive takes whatever the caller passes, so a fighter initialised with false counts as dead
    // and disposed from then on.
    void InitGameplay(bool alive, Room*, bool) override {
        ++Inits;
        Alive = alive;
    }
    void LoadAssets() override {}
    Vector2 Position() const override { return At; }
    bool IsBoss() const override { return Boss; }
    EnemySize Size() const override { return Boss ? EnemySize::Boss : FighterSize; }
    bool IsDisposed() const override { return !Alive; }
    // An ordinary fighter has exploded as soon as it is dead, but a boss only when the test says
    // so. That lets a boss be exploded while IsAlive still answers true.
    bool HasExploded() const override { return Boss ? Exploded : !Alive; }
    bool IsHiding() const override { return Alive && Hiding; }
    // Hiding is left as it was, so the counter shows that the call came and not that the fighter
    // came out.
    void ForceAppear() override { ++ForcedAppear; }
    void ForceDestroy() override {
        ++Destroyed;
        Alive = false;
    }
};

// The answers leave the doors and the tutorial open by default, so that whatever holds a battle or
// a door back in a test is a field the test set itself.
class FakeLinks final : public ActiveEnemyPoolLinks {
public:
    int TilesetValue = 0;
    bool MoneyBullets = false, EnemyBullets = false;
    int Ended = 0, Seen = 0;
    int Tileset() const override { return TilesetValue; }
    bool InPostGameWaveChallenge() const override { return false; }
    void RegisterSeen(EnemySize, int) override { ++Seen; }
    bool BulletsCarryMoneyOrEnemy() const override { return MoneyBullets; }
    bool EnemyBulletsAlive() const override { return EnemyBullets; }
    void CheckPlayerBullets(IEnemy&) override {}
    void EndBattle() override { ++Ended; }
    bool CanUnlockDoor() const override { return true; }
    bool IsTutorialRoomFinished() const override { return true; }
    void FinishTutorialWave(int) override {}
    void AddPendingMoney(int) override {}
    void AddPendingSkillPoints(int) override {}
    int BossSkillPoint(int) const override { return 0; }
};

class ScriptedRoom final : public PoolRoom {
public:
    // Set by hand and not worked out from the fighters in the pool: a test that wants the room
    // cleared has to say so, even when fighters it added are still alive.
    bool Cleared = false, Chest = false;
    RoomType RoomKind = RoomType::Normal;
    int32_t RoomId = 0;
    int Unlocks = 0;
    std::vector<int> WavesAsked;
    int NextWave = -1;
    Room* Real() override { return nullptr; }
    bool IsRoomCleared() const override { return Cleared; }
    RoomType Type() const override { return RoomKind; }
    int32_t Id() const override { return RoomId; }
    bool HasActivableChest() const override { return Chest; }
    void UnlockDoors() override { ++Unlocks; }
    // The request is noted before it is answered, so WavesAsked also shows requests that led to no
    // new wave. Wave 0 answers 0; each later one answers NextWave, which is -1 until a test
    // changes it.
    int InitEnemyWave(int wave, Vector2, bool) override {
        WavesAsked.push_back(wave);
        return wave == 0 ? 0 : NextWave;
    }
    int InitBossPhase(int, Vector2, bool) override { return -1; }
    // Handing start back unchanged means that the timed sequence makes no progress in these tests.
    int TrySpawnTimedSquence(float, int start, Vector2) override { return start; }
};

class StillPlayer final : public IEnemyPlayer {
public:
    Vector2 At;
    Vector2 Position() const override { return At; }
    bool IsSpecialAttacking() const override { return false; }
    bool Hit(HitSource) const override { return false; }
};

const SpawnerSounds Silent{nullptr, nullptr};

class ActiveEnemyPoolTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeFighter> Fighter(bool boss = false) {
        auto f = std::make_shared<FakeFighter>();
        f->Boss = boss;
        return f;
    }
    void Step(float dt = 1.0f / 60) { pool.Update(dt, room, player); }

    // Members are built in the order they are declared, and the pool is built from links, so links
    // has to stay above it. The pool reads this same object later on, which is why a test can
    // change its fields between steps.
    FakeLinks links;
    ScriptedRoom room;
    StillPlayer player;
    ActiveEnemyPool pool{links, Silent};
};

TEST_F(ActiveEnemyPoolTest, NextWaveWaitsForBulletsCarryingMoneyOrEnemies) {
    pool.InitRoom(room, false);
    ASSERT_EQ(room.WavesAsked, (std::vector<int>{0}));
    links.MoneyBullets = true;
    Step();
    EXPECT_EQ(room.WavesAsked.size(), 1u);
    links.MoneyBullets = false;
    // Set only now, so that the second request, once the bullets are gone, is the one that moves
    // the pool on to wave 1.
    room.NextWave = 1;
    Step();
    EXPECT_EQ(room.WavesAsked, (std::vector<int>{0, 1}));
    EXPECT_EQ(pool.CurrentWave(), 1);
}

TEST_F(ActiveEnemyPoolTest, BossRoomDestroysTheRestOnceTheBossHasExploded) {
    room.RoomKind = RoomType::Boss;
    pool.InitRoom(room, false);
    auto boss = Fighter(true), minion = Fighter();
    pool.AddEnemy(boss, nullptr, false);
    pool.AddEnemy(minion, nullptr, false);
    room.Cleared = true;  // the room's lists no longer hold a living fighter
    // Alive stays true on the boss; the explosion alone has to set off the clearing of the rest.
    boss->Exploded = true;
    Step();
    EXPECT_EQ(minion->Destroyed, 1);
    EXPECT_EQ(boss->Destroyed, 0);
    EXPECT_EQ(links.Ended, 1);  // the same frame
    EXPECT_EQ(room.Unlocks, 1);
}

TEST_F(ActiveEnemyPoolTest, DoorsOfTheLastWorldsBossRoomWaitForEnemyBulletsExceptInTheGreedRoom) {
    // The first case alone keeps the doors shut. Each of the others changes one thing from it, the
    // room, the bullets or the tileset, and that one change is enough to open them.
    struct Case {
        int tileset, roomId;
        bool bullets;
        int unlocks;
    } cases[] = {{7, 3, true, 0}, {7, 29, true, 1}, {7, 3, false, 1}, {5, 3, true, 1}};
    for (const Case& c : cases) {
        // New links, room and pool for each case, so that an unlock counted in one case can't show
        // up in the next.
        FakeLinks l;
        l.TilesetValue = c.tileset;
        l.EnemyBullets = c.bullets;
        ScriptedRoom r;
        r.RoomKind = RoomType::Boss;
        r.RoomId = c.roomId;
        r.Cleared = true;
        ActiveEnemyPool p(l, Silent);
        p.InitRoom(r, false);
        p.Update(0.016f, r, player);
        EXPECT_EQ(r.Unlocks, c.unlocks) << c.tileset << " " << c.roomId << " " << c.bullets;
    }
}

TEST_F(ActiveEnemyPoolTest, ChallengeWithAnActivableChestUnlocksWithoutEndingTheBattle) {
    room.RoomKind = RoomType::Challenge;
    room.Chest = true;
    room.Cleared = true;
    pool.InitRoom(room, false);
    Step();
    EXPECT_EQ(links.Ended, 0);
    EXPECT_EQ(room.Unlocks, 1);
}

TEST_F(ActiveEnemyPoolTest, TheLowestOfTheLastHiddenFightersIsForcedOut) {
    pool.InitRoom(room, false);
    auto visible = Fighter(), hiddenA = Fighter(), hiddenB = Fighter();
    // Neither hidden fighter is given a place, so the lowest is the one added first, hiddenA. The
    // dead visible fighter is disposed of and hiddenA forced out within the same step.
    hiddenA->Hiding = hiddenB->Hiding = true;
    pool.AddEnemy(hiddenA, nullptr, false);
    pool.AddEnemy(hiddenB, nullptr, false);
    pool.AddEnemy(visible, nullptr, false);
    visible->Alive = false;
    Step();
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(hiddenA->ForcedAppear, 1);
    EXPECT_EQ(hiddenB->ForcedAppear, 0);
}

TEST_F(ActiveEnemyPoolTest, SpawnerWaitsByThePlayersNearnessThenHandsOverAtFrameEight) {
    pool.InitRoom(room, false);
    auto f = Fighter();
    f->At = {100, 100};
    player.At = {100 + 67.2f, 100};
    pool.AddSpawner(f, player.At);
    ASSERT_EQ(pool.SpawnerCount(), 1);
    EXPECT_NEAR(pool.SpawnerAt(0).TimeLeft(), 0.75f, 1e-3f);
    // Waiting: frames cycle 0 to 3.
    const float dt = 0.01f;
    int steps = 0;
    while (pool.SpawnerAt(0).IsWaiting()) {
        Step(dt);
        EXPECT_LT(pool.SpawnerAt(0).Frame(), 4);
        ++steps;
    }
    // The tolerance is just over one step of 0.01 s, since the wait can only end on a whole step.
    EXPECT_NEAR(steps * dt, 0.75f, 0.011f);
    EXPECT_EQ(pool.Count(), 0);
    // The swirl hands the fighter over when frame 8 is reached, and the spawner ends at frame 13.
    int handOver = -1;
    // The limit of 200 steps, 2 s, makes a spawner that gets stuck fail the checks below instead
    // of looping without end.
    for (int i = 0; i < 200 && pool.SpawnerCount() > 0; ++i) {
        Step(dt);
        if (handOver < 0 && pool.Count() == 1) {
            handOver = i;
            // Reading spawner 0 is still valid here, because it outlives the hand-over by some
            // frames.
            EXPECT_EQ(pool.SpawnerAt(0).Frame(), 8);
        }
    }
    EXPECT_GE(handOver, 0);
    EXPECT_EQ(pool.SpawnerCount(), 0);
    EXPECT_EQ(f->Inits, 1);
    EXPECT_EQ(links.Seen, 1);
}

TEST_F(ActiveEnemyPoolTest, FarAwayPlayerSkipsTheWait) {
    auto f = Fighter();
    player.At = {500, 500};
    // No room and no step are needed, as the wait is already fixed when the spawner is added.
    pool.AddSpawner(f, player.At);
    EXPECT_NEAR(pool.SpawnerAt(0).TimeLeft(), 0.0001f, 1e-6f);
}

TEST_F(ActiveEnemyPoolTest, AFullPoolKeepsTheNextFighterWaitingInsteadOfDroppingIt) {
    pool.InitRoom(room, false);
    std::vector<std::shared_ptr<FakeFighter>> fighters;
    for (int i = 0; i < ActiveEnemyPool::MaxEnemies + 1; ++i) {
        fighters.push_back(Fighter());
        pool.AddEnemy(fighters.back(), nullptr, false);
    }
    EXPECT_EQ(pool.Count(), ActiveEnemyPool::MaxEnemies);
    EXPECT_EQ(pool.WaitingCount(), 1u);
    EXPECT_FALSE(pool.IsReallyCleared());
    // Any slot will do. The next step has to both free it and give it to the waiting fighter,
    // which must be initialised once in all, not once on joining the queue and again on entering.
    fighters[4]->Alive = false;
    Step();
    EXPECT_EQ(pool.Count(), ActiveEnemyPool::MaxEnemies);
    EXPECT_EQ(pool.WaitingCount(), 0u);
    EXPECT_EQ(fighters.back()->Inits, 1);
}

TEST_F(ActiveEnemyPoolTest, InterruptedSpawnersParkTheirFighters) {
    auto f = Fighter();
    pool.AddSpawner(f, {});
    pool.ClearSpawners();
    EXPECT_EQ(pool.SpawnerCount(), 0);
    // Fighters start out alive, so this shows that clearing the spawners put it to rest. Left
    // alive, it would be a living fighter that no spawner or slot holds.
    EXPECT_FALSE(f->Alive);
    EXPECT_TRUE(pool.IsReallyCleared());
}

TEST_F(ActiveEnemyPoolTest, BossQueriesAnswerNeutrallyWithoutABoss) {
    // Asked of a pool that has had no room and no fighter yet, so the queries may not count on
    // InitRoom having run.
    EXPECT_EQ(pool.GetBossCatalogId(), -1);
    EXPECT_EQ(pool.GetBossLife(), 0.0f);
    EXPECT_EQ(pool.GetBossPhase(), 0);
    EXPECT_EQ(pool.GetBossName(), "");
}

}  // namespace
}  // namespace qv
