// The offensive half of a live enemy: which of its two weapons the next attack uses, the attack countdown with its
// warning, shot and recovery for each attack type, contact strikes and self-destructing blasts, and how the
// player's blows push a charging attack back or break it.
#include <cmath>
#include <limits>

#include "app/Randomizer.h"
#include "app/EasingHelper.h"
#include "enemies/Enemy.h"
#include "projectiles/Particle.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "story/TutorialManager.h"  // the near-death threshold
#include "tuning/GameSettings.h"

namespace qv {

namespace {

using S = EnemyAnimationState;
// Also serves as a parked countdown: a step's time is far too small to change a float of this
// size, so the attack stays off until other code sets a new time.
constexpr float LargestFloat = std::numeric_limits<float>::max();
// The probe is 5040 long, fifteen room widths of 336, so that it reaches beyond the room from
// wherever the enemy stands.
constexpr float DelayStep = 0.1f, AlignmentTolerance = 16, WrappedAimProbe = 16 * 21 * 15;
constexpr float RoomWidth = 336, RoomHeight = 240;

bool IsWarpTileset() {
    const int tileset = GameStates::Instance().Tileset();
    return tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis;
}

}  // namespace

// Picks the weapon for the next attack by chance, then corrects the roll by the attack limits, and
// last by a stun. The maintained sound is stopped first, because it belongs to the attack that
// just ended.
void Enemy::CheckSwapWeapon(bool forceFromStun) {
    _isGoingToCenter = false;
    if (_maintainAttackSoundInstance.IsValid()) Links().Stop(_maintainAttackSoundInstance, false);
    _maintainAttackSoundInstance = EventInstance{};
    // An enemy that is blowing up with its weapon must keep that weapon until Explode clears the
    // flag.
    if (_isExplodingFromWeapon) return;
    if (_record.DualWeaponBehavior == MiniBossBehavior::None || _record.AltEmitterModelId < 0) {
        UseBaseWeapon();
        return;
    }
    Randomizer& random = *_services->Random;
    bool alt = random.NextFloat() <= _record.ChanceToUseAltWeapon;
    // Limits repeats of the same weapon: with AltAttackLimit 2, once two alternate attacks are
    // counted, another alternate roll turns into the base weapon. The next line does the reverse,
    // and a limit of 0 switches the rule off.
    if (_record.AltAttackLimit > 0 && _usingAltWeapon && alt && _currentAltAttackCount >= _record.AltAttackLimit) alt = false;
    else if (_record.AttackLimit > 0 && !_usingAltWeapon && !alt && _currentAttackCount >= _record.AttackLimit) alt = true;
    // Comes after the limits, so a stun changes weapons whatever the roll and the counters say.
    if (forceFromStun) alt = !_usingAltWeapon;
    if (!alt) {
        UseBaseWeapon();
        return;
    }
    UseAltWeapon();
    if (_record.DualWeaponBehavior == MiniBossBehavior::FreeMovingAndCenter && _record.MoveType == AIMoveType::RandomlyMoving) {
        _aiMoveState = AIMoveState::Waiting;
        _currentAIMoveActionTime += ActionTime();
        // The shot is due after the move plus the full warning: with 2 seconds of action time and
        // a warning of 1, the countdown is 3.1 and the warning starts after 2.1, just past the
        // move.
        _currentTimeUntilFire = _currentAIMoveActionTime + _actualFireWarningTime + 0.1f;
        // A stun lengthens the wait, and the countdown never starts below the warning time, so the
        // player gets the whole warning.
        if (forceFromStun) _currentTimeUntilFire = std::max(_currentTimeUntilFire + _record.StunDelay, _actualFireWarningTime);
    }
}

// The charge sound loops until the shot or a break stops it; a new charge replaces the old loop.
void Enemy::RestartChargeSound() {
    EnemyHitLinks& links = Links();
    if (_chargeSoundInstance.IsValid()) links.Stop(_chargeSoundInstance, false);
    _chargeSoundInstance = links.Play(_usingAltWeapon ? _record.AltChargeSound : _record.ChargeSound);
}

void Enemy::AddChargingParticle() {
    const int32_t particle = _usingAltWeapon ? _record.AltChargingParticle : _record.ChargingParticle;
    if (particle < 0) return;
    // Ends the old glow before its pointer is overwritten, or nothing could end that glow later.
    DropChargingParticle();
    _chargingParticleInstance = Links().AddFollowingParticle(particle, *this, _actualFireWarningTime);
}

// The pools reuse their slots: a glow that ended on its own may already be another particle, which is left
// alone (it no longer follows this enemy).
void Enemy::DropChargingParticle() {
    if (_chargingParticleInstance)
        Links().ChangeFollowingParticle(*_chargingParticleInstance, *this, [](Particle& glow) { glow.ShouldDestroy = true; });
    // Cleared even if the slot now holds another particle, so a later stretch or drop can't reach
    // it through this pointer.
    _chargingParticleInstance = nullptr;
}

// Keeps the glow in step with a delayed shot by spreading the extra time over its remaining
// frames. The lifetime grows too when lifetimeToo is set.
void Enemy::StretchChargingParticle(float extra, bool lifetimeToo) {
    if (!_chargingParticleInstance) return;
    Links().ChangeFollowingParticle(*_chargingParticleInstance, *this, [extra, lifetimeToo](Particle& glow) {
        if (!glow.Model || glow.Model->Frames.empty()) return;
        const int n = int(glow.Model->Frames[0].size()) - glow.CurrentFrame;
        // With 6 frames left at 0.1 and 0.3 extra, each lasts (0.6 + 0.3) / 6 = 0.15. The test on
        // n also keeps the division away from zero.
        if (n > 0) glow.LocalFrameTime = (float(n) * glow.LocalFrameTime + extra) / float(n);
        if (lifetimeToo && glow.StartingTTL > 0) {
            glow.StartingTTL += extra;
            glow.CurrentTTL += extra;
        }
    });
}

// For attacks whose countdown is already running and has reached the warning time.
// BeginContactCharge is for those that start the countdown at the charge.
void Enemy::BeginWarning() {
    RestartChargeSound();
    SetAnimation(S::Charging);
    AddChargingParticle();
}

void Enemy::BeginContactCharge() {
    SetAnimation(S::Charging);
    // The charge lasts the full warning from here, whatever was left of the countdown, so coming
    // close gives the player the same time to react on each approach.
    _currentTimeUntilFire = _actualFireWarningTime;
    _currentAIMoveActionTime = AnimationDuration(S::Charging);
    if (HasAnimation(S::StoppingFire)) _currentAIMoveActionTime += AnimationDuration(S::StoppingFire);
    RestartChargeSound();
}

bool Enemy::TutorialHoldsStill() const {
    return _services->TutorialLetsEnemiesMove && Links().Tileset() == GameSettings::TutorialTileset &&
           !_services->TutorialLetsEnemiesMove();
}

// In the tutorial a player near death gets a breather, except in the smash lesson's last part and for an
// attack already on its way.
bool Enemy::TutorialHoldsFire() const {
    if (!_services->TutorialLetsEnemiesMove || Links().Tileset() != GameSettings::TutorialTileset) return false;
    // Comes before the test for an attack underway, so when the tutorial stops its enemies even a
    // charge in progress is held.
    if (!_services->TutorialLetsEnemiesMove()) return true;
    const bool underway = _animationState == S::Charging || _animationState == S::ChargeBlinking ||
                          _animationState == S::Firing;
    return GameStates::Instance().PlayerHP() < TutorialManager::CriticalHPThreshold &&
           !(_services->TutorialFinishingSmash && _services->TutorialFinishingSmash()) && !underway;
}

// Adds to the countdown instead of setting it, so the overshoot of the last shot carries over. The
// post-game factor scales just the random part: with 1 to 3 seconds and a roll of 0.5 the wait is
// 2, and a factor of 0.5 would make it 1.5.
void Enemy::NextAttackTime() {
    const GameStates& states = GameStates::Instance();
    const float m = states.IsPostGame() && states.PostGameEnemy() == PostGameOptionType::EvenMoreEnabled
                        ? GameSettings::PostGameEnemyAttackTime
                        : 1.0f;
    _currentTimeUntilFire += _record.MinAttackActionTime +
                             (_record.MaxAttackActionTime - _record.MinAttackActionTime) * _services->Random->NextFloat() * m;
}

// The shared burst of the contact and on-sight attacks. With selfDestruct the enemy takes the
// largest possible damage first; without it, it survives and can strike again.
void Enemy::Blast(const IEnemyPlayer* player, Vector2 weaponPosition, bool selfDestruct) {
    if (selfDestruct)
        TakeDamage(LargestFloat, Vector2::Zero(), PlayerAttackType::SelfDestruct);
    if (_services->Play) _services->Play(_usingAltWeapon ? _record.AltAttackSound : _record.AttackSound);
    if (_record.ContactExplosionParticle >= 0) Links().AddParticle(_record.ContactExplosionParticle, weaponPosition, 0);
    // Compares squares to spare the root; a player exactly at the range is hit.
    if (player && Vector2::DistanceSquared(weaponPosition, player->Position()) <= _record.ExplosionRange * _record.ExplosionRange)
        player->Hit(GetHitSource());
}

// Starts the shot by setting the caller's flag; the weapon itself acts later in the same Attack
// call. The maintained time set here keeps that flag up on the following steps.
void Enemy::Fire(bool& fireFlag) {
    _damageTakenSinceLastAttack = 0;
    fireFlag = true;
    SetAnimation(S::Firing);
    NextAttackTime();
    _currentMaintainFireTime = _actualMaintainFireTime;
    DropChargingParticle();
}

// A wall clinger shoots straight off its wall: on the east wall an aim of (5, -3) becomes (-5, 0).
// A player exactly in line with the wall leaves a zero aim.
void Enemy::WallAim(Vector2& aim) const {
    switch (_followedWall) {
        case FollowedWall::East: aim.Y = 0; if (aim.X > 0) aim.X = -aim.X; break;
        case FollowedWall::West: aim.Y = 0; if (aim.X < 0) aim.X = -aim.X; break;
        case FollowedWall::South: aim.X = 0; if (aim.Y > 0) aim.Y = -aim.Y; break;
        case FollowedWall::North: aim.X = 0; if (aim.Y < 0) aim.Y = -aim.Y; break;
        default: break;
    }
}

// On a wall the enemy attacks only a player level with it that it can see across the room.
bool Enemy::LevelWithPlayer(Vector2 weaponPosition, Vector2 playerPosition) const {
    // The indices follow the compass from north at 0 in steps of two. An enemy on the east wall
    // looks west, so it accepts the player's copy to the west, and the other walls do likewise.
    const auto copy = [this](int i) { return _isVisibleToPlayerCopy[size_t(i)]; };
    constexpr int N = 0, E = 2, S_ = 4, W_ = 6;
    switch (_followedWall) {
        case FollowedWall::East:
            return std::abs(weaponPosition.Y - playerPosition.Y) <= AlignmentTolerance && (_isVisibleToPlayer || copy(W_));
        case FollowedWall::West:
            return std::abs(weaponPosition.Y - playerPosition.Y) <= AlignmentTolerance && (_isVisibleToPlayer || copy(E));
        case FollowedWall::South:
            return std::abs(weaponPosition.X - playerPosition.X) <= AlignmentTolerance && (_isVisibleToPlayer || copy(N));
        case FollowedWall::North:
            return std::abs(weaponPosition.X - playerPosition.X) <= AlignmentTolerance && (_isVisibleToPlayer || copy(S_));
        default: return true;
    }
}

// The order matters: the cooldown sound needs the weapon that fired, so it comes before the swap.
// The swap leaves an exploding enemy's weapon alone, so Explode, which clears that flag, comes
// last.
void Enemy::EndAttack() {
    if (_services->Play) _services->Play(_usingAltWeapon ? _record.AltCooldownSound : _record.CooldownSound);
    SetAnimation(S::StoppingFire);
    CheckSwapWeapon(false);
    Explode();
}

// Runs in three stages: find the aim, run the countdown for the attack type, then update the
// weapon. The weapon stage also runs when mayAttack is false, since a burst already begun must
// finish.
void Enemy::Attack(float gameTime, const IEnemyPlayer* player, Room* room, Vector2 forcedAttackDirection) {
    bool mayAttack = _hasActivated && _aiMoveState != AIMoveState::Disappearing &&
                     _aiMoveState != AIMoveState::Appearing && _aiMoveState != AIMoveState::Hiding &&
                     _currentMiniBossExplosionDelay <= 0;
    // Read once at the start, so a swap further down, in EndAttack or on a contact blast, takes
    // effect for the weapon update on the next call.
    EnemyWeapon* weapon = (_usingAltWeapon ? _altWeapon : _weapon).get();
    BulletAutoSmashType autoSmash = BulletAutoSmashType::None;
    // A burst still leaving the weapon, or a spawner with a spawnable count of 0, holds the
    // countdown where it is.
    if (weapon && ((weapon->HasSpawnable() && weapon->SpawnableCount() == 0) || weapon->IsFiring())) mayAttack = false;

    Vector2 weaponOffset = _record.WeaponOffset;
    if (_orientation == SpriteEffects::FlipHorizontally) weaponOffset.X = -weaponOffset.X;
    const Vector2 weaponPosition = _position + weaponOffset;
    Vector2 aim, target, wrappedExit;
    if (player) {
        target = player->Position();
        aim = target - weaponPosition;
        if (IsWarpTileset() && _record.HasWarpVision) {
            // An unseen player starts at the largest distance, so the first visible copy wins.
            // With the enemy at x = 20 and the player at 320, the direct way is 300, but the copy
            // at -16 is just 36 away.
            float best = _isVisibleToPlayer ? aim.LengthSquared() : LargestFloat;
            bool copyWon = false;
            for (int i = 0; i < 8; ++i) {
                if (!_isVisibleToPlayerCopy[size_t(i)]) continue;
                const Vector2 copy = player->Position() + WarpCopyOffsets[i];
                const float d = Vector2::DistanceSquared(copy, weaponPosition);
                if (d < best) {
                    best = d;
                    target = copy;
                    aim = copy - weaponPosition;
                    copyWon = true;
                }
            }
            if (copyWon && aim != Vector2::Zero() && room) {
                const Vector2 n = Vector2::Normalize(aim);
                const float distance = ColliderHelper::RaycastObstacle(weaponPosition, weaponPosition + n * WrappedAimProbe,
                                                                       room->Collisions(), true, false).Distance;
                // Goes 8 pixels past the point where the ray stops and folds the result back into
                // the room: an x of -6 becomes 330. DrawWarning puts its second mark there.
                wrappedExit = weaponPosition + n * (distance + 8);
                if (wrappedExit.X < 0) wrappedExit.X += RoomWidth;
                else if (wrappedExit.X > RoomWidth) wrappedExit.X -= RoomWidth;
                if (wrappedExit.Y < 0) wrappedExit.Y += RoomHeight;
                else if (wrappedExit.Y > RoomHeight) wrappedExit.Y -= RoomHeight;
            }
        }
    }
    bool fire = false, exploded = false;
    // The forced shot sets the countdown to 0 and enters the charge, so the ExplodingOnSight case
    // below detonates in this call instead of starting a fresh warning.
    if (_record.AttackType == AIAttackType::ExplodingOnSight && forcedAttackDirection != Vector2::Zero()) {
        aim = forcedAttackDirection;
        mayAttack = true;
        _currentTimeUntilFire = 0;
        SetAnimation(S::Charging);
        autoSmash = BulletAutoSmashType::Auto;
        _hasActivated = true;
    }
    // Lets the blast go on although the checks above may have forbidden attacks, for instance
    // during a mini-boss's explosion delay.
    if (_isExplodingFromWeapon && _hasBeenSmashedWhileExploding) {
        mayAttack = true;
        autoSmash = BulletAutoSmashType::TintOnly;
    }
    // Placed after the two overrides so that the tutorial has the last word over them.
    if (TutorialHoldsFire()) mayAttack = false;
    // Read after the forced shot: an enemy blown up on sight has just been put into its charge, and its burst
    // leaves in this very step.
    const bool charging = _animationState == S::Charging || _animationState == S::ChargeBlinking;

    auto lockAimOnCharge = [&](float prev) {
        const float lock = _record.LockAimOnChargeTime;
        // True on the step in which the countdown crosses the lock time: with a lock of 0.3, going
        // from 0.31 to 0.29 stores the aim. If a blow lifts the countdown above it again, the next
        // crossing stores a fresh aim.
        if (lock > 0 && _currentTimeUntilFire <= lock && prev >= lock) {
            _lockedAimingDirection = aim;
            _lastWarpedLockedPosition = wrappedExit;
        }
    };
    const bool smashed = _animationState == S::Smashed;
    const float warning = _actualFireWarningTime;

    // While the enemy explodes through its weapon, this countdown replaces the one of its attack
    // type.
    if (mayAttack && _isExplodingFromWeapon) {
        const float prev = _currentTimeUntilFire;
        _currentTimeUntilFire -= gameTime;
        lockAimOnCharge(prev);
        if (_currentTimeUntilFire <= 0) {
            fire = true;
            // An enemy already brought down has no health left to take, so the damage is for one
            // that is still alive.
            if (_hp > 0) TakeDamage(LargestFloat, Vector2::Zero(), PlayerAttackType::SelfDestruct);
            SetAnimation(S::Firing);
            _currentMaintainFireTime = _actualMaintainFireTime;
            // Parks the countdown so that the burst is fired once. EndAttack later finishes the
            // explosion.
            _currentTimeUntilFire = LargestFloat;
            DropChargingParticle();
        }
    } else if (mayAttack) {
        switch (_record.AttackType) {
            case AIAttackType::NotAttacking: break;
            case AIAttackType::FiringRandomly: {
                if (_currentTimeUntilFire <= 0 || _currentMaintainFireTime > 0) break;
                const float prev = _currentTimeUntilFire;
                _currentTimeUntilFire -= gameTime;
                // Catches the step that crosses the warning time. Both comparisons include
                // equality, which lets a held countdown pass this test again on the next step.
                if (_currentTimeUntilFire <= warning && prev >= warning) {
                    const RectangleCollider box{_position.X + _record.MoveCollider.X, _position.Y + _record.MoveCollider.Y,
                                                _record.MoveCollider.Width, _record.MoveCollider.Height};
                    // BorderFireAvoid counts in units of 8 pixels: a value of 2 keeps the enemy
                    // from starting an attack when its move box is within 16 pixels of the room's
                    // edge.
                    const float margin = 8.0f * float(_record.BorderFireAvoid);
                    const bool nearBorder = _record.BorderFireAvoid >= 1 &&
                                            (box.Left() < margin || box.Right() > RoomWidth - margin ||
                                             box.Top() < margin || box.Bottom() > RoomHeight - margin);
                    const bool holdBack = _currentStunDelay > 0 || (!_isSeeingPlayer && !charging) ||
                                          (smashed && _record.SpriteSize() < LargeSize) ||
                                          (_record.DualWeaponBehavior == MiniBossBehavior::FreeMovingAndCenter &&
                                           _usingAltWeapon && !_isGoingToCenter) ||
                                          nearBorder;
                    if (holdBack) {
                        // Pinned exactly at the warning time, so the conditions are tried again on
                        // each step and the full warning follows once they clear.
                        _currentTimeUntilFire = warning;
                    } else if (!charging) {
                        if (_animationState == S::Walking && _services->Play) _services->Play(_record.LockSound);
                        BeginWarning();
                    }
                }
                // Must come before the lock, so that the stored aim is already the one straight
                // off the wall.
                WallAim(aim);
                lockAimOnCharge(prev);
                if (_currentTimeUntilFire <= 0) {
                    Fire(fire);
                    // A teleporter doesn't run on the random wait that Fire has just added; its
                    // countdown stays parked until other code sets it.
                    if (_record.MoveType == AIMoveType::Teleporting) _currentTimeUntilFire = LargestFloat;
                }
                break;
            }
            case AIAttackType::ExplodingOnSight: {
                bool may = _hasActivated;
                if (room && _followedWall != FollowedWall::None) {
                    WallAim(aim);
                    if (player && !LevelWithPlayer(weaponPosition, player->Position())) may = false;
                }
                if (!charging) {
                    // Needs a charge animation: the charge state itself marks the countdown as
                    // running, and without it the branch below would not be reached.
                    if (may && HasAnimation(S::Charging) && !smashed) {
                        _hasActivated = true;
                        BeginContactCharge();
                        AddChargingParticle();
                    }
                } else {
                    _currentTimeUntilFire -= gameTime;
                    if (_currentTimeUntilFire <= 0) {
                        Blast(player, weaponPosition, true);
                        // exploded lets the weapon step run in this call although the blast has
                        // just taken the enemy's health.
                        fire = exploded = true;
                        _currentTimeUntilFire += warning + 0.1f;
                        DropChargingParticle();
                    }
                }
                break;
            }
            case AIAttackType::FiringOnSight: {
                bool canFire = _hasActivated;
                if (_followedWall != FollowedWall::None) {
                    WallAim(aim);
                    if (player && !LevelWithPlayer(weaponPosition, player->Position())) canFire = false;
                } else {
                    // Starts from the last axis on which the player was lined up, so a charge
                    // keeps its direction when the player steps out of line.
                    aim = _lastOnSightAimingDirection;
                    const Vector2 p = player ? player->Position() : Vector2::Zero();
                    const auto copy = [this](int i) { return _isVisibleToPlayerCopy[size_t(i)]; };
                    // Lined up means within 16 pixels on the other axis, and seen directly or,
                    // with warp vision, through the east or west copy.
                    const bool horizontal = player && (_isVisibleToPlayer || (_record.HasWarpVision && (copy(2) || copy(6)))) &&
                                            std::abs(weaponPosition.Y - p.Y) <= AlignmentTolerance;
                    const bool vertical = player && (_isVisibleToPlayer || (_record.HasWarpVision && (copy(4) || copy(0)))) &&
                                          std::abs(weaponPosition.X - p.X) <= AlignmentTolerance;
                    bool useVertical = vertical;
                    // Near a corner of the tolerance, say 10 pixels off on both axes, a random
                    // choice decides the axis.
                    if (horizontal && vertical) useVertical = _services->Random->NextBool();
                    if (horizontal || vertical) {
                        canFire = true;
                        aim = useVertical ? Vector2{0, 1} : Vector2{1, 0};
                        _lastOnSightAimingDirection = aim;
                    }
                }
                // The countdown waits at or above the warning time while the enemy can't fire, but
                // a charge begun or a countdown already below that time is carried through. A stun
                // stops it in each case.
                const bool runs = _currentStunDelay <= 0 &&
                                  ((canFire && _currentTimeUntilFire > 0) || (!canFire && _currentTimeUntilFire < warning) || charging);
                if (!runs) {
                    if (!canFire && !charging && HasLockedAnimation()) SetAnimation(S::Idle);
                    break;
                }
                const float prev = _currentTimeUntilFire;
                // Time spent on maintained fire doesn't count toward the next shot.
                if (_currentMaintainFireTime <= 0) _currentTimeUntilFire -= gameTime;
                if (_currentTimeUntilFire <= warning && prev >= warning) {
                    if (_currentStunDelay > 0 || (!_isSeeingPlayer && !charging)) _currentTimeUntilFire = warning;
                    else if (!charging) BeginWarning();
                }
                lockAimOnCharge(prev);
                if (_currentTimeUntilFire <= 0) Fire(fire);
                break;
            }
            case AIAttackType::ExplodingOnContact:
                if (!charging) {
                    if (HasAnimation(S::Charging) && !smashed && player &&
                        Vector2::DistanceSquared(weaponPosition, player->Position()) <= _record.ContactRange * _record.ContactRange) {
                        _hasActivated = true;
                        // Turns the contact charge into a weapon explosion where the record allows
                        // it. From the next step on, the exploding branch above takes over the
                        // countdown instead of this case.
                        if (!_isExplodingFromWeapon && _hp > 0 && _record.WeaponExplosion && _record.AltEmitterModelId >= 0)
                            _isExplodingFromWeapon = true;
                        BeginContactCharge();
                    }
                } else {
                    _currentTimeUntilFire -= gameTime;
                    if (_currentTimeUntilFire <= 0) {
                        Blast(player, weaponPosition, true);
                        // Both values are reset after the damage in Blast and before the alternate
                        // weapon is chosen, so without an alternate emitter the enemy ends here
                        // with no explosion pending.
                        _isExplodingFromWeapon = false;
                        _currentMiniBossExplosionDelay = 0;
                        if (_record.AltEmitterModelId >= 0) {
                            UseAltWeapon();
                            _isExplodingFromWeapon = true;
                            _currentStunDelay = 0;
                            // A stun or knock left over from earlier must not hold up the
                            // explosion that follows.
                            _hasConcussion = _hasRoundSlap = false;
                        }
                    }
                }
                break;
            case AIAttackType::AttackOnContact:
                if (!charging) {
                    // StoppingFire is left out so that the recovery plays to its end before
                    // another strike can begin.
                    if (HasAnimation(S::Charging) && !smashed && _animationState != S::StoppingFire) {
                        // Runs down without the player near and then waits at or just below zero;
                        // the charge starts when the player is in contact range and the countdown
                        // has come within the warning time.
                        if (_currentTimeUntilFire > 0) _currentTimeUntilFire -= gameTime;
                        if (_currentTimeUntilFire <= warning && player &&
                            Vector2::DistanceSquared(weaponPosition, player->Position()) <= _record.ContactRange * _record.ContactRange)
                            BeginContactCharge();
                    }
                } else {
                    _currentTimeUntilFire -= gameTime;
                    if (_currentTimeUntilFire <= 0) {
                        // Unlike the exploding types, this enemy lives on: it recovers, gets a new
                        // wait and starts counting damage afresh.
                        _damageTakenSinceLastAttack = 0;
                        Blast(player, weaponPosition, false);
                        SetAnimation(S::StoppingFire);
                        NextAttackTime();
                    }
                }
                break;
        }
    }

    // The weapon step.
    if (!weapon) {  // nothing leaves a weaponless shot: only its maintained fire runs down
        // The countdown has its own end here because the weapon code below, which normally calls
        // EndAttack, is never reached without a weapon.
        if (_currentMaintainFireTime > 0) {
            _currentMaintainFireTime -= gameTime;
            if (_currentMaintainFireTime <= 0) EndAttack();
        }
        return;
    }
    // Cleared on each step, before the exits below, so that beams from an earlier step aren't
    // drawn once the charge is over.
    std::fill(_warningLaserDirection.begin(), _warningLaserDirection.end(), Vector2::Zero());
    std::fill(_warningLaserLength.begin(), _warningLaserLength.end(), 0.0f);
    // A dead enemy's weapon falls silent, except in the very step of its blast or while it
    // explodes through the weapon.
    if (_hp <= 0 && !exploded && !_isExplodingFromWeapon) return;
    const float lock = _record.LockAimOnChargeTime;
    // From the lock time to the end of the burst the shot follows the stored aim, which gives the
    // player a chance to step aside.
    if (lock > 0 && (fire || weapon->IsFiring() || _currentTimeUntilFire <= lock)) aim = _lockedAimingDirection;
    if (aim != Vector2::Zero()) aim = Vector2::Normalize(aim);
    UpdateWarningLasers(*weapon, aim, player, room, weaponPosition, gameTime);
    // The purse travels with the weapon update and is emptied below as soon as the weapon reports
    // an event, so the money isn't also dropped by the enemy.
    const int32_t money = weapon->TransferMoney() ? _money : 0;
    if (_currentMaintainFireTime > 0) {
        _currentMaintainFireTime -= gameTime;
        // Holds the trigger for as long as maintained time is left; the step that uses it up ends
        // the attack instead.
        if (_currentMaintainFireTime > 0) fire = true;
        else EndAttack();
    }
    // Repeats the aim stored before firing began, so a long burst or beam doesn't follow the
    // player.
    if (_record.LockAimWhileFiring && (fire || weapon->IsFiring())) {
        aim = _lastLockedAimDirection;
    } else {
        _lastLockedAimDirection = aim;
        _lastWarpedLockedPosition = wrappedExit;
    }
    const EnemyWeaponResult result =
        weapon->Update(fire, weaponPosition, aim, target, gameTime, room, money, autoSmash, _currentTranquilizingTime > 0);
    if (weapon->TransferMoney() && result.Event != EnemyWeaponEvent::NoEvent) _money = 0;
    if (result.Event != EnemyWeaponEvent::NoEvent) {
        EnemyHitLinks& links = Links();
        const SoundEvent attackSound = _usingAltWeapon ? _record.AltAttackSound : _record.AttackSound;
        const SoundEvent maintainSound = _usingAltWeapon ? _record.AltAttackMaintainSound : _record.AttackMaintainSound;
        // A loop starts only while the last one has ended and the player still stands: a dead player hears no
        // new loops.
        const bool mayLoop = !_maintainAttackSoundInstance.IsValid() && GameStates::Instance().PlayerHP() > 0;
        // Above 0, the attack has an opening sound and a loop until it ends; at exactly 0, each
        // weapon event has its own sound; below 0, neither is played here.
        if (_actualMaintainFireTime > 0) {
            if (mayLoop) {
                links.Play(attackSound);
                _maintainAttackSoundInstance = links.Play(maintainSound);
            }
        } else if (_actualMaintainFireTime == 0) {
            links.Play(attackSound);
        }
        // A new sequence adds its start sound, and an attack without maintained fire gets its loop
        // here, if none is playing and the player is alive.
        if (result.NewSequence) {
            links.Play(_usingAltWeapon ? _record.AltAttackStartSound : _record.AttackStartSound);
            if (_actualMaintainFireTime <= 0 && !_maintainAttackSoundInstance.IsValid() &&
                GameStates::Instance().PlayerHP() > 0)
                _maintainAttackSoundInstance = links.Play(maintainSound);
        }
        if (result.FiringRecoil != 0 && result.RecoilTime > 0 && aim != Vector2::Zero()) StartFiringRecoil(result, *weapon);
    }
    // Attacks with maintained time end through their timer above. The others end when the burst
    // finishes, or, for a weapon without burst cooldown, when a shot brings its fire counter back
    // to 0.
    if ((_actualMaintainFireTime == 0 && result.Event == EnemyWeaponEvent::FinishedBurst) ||
        (weapon->BurstCooldownTime() == 0 && result.Event == EnemyWeaponEvent::Fired && weapon->CurrentFire() == 0))
        EndAttack();
}

// Returns true if the blow broke the attack and false if it merely delayed it or found none to
// break. Just the charging and firing states are affected.
bool Enemy::DelayAttack(PlayerAttackType attackType, float addionalTime) {
    float step = DelayStep;
    if (attackType == PlayerAttackType::SmashedBullet) {
        attackType = PlayerAttackType::Smash;
        // A smashed bullet counts as a smash, but it doesn't put off an explosion by the basic
        // step.
        if (_isExplodingFromWeapon) step = 0;
    }
    const bool breaks = attackType == PlayerAttackType::Special || (attackType == PlayerAttackType::Smash && _actualIsSmashable);
    auto parkTeleporter = [this] {
        if (_record.MoveType == AIMoveType::Teleporting && !_isExplodingFromWeapon) _currentTimeUntilFire = LargestFloat;
    };
    if (_animationState == S::Charging || _animationState == S::ChargeBlinking) {
        // An enemy already stunned gets just the basic step, so repeated blows don't pile up the
        // extra time.
        if (_currentStunDelay > 0) addionalTime = 0;
        _currentTimeUntilFire += step + addionalTime;
        if (!breaks) {
            StretchChargingParticle(step + addionalTime, false);
            return false;
        }
        // A smash that breaks the charge also adds the stun: with 0.4 left, no extra time and a
        // stun of 2, the countdown becomes 0.4 + 0.1 + 2 = 2.5.
        if (attackType == PlayerAttackType::Smash) _currentTimeUntilFire += _record.StunDelay;
        DropChargingParticle();
        if (_chargeSoundInstance.IsValid()) Links().Stop(_chargeSoundInstance, false);
        _chargeSoundInstance = EventInstance{};
        // Comes after the additions because it replaces the countdown for a teleporter.
        parkTeleporter();
        return true;
    }
    // Stricter than for a charge: a special attack breaks the charge of an enemy that can't be
    // smashed, but not its firing.
    if (_animationState == S::Firing && _actualIsSmashable &&
        (attackType == PlayerAttackType::Smash || attackType == PlayerAttackType::Special)) {
        // Both weapons are cancelled, since a burst may still be running in the one not in use
        // now.
        for (EnemyWeapon* w : {_weapon.get(), _altWeapon.get()})
            if (w) w->CancelAttack();
        if (_maintainAttackSoundInstance.IsValid()) {
            if (_services->Play) _services->Play(_usingAltWeapon ? _record.AltCooldownSound : _record.CooldownSound);
            Links().Stop(_maintainAttackSoundInstance, false);
        }
        _maintainAttackSoundInstance = EventInstance{};
        // Stops the maintained fire and the recoil along with the attack; with time left, Attack
        // would hold the trigger again on its next step.
        _currentMaintainFireTime = _currentForcedHitWeaponTime = _currentForcedHitBulletTime = 0;
        _currentTimeUntilFire += attackType == PlayerAttackType::Smash ? _record.StunDelay : addionalTime;
        parkTeleporter();
        return true;
    }
    return false;
}

// A weapon's kick pushes the enemy back from its shot, along its wall for a wall clinger; a negative kick pulls it
// along the shot instead.
void Enemy::StartFiringRecoil(const EnemyWeaponResult& result, const EnemyWeapon& weapon) {
    // Remembers what is left of a smash push before the recoil starts, so that this time isn't
    // lost.
    if (_forceHitFromSmash) _remainingSmashTime = _currentForcedHitPlayerTime;
    Vector2 direction = -result.RecoilDirection;
    // A clinger keeps the part of the kick that runs along its wall. If nothing remains, the
    // direction is zero and no recoil timer is started.
    if (_followedWall == FollowedWall::North || _followedWall == FollowedWall::South) direction.Y = 0;
    else if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West) direction.X = 0;
    _forcedHitWeaponDirection = direction;
    if (direction != Vector2::Zero()) {
        _forcedHitWeaponDirection.Normalize();
        _weaponRecoilTime = result.RecoilTime;
        _weaponRecoilReboundFactor = result.RecoilReboundFactor;
        _currentForcedHitWeaponTime = _weaponRecoilTime;
    }
    _forcedHitWeaponSpeed = result.FiringRecoil;
    _weaponRecoilSpeedThreshold = 0;
    // Speed is kept positive and the direction turned instead, so -50 to the left becomes 50 to
    // the right.
    if (_forcedHitWeaponSpeed < 0) {
        _forcedHitWeaponSpeed = -_forcedHitWeaponSpeed;
        _forcedHitWeaponDirection = -_forcedHitWeaponDirection;
    }
    _weaponRecoilTimeThreshold = weapon.FiringTime();
    // What remains of the speed once the ease-out has run for the weapon's firing time: with a
    // speed of 100 and an eased value of 90 the threshold is 10.
    _weaponRecoilSpeedThreshold =
        _forcedHitWeaponSpeed - EasingHelper::All::Ease(_weaponRecoilTimeThreshold, 0, _forcedHitWeaponSpeed,
                                                        _weaponRecoilTime, EasingHelper::Easing::Quart,
                                                        EasingHelper::EasingType::Out);
}

