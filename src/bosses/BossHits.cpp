// Every blow that reaches a boss: each hit routine turns its blow into damage, starts pushes and stuns, adds
// combo and hit-stop; TakeDamage applies the modifiers, feeds the boss bar and at zero life either opens the
// second phase or starts the outro.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "bosses/Boss.h"
#include "bosses/BossWorld.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// A new blink locks out the next for 0.4 while it lasts 0.2 itself; Blink sets both timers
// together.
constexpr float HitBlinkTime = 0.2f;
constexpr float TimeBeforeNextBlink = 0.4f;
constexpr float LaserCooldownPerHit = 0.1f;
constexpr float ShakeHitTime = 0.65f;
constexpr float BulletDamageDampenerPerHit = 0.875f;
// The largest float doubles as a marker: TakeDamage reads a damage of this size as a forced kill,
// and HitBySmash reads an energyTransfer of this size as a smash that must not land twice under
// one id.
constexpr float Largest = std::numeric_limits<float>::max();

// The Extreme Torque factor for the slashes gathered so far, at least 1.
float TorqueFactor(float slashes, float maxFactor) {
    // The curve starts at 1 and rises by maxFactor - 1 over ExtremeTorqueMaxHit slashes, so a
    // maxFactor of 3 runs from 1 to 3. Callers clamp the count first, which keeps the curve from
    // being read past its end.
    const float f = EasingHelper::All::Ease(slashes, 1, maxFactor - 1, GameSettings::ExtremeTorqueMaxHit,
                                            GameSettings::ExtremeTorqueEasing, GameSettings::ExtremeTorqueEasingType);
    return std::max(1.0f, f);
}

}  // namespace

// Scales a base by the slash modifier and, while _currentSwordDamageModTime runs, by the factor of
// the boss's family. HitByBullet and HitByLaser set that timer only when family and upgrade match,
// so the upgrade needs no second test here.
float Boss::SwordDamage(float base) const {
    float damage = base * World().States().SlashDamageModifier();
    if (_currentSwordDamageModTime <= 0) return damage;
    switch (_family) {
        case EnemyFamily::Construct: return damage * GameSettings::WeaponModPhasingDmg;
        case EnemyFamily::Creature: return damage * GameSettings::WeaponModBleedingDmg;
        case EnemyFamily::Devil: return damage * GameSettings::WeaponModBanishDmg;
    }
    return damage;
}

// Returns true when the blow empties the current life, which covers both the step into the second
// phase and the final death. The hit routines use the result to choose the hit-stop and to tell
// the combo about a kill.
bool Boss::TakeDamage(float damage, Vector2, PlayerAttackType attackType) {
    // A boss at zero life takes nothing more, so blows landing during the outro cannot run the
    // rewards and drops below a second time.
    if (_hp <= 0) return false;
    BossWorld& world = World();
    GameStates& states = world.States();
    const bool forced = damage >= Largest;
    if (attackType != PlayerAttackType::Blast) states.AddFury(0.5f);
    // The bonuses multiply: 10 damage with a stun modifier of 1.5 and a Stun Locker bonus of 1.2
    // becomes 18. They must be applied before the life share is worked out, so that the bar and
    // _hp see the same damage.
    if (attackType != PlayerAttackType::Special && _currentStunTime > 0 && !forced) {
        damage *= states.StunDamageModifier();
        if (states.HasStunLocker()) damage *= GameSettings::StunLockerDamageBonus;
    }
    if (_currentMarkTime > 0)
        damage *= states.HasBitingHarder() ? GameSettings::BitingHarderDamageModifier
                                           : GameSettings::DyingHardDamageModifier;
    // HitBySpecial has already fed the bar blow by blow, so a Special blow only clears that
    // running sum; reporting it again would count the loss twice. For other blows the loss is
    // capped at the life left: 25 damage against 10 life reports 10.
    if (attackType == PlayerAttackType::Special) _specialAttackDamage = 0;
    else world.AddBossLostLife(LifeShare(std::min(_hp, damage)));
    _hp -= damage;
    // A forced kill deals no damage of the player's: its largest float (infinite once marked) would be the
    // run's damage statistic from then on.
    if (!forced) states.DealDamage(damage);
    Blink();
    world.PlayHit(_getHitSound, states.HasExtremeTorque() && attackType == PlayerAttackType::Slash
                                    ? ExtremeTorqueProgress() + 1
                                    : 1.0f);
    if (_hp > 0) return false;

    // The steps from here to the phase check run whenever a phase ends, so a boss with two phases
    // passes through them twice.
    states.BeatEnemy();
    states.SetUpgradeJugglerCount(states.UpgradeJugglerCount() + 1);
    world.Flash(false);
    // Takes over the drawn spot as the position before another animation starts, so the boss goes
    // on from where it was last seen.
    _position = _drawingPosition;
    StopSounds();
    CancelAttack();
    _nextAttackAnimation = -1;
    // Setting _isAltPhase below makes this branch a one-time step: the next time life runs out,
    // control falls through to the outro.
    if (_phaseTransitionAnimation >= 0 && !_isAltPhase) {
        // Exactly the second phase's life: no post-game factor, no Threat Dampener.
        _hp = float(_altInitialHP);
        // A stun left running would make StartStun ignore the first smash of the new phase, and
        // SwordDamage would keep applying the old weapon bonus.
        _currentStunTime = _currentSwordDamageModTime = _currentTranquilizingTime = 0;
        _isAltPhase = true;
        _hasFirstAttacked = false;
        world.DestroyEnemyBullets();
        PlayAnimation(_phaseTransitionAnimation);
        world.InitBoss(true);
        return true;
    }
    PlayAnimation(_outroAnimation >= 0 ? _outroAnimation : -1);
    _currentBossMoneyTime = 0.05f;  // the spray's first coin at once
    if (!world.CanFitDrop(_position) && _position != Vector2::Zero()) world.SetItemSpawnPosition(_position);
    world.DropItems();
    states.RegisterToBestiary(EnemySize::Boss, _catalogId, BestiaryState::Full);
    return true;
}

