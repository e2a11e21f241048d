// The player's step: its phases in order, the countdown timers and the movement physics.
//
// Two habits of this step are load-bearing. Every step on a floor or a wall first declares the player falling
// and lets the collision put it back when the floor or wall is still there: that is what gives the short grace
// time after walking off a ledge. And a jump is an acceleration scaled by (1/60) / step time for one step, so
// the take-off speed is the same whatever the step length.
#include <algorithm>
#include <cmath>

#include "app/EasingHelper.h"
#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "player/Player.h"
#include "player/PlayerAttackType.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Runs one step of the player: Update replaces unusable input, gathers the rest in a StepValues
// and passes it along the phases. The first phases count the timers down, pick the gravity and may
// block movement; Move then changes position and speed, and ReleaseJump and the collision settle
// the physics state. The later phases, from special tiles to animation, work from that settled
// position. Presses that cannot act yet are kept in the _buffered flags for a later step. The
// order matters, because a phase reads what earlier ones left in the step values and the member
// timers.
constexpr float ReferenceStep = 1.0f / 60.0f;
constexpr float DropThroughInput = 0.45f;  // how far down the stick must be held to drop through a platform
constexpr float SlashPushSpeed = 700;
constexpr float HitBlinkStart = 0.3f;  // the hit pose; blinking starts after it
constexpr int HitFeedbackFrames = 2;
// A blast from the room's centre wide enough to reach every door seal.
constexpr Vector2 RoomCentre{168, 120};
constexpr float AutoUnsealRadius = 672;
constexpr float AutoUnsealDamage = 11;
constexpr float SinkLeft = 112, SinkRight = 224;
constexpr float WaterMargin = 4;
constexpr float DiveDepth = 12;  // a swimmer whose top comes this close to the room's top has left the water

// Position and speed build on their last values, so one NaN or infinite component would stay in
// them for good. Update therefore drops the whole vector, not just the bad component.
bool IsFinite(Vector2 v) { return std::isfinite(v.X) && std::isfinite(v.Y); }

}  // namespace

void Player::Update(float gameTime, float nonFreezedGameTime, Vector2 moveDirection, Vector2 moveAimDirection,
                    Vector2 aimingDirection, bool firing, bool jumping, bool slashing, bool smashing, bool dashing,
                    bool blockingMovement, bool specialAttacking, Room& room) {
    if (!IsFinite(aimingDirection)) aimingDirection = Vector2::Zero();
    if (!IsFinite(moveAimDirection)) moveAimDirection = Vector2::Zero();
    if (!IsFinite(moveDirection)) moveDirection = Vector2::Zero();
    UpdateHitFeedback(nonFreezedGameTime, room);
    // Returning here also keeps the division by gameTime below valid. The _previous flags are left
    // as they were, so a button pressed during the freeze and still held counts as a new press on
    // the first moving step.
    if (gameTime <= 0) return;  // the action is frozen

    _lastNonZeroGameTime = gameTime;
    StepValues step;
    step.FrameRatio = ReferenceStep / gameTime;
    step.StartPosition = _position;
    step.MoveDirection = moveDirection;
    step.Jumping = jumping;
    step.BlockingMovement = blockingMovement;
    // A press is the change from up to down, so holding the button gives one press and not one per
    // step.
    step.SlashPressed = slashing && !_previousSlashing;
    step.SmashPressed = smashing && !_previousSmashing;
    step.SpecialPressed = specialAttacking && !_previousSpecial;
    // Cleared on every moving step; the phases set it again while their condition holds, so
    // climbing or running does not linger after the input ends.
    _subState = PlayerState::None;

    CountDownTimers(gameTime, step, room);
    ChooseGravity(gameTime, step);
    Swim(gameTime, step, room);
    BlockForSpecialOrUpgrade(step);
    Move(gameTime, step, room);
    ReleaseJump(gameTime, step);
    CollideWithRoom(step, room);
    TakeFloorChallenge(gameTime, room);

    // Takes the step's value, not the raw argument. BlockForSpecialOrUpgrade may have cleared it,
    // and then a button held through the block counts as a new press once the block is over.
    _previousJumping = step.Jumping;
    // Stored after the collision has settled the state. In the next step Jump or WallJump may
    // overwrite _physicsState, and ClingOrSteer and ReleaseJump still need to know whether the
    // step began on a floor or a wall.
    _previousPhysicsState = _physicsState;

    TouchSpecialTiles(step, room);
    SearchTargets(step, gameTime, moveAimDirection, aimingDirection);
    PlaceDrone(gameTime, step.StickAiming);
    step.DashAim = _lastNonZeroMoveAimDirection;
    TouchDrops(step, room);
    UpdateDroneAndGun(gameTime, step, firing, room);
    TriggerSpecial(step);
    _previousSpecial = specialAttacking;
    SpecialAttack(gameTime, slashing, moveAimDirection);
    SwordAttacks(gameTime, step, slashing, smashing, dashing, specialAttacking, room);
    TouchObjects(gameTime, room);
    TouchEnemies();
    Animate(gameTime, step, &room);
}

