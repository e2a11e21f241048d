// The step's feedback and music timers, the special gauge's own recharge and the weather. Timers count in
// place in float seconds; a timer runs while it is above 0 and may end slightly below it.
#include <algorithm>

#include "app/EasingHelper.h"
#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

// Frames 0 and 1 run on the scaled clock so that a hit shows at once even as the hit-stop starts; frames 2
// to 6 hold with the world.
void WorldManager::UpdateHitSprite(float frozenTime, float scaledTime) {
    if (_currentHitFeedbackFrame < 0) return;
    _currentHitFeedbackFrameTime += _currentHitFeedbackFrame < 2 ? scaledTime : frozenTime;
    if (_currentHitFeedbackFrameTime < _hitFeedbackFrameTime) return;
    _currentHitFeedbackFrameTime -= _hitFeedbackFrameTime;
    if (++_currentHitFeedbackFrame >= _hitFeedbackFrameCount) _currentHitFeedbackFrame = -1;
}

// The music's hit parameter: a 0.1 s rise, 0.2 s held, a 1 s release, over the time left t.
void WorldManager::UpdateHitEnvelope(float scaledTime) {
    if (_currentHitFeebackSoundTime <= 0) return;
    _currentHitFeebackSoundTime -= scaledTime;
    const float t = _currentHitFeebackSoundTime;
    float value = 0;
    if (t > _hitFeedbackSoundStayTime + _hitFeedbackSoundReleaseTime)
        value = 1 - ((t - _hitFeedbackSoundStayTime) - _hitFeedbackSoundReleaseTime) / _hitFeedbackSoundAttackTime;
    else if (t > _hitFeedbackSoundReleaseTime)
        value = 1;
    else if (t > 0)
        value = t / _hitFeedbackSoundReleaseTime;
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == _currentMusicGetHitValue) return;
    _currentMusicGetHitValue = value;
    _links.Sound->SetMusicGetHit(value);
}

void WorldManager::UpdateAmbienceFade(float scaledTime) {
    if (_currentAmbienceFadeTime <= 0) return;
    _currentAmbienceFadeTime -= scaledTime;
    if (_currentAmbienceFadeTime < 0) {
        _currentAmbienceFadeTime = 0;
        _links.Sound->SetMusicAmbience(_targetAmbience);
        _previousAmbience = _targetAmbience;
        return;
    }
    const float progress = 1 - _currentAmbienceFadeTime * (1 / _ambienceFadeTime);
    _links.Sound->SetMusicAmbience(
        EasingHelper::Linear::In(progress, _previousAmbience, _targetAmbience - _previousAmbience, 1));
}

// The hub's roots layer fades in after a dive into the roots and out after a dive back up.
void WorldManager::UpdateRootMusicFade(float scaledTime) {
    if (_currentMusicRootTime >= _musicRootTime) return;
    _currentMusicRootTime = std::min(_currentMusicRootTime + scaledTime, _musicRootTime);
    const float up = std::clamp(_currentMusicRootTime / _musicRootTime, 0.0f, 1.0f);
    _links.Sound->SetMusicRoot(_musicRootUp ? up : 1 - up);
}

void WorldManager::UpdateSpecialPrompt(float scaledTime) {
    _currentSpecialPromptFrameTime += scaledTime;
    if (_currentSpecialPromptFrameTime < _specialPromptFrameTime) return;
    _currentSpecialPromptFrameTime -= _specialPromptFrameTime;
    _currentSpecialPromptFrame = (_currentSpecialPromptFrame + 1) % int(_specialPromptY.size());
}

void WorldManager::UpdateFusionCore(bool isRoomCleared, float frozenTime) {
    GameStates& states = *_services.States;
    if (isRoomCleared || !states.HasFusionCore()) return;
    _currentFusionCoreTime += frozenTime;
    const float period = GameSettings::FusionCoreTime;
    if (!(period > 0)) return;  // a period of 0 would never stop paying out
    while (_currentFusionCoreTime >= period) {
        _currentFusionCoreTime -= period;
        states.AddFury(GameSettings::FusionCoreBonus);
    }
}

