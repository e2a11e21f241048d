/*
 * Holds the options screen's state and turns presses and clicks into changes of the selection, the
 * preferences and the key bindings. Up, down and the tab buttons move the selection and the scroll
 * offset, while left and right go through ChangeValue. A click goes through InputSelect, which
 * acts on the tab and direction recorded by the last paint. Update then notices what changed,
 * plays the sounds and runs the animations. While a capture waits for a new binding, the input
 * methods do nothing and Update only polls the device and the blink timer. Much of this is
 * arithmetic on enumerators, so their order matters.
 */
#include "screens/SettingsManager.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/QuillvaneGame.h"
#include "audio/SoundHelper.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr int ToInt(OptionEntry e) { return int(e); }
constexpr OptionEntry Entry(int value) { return OptionEntry(value); }

// Each tab's entries, first and last.
struct TabRange {
    OptionEntry First, Last;
};
// Indexed by the tab's number, so the lines must follow the order of OptionTab, with None first.
// Moving, scrolling and tab changes all take their limits from here.
constexpr std::array<TabRange, 6> TabRanges{{
    {OptionEntry::None, OptionEntry::None},
    {OptionEntry::Language, OptionEntry::ChallengeToast},
    {OptionEntry::Resolution, OptionEntry::PixelPerfect},
    {OptionEntry::Music, OptionEntry::MusicStyle},
    {OptionEntry::HoldMap, OptionEntry::Map},
    {OptionEntry::AutoButton, OptionEntry::ReduceFlashes},
}};

// None is refused by name because its own range, None to None, would otherwise accept the empty
// entry.
bool InTab(OptionTab tab, OptionEntry entry) {
    const TabRange& r = TabRanges[size_t(tab)];
    return tab != OptionTab::None && ToInt(entry) >= ToInt(r.First) && ToInt(entry) <= ToInt(r.Last);
}

// The Controls list holds a separator row between the preferences and the actions.
int ControlsRow(OptionEntry entry) {
    const int k = ToInt(entry) - ToInt(OptionEntry::HoldMap);
    return ToInt(entry) > ToInt(OptionEntry::MouseAiming) ? k + 1 : k;
}

bool IsBinding(OptionEntry entry) { return HasControlGlyph(entry); }

// Checks no range. The caller must stop at the ends first, or hand the result to a setter that
// holds it within them.
template <typename E> E Step(E value, int step) { return E(int(value) + step); }

}  // namespace

// Ties the screen to the game's shared objects. The callbacks fetch their object at each call, so
// a device or font that is replaced later is picked up without building the links again.
SettingsLinks SettingsLinks::Game() {
    SettingsLinks links;
    links.Preferences = &UserPreferences::Instance();
    links.Input = &InputManager::Instance();
    links.UI = &UIManager::Instance();
    links.Strings = &Localization::Instance();
    links.Atlas = &TextureManager::Instance();
    links.Device = [] { return InputManager::Instance().PlayerDevice(); };
    links.Play = [](SoundEvent evt) { SoundHelper::Instance().Play(evt); };
    links.LoadLanguage = [](Language language) { Localization::Instance().Load(language); };
    links.HasStrings = [](Language language) { return Localization::Instance().HasFile(language); };
    links.Font = [] { return static_cast<const BMFont*>(TextureManager::Instance().Font()); };
    links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
    links.HasRunStateWithoutOption = [] { return GameStates::Instance().HasRunStateWithoutOption(); };
    // Only raises a flag; this call does not itself change the display.
    links.ApplyGraphicsChanges = [] { QuillvaneGame::ShouldApplyGraphicsChanges = true; };
    return links;
}

SettingsManager& SettingsManager::Instance() {
    // Built at the first call, which also reads the preferences and the display's modes, so both
    // must be ready by then.
    static SettingsManager instance(SettingsLinks::Game());
    return instance;
}

// The catalogue reads the preferences through _links, so Preferences has to be set in the links
// passed in. The callbacks are checked before use and may be left empty.
SettingsManager::SettingsManager(SettingsLinks links) : _links(std::move(links)) { BuildResolutionCatalogue(); }

OptionEntry SettingsManager::FirstEntry(OptionTab tab) { return TabRanges[size_t(tab)].First; }

void SettingsManager::Play(SoundEvent evt) const {
    if (_links.Play) _links.Play(evt);
}

// Returns to the first entry of the first tab with the list unscrolled and no animation running.
// _previousSelectedOption is left alone, so if another entry was selected before, the next Update
// treats this as a change of selection.
void SettingsManager::Reset() {
    _selectedTab = OptionTab::Game;
    _selectedOption = OptionEntry::Language;
    _indexOffset = 0;
    _mouseHighlightedTab = OptionTab::None;
    _mouseDirectionHighlight = MouseDirectionHighlight::None;
    // Zero is the resting place. Any other value would shift the panel at the next paint, and 3 or
    // -3 would hide its rows too.
    _xBump = 0;
    _currentBumpFrameTime = 0;
    _currentHighlightFrameTime = 0;
    _currentHighlightFrame = 0;
}