// --- Hit flash and timers ------------------------------------------------------------------------------------

// Runs on the unfrozen clock so that the flash completes during the hit-stop the hit itself starts.
void Player::UpdateHitFeedback(float nonFreezedGameTime, Room& room) {
    // A frame of -1 means that no flash is running.
    if (_currentHitFeedbackFrame < 0) return;
    _currentHitFeedbackFrameTime += nonFreezedGameTime;
    // The loop lets a long step finish several frames, and the part of the step left over counts
    // toward the next one. The test on the frame stops it once the flash has ended.
    while (_currentHitFeedbackFrame >= 0 && _currentHitFeedbackFrameTime >= _hitFeedbackFrameTime) {
        _currentHitFeedbackFrameTime -= _hitFeedbackFrameTime;
        // Frames 0 and 1 are shown; reaching 2 ends the flash and only then blinks the room's
        // background.
        if (++_currentHitFeedbackFrame >= HitFeedbackFrames) {
            _currentHitFeedbackFrame = -1;
            room.BlinkBackground(BackgroundBlinkType::Hit);
        }
    }
}

void Player::CountDownTimers(float gameTime, StepValues& step, Room& room) {
    // A timer may end slightly below zero and stays there, so code elsewhere has to test for > 0
    // or <= 0 and not for equality with zero.
    auto down = [gameTime](float& timer) {
        if (timer > 0) timer -= gameTime;
    };
    down(_currentTimeBeforeSlidingOff);
    down(_currentIgnoreLightFloorTime);
    down(_currentForceJumpDirectionTime);
    down(_currentLastHitEnemyTime);
    if (_currentPoundSlashLandingTime > 0) {
        _currentPoundSlashLandingTime -= gameTime;
        // MoveFreely refuses to jump while the landing lasts, so the press is remembered. On the
        // step in which the timer runs out, the jump can already start, because Move comes later.
        if (step.Jumping && !_previousJumping) _bufferedJump = true;
    }
    if (_currentInvulnerabilityTime > 0) {
        _currentInvulnerabilityTime -= gameTime;
        // The timer counts down, so the time since the hit is the full time minus what is left.
        // With a full time of 1 second, blinking would start when 0.7 seconds remain.
        if (_currentInvulnerabilityTime <= _invulnerabilityTime - HitBlinkStart) {
            _currentInvulnerabilityBlinkTime -= gameTime;
            if (_currentInvulnerabilityBlinkTime <= 0) {
                // Adding the period instead of setting it keeps the overshoot, so the blink rate
                // does not drift with the step length.
                _currentInvulnerabilityBlinkTime += _invulnerabilityBlinkTime;
                _invulnerabilityBlink = !_invulnerabilityBlink;
            }
        }
    }
    down(_currentAirControlDelay);
    down(_currentSlashCooldown);
    if (_currentSlashCooldown <= 0) _dontBufferSlash = false;
    down(_currentSmashCooldown);
    down(_currentSlashAnimationTime);
    down(_currentBaseSlashComboResetTime);
    if (_currentAutoUnsealTime > 0) {
        _currentAutoUnsealTime -= gameTime;
        // Repeated on each step while the timer runs, including the one in which it reaches zero,
        // so the doors are struck many times and not once.
        room.CheckDoorCollision(RoomCentre, AutoUnsealRadius, PlayerAttackType::Blast, AutoUnsealDamage);
    }
    down(_currentSpecialCooldown);
    down(_currentPostDashAirContorlTime);
    ContinueDash(gameTime);
    down(_currentDashCooldown);
    RechargeSmashDash(gameTime);
    down(_currentLongDashTolerance);
    if (_currentSlashHitForcedDirectionTime > 0) {
        _currentSlashHitForcedDirectionTime -= gameTime;
        if (_currentSlashHitForcedDirectionTime <= 0) _speed = Vector2::Zero();  // a slash's push leaves no speed
    }
}

