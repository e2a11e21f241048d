// The walking-distance field: what a finished pass holds on small grids (walls, border cells, warp wrap), what
// readers see before a pass finishes, and the step it gives toward or away from the player around a box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/Randomizer.h"
#include "enemies/PlayerDistanceManager.h"

namespace qv {
namespace {

// The grid is stored row after row, so cell (c, r) lies at index r * W + c.
constexpr int W = ColliderGridWidth, H = ColliderGridHeight;
constexpr int16_t U = PlayerDistanceManager::Unreached;

ColliderGrid Filled(ColliderType type) {
    ColliderGrid g;
    g.fill(type);
    return g;
}
// Both end cells are included, so opening (1, 1) to (40, 28) leaves a ring of wall one cell thick
// around the room. Nothing checks the bounds.
void Open(ColliderGrid& g, int c0, int r0, int c1, int r1) {
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) g[size_t(r * W + c)] = ColliderType::Empty;
}
// Cells are 8 pixels wide, so cell (10, 15) has its centre at (84, 124).
Vector2 CellCentre(int c, int r) { return {float(c * 8 + 4), float(r * 8 + 4)}; }

// Members are built in the order they are declared, so random must stay above field, whose
// constructor takes it. Reset runs at once because a field that was never reset reads 0, which
// would look like a reached cell.
struct Field {
    explicit Field(int tileset = 0) : field(random, [tileset] { return tileset; }) { field.Reset(); }
    // Runs passes until one has finished and become what readers see.
    void Settle(const ColliderGrid& g, Vector2 player) {
        field.Update(g, player);
        // The cap turns a pass that never ends into a failed assertion instead of a hung run. That
        // assertion returns from Settle alone; the calling test carries on.
        for (int i = 0; i < 1000 && field.IsPassRunning(); ++i) field.Update(g, player);
        ASSERT_FALSE(field.IsPassRunning());
        field.Update(g, player);  // swaps the finished pass in
    }
    Randomizer random{1234};
    PlayerDistanceManager field;
};

TEST(DistanceFieldCell, TruncatesThenClamps) {
    // 335.9 / 8 is 41.98, which truncates to column 41, the last one, while -20 / 8 truncates to
    // -2 and is clamped to 0. 1e30 and NaN have no int value, and converting them directly is
    // undefined in C++, so the cases demand the nearest edge for the one and 0 for the other.
    const struct {
        Vector2 position;
        Point cell;
    } cases[] = {
        {{-20, 500}, {0, 29}}, {{335.9f, 239.9f}, {41, 29}}, {{8, 8}, {1, 1}}, {{-0.5f, 7.99f}, {0, 0}},
        {{1e30f, -1e30f}, {41, 0}}, {{std::nanf(""), std::nanf("")}, {0, 0}},
    };
    for (const auto& c : cases) {
        const Point cell = DistanceFieldCell(c.position);
        EXPECT_EQ(cell.X, c.cell.X) << c.position.X;
        EXPECT_EQ(cell.Y, c.cell.Y) << c.position.Y;
    }
}

TEST(PlayerDistanceManager, ZerosUntilResetThenUnreachedUntilTheFirstPassEnds) {
    Randomizer random{1};
    PlayerDistanceManager field(random, [] { return 0; });
    EXPECT_EQ(field.GetDistance({100, 100}), 0);  // as built, before the world resets it

    field.Reset();
    ColliderGrid g = Filled(ColliderType::Wall);
    Open(g, 1, 1, 40, 28);
    field.Update(g, CellCentre(20, 15));
    ASSERT_TRUE(field.IsPassRunning()) << "an open room takes more than one frame";
    // The pass is still running here, so its partial distances must not show through to readers.
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) ASSERT_EQ(field.DistanceAt(c, r), U) << c << "," << r;
    // The outputs start at 9, so a call that returned early without writing them would fail the
    // comparison with zero.
    Vector2 d{9, 9}, corner{9, 9};
    field.GetDirection(CellCentre(10, 10), {-4, -4, 8, 8}, d, corner);
    EXPECT_EQ(d, Vector2::Zero());
    EXPECT_EQ(corner, Vector2::Zero());
    d = corner = {9, 9};
    field.GetAntiDirection(CellCentre(10, 10), {-4, -4, 8, 8}, d, corner);
    EXPECT_EQ(d, Vector2::Zero());
    EXPECT_EQ(corner, Vector2::Zero());
}

