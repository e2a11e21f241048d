// The player's life cycle: the run it starts, resumes or carries on when a level builds it, room entry, the
// floor snap, landings, the bound clamp, the sound loops and the small operations other subsystems call.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "PlayerFixtures.h"
#include "PlayerProbe.h"
#include "state/SaveFixtures.h"


using namespace qv;
using namespace qv::test;

namespace {

// With tiles 8 pixels high, row 25 puts the floor top at 25 x 8 = 200. The expected rows,
// distances and resting heights below are worked out from this row, so moving it means recomputing
// them.
constexpr int32_t FloorRow = 25;  // floor top at y 200; the hub's water line is 4 above it
constexpr float WaterLevel = 196;

// A one-room level in world 2, enough for the run snapshot to be complete.
struct OneRoom : ISnapshotRoom {
    // Fixed answers for a cleared, ordinary room with no computer, chest or drops, so nothing in
    // the stored snapshot depends on real room contents. The coordinates of the absent computer
    // and stela are -1, and both drop queries answer with an empty optional.
    int32_t Id() const override { return 3; }
    RoomType Type() const override { return RoomType::Normal; }
    ShopType GetShopType() const override { return ShopType::Normal; }
    RoomDifficulty Difficulty() const override { return RoomDifficulty::Normal; }
    bool IsRoomCleared() const override { return true; }
    bool IsUpgradeIdle() const override { return true; }
    bool HasActivableChest() const override { return false; }
    int32_t ComputerX() const override { return -1; }
    int32_t ComputerY() const override { return -1; }
    bool HasComputer() const override { return false; }
    int32_t StelaX() const override { return -1; }
    int32_t StelaY() const override { return -1; }
    std::optional<size_t> DropSlots() const override { return std::nullopt; }
    std::optional<SnapshotDrop> Drop(size_t) const override { return std::nullopt; }
};

// The level owns its single room and hands out a pointer to it for whatever coordinates are asked,
// so the level has to outlive everything that reads the snapshot through it.
struct OneRoomLevel : ISnapshotLevel {
    OneRoom Only;
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    const ISnapshotRoom* Room(int, int) const override { return &Only; }
    MapRoomState MapState(int, int) const override { return MapRoomState::Visited; }
    Vector2 LastPlayerPosition() const override { return {40, 200}; }
    int CurrentRoomX() const override { return 0; }
    int CurrentRoomY() const override { return 0; }
};

struct SnapshotWorld : FakeWorld {
    // Null until a test points it at a level. The pointer is not owned.
    const ISnapshotLevel* Level = nullptr;
    const ISnapshotLevel* SnapshotLevel() const override { return Level; }
};

}  // namespace

// --- Construction -----------------------------------------------------------------------------------------

struct RunCase {
    const char* Name;
    int32_t Tileset;
    // True where building the player must reset HP and money and equip the gun as new; false where
    // the values already in the state must come through untouched.
    bool NewRun;
};

// The parameterised tests run under the prefix of their instantiation, as
// Tilesets/PlayerConstruction, so the plain TESTs below can use the same suite name without two
// fixture classes meeting in one suite.
class PlayerConstruction : public ::testing::TestWithParam<RunCase> {};

// World 1, the hub and the tutorial start a new run with a new weapon; later worlds carry the run and the
// magazine on. The tutorial also empties the gun.
TEST_P(PlayerConstruction, StartsOrContinuesTheRunByTileset) {
    const RunCase c = GetParam();
    PlayerRig rig;
    rig.State.GoToTileset(c.Tileset);
    ASSERT_EQ(rig.State->Tileset(), c.Tileset);
    GameStates& state = *rig.State;
    // These values are set before the player is built, because the constructor is what decides
    // between a reset and a carry-over. Each differs from what a reset leaves: money 50 against 0,
    // for instance, shows which path ran.
    state.SetPlayerHP(2);
    state.SetPlayerMoney(50);
    state.SetPlayerAmmo(5);
    state.SetPlayerFury(3);

    auto player = rig.Build({100, 100});

    EXPECT_EQ(state.PlayerHP(), c.NewRun ? state.PlayerMaxHP() : 2);
    EXPECT_EQ(state.PlayerMoney(), c.NewRun ? 0 : 50);
    // An ASSERT rather than an EXPECT, since the next lines index the first entry and would read
    // past an empty list if the test went on.
    ASSERT_EQ(rig.Gun.Equips.size(), 1u);
    EXPECT_EQ(rig.Gun.Equips[0].Weapon, state.PlayerWeapon());
    EXPECT_EQ(rig.Gun.Equips[0].NewWeapon, c.NewRun);
    // The HUD learns the weapon's figures, without the refill animation or the reload sound.
    ASSERT_EQ(rig.Hud.Weapons.size(), 1u);
    // The first field is the reload flag, which is false here; 12 is the magazine size that a
    // reload fills up to.
    EXPECT_EQ(rig.Hud.Weapons[0], (test::ShownWeapon{false, 12, 3, 10}));
    EXPECT_EQ(rig.Sound.Count(SoundEvent::WeaponShotgunReload), 0);
    EXPECT_EQ(player->WeaponIconId(), int32_t(state.PlayerWeapon()));
    const bool tutorial = c.Tileset == 4;
    // The 5 rounds remain even in the hub and world 1, where the run itself is new. Tileset 4
    // alone brings the magazine to 0.
    EXPECT_EQ(state.PlayerAmmo(), tutorial ? 0 : 5);
    if (tutorial) {
        EXPECT_EQ(state.PlayerFury(), 0.0f);
    }
    // The life bar shows the run as decided, the combo meter starts empty, and the player stands at the spot.
    ASSERT_EQ(rig.Hud.Shown.size(), 1u);
    EXPECT_EQ(rig.Hud.Shown[0], std::make_pair(state.PlayerHP(), state.PlayerMaxHP()));
    // Exactly one limit of 0 and one reset: a second call during construction would fail this as
    // surely as none.
    EXPECT_EQ(rig.Combo.Limits, std::vector<float>{0.0f});
    EXPECT_EQ(rig.Combo.Resets, 1);
    EXPECT_EQ(player->Position(), Vector2(100, 100));
    EXPECT_EQ(player->PreviousPosition(), Vector2(100, 100));
    // The drone hovers at an offset of (8, -8) from a player facing right: (100 + 8, 100 - 8).
    // Facing left mirrors the x part.
    EXPECT_EQ(player->DroneCurrentPosition(), Vector2(108, 92));
    EXPECT_EQ(rig.Gun.Resets, 1);
}

