// The step's last phase: what is seen and heard of the movement. The body animation and its frame, the
// wall-sliding loop, footsteps, dust on walls and floors, the hair trail and the ageing of the bonus icons.
#include "app/Randomizer.h"
#include "player/Player.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int32_t MainHubRoomId = 0;
// Left and right crop limits that RunDust gives to a splash in a sink room, a span 112 wide.
constexpr float SinkLeft = 112, SinkRight = 224;
constexpr float HairDrift = 16;
constexpr float WideHairSpread = 15, NarrowHairSpread = 10;  // standing, and every other pose
constexpr float HighHairY = -6, LowHairY = -3;                // the middle anchor sits higher

}  // namespace

// The order matters. State and facing are settled first because ChooseAnimation reads the state.
// ChangeAnimation runs before AdvanceFrame, so a new animation starts counting from frame 0. The
// previous state is stored only after ChangeAnimation has compared it with the new one. The dust
// and hair steps then work from the animation just chosen.
void Player::Animate(float gameTime, const StepValues& step, const Room* room) {
    // Written on every step, so in these rooms the floating state overrides whatever the earlier
    // phases decided. ChooseAnimation then passes it through its last return, unless a smash or a
    // slash takes precedence.
    if (IsTileset(GameSettings::HubTileset) && room && room->Id() > MainHubRoomId)
        _physicsState = PlayerState::Floatting;
    if (_physicsState == PlayerState::WallSliding)
        _orientation = _wallJumpDirection > 0 ? SpriteEffects::FlipHorizontally : SpriteEffects::None;

    _animationState = ChooseAnimation(step);
    if (_animationState != _previousAnimationState) ChangeAnimation();
    AdvanceFrame(gameTime);
    _previousAnimationState = _animationState;

    AddWallDust(gameTime);
    RunDust(gameTime, room);
    EmitHair(gameTime);
    AgeBonusIcons(gameTime);
}

// The first match wins: smash, then ground, then wall, then air. A slash is tested on the ground
// and in the air but not in the wall branch, so a slash timer still running on a wall shows a
// climbing pose.
PlayerState Player::ChooseAnimation(const StepValues& step) const {
    using S = PlayerState;
    const S physics = _physicsState;
    const bool slashing = _currentSlashAnimationTime > 0;
    // Anticipation counts only while it lies above zero and no higher than _smashAnticipation; a
    // larger value shows no smash yet.
    if ((_currentSmashAnticipation > 0 && _currentSmashAnticipation <= _smashAnticipation) ||
        _currentSmashRecovery > 0)
        return _smashUp ? S::SmashingUp : S::SmashingDown;
    if (physics == S::OnGround) {
        // The combined case has to come before the two plain ones, or a slash made while running
        // would lose either the run or the slash.
        if (_subState == S::Running && slashing) return _slashAnimationTick ? S::RunSlash2 : S::RunSlash1;
        if (_subState == S::Running) return S::Running;
        if (slashing) return _slashAnimationTick ? S::Slash2 : S::Slash1;
        if (_subState == S::WallPushing) return S::WallPushing;
        if (_currentPoundSlashLandingTime > 0) return S::CrouchLanding;
        if (step.MoveDirection.Y > 0) return S::CrouchingOnGround;
        return S::OnGround;
    }
    if (physics == S::WallSliding) {
        if (_subState == S::ClimbingUp) return S::ClimbingUp;
        if (_subState == S::ClimbingDown) return S::ClimbingDown;
        return S::ClimbingStill;
    }
    if (slashing) return _slashAnimationTick ? S::AirSlash2 : S::AirSlash1;
    // This shows the double-jump pose even when the double jump is still available, which the next
    // test alone would miss.
    if (physics == S::Falling && _fallingFromLightFloor) return S::DoubleJumping;
    if ((physics == S::Jumping || physics == S::Falling) && !_canDoubleJump) return S::DoubleJumping;
    return physics;
}