// --- Moving ------------------------------------------------------------------------------------------------

void SettingsManager::InputUp() {
    if (!_isWaitingForRemapInput) MoveSelection(-1);
}

void SettingsManager::InputDown() {
    if (!_isWaitingForRemapInput) MoveSelection(+1);
}

// Moves by one entry, stops at the tab's ends and scrolls no further than needed to keep the entry
// in view. It plays no sound: Update does that for any change of selection, including one made by
// the pointer.
void SettingsManager::MoveSelection(int step) {
    // A selection that does not belong to the current tab is put on the tab's first entry, and the
    // press is used up by that.
    if (!InTab(_selectedTab, _selectedOption)) {
        _selectedOption = FirstEntry(_selectedTab);
        return;
    }
    const TabRange range = TabRanges[size_t(_selectedTab)];
    const OptionEntry before = _selectedOption;
    int s = ToInt(_selectedOption) + step;
    // Analytics is passed over in the direction of travel unless the build allows it. This comes
    // before the clamp, so that a skip past an end is still brought back.
    if (s == ToInt(OptionEntry::Analytics) && !CanAnalytics) s += step;
    s = std::clamp(s, ToInt(range.First), ToInt(range.Last));
    _selectedOption = Entry(s);
    // At an end the clamp gives the old entry back. The flashes below then stay away, so holding
    // the button there does not keep blinking the text.
    const bool arrived = _selectedOption != before;
    switch (_selectedTab) {
        case OptionTab::Game:
            if (arrived && _selectedOption == OptionEntry::ReplayIntro) Flash();
            break;
        case OptionTab::Controls: {
            const int k = ControlsRow(_selectedOption);
            // Scrolls just enough to put the entry in the top slot: row 5 at offset -6 would be
            // slot -1, so the offset becomes -5.
            if (step < 0 && k + _indexOffset < 0) _indexOffset = -k;
            // The same at the bottom: with seven rows to a screen, row 7 at offset 0 is out of
            // view, and 7 - 1 - 7 = -1 brings it into the last slot.
            if (step > 0 && k + _indexOffset >= _maxItemPerScreen) _indexOffset = _maxItemPerScreen - 1 - k;
            break;
        }
        case OptionTab::Accessibility:
            // This list needs only two positions, so it moves when the selection reaches its first
            // or last entry and stays where it is in between.
            if (step < 0 && _selectedOption == OptionEntry::AutoButton) _indexOffset = 0;
            if (step > 0 && _selectedOption == OptionEntry::ReduceFlashes) _indexOffset = -1;
            // These are the entries for which DrawWarnings may have a text to show.
            if (arrived && (_selectedOption == OptionEntry::HPAssist || _selectedOption == OptionEntry::AdaptiveDifficulty ||
                            _selectedOption == OptionEntry::ReduceFlashes))
                Flash();
            break;
        default: break;
    }
}

void SettingsManager::InputTabLeft() {
    if (_isWaitingForRemapInput) return;
    // Wraps from the first tab to the last. The direction is passed separately, because after a
    // wrap it cannot be told from the tabs' numbers.
    SelectTab(_selectedTab == OptionTab::Game ? OptionTab::Accessibility : Step(_selectedTab, -1), true);
}

void SettingsManager::InputTabRight() {
    if (_isWaitingForRemapInput) return;
    SelectTab(_selectedTab == OptionTab::Accessibility ? OptionTab::Game : Step(_selectedTab, +1), false);
}

void SettingsManager::SelectTab(OptionTab tab, bool leftwards) {
    // Choosing the open tab again changes nothing, so a click on it neither moves the selection
    // nor shakes the panel.
    if (tab == _selectedTab || tab == OptionTab::None) return;
    _selectedTab = tab;
    // The offset belongs to the old tab's list. Kept, it would push the new tab's first rows out
    // of view.
    _indexOffset = 0;
    _selectedOption = FirstEntry(tab);
    if (leftwards) BumpLeft();
    else BumpRight();
    Flash();
}

void SettingsManager::BumpLeft() {
    // The timer starts from zero so that the first step lasts its full time even when a new bump
    // interrupts an old one.
    _currentBumpFrameTime = 0;
    // Update takes the offset from -3 to 2 and then to 0. DrawRows is skipped while it is -3 or 3.
    _xBump = -3;
}

void SettingsManager::BumpRight() {
    _currentBumpFrameTime = 0;
    _xBump = 3;
}

// --- Values ------------------------------------------------------------------------------------------------

void SettingsManager::InputLeft() {
    if (!_isWaitingForRemapInput) ChangeValue(-1);
}

void SettingsManager::InputRight() {
    if (!_isWaitingForRemapInput) ChangeValue(+1);
}

