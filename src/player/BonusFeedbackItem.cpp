/*
 * Turns a bonus type and the run's current values into a timed icon with a number beside it. The
 * constructor copies the numbers, so an icon already showing keeps them when the run's values
 * change. Update advances the clock and the blinking; Draw changes nothing and works out phase,
 * height, colour and glyphs from that clock. The owner calls Update once per frame and can drop
 * the item when it returns true.
 */
#include "player/BonusFeedbackItem.h"

#include <cmath>
#include <vector>

#include "gfx/InterfaceAtlas.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Indices into a glyph set, right after the digits 0 to 9.
constexpr int PercentGlyph = 10;
constexpr int SeparatorGlyph = 11;

// The percentage a bonus count stands for: count × the whole percent of one step.
int32_t Percent(int32_t count, float step) { return count * int32_t(step * 100); }

// The glyph set an icon at rest uses for its number, by type.
int RestingGlyphSet(BonusFeedbackType type) {
    switch (type) {
        case BonusFeedbackType::BlastDamage:
        case BonusFeedbackType::BlastReload: return 2;
        case BonusFeedbackType::SwordDamage:
        case BonusFeedbackType::FuryReload: return 3;
        case BonusFeedbackType::StunDamage: return 4;
        case BonusFeedbackType::HP: return 5;
        default: return 6;
    }
}

// Place is a power of ten: Digit(125, 10) takes 125 / 10 = 12, then 12 % 10 = 2.
int Digit(int32_t value, int32_t place) { return int(std::abs(value / place) % 10); }

}  // namespace

BonusFeedbackItem::BonusFeedbackItem(BonusFeedbackType type, const GameStates& state) : _type(type) {
    switch (type) {
        case BonusFeedbackType::BlastDamage:
            _value1 = Percent(state.PlayerDroneDmgBonus(), GameSettings::BonusDroneDmgStep);
            break;
        case BonusFeedbackType::BlastReload:
            _value1 = Percent(state.PlayerReloadBonus(), GameSettings::BonusReloadStep);
            break;
        case BonusFeedbackType::SwordDamage:
            _value1 = Percent(state.PlayerSwordDmgBonus(), GameSettings::BonusSwordDmgStep);
            break;
        case BonusFeedbackType::FuryReload:
            _value1 = Percent(state.PlayerSpecialCooldownBonus(), GameSettings::BonusSpecialCooldownStep);
            break;
        case BonusFeedbackType::StunDamage:
            _value1 = Percent(state.PlayerStunDmgBonus(), GameSettings::BonusSmashDmgStep);
            break;
        case BonusFeedbackType::HP:
            _value1 = state.PlayerHP();
            _value2 = state.PlayerMaxHP();
            break;
        case BonusFeedbackType::Shield:
            _value1 = state.PlayerShield();
            _value2 = state.PlayerMaxShield();
            break;
        default: break;
    }
}

bool BonusFeedbackItem::Update(float gameTime) {
    _currentTime += gameTime;
    if (_currentTime >= _totalDuration - _totalBlink) {
        _currentBlinkTime += gameTime;
        // Blinking starts at 2.5 - 0.75 = 1.75 s. A long frame may flip several times, and the
        // remainder carries over, so the rhythm does not depend on the frame rate.
        while (_currentBlinkTime >= _blinkTime) {
            _currentBlinkTime -= _blinkTime;
            _blinking = !_blinking;
        }
    }
    return _currentTime >= _totalDuration;
}

void BonusFeedbackItem::Draw(SpriteBatch& spriteBatch, const Texture2D& texture, const InterfaceAtlas& atlas,
                             Vector2 playerPosition, Vector2 scenePosition, int index) const {
    // Count is the type of a default-built item, which has no icon to look up.
    if (_blinking || _type == BonusFeedbackType::Count) return;

    int iconSet = 2, glyphSet = RestingGlyphSet(_type);
    float raise = RestHeight;
    Color color = Color::White();
    if (_currentTime <= _yellowTime) {
        iconSet = glyphSet = 0;
        // The rise spans both short phases: at 0.1 s it is 0.1 / 0.2 * 32 = 16, at 0.2 s the full
        // 32, after which the icon drops to its rest at 28.
        raise = _currentTime / (_yellowTime + _whiteTime) * RiseHeight;
        color = Color::White() * (_currentTime / _yellowTime);
    } else if (_currentTime <= _yellowTime + _whiteTime) {
        iconSet = glyphSet = 1;
        raise = _currentTime / (_yellowTime + _whiteTime) * RiseHeight;
    }

    std::vector<int> glyphs;
    if (_type == BonusFeedbackType::HP) {
        // Fixed at two digits each, so 7 of 12 reads 07, separator, 12.
        glyphs = {Digit(_value1, 10), Digit(_value1, 1), SeparatorGlyph, Digit(_value2, 10), Digit(_value2, 1)};
    } else if (_type == BonusFeedbackType::Shield) {
        glyphs = {Digit(_value1, 1), SeparatorGlyph, Digit(_value2, 1)};
    } else {
        // Leading zeros are left out: 5 gives 5 and the percent glyph, 125 gives 1, 2, 5 and the
        // percent glyph.
        if (_value1 >= 100) glyphs.push_back(Digit(_value1, 100));
        if (_value1 >= 10) glyphs.push_back(Digit(_value1, 10));
        glyphs.push_back(Digit(_value1, 1));
        glyphs.push_back(PercentGlyph);
    }

    const Rectangle icon = atlas.BonusFeedbackIcons()[size_t(iconSet)][size_t(_type)];
    const auto& font = atlas.BonusFeedbackFont()[size_t(glyphSet)];
    int width = icon.Width;
    // Glyphs overlap by one pixel, as in the drawing loop below: an icon 10 wide with three glyphs
    // 6 wide measures 10 + 3 * 5 = 25.
    for (int g : glyphs) width += (g <= 9 ? font[0].Width : font[size_t(g)].Width) - 1;

    float x = float(int(playerPosition.X + scenePosition.X) - width / 2);
    const float y = float(int(playerPosition.Y + scenePosition.Y)) - raise - float(RowSpacing * index);
    spriteBatch.Draw(texture, Vector2(x, y - 1), icon, color);
    x += float(icon.Width);
    for (int g : glyphs) {
        const Rectangle glyph = font[size_t(g)];
        spriteBatch.Draw(texture, Vector2(x, y), glyph, color);
        x += float(glyph.Width - 1);
    }
}

}  // namespace qv
