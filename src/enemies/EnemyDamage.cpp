// What happens to an enemy when the player hurts it: the sword's slash, pound slash, dash and smash, the player's
// bullets, explosions and lasers, the three steps of the special attack; the one damage operation every hit ends
// in, with its modifiers, the three ways of dying, lethal damage held back while a knock-back runs, and the coins.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/EasingHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "enemies/Enemy.h"
#include "projectiles/ParticleType.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Stands for more than a big number in this code: the energy of the player's own smash, the damage
// of a forced kill, and an attack timer with no attack scheduled. The tests compare it exactly, so
// it must be handed on unscaled.
constexpr float LargestFloat = std::numeric_limits<float>::max();
// DropMoney tells a request for a skill point from a request for money by comparing the amount
// with this coin's value.
constexpr int32_t SkillPointMarker = CoinValues[SkillPointCoin];
constexpr float WarpRoomRight = 296, WarpRoomBottom = 200;  // the anti-border rule's far edges
constexpr int WarpTileset = 6, WarpTilesetBis = 7;

bool IsWarpTileset(int tileset) { return tileset == WarpTileset || tileset == WarpTilesetBis; }

// The row of the combo table a hit feeds (the combo meter has four: slash, dash, smash, blast).
void Combo(EnemyHitLinks& links, PlayerAttackType row, bool kill) { links.AddCombo(row, kill); }

}  // namespace

// Dereferences both pointers unchecked, so the services and their hit links must be in place
// before the first hit arrives.
EnemyHitLinks& Enemy::Links() const { return *_services->Hits; }

// The resistance flag that counts is the one of the weapon in use, and only while it fires;
// otherwise CantBeMoved alone decides. The answer follows the current animation and weapon, so it
// can change in the middle of one hit.
bool Enemy::CanBeForceHit() const {
    const EnemyBehaviour& behaviour = *_services->Behaviour;
    const bool firing = _animationState == EnemyAnimationState::Firing || behaviour.IsMaintainingFire(*this);
    if (_record.FiringSmashResist && !_usingAltWeapon && firing) return false;
    if (_record.AltFiringSmashResist && _usingAltWeapon && firing) return false;
    return !_record.CantBeMoved;
}

// The sword-mod glow doubles (by the tuning) the sword's damage on the family the mod was made for.
float Enemy::FamilyFactor() const {
    // WeaponModsOfPlainHit starts this timer when a bullet or laser lands, and the sword's hits
    // read it here. One timer serves the three families because an enemy has a single family.
    if (_currentSwordDamageModTime <= 0) return 1;
    switch (_record.Family) {
        case EnemyFamily::Construct: return GameSettings::WeaponModPhasingDmg;
        case EnemyFamily::Creature: return GameSettings::WeaponModBleedingDmg;
        case EnemyFamily::Devil: return GameSettings::WeaponModBanishDmg;
    }
    return 1;
}

// Wall clingers are only pushed along their wall; immovable ones shake instead of moving.
Vector2 Enemy::KnockBackDirectionRule(Vector2 direction) {
    // Returns a unit vector or zero, and callers take zero as "start no push". An enemy on the
    // north wall hit along (3, 4) keeps (3, 0) and gets (1, 0); hit straight along Y it gets zero,
    // which must not reach Normalize.
    if (_followedWall == FollowedWall::North || _followedWall == FollowedWall::South) direction.Y = 0;
    else if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West) direction.X = 0;
    if (!CanBeForceHit()) {
        direction = Vector2::Zero();
        ShakeHit();
    }
    if (direction != Vector2::Zero()) direction.Normalize();
    return direction;
}

// The Extreme Torque stack: successive slashes build a damage (and, for the smash, a force) bonus along an
// eased curve; the stack itself is counted here and spent by the caller.
void Enemy::ExtremeTorque(float& damageFactor, float* forceFactor) {
    // Both factors start at 1, so without the upgrade callers can multiply by them
    // unconditionally.
    damageFactor = 1;
    if (forceFactor) *forceFactor = 1;
    if (GameStates::Instance().HasExtremeTorque()) {
        const float maxHit = GameSettings::ExtremeTorqueMaxHit;
        // The count keeps rising with each slash that lands, so it is capped before it is used as
        // the position on the curve.
        _slashHitCount = std::min(_slashHitCount, maxHit);
        // Runs from 1 with an empty stack to the full modifier at maxHit. The lower bound of 1
        // keeps a curve that dips below its start from weakening the blow.
        auto ease = [&](float modifier) {
            return std::max(1.0f, EasingHelper::All::Ease(_slashHitCount, 1, modifier - 1, maxHit,
                                                          GameSettings::ExtremeTorqueEasing,
                                                          GameSettings::ExtremeTorqueEasingType));
        };
        damageFactor = ease(GameSettings::ExtremeTorqueDamageModifier);
        if (forceFactor) *forceFactor = ease(GameSettings::ExtremeTorqueForceModifier);
    }
    // Stored even without the upgrade, as a modifier of 1, because HitBySmash reads it again after
    // the damage to choose the freeze.
    _extremeTorqueDamageModifier = damageFactor;
    // Taken before HitBySlash adds the current slash, so the first slash after a smash stores 0
    // and the second stores 1.
    _extrmeTorqueProgress = _slashHitCount;
}

float Enemy::ExtremeTorqueDamage() const {
    // Maps the modifier from 1 up to its tuned maximum onto 0 to 1: with a maximum of 3, a current
    // modifier of 2 gives 0.5. The tuned maximum must differ from 1, or this divides by zero.
    return (_extremeTorqueDamageModifier - 1) / (GameSettings::ExtremeTorqueDamageModifier - 1);
}

float Enemy::ExtremeTorqueProgress() const {
    // A count of 1 gives 0 and the full stack gives 1; the clamp catches a count of 0, which would
    // come out negative. With a maximum of 5, a count of 2 gives 0.25, and TakeDamage plays that
    // slash at pitch 1.25.
    return std::clamp((_extrmeTorqueProgress - 1) / (GameSettings::ExtremeTorqueMaxHit - 1), 0.0f, 1.0f);
}

