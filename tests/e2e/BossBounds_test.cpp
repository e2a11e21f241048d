// The judge of where a boss's picture lies against its room's walls (BossBounds.h), on a one-part boss in a grid
// whose only stopping cells are a wall column at the left edge and a one-way floor: a judge that reads a turned
// sprite by its upright box, counts a sprite that only meets a wall along an edge, counts a one-way floor as a wall,
// or forgets the way the level wraps would pass a boss drawn over a wall or fail one drawn clear. The run prints
// the placements it judged right of how many.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "BossBounds.h"
#include "app/Vector2Extensions.h"
#include "bosses/BossPart.h"

namespace qv {

namespace {

constexpr float Pi = 3.14159265f;

struct Case {
    std::string Name;
    Vector2 Pivot;     // where the part's pivot is drawn
    float Rotation;    // radians
    bool Wraps;        // the level wraps at its edges
    int Cells;         // stopping cells the part covers
};

// The grid: columns 0 and 1 stone (x 0 to 16) from row 4 down, a one-way floor on row 20, open elsewhere.
ColliderGrid WallGrid() {
    ColliderGrid grid{};
    for (int row = 4; row < ColliderGridHeight; ++row)
        for (int column = 0; column < 2; ++column) grid[size_t(row * ColliderGridWidth + column)] = ColliderType::Wall;
    for (int column = 2; column < ColliderGridWidth; ++column)
        grid[size_t(20 * ColliderGridWidth + column)] = ColliderType::Platform;
    return grid;
}

}  // namespace

// A 16 x 8 sprite turned about its centre (8, 4).
TEST(BossBounds, APartIsOverAWallOnlyWhereItsTurnedPictureCoversAStoppingCell) {
    const Case cases[] = {
        {"clear of the wall, its left edge on the wall's face", {24, 100}, 0, false, 0},
        {"a pixel into the wall", {23, 100}, 0, false, 1},
        {"turned a quarter, its upright box over the wall, its turned one clear", {20, 100}, Pi / 2, false, 0},
        {"turned a quarter, reaching 4 px into the wall", {16, 100}, Pi / 2, false, 3},
        {"turned an eighth, its upright box over the wall's top cell, its turned one clear", {20, 26}, Pi / 4, false, 0},
        {"turned an eighth and lower, a corner over the wall's top cell", {20, 33}, Pi / 4, false, 1},
        {"across the one-way floor", {100, 164}, 0, false, 0},
        {"above the top of the grid, in a level that stops there", {100, 2}, 0, false, 3},
        {"above the top of the grid, in a level that wraps to the open bottom row", {100, 2}, 0, true, 0},
        {"beyond the left edge, in a level that wraps to the open right column", {4, 16}, 0, true, 0},
        {"beyond the left edge, in a level that stops there", {4, 16}, 0, false, 2},
    };
    const ColliderGrid grid = WallGrid();
    int judged = 0;
    for (const Case& c : cases) {
        BossPart part;
        part.SetLook("arm", 0, {0, 0, 16, 8}, {8, 4});
        test::DrawnPart drawn{&part, {}};
        const Vector2 corners[] = {{0, 0}, {16, 0}, {16, 8}, {0, 8}};
        for (size_t i = 0; i < 4; ++i)
            drawn.Corners[i] = c.Pivot + Vector2Extensions::Rotate(corners[i] - Vector2(8, 4), c.Rotation);
        const test::WallCover cover = test::PartOverWalls(drawn, grid, c.Wraps);
        EXPECT_EQ(cover.Cells, c.Cells) << c.Name;
        judged += cover.Cells == c.Cells;
    }
    std::printf("placements judged as they are drawn: %d of %zu\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

}  // namespace qv
