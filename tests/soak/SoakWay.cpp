#include "soak/SoakWay.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "rooms/ColliderGridMath.h"
#include "rooms/FixedPlaces.h"

namespace qv {
namespace {

// The body spans 10 x 12 pixels from 5 left and 4 up of its position: it fits a block of 2 x 2 cells, named by
// its top left cell.
constexpr int Cell = 8;
constexpr int Lookahead = 6;  // cells along the walk to the point headed for

bool Fits(const ColliderGrid& cells, int column, int row) {
    for (int r = row; r <= row + 1; ++r)
        for (int c = column; c <= column + 1; ++c)
            if (grid::IsWall(grid::OrWall(cells, c, r))) return false;
    return true;
}

Vector2 BodyAt(int column, int row) { return Vector2(float(column * Cell + 8), float(row * Cell + 6)); }

// A block through the door's opening: within it across the door, touching it along the way out.
bool AtDoor(Rectangle door, int column, int row) {
    const bool across = door.Width >= door.Height;  // a north or south door: the body passes it up or down
    if (across)
        return column >= door.Left() && column + 2 <= door.Right() && row + 2 > door.Top() && row < door.Bottom();
    return row >= door.Top() && row + 2 <= door.Bottom() && column + 2 > door.Left() && column < door.Right();
}

}  // namespace

SoakWay FindWay(const ColliderGrid& cells, Rectangle door, Vector2 player) {
    constexpr int Width = ColliderGridWidth - 1, Height = ColliderGridHeight - 1;  // top left cells of blocks
    SoakWay way;
    if (!std::isfinite(player.X) || !std::isfinite(player.Y)) return way;
    // The open block nearest the body, of those it overlaps or touches.
    int start = -1;
    float nearest = 1e30f;
    const int column0 = int(std::floor((player.X - 8) / Cell)), row0 = int(std::floor((player.Y - 6) / Cell));
    for (int row = row0 - 1; row <= row0 + 1; ++row)
        for (int column = column0 - 1; column <= column0 + 1; ++column) {
            if (column < 0 || row < 0 || column >= Width || row >= Height || !Fits(cells, column, row)) continue;
            const Vector2 at = BodyAt(column, row);
            const float d = std::fabs(at.X - player.X) + std::fabs(at.Y - player.Y);
            if (d < nearest) nearest = d, start = row * Width + column;
        }
    if (start < 0) return way;
    std::vector<int> from(size_t(Width * Height), -1);
    std::vector<int> queue{start};
    from[size_t(start)] = start;
    int goal = -1;
    for (size_t head = 0; head < queue.size() && goal < 0; ++head) {
        const int block = queue[head], column = block % Width, row = block / Width;
        if (AtDoor(door, column, row)) {
            goal = block;
            break;
        }
        constexpr int Steps[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
        for (const auto& step : Steps) {
            const int c = column + step[0], r = row + step[1];
            if (c < 0 || r < 0 || c >= Width || r >= Height) continue;
            const int next = r * Width + c;
            if (from[size_t(next)] != -1 || !Fits(cells, c, r)) continue;
            from[size_t(next)] = block;
            queue.push_back(next);
        }
    }
    if (goal < 0) return way;
    std::vector<int> path{goal};
    while (path.back() != start) path.push_back(from[size_t(path.back())]);
    way.Found = true;
    way.Length = float((path.size() - 1) * Cell);
    way.NearDoor = path.size() <= size_t(Lookahead + 1);
    const int ahead = path[way.NearDoor ? 0 : path.size() - 1 - Lookahead];
    way.Steer = BodyAt(ahead % Width, ahead / Width);
    return way;
}

SoakAltar IdleAltar(UpgradeTowerState state, RoomType type) {
    SoakAltar altar;
    if (state != UpgradeTowerState::Idle) return altar;
    const RectangleCollider& box =
        type == RoomType::Upgrade ? FixedPlaces::UpgradeRoomTowerBox : FixedPlaces::OtherTowerBox;
    // Feet on the box's bottom edge, the tower's top: the body reaches 8 pixels below its position.
    altar.Found = true;
    altar.Stand = Vector2(box.Center().X, box.Bottom() - 8);
    const int column = int(std::floor(box.Left() / Cell)), row = int(std::floor(box.Top() / Cell));
    altar.Cells = Rectangle(column, row, int(std::ceil(box.Right() / Cell)) - column,
                            int(std::ceil(box.Bottom() / Cell)) - row);
    return altar;
}

bool Passable(const Door& door) {
    if (door.IsBossDoor && !door.Boss().IsOpen()) return false;
    return door.State != DoorState::None && door.Position != Point::Zero() && !door.IsSealed() && !door.IsLocked();
}

}  // namespace qv
