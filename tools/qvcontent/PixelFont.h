// A 3x5 pixel font for labels on placeholder art: legible at one pixel per dot, so even a 16x16 sprite
// holds two lines of three characters. Letters draw in capitals; characters it lacks draw as '?'.
#pragma once

#include <string_view>

#include "qvcontent/Image.h"

namespace qv::tools::PixelFont {

constexpr int GlyphWidth = 3, GlyphHeight = 5;
constexpr int Advance = GlyphWidth + 1, LineHeight = GlyphHeight + 1;  // one blank column / row between

bool Has(char c);                                      // drawn as itself (either case for letters)
int TextWidth(std::string_view text, int scale = 1);   // pixels, without a trailing gap; 0 for ""
int TextHeight(int lines, int scale = 1);              // pixels, without a trailing gap; 0 for 0 lines
// Draws `text` with its top-left corner at (x, y), each dot `scale` pixels square, only inside `clip`.
void DrawText(Image& image, int x, int y, std::string_view text, Color color, int scale, const Rectangle& clip);

}  // namespace qv::tools::PixelFont
