// A boss on the screen: glow, its part tree with blink and shake, the tranquilized marks, the stun effect and
// the mark; the smash warning and the special attack's target above every fighter; its icon on the end-of-run
// screen. Drawing changes no state: the clocks run in the fight's step.
#include <cmath>

#include "app/MathHelper.h"
#include "bosses/Boss.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Sums are taken in floats and truncated once, at the end.
void DrawAt(SpriteBatch& spriteBatch, const Texture2D& texture, Vector2 at, Rectangle source, Vector2 origin) {
    // The size comes from the source, so sprites are drawn unscaled. Truncation goes towards zero:
    // (10.7, -0.4) lands on (10, 0).
    const Rectangle destination(int(std::trunc(at.X)), int(std::trunc(at.Y)), source.Width, source.Height);
    spriteBatch.Draw(texture, destination, source, Color::White(), 0, origin, SpriteEffects::None, 0);
}

// Null for a negative frame or one past the end, which callers take as "draw nothing".
const Rectangle* FrameOf(const FrameList& frames, int32_t frame) {
    return frame >= 0 && size_t(frame) < frames.size() ? &frames[size_t(frame)] : nullptr;
}

}  // namespace

void Boss::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const TextureManager& textures = TextureManager::Instance();
    // _drawingPosition already holds the animation's translation, so what is placed from d follows
    // the moving body. c is the middle of the wall box, relative to it.
    const Vector2 d = _drawingPosition + scenePosition;
    const Vector2 c = _wallCollider.Center();
    const Texture2D* effects = textures.Get(TextureManager::EnemyGlowTexture, TextureType::Common);
    // One glow serves both effects, with a single frame counter, so having both at once looks the
    // same here as having one.
    if (effects && (_currentSwordDamageModTime > 0 || _currentTranquilizingTime > 0)) {
        const FrameList* glow = textures.EnemyGlowRectangles()[size_t(EnemySize::Boss)];
        if (const Rectangle* source = glow ? FrameOf(*glow, _currentGlowFrame) : nullptr)
            DrawAt(spriteBatch, *effects, {d.X + c.X, d.Y + c.Y}, *source,
                   textures.EnemyGlowCenters()[size_t(EnemySize::Boss)]);
    }
    // Only the parts are given the shake; the glow and the marks around them stay steady while the
    // body jolts.
    for (const BossPart* part : _partsByDrawingOrder)
        part->Draw(spriteBatch, _currentHitBlinkFrame, scenePosition, _currentShakeHit);
    if (effects && _currentTranquilizingTime > 0) {
        const auto& marks = textures.EnemyTranquilizedRectangles();
        // Both marks use one frame counter, which UpdateEffects wraps by the length of the first
        // list. Each side is therefore looked up in its own list and skipped if it lacks that
        // frame.
        if (const Rectangle* left = FrameOf(marks[0], _currentTranquilizedFrame))
            DrawAt(spriteBatch, *effects, {d.X + c.X - 32, d.Y + c.Y}, *left, textures.EnemyTranquilizedCenter());
        if (const Rectangle* right = FrameOf(marks[1], _currentTranquilizedFrame))
            DrawAt(spriteBatch, *effects, {d.X + c.X + 32, d.Y + c.Y}, *right, textures.EnemyTranquilizedCenter());
    }
    const Texture2D* own = textures.Find(_textureId, TextureType::Bosses);  // any number the file holds
    // The stun effect and the mark are cut from the boss's own texture, so without it nothing is
    // left to draw.
    if (!own) return;
    if (_currentStunTime > 0)
        if (const Rectangle* source = FrameOf(textures.BossStunEffectFrames(), _currentStunFrame))
            DrawAt(spriteBatch, *own, _drawingPosition + _stunEffectPosition + scenePosition, *source,
                   textures.BossStunEffectRotationCenter());
    if (_currentMarkTime > 0)
        if (const Rectangle* source = FrameOf(textures.BossMarkFrames(), _currentMarkFrame))
            DrawAt(spriteBatch, *own, _drawingPosition + _warningPosition + scenePosition, *source,
                   textures.BossMarkRotationCenter());
}

void Boss::DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    // UpdateSmashWindow holds the frame at -1 while the smash window is closed, and that is what
    // hides the warning.
    if (_hp <= 0 || _currentWarningFrame < 0) return;
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Get(TextureManager::WarningSpecialTextureId, TextureType::Common);
    const Rectangle* source = FrameOf(textures.BossWarningFrames(), _currentWarningFrame);
    if (!texture || !source) return;
    DrawAt(spriteBatch, *texture, _drawingPosition + _warningPosition + scenePosition, *source,
           textures.BossWarningRotationCenter());
}

// With an aim held, the boss has to lie within ManualOverrideAngle of it as seen from the player.
// A zero aim skips the angle test, and the target is then shown in whatever direction the boss
// lies.
void Boss::DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 playerAiming,
                             Vector2 playerPosition) const {
    if (_hp <= 0) return;
    // The aim that the special attack itself strikes along; the base position, not the drawn one.
    if (playerAiming != Vector2::Zero() &&
        !MathHelper::WithinAngle(_position - playerPosition, playerAiming, GameSettings::ManualOverrideAngle))
        return;
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Get(TextureManager::WarningSpecialTextureId, TextureType::Common);
    // This frame advances in Step only while the player's special attack is running.
    const Rectangle* source = FrameOf(textures.TargetFrames(), _currentTargetFrame);
    if (!texture || !source) return;
    DrawAt(spriteBatch, *texture, _drawingPosition + scenePosition, *source, textures.TargetRotationCenter());
}

void Boss::DrawGameover(SpriteBatch& spriteBatch, Vector2 position) const {
    const Texture2D* texture = TextureManager::Instance().Get(TextureManager::BestiaryTextureId, TextureType::Common);
    if (!texture) return;
    // The icon's corner is relative to the bestiary offset; only its size is used as stored.
    const Rectangle source(_icon.X + _bestiaryOffsetX, _icon.Y + _bestiaryOffsetY, _icon.Width, _icon.Height);
    // The halves are whole numbers: an icon 25 wide gets 12 as its origin, not 12.5, which keeps
    // its pixels on the grid.
    const Vector2 origin(float(_icon.Width / 2), float(_icon.Height / 2));
    DrawAt(spriteBatch, *texture, {float(int(position.X)), float(int(position.Y))}, source, origin);
}

}  // namespace qv
