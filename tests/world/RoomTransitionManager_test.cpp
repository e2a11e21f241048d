// The room-to-room transition: its timeline inside the world step (a door move swaps the rooms once the out-beam
// has played, a teleport on the step after it is confirmed, landing once 0.1 s into the arrival), the hub and
// tutorial variants, the hit-stop, and what it draws through the recording back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "world/RoomTransitionManager.h"
#include "world/WorldStepRig.h"

namespace qv::test {
// The rig's room maker, reached before the room fixtures below bring one of the same name.
inline std::unique_ptr<Room> WorldRoom(RoomType type, int32_t id) { return MakeRoom(RoomServices::Game(), type, id); }
}  // namespace qv::test

#include "rooms/RoomDropFakes.h"

namespace qv {

using namespace test;

namespace {

using State = TransitionState;

const std::string TeleportSound = "Sound.Play(" + std::to_string(int(SoundEvent::MapTeleport)) + ")";
const std::string PoundLanding = "Player.Land(pound,room)";

RoomTransitionServices ServicesOver(StepRig& rig, std::function<WorldManager*()> world = {}) {
    RoomTransitionServices s;
    s.PlaySound = [&rig](SoundEvent evt) { rig.Sounds.Play(evt); };
    s.Shaker = &rig.Shaker;
    s.States = &rig.States;
    s.Textures = &TextureManager::Instance();
    s.World = std::move(world);
    return s;
}

int CountOf(const Log& log, const std::string& name) {
    return int(std::count_if(log.Calls.begin(), log.Calls.end(), [&](const Call& c) { return c.Name == name; }));
}

// Leaving a room as room entry does: the step's room-change state, the exit, the offset along the door, and
// the first half of the transition (a teleport leaves through no door).
class LeavingEntry final : public RoomEntrySeam {
public:
    LeavingEntry(Log& log, RoomTransitionManager& transition) : _log(log), _transition(transition) {}
    void InitLevelAndLoadContent() override {}
    void GoToNextRoom(DoorType exit, bool fromTeleport) override {
        _log.Add("Entry.GoToNextRoom");
        if (Probe->Transition() != GameplayTransitionState::None) return;
        Probe->LastExit() = exit;
        Probe->Transition() = GameplayTransitionState::ToNextRoom;
        Probe->DistanceFromDoor() = fromTeleport ? 40.0f : 10.0f;
        Probe->FromTeleportation() = fromTeleport;
        _transition.Disappear(fromTeleport ? DoorType::None : exit, Point(320, 96), Probe->DistanceFromDoor());
    }
    void InitRoom(DoorType) override { _log.Add("Entry.InitRoom"); }
    WorldManagerProbe* Probe = nullptr;

private:
    Log& _log;
    RoomTransitionManager& _transition;
};

// Once armed, the map's stage of the step confirms a teleport to the room east of the middle one.
class TeleportingMap final : public MapControlSeam {
public:
    bool CloseMapBySelect() override { return false; }
    void UpdateMapButton() override {}
    void UpdateMapCursor(bool) override {
        if (!Armed) return;
        Armed = false;
        Probe->NextX() = 2;
        Probe->NextY() = 1;
        Entry->GoToNextRoom(DoorType::East, true);
    }
    void HideMap() override {}
    bool Armed = false;
    WorldManagerProbe* Probe = nullptr;
    RoomEntrySeam* Entry = nullptr;
};

// The world step over the real transition, in the middle of the rig's cross of rooms; the east room holds a drop
// so that a landing's touch shows.
struct TransitionWorld {
    StepRig Rig;
    RoomTransitionManager Transition{ServicesOver(Rig, [this] { return World.get(); })};
    LeavingEntry Entry{Rig.Calls, Transition};
    TeleportingMap Map;
    std::unique_ptr<WorldManager> World;
    std::unique_ptr<WorldManagerProbe> Probe;
    Room* Middle = nullptr;
    Room* East = nullptr;
    RecordingDrop* EastDrop = nullptr;

