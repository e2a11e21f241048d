// The frame clock of a live enemy, its marks, and its drawing.
#include <cmath>

#include "app/MathHelper.h"
#include "enemies/Enemy.h"
#include "gfx/TextureManager.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

using S = EnemyAnimationState;

// Relies on the order of the enum: the attack states and their alternate and wall forms must stay
// together from Charging to AltWallStoppingFire, or RealAnimationState picks the wrong offset.
bool IsAttackState(S s) { return int(s) >= int(S::Charging) && int(s) <= int(S::AltWallStoppingFire); }

bool Has(SpriteEffects effects, SpriteEffects flag) { return (uint8_t(effects) & uint8_t(flag)) != 0; }

// The casts cut toward zero, so both 3.9 and 3.2 become 3 and -0.5 becomes 0. Sprites placed this
// way sit on whole pixels.
Vector2 Truncated(float x, float y) { return {float(int(x)), float(int(y))}; }

}  // namespace

// Counts the steps between frames, not the frames: five frames at 0.1 give 0.4, and a single frame
// gives 0. BeginContactCharge builds its move time from this.
float Enemy::AnimationDuration(EnemyAnimationState state) const {
    const auto& frames = _record.FramesOf(state);
    if (frames.empty()) return 0;
    return float(frames.size() - 1) * _record.Animations->FrameTimes[size_t(state)];
}

// Another test on enum order: a state listed after LockedAnimation counts as locked, and the
// crawler code in UpdateAnimation then leaves it alone.
bool Enemy::HasLockedAnimation() const { return int(_animationState) > int(S::LockedAnimation); }

// A state out of range or without an animation is ignored and the old one goes on, so a caller
// can't take the change for granted. An accepted state restarts from frame 0, even if it was
// already playing.
void Enemy::SetAnimation(EnemyAnimationState state) {
    if (int(state) < 0 || int(state) >= EnemyAnimationCount || !HasAnimation(state)) return;
    if (_currentMiniBossExplosionDelay > 0) return;  // a dying mini-boss keeps its pose
    // The warning starts on entering the charge, and only for a smashable enemy. Asking for
    // Charging again while a warning runs leaves that warning's frame and clock as they are.
    if (state == S::Charging && _currentWarningFrame < 0 && _actualIsSmashable) {
        _currentWarningFrame = 0;
        _currentWarningFrameTime = 0;
        _hasActivated = true;
    } else if (state != S::Charging && state != S::ChargeBlinking && state != S::Firing) {
        // Charging, ChargeBlinking and Firing let a running warning go on; another state ends it,
        // with -1 meaning that no warning is shown.
        _currentWarningFrame = -1;
    }
    _animationState = state;
    _currentFrameTime = 0;
    _currentFrame = 0;
}

// Turns the logical state into the one whose frames are drawn. _animationState keeps the plain
// form, so the rest of the code can compare it with Charging or Walking without knowing the wall
// or the weapon.
EnemyAnimationState Enemy::RealAnimationState() const {
    int r = int(_animationState);
    const bool attack = IsAttackState(_animationState);
    // An attack state is followed by its alternate, wall and alternate wall forms, a plain state
    // directly by its wall form. On the east wall, Walking therefore moves on by 1, an attack by
    // 2, and an attack with the alternate weapon by 3.
    if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West) r += attack ? 2 : 1;
    // Without frames for the alternate weapon the enemy keeps the pose of its base weapon instead
    // of vanishing.
    if (attack && _usingAltWeapon && r + 1 < EnemyAnimationCount && !_record.FramesOf(S(r + 1)).empty()) r += 1;
    return S(r);
}

