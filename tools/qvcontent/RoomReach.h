// Whether a room can be played: from every door the player can get to every other door and to every enemy a
// fight puts in the room, and no enemy starts inside a wall or at the player's side as it comes in.
//
// The search runs over places of the player's body, 2 x 2 collider cells (the 10 x 12 hitbox has less than a
// cell of play inside them, so two neighbouring places are joined exactly when the 3 x 2 or 2 x 3 cells they
// cover are free). Walls and soft walls block; platforms and soft platforms are crossed upward and sideways and
// stood on, and dropped through when the moves allow it. What the body can do is worked out from the player's own
// tuning values by running its fixed-step physics (ReachMoves::OfPlayer).
//
// It errs toward accepting: air steering is taken as free (the rise and the fall are what is counted), a player
// coming in by a side door may still jump, and a destructible block is taken as already broken.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rooms/DoorTypes.h"
#include "rooms/RoomRecord.h"

namespace qv::tools {

// What the player's body can do, in collider cells and abilities.
struct ReachMoves {
    int JumpCells = 0;        // how many cells one jump, held to its top, lifts the body's feet
    bool DoubleJump = false;  // one more jump in the air, given back by every floor and wall touched
    bool WallCling = false;   // hold a wall, climb it and jump off it
    bool DropThrough = false; // fall through the platform stood on
    bool DashFlight = false;  // air dashes repeated at their cooldown gain height: open air is climbed at will

    // From the player's tuning values.
    static ReachMoves OfPlayer();
};

// The player's physics, stepped at the game's fixed step with its tuning values.
float JumpRisePixels();         // the feet's highest rise above the floor of a jump held to its top
float DashClimbPixelsPerCycle();  // height gained from one upward air dash to the next one its cooldown allows

// Every reason the room fails, in the order found: spawns in walls, then per door as the entrance, the doors it
// cannot reach and the spawns it cannot reach or comes in too close to.
std::vector<std::string> RoomReachErrors(const RoomRecord& room, int tileset, const std::string& file,
                                         const ReachMoves& moves = ReachMoves::OfPlayer());
// The first of them, or nothing. `file` names the room in the message; `tileset` decides whether the room's
// sides wrap around.
std::optional<std::string> RoomReachError(const RoomRecord& room, int tileset, const std::string& file,
                                          const ReachMoves& moves = ReachMoves::OfPlayer());

// A place of the player's body the search reached: its top-left collider cell, and whether it stands on a floor.
struct BodyPlace {
    int Column = 0, Row = 0;
    bool Grounded = false;
};
// Every place the player reaches coming in by the door on `side`, the room's other doors shut (nothing without
// such a door).
std::vector<BodyPlace> PlacesReached(const RoomRecord& room, int tileset, DoorType side,
                                     const ReachMoves& moves = ReachMoves::OfPlayer());
// Every place the player reaches from `start`, a position of the player: a room without doors is come into there.
std::vector<BodyPlace> PlacesReachedFrom(const RoomRecord& room, int tileset, Vector2 start,
                                         const ReachMoves& moves = ReachMoves::OfPlayer());

}  // namespace qv::tools