// Runs before ChooseGravity and Move, so on the step that ends the dash those two already treat
// the player as free, with the speed set here.
void Player::ContinueDash(float gameTime) {
    if (_currentDashTime <= 0) return;
    _currentDashTime -= gameTime;
    if (_currentDashTime <= 0) {
        _isSmashDashing = false;
        // During the dash the player moves without using _speed. This assignment replaces whatever
        // speed was left from before the dash with a share of the dash's direction.
        _speed = _dashDirection * _dashInertia;
        _currentPostDashAirContorlTime = _postDashAirControlTime;
    }
    _currentDashParticleTime += gameTime;
    if (_currentDashParticleTime < _dashParticleTime) return;
    // At most one group of particles appears per step; the time beyond the interval is kept for
    // the next.
    _currentDashParticleTime -= _dashParticleTime;
    Randomizer& random = Randomizer::Instance();
    const float angle = MathHelper::Atan2(_dashDirection.Y, _dashDirection.X);
    IPlayerParticles& particles = *_services.Particles;
    if (_isSmashDashing) {
        particles.AddCommon({player_particles::SmashDash, _position, angle});
        Vector2 at = _position;
        for (int i = 0; i < 2; ++i) {
            // The random offset is turned with the dash, so it lies across the path. It is added
            // to the running position, so the second trail is scattered from the first one and not
            // from the player.
            at += Vector2Extensions::Rotate(Vector2(0, float(random.Next(24) - 12)), angle);
            particles.AddCommon({player_particles::SmashDashTrail, at, angle});
        }
    } else {
        particles.AddCommon({player_particles::Dash, _position, angle});
        const Vector2 offset = Vector2Extensions::Rotate(Vector2(0, float(random.Next(16) - 8)), angle);
        particles.AddCommon({player_particles::DashTrail, _position + offset, angle});
    }
}

// The recharge particle is timed to end with the recharge itself.
void Player::RechargeSmashDash(float gameTime) {
    if (_currentSmashDashCooldown <= 0) return;
    const float before = _currentSmashDashCooldown;
    _currentSmashDashCooldown -= gameTime;
    const float life = _services.Particles->PlannedTTL(player_particles::SmashDashCooldown);
    // True only on the step that crosses the particle's lifetime. With a life of 0.5, going from
    // 0.51 to 0.49 starts it, while the steps before and after do not.
    if (before > life && _currentSmashDashCooldown <= life) {
        _services.Particles->AddFollowingPlayer(player_particles::SmashDashCooldown);
    } else if (_currentSmashDashCooldown <= 0) {
        _services.Particles->AddCommon({player_particles::SmashDashCooldown2, _position});
        _services.Sound->Play(SoundEvent::PlayerRisingStrikeRecharged);
    }
}

// --- Gravity, swimming and blocking ---------------------------------------------------------------------------

void Player::ChooseGravity(float gameTime, StepValues& step) {
    // The default, which remains in force on the ground and while rising in a jump; the cases
    // below replace it.
    step.Gravity = _jumpingGravity;
    // First in the chain so that a dash or a blocked smash overrides whatever the physics state
    // would give.
    if (_currentDashTime > 0 || _currentSmashBlockedTime > 0) {
        step.Gravity = Vector2::Zero();
    } else if (_physicsState == PlayerState::WallSliding && _currentTimeBeforeSlidingOff <= 0) {
        step.Gravity = _wallSlidingGravity;
        _subState = PlayerState::ClimbingDown;
    } else if (_physicsState == PlayerState::WallSliding) {
        step.Gravity = Vector2::Zero();  // still clinging
    } else if (_physicsState == PlayerState::Falling &&
               (_slashPool.Count() >= 1 || _currentSmashAnticipation > 0 || _currentPostDashAirContorlTime > 0) &&
               _speed.Y >= 0) {
        // Applies only once the player is no longer moving up, so a slash, a smash wind-up or the
        // time after a dash changes the descent but not the rise.
        step.Gravity = _airActionGravity;
    } else if (_physicsState == PlayerState::Falling) {
        step.Gravity = _fallingGravity;
    }
    // This timer is counted down here and not with the others. The step that uses it up is still
    // blocked, because the test comes before the subtraction.
    if (_currentSmashBlockedTime > 0) {
        step.BlockingMovement = true;
        _currentSmashBlockedTime -= gameTime;
        step.Gravity = Vector2::Zero();
    }
    _previousPosition = _position;
}

