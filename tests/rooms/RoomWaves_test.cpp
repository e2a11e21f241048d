// Waves, difficulty and spawning: which designed waves a room plays (seeded), the pick among three waves, how
// waves, boss phases, reinforcements and timed enemies reach the combat manager, and when the battle is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "RoomTestServices.h"

namespace qv {
namespace {

using test::FakeEnemy;
using test::RoomTestServices;
using test::SpawnAt;
using test::TemplateFrom;

// The first seed from which the shared source's first draw satisfies `wanted`.
int32_t SeedWhere(const std::function<bool(Randomizer&)>& wanted) {
    for (int32_t seed = 1;; ++seed) {
        Randomizer twin(seed);
        if (wanted(twin)) return seed;
    }
}
// r must be 0, 1 or 2. For another value no draw of Next(3) could match and the search would not
// end.
int32_t SeedDrawing3(int r) { return SeedWhere([r](Randomizer& t) { return t.Next(3) == r; }); }
int32_t SeedWithBool(bool value) { return SeedWhere([value](Randomizer& t) { return t.NextBool() == value; }); }

// The pick for a draw r, as the first test pins it.
int TablePick(int r, const bool available[3]) {
    if (available[r]) return r;
    return available[(r + 1) % 3] ? (r + 1) % 3 : (r + 2) % 3;
}

class RoomWavesTest : public ::testing::Test {
protected:
    // GameStates is one shared instance, and a test below registers a beaten boss in it. Without a
    // reset before each test, that entry could change which waves a later first-world test plays.
    void SetUp() override { test::ResetGameState(); }

    // Gives a room that has not been copied into a live one. The default texture 2 keeps the
    // first-world rule for wave 2 out of the way; cases that want that rule pass texture 0.
    std::unique_ptr<Room> Template(std::vector<SpawnSequence> base, int32_t texture = 2,
                                   RoomType type = RoomType::Normal) {
        RoomRecord record;
        record.TextureId = texture;
        record.Type = type;
        record.BaseWaves = std::move(base);
        return TemplateFrom(record, live.Services);
    }

    // The designed waves that have an enemy after the pick, in list order.
    static std::vector<int> PlayedWaves(const Room& room) {
        std::vector<int> waves;
        for (size_t i = 0; i < room.CurrentWaveSpawnSequences().size(); ++i)
            if (room.WaveSpawnEnemies()[i]) waves.push_back(room.CurrentWaveSpawnSequences()[i].Wave);
        return waves;
    }

