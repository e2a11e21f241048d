// The readable room sources and their compiler into "Content/RoomCatalog".
//
// content/rooms/<tileset>/<NN>-<name>.room, one room per file. The folder names the tileset: world1 (0), hub (1),
// world2 (2), world3 (3), tutorial (4), world4 (5), world5 (6), world6 (7); NN is the room's id, counted from 00
// without gaps. A file is a JSON header, then "== collisions" and the 30 rows of the collider grid, one
// character per 8-pixel cell, 42 to a row:
//     .  empty     #  wall     =  platform     -  soft platform     +  soft wall
// then, optionally, "== tiles" and the 15 rows of the tile layer, 21 whole numbers to a row (-1 = no tile).
// Without it each tile is derived from its 2 x 2 cells: -1 when all are empty, else 0 (wall), 1 (soft wall),
// 2 (platform) or 3 (soft platform) by its first non-empty cell, left to right, top to bottom.
//
// Header ("//" comments are not JSON: keep notes in "Note", which is ignored):
//   "Type": "Normal" | "Spawn" | "MiniBoss" | "Boss" | "PreBoss" | "Shop" | "Upgrade" | "Hub" | "Challenge"
//           | "Secret" | "Sink"                                    (required)
//   "Background": 0                  picture in the tileset's background texture (default 0)
//   "Doors": { "North": [x, y], "South": ..., "East": ..., "West": ... }   first tile of each door, in tiles;
//           a door may be { "At": [x, y], "Boss": true } in a PreBoss room: a boss door, never on the south side
//   "Spawns": { "Waves": [...], "Timed": [...], "Reinforcements": [...], "Boss": [...] }, each entry
//           { "Enemy": "Small" | "Medium" | "Large" | "Boss", "Id": 0, "At": [x, y] (pixels),
//             "Wave": 0 (Waves: 0 to 8; Reinforcements: a group; Boss: the phase), "Time": 1.5 (Timed only) }
//           Timed entries are sorted by time here.
//   "SpecialTiles": [ { "Kind": "bell", "At": [column, row], "StartTile": 64 } ]  a kind of content/specialtiles,
//           its top-left tile at (column, row); a kind that breaks stands on wall cells only
//   "Chest": [x, y]                  top-left tile of a challenge room's 3 x 2 chest (required there)
//   "Shop": "Normal" | "Weapon" | "Cursed"   (default Normal)
//   "DontExport": true               the level generator leaves the room out
// A door opens onto open cells, and no tile that hurts on contact lies where it sets the player down or falls to
// the floor from there, nor a tile further in from a side door or beside where a north door's player lands; in a
// room whose fight runs as the player comes in, no turret's laser beam crosses those places either.
// A world folder needs, for every set of sides, a Normal room with at least those doors; world6 two Boss rooms.
// Every rule broken names the file and the line. Once every room is read, each must also pass the reach check
// (RoomReach.h): doors and fights within the player's moves, no enemy in a wall or at a door's entrance.
// Then the touch check (RoomTouch.h): every fixed character and prop of the room's kind within a player's touch,
// and the placement check (RoomPlacements.h): what the room sets in place able to do what it is there for.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "projectiles/BulletEmitterCatalog.h"
#include "rooms/SpecialTileRecord.h"
#include "world/RoomCatalog.h"

namespace qv::tools {

// One room source; `file` names it in errors; `tileset` is its folder's. `weapons` are the patterns the turrets
// fire, for their lasers; without them no beam is traced.
RoomRecord ParseRoomSource(const std::string& text, const std::string& file, int tileset,
                           std::span<const SpecialTileSample> kinds, const BulletEmitterCatalog* weapons = nullptr);
// Every tileset folder under `folder` (content/rooms), with the rules across rooms (ids, hub and tutorial).
RoomCatalogRecords LoadRoomSources(const std::filesystem::path& folder, std::span<const SpecialTileSample> kinds,
                                   const BulletEmitterCatalog* weapons = nullptr);

// Where the shots of a special tile's weapon go, from tile `t` of `group`, as the way-in check traces them: straight
// runs, each as wide either side as `Radius`. False when one can point anywhere or chance steers it on its way.
struct ShotPath {
    std::vector<std::pair<Vector2, Vector2>> Runs;
    float Radius = 0;
    bool Laser = false;
};
bool ShotPathsOf(const RoomRecord& room, const SpecialTileGroup& group, const SpecialTilePlacement& t,
                 const BulletEmitterCatalog& weapons, std::vector<ShotPath>& paths);

}  // namespace qv::tools
