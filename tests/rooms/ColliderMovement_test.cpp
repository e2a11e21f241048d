/*
 * Checks how a box moving through a room of 8-pixel collider cells is corrected, and what the
 * floor, ledge and wall queries say about the same kind of cells. Movement tests fill cells, pass
 * a target and a previous position, and compare the corrected position and the collision flags.
 * The query tests hand over the collider grid instead of the room. Later steps of a test add to or
 * overwrite the cells set by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include "rooms/ColliderHelper.h"
#include "rooms/RoomFixtures.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;

namespace {

// The box has no offset, so a tested position is its top left corner: resting on row 20, whose top
// is y 160, means y 152.
const RectangleCollider Box(0, 0, 8, 8);

// Googletest builds a new fixture for each test, so cells filled in one do not reach another. The
// services are declared first because members are built in that order and the room takes them.
class ColliderMovementTest : public testing::Test {
protected:
    TestServices _services;
    TestRoom _room{_services.Services};
};

}  // namespace

TEST(CollisionPrimitivesTest, RectanglesAndResults) {
    // a spans x 10 to 18 and b spans 4 to 12, so they share 2 pixels across and a is pushed right;
    // in height they share the full 8.
    RectangleCollider a(10, 10, 8, 8), b(4, 10, 8, 8);
    EXPECT_EQ(a.GetIntersectionDepth(b), Vector2(2, -8));  // equal Y centres push toward negative Y
    // Moved by that depth, a has its left edge on b's right edge at x 12, and touching edges do
    // not intersect.
    RectangleCollider moved(a.X + 2, a.Y, 8, 8);
    EXPECT_FALSE(moved.Intersects(b));

    RectangleCollider left(0, 0, 8, 8), right(8, 0, 8, 8);
    EXPECT_FALSE(left.Intersects(right));
    EXPECT_EQ(left.GetIntersectionDepth(right), Vector2::Zero());
    EXPECT_TRUE(left.Contains(left));
    EXPECT_EQ(RectangleCollider(0, 0, 8, 4).ClosestRadius(), 2.0f);
    EXPECT_EQ(RectangleCollider::Empty(), RectangleCollider(0, 0, 0, 0));
    RectangleCollider resized = left;
    resized.Height = 2;  // the closest radius is not recomputed, and not compared
    EXPECT_EQ(resized, RectangleCollider(0, 0, 8, 2));
    EXPECT_NE(resized.ClosestRadius(), RectangleCollider(0, 0, 8, 2).ClosestRadius());

    Collision onlyDirection;
    // A wall jump side alone does not make HasCollision true.
    onlyDirection.WallJumpDirection = 1;
    EXPECT_FALSE(onlyDirection.HasCollision());
}

TEST_F(ColliderMovementTest, FloorsAndCeilingsByBody) {
    // Row 20 starts at y 160, and row 10 covers y 80 to 88.
    _room.Fill(0, 20, 41, 20, ColliderType::Platform).Fill(0, 10, 41, 10, ColliderType::SoftPlatform);
    struct Case {
        const char* name;
        Vector2 from, to;
        CollisionType type;
        Vector2 expected;
        bool floor, ceiling;
    };
    // Falling to y 155 puts the box's bottom at 163, 3 pixels into row 20, so it is set back to
    // 152. Rising to y 85 puts its top 3 pixels into row 10, so an enemy is set back down to 88.
    const Case cases[] = {
        {"a walker lands on a platform", {20, 150}, {20, 155}, CollisionType::Player, {20, 152}, true, false},
        {"dropping through passes it", {20, 150}, {20, 155}, CollisionType::PlayerIgnoringFloor, {20, 155}, false, false},
        {"an enemy lands on it too", {20, 150}, {20, 155}, CollisionType::Enemy, {20, 152}, true, false},
        {"the player jumps up through a soft platform", {20, 90}, {20, 85}, CollisionType::Player, {20, 85}, false, false},
        {"an enemy is stopped from below", {20, 90}, {20, 85}, CollisionType::Enemy, {20, 88}, false, true},
    };
    for (const Case& c : cases) {
        // The target goes first and the previous position second; swapped, each fall would be
        // tested as a rise.
        Collision result = ColliderHelper::CollideAndCorrectMovement(c.to, c.from, Box, _room, c.type);
        EXPECT_EQ(result.Position, c.expected) << c.name;
        EXPECT_EQ(result.FloorCollision, c.floor) << c.name;
        EXPECT_EQ(result.CeilingCollision, c.ceiling) << c.name;
        EXPECT_FALSE(result.WallCollision) << c.name;
    }
}

TEST_F(ColliderMovementTest, WallsSetTheWallJumpSide) {
    // Column 10 starts at x 80: at x 75 the right edge is at 83, so the box goes back 3 pixels to
    // 72. Column 5 ends at x 48, so from 46 it goes back 2 pixels to 48.
    _room.Fill(10, 0, 10, 29, ColliderType::Wall).Fill(5, 0, 5, 29, ColliderType::SoftWall);
    Collision right = ColliderHelper::CollideAndCorrectMovement({75, 100}, {70, 100}, Box, _room, CollisionType::Player);
    EXPECT_EQ(right.Position, Vector2(72, 100));
    EXPECT_TRUE(right.WallCollision);
    // The sign points away from the wall: -1 for a wall on the right, 1 for one on the left.
    EXPECT_EQ(right.WallJumpDirection, -1.0f);
    Collision left = ColliderHelper::CollideAndCorrectMovement({46, 100}, {52, 100}, Box, _room, CollisionType::Player);
    EXPECT_EQ(left.Position, Vector2(48, 100));
    EXPECT_EQ(left.WallJumpDirection, 1.0f);
}

TEST_F(ColliderMovementTest, TheOuterCornerIsPushedOutVerticallyWithoutFlags) {
    // The block's corner is at (80, 80), so the box at (74, 74) overlaps it by 2 pixels both ways.
    // On this tie Y alone is corrected and no flag is set, so a caller cannot tell from
    // HasCollision that the position changed.
    _room.Fill(10, 10, 12, 12, ColliderType::Wall);
    Collision c = ColliderHelper::CollideAndCorrectMovement({74, 74}, {70, 70}, Box, _room, CollisionType::Player);
    EXPECT_EQ(c.Position, Vector2(74, 72));
    EXPECT_FALSE(c.HasCollision());
}

TEST_F(ColliderMovementTest, AZeroMoveOnlyMeetsCellZero) {
    EXPECT_EQ(ColliderHelper::CollideAndCorrectMovement({4, 4}, {4, 4}, Box, _room, CollisionType::Player).Position,
              Vector2(4, 4));
    // From (4, 4) the box overlaps this cell by 4 pixels each way and is pushed down to the cell's
    // bottom edge, y 8.
    _room.Set(0, 0, ColliderType::Wall);
    EXPECT_EQ(ColliderHelper::CollideAndCorrectMovement({4, 4}, {4, 4}, Box, _room, CollisionType::Player).Position,
              Vector2(4, 8));
    EXPECT_EQ(ColliderHelper::CollideAndCorrectMovement({20, 20}, {20, 20}, Box, _room, CollisionType::Player).Position,
              Vector2(20, 20));
}

TEST_F(ColliderMovementTest, DoorCellsAreWallsForDropsOnly) {
    // The door is given in cells: column 41 from x 328, rows 10 to 13. At x 322 the drop's right
    // edge is 330, 2 pixels inside, so it is set back to 320.
    _room.Doors.push_back({41, 10, 1, 4});  // an open east door: its cells are empty
    Collision drop = ColliderHelper::CollideAndCorrectMovement({322, 84}, {318, 84}, Box, _room, CollisionType::Drop);
    EXPECT_EQ(drop.Position, Vector2(320, 84));
    EXPECT_TRUE(drop.WallCollision);
    Collision player = ColliderHelper::CollideAndCorrectMovement({322, 84}, {318, 84}, Box, _room, CollisionType::Player);
    EXPECT_EQ(player.Position, Vector2(322, 84));
    EXPECT_FALSE(player.HasCollision());
}

TEST_F(ColliderMovementTest, HubBorderPlatformsLetEnemiesWalkOff) {
    _room.Fill(0, 10, 0, 13, ColliderType::Platform);
    for (int tileset : {0, GameSettings::HubTileset}) {
        _room.TilesetIndex = tileset;
        // At x -3 the box reaches 3 pixels into column -1, which is read as column 0. Pushed out
        // to the right edge of column -1 it ends at x 0; pushed out of column 0 it would end at 8.
        Collision c = ColliderHelper::CollideAndCorrectMovement({-3, 84}, {2, 84}, Box, _room, CollisionType::Enemy);
        bool hub = tileset == GameSettings::HubTileset;
        EXPECT_EQ(c.Position.X, hub ? -3.0f : 0.0f) << tileset;  // the depth is against the unclamped cell
        EXPECT_EQ(c.WallCollision, !hub) << tileset;
    }
}

TEST_F(ColliderMovementTest, FloorDistances) {
    _room.Fill(0, 20, 41, 20, ColliderType::Wall);
    const ColliderGrid& g = _room.Collisions();
    // A resting box reads 32, not 0, and larger gaps count in whole cells on top of that. From y
    // 100 the bottom is at 108: the floor at 120 is 12 pixels off and counts as 8, giving 40, and
    // the one at 160 is 52 off and counts as 48, giving 80.
    EXPECT_EQ(ColliderHelper::GetFloorDistance({20, 152}, Box, g, false), 32.0f);  // resting on the floor
    EXPECT_EQ(ColliderHelper::GetFloorDistance({20, -20}, Box, g, false), 20 * 8 + 24 + 12.0f);  // above the room
    _room.Fill(0, 15, 41, 15, ColliderType::Platform);
    EXPECT_EQ(ColliderHelper::GetFloorDistance({20, 100}, Box, g, false), 40.0f);
    EXPECT_EQ(ColliderHelper::GetFloorDistance({20, 100}, Box, g, true), 80.0f);  // the light floor skipped

    // With no floor, starting 100 pixels lower takes just 8 off the result, so it is not a measure
    // of the room left underneath.
    TestRoom empty(_services.Services);
    EXPECT_EQ(ColliderHelper::GetFloorDistance({20, 100}, Box, empty.Collisions(), false), 256.0f);
    EXPECT_EQ(ColliderHelper::GetFloorDistance({20, 0}, Box, empty.Collisions(), false), 264.0f);
}

TEST_F(ColliderMovementTest, FloorLevelOfTheMiddleColumn) {
    // 240 is the room's bottom, 30 rows of 8 pixels. It comes back both for a column without a
    // floor and for one that is solid from top to bottom, while a floor from row 25 down gives 25
    // × 8 = 200.
    EXPECT_EQ(ColliderHelper::GetFloorLevel(_room.Collisions()), 240);
    _room.Fill(21, 25, 21, 29, ColliderType::Wall);
    EXPECT_EQ(ColliderHelper::GetFloorLevel(_room.Collisions()), 200);
    _room.Fill(21, 0, 21, 29, ColliderType::Wall);
    EXPECT_EQ(ColliderHelper::GetFloorLevel(_room.Collisions()), 240);
}

TEST_F(ColliderMovementTest, LightFloorAndTheShiftOffTheWall) {
    _room.Fill(0, 20, 41, 20, ColliderType::Platform).Set(1, 20, ColliderType::Wall).Set(3, 20, ColliderType::Wall);
    // Starts at a value no case expects, so the first check shows that the call wrote it.
    float shift = -1;
    EXPECT_TRUE(ColliderHelper::IsOnLightFloor({12, 152}, Box, {0, 0}, _room.Collisions(), shift));
    EXPECT_EQ(shift, 4.0f);  // the wall cell 1 under its left part: shifted right past it
    EXPECT_TRUE(ColliderHelper::IsOnLightFloor({12, 152}, Box, {1, 0}, _room.Collisions(), shift));
    EXPECT_EQ(shift, 0.0f);  // moving right only the cells from its leading edge on count
    // Here the box covers cells 2 and 3, and the wall lies under its right part: the floor does
    // not count as light and no shift is offered.
    EXPECT_FALSE(ColliderHelper::IsOnLightFloor({22, 152}, Box, {0, 0}, _room.Collisions(), shift));
    EXPECT_EQ(shift, 0.0f);
}

TEST_F(ColliderMovementTest, OccupancyAndPartlyFalling) {
    _room.Fill(0, 20, 5, 20, ColliderType::Wall);
    EXPECT_FALSE(ColliderHelper::CollideRectangle({20, 152}, Box, _room.Collisions(), false));
    EXPECT_FALSE(ColliderHelper::CollideRectangle({20, 152}, Box, _room.Collisions(), true));
    // The ledge ends at x 48 and the box spans 44 to 52. It overlaps no cell, so the last
    // argument, true, is what makes this count as a collision.
    EXPECT_TRUE(ColliderHelper::CollideRectangle({44, 152}, Box, _room.Collisions(), true));  // half off the ledge
    EXPECT_TRUE(ColliderHelper::CollideRectangle({20, 156}, Box, _room.Collisions(), false));
}

TEST_F(ColliderMovementTest, CrawlerTurnsAroundTheEndOfALedge) {
    _room.Fill(0, 20, 5, 20, ColliderType::Wall);
    const ColliderGrid& g = _room.Collisions();
    EXPECT_EQ(ColliderHelper::GetFollowedWall({36, 152}, Box, g, false), FollowedWall::South);
    EXPECT_EQ(ColliderHelper::GetFollowedWall({36, 100}, Box, g, false), FollowedWall::None);
    // From x 44 the box reaches over cell 6, which is empty; from x 30 it still has cells 3 and 4
    // beneath it.
    EXPECT_TRUE(ColliderHelper::IsFallingOff({44, 152}, Box, g, FollowedWall::South));
    EXPECT_FALSE(ColliderHelper::IsFallingOff({30, 152}, Box, g, FollowedWall::South));

    Vector2 position(44, 152), direction(1, 0);
    FollowedWall wall = FollowedWall::South;
    // The crawler goes round the corner: its left side lies against the ledge's end at x 48, it
    // has sunk by 4 pixels, half its height, and it now moves down with the wall to its west.
    ColliderHelper::FalloffAndTurnAround(position, direction, Box, g, wall);
    EXPECT_EQ(wall, FollowedWall::West);
    EXPECT_EQ(position, Vector2(48, 156));
    EXPECT_EQ(direction, Vector2(0, 1));
}

// Before the mend these read row 30 or column -1, outside the grid.
TEST_F(ColliderMovementTest, CrawlersAtTheGridEdgeTreatTheOutsideAsSolid) {
    auto alone = std::make_unique<ColliderGrid>();  // on its own, so a read past either end is caught
    alone->fill(ColliderType::Empty);
    const ColliderGrid& g = *alone;
    struct Case {
        Vector2 position;
        FollowedWall wall;
    };
    // Each position is flush with one edge of the 336 by 240 room, for example 232 + 8 = 240 at
    // the bottom, so the cell it clings to lies outside the grid.
    const Case cases[] = {
        {{20, 232}, FollowedWall::South}, {{20, 0}, FollowedWall::North},
        {{328, 100}, FollowedWall::East}, {{0, 100}, FollowedWall::West},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ColliderHelper::IsFallingOff(c.position, Box, g, c.wall)) << int(c.wall);
        Vector2 position = c.position, direction(1, 1);
        FollowedWall wall = c.wall;
        // Called though nothing is falling off: the wall and position must then stay as they were.
        // The direction is not checked.
        ColliderHelper::FalloffAndTurnAround(position, direction, Box, g, wall);
        EXPECT_EQ(wall, c.wall);
        EXPECT_EQ(position, c.position);
    }
}
