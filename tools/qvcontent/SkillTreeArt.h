// Stand-in pictures for the skill tree: its pieces, node frames, icons and flashes in common texture 3 and the
// demonstration clips in common textures 4 and 5, each clip at its own origin, laid out from the game's tables.
#pragma once

#include <vector>

#include "qvcontent/AtlasSheets.h"

namespace qv::tools {

// Adds the pictures to the sheets of common textures 3, 4 and 5 (a texture that shares its sheet with others
// gets a sheet of its own first) and grows each sheet to hold them.
void AddSkillTreeArt(std::vector<AtlasSheet>& sheets);

}  // namespace qv::tools