// Moves at most one frame per call, however long the step was. When the last frame wraps to 0, a
// one-shot state hands over to its follower.
void Enemy::AdvanceClock(float gameTime, EnemyAnimationState real) {
    const auto& frames = _record.FramesOf(real);
    // A state without frames has nothing to advance.
    if (frames.empty()) return;
    const float frameTime = _record.Animations->FrameTimes[size_t(real)];
    _currentFrameTime += gameTime;
    if (_currentFrameTime < frameTime) return;
    // Keeps the remainder so that the pace doesn't drift: with a frame time of 0.10, a clock at
    // 0.12 goes on from 0.02.
    _currentFrameTime -= frameTime;
    _currentFrame = (_currentFrame + 1) % int(frames.size());
    // A state with one frame wraps on each advance, since (0 + 1) % 1 is 0, so it too reaches the
    // change of state below after one frame time.
    if (_currentFrame != 0) return;
    // Tests the logical state and not the drawn one, because the wall and alternate forms have no
    // case here.
    switch (_animationState) {
        case S::Charging: SetAnimation(S::ChargeBlinking); break;
        case S::StoppingFire:
            SetAnimation(_record.MoveType == AIMoveType::Teleporting && HasAnimation(S::IdleAlt) ? S::IdleAlt : S::Idle);
            break;
        case S::Appearing:
        case S::Disappearing: SetAnimation(S::Idle); break;
        default: break;
    }
}

// Sets a crawler's orientation and walking state first, since the frame clock needs the final
// state. Footsteps, the smash warning and the mark then run on clocks of their own.
void Enemy::UpdateAnimation(float gameTime) {
    const bool crawler = _record.MoveType == AIMoveType::StayingOnWall || _record.MoveType == AIMoveType::FollowingAllWalls;
    if (crawler) {
        const bool byMove = _record.IsFlippable == FlippableType::MoveDirection;
        switch (_followedWall) {
            case FollowedWall::North:
                // The frames for floor and ceiling are shared, so the ceiling flips them. The side
                // walls share the wall frames, and west mirrors east.
                _orientation = SpriteEffects::FlipVertically;
                if (byMove && _floattingDirection.X < 0) _orientation = SpriteEffects::FlipBoth;
                break;
            case FollowedWall::East:
                _orientation = SpriteEffects::None;
                if (byMove && _floattingDirection.Y > 0) _orientation = SpriteEffects::FlipVertically;
                break;
            case FollowedWall::South:
                _orientation = SpriteEffects::None;
                if (byMove && _floattingDirection.X < 0) _orientation = SpriteEffects::FlipHorizontally;
                break;
            case FollowedWall::West:
                _orientation = SpriteEffects::FlipHorizontally;
                if (byMove && _floattingDirection.Y > 0) _orientation = SpriteEffects::FlipBoth;
                break;
            default: break;
        }
        // Attack poses and other locked states must play out; without this test a crawler would
        // drop back to walking in the middle of one.
        if (!HasLockedAnimation()) {
            if (_aiMoveState == AIMoveState::Waiting) {
                if (_animationState != S::Idle) {
                    // Sounds once, as a walking crawler comes to a stop: the next step finds it in
                    // Idle already.
                    if (_animationState == S::Walking && _services->Play) _services->Play(_record.LockSound);
                    SetAnimation(S::Idle);
                }
            } else if (_currentMoveLockTime <= 0) {
                // Assigned directly and not through SetAnimation, which would set the frame and
                // its clock back to 0 on each step and freeze the walk on its first frame.
                _animationState = _aiMoveState == AIMoveState::Turning ? S::Turning : S::Walking;
                const auto& frames = _record.FramesOf(RealAnimationState());
                // The frame counter is carried over from the previous state, so it may lie past
                // the end of a shorter list.
                if (_currentFrame >= int(frames.size())) _currentFrame = 0;
            }
        }
    }
    AdvanceClock(gameTime, RealAnimationState());

    if (_record.FootstepSound != SoundEvent::None &&
        (_animationState == _record.FootstepAnimation ||
         ((_animationState == S::Charging || _animationState == S::ChargeBlinking || _animationState == S::Firing) &&
          _aiMoveState == AIMoveState::Moving && _actualFiringMoveFactor > 0))) {
        // The timer stands still, and isn't cleared, while the enemy makes no steps, so a short
        // stop doesn't restart the rhythm.
        _currentFootstepSoundTime += gameTime;
        if (_currentFootstepSoundTime >= _record.FootstepSoundTime) {
            _currentFootstepSoundTime -= _record.FootstepSoundTime;
            if (_services->Play) _services->Play(_record.FootstepSound);
        }
    }
    // The smash warning: frames 0 to 2 once, then 3 to 6 in a loop.
    if (_currentWarningFrame >= 0) {
        _currentWarningFrameTime += gameTime;
        if (_currentWarningFrameTime >= WarningFrameTime) {
            _currentWarningFrameTime -= WarningFrameTime;
            if (++_currentWarningFrame > 6) _currentWarningFrame = 3;
        }
    }
    // The mark: frames 0 to 4 once, then 5 to 12 in a loop.
    if (_currentMarkTime > 0) {
        _currentMarkFrameTime += gameTime;
        if (_currentMarkFrameTime >= MarkFrameTime) {
            _currentMarkFrameTime -= MarkFrameTime;
            if (++_currentMarkFrame > 12) _currentMarkFrame = 5;
        }
    }
}

