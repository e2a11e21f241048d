// The world manager's music: the level music's start, the battle/calm move, the ambience target and its fade,
// and the door distance to the nearest fight. The world's own music runs over the step rig's recording sound
// service; the distance flood runs over real rooms whose doors and live enemies the case chooses.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "WorldStepRig.h"
#include "rooms/RoomTestServices.h"
#include "tuning/GameSettings.h"

using namespace qv;
using test::StepRig;

namespace {

// The distance that stands for no fight within reach. It is both the flood's expected answer and
// an input to the ambience, which has to cap it.
constexpr int Far = std::numeric_limits<int>::max();

// Names are compared whole, arguments included, so a sound played with another number is not
// counted.
int Count(const test::Log& log, const std::string& name) {
    int n = 0;
    for (const test::Call& c : log.Calls) n += c.Name == name;
    return n;
}

// Takes the first recorded time of each matching call, in call order; at() throws if such a call
// was recorded without a value.
std::vector<float> Sent(const test::Log& log, const std::string& name) {
    std::vector<float> values;
    for (const test::Call& c : log.Calls)
        if (c.Name == name) values.push_back(c.Times.at(0));
    return values;
}

// The log names a sound by its enum number, so the expected text has to be built the same way.
std::string Played(SoundEvent evt) { return "Sound.Play(" + std::to_string(int(evt)) + ")"; }

}  // namespace

TEST(WorldMusic, AmbienceTargetFollowsTheDoorDistanceUpToTheCap) {
    struct Case {
        int Distance;
        bool Tutorial;
        float Target;
    };
    // The targets fit (distance - 1) / 5, held between 0 and 1: distance 3 gives 2 / 5 = 0.4 and 6
    // gives 1. In the tutorial the divisor is 7, so 3 gives 2 / 7 and 8 gives 1. Distances 0 and 1
    // both give 0.
    const Case cases[] = {
        {0, false, 0}, {1, false, 0}, {3, false, 0.4f}, {6, false, 1}, {3, true, 2.0f / 7.0f}, {8, true, 1},
        // No fight left anywhere: as far as the ambience goes, never beyond.
        {Far, false, 1}, {Far, true, 1},
    };
    for (const Case& c : cases) {
        StepRig rig(true);
        if (c.Tutorial) rig.States.SetNewGame(false);
        // Checks that the call above really leads to the tutorial's tileset, and that the other
        // cases are not on it, since the expected slope depends on this.
        ASSERT_EQ(rig.States.Tileset() == 4, c.Tutorial);
        rig.Level();
        rig.Probe.DistanceFromEnemies() = c.Distance;
        rig.World->SetAmbience(true);  // sent at once
        EXPECT_FLOAT_EQ(rig.Probe.TargetAmbience(), c.Target) << c.Distance << (c.Tutorial ? " tutorial" : "");
        // Comparing the whole list also proves that the value was sent once, with no steps of a
        // fade before it.
        EXPECT_EQ(Sent(rig.Calls, "Sound.SetMusicAmbience"), std::vector<float>{c.Target}) << c.Distance;
        EXPECT_EQ(rig.Probe.AmbienceFadeTime(), 0);
    }
}

TEST(WorldMusic, AmbienceFadesOnlyWhenTheTargetChanges) {
    StepRig rig(true);
    rig.Level();
    rig.Probe.PreviousAmbience() = -1;  // as a level load leaves it: the first target always fades in
    // Distance 3 means a target of 0.4, which differs from the -1 set above and so starts a fade
    // of full length.
    rig.Probe.DistanceFromEnemies() = 3;
    rig.World->SetAmbience(false);
    EXPECT_EQ(rig.Probe.AmbienceFadeTime(), WorldManager::_ambienceFadeTime);
    rig.Run(40);  // the fade ends and the target becomes the value faded from
    EXPECT_EQ(rig.Probe.AmbienceFadeTime(), 0);
    EXPECT_FLOAT_EQ(rig.Probe.PreviousAmbience(), 0.4f);
    EXPECT_FLOAT_EQ(Sent(rig.Calls, "Sound.SetMusicAmbience").back(), 0.4f);

    rig.World->SetAmbience(false);  // the same distance again: nothing restarts
    EXPECT_EQ(rig.Probe.AmbienceFadeTime(), 0);
    // Distance 1 has the target 0 instead of 0.4. The change of target starts the new fade, not
    // the call itself, as the unchanged distance just above shows.
    rig.Probe.DistanceFromEnemies() = 1;
    rig.World->SetAmbience(false);
    EXPECT_EQ(rig.Probe.AmbienceFadeTime(), WorldManager::_ambienceFadeTime);
}

