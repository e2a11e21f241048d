// The collision routines that everything that moves uses. No state; nothing allocated per call. Only the room
// circle test writes the grid (the cells of a destroyed special tile).
//
// Pixels to cells: a span [a, b) covers cells floor(a / 8) to ceil(b / 8) - 1. Each routine then brings
// indices into the 42 x 30 grid its own way: clamping, wrapping once, or treating the outside as solid.
#pragma once

#include <cstdint>

#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "rooms/RoomGrid.h"

namespace qv {

// The side on which a wall crawler has its wall.
enum class FollowedWall : int32_t { None = 0, North = 1, East = 2, South = 3, West = 4 };

class ColliderHelper {
public:
    // Movement against the grid. A hitbox is body-local: each routine adds the position first.

    // Moves the hitbox from previousPosition toward targetPosition, X pass on the old row band, Y pass on the old
    // column band, each examining only the leading column or row. Drop is Player with the room's door cells
    // counted as walls.
    static Collision CollideAndCorrectMovement(Vector2 targetPosition, Vector2 previousPosition,
                                               RectangleCollider collider, const IRoomGrid& room,
                                               CollisionType collisionType);
    // Any covered cell non-empty, or with checkPartlyFalling any cell under the bottom row empty.
    static bool CollideRectangle(Vector2 position, RectangleCollider collider, const ColliderGrid& collision,
                                 bool checkPartlyFalling);
    // (rows to the first floor) x 8 + 24 from the bottom row; 256 with none below (264 from row 0).
    static float GetFloorDistance(Vector2 position, RectangleCollider collider, const ColliderGrid& collisions,
                                  bool ignoreLightFloor);
    static int32_t GetFloorLevel(const ColliderGrid& collisions);  // pixel row of the floor in column 21
    static bool IsOnLightFloor(Vector2 position, RectangleCollider collider, Vector2 moveDirection,
                               const ColliderGrid& collisions, float& xPosOffsetToFall);
    // Wall crawlers. Cells beyond the grid count as solid, so a crawler at the border keeps to it.
    static void FalloffAndTurnAround(Vector2& position, Vector2& direction, RectangleCollider collider,
                                     const ColliderGrid& collisions, FollowedWall& currentWall);
    static bool IsFallingOff(Vector2 position, RectangleCollider collider, const ColliderGrid& collisions,
                             FollowedWall currentWall);
    static FollowedWall GetFollowedWall(Vector2 position, RectangleCollider collider, const ColliderGrid& collisions,
                                        bool ignoreWalls);

    // Circles, rays and attacks.

    static bool CollideCircle(Vector2 position, float radius, RectangleCollider collider);  // strict
    static bool CollideCircle(Vector2 p1, float r1, Vector2 p2, float r2);                  // touching counts
    // An attack or projectile against the room: the axis of the first solid cell it touches (None when free).
    // Damages and touches special tiles and touches drops on the way. previousPos is Zero when there is none.
    static CollisionDirection CollideCircle(Vector2 position, Vector2 previousPos, float radius, IRoomGrid& room,
                                            Vector2 attackDirection, CollisionAttackType attackType, float damage,
                                            uint32_t attackID);
    // The attack's effect on the special-tile object at cell (x, y): touches, at most one hit on the object, and
    // when that destroys an object that clears its colliders, every cell of every tile of the object emptied.
    static void CheckDestructibleTile(int32_t x, int32_t y, float damage, uint32_t attackID,
                                      CollisionAttackType attackType, IRoomGrid& room, Vector2 attackDirection,
                                      Vector2 attackPosition);
    // Two circles moving in straight lines over one step: whether they touch within it, and where A then is.
    static bool CollideMovingObjects(Vector2 aPos, Vector2 aPrevPos, float aRadius, Vector2 bPos, Vector2 bPrevPos,
                                     float bRadius, Vector2& collisionPosition);
    // Pushes a circle one radius away, diagonally, from the solid cells it overlaps.
    static Vector2 FitCircle(Vector2 position, float radius, const IRoomGrid& room);
    // The first obstacle from origin to destination. Leaving the grid without warp is a hit on axis None.
    static RaycastResult RaycastObstacle(Vector2 origin, Vector2 destination, const ColliderGrid& collisions,
                                         bool isBullet, bool warp);
    static bool ProjectionOnLine(Vector2 a, Vector2 b, Vector2 c, Vector2& projection);
    static float DistanceToLine(Vector2 v, Vector2 w, Vector2 p);
};

}  // namespace qv
