#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "rooms/Door.h"
#include "rooms/DoorFakes.h"

using namespace qv;
using qv::test::Cell;
using qv::test::FakeDoorRoom;
using qv::test::FilledGrid;

namespace {

constexpr float Frame = 0.1f;  // one door animation frame per step

// A door two tiles in from its edge, so that the cells between the door and the edge belong to it too. Its
// six cells run along `Along` (columns for north and south, rows for west and east) from `FirstAlong`; across
// it, the six lines from `FirstAcross` are the door's two and the edge's four, outermost last or first.
struct SideCase {
    DoorType Type;
    Point Position;
    bool Along;  // true: along columns (north, south)
    int FirstAlong;
    int FirstAcross;
    int DoorLine;  // the line across that is the door's top or left row or column
};

constexpr SideCase Sides[] = {
    {DoorType::North, {9, 2}, true, 18, 0, 4},
    {DoorType::South, {9, 12}, true, 18, 24, 24},
    {DoorType::West, {2, 6}, false, 12, 0, 4},
    {DoorType::East, {18, 6}, false, 12, 36, 36},
};

// Cell i along the door on line j across it (j = 0 … 5 from FirstAcross).
ColliderType At(const ColliderGrid& grid, const SideCase& s, int i, int j) {
    int along = s.FirstAlong + i, across = s.FirstAcross + j;
    return s.Along ? Cell(grid, along, across) : Cell(grid, across, along);
}

// What an open cell holds: a south door's top row stays a floor to stand on.
ColliderType OpenValue(const SideCase& s, int j) {
    return s.Type == DoorType::South && s.FirstAcross + j == s.DoorLine ? ColliderType::Platform : ColliderType::Empty;
}

// Opening clears the middle cells first: `open` of the six, centred.
void ExpectOpenCells(const ColliderGrid& grid, const SideCase& s, int open, const char* when) {
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            bool isOpen = std::abs(2 * i - 5) < open;
            EXPECT_EQ(At(grid, s, i, j), isOpen ? OpenValue(s, j) : ColliderType::Wall)
                << int(s.Type) << " " << when << " i " << i << " j " << j;
        }
    for (int j = 0; j < 6; ++j) {  // the cells past the door's two ends are not the door's
        EXPECT_EQ(At(grid, s, -1, j), ColliderType::SoftWall) << int(s.Type) << " " << when;
        EXPECT_EQ(At(grid, s, 6, j), ColliderType::SoftWall) << int(s.Type) << " " << when;
    }
}

}  // namespace

TEST(Door, UnlockedDoorBlinksThenOpensFromTheMiddleOnEverySide) {
    constexpr int OpenByFrame[10] = {0, 0, 2, 4, 6, 6, 6, 6, 6, 6};
    for (const SideCase& s : Sides) {
        FakeDoorRoom room;
        ColliderGrid grid = FilledGrid(ColliderType::SoftWall);
        Door door(s.Type, s.Position);
        EXPECT_EQ(door.State, DoorState::ClosingBlinkingRed);

        door.Close(true, true, grid);
        EXPECT_EQ(door.State, DoorState::ClosedRed);
        EXPECT_TRUE(door.IsLocked());
        ExpectOpenCells(grid, s, 0, "closed");
        door.Open(false);
        EXPECT_EQ(door.State, DoorState::ClosedRed);

        EXPECT_TRUE(door.Unlock());
        EXPECT_EQ(door.State, DoorState::ClosedBlinkingGreen);
        EXPECT_FALSE(door.IsLocked());
        EXPECT_FALSE(door.Unlock());
        for (int step = 0; step < 5; ++step) door.Update(Frame, grid, 0, room);
        EXPECT_EQ(door.State, DoorState::ClosedBlinkingGreen);
        door.Update(Frame, grid, 0, room);
        ASSERT_EQ(door.State, DoorState::Opening);

        for (int frame = 0; frame < 10; ++frame) {
            ASSERT_EQ(door.State, DoorState::Opening);
            ASSERT_EQ(door.CurrentFrame(), frame);
            ExpectOpenCells(grid, s, OpenByFrame[frame], "opening");
            door.Update(Frame, grid, 0, room);
        }
        EXPECT_EQ(door.State, DoorState::Opened);
        ExpectOpenCells(grid, s, 6, "opened");
    }
}