TEST(PlayerDistanceManager, FinishedPassHoldsShortestWalkingDistances) {
    // An open room: the random order of work must still end at the four-way distance everywhere.
    Field open;
    ColliderGrid g = Filled(ColliderType::Wall);
    Open(g, 1, 1, 40, 28);
    open.Settle(g, CellCentre(20, 15));
    // For example, cell (1, 1) is 19 columns and 14 rows from the player, so it must hold 33.
    for (int r = 1; r <= 28; ++r)
        for (int c = 1; c <= 40; ++c) ASSERT_EQ(open.field.DistanceAt(c, r), std::abs(c - 20) + std::abs(r - 15)) << c << "," << r;
    // The wall cell beside (1, 15) gets no distance, although that neighbour holds 19.
    EXPECT_EQ(open.field.DistanceAt(0, 15), U);

    // A wall across the room forces the walk around its end.
    Field around;
    g = Filled(ColliderType::Wall);
    Open(g, 1, 1, 10, 10);
    for (int r = 1; r <= 8; ++r) g[size_t(r * W + 5)] = ColliderType::Wall;  // gap at row 9 and 10
    around.Settle(g, CellCentre(2, 2));
    // Three columns to column 5, seven rows down, one more column and seven rows up make 18;
    // straight through the wall it would be 4.
    EXPECT_EQ(around.field.DistanceAt(6, 2), 3 + 7 + 1 + 7) << "down to row 9, across, back up";
    EXPECT_EQ(around.field.GetDistance(CellCentre(6, 2)), around.field.DistanceAt(6, 2));
}

TEST(PlayerDistanceManager, EveryColliderButEmptyBlocks) {
    for (ColliderType blocker : {ColliderType::SoftWall, ColliderType::Platform, ColliderType::SoftPlatform, ColliderType::Wall}) {
        Field f;
        ColliderGrid g = Filled(ColliderType::Wall);
        // The corridor is one row high, so nothing can be reached by walking around the blocker
        // placed in it.
        Open(g, 1, 5, 10, 5);  // a corridor
        g[size_t(5 * W + 6)] = blocker;
        f.Settle(g, CellCentre(3, 5));
        for (int c = 1; c <= 5; ++c) EXPECT_EQ(f.field.DistanceAt(c, 5), std::abs(c - 3)) << int(blocker) << " col " << c;
        // Column 6 is the blocker itself: it is neither entered nor given a distance.
        for (int c = 6; c <= 10; ++c) EXPECT_EQ(f.field.DistanceAt(c, 5), U) << int(blocker) << " col " << c;
    }
}

TEST(PlayerDistanceManager, BorderCellsAreNotExpandedOutsideWarpLevels) {
    // One start lies on each edge of an entirely empty grid, so it is the border and not a wall
    // that stops the walk.
    const Point starts[] = {{0, 10}, {41, 10}, {10, 0}, {10, 29}};
    for (const Point s : starts) {
        Field f;
        const ColliderGrid g = Filled(ColliderType::Empty);
        f.Settle(g, CellCentre(s.X, s.Y));
        EXPECT_EQ(f.field.DistanceAt(s.X, s.Y), 0);
        int reached = 0;
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) reached += f.field.DistanceAt(c, r) != U;
        EXPECT_EQ(reached, 1) << s.X << "," << s.Y;
    }
}

