// A drop on screen: its animated tile and icon, a weapon's frame, a shop offer's price tag, and the tooltip
// that opens while the player stands at it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drops/Drop.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Draws a drop and, apart from it, the tooltip for a player standing at it. Draw paints
// background, weapon frame and icon from the current animation counters and calls DrawPriceTag for
// an offer in a shop. DrawTooltip first measures all texts and figures, then places the box inside
// the room, and only then paints, so measuring and painting must use the same bounds and gaps.
// Nothing here changes the drop: frames, states and position are read as they stand. Textures and
// the font come through the drawing link, and without them the drawing is skipped.
const InterfaceAtlas& Atlas() { return TextureManager::Instance(); }

// The widest a line of tooltip content may be, in pixels. The title's bound is this less whatever
// stands to its right, and the box adds 7 pixels of border around the content.
constexpr int TooltipBound = 150;
constexpr float RoomWidth = 336.0f, RoomHeight = 240.0f;
constexpr Color White = Color::White();

// Passed on as a plain int to MeasureBonus and DrawBonus, so the order of these names is part of
// the agreement with the drawing interface.
enum BonusKind { SwordBonus = 0, DroneBonus, StunBonus, AmmoBonus, ReloadBonus, SuperSlashBonus, CooldownBonus };

struct Bonus {
    int Value;
    int Kind;
};

// The values an item's tooltip shows beside its name, as whole percents (the super slash as a count).
std::vector<Bonus> BonusesOf(int32_t type) {
    // The cast cuts off the fraction instead of rounding. A step of 0.25 taken twice gives 50.
    const auto pct = [](float step, int times) { return int(step * float(times) * 100.0f); };
    using G = GameSettings;
    switch (DropItemType(type)) {
        case DropItemType::PlusApMaxAmmo:
        case DropItemType::PlusApMaxAmmo1MaxHP: return {{pct(G::BonusAmmoStep, 1), AmmoBonus}};
        case DropItemType::PlusBpMaxAmmo:
        case DropItemType::PlusBpMaxAmmo2MaxHP: return {{pct(G::BonusAmmoStep, 2), AmmoBonus}};
        // The step is already a whole count, so it skips the percent conversion.
        case DropItemType::PlusASuperSlash: return {{G::BonusSpecialSlashStep, SuperSlashBonus}};
        case DropItemType::PlusBSuperSlash: return {{G::BonusSpecialSlashStep * 2, SuperSlashBonus}};
        case DropItemType::MinusApReload: return {{pct(G::BonusReloadStep, 1), ReloadBonus}};
        case DropItemType::MinusBpReload: return {{pct(G::BonusReloadStep, 2), ReloadBonus}};
        case DropItemType::MinusApSuperReload: return {{pct(G::BonusSpecialCooldownStep, 1), CooldownBonus}};
        case DropItemType::MinusBpSuperReload: return {{pct(G::BonusSpecialCooldownStep, 2), CooldownBonus}};
        case DropItemType::PlusApSwordDamage: return {{pct(G::BonusSwordDmgStep, 1), SwordBonus}};
        case DropItemType::PlusBpSwordDamage: return {{pct(G::BonusSwordDmgStep, 2), SwordBonus}};
        case DropItemType::PlusApDroneDamage: return {{pct(G::BonusDroneDmgStep, 1), DroneBonus}};
        case DropItemType::PlusBpDroneDamage: return {{pct(G::BonusDroneDmgStep, 2), DroneBonus}};
        case DropItemType::PlusApStunDamage: return {{pct(G::BonusSmashDmgStep, 1), StunBonus}};
        case DropItemType::PlusBpStunDamage: return {{pct(G::BonusSmashDmgStep, 2), StunBonus}};
        case DropItemType::PlusBpMaxAmmoBpReload:
            // The first entry ends up at the box's right edge and the second to its left.
            // DrawTooltip has room for two entries at most.
            return {{pct(G::BonusAmmoStep, 2), AmmoBonus}, {pct(G::BonusReloadStep, 2), ReloadBonus}};
        case DropItemType::PlusBpDroneDamageBpReload:
            return {{pct(G::BonusDroneDmgStep, 2), DroneBonus}, {pct(G::BonusReloadStep, 2), ReloadBonus}};
        case DropItemType::PlusBpDroneDamageBpSwordDamage:
            return {{pct(G::BonusDroneDmgStep, 2), DroneBonus}, {pct(G::BonusSwordDmgStep, 2), SwordBonus}};
        case DropItemType::PlusBpStunDamageBpSwordDamage:
            return {{pct(G::BonusSmashDmgStep, 2), StunBonus}, {pct(G::BonusSwordDmgStep, 2), SwordBonus}};
        case DropItemType::MinusBpSuperReloadBpReload:
            return {{pct(G::BonusSpecialCooldownStep, 2), CooldownBonus}, {pct(G::BonusReloadStep, 2), ReloadBonus}};
        case DropItemType::MinusBpSuperReloadBpStunDamage:
            return {{pct(G::BonusSpecialCooldownStep, 2), CooldownBonus}, {pct(G::BonusSmashDmgStep, 2), StunBonus}};
        default: return {};
    }
}