void Enemy::Blink() {
    // Hits that follow too quickly do not restart the blink, so rapid fire cannot hold it on its
    // first frame. The damage itself does not depend on this timer.
    if (_currentTimeBeforeNextBlink > 0) return;
    _currentTimeBeforeNextBlink = TimeBeforeNextBlink;
    _currentHitBlinkTime = HitBlinkTime;
    _currentHitBlinkFrame = 1;
    _currentHitBlinkFrameTime = 0;
}

void Enemy::StartStun() {
    // Assigned, not added: a new stun replaces what was left of the old one.
    _currentStunDelay = _record.StunDelay;
    if (GameStates::Instance().HasStunLocker()) _currentStunDelay *= GameSettings::StunLockerEnemyBonus;
    // Concussion and the round trip slap may each lengthen a stun once; clearing their marks here
    // gives the new stun its own chance at both.
    _hasConcussion = _hasRoundSlap = false;
    Links().Play(SoundEvent::EnemyStun);
}

void Enemy::ShowSmashedPose() {
    // The pose belongs to a running knock-back, so callers set the push timer first, and the stun
    // too, since a smash-resistant enemy takes the pose only while stunned.
    if (!HasAnimation(EnemyAnimationState::Smashed) || _currentForcedHitPlayerTime <= 0) return;
    if (_record.SmashResist && _currentStunDelay <= 0) return;
    const bool attacking = _animationState == EnemyAnimationState::Charging ||
                           _animationState == EnemyAnimationState::ChargeBlinking ||
                           _animationState == EnemyAnimationState::Firing;
    // An enemy in the middle of its attack keeps the attack's animation unless it is smashable at
    // this moment.
    if (_actualIsSmashable || !attacking) SetAnimation(EnemyAnimationState::Smashed);
}

// --- The sword ---------------------------------------------------------------------------------------------------

bool Enemy::HitBySlash(Vector2 hitPosition, uint32_t slashId) {
    // A repeated call with the same id ends here before anything changes, so one swing that
    // overlaps the enemy for several frames counts once. Only the latest id is remembered.
    if (slashId == _lastSlashHitId) return false;
    _lastSlashHitId = slashId;
    Vector2 d = _position - hitPosition;

    // A push already under way keeps its direction and remaining time; a slash starts a new one
    // only when none is running.
    if (_currentForcedHitPlayerTime <= 0) {
        _forcedHitPlayerDirection = KnockBackDirectionRule(d);
        if (_forcedHitPlayerDirection != Vector2::Zero()) {
            // In the wrapping worlds a slash near a border pushes harder inward and softer outward, so that a
            // fight at the edge does not send the enemy through it.
            if (IsWarpTileset(Links().Tileset())) {
                const RectangleCollider& c = _record.HitCollider;
                // The collider is stored relative to the enemy's position, so it is moved into
                // room coordinates before it is compared with the borders.
                const float left = c.X + _position.X, top = c.Y + _position.Y;
                Vector2& v = _forcedHitPlayerDirection;
                // towardPositive says which way is inward on this axis. With a ratio of 0.5, near
                // the left border, a push of 1 becomes 2 and a push of -1 becomes -0.5. The vector
                // is no longer of unit length afterwards, which is what changes the strength of
                // the push.
                auto push = [](float& axis, bool towardPositive) {
                    const bool positive = axis > 0;
                    axis *= positive == towardPositive ? 1 / AntiSlashBorderRatio : AntiSlashBorderRatio;
                };
                if (left < AntiSlashBorderDistance) push(v.X, true);
                else if (left + c.Width > WarpRoomRight) push(v.X, false);
                if (top < AntiSlashBorderDistance) push(v.Y, true);
                else if (top + c.Height > WarpRoomBottom) push(v.Y, false);
            }
            _currentForcedHitPlayerTime = ForcedHitTimeSlash;
        }
    }
    // Set outside the condition above, so a push still running from an earlier hit goes on at the
    // slash's speed and no longer counts as a smash.
    _forcedHitPlayerSpeed = ForcedHitSpeedSlash;
    _forceHitFromSmash = false;

    // The slash only builds the Extreme Torque stack; the smash that follows spends it.
    float g = 1;
    // The factor in g is dropped here; the call matters for the progress it stores, which
    // TakeDamage turns into the pitch of the hit sound. It must come before the count goes up.
    ExtremeTorque(g, nullptr);
    _slashHitCount += 1;

    _currentMoveLockTime = MoveLockTime;
    if (_animationState == EnemyAnimationState::Walking) SetAnimation(EnemyAnimationState::Idle);
    _services->Behaviour->DelayAttack(*this, PlayerAttackType::Slash, 0);

    // The knock-back rule worked on its own copy, so d is still the raw offset. It is normalized
    // because TakeDamage hands it on to the coins, whose vectors keep its length.
    if (d != Vector2::Zero()) d.Normalize();
    const float damage = GameStates::Instance().SlashDamageModifier() * SlashDamage * FamilyFactor();
    EnemyHitLinks& links = Links();
    // True means this hit killed. False covers both a survivor and an enemy that was already dead,
    // so the life is tested again below: a body still playing out its death feeds no combo.
    if (TakeDamage(damage, d, PlayerAttackType::Slash)) {
        links.Freeze(FreezerParam::Short, FreezerParam::Short, false);
        Combo(links, PlayerAttackType::Slash, true);
    } else if (_hp > 0) {
        Combo(links, PlayerAttackType::Slash, false);
    }
    return true;
}

