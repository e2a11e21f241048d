// Whether what a room sets in place can do what it is there for, judged against every place of the player's body
// the reach search finds (RoomReach.h) from each of the room's doors, or from where the level starts in a room
// without doors:
//   a turret            its shots cross a place the player's body can be;
//   a laser             its beam, all its runs, lies over places the player's body can be for at least
//                       LaserLeastReach pixels (SpecialTileRecord.h). Shots or beams aimed at the player, or steered
//                       by chance on their way, are not traced and pass;
//   a trap              it can hurt: some place puts the player's position, the point by which the game finds the
//                       tile under the player, in one of its tiles;
//   a bell              it can be rung: the same, the player passing through it;
//   a fixed character   or prop of the room's kind (the help character, the merchant, the altars, a challenge's
//                       chest, the hub's keeper, skill stone and terminal, the last world's boss character) stands
//                       on its floor: no wall inside what is drawn of it, and a floor under its feet all the way
//                       across. The portals hang in the air; the worlds' terminals and stelae find a floor of their
//                       own as a level is made.
// Each failure names the file and line: a special tile's entry in the header, the chest's, else the collider row
// under the character's feet.
#pragma once

#include <string>
#include <vector>

#include "projectiles/BulletEmitterCatalog.h"
#include "qvcontent/RoomReach.h"
#include "rooms/Collision.h"

namespace qv::tools {

// A fixed character or prop as it stands: what is drawn of it (its bottom edge its soles) and the span of its
// feet, which a floor must hold all the way across.
struct Footing {
    std::string Name;
    RectangleCollider Drawn;
    float FeetLeft = 0, FeetRight = 0;
    std::string Pointer;  // the header value that places it, "" when the room's kind does
};

// What stands in room `id` of `tileset` by its kind.
std::vector<Footing> FootingsOf(const RoomRecord& room, int tileset, int id);

// Every placement of the room that cannot do its work, in the order found. `source` is the room's source text,
// for the lines and the kinds' names; without `weapons` no shot is traced.
std::vector<std::string> RoomPlacementErrors(const RoomRecord& room, int tileset, int id, const std::string& file,
                                             const std::string& source, const BulletEmitterCatalog* weapons,
                                             const ReachMoves& moves = ReachMoves::OfPlayer());

}  // namespace qv::tools