// One appear step of the tooltip, by its frame 0 to 3.
struct TooltipStep {
    // Added to the box's height on screen: the box starts 2 pixels high and settles to 0 by the
    // third step.
    int VerticalOffset;
    bool Filled;
    bool BoxInBackground;  // the box in the fill colour rather than white
    int CornerIcon;
    // Picks the column of the mod borders and mod pictures, so it also affects how wide the border
    // is measured.
    int ModStep;
    bool WhiteText;
};
// The box opens as a white outline, fills white, turns to its background colour with white text,
// and ends in its normal colours. DrawTooltip clamps the frame to 0 to 3, so the last step stays
// for any later frame.
constexpr std::array<TooltipStep, 4> TooltipSteps{{
    {-2, false, false, 0, 2, false},
    {-1, true, false, 1, 0, false},
    {0, true, true, 2, 1, true},
    {0, true, true, 2, 2, false},
}};

// The target takes the size of the source, so the picture is drawn without scaling.
Rectangle Sized(Point p, Rectangle source) { return {p.X, p.Y, source.Width, source.Height}; }

}  // namespace

// Zero and negative prices count as one digit, which matches the "0" that DrawPriceTag prints for
// them. For 250 the loop sees 250 and 25, then stops at 2, giving 3.
int Drop::PriceDigits(int price) {
    int digits = 1;
    for (int p = std::max(price, 0); p >= 10; p /= 10) ++digits;
    return digits;
}

// Returns the text corner in room coordinates, centred over the drop with 21 pixels between. The
// box reaches 4 pixels left of it, hence the least x of 4. For a drop at (20, 40) and a 60 by 30
// content, x is -10 and becomes 4, and y is -11 and becomes 0. At x = 320 the same content starts
// at 290, would pass the 336 limit, and is moved to 269.
Point Drop::TooltipCorner(Vector2 position, int width, int height, int verticalOffset) {
    int x = int(position.X - float(width) * 0.5f);
    int y = int(position.Y - float(height) - 16.0f - 5.0f) + verticalOffset;
    if (y < 0) y = 0;
    else if (float(y + height + 1) > RoomHeight) y = int(RoomHeight) - height - 1;
    if (x - 4 < 0) x = 4;
    else if (float(x + width + 7) > RoomWidth) x = int(RoomWidth) - width - 7;
    return {x, y};
}

// Gives null when the drop has no drawing link, and the callers return on null before they draw.
const Texture2D* Drop::Texture(int id) const { return _links.Drawing ? _links.Drawing->Common(id) : nullptr; }

// Which shake moves the drop depends on its currency: the life bar's for a price in life, the
// money's otherwise. DrawPriceTag takes only the description shake, so the tag stays still while
// the currency shake moves the tile.
Vector2 Drop::ShakeOffset() const {
    const ScreenShakeType price = _priceType == DropPriceType::HP ? ScreenShakeType::LifeBar : ScreenShakeType::Money;
    return _links.Feedback->ShakeOffset(price, this) +
           _links.Feedback->ShakeOffset(ScreenShakeType::SkillDescription, this);
}