// The rooms under the hub are water: the player swims in the input's direction, ramping up over a second.
void Player::Swim(float gameTime, StepValues& step, const Room& room) {
    // Outside the water this phase changes nothing. Inside, it moves the position itself and then
    // takes gravity and direction away from the phases that follow.
    if (!IsTileset(GameSettings::HubTileset) || room.Id() < 1) return;
    const Vector2 input = step.MoveDirection;
    if (input != Vector2::Zero()) {
        // Normalizing drops the stick's deflection: a light push swims as fast as a full one, and
        // only the ramp sets the speed.
        _lastNonZeroFloatingDirection = Vector2::Normalize(input);
        if (_currentFloatVelocityTime < _maxFloatVelocityTime) {
            _currentFloatVelocityTime += gameTime;
            if (_currentFloatVelocityTime > _maxFloatVelocityTime) _currentFloatVelocityTime = _maxFloatVelocityTime;
        }
        _orientation = _lastNonZeroAimingDirection.X < 0 ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
    } else {
        // Without input the ramp runs backwards while the last direction is kept, so the swimmer
        // glides to a stop instead of halting.
        _currentFloatVelocityTime -= gameTime;
        if (_currentFloatVelocityTime < 0) _currentFloatVelocityTime = 0;
    }
    if (_lastNonZeroFloatingDirection != Vector2::Zero()) {
        const float f = _currentFloatVelocityTime / _maxFloatVelocityTime;
        _position += _lastNonZeroFloatingDirection * f * _floatSpeed * gameTime;
        // Time is scaled by the ramp, so bubbles follow the speed: at half speed they come half as
        // often, and at rest not at all. The swim sound below works the same way.
        _currentBubbleParticleTime += f * gameTime;
        if (_currentBubbleParticleTime >= _bubbleParticleTime) {
            _currentBubbleParticleTime -= _bubbleParticleTime;
            Randomizer& random = Randomizer::Instance();
            const Vector2 inertia(0, random.NextFloat() * 0.7f - 9.6f);
            const SpriteEffects flip = random.NextBool() ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
            _services.Particles->AddHair(player_particles::RootBubble, _position, inertia, flip);
        }
        _currentBubbleSoundTime += f * gameTime;
        if (_currentBubbleSoundTime >= _bubbleSoundTime) {
            _currentBubbleSoundTime -= _bubbleSoundTime;
            _services.Sound->Play(SoundEvent::PlayerSwim);
        }
        if (_position.Y + _collider.Y < DiveDepth) _hasDived = true;
    }
    // The position has already been moved. Leaving these two set would let Move add a fall and a
    // walk on top of the swimming.
    step.Gravity = Vector2::Zero();
    step.MoveDirection = Vector2::Zero();
}

// While special slashes remain or the upgrade tower holds the player, nothing moves it.
void Player::BlockForSpecialOrUpgrade(StepValues& step) {
    // Only step.Blocked makes Move skip MoveFreely, and with it Integrate, so _speed is kept as it
    // is and neither speed nor gravity shifts the player there.
    if (_currentSpecialSlashRemaining < 1 && _upgradeState == PlayerUpgradeState::None) return;
    step.BlockingMovement = true;
    step.Jumping = false;
    step.Blocked = true;
    // During the special, the slash button asks for the next special slash; a press that comes
    // before the cooldown is over is kept.
    if (_currentSpecialSlashCooldown > 0 && _currentSpecialSlashRemaining >= 1 && step.SlashPressed)
        _bufferedSpecial = true;
}

// --- Movement ------------------------------------------------------------------------------------------------

