// The options screen's drawing: a dark veil, the pre-drawn title, the tab strip, the panel frame, the current
// tab's rows, the scroll arrows, the prompts and the warnings. While it paints, it records what lies under the
// pointer; a click then acts on that record (SettingsManager::InputSelect).
#include <algorithm>
#include <array>

#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "platform/Graphics.h"
#include "screens/SettingsManager.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// At rest the panel starts at x = 90, which centres its 300 pixels on the 480 that the veil
// covers: (480 - 300) / 2 = 90.
constexpr int PanelWidth = 300;
constexpr int PanelBackingTop = 28;  // above the tallest title label
// Slot n starts at 78 + 16 * n, so slot 0 is at 78 and slot 3 at 126. A row is 15 high, one less
// than the step, which keeps the hit areas of two neighbouring rows apart.
constexpr int RowTop = 78, RowStep = 16, RowHeight = 15;

int RowY(int slot) { return RowTop + RowStep * slot; }
// A slot is a place on the screen, counted after scrolling: list row plus _indexOffset. Rows
// scrolled off the top have negative slots, so both ends need the test. DrawRows offers the whole
// tab and relies on this to drop what does not fit.
bool SlotShown(int slot) { return slot >= 0 && slot < SettingsManager::_maxItemPerScreen; }

// The labels lie in rows 32 pixels apart from line 1035, one row per language; Traditional Chinese was added
// after the others, further down.
int LabelRow(Language language) { return language == Language::CHT ? 23 : int(language); }

// Read at value - 1: a stored 1 shows "10%" and a stored 10 shows "100%". ValueText clamps to
// 1..15 to match the fifteen strings here, so a longer or shorter table needs that clamp changed
// with it.
const char* const Percentages[] = {"10%",  "20%",  "30%",  "40%",  "50%",  "60%",  "70%", "80%",
                                   "90%",  "100%", "110%", "120%", "130%", "140%", "150%"};

}  // namespace

// --- Text and sprites ----------------------------------------------------------------------------------------

const std::string& SettingsManager::Text(int key) const {
    // The result is a reference, so the fallback must outlive the call; a static empty string
    // does. Without a string table texts come back empty, and DrawText then paints nothing.
    static const std::string empty;
    if (!_links.Strings) return empty;
    return (*_links.Strings)[SettingsString(key)];
}

// The measured width is cut down to whole pixels, and it is 0 without a font. The tabs, the values
// and the key caps are all laid out from this number, so positions follow the current language's
// words.
int SettingsManager::TextWidth(const std::string& text) const {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    return font ? int(font->MeasureString(text, Vector2(0, 0), 0, 0, false, 1).X) : 0;
}

// Quietly does nothing without a font or with an empty text, so callers pass on whatever LabelText
// or ValueText gave them. The wrap width goes to the font as the X of its size argument.
void SettingsManager::DrawText(SpriteBatch& spriteBatch, const std::string& text, int x, int y, Color color,
                               int wrap) const {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font || text.empty()) return;
    font->DrawString(spriteBatch, text, Vector2(float(x), float(y)), color, Vector2(float(wrap), 0),
                     TextAlignment::Left, -1, 0, 1);
}

// Sprites share one path that drops the call when the texture is missing or the source is empty.
// Callers therefore lay out and record the pointer's target in the same way whether or not the
// texture is there.
void SettingsManager::DrawSprite(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle source,
                                 Rectangle destination, Color color) const {
    if (texture && source.Width > 0 && source.Height > 0) spriteBatch.Draw(*texture, destination, source, color);
}