// Applies one step, -1 or +1, to the selected entry. Whether a sound follows depends on the value
// having really changed, not on the press.
void SettingsManager::ChangeValue(int step) {
    UserPreferences& p = *_links.Preferences;
    const bool right = step > 0;
    // Left writes off and Right writes on: they are not toggles.
    auto flag = [&](bool current, auto setter) {
        (p.*setter)(right);
        // current was passed in before the setter ran, so it still holds the old value. Pressing
        // Right on a setting that is already on writes the same value and stays silent.
        if (current != right) Play(SoundEvent::UIScroll);
    };
    // Lists and ranges: the setter holds the value within its range.
    auto list = [&](auto current, auto setter, auto getter) {
        (p.*setter)(Step(current, step));
        // The value is read back after the setter has limited it. A step past the end comes back
        // equal to the old value and counts as no change, for the sound as well as for the callers
        // that flash.
        const bool changed = (p.*getter)() != current;
        if (changed) Play(SoundEvent::UIScroll);
        return changed;
    };
    switch (_selectedOption) {
        case OptionEntry::Vibration: flag(p.Vibration(), &UserPreferences::SetVibration); break;
        case OptionEntry::GameoverStats: flag(p.GameoverStats(), &UserPreferences::SetGameoverStats); break;
        case OptionEntry::Timer: flag(p.IngameTimer(), &UserPreferences::SetIngameTimer); break;
        case OptionEntry::Analytics: flag(p.Analytics(), &UserPreferences::SetAnalytics); break;
        case OptionEntry::ChallengeToast: flag(p.ChallengeNotification(), &UserPreferences::SetChallengeNotification); break;
        case OptionEntry::PixelPerfect: flag(p.PixelPerfect(), &UserPreferences::SetPixelPerfect); break;
        case OptionEntry::HoldMap: flag(p.HoldMap(), &UserPreferences::SetHoldMap); break;
        case OptionEntry::AutoButton: flag(p.AutoRepeat(), &UserPreferences::SetAutoRepeat); break;
        case OptionEntry::LowHealth: flag(p.LowHealth(), &UserPreferences::SetLowHealth); break;
        case OptionEntry::HDFont: flag(p.HDFont(), &UserPreferences::SetHDFont); break;
        case OptionEntry::AdaptiveDifficulty:
            // Must be asked before flag writes the preference; afterwards the setting is on in
            // either case and the change can no longer be seen.
            if (right && !p.AdaptiveDifficulty()) Flash();
            flag(p.AdaptiveDifficulty(), &UserPreferences::SetAdaptiveDifficulty);
            break;
        case OptionEntry::ReduceFlashes:
            if (right && !p.ReduceFlashes()) Flash();
            flag(p.ReduceFlashes(), &UserPreferences::SetReduceFlashes);
            break;
        case OptionEntry::Language: {
            const Language before = p.Language();
            // A language whose strings are missing from this build is stepped over; with none further on,
            // the current one stays.
            for (;;) {
                // Finds the next language that has strings. The loop ends because the setter holds
                // at the first or last language: once a step changes nothing, there is none
                // further on.
                const Language at = p.Language();
                p.SetLanguage(Step(at, step));
                if (p.Language() == at) {
                    while (p.Language() != before) p.SetLanguage(Step(p.Language(), -step));
                    break;
                }
                if (!_links.HasStrings || _links.HasStrings(p.Language())) break;
            }
            if (p.Language() != before) {
                Play(SoundEvent::UIScroll);
                // Loaded only when the search ended on another language. The labels, the values
                // and the language's own name all come from the loaded table.
                if (_links.LoadLanguage) _links.LoadLanguage(p.Language());
            }
            break;
        }
        case OptionEntry::Screenshake: {
            using S = ScreenShakeSettingType;
            const S v = p.Screenshake();
            // The ends are tested here, so at either one nothing is written or played. Ruskfeld is
            // the top value, above Enabled, so Right goes on from Enabled to it.
            S next = v;
            if (right && v != S::Ruskfeld) next = Step(v, 1);
            if (!right && v != S::Disabled) next = Step(v, -1);
            if (next != v) {
                p.SetScreenshake(next);
                Play(SoundEvent::UIScroll);
            }
            break;
        }
        case OptionEntry::MusicStyle: {
            using M = MusicStyleType;
            const M v = p.MusicStyle();
            M next = v;
            if (right && v != M::Battle) next = Step(v, 1);
            if (!right && v != M::Dynamic) next = Step(v, -1);
            if (next != v) {
                p.SetMusicStyle(next);
                Play(SoundEvent::UIScroll);
            }
            break;
        }
        case OptionEntry::ReplayIntro:
            // Any change flashes, in both directions, since the warning for this row depends on
            // the value and may just have appeared.
            if (list(p.ReplayIntro(), &UserPreferences::SetReplayIntro, &UserPreferences::ReplayIntro)) Flash();
            break;
        case OptionEntry::Fullscreen: list(p.Fullscreen(), &UserPreferences::SetFullscreen, &UserPreferences::Fullscreen); break;
        case OptionEntry::Framerate: list(p.Framerate(), &UserPreferences::SetFramerate, &UserPreferences::Framerate); break;
        case OptionEntry::RightStick:
            // Flashes only for a value that brings up the warning. Going back to Disabled removes
            // the text, so there is nothing to point at.
            if (list(p.RightStick(), &UserPreferences::SetRightStick, &UserPreferences::RightStick) &&
                p.RightStick() != RightStickType::Disabled)
                Flash();
            break;
        case OptionEntry::ButtonPrompts:
            list(p.ButtonPrompts(), &UserPreferences::SetButtonPrompts, &UserPreferences::ButtonPrompts);
            break;
        case OptionEntry::MouseAiming: list(p.MouseAiming(), &UserPreferences::SetMouseAiming, &UserPreferences::MouseAiming); break;
        case OptionEntry::HPAssist:
            if (list(p.HPAssist(), &UserPreferences::SetHPAssist, &UserPreferences::HPAssist) &&
                p.HPAssist() == HPAssistType::Invulnerability)
                Flash();
            break;
        // One step is ten percent as displayed: 10 reads "100%" and 11 reads "110%".
        case OptionEntry::GameSpeed: list(p.GameSpeed(), &UserPreferences::SetGameSpeed, &UserPreferences::GameSpeed); break;
        case OptionEntry::BulletsSpeed:
            list(p.BulletsSpeed(), &UserPreferences::SetBulletsSpeed, &UserPreferences::BulletsSpeed);
            break;
        case OptionEntry::Music: p.SetMusicVolume(p.MusicVolume() + step); break;  // the music itself is the feedback
        case OptionEntry::Sfx:
            p.SetSfxVolume(p.SfxVolume() + step);
            Play(SoundEvent::UISelect);  // also at a limit: the player hears the volume
            break;
        case OptionEntry::Resolution: ChangeResolution(step); break;
        default: break;  // the bindings change only through a capture
    }
}