    // Holds the random source, the enemy catalog, the pool and the bullets that the rooms use, and
    // records what they did. GoogleTest builds a new fixture for each test, so the recorded lists
    // start afresh.
    RoomTestServices live;
};

TEST_F(RoomWavesTest, PickWaveTakesTheDrawnWaveElseTheNextInTheCycleElseTheThirdUntested) {
    struct Case {
        bool a, b, c;
        int picked[3];  // for a draw of 0, 1, 2
    };
    // Rows are the availability of waves 0, 1 and 2, then the pick for each draw. In {true, false,
    // true} a draw of 1 moves on to 2. In the last row nothing is available, yet a draw of 0
    // passes 1 and ends on 2, which shows that the third wave is returned without a test.
    const Case cases[] = {
        {true, true, true, {0, 1, 2}},   {false, true, true, {1, 1, 2}}, {true, false, true, {0, 2, 2}},
        {true, true, false, {0, 1, 0}},  {false, false, true, {2, 2, 2}}, {false, true, false, {1, 1, 1}},
        {true, false, false, {0, 0, 0}}, {false, false, false, {2, 0, 1}},
    };
    auto room = Template({});
    for (const Case& c : cases) {
        for (int r = 0; r < 3; ++r) {
            // Reseeded for every check, because PickWave uses up a draw and the next one would no
            // longer be r.
            live.Random.Reseed(SeedDrawing3(r));
            EXPECT_EQ(room->PickWave(c.a, c.b, c.c), c.picked[r]) << c.a << c.b << c.c << " draw " << r;
        }
    }
}

// Each case fixes the first NextBool through the seed, then checks both the waves played and the
// number of draws taken. The second check matters because an extra or missing draw would shift
// every later random choice made from the same seed.
TEST_F(RoomWavesTest, DifficultyPlaysItsBandLeavingOneWaveOutByTheDraw) {
    struct Case {
        const char* name;
        std::vector<int> designed;
        RoomDifficulty difficulty;
        int32_t texture;
        bool draw;  // what the first NextBool gives
        std::vector<int> played;
        int draws;  // NextBool draws taken
    };
    // A band is three wave numbers: 0 to 2 normal, 3 to 5 harder, 6 to 8 easier. For the harder
    // case, wave 5 is the band's last and a false draw drops it, leaving {3, 4}. The first-world
    // {0, 2} case draws true, which plays {2} with texture 2, but with wave 2 held back it plays
    // {0} instead.
    const std::vector<Case> cases = {
        {"full normal band, true skips the middle", {0, 1, 2}, RoomDifficulty::Normal, 2, true, {0, 2}, 1},
        {"full normal band, false skips the last", {0, 1, 2}, RoomDifficulty::Normal, 2, false, {0, 1}, 1},
        {"first and last only, true skips the first", {0, 2}, RoomDifficulty::Normal, 2, true, {2}, 1},
        {"first and last only, false skips the last", {0, 2}, RoomDifficulty::Normal, 2, false, {0}, 1},
        {"first two only: both, no draw", {0, 1}, RoomDifficulty::Normal, 2, true, {0, 1}, 0},
        {"harder band", {0, 1, 3, 4, 5, 6}, RoomDifficulty::Harder, 2, false, {3, 4}, 1},
        {"easier band", {2, 6, 7, 8}, RoomDifficulty::Easier, 2, true, {6, 8}, 1},
        {"harder with no designed harder wave", {0, 1, 2}, RoomDifficulty::Harder, 2, true, {}, 0},
        {"all: waves 0 to 7 with the skip", {0, 1, 2, 7, 8}, RoomDifficulty::All, 2, false, {0, 1, 7}, 1},
        {"first world keeps out wave 2 even when drawn", {0, 1, 2}, RoomDifficulty::Normal, 0, false, {0, 1}, 1},
        {"first world keeps out wave 2 of a sparse band", {0, 2}, RoomDifficulty::Normal, 0, true, {0}, 1},
        {"first world's harder band is not held back", {3, 4, 5}, RoomDifficulty::Harder, 0, false, {3, 4}, 1},
    };
    for (const Case& c : cases) {
        std::vector<SpawnSequence> base;
        // The index serves as the spawn's id, so entries stay distinguishable when whole lists are
        // compared.
        for (size_t i = 0; i < c.designed.size(); ++i) base.push_back(SpawnAt(c.designed[i], int32_t(i)));
        auto room = Template(base, c.texture);
        const int32_t seed = SeedWithBool(c.draw);
        // Reseeding after the template is built makes the seed's first draw the one that
        // InitEnemyDifficulty sees.
        live.Random.Reseed(seed);
        room->InitEnemyDifficulty(c.difficulty);
        EXPECT_EQ(PlayedWaves(*room), c.played) << c.name;
        EXPECT_EQ(room->Difficulty(), c.difficulty) << c.name;
        EXPECT_EQ(room->CurrentWaveSpawnSequences(), base) << c.name;  // copied unchanged outside challenges
        // Counts draws without a counter: the twin starts from the same seed and takes the
        // expected number of NextBool draws. Both generators then give the same next number if the
        // room took just as many.
        Randomizer twin(seed);
        for (int i = 0; i < c.draws; ++i) twin.NextBool();
        EXPECT_EQ(live.Random.Next(), twin.Next()) << c.name << ": draws taken";
    }
}

TEST_F(RoomWavesTest, FirstWorldPlaysWaveTwoOnceTheSecondBossIsBeaten) {
    // A full bestiary entry for boss 1 is what lifts the first-world limit. The true draw then
    // skips the middle wave, so wave 2 appears beside wave 0, where the limited room would have
    // kept it out.
    GameStates::Instance().RegisterToBestiary(EnemySize::Boss, 1, BestiaryState::Full);
    auto room = Template({SpawnAt(0, 0), SpawnAt(1, 1), SpawnAt(2, 2)}, /*texture=*/0);
    live.Random.Reseed(SeedWithBool(true));
    room->InitEnemyDifficulty(RoomDifficulty::Normal);
    EXPECT_EQ(PlayedWaves(*room), (std::vector<int>{0, 2}));
}

TEST_F(RoomWavesTest, BuiltEnemiesComeFromTheirTemplateAtTheSpawnWithMoney) {
    // Waves 0 and 1 without a wave 2 are both played and need no draw, so two copies are expected
    // whichever seed is set.
    auto room = Template({SpawnAt(0, 4, EnemySize::Medium), SpawnAt(1, 5, EnemySize::Large)});
    live.Random.Reseed(SeedWithBool(true));
    room->InitEnemyDifficulty(RoomDifficulty::Normal);
    ASSERT_EQ(live.Enemies.Copies.size(), 2u);
    const FakeEnemy& first = *live.Enemies.Copies[0];
    EXPECT_EQ(first.Size, EnemySize::Medium);
    EXPECT_EQ(first.Id, 4);
    EXPECT_EQ(first.At, (Vector2{40, 0}));
    EXPECT_TRUE(live.Enemies.MoneyKept);
    // Compares addresses: the room must hold the very enemy the catalog handed out, not a further
    // copy.
    EXPECT_EQ(room->WaveSpawnEnemies()[1].get(), live.Enemies.Copies[1].get());
}

// Replays the room's draws on a twin generator and rebuilds the expected list slot by slot. If the
// easier band draws 1 twice, the first pick is wave 7, renumbered 0; the second finds 1 taken and
// moves to 2, so wave 8 becomes wave 1. Six picks fill waves 0 to 5.
TEST_F(RoomWavesTest, ChallengeRenumbersTwoDistinctWavesPerBandEasierNormalHarder) {
    // Every designed wave has two spawns except wave 4 with one; list order is mixed on purpose.
    std::vector<SpawnSequence> base;
    for (int wave : {8, 0, 3, 6, 1, 4, 7, 2, 5, 8, 0, 3, 6, 1, 7, 2, 5})
        base.push_back(SpawnAt(wave, int32_t(base.size())));
    for (int32_t seed = 1; seed <= 40; ++seed) {
        auto room = Template(base, 2, RoomType::Challenge);
        live.Random.Reseed(seed);
        room->InitEnemyDifficulty(RoomDifficulty::Harder);  // a challenge ignores the band
        Randomizer twin(seed);
        const auto& current = room->CurrentWaveSpawnSequences();
        const auto& enemies = room->WaveSpawnEnemies();
        size_t slot = 0;
        int renumbered = 0;
        // The order of the bands fixes both the new numbers and the order of draws: easier gets 0
        // and 1, normal 2 and 3, harder 4 and 5. Changing it here would put the twin out of step
        // with the room.
        for (int bandStart : {6, 0, 3}) {
            // Starts afresh for each band, so a pick is barred only from repeating within its own
            // band.
            bool available[3] = {true, true, true};
            for (int pick = 0; pick < 2; ++pick, ++renumbered) {
                const int p = TablePick(twin.Next(3), available);  // the pick the room made
                available[p] = false;
                for (const SpawnSequence& designed : base) {
                    if (designed.Wave != bandStart + p) continue;
                    ASSERT_LT(slot, current.size());
                    // Only the wave number may differ from the designed spawn; the rest must come
                    // through unchanged.
                    SpawnSequence expected = designed;
                    expected.Wave = renumbered;
                    EXPECT_EQ(current[slot], expected) << "seed " << seed << " slot " << slot;
                    EXPECT_NE(enemies[slot], nullptr);
                    ++slot;
                }
            }
        }
        // Slots past the picked spawns must be empty. The picks fill 12 slots, or 11 when wave 4
        // is among them, since it has a single spawn.
        for (size_t i = slot; i < enemies.size(); ++i) EXPECT_EQ(enemies[i], nullptr) << "seed " << seed;
        EXPECT_EQ(room->Difficulty(), RoomDifficulty::Harder);
    }
}

// Picks are made without regard to whether a wave was designed, so the easier band can choose 6 or
// 8 and get nothing. Wave 7 may come first, second or not at all, which makes the lowest played
// wave 0, 1 or 2.
TEST_F(RoomWavesTest, ChallengeBandWithOneDesignedWaveLeavesAnEmptyWaveThatTheBattleSkips) {
    // Easier band: only wave 7, so at least one of the renumbered waves 0 and 1 is empty.
    std::vector<SpawnSequence> base = {SpawnAt(7, 0)};
    for (int wave = 0; wave <= 5; ++wave) base.push_back(SpawnAt(wave, int32_t(base.size())));
    auto tmpl = Template(base, 2, RoomType::Challenge);
    int emptyWaves = 0;
    for (int32_t seed = 1; seed <= 20; ++seed) {
        live.Random.Reseed(seed);
        // The same template is set up anew for each seed, so the picks and enemies of the previous
        // round do not carry over.
        tmpl->InitEnemyDifficulty(RoomDifficulty::Normal);
        std::vector<int> played = PlayedWaves(*tmpl);
        std::sort(played.begin(), played.end());
        ASSERT_GE(played.size(), 4u) << seed;  // the normal and harder bands always give four
        EXPECT_EQ(std::vector<int>(played.end() - 4, played.end()), (std::vector<int>{2, 3, 4, 5})) << seed;
        // After sorting, the front is the lowest wave with an enemy. If it is not 0, starting from
        // wave 0 has to pass over the empty one or two and return this number.
        const bool firstEmpty = played.front() != 0;
        emptyWaves += firstEmpty ? 1 : 0;
        EXPECT_EQ(tmpl->InitEnemyWave(0, {}, /*instant=*/false), played.front()) << seed;
    }
    EXPECT_GT(emptyWaves, 0);  // both orders occur over the seeds
    EXPECT_LT(emptyWaves, 20);
}

TEST_F(RoomWavesTest, BandTestsAndBossAndMiniBossIds) {
    auto plain = Template({SpawnAt(0, 0), SpawnAt(4, 1)});
    // HasHarderWaves looks at the designed list, where wave 4 lies in the harder band.
    // HasHarderEnemies follows the difficulty last set, so its answer changes below while the list
    // stays the same.
    EXPECT_TRUE(plain->HasHarderWaves());
    EXPECT_FALSE(plain->HasEasierWaves());
    plain->InitEnemyDifficulty(RoomDifficulty::Normal);
    EXPECT_FALSE(plain->HasHarderEnemies());
    plain->InitEnemyDifficulty(RoomDifficulty::Harder);
    EXPECT_TRUE(plain->HasHarderEnemies());

    RoomRecord record;
    record.Type = RoomType::MiniBoss;
    // The expected id 9 is the first Large spawn: the Medium one listed ahead of it is passed over
    // and the later Large one is not reached.
    record.BaseWaves = {SpawnAt(0, 3, EnemySize::Medium), SpawnAt(0, 9, EnemySize::Large), SpawnAt(1, 5, EnemySize::Large)};
    record.BossPhases = {SpawnAt(0, 6, EnemySize::Boss), SpawnAt(1, 2, EnemySize::Boss)};
    auto miniBoss = TemplateFrom(record, live.Services);
    EXPECT_EQ(miniBoss->GetMiniBossID(), 9);
    EXPECT_EQ(miniBoss->GetBossID(), 6);
    // The base waves stay as they were, so the -1 below comes from the room type alone. The two
    // lookups differ when they find nothing: -1 for the mini boss, 0 for the boss.
    record.Type = RoomType::Normal;
    record.BossPhases.clear();
    auto normal = TemplateFrom(record, live.Services);
    EXPECT_EQ(normal->GetMiniBossID(), -1);
    EXPECT_EQ(normal->GetBossID(), 0);
}

// Live rooms copied from templates of the second world (no first-world rule).
class RoomBattleTest : public RoomWavesTest {
protected:
    // The record is taken by value, so setting the texture leaves the caller's record alone. The
    // template is destroyed on return, so the copy must not depend on it. ExpectedRoom follows the
    // room made last, which matters in tests that build several.
    std::unique_ptr<Room> LiveRoom(RoomRecord record) {
        record.TextureId = 2;
        auto tmpl = TemplateFrom(record, live.Services);
        auto room = tmpl->Copy(DoorType::None, DoorType::None, DoorType::None);
        live.Pool.ExpectedRoom = room.get();
        return room;
    }
    // The cast is unchecked: the slot must not be empty and must hold an enemy made by the test
    // services. Check that a wave was played before reaching into its slot.
    static FakeEnemy& At(const Room::EnemyList& list, size_t i) { return static_cast<FakeEnemy&>(*list[i]); }
};

TEST_F(RoomBattleTest, WavesStartFromTheFirstLiveOneAtOnceOrThroughSpawners) {
    RoomRecord record;
    record.BaseWaves = {SpawnAt(0, 0), SpawnAt(1, 1), SpawnAt(0, 2)};  // waves 0 and 1: both played
    auto room = LiveRoom(record);
    const Vector2 player{30, 40};

    // An instant start puts the enemies in Added; the other way goes through Spawned and passes
    // the player's position along. Spawns 0 and 2 share wave 0, so both arrive together, in list
    // order.
    EXPECT_EQ(room->InitEnemyWave(0, player, /*instant=*/true), 0);
    ASSERT_EQ(live.Pool.Added.size(), 2u);
    EXPECT_EQ(live.Pool.Added[0], &At(room->WaveSpawnEnemies(), 0));
    EXPECT_EQ(live.Pool.Added[1], &At(room->WaveSpawnEnemies(), 2));

    At(room->WaveSpawnEnemies(), 0).Alive = At(room->WaveSpawnEnemies(), 2).Alive = false;
    EXPECT_EQ(room->InitEnemyWave(0, player, false), 1);  // wave 0 beaten: the next live one
    ASSERT_EQ(live.Pool.Spawned.size(), 1u);
    EXPECT_EQ(live.Pool.Spawned[0], &At(room->WaveSpawnEnemies(), 1));
    EXPECT_EQ(live.Pool.SpawnedFor, player);

    At(room->WaveSpawnEnemies(), 1).Alive = false;
    // The search runs from the given wave to the end, and -1 says that no wave with a live enemy
    // is left.
    EXPECT_EQ(room->InitEnemyWave(1, player, false), -1);
    EXPECT_EQ(room->InitEnemyWave(0, player, false), -1);
}

TEST_F(RoomBattleTest, AnEmptyOrDeadWaveIsSkippedAndAChallengeNeverStartsInstantly) {
    RoomRecord record;
    record.BaseWaves = {SpawnAt(0, 0), SpawnAt(1, 1), SpawnAt(2, 2)};
    // Must come before LiveRoom, because the copy has its waves chosen by the time it is returned.
    live.Random.Reseed(SeedWithBool(true));  // wave 1 left out
    auto room = LiveRoom(record);
    EXPECT_EQ(room->InitEnemyWave(1, {}, false), 2);
    At(room->WaveSpawnEnemies(), 2).Alive = false;
    // Wave 0 still has a live enemy, but the search does not turn back to waves before the one
    // asked for.
    EXPECT_EQ(room->InitEnemyWave(1, {}, false), -1);

    RoomRecord challenge;
    challenge.Type = RoomType::Challenge;
    // Two of waves 6, 7 and 8 are picked, so at least one of the two designed here is in play
    // whatever the seed. That is why the later start can expect a wave of 0 or more without fixing
    // the draws.
    challenge.BaseWaves = {SpawnAt(6, 0), SpawnAt(7, 1)};
    auto chest = LiveRoom(challenge);
    EXPECT_EQ(chest->InitEnemyWave(0, {}, /*instant=*/true), -1);
    EXPECT_GE(chest->InitEnemyWave(0, {}, false), 0);

    auto empty = LiveRoom(RoomRecord{});
    EXPECT_EQ(empty->InitEnemyWave(0, {}, false), -1);
    EXPECT_EQ(empty->InitBossPhase(0, {}, false), -1);
}

TEST_F(RoomBattleTest, BossPhasesStartInOrder) {
    RoomRecord record;
    // Phase 0 has one spawn and phase 1 has two, which accounts for one entry in Added and then
    // two in Spawned.
    record.BossPhases = {SpawnAt(0, 3, EnemySize::Boss), SpawnAt(1, 0), SpawnAt(1, 1)};
    auto room = LiveRoom(record);
    ASSERT_EQ(live.Enemies.Bosses.size(), 3u);  // every boss-phase spawn is built from the boss catalog
    EXPECT_EQ(live.Enemies.Bosses[0]->Id, 3);
    EXPECT_EQ(room->InitBossPhase(0, {}, true), 0);
    EXPECT_EQ(live.Pool.Added.size(), 1u);
    live.Enemies.Bosses[0]->Alive = false;
    EXPECT_EQ(room->InitBossPhase(1, {}, false), 1);
    EXPECT_EQ(live.Pool.Spawned.size(), 2u);
}

// A parked reinforcement is initialised as not alive and without a room, so it does not hold up
// clearing. Calling its group initialises it again, alive, in this room and at its designed
// position.
TEST_F(RoomBattleTest, ReinforcementsStartParkedAndComeOneGroupAtATime) {
    RoomRecord record;
    record.Reinforcements = {SpawnAt(0, 0), SpawnAt(1, 1), SpawnAt(0, 2)};
    auto room = LiveRoom(record);
    const auto& enemies = room->ReinforcementEnemies();
    for (size_t i = 0; i < enemies.size(); ++i) {
        const FakeEnemy& enemy = At(enemies, i);
        ASSERT_EQ(enemy.Inits.size(), 1u);
        EXPECT_FALSE(enemy.Inits[0].Alive);
        EXPECT_EQ(enemy.Inits[0].InRoom, nullptr);
    }
    EXPECT_TRUE(room->AreReinforcementsCleared());

    At(enemies, 2).At = {1, 1};  // wandered off while parked: called in at its spawn again
    // Group 0 is spawns 0 and 2, so the second enemy spawned is the one from slot 2.
    room->InitReinforcementsWave(0, {5, 6});
    ASSERT_EQ(live.Pool.Spawned.size(), 2u);
    EXPECT_EQ(live.Pool.Spawned[1], &At(enemies, 2));
    EXPECT_EQ(At(enemies, 2).At, record.Reinforcements[2].Position);
    EXPECT_TRUE(At(enemies, 2).Inits.back().Alive);
    EXPECT_EQ(At(enemies, 2).Inits.back().InRoom, room.get());
    EXPECT_FALSE(room->AreReinforcementsCleared());

    At(enemies, 0).Alive = false;  // one of group 0 still alive: group 1 must wait
    // A group is held back while an earlier one has a live enemy: the call leaves the pool
    // untouched, and the caller has to ask again later.
    room->InitReinforcementsWave(1, {});
    EXPECT_EQ(live.Pool.Spawned.size(), 2u);
    At(enemies, 2).Alive = false;
    room->InitReinforcementsWave(1, {});
    ASSERT_EQ(live.Pool.Spawned.size(), 3u);
    EXPECT_EQ(live.Pool.Spawned[2], &At(enemies, 1));
}

// The returned index is the first entry not yet let out, and the caller must pass it back on the
// next call. Passing 0 again would scan entries that have already spawned.
TEST_F(RoomBattleTest, TimedEnemiesSpawnWhenDueAndTheScanResumesFromTheReturnedIndex) {
    RoomRecord record;
    record.Timed = {SpawnAt(0, 0, EnemySize::Small, 1.0f), SpawnAt(0, 1, EnemySize::Small, 1.0f),
                    SpawnAt(0, 2, EnemySize::Small, 3.0f)};
    auto room = LiveRoom(record);
    EXPECT_EQ(room->TrySpawnTimedSquence(0.5f, 0, {}), 0);
    EXPECT_TRUE(live.Pool.Spawned.empty());
    // A spawn is due when its time is reached, not only once it has passed, so both entries set
    // for 1.0 come out in one call.
    EXPECT_EQ(room->TrySpawnTimedSquence(1.0f, 0, {}), 2);
    ASSERT_EQ(live.Pool.Spawned.size(), 2u);
    EXPECT_EQ(room->TrySpawnTimedSquence(2.0f, 2, {}), 2);
    EXPECT_EQ(room->TrySpawnTimedSquence(3.0f, 2, {7, 7}), 3);
    EXPECT_EQ(live.Pool.Spawned.back(), &At(room->TimedSpawnEnemies(), 2));
    // An index equal to the list's size is valid input: nothing spawns and the same index comes
    // back.
    EXPECT_EQ(room->TrySpawnTimedSquence(9.0f, 3, {}), 3);
    EXPECT_EQ(live.Pool.Spawned.size(), 3u);
}

// Why the room reader refuses a timed list out of time order: the scan resumes after the last spawn it let out,
// so an entry due before the one listed ahead of it is never let out, stays alive unseen, and the room can never
// be cleared.
TEST_F(RoomBattleTest, ATimedListOutOfOrderWouldKeepTheRoomFromEverBeingCleared) {
    RoomRecord record;
    record.Timed = {SpawnAt(0, 0, EnemySize::Small, 1.0f), SpawnAt(0, 1, EnemySize::Small, 5.0f)};
    auto tmpl = TemplateFrom(record, live.Services);
    // The template was built from the list in time order. The record now gets the reversed one,
    // used first for the reader's refusal and then put into the template directly, past that
    // check.
    record.Timed = {SpawnAt(0, 0, EnemySize::Small, 5.0f), SpawnAt(0, 1, EnemySize::Small, 1.0f)};
    std::vector<uint8_t> bytes;
    {
        BinaryWriter writer;
        WriteRoomRecord(writer, record);
        bytes = writer.Take();
    }
    BinaryReader reader(bytes, "Content/RoomCatalog");
    EXPECT_THROW(ReadRoomRecord(reader, {}), FormatError);

    RoomUpdateTestAccess::SetTimedList(*tmpl, record.Timed);
    auto room = tmpl->Copy(DoorType::None, DoorType::None, DoorType::None);
    live.Pool.ExpectedRoom = room.get();
    int next = 0;
    // At t = 1.0 the entry due at 1 s, in slot 1, comes out and the index becomes 2. When t
    // reaches 5.0 the scan starts at 2, beyond slot 0, so that enemy stays alive in the room's
    // list. Steps of 0.5 are exact in floating point, so t meets both times exactly.
    for (float t = 0.5f; t < 60; t += 0.5f) {
        next = room->TrySpawnTimedSquence(t, next, {});
        for (FakeEnemy* spawned : live.Pool.Spawned) spawned->Alive = false;  // the player kills what comes
    }
    EXPECT_EQ(live.Pool.Spawned.size(), 1u) << "the entry due at 5 s is passed over for good";
    EXPECT_FALSE(room->IsRoomCleared());
}

TEST_F(RoomBattleTest, ClearedWhenNothingLivesAndNoBulletCarriesMoneyOrAnEnemy) {
    RoomRecord record;
    record.BaseWaves = {SpawnAt(0, 0)};
    record.Timed = {SpawnAt(0, 1, EnemySize::Small, 1)};
    record.BossPhases = {SpawnAt(0, 2, EnemySize::Boss)};
    record.Reinforcements = {SpawnAt(0, 3)};
    auto room = LiveRoom(record);
    const std::vector<FakeEnemy*> fighters = {&At(room->WaveSpawnEnemies(), 0), &At(room->TimedSpawnEnemies(), 0),
                                              &At(room->BossPhaseEnemies(), 0)};
    // Checking before each kill shows that the wave, timed and boss lists each keep the room
    // uncleared by themselves, since one fewer fighter is left every time.
    for (FakeEnemy* fighter : fighters) {
        EXPECT_FALSE(room->IsRoomCleared());
        fighter->Alive = false;
    }
    EXPECT_TRUE(room->IsRoomCleared());  // the reinforcement is parked, not alive

    // The enemies' bullets hold back both checks, even with every fighter dead and the
    // reinforcement still parked.
    live.EnemiesBullets.Carrying = true;  // a dead enemy's money still in the air
    EXPECT_FALSE(room->IsRoomCleared());
    EXPECT_FALSE(room->AreReinforcementsCleared());
    live.EnemiesBullets.Carrying = false;
    live.PlayerBullets.Carrying = true;
    EXPECT_FALSE(room->IsRoomCleared());
    live.PlayerBullets.Carrying = false;

    // Once called in, the reinforcement is alive and counts for the whole room as well as for its
    // own check.
    room->InitReinforcementsWave(0, {});
    EXPECT_FALSE(room->IsRoomCleared());
    EXPECT_FALSE(room->AreReinforcementsCleared());
}

TEST_F(RoomBattleTest, AnIdleChestCountsAsClearedAndClearRoomFinishesEverything) {
    RoomRecord challenge;
    challenge.Type = RoomType::Challenge;
    challenge.ChestX = 9;
    challenge.ChestY = 11;
    challenge.BaseWaves = {SpawnAt(6, 0), SpawnAt(0, 1)};
    auto room = LiveRoom(challenge);
    EXPECT_EQ(room->GetChestState(), ChestState::Idle);
    // The idle chest settles this, whichever of the designed waves 6 and 0 the draws put into
    // play.
    EXPECT_TRUE(room->IsRoomCleared());  // a challenge not yet started
    room->ClearRoom();
    EXPECT_EQ(room->GetChestState(), ChestState::Opened);
    // ClearRoom empties the slots instead of marking enemies dead, so code that walks these lists
    // afterwards must expect null entries.
    for (const auto& enemy : room->WaveSpawnEnemies()) EXPECT_EQ(enemy, nullptr);
    EXPECT_TRUE(room->IsRoomCleared());

    RoomRecord upgrade;
    upgrade.Type = RoomType::Upgrade;
    upgrade.BaseWaves = {SpawnAt(0, 0)};
    upgrade.Timed = {SpawnAt(0, 1)};
    auto altar = LiveRoom(upgrade);
    // An upgrade room gets no such exemption: its wave and timed enemies count from the start,
    // until ClearRoom removes them and switches off both upgrade states.
    EXPECT_FALSE(altar->IsRoomCleared());
    altar->ClearRoom();
    EXPECT_EQ(altar->UpgradeState(), UpgradeTowerState::Deactivated);
    EXPECT_EQ(altar->UpgradeBloodState(), UpgradeTowerState::Deactivated);
    EXPECT_TRUE(altar->IsRoomCleared());
    EXPECT_EQ(altar->TimedSpawnEnemies().size(), 1u);  // the slots stay, empty
}

}  // namespace
}  // namespace qv