// The text is looked up anew at each call, so a language change shows at the next paint. An entry
// without a case gives an empty label.
std::string SettingsManager::LabelText(OptionEntry option) const {
    using K = SettingsString;
    switch (option) {
        case OptionEntry::Language: return Text(int(K::LANGUAGE));
        case OptionEntry::Screenshake: return Text(int(K::SCREENSHAKE));
        case OptionEntry::Vibration: return Text(int(K::VIBRATION));
        case OptionEntry::GameoverStats: return Text(int(K::GAMEOVERSTATS));
        case OptionEntry::ReplayIntro: return Text(int(K::REPLAY_INTRO));
        case OptionEntry::Timer: return Text(int(K::TIMER));
        case OptionEntry::Analytics: return Text(int(K::ANALYTICS));
        case OptionEntry::ChallengeToast: return Text(int(K::CHALLENGE_TOAST));
        case OptionEntry::Resolution: return Text(int(K::RESOLUTION));
        case OptionEntry::Fullscreen: return Text(int(K::FULLSCREEN));
        case OptionEntry::Framerate: return Text(int(K::FRAMERATE));
        case OptionEntry::PixelPerfect: return Text(int(K::PIXELPERFECT));
        case OptionEntry::Music: return Text(int(K::MUSIC));
        case OptionEntry::Sfx: return Text(int(K::SFX));
        case OptionEntry::MusicStyle: return Text(int(K::MUSIC_STYLE));
        case OptionEntry::HoldMap: return Text(int(K::HOLD_MAP));
        case OptionEntry::RightStick:
            // The wording follows the chosen button prompts, not the device in use, so the stick's
            // name agrees with the glyphs drawn in the rows below it.
            switch (_links.Preferences->ButtonPrompts()) {
                case ButtonPromptsType::PlayStation: return Text(int(K::RIGHT_STICK_PS));
                case ButtonPromptsType::Nintendo: return Text(int(K::RIGHT_STICK_NINTENDO));
                default: return Text(int(K::RIGHT_STICK_XBOX));
            }
        case OptionEntry::ButtonPrompts: return Text(int(K::PROMPTS));
        case OptionEntry::MouseAiming: return Text(int(K::MOUSE_AIM));
        case OptionEntry::Up: return Text(int(K::UP));
        case OptionEntry::Down: return Text(int(K::DOWN));
        case OptionEntry::Left: return Text(int(K::LEFT));
        case OptionEntry::Right: return Text(int(K::RIGHT));
        case OptionEntry::Jump: return Text(int(K::JUMP));
        case OptionEntry::Slash: return Text(int(K::SLASH));
        case OptionEntry::Smash: return Text(int(K::SMASH));
        case OptionEntry::Dash: return Text(int(K::DASH));
        case OptionEntry::Fire: return Text(int(K::SHOOT));
        case OptionEntry::BlockMove: return Text(int(K::BLOCKMOVE));
        case OptionEntry::Special: return Text(int(K::SUPER));
        case OptionEntry::Map: return Text(int(K::MAP));
        case OptionEntry::AutoButton: return Text(int(K::AUTOMASH));
        case OptionEntry::GameSpeed: return Text(int(K::SPEED));
        case OptionEntry::BulletsSpeed: return Text(int(K::BULLETS_SPEED));
        case OptionEntry::LowHealth: return Text(int(K::LOWHEALTH));
        case OptionEntry::HDFont: return Text(int(K::FONTTYPE));
        case OptionEntry::HPAssist: return Text(int(K::HP_REGEN));
        case OptionEntry::AdaptiveDifficulty: return Text(int(K::ADAPTIVE_DIFFICULTY));
        case OptionEntry::ReduceFlashes: return Text(int(K::FLASH_REDUCTION));
        default: return {};
    }
}

