/*
 * Draws the run clock and the lines of stat bonuses, placing each glyph run from widths measured
 * in the current font. For the clock, DrawTimer decides whether it shows and which time it reads,
 * TimerPosition places it and DrawTime writes it out. For the bonuses, DrawAllBonus turns step
 * counts into percentages and hands each row to DrawBonus, while MeasureBonus gives the width of
 * such a row. Nothing is remembered between calls; without a font the timer and the bonuses draw
 * nothing.
 */
#include <algorithm>
#include <array>

#include "gfx/BMFont.h"
#include "gfx/TextContrast.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// The leading field is split into exactly three digits; a larger value would put a two-digit
// number in the hundreds place.
constexpr int MaxClockValue = 999;
// Measured in place of the real time, so the timer's left edge stays put while its digits change.
constexpr std::string_view TimerTemplate = "000'00\"000";
constexpr int BonusLineStep = 11;

int Width(const BMFont& font, std::string_view text) {
    return int(font.MeasureString(text, Vector2(0, 0), 0, 0, false, 1).X);
}

// Digit by digit: each advances the pen by its own width, so narrow digits are not padded.
void DrawDigits(const BMFont& font, SpriteBatch& sb, std::initializer_list<int> digits, float& pen, float y,
                Color color) {
    for (int digit : digits) {
        font.DrawInt32(sb, digit, Vector2(pen, y), color, 1);
        // The width is cut to whole pixels, which keeps every following glyph on the pixel grid.
        pen += float(int(font.MeasureInt32(digit, 1).X));
    }
}

void DrawSeparator(const BMFont& font, SpriteBatch& sb, std::string_view separator, float& pen, float y,
                   Color color) {
    font.DrawString(sb, separator, Vector2(pen, y), color, Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
    // One pixel more than the separator's own width, so the next digit does not touch it.
    pen += float(Width(font, separator) + 1);
}

struct BonusKind {
    std::string_view Sign;
    bool Percent;
};
// A lowering bonus takes the minus sign (U+2212), as wide as the plus in either font: the hyphen of the
// high-definition font is a third of it and stood apart from its figure.
constexpr std::string_view Minus = "\xE2\x88\x92";
// Indexed by bonus type, in step with _bonusIcons. Type 5 alone is a plain amount without a
// percent sign.
constexpr std::array<BonusKind, 7> BonusKinds{{
    {"+", true}, {"+", true}, {"+", true}, {"+", true}, {Minus, true}, {"+", false}, {Minus, true},
}};

}  // namespace

void UIManager::DrawTime(const BMFont& font, SpriteBatch& spriteBatch, const ClockState& state, Vector2 position,
                         Color color) {
    // 75 minutes are written 0, 7, 5. Past 999 the minutes stay at 999 while the seconds and
    // milliseconds go on.
    const int m = std::min(state.Minutes, MaxClockValue);
    float pen = position.X;
    DrawDigits(font, spriteBatch, {m / 100, (m % 100) / 10, m % 10}, pen, position.Y, color);
    DrawSeparator(font, spriteBatch, "'", pen, position.Y, color);
    DrawDigits(font, spriteBatch, {state.Seconds / 10, state.Seconds % 10}, pen, position.Y, color);
    DrawSeparator(font, spriteBatch, "\"", pen, position.Y, color);
    const int ms = state.Milliseconds;
    DrawDigits(font, spriteBatch, {ms / 100, (ms % 100) / 10, ms % 10}, pen, position.Y, color);
}

void UIManager::DrawTimeHours(const BMFont& font, SpriteBatch& spriteBatch, const ClockState& state,
                              Vector2 position, Color color) {
    // The hours come out of the total minutes: 754 gives 12 and 34, shown as "012:34". Only the
    // hours are capped.
    const int h = std::min(state.Minutes / 60, MaxClockValue);
    const int m = state.Minutes % 60;
    float pen = position.X;
    DrawDigits(font, spriteBatch, {h / 100, (h % 100) / 10, h % 10}, pen, position.Y, color);
    DrawSeparator(font, spriteBatch, ":", pen, position.Y, color);
    DrawDigits(font, spriteBatch, {m / 10, m % 10}, pen, position.Y, color);
}

Vector2 UIManager::TimerPosition(const BMFont& font, bool paused, bool hdFont) {
    const int w = Width(font, TimerTemplate) + 2;
    // Centred on x = 240 and cut to a whole pixel: a width of 61 gives 209.5, so 209.
    const float x = float(int(240.0f - float(w) * 0.5f));
    float y = 0;
    if (paused) y = float(hdFont ? font.LineHeight() / 4 : font.LineHeight());
    return Vector2(x, y);
}