    TransitionWorld() {
        WorldLinks links = Rig.Links();
        links.RoomTransition = &Transition;
        links.Entry = &Entry;
        links.Map = &Map;
        World = std::make_unique<WorldManager>(Rig.Services(), links);
        Probe = std::make_unique<WorldManagerProbe>(WorldManagerProbe{*World});
        Entry.Probe = Map.Probe = Probe.get();
        Map.Entry = &Entry;

        Grid<std::unique_ptr<Room>> level(3, 3);
        level.At(1, 1) = WorldRoom(RoomType::Normal, 1);
        level.At(0, 1) = WorldRoom(RoomType::Normal, 2);
        level.At(2, 1) = WorldRoom(RoomType::Normal, 3);
        Middle = level.At(1, 1).get();
        East = level.At(2, 1).get();
        DropList drops;
        drops.push_back(std::make_unique<RecordingDrop>(1, Vector2(40, 40), DropState::Dropped,
                                                        DropPriceType::Money, false));
        EastDrop = static_cast<RecordingDrop*>(drops[0].get());
        East->SetDrops(std::move(drops));
        Probe->Publish(std::move(level), 1, 1, std::make_unique<PlayerDouble>(Rig.Calls));
    }

    void Step() { World->Update(Step_, true); }
    static constexpr float Step_ = 1.0f / 60.0f;
};

}  // namespace

// --- The timeline inside the world step ------------------------------------------------------------------------

TEST(RoomTransition, ADoorSwapsTheRoomsOnceTheOutBeamHasPlayed) {
    TransitionWorld w;
    w.Rig.Rooms.Exits = {DoorType::East};
    w.Step();  // step 1: the player crosses the east doorway
    w.Rig.Rooms.Exits.clear();
    EXPECT_EQ(w.Transition.State(), State::Disappearing);
    EXPECT_EQ(w.Transition.BeamFrame(), 0);

    int closed = 0, swapped = 0;
    for (int step = 2; step <= 60 && !swapped; ++step) {
        w.Step();
        if (!closed && w.Transition.State() == State::Occluding) closed = step;
        if (w.World->Room() == w.East) swapped = step;
        if (!swapped) {
            EXPECT_EQ(w.World->Room(), w.Middle) << step;
        }
    }
    // The wipe shuts after 0.225 s (14 steps) and holds one more step; the beam needs 0.48 s, that is 28.8 steps.
    EXPECT_EQ(closed, 15);
    EXPECT_EQ(swapped, 29);

    // The new room opens with the wipe and the in-beam, and no bolt.
    EXPECT_EQ(w.Transition.State(), State::Appearing);
    EXPECT_EQ(w.Transition.BeamFrame(), 0);
    EXPECT_EQ(w.Transition.TeleportFrame(), -1);
    for (int i = 0; i < 14; ++i) w.Step();
    EXPECT_EQ(w.Transition.State(), State::None);
    EXPECT_FALSE(w.Transition.IsShowingScene());  // the in-beam still plays
    for (int i = 0; i < 15; ++i) w.Step();
    EXPECT_TRUE(w.Transition.IsShowingScene());
    EXPECT_EQ(CountOf(w.Rig.Calls, TeleportSound), 0);
    EXPECT_EQ(CountOf(w.Rig.Calls, PoundLanding), 0);
    EXPECT_TRUE(w.EastDrop->Touches.empty());
}

TEST(RoomTransition, ATeleportSwapsOnTheNextStepAndLandsOnceAtATenthOfASecond) {
    TransitionWorld w;
    w.Map.Armed = true;
    w.Step();  // step 1: the map confirms the teleport; the field is covered at once
    EXPECT_FALSE(w.Transition.IsShowingScene());
    EXPECT_FALSE(w.Transition.IsHidingScene());
    EXPECT_EQ(w.World->Room(), w.Middle);

    w.Step();  // step 2: the rooms swap and the bolt starts
    ASSERT_EQ(w.World->Room(), w.East);
    EXPECT_EQ(w.Transition.State(), State::None);
    EXPECT_EQ(w.Transition.TeleportFrame(), 0);
    EXPECT_TRUE(w.Transition.Teleporting());

    int landed = 0, shakeSeen = 0;
    for (int step = 3; step <= 120; ++step) {
        w.Step();
        if (!landed && CountOf(w.Rig.Calls, PoundLanding) > 0) landed = step;
        const Vector2 shake = w.Rig.Shaker[int(ScreenShakeType::GameplayScene)];
        EXPECT_EQ(shake.X, 0.0f) << step;  // straight down
        if (!shakeSeen && shake.Y != 0.0f) shakeSeen = step;
    }
    EXPECT_EQ(landed, 8);     // six steps of 1/60 s after the arrival began
    EXPECT_EQ(shakeSeen, 9);  // the shaker moves from the next step's start
    EXPECT_EQ(CountOf(w.Rig.Calls, PoundLanding), 1);
    EXPECT_EQ(CountOf(w.Rig.Calls, TeleportSound), 1);
    ASSERT_EQ(w.EastDrop->Touches.size(), 1u);
    EXPECT_TRUE(w.Transition.IsShowingScene());
}

// --- The transition on its own -------------------------------------------------------------------------------

TEST(RoomTransition, TheBoltRunsNineFramesAndHoldsTheWorldForTheFirstSix) {
    StepRig rig;
    RoomTransitionManager t(ServicesOver(rig));
    t.Appear(DoorType::None, Point(100, 200), 0);
    EXPECT_TRUE(t.IsHidingScene() == false && t.IsShowingScene() == false);
    std::vector<int> teleporting;
    int step = 0;
    while (t.TeleportFrame() >= 0 && step < 100) {
        t.Update(1.0f / 60.0f);
        ++step;
        if (t.Teleporting()) teleporting.push_back(step);
    }
    EXPECT_EQ(step, 27);  // 9 frames of 0.05 s
    EXPECT_EQ(teleporting.back(), 17);  // frame 6 begins at 0.3 s
    EXPECT_TRUE(t.IsShowingScene());
    // Without a level the bolt still sounds and shakes; there is nothing to touch or land.
    EXPECT_EQ(CountOf(rig.Calls, TeleportSound), 1);
}

TEST(RoomTransition, TutorialHubAndOddDoors) {
    {
        StepRig rig;
        rig.States.SetNewGame(false);
        ASSERT_EQ(rig.States.Tileset(), WorldManager::TutorialTileset);
        RoomTransitionManager t(ServicesOver(rig));
        t.Appear(DoorType::None, Point(100, 200), 0);  // the level start shows nothing
        EXPECT_TRUE(t.IsShowingScene());
        for (int i = 0; i < 60; ++i) t.Update(1.0f / 60.0f);
        EXPECT_EQ(CountOf(rig.Calls, TeleportSound), 0);
        t.Disappear(DoorType::West, Point(0, 96), 10);  // doors still wipe
        EXPECT_EQ(t.State(), State::Disappearing);
        EXPECT_EQ(t.BeamFrame(), 0);
    }
    {
        // A side that is not one door leaves as a teleport does, rather than reading a door table with it.
        StepRig rig;
        RoomTransitionManager t(ServicesOver(rig));
        t.Disappear(DoorType(int32_t(DoorType::West) | int32_t(DoorType::North)), Point(0, 0), 0);
        EXPECT_EQ(t.BeamFrame(), -1);
        t.Update(1.0f / 60.0f);
        EXPECT_FALSE(t.IsHidingScene());
        t.Update(1.0f / 60.0f);
        EXPECT_TRUE(t.IsHidingScene());
    }
}

TEST(RoomTransition, AStepTimeOfZeroOrNotANumberHoldsEverything) {
    StepRig rig;
    RoomTransitionManager t(ServicesOver(rig));
    t.Disappear(DoorType::None, Point(0, 0), 0);
    t.Update(1.0f / 60.0f);
    for (float stop : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        for (int i = 0; i < 30; ++i) t.Update(stop);
    EXPECT_EQ(t.State(), State::ForcedOccluding);  // the swap waits for time to flow
    t.Update(1.0f / 60.0f);
    EXPECT_TRUE(t.IsHidingScene());

    t.Appear(DoorType::None, Point(10, 10), 0);
    for (int i = 0; i < 120; ++i) t.Update(0);
    EXPECT_EQ(t.TeleportFrame(), 0);
    EXPECT_EQ(CountOf(rig.Calls, TeleportSound), 0);

    t.Disappear(DoorType::South, Point(144, 224), 10);
    for (int i = 0; i < 120; ++i) t.Update(0);
    EXPECT_EQ(t.State(), State::Disappearing);
    EXPECT_EQ(t.BeamFrame(), 0);
}

// --- Drawing -------------------------------------------------------------------------------------------------

namespace {

class RoomTransitionDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, _device.get());
        TextureManager::Instance().LoadTexture(0, TextureType::Common);
        _batch = std::make_unique<SpriteBatch>(*_device);
    }
    void TearDown() override { TextureManager::Instance().Unload(true); }
    std::vector<SpriteRecord> Draw(RoomTransitionManager& t) {
        _recorder->Reset();
        _batch->Begin();
        t.Draw(*_batch, Scene);
        _batch->End();
        return _recorder->Sprites();
    }
    static void Steps(RoomTransitionManager& t, int n) {
        for (int i = 0; i < n; ++i) t.Update(1.0f / 60.0f);
    }

