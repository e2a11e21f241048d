// The readable source of the bullet models and its compiler into "Content/BulletCatalog".
//
// content/bullets/*.json, each {"Note": "...", "Models": [ ... ]}; every model names its id, and the ids of all
// files together must run from 0 without a gap (model 0 is the default that emitters fall back to); without any
// source the catalog is empty. A model:
//   { "Id": 5, "Name": "EnemyRound", "TTL": 4, "Sprite": "EnemyRound", "FrameTime": 0.1,
//     "Velocity": 90, "ColliderRadius": 3, "Damage": 1, "IsSmashable": "Smashable",
//     "WallContactParticle": 91, "ClusterBullet": "EnemyShard",
//     "Actions": [ { "ActivationTime": 0.5, "Replace": true, "FollowPlayer": true, "GoToAction": -1,
//                    "Values": { "Velocity": 140 } } ] }
// Any value-block field may be given by its name: numbers, true/false, and the enumerations by member name
// (RotationType, LaserType, IsSmashable, FreezeTime, SlowTime, ShakeForce, ShakeDuration, EnemySpawnSize) or
// number. Left out: particles -1 (none), Scale 1, everything else 0. "Sprite" names a picture of the bullets'
// band (src/projectiles/BulletSprites.h) and sets TextureId, SourceRectangle, FrameCount and RotationCenter.
// "ClusterBullet" names the fragments' model. An action's "Values" start from its model's block, except the
// motion values (velocity, acceleration, turn, scale, rotation) of an action that adds rather than replaces,
// which start at 0. Sounds are SoundEvent numbers.
//
// The build fails, naming the file and the model, on an unknown field or sprite, a duplicate or missing id or
// name, and on any id the game's loader would refuse.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "projectiles/BulletCatalog.h"

namespace qv::tools {

// One source file's models (its JSON text), with their ids.
std::vector<std::pair<int, BulletModel>> ParseBulletSource(const std::string& text, const std::string& file);
// Every file of the folder, in id order and checked.
std::vector<BulletModel> ParseBulletSources(const std::filesystem::path& folder);

}  // namespace qv::tools
