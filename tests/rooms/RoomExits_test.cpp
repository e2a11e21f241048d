// The room's doors taken together: which exist, closing and one-by-one unlocking, the boss room's portal and
// ending prompt, touches on doors, leaving through an exit zone and where the player starts in the next room.
#include <gtest/gtest.h>

#include "RoomTestServices.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using test::RoomTestServices;
using test::ScopedRun;

// Tile coordinates, column then row. At 16 pixels a tile EastAt starts at pixel (320, 96) and
// NorthAt at (144, 0). A door covers three tiles from here: columns 9 to 11 for north and south,
// rows 6 to 8 for east and west.
constexpr Point NorthAt{9, 0}, SouthAt{9, 14}, EastAt{20, 6}, WestAt{0, 6};

// A player that stands wherever a test puts it. The collider is relative to the position, so at
// (21, 110) it covers x 16 to 26 and y 106 to 118.
class Walker final : public IExitPlayer {
public:
    Vector2 Position() const override { return At; }
    RectangleCollider Collider() const override { return {-5, -4, 10, 12}; }  // the player's own
    Vector2 At;
};

class RoomExits : public ::testing::Test {
protected:
    // A room with the doors whose sides are in `doors`.
    std::unique_ptr<Room> Make(DoorType doors, RoomType type = RoomType::Normal, int32_t textureId = 0,
                               int32_t id = 0) {
        RoomRecord record = test::PlainRoomRecord(type, textureId);
        // Sides are single bits of one set, so None matches nothing and leaves the record without
        // doors.
        const auto has = [&](DoorType side) { return (int32_t(doors) & int32_t(side)) != 0; };
        if (has(DoorType::North)) record.NorthDoor = NorthAt;
        if (has(DoorType::South)) record.SouthDoor = SouthAt;
        if (has(DoorType::East)) record.EastDoor = EastAt;
        if (has(DoorType::West)) record.WestDoor = WestAt;
        // A uniform tile value lets a test tell a tile cleared to -1 from one that was left alone.
        record.Tiles.fill(5);
        return test::MakeRoom(_s.Services, record, id);
    }
    static DoorType Sides(std::initializer_list<DoorType> sides) {
        int32_t set = 0;
        for (DoorType side : sides) set |= int32_t(side);
        return DoorType(set);
    }
    // Counts over the whole test, whichever room made the sound, so the expected numbers are
    // running totals.
    int Opens() const { return _s.Sound.Count(SoundEvent::PropWorld1DoorOpen); }

    // Members are built in this order and destroyed in reverse, so the run begins before the
    // services and outlasts them.
    ScopedRun _run;
    RoomTestServices _s;
    const DoorType _all = Sides({DoorType::North, DoorType::South, DoorType::East, DoorType::West});
};

TEST_F(RoomExits, DoorTypeListsThePresentSides) {
    EXPECT_EQ(Make(_all)->GetDoorType(), _all);
    EXPECT_EQ(Make(Sides({DoorType::North, DoorType::East}))->GetDoorType(), DoorType(4 | 2));
    EXPECT_EQ(Make(DoorType::None)->GetDoorType(), DoorType::None);
    // Make never names a boss side; in these tests one comes only from the third argument of Copy.
    EXPECT_EQ(Make(_all)->BossDoorType(), DoorType::None);
}

TEST_F(RoomExits, UnlockDoorsOpensOneDoorPerCall) {
    auto room = Make(Sides({DoorType::North, DoorType::East}));
    // The first argument is the side the player came in by, None for no entrance. The second
    // chooses locked red doors when true and green ones, which a touch can open, when false.
    room->CloseDoors(DoorType::None, true);
    ASSERT_TRUE(room->IsLocked());

    room->UnlockDoors();
    EXPECT_EQ(room->NorthDoor().State, DoorState::ClosedBlinkingGreen);
    EXPECT_TRUE(room->EastDoor().IsLocked());
    EXPECT_EQ(Opens(), 1);
    // One locked door is enough for the room to count as locked; it stops only after the second
    // call has dealt with the east door.
    EXPECT_TRUE(room->IsLocked());

    room->UnlockDoors();
    EXPECT_EQ(room->EastDoor().State, DoorState::ClosedBlinkingGreen);
    EXPECT_EQ(Opens(), 2);
    EXPECT_FALSE(room->IsLocked());

    room->UnlockDoors();  // nothing left to unlock: no sound either
    EXPECT_EQ(Opens(), 2);
}