// Goes through TakeDamage like other blows, so a boss with its second phase still ahead enters
// that phase instead of dying.
void Boss::ForceDestroy() { TakeDamage(Largest, Vector2::Zero(), PlayerAttackType::ForceDestroy); }

// Returns whether the slash was new, not whether it killed. Only the last id is remembered, which
// is enough to let one slash reported several times in a row hit once.
bool Boss::HitBySlash(Vector2, uint32_t slashId) {
    if (slashId == _lastSlashHitId) return false;
    _lastSlashHitId = slashId;
    float f = 1;
    if (World().States().HasExtremeTorque()) {
        // The clamp comes before the count is used and the increment after, so the stored count
        // may stand one above the maximum until the next clamp. The factor is only recorded here:
        // the slash keeps its base of 3, and HitBySmash turns the gathered count into damage and
        // push.
        _slashHitCount = std::min(_slashHitCount, GameSettings::ExtremeTorqueMaxHit);
        f = TorqueFactor(_slashHitCount, GameSettings::ExtremeTorqueDamageModifier);
    }
    _extremeTorqueDamageModifier = f;
    _extrmeTorqueProgress = _slashHitCount;
    _slashHitCount += 1;
    const bool killed = TakeDamage(SwordDamage(3), Vector2::Zero(), PlayerAttackType::Slash);
    if (killed) World().Freeze(FreezerParam::Short, FreezerParam::Short);
    World().AddCombo(PlayerAttackType::Slash, killed);
    return true;
}

bool Boss::HitByPoundSlash(Vector2, uint32_t poundSlashId) {
    if (poundSlashId == _lastPoundSlashHitId) return false;
    _lastPoundSlashHitId = poundSlashId;
    const bool killed = TakeDamage(SwordDamage(1), Vector2::Zero(), PlayerAttackType::PoundSlash);
    World().Freeze(killed ? FreezerParam::Long : FreezerParam::Short, killed ? FreezerParam::Long : FreezerParam::Short);
    World().AddCombo(PlayerAttackType::Dash, killed);
    return true;
}

bool Boss::HitByDash(Vector2, Vector2, float, float, uint32_t dashId) {
    if (dashId == _lastDashHitId) return false;
    _lastDashHitId = dashId;
    // Lengthens a running stun once; _hasRoundSlap blocks further dashes until StartStun clears
    // it. With a modifier of 0.5 and a base stun of 4, the dash adds 2.
    if (World().States().HasRoundTripSlap() && _currentStunTime > 0 && !_hasRoundSlap) {
        _hasRoundSlap = true;
        World().Play(SoundEvent::EnemyStun);
        _currentStunTime += GameSettings::RoundTripSlapStunModifier * PhaseBaseStunTime();
    }
    const bool killed = TakeDamage(SwordDamage(3), Vector2::Zero(), PlayerAttackType::Dash);
    World().Freeze(killed ? FreezerParam::Long : FreezerParam::Short, killed ? FreezerParam::Long : FreezerParam::Short);
    World().AddCombo(PlayerAttackType::Dash, killed);
    return true;
}

