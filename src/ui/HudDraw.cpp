// The run HUD around the play field: the frame, the health bar, the owned upgrades, the money and skill-point
// counters with their cash-in, the special gauge and the mouse cursor. Positions are canvas pixels; right-panel
// widgets take their x from the canvas's right edge.
#include <algorithm>
#include <bit>
#include <cmath>

#include "app/MathHelper.h"
#include "app/ScreenShaker.h"
#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/TextureManager.h"
#include "input/IInputHandler.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "ui/SkillTreeAtlas.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480, CanvasHeight = 270;
// The cash-in clock runs down from 1 to 0. Above this value the amount moves from the pending
// number to the total; below it the changed columns settle one after another.
constexpr float CashInHalf = 0.5f;

void Blit(SpriteBatch& sb, const Texture2D& texture, Rectangle source, int x, int y, Color color = Color::White()) {
    sb.Draw(texture, Vector2(float(x), float(y)), source, color);
}

// Cuts toward zero, so a shake of 1.7 moves a widget by 1 pixel and one of -0.6 does not move it
// at all.
Point Truncated(Vector2 v) { return {int(v.X), int(v.Y)}; }

constexpr Rectangle PostGameStar{1799, 121, 7, 6};  // common 3

}  // namespace

void UIManager::Fill(SpriteBatch& sb, const Texture2D& texture, Rectangle destination, Color color) const {
    // Callers may pass a computed size that has come out zero or negative, such as an empty health
    // bar; nothing is drawn then.
    if (destination.Width <= 0 || destination.Height <= 0) return;
    sb.Draw(texture, destination, TextureManager::WhitePixel(), color);
}

// ---- The whole HUD -------------------------------------------------------------------------------------------

void UIManager::DrawIngameUI(SpriteBatch& sb) {
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    if (!texture || !_links.State) return;
    GameStates& s = *_links.State;
    // This can be true only when World is set, which is why the DrawSpecialBar call below uses
    // World without testing it again.
    const bool special = _links.World && _links.World->HasPlayer() && _links.World->IsSpecialAttacking();
    if (!special) DrawFrame(sb, *texture);
    DrawWorldMiniMap(sb);

    if (s.IsPostGame()) {
        if (const Texture2D* drops = _links.CommonTexture(UpgradeIconTexture)) {
            // The star's right edge lines up with the mini map's, just under it. The score is then
            // set to the left of the star by its measured width, so it grows leftwards as it gains
            // digits.
            const int x = _miniMapBackground.Width + _mapX - PostGameStar.Width;
            const int y = _miniMapBackground.Height + _mapY;
            Blit(sb, *drops, PostGameStar, x, y);
            if (const BMFont* font = _links.Font ? _links.Font() : nullptr) {
                const int score = s.GetPostGameScore();
                font->DrawInt32(sb, score, Vector2(float(x - int(font->MeasureInt32(score, 1).X)), float(y)),
                                _miniMapDoorColor, 1);
            }
        }
    }

    const Point lifeShake = _links.Shaker ? Truncated((*_links.Shaker)[int(ScreenShakeType::LifeBar)]) : Point();
    DrawHealthBar(sb, *texture, _lifeBarX + lifeShake.X, _lifeBarY + lifeShake.Y, s.PlayerHP(), s.PlayerMaxHP());

    int ammoShift = 0;
    // A single slot in state 3 is enough to push the whole ammo bar down one pixel, and the reload
    // gauge is given the same shift to stay with it.
    for (int i = 0; i < _ammoCapacity; ++i)
        if (_currentAmmoStates[size_t(i)] == 3) ammoShift = 1;
    DrawAmmoBar(sb, *texture, _weaponY + ammoShift, s.PlayerAmmo());
    DrawReloadGauge(sb, *texture, ammoShift);

    if (s.HasCombo() && s.Tileset() != TutorialTileset) DrawComboMeter(sb, *texture);

    const Point moneyShake = _links.Shaker ? Truncated((*_links.Shaker)[int(ScreenShakeType::Money)]) : Point();
    DrawMoney(sb, *texture, _moneyX + moneyShake.X, _moneyY + moneyShake.Y, 0, _currentMoneyState, false);
    DrawMoney(sb, *texture, _moneyX, 246, 1, _currentMoneyState, false);
    // Stored only after both counters are drawn, since DrawMoney compares it with the current time
    // to catch the frame in which the clock runs out. Storing it earlier would lose the last
    // column's roll.
    _previousCashInTime = _currentCashInTime;

    if (special) DrawSpecialBar(sb, *texture, _links.World->SpecialSlashRemaining());
    DrawUpgradeIcons(sb);
}

