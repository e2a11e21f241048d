// Stand-in pictures for the boss bar in common texture 3: the big letters of a boss's spelled name in each of
// their sixteen frames, and the bar that the game tints for the background, the life and the life just lost.
#pragma once

#include "qvcontent/AtlasSheets.h"

namespace qv::tools {

void AddBossBar(AtlasSheet& sheet);

}  // namespace qv::tools