// Both pairs of stubs are cut off from each other inside the grid and meet across its edge. From
// column 0 the step left lands on column 41 at distance 1, and column 39 follows at 3. The second
// Settle moves the player without a Reset and must replace those distances.
TEST(PlayerDistanceManager, WarpLevelsWrapAtTheEdges) {
    for (int tileset : {6, 7}) {
        Field f(tileset);
        ColliderGrid g = Filled(ColliderType::Wall);
        Open(g, 0, 5, 2, 5);
        Open(g, 39, 5, 41, 5);
        Open(g, 20, 0, 20, 1);
        Open(g, 20, 28, 20, 29);
        f.Settle(g, CellCentre(0, 5));
        EXPECT_EQ(f.field.DistanceAt(41, 5), 1) << tileset;
        EXPECT_EQ(f.field.DistanceAt(39, 5), 3) << tileset;
        EXPECT_EQ(f.field.DistanceAt(2, 5), 2) << tileset;
        f.Settle(g, CellCentre(20, 0));
        EXPECT_EQ(f.field.DistanceAt(20, 29), 1) << tileset;
        EXPECT_EQ(f.field.DistanceAt(20, 28), 2) << tileset;
    }
}

// An open room with the player at a cell; distances are then the four-way walking distance.
TEST(PlayerDistanceManager, DirectionsAroundABox) {
    // Boxes are offsets from the position followed by a size: at (84, 124) the wide one spans x 72
    // to 96 and y 120 to 128. Wall cell (8, 14) touches its upper left corner.
    const RectangleCollider small{-4, -4, 8, 8}, wide{-12, -4, 24, 8}, dot{-1, -1, 0, 0};
    // Direction and corner are separate results: a side can win the direction while corner still
    // names the best corner. With the player at (20, 15), cell (11, 15) is 9 steps away, but (11,
    // 14) and (11, 16) are 10. With the player at (11, 20), cells (10, 16) and (12, 16) are both 5
    // away, which is the tie.
    const struct {
        const char* name;
        Point player;
        Point wall;  // an extra wall cell; (0, 0) is already a wall
        Vector2 position;
        RectangleCollider box;
        bool anti;
        Vector2 direction, corner;
    } cases[] = {
        {"side nearer than every corner", {20, 15}, {0, 0}, CellCentre(10, 15), small, false, {1, 0}, {1, 1}},
        {"tie between corner and side goes to the corner", {11, 20}, {0, 0}, CellCentre(10, 15), wide, false, {1, 1}, {1, 1}},
        {"an unreached corner leaves the best side", {11, 20}, {8, 14}, CellCentre(10, 15), wide, false, {0, 1}, {1, 1}},
        {"away: largest reached, corner wins a tie", {20, 15}, {0, 0}, CellCentre(10, 15), small, true, {-1, 1}, {-1, 1}},
        {"away from the player's own cell: nothing", {10, 15}, {0, 0}, CellCentre(10, 15), dot, true, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        Field f;
        ColliderGrid g = Filled(ColliderType::Wall);
        Open(g, 1, 1, 40, 28);
        g[size_t(c.wall.Y * W + c.wall.X)] = ColliderType::Wall;
        f.Settle(g, CellCentre(c.player.X, c.player.Y));
        Vector2 direction{9, 9}, corner{9, 9};
        if (c.anti) f.field.GetAntiDirection(c.position, c.box, direction, corner);
        else f.field.GetDirection(c.position, c.box, direction, corner);
        EXPECT_EQ(direction, c.direction) << c.name;
        EXPECT_EQ(corner, c.corner) << c.name;
    }
}

TEST(PlayerDistanceManager, ResetAbandonsTheRunningPass) {
    Field f;
    ColliderGrid g = Filled(ColliderType::Wall);
    Open(g, 1, 1, 40, 28);
    f.Settle(g, CellCentre(20, 15));
    ASSERT_EQ(f.field.DistanceAt(20, 15), 0);
    f.field.Reset();
    EXPECT_FALSE(f.field.IsPassRunning());
    // This cell held 0 a moment ago, so Reset must clear the distances readers see as well as any
    // work in progress.
    EXPECT_EQ(f.field.DistanceAt(20, 15), U);
    f.Settle(g, CellCentre(5, 5));  // the new room's first pass starts from the new position
    EXPECT_EQ(f.field.DistanceAt(5, 5), 0);
    EXPECT_EQ(f.field.DistanceAt(20, 15), 15 + 10);
}

}  // namespace
}  // namespace qv
