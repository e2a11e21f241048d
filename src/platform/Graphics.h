// The drawing layer: textures, render targets, the graphics device and the sprite batch.
// Two back ends sit beneath it: OpenGL for play (GlBackend.h) and a recorder with no window (RecordingBackend.h).
// Only the game thread calls into a GraphicsDevice; textures may be created on any thread (see Texture2D).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/MathTypes.h"

namespace qv {

// Mirroring of a sprite; bit flags, so FlipBoth = horizontal | vertical.
enum class SpriteEffects : uint8_t { None = 0, FlipHorizontally = 1, FlipVertically = 2, FlipBoth = 3 };
constexpr SpriteEffects operator|(SpriteEffects a, SpriteEffects b) { return SpriteEffects(uint8_t(a) | uint8_t(b)); }
constexpr bool HasFlag(SpriteEffects e, SpriteEffects f) { return (uint8_t(e) & uint8_t(f)) != 0; }

enum class SpriteSortMode : uint8_t { Deferred, Immediate };                    // draw in call order; Immediate flushes each sprite
enum class BlendMode : uint8_t { AlphaBlend, Additive, Opaque, NonPremultiplied }; // AlphaBlend = premultiplied alpha
enum class SamplerMode : uint8_t { PointClamp, PointWrap };                       // never smoothed: pixel art

class GraphicsDevice;

// An image in premultiplied RGBA8. Decoding happens where the texture is created (any thread); the pixels
// reach the GPU on the game thread the first time the texture is drawn. Publish a texture made on another
// thread through an atomic or a lock before the game thread uses it.
class Texture2D {
public:
    Texture2D(int width, int height, std::vector<uint32_t> premultipliedRgba, std::string name = {});
    virtual ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    static std::shared_ptr<Texture2D> FromPngFile(const std::filesystem::path& path, std::string name = {}); // throws naming the file
    static std::shared_ptr<Texture2D> FromPngBytes(std::span<const uint8_t> png, std::string name);        // throws naming `name`
    static std::shared_ptr<Texture2D> SolidColor(int width, int height, Color color, std::string name = {});

    int Width() const { return _width; }
    int Height() const { return _height; }
    Rectangle Bounds() const { return {0, 0, _width, _height}; }
    const std::string& Name() const { return _name; }
    const std::vector<uint32_t>& Pixels() const { return _pixels; }  // CPU copy; empty for render targets
    void Dispose();                                                  // game thread: frees the GPU copy too
    bool IsDisposed() const { return _disposed.load(std::memory_order_acquire); }

    // Back-end bookkeeping, game thread only.
    uint32_t BackendHandle() const { return _handle; }
    void SetBackendHandle(uint32_t h, GraphicsDevice* owner) { _handle = h; _owner = owner; }
    bool IsRenderTarget() const { return _isRenderTarget; }

protected:
    Texture2D(int width, int height, std::string name, bool isRenderTarget);

private:
    int _width, _height;
    std::vector<uint32_t> _pixels;
    std::string _name;
    std::atomic<bool> _disposed{false};
    bool _isRenderTarget = false;
    uint32_t _handle = 0;
    GraphicsDevice* _owner = nullptr;
};

// A colour target without depth that can be drawn into and then drawn as a texture.
class RenderTarget2D : public Texture2D {
public:
    RenderTarget2D(GraphicsDevice& device, int width, int height, std::string name = {});
    ~RenderTarget2D() override;
};

// One sprite as the batch keeps it: every argument of the call, with the source rectangle resolved
// (the whole texture when none was given) and the destination as position + scale.
struct SpriteItem {
    const Texture2D* Texture = nullptr;
    Rectangle Source;
    Vector2 Position;          // where the origin lands
    Vector2 Scale{1, 1};       // destination size = Source size × Scale
    std::optional<Rectangle> Destination;  // set when the call gave a destination rectangle
    Color Tint = Color::White();
    float Rotation = 0;        // radians, about Origin
    Vector2 Origin;            // in source pixels
    SpriteEffects Effects = SpriteEffects::None;
    float Depth = 0;
};

struct SpriteBatchState {
    SpriteSortMode SortMode = SpriteSortMode::Deferred;
    BlendMode Blend = BlendMode::AlphaBlend;
    SamplerMode Sampler = SamplerMode::PointClamp;
    Matrix Transform;
};

// What a back end must do. The device calls it on the game thread only.
class IGraphicsBackend {
public:
    virtual ~IGraphicsBackend() = default;
    virtual void SetRenderTarget(RenderTarget2D* target) = 0;   // nullptr: the window's back buffer
    virtual void Clear(Color color) = 0;
    virtual Rectangle ViewportBounds() const = 0;               // bounds of the bound target or back buffer
    virtual void DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites) = 0;
    virtual void CreateRenderTarget(RenderTarget2D& target) = 0;
    virtual void ReleaseTexture(Texture2D& texture) = 0;        // frees the GPU copy, if any
    virtual void Present() = 0;
};

class GraphicsDevice {
public:
    explicit GraphicsDevice(std::unique_ptr<IGraphicsBackend> backend);
    ~GraphicsDevice();

    void SetRenderTarget(RenderTarget2D* target);  // nullptr: back buffer
    RenderTarget2D* CurrentRenderTarget() const { return _target; }
    void Clear(Color color);
    Rectangle ViewportBounds() const;               // the drawable area of the bound target, in pixels
    void Present();
    IGraphicsBackend& Backend() { return *_backend; }

private:
    std::unique_ptr<IGraphicsBackend> _backend;
    RenderTarget2D* _target = nullptr;
};

// Batches textured quads. A batch is flushed to the back end, in call order, when: End is called, the
// texture changes, the batch holds `capacity` sprites, or the sort mode is Immediate.
class SpriteBatch {
public:
    explicit SpriteBatch(GraphicsDevice& device, int capacity = 1024);

    void Begin(SpriteSortMode sort = SpriteSortMode::Deferred, BlendMode blend = BlendMode::AlphaBlend,
               SamplerMode sampler = SamplerMode::PointClamp, const Matrix& transform = Matrix::Identity());
    void End();
    bool IsBegun() const { return _begun; }

    void Draw(const Texture2D& texture, Vector2 position, Color color);
    void Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color);
    void Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color,
              float rotation, Vector2 origin, Vector2 scale, SpriteEffects effects, float depth);
    void Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color,
              float rotation, Vector2 origin, float scale, SpriteEffects effects, float depth);
    void Draw(const Texture2D& texture, Rectangle destination, Color color);
    void Draw(const Texture2D& texture, Rectangle destination, std::optional<Rectangle> source, Color color);
    void Draw(const Texture2D& texture, Rectangle destination, std::optional<Rectangle> source, Color color,
              float rotation, Vector2 origin, SpriteEffects effects, float depth);

    GraphicsDevice& Device() { return _device; }

private:
    void Push(const SpriteItem& item);
    void Flush();

    GraphicsDevice& _device;
    size_t _capacity;
    bool _begun = false;
    SpriteBatchState _state;
    std::vector<SpriteItem> _items;
};

}  // namespace qv
