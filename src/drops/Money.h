// One coin or skill point in flight: it bursts out, spreads, then homes in on the player. Pooled by MoneyPool.
#pragma once

#include <cstdint>
#include <span>

#include "platform/MathTypes.h"

namespace qv {

class IDropFeedback;
class Randomizer;
class SpriteBatch;
class Texture2D;

class Money {
public:
    static constexpr int TextureId = 0;
    static constexpr int BossTypeStart = 4;  // the first coin type that is a skill point

    void Init(int type, Vector2 position, Vector2 direction, Randomizer& random);
    // One frame; true when the pick-up is finished (reached the player, or an empty coin at the end of its spread).
    bool Update(float gameTime, Vector2 playerPosition, IDropFeedback& feedback);
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, const Texture2D& texture) const;
    int Value() const;

    int Type() const { return _type; }
    Vector2 CurrentPosition() const { return _currentPosition; }
    int CurrentFrame() const { return _currentFrame; }
    float TrackingSpeed() const { return _trackingSpeed; }
    Vector2 TrailOffset() const { return _trailOffset; }
    float ExpandTime() const { return _expandTime; }

private:
    static constexpr float _baseExpandDistance = 32.0f;
    static constexpr float _skillExpandDistance = 48.0f;
    static constexpr float _trackingAcceleration = 800.0f;
    static constexpr float _maxSpeed = 400.0f;
    static constexpr float _animFrameTime = 0.1f;
    static constexpr float _lootRangeSquared = 100.0f;
    static constexpr int _maxTrailOffset = -5;

    bool IsSkillPoint() const { return _type >= BossTypeStart; }
    bool IsSpreading() const { return _currentTime < _expandTime; }

    Vector2 _currentPosition;
    Vector2 _basePosition;
    Vector2 _direction;
    int _type = 0;
    int _currentFrame = 0;
    float _currentTime = 0;
    std::span<const Rectangle> _frames;
    float _expandTime = 0;
    float _expandDistance = _baseExpandDistance;
    float _trackingSpeed = 0;
    float _currentAnimTime = 0;
    Vector2 _trailOffset;
};

}  // namespace qv
