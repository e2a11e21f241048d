// The conversation box's and the tutorial's services in the real game: the current language's texts and the
// active font, the sound service, the world manager's story hooks, the interface's key glyphs and the textures.
#include <limits>

#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "story/DialogManager.h"
#include "story/TutorialManager.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Asked for again at each use, so a changed font takes effect with the next call. It may be null,
// and the helpers below then measure 0 or draw nothing.
const BMFont* ActiveFont() { return TextureManager::Instance().Font(); }

float Height(std::string_view text, Vector2 bound) {
    const BMFont* font = ActiveFont();
    return font ? font->MeasureString(text, bound, 0, 0, false, 1).Y : 0;
}

// Common path for both services: conversation text comes left-aligned with its own time and
// scroll, tutorial labels come centred with -1 and 0.
void DrawFontText(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color, Vector2 bound,
                  TextAlignment alignment, float time, float scroll) {
    if (const BMFont* font = ActiveFont()) font->DrawString(spriteBatch, text, position, color, bound, alignment, time, scroll, 1);
}

// Stateless: the singletons are fetched inside each call, so building this object touches none of
// them.
class GameDialogServices final : public DialogServices {
public:
    // Returned by value, so the caller's text does not depend on the language table staying as it
    // is.
    std::string Text(DialogsString key) const override { return Localization::Instance()[key]; }
    int VisibleCharCount(std::string_view text, Vector2 bound, float scroll) const override {
        const BMFont* font = ActiveFont();
        // Without a font no character counts as visible, in line with DrawFontText, which then
        // draws none.
        return font ? font->GetVisibleCharCount(text, bound, scroll, 1) : 0;
    }
    float TextHeight(std::string_view text, Vector2 bound) const override { return Height(text, bound); }
    // The high-definition font is drawn four times larger than the canvas.
    float LineHeight() const override {
        const BMFont* font = ActiveFont();
        if (!font) return 0;
        const uint32_t height = font->LineHeight();
        // The division is done in whole numbers before the conversion, so a fraction is dropped: a
        // font line of 50 gives 12, not 12.5.
        return float(UserPreferences::Instance().HDFont() ? height / 4 : height);
    }
    void Play(SoundEvent evt) override { SoundHelper::Instance().Play(evt); }
    ShopType CurrentSpecialShop() const override { return WorldManager::Instance().CurrentSpecialShop(); }
    // Takes a reference, so a caller holding a room pointer has to rule out null first.
    bool RoomHasComputer(const Room& room) const override { return room.HasComputer(); }
    void SpawnHelpItems() override { WorldManager::Instance().SpawnHelpItems(); }
    void ClearGreedBlocking() override { WorldManager::Instance().ClearGreedBlocking(); }
    const Texture2D* BoxTexture() const override {
        return TextureManager::Instance().Get(DialogManager::_textureId, TextureType::Common);
    }
    float TextWidth(std::string_view text) const override { return Width(text); }
    void DrawText(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color, Vector2 bound,
                  float time, float scroll) override {
        DrawFontText(spriteBatch, text, position, color, bound, TextAlignment::Left, time, scroll);
    }
    int MeasureControlPrompt(OptionEntry option) const override {
        // Passes the same final false as DrawControlPrompt below, so a prompt is measured and
        // drawn with the same setting.
        return UIManager::Instance().MeasureControlPrompt(option, false);
    }
    void DrawControlPrompt(SpriteBatch& spriteBatch, OptionEntry option, int x, int y, Color color,
                           Color background) override {
        UIManager::Instance().DrawControlPrompt(spriteBatch, option, x, y, color, background, false);
    }

private:
    // Measures with a zero bound, where Height passes on the caller's, so the width does not
    // depend on the size of any text box.
    static float Width(std::string_view text) {
        const BMFont* font = ActiveFont();
        return font ? font->MeasureString(text, {0, 0}, 0, 0, false, 1).X : 0;
    }
};

class GameTutorialServices final : public TutorialServices {
public:
    void Play(SoundEvent evt) override { SoundHelper::Instance().Play(evt); }
    void StopMusic() override {
        SoundHelper& sound = SoundHelper::Instance();
        // Names the music instance, so the request concerns the music and not the other sounds
        // that may be playing.
        sound.Stop(sound.MusicInstance(), false);
    }
    void HideLevelTitle() override { TransitionManager::Instance().HideLevelTitle(); }
    void StartMusic() override { WorldManager::Instance().StartMusic(); }
    void SetAmbience(bool instant) override { WorldManager::Instance().SetAmbience(instant); }
    // Adds the largest float instead of working out what is missing from the gauge. This counts on
    // AddFury to limit the total to the gauge's maximum.
    void FillFury() override { GameStates::Instance().AddFury(std::numeric_limits<float>::max()); }
    const Texture2D* Texture() const override {
        // A null result is allowed: the tutorial's two draw methods return at once on it.
        return TextureManager::Instance().Get(WorldManager::TutorialTileset, TextureType::Background);
    }
    bool ReduceFlashes() const override { return UserPreferences::Instance().ReduceFlashes(); }
    int MeasureControlPrompt(OptionEntry option) const override {
        return UIManager::Instance().MeasureControlPrompt(option, false);
    }
    void DrawControlPrompt(SpriteBatch& spriteBatch, OptionEntry option, int x, int y, Color color,
                           Color background) override {
        UIManager::Instance().DrawControlPrompt(spriteBatch, option, x, y, color, background, false);
    }
    std::string ReloadLabel() const override { return Localization::Instance()[GameplayString::ReloadEnergy]; }
    // The reload panel subtracts this from 99 to place its label, so the text grows upwards: a
    // height of 12 puts its top at 87. With no font the height is 0 and DrawLabel draws nothing.
    float LabelHeight(std::string_view text, Vector2 bound) const override { return Height(text, bound); }
    void DrawLabel(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color,
                   Vector2 bound) override {
        DrawFontText(spriteBatch, text, position, color, bound, TextAlignment::Centered, -1, 0);
    }
};

}  // namespace

// Built at the first call and kept until the program exits, so callers may hold the reference.
DialogServices& DialogServices::Game() {
    static GameDialogServices services;
    return services;
}

// TutorialManager::Instance calls this while constructing the manager, which keeps the reference
// for life. The services are therefore complete before the manager exists and are destroyed after
// it.
TutorialServices& TutorialServices::Game() {
    static GameTutorialServices services;
    return services;
}

}  // namespace qv
