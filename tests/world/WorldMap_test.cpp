// The map during play over the step's rig: the world manager's own map control with real rooms, a recording
// interface double for the map's cursor, pointer and beam, and the step run with inputs set as a device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "WorldStepRig.h"
#include "platform/BinaryIO.h"
#include "rooms/RoomRecord.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;

namespace {

// The interface as the map uses it: the cursor moves it is told, a pointer pick, the back prompt, the beam.
class MapTestInterface final : public UIManagerSeam {
public:
    struct Selection {
        int X, Y;
        bool FromAppear;
        bool operator==(const Selection&) const = default;
    };
    std::vector<Selection> Selections;
    std::optional<Point> Pick;
    bool BackHighlighted = false, BeamDone = true;
    int Beams = 0;

    void UpdateIngameUI(float) override {}
    void UpdateUpgradeUI(float, std::span<const UpgradeType>) override {}
    void UpdateMessageUI(float) override {}
    bool IsMessageUIFadingOut() const override { return false; }
    void ApplyPendingCombo(bool) override {}
    void SetMapSelection(int x, int y, bool fromAppear) override { Selections.push_back({x, y, fromAppear}); }
    void InitBossLife() override {}
    void StartTeleport() override {
        ++Beams;
        BeamDone = false;
    }
    bool CanTeleport() const override { return BeamDone; }
    std::optional<Point> UpdateMapSelection(const Grid<MapRoomState>&) override { return std::exchange(Pick, std::nullopt); }
    bool IsMapBackHighlighted() const override { return BackHighlighted; }
};

// A live room with doors on the given sides, one of them perhaps the boss door.
std::unique_ptr<Room> MapWorldRoom(RoomType type, DoorType doors = DoorType::None, DoorType bossDoor = DoorType::None) {
    RoomRecord record;
    record.Type = type;
    record.WestDoor = {0, 6};
    record.EastDoor = {20, 6};
    record.NorthDoor = {9, 0};
    record.SouthDoor = {9, 14};
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    std::vector<uint8_t> bytes = writer.Take();
    BinaryReader reader(bytes, "Content/RoomCatalog");
    Room model(0, 0, ColliderType::Empty);
    model.Load(reader, 0);
    return model.Copy(doors, DoorType::None, bossDoor);
}

// The tuned reveal chance for one test.
struct MapTestChance {
    float Saved = GameSettings::ChanceToRandomRevealMap;
    explicit MapTestChance(float chance) { GameSettings::ChanceToRandomRevealMap = chance; }
    ~MapTestChance() { GameSettings::ChanceToRandomRevealMap = Saved; }
};

int Count(const Log& log, const std::string& name) {
    int n = 0;
    for (const Call& c : log.Calls) n += c.Name == name;
    return n;
}

// A conversation box that shows or not as the test says.
class MapTestDialog final : public test::QuietDialog {
public:
    bool Hidden = true;
    void Update(float) override {}
    void TalkToDrone(DialogConversation) override {}
    void Hide() override {}
    bool IsHidden() const override { return Hidden; }
};

DoorType Sides(std::initializer_list<DoorType> sides) {
    int32_t set = 0;
    for (DoorType side : sides) set |= int32_t(side);
    return DoorType(set);
}

// The step's rig with the world manager's own map and the recording interface.
struct MapWorldRig {
    StepRig Base;
    MapTestInterface UI;
    MapTestDialog Conversation;
    std::unique_ptr<WorldManager> World{std::make_unique<WorldManager>(Base.Services(), Links())};
    WorldManagerProbe Probe{*World};

    WorldLinks Links() {
        WorldLinks l = Base.Links();
        l.Map = nullptr;
        l.UI = &UI;
        l.Dialog = &Conversation;
        return l;
    }