void SettingsManager::ChangeResolution(int step) {
    if (_compatibleXResolution.empty()) return;
    const int count = int(_compatibleXResolution.size());
    const int before = _selectedResolution;
    // Held at the catalogue's ends, with no wrapping. The catalogue is sorted by width, so Right
    // goes towards wider sizes: with three sizes, a step right from index 2 stays at 2.
    _selectedResolution = std::clamp(_selectedResolution + step, 0, count - 1);
    // Written on every press: the pending change shows the Apply prompt even at either end.
    _links.Preferences->SetResolutionWidth(_compatibleXResolution[size_t(_selectedResolution)]);
    // Width and height come from the same index of two lists that BuildResolutionCatalogue fills
    // together, so the pair is one the catalogue holds.
    _links.Preferences->SetResolutionHeight(_compatibleYResolution[size_t(_selectedResolution)]);
    if (_selectedResolution != before) Play(SoundEvent::UIScroll);
}

// Decides only whether DrawOption shows the left arrow; InputLeft does not ask. Its limits must
// therefore be kept in step with those in ChangeValue, or the arrow would promise a change that
// does not come.
bool SettingsManager::CanLeft() const {
    const UserPreferences& p = *_links.Preferences;
    const Language lang = p.Language();
    const bool largeGlyphs = lang == Language::CN || lang == Language::JP || lang == Language::KR || lang == Language::CHT;
    switch (_selectedOption) {
        // For a flag, Left means off, so its arrow shows only while the flag is on. CanRight tests
        // the opposite, which leaves each flag with exactly one arrow.
        case OptionEntry::Vibration: return p.Vibration();
        case OptionEntry::GameoverStats: return p.GameoverStats();
        case OptionEntry::Timer: return p.IngameTimer();
        case OptionEntry::Analytics: return p.Analytics();
        case OptionEntry::ChallengeToast: return p.ChallengeNotification();
        case OptionEntry::PixelPerfect: return p.PixelPerfect();
        case OptionEntry::HoldMap: return p.HoldMap();
        case OptionEntry::AutoButton: return p.AutoRepeat();
        case OptionEntry::LowHealth: return p.LowHealth();
        case OptionEntry::AdaptiveDifficulty: return p.AdaptiveDifficulty();
        case OptionEntry::ReduceFlashes: return p.ReduceFlashes();
        // For these four languages neither arrow is shown for the font choice, whatever its value.
        case OptionEntry::HDFont: return !largeGlyphs && p.HDFont();
        // At the first language the previous one is the same language, so no arrow is shown.
        // Languages without strings are not considered here; ChangeValue skips them.
        case OptionEntry::Language: return UserPreferences::GetPrevLanguage(lang) != lang;
        case OptionEntry::Screenshake: return p.Screenshake() != ScreenShakeSettingType::Disabled;
        case OptionEntry::ReplayIntro: return int(p.ReplayIntro()) > 0;
        case OptionEntry::Fullscreen: return int(p.Fullscreen()) > 0;
        case OptionEntry::MusicStyle: return int(p.MusicStyle()) > 0;
        case OptionEntry::RightStick: return int(p.RightStick()) > 0;
        case OptionEntry::ButtonPrompts: return int(p.ButtonPrompts()) > 0;
        case OptionEntry::MouseAiming: return int(p.MouseAiming()) > 0;
        case OptionEntry::HPAssist: return int(p.HPAssist()) > 0;
        case OptionEntry::Framerate: return p.Framerate() != FramerateType::Vsync;
        case OptionEntry::Music: return p.MusicVolume() > 0;
        case OptionEntry::Sfx: return p.SfxVolume() > 0;
        case OptionEntry::GameSpeed: return p.GameSpeed() > UserPreferences::MinGameSpeed;
        case OptionEntry::BulletsSpeed: return p.BulletsSpeed() > UserPreferences::MinBulletsSpeed;
        case OptionEntry::Resolution: return _selectedResolution >= 1 && p.Fullscreen() != FullscreenType::Borderless;
        default: return false;
    }
}