    static constexpr Vector2 Scene{72.9f, 15.4f};  // drawn from (72, 15)
    StepRig _rig;
    RecordingBackend* _recorder = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
};

const Rectangle HorizontalEdge(0, 1088, 336, 64), HorizontalFill(0, 1092, 336, 8);
const Rectangle VerticalEdge(1984, 0, 64, 240), VerticalFill(2036, 0, 8, 240);

}  // namespace

TEST_F(RoomTransitionDrawing, NothingWhileTheSceneIsShown) {
    RoomTransitionManager t(ServicesOver(_rig));
    EXPECT_TRUE(Draw(t).empty());
    t.Disappear(DoorType::East, Point(320, 96), 10);
    Steps(t, 40);
    t.Appear(DoorType::East, Point(0, 96), 10);
    Steps(t, 40);
    EXPECT_TRUE(Draw(t).empty());
}

// 7 steps into each half, the edge and the fill behind it, for every door and both halves.
TEST_F(RoomTransitionDrawing, TheWipeSweepsInTheDirectionOfTravel) {
    struct Case {
        bool Appearing;
        DoorType Door;
        Rectangle Edge, Fill;
        SpriteEffects Effects;
    };
    const auto H = SpriteEffects::FlipHorizontally, V = SpriteEffects::FlipVertically, N = SpriteEffects::None;
    const Case cases[] = {
        {false, DoorType::West, {72 + 137, 15, 64, 240}, {72 + 186, 15, 672, 240}, N},
        {false, DoorType::East, {72 + 135, 15, 64, 240}, {72 - 536, 15, 672, 240}, H},
        {false, DoorType::North, {72, 15 + 91, 336, 64}, {72, 15 + 140, 336, 480}, V},
        {false, DoorType::South, {72, 15 + 85, 336, 64}, {72, 15 - 394, 336, 480}, N},
        {true, DoorType::West, {72 + 121, 15, 64, 240}, {72 - 550, 15, 672, 240}, H},
        {true, DoorType::East, {72 + 151, 15, 64, 240}, {72 + 200, 15, 672, 240}, N},
        {true, DoorType::North, {72, 15 + 75, 336, 64}, {72, 15 - 404, 336, 480}, N},
        {true, DoorType::South, {72, 15 + 101, 336, 64}, {72, 15 + 150, 336, 480}, V},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Appearing ? "appearing " : "disappearing ") + std::to_string(int(c.Door)));
        RoomTransitionManager t(ServicesOver(_rig));
        if (c.Appearing) {
            t.Appear(c.Door, Point(0, 96), 10);
        } else {
            t.Disappear(c.Door, Point(0, 96), 10);
        }
        Steps(t, 7);
        const auto sprites = Draw(t);
        ASSERT_EQ(sprites.size(), 3u);  // edge, fill, beam
        const bool vertical = c.Door == DoorType::West || c.Door == DoorType::East;
        EXPECT_EQ(sprites[0].Source, vertical ? VerticalEdge : HorizontalEdge);
        EXPECT_EQ(sprites[0].Destination, c.Edge);
        EXPECT_EQ(sprites[0].Effects, c.Effects);
        EXPECT_EQ(sprites[1].Source, vertical ? VerticalFill : HorizontalFill);
        EXPECT_EQ(sprites[1].Destination, c.Fill);
    }
}