TEST_F(RoomExits, UnlockOrderIsNorthSouthEastWest) {
    auto room = Make(_all);
    room->CloseDoors(DoorType::None, true);
    // The pointers refer to the room's own doors, so each check below reads the state as the
    // latest call left it.
    const Door* expected[] = {&room->NorthDoor(), &room->SouthDoor(), &room->EastDoor(), &room->WestDoor()};
    for (const Door* door : expected) {
        // Checking just before and just after each call pins the order: a door unlocked too early
        // fails here, one unlocked too late fails below.
        EXPECT_TRUE(door->IsLocked());
        room->UnlockDoors();
        EXPECT_FALSE(door->IsLocked());
    }
}

TEST_F(RoomExits, BossRoomsOpenThePortalOrAskForTheEndingOnce) {
    auto boss = Make(DoorType::West, RoomType::Boss);
    boss->CloseDoors(DoorType::None, true);
    // In a boss room this call starts the portal instead of a door, so the west door stays locked
    // and no opening sound plays.
    boss->UnlockDoors();
    EXPECT_EQ(boss->PortalState(), BossPortalState::PreAppearing);
    EXPECT_TRUE(boss->WestDoor().IsLocked());
    EXPECT_EQ(Opens(), 0);

    auto final = Make(DoorType::West, RoomType::Boss, GameSettings::WarpTilesetBis, 12);
    final->CloseDoors(DoorType::None, true);
    // Repeated calls must neither add to the countdown nor fall through to the portal or the door:
    // it reads 2.0 after each of the three.
    for (int i = 0; i < 3; ++i) {
        final->UnlockDoors();
        EXPECT_FLOAT_EQ(final->TimeBeforeEnding(), 2.0f);
        EXPECT_TRUE(final->HasAskedEnding());
    }
    EXPECT_EQ(final->PortalState(), BossPortalState::Hidden);
    EXPECT_TRUE(final->WestDoor().IsLocked());

    // Same type and tileset as the room above; only the id differs, and it makes the room unlock
    // its door like an ordinary one.
    auto greed = Make(DoorType::West, RoomType::Boss, GameSettings::WarpTilesetBis, GameSettings::GreedBossRoomId);
    greed->CloseDoors(DoorType::None, true);
    greed->UnlockDoors();
    EXPECT_FALSE(greed->WestDoor().IsLocked());
    EXPECT_FALSE(greed->HasAskedEnding());
    // The two rooms before this one added no opening sound, so the single count belongs to this
    // door.
    EXPECT_EQ(Opens(), 1);
}

TEST_F(RoomExits, OpenPortalStartsOnlyFromHidden) {
    auto boss = Make(DoorType::None, RoomType::Boss);
    boss->OpenPortal();
    EXPECT_EQ(boss->PortalState(), BossPortalState::PreAppearing);
    // The portal has already left Hidden, so a second request must not move it on to another
    // state.
    boss->OpenPortal();
    EXPECT_EQ(boss->PortalState(), BossPortalState::PreAppearing);
}

TEST_F(RoomExits, CloseDoorsAnimatesOnlyTheEntrance) {
    auto room = Make(_all);
    // East is the entrance, so its door is seen closing while the other three are set straight to
    // their closed state.
    room->CloseDoors(DoorType::East, true);
    EXPECT_EQ(room->EastDoor().State, DoorState::ClosingBlinkingRed);
    EXPECT_EQ(room->NorthDoor().State, DoorState::ClosedRed);
    EXPECT_EQ(room->SouthDoor().State, DoorState::ClosedRed);
    EXPECT_EQ(room->WestDoor().State, DoorState::ClosedRed);
    // One sound serves the whole call, not one for each of the four doors.
    EXPECT_EQ(_s.Sound.Count(SoundEvent::PropWorld1DoorClose), 1);

    // Closing again without locking replaces the red states. Here every door plays the closing
    // animation, though no entrance is given.
    room->CloseDoors(DoorType::None, false);
    for (const Door* door : {&room->NorthDoor(), &room->SouthDoor(), &room->EastDoor(), &room->WestDoor()})
        EXPECT_EQ(door->State, DoorState::ClosingBlinkingGreen);
}

