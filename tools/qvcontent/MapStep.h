// The readable source of the level generator's parameters and its compiler into "Content/MapCatalog".
//
// content/map/generation.json, one object per tileset, keyed by the tileset's folder name (world1, hub,
// world2, world3, tutorial, world4, world5, world6); "Note" is ignored. Without the file, or for a tileset or
// a field left out, the catalog holds the generator's default (door chances 1/3, the other chances 0.5, RandomizeStack true):
//   "world1": { "TwoDoorsChance": 0.3, "ThreeDoorsChance": 0.3, "FourDoorsChance": 0.2,
//               "TwoDoorsInitChance": 0.4, "ThreeDoorsInitChance": 0.3, "FourDoorsInitChance": 0.2,
//               "ChanceToAvoidNeighbors": 0.5, "ChanceToTunnel": 0.5, "ChanceToRandomSpecial": 0.5,
//               "RandomizeStack": true }
// The door chances are widths of consecutive bands of one draw in [0, 1]: a grown room opens 1, 2 or 3 new
// doors, or none above the three bands; the spawn opens 2, 3 or 4, or 1 above them. Every chance is a number
// from 0 to 1. An unknown name fails the build, naming the file and the name.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "world/MapCatalog.h"

namespace qv::tools {

MapCatalogRecords ParseMapSource(const nlohmann::json& source, const std::string& file);

}  // namespace qv::tools
