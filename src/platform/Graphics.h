// The drawing layer: textures, render targets, the graphics device and the sprite batch.
// Two back ends sit beneath it: OpenGL for play (GlBackend.h) and a recorder with no window (RecordingBackend.h).
// Only the game thread calls into a GraphicsDevice; textures may be created on any thread (see Texture2D).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/MathTypes.h"

namespace qv {

// Mirroring of a sprite; bit flags, so FlipBoth = horizontal | vertical. The picture is mirrored inside its
// quad: the quad, the origin and the rotation stay where the unmirrored sprite has them.
enum class SpriteEffects : uint8_t { None = 0, FlipHorizontally = 1, FlipVertically = 2, FlipBoth = 3 };
constexpr SpriteEffects operator|(SpriteEffects a, SpriteEffects b) { return SpriteEffects(uint8_t(a) | uint8_t(b)); }
constexpr bool HasFlag(SpriteEffects e, SpriteEffects f) { return (uint8_t(e) & uint8_t(f)) != 0; }

enum class SpriteSortMode : uint8_t { Deferred, Immediate };                    // draw in call order; Immediate flushes each sprite
enum class BlendMode : uint8_t { AlphaBlend, Additive, Opaque, NonPremultiplied }; // AlphaBlend = premultiplied alpha
enum class SamplerMode : uint8_t { PointClamp, PointWrap };                       // never smoothed: pixel art

class GraphicsDevice;

// An image in premultiplied RGBA8. Decoding happens where the texture is created (any thread); the pixels
// reach the GPU on the game thread, at the device's next Present when the texture was queued for upload
// (GraphicsDevice::QueueUpload, which content managers do), or else the first time it is drawn. Once
// uploaded, the CPU copy is freed. Publish a texture made on another thread through an atomic or a lock
// before the game thread uses it.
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
    std::vector<uint32_t> Pixels() const;  // a copy of the CPU copy (Color::PackedRGBA); empty for render targets, once uploaded or disposed
    void Dispose();                                                  // any thread; the GPU copy is freed on the game thread
    bool IsDisposed() const { return _disposed.load(std::memory_order_acquire); }

    uint32_t BackendHandle() const { return _handle.load(std::memory_order_acquire); }  // 0 until on the GPU
    bool IsRenderTarget() const { return _isRenderTarget; }

protected:
    Texture2D(int width, int height, std::string name, bool isRenderTarget);

private:
    friend class GraphicsDevice;
    void Detach();  // the device is going away: forget the GPU copy without freeing it
    std::vector<uint32_t> TakePixels();  // the device uploads them and lets them go

    int _width, _height;
    mutable std::mutex _pixelsLock;  // the game thread takes the pixels while another thread may dispose
    std::vector<uint32_t> _pixels;   // guarded by _pixelsLock
    std::string _name;
    std::atomic<bool> _disposed{false};
    bool _isRenderTarget = false;
    // Written by the device on the game thread; Dispose may read them from another thread.
    mutable std::atomic<uint32_t> _handle{0};
    mutable std::atomic<GraphicsDevice*> _owner{nullptr};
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

// What a back end must do. The device calls it on the game thread only. Handles are the back end's own
// non-zero names for textures and render targets.
class IGraphicsBackend {
public:
    virtual ~IGraphicsBackend() = default;
    virtual void SetRenderTarget(RenderTarget2D* target) = 0;   // nullptr: the window's back buffer
    virtual void Clear(Color color) = 0;                        // the whole bound target
    virtual Rectangle ViewportBounds() const = 0;               // bounds of the bound target or back buffer
    virtual uint32_t UploadTexture(const Texture2D& texture, std::span<const uint32_t> pixels) = 0;  // returns the handle
    virtual void DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites) = 0;  // textures uploaded
    virtual uint32_t CreateRenderTarget(RenderTarget2D& target) = 0;
    virtual void ReleaseTexture(uint32_t handle) = 0;           // frees a texture's or render target's GPU copy
    virtual void Present() = 0;
};

// The game thread's door to the back end. Created on the game thread, which it then checks on every call
// (std::logic_error otherwise), so that no drawing ever happens off it.
class GraphicsDevice {
public:
    explicit GraphicsDevice(std::unique_ptr<IGraphicsBackend> backend);
    ~GraphicsDevice();  // textures still alive forget their GPU copy