    // A level from rows of cells: '.' no room, 'V' visited, 'v' visible, 'h' hidden, 'n' a room the map does
    // not show, 'S' a secret room not shown, 'B' a hidden boss room, 'M' a hidden mini-boss room, '@' the
    // player's room (visited).
    void Level(const std::vector<std::string>& rows) {
        const int w = int(rows[0].size()), h = int(rows.size());
        Grid<std::unique_ptr<Room>> level(w, h);
        int px = 0, py = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = rows[size_t(y)][size_t(x)];
                if (c == '.') continue;
                const RoomType type = c == 'S' ? RoomType::Secret : c == 'B' ? RoomType::Boss
                                    : c == 'M' ? RoomType::MiniBoss : RoomType::Normal;
                level.At(x, y) = MakeRoom(RoomServices::Game(), type, x + w * y);
                if (c == '@') px = x, py = y;
            }
        Probe.Publish(std::move(level), px, py, std::make_unique<PlayerDouble>(Base.Calls));
        Probe.SizeLevelGrids();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = rows[size_t(y)][size_t(x)];
                MapRoomState state = MapRoomState::None;
                if (c == 'V' || c == '@') state = MapRoomState::Visited;
                else if (c == 'v') state = MapRoomState::Visible;
                else if (c == 'h' || c == 'B' || c == 'M') state = MapRoomState::Hidden;
                Probe.MapAt(x, y) = state;
            }
    }
    std::string Map() {
        std::string s;
        const Grid<MapRoomState>& map = *World->MapState();
        for (int y = 0; y < map.Height(); ++y) {
            if (y) s += '|';
            for (int x = 0; x < map.Width(); ++x) s += ".hvV"[int(map.At(x, y))];
        }
        return s;
    }
    Point Cursor() { return {Probe.MapSelectedX(), Probe.MapSelectedY()}; }
    void Step() { World->Update(test::Step, true); }
    int Sounds(SoundEvent evt) { return Count(Base.Calls, "Sound.Play(" + std::to_string(int(evt)) + ")"); }
};

}  // namespace