void Drop::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    if (_state == DropState::NotDropped || _state == DropState::NotPurchaseable || _state == DropState::Acquired)
        return;
    const Texture2D* texture = Texture(TextureManager::DropTextureId);
    if (!texture) return;
    const InterfaceAtlas& atlas = Atlas();
    Vector2 p = _position + scenePosition - atlas.DropRotationCenter()[IsWeapon() ? 1 : 0] + ShakeOffset();
    // Cut to whole pixels after the shake is added, so the tile and the icon placed from it keep
    // to the same pixel grid.
    p = Vector2(float(int(p.X)), float(int(p.Y)));

    const size_t kind = size_t(std::clamp(_backgroundType, 0, InterfaceAtlas::DropBackgroundKindCount - 1));
    const FrameList& background = atlas.DropBackgroundFrames()[kind][size_t(_animationState)];
    // A counter past the end of the list draws nothing. A negative one becomes a huge number in
    // the cast and fails the same test.
    if (size_t(_currentBackgroundFrame) < background.size())
        spriteBatch.Draw(*texture, p, background[size_t(_currentBackgroundFrame)], White);

    // A weapon's icon and frame sit 8 pixels inside its tile; an item's icon shares the tile's
    // corner.
    const Vector2 iconPoint = IsWeapon() ? p + Vector2(8, 8) : p;
    if (IsWeapon() &&
        (_animationState == DropAnimationState::Idle || _animationState == DropAnimationState::Touched)) {
        const FrameList& frames = atlas.WeaponBackgroundFrames()[size_t(_weaponBackgroundState)];
        if (size_t(_weaponBackgroundFrame) < frames.size())
            spriteBatch.Draw(*texture, iconPoint, frames[size_t(_weaponBackgroundFrame)], White);
    }

    const auto& icons = atlas.DropFrames()[size_t(_type)];
    // Held as pointers because a drop may have no list for an animation state; they are tested for
    // null before use.
    const FrameList* current = icons[size_t(_animationState)];
    const FrameList* idle = icons[size_t(DropAnimationState::Idle)];
    if (_animationState == DropAnimationState::Appear) {
        // The icon pops in as the tile finishes opening.
        if (!background.empty() && size_t(_currentBackgroundFrame) == background.size() - 1 && idle && !idle->empty())
            spriteBatch.Draw(*texture, iconPoint, (*idle)[0], White);
    } else if (current && size_t(_currentBackgroundFrame) < current->size() &&
               size_t(_currentIconFrame) < current->size()) {
        spriteBatch.Draw(*texture, iconPoint, (*current)[size_t(_currentIconFrame)], White);
    }

    // A negative money frame means the tag is not shown yet. Frames 0 to 2 are its appear
    // animation, and from 3 on the real digits are drawn.
    if (_state == DropState::Purchaseable && _moneyFrameState >= 0) DrawPriceTag(spriteBatch, scenePosition);
}