TEST(Door, ClosingAnimationsEndInTheirClosedStates) {
    FakeDoorRoom room;
    ColliderGrid grid = FilledGrid(ColliderType::Empty);
    Door door(DoorType::East, {20, 6});

    door.Close(true, false, grid);
    EXPECT_EQ(door.State, DoorState::ClosingBlinkingRed);
    EXPECT_TRUE(door.IsLocked());
    EXPECT_EQ(Cell(grid, 40, 12), ColliderType::Wall);  // walled at once, whatever the animation
    for (int step = 0; step < 11; ++step) door.Update(Frame, grid, 0, room);
    EXPECT_EQ(door.State, DoorState::ClosingBlinkingRed);
    door.Update(Frame, grid, 0, room);
    EXPECT_EQ(door.State, DoorState::ClosedRed);
    for (int step = 0; step < 5; ++step) door.Update(Frame, grid, 0, room);
    EXPECT_EQ(door.State, DoorState::ClosedRed);  // the closed states loop

    door.Close(false, false, grid);
    for (int step = 0; step < 12; ++step) door.Update(Frame, grid, 0, room);
    EXPECT_EQ(door.State, DoorState::ClosedGreen);
    EXPECT_FALSE(door.Unlock());
    door.Open(false);  // touched
    EXPECT_EQ(door.State, DoorState::Opening);

    door.Close(true, true, grid);
    door.Open(true);  // entering a cleared room
    EXPECT_EQ(door.State, DoorState::Opened);
    door.Update(Frame, grid, 0, room);
    EXPECT_EQ(Cell(grid, 40, 12), ColliderType::Empty);
}

TEST(Door, CellsUnderTheDoorAreInItWhateverItsState) {
    struct Case {
        DoorType Type;
        Point Position;
        Point In[2];
        Point Out[3];
    };
    const Case cases[] = {
        {DoorType::North, {9, 0}, {{18, 0}, {23, 1}}, {{17, 0}, {24, 1}, {18, 2}}},
        {DoorType::South, {9, 14}, {{18, 28}, {23, 29}}, {{17, 28}, {24, 29}, {18, 27}}},
        {DoorType::West, {0, 6}, {{0, 12}, {1, 17}}, {{0, 11}, {1, 18}, {2, 12}}},
        {DoorType::East, {20, 6}, {{40, 12}, {41, 17}}, {{40, 11}, {41, 18}, {39, 12}}},
    };
    for (const Case& c : cases) {
        Door door(c.Type, c.Position);
        for (bool opened : {false, true}) {
            if (opened) door.Open(true);
            for (Point p : c.In) EXPECT_TRUE(door.IsInDoor(p.X, p.Y)) << int(c.Type) << " " << p.X << "," << p.Y;
            for (Point p : c.Out) EXPECT_FALSE(door.IsInDoor(p.X, p.Y)) << int(c.Type) << " " << p.X << "," << p.Y;
        }
    }
}

TEST(Door, ASideWithoutADoorDoesNothing) {
    FakeDoorRoom room;
    ColliderGrid grid = FilledGrid(ColliderType::SoftWall);
    Door door(DoorType::North, {0, 0});
    EXPECT_EQ(door.State, DoorState::None);
    door.Close(true, true, grid);
    door.Open(true);
    EXPECT_FALSE(door.Unlock());
    door.Seal();
    EXPECT_FALSE(door.IsSealed());
    EXPECT_FALSE(door.IsInDoor(0, 0));
    EXPECT_FALSE(door.TakeDamage(PlayerAttackType::Blast, 50, room));
    door.ShakeSeal(room);
    for (int step = 0; step < 300; ++step) door.Update(Frame, grid, 0, room);
    EXPECT_EQ(door.State, DoorState::None);
    EXPECT_TRUE(std::all_of(grid.begin(), grid.end(), [](ColliderType c) { return c == ColliderType::SoftWall; }));
    EXPECT_TRUE(room.Particles.empty());
}

