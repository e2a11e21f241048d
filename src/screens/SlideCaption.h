// One picture of a slideshow and its story text, and the drawing both slideshows share: the text typed over
// the picture on dark line boxes, and the veil that fades a picture in and out.
#pragma once

#include <string_view>

#include "gfx/BMFont.h"
#include "gfx/StringKeys.h"
#include "platform/MathTypes.h"

namespace qv {

class SpriteBatch;
class Texture2D;

struct SlideCaption {
    Rectangle Scene;              // the picture in the slideshow's texture, stretched over the canvas
    DialogsString Text;           // the story text, from the dialogue table
    TextAlignment Alignment;      // of each line inside the bound
    Vector2 TextBound;            // x: wrapping width; y: 0, nothing clipped
    Vector2 DistanceFromBorders;  // x: from the side the text keeps to; y: from the bottom to the last line
};

namespace SlideText {

constexpr float _soundCharTime = 0.025f;  // seconds per typed letter and per blip
constexpr int _trailingChars = 7;         // the typing lasts as long as seven letters more than the text has

// Seconds from the first letter until the text counts as written: (visible characters + 7) letters.
float WritingTime(const BMFont& font, std::string_view text);
// Top left of the text: its last line ends DistanceFromBorders.Y above the bottom edge; Left keeps
// DistanceFromBorders.X from the left edge, Right puts the bound's right edge that far from the right edge,
// Centered centres the lines in a bound as wide as the canvas.
Vector2 Position(const BMFont& font, const SlideCaption& caption, std::string_view text);
// The line boxes in the background colour × 0.75, then the letters revealed up to `revealTime`; both colours
// multiplied by `fade` (1: as they are).
void Draw(SpriteBatch& spriteBatch, const BMFont& font, const SlideCaption& caption, std::string_view text,
          Color textColor, float revealTime, float fade);
// A one-pixel white source stretched over the whole canvas in `color`; nothing without the texture.
void DrawVeil(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle whitePixel, Color color);

}  // namespace SlideText

}  // namespace qv