TEST_F(RoomExits, TutorialDoorsStopCountingAsLockedOnceTheMapIsShown) {
    ScopedRun tutorial(GameSettings::TutorialTileset);
    auto room = Make(DoorType::North, RoomType::Normal, GameSettings::TutorialTileset);
    room->CloseDoors(DoorType::None, true);
    EXPECT_TRUE(room->IsLocked());
    // Nothing is called on the room between the two checks, so IsLocked has to look at the lesson
    // each time it is asked rather than keep an answer from when the doors closed.
    _s.Tutorial.MapLesson = true;
    EXPECT_FALSE(room->IsLocked());
}

TEST_F(RoomExits, TouchingAClosedGreenDoorOpensItAndABlastOnAnUnsealedDoorRevealsNothing) {
    auto room = Make(Sides({DoorType::North, DoorType::West}));
    room->CloseDoors(DoorType::None, false);
    // The point (168, 8) is the middle of the north door: columns 9 to 11 span x 144 to 192 and
    // row 0 spans y 0 to 16. The west door is out of reach and keeps its state.
    room->CheckDoorCollision({16 * 9 + 24, 8}, 4, PlayerAttackType::Blast, 50);
    EXPECT_EQ(room->NorthDoor().State, DoorState::Opening);
    EXPECT_EQ(room->WestDoor().State, DoorState::ClosingBlinkingGreen);
    EXPECT_TRUE(_s.World.Revealed.empty());
    EXPECT_EQ(room->Tiles()[9], 5);  // the door's tiles stay

    room->CheckDoorCollision({168, 120}, 4, PlayerAttackType::Slash, 1);  // far from every door
    EXPECT_EQ(room->WestDoor().State, DoorState::ClosingBlinkingGreen);
}

// Only a blast hurts a seal; the one that breaks it shows the secret room on the map and opens a gap where the
// door's three tiles were, along the row for a north door and down the column for an east one.
TEST_F(RoomExits, ABlastThatBreaksASealRevealsTheSecretRoomAndClearsTheDoorsTiles) {
    // Copy takes the doors, then the sealed sides, then the boss side. East and north are sealed
    // here, west is a plain door. The room from Make is a temporary that is gone after this
    // statement, so the copy has to stand on its own.
    auto room = Make(Sides({DoorType::East, DoorType::West, DoorType::North}))
                    ->Copy(Sides({DoorType::East, DoorType::West, DoorType::North}),
                           Sides({DoorType::East, DoorType::North}), DoorType::None);
    const auto tile = [&](int x, int y) { return room->Tiles()[size_t(y * Room::RoomTileWidth + x)]; };
    // Both points lie within their doors: x 328 is the middle of column 20 and y 112 is in row 7,
    // between the door's ends at 96 and 144.
    const Vector2 atEast(16 * 20 + 8, 16 * 7), atNorth(16 * 9 + 24, 8);
    ASSERT_TRUE(room->EastDoor().IsSealed());
    ASSERT_EQ(tile(20, 6), 5);

    // A slash of 100 is far more than the blasts that break the seal below, so any damage it did
    // would show at once.
    room->CheckDoorCollision(atEast, 4, PlayerAttackType::Slash, 100);
    room->CheckDoorCollision(atEast, 4, PlayerAttackType::Blast, 4);  // hurt, not broken
    EXPECT_TRUE(room->EastDoor().IsSealed());
    EXPECT_TRUE(_s.World.Revealed.empty());
    EXPECT_EQ(tile(20, 6), 5);

    // Damage adds up over hits: the earlier 4 and this 6 make 10, the amount that breaks the north
    // seal in a single blast further down.
    room->CheckDoorCollision(atEast, 4, PlayerAttackType::Blast, 6);
    EXPECT_FALSE(room->EastDoor().IsSealed());
    EXPECT_EQ(_s.World.Revealed, std::vector<DoorType>{DoorType::East});
    for (int y = 6; y <= 8; ++y) EXPECT_EQ(tile(20, y), -1) << y;
    // The tiles just above and below the three keep their value, so the gap is exactly as long as
    // the door.
    EXPECT_EQ(tile(20, 5), 5);
    EXPECT_EQ(tile(20, 9), 5);
    EXPECT_TRUE(room->NorthDoor().IsSealed()) << "one seal at a time";

    room->CheckDoorCollision(atNorth, 4, PlayerAttackType::Blast, 10);
    EXPECT_EQ(_s.World.Revealed, (std::vector<DoorType>{DoorType::East, DoorType::North}));
    for (int x = 9; x <= 11; ++x) EXPECT_EQ(tile(x, 0), -1) << x;
    EXPECT_EQ(tile(12, 0), 5);
    // The tile under the door's first one is untouched, which shows that a north gap runs along
    // row 0 and not down column 9.
    EXPECT_EQ(tile(9, 1), 5);

    room->CheckDoorCollision(atEast, 4, PlayerAttackType::Blast, 10);  // a broken seal breaks only once
    EXPECT_EQ(_s.World.Revealed.size(), 2u);
}