void UIManager::DrawHubUI(SpriteBatch& sb) {
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    // The hub shows just the skill points, at the same place as during a run.
    if (texture && _links.State) DrawMoney(sb, *texture, _moneyX, 246, 1, _currentMoneyState, false);
}

// Opaque side panels and bands around the play field; a boss room keeps its top band for the boss bar.
void UIManager::DrawFrame(SpriteBatch& sb, const Texture2D& texture) const {
    // The open field left between the bands spans x 72 to 407 and y 15 to 254, which is 336 by 240
    // pixels. The top band is also left out while the world has no room.
    const Color c = TextureManager::BackgroundColor();
    Fill(sb, texture, {0, 0, 72, CanvasHeight}, c);
    Fill(sb, texture, {408, 0, 72, CanvasHeight}, c);
    if (_links.World && _links.World->HasRoom() && !_links.World->IsBossRoom()) Fill(sb, texture, {0, 0, CanvasWidth, 15}, c);
    Fill(sb, texture, {0, 255, CanvasWidth, 15}, c);
}

// ---- Owned upgrades --------------------------------------------------------------------------------------------

namespace {

struct Gauge {
    // A negative Value means the upgrade has no gauge. Zero is a real reading and draws an empty
    // bar.
    float Value = -1, Maximum = 0;
    bool Cursed = false;
};

// Turns the run's state into a value and a maximum for the small bar under an upgrade icon.
// Upgrades not listed get the default Gauge, whose value of -1 makes DrawUpgradeIcons skip the
// bar.
Gauge UpgradeGauge(UpgradeType upgrade, const GameStates& s) {
    const int hp = s.PlayerHP(), maxHP = s.PlayerMaxHP();
    switch (upgrade) {
        case UpgradeType::MercifulShop: return {1 - s.ShopDiscount(), GameSettings::MercifulShopMax};
        // Measures lost health, so the bar is full at 1 HP: with 3 of 5 HP it reads 2 of 4. A
        // maximum health of 1 gives a maximum of 0, which the caller skips.
        case UpgradeType::BearSpirit: return {float(maxHP - hp), float(maxHP - 1)};
        case UpgradeType::FloorIsLava: return {float(std::min(s.UpgradeJugglerCount(), 15)), 15};
        case UpgradeType::HighConfidence:
            return {float(s.HighConfidenceCombo()), float(GameSettings::HighConfidenceModifierMax)};
        case UpgradeType::BloodFavor: {
            // The lower limit of 1 keeps the division below from dividing by zero. Only whole
            // multiples count, and pending money counts too: with 100 required, 150 held and 70
            // pending give 2.
            const int required = std::max(GameSettings::BloodFavorRequired, 1);
            return {float(std::min((s.PlayerMoney() + s.PlayerPendingMoney()) / required, GameSettings::BloodFavorMax)),
                    float(GameSettings::BloodFavorMax)};
        }
        // An on/off condition is shown as a gauge of 0 or 1 out of 1, so the bar is either empty
        // or full.
        case UpgradeType::TopPredator: return {hp == maxHP ? 1.0f : 0.0f, 1};
        case UpgradeType::LastStand: return {hp == 1 ? 1.0f : 0.0f, 1};
        case UpgradeType::Vampire: return {float(s.VampireMoney()), float(GameSettings::VampireRequired), true};
        default: return {};
    }
}

}  // namespace