TEST(Door, PlacementsThatLeaveTheGridAreRejected) {
    struct Case {
        DoorType Type;
        Point Position;
        bool Fits;
    };
    const Case cases[] = {
        {DoorType::North, {0, 0}, true},   // no door
        {DoorType::North, {18, 0}, true},  // its third tile is the room's last column
        {DoorType::North, {19, 0}, false},
        {DoorType::South, {9, 14}, true},
        {DoorType::South, {24, 14}, false},
        {DoorType::West, {0, 12}, true},
        {DoorType::West, {0, 13}, false},
        {DoorType::East, {20, 6}, true},
        {DoorType::East, {20, 40}, false},
        {DoorType::East, {21, 6}, false},
        {DoorType::West, {-1, 6}, false},
        {DoorType::North, {9, 15}, false},
        {DoorType::None, {9, 0}, false},
    };
    for (const Case& c : cases) {
        std::optional<std::string> error = Door::PlacementError(c.Type, c.Position);
        EXPECT_EQ(!error.has_value(), c.Fits) << int(c.Type) << " " << c.Position.X << "," << c.Position.Y;
        if (error) {
            EXPECT_NE(error->find(std::to_string(c.Position.X)), std::string::npos) << *error;
        }
    }
}

// Without the check above, such a door would write past the grid; even so it stays inside it.
TEST(Door, ADoorRunningPastTheGridWritesOnlyInsideIt) {
    FakeDoorRoom room;
    ColliderGrid grid = FilledGrid(ColliderType::Empty);
    Door door(DoorType::East, {20, 13});
    door.Close(true, true, grid);
    EXPECT_EQ(Cell(grid, 41, 29), ColliderType::Wall);
    // Columns 40 and 41 of rows 26 to 29: the two rows below the grid are skipped.
    EXPECT_EQ(std::count(grid.begin(), grid.end(), ColliderType::Wall), 8);
}

TEST(DoorSeal, OnlyTwoBlastsOfFiveBreakIt) {
    qv::test::ReseedRandom();
    FakeDoorRoom room;
    ColliderGrid grid = FilledGrid(ColliderType::Empty);
    Door door(DoorType::West, {0, 6});
    door.Close(true, true, grid);
    door.Seal();
    EXPECT_TRUE(door.IsSealed());
    EXPECT_FALSE(door.IsLocked());  // a seal is not a battle lock
    door.Open(true);
    EXPECT_EQ(door.State, DoorState::ClosedRed);
    EXPECT_FALSE(door.Unlock());

    for (PlayerAttackType attack : {PlayerAttackType::Slash, PlayerAttackType::Smash, PlayerAttackType::Dash,
                                    PlayerAttackType::Special})
        EXPECT_FALSE(door.TakeDamage(attack, 50, room)) << int(attack);
    EXPECT_EQ(door.SealHP(), Door::BaseSealHP);
    EXPECT_TRUE(room.Particles.empty());

    EXPECT_FALSE(door.TakeDamage(PlayerAttackType::Blast, 5, room));
    EXPECT_TRUE(door.IsSealed());
    ASSERT_GE(room.Particles.size(), 3u);
    EXPECT_LE(room.Particles.size(), 6u);
    for (const auto& p : room.Particles) {
        EXPECT_EQ(p.Model, 171);
        EXPECT_TRUE(p.Position.X >= 0 && p.Position.X <= 16 && p.Position.Y >= 96 && p.Position.Y <= 144)
            << p.Position.X << "," << p.Position.Y;  // within the door's 16 × 48 pixels
    }

    room.Particles.clear();
    EXPECT_TRUE(door.TakeDamage(PlayerAttackType::Blast, 5, room));
    EXPECT_FALSE(door.IsSealed());
    ASSERT_GE(room.Particles.size(), 6u);
    EXPECT_LE(room.Particles.size(), 12u);
    ASSERT_EQ(room.Particles.size() % 2, 0u);
    for (size_t k = 0; k < room.Particles.size(); k += 2) {
        EXPECT_GE(room.Particles[k].Model, 166);
        EXPECT_LE(room.Particles[k].Model, 169);
        EXPECT_EQ(room.Particles[k + 1].Model, 170);
    }

    EXPECT_FALSE(door.TakeDamage(PlayerAttackType::Blast, 5, room));  // nothing left to break
    door.Open(true);
    EXPECT_EQ(door.State, DoorState::Opened);
}

