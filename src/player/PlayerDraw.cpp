// The player's drawing: body, drone, aim line, the upgrade tower's spin, the bonus icons and the special
// attack's aim. Reads the player and changes nothing.
#include <algorithm>
#include <cmath>

#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "player/Player.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int32_t AimTextureId = 2;
constexpr int HitPoseRow = 32, LitSwordRow = 64;  // below each body frame on the sheet
constexpr float LaserLength = 355;
constexpr float LaserBump = 2;
// The play field and the canvas around it.
constexpr int FieldWidth = 336, FieldHeight = 240, CanvasWidth = 480, CanvasHeight = 270;
// The far pieces start 16 pixels inside the field's edges: 320 + 16 = 336 and 224 + 16 = 240.
constexpr int FrameSideX = 320, FrameBottomY = 224, FrameTopX = 16;

const InterfaceAtlas& Atlas() { return TextureManager::Instance(); }

}  // namespace

// Slot 0 holds the newest item. Shifting runs from the back so that no item is overwritten before
// it is copied: A, B becomes C, A, B. Once the list is full the oldest drops off and the count
// stays at the maximum.
void Player::AddBonusFeedback(BonusFeedbackType type) {
    for (int32_t i = _maxBonusFeedbackItems - 1; i > 0; --i) _bonusFeedbackItems[size_t(i)] = _bonusFeedbackItems[size_t(i - 1)];
    _bonusFeedbackItems[0] = BonusFeedbackItem(type, *_services.State);
    _currentBonusFeedbackItems = std::min(_currentBonusFeedbackItems + 1, _maxBonusFeedbackItems);
}

void Player::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const Texture2D* texture = _services.Textures->Common(_textureId);
    if (!texture) return;  // a texture not loaded leaves the player out
    // A dead, diving, upgrading or special-slashing player has no body, drone or icons. Of the
    // upgrade states, only the two spinning ones draw something in their place.
    const bool shown = _services.State->PlayerHP() >= 1 && _currentSpecialSlashRemaining < 1 &&
                       _upgradeState == PlayerUpgradeState::None && !_hasDived;
    if (shown) {
        DrawBody(spriteBatch, *texture, scenePosition);
        DrawDrone(spriteBatch, *texture, scenePosition);
        // Goes from oldest to newest, so the newest icon is painted last; the index tells each
        // item its place in the list.
        for (int32_t i = _currentBonusFeedbackItems - 1; i >= 0; --i)
            _bonusFeedbackItems[size_t(i)].Draw(spriteBatch, *texture, Atlas(), _position, scenePosition, i);
    } else if (_upgradeState == PlayerUpgradeState::SpinningToTarget || _upgradeState == PlayerUpgradeState::Spinning) {
        const Rectangle frame = _upgradeSpinningFrames[_currentUpgradeSpinningFrame];
        const Vector2 at = _position - _upgradeSpinningCenter + scenePosition;
        spriteBatch.Draw(*texture, Rectangle(int(at.X), int(at.Y), frame.Width, frame.Height), frame, Color::White());
    }
    // Both pools draw whether or not the body is shown. The pound slashes get no player position,
    // while the others are anchored to the player's current one on each draw.
    if (_poundSlashPool.Count() > 0) _poundSlashPool.Draw(spriteBatch, *_services.Textures, scenePosition);
    if (_slashPool.Count() > 0)
        _slashPool.Draw(spriteBatch, *_services.Textures, _position + _slashOrigin - _rotationCenter, scenePosition);
}

