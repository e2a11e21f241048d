// The world manager's battle: start and end once per room visit, the cash-in the end turns into, the loot
// launcher, the HP assist, the drone's comments that hold the doors, the boss room's silence, and the flash.
// The world's own battle and music run over the step rig's recording doubles and real rooms whose drops are
// recording drops.
#include <gtest/gtest.h>

#include <string>

#include "WorldStepRig.h"
#include "rooms/RoomTestServices.h"
#include "tuning/GameSettings.h"

using namespace qv;
using test::RecordingDrop;
using test::StepRig;

namespace {

int Count(const test::Log& log, const std::string& name) {
    int n = 0;
    for (const test::Call& c : log.Calls) n += c.Name == name;
    return n;
}

std::string Played(SoundEvent evt) { return "Sound.Play(" + std::to_string(int(evt)) + ")"; }

// A world over the step rig with its own battle and music, and a level of real rooms.
struct Arena {
    // A row of three rooms; the player stands in the middle one, of the given type, with or without a live enemy.
    Room& Level(RoomType middle, bool enemies = false, int32_t id = 1) {
        Grid<std::unique_ptr<Room>> level(3, 1);
        for (int x = 0; x < 3; ++x) {
            RoomRecord record;
            record.TextureId = 2;
            record.Type = x == 1 ? middle : RoomType::Normal;
            // Walls two cells thick all round, as the rooms have.
            for (int row = 0; row < ColliderGridHeight; ++row)
                for (int column = 0; column < ColliderGridWidth; ++column)
                    if (row < 2 || column < 2 || row >= ColliderGridHeight - 2 || column >= ColliderGridWidth - 2)
                        record.Collisions[size_t(row * ColliderGridWidth + column)] = ColliderType::Wall;
            if (x == 1 && enemies) record.BaseWaves = {test::SpawnAt(0, 0)};
            level.At(x, 0) = test::TemplateFrom(record, live.Services, x == 1 ? id : x)
                                 ->Copy(DoorType::None, DoorType::None, DoorType::None);
        }
        Room& room = *level.At(1, 0);
        rig.Probe.Publish(std::move(level), 1, 0, std::make_unique<test::PlayerDouble>(rig.Calls));
        rig.Probe.SizeLevelGrids();
        return room;
    }

    // Drops of the given types in the room's list, each still waiting to be launched; a null type leaves the
    // slot empty.
    std::vector<RecordingDrop*> Drops(Room& room, std::vector<int> types) {
        DropList list;
        std::vector<RecordingDrop*> drops;
        for (int type : types) {
            if (type < 0) {
                list.push_back(nullptr);
                drops.push_back(nullptr);
                continue;
            }
            auto drop = std::make_unique<RecordingDrop>(type, Vector2{}, DropState::NotDropped, DropPriceType::Money, false);
            drops.push_back(drop.get());
            list.push_back(std::move(drop));
        }
        room.SetDrops(std::move(list));
        return drops;
    }

    test::RoomTestServices live;
    StepRig rig{true};
};

class WorldBattleTest : public ::testing::Test, protected Arena {
protected:
    void SetUp() override { test::ResetGameState(); }
};

}  // namespace

TEST_F(WorldBattleTest, TheLastEnemyEndsTheFightOnceThenOnlyTheCashInIsChecked) {
    Room& room = Level(RoomType::Normal);
    auto drops = Drops(room, {3, 4});
    rig.World->StartBattle();
    rig.World->StartBattle();  // a second blow in the same room changes nothing
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToBattle)), 0) << "the room is already cleared";
    EXPECT_EQ(Count(rig.Calls, "Map.HideMap"), 1);

    rig.Money.Coins.InFlight = 2;  // the last enemy's coins are still flying
    for (int i = 0; i < 3; ++i) rig.World->EndBattle();
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToChill)), 1);
    EXPECT_EQ(rig.HitStop.Update(1.0f / 60), 0) << "the fight's end stops the action";
    EXPECT_EQ(drops[0]->Spawns.size(), 1u);
    EXPECT_EQ(drops[1]->Spawns.size(), 1u);
    EXPECT_EQ(Count(rig.Calls, "BulletManager.CleanRoom"), 1);
    EXPECT_EQ(Count(rig.Calls, "UIManager.ApplyPendingCombo"), 0) << "no cash-in while a coin flies";

    rig.Money.Coins.InFlight = 0;
    rig.World->EndBattle();
    rig.World->EndBattle();
    EXPECT_EQ(Count(rig.Calls, "UIManager.ApplyPendingCombo"), 1) << "cashed in once, on the first call without coins";
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToChill)), 1);
    EXPECT_EQ(drops[0]->Spawns.size(), 1u);

    rig.Probe.HasStartedBattle() = false;  // as after room entry, when the battle is over: no second start
    rig.World->StartBattle();
    rig.World->EndBattle();
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToChill)), 1);
}