// In the order they were taken, three to a row, highest bit drawn first.
void UIManager::DrawUpgradeIcons(SpriteBatch& sb) const {
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(UpgradeIconTexture) : nullptr;
    if (!texture || !_links.Atlas) return;
    // State is used without a test here, so a caller must have checked it first, as DrawIngameUI
    // does.
    const GameStates& s = *_links.State;
    uint64_t remaining = uint64_t(s.Upgrades());
    const auto& minis = _links.Atlas->UpgradeMiniRectangles();
    while (remaining != 0) {
        // Finds the highest bit still set: if only bit 5 is left there are 58 leading zeros, and
        // 63 - 58 is 5. Clearing it next is what ends the loop, and must happen before the
        // continue below.
        const int b = 63 - std::countl_zero(remaining);
        remaining &= ~(uint64_t(1) << b);
        const int slot = size_t(b) < s.UpgradesOrder().size() ? s.UpgradesOrder()[size_t(b)] : -1;
        if (slot < 0 || size_t(b) >= minis.size()) continue;  // an upgrade with no place or no icon is not drawn
        const Rectangle src = minis[size_t(b)];
        // The bit picks the icon, the slot picks the place. Slot 4 is column 1 of row 1, so a 16
        // by 16 icon goes to x 19 + 9 = 28 and y 17 + 30 = 47.
        const int x = (src.Width + 3) * (slot % 3) + 9, y = (src.Height + 1) * (slot / 3) + 30;
        Blit(sb, *texture, src, x, y);

        const Gauge g = UpgradeGauge(UpgradeType(uint64_t(1) << b), s);
        if (g.Value < 0 || g.Maximum <= 0) continue;
        const int w = src.Width, h = src.Height;
        // Rounding up lets the smallest progress show: 1 of 15 on a 16-pixel icon is 0.8 of a
        // pixel and draws 1. The limit stops a value above its maximum from running past the
        // track.
        const int fill = std::min(int(std::ceil(g.Value / g.Maximum * float(w - 4))), w - 4);
        auto box = [&](Rectangle r, Color c) {
            if (r.Width > 0 && r.Height > 0) sb.Draw(*texture, r, TextureManager::DropWhitePixel(), c);
        };
        // Drawn back to front: a border box, the empty track, then the filled part. The border
        // covers the icon's two lowest rows and reaches two rows below it.
        box({x + 1, y + h - 2, w - 2, 4}, TextureManager::BackgroundColor());
        box({x + 2, y + h - 1, w - 4, 2}, g.Cursed ? _cursedBackgroundColor : _mapPromptColor);
        box({x + 2, y + h - 1, fill, 2}, g.Cursed ? _cursedTextColor : _mapFrameColor);
    }
}

// ---- Health ---------------------------------------------------------------------------------------------------

