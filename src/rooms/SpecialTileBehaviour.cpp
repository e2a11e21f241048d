// How a special-tile object reacts to touches and damage, advances each room step, and what it shows.
#include <algorithm>

#include "app/MathHelper.h"
#include "rooms/SpecialTileProperties.h"

namespace qv {

namespace {

bool IsHubBell(SoundEvent sound) { return sound >= SoundEvent::HubBell1 && sound <= SoundEvent::HubBell18; }

float BellImpact(CollisionAttackType attack) {
    switch (attack) {
        case CollisionAttackType::CloseRangeOther: return 0.4f;
        case CollisionAttackType::CloseRangeSlash:
        case CollisionAttackType::CloseRangeSmash: return 1.0f;
        default: return 0.6f;
    }
}

// Frame arithmetic on stored counts and sizes of any value: in 64 bits, then held to the int32 range, so that a far
// frame stays far (and draws nothing) instead of wrapping onto a tile it never named.
int32_t Held(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The tile offset of a frame index (a sum of stored counts) in an object `width` tiles wide (at least 1): a product
// of two int32 values, which 64 bits hold.
int32_t TileOffset(int64_t frameIndex, int32_t width) { return Held(int64_t(Held(frameIndex)) * width); }

}  // namespace

void SpecialTileProperties::Touch(Vector2 objectCenter, CollisionAttackType fromAttack) {
    if (!_isBellEnabled) return;
    bool trap = _record.DamageStart >= 0;
    if (trap && !_record.FlippableTrap && fromAttack != CollisionAttackType::None) return;
    if (trap && !_trapEnabled) return;
    if (trap && fromAttack == CollisionAttackType::NoneEnemy) return;
    if (_record.FlippableTrap && _record.FlippableTime > 0 && fromAttack == CollisionAttackType::CloseRangeSmash)
        _currentDisableTrapTime = _record.FlippableTime;
    if (_record.ReactToTouch && _currentTouchDuration <= 0) StartTouchReaction(objectCenter, fromAttack);
}

void SpecialTileProperties::StartTouchReaction(Vector2 objectCenter, CollisionAttackType fromAttack) {
    if (_record.LoopOnTouch) {
        _waitTime = _currentWaitTime = 0;
        _currentFrame = 0;
        _currentFrameTime = 0;
        _currentTouchDuration = _record.ReactFrameTime * float(_record.FrameCount);
        if (_record.TouchFrameCount > 0) {
            _currentFrame = TileOffset(_record.FrameCount, _record.ObjectWidth);
            _currentTouchDuration = _record.ReactFrameTime * float(_record.TouchFrameCount);
        }
    } else {
        _currentTouchDuration = _touchDuration;
    }
    ITileSound& sound = *_services->Sound;
    if (fromAttack == CollisionAttackType::None && _record.AttackSound != SoundEvent::None) {
        sound.Play(_record.AttackSound);
        return;
    }
    EventInstance instance = sound.Play(_record.ChargeSound);
    if (IsHubBell(_record.ChargeSound)) sound.SetHubBellImpact(instance, BellImpact(fromAttack));
    if (_record.TouchParticle >= 0)
        _services->CommonParticles->Add(_record.TouchParticle, objectCenter, _record.TouchParticleRotation);
}

bool SpecialTileProperties::TakeDamage(float damage, uint32_t attackId, Vector2 objectCenter, bool isLaser) {
    if (_hp <= 0) return false;
    if (isLaser) {
        if (_currentLaserHitCooldown > 0) return false;
        _currentLaserHitCooldown += _laserHitCooldown;
    }
    if (attackId != 0) {
        if (attackId == _lastAttackId) return false;  // one attack hurts once
        _lastAttackId = attackId;
    }
    Blink();
    _hp -= damage;
    if (_hp > 0) return false;
    if (_record.DestroyParticle >= 0) _services->CommonParticles->Add(_record.DestroyParticle, objectCenter, 0.0f);
    if (_weapon) _weapon->CancelAttack();
    _services->Sound->Play(_record.DestroySound);
    _waitTime = _currentWaitTime = 0;
    _currentFrame = 0;
    _currentFrameTime = 0;
    return true;
}

void SpecialTileProperties::Blink() {
    if (_currentTimeBeforeNextBlink > 0) return;
    _currentTimeBeforeNextBlink = _timeBeforeNextBlink;
    _currentHitBlinkTime = _hitBlinkTime;
}

void SpecialTileProperties::ResetAnimation() {
    _currentFrame = _record.InitialFrame;
    _currentFrameTime = _currentTouchDuration = _currentIdleParticleTime = 0;
    DrawPause();
    StopSounds();
    _maintainSoundInstance = _services->Sound->Play(_record.MaintainSound);
    if (_record.RampSound) {
        _currentRamp = 0;
        _services->Sound->SetRamp(_maintainSoundInstance, 0.0f);
    }
}

void SpecialTileProperties::StopSounds() {
    if (_services->Sound->IsValid(_maintainSoundInstance)) _services->Sound->Stop(_maintainSoundInstance, false);
    _maintainSoundInstance.ClearHandle();
}

int32_t SpecialTileProperties::Frame() const {
    if (!_isBellEnabled || IsDestroyed()) return -1;
    if (_currentHitBlinkTime > 0 || (_record.FlippableTrap && !_trapEnabled))  // the alternate image, rows on
        return Held(int64_t(_currentFrame) + int64_t(_record.TilesPerRow) * _record.ObjectHeight);
    return _currentFrame;
}

bool SpecialTileProperties::IsHarmful() const {
    // A destroyed trap is rubble: it never hurts, whatever its arming says.
    if (!_trapEnabled || IsDestroyed()) return false;
    int32_t f = FrameIndex();
    return _record.DamageStart <= f && f <= _record.DamageEnd;
}

void SpecialTileProperties::Update(float gameTime, bool isRoomCleared, Vector2 objectCenter, bool updateTickTock) {
    // Every tile of the object calls this in one room update; only the first call of the update counts.
    if (updateTickTock == _updateTickTock) return;
    _updateTickTock = updateTickTock;
    if (!_isBellEnabled) return;

    float frameTime = _record.FrameTime;
    int64_t frameCount = _record.FrameCount;
    if (_currentTouchDuration > 0) {
        _currentTouchDuration -= gameTime;
        frameTime = _record.ReactFrameTime;
        if (_record.TouchFrameCount > 0) frameCount += _record.TouchFrameCount;
    }

    // Armed while the battle runs. A destroyed object is never armed: it must neither hurt nor fire.
    bool wasArmed = _trapEnabled;
    _trapEnabled = !isRoomCleared && !IsDestroyed();
    UpdateFlippable(gameTime, objectCenter);
    if (_record.FlippableTrap && _trapEnabled != wasArmed) Touch(objectCenter, CollisionAttackType::None);

    _targetRamp = 0;
    if (_weapon) UpdateTurret(gameTime, frameTime, objectCenter);
    else UpdateAnimation(gameTime, frameTime, frameCount);
    UpdateParticles(gameTime, objectCenter);
    UpdateBlinks(gameTime);
    if (_currentLaserHitCooldown > 0) _currentLaserHitCooldown -= gameTime;
    UpdateRamp(gameTime);
    if (!_trapEnabled && _services->Sound->IsValid(_maintainSoundInstance) && _currentRamp == 0) StopSounds();
}

void SpecialTileProperties::UpdateFlippable(float gameTime, Vector2 objectCenter) {
    if (_currentDisableTrapTime <= 0) return;
    float before = _currentDisableTrapTime;
    _currentDisableTrapTime -= gameTime;
    auto crosses = [&](float mark) { return before > mark && _currentDisableTrapTime <= mark; };
    // The warning reaction before the trap comes back; Touch itself ignores a trap the room has disarmed.
    if (crosses(2 * _enablingTrapBlinkTime) || crosses(_enablingTrapBlinkTime))
        Touch(objectCenter, CollisionAttackType::None);
    _trapEnabled = false;
}

void SpecialTileProperties::UpdateAnimation(float gameTime, float frameTime, int64_t frameCount) {
    if (_waitTime > 0 && _currentWaitTime > 0) {
        _currentWaitTime -= gameTime;
        if (_currentWaitTime <= 0) _services->Sound->Play(_record.ChargeSound);
        return;
    }
    if (frameTime <= 0) return;
    _currentFrameTime += gameTime;
    if (_currentFrameTime < frameTime) return;
    _currentFrameTime -= frameTime;
    Advance();
    const int64_t strip = frameCount * _record.ObjectWidth;  // below 2^32 × 2^31: no overflow
    if (strip > 0) _currentFrame = int32_t(_currentFrame % strip);
    int32_t f = FrameIndex();
    if (f == _record.DamageStart) _services->Sound->Play(_record.AttackSound);
    if (f == _record.CooldownSoundFrame) _services->Sound->Play(_record.CooldownSound);
    if (f == 0) DrawPause();  // a cycle ended
}

// A strip with nothing to wrap on (no frames while touched, a turret without blinking or cooldown frames) runs
// on; the counter stops at the int32 limit rather than wrapping.
void SpecialTileProperties::Advance() {
    _currentFrame = int32_t(std::min<int64_t>(int64_t(_currentFrame) + _record.ObjectWidth, INT32_MAX));
}

void SpecialTileProperties::JumpToFrame(int64_t frameIndex) {
    _currentFrame = TileOffset(frameIndex, _record.ObjectWidth);
    _currentFrameTime = 0;
}

void SpecialTileProperties::UpdateTurret(float gameTime, float frameTime, Vector2 objectCenter) {
    const SpecialTileRecord& r = _record;
    // The phases' bounds, in frames; sums of five int32 stay far inside 64 bits.
    const int64_t charge = r.WeaponIdleFrames, blinking = charge + r.WeaponChargeFrames,
                  firingStart = blinking + r.WeaponChargeBlinkingFrames, cooldown = firingStart + r.WeaponFiringFrames,
                  end = cooldown + r.WeaponCooldownFrames;
    ITileSound& sound = *_services->Sound;
    bool firing = false;
    if (_currentWeaponAttackTime > 0) {
        float before = _currentWeaponAttackTime;
        _currentWeaponAttackTime -= gameTime;
        if (before >= r.WeaponChargeTime && _currentWeaponAttackTime <= r.WeaponChargeTime) {
            sound.Play(r.ChargeSound);
            JumpToFrame(charge);
        }
        if (_currentWeaponAttackTime <= 0) {
            firing = true;
            _currentWeaponMaintainTime = r.WeaponMaintainTime + _currentWeaponAttackTime;  // overshoot carried
            sound.Play(r.AttackSound);
            JumpToFrame(firingStart);
        }
    } else if (_currentWeaponMaintainTime > 0) {
        _currentWeaponMaintainTime -= gameTime;
        firing = true;
        if (_currentWeaponMaintainTime <= 0) {
            _currentWeaponAttackTime = r.WeaponAttackTime + _currentWeaponMaintainTime;
            sound.Play(r.CooldownSound);
            JumpToFrame(cooldown);
        }
    } else if (!_weapon->IsFiring()) {
        _currentWeaponAttackTime = r.WeaponAttackTime;
        sound.Play(r.CooldownSound);
        JumpToFrame(cooldown);
    }
    if (!_trapEnabled) firing = false;
    if (firing) _targetRamp = 1;
    Vector2 direction(MathHelper::Cos(r.WeaponRotation), MathHelper::Sin(r.WeaponRotation));
    _weapon->Update(firing, objectCenter, objectCenter, direction, _services->PlayerPosition(), gameTime);

    _currentFrameTime += gameTime;
    if (_currentFrameTime < frameTime) return;
    _currentFrameTime -= frameTime;
    Advance();
    int32_t f = FrameIndex();
    if (f == charge) _currentFrame = 0;  // idle loops
    else if (f == firingStart) _currentFrame = TileOffset(blinking, r.ObjectWidth);  // charge blinking loops
    else if (f == cooldown) _currentFrame = TileOffset(firingStart, r.ObjectWidth);  // firing loops
    else if (f == end) _currentFrame = 0;  // cooldown ends
}

void SpecialTileProperties::UpdateParticles(float gameTime, Vector2 objectCenter) {
    const SpecialTileRecord& r = _record;
    int32_t f = FrameIndex();
    const int64_t idleEnd = r.WeaponIdleFrames,
                  firingEnd = idleEnd + r.WeaponChargeFrames + r.WeaponChargeBlinkingFrames + r.WeaponFiringFrames;
    bool idle = r.FlippableTrap ? _trapEnabled : (!_weapon || f < idleEnd || !_trapEnabled);
    if (r.IdleParticle >= 0 && idle) {
        _currentIdleParticleTime += gameTime;
        if (_currentIdleParticleTime >= r.IdleParticleTime) {
            _currentIdleParticleTime -= r.IdleParticleTime;
            _services->CommonParticles->Add(r.IdleParticle, objectCenter, r.IdleParticleRotation);
        }
    }
    bool charging = _weapon ? (idleEnd <= f && f < firingEnd) : (r.DamageStart <= f && f <= r.DamageEnd);
    if (r.ChargeParticle >= 0 && _trapEnabled && charging) {
        _targetRamp = std::max(_targetRamp, 0.5f);
        _currentChargeParticleTime += gameTime;
        if (_currentChargeParticleTime >= r.ChargeParticleTime) {
            _currentChargeParticleTime -= r.ChargeParticleTime;
            _services->CommonParticles->Add(r.ChargeParticle, objectCenter, r.ChargeParticleRotation);
        }
    }
}

void SpecialTileProperties::UpdateBlinks(float gameTime) {
    if (_currentHitBlinkTime > 0) _currentHitBlinkTime -= gameTime;
    if (_currentTimeBeforeNextBlink > 0) _currentTimeBeforeNextBlink -= gameTime;
    // A hurt destructible blinks, faster the more it is damaged.
    if (_record.BaseHP > 0 && _hp > 0 && _hp < _record.BaseHP) {
        _autoBlinkTime = (_hp / _record.BaseHP) * _maxAutoBlinkTime;
        _currentAutoBlinkTime += gameTime;
        if (_currentAutoBlinkTime >= _autoBlinkTime) {
            _currentAutoBlinkTime -= _autoBlinkTime;
            Blink();
        }
    }
}

void SpecialTileProperties::UpdateRamp(float gameTime) {
    if (!_record.RampSound || _currentRamp == _targetRamp) return;
    float step = gameTime / _rampSpeed;  // may overshoot the target; the clamp keeps it in range
    _currentRamp += _currentRamp < _targetRamp ? step : -step;
    _currentRamp = MathHelper::Clamp(_currentRamp, 0.0f, 1.0f);
    _services->Sound->SetRamp(_maintainSoundInstance, _currentRamp);
}

}  // namespace qv
