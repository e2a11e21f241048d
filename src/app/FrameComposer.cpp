/*
 * Binds one target after another and tells by the device's batch count which of them were drawn
 * into. The count taken at a bind is compared at the next Begin call or in Compose, which closes
 * the last target and stacks the flagged ones. A target's batches must therefore be drawn before
 * the next Begin call. Binding lowers a target's flag, so every layer is to be begun each frame,
 * even one with nothing to draw.
 */
#include "app/FrameComposer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qv {

namespace {

const char* const TargetNames[6] = {"gameplay", "gameplay text", "menus", "menus text", "settings", "settings text"};

}  // namespace

FrameComposer::FrameComposer(GraphicsDevice& device, int textScale) : _device(device) {
    for (size_t i = 0; i < _targets.size(); i += 2)
        _targets[i] = std::make_unique<RenderTarget2D>(device, CanvasWidth, CanvasHeight, TargetNames[i]);
    _canvas = std::make_unique<RenderTarget2D>(device, CanvasWidth, CanvasHeight, "canvas");
    // _textScale is still 0 here, so any valid scale differs from it and the text targets get
    // made.
    SetTextScale(textScale);
}

void FrameComposer::SetTextScale(int textScale) {
    // Checked before anything changes, so a refused scale leaves the present targets as they are.
    if (textScale < 1) throw std::invalid_argument("Text scale " + std::to_string(textScale) + " is not positive");
    if (textScale == _textScale) return;
    _textScale = textScale;
    for (size_t i = 1; i < _targets.size(); i += 2) {
        if (_targets[i]) _targets[i]->Dispose();
        _targets[i] = std::make_unique<RenderTarget2D>(_device, CanvasWidth * textScale, CanvasHeight * textScale,
                                                       TargetNames[i]);
        _drawn[i] = false;
    }
}

void FrameComposer::BeginPicture(FrameLayer layer, Color clear) { Bind(Index(layer, false), clear); }

void FrameComposer::BeginText(FrameLayer layer) { Bind(Index(layer, true), Color::Transparent()); }

void FrameComposer::Bind(size_t index, Color clear) {
    // Must come before the count is taken anew: the old count belongs to the target bound until
    // now.
    NoteWhatWasDrawn();
    _device.SetRenderTarget(_targets[index].get());
    _device.ClearBeforeFirstDraw(clear);
    _bound = int(index);
    _batchesAtBind = _device.BatchesDrawn();
    _drawn[index] = false;
}

void FrameComposer::NoteWhatWasDrawn() {
    if (_bound >= 0) _drawn[size_t(_bound)] = _device.BatchesDrawn() != _batchesAtBind;
    // With no target noted as bound, the batches Compose itself draws are not credited to the last
    // one at the next Begin call.
    _bound = -1;
}

// A target left out holds either nothing of this frame (an empty picture of the background colour, which the
// back buffer's clear already shows, or a transparent text) or an older frame's drawing, never shown.
void FrameComposer::Compose(SpriteBatch& spriteBatch, Rectangle viewport, Color background) {
    NoteWhatWasDrawn();
    const bool anyDrawn = std::find(_drawn.begin(), _drawn.end(), true) != _drawn.end();
    if (_textScale == 1 && anyDrawn) {
        _device.SetRenderTarget(_canvas.get());
        _device.Clear(background);
        StackDrawnTargets(spriteBatch, _canvas->Bounds());
    }
    _device.SetRenderTarget(nullptr);
    _device.Clear(background);
    if (_textScale != 1) {
        StackDrawnTargets(spriteBatch, viewport);
    } else if (anyDrawn) {
        // The premultiplied blends onto an opaque clear leave the canvas opaque: nothing below it to blend with.
        spriteBatch.Begin(SpriteSortMode::Deferred, BlendMode::Opaque, SamplerMode::PointWrap);
        spriteBatch.Draw(*_canvas, viewport, Color::White());
        spriteBatch.End();
    }
}

void FrameComposer::StackDrawnTargets(SpriteBatch& spriteBatch, Rectangle destination) {
    spriteBatch.Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointWrap);
    // The index is layer * 2, plus 1 for text, so rising order lays menus text (3) over menus
    // picture (2).
    for (size_t i = 0; i < _targets.size(); ++i)
        if (_drawn[i]) spriteBatch.Draw(*_targets[i], destination, Color::White());
    spriteBatch.End();
}

void FrameComposer::Dispose() {
    // Targets already disposed are passed over, so a second call does nothing.
    for (auto& target : _targets)
        if (target && !target->IsDisposed()) target->Dispose();
    if (_canvas && !_canvas->IsDisposed()) _canvas->Dispose();
}

}  // namespace qv
