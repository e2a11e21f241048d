// What the slideshows take from the rest of the game besides textures, fonts and texts: the sounds they start
// and let fade, the player's device (its inputs and its pointer) and the standard menu prompt. Game() is the
// real game's; tests bring a recording double.
#pragma once

#include <optional>
#include <string_view>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "platform/MathTypes.h"
#include "ui/ActionPromptType.h"

namespace qv {

class SpriteBatch;
class IOutroInputReceiver;

class SlideshowServices {
public:
    virtual ~SlideshowServices() = default;

    virtual EventInstance Play(SoundEvent evt) = 0;   // empty when nothing played
    virtual void FadeOut(EventInstance instance) = 0;  // lets a live instance fade out; nothing for an empty one
    // The device's outro step (Proceed once per fresh confirm or back press); nothing before engagement.
    virtual void HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) = 0;
    virtual std::optional<Point> PointerPosition() const = 0;  // canvas pixels; none without a pointer
    // The standard menu prompt, right end at endX, top at y; the slideshows ignore what it reports.
    virtual void DrawStandardMenuPrompt(SpriteBatch& spriteBatch, int endX, int y, ActionPromptType prompt,
                                        std::string_view text, std::optional<Point> mousePosition) = 0;

    static SlideshowServices& Game();
};

}  // namespace qv