TEST(WorldMusic, LevelMusicStartsOncePerLevelAndHidesTheTitleCard) {
    struct Case {
        const char* Name;
        int Tileset;
        bool StartedBefore;
        bool Greets;  // the first world level of the first game: the drone greets and the game counts as started
    };
    const Case cases[] = {
        {"first world level ever", 0, false, true},
        {"a later game", 0, true, false},
        {"the tutorial", 4, false, false},
        {"the hub", 1, false, false},
    };
    for (const Case& c : cases) {
        StepRig rig(true);
        // A fresh rig stands on tileset 0; these two calls move it to the tutorial or the hub, and
        // the assertion after them confirms where it ended up.
        if (c.Tileset == 4) rig.States.SetNewGame(false);
        if (c.Tileset == 1) rig.States.ToNextLevel(true);
        ASSERT_EQ(rig.States.Tileset(), c.Tileset) << c.Name;
        if (c.StartedBefore) rig.States.SetHasStartedGame();
        rig.Level();
        rig.Wipe.Appear(true);  // a new level: its title card comes
        rig.Wipe.Update(0.5f);
        // The card must be on its way in before the music starts, or finding it on its way out
        // later would not show that StartMusic hid it.
        ASSERT_EQ(rig.Wipe.LevelTitleState(), TransitionState::Appearing) << c.Name;

        rig.World->StartMusic();
        // The second call must change nothing: music and greeting are each counted over both
        // calls.
        rig.World->StartMusic();
        const auto music = SoundEvent(GameSettings::Instance().TilesetMusic()[size_t(c.Tileset)]);
        EXPECT_EQ(Count(rig.Calls, Played(music)), 1) << c.Name;
        EXPECT_TRUE(rig.Probe.HasMusicStarted()) << c.Name;
        EXPECT_EQ(rig.Wipe.LevelTitleState(), TransitionState::Disappearing) << c.Name << ": the title card stays";
        // Only the greeting case may turn this on. Tutorial and hub leave it off, so the first
        // world level after them can still greet.
        EXPECT_EQ(rig.States.HasStartedGame(), c.Greets || c.StartedBefore) << c.Name;
        EXPECT_EQ(Count(rig.Calls, "DialogManager.TalkToDrone(31)"), c.Greets ? 1 : 0) << c.Name;
    }
}

TEST(WorldMusic, HubMusicSpillsTheKeptSkillPointsAsCoinsThatAreCashedInOnLanding) {
    for (int kept : {0, 3}) {
        StepRig rig(true);
        rig.States.ToNextLevel(true);
        rig.Level(RoomType::Hub, 0);
        rig.States.SetCrystallizedSkillPoints(kept);
        // Starts as true so that a spill is seen to reset it; with nothing kept it has to stay
        // true.
        rig.Probe.HasCashedIn() = true;
        rig.World->StartMusic();

        int points = 0, empty = 0;
        // Kind 4 coins carry the points, one coin for each. Whatever else was thrown is counted as
        // empty, and the check below allows only kind 0 for those.
        for (const auto& coin : rig.Money.Coins.Thrown) {
            (coin.Kind == 4 ? points : empty) += 1;
            EXPECT_TRUE(coin.Kind == 4 || coin.Kind == 0) << coin.Kind;
            // Upward (y points down), from about 30 to about 160 degrees above the horizontal.
            EXPECT_LT(coin.Direction.Y, -0.4f * coin.Direction.Length()) << kept;
            EXPECT_NEAR(coin.Direction.Length(), coin.Kind == 4 ? 1.0f : 0.75f, 1e-4f);
        }
        EXPECT_EQ(points, kept);
        if (kept == 0) {
            EXPECT_EQ(empty, 0) << "nothing kept, nothing spilled";
            EXPECT_TRUE(rig.Probe.HasCashedIn());
            // Without coins there is no landing to wait for, so the rest applies to the case with
            // kept points alone.
            continue;
        }
        EXPECT_GE(empty, 8);
        EXPECT_LE(empty, 11);
        // The points leave the saved state when the coins are thrown, not when they land. From
        // then until the landing, the cleared HasCashedIn is what marks them as still to be paid.
        EXPECT_EQ(rig.States.CrystallizedSkillPoints(), 0);
        EXPECT_FALSE(rig.Probe.HasCashedIn()) << "the points are cashed in when the coins land";
        // The coin double is told how many coins are in the air. EndBattle must hold the cash-in
        // back while that is not zero, then do it exactly once.
        rig.Money.Coins.InFlight = 1;
        rig.World->EndBattle();
        EXPECT_EQ(rig.Calls.Find("UIManager.ApplyPendingCombo"), nullptr) << "a coin still flies";
        rig.Money.Coins.InFlight = 0;
        rig.World->EndBattle();
        EXPECT_EQ(Count(rig.Calls, "UIManager.ApplyPendingCombo"), 1);
    }
}