// The gauge fills by itself over D seconds. The FuryCooldown particle is started when the time left falls to
// its own life, so that it ends as the gauge fills; FuryCooldown2 and a sound mark the gauge becoming full.
void WorldManager::RechargeSpecialGauge(float frozenTime) {
    GameStates& states = *_services.States;
    ParticlePoolSeam& pool = _links.Particles->CommonPool();
    const float fullTime = GameSettings::SpecialRechargeTime * states.SpecialCooldownModifier();
    const float full = states.PlayerSpecialFull();
    float progress = states.PlayerSpecialProgress();
    auto becameFull = [&] {
        pool.Add(ParticleType::FuryCooldown2, _player->Position(), 0, SpriteEffects::None, false, 0, 0);
        _links.Sound->Play(SoundEvent::PlayerFuryRecharged);
    };
    // Enough cooldown bonus leaves no time to wait at all: the gauge is full at once, never divided by zero.
    if (!(fullTime > 0)) {
        if (progress >= full) return;
        states.SetPlayerSpecialProgress(full);
        becameFull();
        return;
    }
    const float before = progress / full * fullTime;
    progress = progress + (1 / fullTime) * full * frozenTime;
    states.SetPlayerSpecialProgress(progress);
    const float after = progress / full * fullTime;
    const float particleLife = _links.ParticleCatalog->PlannedTTL(ParticleType::FuryCooldown);
    if (particleLife >= fullTime - after && particleLife < fullTime - before)
        pool.Add(ParticleType::FuryCooldown, *_player, Vector2::Zero(), 0, SpriteEffects::None, 0);
    else if (after >= fullTime && before < fullTime)
        becameFull();
}

void WorldManager::UpdateWeather(const qv::Room& room, float frozenTime) {
    const int tileset = _services.States->Tileset();
    if (tileset == SnowTileset) {
        _currentSnowParticleTime += frozenTime;
        while (_currentSnowParticleTime >= _snowParticleTime) {
            _currentSnowParticleTime -= _snowParticleTime;
            SpawnSnowParticle();
        }
    }
    if (tileset == HubTileset && room.Id() != 0) {
        _currentBubbleParticleTime += frozenTime;
        while (_currentBubbleParticleTime >= _bubbleParticleTime) {
            _currentBubbleParticleTime -= _bubbleParticleTime;
            SpawnBubbleParticle();
        }
    }
}

// Flakes drift down within 30 degrees of the vertical (240 to 300 degrees, y pointing down the screen).
void WorldManager::SpawnSnowParticle() {
    Randomizer& random = *_services.Random;
    const float x = float(random.Next(PlayFieldWidth));
    const float y = float(random.Next(PlayFieldHeight));
    const float angle = 4 * MathHelper::PI / 3 + (MathHelper::PI / 3) * random.NextFloat();
    const Vector2 velocity = Vector2(MathHelper::Cos(angle), -MathHelper::Sin(angle)) * _snowParticleSpeed;
    const float life = 1.5f + 1.5f * random.NextFloat();
    _links.Particles->EnvironmentPool().Add(ParticleType::SnowFlake, Vector2(x, y), velocity, false, 0,
                                            SpriteEffects::None, life);
}

void WorldManager::SpawnBubbleParticle() {
    Randomizer& random = *_services.Random;
    const float x = float(random.Next(PlayFieldWidth));
    const float y = float(random.Next(PlayFieldHeight));
    const Vector2 velocity(0, -9.6f + 0.7f * random.NextFloat());
    const SpriteEffects flip = random.NextBool() ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
    _links.Particles->HairPool().Add(ParticleType::RootBubble, Vector2(x, y), velocity, false, 0, flip, 0);
}

}  // namespace qv