void Drop::DrawPriceTag(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const Texture2D* texture = Texture(TextureManager::DropPriceFontTextureId);
    if (!texture) return;
    const InterfaceAtlas& atlas = Atlas();
    const int price = std::max(Price(), 0);
    const int digits = PriceDigits(price);
    // Each digit takes the width of the glyph for 0 plus a pixel of gap, the same gap the digit
    // loop leaves.
    const int width = digits * atlas.MoneyFont()[1][0].Width + digits;
    const Vector2 s = _links.Feedback->ShakeOffset(ScreenShakeType::SkillDescription, this);
    // The right end of the number, from which the digits run left and the currency icon stands to
    // the right. With the tag centred on 100 and three glyphs 4 wide, the width is 15 and the end
    // is int(107.5) + 1 = 108.
    const int right = int(_position.X + scenePosition.X + float(width) * 0.5f + s.X) + 1;
    const int base = int(_position.Y + scenePosition.Y + s.Y) + 18;
    const bool refused = _animationState == DropAnimationState::NoMoney;
    // In the NoMoney animation the background's frame also drives the tag's colours, so tile and
    // price flash in step. The clamp keeps the icon and font row lookups within the three flash
    // steps.
    const int flash = std::clamp(_currentBackgroundFrame, 0, 2);
    const bool life = _priceType == DropPriceType::HP;
    const bool appearing = _moneyFrameState < 3;

    // Money icons start at 0 and life icons at 5, each with its flash steps two further on. A
    // refused life price at flash 1 uses icon 2 + 1 + 5 = 8, and its digits use font row 4 - 1 =
    // 3.
    const int iconIndex = (refused ? 2 + flash : 0) + (life ? 5 : 0);
    Point iconAt(right - 2 + (life ? 1 : 0), base - 1);
    Rectangle icon = atlas.MoneyIcon()[size_t(iconIndex)];
    if (appearing) {
        icon = atlas.MoneyAppear()[1][size_t(_moneyFrameState)];
        iconAt.X += 2;
    }
    spriteBatch.Draw(*texture, Sized(iconAt, icon), icon, White);

    const size_t row = refused ? size_t(4 - flash) : 1;
    const std::string text = std::to_string(price);
    int cursor = right;
    // Runs from the last digit to the first, so the number stays aligned to its right end. From
    // 108 with glyphs 4 wide, the digits land at 103, 98 and 93.
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        const FrameList& font = atlas.MoneyFont()[row];
        const size_t digit = size_t(*c - '0');
        if (digit >= font.size()) continue;
        // While the tag appears, every digit shows the same animation picture in place of its own
        // glyph, so the cursor moves by that picture's width.
        const Rectangle picture = appearing ? atlas.MoneyAppear()[0][size_t(_moneyFrameState)] : font[digit];
        cursor -= picture.Width + 1;
        spriteBatch.Draw(*texture, Sized({cursor, base}, picture), picture, White);
    }
}