// Called only when the animation differs from the previous one, so entering and leaving
// ClimbingDown can never both happen in one call.
void Player::ChangeAnimation() {
    _currentFrameTime = 0;
    _currentFrame = 0;
    // ChooseAnimation has already read the flag for this step, so clearing it takes effect from
    // the next one. It survives entry into DoubleJumping, where the sound test below needs it.
    if (_previousAnimationState == PlayerState::DoubleJumping) _fallingFromLightFloor = false;
    // The first step of a new run or climb sounds at once.
    _currentFootstepTime = _footstepTime;
    _currentWallFootstepTime = _wallFootstepTime;
    IPlayerSound& sound = *_services.Sound;
    if (_animationState == PlayerState::ClimbingDown) {
        // Stopping first keeps a loop that may still be held from playing on beneath the new one.
        _slidingSound.Stop(sound, false);
        _slidingSound.Start(sound, SoundEvent::PlayerSliding);
    }
    if (_animationState == PlayerState::DoubleJumping && _fallingFromLightFloor) sound.Play(SoundEvent::PlayerJumpDown);
    if (_previousAnimationState == PlayerState::ClimbingDown && sound.IsValid(_slidingSound.Instance()))
        _slidingSound.Stop(sound, false);
}

// A fall shows its first frame once, then keeps to the rest.
void Player::AdvanceFrame(float gameTime) {
    _currentFrameTime += gameTime;
    if (_currentFrameTime < _frameDuration) return;
    // Subtracting keeps the surplus time, but a call moves one frame at most. With a duration of
    // 0.1 and 0.25 accumulated, 0.15 remains and the next call advances again.
    _currentFrameTime -= _frameDuration;
    const int32_t count = _frames[size_t(_animationState)].Count;
    _currentFrame = count > 0 ? (_currentFrame + 1) % count : 0;
    // With four frames a fall runs 0, 1, 2, 3, 1, 2, 3. A single-frame fall stays on 0, since
    // frame 1 would not exist.
    if (_animationState == PlayerState::Falling && _currentFrame == 0 && count > 1) _currentFrame = 1;
}

void Player::AddWallDust(float gameTime) {
    const bool down = _animationState == PlayerState::ClimbingDown;
    const bool up = _animationState == PlayerState::ClimbingUp;
    if (!down && !up) return;
    const bool left = _wallJumpDirection < 0;
    PlayerParticle dust;
    dust.Position = Vector2(left ? _wallSlideX - 2 : _wallSlideX + 1, _position.Y);
    dust.Effects = left ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
    if (down) {
        _currentWallSlidingParticleTime += gameTime;
        if (_currentWallSlidingParticleTime >= _wallSlidingParticleTime) {
            _currentWallSlidingParticleTime -= _wallSlidingParticleTime;
            _wallSlidingParticleTickTock = !_wallSlidingParticleTickTock;
            dust.Id = _wallSlidingParticleTickTock ? player_particles::WallSlidingTick : player_particles::WallSlidingTock;
            _services.Particles->AddCommon(dust);
        }
        // Wall footsteps belong to climbing up; the way down has the sliding loop started in
        // ChangeAnimation.
        return;
    }
    _currentWallClimbingParticleTime += gameTime;
    if (_currentWallClimbingParticleTime >= _wallClimbingParticleTime) {
        _currentWallClimbingParticleTime -= _wallClimbingParticleTime;
        _wallClimbingParticleTickTock = !_wallClimbingParticleTickTock;
        dust.Id = _wallClimbingParticleTickTock ? player_particles::WallClimbingTick : player_particles::WallClimbingTock;
        _services.Particles->AddCommon(dust);
    }
    _currentWallFootstepTime += gameTime;
    if (_currentWallFootstepTime >= _wallFootstepTime) {
        _currentWallFootstepTime -= _wallFootstepTime;
        _services.Sound->Play(SoundEvent::PlayerWallFootstep);
    }
}

