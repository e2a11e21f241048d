// The value types and enumerations that the collision routines exchange with the rest of the game, and the
// shape of a room's collider grid.
#pragma once

#include <array>
#include <cstdint>

#include "platform/MathTypes.h"

namespace qv {

// One cell of the collider grid. Routines test a cell for being non-empty or for equality with a member.
enum class ColliderType : int8_t { Empty = 0, SoftWall = 8, Platform = 16, SoftPlatform = 24, Wall = 32 };

// Which cells block a moving rectangle; Drop is Player with the room's doors counted as walls.
enum class CollisionType : int32_t { Player = 0, PlayerIgnoringFloor = 1, Enemy = 2, Drop = 3 };

// The axis of a grid hit.
enum class CollisionDirection : int32_t { None = 0, X = 1, Y = 2 };

// What touches the grid, the special tiles and the drops in a circle test; None is the player's body, NoneEnemy an
// enemy's.
enum class CollisionAttackType : int32_t {
    CloseRangeSlash = 0, CloseRangeSmash, CloseRangeOther, Bullet, Laser, None, NoneEnemy
};

// The room's collider grid: 42 × 30 cells of 8 pixels, cell (c, r) at r × 42 + c. A 16-pixel tile (tx, ty)
// covers cells 2tx, 2tx + 1 of rows 2ty, 2ty + 1.
constexpr int ColliderGridWidth = 42;
constexpr int ColliderGridHeight = 30;
constexpr int ColliderCellSize = 8;
using ColliderGrid = std::array<ColliderType, ColliderGridWidth * ColliderGridHeight>;

// An axis-aligned rectangle of floats. ClosestRadius is fixed by the constructor and travels with copies: it is
// not recomputed when a field changes afterwards, and equality ignores it.
struct RectangleCollider {
    float X = 0, Y = 0, Width = 0, Height = 0;

    constexpr RectangleCollider() = default;
    constexpr RectangleCollider(float x, float y, float width, float height)
        : X(x), Y(y), Width(width), Height(height), _closestRadius((width < height ? width : height) * 0.5f) {}

    static constexpr RectangleCollider Empty() { return {}; }
    constexpr float Left() const { return X; }
    constexpr float Right() const { return X + Width; }
    constexpr float Top() const { return Y; }
    constexpr float Bottom() const { return Y + Height; }
    constexpr Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    constexpr Vector2 Position() const { return {X, Y}; }
    constexpr float ClosestRadius() const { return _closestRadius; }

    // Strict: rectangles that only touch do not intersect.
    constexpr bool Intersects(const RectangleCollider& v) const {
        return v.Left() < Right() && Left() < v.Right() && v.Top() < Bottom() && Top() < v.Bottom();
    }
    // Shared edges allowed.
    constexpr bool Contains(const RectangleCollider& v) const {
        return v.Left() >= Left() && v.Right() <= Right() && v.Top() >= Top() && v.Bottom() <= Bottom();
    }
    // How far this rectangle must move on each axis to leave hitbox; equal centres push toward negative X and Y.
    constexpr Vector2 GetIntersectionDepth(const RectangleCollider& hitbox) const {
        float hwA = Width * 0.5f, hhA = Height * 0.5f, hwB = hitbox.Width * 0.5f, hhB = hitbox.Height * 0.5f;
        float dx = (Left() + hwA) - (hitbox.Left() + hwB), dy = (Top() + hhA) - (hitbox.Top() + hhB);
        float minX = hwA + hwB, minY = hhA + hhB;
        if ((dx < 0 ? -dx : dx) >= minX || (dy < 0 ? -dy : dy) >= minY) return {0, 0};
        return {dx > 0 ? minX - dx : -minX - dx, dy > 0 ? minY - dy : -minY - dy};
    }

    constexpr bool operator==(const RectangleCollider& o) const {
        return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
    }

private:
    float _closestRadius = 0;
};

// The result of a corrected movement. WallJumpDirection: −1 when the wall that stopped the body is on its right,
// +1 when on its left.
struct Collision {
    Vector2 Position;
    bool WallCollision = false, FloorCollision = false, CeilingCollision = false;
    float WallJumpDirection = 0;

    constexpr bool HasCollision() const { return WallCollision || FloorCollision || CeilingCollision; }
};

// The first obstacle on a ray: Distance in pixels (−1 when clear); Collision None when clear or stopped at the
// grid's border.
struct RaycastResult {
    float Distance = -1;
    CollisionDirection Collision = CollisionDirection::None;
};

}  // namespace qv