TEST_F(RoomTransitionDrawing, TheCoverAndTheHub) {
    RoomTransitionManager t(ServicesOver(_rig));
    t.Disappear(DoorType::None, Point(0, 0), 0);
    auto sprites = Draw(t);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Source, VerticalFill);
    EXPECT_EQ(sprites[0].Destination, Rectangle(72, 15, 336, 240));
    EXPECT_EQ(sprites[0].Tint, Color::White());

    _rig.States.ToNextLevel(true);
    ASSERT_EQ(_rig.States.Tileset(), WorldManager::HubTileset);
    sprites = Draw(t);  // the cover reaches one screen to each side
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[1].Destination, Rectangle(72 - 336, 15, 336, 240));
    EXPECT_EQ(sprites[2].Destination, Rectangle(72 + 336, 15, 336, 240));

    // A sweep down from the hub's upper room: three edges, three fills and no beam.
    t.Disappear(DoorType::South, Point(144, 224), 10);
    Steps(t, 7);
    sprites = Draw(t);
    ASSERT_EQ(sprites.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sprites[size_t(i)].Source, HorizontalEdge);
        EXPECT_EQ(sprites[size_t(3 + i)].Source, HorizontalFill);
    }
    EXPECT_EQ(sprites[1].Destination->X, 72 - 336);
    EXPECT_EQ(sprites[2].Destination->X, 72 + 336);
    EXPECT_EQ(sprites[4].Destination, Rectangle(72 - 336, 15 - 394, 336, 480));
}

