/*
 * Connects the slideshows to the running game by passing each request on to the sound, input or
 * menu singleton. The object holds no state and looks the singletons up on each call, so a device
 * that appears later is picked up without any setup.
 */
#include "screens/SlideshowServices.h"

#include "audio/SoundHelper.h"
#include "input/InputManager.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

class GameSlideshowServices final : public SlideshowServices {
public:
    EventInstance Play(SoundEvent evt) override { return SoundHelper::Instance().Play(evt); }
    void FadeOut(EventInstance instance) override { SoundHelper::Instance().Stop(instance, false); }
    void HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) override {
        // Without a device the outro simply gets no call in this step.
        if (IInputHandler* device = InputManager::Instance().PlayerDevice())
            device->HandleOutroInputs(isGameActive, outro);
    }
    std::optional<Point> PointerPosition() const override {
        const IInputHandler* device = InputManager::Instance().PlayerDevice();
        return device ? device->PointerPosition() : std::nullopt;
    }
    void DrawStandardMenuPrompt(SpriteBatch& spriteBatch, int endX, int y, ActionPromptType prompt,
                                std::string_view text, std::optional<Point> mousePosition) override {
        UIManager::Instance().DrawStandardMenuPrompt(spriteBatch, endX, y, prompt, text, mousePosition);
    }
};

}  // namespace

SlideshowServices& SlideshowServices::Game() {
    // Built on the first call and shared by all callers until the program ends.
    static GameSlideshowServices services;
    return services;
}

}  // namespace qv
