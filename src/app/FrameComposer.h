// The frame's three layers and their stacking onto the window.
//
//   composer.BeginPicture(FrameLayer::Gameplay, background);  ... draw the screen ...
//   composer.BeginText(FrameLayer::Gameplay);                 ... draw the layer's queued text ...
//   (the same for Menus and Settings)
//   composer.Compose(spriteBatch, viewport, background);      // onto the back buffer
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/Graphics.h"

namespace qv {

enum class FrameLayer : int32_t { Gameplay = 0, Menus = 1, Settings = 2 };  // bottom to top

// The six render targets a frame is built in: per layer a picture target of the 480×270 canvas and a text
// target at the font's scale (the canvas size with the pixel font, `HDFontRatio` times it with the
// high-definition font; nothing more of it would ever be shown). A target is cleared only when something is
// drawn into it, and only the targets drawn into this frame are stacked: on an almost empty screen most of the
// frame's pixels are never touched. With the pixel font every target is the canvas size, so they are stacked
// into a seventh canvas-sized target and only that one is scaled up onto the window: filling the window's
// pixels costs far more than filling the canvas's, on a weak GPU most of all. Point sampling picks the same
// texel of every target for a window pixel, so the window shows the same pixels as stacking each target onto
// it. The high-definition font's text keeps its resolution only when stacked straight onto the window.
// Game thread only.
class FrameComposer {
public:
    static constexpr int CanvasWidth = 480, CanvasHeight = 270;

    FrameComposer(GraphicsDevice& device, int textScale);  // creates the six targets and the stacked canvas
    void SetTextScale(int textScale);  // makes the text targets again when the scale changes
    int TextScale() const { return _textScale; }

    void BeginPicture(FrameLayer layer, Color clear);  // binds the picture target, cleared to `clear` before its first sprite
    void BeginText(FrameLayer layer);                  // binds the text target, cleared transparent before its first sprite
    // Binds the back buffer, clears it to `background` (the colour of an empty gameplay picture) and shows in
    // `viewport`, with point sampling and wrapping, each target drawn into this frame blended in the order
    // gameplay picture, gameplay text, menus picture, menus text, settings picture, settings text. At text
    // scale 1 they are blended into the canvas target, cleared to `background`, which is then drawn opaque.
    void Compose(SpriteBatch& spriteBatch, Rectangle viewport, Color background);
    void Dispose();  // the targets, in the order above, then the canvas

    RenderTarget2D& Picture(FrameLayer layer) const { return *_targets[Index(layer, false)]; }
    RenderTarget2D& Text(FrameLayer layer) const { return *_targets[Index(layer, true)]; }
    bool DrawnThisFrame(FrameLayer layer, bool text) const { return _drawn[Index(layer, text)]; }

private:
    static size_t Index(FrameLayer layer, bool text) { return size_t(layer) * 2 + (text ? 1 : 0); }
    void Bind(size_t index, Color clear);
    void NoteWhatWasDrawn();
    void StackDrawnTargets(SpriteBatch& spriteBatch, Rectangle destination);

    GraphicsDevice& _device;
    int _textScale = 0;
    std::array<std::unique_ptr<RenderTarget2D>, 6> _targets;
    std::array<bool, 6> _drawn{};
    std::unique_ptr<RenderTarget2D> _canvas;  // the targets stacked at the canvas size, at text scale 1
    int _bound = -1;               // index of the target bound by the last Begin…, -1 for none
    uint64_t _batchesAtBind = 0;   // the device's batch count when it was bound
};

}  // namespace qv
