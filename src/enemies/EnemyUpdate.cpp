// The frame step of a live enemy, in a fixed order: timers, activation, the move-action timer, stun and smash
// recovery, the knock-back, the weapon-mod glows, the hit shake, a mini-boss's death, reinforcements and alerts,
// then the behaviour's attack and move, special tiles, sight, facing, blood and idle particles, and last the
// animation.
#include <algorithm>
#include <cmath>

#include "enemies/Enemy.h"
#include "rooms/Room.h"

namespace qv {

void Enemy::Update(float gameTime, const IEnemyPlayer& player, Room& room) {
    const float dt = gameTime;
    // Bound before the early returns below, so the services and their behaviour must be set even
    // for an enemy that is already dead.
    EnemyBehaviour& behaviour = *_services->Behaviour;
    // Dead enemies rest until the pool lets them go.
    if (_hp <= 0 && _currentMiniBossExplosionDelay <= 0 && !_isExplodingFromWeapon) return;

    if (_currentTimeBeforeNextBlink > 0) _currentTimeBeforeNextBlink -= dt;
    if (_currentHitBlinkTime > 0) {
        _currentHitBlinkTime -= dt;
        _currentHitBlinkFrameTime += dt;
        if (_currentHitBlinkFrameTime >= HitBlinkFrameTime) {
            // Subtracting the frame time instead of clearing it carries the surplus into the next
            // frame, which keeps the blink rate steady when steps are uneven.
            _currentHitBlinkFrameTime -= HitBlinkFrameTime;
            _currentHitBlinkFrame += 1;
            // Frame 0 means no blink, so a running blink goes 1, 2, 1, 2 and returns to 0 only
            // when its time is over.
            if (_currentHitBlinkFrame >= 3) _currentHitBlinkFrame = 1;
        }
    }
    if (_currentHitBlinkTime <= 0) _currentHitBlinkFrame = 0;
    if (_currentLaserHitCooldown > 0) _currentLaserHitCooldown -= dt;

    // The player's special attack freezes everything it targets.
    if (player.IsSpecialAttacking()) {
        _currentTargetFrameTime += dt;
        if (_currentTargetFrameTime >= TargetFrameTime) {
            _currentTargetFrameTime -= TargetFrameTime;
            _currentTargetFrame = (_currentTargetFrame + 1) % TargetFrameCount;
        }
        // Position, previous position, sight, stun and animation all keep their last values; only
        // the hit blink and the laser cooldown above have moved on.
        return;
    }
    // Counts only once the special attack is over, and the enemy stays frozen through the step in
    // which the damage lands. With 0.02 left and steps of 0.016, the first leaves 0.004 and the
    // second goes below zero and deals the damage, once.
    if (_specialDamageTime > 0) {
        _specialDamageTime -= dt;
        if (_specialDamageTime <= 0) TakeDamage(_specialAttackDamage, Vector2::Zero(), PlayerAttackType::Special);
        return;
    }

    // Must come before the teleport and every move, so that it holds the place where this step
    // began.
    _previousPosition = _position;
    if (_shouldTeleport) behaviour.Teleport(*this, player.Position(), room);
    if (IsFixedOnWall() && _followedWall == FollowedWall::None)
        _followedWall = ColliderHelper::GetFollowedWall(_position, _record.MoveCollider, room.Collisions(),
                                                        !HasAnimation(EnemyAnimationState::WallIdle));
    // Without a distance function the enemy counts as very far away: 32767 is the largest 16-bit
    // value, the width of the record's target distances.
    const int distance = _services->DistanceToPlayer ? _services->DistanceToPlayer(_position) : 32767;

    const bool knockedBack = _forceHitFromSmash || _currentForcedHitWeaponTime > 0 || _currentForcedHitBulletTime > 0 ||
                             _currentForcedHitPlayerTime > 0;
    // The move-action timer stands still during a stun, and during a knock-back too, so the action
    // resumes with the time it had left. Teleporting enemies and mini-bosses of the corner or
    // centre behaviours keep counting through a knock-back.
    if (_currentStunDelay <= 0 &&
        (!knockedBack || _record.MoveType == AIMoveType::Teleporting ||
         (_record.DualWeaponBehavior != MiniBossBehavior::None &&
          _record.DualWeaponBehavior != MiniBossBehavior::FreeMoving))) {
        const float before = _currentAIMoveActionTime;
        _currentAIMoveActionTime -= dt;
        if (!_hasActivated && _record.ActivationAnimation != EnemyAnimationState::None) {
            // Started so that it ends when the activation delay does.
            const float d = AnimationDuration(_record.ActivationAnimation);
            // True only in the step that crosses d, so the animation starts once: with d = 0.5,
            // going from 0.51 to 0.494 starts it. The activation delay must be at least as long as
            // the animation for this to happen.
            if (before >= d && _currentAIMoveActionTime < d) {
                SetAnimation(_record.ActivationAnimation);
                if (_services->Play) _services->Play(_record.ActivationSound);
            }
        }
        if (_currentAIMoveActionTime < 0) {
            if (!_hasActivated) {
                if (_animationState != EnemyAnimationState::Idle) {
                    SetAnimation(EnemyAnimationState::Idle);
                    if (_services->Play) _services->Play(_record.FirstIdlingSound);
                }
                _hasActivated = true;
                // The first shot gets its full warning time, counted from activation.
                if (_record.AttackType == AIAttackType::FiringOnSight) _currentTimeUntilFire = _actualFireWarningTime;
            }
            // Runs on the first expiry as well as later ones, and again each step until something
            // raises the timer to zero or more.
            behaviour.NextMoveAction(*this, distance);
        }
    }

    // Only unbroken hiding adds up; one step out of hiding starts the count again.
    if (_record.MoveType == AIMoveType::Teleporting && IsHiding()) {
        _currentAntiTeleportLockingTime += dt;
        if (_currentAntiTeleportLockingTime >= AntiTeleportLockingTime) {
            _currentAntiTeleportLockingTime = 0;
            ForceAppear();
        }
    } else {
        _currentAntiTeleportLockingTime = 0;
    }

    Vector2 moveDirection, bestCornerDirection;
    float moveSpeed = 0;
    behaviour.GetDirectionAndSpeed(*this, distance, player.Position(), dt, moveDirection, bestCornerDirection, moveSpeed);
    // The behaviour has already been asked, so it still sees this step's time. Clearing the
    // direction is enough to hold the enemy, since the move below tests it before using the speed.
    if (_currentMoveLockTime > 0) {
        _currentMoveLockTime -= dt;
        moveDirection = Vector2::Zero();
    }

    if (_remainingSmashTime > 0 && _animationState == EnemyAnimationState::Smashed) {
        _remainingSmashTime -= dt;
        if (_remainingSmashTime <= 0) {
            // A smash that did not stun must not leave the enemy thinking it is still being knocked about.
            _forceHitFromSmash = false;
            // A stunned enemy keeps the smashed pose here; the end of the stun below returns it to
            // Idle.
            if (_currentStunDelay <= 0) SetAnimation(EnemyAnimationState::Idle);
        }
    }
    // The stun waits for the smash to finish but loses time in that same step: with 0.01 of smash
    // and 1.5 of stun left, a step of 0.016 leaves 1.484.
    if (_currentStunDelay > 0 && _remainingSmashTime <= 0) {
        _currentStunDelay -= dt;
        if (_currentStunDelay <= 0) {
            _hasConcussion = _hasRoundSlap = false;
            SetAnimation(EnemyAnimationState::Idle);
            if (_services->Play) _services->Play(SoundEvent::EnemyUnstun);
        }
    }
    // Catches a smashed pose whose timers have all run out by another path than the two blocks
    // above; without it the pose could stay.
    if (_animationState == EnemyAnimationState::Smashed && _currentStunDelay <= 0 && _remainingSmashTime <= 0 &&
        _currentForcedHitPlayerTime <= 0)
        SetAnimation(EnemyAnimationState::Idle);
    // The glide to the centre ends every knock-back before the knock-back could move the enemy.
    if (_aiMoveState == AIMoveState::MovingToCenter) GoToCenter();
    UpdateKnockBack(dt, moveDirection, moveSpeed);

    if (_currentStunDelay > 0) {
        _currentStunFrameTime += dt;
        if (_currentStunFrameTime >= StunFrameTime) {
            _currentStunFrameTime -= StunFrameTime;
            _currentStunFrame = (_currentStunFrame + 1) % StunFrameCount;
        }
    }
    UpdateSlashHitCount(dt);
    if (_currentBulletDamageDampener < 1)
        _currentBulletDamageDampener = std::min(1.0f, _currentBulletDamageDampener + BulletDamageDampenerReloadSpeed * dt);
    for (float* timer : {&_currentMarkTime, &_currentSwordDamageModTime, &_currentTranquilizingTime})
        if (*timer > 0) *timer -= dt;
    UpdateModEffects(dt);
    UpdateHitShake(dt);
    // Reached with no hit points left because the first test of Update lets an enemy through while
    // its mini-boss explosion delay runs.
    UpdateMiniBossDeath(dt);
    UpdateReinforcements(dt, player, room);

    // Comes before the move, so a locked animation or fire timer that it changes already counts
    // for this step's speed.
    behaviour.Attack(*this, dt, player, room);

    if (moveDirection != Vector2::Zero()) {
        // Firing slows the enemy's own walk but not a push from the player, a weapon or a bullet.
        // With a factor of 0, a speed of 50 becomes 0 and Move is not called.
        if (HasLockedAnimation() && _currentForcedHitPlayerTime <= 0 && _currentForcedHitWeaponTime <= 0 &&
            _currentForcedHitBulletTime <= 0)
            moveSpeed *= _actualFiringMoveFactor;
        if (_isExplodingFromWeapon && _currentTimeUntilFire <= _record.StopBeforeExplosionTime) moveSpeed = 0;
        if (moveSpeed > 0) behaviour.Move(*this, moveDirection, bestCornerDirection, moveSpeed, room, dt);
    } else if (_record.MoveType == AIMoveType::StayingOnWall && _record.FollowsPlayer &&
               _aiMoveState == AIMoveState::Following) {
        // A wall follower with nowhere to go waits a tenth of a second, after which the timer
        // above asks the behaviour for a new action.
        _aiMoveState = AIMoveState::Waiting;
        _currentAIMoveActionTime = 0.1f;
    }
    // Measured after the move, in a straight line, so it can differ from the distance the
    // behaviour was given earlier in the step.
    const Vector2 toPlayer = player.Position() - _position;
    _distanceFromPlayer = std::sqrt(toPlayer.X * toPlayer.X + toPlayer.Y * toPlayer.Y);
    TouchSpecialTiles(room);
    UpdateSight(player.Position(), room.Collisions(), dt);
    FaceAttackDirection(player.Position());
    UpdateParticles(dt);

    // Last, so that a pose set anywhere above is the one that advances.
    UpdateAnimation(dt);
}

}  // namespace qv