void UIManager::DrawHealthBar(SpriteBatch& sb, const Texture2D& texture, int x, int y, int hp, int maxHP) {
    // Leaving here also leaves _previousHP untouched, so health lost while the bar is hidden
    // starts the loss animation once the bar appears.
    if (_links.State->Tileset() == TutorialTileset && _links.World && !_links.World->CanDisplayHP()) return;
    // Drawing also detects damage, by comparing with the health of the last call. A hit restarts
    // the loss animation and its delay, and clears the low-life warning so that its overlay does
    // not replace the hit's.
    if (hp < _previousHP) {
        _currentHPLossFrame = 1;
        _currentHPLossFrameTime = 0;
        _currentHPLossDelayTime = _hpLossDelayTime;
        // Added up rather than set, so a second hit that lands before the first one's strip has
        // gone makes the strip longer.
        _currentHPLossDelay += _previousHP - hp;
        _currentLifeWarningFrame = 0;
        _currentLifeWarningTime = 0;
    }
    int overlay = 0;
    if (_currentHPLossFrame == 1) {
        // For the hit frame everything in this method moves up one pixel, the numbers and shields
        // included, and the bar turns white.
        --y;
        overlay = 2;
    }
    // A higher index means less health. The lost strip and its chunks use the next colour, so
    // _lifeBarColors needs an entry at index 3.
    const int colour = float(hp) <= _lowLifeThreshold ? 2 : float(hp) <= _midLifeThreshold ? 1 : 0;
    // A maximum of 0 would divide by zero: the bar then shows empty.
    const float full = float(std::max(maxHP, 1));
    const int width = std::max(int(float(hp) / full * float(_lifeBarWidth)), 0);
    Fill(sb, texture, {x + 6, y + 5, width, 7}, overlay == 2 ? Color::White() : _lifeBarColors[size_t(colour)]);
    if (_currentHPLossDelay > 0) {
        _currentHPLossX = x + 6 + width;
        // The strip is the old width minus the new one, both cut to whole pixels, so it ends where
        // the bar ended before. With 2 of 4 HP, 1 just lost and a 40-pixel bar, that is 30 - 20 =
        // 10.
        const int lost = int(float(_currentHPLossDelay + hp) / full * float(_lifeBarWidth)) - width;
        Fill(sb, texture, {_currentHPLossX, y + 5, lost, 7}, _lifeBarColors[size_t(colour + 1)]);
    }
    // A running low-life warning takes priority over the hit overlay chosen above.
    if (_currentLifeWarningFrame > 0) overlay = _currentLifeWarningFrame;
    Blit(sb, texture, _lifeBarOverlay[size_t(std::clamp(overlay, 0, 2))], x + 4, y + 3);

    for (const HPLossAnimation& chunk : _hpLossAnimations) {
        if (chunk.Frame < 0 || chunk.Frame >= int(_hpLossAnimation.size())) continue;
        const auto& frame = _hpLossAnimation[size_t(chunk.Frame)];
        // Each chunk is a slice of the animation frame, cut at SourceX. The edge is one pixel
        // wider and lower than the fill and is drawn first, so it stays visible behind it.
        const Rectangle edge{frame[1].X + chunk.SourceX, frame[1].Y, chunk.SourceWidth + 1, frame[1].Height};
        const Rectangle fill{frame[0].X + chunk.SourceX, frame[0].Y, chunk.SourceWidth, frame[0].Height};
        if (edge.Width > 0) Blit(sb, texture, edge, chunk.X, y + 6);
        if (fill.Width > 0) Blit(sb, texture, fill, chunk.X, y + 5, _lifeBarColors[size_t(colour + 1)]);
    }

    const size_t heart = size_t(std::clamp(_currentHPLossFrame, 0, 3));
    Blit(sb, texture, _lifeBarHeart[0][heart], x - 3, y - 5);
    // The heart is an untinted layer with a tinted one above it. Leaving out the tinted layer in
    // warning frame 1 makes the heart blink.
    if (_currentLifeWarningFrame != 1) Blit(sb, texture, _lifeBarHeart[1][heart], x - 3, y - 5, _lifeBarColors[size_t(colour)]);

    int pen = x + 11;
    auto glyph = [&](int g) {
        Blit(sb, texture, _lifeBarFontShadow[size_t(g)], pen, y, _fontShadowColor);
        Blit(sb, texture, _lifeBarFont[size_t(g)], pen, y);
        pen += _lifeBarFont[size_t(g)].Width;
    };
    // Two digits, tens and units; a value of 100 or more shows all of its digits.
    auto number = [&](int value) {
        if (value >= 100) {
            const std::string digits = std::to_string(value);
            for (char c : digits) glyph(c - '0');
            return;
        }
        // The limits keep a negative value inside the font: -3 is drawn as 00.
        glyph(std::clamp(value / 10, 0, 9));
        glyph(std::clamp(value % 10, 0, 9));
    };
    number(hp);
    glyph(10);
    ++pen;
    number(maxHP);
    // Must follow the comparison at the top, or no hit would ever be noticed.
    _previousHP = hp;

    Blit(sb, texture, _shieldIcons[0], x + 17, y + 10);
    for (int i = 0; i < _links.State->PlayerShield(); ++i) Blit(sb, texture, _shieldIcons[1], x + 18 + 7 * i, y + 11);
}

// ---- Special gauge --------------------------------------------------------------------------------------------