// Tileset numbers do not follow the world numbers: 1 is the hub and 4 the tutorial, so worlds 2 to
// 5 sit at 2, 3, 5 and 6. A check such as "tileset above 1" would wrongly take the tutorial for a
// continued run.
INSTANTIATE_TEST_SUITE_P(Tilesets, PlayerConstruction,
                         ::testing::Values(RunCase{"World1", 0, true}, RunCase{"Hub", 1, true},
                                           RunCase{"Tutorial", 4, true}, RunCase{"World2", 2, false},
                                           RunCase{"World3", 3, false}, RunCase{"World4", 5, false},
                                           RunCase{"World5", 6, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A suspended run stored with the save comes back whatever level is being built, with its own weapon state.
TEST(PlayerConstruction, AStoredRunIsResumedWhateverTheTileset) {
    PlayerRig rig;
    SnapshotWorld world;
    OneRoomLevel level;
    world.Level = &level;
    TempSaveFolder folder;
    StateRig& s = rig.State;
    // The links are replaced before anything is stored, so that the snapshot reads the one-room
    // level and the files go to the temporary folder. The lambda captures the folder by reference
    // and must not be called once the folder is gone.
    s->SetLinks(GameStateLinks{&world, &s.Interface, &s.Sound, &s.Preferences, &s.Achievements, &s.Catalogs,
                               &s.Rules, &s.Random, [&] { return folder.Path; }});
    s.Preferences.SetReplayIntro(ReplayIntroType::Never);
    s->SetHasStartedGame();
    s.GoToTileset(2);
    // HP 4 and money 250 are the stored figures. After the store, the live state is moved to the
    // hub and overwritten with 6 and 0, so finding 4 and 250 again can only mean that the snapshot
    // was read back.
    s->SetPlayerHP(4);
    s->SetPlayerMoney(250);
    s->StoreRunState();
    s->SaveStates(true, false);
    // Without a stored run the build below would simply start a new one in the hub, and the later
    // failures would point at the wrong cause.
    ASSERT_TRUE(s->HasRunState());
    s->ToNextLevel(true);  // the hub, where a run would otherwise start afresh
    s->SetPlayerHP(6);
    s->SetPlayerMoney(0);
    // Read after the move to the hub, so the comparison covers just what building the player does:
    // resuming a run must not count as another attempt.
    const int attempts = s->TotalAttempts();

    auto player = rig.Build();

    // The tileset goes back from the hub's 1 to the stored 2, so resuming changes the level's
    // tileset as well as the player's figures.
    EXPECT_EQ(s->Tileset(), 2);
    EXPECT_EQ(s->PlayerHP(), 4);
    EXPECT_EQ(s->PlayerMoney(), 250);
    EXPECT_EQ(s->TotalAttempts(), attempts);
    ASSERT_EQ(rig.Gun.Equips.size(), 1u);
    EXPECT_FALSE(rig.Gun.Equips[0].NewWeapon);
    EXPECT_EQ(rig.Hud.Shown.at(0).first, 4);
}

// A player reaches every neighbour without a check: the game's services plug each link, and a player made without
// one is refused, naming it.
TEST(PlayerConstruction, APlayerIsNeverMadeWithoutAnyOfItsLinks) {
    // Get reads a link as an untyped pointer, so that links of different types fit one table.
    // Unplug nulls that same link in a copy of the services. Name must occur in the text of the
    // exception.
    struct Link {
        const char* Name;
        std::function<const void*(const PlayerServices&)> Get;
        std::function<void(PlayerServices&)> Unplug;
    };
    const Link links[] = {
        {"game state", [](auto& s) { return s.State; }, [](auto& s) { s.State = nullptr; }},
        {"sound", [](auto& s) { return s.Sound; }, [](auto& s) { s.Sound = nullptr; }},
        {"particles", [](auto& s) { return s.Particles; }, [](auto& s) { s.Particles = nullptr; }},
        {"gun", [](auto& s) { return s.Gun; }, [](auto& s) { s.Gun = nullptr; }},
        {"combo meter", [](auto& s) { return s.Combo; }, [](auto& s) { s.Combo = nullptr; }},
        {"HUD", [](auto& s) { return s.Interface; }, [](auto& s) { s.Interface = nullptr; }},
        {"tutorial", [](auto& s) { return s.Tutorial; }, [](auto& s) { s.Tutorial = nullptr; }},
        {"textures", [](auto& s) { return s.Textures; }, [](auto& s) { s.Textures = nullptr; }},
        {"world", [](auto& s) { return s.World; }, [](auto& s) { s.World = nullptr; }},
        {"combat", [](auto& s) { return s.Combat; }, [](auto& s) { s.Combat = nullptr; }},
        {"damage world", [](auto& s) { return s.Damage; }, [](auto& s) { s.Damage = nullptr; }},
    };
    for (const Link& link : links) {
        // Checks the game's own services, not the rig's: a link forgotten there would make every
        // player built from them throw.
        EXPECT_NE(link.Get(PlayerServices::Game()), nullptr) << "the game's " << link.Name;
        PlayerRig rig;
        // Starts from a full set each time and removes a single link, so the exception can be
        // blamed on that link and not on one removed in an earlier pass.
        PlayerServices bare = rig.Services();
        link.Unplug(bare);
        try {
            // The constructor has to throw, so reaching the next line is itself the failure. An
            // exception of another type is not caught here and fails the test through GoogleTest.
            Player refused({100, 100}, bare);
            ADD_FAILURE() << "made without its " << link.Name;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(link.Name), std::string::npos) << e.what();
        }
    }
}

TEST(PlayerConstruction, LoadAssetsLoadsTheSpriteSheet) {
    PlayerRig rig;
    auto player = rig.Build();
    player->LoadAssets();
    // Comparing the whole list also proves that the sheet is asked for once and that no other
    // texture is loaded with it.
    EXPECT_EQ(rig.Textures.Loaded, std::vector<int>{0});
}

// --- Room entry -------------------------------------------------------------------------------------------

TEST(PlayerInitRoom, WallSlidingBecomesFallingWithNoWall) {
    PlayerRig rig;
    auto player = rig.Build();
    // Both the current and the previous state are set to wall sliding, because entry must rewrite
    // both: a previous state left behind would still speak of a wall in the room just left.
    PlayerProbe::SetPhysics(*player, PlayerState::WallSliding, PlayerState::WallSliding);
    PlayerProbe::SetWallJumpDirection(*player, -1);
    player->InitRoom({50, 60}, nullptr, DoorType::East);
    EXPECT_EQ(player->PhysicsState(), PlayerState::Falling);
    EXPECT_EQ(player->PreviousPhysicsState(), PlayerState::Falling);
    EXPECT_EQ(player->WallJumpDirection(), 0.0f);

    // The counterpart: a state that needs no wall passes through unchanged, including a previous
    // state that differs from the current one and the wall jump direction of 1.
    PlayerProbe::SetPhysics(*player, PlayerState::Jumping, PlayerState::Running);
    PlayerProbe::SetWallJumpDirection(*player, 1);
    player->InitRoom({50, 60}, nullptr, DoorType::East);
    EXPECT_EQ(player->PhysicsState(), PlayerState::Jumping);
    EXPECT_EQ(player->PreviousPhysicsState(), PlayerState::Running);
    EXPECT_EQ(player->WallJumpDirection(), 1.0f);
}

TEST(PlayerInitRoom, PlacesThePlayerAndTheDroneAndClearsTheRoomState) {
    PlayerRig rig;
    auto player = rig.Build();
    // Facing, touch flags and the upgrade are all set before the entry, so the checks below see
    // what InitRoom cleared rather than a fresh player's defaults. Facing left survives the entry
    // and turns the drone's offset into (-8, -8), which gives (42, 52) from (50, 60).
    PlayerProbe::FaceLeft(*player);
    PlayerProbe::Touch(*player);
    player->StartUpgrade();
    player->InitRoom({50, 60}, nullptr, DoorType::West);
    EXPECT_EQ(player->Position(), Vector2(50, 60));
    EXPECT_EQ(player->PreviousPosition(), Vector2(50, 60));
    EXPECT_EQ(player->DronePreferredOffset(), Vector2(-8, -8));
    EXPECT_EQ(player->DroneCurrentPosition(), Vector2(42, 52));
    EXPECT_FALSE(player->IsUpgrading());
    EXPECT_FALSE(player->IsTouchingChest());
    EXPECT_FALSE(player->IsTouchingSink());
    EXPECT_FALSE(player->IsTouchingHubNPC());
    EXPECT_EQ(rig.Gun.Resets, 2);  // construction, then this entry
}

struct DashCase {
    const char* Name;
    Vector2 Direction;
    DoorType Entrance;
    bool WithRoom;
    float Y;
    // For a continued dash, the distance expected after entry, with the minimum of 80 already
    // applied: the near case has 40 pixels to the floor and still expects 80.
    std::optional<float> Distance;  // none: the dash is not continued
};

class PlayerDashIntoRoom : public ::testing::TestWithParam<DashCase> {};

// Only a dash straight down entering from above goes on, to the floor but never shorter than a whole dash.
TEST_P(PlayerDashIntoRoom, ContinuesOnlyAStraightDownDashFromAbove) {
    const DashCase c = GetParam();
    PlayerRig rig;
    rig.State.GoToTileset(2);
    auto player = rig.Build();
    auto room = rig.MakeRoom(5, RoomType::Normal, FloorGrid(FloorRow));
    // The dash must be under way before InitRoom, which is what extends it. It is given 0.04 on
    // its clock, so a dash left alone is recognised by that value still being there.
    PlayerProbe::Dash(*player, c.Direction, 0.04f);
    player->InitRoom({100, c.Y}, c.WithRoom ? room.get() : nullptr, c.Entrance);
    if (!c.Distance) {
        EXPECT_EQ(player->CurrentDashTime(), 0.04f);
        EXPECT_EQ(player->DashDistance(), 80.0f);
        return;
    }
    // Time grows with distance so that the speed stays at 80 pixels per 0.1 s: 208 pixels take
    // 0.26 s, and the minimum of 80 takes the usual 0.1 s. The comparison below is exact, so both
    // the dash's length and its running clock must come from the same calculation.
    const float time = *c.Distance / 80.0f * 0.1f;
    EXPECT_EQ(player->DashDistance(), *c.Distance);
    EXPECT_EQ(player->DashTime(), time);
    EXPECT_EQ(player->CurrentDashTime(), time);
}

// From y 10 the hitbox's bottom row is 2: (25 - 2) x 8 + 24 = 208 pixels. From y 180 it is row 23: 40 pixels.
INSTANTIATE_TEST_SUITE_P(
    Dashes, PlayerDashIntoRoom,
    ::testing::Values(DashCase{"StraightDownFar", {0, 1}, DoorType::North, true, 10, 208.0f},
                      DashCase{"StraightDownNearTheFloor", {0, 1}, DoorType::North, true, 180, 80.0f},
                      DashCase{"Diagonal", {0.6f, 0.8f}, DoorType::North, true, 10, std::nullopt},
                      DashCase{"ThroughASideDoor", {0, 1}, DoorType::West, true, 10, std::nullopt},
                      DashCase{"NoRoom", {0, 1}, DoorType::North, false, 10, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayerInitRoom, AnUnderwaterHubRoomIsEnteredSwimmingFromTheTop) {
    PlayerRig rig;
    rig.State.GoToTileset(1);
    auto player = rig.Build();
    auto room = rig.MakeRoom(2, RoomType::Hub, FloorGrid(FloorRow));
    rig.ForgetCalls();
    // The position passed in is ignored for this room: (400, 150) becomes (336, 20). The player
    // starts with a downward drift and a float time of 2, and the entry is silent, which is why
    // the calls made during construction are forgotten first.
    player->InitRoom({400, 150}, room.get(), DoorType::North);
    EXPECT_EQ(player->Position(), Vector2(336, 20));
    EXPECT_EQ(player->LastNonZeroFloatingDirection(), Vector2(0, 1));
    EXPECT_EQ(player->CurrentFloatVelocityTime(), 2.0f);
    EXPECT_TRUE(rig.Sound.Played.empty());
}

TEST(PlayerInitRoom, TheMainHubRoomEnteredThroughADoorStandsThePlayerOnTheWaterFloor) {
    PlayerRig rig;
    rig.State.GoToTileset(1);
    auto player = rig.Build();
    auto room = rig.MakeRoom(0, RoomType::Hub, FloorGrid(FloorRow));
    PlayerProbe::SetPhysics(*player, PlayerState::Floatting, PlayerState::Floatting);
    rig.ForgetCalls();
    // The x of -20 is clamped to 0 and the y of 50 is replaced by the height of the floor. The
    // swimming state is swapped for standing in both the current and the previous field, so
    // nothing afterwards sees a landing or a leftover swim.
    player->InitRoom({-20, 50}, room.get(), DoorType::South);
    EXPECT_EQ(player->Position(), Vector2(0, 192));  // the floor at 200, less the hitbox's bottom offset of 8
    EXPECT_EQ(player->PhysicsState(), PlayerState::OnGround);
    EXPECT_EQ(player->PreviousPhysicsState(), PlayerState::OnGround);
    ASSERT_EQ(rig.Particles.Made.size(), 1u);
    EXPECT_EQ(rig.Particles.Made[0].Id, player_particles::HubLanding);
    // The splash appears at the water line, 4 above the floor, not at the player's own y of 192.
    EXPECT_EQ(rig.Particles.Made[0].Position, Vector2(0, 196));
    EXPECT_EQ(rig.Sound.Played, std::vector<SoundEvent>{SoundEvent::HubExitUnderwater});

    // Placed there at the level's start (no door), or in a world's room of id 0, the player is left alone.
    rig.ForgetCalls();
    player->InitRoom({50, 50}, room.get(), DoorType::None);
    EXPECT_EQ(player->Position(), Vector2(50, 50));
    EXPECT_TRUE(rig.Sound.Played.empty());
}

TEST(PlayerInitRoom, OutsideTheHubRoomIdsMeanNothing) {
    PlayerRig rig;
    rig.State.GoToTileset(2);
    auto player = rig.Build();
    auto room = rig.MakeRoom(4, RoomType::Normal, FloorGrid(FloorRow));
    // The same coordinates as in the underwater hub entry, but in a world's room they are kept as
    // given and no float time is set.
    player->InitRoom({400, 150}, room.get(), DoorType::South);
    EXPECT_EQ(player->Position(), Vector2(400, 150));
    EXPECT_EQ(player->CurrentFloatVelocityTime(), 0.0f);
}

// --- Ground and bounds ------------------------------------------------------------------------------------

// Ground adds the floor distance less 32 to the whole-pixel y; the distance counts from the hitbox's bottom row.
TEST(PlayerGround, SnapsByTheFloorDistance) {
    PlayerRig rig;
    auto player = rig.Build();
    const ColliderGrid grid = FloorGrid(FloorRow);
    struct Case {
        float Y, Expected;
    };
    // The first two share bottom row 13, at a distance of 12 x 8 + 24 = 120, giving 100 + 120 - 32
    // = 188 and 104 + 120 - 32 = 192. So the feet meet the floor at 200 exactly when y starts on a
    // tile boundary; 188 leaves them 4 above. The third shows truncation toward zero: -3.5 counts
    // as -3, not -4, with row 0 at 25 x 8 + 24 = 224.
    for (Case c : {Case{100.7f, 188}, Case{104.9f, 192}, Case{-3.5f, -3 + 224 - 32}}) {
        player->InitRoom({100, c.Y}, nullptr, DoorType::None);
        player->Ground(grid);
        EXPECT_EQ(player->Position(), Vector2(100, c.Expected)) << c.Y;
        // The drone is carried along by the snap, keeping its offset of (8, -8) from the corrected
        // position.
        EXPECT_EQ(player->DroneCurrentPosition(), Vector2(108, c.Expected - 8));
    }
}

TEST(PlayerBounds, ClampsOnlyNegativeCoordinates) {
    PlayerRig rig;
    auto player = rig.Build();
    struct Case {
        Vector2 From, To;
    };
    // The axes are treated separately, so (-1, 250) loses just its negative x. There is no upper
    // limit here, as (400, 300) shows, and a fraction below zero such as -0.5 is enough to be
    // clamped.
    for (Case c : {Case{{-3, -7}, {0, 0}}, Case{{400, 300}, {400, 300}}, Case{{-1, 250}, {0, 250}},
                   Case{{20, -0.5f}, {20, 0}}}) {
        player->InitRoom(c.From, nullptr, DoorType::None);
        player->AvoidOutOfBound();
        EXPECT_EQ(player->Position(), c.To);
    }
}

// --- Landing ----------------------------------------------------------------------------------------------

enum class Where { NoRoom, MainHubRoom, UnderwaterHubRoom, SinkRoom };

struct LandCase {
    const char* Name;
    int32_t Tileset;
    Where Room;
    // GroundPound and NormalPound are passed straight to Land; Ascension decides whether the skill
    // is given before the player is built.
    bool GroundPound, NormalPound, Ascension;
    float Y;  // feet at Y + 8; in the water from 188
    int32_t Particle;
    // AtWaterLevel means the particle is drawn at the surface instead of at the player's y.
    // Cropped means it also carries left and right limits.
    bool AtWaterLevel, Cropped, Dives;
    std::vector<SoundEvent> Sounds;
};

class PlayerLand : public ::testing::TestWithParam<LandCase> {};

TEST_P(PlayerLand, EffectsSoundsAndDive) {
    const LandCase c = GetParam();
    PlayerRig rig;
    rig.State.GoToTileset(c.Tileset);
    // Building in the hub starts a new run, yet the dive cases depend on this skill, so it has to
    // outlast that reset.
    if (c.Ascension) rig.State->GiveSkill(SkillType::Ascension);
    auto player = rig.Build();
    const ColliderGrid grid = FloorGrid(FloorRow);
    // Stays null for NoRoom, so Land then receives a null room and must decide from the tileset
    // alone.
    std::unique_ptr<Room> room;
    if (c.Room == Where::MainHubRoom) room = rig.MakeRoom(0, RoomType::Hub, grid);
    if (c.Room == Where::UnderwaterHubRoom) room = rig.MakeRoom(2, RoomType::Hub, grid);
    if (c.Room == Where::SinkRoom) room = rig.MakeRoom(0, RoomType::Sink, grid);
    // Placed with no room on purpose: entering the underwater hub room for real would move the
    // player to (336, 20) and lose the height under test. The room is given to Land alone.
    player->InitRoom({150, c.Y}, nullptr, DoorType::None);
    rig.ForgetCalls();

    player->Land(c.GroundPound, c.NormalPound, grid, room.get());

    ASSERT_EQ(rig.Particles.Made.size(), 1u);
    const ParticleMade& made = rig.Particles.Made[0];
    EXPECT_EQ(made.Id, c.Particle);
    // The surface counts as water: from y 188 the feet are at 196, the water line itself, while
    // from 187 they are at 195 and the landing is dry. The particle's x stays the player's in both
    // cases.
    EXPECT_EQ(made.Position, c.AtWaterLevel ? Vector2(150, WaterLevel) : Vector2(150, c.Y));
    EXPECT_EQ(made.Cropped, c.Cropped);
    if (c.Cropped) {
        EXPECT_EQ(made.Left, 112.0f);
        EXPECT_EQ(made.Right, 224.0f);
    }
    EXPECT_EQ(player->HasDived(), c.Dives);
    // A dive starts the bubble clock at 0.16 along with the dive flag; without one it stays at 0.
    EXPECT_EQ(player->CurrentBubbleParticleTime(), c.Dives ? 0.16f : 0.0f);
    // The whole list is compared, so order and extra sounds matter. A diving ground pound plays
    // the dive sound alone, while a diving normal landing plays the water landing first and the
    // dive second.
    EXPECT_EQ(rig.Sound.Played, c.Sounds);
}

using SE = SoundEvent;
namespace pp = player_particles;
// A dive needs all of these at once: the hub's room of id 0, feet in the water, the skill, and one
// of the two pound flags. The hub cases each drop one condition. With no room the hub tileset
// still makes a low landing watery but gives no dive, and a sink room is watery by its type in any
// tileset shown here, though its id is also 0.
INSTANTIATE_TEST_SUITE_P(
    Landings, PlayerLand,
    ::testing::Values(
        // Outside the hub with no room nothing is watery, however low the player lands.
        LandCase{"WorldLanding", 2, Where::NoRoom, false, true, true, 190, pp::Landing, false, false, false,
                 {SE::PlayerLanded}},
        LandCase{"WorldGroundPound", 2, Where::NoRoom, true, false, true, 190, pp::GroundPound, false, false, false,
                 {SE::PlayerDashGround}},
        LandCase{"HubPoundDives", 1, Where::MainHubRoom, true, false, true, 190, pp::HubGroundPound, true, false,
                 true, {SE::HubGoUnderwater}},
        LandCase{"HubPoundWithoutAscension", 1, Where::MainHubRoom, true, false, false, 190, pp::HubGroundPound,
                 true, false, false, {SE::PlayerDashIntoWater}},
        LandCase{"HubPoundAboveTheWater", 1, Where::MainHubRoom, true, false, true, 150, pp::GroundPound, false,
                 false, false, {SE::PlayerDashGround}},
        LandCase{"HubNormalPoundLandingDives", 1, Where::MainHubRoom, false, true, true, 188, pp::HubLanding, true,
                 false, true, {SE::PlayerLandedWater, SE::HubGoUnderwater}},
        LandCase{"HubPlainLandingInTheWater", 1, Where::MainHubRoom, false, false, true, 190, pp::HubLanding, true,
                 false, false, {SE::PlayerLandedWater}},
        LandCase{"HubLandingAboveTheWater", 1, Where::MainHubRoom, false, true, true, 187, pp::Landing, false,
                 false, false, {SE::PlayerLanded}},
        LandCase{"UnderwaterHubRoomNeverDives", 1, Where::UnderwaterHubRoom, true, false, true, 190,
                 pp::HubGroundPound, true, false, false, {SE::PlayerDashIntoWater}},
        LandCase{"HubWithoutRoomNeverDives", 1, Where::NoRoom, true, false, true, 190, pp::HubGroundPound, true,
                 false, false, {SE::PlayerDashIntoWater}},
        LandCase{"SinkPoundIsCroppedAndNeverDives", 2, Where::SinkRoom, true, false, true, 190, pp::HubGroundPound,
                 true, true, false, {SE::PlayerDashIntoWater}},
        LandCase{"SinkLandingIsCropped", 2, Where::SinkRoom, false, true, true, 190, pp::HubLanding, true, true,
                 false, {SE::PlayerLandedWater}},
        LandCase{"SinkLandingAboveTheWater", 2, Where::SinkRoom, false, true, true, 100, pp::Landing, false, false,
                 false, {SE::PlayerLanded}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayerLand, TutorialLandingsAdvanceTheScript) {
    PlayerRig rig;
    rig.State.GoToTileset(4);
    auto player = rig.Build();
    const ColliderGrid grid = FloorGrid(FloorRow);
    struct Case {
        Vector2 At;
        std::optional<Checkpoint> Reached;
    };
    // The points sit on the edges: x 200 with y 160 counts, x 199 does not even at y 170; y 128
    // counts as Upper, 128.5 does not. At (250, 90) the player is also higher than 128, yet the
    // answer is Right, so the right side is decided before the height.
    for (Case c : {Case{{200, 160}, Checkpoint::LowerRight}, Case{{199, 170}, std::nullopt},
                   Case{{250, 90}, Checkpoint::Right}, Case{{100, 128}, Checkpoint::Upper},
                   Case{{100, 128.5f}, std::nullopt}}) {
        player->InitRoom(c.At, nullptr, DoorType::None);
        // Clears what the previous case reached, so that the first entry read below belongs to
        // this landing.
        rig.ForgetCalls();
        player->Land(false, true, grid, nullptr);
        EXPECT_EQ(rig.Tutorial.Reached.empty(), !c.Reached) << c.At.X << ", " << c.At.Y;
        // EXPECT does not stop the test, so the list is checked again before it is indexed.
        if (c.Reached && !rig.Tutorial.Reached.empty()) {
            EXPECT_EQ(rig.Tutorial.Reached[0], *c.Reached);
        }
    }
    // A ground pound is not a checkpoint landing.
    player->InitRoom({250, 200}, nullptr, DoorType::None);
    rig.ForgetCalls();
    // The spot lies further right and lower than the one that counts as LowerRight, so it is the
    // ground pound, not the place, that keeps the script from advancing.
    player->Land(true, false, grid, nullptr);
    EXPECT_TRUE(rig.Tutorial.Reached.empty());
}

TEST(PlayerLand, ADiveEndsWithTheNextRoom) {
    PlayerRig rig;
    rig.State.GoToTileset(1);
    rig.State->GiveSkill(SkillType::Ascension);
    auto player = rig.Build();
    const ColliderGrid grid = FloorGrid(FloorRow);
    auto hub = rig.MakeRoom(0, RoomType::Hub, grid);
    player->InitRoom({150, 190}, nullptr, DoorType::None);
    player->Land(true, false, grid, hub.get());
    // Without a dive to begin with, the final check would pass while proving nothing.
    ASSERT_TRUE(player->HasDived());
    // The temporary room is destroyed at the end of this statement, which is long enough for the
    // entry itself.
    player->InitRoom({150, 20}, rig.MakeRoom(1, RoomType::Hub, grid).get(), DoorType::North);
    EXPECT_FALSE(player->HasDived());
}

// --- Sounds and small operations --------------------------------------------------------------------------

TEST(PlayerSounds, OnlyLiveLoopsArePausedAndResumedAndStaleOnesAreForgotten) {
    PlayerRig rig;
    auto player = rig.Build();
    PlayerProbe::Sliding(*player).Start(rig.Sound, SoundEvent::PlayerSliding);
    PlayerProbe::Smash(*player).Start(rig.Sound, SoundEvent::PlayerSmash);
    // The indices are taken while both loops are held, because the stale one gives up its instance
    // later and could no longer be asked.
    const uint32_t sliding = PlayerProbe::Sliding(*player).Instance().Ref.Index;
    const uint32_t smash = PlayerProbe::Smash(*player).Instance().Ref.Index;

    player->PauseSounds();
    EXPECT_EQ(rig.Sound.Paused, (std::vector<uint32_t>{sliding, smash}));

    // Ends the loop on the engine's side without telling the player, who still holds it. Resuming
    // has to ask the engine whether each loop is live, and CheckSoundInstances then drops the dead
    // one while keeping the other.
    rig.Sound.Live[smash] = false;  // the engine ended it
    player->ResumeSounds();
    EXPECT_EQ(rig.Sound.Resumed, std::vector<uint32_t>{sliding});
    player->CheckSoundInstances();
    EXPECT_TRUE(PlayerProbe::Sliding(*player).IsHeld());
    EXPECT_FALSE(PlayerProbe::Smash(*player).IsHeld());
}

TEST(PlayerOperations, DialogCooldownLocksTheSlashWithoutBuffering) {
    PlayerRig rig;
    auto player = rig.Build();
    player->DialogCooldown();
    EXPECT_EQ(player->CurrentSlashCooldown(), 0.5f);
    // The flag goes with the cooldown: a press during the 0.5 s must be lost, not kept and
    // released as a slash when the lock ends.
    EXPECT_TRUE(player->DontBufferSlash());
    EXPECT_FALSE(player->BufferedSlash());
}

TEST(PlayerOperations, DroneFeedbackNeverInterruptsItself) {
    PlayerRig rig;
    auto player = rig.Build();
    player->DroneEmptyFeedback();
    // The empty click enters the feedback at frame 12, while a reload starts it from 0.
    EXPECT_EQ(player->CurrentDroneFeedbackFrame(), 12);
    EXPECT_EQ(rig.Sound.Played, std::vector<SoundEvent>{SoundEvent::WeaponEmpty});

    player->DroneEmptyFeedback();  // the click already shows
    EXPECT_EQ(rig.Sound.Played.size(), 1u);

    player->DroneReloadFeedback();  // a reload always restarts the feedback
    EXPECT_EQ(player->CurrentDroneFeedbackFrame(), 0);
    // Frame 0 here is a reload's feedback under way, not an idle drone, so the click is refused:
    // the frame stays at 0 and no second sound plays.
    player->DroneEmptyFeedback();
    EXPECT_EQ(player->CurrentDroneFeedbackFrame(), 0);
    EXPECT_EQ(rig.Sound.Played.size(), 1u);
}

TEST(PlayerOperations, UpgradeTowerStates) {
    PlayerRig rig;
    auto player = rig.Build();
    player->StartUpgrade();
    EXPECT_EQ(player->UpgradeState(), PlayerUpgradeState::Upgrading);
    EXPECT_TRUE(player->IsUpgrading());
    player->FinishUpgrade();
    EXPECT_FALSE(player->IsUpgrading());
}

TEST(PlayerProperties, StillnessAndTheSpecialAttack) {
    PlayerRig rig;
    auto player = rig.Build();
    EXPECT_TRUE(player->IsStill());
    // Standing on the ground is not enough to be still: each of these sub-states breaks stillness
    // while the player remains on the ground.
    for (PlayerState sub : {PlayerState::Running, PlayerState::ClimbingUp, PlayerState::Slash1}) {
        PlayerProbe::SetSubState(*player, sub);
        EXPECT_FALSE(player->IsStill()) << int(sub);
        EXPECT_TRUE(player->IsOnGround());
    }
    // The sub-state is cleared first, so that jumping is the sole reason why the player is not
    // still.
    PlayerProbe::SetSubState(*player, PlayerState::None);
    PlayerProbe::SetPhysics(*player, PlayerState::Jumping, PlayerState::OnGround);
    EXPECT_FALSE(player->IsStill());
    EXPECT_FALSE(player->IsOnGround());

    // The two arguments are the slashes remaining and the wind-up time. Either one above zero
    // makes this a special attack, but invulnerability comes with the slashes alone.
    PlayerProbe::SetSpecial(*player, 0, 0.05f);
    EXPECT_TRUE(player->IsSpecialAttacking());
    EXPECT_FALSE(player->IsInvulnerable());  // the wind-up leaves the player open
    PlayerProbe::SetSpecial(*player, 3, 0);
    EXPECT_TRUE(player->IsSpecialAttacking());
    EXPECT_TRUE(player->IsInvulnerable());
    EXPECT_EQ(player->SpecialSlashRemaining(), 3);
}

// A weapon change and a reload reach the HUD with the gun's figures; the reload sound plays when asked for.
TEST(PlayerWeapon, AWeaponChangeAndAReloadReachTheHud) {
    PlayerRig rig;
    GameStates& state = *rig.State;
    auto player = rig.Build();
    // Construction has already shown a weapon, so the lists are emptied to let the first entry and
    // the sound counts belong to the calls below.
    rig.Hud.Weapons.clear();
    rig.Sound.Played.clear();

    // With both flags true the HUD entry is marked as a reload and the sound plays, the reverse of
    // what construction does. The reload sound is the same event for the machine gun too.
    player->SetPlayerWeapon(DropWeaponType::MachineGun, true, true);
    EXPECT_EQ(player->WeaponIconId(), int32_t(DropWeaponType::MachineGun));
    ASSERT_EQ(rig.Hud.Weapons.size(), 1u);
    EXPECT_EQ(rig.Hud.Weapons[0], (ShownWeapon{true, 12, 3, 10}));
    EXPECT_EQ(rig.Sound.Count(SoundEvent::WeaponShotgunReload), 1);

    state.SetPlayerAmmo(2);
    state.SetPlayerFury(0);
    player->ReloadWeapon();
    // The magazine is filled to 12 rather than topped up by 12, which would give 14 from the 2
    // rounds left.
    EXPECT_EQ(state.PlayerAmmo(), 12);
    ASSERT_EQ(rig.Hud.Weapons.size(), 2u);
    EXPECT_TRUE(rig.Hud.Weapons[1].Reload);
    // Two in total since the list was cleared: one for the weapon change and one for the reload.
    EXPECT_EQ(rig.Sound.Count(SoundEvent::WeaponShotgunReload), 2);
}
