// Stand-in pictures of the level maps on the interface texture: room cells in one colour per room kind (filled
// when visited, outlined when only revealed, white for the player's blinking room), the drops tag, the two map
// frames, the edge arrows, the cursor's frames and the teleport beam's.
#pragma once

#include <vector>

#include "qvcontent/AtlasSheets.h"

namespace qv::tools {

std::vector<AtlasPicture> MapPictures();

}  // namespace qv::tools
