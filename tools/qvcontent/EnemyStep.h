// The readable source of the enemy templates, its compiler into "Content/EnemyCatalog", and the enemies' stand-in
// art on their textures.
//
// content/enemies/*.json, each {"Note": "...", "Texture": 4, "Enemies": [ ... ]}; every enemy names its group
// ("Small", "Medium", "Large") and its id within the group, and the ids of all files together must run from 0 without
// a gap in each group. An enemy:
//   { "Group": "Small", "Id": 0, "Name": "Walker", "Size": 32, "BestiaryOrder": 0,
//     "Values": { "MoveType": "FollowingPlayer", "AttackType": "FiringOnSight", "InitialHP": 6, ... },
//     "Animations": { "Idle": [4, 0.12], "Walking": [4, 0.1], ... } }
// "Size" is the sprite's side in pixels (32 small, 48 medium, anything else a mini-boss). Every animation is a
// frame count and a frame time; the compiler lays the frames out left to right in a band of the file's texture,
// the two hit-blink rows under every frame, bands stacked from the top of the sheet. Values left out keep the
// template defaults, except the drawing origin (the sprite's centre), the colliders (centred, half and three
// quarters of the side) and the stun and warning marks (above the head), which follow from the size. Any value may
// be given by its field name; enumerations by member name or number; sounds by SoundEvent number.
//
// The build fails, naming the file and the enemy, on an unknown field or animation, a duplicate or missing id,
// a size that is not its group's, a band that runs into the shared cells at the bottom of the sheet, and on any
// record the game's loader would refuse.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "enemies/EnemyCatalog.h"
#include "qvcontent/AtlasSheets.h"

namespace qv::tools {

struct EnemySource {
    std::string Name;
    EnemySize Group = EnemySize::Small;
    int Id = 0;
    // "file:line" of the Id, for a refusal that only the whole folder shows (a gap, an id taken twice).
    std::string IdPlace;
    EnemyRecord Record;
};

// The animation's name as the sources and the frames' names give it ("Walking", "AltWallFiring", ...).
const char* EnemyAnimationName(EnemyAnimationState state);

// Every file of the folder, laid out, in group and id order, and checked.
std::vector<EnemySource> LoadEnemySources(const std::filesystem::path& contentRoot);
EnemyGroups EnemyGroupsOf(const std::vector<EnemySource>& sources);
// Boxes for every frame (and its blink rows) on the textures the enemies use.
void AddEnemyArt(std::vector<AtlasSheet>& sheets, const std::vector<EnemySource>& enemies);
void AddEnemyArt(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot);  // from the sources
// The particles' and the enemies' frames from their sources, as the atlas step paints them.
void AddSourceArt(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot);

// The lowest row the bands may use: the shared bullet, stun and mark cells lie below.
constexpr int EnemyArtBottom = 1920;
constexpr int EnemyArtWidth = 2048;

}  // namespace qv::tools