bool Enemy::HitByPoundSlash(Vector2 hitPosition, uint32_t poundSlashId) {
    // Has its own id, apart from the slash's, so a slash and a pound slash do not cancel each
    // other out as repeats.
    if (poundSlashId == _lastPoundSlashHitId) return false;
    _lastPoundSlashHitId = poundSlashId;
    Vector2 d = _position - hitPosition;
    if (_currentForcedHitPlayerTime <= 0) {
        _forcedHitPlayerDirection = KnockBackDirectionRule(d);
        if (_forcedHitPlayerDirection != Vector2::Zero()) _currentForcedHitPlayerTime = ForcedHitTimeSlash;
    }
    _forcedHitPlayerSpeed = ForcedHitSpeedSlash;
    _forceHitFromSmash = false;
    // Unlike a slash, this neither adds to the Extreme Torque stack nor delays the enemy's attack.
    _currentMoveLockTime = MoveLockTime;
    if (_animationState == EnemyAnimationState::Walking) SetAnimation(EnemyAnimationState::Idle);

    if (d != Vector2::Zero()) d.Normalize();
    const float damage = GameStates::Instance().SlashDamageModifier() * PoundSlashDamage * FamilyFactor();
    EnemyHitLinks& links = Links();
    if (TakeDamage(damage, d, PlayerAttackType::PoundSlash)) {
        links.Freeze(FreezerParam::Long, FreezerParam::Long, false);
        // The pound slash has no row of its own in the combo table and counts in the dash's.
        Combo(links, PlayerAttackType::Dash, true);
    } else if (_hp > 0) {
        links.Freeze(FreezerParam::Short, FreezerParam::Short, false);
        Combo(links, PlayerAttackType::Dash, false);
    }
    return true;
}

bool Enemy::HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance, float remainingDashTime,
                      uint32_t dashId) {
    if (dashId == _lastDashHitId) return false;
    _lastDashHitId = dashId;
    GameStates& states = GameStates::Instance();

    // An enemy already dying through its own weapon's explosion is not pushed, locked or delayed
    // by a dash.
    if (!_isExplodingFromWeapon) {
        // Pushed toward where the dash ends, arriving when the dash does.
        const Vector2 raw = hitPosition + dashDirection * remainingDashDistance - _position;
        // The dash takes over the shared push timer, so the time a running smash still had is put
        // aside first.
        if (_forceHitFromSmash && _currentForcedHitPlayerTime > 0) _remainingSmashTime = _currentForcedHitPlayerTime;
        float length = remainingDashDistance;
        // The wall rule is written out here instead of calling KnockBackDirectionRule, because the
        // length is needed before the vector is normalized.
        Vector2 rule = raw;
        if (_followedWall == FollowedWall::North || _followedWall == FollowedWall::South) rule.Y = 0;
        else if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West) rule.X = 0;
        if (!CanBeForceHit()) {
            rule = Vector2::Zero();
            ShakeHit();
        }
        if (rule != Vector2::Zero()) {
            // With the hit at (0, 0), a dash along (1, 0) with 30 left to go and the enemy at (10,
            // 0), the vector is (20, 0). If 0.1 of time remains, the enemy is pushed at 20 / 0.1 =
            // 200 and ends where the dash does.
            length = rule.Length();
            rule.Normalize();
            _currentForcedHitPlayerTime = remainingDashTime;
        }
        _forcedHitPlayerDirection = rule;
        // A dash that has no time left pushes nothing rather than dividing by zero.
        _forcedHitPlayerSpeed = remainingDashTime > 0 ? length / remainingDashTime : 0;
        _forceHitFromSmash = false;
        _currentMoveLockTime = MoveLockTime;
        if (_animationState == EnemyAnimationState::Walking) SetAnimation(EnemyAnimationState::Idle);
        _services->Behaviour->DelayAttack(*this, PlayerAttackType::Dash, remainingDashTime);
    }

    // Works on an enemy that is already stunned, once per stun. With a StunDelay of 2 and a
    // modifier of 0.5 it adds 1 to the time left.
    if (states.HasRoundTripSlap() && _currentStunDelay > 0 && !_hasRoundSlap) {
        _hasRoundSlap = true;
        Links().Play(SoundEvent::EnemyStun);
        _currentStunDelay += _record.StunDelay * GameSettings::RoundTripSlapStunModifier;
    }

    const float damage = states.SlashDamageModifier() * DashDamage * FamilyFactor();
    EnemyHitLinks& links = Links();
    if (TakeDamage(damage, dashDirection, PlayerAttackType::Dash)) {
        links.Freeze(FreezerParam::Long, FreezerParam::Long, false);
        Combo(links, PlayerAttackType::Dash, true);
    } else if (_hp > 0) {
        links.Freeze(FreezerParam::Short, FreezerParam::Short, false);
        Combo(links, PlayerAttackType::Dash, false);
    }
    return true;
}