// Turns the stored preference into the word at the right of a row. Music and Sfx have no case
// because DrawOption paints them as a gauge; the key bindings have none because DrawMapping draws
// their glyph and cap.
std::string SettingsManager::ValueText(OptionEntry option) const {
    using K = SettingsString;
    const UserPreferences& p = *_links.Preferences;
    auto onOff = [&](bool v) { return Text(int(v ? K::ON : K::OFF)); };
    // The keys must stand in the numeric order of the enumeration's values, since the value is the
    // index. Out-of-range values are held at the ends: with three keys, -1 gives the first and 7
    // gives index 2, the last.
    auto pick = [&](auto value, std::initializer_list<K> keys) {
        const size_t i = std::min(size_t(std::max(int(value), 0)), keys.size() - 1);
        return Text(int(*(keys.begin() + i)));
    };
    // Clamped before the lookup so that a value outside the table cannot read past it: 0 shows as
    // "10%" and 20 as "150%".
    auto percent = [](int32_t v) { return std::string(Percentages[std::clamp(v, 1, 15) - 1]); };
    switch (option) {
        // The language's name is itself a string of the loaded table. It changes only once
        // ChangeValue has loaded the new language's strings, not when the preference is written.
        case OptionEntry::Language: return Text(int(K::LANGUAGE_NAME));
        case OptionEntry::Screenshake:
            // This state is neither on nor off and shows a fixed name, the same in each language.
            // It must be tested before onOff, which would report it as off.
            if (p.Screenshake() == ScreenShakeSettingType::Ruskfeld) return "Ruskfeld";
            return onOff(p.Screenshake() == ScreenShakeSettingType::Enabled);
        case OptionEntry::Vibration: return onOff(p.Vibration());
        case OptionEntry::GameoverStats: return onOff(p.GameoverStats());
        case OptionEntry::ReplayIntro: return pick(p.ReplayIntro(), {K::REPLAY_ALWAYS, K::REPLAY_ONCE, K::REPLAY_NEVER});
        case OptionEntry::Timer: return onOff(p.IngameTimer());
        case OptionEntry::Analytics: return onOff(p.Analytics());
        case OptionEntry::ChallengeToast: return onOff(p.ChallengeNotification());
        case OptionEntry::Resolution: {
            if (_compatibleResolutionName.empty()) return {};
            // Borderless ignores the chosen size and shows the catalogue's last one.
            // BuildResolutionCatalogue sorts by width, then height, so the last is the widest.
            if (p.Fullscreen() == FullscreenType::Borderless) return _compatibleResolutionName.back();
            // The index is held within the names: with four sizes, an index of 6 reads entry 3.
            // The empty list was ruled out above, so the upper bound is at least 0.
            const size_t i = size_t(std::clamp(_selectedResolution, 0, int(_compatibleResolutionName.size()) - 1));
            return _compatibleResolutionName[i];
        }
        case OptionEntry::Fullscreen:
            return pick(p.Fullscreen(), {K::FULLSCREEN_YES, K::FULLSCREEN_BORDERLESS, K::FULLSCREEN_NO});
        case OptionEntry::Framerate:
            return pick(p.Framerate(), {K::FRAMERATE_VSYNC, K::FRAMERATE_60FPS, K::FRAMERATE_75FPS, K::FRAMERATE_144FPS,
                                        K::FRAMERATE_165FPS, K::FRAMERATE_240FPS, K::FRAMERATE_UNCAPPED});
        case OptionEntry::PixelPerfect: return onOff(p.PixelPerfect());
        case OptionEntry::MusicStyle:
            return pick(p.MusicStyle(), {K::MUSIC_STYLE_DYNAMIC, K::MUSIC_STYLE_EXPLORATION, K::MUSIC_STYLE_COMBAT});
        case OptionEntry::HoldMap: return Text(int(p.HoldMap() ? K::HOLD_MAP_ON : K::HOLD_MAP_OFF));
        case OptionEntry::RightStick:
            return pick(p.RightStick(), {K::RIGHT_STICK_AIM_OFF, K::RIGHT_STICK_AIM_ONLY, K::RIGHT_STICK_AIM_SHOOT});
        case OptionEntry::ButtonPrompts: {
            static const std::array<std::string, 3> names{"PlayStation", "Xbox", "Nintendo"};
            return names[size_t(std::clamp(int(p.ButtonPrompts()), 0, 2))];
        }
        case OptionEntry::MouseAiming: return pick(p.MouseAiming(), {K::OFF, K::MOUSE_AIM_FIREONLY, K::MOUSE_AIM_FIRESLASH});
        case OptionEntry::AutoButton: return onOff(p.AutoRepeat());
        case OptionEntry::GameSpeed: return percent(p.GameSpeed());
        case OptionEntry::BulletsSpeed: return percent(p.BulletsSpeed());
        case OptionEntry::LowHealth: return onOff(p.LowHealth());
        case OptionEntry::HDFont: return Text(int(p.HDFont() ? K::FONTTYPE_HD : K::FONTTYPE_PIXEL));
        case OptionEntry::HPAssist: return pick(p.HPAssist(), {K::HP_REGEN_NONE, K::HP_REGEN_MORE, K::HP_REGEN_GODMODE});
        case OptionEntry::AdaptiveDifficulty: return onOff(p.AdaptiveDifficulty());
        case OptionEntry::ReduceFlashes: return onOff(p.ReduceFlashes());
        default: return {};
    }
}

// --- The whole screen ----------------------------------------------------------------------------------------

void SettingsManager::Draw(SpriteBatch& spriteBatch) {
    // Without a device, or with one that reports no position, pointer stays empty. The hover tests
    // then fail, and what is recorded below is only the reset values.
    const IInputHandler* device = _links.Device ? _links.Device() : nullptr;
    const std::optional<Point> pointer = device ? device->PointerPosition() : std::nullopt;
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(_textureId) : nullptr;
    const InterfaceAtlas& atlas = *_links.Atlas;
    // Everything but the veil hangs from this x, so a tab change shakes the whole panel. A bump to
    // the right gives 93, then 88, then 90; one to the left gives 87, then 92, then 90.
    const int x = _xBump + 90;

    DrawSprite(spriteBatch, texture, TextureManager::TitleWhitePixel(), {0, 0, 480, 270},
               TextureManager::BackgroundColor() * 0.85f);
    // The veil only dims what lies below; under the title, the tabs and the list a paused game's texts (a
    // conversation, a key chip) would still read through it and across our own words, so the panel is solid.
    const int panelBottom = 64 + atlas.FrameRectangles()[0].Height + 1;
    DrawSprite(spriteBatch, texture, TextureManager::TitleWhitePixel(),
               {x - 4, PanelBackingTop, PanelWidth + 10, panelBottom - PanelBackingTop}, TextureManager::BackgroundColor());
    const Language language = _links.Preferences->Language();
    // A language without an entry in the atlas gets no title; the check keeps the index inside the
    // table.
    if (size_t(language) < atlas.StaticText().size()) {
        const Rectangle label = atlas.StaticText()[size_t(language)][size_t(StaticTextType::Settings)];
        // A label may sit a few pixels down inside its 32-pixel row, and that offset is kept. For
        // a language in row 2 the row starts at 1035 + 64 = 1099, so a label at 1103 is drawn at
        // 45 + 4 = 49.
        const int y = 45 + label.Y - (1035 + 32 * LabelRow(language));
        // The word, not its picture, starts at the panel's edge.
        const int left = x - (atlas.LabelInk(language, StaticTextType::Settings).X - label.X);
        DrawSprite(spriteBatch, texture, label, {left, y, label.Width, label.Height}, _selectedColor);
    }
    const auto& frame = atlas.FrameRectangles();
    const Rectangle left = frame[0], middle = frame[1], right = frame[2];
    DrawSprite(spriteBatch, texture, left, {x - 2, 64, left.Width, left.Height}, _selectedColor);
    DrawSprite(spriteBatch, texture, right, {x + 302 - right.Width, 64, right.Width, right.Height}, _selectedColor);
    // The middle overlaps each end by one pixel so that no seam shows. The left part ends at x - 2
    // + left.Width and the middle starts one before that; the middle ends at x + 303 -
    // right.Width, one past the start of the right part.
    DrawSprite(spriteBatch, texture, middle, {x + left.Width - 3, 64, 306 - left.Width - right.Width, middle.Height},
               _selectedColor);
    DrawSprite(spriteBatch, texture, _iconRectangle, {x - 18, 93, _iconRectangle.Width, _iconRectangle.Height},
               _selectedColor);
    // Records the tab under the pointer in _mouseHighlightedTab, which InputSelect and Update read
    // later.
    DrawTabs(spriteBatch, texture, x, pointer);
    // Must come before DrawRows. It clears _mouseDirectionHighlight, and the rows and scroll
    // arrows then write their own hits into it; the other way round, those hits would be lost.
    DrawPrompts(spriteBatch, x, 67 + left.Height, pointer);
    // The first step of a bump shows the panel alone.
    if (_xBump == -3 || _xBump == 3) return;
    // On the first bump step the return above skips this, so no row takes the pointer then. Update
    // likewise holds the bar's animation until that step is over.
    DrawRows(spriteBatch, texture, x, pointer);
    // Stored after the rows are drawn, because TakePointer compares the present position with this
    // one. Stored any earlier, the two would be equal and hovering could no longer move the
    // selection.
    if (pointer) _prevMousePointer = *pointer;
}