// Debris falls away from the room: mirrored on an east door, never on a west one; a mirrored piece moves left
// by its frame's width less twice its centre, so that it covers the place of the unmirrored one.
TEST(DoorSeal, BrokenSealDebrisIsMirroredAwayFromTheRoom) {
    struct Case {
        DoorType Type;
        Point Position;
        int Mirrored;  // 1 all, 0 none, -1 either
    };
    const Case cases[] = {{DoorType::East, {20, 6}, 1}, {DoorType::West, {0, 6}, 0}, {DoorType::North, {9, 0}, -1},
                          {DoorType::South, {9, 14}, -1}};
    qv::test::ReseedRandom();
    for (const Case& c : cases) {
        FakeDoorRoom room;
        Door door(c.Type, c.Position);
        door.Seal();
        EXPECT_TRUE(door.TakeDamage(PlayerAttackType::Blast, 30, room));  // one big blast breaks it at once
        for (size_t k = 0; k < room.Particles.size(); k += 2) {
            const auto& debris = room.Particles[k];
            const auto& flash = room.Particles[k + 1];
            bool mirrored = debris.Effects == SpriteEffects::FlipHorizontally;
            if (c.Mirrored >= 0) {
                EXPECT_EQ(mirrored, c.Mirrored == 1) << int(c.Type);
            }
            float shift = mirrored ? 20.0f - 2 * 4.0f : 0.0f;
            EXPECT_FLOAT_EQ(debris.Position.X, flash.Position.X - shift) << int(c.Type);
            EXPECT_FLOAT_EQ(debris.Position.Y, flash.Position.Y);
            EXPECT_EQ(flash.Effects, SpriteEffects::None);
        }
    }
}

TEST(DoorSeal, ShakingPuffsOnlyFromASealedOrdinaryDoor) {
    qv::test::ReseedRandom();
    FakeDoorRoom room;
    Door open(DoorType::North, {9, 0});
    open.ShakeSeal(room);
    EXPECT_TRUE(room.Particles.empty());

    Door boss(DoorType::North, {9, 0});
    boss.IsBossDoor = true;
    boss.Seal();
    boss.ShakeSeal(room);
    EXPECT_FALSE(boss.TakeDamage(PlayerAttackType::Blast, 5, room));
    EXPECT_TRUE(room.Particles.empty());

    Door sealed(DoorType::North, {9, 0});
    sealed.Seal();
    sealed.ShakeSeal(room);
    EXPECT_GE(room.Particles.size(), 3u);
    EXPECT_LE(room.Particles.size(), 6u);
    for (const auto& p : room.Particles) EXPECT_EQ(p.Model, 171);
}

// A seal puffs at intervals drawn anew each time: hinting in the first world, faster during a battle.
TEST(DoorSeal, SmokeIntervals) {
    struct Case {
        const char* Name;
        bool FirstWorld;
        int Enemies;
        float Shortest, Longest;
    };
    const Case cases[] = {
        {"first world", true, 0, 3.75f / 15, 12.0f / 15},
        {"first world in battle", true, 4, 3.75f / 15, 12.0f / 15},  // the hint does not speed up further
        {"later world", false, 0, 3.75f, 12.0f},
        {"later world in battle", false, 2, 3.75f / 8, 12.0f / 8},
    };
    constexpr float Step = 0.01f;
    for (const Case& c : cases) {
        qv::test::ReseedRandom();
        std::optional<qv::test::ScopedLaterTileset> later;
        if (!c.FirstWorld) later.emplace();
        ASSERT_EQ(GameStates::Instance().Tileset() == 0, c.FirstWorld);
        FakeDoorRoom room;
        room.Enemies = c.Enemies;
        ColliderGrid grid = FilledGrid(ColliderType::Empty);
        Door door(DoorType::West, {0, 6});
        door.Seal();

        std::vector<float> puffs;
        float now = 0;
        while (puffs.size() < 41) {
            size_t before = room.Particles.size();
            door.Update(Step, grid, 0, room);
            now += Step;
            if (room.Particles.size() != before) puffs.push_back(now);
            ASSERT_LT(now, 41 * c.Longest + 20) << c.Name;
        }
        float shortest = 1e9f, longest = 0;
        for (size_t k = 1; k < puffs.size(); ++k) {
            shortest = std::min(shortest, puffs[k] - puffs[k - 1]);
            longest = std::max(longest, puffs[k] - puffs[k - 1]);
        }
        float mid = (c.Shortest + c.Longest) / 2;
        EXPECT_GE(shortest, c.Shortest - 0.001f) << c.Name;
        EXPECT_LE(shortest, mid) << c.Name;
        EXPECT_LE(longest, c.Longest + Step + 0.001f) << c.Name;
        EXPECT_GE(longest, mid) << c.Name;
    }
}

