// The references between content sources, checked across families before the game can trip on them.
//
// Each family's own step checks what lies within its files; this one follows what one family names in another and
// what the level generator asks of the rooms, where a broken link would crash the game or quietly leave something
// out of it:
//   rooms       the enemies of their waves, timed and reinforcement spawns (group and id in the enemy catalog, not
//               hidden from the bestiary, which would drop the room from every level); the bosses of their Boss
//               lists (in the boss catalog, each world's Boss rooms its own boss, the last world's greed room 29
//               the greed boss); a MiniBoss room's Large enemy; special-tile kinds, and a trap kind only in a room
//               whose spawns start a fight; a two-weapon fighter that the game sets down at the room's centre or
//               corners (not where the room spawns it) finds each of those spots open, its body clear of walls and
//               floors; any other fighter's body clear of walls and one-way floors where the room spawns it, and
//               one that crawls along walls touching the wall, floor or ceiling it would crawl along
//   worlds      every room kind the level generator places (it falls back on an ordinary room without one), and
//               in the last world the world's boss room first and greed room 29 second among its Boss rooms
//   enemies     their textures (one set aside for enemies), emitters (a pattern that fires), particles, sounds and
//               the animations they name (which must have frames)
//   bullets     the enemies they release and their particles
//   emitters    their bullet models, muzzle-flash particles and sounds
//   bosses      their weapons' emitters, their particle emitters' particles, their sounds and the animations their
//               fields, parts, timelines and attack tables name
//   specialtiles  their weapon's emitter and their particles
// Every broken reference is reported as "content/<file>:<line>: <what>" (line 0 when no single line holds it, and
// no line for a rule about a whole world folder).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv::tools {

// Every broken reference among the sources under `contentRoot` (content/), in the order found; none when all hold.
// A file that is not JSON is left to its own step.
std::vector<std::string> FindBrokenReferences(const std::filesystem::path& contentRoot);

}  // namespace qv::tools