// A mini-boss throws the room's loot as it explodes; whatever no death threw leaves at the fight's end, and
// nothing leaves twice.
TEST_F(WorldBattleTest, AMiniBossRoomsLootLeavesByTheFightsEndAtTheLatest) {
    for (bool thrownByTheDeath : {true, false}) {
        SCOPED_TRACE(thrownByTheDeath);
        Arena arena;
        Room& room = arena.Level(RoomType::MiniBoss);
        auto drops = arena.Drops(room, {3, 4});
        if (thrownByTheDeath) arena.rig.World->DropItems(Vector2::Zero());  // the explosion, in the fight's last step
        arena.rig.World->StartBattle();
        arena.rig.World->EndBattle();
        EXPECT_EQ(drops[0]->Spawns.size(), 1u);
        EXPECT_EQ(drops[1]->Spawns.size(), 1u) << "the loot left twice, or never";
    }
}

TEST_F(WorldBattleTest, ABossRoomFightsInItsOwnMusicAndStopsTheLevelMusicWhenTheBossFalls) {
    Level(RoomType::Boss, /*enemies=*/true, 3);
    rig.World->StartBattle();
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToBattle)), 0);
    rig.World->EndBattle();
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToChill)), 0);
    EXPECT_EQ(Count(rig.Calls, "Sound.StopMusic"), 1);
    EXPECT_EQ(Count(rig.Calls, "EnemiesPool.DestroyAll"), 1);
    EXPECT_EQ(rig.Probe.PreviousAmbience(), 1) << "the next ambience always fades";

}

TEST_F(WorldBattleTest, BattleAndCalmMovesResumeFromTheValueReached) {
    Level(RoomType::Normal, /*enemies=*/true);
    rig.Probe.MusicTransition() = 0.5f;  // a calm move half done
    rig.World->StartBattle();
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToBattle)), 1);
    EXPECT_FLOAT_EQ(rig.Probe.ToBattleTime(), 0.25f);
    EXPECT_EQ(rig.Probe.ToChillTime(), 0);
    rig.Run(15);  // 0.25 s
    EXPECT_NEAR(rig.Probe.MusicTransition(), 1, 1e-5f);
    const auto sent = [&] {
        std::vector<float> values;
        for (const test::Call& c : rig.Calls.Calls)
            if (c.Name == "Sound.SetMusicTransition") values.push_back(c.Times.at(0));
        return values;
    };
    EXPECT_NEAR(sent().back(), 1, 1e-5f);
    rig.Run(2);  // the last rounding crumbs of the move
    const size_t sends = sent().size();
    rig.Run(1);  // no move running: nothing more is sent
    EXPECT_EQ(sent().size(), sends);

    // The end of the fight calls the music back from full battle over its whole 2 s; half-way it stands at 0.5.
    rig.World->EndBattle();
    EXPECT_EQ(Count(rig.Calls, Played(SoundEvent::MusicToChill)), 1);
    EXPECT_NEAR(rig.Probe.ToChillTime(), 2, 1e-4f);
    rig.Run(60);
    EXPECT_NEAR(rig.Probe.MusicTransition(), 0.5f, 1e-3f);
    rig.Run(61);
    EXPECT_EQ(rig.Probe.MusicTransition(), 0);
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().back(), 0);
}