bool SettingsManager::CanRight() const {
    const UserPreferences& p = *_links.Preferences;
    const Language lang = p.Language();
    const bool largeGlyphs = lang == Language::CN || lang == Language::JP || lang == Language::KR || lang == Language::CHT;
    switch (_selectedOption) {
        case OptionEntry::Vibration: return !p.Vibration();
        case OptionEntry::GameoverStats: return !p.GameoverStats();
        case OptionEntry::Timer: return !p.IngameTimer();
        case OptionEntry::Analytics: return !p.Analytics();
        case OptionEntry::ChallengeToast: return !p.ChallengeNotification();
        case OptionEntry::PixelPerfect: return !p.PixelPerfect();
        case OptionEntry::HoldMap: return !p.HoldMap();
        case OptionEntry::AutoButton: return !p.AutoRepeat();
        case OptionEntry::LowHealth: return !p.LowHealth();
        case OptionEntry::AdaptiveDifficulty: return !p.AdaptiveDifficulty();
        case OptionEntry::ReduceFlashes: return !p.ReduceFlashes();
        case OptionEntry::HDFont: return !largeGlyphs && !p.HDFont();
        case OptionEntry::Language: return UserPreferences::GetNextLanguage(lang) != lang;
        // Right acts until the last value, so the arrow shows until then too.
        case OptionEntry::Screenshake: return p.Screenshake() != ScreenShakeSettingType::Ruskfeld;
        // These lists have three values, 0 to 2, matching the three keys or names ValueText has
        // for each of them. A fourth value needs both places changed.
        case OptionEntry::ReplayIntro: return int(p.ReplayIntro()) < 2;
        case OptionEntry::Fullscreen: return int(p.Fullscreen()) < 2;
        case OptionEntry::MusicStyle: return int(p.MusicStyle()) < 2;
        case OptionEntry::RightStick: return int(p.RightStick()) < 2;
        case OptionEntry::ButtonPrompts: return int(p.ButtonPrompts()) < 2;
        case OptionEntry::MouseAiming: return int(p.MouseAiming()) < 2;
        case OptionEntry::HPAssist: return int(p.HPAssist()) < 2;
        case OptionEntry::Framerate: return p.Framerate() != FramerateType::Uncapped;
        case OptionEntry::Music: return p.MusicVolume() < 10;
        case OptionEntry::Sfx: return p.SfxVolume() < 10;
        case OptionEntry::GameSpeed: return p.GameSpeed() < UserPreferences::MaxGameSpeed;
        case OptionEntry::BulletsSpeed: return p.BulletsSpeed() < UserPreferences::MaxBulletsSpeed;
        case OptionEntry::Resolution:
            // The size is made an int before 1 is taken off. With an unsigned size an empty list
            // would wrap round to a huge number, and the arrow would show.
            return _selectedResolution < int(_compatibleXResolution.size()) - 1 &&
                   p.Fullscreen() != FullscreenType::Borderless;
        default: return false;
    }
}

// --- Confirm, leave, apply ---------------------------------------------------------------------------------

void SettingsManager::ApplyGraphicsChanges() {
    UserPreferences& p = *_links.Preferences;
    if (!p.HasGraphicsChanged()) return;
    // The pending mark is cleared before the change is handed on, so confirming and then leaving
    // the screen applies it once, not twice.
    p.SetHasGraphicsChanged(false);
    if (_links.ApplyGraphicsChanges) _links.ApplyGraphicsChanges();
}