// The side leading to the boss gets the gate: one lock per mini-boss of the level, its own place and its
// masonry in the grid. The other doors and a room without a boss side are left as they are.
TEST_F(RoomExits, InitBossDoorGivesOnlyTheBossSideItsLocksPlaceAndWalls) {
    // No side is sealed and north is named as the boss side, so InitBossDoor has exactly one door
    // to change.
    auto room = Make(Sides({DoorType::North, DoorType::East}))
                    ->Copy(Sides({DoorType::North, DoorType::East}), DoorType::None, DoorType::North);
    ASSERT_EQ(room->BossDoorType(), DoorType::North);
    room->InitBossDoor(2);
    EXPECT_EQ(room->NorthDoor().Boss().LockCount(), 2);
    const auto place = BossDoor::PlacementOf(DoorType::North);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(room->NorthDoor().Position, place->Position);
    // A blank grid with only the gate's masonry written to it tells which cells must be walls in
    // the room. Cells that are not walls here are skipped, as the room may hold colliders of its
    // own there.
    ColliderGrid masonry{};
    masonry.fill(ColliderType::Empty);
    BossDoor::WriteWalls(DoorType::North, masonry);
    int walls = 0;
    for (size_t i = 0; i < masonry.size(); ++i) {
        if (masonry[i] != ColliderType::Wall) continue;
        ++walls;
        EXPECT_EQ(room->Collisions()[i], ColliderType::Wall) << i;
    }
    // Without this the loop would pass even if WriteWalls wrote nothing.
    EXPECT_GT(walls, 0);
    EXPECT_EQ(room->EastDoor().Boss().LockCount(), 0);
    EXPECT_EQ(room->EastDoor().Position, EastAt);

    auto plain = Make(Sides({DoorType::North, DoorType::East}))
                     ->Copy(Sides({DoorType::North, DoorType::East}), DoorType::None, DoorType::None);
    // Taken by value before the call, so the comparison is with the old cells and not with the
    // grid itself.
    const ColliderGrid before = plain->Collisions();
    plain->InitBossDoor(3);
    EXPECT_EQ(plain->Collisions(), before);
    EXPECT_EQ(plain->NorthDoor().Boss().LockCount(), 0);
    EXPECT_EQ(plain->NorthDoor().Position, NorthAt);
}

TEST_F(RoomExits, IsInDoorByCellAndByThePlayersBody) {
    auto room = Make(Sides({DoorType::West}));
    // Cells are half a tile, 8 pixels. A west door at tile row 6 covers columns 0 to 1 and rows 12
    // to 17, so column 2 and row 18 are the first ones outside.
    EXPECT_TRUE(room->IsInDoor(0, 12));
    EXPECT_TRUE(room->IsInDoor(1, 17));
    EXPECT_FALSE(room->IsInDoor(2, 12));
    EXPECT_FALSE(room->IsInDoor(0, 18));

    Walker player;
    player.At = {21, 110};  // collider from x 16: touches the door's right edge only
    EXPECT_FALSE(room->IsInDoor(player));
    // One pixel further left the collider begins at x 15, inside the door's 16 pixels, and now
    // counts as overlapping.
    player.At = {20, 110};
    EXPECT_TRUE(room->IsInDoor(player));
}

