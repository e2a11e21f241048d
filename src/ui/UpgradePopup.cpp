// The upgrade choice pop-up: the icons arrive from the top centre, spread into a row and circle on small
// orbits; the selected one is framed by arrows and described underneath. The offer and the selection are the
// world's; the timers and the animation are kept here.
#include <algorithm>
#include <cmath>

#include "app/EasingHelper.h"
#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/Vector2Extensions.h"
#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// Positions in the pop-up are in pixels of this canvas, whose horizontal centre is 240.
constexpr int CanvasWidth = 480, CanvasHeight = 270;
constexpr float TwoPi = 6.2831855f;
// Where the top-left corner of an icon's box starts its flight, not the centre of the icon.
constexpr Vector2 ArrivalPoint{240, 71};
// The first two describe where the banner art's baselines lie in the texture, one row per
// language; the last is where that baseline lands on the canvas.
constexpr int BannerBaseline = 1035, BannerRowPitch = 32, ChineseTraditionalRow = 23, BannerBottom = 48;
constexpr int NameTop = 190, NameBoxBottom = 203;  // the chosen blessing's name line and the bottom of its box

// Upgrades are flags; the bit's number is what picks the icon, the strings and the cursed range.
int BitOf(UpgradeType upgrade) { return MathHelper::HighestBitLong(uint64_t(upgrade)); }

}  // namespace

// The offer ends at the first None, so {A, B, None, C} counts 2 and C is ignored. Without a None
// the whole span counts, and an empty span gives 0.
int UIManager::OfferCount(std::span<const UpgradeType> upgrades) {
    const auto end = std::find(upgrades.begin(), upgrades.end(), UpgradeType::None);
    return int(end - upgrades.begin());
}

// Restarts the arrival animation. With reroll set, the backdrop, banner and prompts stay at full
// strength while the icons arrive anew. The selection is left alone; SetSelectedUpgrade changes
// that.
void UIManager::PopUpgradeUI(bool reroll) {
    _upgradeUIReroll = reroll;
    _currentUpgradeUIFadeInTime = 0;
    Randomizer& random = _links.Random ? *_links.Random : Randomizer::Instance();
    // Two draws per slot, offered or not, in this order: the game's one source makes the order matter.
    for (size_t i = 0; i < _upgradeYOffsets.size(); ++i) {
        _upgradeYOffsets[i] = -30 + random.Next(61);
        // A radius of 3 pixels at a random angle, so that the icons do not circle in step. Later
        // updates just rotate this vector, which keeps its length.
        _upgradeOrbits[i] = Vector2Extensions::Rotate(Vector2(3, 0), random.NextFloat() * TwoPi);
    }
}

// The choice itself is stored in the world; resetting the frame and its timer makes the newly
// chosen icon play its highlight from the start.
void UIManager::SetSelectedUpgrade(int upgrade) {
    if (_links.World) _links.World->SetSelectedUpgrade(upgrade);
    _currentSelectedUpgradeFrame = 0;
    _currentSelectedUpgradeFrameTime = 0;
}

// Returns the icon's column: the selected one shows 1 and then 2 as its highlight advances, the
// others show 1 while spreading and 0 once at rest.
int UIManager::UpgradeChoiceFrame(int i, int selected) const {
    if (i == selected) return _currentSelectedUpgradeFrame + 1;
    const float q = std::clamp((_currentUpgradeUIFadeInTime - _upgradeUIFadeInTime) / _upgradeUISpreadTime, 0.0f, 1.0f);
    return q < 1 ? 1 : 0;
}

