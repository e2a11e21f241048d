// Text the game draws on our plates must read: every plate, key cap, prompt bar and glyph that carries text is
// listed with the colour the game tints it and the colour of the text on it, and the content build fails when
// the painted plate and the text fall below the readable contrast, or a digit or letter painted as art does on
// the pixels around its strokes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qvcontent/Image.h"

namespace qv::tools {

struct TextPlate {
    std::string Name;   // where a player meets it: "prompt bar (Back, Continue, OK, Apply, Unlock)"
    std::string Asset;  // the sheet it is painted on, "common_2"
    Rectangle Piece;    // the piece of the sheet the text lies on (a stretched middle piece, a glyph)
    Color Tint;         // the colour the game draws the piece with (a white piece shows the tint itself)
    Color Text;         // the colour of the text on it
};

// Every plate the game draws text on, with the game's own colours.
std::vector<TextPlate> GameTextPlates();

// One line per plate of `asset` whose text falls below the readable contrast on some opaque pixel of its
// painted piece, naming the plate and both colours; a piece with no opaque pixel is reported too (the text
// would stand on nothing the art chose).
std::vector<std::string> UnreadablePlates(const std::vector<TextPlate>& plates, const std::string& asset,
                                          const Image& sheet);

// Text painted as art (the HUD's digits, the boss's big letters): its strokes are the piece's lightest colour, and
// each must read on the pixels beside it, its own outline where the art draws one. `Under` is the colour the
// game always draws the piece on, for a stroke at the piece's edge or beside a clear pixel; without it the art
// must outline every stroke itself, for it stands on whatever the room shows.
struct TextArt {
    std::string Name;
    std::string Asset;
    Rectangle Piece;
    std::optional<Color> Under;
};

// Every piece of text the game draws as art.
std::vector<TextArt> GameTextArt();

// One line per piece of `asset` with a stroke below the readable contrast on a pixel beside it, naming the
// piece, the pixel and both colours; a piece with no opaque pixel is reported too.
std::vector<std::string> UnreadableTextArt(const std::vector<TextArt>& pieces, const std::string& asset,
                                           const Image& sheet);

}  // namespace qv::tools