void UIManager::DrawSpecialBar(SpriteBatch& sb, const Texture2D& texture, int remainingSlash) {
    if (!_links.Atlas) return;
    // A change in the remaining slashes, up or down, restarts the bloop animation. Its frame 1
    // counts as one slash more, which makes the bar swell by 4 pixels on each side for a moment.
    if (remainingSlash != _previousSpecialSlashRemaining) {
        _previousSpecialSlashRemaining = remainingSlash;
        _currentSpecialBloopFrame = 1;
        _currentSpecialFrameTime = 0;
    }
    const int n = remainingSlash + (_currentSpecialBloopFrame == 1 ? 1 : 0);
    const auto& bars = _links.Atlas->SpecialBarRectangles();
    const size_t bloop = size_t(std::clamp(_currentSpecialBloopFrame, 0, 3));
    auto piece = [&](int kind, int frame) {
        // Kind 0 is an end cap and kind 1 the stretched body; the bloop frame picks the list, and
        // the frame is limited to that list's length.
        const FrameList& list = bars[size_t(kind)][bloop];
        return list[size_t(std::clamp(frame, 0, int(list.size()) - 1))];
    };
    const Rectangle body = piece(1, 0);
    // Both halves grow outwards from x 240. With n = 5 the left body covers 218 to 235 and the
    // right one 244 to 261, and each cap is drawn afterwards over the body's outermost pixel.
    sb.Draw(texture, Rectangle(238 - 4 * n, 240, 4 * n - 2, body.Height), body, Color::White());
    const Rectangle left = piece(0, bloop > 0 ? 0 : _currentSpecialFrame);
    Blit(sb, texture, left, 240 - left.Width - 4 * n - 1, 240);
    sb.Draw(texture, Rectangle(244, 240, 4 * n - 2, body.Height), body, Color::White());
    // The right cap runs four frames ahead in the cycle of nine, so the ends do not move in step:
    // with the left at frame 7 the right shows frame 2. During a bloop both hold frame 0.
    const Rectangle right = piece(0, bloop > 0 ? 0 : (_currentSpecialFrame + 4) % 9);
    sb.Draw(texture, Vector2(float(240 + 4 * n + 1), 240), right, Color::White(), 0, Vector2(0, 0), 1.0f,
            SpriteEffects::FlipHorizontally, 0);
    const auto& middles = _links.Atlas->SpecialMiddleIconRectangle();
    const Rectangle middle = middles[bloop > 2 ? 0 : bloop];
    Blit(sb, texture, middle, 240 - middle.Width / 2, 232);
}

// ---- Money and skill points -----------------------------------------------------------------------------------

