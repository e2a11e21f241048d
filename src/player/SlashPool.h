// The player's two rings of short-lived sword effects: the slash arcs and the ground-pound waves. Ten slots each,
// filled at construction and never grown. Here are their slots and the emptying done at every room entry;
// starting, updating and drawing effects belong with the sword attacks.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "player/SlashModel.h"

namespace qv {

struct Slash {
    const SlashModel* Model = nullptr;
    float Rotation = 0;  // radians
    float CurrentFrameTime = 0;
    int32_t CurrentFrame = 0;
    SpriteEffects Orientation = SpriteEffects::None;
};

class SlashPool {
public:
    static constexpr int32_t Size = 10;

    int32_t Count() const { return _activeSlashes; }
    void Clear() { _activeSlashes = 0; }  // the start stays: the next effect fills the slot at the start

private:
    std::array<Slash, Size> _slashes{};
    int32_t _activeSlashes = 0;
    int32_t _startSlash = 0;
};

struct PoundSlash {
    static constexpr float ColliderRadius = 10;
    static constexpr float _particleTime = 0.1f;

    float _currentFrameTime = 0;
    int32_t _currentFrame = 0;
    float _currentParticleTime = 0;
    SpriteEffects _orientation = SpriteEffects::None;  // None travels left, FlipHorizontally right
    Vector2 _position;
    uint32_t _poundId = 0;
    const SlashModel* _model = nullptr;
    float _startX = 0;
};

class PoundSlashPool {
public:
    static constexpr int32_t Size = 10;

    int32_t Count() const { return _activePoundSlashes; }
    void Clear() { _activePoundSlashes = 0; }

private:
    std::array<PoundSlash, Size> _poundSlashes{};
    int32_t _activePoundSlashes = 0;
    int32_t _startPoundSlash = 0;
};

}  // namespace qv