TEST_F(WorldBattleTest, HPAssistTurnsTheLootIntoOneHealthItem) {
    struct Case {
        int LostHP;
        float Chance;
        bool Granted;
    };
    const Case cases[] = {{0, 1, false}, {1, 1, true}, {1, -1, false}, {2, -1, true}, {5, -1, true}};
    const float chance = GameSettings::HPAssistChance;
    for (const Case& c : cases) {
        for (HPAssistType assist : {HPAssistType::MoreDrops, HPAssistType::None}) {
            Arena arena;
            StepRig& rig = arena.rig;
            SCOPED_TRACE(std::to_string(c.LostHP) + " HP lost, chance " + std::to_string(c.Chance) +
                         (assist == HPAssistType::None ? ", no assist" : ""));
            Room& room = arena.Level(RoomType::Normal);
            arena.Drops(room, {20});
            rig.Preferences.SetHPAssist(assist);
            GameSettings::HPAssistChance = c.Chance;
            rig.States.SetPlayerHP(6);
            rig.Probe.HPDiff() = 6 + c.LostHP;
            rig.Probe.HasFinishedBattle() = false;
            rig.World->EndBattle();
            const bool granted = assist == HPAssistType::MoreDrops && c.Granted;
            ASSERT_EQ(room.GetDrops().size(), 1u);
            const int type = room.GetDrops()[0]->Type();
            EXPECT_EQ(type == int(DropItemType::Plus1HP), granted);
            EXPECT_EQ(test::AsRecording(room.GetDrops()[0]).Spawns.size(), 1u) << "the loot is thrown either way";
        }
    }
    GameSettings::HPAssistChance = chance;
}

TEST_F(WorldBattleTest, LootLeavesInTurnFromWhereTheLastEnemyFell) {
    Room& room = Level(RoomType::Normal);
    auto drops = Drops(room, {3, 4, -1, 5});
    drops[1]->State = DropState::Dropped;  // already taken out: keeps its place in the timing
    rig.World->SetItemSpawnPosition(Vector2(100, 120), Vector2(0, -1));
    rig.World->SetItemSpawnPosition(Vector2::Zero(), Vector2(1, 0));  // no place: the last one stays
    EXPECT_EQ(rig.Probe.ItemSpawnPosition(), Vector2(100, 120));
    EXPECT_EQ(rig.Probe.ItemSpawnDirection(), Vector2(1, 0));

    rig.World->DropItems(Vector2(1, 0));
    ASSERT_EQ(drops[0]->Spawns.size(), 1u);
    EXPECT_TRUE(drops[1]->Spawns.empty());
    ASSERT_EQ(drops[3]->Spawns.size(), 1u);
    EXPECT_FLOAT_EQ(drops[0]->Spawns[0].Delay, 0);
    EXPECT_FLOAT_EQ(drops[3]->Spawns[0].Delay, 0.45f);
    for (RecordingDrop* drop : {drops[0], drops[3]}) {
        const test::DropSpawn& spawn = drop->Spawns[0];
        EXPECT_EQ(spawn.Position, Vector2(100, 120)) << "an open place is kept";
        // Within 45 degrees either side of the thrown direction, and as long.
        EXPECT_NEAR(spawn.Direction.Length(), 1, 1e-5f);
        EXPECT_GE(spawn.Direction.X, 0.7071f - 1e-4f);
    }

    auto straight = Drops(room, {6});
    rig.World->DropItems(Vector2::Zero());
    ASSERT_EQ(straight[0]->Spawns.size(), 1u);
    EXPECT_EQ(straight[0]->Spawns[0].Direction, Vector2::Zero()) << "no spread for a straight drop";
}

TEST_F(WorldBattleTest, LootFitsInTheRoomAndAPlaceInAWallIsRefused) {
    Room& room = Level(RoomType::Normal);
    const Vector2 open(168, 120), inWall(20, 120);  // against the west wall
    EXPECT_TRUE(rig.World->CanFitDrop(open));
    EXPECT_FALSE(rig.World->CanFitDrop(inWall));

    auto drops = Drops(room, {3});
    rig.World->SetItemSpawnPosition(inWall, Vector2::Zero());
    rig.World->DropItems(Vector2::Zero());
    ASSERT_EQ(drops[0]->Spawns.size(), 1u);
    const Vector2 thrownFrom = drops[0]->Spawns[0].Position;
    EXPECT_GT(thrownFrom.X, inWall.X) << "pushed off the wall, into the room";

    StepRig empty(true);  // no level yet
    EXPECT_FALSE(empty.World->CanFitDrop(open));
    empty.World->SpawnHelpItems();  // ignored without a level
    empty.World->DropItems(Vector2(1, 0));
}

