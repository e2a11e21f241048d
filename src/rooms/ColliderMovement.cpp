// Moving rectangles, floors and wall crawlers against the collider grid.
#include "app/MathHelper.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/ColliderHelper.h"
#include "tuning/GameSettings.h"

namespace qv {

using namespace grid;

namespace {

// What one pass of a moving rectangle reads: clamped cells, door cells as walls for a drop, and the hub's
// platforms ignored beyond the grid's sides.
struct MoveGrid {
    // A reference to the caller's room, so a MoveGrid must not outlive the call that made it.
    const IRoomGrid& Room;
    CollisionType Type;
    bool Doors;
    bool Hub;

    ColliderType Read(int32_t column, int32_t row) const {
        // Clamping repeats the border cells outward: beyond the right side, column 45 reads as
        // column 41. A wall on the border thus goes on outside the grid.
        int32_t c = MathHelper::Clamp(column, 0, ColliderGridWidth - 1), r = MathHelper::Clamp(row, 0, ColliderGridHeight - 1);
        if (Doors && Room.IsInDoor(c, r)) return ColliderType::Wall;
        return At(Room.Collisions(), c, r);
    }
    // Sideways and upward, platforms stop only enemies; downward they stop all but a player dropping through.
    bool Blocks(ColliderType v, bool falling) const {
        if (IsWall(v)) return true;
        if (!IsFloor(v)) return false;
        return falling ? Type != CollisionType::PlayerIgnoringFloor : Type == CollisionType::Enemy;
    }
    // Takes the column before clamping, because Read would hide that it lies outside. Without this
    // a platform on the hub's border would be repeated outward and hold up whoever leaves the
    // room.
    bool SkipsHubPlatform(ColliderType v, int32_t column) const {
        return v == ColliderType::Platform && Hub && (column < 0 || column > ColliderGridWidth - 1);
    }
};

}  // namespace

// Each axis is tested with the other one still at its old place. That way a wall met while falling
// isn't taken for a floor, and a floor isn't taken for a wall. Cells between the old and new edges
// aren't looked at, so a step should be shorter than a cell for thin obstacles to stop it.
Collision ColliderHelper::CollideAndCorrectMovement(Vector2 targetPosition, Vector2 previousPosition,
                                                    RectangleCollider collider, const IRoomGrid& room,
                                                    CollisionType collisionType) {
    Collision result;
    Vector2 movement = targetPosition - previousPosition;
    Vector2 pos = targetPosition;
    bool noHit = true;
    int32_t cornerColumn = 0, cornerRow = 0;
    bool drop = collisionType == CollisionType::Drop;
    MoveGrid grid{room, drop ? CollisionType::Player : collisionType, drop,
                  room.Tileset() == GameSettings::HubTileset};

    if (movement.X != 0) {
        // The old row band: each axis is corrected at most once per call.
        RectangleCollider r = Placed(collider, {targetPosition.X, previousPosition.Y});
        CellSpan s = Cells(r);
        // With a 16-pixel hitbox going from x 100 to 105, the right edge is 121, so the leading
        // column is ceil(121 / 8) - 1 = 15. That cell starts at 120, and the 1-pixel overlap is
        // taken back to give 104.
        int32_t k = movement.X > 0 ? s.R : s.L;
        cornerColumn = k;
        for (int32_t y = s.T; y <= s.B; ++y) {
            ColliderType v = grid.Read(k, y);
            if (!grid.Blocks(v, false) || grid.SkipsHubPlatform(v, k)) continue;
            // Read clamps but this rectangle doesn't, so a border wall repeated outside the grid
            // pushes the hitbox out from where it would really stand.
            Vector2 d = r.GetIntersectionDepth(CellRectangle(k, y));  // against the unclamped cell
            if (d == Vector2::Zero()) continue;
            pos.X += d.X;
            result.WallCollision = true;
            // Points away from the wall: moving right into it gives -1.
            result.WallJumpDirection = movement.X > 0 ? -1.0f : 1.0f;
            noHit = false;
            break;
        }
    }

    if (movement.Y != 0) {
        // Uses the old X rather than the X corrected above, so the result of the first pass has no
        // effect on which columns are tested here.
        RectangleCollider r = Placed(collider, {previousPosition.X, targetPosition.Y});
        CellSpan s = Cells(r);
        bool falling = movement.Y > 0;
        int32_t k = falling ? s.B : s.T;
        cornerRow = k;
        for (int32_t x = s.L; x <= s.R; ++x) {
            ColliderType v = grid.Read(x, k);
            if (!grid.Blocks(v, falling) || grid.SkipsHubPlatform(v, x)) continue;
            Vector2 d = r.GetIntersectionDepth(CellRectangle(x, k));
            if (d == Vector2::Zero()) continue;
            pos.Y += d.Y;
            (falling ? result.FloorCollision : result.CeilingCollision) = true;
            noHit = false;
            break;
        }
    }

    // A diagonal move into a block's outer corner, missed by both passes, is pushed out vertically only.
    cornerColumn = MathHelper::Clamp(cornerColumn, 0, ColliderGridWidth - 1);
    cornerRow = MathHelper::Clamp(cornerRow, 0, ColliderGridHeight - 1);
    // This reads the room directly, so door cells and platforms don't count here. An axis without
    // movement leaves its index at 0; the depth test below then drops that cell unless the hitbox
    // really overlaps it.
    if (noHit && IsWall(At(room.Collisions(), cornerColumn, cornerRow))) {
        Vector2 d = Placed(collider, targetPosition).GetIntersectionDepth(CellRectangle(cornerColumn, cornerRow));
        if (d != Vector2::Zero()) pos.Y += d.Y;
    }
    result.Position = pos;
    return result;
}

bool ColliderHelper::CollideRectangle(Vector2 position, RectangleCollider collider, const ColliderGrid& collision,
                                      bool checkPartlyFalling) {
    CellSpan s = Clamped(Cells(Placed(collider, position)));
    int32_t below = MathHelper::Clamp(s.B + 1, 0, ColliderGridHeight - 1);
    for (int32_t y = s.T; y <= s.B; ++y) {
        for (int32_t x = s.L; x <= s.R; ++x) {
            if (At(collision, x, y) != ColliderType::Empty) return true;
            // Reached for a cell that is itself empty. In the grid's last row the row below is
            // clamped to the same row, so an empty cell there counts as falling.
            if (checkPartlyFalling && y == s.B && At(collision, x, below) == ColliderType::Empty) return true;
        }
    }
    return false;
}

float ColliderHelper::GetFloorDistance(Vector2 position, RectangleCollider collider, const ColliderGrid& collisions,
                                       bool ignoreLightFloor) {
    RectangleCollider r = Placed(collider, position);
    CellSpan s = Clamped(Cells(r));
    bool ignore = ignoreLightFloor;
    // The search begins in the hitbox's own bottom row, not under it: with bottom row 10 and a
    // floor in row 12 the result is 2 x 8 + 24 = 40.
    for (int32_t i = s.B; i < s.B + ColliderGridHeight; ++i) {
        int32_t row = i % ColliderGridHeight;
        if (row < s.B) return 256.0f;  // passed the grid's last row
        for (int32_t x = s.L; x <= s.R; ++x) {
            ColliderType v = At(collisions, x, row);
            if (ignore && IsFloor(v)) {
                ignore = false;  // the first one-way floor row counts as empty, right of this cell too
                break;
            }
            if (v == ColliderType::Empty) continue;
            float d = float((row - s.B) * 8 + 24);
            // A hitbox above the grid was clamped to row 0, so the missing height is added back:
            // with its bottom at -20 and a floor in row 2, 40 becomes 60.
            if (r.Bottom() < 0) d -= r.Bottom();
            return d;
        }
    }
    // Reached from bottom row 0 alone, where no wrapped row can be smaller than the start.
    return float((ColliderGridHeight - s.B) * 8 + 24);
}

// Climbs from the bottom to the first empty cell and returns that cell's lower edge: with rows 27
// to 29 filled and 26 empty, 216. A full column gives 240, the grid's height, as does an empty
// last row.
int32_t ColliderHelper::GetFloorLevel(const ColliderGrid& collisions) {
    for (int32_t row = ColliderGridHeight - 1; row >= 0; --row)
        if (At(collisions, 21, row) == ColliderType::Empty) return row * 8 + 8;
    return 240;
}

bool ColliderHelper::IsOnLightFloor(Vector2 position, RectangleCollider collider, Vector2 moveDirection,
                                    const ColliderGrid& collisions, float& xPosOffsetToFall) {
    RectangleCollider r = Placed(collider, position);
    CellSpan s = Cells(r);
    int32_t c = FloorCell(r.Center().X);
    if (moveDirection.X > 0) c = s.R;
    if (moveDirection.X < 0) c = s.L;
    // A bottom edge at exactly 80 gives row 10, which begins at 80 and is the one stood on.
    int32_t w = MathHelper::Clamp(CeilCell(r.Bottom()), 0, ColliderGridHeight - 1);  // the row just under
    c = MathHelper::Clamp(c, 0, ColliderGridWidth - 1);
    ColliderType under = At(collisions, c, w);
    bool light = under == ColliderType::Empty || IsFloor(under);
    xPosOffsetToFall = 0;
    if (light && moveDirection.X <= 0) {
        for (int32_t x = c; x >= MathHelper::Clamp(s.L, 0, ColliderGridWidth - 1); --x) {
            if (!IsWall(At(collisions, x, w))) continue;
            // The shift that puts the hitbox's left edge on the wall's right edge: with the left
            // at 94 over a wall in column 11, which ends at 96, it is +2. To the right the same
            // idea gives a negative shift.
            xPosOffsetToFall = float(x * 8 + 8) - r.Left();
            break;
        }
    }
    if (light && moveDirection.X >= 0 && xPosOffsetToFall == 0) {
        for (int32_t x = c; x <= MathHelper::Clamp(s.R, 0, ColliderGridWidth - 1); ++x) {
            if (!IsWall(At(collisions, x, w))) continue;
            xPosOffsetToFall = float(x * 8) - r.Right();
            break;
        }
    }
    return light;
}

FollowedWall ColliderHelper::GetFollowedWall(Vector2 position, RectangleCollider collider,
                                             const ColliderGrid& collisions, bool ignoreWalls) {
    RectangleCollider placed = Placed(collider, position);
    // The 1.5 pixels on each side let a flush wall be seen: a right edge at 120 covers cells up to
    // column 14, while 121.5 reaches 15.
    RectangleCollider r(placed.X - 1.5f, placed.Y - 1.5f, placed.Width + 3.0f, placed.Height + 3.0f);
    CellSpan s = Clamped(Cells(r));
    int32_t cc = MathHelper::Clamp(TruncCell(r.Center().X), 0, ColliderGridWidth - 1);
    int32_t cr = MathHelper::Clamp(TruncCell(r.Center().Y), 0, ColliderGridHeight - 1);
    // The order decides in a corner: side walls win over ceiling and floor, and east over west.
    // Any non-empty cell counts, platforms included.
    if (!ignoreWalls && At(collisions, s.R, cr) != ColliderType::Empty) return FollowedWall::East;
    if (!ignoreWalls && At(collisions, s.L, cr) != ColliderType::Empty) return FollowedWall::West;
    if (At(collisions, cc, s.T) != ColliderType::Empty) return FollowedWall::North;
    if (At(collisions, cc, s.B) != ColliderType::Empty) return FollowedWall::South;
    return FollowedWall::None;
}

bool ColliderHelper::IsFallingOff(Vector2 position, RectangleCollider collider, const ColliderGrid& collisions,
                                  FollowedWall currentWall) {
    CellSpan s = Clamped(Cells(Placed(collider, position)));
    // The span is clamped but the neighbour asked for may lie one cell outside, so the read must
    // be the one that takes the outside as solid.
    auto empty = [&](int32_t x, int32_t y) { return OrWall(collisions, x, y) == ColliderType::Empty; };
    switch (currentWall) {
        // One empty corner is enough, so this turns true as soon as the hitbox begins to overhang,
        // before its centre has left the wall.
        case FollowedWall::South: return empty(s.L, s.B + 1) || empty(s.R, s.B + 1);
        case FollowedWall::North: return empty(s.L, s.T - 1) || empty(s.R, s.T - 1);
        case FollowedWall::East: return empty(s.R + 1, s.B) || empty(s.R + 1, s.T);
        case FollowedWall::West: return empty(s.L - 1, s.B) || empty(s.L - 1, s.T);
        default: return false;
    }
}

void ColliderHelper::FalloffAndTurnAround(Vector2& position, Vector2& direction, RectangleCollider collider,
                                          const ColliderGrid& collisions, FollowedWall& currentWall) {
    RectangleCollider r = Placed(collider, position);
    CellSpan s = Clamped(Cells(r));
    int32_t cc = MathHelper::Clamp(TruncCell(r.Center().X), 0, ColliderGridWidth - 1);
    int32_t cr = MathHelper::Clamp(TruncCell(r.Center().Y), 0, ColliderGridHeight - 1);
    auto empty = [&](int32_t x, int32_t y) { return OrWall(collisions, x, y) == ColliderType::Empty; };
    // Around a floor's or ceiling's end the crawler snaps to the column's side it was walking toward.
    auto turnToSide = [&]() {
        if (direction.X > 0) {
            currentWall = FollowedWall::West;
            // With a 16-pixel hitbox centred on the position, walking right to x 161 gives column
            // 20 and a new x of 168. Its left edge is then 160, flush with the end of the floor.
            position.X = float(cc * 8) - collider.X;
        } else {
            currentWall = FollowedWall::East;
            // Half the width is used here instead of the hitbox's own offset, so the right edge
            // lands on the column's side when the hitbox is centred on the position.
            position.X = float(cc * 8 + 8) - collider.Width * 0.5f;
        }
    };
    auto turnToFloor = [&]() {
        if (direction.Y > 0) {
            currentWall = FollowedWall::North;
            position.Y = float(cr * 8) - collider.Y;
        } else {
            currentWall = FollowedWall::South;
            position.Y = float(cr * 8 + 8) - collider.Height * 0.5f;
        }
    };
    // The turn waits until the centre column has nothing under it. Moving down by half the height
    // puts the crawler beside the block, and turnToSide must run before the direction is replaced
    // because it reads the old one. The other three cases work alike, and the else chain limits a
    // call to one corner.
    if (currentWall == FollowedWall::South && empty(cc, s.B + 1)) {
        position.Y += r.Height * 0.5f;
        turnToSide();
        direction = {0, 1};
    } else if (currentWall == FollowedWall::North && empty(cc, s.T - 1)) {
        position.Y -= r.Height * 0.5f;
        turnToSide();
        direction = {0, -1};
    } else if (currentWall == FollowedWall::East && empty(s.R + 1, cr)) {
        position.X += r.Width * 0.5f;
        turnToFloor();
        direction = {1, 0};
    } else if (currentWall == FollowedWall::West && empty(s.L - 1, cr)) {
        position.X -= r.Width * 0.5f;
        turnToFloor();
        direction = {-1, 0};
    }
}

}  // namespace qv
