/*
 * Queues glyphs in a reused pool and draws them later, one layer per call. AddChar writes at the
 * queue's end; Draw filters by layer and leaves the queue intact, so several layers can be drawn
 * before Flush empties it.
 */
#include "gfx/TextRenderer.h"

#include "platform/Graphics.h"

namespace qv {

void CharDrawInfo::Draw(SpriteBatch& spriteBatch) const {
    spriteBatch.Draw(*_texture, _position, _source, _color, 0.0f, Vector2(0, 0), _scale, SpriteEffects::None, 0.0f);
}

TextRenderer& TextRenderer::Instance() {
    static TextRenderer instance;
    return instance;
}

TextRenderer::TextRenderer() : _charPool(_defaultCharPoolSize) {}

void TextRenderer::AddChar(const Texture2D* texture, Vector2 position, Rectangle source, Color color, float scale) {
    if (size_t(_currentChar) == _charPool.size()) _charPool.resize(_charPool.size() * 2);
    // Overwrites whatever an earlier frame left in this element; entries from _currentChar onward
    // are stale and must not be read.
    _charPool[size_t(_currentChar)] = CharDrawInfo(texture, position, source, color, scale, _currentLayer);
    ++_currentChar;
}

void TextRenderer::Draw(SpriteBatch& spriteBatch, CharDrawLayer layer) const {
    if (_currentChar < 1) return;
    spriteBatch.Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointClamp);
    for (int i = 0; i < _currentChar; ++i) {
        const CharDrawInfo& info = _charPool[size_t(i)];
        // A glyph of a font whose pages were not loaded has no texture: nothing to show.
        if (info.Layer() == layer && info.Texture()) info.Draw(spriteBatch);
    }
    spriteBatch.End();
}

}  // namespace qv