void SettingsManager::DrawPrompts(SpriteBatch& spriteBatch, int x, int promptY, std::optional<Point> pointer) {
    using K = SettingsString;
    // Cleared at each paint, even when there is no UI to draw with, so that a click cannot act on
    // a prompt or arrow the pointer has left.
    _mouseDirectionHighlight = MouseDirectionHighlight::None;
    if (!_links.UI) return;
    const MenuPromptProperty back =
        _links.UI->DrawStandardMenuPrompt(spriteBatch, x + PanelWidth, promptY, ActionPromptType::Cancel, Text(int(K::BACK)), pointer);
    if (back.IsMouseSelected) _mouseDirectionHighlight = MouseDirectionHighlight::Cancel;
    // The next prompt ends three pixels before Back: with x = 90 and a Back prompt 40 wide, that
    // is 390 - 40 - 3 = 347. Apply and Reset can share this place, as they belong to different
    // tabs.
    const int nextEnd = x + PanelWidth - back.Width - 3;
    int resetWidth = 0;
    // Apply is offered only while a graphics change is pending. ApplyGraphicsChanges clears that
    // flag, and the prompt goes with it at the next paint.
    if (_selectedTab == OptionTab::Video && _links.Preferences->HasGraphicsChanged()) {
        const MenuPromptProperty apply =
            _links.UI->DrawStandardMenuPrompt(spriteBatch, nextEnd, promptY, ActionPromptType::Select, Text(int(K::APPLY)), pointer);
        if (apply.IsMouseSelected) _mouseDirectionHighlight = MouseDirectionHighlight::Select;
    }
    if (_selectedTab == OptionTab::Controls) {
        const MenuPromptProperty reset =
            _links.UI->DrawStandardMenuPrompt(spriteBatch, nextEnd, promptY, ActionPromptType::Option, Text(int(K::RESET)), pointer);
        if (reset.IsMouseSelected) _mouseDirectionHighlight = MouseDirectionHighlight::Option;
        // Only Reset narrows the room for a warning, so only its width is passed on; on the other
        // tabs it stays 0.
        resetWidth = reset.Width;
    }
    DrawWarnings(spriteBatch, x, promptY, back.Width, resetWidth);
}

