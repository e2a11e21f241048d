// The HUD's three gauges: the combo meter in the right panel, the weapon column (ammunition slots, weapon icon,
// weapon mods, special icon) and the reload gauge beside it in the left panel.
#include <algorithm>
#include <cmath>

#include "app/EasingHelper.h"
#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "player/ComboManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480;
constexpr int AmmoColumnHeight = 110, AmmoOverlap = 6;
constexpr int MaxReloadGauge = 155;

void Blit(SpriteBatch& sb, const Texture2D& texture, Rectangle source, int x, int y, Color color = Color::White()) {
    sb.Draw(texture, Vector2(float(x), float(y)), source, color);
}

// The top `rows` rows of a glyph.
Rectangle Top(Rectangle r, int rows) { return {r.X, r.Y, r.Width, std::clamp(rows, 0, r.Height)}; }
// The bottom `rows` rows.
Rectangle Bottom(Rectangle r, int rows) {
    // A glyph 20 rows high asked for 5 starts at r.Y + 15, so callers move the destination down by
    // the same 15 to keep the bottom edge in place.
    rows = std::clamp(rows, 0, r.Height);
    return {r.X, r.Y + r.Height - rows, r.Width, rows};
}

}  // namespace

// ---- Combo meter ----------------------------------------------------------------------------------------------

void UIManager::DrawComboMeter(SpriteBatch& sb, const Texture2D& texture) const {
    // Combo events are checked in a fixed order: next level, then break, then loose. The first one
    // running decides the digits' state and the bar's; with none running, the digits follow the
    // money state and the bar shows the current combo as state 0.
    if (!_links.Combo || !_links.State) return;
    const ComboManager& combo = *_links.Combo;
    int high = _links.State->PlayerHighCombo(), low = _links.State->PlayerLowCombo();
    int state = _currentMoneyState, bar = 0;
    if (const int n = combo.NextComboState(); n > 0) {
        bar = n;
        if (n >= 3) {
            state = n + 10;
        } else {  // the digits still show the previous level
            // The level is handled as one number in tenths so that the step down borrows across
            // the digits: 2 and 0 give 20 - 1 = 19, drawn as 1 and 9. The floor of 10 stops it at
            // 1 and 0.
            const int level = std::max(high * 10 + low - 1, 10);
            high = level / 10;
            low = level % 10;
        }
    } else if (const int b = combo.ComboBreakState(); b > 0) {
        bar = b + 3;
        if (b < 3) state = b + 12;
    } else if (const int l = combo.ComboLooseState(); l > 0) {
        // Frames 1, 2 and 5 change the digits and leave the bar in state 0; the other frames leave
        // the digits alone and show the lost bar, so the two effects alternate.
        if (l == 1 || l == 2 || l == 5) state = 20;
        else bar = 8;
    }
    DrawCombo(sb, texture, 17, 212, high, low, combo.LimitProgress(), state);
    DrawComboBar(sb, texture, 17, 212, bar);
}

