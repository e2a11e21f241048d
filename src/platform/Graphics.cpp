/*
 * Keeps pixel images in memory until the game thread moves them to the GPU, and gathers sprites
 * into batches for a back end to draw. A texture's life runs from its CPU pixels, through
 * MakeResident and Adopt, to a back end handle that Dispose later gives back through Forget. The
 * atomics in the texture and the device's _lock let another thread dispose or queue a texture
 * while the game thread draws. Sprites pass from Draw through Push and Flush to the device, which
 * makes their textures resident, applies a waiting clear and then calls the back end. Begin must
 * come before Draw, and End sends what is left.
 */
#include "platform/Graphics.h"

#include <stdexcept>

#include <stb_image.h>

#include "platform/FileSystem.h"

namespace qv {

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, std::vector<uint32_t> premultipliedRgba, std::string name)
    : _width(width), _height(height), _pixels(std::move(premultipliedRgba)), _name(std::move(name)) {
    // Tested before the product below, where a negative size converted to size_t would become a
    // huge number.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Texture '" + _name + "' has no area");
    if (_pixels.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("Texture '" + _name + "' pixel count does not match its size");
}

Texture2D::Texture2D(int width, int height, std::string name, bool isRenderTarget)
    : _width(width), _height(height), _name(std::move(name)), _isRenderTarget(isRenderTarget) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("Render target '" + _name + "' has no area");
}

Texture2D::~Texture2D() { Dispose(); }

// Sequentially consistent on purpose: Dispose (any thread) and GraphicsDevice::Adopt (game thread) each
// store one of _disposed/_handle and then read the other, so at least one of them sees the other's store
// and frees the GPU copy. The handle is taken before the owner: Adopt stores the owner first.
void Texture2D::Dispose() {
    // The exchange lets exactly one caller through, so an explicit Dispose followed by the
    // destructor's, or two on different threads, frees things once.
    if (_disposed.exchange(true)) return;
    uint32_t handle = _handle.exchange(0);
    GraphicsDevice* owner = _owner.exchange(nullptr);
    // A zero handle means that the texture did not reach the GPU or that Adopt has already taken
    // the handle back; either way nothing is left to free here.
    if (owner && handle != 0) owner->Forget(*this, handle);
    std::vector<uint32_t> pixels = TakePixels();
}

std::vector<uint32_t> Texture2D::Pixels() const {
    std::lock_guard lock(_pixelsLock);
    return _pixels;
}

std::vector<uint32_t> Texture2D::TakePixels() {
    std::lock_guard lock(_pixelsLock);
    // The returned vector is built while the lock is still held, and the move leaves _pixels
    // empty. Whichever of the upload and Dispose comes second therefore gets an empty vector, not
    // a half-moved one.
    return std::move(_pixels);
}

// With both fields cleared, a later Dispose finds no owner and does not call into a device that no
// longer exists.
void Texture2D::Detach() {
    _owner.store(nullptr, std::memory_order_release);
    _handle.store(0, std::memory_order_release);
}

// Straight alpha to premultiplied, rounded to the nearest step.
static uint32_t Premultiply(const uint8_t* p) {
    uint32_t a = p[3];
    // Adding 127 before the division rounds to nearest instead of down: colour 100 at alpha 129 is
    // 12900 / 255 = 50.6, and (12900 + 127) / 255 gives 51. Opaque pixels come out unchanged.
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    // Red sits in the lowest byte and alpha in the highest, so bytes 255, 0, 0, 128 become
    // 0x80000080.
    return m(p[0]) | (m(p[1]) << 8) | (m(p[2]) << 16) | (a << 24);
}

std::shared_ptr<Texture2D> Texture2D::FromPngBytes(std::span<const uint8_t> png, std::string name) {
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (png.size() > size_t(INT32_MAX)) throw std::runtime_error("Image '" + name + "' is too large");
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the image holds, which is why the loop below can step
    // four bytes per pixel. The image's own channel count goes into channels.
    stbi_uc* data = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 4);
    if (!data) throw std::runtime_error("Cannot decode image '" + name + "': " + stbi_failure_reason());
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Premultiply(data + i * 4);
    stbi_image_free(data);
    return std::make_shared<Texture2D>(w, h, std::move(pixels), std::move(name));
}