    void SetRenderTarget(RenderTarget2D* target);  // nullptr: back buffer
    RenderTarget2D* CurrentRenderTarget() const { return _target; }
    void Clear(Color color);
    // Clears the bound target to `color` just before the first sprites drawn into it while it stays bound.
    // A target nothing is drawn into keeps what it held and costs nothing: the caller must not show it then.
    void ClearBeforeFirstDraw(Color color);
    uint64_t BatchesDrawn() const { return _batchesDrawn; }  // sprite batches handed to the back end so far
    Rectangle ViewportBounds() const;               // the drawable area of the bound target, in pixels
    void Present();
    void DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites);  // uploads new textures first
    IGraphicsBackend& Backend() { return *_backend; }

    // Any thread: a texture a loading task has just decoded. It is uploaded on the game thread at the next
    // Present (or UploadQueued), so that no frame that draws it pays for the upload, and its CPU copy freed.
    void QueueUpload(std::shared_ptr<Texture2D> texture);
    void UploadQueued();          // game thread: uploads every queued texture now
    size_t QueuedUploads() const;  // any thread

private:
    friend class Texture2D;
    friend class RenderTarget2D;
    void CheckGameThread() const;
    void MakeResident(const Texture2D& texture);
    void Adopt(const Texture2D& texture, uint32_t handle);
    void Forget(const Texture2D& texture, uint32_t handle);  // any thread
    void ReleasePending();

    std::unique_ptr<IGraphicsBackend> _backend;
    RenderTarget2D* _target = nullptr;
    std::optional<Color> _clearBeforeDraw;           // for the bound target, until something is drawn into it
    uint64_t _batchesDrawn = 0;
    std::thread::id _gameThread;
    mutable std::mutex _lock;                        // guards the three below
    std::unordered_set<const Texture2D*> _resident;  // textures with a GPU copy
    std::vector<uint32_t> _pendingRelease;           // GPU copies dropped off the game thread
    std::vector<std::shared_ptr<Texture2D>> _pendingUpload;  // decoded off the game thread, not yet uploaded
};

// Batches textured quads. Begin/Draw/End must pair up (std::logic_error otherwise); drawing a disposed
// texture throws. Sprites reach the back end in call order. A batch is sent when End is called, when the
// next sprite's texture differs, when it holds `capacity` sprites, and after each sprite in Immediate mode:
// a back end draws one texture per batch from one buffer of `capacity` quads.
class SpriteBatch {
public:
    explicit SpriteBatch(GraphicsDevice& device, int capacity = 1024);

    void Begin(SpriteSortMode sort = SpriteSortMode::Deferred, BlendMode blend = BlendMode::AlphaBlend,
               SamplerMode sampler = SamplerMode::PointClamp, const Matrix& transform = Matrix::Identity());
    void End();
    bool IsBegun() const { return _begun; }

    // At a position: the origin (source pixels) lands on `position`; size = source size × scale.
    void Draw(const Texture2D& texture, Vector2 position, Color color);
    void Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color);
    void Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color,
              float rotation, Vector2 origin, Vector2 scale, SpriteEffects effects, float depth);
    void Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color,
              float rotation, Vector2 origin, float scale, SpriteEffects effects, float depth);
    // Into a rectangle: the source is stretched to it; the origin (source pixels) lands on its top-left.
    void Draw(const Texture2D& texture, Rectangle destination, Color color);
    void Draw(const Texture2D& texture, Rectangle destination, std::optional<Rectangle> source, Color color);
    void Draw(const Texture2D& texture, Rectangle destination, std::optional<Rectangle> source, Color color,
              float rotation, Vector2 origin, SpriteEffects effects, float depth);
    // `color` tints premultiplied: white draws the texture as it is, Color::White() * 0.5f at half opacity.
    // `depth` is kept for the record; sprites always draw in call order.

    GraphicsDevice& Device() { return _device; }

private:
    void CheckBegun(const char* call) const;
    void Push(const SpriteItem& item);
    void Flush();

    GraphicsDevice& _device;
    size_t _capacity;
    bool _begun = false;
    SpriteBatchState _state;
    std::vector<SpriteItem> _items;
};

}  // namespace qv
