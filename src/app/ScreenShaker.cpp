/*
 * Turns shake requests into a per-channel offset that fades with time. ShakeScreen checks a
 * request against the player's setting and the channel's current force, then stores its force,
 * duration and direction. Update ages the channels and draws their next offsets, which the index
 * operator and At hand out. A finished channel drops its force to zero, so that even a weak
 * request can take it over.
 */
#include "app/ScreenShaker.h"

#include <utility>

namespace qv {

ScreenShaker& ScreenShaker::Instance() {
    static ScreenShaker instance;
    return instance;
}

ScreenShaker::ScreenShaker(Randomizer& random) : _random(random) { Reset(); }

void ScreenShaker::SetScreenshakeSource(std::function<ScreenShakeSettingType()> source) {
    _screenshakeSource = std::move(source);
}

ScreenShakeSettingType ScreenShaker::Setting() const {
    return _screenshakeSource ? _screenshakeSource() : ScreenShakeSettingType::Enabled;
}

void ScreenShaker::Reset() {
    for (int i = 0; i < _channelCount; ++i) {
        _shakeTime[i] = _mediumDuration;
        _currentShakeTime[i] = 0.0f;
        _shakeFore[i] = 0.0f;
        _currentShake[i] = Vector2::Zero();
        _shakeDirection[i] = Vector2::Zero();
    }
}

void ScreenShaker::ShakeScreen(ScreenShakeForce shakeForce, ScreenShakeDuration shakeDuration,
                               ScreenShakeType type, Vector2 direction, const void* shakedObject) {
    if (shakeForce == ScreenShakeForce::None || shakeDuration == ScreenShakeDuration::None) return;
    int i = static_cast<int>(type);
    if (i < 0 || i >= _channelCount) return;
    ScreenShakeSettingType setting = Setting();
    // The preference only calms the pictures; interface elements shake whatever it says.
    bool scene = type == ScreenShakeType::GameplayScene || type == ScreenShakeType::EntireScreen;
    if (scene && setting == ScreenShakeSettingType::Disabled) return;

    float force = shakeForce == ScreenShakeForce::SmallForce ? _smallForce : _mediumForce;
    float duration = shakeDuration == ScreenShakeDuration::ShortDuration ? _shortDuration : _mediumDuration;
    // Doubled before the comparison below, so a small force competes as 6 and a medium one as 25.
    if (setting == ScreenShakeSettingType::Ruskfeld) {
        force *= 2.0f;
        duration *= 2.0f;
    }
    // An equal force passes and restarts the shake from zero elapsed time.
    if (force < _shakeFore[i]) return;  // a weaker request never cuts a stronger shake short

    _shakeFore[i] = force;
    _shakeTime[i] = duration;
    _currentShakeTime[i] = 0.0f;
    _currentShake[i] = Vector2::Zero();
    // Zero is kept as it is: it has no length to normalize by, and it selects the two-axis shake
    // in UpdateChannel.
    _shakeDirection[i] = direction == Vector2::Zero() ? Vector2::Zero() : Vector2::Normalize(direction);
    _shakedObject = shakedObject;
}

void ScreenShaker::Update(float gameTime) {
    for (int i = 0; i < _channelCount; ++i) UpdateChannel(i, gameTime);
}

void ScreenShaker::UpdateChannel(int i, float gameTime) {
    // Tested before the time advances, so the step that crosses the end still yields an offset and
    // the next one clears it.
    if (!(_shakeTime[i] > _currentShakeTime[i])) {
        _shakeFore[i] = 0.0f;
        _currentShake[i] = Vector2::Zero();
        return;
    }
    _currentShakeTime[i] += gameTime;
    float r = _currentShakeTime[i] / _shakeTime[i];
    // Falls off quadratically to 0 at the end; on the last step r may pass 1 and the amplitude turn negative.
    float a = (1.0f - r * r) * _shakeFore[i];
    // A fresh random offset each step, drawn even at zero amplitude: the draws shift the shared sequence.
    if (_shakeDirection[i] == Vector2::Zero()) {
        // The draw less 0.5 lies in [-0.5, 0.5]: at an amplitude of 12.5 each axis moves by at
        // most 6.25 pixels.
        _currentShake[i].X = (_random.NextFloat() - 0.5f) * a;
        _currentShake[i].Y = (_random.NextFloat() - 0.5f) * a;
    } else {
        // A single draw scales both axes, which keeps the offset on the requested line, to either
        // side.
        _currentShake[i] = _shakeDirection[i] * (_random.NextFloat() - 0.5f) * a;
    }
}

Vector2 ScreenShaker::operator[](int i) const {
    return i >= 0 && i < _channelCount ? _currentShake[i] : Vector2::Zero();
}

Vector2 ScreenShaker::At(int i, const void* shakedObject) const {
    return shakedObject == _shakedObject ? (*this)[i] : Vector2::Zero();
}

}  // namespace qv