namespace {
// What the PNG decoder takes at most.
constexpr size_t MaxPngFileBytes = size_t(INT32_MAX);
}  // namespace

std::shared_ptr<Texture2D> Texture2D::FromPngFile(const std::filesystem::path& path, std::string name) {
    // Gives the errors here and in FromPngBytes something to name.
    if (name.empty()) name = path.string();
    const DataFile file = ReadDataFile(path, MaxPngFileBytes);
    if (file.State != DataFileState::Read)
        throw std::runtime_error("Cannot read image '" + name + "' (" + path.string() +
                                 (file.Problem.empty() ? "" : ": " + file.Problem) + ")");
    return FromPngBytes(file.Bytes, std::move(name));
}

std::shared_ptr<Texture2D> Texture2D::SolidColor(int width, int height, Color color, std::string name) {
    // The constructor checks this too, but too late: the vector below is sized first, and a
    // negative side would ask for an enormous allocation.
    if (width <= 0 || height <= 0) throw std::invalid_argument("Texture '" + name + "' has no area");
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), color.PackedRGBA());
    return std::make_shared<Texture2D>(width, height, std::move(pixels), std::move(name));
}

// ---- RenderTarget2D ----

RenderTarget2D::RenderTarget2D(GraphicsDevice& device, int width, int height, std::string name)
    : Texture2D(width, height, std::move(name), true) {
    // Comes before CreateRenderTarget so that the back end is not entered from another thread. The
    // target gets its handle right here, so MakeResident later finds it on the GPU and does not
    // look for pixels.
    device.CheckGameThread();
    device.Adopt(*this, device.Backend().CreateRenderTarget(*this));
}

// Does the release while the object is still a RenderTarget2D; the base destructor's Dispose then
// returns at once.
RenderTarget2D::~RenderTarget2D() { Dispose(); }

// ---- GraphicsDevice ----

GraphicsDevice::GraphicsDevice(std::unique_ptr<IGraphicsBackend> backend)
    : _backend(std::move(backend)), _gameThread(std::this_thread::get_id()) {
    if (!_backend) throw std::invalid_argument("GraphicsDevice needs a back end");
}

GraphicsDevice::~GraphicsDevice() {
    std::lock_guard lock(_lock);
    for (const Texture2D* t : _resident) {
        _backend->ReleaseTexture(t->BackendHandle());
        const_cast<Texture2D*>(t)->Detach();
    }
    // Forget erases a texture from _resident before putting its handle here, under the same lock,
    // so these are not the handles released in the loop above.
    for (uint32_t h : _pendingRelease) _backend->ReleaseTexture(h);
}

void GraphicsDevice::CheckGameThread() const {
    if (std::this_thread::get_id() != _gameThread)
        throw std::logic_error("The graphics device was used off the game thread");
}

void GraphicsDevice::SetRenderTarget(RenderTarget2D* target) {
    CheckGameThread();
    if (target && target->IsDisposed()) throw std::logic_error("Binding disposed render target '" + target->Name() + "'");
    ReleasePending();
    _target = target;
    // A waiting clear belongs to the target bound when it was asked for, so ClearBeforeFirstDraw
    // has to be called after the target is bound.
    _clearBeforeDraw.reset();
    _backend->SetRenderTarget(target);
}

void GraphicsDevice::Clear(Color color) {
    CheckGameThread();
    // Otherwise the first draw would wipe this clear with the older waiting colour.
    _clearBeforeDraw.reset();
    _backend->Clear(color);
}

void GraphicsDevice::ClearBeforeFirstDraw(Color color) {
    CheckGameThread();
    _clearBeforeDraw = color;
}

Rectangle GraphicsDevice::ViewportBounds() const { return _backend->ViewportBounds(); }

void GraphicsDevice::Present() {
    CheckGameThread();
    ReleasePending();
    UploadQueued();
    _backend->Present();
}

void GraphicsDevice::QueueUpload(std::shared_ptr<Texture2D> texture) {
    if (!texture || texture->IsRenderTarget()) return;
    std::lock_guard lock(_lock);
    _pendingUpload.push_back(std::move(texture));
}