// Used for both drawing and pointer tests, so the clickable box follows the moving icon. The row
// is centred on the canvas: with three offers, icon 1 has xc = (480 - 2 * pitch) / 2 + pitch =
// 240, whatever the pitch.
Rectangle UIManager::UpgradeChoiceBox(int i, int k) const {
    const int xc = (CanvasWidth - (k - 1) * UpgradePitch) / 2 + UpgradePitch * i;
    // Clamped so that an index outside the offer cannot read past the per-slot arrays.
    const size_t slot = size_t(std::clamp(i, 0, int(_upgradeYOffsets.size()) - 1));
    const Vector2 orbit = _upgradeOrbits[slot];
    const int w = UpgradeIconSize, h = UpgradeIconSize;
    int x = xc + int(orbit.X) - w / 2;
    int y = UpgradeRowY + _upgradeYOffsets[slot] + int(orbit.Y) - h / 2;
    const float q = std::clamp((_currentUpgradeUIFadeInTime - _upgradeUIFadeInTime) / _upgradeUISpreadTime, 0.0f, 1.0f);
    // The flight runs from the arrival point to the resting place. Orbits do not turn until the
    // spread is over, so the target holds still meanwhile; at q = 1 the easing is skipped and the
    // exact resting place is used.
    if (q < 1) {
        x = int(EasingHelper::Circ::Out(q, ArrivalPoint.X, float(x) - ArrivalPoint.X, 1));
        y = int(EasingHelper::Circ::Out(q, ArrivalPoint.Y, float(y) - ArrivalPoint.Y, 1));
    }
    return {x, y, w, h};
}

void UIManager::UpdateUpgradeUI(float dt, std::span<const UpgradeType> upgrades) {
    float& t = _currentUpgradeUIFadeInTime;
    // The clock runs through fade-in and spread and then stops; from then on the frame time turns
    // the orbits instead.
    if (t < _upgradeUIFadeInTime + _upgradeUISpreadTime) {
        const float next = t + dt;
        // Sounds on the one update that crosses the end of the fade. If the fade lasted 0.5, a
        // step from 0.49 to 0.51 would play it and the next step would not.
        if (t < _upgradeUIFadeInTime && next >= _upgradeUIFadeInTime) Sound(SoundEvent::AltarMenuAppear);
        t = next;
    } else {
        for (Vector2& orbit : _upgradeOrbits) orbit = Vector2Extensions::Rotate(orbit, dt * _upgradeOrbitSpeed);
    }
    // A single step from 0 to 1, which then holds until the selection changes.
    if (_currentSelectedUpgradeFrame < 1) {
        _currentSelectedUpgradeFrameTime += dt;
        if (_currentSelectedUpgradeFrameTime >= _selectedUpgradeFrameTime) {
            _currentSelectedUpgradeFrameTime -= _selectedUpgradeFrameTime;
            _currentSelectedUpgradeFrame = 1;
        }
    }
    _currentCursedUpgradeAnimationFrameTime += dt;
    if (_currentCursedUpgradeAnimationFrameTime >= _cursedUpgradeAnimationFrameTime) {
        // Subtracting the frame time instead of zeroing keeps the remainder, so the loop's speed
        // does not drift with the frame rate.
        _currentCursedUpgradeAnimationFrameTime -= _cursedUpgradeAnimationFrameTime;
        _currentCursedUpgradeAnimationFrame = (_currentCursedUpgradeAnimationFrame + 1) % CursedUpgradeFrames;
    }
    // The pointer is ignored until the fade is complete, which is also when DrawUpgradeUI starts
    // showing the icons.
    if (std::clamp(t / _upgradeUIFadeInTime, 0.0f, 1.0f) < 1) return;

    // A pointer that has not moved never takes the selection back from the keys.
    const std::optional<Point> pointer = Pointer();
    const int selected = _links.World ? _links.World->SelectedUpgrade() : 0;
    // Capped to the slots that have an offset and an orbit, as in DrawUpgradeUI, so both lay out
    // the same row.
    const int k = std::min(OfferCount(upgrades), int(_upgradeYOffsets.size()));
    for (int i = 0; i < k && pointer; ++i) {
        // Skipping the selected icon keeps a pointer moving over it from restarting its highlight
        // and repeating the sound.
        if (*pointer == _prevMousePosition || i == selected) continue;
        if (!UpgradeChoiceBox(i, k).Contains(*pointer)) continue;
        SetSelectedUpgrade(i);
        Sound(SoundEvent::AltarMenuScroll);
    }
    // Stored after the loop, because the loop compares against the previous position; stored
    // earlier, the pointer would always seem still.
    if (pointer) _prevMousePosition = *pointer;
}

