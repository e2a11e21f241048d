// A back end with no window and no GPU: it keeps every call in order so that tests can read what was drawn,
// where, and how. Game logic and every subsystem's drawing run on it in tests.
//
//   auto recorder = std::make_unique<RecordingBackend>(1920, 1080);
//   RecordingBackend& rec = *recorder;
//   GraphicsDevice device(std::move(recorder));
//   ... draw ...
//   rec.SpritesOn(&target)   // every sprite drawn into `target`, in order
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Graphics.h"

namespace qv {

// One sprite as the back end received it: every argument of the call, where it went and with which batch state.
// The names are the back end's copies, taken when the texture or target reached it: a record is read while its
// back end lives. A headless run records tens of thousands of sprites a frame, so a record holds no string.
struct SpriteRecord : SpriteItem {
    const RenderTarget2D* Target = nullptr;  // nullptr: the back buffer
    std::string_view TargetName;             // "" for the back buffer
    std::string_view TextureName;
    SpriteBatchState State;
    size_t Batch = 0;                        // index into Batches()
};

// One batch the sprite batch sent: its sprites are Sprites()[First, First + Count).
struct BatchRecord {
    const RenderTarget2D* Target = nullptr;
    const Texture2D* Texture = nullptr;
    SpriteBatchState State;
    size_t First = 0, Count = 0;
};

enum class GraphicsEventKind : uint8_t { SetRenderTarget, Clear, Batch, Upload, CreateRenderTarget, Release, Present };

// Everything the device asked of the back end, in order.
struct GraphicsEvent {
    GraphicsEventKind Kind;
    const RenderTarget2D* Target = nullptr;  // SetRenderTarget, CreateRenderTarget; the bound target for Clear and Batch
    Color ClearColor;                        // Clear
    size_t Batch = 0;                        // Batch: index into Batches()
    const Texture2D* Texture = nullptr;      // Upload
    std::string Name;                        // Upload, CreateRenderTarget: the texture's name
    uint32_t Handle = 0;                     // Upload, CreateRenderTarget, Release
    size_t PixelCount = 0;                   // Upload: the pixels handed over
    std::thread::id Thread;                  // the thread that made the call
};

class RecordingBackend final : public IGraphicsBackend {
public:
    explicit RecordingBackend(int backBufferWidth = 1280, int backBufferHeight = 720);

    void SetBackBufferSize(int width, int height);  // the window's drawable size, as a resize would change it

    const std::vector<SpriteRecord>& Sprites() const { return _sprites; }
    const std::vector<BatchRecord>& Batches() const { return _batches; }
    const std::vector<GraphicsEvent>& Events() const { return _events; }
    std::vector<SpriteRecord> SpritesOn(const RenderTarget2D* target) const;  // nullptr: the back buffer
    std::vector<SpriteRecord> SpritesWith(const Texture2D& texture) const;
    std::vector<GraphicsEvent> EventsOf(GraphicsEventKind kind) const;
    std::vector<Color> ClearsOn(const RenderTarget2D* target) const;          // colours, in order
    int PresentCount() const { return _presents; }
    const RenderTarget2D* BoundTarget() const { return _bound; }
    bool IsLive(uint32_t handle) const;  // an uploaded texture or render target not yet released
    void Reset();                        // forgets what was recorded; live handles and the binding stay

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
    GraphicsEvent& Record(GraphicsEventKind kind);
    uint32_t Admit(std::string name);  // a new live handle, its name kept for the records

    int _width, _height;
    const RenderTarget2D* _bound = nullptr;
    uint32_t _boundHandle = 0;
    uint32_t _nextHandle = 1;
    std::vector<bool> _live;         // by handle; handles are never reused
    std::deque<std::string> _names;  // by handle: a deque never moves what it holds
    std::vector<SpriteRecord> _sprites;
    std::vector<BatchRecord> _batches;
    std::vector<GraphicsEvent> _events;
    int _presents = 0;
};

}  // namespace qv
