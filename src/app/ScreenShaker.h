// Screen shake: seven independent channels (the play field, the whole screen and five interface elements).
// Gameplay and interface code start shakes, the world manager advances them once per step with the
// hit-stop time, and drawing code adds each channel's offset to what it draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "app/Randomizer.h"
#include "platform/MathTypes.h"
#include "state/PreferenceTypes.h"

namespace qv {

enum class ScreenShakeType : int32_t {
    GameplayScene = 0, EntireScreen, LifeBar, Money, SkillPoints, SkillDescription, BossLifeBar, Count
};
enum class ScreenShakeForce : int32_t { None = 0, SmallForce, MediumForce };
enum class ScreenShakeDuration : int32_t { None = 0, ShortDuration, MediumDuration };

class ScreenShaker {
public:
    static ScreenShaker& Instance();  // created on first use; game thread only

    // Every step of every running channel draws from `random`: the draws are part of the game's one sequence.
    explicit ScreenShaker(Randomizer& random = Randomizer::Instance());

    // Where the player's screen-shake preference is read, at each request. Until set, shakes are Enabled.
    void SetScreenshakeSource(std::function<ScreenShakeSettingType()> source);

    // direction zero means a free shake in both axes; shakedObject (not owned) may be null.
    void ShakeScreen(ScreenShakeForce shakeForce, ScreenShakeDuration shakeDuration, ScreenShakeType type,
                     Vector2 direction, const void* shakedObject);
    void Reset();                  // every channel idle at zero but primed for 0.5 s of (silent) steps
    void Update(float gameTime);

    Vector2 operator[](int i) const;                     // current offset of channel i
    Vector2 At(int i, const void* shakedObject) const;   // offset only for the last accepted requester

private:
    static constexpr int _channelCount = static_cast<int>(ScreenShakeType::Count);
    static constexpr float _smallForce = 3.0f;     // pixels
    static constexpr float _mediumForce = 12.5f;   // pixels
    static constexpr float _shortDuration = 0.25f; // seconds
    static constexpr float _mediumDuration = 0.5f; // seconds

    ScreenShakeSettingType Setting() const;
    void UpdateChannel(int i, float gameTime);

    Randomizer& _random;
    std::function<ScreenShakeSettingType()> _screenshakeSource;
    std::array<float, _channelCount> _shakeTime{};
    std::array<float, _channelCount> _currentShakeTime{};
    std::array<float, _channelCount> _shakeFore{};
    std::array<Vector2, _channelCount> _currentShake{};
    std::array<Vector2, _channelCount> _shakeDirection{};
    const void* _shakedObject = nullptr;
};

}  // namespace qv
