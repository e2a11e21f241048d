/*
 * Measures, places and draws one slide's story text on a fixed 480 by 270 canvas. Draw asks
 * Position for the corner of the text on each call, while WritingTime separately tells how long
 * the typing lasts. Nothing is remembered between calls: the caller keeps the clock and passes in
 * reveal time and fade.
 */
#include "screens/SlideCaption.h"

#include "gfx/TextureManager.h"
#include "platform/Graphics.h"

namespace qv {

namespace {
constexpr int CanvasWidth = 480, CanvasHeight = 270;
}

float SlideText::WritingTime(const BMFont& font, std::string_view text) {
    // With 40 visible characters this gives (40 + 7) × 0.025 = 1.175 seconds.
    const int shown = font.GetVisibleCharCount(text, {0, 0}, 0, 1);
    return float(shown + _trailingChars) * _soundCharTime;
}

Vector2 SlideText::Position(const BMFont& font, const SlideCaption& caption, std::string_view text) {
    const int height = int(font.MeasureString(text, caption.TextBound, 0, 0, false, 1).Y);
    const float y = float(CanvasHeight - height) - caption.DistanceFromBorders.Y;
    switch (caption.Alignment) {
        case TextAlignment::Left: return {caption.DistanceFromBorders.X, y};
        case TextAlignment::Centered: return {0, y};
        case TextAlignment::Right:
            // A bound 200 wide, kept 20 from the side, starts at 480 - 200 - 20 = 260.
            return {float(CanvasWidth - int(caption.TextBound.X)) - caption.DistanceFromBorders.X, y};
    }
    return {0, y};
}

void SlideText::Draw(SpriteBatch& spriteBatch, const BMFont& font, const SlideCaption& caption, std::string_view text,
                     Color textColor, float revealTime, float fade) {
    const Vector2 position = Position(font, caption, text);
    Color box = TextureManager::BackgroundColor() * 0.75f;
    if (fade != 1) {
        box = box * fade;
        textColor = textColor * fade;
    }
    // Boxes first, so that the letters land on top; the same position, bound and reveal time keep
    // the two in step.
    font.DrawStringShadow(spriteBatch, text, position, box, caption.TextBound, caption.Alignment, revealTime, 0, 1);
    font.DrawString(spriteBatch, text, position, textColor, caption.TextBound, caption.Alignment, revealTime, 0, 1);
}

void SlideText::DrawVeil(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle whitePixel, Color color) {
    if (!texture) return;
    spriteBatch.Draw(*texture, Rectangle(0, 0, CanvasWidth, CanvasHeight), whitePixel, color);
}

}  // namespace qv