// Paints from back to front: glow, sprite, tranquilizer marks, stun effect, mark. Draw calls it
// again with a shifted scene position for wrapped copies, so it must not change the enemy.
void Enemy::DrawInternal(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Find(_record.TextureId, TextureType::Common);
    if (!texture) return;
    const Vector2 anchor = Truncated(_position.X + float(_miniBossExplosionShake.X) + scenePosition.X + _currentShakeHit.X,
                                     _position.Y + float(_miniBossExplosionShake.Y) + scenePosition.Y + _currentShakeHit.Y);
    const Texture2D* effects = textures.Get(TextureManager::EnemyGlowTexture, TextureType::Common);
    const size_t size = size_t(Size());
    const bool modded = _currentSwordDamageModTime > 0 || _currentTranquilizingTime > 0;
    // The size class serves as an index into the glow table, so it is checked against the table's
    // length first.
    if (effects && modded && size < textures.EnemyGlowRectangles().size()) {
        // Under the sprite.
        const FrameList* glow = textures.EnemyGlowRectangles()[size];
        if (glow && !glow->empty())
            spriteBatch.Draw(*effects, anchor, (*glow)[size_t(_currentGlowFrame) % glow->size()], Color::White(), 0,
                             textures.EnemyGlowCenters()[size], 1.0f, SpriteEffects::None, 0);
    }
    const S real = RealAnimationState();
    const auto& frames = _record.FramesOf(real);
    if (!frames.empty()) {
        // The modulo keeps the index valid when the drawn state has fewer frames than the one the
        // counter ran on, as after a change of weapon or wall.
        Rectangle source = frames[size_t(_currentFrame) % frames.size()];
        // With frames 32 high, blink frame 2 reads 64 pixels further down; blink frame 0 is the
        // normal picture.
        source.Y += source.Height * _currentHitBlinkFrame;  // the blink rows lie under the frames
        Vector2 origin = _record.RotationCenter;
        const int half = _record.SpriteSize() / 2;
        // A flip mirrors the picture inside its rectangle but not the origin, so the origin is
        // mirrored about the middle: with half 16, an origin at 10 moves to 22. Otherwise the
        // sprite would jump sideways on turning.
        if (Has(_orientation, SpriteEffects::FlipHorizontally)) origin.X = float(half) - (origin.X - float(half));
        spriteBatch.Draw(*texture, anchor, source, Color::White(), _rotation, origin, 1.0f, _orientation, 0);
    }
    if (effects && _currentTranquilizingTime > 0) {
        // One on each side of the hit box, four pixels out.
        const float sumX = _position.X + float(_miniBossExplosionShake.X) + scenePosition.X + _currentShakeHit.X;
        const float half = _record.HitCollider.Width * 0.5f + 4;
        const auto& sides = textures.EnemyTranquilizedRectangles();
        // There are two positions, left and right, so the table of sides must not hold more than
        // two lists.
        const float xs[2] = {float(int(sumX - half)), float(int(sumX + half))};
        for (size_t side = 0; side < sides.size(); ++side) {
            if (sides[side].empty()) continue;
            spriteBatch.Draw(*effects, Vector2{xs[side], anchor.Y},
                             sides[side][size_t(_currentTranquilizedFrame) % sides[side].size()], Color::White(), 0,
                             textures.EnemyTranquilizedCenter(), 1.0f, SpriteEffects::None, 0);
        }
    }
    // The stun effect and the mark below leave out the shake offsets, so they stay steady while
    // the sprite trembles.
    if (_currentStunDelay > 0) {
        const auto& stun = textures.StunEffectFrames();
        if (!stun.empty())
            spriteBatch.Draw(*texture,
                             Truncated(_position.X + _record.StunEffectPosition.X + scenePosition.X,
                                       _position.Y + _record.StunEffectPosition.Y + scenePosition.Y),
                             stun[size_t(_currentStunFrame) % stun.size()], Color::White(), 0,
                             textures.StunEffectRotationCenter(), 1.0f, SpriteEffects::None, 0);
    }
    if (_currentMarkTime > 0) {
        const auto& marks = textures.MarkFrames();
        if (!marks.empty()) {
            const Rectangle frame = marks[size_t(_currentMarkFrame) % marks.size()];
            // Makes room for the smash warning: the mark moves right by half its width and
            // DrawWarning moves the warning left by half of its own, so the two stand side by
            // side.
            const float dx = _currentWarningFrame >= 0 ? float(frame.Width) * 0.5f : 0;
            spriteBatch.Draw(*texture,
                             Truncated(_position.X + _record.WarningPosition.X + dx + scenePosition.X,
                                       _position.Y + _record.WarningPosition.Y + scenePosition.Y),
                             frame, Color::White(), 0, textures.MarkRotationCenter(), 1.0f, SpriteEffects::None, 0);
        }
    }
}

