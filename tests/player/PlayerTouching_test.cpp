// What the player stands at, driven through its own step in live rooms: the characters and props the action
// button uses, the portals that leave the level or open the roots panel, and the upgrade tower's lift.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PlayerFixtures.h"
#include "PlayerProbe.h"
#include "rooms/LiveRoomFakes.h"
#include "rooms/RoomDropFakes.h"
#include "rooms/RoomEnemySeams.h"
#include "rooms/RoomUpdateFixtures.h"
#include "state/GameStates.h"

namespace qv::test {
namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr int32_t FloorRow = 26;  // floor top at y 208
constexpr float StandingY = 200;  // the collider's bottom is 8 below the position

// The world as the touches reach it; what it was asked to do is counted.
class TouchingWorld final : public FakePlayerWorld {
public:
    bool IsGreedBlocking() const override { return GreedBlocking; }
    bool HasFinishedBattle() const override { return BattleFinished; }
    bool ShouldGoToNextLevel() const override { return Leaving; }
    bool IsShowingUI() const override { return ShowingUI; }
    void GoToNextLevel() override {
        ++LevelExits;
        Leaving = true;
    }
    void DisappearToNextLevel(Vector2 at) override { WipedAt = at; }
    void OpenRootsUI() override {
        ++RootsOpened;
        ShowingUI = true;
    }
    void HideMap() override { ++MapsHidden; }

    bool GreedBlocking = false, BattleFinished = false, Leaving = false, ShowingUI = false;
    int LevelExits = 0, RootsOpened = 0, MapsHidden = 0;
    Vector2 WipedAt{-1, -1};
};

struct TouchingRig {
    PlayerRig Base;
    TouchingWorld World;
    RecordingRoomWorld RoomWorld;
    LiveRoomSeams Live{nullptr, nullptr, nullptr, nullptr, &RoomWorld, nullptr};
    std::unique_ptr<qv::Player> Player;
    std::unique_ptr<qv::Room> Room;

    TouchingRig(RoomType type, int32_t id = 1, int32_t floorRow = FloorRow) {
        Base.RoomDoubles.Services.Live = &Live;
        PlayerServices services = Base.Services();
        services.World = &World;
        Player = std::make_unique<qv::Player>(Vector2(100, StandingY), services);
        Room = Base.MakeRoom(id, type, FloorGrid(floorRow));
    }
    void Stand(float x, float y = StandingY) { PlayerProbe::Place(*Player, {x, y}, PlayerState::OnGround); }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            Player->Update(Frame, Frame, {}, {}, {}, false, false, false, false, false, false, false, *Room);
    }
};

// One object of a room and the place to stand at it; `flag` reads the player's matching flag.
struct TouchCase {
    std::string Name;
    RoomType Type;
    int32_t Id;
    std::function<void(TouchingRig&)> SetUp;
    float X;
    std::function<bool(const Player&)> Flag;
    int32_t Floor = FloorRow;
};

std::vector<TouchCase> Objects() {
    auto none = [](TouchingRig&) {};
    return {
        {"hub keeper", RoomType::Hub, 0, none, 270, [](const Player& p) { return p.IsTouchingHubNPC(); }},
        // On its pedestal, whose top is at y 184.
        {"skill stone", RoomType::Hub, 0, none, 88, [](const Player& p) { return p.IsTouchingSkillStone(); }, 23},
        {"log computer", RoomType::Normal, 1,
         [](TouchingRig& r) { RoomUpdateTestAccess::PlaceComputer(*r.Room, 10, 22, true); }, 100,
         [](const Player& p) { return p.IsTouchingLogComputer(); }},
        {"stela", RoomType::Normal, 1, [](TouchingRig& r) { RoomUpdateTestAccess::PlaceStela(*r.Room, 10, 20); },
         100, [](const Player& p) { return p.IsTouchingStela(); }},
    };
}

