/*
 * Keeps a journal of the graphics calls instead of carrying them out. Record appends an event
 * stamped with the bound target and the calling thread, and the calling method then fills in the
 * fields of its kind. DrawSprites also appends each sprite to one flat list and adds a batch that
 * points into that list by position. Texture and target handles come from Admit, which keeps their
 * names, and DrawSprites and ReleaseTexture throw when given a handle that is not live.
 */
#include "platform/RecordingBackend.h"

#include <algorithm>
#include <stdexcept>

namespace qv {

RecordingBackend::RecordingBackend(int backBufferWidth, int backBufferHeight)
    : _width(backBufferWidth), _height(backBufferHeight) {}

void RecordingBackend::SetBackBufferSize(int width, int height) {
    _width = width;
    _height = height;
}

std::vector<SpriteRecord> RecordingBackend::SpritesOn(const RenderTarget2D* target) const {
    std::vector<SpriteRecord> out;
    std::copy_if(_sprites.begin(), _sprites.end(), std::back_inserter(out),
                 [target](const SpriteRecord& s) { return s.Target == target; });
    return out;
}

std::vector<SpriteRecord> RecordingBackend::SpritesWith(const Texture2D& texture) const {
    std::vector<SpriteRecord> out;
    std::copy_if(_sprites.begin(), _sprites.end(), std::back_inserter(out),
                 [&texture](const SpriteRecord& s) { return s.Texture == &texture; });
    return out;
}

std::vector<GraphicsEvent> RecordingBackend::EventsOf(GraphicsEventKind kind) const {
    std::vector<GraphicsEvent> out;
    std::copy_if(_events.begin(), _events.end(), std::back_inserter(out),
                 [kind](const GraphicsEvent& e) { return e.Kind == kind; });
    return out;
}

std::vector<Color> RecordingBackend::ClearsOn(const RenderTarget2D* target) const {
    std::vector<Color> out;
    for (const GraphicsEvent& e : _events)
        if (e.Kind == GraphicsEventKind::Clear && e.Target == target) out.push_back(e.ClearColor);
    return out;
}

// Handle 0 is never live, because Admit hands out handles from 1 upwards.
bool RecordingBackend::IsLive(uint32_t handle) const { return handle < _live.size() && _live[handle]; }

// Both tables grow to fit the new handle: the first call returns 1 and resizes them to 2, leaving
// entry 0 unused. Growing the deque at its end leaves the existing strings in place, so the views
// held by earlier sprite records stay valid.
uint32_t RecordingBackend::Admit(std::string name) {
    const uint32_t handle = _nextHandle++;
    if (_live.size() <= handle) {
        _live.resize(handle + 1, false);
        _names.resize(handle + 1);
    }
    _live[handle] = true;
    _names[handle] = std::move(name);
    return handle;
}

// Sprites, batches and events index one another, so they must be cleared together. Names stay,
// because live handles still need them.
void RecordingBackend::Reset() {
    _sprites.clear();
    _batches.clear();
    _events.clear();
    _presents = 0;
}

// The reference points into a vector, so it holds only until the next Record call. Fill it in at
// once.
GraphicsEvent& RecordingBackend::Record(GraphicsEventKind kind) {
    GraphicsEvent& e = _events.emplace_back();
    e.Kind = kind;
    e.Target = _bound;
    e.Thread = std::this_thread::get_id();
    return e;
}

void RecordingBackend::SetRenderTarget(RenderTarget2D* target) {
    // Bound before recording, so the event carries the new target. The handle is kept too, because
    // ReleaseTexture is given only a number to compare.
    _bound = target;
    _boundHandle = target ? target->BackendHandle() : 0;
    Record(GraphicsEventKind::SetRenderTarget);
}

void RecordingBackend::Clear(Color color) { Record(GraphicsEventKind::Clear).ClearColor = color; }

Rectangle RecordingBackend::ViewportBounds() const {
    if (_bound) return _bound->Bounds();
    return {0, 0, _width, _height};
}

uint32_t RecordingBackend::UploadTexture(const Texture2D& texture, std::span<const uint32_t> pixels) {
    GraphicsEvent& e = Record(GraphicsEventKind::Upload);
    e.Texture = &texture;
    e.PixelCount = pixels.size();
    e.Name = texture.Name();
    e.Handle = Admit(texture.Name());
    return e.Handle;
}

void RecordingBackend::DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites) {
    if (sprites.empty()) return;
    // A batch is nearly always of one texture: each run of one texture is looked up once.
    const Texture2D* checked = nullptr;
    // Checked in full before anything is stored, so a throw leaves the records as they were.
    for (const SpriteItem& s : sprites) {
        if (s.Texture == checked) continue;
        if (!IsLive(s.Texture->BackendHandle()))
            throw std::logic_error("Sprite of texture '" + s.Texture->Name() + "' reached the back end without an upload");
        checked = s.Texture;
    }
    // With 10 sprites already recorded and 3 arriving, First is 10 and Count is 3. Texture is that
    // of the first sprite only.
    BatchRecord batch{_bound, sprites.front().Texture, state, _sprites.size(), sprites.size()};
    const std::string_view targetName = !_bound                       ? std::string_view()
                                        : IsLive(_boundHandle) ? std::string_view(_names[_boundHandle])
                                                               : std::string_view(_bound->Name());
    const Texture2D* named = nullptr;
    std::string_view textureName;
    for (const SpriteItem& s : sprites) {
        if (s.Texture != named) {
            named = s.Texture;
            textureName = _names[s.Texture->BackendHandle()];
        }
        SpriteRecord& r = _sprites.emplace_back();
        static_cast<SpriteItem&>(r) = s;
        r.Target = _bound;
        r.TargetName = targetName;
        r.TextureName = textureName;
        r.State = state;
        // The batch is pushed after the loop, so the current size is the index it will get.
        r.Batch = _batches.size();
    }
    _batches.push_back(batch);
    Record(GraphicsEventKind::Batch).Batch = _batches.size() - 1;
}

uint32_t RecordingBackend::CreateRenderTarget(RenderTarget2D& target) {
    GraphicsEvent& e = Record(GraphicsEventKind::CreateRenderTarget);
    // Replaces the bound target that Record filled in; creating a target does not bind it.
    e.Target = &target;
    e.Name = target.Name();
    e.Handle = Admit(target.Name());
    return e.Handle;
}

void RecordingBackend::ReleaseTexture(uint32_t handle) {
    if (!IsLive(handle)) throw std::logic_error("Release of a handle that is not live");
    // The name is kept, since earlier sprite records may still view it.
    _live[handle] = false;
    if (_bound && _boundHandle == handle) _bound = nullptr;  // as a deleted framebuffer unbinds
    Record(GraphicsEventKind::Release).Handle = handle;
}

void RecordingBackend::Present() {
    ++_presents;
    Record(GraphicsEventKind::Present);
}

}  // namespace qv