TEST_F(WorldBattleTest, DroneCommentsHoldTheDoorsUntilTheyStart) {
    struct Case {
        const char* Name;
        RoomType Type;
        bool AlreadyKnown;  // the flag the comment records was set by an earlier game
        bool AllNormalVisited;
        int Tileset;
        bool Holds;
        const char* Conversation;
    };
    const Case cases[] = {
        {"first mini-boss ever", RoomType::MiniBoss, false, false, 0, true, "DialogManager.TalkToDrone(33)"},
        {"a later mini-boss", RoomType::MiniBoss, true, false, 0, false, nullptr},
        {"last normal room of the first level", RoomType::Normal, false, true, 0, true,
         "DialogManager.TalkToDrone(34)"},
        {"a normal room with others unseen", RoomType::Normal, false, false, 0, false, nullptr},
        {"a level cleared before", RoomType::Normal, true, true, 0, false, nullptr},
        {"the tutorial", RoomType::Normal, false, true, 4, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Arena arena;
        StepRig& rig = arena.rig;
        if (c.Tileset == 4) rig.States.SetNewGame(false);
        ASSERT_EQ(rig.States.Tileset(), c.Tileset);
        if (c.AlreadyKnown) {
            rig.States.SetHasBeatMiniBoss();
            rig.States.SetHasClearedALevel();
        }
        arena.Level(c.Type);
        for (int x = 0; x < 3; ++x) rig.Probe.MapAt(x, 0) = c.AllNormalVisited ? MapRoomState::Visited : MapRoomState::Visible;
        rig.Probe.MapAt(1, 0) = MapRoomState::Visited;
        rig.Probe.HasFinishedBattle() = false;
        rig.World->EndBattle();
        EXPECT_EQ(rig.World->CanUnlockDoor(), !c.Holds);
        rig.Run(60);  // 1 s
        EXPECT_EQ(rig.World->CanUnlockDoor(), !c.Holds) << "still held after 1 s";
        rig.Run(100);  // the fight's end held the action a moment: 2 s of play have passed by now
        EXPECT_TRUE(rig.World->CanUnlockDoor());
        if (c.Conversation) {
            EXPECT_EQ(Count(rig.Calls, c.Conversation), 1);
        }
        EXPECT_EQ(Count(rig.Calls, "DialogManager.TalkToDrone(33)") + Count(rig.Calls, "DialogManager.TalkToDrone(34)"),
                  c.Conversation ? 1 : 0);
    }
}

TEST_F(WorldBattleTest, TheTutorialsFightGivesItsDropsAndOpensThePortalWhenTheLessonEnds) {
    for (bool lessonDone : {false, true}) {
        Arena arena;
        StepRig& rig = arena.rig;
        rig.States.SetNewGame(false);
        ASSERT_EQ(rig.States.Tileset(), 4);
        Room& room = arena.Level(RoomType::Normal);
        rig.Script.CombatLessonDone = lessonDone;
        rig.Probe.HasFinishedBattle() = false;
        rig.World->EndBattle();
        EXPECT_EQ(room.PortalState() != BossPortalState::Hidden, lessonDone);
    }
}

TEST_F(WorldBattleTest, FlashAndHitEnvelopeFeedback) {
    Level(RoomType::Normal);
    rig.World->Flash(true);
    EXPECT_FLOAT_EQ(rig.Probe.FlashTime(), 0.2f);
    EXPECT_TRUE(rig.Probe.FlashToDark());
    rig.Probe.FlashTime() = 0;
    rig.Preferences.SetReduceFlashes(true);
    rig.World->Flash(false);
    EXPECT_EQ(rig.Probe.FlashTime(), 0) << "a player who asked for fewer flashes gets none";
    EXPECT_TRUE(rig.Probe.FlashToDark());

    // A new hit rises from the envelope's present height: at 0.5 it has half its rise left.
    for (float height : {0.0f, 0.5f, 1.0f}) {
        rig.Probe.MusicGetHitValue() = height;
        rig.World->HitSoundFeedback();
        EXPECT_FLOAT_EQ(rig.Probe.HitSoundTime(), 1.3f - 0.1f * height) << height;
    }
}