void UIManager::DrawMoney(SpriteBatch& sb, const Texture2D& texture, int x, int y, int moneyType, int state,
                          bool forSkillTree) {
    // Draws one counter, money for type 0 and skill points for type 1, from the right edge
    // leftwards: icon, digits, then the pending amount. It also advances the settling of columns
    // and plays their sounds, so it changes state as well as drawing.
    if (!_links.State || !_links.Atlas) return;
    if (_links.State->Tileset() == TutorialTileset && _links.World && !_links.World->CanDisplayMoney()) return;
    const GameStates& s = *_links.State;
    const bool money = moneyType == 0;
    const int total = money ? s.PlayerMoney() : s.PlayerSkillPoints();
    const int pending = money ? s.PlayerPendingMoney() : s.PlayerPendingSkillPoints();
    const int amount = money ? _moneyToCashIn : _skillPointsToCashIn;
    const int before = money ? _moneyBeforeCashIn : _skillPointsBeforeCashIn;

    // 1. How far the cash-in has come: the changed columns, and the slot of the one settling now.
    int slot = 0, digits = 0, shownTotal = total, shownPending = pending;
    if (_currentCashInTime > CashInHalf && amount != 0) {
        // First half: the amount moves across in step with the clock. At time 0.75 an amount of 40
        // has moved 20, leaving 20 pending; a negative amount lowers the total the same way. The
        // slot is positive here.
        const int moved = int(float(amount) * (1 - _currentCashInTime) / CashInHalf);
        shownPending = amount - moved;
        shownTotal = std::clamp(before + moved, 0, MaxMoney);
        slot = MathHelper::LastDifferentDigit(before, shownTotal);
        digits = MathHelper::LastDifferentDigit(before, before + amount);
    } else if (_currentCashInTime > 0 && amount != 0) {
        digits = MathHelper::LastDifferentDigit(before, before + amount);
        // Second half: the slot is negative and counts settled columns from the right. At time
        // 0.25 with 4 changed columns it is -2. The cut to a whole number would give 0 at the
        // start, so the next line makes the first column settle at once.
        slot = -int((CashInHalf - _currentCashInTime) * 2 * float(digits));
        if (slot >= 0) slot = -1;
    } else if (_previousCashInTime > 0 && amount > 0) {
        // The first draw after the clock has run out. The rounding above stays short of the full
        // count while time remains, so the leftmost changed column gets its turn here.
        digits = MathHelper::LastDifferentDigit(before, before + amount);
        slot = -digits;
    }
    // The slot becomes an index into the rolling columns below, so it must not exceed the number
    // of columns drawn.
    slot = std::clamp(slot, -MoneyPrintableDigits, MoneyPrintableDigits);
    digits = std::clamp(digits, -MoneyPrintableDigits, MoneyPrintableDigits);

    // 2. A column that settles rolls once, with a click.
    auto& rolls = _moneyRollingFrames[size_t(moneyType)];
    // Fires only when the slot drops below its last value: going from -1 to -2 starts the tens
    // column, index 1. Staying at -2 on later frames starts nothing.
    if (slot < 0 && _previousAnimatedSlots[size_t(moneyType)] > slot) {
        const size_t k = size_t(-slot - 1);
        // A column already rolling starts over without a second sound.
        if (rolls[k] == 0) {
            Sound(forSkillTree ? (amount > 0 ? SoundEvent::PlayerJudgeBloodCounterUp : SoundEvent::PlayerJudgeBloodCounterDown)
                               : (amount > 0 ? SoundEvent::PlayerBloodCounterUp : SoundEvent::PlayerBloodCounterDown));
        }
        rolls[k] = 1;
        _moneyRollingTimes[size_t(moneyType)][k] = 0;
    }
    // Stored in the first half too, where the slot is not negative, so the next cash-in's first
    // settling column again counts as a drop.
    _previousAnimatedSlots[size_t(moneyType)] = slot;

    // 3. The pending amount kicks left while the combo multiplies it.
    int shift = 0;
    // With a total of 0 the kick comes one state earlier than otherwise. It starts 2 pixels to the
    // left, then 1, and the small digits use row 2 while it lasts.
    if (shownTotal == 0) shift = state == 2 ? -2 : state == 3 ? -1 : 0;
    else shift = state == 3 ? -2 : state == 4 ? -1 : 0;
    const int smallRow = shift != 0 ? 2 : moneyType;

    // 4. and 5. The icon, blinking with the money.
    int row = moneyType + 1, icon = moneyType;
    if (money && state >= 7 && state <= 9) {
        // States 7, 8 and 9 pick digit rows 4, 3 and 2 along with icons 2, 3 and 4. Skill points
        // keep their own row and icon.
        row = 11 - state;
        icon = state - 5;
    }
    const Rectangle iconSource = forSkillTree ? SkillTreeAtlas::_skillMoneyIcon : _links.Atlas->MoneyIcon()[size_t(icon)];
    // x is a distance from the canvas's right edge. The digits start from this pen and move left,
    // so a wider icon pushes them along.
    const int iconPen = CanvasWidth - x - iconSource.Width - (forSkillTree ? 4 : 0);
    if (forSkillTree) Blit(sb, texture, iconSource, iconPen + 3, y);
    else Blit(sb, texture, iconSource, iconPen + 1, y - 1);

    // 6. Five digits, right to left, leading zeros from row 0.
    const auto& font = forSkillTree ? _links.Atlas->MoneyFontSkillTree() : _links.Atlas->MoneyFont();
    // In the skill tree neighbouring glyphs overlap by one pixel; elsewhere they stand one pixel
    // apart.
    const int gap = forSkillTree ? -1 : 1;
    auto glyphOf = [&](int r, int d) {
        const FrameList& list = font[size_t(r)];
        return list[size_t(std::clamp(d, 0, int(list.size()) - 1))];
    };
    int pen = iconPen, column = 0;
    // Takes the lowest digit first, so 305 draws 5, 0, 3 and the next loop fills the columns left
    // over with zeros. A total of 0 skips this loop altogether.
    for (int v = std::max(shownTotal, 0); v > 0 && column < MoneyPrintableDigits; v /= 10, ++column) {
        int r = row, dy = 0;
        // Roll frame 1 uses digit row 3 and sits 2 pixels low; frame 2 returns to the normal row 1
        // pixel high, before the digit comes to rest.
        if (rolls[size_t(column)] == 1) r = 3, dy = 2;
        else if (rolls[size_t(column)] == 2) dy = -1;
        const Rectangle g = glyphOf(r, v % 10);
        pen -= g.Width + gap;
        Blit(sb, texture, g, pen, y + dy);
    }
    for (; column < MoneyPrintableDigits; ++column) {
        // For a total of 0 the units column keeps the counter's own row, so the zero reads as a
        // value and not as padding.
        const Rectangle g = shownTotal == 0 && column == 0 ? glyphOf(row, 0) : glyphOf(0, 0);
        pen -= g.Width + gap;
        Blit(sb, texture, g, pen, y);
    }

    // 7. Sparkles over the columns that have changed so far, or are still to settle.
    if (slot != 0) {
        // In the first half the skip count is negative, so the slot's columns all sparkle. In the
        // second it hides the settled ones: with 4 changed columns and slot -2 it runs 2, 1, 0,
        // -1, and just the two leftmost are drawn.
        int skip = -slot;
        const int count = slot < 0 ? digits : slot;
        int sparklePen = iconPen;
        for (int c = count; c >= 1; --c, --skip) {
            // Adding the column number puts neighbouring columns on different frames of the five.
            const int frame = (_currentCashInFrame + c) % 5;
            const Rectangle r = forSkillTree ? SkillTreeAtlas::SkillCashInSparkle(moneyType, frame)
                                             : _cashInAnimation[size_t(moneyType)][size_t(frame)];
            sparklePen -= r.Width + gap;
            if (skip <= 0) Blit(sb, texture, r, sparklePen, y);
        }
    }

    // 8. The pending amount in small digits, signed, left of the counter: as far from its first digit as the
    // digits are from each other, since our glyphs fill their cells and would cover that digit otherwise.
    if (shownPending == 0) return;
    int small = pen - gap;
    auto smallGlyph = [&](int k) {
        return forSkillTree ? SkillTreeAtlas::SkillBonusMoneyGlyph(smallRow, k) : BonusMoneyGlyph(smallRow, k);
    };
    int v = shownPending < 0 ? -shownPending : shownPending;
    do {
        const Rectangle g = smallGlyph(v % 10);
        small -= g.Width;
        Blit(sb, texture, g, small + shift, y - 3);
        v /= 10;
    } while (v > 0);
    // Drawn last because the pen moves left: entry 10 is for a positive amount and 11 for a
    // negative one. For -12 the order is 2, 1, then entry 11.
    const Rectangle sign = smallGlyph(shownPending > 0 ? 10 : 11);
    small -= sign.Width;
    Blit(sb, texture, sign, small + shift, y - 3);
}

