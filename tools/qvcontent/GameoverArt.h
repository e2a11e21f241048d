// Stand-in pictures of the end-of-run screen and of the creatures' portraits: the screen's banners, header
// decorations, panel arrows and scroll bar on common 2 and its second star on common 3; the traps' animations
// on the background textures (rows under the room pictures); and on common 14 the bosses' icons and the
// enemies' death-screen poses, each enemy's frames placed by its bestiary offsets.
#pragma once

#include <vector>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/BossStep.h"
#include "qvcontent/EnemyStep.h"

namespace qv::tools {

// The top of the enemy poses on common 14: the boss icons' row lies above.
constexpr int BestiaryPoseTop = 48;
constexpr int BestiaryWidth = 2048;

// Gives every enemy that names no bestiary offsets of its own a place for its death-screen pose on common 14,
// shelf after shelf in source order, so that no two portraits overlap nor touch the boss icons.
void PlaceBestiaryPoses(std::vector<EnemySource>& enemies);

void AddGameoverArt(std::vector<AtlasSheet>& sheets, const std::vector<EnemySource>& enemies,
                    const std::vector<BossSource>& bosses);

}  // namespace qv::tools
