// The room as the collision queries see it: its collider grid, its special tiles, its drops, the level's
// tileset and its door cells. The room implements it; tests build hand-made 42 x 30 grids.
#pragma once

#include <cstdint>
#include <span>

#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "rooms/RoomServices.h"
#include "rooms/SpecialTileObject.h"

namespace qv {

class IRoomGrid;

// A drop lying in the room, as far as attacks reach it. A drop is hit as a circle of radius 13 around Position.
class IRoomDrop {
public:
    static constexpr float HitRadius = 13.0f;

    virtual ~IRoomDrop() = default;
    virtual bool IsAlive() const = 0;       // until it is taken
    virtual bool IsDropped() const = 0;     // lying in the room or waiting to be dropped
    virtual bool IsTouchByPlayer() const = 0;
    virtual bool IsPurchaseable(const IRoomGrid& room) const = 0;
    virtual Vector2 Position() const = 0;
    virtual bool Touch(Vector2 attackDirection, CollisionAttackType touchType) = 0;
    // Marked by the player's body each step: the one drop it stands at, and the only drop left in the room.
    virtual void SetTouchByPlayer(bool touched) = 0;
    virtual void SetIsAlone(bool alone) = 0;
    virtual int32_t DropIndex() const = 0;  // below 52 an item, from 52 a weapon
};

class IRoomGrid {
public:
    virtual ~IRoomGrid() = default;
    virtual ColliderGrid& Collisions() = 0;
    virtual const ColliderGrid& Collisions() const = 0;
    virtual SpecialTileGrid* SpecialTiles() = 0;          // null when the room has none at all
    virtual std::span<IRoomDrop* const> Drops() = 0;      // index order, entries may be null; empty before any
    virtual int32_t Tileset() const = 0;                  // the current level's tileset
    virtual bool IsInDoor(int32_t column, int32_t row) const = 0;  // a door's cell, whatever the door's state
    virtual const RoomServices& Services() const = 0;
};

}  // namespace qv