// The flood runs over real rooms: a room holds a live enemy or not, and has the doors the case gives it.
class EnemyDistanceTest : public ::testing::Test {
protected:
    static constexpr DoorType W = DoorType::West, E = DoorType::East, N = DoorType::North, S = DoorType::South;
    // DoorType values combine as bits, so Doors({W, E}) is one value that has both sides set.
    static DoorType Doors(std::initializer_list<DoorType> sides) {
        int32_t set = 0;
        for (DoorType side : sides) set |= int32_t(side);
        return DoorType(set);
    }

    // The sides are used twice: the record gets a door position for each wanted side, and the same
    // set goes to Copy as the doors of the finished room. The one base wave is what makes a room
    // count as a fight.
    std::unique_ptr<Room> MakeRoom(DoorType doors, bool enemies) {
        RoomRecord record;
        record.TextureId = 2;
        record.Type = RoomType::Normal;
        auto has = [doors](DoorType side) { return (int32_t(doors) & int32_t(side)) != 0; };
        if (has(W)) record.WestDoor = {0, 6};
        if (has(E)) record.EastDoor = {20, 6};
        if (has(N)) record.NorthDoor = {9, 0};
        if (has(S)) record.SouthDoor = {9, 14};
        if (enemies) record.BaseWaves = {test::SpawnAt(0, 0)};
        return test::TemplateFrom(record, live.Services)->Copy(doors, DoorType::None, DoorType::None);
    }

    // A room of the level: at (X, Y), cleared ('.') or holding enemies ('E'), with its doors.
    struct Cell {
        int X, Y;
        char Kind;
        DoorType Doors;
    };
    // Publishes a level with the player in the start room and runs the flood from there. Cells not
    // listed stay without a room. The level's grids are sized after publishing and before the
    // flood, so they match the new level.
    int Flood(const std::vector<Cell>& cells, int w, int h, int startX, int startY) {
        Grid<std::unique_ptr<Room>> level(w, h);
        for (const Cell& c : cells) level.At(c.X, c.Y) = MakeRoom(c.Doors, c.Kind == 'E');
        rig.Probe.Publish(std::move(level), startX, startY, std::make_unique<test::PlayerDouble>(rig.Calls));
        rig.Probe.SizeLevelGrids();
        const int distance = rig.World->ComputeDistanceFromEnemies();
        EXPECT_EQ(distance, rig.Probe.DistanceFromEnemies()) << "the answer is the distance kept";
        return distance;
    }

    void SetUp() override { test::ResetGameState(); }
    // Declared before the rig and therefore destroyed after it: the rig's world holds rooms built
    // with these services, and they must go first.
    test::RoomTestServices live;
    StepRig rig{true};
};