size_t GraphicsDevice::QueuedUploads() const {
    std::lock_guard lock(_lock);
    return _pendingUpload.size();
}

void GraphicsDevice::UploadQueued() {
    CheckGameThread();
    // The queue is swapped out so that _lock is free during the uploads: Adopt takes the same
    // non-recursive mutex and would deadlock, as would Forget if dropping the last reference here
    // destroys a texture. Other threads can go on queueing meanwhile.
    std::vector<std::shared_ptr<Texture2D>> queued;
    {
        std::lock_guard lock(_lock);
        queued.swap(_pendingUpload);
    }
    // A texture disposed (or drawn, or queued twice) since it was queued needs nothing more.
    for (const auto& texture : queued)
        if (!texture->IsDisposed() && texture->BackendHandle() == 0) MakeResident(*texture);
}

void GraphicsDevice::DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites) {
    CheckGameThread();
    ReleasePending();
    const Texture2D* previous = nullptr;  // a batch is mostly one texture: each is checked once
    for (const SpriteItem& s : sprites)
        if (s.Texture != previous) MakeResident(*(previous = s.Texture));
    // An empty call leaves a waiting clear in place for the first real sprites.
    if (sprites.empty()) return;
    if (_clearBeforeDraw) {
        _backend->Clear(*_clearBeforeDraw);
        _clearBeforeDraw.reset();
    }
    _backend->DrawSprites(state, sprites);
    ++_batchesDrawn;
}

void GraphicsDevice::MakeResident(const Texture2D& texture) {
    if (texture.BackendHandle() != 0) {
        // A handle means something only to the back end that issued it, so another device's
        // texture is refused, not drawn with a foreign number.
        if (texture._owner.load(std::memory_order_acquire) != this)
            throw std::logic_error("Texture '" + texture.Name() + "' belongs to another graphics device");
        return;
    }
    if (texture.IsDisposed()) throw std::logic_error("Drawing disposed texture '" + texture.Name() + "'");
    // The GPU copy replaces the CPU one, which is freed when `pixels` goes out of scope.
    const std::vector<uint32_t> pixels = const_cast<Texture2D&>(texture).TakePixels();
    if (pixels.empty()) {  // disposed on another thread since the check above
        if (texture.IsDisposed()) return;
        // The pixel constructor refuses an empty image, so the pixels were taken earlier, for
        // instance by an upload that threw.
        throw std::logic_error("Texture '" + texture.Name() + "' has no pixels to upload");
    }
    Adopt(texture, _backend->UploadTexture(texture, pixels));
}

void GraphicsDevice::Adopt(const Texture2D& texture, uint32_t handle) {
    // Held to the end, so a Forget from another thread waits until the texture is in _resident. If
    // Dispose took the handle first, the exchange below yields 0 and that waiting Forget does the
    // release; if the exchange wins, Dispose sees 0 and skips Forget.
    std::lock_guard lock(_lock);
    _resident.insert(&texture);
    texture._owner.store(this);
    texture._handle.store(handle);
    // Disposed on another thread meanwhile: whichever side takes the handle frees it (see Dispose).
    if (texture._disposed.load() && texture._handle.exchange(0) == handle) {
        _resident.erase(&texture);
        texture._owner.store(nullptr);
        _backend->ReleaseTexture(handle);
    }
}

void GraphicsDevice::Forget(const Texture2D& texture, uint32_t handle) {
    std::lock_guard lock(_lock);
    // Done on whichever thread disposes, because the texture may be destroyed right after this
    // call. From then on the bare handle is enough.
    _resident.erase(&texture);
    if (std::this_thread::get_id() != _gameThread) {
        _pendingRelease.push_back(handle);  // freed at the device's next call on the game thread
        return;
    }
    if (&texture == _target) _target = nullptr;
    _backend->ReleaseTexture(handle);
}

void GraphicsDevice::ReleasePending() {
    // Swapped out under the lock, so disposing threads do not wait while the back end frees.
    std::vector<uint32_t> pending;
    {
        std::lock_guard lock(_lock);
        pending.swap(_pendingRelease);
    }
    for (uint32_t h : pending) _backend->ReleaseTexture(h);
}