void UIManager::DrawCombo(SpriteBatch& sb, const Texture2D& texture, int x, int y, int high, int low, float progress,
                          int state) const {
    int row = 0, kick = 0;
    switch (state) {
        case 1: kick = 2; break;
        case 2: kick = 1; break;
        case 13: --y, row = 2; break;
        case 14: row = 3; break;
        case 20: row = 4; break;
        default: break;
    }
    int sparkle = 0;
    const int m = _links.Combo ? _links.Combo->MaxComboState() : 0;
    if (m >= 3) {
        // From frame 3 on, the rows repeat as 0, 2, 3: frame 3 gives 1, which becomes 0, frame 4
        // gives 2 and frame 5 gives 3. Row 1 is the one the time fill copies over row 0. This
        // overrides the row chosen by the state.
        row = (m - 3) % 3 + 1;
        if (row == 1) row = 0;
        sparkle = 3;
    } else if (m == 1 || m == 2) {
        sparkle = m;
        if (m == 1) row = 0;
    }
    const int glyphHeight = MultiplicatorGlyph(0, 0).Height;
    // With a glyph 10 high and a progress of 0.37, h is 3.7, hi is 3 and hr is 4: four rows of
    // glyph row 5 go down first and three of row 1 cover them, leaving one row as an edge. At 0.33
    // both are 3 and the edge is skipped.
    const float h = float(glyphHeight) * std::clamp(progress, 0.0f, 1.0f);
    const int hi = int(h), hr = h - float(hi) > 0.5f ? hi + 1 : hi;
    // The glyph fills from its top as the combo's time runs down.
    auto glyph = [&](int k, int pen, bool overlay) {
        Blit(sb, texture, MultiplicatorGlyph(row, k), pen, y);
        if (!overlay || row != 0) return;
        if (hr != hi) Blit(sb, texture, Top(MultiplicatorGlyph(5, k), hr), pen, y);
        Blit(sb, texture, Top(MultiplicatorGlyph(1, k), hi), pen, y);
    };
    const int tenths = std::clamp(low, 0, 9), units = std::clamp(high, 0, 9);
    // The glyphs are laid out from right to left, so the right edge holds still whatever their
    // widths. The pen moves by a glyph's width before that glyph is drawn.
    int pen = CanvasWidth - x - MultiplicatorGlyph(row, tenths).Width + kick;
    glyph(tenths, pen, true);
    pen -= MultiplicatorGlyph(row, 10).Width;
    glyph(10, pen, true);
    pen -= MultiplicatorGlyph(row, units).Width;
    glyph(units, pen, true);
    if (sparkle > 0) Blit(sb, texture, SparkleRectangle(sparkle), pen, y - 9 - (sparkle - 1));
    pen -= MultiplicatorGlyph(row, 11).Width;
    glyph(11, pen, false);
}

// The bar grows upwards from by. States 2 to 6 paint flashes sized by the previous amount and
// return; the others go on to the requirement's empty bar and stack the combo's entries over it.
void UIManager::DrawComboBar(SpriteBatch& sb, const Texture2D& texture, int x, int y, int state) const {
    if (!_links.Combo) return;
    const ComboManager& combo = *_links.Combo;
    const int bx = 485 - x, by = y + 18;
    auto box = [&](int rx, int ry, int w, int h, Color c) { Fill(sb, texture, {rx, ry, w, h}, c); };
    const Color white = Color::White();
    const int pa = combo.PreviousAmount();
    auto columns = [&](int height) {
        box(bx, by - pa, 1, height, white);
        box(bx + 1, by - pa + 1, 1, height, white);
    };
    switch (state) {
        case 2:
        case 4:
            for (int i = 0; i < 4; ++i) box(bx - 1 + i, by - pa - 1 + i, 1, pa - 1, white);
            if (pa > 0) box(bx - 2, by - 4, 1, 1, white);
            return;
        case 3:
            columns(pa - 1);
            box(bx - 1, by - 3, 1, 1, white);
            return;
        case 5:
            columns(pa - 1);
            box(bx, by - pa + 4, 1, pa - 9, _comboBarColors[5]);
            box(bx + 1, by - pa + 5, 1, pa - 9, _comboBarColors[5]);
            if (pa > 0) box(bx - 1, by - 3, 1, 1, white);
            return;
        case 6:
            columns(pa - 1);
            box(bx, by - pa + 1, 1, pa - 3, _comboBarColors[4]);
            box(bx + 1, by - pa + 1, 1, pa - 3, _comboBarColors[4]);
            if (pa > 0) box(bx - 1, by - 3, 1, 1, white);
            return;
        default: break;
    }
    // A lost combo (state 8) measures against the level it fell from but shows the bar it lost, so that the
    // lose frames flash it against the emptied one.
    const int req = state == 0 || state == 8 ? combo.Requirement() : combo.PreviousRequirement();
    const bool previous = state == 1 || state == 8;
    if (req <= 0 && !previous) return;
    if (req > 0) {
        box(bx, by - req, 1, req - 1, _comboBarColors[4]);
        box(bx + 1, by - req + 1, 1, req - 1, _comboBarColors[4]);
    }
    const int count = previous ? combo.PreviousCount() : combo.Count();
    int cursor = by;
    for (int i = 0; i < count; ++i) {
        const Combo e = previous ? combo.GetPreviousCombo(i) : combo.GetCombo(i);
        const int a = e.Amount;
        const Color c = _comboBarColors[size_t(std::clamp(int(e.AttackType), 0, 3))];
        // An entry takes no room in its first frame and shows as a flat line on top of the stack;
        // from frame 2 on the cursor climbs by its amount. Frame 2 fills the lower half: an amount
        // of 9 gives 4 rows, starting 5 below the cursor.
        if (e.CurrentFrame != 1) cursor -= a;
        switch (e.CurrentFrame) {
            case 1: box(bx - 4, cursor - 1, 10, 1, c); break;
            case 2: box(bx - 2, cursor + a - a / 2, 6, a / 2, c); break;
            case 3:
                box(bx, cursor - 1, 1, a, c);
                box(bx + 1, cursor, 1, a, c);
                if (e.IsBonus) sb.Draw(texture, Rectangle(bx + 5, cursor + (a - 4) / 2, 1, 2), _doubleComboRectangle, c);
                break;
            default:
                // Drawing one row less than the amount leaves a gap to the entry below.
                box(bx, cursor, 1, a - 1, c);
                box(bx + 1, cursor + 1, 1, a - 1, c);
                if (i == 0) box(bx - 1, cursor + a - 3, 1, 1, c);
                if (e.IsBonus) Blit(sb, texture, _doubleComboRectangle, bx + 3, cursor + (a - 4) / 2, c);
                break;
        }
    }
}