void Player::Move(float gameTime, StepValues& step, const Room& room) {
    const bool jumpPressed = step.Jumping && !_previousJumping;
    if (_currentDashTime > 0) {
        // Constant speed, no gravity; the collision phase still corrects the end point.
        _position += _dashDirection * (_dashDistance / _dashTime) * gameTime;
        // Presses are stored because the return below skips the code that would act on them.
        if (jumpPressed) _bufferedJump = true;
        if (step.SlashPressed) _bufferedSlash = true;
        if (step.SmashPressed) _bufferedSmash = true;
        if (step.SpecialPressed) _bufferedSpecial = true;
        // Early in a dash a smash only counts when it can turn the dash into a smash dash.
        const bool canSmashDash = _services.State->HasSmashDash() && _currentSmashDashCooldown <= 0;
        // The difference is the time since the dash began. With a tolerance of 0.1, a smash
        // pressed 0.05 seconds in is dropped if no smash dash is ready, while one pressed 0.15
        // seconds in stays buffered for after the dash.
        if (step.SmashPressed && _dashTime - _currentDashTime <= _smashDashingTolerance && !canSmashDash)
            _bufferedSmash = false;
        // Skips Integrate as well, so the speed from before the dash does not add to the dash.
        return;
    }
    if (_currentSlashHitForcedDirectionTime > 0) {
        // At 700 units per second, a step of 1/60 moves the player about 11.7 units. _speed and
        // gravity do not act meanwhile.
        _position += _slashHitForcedDirection * SlashPushSpeed * gameTime;
        if (jumpPressed) _bufferedJump = true;
        return;
    }
    if (!step.Blocked) MoveFreely(gameTime, step, room);
}

// At most one action is chosen from the chain, then the movement steps run in any case. Jumping
// has to come before walking, steering and Integrate, which read the physics state and the gravity
// it changes.
void Player::MoveFreely(float gameTime, StepValues& step, const Room& room) {
    const bool jumpPressed = step.Jumping && !_previousJumping;
    // The branch is empty because the drop does its own work. Its place at the head of the chain
    // stops the same press from also starting a jump.
    if (DropThroughPlatform(step, room)) {
    } else if (_physicsState == PlayerState::WallSliding && (jumpPressed || _bufferedJump)) {
        WallJump(step);
    } else if ((_physicsState == PlayerState::OnGround || _currentJumpSavingTime > 0 || _canDoubleJump) &&
               (jumpPressed || _bufferedJump) && _currentPoundSlashLandingTime <= 0) {
        Jump(step, room);
    } else if (_physicsState == PlayerState::WallSliding) {
        WallControl(gameTime, step);
    }
    // Counted after the jump tests, so the grace time that ReleaseJump sets at the end of one step
    // is available in full to the next.
    if (_currentJumpSavingTime > 0) _currentJumpSavingTime -= gameTime;
    WalkOnGround(gameTime, step);
    ClingOrSteer(gameTime, step);
    Integrate(gameTime, step);
    PushBySmashResistance(gameTime);
}

// Returns false without changing the player when the drop does not apply, and the press then goes
// on to the jump tests. It reads the held button, not a new press, so pulling the stick down with
// the button already held also drops.
bool Player::DropThroughPlatform(StepValues& step, const Room& room) {
    if (_physicsState != PlayerState::OnGround || !step.Jumping || step.MoveDirection.Y <= DropThroughInput ||
        step.BlockingMovement || _currentPoundSlashLandingTime > 0)
        return false;
    float offset = 0;
    if (!ColliderHelper::IsOnLightFloor(_position, _collider, step.MoveDirection, room.Collisions(), offset))
        return false;
    _currentIgnoreLightFloorTime = _ignoreLightFloorTime;
    _fallingFromLightFloor = true;
    _bufferedJump = false;
    _position.X += offset;  // over the platform part, so that nothing solid holds the player
    return true;
}

void Player::StartJumpValues(StepValues& step) {
    // Added to the chosen gravity and turned into speed by Integrate. With a step of 1/30 the
    // ratio is 0.5 and the gain is force * 0.5 / 30, which is force / 60, the same as one step of
    // 1/60 gives.
    step.Gravity += _jumpForce * step.FrameRatio;
    _physicsState = PlayerState::Jumping;
    _currentAirControlDelay = _airControlDelay;
    _currentJumpPinnacleFreezeTime = _jumpPinnacleFreezeTime;
    _airControl = false;
    _jumpDistanceTraveled = 0;
    // Without this, a jump made while falling would lose the falling speed from its take-off and
    // stay lower.
    _speed.Y = 0;
    _fallingFromLightFloor = false;
    _bufferedJump = false;
}