// True tells the caller to leave the screen, and that comes only from a click on Back. Prompts are
// tested first, then tabs, then rows, and what the last paint recorded decides between them.
bool SettingsManager::InputSelect(bool fromMouseClick) {
    if (_isWaitingForRemapInput) return false;
    using M = MouseDirectionHighlight;
    if (fromMouseClick && _mouseDirectionHighlight == M::Select) {
        ApplyGraphicsChanges();
        return false;
    }
    if (fromMouseClick && _mouseDirectionHighlight == M::Option) {
        RestoreDefaultBindings();
        return false;
    }
    if (fromMouseClick && _mouseDirectionHighlight == M::Cancel) return InputCancel();
    // Not limited to clicks: with the pointer resting on a title, a confirm from the keyboard or
    // pad opens that tab as well.
    if (_mouseHighlightedTab != OptionTab::None) {
        // The bump follows the tabs' order on the strip: from Controls, a click on Video goes
        // left, one on Accessibility goes right.
        SelectTab(_mouseHighlightedTab, int(_mouseHighlightedTab) < int(_selectedTab));
        return false;
    }
    const bool clickLeft = fromMouseClick && _mouseDirectionHighlight == M::Left;
    const bool clickRight = fromMouseClick && _mouseDirectionHighlight == M::Right;
    const bool clickUp = fromMouseClick && _mouseDirectionHighlight == M::Up;
    const bool clickDown = fromMouseClick && _mouseDirectionHighlight == M::Down;
    // Left and right clicks on the Controls tab are left to the switch below, because there only
    // the first four rows have a value to step.
    if (_selectedTab != OptionTab::Controls) {
        if (clickLeft) InputLeft();
        else if (clickRight) InputRight();
    }
    switch (_selectedTab) {
        case OptionTab::Accessibility:
            if (clickUp) InputUp();
            else if (clickDown) InputDown();
            break;
        case OptionTab::Controls:
            // The range test separates the four preference rows from the bindings. Without it a
            // left or right mark could send a binding into ChangeValue, which has no case for it.
            if (ToInt(_selectedOption) >= ToInt(OptionEntry::HoldMap) &&
                ToInt(_selectedOption) <= ToInt(OptionEntry::MouseAiming) && (clickLeft || clickRight)) {
                if (clickLeft) InputLeft();
                else InputRight();
            } else if (clickUp) {
                // The list scrolls by one row and the entry now on top is selected.
                _selectedOption = Entry(std::clamp(15 - _indexOffset, ToInt(OptionEntry::HoldMap), ToInt(OptionEntry::Map)));
                // InputUp moves one entry further from the one set above, and MoveSelection then
                // pulls the offset along. Setting the selection alone would not scroll the list.
                InputUp();
            } else if (clickDown) {
                // As for scrolling up, but from the bottom of the visible list. The clamp keeps
                // the entry within the Controls tab before InputDown takes its step.
                _selectedOption = Entry(std::clamp(21 - _indexOffset, ToInt(OptionEntry::HoldMap), ToInt(OptionEntry::Map)));
                InputDown();
            } else if (IsBinding(_selectedOption)) {
                // Reached by a confirm as well as by a click, since DrawMapping records no
                // direction for a binding row.
                StartCapture();
            }
            break;
        case OptionTab::Video:
            // A click on a row here has just stepped its value and must not apply it at once. The
            // mouse applies through the Apply prompt, handled at the top.
            if (!fromMouseClick) ApplyGraphicsChanges();
            break;
        default: break;
    }
    return false;
}

// Leaves the screen: the preferences are saved, then a pending graphics change is applied, so
// going back keeps the changes and does not undo them. It is refused during a capture.
bool SettingsManager::InputCancel() {
    if (_isWaitingForRemapInput) return false;
    _links.Preferences->Save();
    ApplyGraphicsChanges();
    return true;
}

void SettingsManager::InputOption() {
    // Reset works on the Controls tab only, the one tab where DrawPrompts shows its prompt.
    if (_isWaitingForRemapInput || _selectedTab != OptionTab::Controls) return;
    RestoreDefaultBindings();
}

// --- Update ------------------------------------------------------------------------------------------------