// ---- Weapon column --------------------------------------------------------------------------------------------

namespace {

// The slot size whose overlapped column comes closest to 110 pixels; the first wins ties.
int AmmoRow(int capacity) {
    int best = 0, bestGap = -1;
    for (int k = 0; k < int(UIManager::_ammoHeight.size()); ++k) {
        // Each slot adds its height less the overlap. A height of 28 with 5 rounds gives 22 * 5 =
        // 110 and a gap of 0, while 16 gives 50 and a gap of 60. With a capacity of 0 the gaps are
        // equal and index 0 stays.
        const int gap = std::abs((UIManager::_ammoHeight[size_t(k)] - AmmoOverlap) * capacity - AmmoColumnHeight);
        if (bestGap < 0 || gap < bestGap) best = k, bestGap = gap;
    }
    return best;
}

}  // namespace

// Drawing also starts animations, by comparing the ammunition with the count stored at the last
// draw. The early returns come before that count is updated, so a change made while the column is
// hidden shows up when it returns, unless SetWeapon has reset the count.
void UIManager::DrawAmmoBar(SpriteBatch& sb, const Texture2D& texture, int y, int ammo) {
    if (!_links.State) return;
    const GameStates& s = *_links.State;
    if (s.Tileset() == TutorialTileset && _links.World && !_links.World->CanDisplayWeapon()) return;
    const int capacity = _ammoCapacity;
    const int k = AmmoRow(capacity);
    if (ammo < _previousAmmo) {
        // Going from 5 rounds to 3 starts slots 3 and 4 at state 3, which UpdateWeaponTimers then
        // counts up. The clamped bounds keep the indexes inside the column.
        for (int i = std::max(ammo, 0); i < std::min(_previousAmmo, capacity); ++i) {
            _currentAmmoStates[size_t(i)] = 3;
            _currentAmmoStateTimes[size_t(i)] = 0;
        }
    } else if (ammo > _previousAmmo) {
        _currentAmmoReloadTime = _ammoReloadTime;
    }
    const bool bounce = _currentAmmoReloadTime > 0;
    // The reload timer runs down, so the time gone is the difference. Aiming at 1.03 instead of 1
    // lets the wave cross 1 before the timer ends, which leaves time for the closing frames 6 and
    // 7.
    const float wave = bounce ? EasingHelper::Expo::Out(_ammoReloadTime - _currentAmmoReloadTime, 0, 1.03f, _ammoReloadTime) : 0;
    const int h = _ammoHeight[size_t(k)];
    int shift = 0;
    for (int i = 0; i < capacity; ++i) {
        const int state = _currentAmmoStates[size_t(i)];
        int f = 0;
        // A running shot animation goes first. Otherwise the topmost loaded slot gets frame 2, or
        // 1 while the slot above it has just been emptied; loaded slots below it get 1 and empty
        // ones stay at 0.
        if (state > 0) f = state;
        else if (i == ammo - 1) f = i + 1 < capacity && _currentAmmoStates[size_t(i + 1)] == 3 ? 1 : 2;
        else if (i < ammo) f = 1;
        if (bounce) {
            // The wave replaces the frame chosen above. With 4 slots and a wave of 0.6, slots 0
            // and 1 (due at 0.25 and 0.5) show frame 6, and slots 2 and 3 show 0.
            if (wave >= 1) f = i == capacity - 1 ? 6 : 7;
            else if (wave >= float(i + 1) / float(capacity)) f = 6;
            else f = 0;
            // The shift is not reset between slots. The wave reaches slot 0 first, so from then on
            // the whole column sits one pixel to the right and one higher.
            if (wave >= float(i + 1) / float(capacity)) shift = 1;
        }
        if ((f == 1 || f == 2) && s.PlayerUnsettlingStates()[size_t(i)] == UnsettlingState::High) f = 8;
        Blit(sb, texture, AmmoSlot(k, std::clamp(f, 0, AmmoFrames - 1)), 10 + shift, y + 116 - h - i * (h - AmmoOverlap) - shift);
    }

    Blit(sb, texture, _weaponIconBackground[0], 7, y + 104);
    const Texture2D* drops = _links.CommonTexture ? _links.CommonTexture(WeaponIconTexture) : nullptr;
    if (_links.World && _links.World->HasPlayer()) {
        const Rectangle ready = _weaponIconBackground[1];
        const int rows = std::clamp(int(float(ready.Height) * _links.World->WeaponCooldown()), 0, ready.Height);
        Blit(sb, texture, Bottom(ready, rows), 13, y + 110 + ready.Height - rows);
        const int drop = InterfaceAtlas::DropIndexCount - DropWeaponCount + _links.World->WeaponIconId();
        if (drops && _links.Atlas && drop >= 0 && drop < InterfaceAtlas::DropIndexCount) {
            const FrameList* idle = _links.Atlas->DropFrames()[size_t(drop)][1];
            if (idle && !idle->empty()) Blit(sb, *drops, (*idle)[0], 10, y + 107);
        }
    }
    DrawWeaponMods(sb, y);
    _previousAmmo = ammo;
    // This must run before DrawSpecialIcon, which overwrites the previous progress. The test holds
    // when the progress has reached full since the last draw; UpdateIngameUI then advances the
    // icon from frame 2.
    if (s.PlayerSpecialFull() > _previousSpecialProgress && s.PlayerSpecialProgress() >= s.PlayerSpecialFull()) {
        _currentSpecialRechargeFrame = 2;
        _currentSpecialFrameTime = 0;
    }
    DrawSpecialIcon(sb, texture, y);
}