TEST(PlayerTouching, EachObjectIsTouchedOnTheGroundAndNotInTheAir) {
    for (const TouchCase& c : Objects()) {
        SCOPED_TRACE(c.Name);
        TouchingRig rig(c.Type, c.Id, c.Floor);
        c.SetUp(rig);
        rig.World.BattleFinished = true;
        const float standing = float(c.Floor * 8 - 8);
        rig.Stand(c.X, standing);
        rig.Step();
        EXPECT_TRUE(c.Flag(*rig.Player)) << "standing at it";

        // Jumping at it: nothing is touched while in the air.
        PlayerProbe::Place(*rig.Player, {c.X, standing - 4}, PlayerState::Jumping);
        rig.Player->Update(Frame, Frame, {}, {}, {}, false, true, false, false, false, false, false, *rig.Room);
        EXPECT_FALSE(c.Flag(*rig.Player)) << "in the air";

        // The level being left: nothing to talk to any more.
        rig.Stand(c.X, standing);
        rig.World.Leaving = true;
        rig.Step();
        EXPECT_FALSE(c.Flag(*rig.Player)) << "while leaving the level";
    }
}

TEST(PlayerTouching, TheKeeperAndTheStoneLiveOnlyInTheHubsMainRoom) {
    TouchingRig rig(RoomType::Hub, 1);
    rig.Stand(270);
    rig.Step();
    EXPECT_FALSE(rig.Player->IsTouchingHubNPC());
    rig.Stand(88, 176);
    rig.Step();
    EXPECT_FALSE(rig.Player->IsTouchingSkillStone());
}

TEST(PlayerTouching, TheTerminalAndTheStelaWaitForTheBattlesEndButTheChestDoesNot) {
    RoomRecord record;
    record.Type = RoomType::Normal;
    record.ChestX = 5;  // tiles: the chest spans x 80 to 128, y 176 to 208
    record.ChestY = 11;
    record.Collisions = FloorGrid(FloorRow);
    TouchingRig rig(RoomType::Normal);
    rig.Room = LoadRoom(record, 1, rig.Base.RoomDoubles.Services);
    RoomUpdateTestAccess::SetChest(*rig.Room, ChestState::Idle);
    RoomUpdateTestAccess::PlaceComputer(*rig.Room, 10, 22, true);
    RoomUpdateTestAccess::PlaceStela(*rig.Room, 10, 20);
    rig.Stand(100);

    rig.World.BattleFinished = false;
    rig.Step();
    EXPECT_FALSE(rig.Player->IsTouchingLogComputer());
    EXPECT_FALSE(rig.Player->IsTouchingStela());
    EXPECT_TRUE(rig.Player->IsTouchingChest());

    rig.World.BattleFinished = true;
    rig.Step();
    EXPECT_TRUE(rig.Player->IsTouchingLogComputer());
    EXPECT_TRUE(rig.Player->IsTouchingStela());
}

TEST(PlayerTouching, ADropUnderThePlayerHidesTheChestUntilThePlayerStepsOff) {
    RoomRecord record;
    record.Type = RoomType::Normal;
    record.ChestX = 5;
    record.ChestY = 11;
    record.Collisions = FloorGrid(FloorRow);
    TouchingRig rig(RoomType::Normal);
    rig.Room = LoadRoom(record, 1, rig.Base.RoomDoubles.Services);
    RoomUpdateTestAccess::SetChest(*rig.Room, ChestState::Idle);
    DropList drops;
    auto drop = std::make_unique<RecordingDrop>(0, Vector2(96, StandingY), DropState::Dropped, DropPriceType::Money,
                                                false);
    RecordingDrop* gift = drop.get();
    drops.push_back(std::move(drop));
    rig.Room->AppendDrops(std::move(drops));

    rig.Stand(96);
    rig.Step();
    EXPECT_FALSE(rig.Player->IsTouchingChest()) << "the drop takes the press";

    gift->At = Vector2(300, 40);  // far from the player: stepping off it
    rig.Step();
    EXPECT_TRUE(rig.Player->IsTouchingChest());
}

TEST(PlayerTouching, TheSinkIsTouchedOnItsFloorAndItsRimOnly) {
    struct Place {
        int32_t FloorRow;
        bool Touched;
    };
    // Floor top 8 x row; the player's position is 8 above it.
    for (const Place& place : {Place{28, true}, Place{20, true}, Place{24, false}}) {
        SCOPED_TRACE(place.FloorRow);
        TouchingRig rig(RoomType::Sink, 1, place.FloorRow);
        rig.Stand(168, float(place.FloorRow * 8 - 8));
        rig.Step();
        EXPECT_EQ(rig.Player->IsTouchingSink(), place.Touched);
    }
}

