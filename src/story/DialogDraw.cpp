#include <algorithm>
#include <cmath>

#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "story/DialogManager.h"

namespace qv {

namespace {

constexpr int NameLineTop = 1;  // rows below the box's top

}  // namespace

void DialogManager::Draw(SpriteBatch& spriteBatch) {
    if (IsHidden()) return;
    const Texture2D* texture = _services.BoxTexture();
    if (!texture || _currentFrame >= _frameCount) return;
    const Color white = Color::White();
    spriteBatch.Draw(*texture, Vector2(BoxX, BoxY), _frames[size_t(_currentFrame)], white);
    if (_currentFrame != _visibleFrame) return;  // nothing inside the box while it opens or closes

    spriteBatch.Draw(*texture, Vector2(BoxX + 23, BoxY + 11), _portraits[size_t(Portrait())], white);

    const std::string text = CurrentText();
    const float shown = std::min(_textBound.Y, _services.TextHeight(text, _textBound));
    const Vector2 textAt(BoxX + 81, BoxY + std::floor((64 - shown) * 0.5f));
    _services.DrawText(spriteBatch, text, textAt, LineColor(), _textBound, _currentTextTime, _currentScroll);

    if (ShowsName()) {
        const std::string name = _services.Text(NameKey());
        const int width = int(_services.TextWidth(name));
        spriteBatch.Draw(*texture, Vector2(BoxX + 26, BoxY + 3), _masks[0], white);
        spriteBatch.Draw(*texture, Rectangle(BoxX + 30, BoxY + 3, width + 1, 4), _masks[1], white);
        spriteBatch.Draw(*texture, Vector2(BoxX + 31 + width, BoxY + 3), _masks[2], white);
        // The name's line centred on the box's top edge, which its plate breaks: on the dark all round.
        _services.DrawText(spriteBatch, name, Vector2(BoxX + 31, BoxY + NameLineTop), _textColor, {0, 0}, -1, 0);
    }

    // The continue prompt shows the key bound to Slash, also while the line is still typing.
    const int w = _services.MeasureControlPrompt(OptionEntry::Slash);
    spriteBatch.Draw(*texture, Vector2(BoxX + 303 - w, BoxY + 57), _masks[0], white);
    spriteBatch.Draw(*texture, Rectangle(BoxX + 307 - w, BoxY + 57, w + 2, 4), _masks[1], white);
    spriteBatch.Draw(*texture, Vector2(BoxX + 309, BoxY + 57), _masks[2], white);
    _services.DrawControlPrompt(spriteBatch, OptionEntry::Slash, BoxX + 308 - w / 2, BoxY + 58, white,
                                TextureManager::BackgroundColor());
}

}  // namespace qv
