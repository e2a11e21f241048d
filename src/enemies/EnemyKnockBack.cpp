// The hit state's share of an enemy's frame step: the three knock-back motions (the enemy's own weapon recoil,
// the player's bullets, the player's sword) with the lethal damage they held back, the fading Extreme Torque
// stack and hit shake, and a mini-boss's death: a shower of coins, then the explosion with the rest of its money.
#include <cmath>
#include <limits>
#include <numbers>

#include "app/EasingHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "enemies/Enemy.h"
#include "projectiles/ParticleType.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int32_t SkillPointMarker = CoinValues[SkillPointCoin];
constexpr int MiniBossSmallExplosions = 6;

// One recoil channel (weapon or bullet): its speed this step, or 0 when it does not run. A recoil that ends
// inside the step moves the enemy only for the share of the step it still ran.
float RecoilSpeed(float& current, float total, float speed, float speedThreshold, float timeThreshold, bool grounded,
                  float dt) {
    if (current <= 0) return 0;
    if (grounded) {
        current = 0;
        return 0;
    }
    const float elapsed = total - current;
    float v = speed - EasingHelper::All::Ease(elapsed, 0, speed, total, EasingHelper::Easing::Quart,
                                              EasingHelper::EasingType::Out);
    if (v <= speedThreshold && elapsed >= timeThreshold) current = 0;
    current -= dt;
    // With no time in the step nothing moves whatever the share; 0 keeps it defined.
    if (current <= 0) v *= dt > 0 ? 1 - (-current) / dt : 0;
    return v;
}

}  // namespace

void Enemy::ApplyDelayedDamage() {
    if (_delayedDamage <= 0) return;  // nothing held back: a wall met is not a hit
    const float damage = _delayedDamage;
    _delayedDamage = 0;
    TakeDamage(damage, _forcedHitPlayerDirection, _delayedDamageType);
}

void Enemy::UpdateKnockBack(float gameTime, Vector2& moveDirection, float& moveSpeed) {
    const float dt = gameTime;
    const bool grounded = _record.IsGrounded;
    const float weaponSpeed = RecoilSpeed(_currentForcedHitWeaponTime, _weaponRecoilTime, _forcedHitWeaponSpeed,
                                          _weaponRecoilSpeedThreshold, _weaponRecoilTimeThreshold, grounded, dt);
    const float bulletSpeed = RecoilSpeed(_currentForcedHitBulletTime, _bulletRecoilTime, _forcedHitBulletSpeed,
                                          _bulletRecoilSpeedThreshold, _bulletRecoilTimeThreshold, grounded, dt);

    float playerSpeed = 0;
    if (_currentForcedHitPlayerTime > 0) {
        if (grounded) {
            // A grounded enemy takes no push; with the push the smash is over, or it would stop choosing moves.
            _currentForcedHitPlayerTime = 0;
            if (_forceHitFromSmash && _currentStunDelay <= 0) SetAnimation(EnemyAnimationState::Idle);
            _forceHitFromSmash = false;
        } else if (_forceHitFromSmash && _skipOneSmashHitForceFrame) {
            _skipOneSmashHitForceFrame = false;  // the smash's own step holds still: the hit-stop shows it
        } else {
            const float t = _record.ForcedHitTimeSmash;
            playerSpeed = _forcedHitPlayerSpeed;
            if (_forceHitFromSmash)
                playerSpeed -= EasingHelper::All::Ease(t - _currentForcedHitPlayerTime, 0, _forcedHitPlayerSpeed, t,
                                                       _record.ForceHitEasingSmash, _record.ForceHitEasingTypeSmash);
            if (_delayedDamage > 0 && _currentForcedHitPlayerTime <= t * DelayedDamageTimeThreshold)
                ApplyDelayedDamage();
            _currentForcedHitPlayerTime -= dt;
            if (_currentForcedHitPlayerTime <= 0 && _forceHitFromSmash) {
                _forceHitFromSmash = false;
                if (_currentStunDelay <= 0 && _animationState == EnemyAnimationState::Smashed)
                    SetAnimation(EnemyAnimationState::Idle);
            }
            if (_currentForcedHitPlayerTime <= 0) playerSpeed *= dt > 0 ? 1 - (-_currentForcedHitPlayerTime) / dt : 0;
        }
    }
    if (_delayedDamage > 0 && _currentForcedHitPlayerTime <= 0 && _currentForcedHitBulletTime <= 0)
        ApplyDelayedDamage();

    if (weaponSpeed != 0 || bulletSpeed != 0 || playerSpeed != 0) {
        Vector2 v = _forcedHitWeaponDirection * weaponSpeed + _forcedHitPlayerDirection * playerSpeed +
                    _forcedHitBulletDirection * bulletSpeed;
        moveSpeed = v.Length();
        if (v != Vector2::Zero()) v.Normalize();
        moveDirection = v;
    }
}

void Enemy::UpdateSlashHitCount(float gameTime) {
    if (_slashHitCount > 0) {
        _slashHitCount -= GameSettings::ExtremeTorqueReductionSpeed * gameTime;
        if (_slashHitCount < 0) _slashHitCount = 0;
    }
}

void Enemy::UpdateHitShake(float gameTime) {
    if (_currentShakeHitTime > 0) {
        _currentShakeHitTime -= gameTime;
        const float k = _currentShakeHitTime / ShakeHitTime;
        const float amplitude = k * k * ShakeHitForce;
        Randomizer& random = *_services->Random;
        const float r1 = random.NextFloat(), r2 = random.NextFloat();
        _currentShakeHit = Vector2((r1 - 0.5f) * amplitude, (r2 - 0.5f) * amplitude);
    }
}

void Enemy::UpdateMiniBossDeath(float gameTime) {
    if (_currentMiniBossExplosionDelay <= 0) return;
    EnemyHitLinks& links = Links();
    Randomizer& random = *_services->Random;
    _currentMiniBossExplosionDelay -= gameTime;
    if (_currentMiniBossExplosionDelay <= 0) {
        for (int i = 0; i < MiniBossSmallExplosions; ++i) {
            const float reach = 12 + 20 * random.NextFloat();
            const Vector2 offset =
                Vector2Extensions::Rotate(Vector2(reach, 0), 2 * std::numbers::pi_v<float> * random.NextFloat());
            links.AddParticle(int32_t(ParticleType::MiniBossExplosionSmall), _position + offset, 0);
        }
        links.AddParticle(int32_t(ParticleType::MiniBossExplosionBig), _position, 0);
        links.AddParticle(int32_t(ParticleType::MiniBossExplosionLight), _position, 0);
        links.Play(_record.ExplosionSound);
        links.Freeze(FreezerParam::Long, FreezerParam::VeryLong, true);
        links.ShakeExplosion();
        DropMoney(Vector2::Zero(), 0);
        DropMoney(Vector2::Zero(), SkillPointMarker);
        links.DropItems(Vector2::Zero());
        links.Vibrate(1.0f, 0.5f);
    }
    _currentMiniBossMoneyTime += gameTime;
    if (_currentMiniBossMoneyTime >= MiniBossMoneyTime) {
        _currentMiniBossMoneyTime -= MiniBossMoneyTime;
        DropMoney(Vector2::Zero(), 1);
        _miniBossExplosionShake = Point(random.Next(4) - 2, random.Next(4) - 2);
    }
}

}  // namespace qv