SmashResult Enemy::HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                              float energyTransfer) {
    // Only the player's own smash is checked against the last id. One passed on by another enemy
    // neither reads nor replaces it.
    const bool fromPlayer = energyTransfer == LargestFloat;
    if (fromPlayer && smashId == _lastSmashHitId) return SmashResult::NoHit;
    if (fromPlayer) _lastSmashHitId = smashId;
    // Has to be worked out before the clamp below, which brings the player's marker value down to
    // 1 as well.
    const bool passed = energyTransfer <= 1;  // passed on by an enemy that was itself smashed into this one
    // The player's smash thus counts as full strength, while one passed on at 0.6 gives 60% of the
    // smash's push time. The damage is not scaled by it.
    energyTransfer = std::min(energyTransfer, 1.0f);
    EnemyHitLinks& links = Links();
    EnemyBehaviour& behaviour = *_services->Behaviour;

    float g = 1, h = 1;
    // Fills g for the damage and h for the push speed, and so must run before the stack is
    // emptied.
    ExtremeTorque(g, &h);
    _slashHitCount = 0;  // a smash spends the stack
    // Weapon and bullet pushes are ended so that they do not add to the smash's own movement.
    _currentForcedHitWeaponTime = _currentForcedHitBulletTime = 0;

    _forcedHitPlayerDirection = smashDirection;
    if (!CanBeForceHit()) {
        _forcedHitPlayerDirection = Vector2::Zero();
        ShakeHit();
    }
    // A zero position means that no target was snapped to; otherwise the push aims at the target
    // instead of along the smash.
    if (snappedTargetPosition != Vector2::Zero()) {
        _forcedHitPlayerDirection = snappedTargetPosition - _position;
        if (_forcedHitPlayerDirection != Vector2::Zero()) _forcedHitPlayerDirection.Normalize();
    }
    // Runs after the snap, so an aimed smash still cannot move an immovable enemy or pull a
    // clinger off its wall.
    _forcedHitPlayerDirection = KnockBackDirectionRule(_forcedHitPlayerDirection);
    if (_forcedHitPlayerDirection != Vector2::Zero())
        _currentForcedHitPlayerTime = _record.ForcedHitTimeSmash * energyTransfer;
    _forcedHitPlayerSpeed = _record.ForcedHitSpeedSmash * h;
    _forceHitFromSmash = true;
    _remainingSmashTime = 0;
    _skipOneSmashHitForceFrame = true;
    _bouncedOffBoss = false;

    const float delay = _actualIsSmashable ? _record.ForcedHitTimeSmash : 0;
    // Two cases set this mark: an enemy already dying through its weapon's explosion, unless it
    // resists smashes, and one that explodes on contact and is still charging. The second does not
    // ask about resistance.
    if (_isExplodingFromWeapon && !_record.SmashResist) _hasBeenSmashedWhileExploding = true;
    if (_record.AttackType == AIAttackType::ExplodingOnContact &&
        (_animationState == EnemyAnimationState::Charging || _animationState == EnemyAnimationState::ChargeBlinking))
        _hasBeenSmashedWhileExploding = true;

    // Read before DelayAttack, which is given the enemy to work on, so the tests below use the
    // value from the moment of the blow.
    const bool smashable = _actualIsSmashable;
    const bool broken = behaviour.DelayAttack(*this, PlayerAttackType::Smash, delay);
    // The stun needs both: an attack broken by the blow and an enemy that was smashable. The
    // result returned at the end asks only for the first.
    if (broken && smashable) {
        StartStun();
        if (passed) links.UnlockAchievement(Achievement::QV_ACHIEVEMENT_15);
    }
    // Comes after the push timer and the stun have been set, because the pose depends on both.
    ShowSmashedPose();
    if (broken && smashable && _record.DualWeaponBehavior != MiniBossBehavior::None) {
        behaviour.CheckSwapWeapon(*this, true);
        _currentMaintainFireTime = 0;  // the maintained fire ends with the swap
    }
    // Asked afresh, since the pose or the weapon may have changed since the test above. An enemy
    // that cannot be pushed is at least held in place for a moment.
    if (!CanBeForceHit()) _currentMoveLockTime = MoveLockTime;
    if (_animationState == EnemyAnimationState::Walking) SetAnimation(EnemyAnimationState::Idle);

    // The Extreme Torque factor enters here, while the slash damage modifier that scales the other
    // sword hits does not.
    const float damage = g * SmashDamage * FamilyFactor();
    const Vector2 d = _forcedHitPlayerDirection;
    const bool explodesOnSight = _record.AttackType == AIAttackType::ExplodingOnSight;
    bool killed = false;
    // A lethal smash on an enemy in flight is held, so that it flies off before it dies, yet the
    // kill feeds the combo at once. If no push is running, or the blow would not kill, the damage
    // is dealt normally below.
    if (_currentForcedHitPlayerTime > 0 && TakeDelayedDamage(damage, smashDirection, PlayerAttackType::SmashDelay)) {
        Combo(links, PlayerAttackType::Smash, true);
        // An enemy that explodes on sight does not wait for the end of its flight: the held damage
        // is dealt now, cleared so that it is not dealt a second time, and its attack is set off.
        if (explodesOnSight) {
            TakeDamage(_delayedDamage, d, PlayerAttackType::Smash);
            _delayedDamage = 0;
            behaviour.AttackNow(*this, d);
        }
    } else {
        killed = TakeDamage(damage, smashDirection, PlayerAttackType::Smash);
        if (killed) {
            Combo(links, PlayerAttackType::Smash, true);
            if (explodesOnSight) behaviour.AttackNow(*this, d);
        } else if (_hp > 0) {
            Combo(links, PlayerAttackType::Smash, false);
        }
    }

    // Needs the stack to have lifted the damage past half of the tuned modifier: with a modifier
    // of 3, above 1.5.
    if (_extremeTorqueDamageModifier > GameSettings::ExtremeTorqueDamageModifier * 0.5f)
        links.Freeze(FreezerParam::VeryLong, FreezerParam::Long, false);
    // The exact comparison works because the clamp turns the player's marker into exactly 1; a
    // smash passed on with less energy does not freeze here.
    if (energyTransfer == 1) links.Freeze(FreezerParam::Long, FreezerParam::Long, false);

    // Tested first, so a resistant enemy whose attack was broken still reports a perfect hit. One
    // that is already stunned reports a normal hit, not a resisted one.
    if (broken) return SmashResult::PerfectHit;
    if (_record.SmashResist && _currentStunDelay <= 0) return SmashResult::ResistHit;
    return SmashResult::NormalHit;
}

// --- Bullets, explosions and lasers ------------------------------------------------------------------------------

void Enemy::Recoil(float recoil, float recoilTime, Vector2 hitDirection) {
    // Despite its name the resistance is a multiplier: 0 cancels the recoil and larger values push
    // harder. Returning early leaves an earlier recoil running as it was.
    const float s = recoil * _record.BulletRecoilResistance;
    if (s == 0 || recoilTime <= 0 || hitDirection == Vector2::Zero()) return;
    // As with the dash, the time a running smash still had is put aside before the recoil begins.
    if (_forceHitFromSmash && _currentForcedHitPlayerTime > 0) _remainingSmashTime = _currentForcedHitPlayerTime;
    _forcedHitBulletDirection = KnockBackDirectionRule(hitDirection);
    if (_forcedHitBulletDirection != Vector2::Zero()) {
        _bulletRecoilTime = recoilTime;
        _bulletRecoilReboundFactor = BulletRecoilReboundFactor;
        _currentForcedHitBulletTime = recoilTime;
    }
    // A negative speed along the negated direction: the product still pushes away from the shot, and the step's
    // easing starts from this value.
    _forcedHitBulletSpeed = -s;
    _forcedHitBulletDirection = -_forcedHitBulletDirection;
    // The speed threshold is the speed the recoil still has at the threshold time. With a speed of
    // -100 and a time factor of 0.5, the quartic ease has covered 93.75% by then, which leaves
    // -6.25.
    _bulletRecoilTimeThreshold = _bulletRecoilTime * BulletRecoilTimeThresholdFactor;
    _bulletRecoilSpeedThreshold =
        _forcedHitBulletSpeed - EasingHelper::All::Ease(_bulletRecoilTimeThreshold, 0, _forcedHitBulletSpeed,
                                                        _bulletRecoilTime, EasingHelper::Easing::Quart,
                                                        EasingHelper::EasingType::Out);
}