void Enemy::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    if (IsDisposed() || _aiMoveState == AIMoveState::Hiding || _aiMoveState == AIMoveState::None || _shouldTeleport)
        return;
    DrawInternal(spriteBatch, scenePosition);
    const int tileset = GameStates::Instance().Tileset();
    if (tileset != GameSettings::WarpTileset && tileset != GameSettings::WarpTilesetBis) return;
    // Half across an edge of a wrapping room: the part that left shows at the opposite edge.
    const auto& frames = _record.FramesOf(RealAnimationState());
    if (frames.empty()) return;
    const Rectangle frame = frames[size_t(_currentFrame) % frames.size()];
    // The upper left corner of the sprite in room coordinates, without the scene offset, because
    // the edges tested below belong to the room.
    const int x = int(_position.X + float(_miniBossExplosionShake.X) + _currentShakeHit.X - _record.RotationCenter.X);
    const int y = int(_position.Y + float(_miniBossExplosionShake.Y) + _currentShakeHit.Y - _record.RotationCenter.Y);
    // A corner at x = -5 gets a second picture 336 to the right; a 32-wide frame at x = 320
    // reaches 352 and gets one 336 to the left. The y axis is tested separately, so a sprite over
    // a corner gets one extra copy for each axis.
    if (x < 0) DrawInternal(spriteBatch, scenePosition + Vector2{336, 0});
    else if (x + frame.Width > 335) DrawInternal(spriteBatch, scenePosition + Vector2{-336, 0});
    if (y < 0) DrawInternal(spriteBatch, scenePosition + Vector2{0, 240});
    else if (y + frame.Height > 239) DrawInternal(spriteBatch, scenePosition + Vector2{0, -240});
}