void UIManager::DrawWeaponMods(SpriteBatch& sb, int y) const {
    const Texture2D* drops = _links.CommonTexture ? _links.CommonTexture(WeaponIconTexture) : nullptr;
    if (!drops || !_links.Atlas || !_links.State) return;
    const GameStates& s = *_links.State;
    const std::array<PlayerWeaponMod, 3> mods{s.PlayerWeaponMod1(), s.PlayerWeaponMod2(), s.PlayerWeaponMod3()};
    constexpr std::array<Point, 3> at{{{4, 126}, {15, 137}, {26, 126}}};
    const auto& colors = _links.Atlas->DropTooltipColors();
    for (int i = 0; i < 3; ++i) {
        const PlayerWeaponMod mod = mods[size_t(i)];
        int frame = 2, border = 2;
        Color color = mod != PlayerWeaponMod::None ? colors[5] : colors[6];
        const int bump = _currentWeaponModFrame[size_t(i)];
        // The slot the rotation points at takes precedence over a bump. A bump starts at 0 in
        // BumpWeaponMod and is counted up by UpdateWeaponTimers; past 2 the slot has its resting
        // look again.
        if (_currentWeaponModRotation == i) frame = 0, border = 1, color = Color::White();
        else if (bump == 0) border = 0, color = Color::White();
        else if (bump == 1) frame = 0, border = 1, color = Color::White();
        else if (bump == 2) frame = 1, color = colors[3];
        const int x = at[size_t(i)].X, my = y + at[size_t(i)].Y;
        const size_t m = size_t(std::clamp(int(mod), 0, InterfaceAtlas::WeaponModCount - 1));
        Blit(sb, *drops, _links.Atlas->WeaponModFrames()[m][size_t(frame)], x, my);
        Blit(sb, *drops, _links.Atlas->WeaponModBorders()[size_t(border)], x, my, color);
    }
}