float Enemy::WeaponModsOfPlainHit(float damage) {
    const GameStates& states = GameStates::Instance();
    if (states.HasDirtyTrick() && _currentStunDelay > 0) damage *= GameSettings::DirtyTrickDamageBonus;
    // Double Edge lengthens the timers set below and leaves the damage of this hit alone.
    const float edge = states.HasDoubleEdge() ? 1 + GameSettings::DoubleEdgeBonus : 1;
    // Overwrites the timer, so further hits renew the effect to its full time and do not add up.
    auto set = [&](float& timer, float time) { timer = time * edge; };
    switch (_record.Family) {
        case EnemyFamily::Construct:
            if (states.HasPhasing()) set(_currentSwordDamageModTime, GameSettings::WeaponModPhasingTime);
            break;
        case EnemyFamily::Creature:
            if (states.HasBleeding()) set(_currentSwordDamageModTime, GameSettings::WeaponModBleedingTime);
            break;
        case EnemyFamily::Devil:
            if (states.HasBanishing()) set(_currentSwordDamageModTime, GameSettings::WeaponModBanishTime);
            break;
    }
    if (states.HasTranquilizing()) set(_currentTranquilizingTime, GameSettings::WeaponModTranquilizingTime);
    // Each hit that passes through here weakens the next. Starting from 1 with a per-hit factor of
    // 0.9, three hits of 10 deal 10, 9 and 8.1.
    damage *= _currentBulletDamageDampener;
    _currentBulletDamageDampener *= BulletDamageDampenerPerHit;
    return damage;
}

void Enemy::HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection, bool isExplosion,
                        bool smashed, float smashForce, uint32_t fireID) {
    if (isExplosion && fireID == _lastExplosionId) return;  // an explosion hits an enemy once
    _lastExplosionId = fireID;
    EnemyHitLinks& links = Links();
    EnemyBehaviour& behaviour = *_services->Behaviour;
    // Applied to smashed bullets too; if the bullet then breaks the enemy's attack, the recoil is
    // ended again in favour of the stronger smash push.
    Recoil(recoil, recoilTime, hitDirection);

    bool stunned = false;
    // A bullet struck back by the player skips the weapon mods and the dampener. It stuns and
    // knocks back only when it breaks the attack of a smashable enemy; otherwise it just deals its
    // damage.
    if (smashed) {
        const bool smashable = _actualIsSmashable;
        const bool broken =
            behaviour.DelayAttack(*this, PlayerAttackType::SmashedBullet, smashable ? _record.ForcedHitTimeSmash : 0);
        if (broken && smashable) {
            _currentForcedHitBulletTime = 0;
            // The same state as a smash by the player sets up, with the bullet's smashForce
            // scaling the speed. The push and the stun must both be set before ShowSmashedPose.
            _forcedHitPlayerDirection = KnockBackDirectionRule(hitDirection);
            if (_forcedHitPlayerDirection != Vector2::Zero()) _currentForcedHitPlayerTime = _record.ForcedHitTimeSmash;
            _forcedHitPlayerSpeed = _record.ForcedHitSpeedSmash * smashForce;
            _forceHitFromSmash = true;
            _remainingSmashTime = 0;
            _skipOneSmashHitForceFrame = true;
            _bouncedOffBoss = false;
            StartStun();
            ShowSmashedPose();
            if (_record.DualWeaponBehavior != MiniBossBehavior::None) {
                behaviour.CheckSwapWeapon(*this, true);
                _currentMaintainFireTime = 0;
            }
            const Vector2 p = _position + _record.HitCollider.Center();
            // The particles point along the push. For an enemy that cannot be pushed the vector is
            // zero and the angle comes out as 0.
            const float rotation = std::atan2(_forcedHitPlayerDirection.Y, _forcedHitPlayerDirection.X);
            links.AddParticle(int32_t(ParticleType::BulletSmashThrough), p, rotation);
            links.AddParticle(int32_t(ParticleType::BulletPerfectSmash), p, rotation);
            stunned = true;
        }
    } else {
        damage = WeaponModsOfPlainHit(damage);
    }

    // Lethal damage is held for explosions and for smashed bullets that stunned; an ordinary
    // bullet that kills does so at once.
    const bool held = (isExplosion || stunned) &&
                      TakeDelayedDamage(damage, _forcedHitPlayerDirection, PlayerAttackType::BlastDelay);
    if (held) {
        Combo(links, PlayerAttackType::Blast, true);
        // As with the smash, an enemy that explodes on sight takes the held damage now and attacks
        // immediately.
        if (_record.AttackType == AIAttackType::ExplodingOnSight) {
            TakeDamage(_delayedDamage, _forcedHitPlayerDirection, PlayerAttackType::Blast);
            _delayedDamage = 0;
            behaviour.AttackNow(*this, _forcedHitPlayerDirection);
        }
        if (smashed) links.UnlockAchievement(Achievement::QV_ACHIEVEMENT_14);
    } else if (TakeDamage(damage, hitDirection, PlayerAttackType::Blast)) {
        links.Freeze(FreezerParam::Short, FreezerParam::Short, false);
        Combo(links, PlayerAttackType::Blast, true);
        if (smashed) links.UnlockAchievement(Achievement::QV_ACHIEVEMENT_14);
    } else if (_hp > 0) {
        Combo(links, PlayerAttackType::Blast, false);
    }
}