namespace {

// The door texture of world 2 in the built content, a recording device and a begun sprite batch.
class DoorDrawing : public ::testing::Test {
protected:
    static constexpr int World = 2;
    void SetUp() override {
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, &_device);
        TextureManager::Instance().LoadTexture(World, TextureType::Doors);
        _batch.Begin();
    }
    void TearDown() override { TextureManager::Instance().Unload(true); }
    std::vector<SpriteRecord> Drawn() {
        _batch.End();
        return _recorder.Sprites();
    }

    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
    FakeDoorRoom _room;
    ColliderGrid _grid = FilledGrid(ColliderType::Empty);
    const Vector2 _scene{72.8f, 15.6f};  // truncated to (72, 15)
};

}  // namespace

TEST_F(DoorDrawing, AClosedRedNorthDoorShowsItsRedFrame) {
    Door door(DoorType::North, {9, 0});
    door.Close(true, true, _grid);
    door.Draw(_batch, _scene, World);
    door.DrawOverlay(_batch, _scene, World);
    auto sprites = Drawn();
    ASSERT_EQ(sprites.size(), 1u);
    // Frame 21 of the lying doors: the third of their rows (y 96 + 2 × 16), sixth frame of 48 across.
    EXPECT_EQ(sprites[0].Source, Rectangle(144, 128, 48, 16));
    EXPECT_EQ(sprites[0].Position, Vector2(9 * 16 + 72, 15));
    EXPECT_EQ(sprites[0].TextureName, "Doors/door_2");
    EXPECT_EQ(sprites[0].Tint, Color::White());
}

TEST_F(DoorDrawing, AnOpenedWestDoorShowsItsArrowAndPaintsTheTileBeyond) {
    Door door(DoorType::West, {0, 6});
    door.Open(true);
    for (int step = 0; step < 2; ++step) door.Update(Frame, _grid, 0, _room);
    door.Draw(_batch, _scene, World);
    door.DrawOverlay(_batch, _scene, World);
    auto sprites = Drawn();
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0].Source, Rectangle(352, 0, 16, 48));  // the open upright door
    EXPECT_EQ(sprites[0].Position, Vector2(72, 6 * 16 + 15));
    EXPECT_EQ(sprites[1].Source, Rectangle(80 + 2 * 16, 192, 16, 16));  // third arrow frame after two steps
    EXPECT_EQ(sprites[1].Position, Vector2(72, 7 * 16 + 15));            // on the middle tile
    EXPECT_EQ(sprites[1].Effects, SpriteEffects::FlipHorizontally);      // pointing out to the left
    ASSERT_TRUE(sprites[2].Destination.has_value());
    EXPECT_EQ(*sprites[2].Destination, Rectangle(-16 + 72, 96 + 15, 16, 48));
    EXPECT_EQ(sprites[2].Source, TextureManager::DoorWhitePixel());
    EXPECT_EQ(sprites[2].Tint, TextureManager::BackgroundColor());
}

TEST_F(DoorDrawing, ASealedDoorIsNotDrawnAndAnAbsentOneNever) {
    Door sealed(DoorType::South, {9, 14});
    sealed.Close(true, true, _grid);
    sealed.Seal();
    sealed.Draw(_batch, _scene, World);
    sealed.DrawOverlay(_batch, _scene, World);
    Door absent(DoorType::South, {0, 0});
    absent.Draw(_batch, _scene, World);
    absent.DrawOverlay(_batch, _scene, World);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DoorDrawing, AnOpenNorthArrowPointsUp) {
    Door door(DoorType::North, {9, 0});
    door.Open(true);
    door.Draw(_batch, Vector2::Zero(), World);
    auto sprites = Drawn();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1].Source, Rectangle(0, 192, 16, 16));
    EXPECT_EQ(sprites[1].Position, Vector2(10 * 16, 0));
    EXPECT_EQ(sprites[1].Effects, SpriteEffects::FlipVertically);
}