// The hit pose shows for the first 0.3 s of invulnerability, then the body blinks; a live slash lights the
// sword. A dash hides the body: only its trail shows.
void Player::DrawBody(SpriteBatch& spriteBatch, const Texture2D& texture, Vector2 scenePosition) const {
    const auto& animation = _frames[size_t(_animationState)];
    // Also covers an animation with no frames, such as the WallSliding entry in the frame table,
    // and an index left over from a longer animation.
    if (_currentFrame < 0 || _currentFrame >= animation.Count) return;
    Rectangle frame = animation[_currentFrame];
    // The timer counts down from the full length: with 1.5 s in total and a 0.3 s pose, the pose
    // lasts while more than 1.2 s remain. The full length must not be shorter than the pose, or
    // the test would hold even at rest. The hit pose wins over the lit sword.
    if (_currentInvulnerabilityTime > _invulnerabilityTime - _hitBlinkTime) frame.Y += HitPoseRow;
    else if (_slashPool.Count() >= 1) frame.Y += LitSwordRow;
    const bool visible = _currentInvulnerabilityTime <= 0 || _invulnerabilityBlink;
    if (!visible || _currentDashTime > 0) return;
    // The rotation centre is the draw origin, so that point of the frame, not its corner, lands on
    // the player's position.
    const Rectangle destination(int(_position.X + scenePosition.X), int(_position.Y + scenePosition.Y), frame.Width,
                                frame.Height);
    spriteBatch.Draw(texture, destination, frame, Color::White(), 0, _rotationCenter, _orientation, 0);
}

void Player::DrawDrone(SpriteBatch& spriteBatch, const Texture2D& texture, Vector2 scenePosition) const {
    // HoldDroneAtTower sets this index to -1 when the drone is not spinning. A spinning drone
    // replaces the usual one along with its feedback and aim line.
    if (_currentUpgradeDroneSpinningFrame >= 0) {
        const Rectangle frame = _upgradeDroneSpinningFrames[_currentUpgradeDroneSpinningFrame];
        const Vector2 at = _droneCurrentPosition + scenePosition - Vector2(float(frame.Width), float(frame.Height)) * 0.5f;
        spriteBatch.Draw(texture, Rectangle(int(at.X), int(at.Y), frame.Width, frame.Height), frame, Color::White());
        return;
    }
    // Only the drone's own position is truncated, which keeps it on whole pixels within the scene;
    // a fractional scene offset still passes through, so 10.7 with an offset of 0.5 draws at 10.5.
    const Vector2 at(std::trunc(_droneCurrentPosition.X + _droneFireOffset.X) + scenePosition.X,
                     std::trunc(_droneCurrentPosition.Y + _droneFireOffset.Y + _droneWaveOffset.Y) + scenePosition.Y);
    spriteBatch.Draw(texture, at, _droneFrames[_droneCurrentFrame], Color::White(), 0, _droneRotationCenter,
                     Vector2::One(), SpriteEffects::None, 0);
    if (_currentDroneFeedbackFrame >= 0) {
        // Reload and empty-magazine frames share one list but differ in size, so each group has
        // its own centre. Indices below the reload count belong to the reload.
        const Vector2 origin = _droneFeedbackRotationCenters[_currentDroneFeedbackFrame >= _droneFeedbackReloadFrameCount ? 1 : 0];
        spriteBatch.Draw(texture, at, _droneFeedbackFrames[_currentDroneFeedbackFrame], Color::White(), 0, origin,
                         Vector2::One(), SpriteEffects::None, 0);
    }
    if (_currentStickAimTime > 0 && _stickAimingDirection != Vector2::Zero()) {
        // Opacity peaks at 0.75 and is 0.375 when the timer is at half the appear time. The
        // division runs only when the appear time exceeds a positive timer, so it is never by
        // zero.
        const float fade = _currentStickAimTime < _stickAimingAppearTime ? _currentStickAimTime / _stickAimingAppearTime : 1;
        // Left untruncated to match the point from which FlyDrone casts its ray, so the measured
        // length ends the line at the wall.
        const Vector2 from = _droneCurrentPosition + _droneFireOffset + _droneWaveOffset + scenePosition;
        const float angle = std::atan2(_stickAimingDirection.Y, _stickAimingDirection.X);
        spriteBatch.Draw(texture, from, TextureManager::WhitePixel(), _stickAimingColor * (0.75f * fade), angle,
                         Vector2(0, 0.5f), Vector2(_stickAimingLenght, 1), SpriteEffects::None, 0);
    }
}

