#include "screens/SlideshowServices.h"

#include "audio/SoundHelper.h"
#include "gfx/BMFont.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"

namespace qv {

namespace {

SlideshowServices::PromptDrawer& PromptDrawerSlot() {
    static SlideshowServices::PromptDrawer drawer;
    return drawer;
}

void DrawPromptText(SpriteBatch& spriteBatch, int endX, int y, std::string_view text) {
    const BMFont* font = TextureManager::Instance().Font();
    if (!font) return;
    const int width = int(font->MeasureString(text, {0, 0}, 0, 0, false, 1).X);
    font->DrawString(spriteBatch, text, Vector2(float(endX - 3 - width), float(y - 1)), TextureManager::PromptColor(),
                     {0, 0}, TextAlignment::Left, -1, 0, 1);
}

class GameSlideshowServices final : public SlideshowServices {
public:
    EventInstance Play(SoundEvent evt) override { return SoundHelper::Instance().Play(evt); }
    void FadeOut(EventInstance instance) override { SoundHelper::Instance().Stop(instance, false); }
    void HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) override {
        if (IInputHandler* device = InputManager::Instance().PlayerDevice())
            device->HandleOutroInputs(isGameActive, outro);
    }
    std::optional<Point> PointerPosition() const override {
        const IInputHandler* device = InputManager::Instance().PlayerDevice();
        return device ? device->PointerPosition() : std::nullopt;
    }
    void DrawStandardMenuPrompt(SpriteBatch& spriteBatch, int endX, int y, ActionPromptType prompt,
                                std::string_view text, std::optional<Point> mousePosition) override {
        if (const PromptDrawer& drawer = PromptDrawerSlot())
            drawer(spriteBatch, endX, y, prompt, text, mousePosition);
        else
            DrawPromptText(spriteBatch, endX, y, text);
    }
};

}  // namespace

SlideshowServices& SlideshowServices::Game() {
    static GameSlideshowServices services;
    return services;
}

void SlideshowServices::SetPromptDrawer(PromptDrawer drawer) { PromptDrawerSlot() = std::move(drawer); }

}  // namespace qv
