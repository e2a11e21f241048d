// The boss bar: the boss's name spelled out in large animated capitals over the play field, then its life bar
// with the full name above it. Everything but the lost-life segment (kept in HudState.cpp) is worked out from
// the caller's clock at each frame, so a phase change or a new boss restarts it by resetting that clock.
#include <algorithm>
#include <array>
#include <string>

#include "app/EasingHelper.h"
#include "app/ScreenShaker.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "ui/BestiaryText.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// By boss catalog id: the name spelled in letters.
constexpr std::array<GameplayString, 7> SpelledNames{
    GameplayString::Boss_NAME_ENGLISH1, GameplayString::Boss_NAME_ENGLISH2, GameplayString::Boss_NAME_ENGLISH3,
    GameplayString::Boss_NAME_ENGLISH4, GameplayString::Boss_NAME_ENGLISH5, GameplayString::Boss_NAME_ENGLISH6,
    GameplayString::Boss_NAME_ENGLISH7,
};

// Characters, not bytes: an accented letter takes one place in the timing and the centring.
int CharacterCount(std::string_view text) {
    return int(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

}  // namespace

void UIManager::DrawBossUI(SpriteBatch& spriteBatch, Vector2 scenePosition, float bossTime, int bossId,
                           bool altPhase, float bossLife, bool superAttacking) const {
    if (bossTime < 0) return;
    // An id past the name tables is drawn as no boss: nameless, with its bar.
    const bool named = bossId >= 0 && size_t(bossId) < SpelledNames.size();
    const Localization& strings = Localization::Instance();
    static const std::string none;
    const std::string& spelled = named ? strings[SpelledNames[size_t(bossId)]] : none;
    // The name over the bar is the terminal's: only the boss whose second phase has a name of its own shows it.
    const std::string& full = named ? strings[BestiaryNameKey(EnemySize::Boss, bossId, altPhase)] : none;
    // The moment the last letter has finished appearing.
    const float t = _bossUIFrameTime * float(CharacterCount(spelled)) + float(_bossMaxAppearFrame) * _bossUIFrameTime;
    if (!altPhase) DrawBossLetters(spriteBatch, scenePosition, bossTime, spelled, t);
    if (bossTime >= t + _bossAfterBlinkTime + _bossAfterFadeTime)
        DrawBossLifeBar(spriteBatch, scenePosition, bossTime, full, bossLife, superAttacking, t);
}

// Each letter appears 0.05 s after the one before it; then they all blink and fade together. The glyphs overlap
// by 4 pixels; characters that cannot be spelled take no room, though they count in the centring.
void UIManager::DrawBossLetters(SpriteBatch& sb, Vector2 scenePosition, float bossTime, std::string_view name,
                                float t) const {
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(BossUITextureId) : nullptr;
    if (!texture) return;
    const int width = BossLetterAdvance * CharacterCount(name) - 4;
    int x = (PlayFieldWidth - width) / 2 - 4 + int(scenePosition.X);
    const int y = int(scenePosition.Y) - 7;
    int i = -1;
    for (size_t k = 0; k < name.size(); ++k) {
        const uint8_t byte = uint8_t(name[k]);
        if ((byte & 0xC0) == 0x80) continue;  // the rest of a character already counted
        ++i;
        if (byte == ' ') {
            x += BossLetterAdvance;
            continue;
        }
        const int code = byte > 0x60 && byte < 0x80 ? byte - 0x20 : byte;
        if (code < 'A' || code > 'Z') continue;
        const float own = bossTime - _bossUIFrameTime * float(i);
        if (own < 0) continue;
        int frame;
        if (bossTime < t) frame = std::min(int(own / _bossUIFrameTime), _bossMaxAppearFrame - 1);
        else if (bossTime < t + _bossAfterBlinkTime)
            frame = std::min(int((bossTime - t) / _bossUIFrameTime) + _bossMaxAppearFrame, _bossMaxAfterBlinkFrame - 1);
        else frame = int((bossTime - t - _bossAfterBlinkTime) / _bossUIFrameTime) + _bossMaxAfterBlinkFrame;
        if (frame >= BossLetterFrames) continue;
        sb.Draw(*texture, Vector2(float(x), float(y)), BossBigNameFont(code - 'A', frame), Color::White());
        x += BossLetterAdvance;
    }
}

// The bar grows in over 0.4 s, then shows the remaining life (at least one pixel while the boss lives); the life
// just lost stands beside it, white for a moment after each hit, shaking on its own.
void UIManager::DrawBossLifeBar(SpriteBatch& sb, Vector2 scenePosition, float bossTime, std::string_view fullName,
                                float bossLife, bool superAttacking, float t) const {
    const int bx = (PlayFieldWidth - _bossLifeBar.Width) / 2 + int(scenePosition.X);
    const int by = int(scenePosition.Y) + 6;
    const bool alive = bossLife > 0;
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(BossUITextureId) : nullptr;
    if (alive) {
        // The name stands over the room's top edge, whose walls may be as light as the name itself: on a dark
        // tab of its own it reads over any of them.
        const int width = TextWidth(fullName);
        if (texture && width > 0)
            sb.Draw(*texture, Rectangle(bx + 1, by - 14, width + 4, 12), TextureManager::DropWhitePixel(),
                    TextureManager::BackgroundColor());
        DrawText(sb, fullName, Vector2(float(bx + 3), float(by - 13)), _bossNameColor);
    }
    const float life = alive ? bossLife : 0;

    if (!texture) return;
    const float a = bossTime - t - _bossAfterBlinkTime - _bossAfterFadeTime;
    const float shown = a < _bossLifeBarAppearTime ? EasingHelper::Quad::Out(a, 0, 1, _bossLifeBarAppearTime) : life;
    // The bar image is all there is to draw from: neither part reaches past its right end.
    const int full = _bossLifeBar.Width;
    int p = std::clamp(int(float(full) * shown), 0, full);
    if (alive) p = std::max(p, 1);

    if (superAttacking || (alive && a >= _bossLifeBarAppearTime))
        sb.Draw(*texture, Vector2(float(bx), float(by)), _bossLifeBar, _lifeBarBgColor);

    const int q = std::clamp(int(float(full) * (shown + _currentBossLostLife)), 0, full) - p;
    if (q > 0) {
        const Vector2 shake = _links.Shaker ? (*_links.Shaker)[int(ScreenShakeType::BossLifeBar)] : Vector2(0, 0);
        const Color color =
            _currentBossLostLifeTime > _bossLostLifeTime - _bossLostLifeBlinkTime ? Color::White() : _bossNameColor;
        sb.Draw(*texture, Vector2(float(bx + p + int(shake.X)), float(by + int(shake.Y))),
                Rectangle(_bossLifeBar.X + p, _bossLifeBar.Y, q, _bossLifeBar.Height), color);
    }
    if (p > 0)
        sb.Draw(*texture, Vector2(float(bx), float(by)), Rectangle(_bossLifeBar.X, _bossLifeBar.Y, p, _bossLifeBar.Height),
                _lifeBarColor);
}

}  // namespace qv
