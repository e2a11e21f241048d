// Whether a player can touch what a room holds for it: the characters it talks to and the props it uses, each at
// the place the game puts it for the room's kind (the help character in a world's way in, the merchant in a shop,
// the altar, the sink, a challenge's chest, the portals, the hub's keeper, skill stone and terminal, the last
// world's boss character). Most are touched only by a player standing on a floor, the portals at any height.
//
// The player's places come from the reach search (RoomReach.h), from each door as the entrance with the others
// shut; a room without doors (the hub's) is come into where the level starts.
#pragma once

#include <string>
#include <vector>

#include "qvcontent/RoomReach.h"
#include "rooms/Collision.h"

namespace qv::tools {

// One fixed character or prop: touched when the player's body meets one of its boxes.
struct Fixture {
    std::string Name;
    std::vector<RectangleCollider> Boxes;
    bool OnGround = true;     // only a player standing on a floor touches it
    bool ByPosition = false;  // a box holds the player's position rather than meeting its body (the sink)
    bool SmallAltar = false;  // the small altar's cells are written into the room while it stands there
};

// What the game puts in room `id` of `tileset` by its kind.
std::vector<Fixture> FixturesOf(const RoomRecord& room, int tileset, int id);

// Every fixture no player reaches to touch, from each door the room has. `collisionsLine` is the line of the
// source's "== collisions" marker: a message names the line of the collider row under the fixture, where the
// floor a player would stand on to touch it belongs.
std::vector<std::string> RoomTouchErrors(const RoomRecord& room, int tileset, int id, const std::string& file,
                                         int collisionsLine, const ReachMoves& moves = ReachMoves::OfPlayer());

}  // namespace qv::tools