void UIManager::DrawTimer(SpriteBatch& spriteBatch, bool paused) const {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font || !_links.State || !_links.Preferences) return;
    // The hub shows no timer whatever the preference says.
    if (_links.State->Tileset() == HubTileset || !_links.Preferences->IngameTimer()) return;
    const ClockState clock = paused ? _links.State->CurrentPausedGameTime() : _links.State->CurrentGameTime();
    DrawTime(*font, spriteBatch, clock, TimerPosition(*font, paused, _links.Preferences->HDFont()), Color::White());
}

int UIManager::MeasureBonus(int bonus, int bonusType, bool skipIcon) const {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font || bonusType < 0 || bonusType >= int(BonusKinds.size())) return 0;
    const int iconWidth = skipIcon ? 0 : _bonusIcons[size_t(bonusType)].Width;
    // The figure and its sign are measured apart because the sign comes from the bonus type, not
    // from the number.
    const int valueWidth = int(font->MeasureInt32(bonus, 1).X);
    const int value = BonusKinds[size_t(bonusType)].Percent ? valueWidth + Width(*font, "%") + 2 : valueWidth;
    // Uses the width of "+" even for a lowering bonus, since DrawBonus centres either sign in a
    // slot that wide. For a percentage the 2 and the 3 add up to the 5 pixels DrawBonus leaves
    // before its "%"; a change to one must follow in the other.
    return iconWidth + Width(*font, "+") + value + 3;
}

void UIManager::DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType, bool skipIcon) const {
    DrawBonus(spriteBatch, x, y, bonus, bonusType, skipIcon, TextureManager::BackgroundColor());
}

void UIManager::DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType, bool skipIcon,
                          Color under) const {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font || bonusType < 0 || bonusType >= int(BonusKinds.size())) return;
    const BonusKind& kind = BonusKinds[size_t(bonusType)];
    const Rectangle icon = _bonusIcons[size_t(bonusType)];
    const int iconWidth = skipIcon ? 0 : icon.Width;
    if (!skipIcon) DrawPicture(spriteBatch, BonusTextureId, icon, {x, y, icon.Width, icon.Height}, Color::White());
    const int plusWidth = Width(*font, "+");
    const int signWidth = Width(*font, kind.Sign);
    const float top = float(y - 3);
    // Bonuses stand on navy (the pause menu's dimmed canvas, the end-of-run screen) or on the full map's veil:
    // a red that reads there.
    const Color ink = ReadableOn(_mapPromptColor, under);
    // Half the difference in width centres the sign in the plus's slot, so figures start at the
    // same offset whichever sign they carry.
    font->DrawString(spriteBatch, kind.Sign, Vector2(float(x + iconWidth + 2 + (plusWidth - signWidth) / 2), top),
                     ink, Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
    font->DrawInt32(spriteBatch, bonus, Vector2(float(x + iconWidth + plusWidth + 4), top), ink, 1);
    if (kind.Percent) {
        const int valueWidth = int(font->MeasureInt32(bonus, 1).X);
        font->DrawString(spriteBatch, "%", Vector2(float(x + iconWidth + plusWidth + valueWidth + 5), top),
                         ink, Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
    }
}

void UIManager::DrawAllBonus(SpriteBatch& spriteBatch, int x, int y) const {
    DrawAllBonus(spriteBatch, x, y, TextureManager::BackgroundColor());
}

void UIManager::DrawAllBonus(SpriteBatch& spriteBatch, int x, int y, Color under) const {
    if (!_links.State) return;
    const GameStates& s = *_links.State;
    // In single precision, truncated: 3 steps of 0.05 show 15, not 14 or 15.000001.
    auto percent = [](int steps, float step) { return int(float(steps) * step * 100.0f); };
    // Each pair is a bonus type and its percentage. The types index BonusKinds and the icons, so
    // they are not the row numbers: 3 and 5 have no row here.
    const std::array<std::pair<int, int>, 5> lines{{
        {0, percent(s.PlayerSwordDmgBonus(), GameSettings::BonusSwordDmgStep)},
        {1, percent(s.PlayerDroneDmgBonus(), GameSettings::BonusDroneDmgStep)},
        {2, percent(s.PlayerStunDmgBonus(), GameSettings::BonusSmashDmgStep)},
        {4, percent(s.PlayerReloadBonus(), GameSettings::BonusReloadStep)},
        {6, percent(s.PlayerSpecialCooldownBonus(), GameSettings::BonusSpecialCooldownStep)},
    }};
    // A bonus of zero is drawn too, so each kind keeps its row, 11 pixels below the one before.
    for (size_t i = 0; i < lines.size(); ++i)
        DrawBonus(spriteBatch, x, y + BonusLineStep * int(i), lines[i].second, lines[i].first, false, under);
}

}  // namespace qv