void Enemy::DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    // Both the beams and the warning marks depend on the player being near enough; the warning
    // frames still advance in UpdateAnimation meanwhile.
    if (_hp <= 0 || _distanceFromPlayer > _record.WarningDistance) return;
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Get(TextureManager::UITextureId, TextureType::Common);
    if (!texture) return;
    const EnemyWeapon* weapon = (_usingAltWeapon ? _altWeapon : _weapon).get();
    // Despite its name, the flag is true while the beam is visible. UpdateWarningLasers toggles it
    // and sets it back to true outside a charge.
    if (_currentWarningLaserBlinking && weapon && weapon->IsLaser()) {
        // Fades in over its first tenth of a second: a one-pixel beam from the enemy along each origin.
        const float a = _currentWarningLaserTime < 0.1f ? _currentWarningLaserTime / 0.1f : 1.0f;
        const Color color = TextureManager::WarningLaserColor() * (0.75f * a);
        for (size_t i = 0; i < _warningLaserLength.size(); ++i) {
            const Vector2 d = _warningLaserDirection[i];
            // Attack clears both arrays before it measures the beams anew, so a zero entry means
            // there is no beam for that origin.
            if (_warningLaserLength[i] <= 0 || d == Vector2::Zero()) continue;
            // One white pixel is stretched to the beam's length and turned to its direction. The
            // origin at half its height keeps the line centered on the ray.
            spriteBatch.Draw(*texture, _position + scenePosition, TextureManager::WhitePixel(), color,
                             std::atan2(d.Y, d.X), Vector2{0, 0.5f}, Vector2{_warningLaserLength[i], 1},
                             SpriteEffects::None, 0);
        }
    }
    const auto& frames = textures.WarningFrames();
    if (_currentWarningFrame < 0 || frames.empty()) return;
    const Rectangle frame = frames[size_t(_currentWarningFrame) % frames.size()];
    const Vector2 o = textures.WarningRotationCenter();
    // Kept 4 pixels inside the play field.
    const auto drawMark = [&](float x, float y) {
        int left = int(x), top = int(y);
        // o is the mark's rotation center, so top - o.Y is its upper edge. With o.Y = 8 and top =
        // 6 that edge would be at -2, and top becomes 12 to bring it to 4.
        if (float(top) - o.Y < 4) top = int(o.Y) + 4;
        if (float(top + frame.Height) - o.Y > 236) top = 236 - frame.Height + int(o.Y);
        if (float(left) - o.X < 4) left = int(o.X) + 4;
        if (float(left + frame.Width) - o.X > 332) left = 332 - frame.Width + int(o.X);
        // Added after the limits, which are in room coordinates; added earlier, a scrolling scene
        // would push the mark against the wrong edges.
        left += int(scenePosition.X);
        top += int(scenePosition.Y);
        spriteBatch.Draw(*texture, Vector2{float(left), float(top)}, frame, Color::White(), 0, o, 1.0f,
                         SpriteEffects::None, 0);
    };
    const float dx = _currentMarkTime > 0 ? -0.5f * float(frame.Width) : 0;
    drawMark(_position.X + _record.WarningPosition.X + dx, _position.Y + _record.WarningPosition.Y);
    // In a wrapping room an aimed shot may come back in across an edge: the second mark shows where.
    const int tileset = GameStates::Instance().Tileset();
    // A zero position means that the last aim didn't cross an edge, so there is no second mark.
    if ((tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis) &&
        _lastWarpedLockedPosition != Vector2::Zero())
        drawMark(_lastWarpedLockedPosition.X + _record.WarningPosition.X,
                 _lastWarpedLockedPosition.Y + _record.WarningPosition.Y);
}

void Enemy::DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 playerAiming,
                              Vector2 playerPosition) const {
    // A player who isn't aiming, with a zero vector, gets the target on each living vulnerable
    // enemy; with an aim, the enemy must also lie within ManualOverrideAngle of it.
    if (_hp <= 0 || !IsVulnerable()) return;
    // The aim that the special attack itself strikes along.
    if (playerAiming != Vector2::Zero() &&
        !MathHelper::WithinAngle(_position - playerPosition, playerAiming, GameSettings::ManualOverrideAngle))
        return;
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Get(TextureManager::UITextureId, TextureType::Common);
    const auto& frames = textures.TargetFrames();
    if (!texture || frames.empty()) return;
    spriteBatch.Draw(*texture, Truncated(_position.X + scenePosition.X, _position.Y + scenePosition.Y),
                     frames[size_t(_currentTargetFrame) % frames.size()], Color::White(), 0,
                     textures.TargetRotationCenter(), 1.0f, SpriteEffects::None, 0);
}

}  // namespace qv
