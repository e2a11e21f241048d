// Circles, swept circles, rays and attacks against the room.
#include <cmath>
#include <limits>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/ColliderHelper.h"

namespace qv {

using namespace grid;

namespace {

constexpr int32_t StruckTileDustParticle = 120;

// Clamping each axis on its own gives the closest point of the rectangle, and gives p itself when
// p lies inside. For a cell spanning 8 to 16 on both axes, (20, 10) yields (16, 10).
Vector2 NearestPoint(const RectangleCollider& r, Vector2 p) {
    return {MathHelper::Clamp(p.X, r.Left(), r.Right()), MathHelper::Clamp(p.Y, r.Top(), r.Bottom())};
}

// A zero vector has no direction and normalizing it would divide by zero. It stays zero, so
// callers that scale the result by a radius get no offset.
Vector2 NormalizedUnlessZero(Vector2 v) { return v == Vector2::Zero() ? v : Vector2::Normalize(v); }

// Wrapped once around the room, then clamped: a circle past one edge reads the cells of the other.
int32_t WrapOnce(int32_t index, int32_t size) {
    // With a size of 42, -1 becomes 41 and 42 becomes 0. An index further out, such as -50, wraps
    // to -8 and is then clamped to 0, so the result can always index the grid.
    if (index < 0) index += size;
    else if (index > size - 1) index -= size;
    return MathHelper::Clamp(index, 0, size - 1);
}

// Calls visit(column, row, tile) for every tile of the object at (tx, ty) that lies in the room and still
// belongs to the same object.
template <class Visit>
void ForEachObjectTile(SpecialTileGrid& tiles, int32_t tx, int32_t ty, Visit visit) {
    // The entry at (tx, ty) must exist: it is dereferenced at once, and both callers test it
    // first.
    const SpecialTileObject& origin = *tiles[size_t(ty * SpecialTileColumns + tx)];
    // Tiles of one object share a single properties instance, so comparing the pointers tells them
    // from a neighbour that happens to lie within the object's range.
    const SpecialTileProperties* shared = origin.Properties().get();
    const SpecialTileCells cells = ObjectCells(tx, ty, origin.Range());
    for (int32_t row = cells.Top; row < cells.Bottom; ++row) {
        for (int32_t col = cells.Left; col < cells.Right; ++col) {
            SpecialTileObject* tile = tiles[size_t(row * SpecialTileColumns + col)].get();
            if (tile && tile->Properties().get() == shared) visit(col, row, *tile);
        }
    }
}

// The axis of the hit: compares the cells reached, one radius toward the cell, from now and from before.
CollisionDirection HitAxis(const RectangleCollider& cell, Vector2 position, Vector2 previousPos, float radius) {
    // The point of the circle that faces the cell. With the centre inside the cell the offset is
    // zero and the point is the centre itself.
    Vector2 a = position + NormalizedUnlessZero(NearestPoint(cell, position) - position) * radius;
    // The direction is taken from the current position, not the previous one.
    Vector2 b = previousPos + NormalizedUnlessZero(NearestPoint(cell, previousPos) - position) * radius;
    // Take a cell spanning 16 to 24 in x and 0 to 8 in y, radius 4, and a move from (10, 4) to
    // (14, 4). Then a is (18, 4) in column 2 and b is (14, 4) in column 1, both in row 0, so the
    // axis is X.
    int32_t ax = TruncCell(a.X), bx = TruncCell(b.X), ay = TruncCell(a.Y), by = TruncCell(b.Y);
    float dx = std::fabs(a.X - previousPos.X), dy = std::fabs(a.Y - previousPos.Y);
    // When both column and row changed, the longer travel decides and a tie goes to X. When
    // neither changed, the line below answers Y.
    if (ax != bx && ay != by) return dy > dx ? CollisionDirection::Y : CollisionDirection::X;
    return ax != bx ? CollisionDirection::X : CollisionDirection::Y;
}

// Passes a touch to the object whose tile covers cell (cx, cy). The cell must already lie inside
// the grid, as the index is not checked here; the circle test wraps and clamps it first.
void TouchSpecialTile(IRoomGrid& room, int32_t cx, int32_t cy, CollisionAttackType attackType) {
    SpecialTileGrid* tiles = room.SpecialTiles();
    int32_t tx = cx / 2, ty = cy / 2;
    if (!tiles || !(*tiles)[size_t(ty * SpecialTileColumns + tx)]) return;
    const SpecialTileObject& entry = *(*tiles)[size_t(ty * SpecialTileColumns + tx)];
    if (!entry.Properties()->IsTouchable()) return;
    Vector2 center = SpecialTileObjectCenter(tx, ty, entry.Range());
    // Touch runs on the shared properties once per tile of the object, with the same centre each
    // time, and again for each further open cell the circle covers.
    ForEachObjectTile(*tiles, tx, ty, [&](int32_t, int32_t, SpecialTileObject& tile) {
        tile.Properties()->Touch(center, attackType);
    });
}

void TouchDrops(IRoomGrid& room, Vector2 position, float radius, Vector2 attackDirection,
                CollisionAttackType attackType) {
    for (IRoomDrop* drop : room.Drops()) {
        if (!drop || !drop->IsAlive()) continue;
        // The else branch is also reached when the circle misses, which is why it tests for the
        // slash again.
        if (attackType != CollisionAttackType::CloseRangeSlash &&
            ColliderHelper::CollideCircle(position, radius, drop->Position(), IRoomDrop::HitRadius)) {
            // A smash is used up by the first drop that accepts it; the other attacks tested by
            // circle go on to the remaining drops.
            if (drop->Touch(attackDirection, attackType) && attackType == CollisionAttackType::CloseRangeSmash) return;
        } else if (attackType == CollisionAttackType::CloseRangeSlash &&
                   (drop->IsPurchaseable(room) || drop->IsDropped()) && drop->IsTouchByPlayer()) {
            // A slash reaches drops through their own touch state, not through the circle.
            if (drop->Touch(attackDirection, attackType)) return;
        }
    }
}

}  // namespace

// The comparison is strict, so a circle that only touches an edge does not collide. With radius 4
// and its centre 4 pixels from a wall, 16 < 16 is false.
bool ColliderHelper::CollideCircle(Vector2 position, float radius, RectangleCollider collider) {
    return Vector2::DistanceSquared(position, NearestPoint(collider, position)) < radius * radius;
}

// Unlike the rectangle test, circles that just touch do collide here. Comparing squares avoids a
// square root.
bool ColliderHelper::CollideCircle(Vector2 p1, float r1, Vector2 p2, float r2) {
    return Vector2::DistanceSquared(p1, p2) <= (r1 + r2) * (r1 + r2);
}

CollisionDirection ColliderHelper::CollideCircle(Vector2 position, Vector2 previousPos, float radius, IRoomGrid& room,
                                                 Vector2 attackDirection, CollisionAttackType attackType,
                                                 float damage, uint32_t attackID) {
    // Taking the ceiling minus one leaves out a cell the circle merely reaches. Centre 12 with
    // radius 4 spans 8 to 16, which gives column 1 alone and not column 2.
    int32_t left = FloorCell(position.X - radius), right = CeilCell(position.X + radius) - 1;
    int32_t top = FloorCell(position.Y - radius), bottom = CeilCell(position.Y + radius) - 1;
    bool projectile = attackType == CollisionAttackType::Bullet || attackType == CollisionAttackType::Laser;
    CollisionDirection result = CollisionDirection::None;
    float best = std::numeric_limits<float>::max();
    for (int32_t row = top; row <= bottom; ++row) {
        for (int32_t col = left; col <= right; ++col) {
            int32_t cx = WrapOnce(col, ColliderGridWidth), cy = WrapOnce(row, ColliderGridHeight);
            ColliderType v = At(room.Collisions(), cx, cy);
            bool soft = v == ColliderType::SoftWall || v == ColliderType::SoftPlatform;
            if (v == ColliderType::Empty || (projectile && soft)) {
                // Open cells pass the touch on even after a solid hit was found, which is why the
                // loops do not stop at the first hit.
                TouchSpecialTile(room, cx, cy, attackType);
                continue;
            }
            // Only the first solid cell counts: one call damages at most one object through the grid.
            RectangleCollider cell = CellRectangle(cx, cy);  // at its wrapped place
            if (result != CollisionDirection::None || !CollideCircle(position, radius, cell)) continue;
            // This can empty the object's cells in the grid, so later cells of the same object may
            // already read as Empty in this loop. The hit is still reported.
            CheckDestructibleTile(cx, cy, damage, attackID, attackType, room, attackDirection, position);
            // X stands for any hit when previousPos is zero, since there is then no movement to
            // derive an axis from.
            result = CollisionDirection::X;
            float d = Vector2::DistanceSquared(position, cell.Center());
            if (previousPos != Vector2::Zero() && best > d) {
                best = d;
                result = HitAxis(cell, position, previousPos, radius);
            }
        }
    }
    // Drops are tested whatever the grid returned, and touching one does not alter the result.
    TouchDrops(room, position, radius, attackDirection, attackType);
    return result;
}

void ColliderHelper::CheckDestructibleTile(int32_t x, int32_t y, float damage, uint32_t attackID,
                                           CollisionAttackType attackType, IRoomGrid& room, Vector2 attackDirection,
                                           Vector2 attackPosition) {
    SpecialTileGrid* tiles = room.SpecialTiles();
    int32_t tx = x / 2, ty = y / 2;
    // Cell coordinates are halved to tile coordinates, and anything past the tile grid ends here
    // before it can index the array.
    if (!tiles || tx < 0 || tx >= SpecialTileColumns || ty < 0 || ty >= SpecialTileRows) return;
    const SpecialTileObject* entry = (*tiles)[size_t(ty * SpecialTileColumns + tx)].get();
    if (!entry) return;
    // This copy of the shared pointer keeps the properties alive through the touch and damage
    // calls below.
    std::shared_ptr<SpecialTileProperties> properties = entry->Properties();
    Vector2 center = SpecialTileObjectCenter(tx, ty, entry->Range());
    bool destructible = false, hit = false, destroyed = false;
    ForEachObjectTile(*tiles, tx, ty, [&](int32_t, int32_t, SpecialTileObject&) {
        // Touch runs for each tile, while the damage further down is limited to one application by
        // the hit flag.
        if (properties->IsTouchable()) properties->Touch(center, attackType);
        if (!properties->IsDestructible()) return;
        destructible = true;
        // The object takes the attack once, however many of its tiles the attack covers.
        if (hit || damage <= 0) return;
        hit = true;
        destroyed = properties->TakeDamage(damage, attackID, center, attackType == CollisionAttackType::Laser);
    });
    // Zero or negative damage never sets destroyed, so such an attack leaves the grid as it is.
    if (destroyed && properties->DestroyColliders()) {
        // The whole object goes, or its other tiles would stay behind as invisible walls.
        ColliderGrid& grid = room.Collisions();
        ForEachObjectTile(*tiles, tx, ty, [&](int32_t col, int32_t row, SpecialTileObject&) {
            // The first of the tile's four cells. Tile (3, 2) gives 2 * 2 * 42 + 6 = 174, and the
            // cells cleared are 174, 175, 216 and 217.
            size_t i = size_t(2 * row * ColliderGridWidth + 2 * col);
            grid[i] = grid[i + 1] = grid[i + ColliderGridWidth] = grid[i + ColliderGridWidth + 1] = ColliderType::Empty;
        });
    }
    // Dust needs only a destructible object, not actual damage, so a blow with zero damage raises
    // it too.
    if (destructible &&
        (attackType == CollisionAttackType::CloseRangeSlash || attackType == CollisionAttackType::CloseRangeOther)) {
        float r = room.Services().Random->NextFloat();
        // The dust follows the attack's angle, turned by the random share r of 22.5 degrees.
        float rotation = MathHelper::Atan2(attackDirection.Y, attackDirection.X) + r * MathHelper::PI * 0.125f;
        room.Services().CommonParticles->Add(StruckTileDustParticle, attackPosition, rotation, 0.5f);
    }
}

bool ColliderHelper::CollideMovingObjects(Vector2 aPos, Vector2 aPrevPos, float aRadius, Vector2 bPos,
                                          Vector2 bPrevPos, float bRadius, Vector2& collisionPosition) {
    // Subtracting a's motion leaves b moving by v past a resting a. Contact is where the length of
    // ab + u * v equals the summed radii, with u the fraction of the step, and that is a quadratic
    // in u.
    Vector2 va = aPos - aPrevPos, vb = bPos - bPrevPos, ab = bPrevPos - aPrevPos, v = vb - va;
    float rab = aRadius + bRadius;
    collisionPosition = Vector2::Zero();
    if (Vector2::Dot(ab, ab) <= rab * rab) {  // touching at the start
        // Circles that overlap from the start report the middle of a's path, not a computed
        // contact point.
        collisionPosition = aPrevPos + va * 0.5f;
        return true;
    }
    float u0, u1;
    if (!MathHelper::QuadraticFormula(Vector2::Dot(v, v), 2.0f * Vector2::Dot(v, ab), Vector2::Dot(ab, ab) - rab * rab,
                                      u0, u1))
        return false;
    if (u0 > u1) std::swap(u0, u1);
    // Circles that start apart and still overlap at the end of the step do not count here.
    auto inStep = [](float u) { return u >= 0.0f && u <= 1.0f; };  // false for not a number
    // Both entry and exit must fall within the step. If a moves from 0 to 100 past a resting b at
    // 50 with radii summing to 10, u is 0.4 and 0.6 and the position is 50. With b at 95 the exit
    // is at 1.05, so the answer is false.
    if (!inStep(u0) || !inStep(u1)) return false;
    collisionPosition = aPrevPos + va * (u0 + (u1 - u0) * 0.5f);  // the middle of the contact interval
    return true;
}

Vector2 ColliderHelper::FitCircle(Vector2 position, float radius, const IRoomGrid& room) {
    // The span is clamped and not wrapped, so cells across the room's edge have no influence here.
    CellSpan s = Clamped(CellSpan{FloorCell(position.X - radius), CeilCell(position.X + radius) - 1,
                                  FloorCell(position.Y - radius), CeilCell(position.Y + radius) - 1});
    bool upRight = true, upLeft = true, downRight = true, downLeft = true, found = false;
    for (int32_t row = s.T; row <= s.B; ++row) {
        for (int32_t col = s.L; col <= s.R; ++col) {
            RectangleCollider cell = CellRectangle(col, row);
            if (At(room.Collisions(), col, row) == ColliderType::Empty || !CollideCircle(position, radius, cell))
                continue;
            // Each solid cell the circle overlaps closes the diagonals that lead toward the cell's
            // centre. Y grows downward, so a larger y means down.
            Vector2 c = cell.Center(), p = position;
            // A cell level with the centre on an axis closes both diagonals on that side.
            if (c.X >= p.X && c.Y >= p.Y) downRight = false;
            if (p.X >= c.X && c.Y >= p.Y) downLeft = false;
            if (c.X >= p.X && p.Y >= c.Y) upRight = false;
            if (p.X >= c.X && p.Y >= c.Y) upLeft = false;
            found = true;
        }
    }
    if (!found) return position;
    // The open diagonals add up to the way out. A wall on the right closes both right diagonals,
    // the left ones sum to (-2, 0), and the circle moves one radius to the left.
    Vector2 sum;
    if (upRight) sum += {1, -1};
    if (upLeft) sum += {-1, -1};
    if (downRight) sum += {1, 1};
    if (downLeft) sum += {-1, 1};
    // With all four diagonals closed, or only two opposite ones open, there is no direction to
    // prefer and the position is returned unchanged.
    if (sum == Vector2::Zero()) return position;
    return position + Vector2::Normalize(sum) * radius;
}

RaycastResult ColliderHelper::RaycastObstacle(Vector2 origin, Vector2 destination, const ColliderGrid& collisions,
                                              bool isBullet, bool warp) {
    RaycastResult result;
    Vector2 dir = destination - origin;
    // A ray of zero length never enters the loop below and comes back clear.
    float maxDist = dir.Length();
    dir = NormalizedUnlessZero(dir);
    // Double precision on purpose: the crossings of long rays must not drift.
    double gx = double(origin.X) * 0.125, gy = double(origin.Y) * 0.125;
    // Written as a negated comparison so that a coordinate that is not a number is refused too,
    // before the conversion to an integer.
    if (!(std::fabs(gx) < CoordinateLimit && std::fabs(gy) < CoordinateLimit)) return result;
    int32_t cellX = int32_t(gx), cellY = int32_t(gy);  // toward zero
    // A zero component gives an infinite delta. Its side starts at 0, so that axis is stepped once
    // at t 0 without changing cell and then stays at infinity, never to be chosen again.
    double deltaX = std::fabs(1.0 / double(dir.X)), deltaY = std::fabs(1.0 / double(dir.Y));
    int32_t stepX = 0, stepY = 0;
    double sideX = 0, sideY = 0;
    if (dir.X < 0) stepX = -1, sideX = (gx - cellX) * deltaX;
    else if (dir.X > 0) stepX = 1, sideX = (cellX + 1 - gx) * deltaX;
    if (dir.Y < 0) stepY = -1, sideY = (gy - cellY) * deltaY;
    else if (dir.Y > 0) stepY = 1, sideY = (cellY + 1 - gy) * deltaY;

    double t = 0;
    CollisionDirection axis = CollisionDirection::None;
    while (double(maxDist) > t * 8) {
        // The nearer cell boundary is crossed first, and t becomes the distance to it in cells; a
        // tie steps in y. From x = 4 going right, the first crossing is at t 0.5, which is 4
        // pixels.
        if (sideY > sideX) {
            t = sideX, sideX += deltaX, cellX += stepX, axis = CollisionDirection::X;
        } else {
            t = sideY, sideY += deltaY, cellY += stepY, axis = CollisionDirection::Y;
        }
        // Only the cell index wraps. t keeps growing, so Distance measures the whole path
        // travelled through the edge.
        if (warp) {
            if (cellY < 0) cellY += ColliderGridHeight;
            else if (cellY > ColliderGridHeight - 1) cellY -= ColliderGridHeight;
            if (cellX < 0) cellX += ColliderGridWidth;
            else if (cellX > ColliderGridWidth - 1) cellX -= ColliderGridWidth;
        }
        // Without warp the border stops the ray, even past its length. With warp only a ray that starts more
        // than a room away can still be outside after one wrap; it stops there too, never reading outside.
        if (!Inside(cellX, cellY)) {
            result.Distance = float(t * 8);
            result.Collision = CollisionDirection::None;
            return result;
        }
        ColliderType v = At(collisions, cellX, cellY);
        // Bullets fly through soft walls and soft platforms; other rays stop at any cell that is
        // not empty.
        bool blocks = isBullet ? (v == ColliderType::Platform || v == ColliderType::Wall) : v != ColliderType::Empty;
        // t has advanced since the loop condition was tested, so the length is checked again: an
        // obstacle beyond the destination does not count.
        if (double(maxDist) > t * 8 && blocks) {
            result.Distance = float(t * 8);
            result.Collision = axis;
            return result;
        }
    }
    return result;
}

bool ColliderHelper::ProjectionOnLine(Vector2 a, Vector2 b, Vector2 c, Vector2& projection) {
    Vector2 d = b - a;
    float t = Vector2::Dot(c - a, d) / Vector2::Dot(d, d);
    // The foot of the perpendicular is stored even when the answer is false. a and b must differ,
    // because t divides by the squared length between them.
    projection = a + d * t;
    Vector2 p = projection;
    // The segment's ends count as on it. For a (0, 0) and b (10, 0), point (4, 3) projects to (4,
    // 0) and gives true, while (12, 3) projects to (12, 0) and gives false.
    if ((p.X > a.X && p.X > b.X) || (p.X < a.X && p.X < b.X)) return false;
    if ((p.Y > a.Y && p.Y > b.Y) || (p.Y < a.Y && p.Y < b.Y)) return false;
    return true;
}

float ColliderHelper::DistanceToLine(Vector2 v, Vector2 w, Vector2 p) {
    float l2 = Vector2::DistanceSquared(v, w);
    // A segment without length is treated as a point, which also avoids the division by zero
    // below.
    if (l2 == 0) return Vector2::Distance(p, v);
    // Clamping t makes this the distance to the segment between v and w, so beyond an end the
    // distance is taken to that end.
    float t = MathHelper::Clamp(Vector2::Dot(p - v, w - v) / l2, 0.0f, 1.0f);
    return Vector2::Distance(p, v + (w - v) * t);
}

}  // namespace qv