// The caller must have checked _links.State, as DrawAmmoBar does.
void UIManager::DrawSpecialIcon(SpriteBatch& sb, const Texture2D& texture, int y) {
    const GameStates& s = *_links.State;
    if (_links.Atlas && s.HasSuperFury() && s.Tileset() != TutorialTileset) {
        const auto& icons = _links.Atlas->SpecialIconRectangle();
        Blit(sb, texture, icons[0], 37, y + 79);
        if (s.PlayerSpecialProgress() < s.PlayerSpecialFull()) {
            const float full = std::max(s.PlayerSpecialFull(), 1.0f);
            // Half of the full charge gives int(16.5) + 1 = 17 rows. The extra row keeps a sliver
            // visible at 0, and Bottom limits the result to the icon's height.
            const int rows = int(s.PlayerSpecialProgress() / full * 33) + 1;
            const Rectangle part = Bottom(icons[1], rows);
            Blit(sb, texture, part, 37, y + 79 + icons[1].Height - part.Height);
        } else {
            Blit(sb, texture, icons[size_t(std::clamp(_currentSpecialRechargeFrame, 0, int(icons.size()) - 1))], 37, y + 79);
        }
    }
    // Stored even when the icon is hidden, so a charge completed meanwhile does not count as new
    // later.
    _previousSpecialProgress = s.PlayerSpecialProgress();
}

// ---- Reload gauge ---------------------------------------------------------------------------------------------