void SettingsManager::DrawWarnings(SpriteBatch& spriteBatch, int x, int promptY, int backWidth, int resetWidth) {
    using K = SettingsString;
    const UserPreferences& p = *_links.Preferences;
    // The text turns white while the blink timer runs and then falls back to the dim colour.
    // Update counts the timer down.
    const Color color = _currentTextBlinkTime > 0 ? Color::White() : _notSelectedColor;
    const OptionEntry s = _selectedOption;
    // This warning belongs to the Controls tab as a whole and shows whichever row is selected. The
    // test below sends it under the prompts once Back and Reset together exceed 144 pixels: 60 +
    // 90 leaves 300 - 6 - 150 = 144, less than the 150 it needs.
    if (_selectedTab == OptionTab::Controls && p.RightStick() != RightStickType::Disabled) {
        // Below the prompts, and wider, when they leave too little room beside them.
        if (PanelWidth - backWidth - 3 - resetWidth - 3 < 150)
            DrawText(spriteBatch, Text(int(K::RIGHT_STICK_WARNING)), x, promptY + 14, color, 300);
        else
            DrawText(spriteBatch, Text(int(K::RIGHT_STICK_WARNING)), x, promptY, color, 150);
        return;
    }
    // Stays -1 when nothing is to be said. The warnings from here on need both their row selected
    // and the setting at a value that calls for one, so at most one text competes for the space.
    int warning = -1;
    if (_selectedTab == OptionTab::Accessibility) {
        if (p.AdaptiveDifficulty() && s == OptionEntry::AdaptiveDifficulty) warning = int(K::ADAPTIVE_DIFFICULTY_WARNING);
        else if (p.ReduceFlashes() && s == OptionEntry::ReduceFlashes) warning = int(K::FLASH_REDUCTION_WARNING);
        else if (p.HPAssist() == HPAssistType::Invulnerability && s == OptionEntry::HPAssist) warning = int(K::HP_REGEN_WARNING);
    } else if (_selectedTab == OptionTab::Game && s == OptionEntry::ReplayIntro && p.ReplayIntro() != ReplayIntroType::Never &&
               _links.HasRunStateWithoutOption && _links.HasRunStateWithoutOption()) {
        // The question about run states comes last in the condition, so it is asked only while
        // this row is selected and replaying is not set to Never.
        warning = int(K::REPLAY_INTRO_WARNING);
    }
    if (warning >= 0) DrawText(spriteBatch, Text(warning), x, promptY, color, 150);
}

void SettingsManager::DrawRows(SpriteBatch& spriteBatch, const Texture2D* texture, int x, std::optional<Point> pointer) {
    // Walks the enumeration from first to last, so the entries of a range must be consecutive and
    // in display order. _indexOffset is 0 or negative: at -3, list row 5 lands in slot 2 and rows
    // 0 to 2 are dropped.
    auto options = [&](OptionEntry first, OptionEntry last, int firstRow) {
        for (int e = int(first), row = firstRow; e <= int(last); ++e, ++row)
            DrawOption(spriteBatch, texture, x, PanelWidth, row + _indexOffset, OptionEntry(e), pointer);
    };
    switch (_selectedTab) {
        case OptionTab::Game: {
            // Written out rather than given as a range, because Analytics has no row here. An
            // entry added to this tab must be added to this list as well as to TabRanges.
            const std::array<OptionEntry, 7> rows{OptionEntry::Language, OptionEntry::Screenshake, OptionEntry::Vibration,
                                                  OptionEntry::GameoverStats, OptionEntry::ReplayIntro, OptionEntry::Timer,
                                                  OptionEntry::ChallengeToast};
            for (size_t r = 0; r < rows.size(); ++r)
                DrawOption(spriteBatch, texture, x, PanelWidth, int(r) + _indexOffset, rows[r], pointer);
            break;
        }
        case OptionTab::Video: options(OptionEntry::Resolution, OptionEntry::PixelPerfect, 0); break;
        case OptionTab::Audio: options(OptionEntry::Music, OptionEntry::MusicStyle, 0); break;
        case OptionTab::Controls: {
            // Drawn before the rows. Where an arrow's enlarged hit area meets a row, the selected
            // row under the pointer overwrites the arrow's direction with Left or Right.
            DrawScrollArrows(spriteBatch, texture, x, pointer);
            // The four preferences fill list rows 0 to 3, the line below takes row 4 and the
            // actions start at row 5. ControlsRow computes the same rows for scrolling, so the two
            // must change together.
            options(OptionEntry::HoldMap, OptionEntry::MouseAiming, 0);
            if (_indexOffset + 4 >= 1)
                DrawSprite(spriteBatch, texture, TextureManager::TitleWhitePixel(),
                           {x + 18, 85 + RowStep * (_indexOffset + 4), 265, 1}, _selectedColor);
            // Row 5 leaves room for the separator. The twelve actions end at list row 16, which
            // sits in slot 6 when the list is scrolled by -10.
            for (int e = int(OptionEntry::Up), row = 5; e <= int(OptionEntry::Map); ++e, ++row)
                DrawMapping(spriteBatch, texture, x, PanelWidth, row + _indexOffset, OptionEntry(e), pointer);
            break;
        }
        case OptionTab::Accessibility:
            DrawScrollArrows(spriteBatch, texture, x, pointer);
            options(OptionEntry::AutoButton, OptionEntry::ReduceFlashes, 0);
            break;
        default: break;
    }
}