// ---- Mouse cursor ---------------------------------------------------------------------------------------------

// During play the pointer shows only for mouse aiming, a pause or an open panel.
void UIManager::DrawMouseCursor(SpriteBatch& sb, ScreenType currentScene) const {
    const std::optional<Point> pointer = Pointer();
    if (!pointer) return;
    // All of these must hold to hide the pointer. Without a World or Preferences it stays visible.
    if (currentScene == ScreenType::Gameplay && _links.World && !_links.World->IsPaused() && !_links.World->IsShowingUI() && _links.Preferences &&
        _links.Preferences->MouseAiming() == MouseAimType::Off)
        return;
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    if (!texture) return;
    // Places the cursor image so that its _mouseCenter point, not its corner, lies on the pointer.
    Rectangle dest{pointer->X - _mouseCenter.X, pointer->Y - _mouseCenter.Y, _mouseRectangle.Width, _mouseRectangle.Height};
    // With the HD font position and size are both multiplied by 4, so canvas x 100 becomes 400;
    // scaling just one of them would move the cursor off the pointer.
    if (_links.Preferences && _links.Preferences->HDFont()) dest = {dest.X * 4, dest.Y * 4, dest.Width * 4, dest.Height * 4};
    // Opens and closes its own batch, unlike the other drawing here, so it must be called outside
    // a begun one. Point sampling keeps the enlarged cursor's pixels sharp.
    sb.Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointClamp);
    sb.Draw(*texture, dest, _mouseRectangle, Color::White());
    sb.End();
}

}  // namespace qv