// The frame the player's position passes the zone's inner edge, inside the zone, leaves; standing still in the
// zone the next frame does not.
TEST_F(RoomExits, CheckExitOnTheFrameTheInnerEdgeIsCrossed) {
    auto room = Make(_all);
    // The player's position on the previous frame and on the current one; CheckExit takes them in
    // the opposite order, current first.
    struct Case {
        DoorType Side;
        Vector2 Before, After;
    };
    const Rectangle w = room->WestDoor().ExitZone, e = room->EastDoor().ExitZone;
    const Rectangle n = room->NorthDoor().ExitZone, s = room->SouthDoor().ExitZone;
    // Twenty pixels along the zone. East reuses the west height and south the north column, which
    // works because the opposite doors share row 6 and column 9.
    const float wy = float(w.Y + 20), nx = float(n.X + 20);
    for (const Case& c : {Case{DoorType::West, {float(w.Right()), wy}, {float(w.Right()) - 1, wy}},
                          Case{DoorType::East, {float(e.Left()) - 1, wy}, {float(e.Left()) + 1, wy}},
                          Case{DoorType::North, {nx, float(n.Bottom())}, {nx, float(n.Bottom()) - 1}},
                          Case{DoorType::South, {nx, float(s.Top()) - 1}, {nx, float(s.Top()) + 1}}}) {
        SCOPED_TRACE(int(c.Side));
        EXPECT_TRUE(room->CheckExit(c.Side, c.After, c.Before));
        EXPECT_FALSE(room->CheckExit(c.Side, c.After, c.After));
        EXPECT_FALSE(room->CheckExit(c.Side, c.Before, c.After));  // walking back in
    }
    // Only a single side has an exit.
    EXPECT_FALSE(room->CheckExit(DoorType::None, {float(w.Right()) - 1, wy}, {float(w.Right()), wy}));
    // Two sides combined are refused even though the same step leaves by the west zone when west
    // is asked for alone.
    EXPECT_FALSE(room->CheckExit(Sides({DoorType::West, DoorType::North}), {float(w.Right()) - 1, wy},
                                 {float(w.Right()), wy}));
    // Crossing the edge outside the zone's span is not leaving.
    EXPECT_FALSE(room->CheckExit(DoorType::West, {float(w.Right()) - 1, 0}, {float(w.Right()), 0}));
}

TEST_F(RoomExits, DoorPositionAndExitDistance) {
    auto room = Make(_all);
    Walker player;
    player.At = {5, 110};
    EXPECT_EQ(room->GetDoorPosition(DoorType::East), Point(320, 96));
    EXPECT_EQ(room->GetDoorPosition(DoorType::North), Point(144, 0));
    EXPECT_EQ(room->GetDoorPosition(DoorType::None), Point::Zero());
    // The offset is measured along the door from its first pixel: 110 - 96 = 14 down a west door.
    // A south door uses x instead and may give a negative result, as it is not clamped here.
    EXPECT_FLOAT_EQ(room->GetExitDistance(DoorType::West, player), 14.0f);
    EXPECT_FLOAT_EQ(room->GetExitDistance(DoorType::South, player), 5.0f - 144.0f);
    EXPECT_FLOAT_EQ(room->GetExitDistance(_all, player), 0.0f);
}

TEST_F(RoomExits, EntranceKeepsTheOffsetAndPutsTheColliderInside) {
    auto room = Make(_all);
    Walker player;
    struct Case {
        DoorType Side;
        Vector2 Start;
    };
    // The collider is placed clear of the door's tiles: 21 - 5 = 16 for west, 315 + 5 = 320 for
    // east, 216 + 8 = 224 for south. The offset of 10 is added to the door's start along its other
    // axis.
    for (const Case& c : {Case{DoorType::West, {21, 96 + 10}}, Case{DoorType::East, {315, 96 + 10}},
                          Case{DoorType::North, {144 + 10, 24}}, Case{DoorType::South, {144 + 10, 216}},
                          Case{DoorType::None, {0, 0}}, Case{_all, {0, 0}}}) {
        SCOPED_TRACE(int(c.Side));
        EXPECT_EQ(room->GetEntranceDistance(c.Side, player, 10), c.Start);
    }
}