void Player::AddWallJumpParticle() {
    // Reads _wallJumpDirection, so callers must add the particle before they clear that field.
    const bool left = _wallJumpDirection < 0;
    _services.Particles->AddCommon({player_particles::WallJump, Vector2(_wallSlideX - (left ? 1.0f : 0.0f), _position.Y),
                                    0, left ? SpriteEffects::FlipHorizontally : SpriteEffects::None});
}

void Player::WallJump(StepValues& step) {
    // A grace time left running would let the next press in the air pass as a late floor jump and
    // not use up the air jump.
    _currentJumpSavingTime = 0;
    StartJumpValues(step);
    AddWallJumpParticle();
    // While this runs, WalkOnGround moves the player away from the wall whatever the stick says,
    // which keeps a stick still held toward the wall from undoing the jump.
    _currentForceJumpDirectionTime = _forceJumpDirectionTime;
    _jumpingDirection = _wallJumpDirection;
    step.WallJumped = true;
    step.WallJumpedDirection = _wallJumpDirection;
    _wallJumpDirection = 0;
    _services.Sound->Play(SoundEvent::PlayerWallJump);
}

void Player::Jump(StepValues& step, const Room& room) {
    // Must come before the tests below: they take a _canDoubleJump that is still set as a jump
    // from the floor or within the grace time, and a cleared one as the air jump.
    if (_physicsState != PlayerState::OnGround && _currentJumpSavingTime <= 0) _canDoubleJump = false;  // the air jump
    StartJumpValues(step);
    IPlayerParticles& particles = *_services.Particles;
    IPlayerSound& sound = *_services.Sound;
    // ReleaseJump clears the wall direction when a floor is left but keeps it when a wall is, so
    // the direction tells the two kinds of grace time apart.
    if (_wallJumpDirection != 0 && _currentJumpSavingTime > 0) {
        // The player let go of a wall a moment ago: still a jump away from it.
        _currentJumpSavingTime = 0;
        AddWallJumpParticle();
        sound.Play(SoundEvent::PlayerWallJump);
        _currentForceJumpDirectionTime = _forceJumpDirectionTime;
        _jumpingDirection = _wallJumpDirection;
        _wallJumpDirection = 0;
    } else if (_canDoubleJump) {
        float waterLevel = 0;
        if (IsWading(&room, waterLevel)) {
            PlayerParticle splash{player_particles::HubJump, Vector2(_position.X, waterLevel)};
            if (room.Type() == RoomType::Sink) {
                splash.Cropped = true;
                splash.Left = SinkLeft;
                splash.Right = SinkRight;
            }
            particles.AddCommon(splash);
            sound.Play(SoundEvent::PlayerJumpWater);
        } else if (step.MoveDirection.X != 0) {
            particles.AddCommon({player_particles::JumpSide, _position, 0, _orientation});
            sound.Play(SoundEvent::PlayerJump);
        } else {
            particles.AddCommon({player_particles::Jump, _position});
            sound.Play(SoundEvent::PlayerJump);
        }
    } else {
        particles.AddCommon({player_particles::DoubleJump, _position});
        sound.Play(SoundEvent::PlayerDoubleJump);
    }
    // Ends the grace time after a jump from the floor; otherwise a second press within it would be
    // a free jump.
    if (_canDoubleJump) _currentJumpSavingTime = 0;
}

bool Player::IsWading(const Room* room, float& waterLevel) const {
    const bool sink = room && room->Type() == RoomType::Sink;
    if (!IsTileset(GameSettings::HubTileset) && !sink) return false;
    if (!room) return false;
    // Y grows downward, so the surface lies 4 above the floor. With the floor at 200 the water is
    // at 196: feet at 198 are wading, feet at 190 are not. The level is written only when this
    // point is reached.
    waterLevel = float(ColliderHelper::GetFloorLevel(room->Collisions())) - WaterMargin;
    return _position.Y + _collider.Y + _collider.Height >= waterLevel;
}