void SettingsManager::DrawScrollArrows(SpriteBatch& spriteBatch, const Texture2D* texture, int x,
                                       std::optional<Point> pointer) {
    const auto& arrows = _links.Atlas->ArrowRectangles();
    // The Accessibility list knows just two offsets, 0 and -1, so rows remain below only at 0. The
    // Controls list can go down to -10, where its last row, 16, has reached slot 6.
    const bool rowsBelow = _selectedTab == OptionTab::Accessibility ? _indexOffset >= 0 : _indexOffset > -10;
    struct Arrow {
        Rectangle Source;
        int Y;
        bool Active;
        MouseDirectionHighlight Direction;
    };
    const std::array<Arrow, 2> both{{{arrows[2], 71, _indexOffset < 0, MouseDirectionHighlight::Up},
                                     {arrows[3], 191, rowsBelow, MouseDirectionHighlight::Down}}};
    for (const Arrow& a : both) {
        const Rectangle place(x + (PanelWidth - a.Source.Width) / 2, a.Y, a.Source.Width, a.Source.Height);
        // The hit area is larger than the picture by 6 pixels at each side and by 2 above and
        // below, to make a small arrow easier to meet.
        const Rectangle hit(place.X - 6, place.Y - 2, place.Width + 12, place.Height + 4);
        Color color = a.Active ? _selectedColor : _notSelectedColor;
        // An arrow at its end of the list is drawn dim but still takes the pointer. The click then
        // runs through MoveSelection, whose clamp holds the selection within the tab.
        if (pointer && hit.Contains(*pointer)) {
            _mouseDirectionHighlight = a.Direction;
            color = Color::White();
        }
        DrawSprite(spriteBatch, texture, a.Source, place, color);
    }
}

void SettingsManager::DrawTabs(SpriteBatch& spriteBatch, const Texture2D* texture, int startX,
                               std::optional<Point> pointer) {
    using K = SettingsString;
    // Forgotten at each paint and found again below; otherwise a click anywhere would still switch
    // to the tab the pointer last touched.
    _mouseHighlightedTab = OptionTab::None;
    const IInputHandler* device = _links.Device ? _links.Device() : nullptr;
    // Set 3 is used unless a gamepad is the leading device; then the chosen button prompts pick
    // one of sets 0 to 2.
    size_t style = 3;
    if (device && device->HandlerPriority() == InputHandlerTypes::GamePad)
        style = size_t(std::clamp(int(_links.Preferences->ButtonPrompts()), 0, 2));
    // Index 0 holds the prompt for the right side and index 1 the one for the left, the reverse of
    // the order they are drawn in.
    const Rectangle tabRight = _tabPromptRectangles[style][0], tabLeft = _tabPromptRectangles[style][1];
    DrawSprite(spriteBatch, texture, tabLeft, {startX - tabLeft.Width - 3, 50, tabLeft.Width, tabLeft.Height}, _selectedColor);
    const std::array<std::pair<OptionTab, K>, 5> tabs{{{OptionTab::Game, K::GAME},
                                                       {OptionTab::Video, K::VIDEO},
                                                       {OptionTab::Audio, K::AUDIO},
                                                       {OptionTab::Controls, K::CONTROLS},
                                                       {OptionTab::Accessibility, K::ACCESSIBILITY}}};
    // x is where the next piece starts, lastEnd where the last title ended. Titles and slashes
    // have two pixels between them: a title 30 wide at 90 puts the slash at 122, and if that is 4
    // wide the next title starts at 128.
    int x = startX, lastEnd = startX;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (i > 0) {
            DrawText(spriteBatch, "/", x, 47, _notSelectedColor);
            x += TextWidth("/") + 2;
        }
        const std::string& title = Text(int(tabs[i].second));
        const int w = TextWidth(title);
        Color color = tabs[i].first == _selectedTab ? _selectedColor : _notSelectedColor;
        // The area is measured from the same width the title is drawn with, so it follows the
        // language. The slashes and gaps between the titles belong to no tab.
        if (pointer && Rectangle(x, 47, w, 14).Contains(*pointer)) {
            _mouseHighlightedTab = tabs[i].first;
            color = Color::White();
        }
        DrawText(spriteBatch, title, x, 47, color);
        lastEnd = x + w;
        x += w + 2;
    }
    DrawSprite(spriteBatch, texture, tabRight, {lastEnd + 2, 50, tabRight.Width, tabRight.Height}, _selectedColor);
}

// --- Rows ------------------------------------------------------------------------------------------------------

bool SettingsManager::TakePointer(int startX, int width, int y, OptionEntry option, std::optional<Point> pointer) {
    // The result says whether the pointer is on the row, moved or not. DrawOption needs that even
    // for a resting pointer, to know which side of the value a click would mean.
    if (!pointer || !Rectangle(startX, y, width, RowHeight).Contains(*pointer)) return false;
    // Only a pointer that has moved may take the selection. Otherwise one left lying on a row
    // would pull the selection back after each press of a key or a pad button.
    const bool moved = pointer->X != _prevMousePointer.X || pointer->Y != _prevMousePointer.Y;
    // During a capture the selection must stay put, since UpdateCapture writes the new binding to
    // whichever entry is selected when the press arrives.
    if (moved && !_isWaitingForRemapInput && _selectedOption != option) {
        _selectedOption = option;
        Flash();
    }
    return true;
}