// Does nothing while a stun runs, so repeated smashes cannot renew it. HitByDash and Concussion
// may each lengthen it once, and clearing their flags here gives the new stun both chances again.
void Boss::StartStun(bool passedOn, bool withAchievement) {
    if (_currentStunTime > 0) return;
    _hasConcussion = _hasRoundSlap = false;
    _currentStunTime = PhaseBaseStunTime();
    if (World().States().HasStunLocker()) _currentStunTime *= GameSettings::StunLockerBossBonus;
    const int32_t stun = PhaseStunAnimation();
    // Without a stun animation the timer still runs and its damage bonuses count, but the boss's
    // current attack and animation are left alone.
    if (stun < 0) return;
    StopSounds();
    CancelAttack();
    _position = _drawingPosition;
    PlayAnimation(stun);
    _nextAttackAnimation = -1;
    World().Play(SoundEvent::EnemyStun);
    if (passedOn && withAchievement) World().UnlockAchievement(Achievement::QV_ACHIEVEMENT_15);
}

SmashResult Boss::HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                             float energyTransfer) {
    // Only calls with an energyTransfer of Largest are checked against the last id and recorded.
    // Smaller energies pass even when they carry the same id.
    if (smashId == _lastSmashHitId && energyTransfer >= Largest) return SmashResult::NoHit;
    if (energyTransfer == Largest) _lastSmashHitId = smashId;
    float fd = 1, fp = 1;
    if (World().States().HasExtremeTorque()) {
        _slashHitCount = std::min(_slashHitCount, GameSettings::ExtremeTorqueMaxHit);
        fd = TorqueFactor(_slashHitCount, GameSettings::ExtremeTorqueDamageModifier);
        fp = TorqueFactor(_slashHitCount, GameSettings::ExtremeTorqueForceModifier);
    }
    _extremeTorqueDamageModifier = fd;
    _extrmeTorqueProgress = _slashHitCount;
    _slashHitCount = 0;  // the smash spends the slashes gathered before it
    // Read before StartStun and TakeDamage change the boss's state, so the result tells how the
    // boss stood at the moment of impact.
    const bool smashable = _smashable;
    if (smashable || _currentStunTime > 0) {
        const bool passedOn = energyTransfer <= 1;
        // Largest becomes 1, a push of full length, while 0.4 keeps 0.4 of the time. Concussion
        // measures elapsed time against the full length, so such a push begins 0.6 of the way
        // along the easing curve.
        const float energy = std::min(energyTransfer, 1.0f);
        if (!(_isAltPhase ? _altSmashResist : _smashResist)) {
            // A zero target means there is none, and the push follows the swing. With a target 30
            // right and 40 down from the boss, the normalized direction is (0.6, 0.8).
            _forcedHitDirection = snappedTargetPosition != Vector2::Zero() ? snappedTargetPosition - _drawingPosition
                                                                           : smashDirection;
            if (_forcedHitDirection != Vector2::Zero()) {
                _forcedHitDirection.Normalize();
                _currentForcedHitDirectionTime = _forcedHitTimeSmash * energy;
            }
            _forcedHitSpeed = _forcedHitSpeedSmash * fp;
            _skipOneSmashHitForceFrame = true;
        } else {
            ShakeHit();
        }
        // Comes before TakeDamage, so the smash that causes the stun already earns the stun damage
        // bonus.
        StartStun(passedOn, true);
        _bouncedOffBoss = false;
    }
    const bool killed = TakeDamage(SwordDamage(fd), smashDirection, PlayerAttackType::Smash);
    if (killed) {
        if (_extremeTorqueDamageModifier > GameSettings::ExtremeTorqueDamageModifier * 0.5f)
            World().Freeze(FreezerParam::VeryLong, FreezerParam::Long);
        World().Freeze(FreezerParam::Long, FreezerParam::Long);
    } else {
        World().Freeze(FreezerParam::Short, FreezerParam::Short);
    }
    World().AddCombo(PlayerAttackType::Smash, killed);
    return smashable ? SmashResult::PerfectHit : SmashResult::NormalHit;
}

