// The readable source of the firing patterns and its compiler into "Content/EmitterCatalog".
//
// content/emitters/*.json, each {"Note": "...", "Patterns": [ ... ]}; every pattern names its id; without any
// source the catalog is empty. Ids may leave
// gaps: a gap is filled with an inert pattern ("Unused", no origin, so it fires nothing) so that the weapons'
// fixed ids can sit where the game's weapon table puts them. A pattern:
//   { "Id": 2, "Name": "BasicShotgun", "MagazineCapacity": 6, "BulletPerReload": 2, "FuryToReload": 20,
//     "ReloadSound": "event:/Weapon/Shotgun/Reload", "BurstCooldownTime": 0, "BurstCycle": 0,
//     "RotationSpeed": 0, "RotationAcceleration": 0, "RotationSine": false, "RotationSineAmplitude": 0,
//     "RotationSymmetryType": "XSymmetry", "LimitSound": false, "TransferMoney": false,
//     "Origins": [[0, 0]],
//     "Fires": [ { "Direction": "Unidirectional", "ActivationTime": 0, "Spread": 0.5, "FiringRecoil": 60,
//                  "RecoilTime": 0.1, "RecoilReboundFactor": 0, "ScreenShakeForce": "SmallForce",
//                  "ScreenShakeDuration": "ShortDuration", "FireSound": "event:/Weapon/Shotgun/Fire",
//                  "MuzzleFlashParticle": "MuzzleFlashMini", "StaticUnidirectionalDirection": 0,
//                  "Bullets": [ { "Bullet": "BasicShotgun", "Origin": 0 } ] } ] }
// Left out: 0, false, no sound, no muzzle flash. Bullets name models of content/bullets; sounds are event paths;
// the muzzle flash is a particle name; enumerations are member names.
//
// The build fails, naming the file and the pattern, on an unknown field, name or sound, a repeated id or name,
// a player weapon id (the weapon table's) without a pattern or without a magazine and reload, and on anything
// the game's loader would refuse (a burst pause without a burst cycle among them).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "projectiles/BulletCatalog.h"
#include "projectiles/EmitterModel.h"

namespace qv::tools {

// One source file's patterns (its JSON text) with their ids; bullets are looked up by name in `bullets`.
std::vector<std::pair<int, EmitterModel>> ParseEmitterSource(const std::string& text, const std::string& file,
                                                             const std::vector<BulletModel>& bullets);
// Every file of the folder, gaps filled, in id order and checked against `bullets`.
std::vector<EmitterModel> ParseEmitterSources(const std::filesystem::path& folder,
                                              const std::vector<BulletModel>& bullets);

}  // namespace qv::tools