// The aim cone and its edge lasers, then the play field's frame and the canvas around it painted over whatever
// spilled out of the field.
void Player::DrawSuperAttackRange(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const Texture2D* texture = _services.Textures->Common(AimTextureId);
    if (!texture) return;
    const auto& aim = Atlas().SpecialAimRectangles();
    const Rectangle pixel = TextureManager::ButtonWhitePixel();
    const Color background = TextureManager::BackgroundColor();
    // Without the skill or a direction only the cone and lasers are left out; the frame and canvas
    // below are still painted.
    if (_services.State->HasManualOverride() && _previousSpecialDirection != Vector2::Zero()) {
        const Vector2 from = _position + scenePosition;
        const float angle = std::atan2(_previousSpecialDirection.Y, _previousSpecialDirection.X);
        const float spread = GameSettings::ManualOverrideAngle;
        const Rectangle cone = aim[0];
        if (cone.Width > 0 && cone.Height > 0) {
            // The spread is the half angle in radians, so the far end is twice its tangent times
            // the length: 0.2 over 100 pixels gives about 40.5. Dividing by the sprite's height
            // stretches it to fit the two lasers, with its length unscaled.
            const float farHeight = 2 * std::tan(spread) * float(cone.Width);
            spriteBatch.Draw(*texture, from, cone, TextureManager::WarningLaserColor() * 0.5f, angle,
                             Vector2(0, float(cone.Height) * 0.5f), Vector2(1, farHeight / float(cone.Height)),
                             SpriteEffects::None, 0);
        }
        const bool bumping = _currentSpecialAimBumpTime > 0;
        // The bump shrinks with its timer: a full one makes the lasers 3 thick, half of it 2, and
        // none leaves 1.
        const float bump = bumping ? _currentSpecialAimBumpTime / _specialAimBumpTime * LaserBump : 0;
        const Color laser = bumping ? Color::White() : TextureManager::WarningLaserColor();
        for (float edge : {angle + spread, angle - spread})
            spriteBatch.Draw(*texture, from, pixel, laser, edge, Vector2(0, 0.5f), Vector2(LaserLength, 1 + bump),
                             SpriteEffects::None, 0);
    }
    const Vector2 s = scenePosition;
    // One piece serves two opposite sides by flipping: this one the top and bottom, the next one
    // the right and left. An empty rectangle skips its pair.
    if (!aim[1].IsEmpty()) {
        spriteBatch.Draw(*texture, Vector2(s.X + FrameTopX, s.Y), aim[1], background, 0, Vector2::Zero(), Vector2::One(),
                         SpriteEffects::None, 0);
        spriteBatch.Draw(*texture, Vector2(s.X + FrameTopX, s.Y + FrameBottomY), aim[1], background, 0, Vector2::Zero(),
                         Vector2::One(), SpriteEffects::FlipVertically, 0);
    }
    if (!aim[2].IsEmpty()) {
        spriteBatch.Draw(*texture, s, aim[2], background, 0, Vector2::Zero(), Vector2::One(),
                         SpriteEffects::FlipHorizontally, 0);
        spriteBatch.Draw(*texture, Vector2(s.X + FrameSideX, s.Y), aim[2], background, 0, Vector2::Zero(),
                         Vector2::One(), SpriteEffects::None, 0);
    }
    // Four fills reach from the field to the canvas edges, wherever the scene offset puts it. At
    // (72, 15) the bands are 72 wide at the sides and 15 high above and below; at y 13 the lower
    // one grows to 17. The sizes stay non-negative for x from 0 to 144 and y from 0 to 30.
    const int sx = int(s.X), sy = int(s.Y);
    spriteBatch.Draw(*texture, Rectangle(sx, 0, FieldWidth, sy), pixel, background);
    spriteBatch.Draw(*texture, Rectangle(sx, sy + FieldHeight, FieldWidth, CanvasHeight - (sy + FieldHeight)), pixel,
                     background);
    // The side bands take the full canvas height, corners included, which is why the upper and
    // lower ones span only the field's width.
    spriteBatch.Draw(*texture, Rectangle(0, 0, sx, CanvasHeight), pixel, background);
    spriteBatch.Draw(*texture, Rectangle(sx + FieldWidth, 0, CanvasWidth - (sx + FieldWidth), CanvasHeight), pixel,
                     background);
}

}  // namespace qv