// Gathers damage in _specialAttackDamage and leaves _hp alone. Life is only taken when TakeDamage
// is called with the Special type, which also resets the sum.
void Boss::HitBySpecial() {
    Blink();
    World().PlayHit(_getHitSound, 1.0f);
    World().AddCombo(PlayerAttackType::Slash, false);
    World().States().AddFury(0.5f);
    const float damage = SwordDamage(5.5f);
    // Subtracting the gathered sum accounts for life already shown as lost. With 10 life and 5.5
    // per blow, the first reports 5.5 and the second 4.5.
    World().AddBossLostLife(LifeShare(std::min(_hp - _specialAttackDamage, damage)));
    _specialAttackDamage += damage;
}

void Boss::HitByBullet(float damage, float, float, Vector2 hitDirection, bool isExplosion, bool smashed,
                       float smashForce, uint32_t fireID) {
    // Plain bullets are not checked, so several with one fireID all land, while an explosion
    // repeating the last id is dropped.
    if (isExplosion && fireID == _lastExplosionId) return;
    _lastExplosionId = fireID;
    BossWorld& world = World();
    const GameStates& states = world.States();
    if (smashed) {
        // A smashed bullet pushes and stuns only a boss that is open to it or already stunned, yet
        // its damage lands either way. It skips the weapon effects and the dampener of the other
        // branch.
        if (_smashable || _currentStunTime > 0) {
            _forcedHitDirection = hitDirection;
            if (_forcedHitDirection != Vector2::Zero()) {
                _forcedHitDirection.Normalize();
                _currentForcedHitDirectionTime = _forcedHitTimeSmash;
            }
            _forcedHitSpeed = _forcedHitSpeedSmash * smashForce;
            _skipOneSmashHitForceFrame = true;
            StartStun(false, false);
            _bouncedOffBoss = false;
            const float angle = std::atan2(_forcedHitDirection.Y, _forcedHitDirection.X);
            world.AddParticle(ParticleType::BulletSmashThrough, _drawingPosition, angle);
            world.AddParticle(ParticleType::BulletPerfectSmash, _drawingPosition, angle);
        }
    } else {
        if (states.HasDirtyTrick() && _currentStunTime > 0) damage *= GameSettings::DirtyTrickDamageBonus;
        const float doubleEdge = states.HasDoubleEdge() ? 1 + GameSettings::DoubleEdgeBonus : 1.0f;
        // The time is assigned, not added, so further hits refresh the effect instead of stacking
        // it. A Double Edge bonus of 0.5 makes it last 1.5 times as long.
        if (_family == EnemyFamily::Construct && states.HasPhasing())
            _currentSwordDamageModTime = GameSettings::WeaponModPhasingTime * GameSettings::WeaponModBossModifier * doubleEdge;
        else if (_family == EnemyFamily::Creature && states.HasBleeding())
            _currentSwordDamageModTime = GameSettings::WeaponModBleedingTime * GameSettings::WeaponModBossModifier * doubleEdge;
        else if (_family == EnemyFamily::Devil && states.HasBanishing())
            _currentSwordDamageModTime = GameSettings::WeaponModBanishTime * GameSettings::WeaponModBossModifier * doubleEdge;
        if (states.HasTranquilizing())
            _currentTranquilizingTime = GameSettings::WeaponModTranquilizingTime * GameSettings::WeaponModBossModifier * doubleEdge;
        // The hit uses the dampener as it stands and then lowers it for the next. Starting from 1,
        // three bullets of 100 deal 100, 87.5 and 76.5625 before TakeDamage's modifiers.
        // HitByLaser shares the field, so both weapons wear it down together.
        damage *= _currentBulletDamageDampener;
        _currentBulletDamageDampener *= BulletDamageDampenerPerHit;
    }
    const bool killed = TakeDamage(damage, hitDirection, PlayerAttackType::Blast);
    if (killed) {
        world.Freeze(FreezerParam::Short, FreezerParam::Short);
        if (smashed) world.UnlockAchievement(Achievement::QV_ACHIEVEMENT_14);
    }
    world.AddCombo(PlayerAttackType::Blast, killed);
}