void UIManager::DrawUpgradeUI(SpriteBatch& sb, std::span<const UpgradeType> upgrades, int selectedUpgrade,
                              bool isUpgradeRoom) {
    // The links are optional, so a missing texture or font leaves out its part of the pop-up and
    // the rest is still drawn.
    const Texture2D* ui = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    const Texture2D* drops = _links.CommonTexture ? _links.CommonTexture(UpgradeIconTexture) : nullptr;
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    const float t = _currentUpgradeUIFadeInTime;
    const float a = std::clamp(t / _upgradeUIFadeInTime, 0.0f, 1.0f);
    // Two fades: a paces the icons, b the backdrop, banner and prompts. On a reroll b is 1 at once
    // while a still climbs from 0.
    const float b = _upgradeUIReroll ? 1.0f : a;
    const int k = std::min(OfferCount(upgrades), int(_upgradeYOffsets.size()));
    // The first offer decides the colour for the whole pop-up; testing k first keeps an empty
    // offer from being indexed.
    const bool cursed = k > 0 && BitOf(upgrades[0]) >= CursedUpgradeBit;
    const Color text = cursed ? _cursedTextColor : _upgradeTextColor;
    const bool tutorial = _links.State && _links.State->Tileset() == TutorialTileset;
    const Localization& strings = Localization::Instance();

    // One white pixel stretched over the canvas and tinted, at most 85% strong; halfway through
    // the fade it is at 0.425.
    if (ui) sb.Draw(*ui, Rectangle(0, 0, CanvasWidth, CanvasHeight), TextureManager::WhitePixel(),
                    TextureManager::BackgroundColor() * (0.85f * b));

    // In the tutorial a message and a proceed prompt replace the icons, banner and descriptions.
    // The message fades in over the time the icons would take to spread.
    if (tutorial) {
        if (a >= 1 && font) {
            const float s = std::clamp((t - _upgradeUIFadeInTime) / _upgradeUISpreadTime, 0.0f, 1.0f);
            const std::string& message = strings[DialogsString::Tutorial_Altar];
            const Vector2 bound(float(_upgradeDescriptionWidth), 0);
            const int h = int(font->MeasureString(message, bound, 0, 0, false, 1).Y);
            font->DrawString(sb, message, Vector2(102, float((CanvasHeight - h) / 2)), _upgradeTextColor * s, bound,
                             TextAlignment::Centered, -1, 0, 1);
        }
        if (b >= 1) DrawStandardMenuPrompt(sb, 408, 237, ActionPromptType::Select, strings[DialogsString::Intro_PROCEED], Pointer());
        return;
    }

    if (b >= 1) {
        if (const Texture2D* menus = _links.CommonTexture ? _links.CommonTexture(PromptTextureId) : nullptr;
            menus && _links.Atlas && _links.Preferences) {
            const Language language = _links.Preferences->Language();
            const int row = language == Language::CHT ? ChineseTraditionalRow : int(language);
            const Rectangle banner = _links.Atlas->StaticText()[size_t(language)][size_t(StaticTextType::Altar)];
            // The banner's height cancels out, leaving its baseline at 48. In row 0, art whose
            // bottom edge is at 1035 ends at y 48, and art reaching down to 1037 ends at 50, so
            // descenders hang below the line.
            const int y = BannerBottom - banner.Height + (banner.Y + banner.Height - (BannerBaseline + BannerRowPitch * row));
            sb.Draw(*menus, Vector2(float((CanvasWidth - banner.Width) / 2), float(y)), banner, text);
        }
        const std::string& heading =
            strings[isUpgradeRoom ? GameplayString::Upgrade_SELECTION : GameplayString::Upgrade_SELECTION_PERSIST];
        DrawText(sb, heading, Vector2(float((CanvasWidth - TextWidth(heading)) / 2), 53), text);
    }

    if (a >= 1 && drops) {
        for (int i = 0; i < k; ++i) {
            const Rectangle box = UpgradeChoiceBox(i, k);
            const int bit = std::clamp(BitOf(upgrades[size_t(i)]), 0, UpgradeBits - 1);
            // Drawn before the icon so that the animation lies behind it.
            if (cursed && i == selectedUpgrade)
                sb.Draw(*drops, Rectangle(box.X + 1, box.Y - 6, box.Width, box.Height),
                        CursedUpgradeAnimationRectangle(_currentCursedUpgradeAnimationFrame), Color::White());
            sb.Draw(*drops, box, UpgradeRectangle(bit, std::clamp(UpgradeChoiceFrame(i, selectedUpgrade), 0, 2)),
                    Color::White());
            if (i != selectedUpgrade) continue;
            // An arrow appears just on a side that has a neighbour: with three offers, the first
            // shows the right arrow alone, and a lone offer shows none.
            if (i > 0) sb.Draw(*drops, Vector2(float(box.X - 2), float(box.Y + 21)), _upgradeArrows[0], Color::White());
            if (i < k - 1)
                sb.Draw(*drops, Vector2(float(box.X + box.Width - 2), float(box.Y + 21)), _upgradeArrows[1], Color::White());
        }
    }

    if (b < 1) return;
    // The selection comes from the caller and may lie outside the offer; then the name and
    // description are left out.
    if (selectedUpgrade >= 0 && selectedUpgrade < k) {
        const int n = BitOf(upgrades[size_t(selectedUpgrade)]);
        // Names and descriptions alternate in the string table, so bit 5 reads entries 10 and 11.
        const std::string& name = strings[UpgradesString(2 * n)];
        const std::string& description = strings[UpgradesString(2 * n + 1)];
        const int w = TextWidth(name);
        // The box reaches a pixel above the line's top, so that capitals stand inside it, not on its edge.
        if (drops)
            sb.Draw(*drops, Rectangle(int(float(CanvasWidth - w - 8) / 2), NameTop - 1, w + 8, NameBoxBottom - (NameTop - 1)),
                    TextureManager::DropWhitePixel(), text);
        // Background colour on a box of the text colour. The box is 8 wider than the name: a width
        // of 60 puts the box at 206 and the name at 210, a margin of 4 on each side.
        DrawText(sb, name, Vector2(float((CanvasWidth - w) / 2), float(NameTop)), TextureManager::BackgroundColor());
        if (font)
            font->DrawString(sb, description, Vector2(102, 206), text, Vector2(float(_upgradeDescriptionWidth), 0),
                             TextAlignment::Centered, -1, 0, 1);
    }
    const std::optional<Point> pointer = Pointer();
    // Take stands centred under the blessing it takes, clear of the counters in the bottom-right corner.
    const std::string& take = strings[GameplayString::Upgrade_SELECT];
    // The x given is the prompt's right edge: a prompt 60 wide gets 270 and so spans 210 to 270,
    // centred on 240.
    DrawStandardMenuPrompt(sb, (CanvasWidth + MeasureStandardMenuPrompt(ActionPromptType::Select, take)) / 2, 240,
                           ActionPromptType::Select, take, pointer);
    // Cleared first, so that the flag stays false when the reroll prompt is not offered below.
    _isUpgradeRerollHighlighted = false;
    if (isUpgradeRoom && _links.State && _links.State->HasLetsRoll()) {
        const Vector2 shake = _links.Shaker ? (*_links.Shaker)[int(ScreenShakeType::LifeBar)] : Vector2(0, 0);
        const std::string& reroll = strings[GameplayString::Upgrade_REROLL];
        const int w = MeasureStandardMenuPrompt(ActionPromptType::Option, reroll);
        // Here too x is the right edge, so width plus 17 leaves a margin of 17 on the left. The
        // life bar's shake moves the prompt along with it.
        _isUpgradeRerollHighlighted = DrawStandardMenuPrompt(sb, int(float(w + 17) + shake.X), int(shake.Y + 240),
                                                             ActionPromptType::Option, reroll, pointer)
                                          .IsMouseSelected;
    }
}

}  // namespace qv