// The beams that show where a laser weapon will fire: they fade in, then blink through the warning's last half
// second; each stops at the first wall, or at the player when it crosses the player. A ray that meets no wall
// has no length (the raycast's -1) and is too short to show.
void Enemy::UpdateWarningLasers(const EnemyWeapon& weapon, Vector2 aim, const IEnemyPlayer* player, Room* room,
                                Vector2 weaponPosition, float gameTime) {
    const bool charging = _animationState == S::Charging || _animationState == S::ChargeBlinking;
    if (!weapon.IsLaser() || !player || !room || !charging) {
        _currentWarningLaserTime = 0;
        // The blink timer is left full, so the beam goes dark on the first step of the blinking
        // phase and not one interval later.
        _currentWarningLaserBlinkingTime = WarningLaserBlinkingTime;
        _currentWarningLaserBlinking = true;
        return;
    }
    _currentWarningLaserTime += gameTime;
    if (_currentWarningLaserTime >= _actualFireWarningTime - WarningLaserTotalBlinkingTime) {
        _currentWarningLaserBlinkingTime += gameTime;
        if (_currentWarningLaserBlinkingTime >= WarningLaserBlinkingTime) {
            _currentWarningLaserBlinkingTime -= WarningLaserBlinkingTime;
            _currentWarningLaserBlinking = !_currentWarningLaserBlinking;
        }
    }
    const Vector2 playerPosition = player->Position();
    const auto* body = dynamic_cast<const EnemyPlayerBody*>(player);
    // Used when the player object has no body to ask; the box is relative to the player's
    // position, as in the circle test below.
    const RectangleCollider playerBox = body ? body->Collider() : RectangleCollider{-5, -4, 10, 12};
    // An origin beyond the fixed number of beam slots gets no beam.
    const size_t origins = std::min(weapon.OriginCount(), _warningLaserLength.size());
    for (size_t i = 0; i < origins; ++i) {
        const Vector2 direction = weapon.OriginDirection(int32_t(i), aim, playerPosition, weaponPosition);
        float length = ColliderHelper::RaycastObstacle(weaponPosition, weaponPosition + direction * WarningLaserProbe,
                                                       room->Collisions(), true, false).Distance;
        Vector2 projection;
        // Takes the point of the beam nearest to the player and tests a small circle there against
        // the player's box. On a touch the beam ends at the player's distance instead of at the
        // wall.
        if (ColliderHelper::ProjectionOnLine(weaponPosition, weaponPosition + direction * length, playerPosition,
                                             projection) &&
            ColliderHelper::CollideCircle(projection - playerPosition, WarningLaserColliderRadius, playerBox))
            length = Vector2::Distance(weaponPosition, playerPosition);
        if (length <= WarningLaserMinLength) continue;
        _warningLaserDirection[i] = direction;
        _warningLaserLength[i] = length;
    }
}