bool Boss::HitByLaser(float damage, float, float, Vector2 hitDirection) {
    if (_currentLaserHitCooldown > 0) return false;
    // Adding instead of assigning keeps any remainder below zero: from -0.01 the next wait is
    // 0.09, so the hit rate does not drift with the frame length.
    _currentLaserHitCooldown += LaserCooldownPerHit;
    const GameStates& states = World().States();
    if (states.HasDirtyTrick() && _currentStunTime > 0) damage *= GameSettings::DirtyTrickDamageBonus;
    const float doubleEdge = states.HasDoubleEdge() ? 1 + GameSettings::DoubleEdgeBonus : 1.0f;
    if (_family == EnemyFamily::Construct && states.HasPhasing())
        _currentSwordDamageModTime = GameSettings::WeaponModPhasingTime * GameSettings::WeaponModBossModifier * doubleEdge;
    else if (_family == EnemyFamily::Creature && states.HasBleeding())
        _currentSwordDamageModTime = GameSettings::WeaponModBleedingTime * GameSettings::WeaponModBossModifier * doubleEdge;
    else if (_family == EnemyFamily::Devil && states.HasBanishing())
        _currentSwordDamageModTime = GameSettings::WeaponModBanishTime * GameSettings::WeaponModBossModifier * doubleEdge;
    if (states.HasTranquilizing())
        _currentTranquilizingTime = GameSettings::WeaponModTranquilizingTime * GameSettings::WeaponModBossModifier * doubleEdge;
    damage *= _currentBulletDamageDampener;
    _currentBulletDamageDampener *= BulletDamageDampenerPerHit;
    const bool killed = TakeDamage(damage, hitDirection, PlayerAttackType::Blast);
    World().AddCombo(PlayerAttackType::Blast, killed);
    return true;
}

void Boss::Concussion() {
    if (_currentStunTime <= 0 || _hasConcussion || !World().States().HasConcussion()) return;
    // Works out the present push speed as the starting speed minus the eased loss over the time
    // elapsed. On a linear curve, a push of 400 with half its time left gives 200. Below the
    // threshold the flag stays unset, so a later call can still succeed.
    const float s = _forcedHitSpeed - EasingHelper::All::Ease(_forcedHitTimeSmash - _currentForcedHitDirectionTime, 0,
                                                              _forcedHitSpeed, _forcedHitTimeSmash,
                                                              _forceHitEasingSmash, _forceHitEasingTypeSmash);
    if (s < GameSettings::ConcussionSpeedThreshold) return;
    _hasConcussion = true;
    _currentStunTime += GameSettings::ConcussionBossModifier * PhaseBaseStunTime();
}

// Marking again restarts the time and the mark's animation. TakeDamage multiplies damage for as
// long as the time is above zero.
void Boss::Mark() {
    _currentMarkTime = World().States().HasBitingHarder() ? GameSettings::BitingHarderMarkTime
                                                          : GameSettings::DyingHardMarkTime;
    _currentMarkFrame = 0;
    _currentMarkFrameTime = 0;
}

void Boss::ShakeHit() { _currentShakeHitTime = ShakeHitTime; }

void Boss::Blink() {
    if (_currentTimeBeforeNextBlink > 0) return;
    _currentTimeBeforeNextBlink = TimeBeforeNextBlink;
    _currentHitBlinkTime = HitBlinkTime;
    _currentHitBlinkFrame = 1;
    _currentHitBlinkFrameTime = 0;
}

bool Boss::IsExploding() const { return _outroAnimation >= 0 && _currentAnimation == _outroAnimation; }

bool Boss::IsVulnerable() const {
    if (_currentAnimation < 0 || _currentAnimation == _outroAnimation) return false;
    // The negative check above must come first, since -1 cast to size_t would be a huge index. An
    // animation whose sequences do not match the collider list one to one counts as not
    // vulnerable.
    if (size_t(_currentAnimation) >= _colliderSequences.size() ||
        _colliderSequences[size_t(_currentAnimation)].size() != _collidersById.size())
        return false;
    for (const BossCollider* collider : _collidersById)
        if (collider->IsActive) return true;
    return false;
}

// A boss is hit through the colliders of its parts, so asking for one rectangle is a programming
// error and throws.
RectangleCollider Boss::HitCollider() const { throw std::logic_error("BossColliders must be used here."); }

}  // namespace qv
