// Stand-in pictures for the conversation box (in common texture 3) and for the tutorial's overlays (in the
// tutorial level's background texture, below its room pictures), laid out from the game's own atlas tables.
#pragma once

#include "qvcontent/AtlasSheets.h"

namespace qv::tools {

// Pixels between the open box picture's sides and its edge: the edge runs under the name plate (rows 3 to 6)
// and the continue prompt's plate (rows 57 to 60), which break it where the name and the key sit on it.
constexpr int ConversationBoxEdgeInset = 5;

// The box's opening, open and closing frames, the portraits and the plate pieces.
void AddConversationBox(AtlasSheet& sheet);

// The tutorial's background texture: the room pictures of `backgrounds` at the same places, then the arrival
// frames, the control panels, the smash warning, the plus sign and the arrival cover's white texel.
AtlasSheet TutorialBackgroundSheet(const AtlasSheet& backgrounds);

}  // namespace qv::tools