// Delays a shot that is about to leave when the player begins a smash, so that the smash can land
// first. The id is stored before the range test, so one smash is judged once, even if the enemy
// comes into range later.
void Enemy::CheckSmashAnticipationDelay(float delay, uint32_t smashId) {
    if (smashId == _lastSmashAnticipationId) return;
    _lastSmashAnticipationId = smashId;
    // Applies within the warning alone: with a warning of 1, a shot due in 0.6 is put off, while
    // one due in 3 or already fired is not.
    if (_distanceFromPlayer <= _record.WarningDistance && _currentTimeUntilFire > 0 &&
        _currentTimeUntilFire <= _actualFireWarningTime) {
        _currentTimeUntilFire += delay;
        // The glow's lifetime grows as well here, so it lasts until the delayed shot.
        StretchChargingParticle(delay, true);
    }
}

// The purse scatters in every direction, and a mini-boss's loot follows from where it blew up.
void Enemy::Explode() {
    if (!_isExplodingFromWeapon) return;
    // Cleared first, so a second call finds nothing to do and the purse and loot are given out
    // once.
    _isExplodingFromWeapon = _hasBeenSmashedWhileExploding = false;
    DropMoney(Vector2::Zero(), 0);
    if (_services->Play) {
        _services->Play(_record.AltAttackSound);
        _services->Play(_record.ExplosionSound != SoundEvent{} ? _record.ExplosionSound : _record.DeathSound);
    }
    EnemyHitLinks& links = Links();
    // Must come before DropItems, which takes no position of its own.
    links.SetItemSpawnPosition(_position, Vector2::Zero());
    if (_record.ContactExplosionParticle >= 0) links.AddParticle(_record.ContactExplosionParticle, _position, 0);
    if (_record.SpriteSize() >= LargeSize) links.DropItems(Vector2::Zero());
}

// Silences both weapons and ends the maintained fire. Unlike DelayAttack, it leaves the countdown,
// the animation and the looping sounds as they are.
void Enemy::CancelAttacks() {
    for (EnemyWeapon* w : {_weapon.get(), _altWeapon.get()})
        if (w) w->CancelAttack();
    _currentMaintainFireTime = 0;
}

}  // namespace qv