// A door's exit zone reaches 8 pixels past it, and a room may be open beside its door: a player who left a room
// at such an offset arrives in the doorway, never in the wall beside the next room's door.
TEST_F(RoomExits, EntranceStaysInTheDoorwayWhateverTheOffset) {
    auto room = Make(_all);
    Walker player;  // collider from -5 to +5 across, -4 to +8 down
    struct Case {
        DoorType Side;
        float Offset;
        Vector2 Start;
    };
    // The doorway is 48 pixels long and the whole collider must fit. Across, offsets are held to 5
    // to 43; down, to 4 to 40. So -8 becomes 5 or 4, 56 becomes 43 or 40, and 20 is kept.
    for (const Case& c : {Case{DoorType::South, -8, {144 + 5, 216}}, Case{DoorType::South, 56, {144 + 43, 216}},
                          Case{DoorType::North, 100, {144 + 43, 24}}, Case{DoorType::West, -8, {21, 96 + 4}},
                          Case{DoorType::East, 56, {315, 96 + 40}}, Case{DoorType::East, 20, {315, 96 + 20}}}) {
        SCOPED_TRACE(std::to_string(int(c.Side)) + " at " + std::to_string(c.Offset));
        EXPECT_EQ(room->GetEntranceDistance(c.Side, player, c.Offset), c.Start);
    }
}

TEST_F(RoomExits, TouchAllTouchesTheLivingDropsOnly) {
    auto empty = Make(DoorType::None);
    empty->TouchAllSpecialTiles();  // no special tiles, no drop list: nothing to do

    auto room = Make(DoorType::None);
    DropList drops;
    drops.push_back(std::make_unique<test::RecordingDrop>(1, Vector2(10, 10), DropState::Dropped,
                                                          DropPriceType::Money, false));
    // An empty slot in the list must be passed over, not followed.
    drops.push_back(nullptr);
    drops.push_back(std::make_unique<test::RecordingDrop>(2, Vector2(20, 10), DropState::Dropped,
                                                          DropPriceType::Money, false));
    // The cast holds because the entry was created as a RecordingDrop just above. It is done
    // before the list is moved into the room.
    static_cast<test::RecordingDrop&>(*drops[2]).Alive = false;
    room->SetDrops(std::move(drops));
    room->TouchAllSpecialTiles();
    const auto& first = test::AsRecording(room->GetDrops()[0]);
    ASSERT_EQ(first.Touches.size(), 1u);
    EXPECT_EQ(first.Touches[0].first, Vector2::Zero());
    EXPECT_EQ(first.Touches[0].second, CollisionAttackType::None);
    EXPECT_TRUE(test::AsRecording(room->GetDrops()[2]).Touches.empty());
    // The empty slot is still listed, so indices keep matching the list that was handed over and
    // callers have to expect null.
    ASSERT_EQ(room->Drops().size(), 3u);
    EXPECT_EQ(room->Drops()[1], nullptr);
}

TEST_F(RoomExits, DoorsReachTheBattleAndTheParticlesThroughTheRoom) {
    auto room = Make(DoorType::None);
    // The room passes on the pool's number rather than counting enemies itself.
    _s.Pool.Fighting = 3;
    EXPECT_EQ(room->ActiveEnemyCount(), 3);
    room->AddParticle(167, {4, 5}, SpriteEffects::FlipHorizontally);
    ASSERT_EQ(_s.DoorParticles.Added.size(), 1u);
    EXPECT_EQ(_s.DoorParticles.Added[0].Effects, SpriteEffects::FlipHorizontally);
    EXPECT_EQ(room->ParticleFirstFrame(167).Width, 20);
}

}  // namespace
}  // namespace qv