// Running through the hub's water, or a sink's, splashes and sounds wet; on dry floor it raises dust.
void Player::RunDust(float gameTime, const Room* room) {
    // A running slash is a different animation, so it pauses both timers. Returning to plain
    // running goes through ChangeAnimation, which refills the footstep timer.
    if (_animationState != PlayerState::Running || _physicsState != PlayerState::OnGround) return;
    const bool sink = room && room->Type() == RoomType::Sink;
    float waterLevel = 0;
    const bool wading = IsWading(room, waterLevel);
    _currentWalkParticleTime += gameTime;
    if (_currentWalkParticleTime >= _walkParticleTime) {
        _currentWalkParticleTime -= _walkParticleTime;
        _walkParticleTickTock = !_walkParticleTickTock;
        PlayerParticle dust;
        dust.Effects = _orientation;
        if (wading) {
            dust.Id = _walkParticleTickTock ? player_particles::HubRunningTick : player_particles::HubRunningTock;
            // The splash sits on the water surface, not at the player's own height.
            dust.Position = Vector2(_position.X, waterLevel);
            if (sink) {
                dust.Cropped = true;
                dust.Left = SinkLeft;
                dust.Right = SinkRight;
            }
        } else {
            dust.Id = _walkParticleTickTock ? player_particles::RunningTick : player_particles::RunningTock;
            dust.Position = _position;
        }
        _services.Particles->AddCommon(dust);
    }
    _currentFootstepTime += gameTime;
    if (_currentFootstepTime >= _footstepTime) {
        _currentFootstepTime -= _footstepTime;
        _services.Sound->Play(wading ? SoundEvent::PlayerFootstepWater : SoundEvent::PlayerFootstep);
    }
}

// Three anchors side by side across the head, visited in turn, each trailing a particle that drifts the way the
// player moved. A dash leaves none; the smash-dash recharge makes the trail denser and of another colour.
void Player::EmitHair(float gameTime) {
    GameStates& state = *_services.State;
    _currentHairParticleTime += gameTime;
    const bool recharging = state.HasSmashDash() && _currentSmashDashCooldown > 0;
    const int32_t model = recharging ? player_particles::SmashDashHairTrail : player_particles::HairTrail;
    const float interval = recharging ? _smashDashHairParticleTime : _hairParticleTime;
    // The timer keeps growing during a dash because this return comes before the subtraction.
    // Afterwards the backlog is spent at one particle per call.
    if (_currentHairParticleTime < interval || _currentDashTime > 0) return;
    _currentHairParticleTime -= interval;
    Randomizer& random = Randomizer::Instance();
    const int32_t p = _currentHairParticlePosition;
    // The modulo keeps the anchor within 0 to 2: from anchor 2, a draw of 3 wraps to 0.
    _currentHairParticlePosition = random.Next(p + 1, p + 2) % 3;

    Vector2 drift = _position - _previousPosition;
    // A zero vector has no direction to normalize, so a player at rest sheds hair without drift.
    // Otherwise the drift has length 16 at any speed.
    if (drift != Vector2::Zero()) drift = Vector2::Normalize(drift) * HairDrift;
    const bool standing =
        _animationState == PlayerState::OnGround || _animationState == PlayerState::CrouchingOnGround;
    const float spread = standing ? WideHairSpread : NarrowHairSpread;
    const int32_t anchor = _currentHairParticlePosition;
    // Each anchor owns a third of the spread, with random jitter inside it. At a spread of 15 the
    // thirds start at -7.5, -2.5 and 2.5; anchor 0 with a draw of 0.5 lands at -5.
    const Vector2 offset(-spread / 2 + spread / 3 * float(anchor) + random.NextFloat() * (spread / 3),
                         anchor == 1 ? HighHairY : LowHairY);

    bool shows;
    if (state.Tileset() == GameSettings::TutorialTileset) {
        shows = _services.Tutorial->CanHairParticle();
    } else {
        shows = (_upgradeState == PlayerUpgradeState::None || _upgradeState == PlayerUpgradeState::SpinningToTarget) &&
                !_hasDived;
    }
    // Timer and anchor have already moved on, so a hidden particle is skipped, not postponed.
    if (shows) _services.Particles->AddHair(model, _position + offset, drift, SpriteEffects::None);
}

// The oldest icons sit at the end of the list: an icon that has had its time shortens the list by one.
void Player::AgeBonusIcons(float gameTime) {
    // Walking backwards lets the count shrink without skipping an icon: with three icons, if index
    // 2 expires the count becomes 2 and index 1 is updated next.
    for (int32_t i = _currentBonusFeedbackItems - 1; i >= 0; --i) {
        if (_bonusFeedbackItems[size_t(i)].Update(gameTime) && _currentBonusFeedbackItems > 0)
            --_currentBonusFeedbackItems;
    }
}

}  // namespace qv
