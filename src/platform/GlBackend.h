// The back end for play: one window with an OpenGL 3.3 core context. Sprites are drawn as quads streamed
// through a vertex buffer of one batch (1024 quads) with an index buffer made once; render targets are
// framebuffers with one colour texture and no depth. Every call must come from the thread that created it
// (std::logic_error otherwise).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/DisplayProbe.h"
#include "platform/Graphics.h"

struct SDL_Window;

namespace qv {

struct WindowSettings {
    std::string Title = "Quillvane";
    int Width = 800, Height = 480;   // windowed size and the display mode asked for in exclusive full screen
    bool FullScreen = false;
    bool HardwareModeSwitch = true;  // full screen only: true changes the display mode, false covers the desktop borderless
    bool VSync = true;
    bool Resizable = false;
    bool Hidden = false;             // a window never shown (tests, benchmarks)
    bool operator==(const WindowSettings&) const = default;
};

// One corner of a sprite's quad as the back end streams it: window or target pixels, texture coordinates,
// the premultiplied tint.
struct SpriteVertex {
    float X, Y, U, V;
    uint32_t Color;
};
// The four corners of `sprite` (top-left, top-right, bottom-left, bottom-right of the unflipped quad) into
// `out`, moved by `transform` (nullptr: the identity).
void WriteSpriteQuad(const SpriteItem& sprite, const Matrix* transform, SpriteVertex* out);

// Starts the window system's video layer (counted: each call wants its own SDL_QuitSubSystem). When no display
// can be reached the layer may settle on a driver without windows, and the game would run unseen: that is
// refused with NoSuitableGraphicsDeviceException unless such a driver was asked for by name (SDL_VIDEODRIVER).
// A display that is slow or turns the game away is waited for `patience`, counted from the first start that has
// not yet reached it: the desktop's size is asked before the window opens, and the window then waits only for
// what is left. Once a start reaches the display the next one has a patience of its own. Game thread only.
void StartVideoSystem(std::chrono::milliseconds patience = DisplayPatience);

class GlBackend final : public IGraphicsBackend {
public:
    explicit GlBackend(const WindowSettings& settings);  // opens the window; throws naming what failed
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    void ApplyWindowSettings(const WindowSettings& settings);  // mode, size, vsync, resizing, title
    bool VSyncInEffect() const { return _vsync; }              // asked for and taken by the driver (some refuse it)
    int RefreshRate() const { return _refreshRate; }           // Hz of the window's display; 0 when it does not say
    Point DrawableSize() const;                                // the back buffer, in pixels
    uint32_t WindowId() const;                                 // the window system's id, to match its events
    void MakeCurrent();                                        // after another context was used on this thread
    std::vector<Color> ReadPixels(Rectangle area);             // of the bound target, rows top first (tests)
    void Finish();                                             // waits until the GPU is done (benchmarks)
    uint64_t DrawCalls() const { return _drawCalls; }          // draw calls issued so far (tests count them)

    // IGraphicsBackend
    void SetRenderTarget(RenderTarget2D* target) override;
    void Clear(Color color) override;
    Rectangle ViewportBounds() const override;
    uint32_t UploadTexture(const Texture2D& texture, std::span<const uint32_t> pixels) override;
    void DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites) override;
    uint32_t CreateRenderTarget(RenderTarget2D& target) override;
    void ReleaseTexture(uint32_t handle) override;
    void Present() override;

private:
    using Vertex = SpriteVertex;
    void CheckThread() const;
    void CreateContext(const WindowSettings& settings);
    void CreatePipeline();
    void UseViewport();
    void ApplyState(const SpriteBatchState& state, uint32_t texture);
    void FlushPending();
    void StreamVertices(size_t count);  // the first `count` pending vertices

    std::thread::id _thread;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    uint32_t _program = 0, _vao = 0, _vbo = 0, _ibo = 0;
    uint32_t _samplers[2] = {0, 0};
    int _scaleOffsetUniform = -1;
    std::unordered_map<uint32_t, uint32_t> _framebuffers;  // render target texture -> its framebuffer
    std::unordered_map<uint32_t, Point> _targetSizes;
    uint32_t _boundTexture = 0;                            // render target bound, 0 for the back buffer
    Point _viewport{0, 0};
    int _blend = -1, _sampler = -1;
    uint32_t _texture = 0;
    std::vector<Vertex> _pending;  // one draw's worth of vertices; the first _pendingCount wait, all of one texture and state
    size_t _pendingCount = 0;
    uint32_t _pendingTexture = 0;
    SpriteBatchState _pendingState;
    uint64_t _drawCalls = 0;
    int _maxTextureSize = 0;
    bool _vsync = false;
    int _refreshRate = 0;
};

}  // namespace qv