void Drop::DrawTooltip(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    // Compares squares, which spares a square root. A drop without physics counts as slow, and an
    // offer for sale is shown whatever its speed, since the test below asks for slowness only of a
    // drop on the floor.
    const bool slow = !_hasPhysics || _speed.LengthSquared() <= _tooltipSpeedThreshold * _tooltipSpeedThreshold;
    if (!_isTouched || !(_state == DropState::Purchaseable || (_state == DropState::Dropped && slow))) return;
    const BMFont* font = _links.Drawing ? _links.Drawing->Font() : nullptr;
    const Texture2D* texture = Texture(TextureManager::DropTextureId);
    if (!font || !texture) return;
    const InterfaceAtlas& atlas = Atlas();
    const Localization& words = Localization::Instance();
    const GameStates& states = GameStates::Instance();
    GameSettings& settings = GameSettings::Instance();
    const IDropDrawing& hud = *_links.Drawing;
    const TooltipStep& step = TooltipSteps[size_t(std::clamp(_currentTooltipFrame, 0, 3))];
    // In the white text step, colours 3 to 6 turn white; these are the ones used for the name, the
    // description and the mods. The colours of the figures and of the box stay as they are.
    const auto colour = [&](int i) { return step.WhiteText && i >= 3 && i <= 6 ? White : atlas.DropTooltipColors()[size_t(i)]; };

    // Widths to the right of the title.
    const std::vector<Bonus> bonuses = IsItem() ? BonusesOf(_type) : std::vector<Bonus>{};
    std::array<int, 2> bonusWidths{0, 0};
    int extras = 0, margin = 0;
    for (size_t i = 0; i < bonuses.size(); ++i) {
        // The extra 3 pixels are the gap beside the bonus, and they are included again when the
        // bonus is placed from the right edge.
        bonusWidths[i] = hud.MeasureBonus(bonuses[i].Value, bonuses[i].Kind, false) + 3;
        extras += bonusWidths[i];
    }
    if (!bonuses.empty()) margin = 4;
    WeaponStatistics stat{};
    bool stats = false;
    if (IsWeapon())
        if (const std::optional<WeaponStatistics> known = hud.Statistics(Weapon())) {
            stat = *known;
            stats = true;
        }
    const auto& tips = atlas.DropTooltipIcon();
    if (stats) {
        // The sum of the advances made while painting the statistics below, in the same order,
        // plus 4 pixels left free at the end. A gap changed here must be changed there too, or the
        // row no longer ends inside the box.
        extras = (tips[3].Width + 2 + int(font->MeasureInt32(stat.Magazine, 1).X) + 4) +
                 (tips[4].Width + 2 + int(font->MeasureInt32(stat.Reload, 1).X)) + (tips[5].Width + 5) +
                 (tips[6].Width + 1) + tips[7].Width + 4;
        margin = 4;
    }
    bool recycleShown = false;
    if (_state == DropState::Dropped && states.HasLivingDangerously()) {
        // A weapon's own number is shifted by WeaponDropIndex to compare with the drop's type. The
        // mark is shown only if the upgrade leads to a different drop, so one that upgrades to
        // itself gets none.
        const int32_t up = IsItem() ? int32_t(settings.GetUpgradedVersion(DropItemType(_type)))
                                    : WeaponDropIndex + int32_t(settings.GetUpgradedVersion(Weapon()));
        recycleShown = up != _type;
    }
    const int recycle = recycleShown ? atlas.DropRecycleIcon().Width + 4 : 0;

    // Measuring.
    const std::string& name = words.GetDropName(_type);
    // The name wraps in what the other parts leave of the 150 pixels. With a recycle mark of 12,
    // extras of 20 and a margin of 4 it gets 114. The whole text is measured from the first frame
    // on, though the name is painted only from frame 2.
    const float titleBound = float(TooltipBound - recycle - extras - margin);
    const Vector2 titleSize = font->MeasureString(name, Vector2(titleBound, 0), 0, -1, false, 1);
    const int titleTextWidth = int(titleSize.X);
    const int titleWidth = titleTextWidth + extras + margin + recycle;
    int bodyWidth = 0, bodyHeight = 0;
    const int border = atlas.WeaponModBorders()[size_t(step.ModStep)].Width;
    const float modBound = float(TooltipBound - border);
    std::vector<std::pair<PlayerWeaponMod, const std::string*>> lines;
    if (IsItem()) {
        const Vector2 body = font->MeasureString(words.GetDropDesc(_type), Vector2(float(TooltipBound), 0), 0, -1,
                                                 false, 1);
        bodyWidth = int(body.X);
        bodyHeight = int(body.Y);
    } else {
        const bool noSlot = std::all_of(_weaponMods.begin(), _weaponMods.end(),
                                        [](PlayerWeaponMod m) { return m == PlayerWeaponMod::None; });
        // A weapon without a mod still gets one line, which says so, and therefore the body is not
        // left empty. The list keeps pointers to the localized texts, not copies.
        if (noSlot) lines.emplace_back(PlayerWeaponMod::None, &words[WeaponsString::WeaponSlot_NONE]);
        else
            for (PlayerWeaponMod mod : _weaponMods)
                if (mod != PlayerWeaponMod::None) lines.emplace_back(mod, &words.GetWeaponModTitle(int32_t(mod)));
        int widest = 0;
        for (const auto& line : lines) {
            const Vector2 size = font->MeasureString(*line.second, Vector2(modBound, 0), 0, -1, false, 1);
            widest = std::max(widest, int(size.X));
            bodyHeight += int(size.Y);
        }
        bodyWidth = border + widest;
        // Room around the mod lines; painting uses 2 of these pixels above the first line.
        bodyHeight += 6;
    }

    // The box, kept inside the room.
    const int W = std::max(titleWidth, bodyWidth), H = int(titleSize.Y) + bodyHeight;
    // The corner is limited in room coordinates and the scene offset is added afterwards, so
    // moving the view does not change where the box sits in the room.
    const Point corner = TooltipCorner(_position, W, H, step.VerticalOffset);
    int x = corner.X + int(scenePosition.X), y = corner.Y + int(scenePosition.Y);
    const Rectangle box(x - 4, y, W + 7, H + 1);
    const Rectangle pixel = TextureManager::DropWhitePixel();
    const Color boxColour = step.BoxInBackground ? atlas.DropTooltipColors()[7] : White;
    // The words and figures in their colours, each brought far enough from the box's fill to read on it: the
    // description's pink and the mods' red are too dim on the navy as they are.
    const auto ink = [&](int i) { return ReadableOn(colour(i), boxColour); };
    // Both ways stretch a single white pixel of the texture and tint it. The outline is four
    // strips one pixel thick, so the room stays visible through the first step.
    if (step.Filled) {
        spriteBatch.Draw(*texture, box, pixel, boxColour);
    } else {
        spriteBatch.Draw(*texture, Rectangle(box.X, box.Y, box.Width, 1), pixel, boxColour);
        spriteBatch.Draw(*texture, Rectangle(box.X, box.Y + box.Height - 1, box.Width, 1), pixel, boxColour);
        spriteBatch.Draw(*texture, Rectangle(box.X, box.Y, 1, box.Height), pixel, boxColour);
        spriteBatch.Draw(*texture, Rectangle(box.X + box.Width - 1, box.Y, 1, box.Height), pixel, boxColour);
    }

    // Bonuses or statistics against the box's right edge.
    const int right = box.X + box.Width, top = box.Y + 2;
    if (!bonuses.empty()) {
        // A pixel lower than the figures: the bonus line's glyphs would touch the box's top edge and stand
        // half on the room.
        const int bonusTop = top + 1;
        // The first bonus ends at the right edge and the second ends where the first begins. With
        // a right edge of 200 and widths of 23 and 18 they start at 177 and 159.
        hud.DrawBonus(spriteBatch, right - bonusWidths[0], bonusTop, bonuses[0].Value, bonuses[0].Kind, false);
        if (bonuses.size() > 1)
            hud.DrawBonus(spriteBatch, right - bonusWidths[0] - bonusWidths[1], bonusTop, bonuses[1].Value,
                          bonuses[1].Kind, false);
    }
    if (stats) {
        // Starts so far left that the advances below finish 4 pixels before the box's right edge.
        int sx = right - extras;
        spriteBatch.Draw(*texture, Sized({sx, top}, tips[3]), tips[3], White);
        sx += tips[3].Width + 2;
        font->DrawInt32(spriteBatch, stat.Magazine, Vector2(float(sx), float(top - 2)), ink(0), 1);
        sx += 4 + int(font->MeasureInt32(stat.Magazine, 1).X);
        spriteBatch.Draw(*texture, Sized({sx, top}, tips[4]), tips[4], White);
        sx += tips[4].Width + 2;
        font->DrawInt32(spriteBatch, stat.Reload, Vector2(float(sx), float(top - 2)), ink(1), 1);
        sx += int(font->MeasureInt32(stat.Reload, 1).X);
        spriteBatch.Draw(*texture, Sized({sx, top}, tips[5]), tips[5], White);
        sx += tips[5].Width + 5;
        spriteBatch.Draw(*texture, Sized({sx, top}, tips[6]), tips[6], White);
        sx += tips[6].Width + 1;
        spriteBatch.Draw(*texture, Sized({sx, top}, tips[7]), tips[7], colour(2));
        // Two pixels of bar for each point of speed, held to the bar's width: in a bar 20 wide,
        // speed 7 fills 14 and speed 12 fills all 20. The filled part crops the source as well as
        // the target, so it covers the bar below without being stretched.
        const int filled = std::clamp(stat.Speed * 2, 0, tips[7].Width);
        const Rectangle part(tips[7].X, tips[7].Y, filled, tips[7].Height);
        spriteBatch.Draw(*texture, Sized({sx, top}, part), part, colour(1));
    }

    const Rectangle mark = tips[size_t(step.CornerIcon)];
    spriteBatch.Draw(*texture, Sized({x - 8, y - 5}, mark), mark, White);

    // The first frame shows the box, its figures and the corner mark. A weapon's mod lines come
    // with frame 1, and the name and description with frame 2.
    if (_currentTooltipFrame >= 1) {
        if (_currentTooltipFrame >= 2) {
            font->DrawString(spriteBatch, name, Vector2(float(x), float(y)), ink(3), Vector2(titleBound, 0),
                             TextAlignment::Left, -1, 0, 1);
            const size_t rarity = size_t(std::clamp(int(settings.GetItemRarity(_type)), 0, 2));
            const Rectangle rare = tips[8 + rarity];
            int rx = x + titleTextWidth / 2 - rare.Width / 2;
            // The mark is centred on the name, but beside a short name it would hang over the
            // box's left side. A name 10 wide with a mark 20 wide gives x - 5, which becomes x +
            // 4.
            if (rx <= x - 4) rx = x + 4;
            // The marks stand on the box's top edge, a row clear of the name's capitals they would cut into.
            spriteBatch.Draw(*texture, Sized({rx, y - 6}, rare), rare, White);
            if (recycleShown) {
                const Rectangle r = atlas.DropRecycleIcon();
                spriteBatch.Draw(*texture, Sized({x + titleTextWidth + 2, y + 4}, r), r, White);
            }
        }
        // Moves on even while the name is still hidden, so the mod lines already stand below the
        // space kept for it.
        y += int(titleSize.Y);
        if (IsItem() && _currentTooltipFrame >= 2) {
            font->DrawString(spriteBatch, words.GetDropDesc(_type), Vector2(float(x), float(y)), ink(4),
                             Vector2(float(TooltipBound), 0), TextAlignment::Left, -1, 0, 1);
        }
        if (IsWeapon()) {
            y += 2;
            const Rectangle frame = atlas.WeaponModBorders()[size_t(step.ModStep)];
            std::vector<std::pair<PlayerWeaponMod, Point>> pictures;
            // Texts are painted at once but mod pictures are put aside, so they come on top of all
            // the lines. The empty slot's picture is painted directly, as it is the only line
            // there.
            for (const auto& [mod, text] : lines) {
                const Point at(x - 2, y - 3);
                font->DrawString(spriteBatch, *text, Vector2(float(x + border), float(y)), ink(5),
                                 Vector2(modBound, 0), TextAlignment::Left, -1, 0, 1);
                if (mod == PlayerWeaponMod::None) {
                    const Rectangle none = atlas.WeaponModFrames()[0][size_t(step.ModStep)];
                    spriteBatch.Draw(*texture, Sized(at, none), none, White);
                    spriteBatch.Draw(*texture, Sized(at, frame), frame, colour(6));
                } else {
                    pictures.emplace_back(mod, at);
                }
                // Uses the same bound as the measuring pass, so a wrapped text moves the next line
                // down by the height the box was sized for.
                y += int(font->MeasureString(*text, Vector2(modBound, 0), 0, -1, false, 1).Y);
            }
            // The last slot's picture first, so the first slot's lies on top.
            for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
                const Rectangle picture = atlas.WeaponModFrames()[size_t(it->first)][size_t(step.ModStep)];
                spriteBatch.Draw(*texture, Sized(it->second, picture), picture, White);
                spriteBatch.Draw(*texture, Sized(it->second, frame), frame, colour(5));
            }
        }
    }

    // A drop on the floor has the prompt up to its right, an offer has it below, beyond the price
    // tag.
    Vector2 prompt = _position + scenePosition + (_state == DropState::Dropped ? Vector2(22, -12) : Vector2(0, 33));
    const int boxBottom = box.Y + box.Height;
    // Near the room's top the box is pushed down over the drop and would cover the prompt, which
    // then moves below it. With the box ending at 61 and the prompt at 28, the prompt goes to 67.
    // Where the box has its full distance above the drop, the prompt stays put.
    if (prompt.Y + 3 < float(boxBottom)) prompt.Y = float(boxBottom + 6);
    hud.DrawSlashPrompt(spriteBatch, int(prompt.X), int(prompt.Y));
}

}  // namespace qv
