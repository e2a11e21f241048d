/*
 * Moves and draws a single pick-up through its phases. Init() sets it up for a new flight, then
 * Update() is called once a frame until it returns true. The pick-up first spreads from its
 * origin, a skill point next plays its animation in place, and after that it homes in on the
 * player. Empty coins end with the spread. Draw() only reads the state Update() leaves.
 */
#include "drops/Money.h"

#include <algorithm>

#include "app/EasingHelper.h"
#include "app/Randomizer.h"
#include "drops/DropLinks.h"
#include "drops/MoneyManager.h"
#include "platform/Graphics.h"

namespace qv {

// Objects are reused, so whatever an earlier flight changed has to be reset here.
void Money::Init(int type, Vector2 position, Vector2 direction, Randomizer& random) {
    // Keeps the type a valid index for Value().
    _type = std::clamp(type, 0, MoneyManager::MaxMoneyValue);
    _currentPosition = _basePosition = position;
    _direction = direction * (random.NextFloat() * 0.45f + 0.75f);
    _currentTime = 0;
    _currentFrame = 0;
    _frames = MoneyManager::GetFrame(_type);
    _expandTime = random.NextFloat() * 0.3f + 0.3f;
    _trackingSpeed = 0;
    _currentAnimTime = 0;
    _trailOffset = Vector2::Zero();
    _expandDistance = IsSkillPoint() ? _skillExpandDistance : _baseExpandDistance;
}

int Money::Value() const { return MoneyManager::MoneyValue[size_t(_type)]; }

bool Money::Update(float gameTime, Vector2 playerPosition, IDropFeedback& feedback) {
    const int frameCount = int(_frames.size());
    if (IsSpreading()) {
        _currentTime += gameTime;
        // An empty coin only shows the burst: it is gone where its spread ends, wherever the player is.
        if (_currentTime >= _expandTime) {
            _currentTime = _expandTime;
            if (_type == 0) return true;
        }
        // Eases out: fast at first, then slowing. The time was capped above, so the last step
        // lands exactly on the full distance.
        const float eased = EasingHelper::Quart::Out(_currentTime, 0.0f, _expandDistance, _expandTime);
        _currentPosition = _basePosition + _direction * eased;
        if (!IsSkillPoint() && frameCount > 2) {
            // The last frame is the trail's, so a spinning coin never shows it.
            _currentAnimTime += gameTime;
            while (_currentAnimTime >= _animFrameTime) {
                _currentAnimTime -= _animFrameTime;
                _currentFrame = (_currentFrame + 1) % (frameCount - 1);
            }
        }
        return false;
    }
    // A skill point stays put until its last frame is reached, and homes in only from the next
    // update.
    if (IsSkillPoint() && _currentFrame < frameCount - 1) {
        _currentAnimTime += gameTime;
        while (_currentAnimTime >= _animFrameTime && _currentFrame < frameCount - 1) {
            _currentAnimTime -= _animFrameTime;
            ++_currentFrame;
        }
        return false;
    }
    Vector2 toPlayer = playerPosition - _currentPosition;
    // A zero vector has no direction to normalise, so a pick-up exactly on the player keeps it.
    if (toPlayer != Vector2::Zero()) toPlayer = Vector2::Normalize(toPlayer);
    // Starting from rest, the top speed of 400 is reached after half a second.
    _trackingSpeed = std::min(_trackingSpeed + gameTime * _trackingAcceleration, _maxSpeed);
    _currentPosition += toPlayer * _trackingSpeed * gameTime;
    // The negative maximum puts the trail behind the coin: 2.5 units at speed 100, the full 5 from
    // speed 200 on.
    _trailOffset = toPlayer * std::min(_trackingSpeed / 200.0f, 1.0f) * float(_maxTrailOffset);
    _currentFrame = IsSkillPoint() ? std::max(frameCount - 1, 0) : 0;
    // Compares squares to spare a root; 100 means a reach of 10 units.
    if (Vector2::DistanceSquared(playerPosition, _currentPosition) > _lootRangeSquared) return false;
    if (IsSkillPoint()) {
        feedback.Play(SoundEvent::PlayerCollectSkillPoint);
        feedback.AddParticle(ParticleType::SkillPoint, _currentPosition);
    } else {
        feedback.Play(SoundEvent::PlayerCollectBlood);
    }
    return true;
}

void Money::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, const Texture2D& texture) const {
    if (_frames.empty()) return;
    const Rectangle r = _frames[size_t(std::clamp(_currentFrame, 0, int(_frames.size()) - 1))];
    const Vector2 p(float(int(_currentPosition.X + scenePosition.X - float(r.Width / 2))),
                    float(int(_currentPosition.Y + scenePosition.Y - float(r.Height / 2))));
    // Drawn before the coin so that the coin covers it.
    if (!IsSkillPoint() && _frames.size() >= 3 && !IsSpreading()) {
        const Vector2 trail(float(int(_trailOffset.X)), float(int(_trailOffset.Y)));
        spriteBatch.Draw(texture, p + trail, _frames.back(), Color::White());
    }
    spriteBatch.Draw(texture, p, r, Color::White());
}

}  // namespace qv