// The beam stands at the door's start for two frames, then at the player's place along it.
TEST_F(RoomTransitionDrawing, TheBeamAtTheDoor) {
    struct Case {
        bool Appearing;
        DoorType Door;
        Point Door0, Frame2;  // sprite corner in room pixels at frames 0 and 2
        int SourceY;
        SpriteEffects Effects;
    };
    const auto H = SpriteEffects::FlipHorizontally, V = SpriteEffects::FlipVertically, N = SpriteEffects::None;
    const Point door(100, 50);  // the player crosses 40.7 px along it: offset 16 from frame 2
    const Case cases[] = {
        {false, DoorType::West, {100, 50}, {100, 66}, 416, N},   {false, DoorType::East, {68, 50}, {68, 66}, 416, H},
        {false, DoorType::North, {100, 50}, {116, 50}, 464, N},  {false, DoorType::South, {100, 18}, {116, 18}, 464, V},
        {true, DoorType::West, {68, 50}, {68, 66}, 512, H},      {true, DoorType::East, {100, 50}, {100, 66}, 512, N},
        {true, DoorType::North, {100, 18}, {116, 18}, 560, V},   {true, DoorType::South, {100, 50}, {116, 50}, 560, N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Appearing ? "appearing " : "disappearing ") + std::to_string(int(c.Door)));
        RoomTransitionManager t(ServicesOver(_rig));
        if (c.Appearing) {
            t.Appear(c.Door, door, 40.7f);
        } else {
            t.Disappear(c.Door, door, 40.7f);
        }
        auto beam = Draw(t).back();
        EXPECT_EQ(beam.Source, Rectangle(1696, c.SourceY, 48, 48));
        EXPECT_EQ(beam.Position, Vector2(float(72 + c.Door0.X), float(15 + c.Door0.Y)));
        EXPECT_EQ(beam.Scale, Vector2(1, 1));
        EXPECT_EQ(beam.Effects, c.Effects);
        Steps(t, 10);  // frame 2 (beam frames last 0.08 s)
        ASSERT_EQ(t.BeamFrame(), 2);
        beam = Draw(t).back();
        EXPECT_EQ(beam.Source, Rectangle(1696 + 96, c.SourceY, 48, 48));
        EXPECT_EQ(beam.Position, Vector2(float(72 + c.Frame2.X), float(15 + c.Frame2.Y)));
    }
}

TEST_F(RoomTransitionDrawing, TheBoltStandsOnThePlayersFeet) {
    RoomTransitionManager t(ServicesOver(_rig));
    t.Appear(DoorType::None, Point(100, 200), 0);
    auto sprites = Draw(t);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Source, Rectangle(400, 1568, 64, 240));
    EXPECT_EQ(sprites[0].Origin, Vector2(35, 231));
    EXPECT_EQ(sprites[0].Position, Vector2(172, 215));
    EXPECT_EQ(sprites[0].Effects, SpriteEffects::None);
    Steps(t, 6);
    sprites = Draw(t);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Source, Rectangle(400 + 128, 1568, 64, 240));
}

}  // namespace qv
