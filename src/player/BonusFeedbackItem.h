// One bonus icon rising over the player's head after a pickup: the icon and its number fade in, rise, rest,
// blink for their last 0.75 s and go at 2.5 s.
#pragma once

#include <cstdint>

#include "platform/MathTypes.h"
#include "player/BonusFeedbackType.h"

namespace qv {

class GameStates;
class InterfaceAtlas;
class SpriteBatch;
class Texture2D;

class BonusFeedbackItem {
public:
    static constexpr float _totalDuration = 2.5f;
    static constexpr float _yellowTime = 0.1f;  // fading in
    static constexpr float _whiteTime = 0.1f;   // rising
    static constexpr float _totalBlink = 0.75f;
    static constexpr float _blinkTime = 0.1f;
    static constexpr float RiseHeight = 32;  // reached at the end of the rise
    static constexpr float RestHeight = 28;  // where it settles
    static constexpr int RowSpacing = 9;     // older icons stand this much higher per place

    BonusFeedbackItem() = default;
    // The number shown is read from the run's values at the moment of the pickup.
    BonusFeedbackItem(BonusFeedbackType type, const GameStates& state);

    bool Update(float gameTime);  // true once the icon has had its time
    void Draw(SpriteBatch& spriteBatch, const Texture2D& texture, const InterfaceAtlas& atlas, Vector2 playerPosition,
              Vector2 scenePosition, int index) const;

    BonusFeedbackType Type() const { return _type; }
    int32_t Value1() const { return _value1; }
    int32_t Value2() const { return _value2; }
    float CurrentTime() const { return _currentTime; }
    bool Blinking() const { return _blinking; }

private:
    BonusFeedbackType _type = BonusFeedbackType::Count;
    int32_t _value1 = 0;
    int32_t _value2 = -1;
    float _currentTime = 0;
    float _currentBlinkTime = 0;
    bool _blinking = false;
};

}  // namespace qv
