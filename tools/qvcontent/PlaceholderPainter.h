// Stand-in art for sprite sheets we have no pictures for: each named rectangle of an atlas table is
// filled with a colour that follows from its name, outlined, and labelled with its name (and frame
// number for animation frames), so a person looking at the game can tell every sprite apart.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qvcontent/Image.h"

namespace qv::tools {

struct PlaceholderSprite {
    std::string Name;
    Rectangle Bounds;
    int Frame = -1;  // animation frame number, labelled with its number below the name; -1 for a still sprite
};

// Frames of one animation, numbered from 0 in table order, all sharing the name (and so the colour).
std::vector<PlaceholderSprite> AnimationFrames(const std::string& name, std::span<const Rectangle> frames);

Color FillColorFor(std::string_view name);     // same name, same colour, on every machine
Color OutlineColorFor(std::string_view name);  // a darker shade of the fill
Color LabelColorFor(std::string_view name);    // black or white, whichever reads better on the fill

// Paints the sprites in order onto a transparent sheet; a later sprite covers an earlier one. Parts
// outside the sheet are cut off; empty rectangles and ones a million pixels away are skipped, so a
// table's mistakes stay visible without stopping the build. Labels too long for their rectangle wrap,
// then are cut short; the frame number is kept before the name when room runs out.
Image PaintPlaceholderSheet(int width, int height, std::span<const PlaceholderSprite> sprites);

}  // namespace qv::tools
