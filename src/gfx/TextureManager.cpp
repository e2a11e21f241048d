/*
 * Loads textures by family and number into fixed atomic slots and hands them out as raw pointers.
 * Two content managers over the same root own them: one is emptied by every Unload, the other
 * holds the six persistent commons and the font pages until Unload(true). Initialize has to come
 * first, because LoadTexture and LoadFont dereference those managers. A load publishes its pointer
 * only once the texture is ready, so Get sees null or a finished texture; Unload clears the slots
 * before the managers let the textures go.
 */
#include "gfx/TextureManager.h"

#include <future>
#include <stdexcept>
#include <vector>

#include "gfx/BMFont.h"
#include "platform/ContentManager.h"
#include "platform/SignalStack.h"
#include "state/UserPreferences.h"

namespace qv {

namespace {

constexpr const char* FamilyPrefixes[] = {"Backgrounds/background_", "Tilesets/tileset_", "Doors/door_", "common_",
                                          "Bosses/boss_"};

// Guards the indexing of FamilyPrefixes and of the size table in HasSlot: Count (5) and negative
// values are not families.
bool IsFamily(TextureType type) { return int(type) >= 0 && type < TextureType::Count; }

}  // namespace

TextureManager& TextureManager::Instance() {
    static TextureManager instance;
    return instance;
}

// Defaulted here, not in the header, because unique_ptr needs the complete ContentManager and
// BMFont types to destroy them.
TextureManager::TextureManager() = default;
TextureManager::~TextureManager() = default;

void TextureManager::Initialize(const std::filesystem::path& rootDirectory, GraphicsDevice* graphicsDevice) {
    _content = std::make_unique<ContentManager>(rootDirectory);
    _persistantContent = std::make_unique<ContentManager>(rootDirectory);
    _graphicsDevice = graphicsDevice;
    _content->SetGraphicsDevice(graphicsDevice);
    _persistantContent->SetGraphicsDevice(graphicsDevice);
}

std::string TextureManager::AssetName(int id, TextureType type) {
    if (!IsFamily(type)) return {};
    return FamilyPrefixes[int(type)] + std::to_string(id);
}

TextureManager::Slot* TextureManager::SlotFor(int id, TextureType type) const {
    // Generic because the slot arrays differ in length. They are mutable, so this const method can
    // still return a slot that LoadTexture writes.
    auto pick = [&](auto& slots) -> Slot* {
        if (id < 0 || size_t(id) >= slots.size())
            throw std::out_of_range("Texture number " + std::to_string(id) + " is out of range for \"" +
                                    FamilyPrefixes[int(type)] + "\"");
        return &slots[size_t(id)];
    };
    switch (type) {
        case TextureType::Background: return pick(_backgrounds);
        case TextureType::Tileset: return pick(_tilesets);
        case TextureType::Doors: return pick(_doors);
        case TextureType::Common: return pick(_commons);
        case TextureType::Bosses: return pick(_bosses);
        default: return nullptr;
    }
}

bool TextureManager::HasSlot(int id, TextureType type) {
    // Listed in TextureType order and equal to the slot array lengths, so that Find never reaches
    // the throw in SlotFor: common 14 passes, tileset 8 does not.
    static constexpr int sizes[] = {TilesetsAndBackgroundsCount, TilesetsAndBackgroundsCount,
                                    TilesetsAndBackgroundsCount, CommonsCount, BossesCount};
    return IsFamily(type) && id >= 0 && id < sizes[int(type)];
}

bool TextureManager::IsPersistantCommonId(int id) {
    return id == 0 || id == 1 || id == 2 || id == 3 || id == 6 || id == 10;
}

void TextureManager::LoadTexture(int id, TextureType type) {
    Slot* slot = SlotFor(id, type);
    if (!slot || slot->load(std::memory_order_acquire)) return;
    // The choice of manager decides the lifetime: what goes into _content is dropped at the next
    // Unload, even Unload(false).
    ContentManager& content =
        (type == TextureType::Common && IsPersistantCommonId(id)) ? *_persistantContent : *_content;
    std::shared_ptr<Texture2D> texture =
        type == TextureType::Common && id == PauseSettingsTextureId
            // The menus fit their highlights to the labels' letters: read off the sheet before it leaves the CPU.
            ? content.LoadTexture(AssetName(id, type),
                                  [this](const Texture2D& t) { MeasureLabels(t.Width(), t.Height(), t.Pixels()); })
            : content.LoadTexture(AssetName(id, type));
    slot->store(texture.get(), std::memory_order_release);  // the content manager keeps it alive
}

const Texture2D* TextureManager::Get(int id, TextureType type) const {
    Slot* slot = SlotFor(id, type);
    return slot ? slot->load(std::memory_order_acquire) : nullptr;
}

void TextureManager::LoadPersistantTextures() {
    // Must match IsPersistantCommonId; an id listed only here would load into the per-level
    // manager and vanish with the level.
    static constexpr int ids[] = {0, 1, 2, 3, 6, 10};
    LoadTexturesInParallel(ids);
}

// One thread per texture: they are few and each is one file and one decode. Every load runs to its end;
// the first failure in the list's order is the one raised, as a serial load would raise it.
void TextureManager::LoadTexturesInParallel(std::span<const int> commonIds) {
    std::vector<std::future<void>> loads;
    for (int id : commonIds)
        loads.push_back(std::async(std::launch::async, [this, id] {
            // A local of the worker thread, so it spans the whole load and goes when the load
            // returns or throws.
            const SignalStack signalStack;
            LoadTexture(id, TextureType::Common);
        }));
    std::exception_ptr first;
    for (auto& load : loads) {
        try {
            // Waits for this worker and rethrows its exception here; catching it inside the loop
            // lets the remaining loads be waited for too.
            load.get();
        } catch (...) {
            // If ids 1 and 6 both fail, the error for 1 is raised, even when 6 failed earlier in
            // time.
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void TextureManager::LoadFont() {
    PageLoader pages = [this](const std::string& name) { return _persistantContent->LoadTexture(name); };
    const std::filesystem::path root = _persistantContent->ResolvedRoot();
    // Each font has its own check, so a call after a failed second load fetches just the missing
    // one. The owner is set before the pointer is published.
    if (!_pixelatedFont.load(std::memory_order_acquire)) {
        _pixelatedFontOwner = BMFont::Load("Fonts/pixelated", root, pages);
        _pixelatedFont.store(_pixelatedFontOwner.get(), std::memory_order_release);
    }
    if (!_highdefFont.load(std::memory_order_acquire)) {
        _highdefFontOwner = BMFont::Load("Fonts/highdef", root, pages, std::string("Fonts/highdef_cjk"));
        _highdefFont.store(_highdefFontOwner.get(), std::memory_order_release);
    }
}

BMFont* TextureManager::Font() const {
    // The preference is read on every call, so a change takes effect at once without reloading.
    return UserPreferences::Instance().HDFont() ? HighdefFont() : PixelatedFont();
}

void TextureManager::ReleaseSlots(Slot* slots, int count, TextureType type, bool all) {
    for (int id = 0; id < count; ++id) {
        if (!all && type == TextureType::Common && IsPersistantCommonId(id)) continue;
        // The slot is emptied before the texture is disposed, so a later Get returns null and
        // LoadTexture can fill it again.
        Texture2D* texture = slots[id].exchange(nullptr, std::memory_order_acq_rel);
        if (texture) texture->Dispose();
    }
}

void TextureManager::ReleaseFont(std::atomic<BMFont*>& font, std::unique_ptr<BMFont>& owner) {
    // A published pointer implies a filled owner, so owner can be dereferenced here.
    if (font.exchange(nullptr, std::memory_order_acq_rel)) owner->Dispose();
    owner.reset();
}

void TextureManager::Unload(bool all) {
    if (!IsInitialized()) return;
    // Slots and fonts go first: Dispose works through raw pointers, and the managers must still
    // own those textures at that point.
    ReleaseSlots(_backgrounds.data(), TilesetsAndBackgroundsCount, TextureType::Background, all);
    ReleaseSlots(_tilesets.data(), TilesetsAndBackgroundsCount, TextureType::Tileset, all);
    ReleaseSlots(_doors.data(), TilesetsAndBackgroundsCount, TextureType::Doors, all);
    ReleaseSlots(_commons.data(), CommonsCount, TextureType::Common, all);
    ReleaseSlots(_bosses.data(), BossesCount, TextureType::Bosses, all);
    if (all) {
        ReleaseFont(_pixelatedFont, _pixelatedFontOwner);
        ReleaseFont(_highdefFont, _highdefFontOwner);
    }
    // Disposing frees each texture's memory at once; no separate collection step is needed.
    _content->Unload();
    if (all) _persistantContent->Unload();
    if (all) {  // everything goes only when the game closes, and its device with it
        _content->SetGraphicsDevice(nullptr);
        _persistantContent->SetGraphicsDevice(nullptr);
        _graphicsDevice = nullptr;
    }
}

}  // namespace qv