void SettingsManager::Update(float gameTime) {
    // While a capture waits, hover sounds, the bump and the bar's animation all stand still. Only
    // the blink timer at the end goes on.
    if (_isWaitingForRemapInput) {
        UpdateCapture();
    } else {
        // Comparing with the last Update catches a change from whatever source: a press, a tab
        // change or the pointer in TakePointer. Those places therefore need not play the sound or
        // start the bar themselves.
        if (_selectedOption != _previousSelectedOption) {
            Play(SoundEvent::UIScroll);
            _currentHighlightFrame = 1;
            _currentHighlightFrameTime = 0;
        }
        _previousSelectedOption = _selectedOption;
        using M = MouseDirectionHighlight;
        if (_mouseHighlightedTab != _previousMouseHighlightedTab && _mouseHighlightedTab != OptionTab::None)
            Play(SoundEvent::UIScroll);
        const M d = _mouseDirectionHighlight;
        // Left and Right are not in the list, so moving the pointer across the middle of a row's
        // value makes no sound.
        if (d != _previousMouseDirectionHighlight && (d == M::Up || d == M::Down || d == M::Cancel || d == M::Select))
            Play(SoundEvent::UIScroll);
        _previousMouseHighlightedTab = _mouseHighlightedTab;
        _previousMouseDirectionHighlight = _mouseDirectionHighlight;
        if (_xBump != 0) {
            _currentBumpFrameTime += gameTime;
            if (_currentBumpFrameTime >= _bumpFrameTime) {
                // The time left over is carried into the next step rather than dropped, so the
                // steps keep their average length when frames are uneven. At most one step is
                // taken per call.
                _currentBumpFrameTime -= _bumpFrameTime;
                _xBump = _xBump == 3 ? -2 : _xBump == -3 ? 2 : 0;
            }
        }
        // The bar waits out the first bump step, when the rows are not drawn; its opening frames
        // would pass unseen.
        if (_xBump != 3 && _xBump != -3 && _currentHighlightFrame != 0) {
            _currentHighlightFrameTime += gameTime;
            if (_currentHighlightFrameTime >= _highlightFrameTime) {
                _currentHighlightFrameTime -= _highlightFrameTime;
                // Runs 1, 2, 3 and then 0, where it rests until the selection changes again.
                _currentHighlightFrame = _currentHighlightFrame >= 3 ? 0 : _currentHighlightFrame + 1;
            }
        }
    }
    if (_currentTextBlinkTime > 0) _currentTextBlinkTime -= gameTime;
}

// --- Resolution catalogue ----------------------------------------------------------------------------------

void SettingsManager::BuildResolutionCatalogue(const std::optional<GraphicsAdapter>& adapter) {
    // The default display serves unless the caller names another one. The mode list is read only
    // here, so a change of display needs a new call.
    const GraphicsAdapter display = adapter ? *adapter : GraphicsAdapter::DefaultAdapter();
    const UserPreferences& p = *_links.Preferences;
    // A size is listed when its width or its height is new to the list: a size repeated for other refresh rates
    // or formats is listed once, and so is any size whose width and height both occur already.
    std::vector<std::pair<int32_t, int32_t>> sizes;
    auto known = [&sizes](auto part, int32_t value) {
        return std::any_of(sizes.begin(), sizes.end(), [&](const auto& s) { return part(s) == value; });
    };
    auto width = [](const std::pair<int32_t, int32_t>& s) { return s.first; };
    auto height = [](const std::pair<int32_t, int32_t>& s) { return s.second; };
    for (const DisplayMode& mode : display.SupportedDisplayModes()) {
        // Modes without a real size are ignored; they could otherwise be listed and chosen.
        if (mode.Width <= 0 || mode.Height <= 0) continue;
        // The order of the modes matters. After 1920x1080 and 1280x720, a 1920x1200 is listed for
        // its new height, but a 1280x1080 is not, since both of its numbers occur already.
        if (!known(width, mode.Width) || !known(height, mode.Height)) sizes.emplace_back(mode.Width, mode.Height);
    }
    // The list must not stay empty: the final clamp needs an upper bound of at least 0, and the
    // row needs something to show. The stored size stands in as the only choice.
    if (sizes.empty()) sizes.emplace_back(p.ResolutionWidth(), p.ResolutionHeight());
    std::stable_sort(sizes.begin(), sizes.end());  // by width, then height
    _compatibleXResolution.clear();
    _compatibleYResolution.clear();
    _compatibleResolutionName.clear();
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        // Points the selection at the stored size. If that size is not in the catalogue, the old
        // index stays and is only brought within range below.
        if (w == p.ResolutionWidth() && h == p.ResolutionHeight()) _selectedResolution = int32_t(i);
        _compatibleXResolution.push_back(w);
        _compatibleYResolution.push_back(h);
        _compatibleResolutionName.push_back(std::to_string(w) + "x" + std::to_string(h));
    }
    // A catalogue shorter than before must not leave the index past its end.
    _selectedResolution = std::clamp(_selectedResolution, 0, int32_t(sizes.size()) - 1);
}

// --- Rebinding ---------------------------------------------------------------------------------------------

GamepadMapping* SettingsManager::GamepadBinding(OptionEntry key) const {
    if (!IsBinding(key) || !_links.Input) return nullptr;
    InputManager& m = *_links.Input;
    // The order must be that of the entries from Up to Map, because the entry's distance from Up
    // is the index: Up itself reads the first field and Map the twelfth.
    const std::array<GamepadMapping*, 12> fields{&m.UpButton, &m.DownButton, &m.LeftButton, &m.RightButton,
                                                 &m.JumpButton, &m.SlashButton, &m.SmashButton, &m.DashButton,
                                                 &m.FireButton, &m.BlockMoveButton, &m.SpecialButton, &m.MapButton};
    return fields[size_t(ToInt(key) - ToInt(OptionEntry::Up))];
}