bool Enemy::HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection) {
    // A beam has no id to tell one hit from the next, so a cooldown spaces its hits out. A call
    // during the cooldown changes nothing and returns false.
    if (_currentLaserHitCooldown > 0) return false;
    Recoil(recoil, recoilTime, hitDirection);
    _currentLaserHitCooldown += LaserHitCooldown;
    damage = WeaponModsOfPlainHit(damage);
    EnemyHitLinks& links = Links();
    if (TakeDamage(damage, hitDirection, PlayerAttackType::Blast)) {
        links.Freeze(FreezerParam::Short, FreezerParam::Short, false);
        Combo(links, PlayerAttackType::Blast, true);
    } else if (_hp > 0) {
        Combo(links, PlayerAttackType::Blast, false);
    }
    return true;
}

// --- The special attack ------------------------------------------------------------------------------------------

void Enemy::StopMaintainedSound() {
    EnemyHitLinks& links = Links();
    // The cooldown sound is heard only if a maintained sound was still running. Which one is
    // chosen follows the weapon in use, so this must run before any change of weapon, as
    // TakeDamage does ahead of StartWeaponExplosionDeath.
    if (_maintainAttackSoundInstance.IsValid()) {
        links.Play(_usingAltWeapon ? _record.AltCooldownSound : _record.CooldownSound);
        links.Stop(_maintainAttackSoundInstance, false);
    }
    // Emptying the handle makes a second call silent.
    _maintainAttackSoundInstance = EventInstance{};
}

void Enemy::PrepareSpecial() {
    EnemyBehaviour& behaviour = *_services->Behaviour;
    // Puts the enemy's attack off by its warning time plus half a second.
    behaviour.DelayAttack(*this, PlayerAttackType::Special, _actualFireWarningTime + 0.5f);
    // Clearing the blink and its waiting time lets the first strike of the special blink at once.
    _currentTimeBeforeNextBlink = _currentHitBlinkTime = 0;
    _currentHitBlinkFrame = 0;
    _currentHitBlinkFrameTime = 0;
    // HitBySpecial adds to this sum, so it must start from zero for each special attack.
    _specialAttackDamage = _specialDamageTime = 0;
    if (behaviour.IsMaintainingFire(*this)) behaviour.CancelAttacks(*this);
    StopMaintainedSound();
    _currentForcedHitWeaponTime = _currentForcedHitBulletTime = 0;
}

void Enemy::HitBySpecial() {
    Blink();
    EnemyHitLinks& links = Links();
    links.Play(_record.GetHitSound);
    Combo(links, PlayerAttackType::Slash, false);
    links.AddFury(FuryPerHit);
    const GameStates& states = GameStates::Instance();
    // The strikes add up here and take no life yet; the feedback of each one is immediate, but the
    // damage waits.
    _specialAttackDamage += SpecialDamage * states.SlashDamageModifier() * FamilyFactor();
}

void Enemy::FinishSpecial(float delayDamage) {
    // An enemy that died in the meantime, or is dying through its weapon, must not be put back
    // into a smashed or idle pose.
    if (!IsAlive() || _isExplodingFromWeapon) return;
    _specialDamageTime = delayDamage;
    // A push with no speed: for half a second the enemy stays where it is, yet counts as being in
    // a smash's knock-back.
    _currentForcedHitPlayerTime = 0.5f;
    _forcedHitPlayerDirection = Vector2::Zero();
    _forcedHitPlayerSpeed = 0;
    _forceHitFromSmash = true;
    _remainingSmashTime = 0;
    _bouncedOffBoss = true;
    SetAnimation(HasAnimation(EnemyAnimationState::Smashed) ? EnemyAnimationState::Smashed : EnemyAnimationState::Idle);
}

// --- Damage and death --------------------------------------------------------------------------------------------