// The hub portal's box is 14 pixels square around (167, 116); the player is lifted into it mid-jump.
TEST(PlayerTouching, TheMainHubPortalLeavesTheLevelWithTheSoundOfThePostGameAndClearsIt) {
    for (bool postGame : {false, true}) {
        SCOPED_TRACE(postGame);
        TouchingRig rig(RoomType::Hub, 0);
        rig.Base.State->SetIsPostGame(postGame);
        PlayerProbe::Place(*rig.Player, {165, 118}, PlayerState::Falling);
        rig.Base.ForgetCalls();
        rig.Step();
        EXPECT_EQ(rig.World.LevelExits, 1);
        EXPECT_EQ(rig.Player->Position(), Vector2(167, 116));
        EXPECT_EQ(rig.World.WipedAt, Vector2(167, 116));
        EXPECT_EQ(rig.Base.Sound.Count(SoundEvent::HubRootPortalActivate), postGame ? 1 : 0);
        EXPECT_EQ(rig.Base.Sound.Count(SoundEvent::HubPortalActivate), postGame ? 0 : 1);
        EXPECT_FALSE(rig.Base.State->IsPostGame());

        rig.Step();  // the level is being left: the portal does not act again
        EXPECT_EQ(rig.World.LevelExits, 1);
    }
}

TEST(PlayerTouching, TheRootsPortalOpensTheRootsPanelOncePerClosedPanel) {
    TouchingRig rig(RoomType::Hub, 1);
    PlayerProbe::Place(*rig.Player, {165, 118}, PlayerState::Falling);
    rig.Step();
    EXPECT_EQ(rig.World.RootsOpened, 1);
    EXPECT_TRUE(rig.Base.State->IsPostGame());
    EXPECT_EQ(rig.World.LevelExits, 0);

    rig.Step(3);  // the panel is open
    EXPECT_EQ(rig.World.RootsOpened, 1);

    rig.World.ShowingUI = false;  // closed while the player is still in the portal
    rig.Step();
    EXPECT_EQ(rig.World.RootsOpened, 2);
}

// An upgrade room's tower: box (166, 112, 12, 16), the spin at (172, 80). A floor at y 128 puts the player in it.
TEST(PlayerTouching, TheTowerLiftsThePlayerToItsCentreAt32PixelsASecondThenActivates) {
    TouchingRig rig(RoomType::Upgrade, 1, 16);
    ASSERT_EQ(rig.Room->UpgradeState(), UpgradeTowerState::Idle);
    rig.Stand(172, 120);
    rig.Base.ForgetCalls();
    rig.Step();
    EXPECT_EQ(rig.Player->UpgradeState(), PlayerUpgradeState::SpinningToTarget);
    EXPECT_EQ(rig.Base.Sound.Count(SoundEvent::AltarFloatStart), 1);
    EXPECT_EQ(rig.World.MapsHidden, 1);

    // Lifted 6 to y 114: 34 pixels to go, 1.0625 s; the move eases in, so it is still near the start at half time.
    rig.Step(31);
    EXPECT_EQ(rig.Player->UpgradeState(), PlayerUpgradeState::SpinningToTarget);
    EXPECT_GT(rig.Player->Position().Y, 114 - 17);
    rig.Step(34);
    EXPECT_EQ(rig.Player->UpgradeState(), PlayerUpgradeState::Spinning);
    EXPECT_EQ(rig.Player->Position(), Vector2(172, 80));
    EXPECT_EQ(rig.RoomWorld.Activations, 0) << "the tower waits for the spin's activation frame";

    // Frames every 0.08 s: frame 11 comes within a second and wakes the tower once.
    rig.Step(70);
    EXPECT_EQ(rig.RoomWorld.Activations, 1);
    EXPECT_EQ(rig.Room->UpgradeState(), UpgradeTowerState::Activating);

    // A tower already at work is not touched again by a player back on the ground.
    rig.Player->FinishUpgrade();
    rig.Stand(172, 120);
    rig.Step();
    EXPECT_EQ(rig.Player->UpgradeState(), PlayerUpgradeState::None);
}

}  // namespace
}  // namespace qv::test