KeyboardMapping* SettingsManager::KeyboardBinding(OptionEntry key) const {
    if (!IsBinding(key) || !_links.Input) return nullptr;
    InputManager& m = *_links.Input;
    // The keyboard's fields in the same order as the pad's above; the two lists and the entries
    // have to be changed together.
    const std::array<KeyboardMapping*, 12> fields{&m.UpKey, &m.DownKey, &m.LeftKey, &m.RightKey,
                                                  &m.JumpKey, &m.SlashKey, &m.SmashKey, &m.DashKey,
                                                  &m.FireKey, &m.BlockMoveKey, &m.SpecialKey, &m.MapKey};
    return fields[size_t(ToInt(key) - ToInt(OptionEntry::Up))];
}

bool SettingsManager::IsDoubleBindedGamepad(OptionEntry key) const {
    if (!_links.Input) return false;
    const GamepadMapping* own = GamepadBinding(key);
    const GamepadMapping mine = own ? *own : GamepadMapping(GamePadButton::Unknown);
    // The entry itself is left out, since it would match its own binding. Input was tested above
    // and each entry from Up to Map has a field, so the pointer can be used directly. Both rows of
    // a clashing pair report true, and DrawMapping marks them both.
    for (int e = ToInt(OptionEntry::Up); e <= ToInt(OptionEntry::Map); ++e)
        if (Entry(e) != key && GamepadBinding(Entry(e))->Equals(mine)) return true;
    return false;
}

bool SettingsManager::IsDoubleBindedKeyboard(OptionEntry key) const {
    if (!_links.Input) return false;
    const KeyboardMapping* own = KeyboardBinding(key);
    // An entry with no keyboard field is compared as unbound, so it would match an action that has
    // no key either.
    const KeyboardMapping mine = own ? *own : KeyboardMapping(Keys::None);
    for (int e = ToInt(OptionEntry::Up); e <= ToInt(OptionEntry::Map); ++e)
        if (Entry(e) != key && KeyboardBinding(Entry(e))->Equals(mine)) return true;
    return false;
}

void SettingsManager::RestoreDefaultBindings() {
    if (!_links.Input) return;
    _links.Input->RestoreDefaultMapping();
    // Both kinds of mapping are marked as changed, because the reset above covers the pad and the
    // keyboard alike.
    _links.Input->SetChangedGamepadMapping();
    _links.Input->SetChangedKeyboardMapping();
    Play(SoundEvent::UISelect);
}

// Opens the wait for a press. The selected entry is the one that will be rebound, which is why
// selection and tab are frozen until UpdateCapture ends the wait.
void SettingsManager::StartCapture() {
    _isWaitingForRemapInput = true;
    Play(SoundEvent::UISelect);
    // The press that confirmed, and anything held with it, must not become the new binding.
    if (IInputHandler* device = _links.Device ? _links.Device() : nullptr) device->ClearRebindPress();
}

// Asks the device once per Update and returns with the flag still set when nothing was pressed, so
// the wait goes on for as long as it takes.
void SettingsManager::UpdateCapture() {
    IInputHandler* device = _links.Device ? _links.Device() : nullptr;
    // If the device is gone or the entry is no binding, the wait is called off. Otherwise the flag
    // would stay set and block all input on this screen.
    if (!device || !IsBinding(_selectedOption) || !_links.Input) {
        _isWaitingForRemapInput = false;
        return;
    }
    GamePadButton button = GamePadButton::Unknown;
    Keys key = Keys::Escape;
    MouseButton mouseButton = MouseButton::LeftButton;
    KeyboardMappingType type = KeyboardMappingType::Keyboard;
    // The pad is asked first, so if both were pressed in the same frame only the pad's binding
    // changes. A button already used elsewhere is accepted; the clash then shows in the list.
    if (device->DetectGamepadPress(button)) {
        _isWaitingForRemapInput = false;
        *GamepadBinding(_selectedOption) = GamepadMapping(button);
        _links.Input->SetChangedGamepadMapping();
        Play(SoundEvent::UISelect);
    } else if (device->DetectKeyboardPress(key, mouseButton, type)) {
        _isWaitingForRemapInput = false;
        // Escape leaves the old binding in place. The type is tested too because key starts out as
        // Escape: a mouse press that leaves it untouched would otherwise be taken for a cancel.
        if (type == KeyboardMappingType::Keyboard && key == Keys::Escape) {
            Play(SoundEvent::UIGoBack);
            return;
        }
        *KeyboardBinding(_selectedOption) =
            type == KeyboardMappingType::Mouse ? KeyboardMapping(mouseButton) : KeyboardMapping(key);
        // Marked only after the new key or mouse button has been written, and not at all when
        // Escape ended the wait.
        _links.Input->SetChangedKeyboardMapping();
        Play(SoundEvent::UISelect);
    }
}

}  // namespace qv