void UIManager::DrawReloadGauge(SpriteBatch& sb, const Texture2D& texture, int ammoShift) {
    if (!_links.State || _furyToReload <= 0) return;
    const GameStates& s = *_links.State;
    float maxFury = _links.World ? _links.World->MaxFuryToReload() : 0;
    if (maxFury < _furyToReload) maxFury = _furyToReload;  // unknown catalog: the weapon in hand is the dearest
    // A cost of 40 against a maximum of 80 gives int(77.5) = 77 pixels. The top moves with the
    // size, so the bottom edge stays at 215 plus the shift.
    const int size = int(_furyToReload / maxFury * float(MaxReloadGauge));
    const int barY = 215 + ammoShift - size;
    const float amount = std::clamp(s.PlayerFury() / _furyToReload, 0.0f, 1.0f);
    const float threshold = std::clamp(s.PlayerFuryThreshold() / _furyToReload, 0.0f, 1.0f);
    const int reloadCount = _links.World ? _links.World->BulletPerReload() : 0;
    // A falling count starts the transfer at state 8 whatever the gauge is doing. A rising one
    // starts the short highlight only from idle, so it cannot cut a transfer short.
    // UpdateWeaponTimers counts both down.
    if (reloadCount < _previousReloadCount) {
        _currentBarTransferTime = _barTransferTime;
        _currentReloadBarState = 8;
        _currentBarStateTime = 0;
    } else if (reloadCount > _previousReloadCount && _currentReloadBarState == 0) {
        _currentReloadBarState = 2;
        _currentBarStateTime = 0;
    }
    _previousReloadCount = reloadCount;
    if (threshold != _previousReloadThreshold) {
        _currentReloadThresholdBlinkTime = _reloadThresholdBlinkTime;
        _currentReloadThresholdColor = 1;
        _previousReloadThreshold = threshold;
    }
    const float gain = _furyGain > 0 && _currentReloadBarState <= 2 ? _furyGain : 0;
    float transfer = 0;
    // The transfer share is held at 1 in states 6 to 8, falls to 0 with the timer in state 5, and
    // is 0 below that.
    if (_currentReloadBarState > 5) transfer = 1;
    else if (_currentReloadBarState == 5)
        transfer = std::min(EasingHelper::Circ::In(_currentBarTransferTime, 0, 1, _barTransferTime), 1.0f);
    DrawReloadBar(sb, texture, barY, size, amount, threshold, reloadCount, _currentReloadBarState, gain, transfer);
}

namespace {

struct FuryFill {
    int Set, Entry, Fill, Inset, Y, Size;
};

}  // namespace

