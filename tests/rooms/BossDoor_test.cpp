/*
 * Steps a boss gate with a count of beaten mini-bosses and checks its locks, its leaf, the
 * collision cells it clears and the sprites it draws. A door has to be marked as a boss door
 * before SetBossLock moves it, writes its masonry into the grid and sets its locks. Update then
 * runs the sequence: locks open one after another, the last one grants access and touches the
 * room, and the leaf opens and clears cells. The fixture holds the door, grid and room the steps
 * share, and adds up the simulated time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "rooms/Door.h"
#include "rooms/DoorFakes.h"

using namespace qv;
using qv::test::Cell;
using qv::test::FakeDoorRoom;
using qv::test::FilledGrid;
using enum BossDoorLockState;

namespace {

constexpr float Step = 0.05f;  // one lock, rune or leaf frame per step

// A west boss door in a room with nothing else, stepped with the level's beaten mini-boss count.
class BossDoorTest : public ::testing::Test {
protected:
    void SetUp() override { _door.IsBossDoor = true; }

    void Update(int beaten) {
        _door.Update(Step, _grid, beaten, _room);
        _now += Step;
    }
    // Steps until `done` holds and returns the seconds it took; fails after `limit` seconds.
    float UpdateUntil(int beaten, const std::function<bool()>& done, float limit = 5) {
        // `done` is tested before each step, so a condition that already holds returns 0. At the
        // limit a failure is recorded but the function still returns, and the test goes on with
        // its later checks.
        int steps = 0;
        for (; !done(); ++steps) {
            if (steps * Step > limit) {
                ADD_FAILURE() << "still waiting after " << limit << " s";
                break;
            }
            Update(beaten);
        }
        return float(steps) * Step;
    }
    // Slot 0 is the top one, 1 and 2 are at the sides. A single lock sits in slot 0, two sit in
    // slots 1 and 2.
    BossDoorLockState Lock(int k) const { return _door.Boss().LockState(k); }
    BossDoorLockState Leaf() const { return _door.Boss().LeafState(); }

    Door _door{DoorType::West, {0, 6}};
    ColliderGrid _grid = FilledGrid(ColliderType::Empty);
    FakeDoorRoom _room;
    float _now = 0;
};

}  // namespace

TEST_F(BossDoorTest, TwoMiniBossesOpenTwoLocksOneSecondAfterEachFalls) {
    _door.SetBossLock(2, _grid);
    EXPECT_EQ(Lock(0), NoLock);
    EXPECT_EQ(Lock(1), Locked);
    EXPECT_EQ(Lock(2), Locked);
    EXPECT_EQ(_door.Boss().LockCount(), 2);
    EXPECT_EQ(_door.Position, Point(3, 7));
    EXPECT_EQ(_door.ExitZone, Rectangle(16, 104, 32, 64));
    EXPECT_EQ(_door.Collider, RectangleCollider(48, 64, 32, 144));
    // Cells are 8 pixels. The masonry reaches from row 6 to row 27, matching the 176-pixel
    // background that starts at 48: 48 / 8 = 6 and 224 / 8 = 28, the first row beyond it.
    for (Point wall : {Point{0, 6}, Point{7, 27}, Point{9, 8}, Point{9, 25}, Point{8, 12}, Point{8, 21}})
        EXPECT_EQ(Cell(_grid, wall.X, wall.Y), ColliderType::Wall) << wall.X << "," << wall.Y;
    for (Point free : {Point{8, 5}, Point{9, 12}, Point{10, 8}, Point{0, 28}})
        EXPECT_EQ(Cell(_grid, free.X, free.Y), ColliderType::Empty) << free.X << "," << free.Y;

    for (int k = 0; k < 20; ++k) Update(0);
    EXPECT_EQ(Lock(1), Locked);

    float wait = UpdateUntil(1, [&] { return Lock(1) != Locked; });
    EXPECT_GE(wait, 1.0f);
    // Two steps of slack, because the summed float steps may reach the full second late.
    EXPECT_LE(wait, 1.0f + 2 * Step);
    EXPECT_EQ(Lock(1), Unlocking);
    EXPECT_EQ(Lock(2), Locked);
    UpdateUntil(1, [&] { return Lock(1) == Unlocked; });
    for (int k = 0; k < 40; ++k) Update(1);
    EXPECT_EQ(Lock(2), Locked);  // one beaten mini-boss, one lock
    EXPECT_EQ(Leaf(), Locked);
    EXPECT_EQ(_room.Touches, 0);

    wait = UpdateUntil(2, [&] { return Lock(2) != Locked; });
    EXPECT_GE(wait, 1.0f);
    EXPECT_LE(wait, 1.0f + 2 * Step);
    // Waits for the end of Unlocking, not for Unlocked: the last lock goes on to Opening within
    // the same step, so Unlocked would not be seen between two steps.
    UpdateUntil(2, [&] { return Lock(2) != Unlocking; });
    // The last lock in place: access granted in the same step, the open locks swing open, each with its touch.
    EXPECT_EQ(Lock(1), Opening);
    EXPECT_EQ(Lock(2), Opening);
    EXPECT_EQ(_room.Touches, 2);

    UpdateUntil(2, [&] { return Leaf() == Opening; });
    EXPECT_EQ(Lock(1), Unlocked);
    // The leaf opens the door's cells 2, 4, 6 at frames 7, 9, 10. Rows 16 and 17 are the middle two of the
    // door's six (14 to 19); column 8 is the gate's own, column 2 the outermost one it clears.
    std::map<int, int> openByFrame;
    // The count is read before the next step, and a later reading of the same frame replaces the
    // earlier one. The clock ends the loop if the leaf stays in Opening.
    while (Leaf() == Opening && _now < 10) {
        int frame = _door.Boss().LeafFrame();
        openByFrame[frame] = _door.OpenedColliders();
        if (frame == 7) {
            EXPECT_EQ(Cell(_grid, 8, 16), ColliderType::Empty);
            EXPECT_EQ(Cell(_grid, 2, 17), ColliderType::Empty);
            EXPECT_EQ(Cell(_grid, 8, 15), ColliderType::Wall);
        }
        Update(2);
    }
    // The assertion also shows that no frame from 3 to 20 was skipped. Frame 8 opens nothing new
    // and still has the 2 cells of frame 7.
    for (int frame = 3; frame <= 20; ++frame) {
        ASSERT_TRUE(openByFrame.count(frame)) << frame;
        EXPECT_EQ(openByFrame[frame], frame >= 10 ? 6 : frame == 9 ? 4 : frame >= 7 ? 2 : 0) << frame;
    }
    EXPECT_EQ(Cell(_grid, 2, 14), ColliderType::Empty);
    EXPECT_EQ(Cell(_grid, 1, 14), ColliderType::Wall);  // the masonry stays
    UpdateUntil(2, [&] { return Leaf() == Open; });
    EXPECT_EQ(_door.OpenedColliders(), 6);
    EXPECT_EQ(_room.Touches, 2) << "no more touches once the gate is opening";
    EXPECT_EQ(Lock(1), Unlocked);
    EXPECT_EQ(Lock(2), Unlocked);
}

TEST_F(BossDoorTest, MiniBossesBeatenTogetherOpenTheirLocksAFifthOfASecondApart) {
    _door.SetBossLock(2, _grid);
    float first = UpdateUntil(2, [&] { return Lock(1) != Locked; });
    // Counted from the step in which the first lock gave way, since each call starts its count at
    // 0.
    float second = UpdateUntil(2, [&] { return Lock(2) != Locked; });
    EXPECT_GE(first, 1.0f);
    EXPECT_GE(second, 0.2f - 0.001f);
    EXPECT_LE(second, 0.2f + Step + 0.001f);
}

TEST_F(BossDoorTest, ATouchWithinHalfASecondOrDuringAnUnlockDoesNothing) {
    _door.SetBossLock(2, _grid);
    _door.Hit();
    EXPECT_EQ(Leaf(), LockedHit);
    EXPECT_EQ(Lock(0), NoLockHit);
    EXPECT_EQ(Lock(1), LockedHit);
    UpdateUntil(0, [&] { return Leaf() == Locked && Lock(0) == NoLock && Lock(1) == Locked; });
    EXPECT_LT(_now, 0.5f);
    _door.Hit();  // the feedback is over, the half second is not
    EXPECT_EQ(Leaf(), Locked);
    UpdateUntil(0, [&] { return _now > 0.55f; });
    _door.Hit();
    EXPECT_EQ(Leaf(), LockedHit);

    // The last accepted touch came at about 0.6 s, and a lock starts to open a second after its
    // mini-boss falls, so the half second has passed. The touch below is refused because of the
    // unlock alone.
    UpdateUntil(1, [&] { return Lock(1) == Unlocking; });
    UpdateUntil(1, [&] { return Leaf() == Locked; });
    ASSERT_EQ(Lock(1), Unlocking);
    _door.Hit();
    EXPECT_EQ(Leaf(), Locked);
    EXPECT_EQ(Lock(1), Unlocking);
}

// Access granted rings the gate once per open lock, all in one step, and never again afterwards.
TEST(BossDoorAccess, EachOpenLockRingsTheGateInTheSameStep) {
    struct Case {
        int MiniBosses, Touches;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        Door door{DoorType::West, {0, 6}};
        door.IsBossDoor = true;
        ColliderGrid grid = FilledGrid(ColliderType::Empty);
        FakeDoorRoom room;
        door.SetBossLock(c.MiniBosses, grid);
        int steps = 0;
        // The loop stops after the first step that touches the room, so finding the whole count
        // here means that the touches came in one step.
        for (; room.Touches == 0 && steps < 200; ++steps) door.Update(Step, grid, c.MiniBosses, room);
        EXPECT_EQ(room.Touches, c.Touches) << c.MiniBosses << " locks";
        for (int k = 0; k < 3; ++k)
            if (door.Boss().LockState(k) != NoLock) { EXPECT_EQ(door.Boss().LockState(k), Opening) << k; }
        // Goes on with the same step counter, up to 400 steps or 20 s in total, so that a second
        // round of touches would show in the last check.
        for (; door.Boss().LeafState() != Open && steps < 400; ++steps) door.Update(Step, grid, c.MiniBosses, room);
        EXPECT_EQ(door.Boss().LeafState(), Open);
        EXPECT_EQ(room.Touches, c.Touches) << c.MiniBosses << " locks: once only";
    }
}

TEST_F(BossDoorTest, ALevelWithoutMiniBossesOpensTheGate) {
    _door.SetBossLock(0, _grid);
    EXPECT_EQ(_door.Boss().LockCount(), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Lock(k), NoLock);
    // With no lock to wait for, the first step grants access, and the gate is still touched once.
    Update(0);
    EXPECT_EQ(_room.Touches, 1);
    EXPECT_EQ(Leaf(), Opening);
    UpdateUntil(0, [&] { return Leaf() == Open; });
    EXPECT_EQ(_room.Touches, 1);
    for (int row = 14; row < 20; ++row)
        for (int column = 2; column <= 8; ++column) EXPECT_EQ(Cell(_grid, column, row), ColliderType::Empty);
}

TEST_F(BossDoorTest, MoreMiniBossesThanLocksStillOpenTheGate) {
    // The number of locks is capped at the three slots, and so is the number of touches.
    _door.SetBossLock(5, _grid);
    EXPECT_EQ(_door.Boss().LockCount(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Lock(k), Locked);
    UpdateUntil(5, [&] { return Leaf() == Open; }, 10);
    EXPECT_EQ(_room.Touches, 3) << "one per lock";
}

TEST(BossDoorPlacement, EachSideHasItsPlaceAndMasonryButSouth) {
    struct Case {
        DoorType Type;
        Point From, To;
        Rectangle ExitZone;
        RectangleCollider Collider;
        Point Walls[3];
    };
    // East mirrors the west gate over a field 336 pixels wide: the west collider spans 48 to 80,
    // so this one spans 336 - 80 = 256 to 336 - 48 = 288.
    const Case cases[] = {
        {DoorType::East, {20, 6}, {17, 7}, {288, 104, 32, 64}, {256, 64, 32, 144}, {{41, 27}, {32, 8}, {33, 12}}},
        {DoorType::North, {9, 0}, {9, 3}, {136, 16, 64, 32}, {96, 48, 144, 32}, {{10, 0}, {29, 9}, {16, 8}}},
    };
    for (const Case& c : cases) {
        ColliderGrid grid = FilledGrid(ColliderType::Empty);
        Door door(c.Type, c.From);
        // On an ordinary door the call moves nothing, so the mark has to be set first.
        door.SetBossLock(1, grid);  // not yet the boss door
        EXPECT_EQ(door.Position, c.From);
        door.IsBossDoor = true;
        door.SetBossLock(1, grid);
        EXPECT_EQ(door.Position, c.To);
        EXPECT_EQ(door.ExitZone, c.ExitZone);
        EXPECT_EQ(door.Collider, c.Collider);
        for (Point w : c.Walls) EXPECT_EQ(Cell(grid, w.X, w.Y), ColliderType::Wall) << int(c.Type);
        EXPECT_EQ(door.Boss().LockState(0), Locked);
        EXPECT_FALSE(Door::BossDoorError(c.Type).has_value());
    }

    ColliderGrid grid = FilledGrid(ColliderType::Empty);
    // A south door keeps its place and leaves the grid untouched even when marked; BossDoorError
    // gives the reason as text.
    Door south(DoorType::South, {9, 14});
    south.IsBossDoor = true;
    south.SetBossLock(1, grid);
    EXPECT_EQ(south.Position, Point(9, 14));
    EXPECT_TRUE(std::all_of(grid.begin(), grid.end(), [](ColliderType v) { return v == ColliderType::Empty; }));
    ASSERT_TRUE(Door::BossDoorError(DoorType::South).has_value());
    EXPECT_NE(Door::BossDoorError(DoorType::South)->find("south"), std::string::npos);
}

namespace {

class BossDoorDrawing : public BossDoorTest {
protected:
    static constexpr int World = 3;
    void SetUp() override {
        BossDoorTest::SetUp();
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, &_device);
        TextureManager::Instance().LoadTexture(World, TextureType::Doors);
    }
    // The texture manager is a singleton that was handed this fixture's device. TearDown runs
    // before the members are destroyed, so the textures are unloaded while the device still
    // exists.
    void TearDown() override { TextureManager::Instance().Unload(true); }
    std::vector<SpriteRecord> Drawn(bool overlay = false) {
        _recorder.Reset();
        _batch.Begin();
        if (overlay) _door.DrawOverlay(_batch, {72, 15}, World);
        else _door.Draw(_batch, {72, 15}, World);
        _batch.End();
        return _recorder.Sprites();
    }

    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
};

}  // namespace

TEST_F(BossDoorDrawing, AWestGateWithTwoLocks) {
    _door.SetBossLock(2, _grid);
    auto sprites = Drawn();
    ASSERT_EQ(sprites.size(), 5u);
    // Background, left lock, right lock, top lock, leaf; the gate's base is (0, 48) in the room.
    EXPECT_EQ(sprites[0].Source, Rectangle(608, 0, 80, 176));
    // The parts are centred on y 136 in the room: the background covers 48 to 224, the side locks
    // 160 to 208 and 64 to 112, the top slot 112 to 160 and the leaf 96 to 176.
    EXPECT_EQ(sprites[0].Position, Vector2(72, 48 + 15));
    EXPECT_EQ(sprites[1].Source, Rectangle(3 * 64, 464, 64, 48));  // locked: fourth frame of the left row
    EXPECT_EQ(sprites[1].Position, Vector2(16 + 72, 160 + 15));
    EXPECT_EQ(sprites[2].Source, Rectangle(3 * 64, 512, 64, 48));
    EXPECT_EQ(sprites[2].Position, Vector2(16 + 72, 64 + 15));
    EXPECT_EQ(sprites[3].Source, Rectangle(0, 416, 48, 48));  // the top slot, without a lock
    EXPECT_EQ(sprites[3].Position, Vector2(72, 112 + 15));
    EXPECT_EQ(sprites[4].Source, Rectangle(0, 560, 32, 80));
    EXPECT_EQ(sprites[4].Position, Vector2(48 + 72, 96 + 15));
    for (const auto& s : sprites) EXPECT_EQ(s.TextureName, "Doors/door_3");
    EXPECT_TRUE(Drawn(true).empty());

    _door.Hit();  // the runes flash on both sides of the gate
    sprites = Drawn();
    // The two runes come right after the background and push the locks and leaf back by two. They
    // sit at the gate's ends, at 48 and at 224 - 16 = 208.
    ASSERT_EQ(sprites.size(), 7u);
    EXPECT_EQ(sprites[1].Source, Rectangle(784, 32, 32, 16));
    EXPECT_EQ(sprites[1].Position, Vector2(16 + 72, 48 + 15));
    EXPECT_EQ(sprites[2].Position, Vector2(16 + 72, 208 + 15));
}

TEST_F(BossDoorDrawing, AnOpeningGateCoversItsEmptySlotsThenShowsTheWayOut) {
    _door.SetBossLock(2, _grid);
    UpdateUntil(2, [&] { return Leaf() == Opening && _door.Boss().LeafFrame() == 2; }, 10);
    auto sprites = Drawn();  // the runes still flash from access granted
    // Background, two runes, three lock slots, leaf and cover make eight. Leaf frame 2 is drawn
    // from strip column 3, one further on.
    ASSERT_EQ(sprites.size(), 8u);
    EXPECT_EQ(sprites[6].Source, Rectangle(3 * 32, 560, 32, 80));  // opening starts at the strip's second frame
    EXPECT_EQ(sprites[7].Source, Rectangle(23 * 32, 560, 32, 80));  // two locks: the two-lock cover
    EXPECT_EQ(sprites[7].Position, sprites[6].Position);

    UpdateUntil(2, [&] { return Leaf() == Open; });
    sprites = Drawn();
    // The runes and the cover are gone and the arrow is new: background, three lock slots, leaf,
    // arrow.
    ASSERT_EQ(sprites.size(), 6u);
    EXPECT_EQ(sprites[4].Source, Rectangle(21 * 32, 560, 32, 80));
    EXPECT_EQ(sprites[5].Source.Y, 192);  // the exit arrow on the gate's middle tile, pointing left
    EXPECT_EQ(sprites[5].Position, Vector2(3 * 16 + 72, 8 * 16 + 15));
    EXPECT_EQ(sprites[5].Effects, SpriteEffects::FlipHorizontally);

    auto overlay = Drawn(true);  // the top lock again, in front of whoever walks through
    ASSERT_EQ(overlay.size(), 1u);
    // `sprites` is a copy that still holds the earlier pass. Its entry 3 is the top lock, which
    // the overlay must repeat in the same place.
    EXPECT_EQ(overlay[0].Source, sprites[3].Source);
    EXPECT_EQ(overlay[0].Position, Vector2(72, 112 + 15));
}