void SettingsManager::DrawHighlightBar(SpriteBatch& spriteBatch, const Texture2D* texture, int x, int width, int y) const {
    // Frame 1 shows no bar at all, and frame 0 is the resting state. Update starts at 1 when the
    // selection changes and goes on through 2 and 3 to 0.
    if (_currentHighlightFrame == 1) return;
    const auto& bar = _links.Atlas->HighlightRectangles();
    int barX = x, barWidth = width, h = bar[0].Height, shift = 0;
    // A selection change shows a wide flat bar, then a narrow tall one, then the resting bar.
    if (_currentHighlightFrame == 2) barX -= 4, barWidth += 8, h -= 4, shift = 2;
    // The shift keeps the bar centred on its row: two pixels more height start one higher, just as
    // the flat bar above loses four and starts two lower.
    if (_currentHighlightFrame == 3) barX += 1, barWidth -= 2, h += 2, shift = -1;
    // The middle begins one pixel inside the left end to hide the seam. For a bar at x = 90 and
    // 300 wide, the ends start at 97 and 379.
    const int leftX = barX + 7, rightX = barX + barWidth - 11, middleX = barX + 6 + bar[0].Width;
    // An accented capital's accent stands on the line's top row: the bar starts a row above it, so that the accent
    // keeps plate above it and does not read as a notch in the bar's edge.
    const int top = y - 1 + shift;
    DrawSprite(spriteBatch, texture, bar[0], {leftX, top, bar[0].Width, h}, Color::White());
    DrawSprite(spriteBatch, texture, bar[2], {rightX, top, bar[2].Width, h}, Color::White());
    // Held at 0 so that a bar too narrow for its ends gives no negative width.
    DrawSprite(spriteBatch, texture, bar[1], {middleX, top, std::max(0, rightX - middleX), h}, Color::White());
}

void SettingsManager::DrawOption(SpriteBatch& spriteBatch, const Texture2D* texture, int startX, int width, int index,
                                 OptionEntry option, std::optional<Point> pointer) {
    // Comes first because a row outside the list must neither be drawn nor take the pointer.
    if (!SlotShown(index)) return;
    const int y = RowY(index);
    const bool hovered = TakePointer(startX, width, y, option, pointer);
    // Read after TakePointer, so a row the pointer has just entered is already drawn as the
    // selected one in this paint.
    const bool selected = option == _selectedOption;
    Color c = _selectedColor;
    // While the bar is changing, the selected row's text is transparent, and so are its arrows. It
    // returns in the highlight colour once the bar rests.
    if (selected) c = _currentHighlightFrame != 0 ? Color::Transparent() : _highlightColor;
    if (selected) DrawHighlightBar(spriteBatch, texture, startX, width, y);
    DrawText(spriteBatch, LabelText(option), startX + 18, y, c);
    int v = 0;
    if (option == OptionEntry::Music || option == OptionEntry::Sfx) {
        const int volume = option == OptionEntry::Music ? _links.Preferences->MusicVolume() : _links.Preferences->SfxVolume();
        // The gauge's width, ten segments and nine gaps of one pixel. The fixed step of 5 below
        // fits segments 4 wide: 10 * 4 + 9 = 49, and the last one starts at 45 and ends at 49.
        v = 10 * _gaugeRectangles[0].Width + 9;
        for (int s = 0; s < 10; ++s) {
            // A volume of 7 fills segments 0 to 6 and leaves 7 to 9 empty; 0 fills none.
            const Rectangle source = _gaugeRectangles[s < volume ? 0 : 1];
            const Color segment = selected ? c : (s < volume ? _selectedColor : _notSelectedColor);
            DrawSprite(spriteBatch, texture, source, {startX + width - v - 17 + 5 * s, y + 4, source.Width, source.Height},
                       segment);
        }
    } else {
        const std::string value = ValueText(option);
        // v is kept beyond the drawing: the left arrow and the split between a left and a right
        // click are both placed from the value's width.
        v = TextWidth(value);
        DrawText(spriteBatch, value, startX + width - v - 17, y, c);
    }
    // In borderless mode the size is not the player's to choose, so the row gets no arrows and
    // records no direction; a click on it then changes nothing.
    const bool borderless = option == OptionEntry::Resolution && _links.Preferences->Fullscreen() == FullscreenType::Borderless;
    if (!selected || borderless) return;
    const auto& arrows = _links.Atlas->ArrowRectangles();
    if (CanLeft())
        DrawSprite(spriteBatch, texture, arrows[0],
                   {startX + width - v - 20 - arrows[0].Width, y + 4, arrows[0].Width, arrows[0].Height}, c);
    if (CanRight())
        DrawSprite(spriteBatch, texture, arrows[1], {startX + width - 15, y + 4, arrows[1].Width, arrows[1].Height}, c);
    // Only the selected row records a side, since InputLeft and InputRight act on _selectedOption.
    // With x = 90 and a value 40 wide, the value spans 333 to 373 and the split is at 350, near
    // its middle; all of the row left of that, label included, counts as Left.
    if (hovered)
        _mouseDirectionHighlight = pointer->X > startX + width - 20 - v / 2 ? MouseDirectionHighlight::Right
                                                                           : MouseDirectionHighlight::Left;
}