bool Enemy::TakeDamage(float damage, Vector2 hitDirection, PlayerAttackType attackType) {
    EnemyHitLinks& links = Links();
    GameStates& states = GameStates::Instance();
    // Played before the test for a dead enemy, so blows on a body that is still dying can be
    // heard.
    const EventInstance hitSound = links.Play(_record.GetHitSound);
    if (states.HasExtremeTorque() && attackType == PlayerAttackType::Slash)
        links.SetPitch(hitSound, 1 + ExtremeTorqueProgress());

    // Any hit wakes a dormant enemy, and one that fires on sight starts its warning straight away.
    if (!_hasActivated) {
        if (_animationState == _record.DefaultAnimation) SetAnimation(EnemyAnimationState::Idle);
        _hasActivated = true;
        if (_record.AttackType == AIAttackType::FiringOnSight) _currentTimeUntilFire = _actualFireWarningTime;
    }
    // A dead enemy can still be in its drawn-out death; only a forced destruction gets past here
    // to cut that short.
    if (_hp <= 0 && attackType != PlayerAttackType::ForceDestroy) return false;

    // A forced kill skips the modifiers, which could push the largest float to infinity, and it
    // also earns no kill fury, no statistics and no death sound.
    const bool forced = damage == LargestFloat;
    if (!forced) {
        // The modifiers multiply: 10 damage on a stunned enemy with a combined stun factor of 2
        // and a mark factor of 1.5 becomes 30.
        if (_currentStunDelay > 0) {
            damage *= _record.StunDamageModifier * states.StunDamageModifier();
            if (states.HasStunLocker()) damage *= GameSettings::StunLockerDamageBonus;
        }
        if (_currentMarkTime > 0)
            damage *= states.HasBitingHarder() ? GameSettings::BitingHarderDamageModifier
                                               : GameSettings::DyingHardDamageModifier;
    }
    // Blasts and self-destruction fill no fury per hit; the fury for a kill further down is given
    // for them as well.
    if (attackType != PlayerAttackType::Blast && attackType != PlayerAttackType::SelfDestruct)
        links.AddFury(FuryPerHit);

    // Kept so that the teleporter's test below can tell whether this very hit crossed the
    // half-life line.
    const float before = _hp;
    _hp -= damage;
    _damageTakenSinceLastAttack += damage;
    if (!forced) states.DealDamage(damage);
    Blink();
    links.StartBattle();

    if (_hp > 0) {
        // Free means that an attack is scheduled but its warning has not begun, with no stun and
        // no locked animation other than the smashed pose. With a warning of 0.5 and 3 left until
        // firing, striking back cuts the wait to 0.5. The answer compares enum numbers, so
        // AttackResponseType and PlayerAttackType must keep matching values.
        const bool free = (!HasLockedAnimation() || _animationState == EnemyAnimationState::Smashed) &&
                          _currentStunDelay <= 0 && _actualFireWarningTime < _currentTimeUntilFire &&
                          _currentTimeUntilFire < LargestFloat;
        // Strike back: an enemy that answers this kind of blow starts its warning now.
        if (free && _record.RespondToAttack != AttackResponseType::None &&
            (_record.RespondToAttack == AttackResponseType::All || int32_t(_record.RespondToAttack) == int32_t(attackType)))
            _currentTimeUntilFire = _actualFireWarningTime;
        // A teleporter that falls below half its life jumps away at once.
        if (free && _record.MoveType == AIMoveType::Teleporting && _record.TeleportMidLife &&
            _aiMoveState == AIMoveState::Waiting) {
            // Asks for the crossing and not just for low life: falling from 60 to 45 out of 100
            // triggers the jump, and a later hit from 45 to 30 does not.
            const float h = MaxLife();
            if (before / h >= 0.5f && _hp / h < 0.5f) _services->Behaviour->NextMoveAction(*this, 0);
        }
        return false;
    }

    if (!forced) {
        links.AddFury(_record.FuryEarned);
        states.BeatEnemy();
        states.SetUpgradeJugglerCount(states.UpgradeJugglerCount() + 1);
    }
    // Attacks, sound and charging particle are ended before a death is chosen, because the weapon
    // explosion changes weapon and starts its own.
    _services->Behaviour->CancelAttacks(*this);
    StopMaintainedSound();
    DropChargingParticle();
    // Cleared first so that a forced destruction of an enemy that was already exploding counts as
    // a finished death below.
    _isExplodingFromWeapon = false;
    _currentMiniBossExplosionDelay = 0;

    const int32_t spriteSize = _record.SpriteSize();
    // One of three deaths follows: a last attack with the alternative weapon, an instant burst for
    // the smaller sizes, or the staged death of a large enemy. A forced destruction rules out the
    // first.
    if (_record.WeaponExplosion && _record.AltEmitterModelId >= 0 && attackType != PlayerAttackType::ForceDestroy) {
        StartWeaponExplosionDeath();
    } else if (spriteSize < LargeSize) {
        links.AddParticle(_record.ExplosionParticle, _position, std::atan2(hitDirection.Y, hitDirection.X));
        // Money that the base weapon hands on (a thrown bomb) leaves with the smash or the self-destruction.
        const bool handsOn = _services->Behaviour->WeaponTransfersMoney(*this) &&
                             (attackType == PlayerAttackType::Smash || attackType == PlayerAttackType::SelfDestruct);
        // An amount of 0 asks for the whole purse. Money that TakeDelayedDamage already dropped is
        // gone from it and is not paid twice.
        if (!handsOn) DropMoney(hitDirection, 0);
    } else {
        StartMiniBossDeath();
    }

    // While the weapon's explosion is still to come, the death sound and the item's place are left
    // for later.
    if (!_isExplodingFromWeapon) {
        if (!forced) links.Play(_record.DeathSound);
        links.SetItemSpawnPosition(_position, hitDirection);
    }
    // Movement stops, except for an exploding enemy whose alternative weapon lets it move while
    // firing.
    if (!_isExplodingFromWeapon || _record.AltFiringMoveFactor <= 0) _aiMoveState = AIMoveState::Waiting;
    states.RegisterToBestiary(Size(), _catalogId, BestiaryState::Full);
    return true;
}

void Enemy::StartWeaponExplosionDeath() {
    EnemyHitLinks& links = Links();
    // Must come first: the charge sound chosen below depends on the weapon in use.
    UseAltWeapon();
    SetAnimation(EnemyAnimationState::Charging);
    // An attack already due sooner keeps its time; one further away, or none at all, is brought
    // forward to the length of the warning.
    _currentTimeUntilFire = std::min(_currentTimeUntilFire, _actualFireWarningTime);
    _isExplodingFromWeapon = true;
    if (_record.SpriteSize() == LargeSize) {
        links.Play(_record.DeathSound);
        links.AddParticle(int32_t(ParticleType::MiniBossExplosionBig), _position, 0);
        _currentForcedHitPlayerTime = _currentForcedHitWeaponTime = _currentForcedHitBulletTime = 0;
        // The money timer is set to run as long as the charge, so both end together.
        _currentMiniBossMoneyTime = _currentTimeUntilFire;
        links.ClearSpawners();
        links.ShakeDeath();
        links.Vibrate(0.6f, 0.25f);
    }
    _currentStunDelay = 0;
    _hasConcussion = _hasRoundSlap = false;
    // The old charge sound is stopped before its handle is overwritten, since afterwards nothing
    // here could reach it.
    if (_chargeSoundInstance.IsValid()) links.Stop(_chargeSoundInstance, false);
    _chargeSoundInstance = links.Play(_usingAltWeapon ? _record.AltChargeSound : _record.ChargeSound);
    AddChargingParticle();
}