// The side to leave by so that a teleport enters the target through a door it has that is not its boss door:
// along the longer way first, facing the player, then any door on the move's axis, then any door.
TEST(WorldMapTeleport, ExitSideTable) {
    constexpr DoorType W = DoorType::West, E = DoorType::East, N = DoorType::North, S = DoorType::South,
                       None = DoorType::None;
    struct Case {
        int Dx, Dy;
        DoorType Doors, Boss, Exit;
        const char* Why;
    };
    const Case cases[] = {
        {2, 0, Sides({W, E}), None, E, "to the right: in through its west door"},
        {2, 1, Sides({W, N}), None, E, "mostly right"},
        {-2, 0, Sides({W, E}), None, W, "to the left: in through its east door"},
        {-2, 0, Sides({W}), None, E, "to the left, only a west door: the axis rule takes it"},
        {2, 0, Sides({E}), None, W, "to the right, only an east door"},
        {0, 3, Sides({N, S}), None, S, "below: in through its north door"},
        {1, -3, Sides({N, S}), None, N, "above: in through its south door"},
        {0, -2, Sides({N}), None, S, "above, only a north door"},
        {2, 0, Sides({W, E}), W, W, "the near side is the boss door: through the other side"},
        {2, 0, Sides({W, N}), W, S, "the near side is the boss door, no other on the axis: any door"},
        {0, 2, Sides({W, E}), None, E, "below, doors only on the sides: the first usable, west"},
        {1, 1, Sides({S}), None, N, "diagonal: rule 1 finds no side door, rule 2 none on x, any door"},
        {2, 0, Sides({W}), W, None, "the only door is the boss door: no way in"},
        {2, 0, None, None, None, "no door at all"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorldMap::TeleportExit(c.Dx, c.Dy, c.Doors, c.Boss), c.Exit) << c.Why;
}

// With a zero chance exactly one hidden room still shows; with a chance of 1 all of them; with none hidden,
// nothing changes. Rooms the map does not show stay so.
TEST(WorldMapReveal, RandomRevealShowsAtLeastOneHiddenRoom) {
    MapWorldRig rig;
    {
        MapTestChance chance(0.0f);
        for (int seed = 1; seed <= 20; ++seed) {
            rig.Base.Random.Reseed(seed);
            rig.Level({"@hh.", "hnh.", "..hh"});
            rig.Probe.Map().RevealRandomMap();
            const std::string map = rig.Map();
            EXPECT_EQ(std::count(map.begin(), map.end(), 'v'), 1) << map << " seed " << seed;
            EXPECT_EQ(map[6], '.') << "a room the map does not show stays unshown";
        }
        rig.Level({"@vv", "V.v"});
        rig.Probe.Map().RevealRandomMap();
        EXPECT_EQ(rig.Map(), "Vvv|V.v") << "nothing hidden: nothing to reveal";
    }
    MapTestChance chance(1.0f);
    rig.Level({"@hh.", "hnh.", "..hh"});
    rig.Probe.Map().RevealRandomMap();
    EXPECT_EQ(rig.Map(), "Vvv.|v.v.|..vv");
}

TEST(WorldMapReveal, FullAndBossRevealsAndTheRevealedShare) {
    MapWorldRig rig;
    rig.Level({"@hBS", "MhVn"});
    EXPECT_FLOAT_EQ(rig.World->Revealed(), 2.0f / 6.0f) << "six rooms on the map; the two without a state count not";
    rig.World->RevealBossMap();
    EXPECT_EQ(rig.Map(), "Vhv.|vhV.") << "boss and mini-boss rooms only";
    EXPECT_FLOAT_EQ(rig.World->Revealed(), 4.0f / 6.0f);
    rig.World->RevealFullMap();
    EXPECT_EQ(rig.Map(), "Vvvv|vvV.") << "the secret room too, not the other unshown room";
    EXPECT_FLOAT_EQ(rig.World->Revealed(), 1.0f);
}

// The cursor jumps over cells not visited to the next visited one, stays at the grid's edge, moves once per
// press, and both ways in one step; the pointer's pick, cell (0, 0) included, moves it when mouse aiming is on.
TEST(WorldMapCursor, StepsBetweenVisitedRoomsAndFollowsThePointer) {
    MapWorldRig rig;
    rig.Level({"V.vV", "hV@.", "...V"});
    WorldMap& map = rig.Probe.Map();
    rig.Probe.MapSelectedX() = 2, rig.Probe.MapSelectedY() = 1;

    map.UpdateMap(false, false, false, true);
    EXPECT_EQ(rig.Cursor(), Point(2, 1)) << "nothing visited to the right on this row";
    map.UpdateMap(false, false, false, false);
    map.UpdateMap(false, false, true, false);
    EXPECT_EQ(rig.Cursor(), Point(1, 1));
    map.UpdateMap(false, false, true, false);
    EXPECT_EQ(rig.Cursor(), Point(1, 1)) << "held: no repeat";
    map.UpdateMap(false, false, false, false);
    map.UpdateMap(false, false, true, false);
    EXPECT_EQ(rig.Cursor(), Point(1, 1)) << "the hidden room at the edge is not visited";
    map.UpdateMap(false, false, false, false);
    map.UpdateMap(false, false, false, true);
    EXPECT_EQ(rig.Cursor(), Point(2, 1)) << "back right";
    map.UpdateMap(false, false, false, false);
    map.UpdateMap(true, false, false, true);
    EXPECT_EQ(rig.Cursor(), Point(2, 1)) << "up: (2, 0) is only visible; right: nothing";
    map.UpdateMap(false, false, false, false);
    rig.Probe.MapSelectedX() = 3, rig.Probe.MapSelectedY() = 2;
    map.UpdateMap(true, false, true, false);
    EXPECT_EQ(rig.Cursor(), Point(0, 0)) << "up over the empty cell to (3, 0), then left over (2, 0) and (1, 0)";
    ASSERT_EQ(rig.UI.Selections.size(), 4u);
    EXPECT_EQ(rig.UI.Selections.back(), (MapTestInterface::Selection{0, 0, false}));

    rig.Base.Preferences.SetMouseAiming(MouseAimType::Off);
    map.UpdateMap(false, false, false, false);
    rig.UI.Pick = Point(3, 0);
    map.UpdateMap(false, false, false, false);
    EXPECT_EQ(rig.Cursor(), Point(0, 0)) << "without mouse aiming the pointer picks nothing";
    rig.Base.Preferences.SetMouseAiming(MouseAimType::On);
    rig.UI.Pick = Point(3, 0);
    map.UpdateMap(false, false, false, false);
    EXPECT_EQ(rig.Cursor(), Point(3, 0));
    rig.UI.Pick = Point(0, 0);
    map.UpdateMap(false, false, false, false);
    EXPECT_EQ(rig.Cursor(), Point(0, 0)) << "cell (0, 0) can be picked";
    map.UpdateMap(false, false, false, false);
    EXPECT_EQ(rig.Cursor(), Point(0, 0)) << "no pick leaves the cursor";
}

// The map button toggles the map; on opening the cursor starts on the player's room. It stays shut during a
// fight or a conversation, and the player stands still while it shows.
TEST(WorldMapStep, MapButtonOpensOnThePlayersRoomAndClosesAgain) {
    MapWorldRig rig;
    rig.Level({"V@", ".V"});
    rig.Probe.MapSelectedX() = 0;
    rig.World->Map(true);
    rig.World->MoveDirection(Vector2(1, 0));
    rig.Step();
    EXPECT_TRUE(rig.Probe.ShowingMap());
    EXPECT_EQ(rig.Sounds(SoundEvent::MapOpen), 1);
    ASSERT_EQ(rig.UI.Selections.size(), 1u);
    EXPECT_EQ(rig.UI.Selections[0], (MapTestInterface::Selection{1, 0, true}));
    EXPECT_EQ(rig.World->Inputs().MoveDirection, Vector2::Zero()) << "the player stands still";
    rig.Step();
    EXPECT_TRUE(rig.Probe.ShowingMap()) << "held: no second toggle";
    rig.World->Map(false);
    rig.Step();
    rig.World->Map(true);
    rig.Step();
    EXPECT_FALSE(rig.Probe.ShowingMap());
    EXPECT_EQ(rig.Sounds(SoundEvent::MapClose), 1);
    EXPECT_EQ(rig.UI.Beams, 0) << "no skill: closing is only a close";

    rig.World->Map(false);
    rig.Step();
    rig.Probe.HasStartedBattle() = true;
    rig.World->Map(true);
    rig.Step();
    EXPECT_FALSE(rig.Probe.ShowingMap()) << "not during a fight";
    rig.Probe.HasFinishedBattle() = true;
    rig.World->Map(false);
    rig.Step();
    rig.Conversation.Hidden = false;
    rig.World->Map(true);
    rig.Step();
    EXPECT_FALSE(rig.Probe.ShowingMap()) << "not over a conversation";
}

// With the skill, closing the map on another visited room starts the beam with the map still up; once the beam
// is done the room change starts from the chosen side and the map closes. Closing on the player's own room
// does nothing.
TEST(WorldMapStep, ClosingOnAnotherRoomTeleportsThereWithTheSkill) {
    MapWorldRig rig;
    rig.Base.States.GiveSkill(SkillType::LightningTravel);
    Grid<std::unique_ptr<Room>> level(3, 1);
    level.At(0, 0) = MapWorldRoom(RoomType::Normal);  // no door to lock: the map button works
    level.At(1, 0) = MapWorldRoom(RoomType::Normal, Sides({DoorType::West, DoorType::East}));
    level.At(2, 0) = MapWorldRoom(RoomType::Normal, Sides({DoorType::West, DoorType::East}), DoorType::West);
    rig.Probe.Publish(std::move(level), 0, 0, std::make_unique<PlayerDouble>(rig.Base.Calls));
    rig.Probe.SizeLevelGrids();
    for (int x = 0; x < 3; ++x) rig.Probe.MapAt(x, 0) = MapRoomState::Visited;
    rig.Probe.HasFinishedBattle() = true;
    auto press = [&] {
        rig.World->Map(true);
        rig.Step();
        rig.World->Map(false);
        rig.Step();
    };

    press();
    press();
    EXPECT_EQ(rig.UI.Beams, 0) << "the cursor rested on the player's room";
    EXPECT_FALSE(rig.Probe.ShowingMap());

    press();
    rig.World->MoveDirection(Vector2(1, 0));
    rig.Step();
    rig.World->MoveDirection(Vector2(0, 0));
    rig.Step();
    rig.World->MoveDirection(Vector2(1, 0));
    rig.Step();
    rig.World->MoveDirection(Vector2(0, 0));
    EXPECT_EQ(rig.Cursor(), Point(2, 0));
    EXPECT_TRUE(rig.World->CanTeleport());
    press();
    EXPECT_EQ(rig.UI.Beams, 1);
    EXPECT_TRUE(rig.Probe.ShouldTeleport());
    EXPECT_TRUE(rig.Probe.ShowingMap()) << "the map shows the beam";
    EXPECT_EQ(Count(rig.Base.Calls, "Entry.GoToNextRoom(1,teleport)"), 0) << "not before the beam is done";
    rig.World->Map(true);
    rig.Step();
    EXPECT_TRUE(rig.Probe.ShowingMap()) << "the map button does not close a pending teleport";
    rig.World->Map(false);
    rig.UI.BeamDone = true;
    rig.Step();
    // The target's west door is its boss door: in through its east door, leaving by the west.
    EXPECT_EQ(Count(rig.Base.Calls, "Entry.GoToNextRoom(1,teleport)"), 1);
    EXPECT_EQ(rig.Probe.NextX(), 2);
    EXPECT_FALSE(rig.Probe.ShouldTeleport());
    EXPECT_FALSE(rig.Probe.ShowingMap());
}

// Select closes the map only toward a teleport or on the back prompt; HideMap cancels a pending teleport, and with
// the hold preference the map waits for the button's release.
TEST(WorldMapStep, SelectClosesOnTheBackPromptAndHideMapCancelsATeleport) {
    MapWorldRig rig;
    rig.Level({"@V"});
    rig.World->Map(true);
    rig.Step();
    rig.World->Map(false);
    rig.World->Select(true);
    rig.Step();
    EXPECT_TRUE(rig.Probe.ShowingMap()) << "select over the map, not on its prompt";
    rig.World->Select(false);
    rig.Step();
    rig.UI.BackHighlighted = true;
    rig.World->Select(true);
    rig.Step();
    EXPECT_FALSE(rig.Probe.ShowingMap());
    EXPECT_TRUE(rig.Probe.MustReleaseSelect());
    EXPECT_EQ(rig.Sounds(SoundEvent::MapClose), 1);

    rig.Base.Preferences.SetHoldMap(true);
    rig.Probe.ShowingMap() = true;
    rig.Probe.ShouldTeleport() = true;
    rig.World->HideMap();
    EXPECT_FALSE(rig.Probe.ShowingMap());
    EXPECT_FALSE(rig.Probe.ShouldTeleport());
    EXPECT_TRUE(rig.Probe.MustReleaseMap());
    rig.World->Select(false);
    rig.World->Map(true);
    rig.Step();
    EXPECT_FALSE(rig.Probe.ShowingMap()) << "held since before: must be let go first";
    rig.World->Map(false);
    rig.Step();
    rig.World->Map(true);
    rig.Step();
    EXPECT_TRUE(rig.Probe.ShowingMap()) << "held again: shown while held";
    rig.World->Map(false);
    rig.Step();
    EXPECT_FALSE(rig.Probe.ShowingMap());
}