TEST_F(EnemyDistanceTest, NearestFightThroughClearedRoomsOnly) {
    struct Case {
        const char* Name;
        std::vector<Cell> Cells;
        int W, H, StartX, StartY;
        int Expected;
    };
    // The distance counts doors passed, and a room with enemies ends the path. For the two ways
    // round, east passes (1, 0) and reaches (2, 0) after 2 doors, while south passes (0, 1), (1,
    // 1) and (2, 1) and needs 4, so 2 is expected.
    const Case cases[] = {
        {"a fight next door", {{0, 0, '.', E}, {1, 0, 'E', W}}, 2, 1, 0, 0, 1},
        {"two doors away behind a cleared room",
         {{0, 0, '.', E}, {1, 0, '.', Doors({W, E})}, {2, 0, 'E', W}}, 3, 1, 0, 0, 2},
        {"the far fight hides behind a nearer one",
         {{0, 0, '.', E}, {1, 0, 'E', Doors({W, E})}, {2, 0, 'E', W}}, 3, 1, 0, 0, 1},
        {"a room the doors do not reach",
         {{0, 0, '.', DoorType::None}, {1, 0, 'E', DoorType::None}}, 2, 1, 0, 0, Far},
        {"the start room's own enemies do not count",
         {{0, 0, 'E', E}, {1, 0, '.', Doors({W, E})}, {2, 0, 'E', W}}, 3, 1, 0, 0, 2},
        // The long way round is walked first; the short way still wins.
        {"the shorter of two ways round",
         {{0, 0, '.', Doors({E, S})}, {1, 0, '.', Doors({W, E})}, {2, 0, 'E', Doors({W, S})},
          {0, 1, '.', Doors({N, E})}, {1, 1, '.', Doors({W, E})}, {2, 1, '.', Doors({W, N})}}, 3, 2, 0, 0, 2},
        {"doors at the level's edge lead nowhere",
         {{0, 0, '.', Doors({W, N, S, E})}, {1, 0, 'E', W}}, 2, 1, 0, 0, 1},
        {"no fight left anywhere", {{0, 0, '.', E}, {1, 0, '.', W}}, 2, 1, 0, 0, Far},
    };
    for (const Case& c : cases) {
        // The cases share one rig, so an earlier answer must not carry over: the last case expects
        // Far right after one that left a distance of 1.
        EXPECT_EQ(Flood(c.Cells, c.W, c.H, c.StartX, c.StartY), c.Expected) << c.Name;
    }
}

TEST(WorldMusic, EveryBossSecondPhasePlaysItsOwnWorldsMusic) {
    struct Case {
        int BossId;
        SoundEvent First, Bridge, Second;  // Bridge None: no bridge, and the first music plays on
    };
    // With a bridge, the second phase plays bridge and then second music, as for boss 4. Without
    // one nothing new is played, so Second merely repeats First and is not compared.
    const Case cases[] = {
        {0, SoundEvent::MusicWorld1Boss, SoundEvent::None, SoundEvent::MusicWorld1Boss},
        {1, SoundEvent::MusicWorld2Boss, SoundEvent::None, SoundEvent::MusicWorld2Boss},
        {2, SoundEvent::MusicWorld3Boss, SoundEvent::None, SoundEvent::MusicWorld3Boss},
        {3, SoundEvent::MusicWorld4Boss, SoundEvent::None, SoundEvent::MusicWorld4Boss},
        {4, SoundEvent::MusicWorld5BossP1, SoundEvent::MusicWorld5BossInbetween, SoundEvent::MusicWorld5BossP2},
        {5, SoundEvent::MusicWorld6Boss, SoundEvent::None, SoundEvent::MusicWorld6Boss},
        {6, SoundEvent::MusicGreed, SoundEvent::None, SoundEvent::MusicGreed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("boss " + std::to_string(c.BossId));
        test::ResetGameState();
        test::RoomTestServices live;
        StepRig rig;
        RoomRecord record;
        record.TextureId = 2;
        record.Type = RoomType::Boss;
        record.BossPhases = {test::SpawnAt(0, c.BossId, EnemySize::Boss)};
        Grid<std::unique_ptr<Room>> level(1, 1);
        level.At(0, 0) = test::TemplateFrom(record, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
        // The expected music is listed by boss id, so the room must report the id of the boss
        // spawned in it before the sounds mean anything.
        ASSERT_EQ(level.At(0, 0)->GetBossID(), c.BossId);
        rig.Probe.Publish(std::move(level), 0, 0, std::make_unique<test::PlayerDouble>(rig.Calls));
        // The delay before the boss music. The 31 steps run after each InitBoss are enough to get
        // past it.
        rig.EnemyPool.BossMusicStart = 0.5f;

        rig.World->InitBoss(false);
        rig.Run(31);  // the first phase's music starts after its delay
        EXPECT_EQ(Count(rig.Calls, Played(c.First)), 1);
        // Drops the first phase's sounds, so that a restart of the same music in the second phase
        // would show up as an extra entry.
        rig.Calls.Calls.clear();
        rig.World->InitBoss(true);
        rig.Run(31);
        std::vector<std::string> played;
        // Keeps the calls whose name begins with the play prefix, in order; other sound calls,
        // such as those that set the ambience, are left out.
        for (const test::Call& call : rig.Calls.Calls)
            if (call.Name.rfind("Sound.Play(", 0) == 0) played.push_back(call.Name);
        std::vector<std::string> expected;
        if (c.Bridge != SoundEvent::None) expected = {Played(c.Bridge), Played(c.Second)};
        EXPECT_EQ(played, expected) << "a boss without music of its own keeps its music, not restarted";
    }
}