void UIManager::DrawReloadBar(SpriteBatch& sb, const Texture2D& texture, int barY, int size, float amount,
                              float threshold, int reloadCount, int state, float gainAmount, float transfer) const {
    if (size <= 0) return;
    if (_links.State && _links.State->Tileset() == TutorialTileset && _links.World && !_links.World->CanDisplayWeapon())
        return;
    int y = barY - (state == 3 ? 1 : 0);
    amount += transfer;

    // The empty frame; its caps overlap the body by two pixels at each end.
    const Rectangle frameBottom = Fury(0, 3, FuryPart::Bottom), frameTop = Fury(0, 3, FuryPart::Top);
    sb.Draw(texture, Rectangle(24, y + 2, frameBottom.Width, size - 4), Fury(0, 3, FuryPart::Middle), Color::White());
    Blit(sb, texture, frameBottom, 24, y + size - frameBottom.Height);
    Blit(sb, texture, frameTop, 24, y);

    const int hl = state == 1 || state == 2 || state == 8 ? 1 : 0;
    if (const BMFont* font = _links.Font ? _links.Font() : nullptr) {
        int lineHeight = int(font->LineHeight());
        if (_links.Preferences && _links.Preferences->HDFont()) lineHeight /= 4;
        const int ty = barY + (size - 3 - lineHeight) / 2 - hl;
        const Color countColor = _links.Atlas ? _links.Atlas->DropTooltipColors()[1] : Color::White();
        font->DrawInt32(sb, reloadCount, Vector2(float(29 + hl), float(ty)), countColor, 1);
        const Texture2D* drops = _links.CommonTexture ? _links.CommonTexture(WeaponIconTexture) : nullptr;
        if (drops && _links.Atlas)
            Blit(sb, *drops, _links.Atlas->DropTooltipIcon()[5], 28 + hl + int(font->MeasureInt32(reloadCount, 1).X), ty + 1);
    }
    // State 6 shows just the frame and the count, between the thin white line of state 7 and the
    // full bar of state 5, so the gauge blinks.
    if (state == 6) return;

    // Set 1 is the enlarged look: the gauge gains a pixel at the top and one at the bottom, and
    // its pieces start one pixel further left.
    const int set = state == 2 || state == 8 ? 1 : 0;
    const int inset = set ? 4 : 2, minFill = set ? 5 : 3;
    if (set) size += 2, --y;
    auto clampFill = [&](float share) {
        // For a size of 77, a share of 0.02 gives int(1.54) = 1, raised to minFill so that the end
        // pieces have room. A share of 0.01 truncates to 0 and stays empty. Shares above 1, which
        // amount plus transfer can reach, stop at size.
        int f = int(float(size) * share);
        if (f > 0) f = std::max(f, minFill);
        return std::min(f, size);
    };
    const int fill = clampFill(amount);
    int entry = fill >= size ? 0 : 1;
    if (state == 4 || state == 8) entry = 2;

    // Draws a fill of the gauge from the bottom; returns its top.
    auto drawFill = [&](int pieceSet, int pieceEntry, int f, int pieceInset, Rectangle cover) {
        const int x = 24 - pieceSet;
        // The stretched middle leaves the inset free at the bottom, and at the top as well once
        // the fill comes that close to full. With size 77 and inset 2, a fill of 40 gives a middle
        // of 38 rows from y + 37; a fill of 77 gives 73 rows from y + 2.
        int h = f - pieceInset, top = y + size - f;
        if (size - pieceInset < f) h -= pieceInset, top += pieceInset;
        const Rectangle middle = Fury(pieceSet, pieceEntry, FuryPart::Middle);
        int t = top;
        if (h > 0) sb.Draw(texture, Rectangle(x, top, middle.Width, h), middle, Color::White());
        const Rectangle bottom = Fury(pieceSet, pieceEntry, FuryPart::Bottom);
        const int rows = std::min(f, bottom.Height);
        const int bottomTop = y + size - rows;
        if (rows > 0) Blit(sb, texture, Bottom(bottom, rows), x, bottomTop);
        if (h <= 0 || bottomTop < t) t = bottomTop;
        if (f == size) Blit(sb, texture, Fury(pieceSet, pieceEntry, FuryPart::Top), x, y);
        else Blit(sb, texture, cover, x, t);
        return t;
    };

    if (state == 7) {
        Fill(sb, texture, {25, y + 1, 1, fill - 2}, Color::White());
    } else if (fill > 0) {
        const int t = drawFill(set, entry, fill, inset, _furyCover[size_t(set)]);
        if (gainAmount > 0 && state < 3) {
            const Rectangle bump = _furyBump[size_t(set)];
            // The bump is repeated from one pixel above the fill's top down through the height
            // gained, but no further than the fill itself. A size of 77 and a gain of 0.1 give g =
            // 7, so up to nine overlapping copies.
            const int g = std::min(std::clamp(int(float(size) * gainAmount), minFill, size), fill);
            for (int k = -1; k <= g; ++k)
                if (y < t + k && t + k < barY + size - bump.Height) Blit(sb, texture, bump, 24 - set, t + k);
        }
    }

    if (threshold < 1) {
        // The same rounding as the fill's keeps the mark level with the fill that reaches it. Five
        // short columns, each a pixel further right and higher, make it slanted; a threshold of
        // the full cost has no mark.
        const int th = clampFill(threshold);
        const Color c = _reloadThresholdColor[size_t(std::clamp(_currentReloadThresholdColor, 0, 2))];
        for (int i = 0; i < 5; ++i) Fill(sb, texture, {23 - set + i, y + size - th - 1 - i, 1, 2}, c);
    }

    if (state == 5) {
        // The bar beneath already holds fury plus transfer. This second fill covers the transfer's
        // share from the bottom and shrinks with it: at 0.3 and 0.5 the bar reaches 0.8 and the
        // overlay 0.5.
        const int tf = clampFill(std::min(transfer, 1.0f));
        if (tf > 0) drawFill(0, 3, tf, 2, _furyCover[size_t(std::clamp(entry + 2, 2, 4))]);
    }
}

}  // namespace qv