void Player::WallControl(float gameTime, const StepValues& step) {
    if (step.MoveDirection.Y < 0 && !step.BlockingMovement) {
        // Climbing moves the position directly and renews the cling time, so the player does not
        // slide until that time has passed without climbing.
        _position.Y -= _climbingSpeed * gameTime;
        _speed.Y = 0;
        _currentTimeBeforeSlidingOff = _timeBeforeSlidingOff;
        _subState = PlayerState::ClimbingUp;
    } else if (step.MoveDirection.Y > 0 && !step.BlockingMovement) {
        // Gravity for this step was chosen before, so the sliding gravity first acts in the next
        // one.
        _currentTimeBeforeSlidingOff = 0;  // slide at once
        _subState = PlayerState::ClimbingDown;
    } else if (step.BlockingMovement) {
        // Blocked input holds the player in place on the wall and also cancels the sub-state that
        // ChooseGravity may have set.
        _speed.Y = 0;
        _currentTimeBeforeSlidingOff = _timeBeforeSlidingOff;
        _subState = PlayerState::None;
    }
}

// Walking reads only the input's sign: any push walks at full speed.
void Player::WalkOnGround(float gameTime, const StepValues& step) {
    const float input = step.MoveDirection.X;
    const bool onGround = _physicsState == PlayerState::OnGround;
    const bool canWalk = onGround && !step.BlockingMovement && _currentPoundSlashLandingTime <= 0;
    // Tested before the input, so the push away from a wall wins over the stick and also works in
    // the air.
    if (_currentForceJumpDirectionTime > 0 && !step.BlockingMovement) {
        _position.X += _wallJumpPushSpeed * _jumpingDirection * gameTime;
        _orientation = _jumpingDirection > 0 ? SpriteEffects::None : SpriteEffects::FlipHorizontally;
    } else if (canWalk && input != 0) {
        const float speed = _currentSmashAnticipation > 0 ? _controlSpeed : _walkingSpeed;
        const float sign = input > 0 ? 1.0f : -1.0f;
        _position.X += sign * speed * gameTime;
        _jumpingDirection = sign;
        _orientation = input > 0 ? SpriteEffects::None : SpriteEffects::FlipHorizontally;
        _subState = PlayerState::Running;
    } else if (onGround) {
        // Standing still forgets the walking direction, so a jump from rest starts without one.
        _jumpingDirection = 0;
    }
}

// On a wall, the player keeps pressing into it so that the collision keeps reporting it. In the air, a jump
// keeps full speed while the input keeps its direction; turning or letting go after the air-control delay
// switches to the slower control speed until the next jump, wall or floor.
void Player::ClingOrSteer(float gameTime, StepValues& step) {
    const float input = step.MoveDirection.X;
    // Exact equality holds only while nothing has moved the player sideways in this step. The push
    // of a wall jump has already shifted X, so the jump is not pulled back to the wall.
    if (_previousPhysicsState == PlayerState::WallSliding && _position.X == _wallSlideX) {
        const bool away = (input > 0 && _wallJumpDirection > 0) || (input < 0 && _wallJumpDirection < 0);
        if (!away || step.BlockingMovement) _position.X += _wallJumpPushSpeed * _wallJumpDirection * -1 * gameTime;
        else _physicsState = PlayerState::Falling;  // let go
        return;
    }
    if (_physicsState == PlayerState::OnGround || _currentForceJumpDirectionTime > 0 || step.BlockingMovement) return;
    if (input != 0) {
        const float sign = input > 0 ? 1.0f : -1.0f;
        // Within the delay the player may still choose the jump's direction without losing speed.
        if (_currentAirControlDelay > 0) _jumpingDirection = input;
        else if (_jumpingDirection * sign <= 0) _airControl = true;  // the jump did not go this way
        // After a jump to the right, the direction is 1; pushing left gives 1 * -1 = -1 and
        // switches to the slower speed. Turning back right does not restore it, because
        // _airControl stays set.
        const float speed = _airControl ? _controlSpeed : _walkingSpeed;
        _position.X += sign * speed * gameTime;
        _jumpDistanceTraveled += sign * speed * gameTime;
        _jumpingDirection = sign;
        _orientation = input > 0 ? SpriteEffects::None : SpriteEffects::FlipHorizontally;
    } else {
        if (_currentAirControlDelay > 0) _jumpingDirection = 0;
        else if (_jumpingDirection != 0) _airControl = true;
        _jumpingDirection = 0;
    }
}