// ---- SpriteBatch ----

SpriteBatch::SpriteBatch(GraphicsDevice& device, int capacity) : _device(device), _capacity(size_t(capacity)) {
    // Must precede the reserve: a negative capacity has already turned into a huge _capacity.
    if (capacity <= 0) throw std::invalid_argument("SpriteBatch capacity must be positive");
    _items.reserve(_capacity);
}

void SpriteBatch::Begin(SpriteSortMode sort, BlendMode blend, SamplerMode sampler, const Matrix& transform) {
    if (_begun) throw std::logic_error("SpriteBatch.Begin called twice without End");
    _state = {sort, blend, sampler, transform};
    _begun = true;
}

void SpriteBatch::End() {
    CheckBegun("End");
    _begun = false;
    Flush();
}

void SpriteBatch::CheckBegun(const char* call) const {
    if (!_begun) throw std::logic_error(std::string("SpriteBatch.") + call + " called before Begin");
}

void SpriteBatch::Draw(const Texture2D& texture, Vector2 position, Color color) {
    Draw(texture, position, std::nullopt, color, 0, {}, Vector2::One(), SpriteEffects::None, 0);
}

void SpriteBatch::Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color) {
    Draw(texture, position, source, color, 0, {}, Vector2::One(), SpriteEffects::None, 0);
}

void SpriteBatch::Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color,
                       float rotation, Vector2 origin, Vector2 scale, SpriteEffects effects, float depth) {
    Push({&texture, source.value_or(texture.Bounds()), position, scale, std::nullopt, color, rotation, origin,
          effects, depth});
}

void SpriteBatch::Draw(const Texture2D& texture, Vector2 position, std::optional<Rectangle> source, Color color,
                       float rotation, Vector2 origin, float scale, SpriteEffects effects, float depth) {
    Draw(texture, position, source, color, rotation, origin, Vector2(scale), effects, depth);
}

void SpriteBatch::Draw(const Texture2D& texture, Rectangle destination, Color color) {
    Draw(texture, destination, std::nullopt, color, 0, {}, SpriteEffects::None, 0);
}

void SpriteBatch::Draw(const Texture2D& texture, Rectangle destination, std::optional<Rectangle> source, Color color) {
    Draw(texture, destination, source, color, 0, {}, SpriteEffects::None, 0);
}

// The origin stays in source pixels; it lands on the destination's top-left corner.
void SpriteBatch::Draw(const Texture2D& texture, Rectangle destination, std::optional<Rectangle> source, Color color,
                       float rotation, Vector2 origin, SpriteEffects effects, float depth) {
    Rectangle src = source.value_or(texture.Bounds());
    // A 16 x 32 source drawn into 48 x 32 gets scale 3 by 1. An empty source side gives scale 0
    // instead of a division by zero.
    Vector2 scale(src.Width != 0 ? float(destination.Width) / float(src.Width) : 0.0f,
                  src.Height != 0 ? float(destination.Height) / float(src.Height) : 0.0f);
    Push({&texture, src, Vector2(float(destination.X), float(destination.Y)), scale, destination, color, rotation,
          origin, effects, depth});
}

// Keeps every waiting batch to one texture and below capacity. With capacity 2, sprites using
// textures A, A, B, A go out as three batches: the full pair, then B when A follows it, then the
// last A at End. Items hold the texture's address, so a texture must stay alive until its batch is
// flushed.
void SpriteBatch::Push(const SpriteItem& item) {
    CheckBegun("Draw");
    if (item.Texture->IsDisposed()) throw std::logic_error("Drawing disposed texture '" + item.Texture->Name() + "'");
    // Flushes before adding, so the new sprite starts a batch of its own texture.
    if (!_items.empty() && _items.back().Texture != item.Texture) Flush();
    _items.push_back(item);
    if (_items.size() >= _capacity || _state.SortMode == SpriteSortMode::Immediate) Flush();
}

void SpriteBatch::Flush() {
    if (_items.empty()) return;
    _device.DrawSprites(_state, _items);
    // Keeps the reserved storage, so the next batch fills it without allocating.
    _items.clear();
}

}  // namespace qv
