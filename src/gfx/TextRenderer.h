// The process-wide glyph queue. Text is laid out where it is drawn but queued here, stamped with the current
// layer; the frame draw later draws each layer's glyphs in one sprite batch into that layer's text
// target. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/MathTypes.h"

namespace qv {

class SpriteBatch;
class Texture2D;

enum class CharDrawLayer : int32_t { Gameplay = 0, Menus = 1, Settings = 2, Feedback = 3 };  // Feedback is never drawn

class CharDrawInfo {
public:
    CharDrawInfo() = default;
    CharDrawInfo(const Texture2D* texture, Vector2 position, Rectangle source, Color color, float scale,
                 CharDrawLayer layer)
        : _texture(texture), _position(position), _source(source), _color(color), _scale(scale), _layer(layer) {}

    void Draw(SpriteBatch& spriteBatch) const;  // rotation 0, origin (0, 0), uniform scale, no mirroring, depth 0
    CharDrawLayer Layer() const { return _layer; }
    const Texture2D* Texture() const { return _texture; }
    Vector2 Position() const { return _position; }
    Rectangle Source() const { return _source; }
    Color Tint() const { return _color; }
    float Scale() const { return _scale; }

private:
    const Texture2D* _texture = nullptr;  // page texture; the font outlives the frame that queues it
    Vector2 _position;                    // top-left corner, text-target pixels
    Rectangle _source;
    Color _color;
    float _scale = 1;
    CharDrawLayer _layer = CharDrawLayer::Gameplay;
};

class TextRenderer {
public:
    static constexpr int _defaultCharPoolSize = 1024;

    static TextRenderer& Instance();
    TextRenderer();

    void SetLayer(CharDrawLayer layer) { _currentLayer = layer; }
    void AddChar(const Texture2D* texture, Vector2 position, Rectangle source, Color color, float scale);
    // One Begin/End (deferred, alpha blend, point clamp) for every queued glyph of `layer`, in queue order;
    // nothing at all when the queue is empty. The batch must not be begun.
    void Draw(SpriteBatch& spriteBatch, CharDrawLayer layer) const;
    void Flush() { _currentChar = 0; }

    int QueuedCount() const { return _currentChar; }
    size_t PoolSize() const { return _charPool.size(); }
    const CharDrawInfo& Queued(int index) const { return _charPool[size_t(index)]; }

private:
    std::vector<CharDrawInfo> _charPool;  // grows by doubling, never shrinks, reused every frame
    int _currentChar = 0;
    CharDrawLayer _currentLayer = CharDrawLayer::Gameplay;
};

}  // namespace qv