void Player::Integrate(float gameTime, const StepValues& step) {
    // Position is moved before the speed changes, with the half-square term for constant
    // acceleration. From rest, a gravity of 1200 over 0.1 seconds moves 6 units and leaves a speed
    // of 120.
    _position += _speed * gameTime + step.Gravity * (0.5f * gameTime * gameTime);
    _speed += step.Gravity * gameTime;
    // Only the downward speed is limited; a rise is not.
    if (_speed.Y > _maxFallingSpeed) _speed.Y = _maxFallingSpeed;
    if (_physicsState == PlayerState::OnGround) {
        _speed.X = 0;
    } else if (_speed.X > 0) {
        // Stops at zero, since subtracting past it would push the player the other way. Despite
        // its name, the friction acts only off the ground, where _speed.X is not simply cleared.
        _speed.X = std::max(0.0f, _speed.X - _groundXFriction * gameTime);
    } else if (_speed.X < 0) {
        _speed.X = std::min(0.0f, _speed.X + _groundXFriction * gameTime);
    }
}

// An enemy that resisted a smash pushes the player back, fast at first.
void Player::PushBySmashResistance(float gameTime) {
    if (_currentSmashResistTime <= 0) return;
    _currentSmashResistTime -= gameTime;
    if (_currentSmashResistTime < 0) {
        // Keeps a negative time out of the easing below, which is given the time left and not the
        // time passed, so the push fades to nothing as the timer runs out.
        _currentSmashResistTime = 0;
        _currentPostDashAirContorlTime = _postDashAirControlTime;
    }
    const float push = EasingHelper::Circ::Out(_currentSmashResistTime, 0, _smashResistForce, _smashResistTime);
    _position += _smashResistDirection * push * gameTime;
}

// Releasing the button ends the rise at once, after a short hang at the height reached; on a floor or a wall
// this runs every step and is undone by the collision when the floor or wall is still there.
void Player::ReleaseJump(float gameTime, const StepValues& step) {
    // The second part covers a held button: no height was gained in this step, so the rise is
    // over, or there was none. Smaller Y is higher.
    const bool risingOver = !step.Jumping ||
                            (_position.Y >= step.StartPosition.Y && _physicsState != PlayerState::Falling);
    if (!risingOver) return;
    if (_previousPhysicsState == PlayerState::OnGround || _previousPhysicsState == PlayerState::WallSliding) {
        // Renewed on every step that begins on a floor or wall and gets here, so the grace time
        // counts from the last such step.
        _currentJumpSavingTime = _jumpSavingTime;
        if (_previousPhysicsState == PlayerState::OnGround) _wallJumpDirection = 0;
        _physicsState = PlayerState::Falling;
    } else if (_currentJumpPinnacleFreezeTime > 0) {
        _currentJumpPinnacleFreezeTime -= gameTime;
        // Integrate has already applied this step's gravity; clearing the speed and putting back
        // the height undo it, so the player hangs still until the time is used up.
        _speed.Y = 0;
        if (_position.Y >= step.StartPosition.Y) _position.Y = step.StartPosition.Y;
    } else {
        _physicsState = PlayerState::Falling;
    }
}

// --- Special attack trigger ----------------------------------------------------------------------------------

// A press is used up even when nothing starts.
void Player::TriggerSpecial(StepValues& step) {
    // This return leaves _bufferedSpecial set, so a buffered press waits out the cooldown. Past
    // it, the flag is cleared before the other conditions are tested.
    if (!(step.SpecialPressed || _bufferedSpecial) || _currentSpecialAnticipationTime > 0 ||
        _currentSpecialSlashRemaining >= 1 || _currentSpecialCooldown > 0)
        return;
    _bufferedSpecial = false;
    GameStates& state = *_services.State;
    if (!state.HasSuperFury() || state.Tileset() == GameSettings::TutorialTileset) return;
    if (state.PlayerSpecialFull() > state.PlayerSpecialProgress() || !_services.World->HasSpecialTarget()) return;
    // Subtracts the cost instead of clearing the gauge: with 130 collected and 100 needed, 30
    // remain toward the next special.
    state.SetPlayerSpecialProgress(state.PlayerSpecialProgress() - state.PlayerSpecialFull());
    _currentSmashAnticipation = 0;
    _currentSmashRecovery = 0;
    // Move handles the slash push and the dash before it looks at step.Blocked, so either would
    // carry the player on through the special if it were not ended here.
    _currentSlashHitForcedDirectionTime = 0;
    _currentDashTime = 0;
    _currentPostDashAirContorlTime = 0;
    _isSmashDashing = false;
    _currentSpecialAnticipationTime = _specialAnticipationTime;
    _previousSpecialDirection = Vector2::Zero();
}

}  // namespace qv
