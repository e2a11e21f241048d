// The one catalogue of textures: loads them by family and number, keeps each in a fixed slot, drops the
// per-level ones when the level changes, owns the two bitmap fonts and the shared colours and white pixels.
#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "gfx/InterfaceAtlas.h"
#include "gfx/WorldAtlas.h"
#include "platform/Graphics.h"

namespace qv {

class ContentManager;
class BMFont;

enum class TextureType : int32_t { Background = 0, Tileset, Doors, Common, Bosses, Count };

class TextureManager : public WorldAtlas, public InterfaceAtlas {
public:
    static TextureManager& Instance();
    TextureManager();
    ~TextureManager();

    static constexpr int TilesetsAndBackgroundsCount = 8;
    static constexpr int CommonsCount = 15;
    static constexpr int BossesCount = 7;
    static constexpr int UITextureId = 0, SpawnerTextureId = 0, WarningSpecialTextureId = 0, DropPriceFontTextureId = 0;
    static constexpr int PauseSettingsTextureId = 2, ButtonPromptTextureId = 2;
    static constexpr int DropTextureId = 3, MenuUITextureId = 3;
    static constexpr int EnemyGlowTexture = 6;
    static constexpr int BestiaryTextureId = 14;

    // With a device, every texture loaded from then on is queued for upload on the game thread as soon as
    // it is decoded (null: textures reach the GPU when first drawn).
    void Initialize(const std::filesystem::path& rootDirectory, GraphicsDevice* graphicsDevice);
    // Loads the texture unless its slot is filled. Throws std::out_of_range for a number beyond the family.
    void LoadTexture(int id, TextureType type);
    // The slot's texture or null; never loads. Throws std::out_of_range for a number beyond the family.
    const Texture2D* Get(int id, TextureType type) const;
    // For numbers read from content, which may name any: whether the family has that slot, and its texture or
    // null when it has none.
    static bool HasSlot(int id, TextureType type);
    const Texture2D* Find(int id, TextureType type) const { return HasSlot(id, type) ? Get(id, type) : nullptr; }
    static bool IsPersistantCommonId(int id);
    void LoadPersistantTextures();  // decodes the six side by side
    void LoadFont();
    BMFont* Font() const;  // the font the preferences ask for; null before LoadFont
    BMFont* PixelatedFont() const { return _pixelatedFont.load(std::memory_order_acquire); }
    BMFont* HighdefFont() const { return _highdefFont.load(std::memory_order_acquire); }
    void Unload(bool all);
    bool IsInitialized() const { return _persistantContent != nullptr; }
    // The per-level and the run-long content managers, so a check can tell which one holds a texture.
    const ContentManager& Content() const { return *_content; }
    const ContentManager& PersistantContent() const { return *_persistantContent; }

    static constexpr Rectangle WhitePixel() { return {1957, 100, 1, 1}; }
    static constexpr Rectangle DoorWhitePixel() { return {162, 194, 1, 1}; }
    static constexpr Rectangle TitleWhitePixel() { return {1122, 69, 1, 1}; }
    static constexpr Rectangle ButtonWhitePixel() { return {1122, 69, 1, 1}; }
    static constexpr Rectangle DropWhitePixel() { return {387, 20, 1, 1}; }
    static constexpr Rectangle IntroWhitePixel() { return {16, 94, 1, 1}; }
    static constexpr Rectangle OutroWhitePixel() { return {630, 453, 1, 1}; }
    static constexpr Color BackgroundColor() { return {31, 24, 51, 255}; }
    static constexpr Color PromptColor() { return {44, 232, 245, 255}; }
    static constexpr Color WarningLaserColor() { return {201, 48, 56, 255}; }

    // Asset name of a family member, e.g. "Tilesets/tileset_3"; empty for a type outside the families.
    static std::string AssetName(int id, TextureType type);

private:
    using Slot = std::atomic<Texture2D*>;
    Slot* SlotFor(int id, TextureType type) const;  // null for a type outside the families
    void ReleaseSlots(Slot* slots, int count, TextureType type, bool all);
    void ReleaseFont(std::atomic<BMFont*>& font, std::unique_ptr<BMFont>& owner);
    void LoadTexturesInParallel(std::span<const int> commonIds);

    std::unique_ptr<ContentManager> _content;
    std::unique_ptr<ContentManager> _persistantContent;
    GraphicsDevice* _graphicsDevice = nullptr;
    // A slot is filled by one release store once its texture is complete; the game thread reads it with
    // acquire while the loading task fills others. The content managers own the textures.
    mutable std::array<Slot, TilesetsAndBackgroundsCount> _backgrounds{};
    mutable std::array<Slot, TilesetsAndBackgroundsCount> _tilesets{};
    mutable std::array<Slot, TilesetsAndBackgroundsCount> _doors{};
    mutable std::array<Slot, CommonsCount> _commons{};
    mutable std::array<Slot, BossesCount> _bosses{};
    std::atomic<BMFont*> _pixelatedFont{nullptr};
    std::atomic<BMFont*> _highdefFont{nullptr};
    std::unique_ptr<BMFont> _pixelatedFontOwner;
    std::unique_ptr<BMFont> _highdefFontOwner;
};

}  // namespace qv