void SettingsManager::DrawMapping(SpriteBatch& spriteBatch, const Texture2D* texture, int startX, int width, int index,
                                  OptionEntry option, std::optional<Point> pointer) {
    // Testing Input and the entry here is what allows the binding pointers below to be used
    // without a null check.
    if (!SlotShown(index) || !HasControlGlyph(option) || !_links.Input) return;
    const int y = RowY(index);
    // The result is not needed: a click on a binding row starts a capture for the selected entry,
    // whichever part of the row it hits.
    TakePointer(startX, width, y, option, pointer);
    const bool selected = option == _selectedOption;
    const bool capturing = selected && _isWaitingForRemapInput;
    Color label = _selectedColor, keyText = Color::White();
    if (selected) label = _highlightColor;
    if (selected && _currentHighlightFrame != 0) label = keyText = Color::Transparent();
    if (selected) DrawHighlightBar(spriteBatch, texture, startX, width, y);
    DrawText(spriteBatch, LabelText(option), startX + 18, y, label);

    // The right edge shared with the values of the other rows. Everything below is laid out
    // leftwards from it: pad glyph, dotted divider, key cap.
    const int R = startX + width - 17;
    // The glyph table has one glyph per pad button; a value past it (never from a checked file) shows Unknown.
    const auto& glyphs = _links.Atlas->ButtonPrompts()[size_t(std::clamp(int(_links.Preferences->ButtonPrompts()), 0, 2))];
    // While waiting for a press the old button is hidden behind the Unknown glyph, and the key's
    // name gives way to a question mark below.
    int button = capturing ? int(GamePadButton::Unknown) : int(GamepadBinding(option)->Button());
    if (button < 0 || button >= int(glyphs.size())) button = int(GamePadButton::Unknown);
    // The glyph's cell is 19 wide. These values stand if the table has no picture to draw, so that
    // the divider and the cap still find their places.
    int glyphX = R - 19;
    int w = 19;
    if (button < int(glyphs.size())) {
        const Rectangle g = glyphs[size_t(button)];
        w = g.Width;
        // Centres a narrower glyph in the cell: one 13 wide with R = 373 starts at 373 - 13 - 3 =
        // 357.
        glyphX = R - w - (19 - w) / 2;
        DrawSprite(spriteBatch, texture, g, {glyphX, 79 + RowStep * index, g.Width, g.Height},
                   IsDoubleBindedGamepad(option) ? _errorColor : label);
    }
    // Undoes the centring, with w % 2 making up for the halved remainder, so the divider is at R -
    // 32 for each glyph width up to 19. With R = 373, widths 13, 16 and 19 all give 341, and the
    // dots line up from row to row.
    const int D = glyphX - (19 - w) / 2 + (w % 2) - 14;
    if (selected)
        for (int d = 0; d < 5; ++d)
            DrawSprite(spriteBatch, texture, TextureManager::TitleWhitePixel(), {D, 81 + RowStep * index + 2 * d, 1, 1}, label);

    const std::string name = capturing ? std::string("?") : KeyboardBinding(option)->Name;
    const int t = TextWidth(name);
    const int E = D - 13;
    const auto& cap = _links.Atlas->KeyboardGenericPrompt();
    const Color capColor = IsDoubleBindedKeyboard(option) ? _errorColor : label;
    const int capY = 79 + RowStep * index;
    DrawSprite(spriteBatch, texture, cap[2], {E - cap[2].Width, capY, cap[2].Width, cap[2].Height}, capColor);
    // The cap's middle stretches with the name and overlaps the right end by one pixel. The left
    // end is placed with twice its own width, so the layout counts on both ends being equally
    // wide: with E = 328, ends of 4 and a name of 10, the parts start at 311, 314 and 324.
    DrawSprite(spriteBatch, texture, cap[1], {E - cap[2].Width - t, capY, t + 1, cap[1].Height}, capColor);
    DrawSprite(spriteBatch, texture, cap[0], {E - 2 * cap[0].Width - t + 1, capY, cap[0].Width, cap[0].Height}, capColor);
    // Light text on the dark cap of the selected row; on the others, dark text on the light caps and white on the
    // red cap of a key bound twice, which the dark ink would not read on.
    DrawText(spriteBatch, name, E - cap[2].Width - t + 1,
             UIManager::KeyCapNameTop(_links.Font ? _links.Font() : nullptr, name, capY),
             selected ? keyText : ReadableInk(capColor));
}

}  // namespace qv