void Enemy::StartMiniBossDeath() {
    EnemyHitLinks& links = Links();
    links.AddParticle(int32_t(ParticleType::MiniBossExplosionBig), _position, 0);
    SetAnimation(EnemyAnimationState::Smashed);
    // No attack is scheduled any more, and with the pushes cleared the body stays in place while
    // the explosion and money delays run. No coins fall here.
    _currentTimeUntilFire = LargestFloat;
    _currentForcedHitPlayerTime = _currentForcedHitWeaponTime = _currentForcedHitBulletTime = 0;
    _currentMiniBossExplosionDelay = MiniBossExplosionDelay;
    _currentMiniBossMoneyTime = MiniBossMoneyTime;
    links.ClearSpawners();
    links.ShakeDeath();
    links.Vibrate(0.6f, 0.25f);
}

bool Enemy::TakeDelayedDamage(float damage, Vector2 hitDirection, PlayerAttackType attackType) {
    // False means that nothing was held, either because the enemy is dead or because it would
    // survive; callers then go on to TakeDamage.
    if (_hp <= 0) return false;
    const GameStates& states = GameStates::Instance();
    float d = damage;
    if (_currentStunDelay > 0) {
        d *= states.StunDamageModifier();
        if (states.HasStunLocker()) d *= GameSettings::StunLockerDamageBonus;
    }
    // With 30 life, 20 damage and a stun factor of 1.5, d is 30, nothing would be left and the
    // blow is held. The life stays untouched until the held damage is dealt.
    if (_hp - d > 0) return false;
    // Added up, so a second lethal blow during the same flight joins the first.
    _delayedDamage += d;
    Blink();
    Links().AddFury(_record.FuryEarned);
    // Smaller enemies pay out at the moment of the blow, not when they finally die. Large ones and
    // those whose weapon hands the money on do not pay here.
    if (_record.SpriteSize() < LargeSize && !_services->Behaviour->WeaponTransfersMoney(*this)) DropMoney(hitDirection, 0);
    // Remembered so that the held damage can later be dealt under the right kind of attack.
    _delayedDamageType = attackType;
    return true;
}

// --- Coins -------------------------------------------------------------------------------------------------------

// Within 80 degrees either side of the hit, or anywhere when the hit has no direction.
Vector2 Enemy::CoinDirection(Vector2 direction, float length) {
    // With a direction, 0 turns it to one edge of the spread, 0.5 leaves it straight and values
    // near 1 reach the other edge. The length parameter matters only without a direction;
    // otherwise the coin keeps the length of the hit's vector.
    const float r = _services->Random->NextFloat();
    if (direction != Vector2::Zero())
        return Vector2Extensions::Rotate(direction, -MoneySpreadAngle / 2 + MoneySpreadAngle * r);
    return Vector2Extensions::Rotate(Vector2(length, 0), 2 * std::numbers::pi_v<float> * r);
}

// A coin is never worth more than the money the enemy still carries, so its purse never goes negative; asking
// for the skill-point marker always gives the one skill point it names, whatever money is still left.
void Enemy::DropMoney(Vector2 direction, int32_t moneyAmount) {
    EnemyHitLinks& links = Links();
    const bool skillPoint = moneyAmount == SkillPointMarker;
    int i = SkillPointCoin;
    // Any amount below 1 means everything the enemy carries.
    if (moneyAmount < 1) moneyAmount = _money;
    // Pays with the largest coin that fits both the amount and the purse, stepping down when it
    // does not. With coins of 1, 5 and 10, a purse of 17 gives 10, 5, 1, 1. This relies on
    // CoinValues rising with the index; index 0 is not paid out here.
    while (moneyAmount >= 1 && _money > 0 && i >= 1) {
        if (CoinValues[i] > moneyAmount || CoinValues[i] > _money) {
            --i;
            continue;
        }
        links.AddCoin(i, _position, CoinDirection(direction, 1));
        moneyAmount -= CoinValues[i];
        _money -= CoinValues[i];
    }
    if (skillPoint) links.AddCoin(SkillPointCoin, _position, CoinDirection(direction, 1));
    // Empty coins are thrown in addition, even when the purse had nothing left.
    const int32_t empties = _services->Random->Next(4, 8);
    for (int32_t n = 0; n < empties; ++n) links.AddCoin(EmptyCoin, _position, CoinDirection(direction, 0.75f));
}

// --- Marks, knocks and clean-up ----------------------------------------------------------------------------------

void Enemy::Concussion() {
    if (!GameStates::Instance().HasConcussion() || _currentStunDelay <= 0 || _hasConcussion) return;
    const float t = _record.ForcedHitTimeSmash;
    // The speed the knock-back still has, worked out from the time already spent. With a linear
    // ease, a speed of 200, a total of 0.5 and 0.3 remaining, 0.2 has passed, 80 is used up and
    // 120 is left.
    const float left = _forcedHitPlayerSpeed - EasingHelper::All::Ease(t - _currentForcedHitPlayerTime, 0,
                                                                       _forcedHitPlayerSpeed, t,
                                                                       _record.ForceHitEasingSmash,
                                                                       _record.ForceHitEasingTypeSmash);
    // A knock that is too slow leaves the mark unset, so a harder one during the same stun can
    // still count.
    if (left < GameSettings::ConcussionSpeedThreshold) return;
    _hasConcussion = true;
    _currentStunDelay += _record.StunDelay * GameSettings::ConcussionModifier;
}

// A dormant enemy hears an explosion and wakes sooner: its wait is cut to the length of its waking animation.
void Enemy::ReactToExplosion() {
    const EnemyAnimationState wake = _record.ActivationAnimation;
    // Nothing to hasten for an enemy that is awake, has no waking animation or is already playing
    // it.
    if (_hasActivated || wake == EnemyAnimationState::None || _animationState == wake) return;
    const float d = AnimationDuration(wake);
    // The wait is only ever shortened: 5 with a waking animation of 1 becomes 1, while 0.4 stays.
    if (_currentAIMoveActionTime > d) _currentAIMoveActionTime = d;
}

void Enemy::CheckSoundInstance() {
    // Goes through pointers so that the members themselves are reset; a handle that is no longer
    // valid is replaced by an empty one.
    for (EventInstance* instance : {&_maintainAttackSoundInstance, &_chargeSoundInstance})
        if (!instance->IsValid()) *instance = EventInstance{};
}

}  // namespace qv
