// The options screen: moving through the tabs, changing values, the resolution list, rebinding (through the
// real input handlers over fake devices) and what the drawing records under the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "gfx/Localization.h"
#include "input/HybridMouseGamePadInputHandler.h"
#include "screens/SettingsManager.h"
#include "support/MenuLabelInk.h"
#include "support/TextBackdrop.h"
#include "ui/UIFixture.h"

namespace qv::test {
namespace {

using E = OptionEntry;

// Holds a settings screen together with all it is linked to, and records what it asks for: sounds,
// language loads and graphics changes. The screen keeps pointers into this object and callbacks
// that capture it, so it must stay where it was built; its unique_ptr members rule out a copy.
// Screen is declared last and is therefore destroyed first, while everything it points to still
// exists. Inputs go in through Go, time passes only through Screen->Update, and the pointer is
// looked at in Draw.
class Options {
public:
    UIRig Rig;
    Localization Strings{QV_CONTENT_DIR};
    std::vector<SoundEvent> Sounds;
    std::vector<Language> Loaded;
    int GraphicsApplied = 0;
    bool ResumableRun = false;
    // A test may replace this set at any moment, because the HasStrings link reads it anew at each
    // call.
    std::set<Language> Missing;  // languages whose strings this build lacks
    // Declared after Rig, whose devices, preferences and input settings it uses, so it is
    // destroyed before them.
    std::unique_ptr<IInputHandler> Handler;  // the real device over Rig.Devices, when a test wants one
    std::unique_ptr<SettingsManager> Screen;

    Options() {
        Strings.Load(Language::EN);
        SettingsLinks links;
        links.Preferences = &Rig.Preferences;
        links.Input = &Rig.Input;
        links.UI = Rig.UI.get();
        links.Strings = &Strings;
        links.Atlas = &Rig.Atlas();
        // Looked up at each call, so a test can install Handler after the screen is built, or take
        // both devices away and have the screen see none.
        links.Device = [this]() -> IInputHandler* {
            if (Handler) return Handler.get();
            return Rig.Device.get();
        };
        links.Play = [this](SoundEvent e) { Sounds.push_back(e); };
        links.LoadLanguage = [this](Language l) { Loaded.push_back(l); };
        links.HasStrings = [this](Language l) { return !Missing.contains(l); };
        // Also read at each call: setting Rig.GameFont changes the font of the next draw, and null
        // falls back to the rig's own font.
        links.Font = [this] { return Rig.GameFont ? Rig.GameFont : &Rig.Font; };
        links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        links.HasRunStateWithoutOption = [this] { return ResumableRun; };
        links.ApplyGraphicsChanges = [this] { ++GraphicsApplied; };
        // Fixes the display modes to two sizes, so that results do not depend on the machine's
        // monitor. It has to come before the screen is built and reset. The adapter is global, and
        // the destructor removes it again for the tests that follow.
        GraphicsAdapter::SetDefaultAdapter(GraphicsAdapter({{1280, 720}, {1920, 1080}}, {1920, 1080}));
        Screen = std::make_unique<SettingsManager>(links);
        Screen->Reset();
    }
    ~Options() { GraphicsAdapter::SetDefaultAdapter(std::nullopt); }

    // From here on the screen reads Rig.Devices through the real handler and no longer Rig.Device.
    // Pad 0 is connected as well, since the capture tests press pad buttons although the handler
    // is of the mouse and keyboard type.
    void UseRealDevice() {
        Handler = std::make_unique<HybridMouseGamePadInputHandler>(InputServices{Rig.Devices, Rig.Preferences, Rig.Input}, 0,
                                                                   InputHandlerTypes::MouseKeyboard);
        Rig.Devices.Connect(0);
    }
    // One letter stands for one input. The letter s is a confirm from a key or button; a click is
    // InputSelect(true), which the drawing tests call directly. No time passes between letters, so
    // bumps, flashes and the selection sound wait for an Update.
    void Go(char input) {
        switch (input) {
            case 'u': Screen->InputUp(); break;
            case 'd': Screen->InputDown(); break;
            case 'l': Screen->InputLeft(); break;
            case 'r': Screen->InputRight(); break;
            case '<': Screen->InputTabLeft(); break;
            case '>': Screen->InputTabRight(); break;
            case 's': Screen->InputSelect(false); break;
            case 'o': Screen->InputOption(); break;
            default: FAIL() << "unknown input " << input;
        }
    }
    void Go(std::string_view inputs) {
        for (char c : inputs) Go(c);
    }
    // For tests that need what drawing does to the screen's state, such as finding the row under
    // the pointer, and not the sprites.
    void Draw() {
        Rig.Record([&](SpriteBatch& sb) { Screen->Draw(sb); });
    }
    int Count(SoundEvent e) const { return int(std::count(Sounds.begin(), Sounds.end(), e)); }
};

// Up and Down stop at the ends of a tab, while the tabs wrap round and each opens on its first
// row. On the Controls tab seven rows fit, numbered from 0, and row 4 cannot be selected: four
// downs reach Up in row 5. Going down, the offset is 6 minus the row: Left in row 7 gives -1, Map
// in row 16 gives -10. Going up, the window stays until the selection would leave its top: Up in
// row 5 gives -5, and the next press skips row 4 to MouseAiming in row 3, giving -3.
TEST(SettingsNavigation, InputSequences) {
    struct Case {
        const char* Inputs;
        OptionTab Tab;
        E Selected;
        // Zero or negative: minus the number of rows scrolled off the top.
        int Offset;
    } cases[] = {
        {"ddddd", OptionTab::Game, E::Timer, 0},
        {"dddddd", OptionTab::Game, E::ChallengeToast, 0},  // Analytics stepped over
        {"ddddddu", OptionTab::Game, E::Timer, 0},
        {"dddddddddddd", OptionTab::Game, E::ChallengeToast, 0},
        {"u", OptionTab::Game, E::Language, 0},
        {"<", OptionTab::Accessibility, E::AutoButton, 0},
        {"<>", OptionTab::Game, E::Language, 0},
        {">>>>>", OptionTab::Game, E::Language, 0},
        {">", OptionTab::Video, E::Resolution, 0},
        {">dddddd", OptionTab::Video, E::PixelPerfect, 0},
        {">>dddd", OptionTab::Audio, E::MusicStyle, 0},
        {">>>", OptionTab::Controls, E::HoldMap, 0},
        {">>>dddd", OptionTab::Controls, E::Up, 0},       // row 5: still inside the window
        {">>>ddddd", OptionTab::Controls, E::Down, 0},    // row 6: the bottom slot
        {">>>dddddd", OptionTab::Controls, E::Left, -1},  // row 7 scrolls by one
        {">>>ddddddddddddddddddd", OptionTab::Controls, E::Map, -10},
        {">>>dddddddddddddddddddddddddddddddd", OptionTab::Controls, E::Map, -10},
        {">>>ddddddddddddddduuuuuuuuuuu", OptionTab::Controls, E::Up, -5},
        {">>>ddddddddddddddduuuuuuuuuuuu", OptionTab::Controls, E::MouseAiming, -3},
        {">>>ddddddddddddddduuuuuuuuuuuuuuuuuu", OptionTab::Controls, E::HoldMap, 0},
        {">>>ddddddddddddddd>", OptionTab::Accessibility, E::AutoButton, 0},
        {"<ddddddd", OptionTab::Accessibility, E::ReduceFlashes, -1},
        {"<ddddddddu", OptionTab::Accessibility, E::AdaptiveDifficulty, -1},
        {"<dddddddduuuuuuu", OptionTab::Accessibility, E::AutoButton, 0},
    };
    for (const Case& c : cases) {
        Options o;
        o.Go(c.Inputs);
        EXPECT_EQ(o.Screen->SelectedTab(), c.Tab) << c.Inputs;
        EXPECT_EQ(o.Screen->SelectedOption(), c.Selected) << c.Inputs;
        EXPECT_EQ(o.Screen->IndexOffset(), c.Offset) << c.Inputs;
    }
}

TEST(SettingsNavigation, AnalyticsIsNeverSelected) {
    Options o;
    const char moves[] = "dudduddduuddddduuuuudddddddudu";
    for (char m : moves) {
        // The loop runs over the whole array, whose last element is the string's terminator and no
        // input.
        if (m == '\0') break;
        o.Go(m);
        o.Screen->Update(0.01f);
        EXPECT_NE(o.Screen->SelectedOption(), E::Analytics);
    }
}

TEST(SettingsNavigation, SelectionChangeAnimatesAndSoundsOnceEvenAfterReopening) {
    Options o;
    o.Go("dd");
    o.Screen->Update(0.01f);
    // Two moves but one sound: the change is noticed in Update, which compares the selection with
    // the one it saw last, however many inputs came between.
    EXPECT_EQ(o.Count(SoundEvent::UIScroll), 1);
    EXPECT_EQ(o.Screen->HighlightFrame(), 1);
    // The highlight has four frames of 0.05 s and rests on frame 0. The short update before this
    // only noticed the change and started it.
    for (int f : {2, 3, 0}) {
        o.Screen->Update(0.05f);
        EXPECT_EQ(o.Screen->HighlightFrame(), f);
    }
    // Reset moves the selection without an input. It still counts as a change at the next Update,
    // so the total rises to two.
    o.Screen->Reset();  // back on Language, the last update saw Vibration
    o.Screen->Update(0.01f);
    EXPECT_EQ(o.Count(SoundEvent::UIScroll), 2);
    EXPECT_EQ(o.Screen->HighlightFrame(), 1);
}

// Changing tab pushes the panel 3 px toward the new tab, then 2 px back the other way, then to
// rest, at 0.05 s a step. Tests that need the panel at rest therefore run three such updates
// first.
TEST(SettingsNavigation, TabBumpWalksBackToRest) {
    Options o;
    o.Go(">");
    EXPECT_EQ(o.Screen->XBump(), 3);
    o.Screen->Update(0.05f);
    EXPECT_EQ(o.Screen->XBump(), -2);
    o.Screen->Update(0.05f);
    EXPECT_EQ(o.Screen->XBump(), 0);
    o.Go("<");
    EXPECT_EQ(o.Screen->XBump(), -3);
    o.Screen->Update(0.05f);
    EXPECT_EQ(o.Screen->XBump(), 2);
}

// --- Values ------------------------------------------------------------------------------------------------------

TEST(SettingsValues, LeftAndRightByEntry) {
    // One value change: the preference is set, the row reached, one input sent, and the value, the
    // sounds, the flash and the pending graphics flag are compared.
    struct Case {
        const char* Name;
        const char* Reach;                          // inputs that select the entry
        std::function<void(UserPreferences&)> Start;  // the value before
        char Input;                                 // 'l' or 'r'
        std::function<bool(const UserPreferences&)> After;
        // How many scroll and select sounds the one input plays. A press that changes nothing is
        // silent, except for the effects volume: at its maximum of 10 it still plays the select
        // sound. The music volume plays neither, even when it changes.
        int Scrolls, Selects;
        // Flash is set for the values that start the text blinking when chosen. GraphicsPending is
        // expected for the resolution and fullscreen rows even when the press is stopped at the
        // first value and nothing changes.
        bool Flash, GraphicsPending;
    };
    using P = UserPreferences;
    const Case cases[] = {
        {"screenshake right at Enabled", "d", [](P& p) { p.SetScreenshake(ScreenShakeSettingType::Enabled); }, 'r',
         [](const P& p) { return p.Screenshake() == ScreenShakeSettingType::Ruskfeld; }, 1, 0, false, false},
        {"screenshake right at the last value", "d", [](P& p) { p.SetScreenshake(ScreenShakeSettingType::Ruskfeld); }, 'r',
         [](const P& p) { return p.Screenshake() == ScreenShakeSettingType::Ruskfeld; }, 0, 0, false, false},
        {"vibration left when off", "dd", [](P& p) { p.SetVibration(false); }, 'l',
         [](const P& p) { return !p.Vibration(); }, 0, 0, false, false},
        {"vibration right when off", "dd", [](P& p) { p.SetVibration(false); }, 'r',
         [](const P& p) { return p.Vibration(); }, 1, 0, false, false},
        {"replay intro left", "dddd", [](P& p) { p.SetReplayIntro(ReplayIntroType::Never); }, 'l',
         [](const P& p) { return p.ReplayIntro() == ReplayIntroType::Once; }, 1, 0, true, false},
        {"sfx right at 10", ">>d", [](P& p) { p.SetSfxVolume(10); }, 'r',
         [](const P& p) { return p.SfxVolume() == 10; }, 0, 1, false, false},
        {"music left at 0", ">>", [](P& p) { p.SetMusicVolume(0); }, 'l',
         [](const P& p) { return p.MusicVolume() == 0; }, 0, 0, false, false},
        {"music right", ">>", [](P& p) { p.SetMusicVolume(4); }, 'r',
         [](const P& p) { return p.MusicVolume() == 5; }, 0, 0, false, false},
        {"resolution left at index 0", ">", [](P& p) { p.SetResolutionWidth(1280); p.SetResolutionHeight(720); }, 'l',
         [](const P& p) { return p.ResolutionWidth() == 1280; }, 0, 0, false, true},
        {"resolution right", ">", [](P& p) { p.SetResolutionWidth(1280); p.SetResolutionHeight(720); }, 'r',
         [](const P& p) { return p.ResolutionWidth() == 1920 && p.ResolutionHeight() == 1080; }, 1, 0, false, true},
        {"fullscreen left at the first value", ">d", [](P& p) { p.SetFullscreen(FullscreenType::Yes); }, 'l',
         [](const P& p) { return p.Fullscreen() == FullscreenType::Yes; }, 0, 0, false, true},
        {"right stick to aim", ">>>d", [](P& p) { p.SetRightStick(RightStickType::Disabled); }, 'r',
         [](const P& p) { return p.RightStick() == RightStickType::Aim; }, 1, 0, true, false},
        {"game speed right at 15", "<d", [](P& p) { p.SetGameSpeed(15); }, 'r',
         [](const P& p) { return p.GameSpeed() == 15; }, 0, 0, false, false},
        {"hp assist to invulnerability", "<ddddd", [](P& p) { p.SetHPAssist(HPAssistType::MoreDrops); }, 'r',
         [](const P& p) { return p.HPAssist() == HPAssistType::Invulnerability; }, 1, 0, true, false},
        {"flash reduction on", "<ddddddd", [](P& p) { p.SetReduceFlashes(false); }, 'r',
         [](const P& p) { return p.ReduceFlashes(); }, 1, 0, true, false},
        {"flash reduction off", "<ddddddd", [](P& p) { p.SetReduceFlashes(true); }, 'l',
         [](const P& p) { return !p.ReduceFlashes(); }, 1, 0, false, false},
        {"a binding row ignores left and right", ">>>dddd", [](P&) {}, 'r', [](const P&) { return true; }, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Options o;
        c.Start(o.Rig.Preferences);
        // Must follow Start, whose setters may raise this flag themselves; otherwise the check at
        // the end could not tell who raised it.
        o.Rig.Preferences.SetHasGraphicsChanged(false);
        // The screen chose its place in the list when it was built, before Start ran. Rebuilding
        // makes the index agree with the resolution just set.
        o.Screen->BuildResolutionCatalogue();
        o.Go(c.Reach);
        for (int i = 0; i < 10; ++i) o.Screen->Update(0.05f);  // the flash of the move runs out
        // Cleared only after the updates, because the scroll sound of moving to the row is played
        // there. No update follows the input under test, so the sounds counted are its own and not
        // those of a selection change.
        o.Sounds.clear();
        o.Go(c.Input);
        EXPECT_TRUE(c.After(o.Rig.Preferences)) << c.Name;
        EXPECT_EQ(o.Count(SoundEvent::UIScroll), c.Scrolls) << c.Name;
        EXPECT_EQ(o.Count(SoundEvent::UISelect), c.Selects) << c.Name;
        EXPECT_EQ(o.Screen->TextBlinkTime() > 0, c.Flash) << c.Name;
        EXPECT_EQ(o.Rig.Preferences.HasGraphicsChanged(), c.GraphicsPending) << c.Name;
    }
}

// CanLeft and CanRight decide the arrows beside the value. They are checked here against
// preferences set directly, so they must read the current value and keep none from the last input.
TEST(SettingsValues, ArrowsFollowWhatLeftAndRightWouldDo) {
    Options o;
    o.Go("d");
    o.Rig.Preferences.SetScreenshake(ScreenShakeSettingType::Enabled);
    EXPECT_TRUE(o.Screen->CanLeft());
    EXPECT_TRUE(o.Screen->CanRight()) << "Right from Enabled selects the next value, so its arrow shows";
    o.Rig.Preferences.SetScreenshake(ScreenShakeSettingType::Ruskfeld);
    EXPECT_FALSE(o.Screen->CanRight());
    o.Go("<dddd");  // HDFont
    EXPECT_EQ(o.Screen->SelectedOption(), E::HDFont);
    o.Rig.Preferences.SetHDFont(false);
    EXPECT_TRUE(o.Screen->CanRight());
    // Back to the first tab and row, where Right steps through the languages. Presses beyond the
    // last language have no effect, so the number only has to be large enough.
    o.Screen->Reset();
    o.Go("rrrrrrrrrrrr");  // to the end of the language list
    EXPECT_FALSE(o.Screen->CanRight());
    // HDFont again, now under a language with a single font: neither arrow shows, whatever the
    // preference holds.
    o.Go("<dddd");
    EXPECT_FALSE(o.Screen->CanLeft());
    EXPECT_FALSE(o.Screen->CanRight()) << "the large-glyph languages have one font";
}

TEST(SettingsValues, LanguageChangeLoadsTheStringsAtOnce) {
    Options o;
    o.Go("r");
    EXPECT_EQ(o.Rig.Preferences.Language(), Language::FR);
    ASSERT_EQ(o.Loaded.size(), 1u);
    EXPECT_EQ(o.Loaded[0], Language::FR);
    // The first Left goes back from French to English and loads it; the second meets the start of
    // the list and changes nothing.
    o.Go("ll");
    EXPECT_EQ(o.Rig.Preferences.Language(), Language::EN);
    EXPECT_EQ(o.Loaded.size(), 2u) << "Left at the first language loads nothing";
}

TEST(SettingsValues, LanguagesWithoutStringsAreSteppedOver) {
    Options o;
    o.Missing = {Language::FR, Language::IT};
    o.Go("r");
    EXPECT_EQ(o.Rig.Preferences.Language(), Language::DE);
    // One press, one load: the languages passed over are never loaded on the way.
    EXPECT_EQ(o.Loaded, std::vector<Language>{Language::DE});
    // Replaces the first set, so French and Italian have strings again. They lie before German in
    // the list, so Right must neither reach them nor wrap round to them.
    o.Missing = {Language::SP, Language::RU, Language::PB, Language::PL, Language::CN, Language::CHT, Language::JP,
                 Language::KR};
    o.Sounds.clear();
    o.Go("r");
    EXPECT_EQ(o.Rig.Preferences.Language(), Language::DE) << "nothing further has strings";
    EXPECT_TRUE(o.Sounds.empty());
    EXPECT_EQ(o.Loaded.size(), 1u);
}

// Changes on the Video tab only raise a flag; the new mode is applied on a confirm there or on
// leaving the screen. Applying clears the flag, so a second confirm does nothing.
TEST(SettingsValues, ApplyOnVideoConfirmAndOnLeaving) {
    Options o;
    o.Go(">r");
    EXPECT_TRUE(o.Rig.Preferences.HasGraphicsChanged());
    o.Go("s");
    EXPECT_EQ(o.GraphicsApplied, 1);
    EXPECT_FALSE(o.Rig.Preferences.HasGraphicsChanged());
    o.Go("s");
    EXPECT_EQ(o.GraphicsApplied, 1) << "nothing pending";
    // Down to Fullscreen and Left raises the flag again, this time with no confirm, so it is
    // leaving that has to apply it.
    o.Go("dl");
    // True means that the screen was left. During a capture the same call returns false.
    EXPECT_TRUE(o.Screen->InputCancel());
    EXPECT_EQ(o.GraphicsApplied, 2);
    EXPECT_TRUE(std::filesystem::exists(o.Rig.Preferences.FilePath())) << "leaving saves";
}

// The arrows and the input are separate here: borderless hides both arrows, yet Right still steps
// the resolution. CanRight must therefore not be read as telling whether a press will have an
// effect.
TEST(SettingsValues, BorderlessStillMovesTheResolution) {
    Options o;
    o.Rig.Preferences.SetFullscreen(FullscreenType::Borderless);
    o.Go(">");
    EXPECT_FALSE(o.Screen->CanLeft());
    EXPECT_FALSE(o.Screen->CanRight());
    o.Go("r");
    EXPECT_EQ(o.Rig.Preferences.ResolutionWidth(), 1920);
}

// --- Resolution catalogue ----------------------------------------------------------------------------------------

TEST(SettingsResolution, Catalogue) {
    // Modes are filtered in the order the adapter gives them and sorted afterwards. In the first
    // case 1280x768 comes last, when the width 1280 and the height 768 are both listed, and drops
    // out. Sorted first, it would come second, bring a new height and stay.
    struct Case {
        const char* Name;
        std::vector<DisplayMode> Modes;
        std::vector<std::string> Expected;
        // An index into the sorted list, not into Modes. It is 0 when the preferred size is not
        // listed, as with 800x600 alone.
        int Selected;  // with the preference at 1280×720
    } cases[] = {
        {"a size whose width and height both occur already is left out, the rest by width then height",
         {{1280, 720}, {1366, 768}, {1280, 768}},
         {"1280x720", "1366x768"}, 0},
        {"a new width or a new height is enough", {{1920, 1080}, {1280, 720}, {1920, 720}, {1280, 1080}, {1920, 1200}},
         {"1280x720", "1920x1080", "1920x1200"}, 0},
        {"the width orders first", {{1600, 720}, {1366, 768}}, {"1366x768", "1600x720"}, 0},
        {"a size repeated for other refresh rates is listed once",
         {{1920, 1080}, {1920, 1080}, {1280, 720}},
         {"1280x720", "1920x1080"}, 0},
        {"no modes: the preference alone", {}, {"1280x720"}, 0},
        {"unusable modes are skipped", {{0, 0}, {-5, 600}, {800, 600}}, {"800x600"}, 0},
        {"the current size is selected", {{640, 480}, {1920, 1080}, {1280, 720}}, {"640x480", "1280x720", "1920x1080"}, 1},
    };
    for (const Case& c : cases) {
        Options o;
        o.Screen->BuildResolutionCatalogue(GraphicsAdapter(c.Modes, {1920, 1080}));
        EXPECT_EQ(o.Screen->ResolutionNames(), c.Expected) << c.Name;
        EXPECT_EQ(o.Screen->SelectedResolution(), c.Selected) << c.Name;
    }
}

// The index outlives a rebuild, as when the game moves to a smaller monitor, so it has to be
// brought back inside the new list before anything reads a size with it.
TEST(SettingsResolution, AShorterCatalogueKeepsTheIndexInside) {
    Options o;
    o.Screen->BuildResolutionCatalogue(GraphicsAdapter({{640, 480}, {800, 600}, {1024, 768}, {1600, 900}}, {1600, 900}));
    // The preferred size is not among the four, so the index starts at 0 and three presses take it
    // to the last entry.
    o.Go(">rrr");
    EXPECT_EQ(o.Screen->SelectedResolution(), 3);
    o.Screen->BuildResolutionCatalogue(GraphicsAdapter({{640, 480}}, {640, 480}));
    EXPECT_EQ(o.Screen->SelectedResolution(), 0);
    o.Go("r");
    // The index cannot move in a list of one, but the press still writes the listed size over the
    // old preference of 1600x900.
    EXPECT_EQ(o.Rig.Preferences.ResolutionWidth(), 640);
}

// --- Rebinding ---------------------------------------------------------------------------------------------------

class Capture : public ::testing::Test {
protected:
    Options o;
    // Brings each test to the moment just after Jump was chosen for rebinding, with Enter still
    // down. If an ASSERT fails in here, GoogleTest skips the test's body.
    void SetUp() override {
        o.UseRealDevice();
        o.Go(">>>dddddddd");  // Jump
        ASSERT_EQ(o.Screen->SelectedOption(), E::Jump);
        // Assigning a KeyboardState replaces the whole keyboard, so later tests name Enter again
        // to keep it held while another key goes down.
        o.Rig.Devices.Keyboard = KeyboardState({Keys::Enter});  // the confirm key, still held
        o.Go("s");
        ASSERT_TRUE(o.Screen->IsWaitingForRemapInput());
        // Drops the sounds of getting here, so that the tests count only what the capture plays.
        o.Sounds.clear();
    }
    // One frame. The devices are read in Update, so a press set in Rig.Devices has no effect until
    // this runs.
    void Step() { o.Screen->Update(1.0f / 60); }
};

// A key that was down before the capture began must not count as a press. Otherwise the confirm
// that opens a capture would at once bind Enter to the action.
TEST_F(Capture, TheConfirmKeyHeldIsNotTaken) {
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(o.Screen->IsWaitingForRemapInput());
    EXPECT_EQ(o.Rig.Input.JumpKey.KeyboardKey(), Keys::Space);
}

// Tab changes, moves and a further confirm are all dropped while waiting. InputCancel also returns
// false, so the screen cannot be left with a capture open.
TEST_F(Capture, EveryOtherInputIsIgnored) {
    o.Go("<>dus");
    EXPECT_FALSE(o.Screen->InputCancel());
    EXPECT_EQ(o.Screen->SelectedTab(), OptionTab::Controls);
    EXPECT_EQ(o.Screen->SelectedOption(), E::Jump);
    EXPECT_TRUE(o.Screen->IsWaitingForRemapInput());
}

// Only one input is taken in a step, and the pad is looked at first. The K pressed beside it is
// dropped and not bound as well, so the key side of Jump keeps Space.
TEST_F(Capture, PadButtonWinsOverAKeyInTheSameStep) {
    o.Rig.Devices.Pad(0).Buttons.X = ButtonState::Pressed;
    o.Rig.Devices.Keyboard = KeyboardState({Keys::Enter, Keys::K});
    Step();
    EXPECT_FALSE(o.Screen->IsWaitingForRemapInput());
    EXPECT_EQ(o.Rig.Input.JumpButton.Button(), GamePadButton::X);
    EXPECT_EQ(o.Rig.Input.JumpKey.KeyboardKey(), Keys::Space);
    EXPECT_TRUE(o.Rig.Input.HasUpdatedGamepadMapping());
    EXPECT_EQ(o.Count(SoundEvent::UISelect), 1);
}

// The mouse is looked at before the keyboard, so even Escape does not cancel when a mouse button
// goes down in the same step. A mouse button is stored in the action's key mapping, which can hold
// either.
TEST_F(Capture, MouseButtonBeforeKeyAndEscape) {
    o.Rig.Devices.Mouse.RightButton = ButtonState::Pressed;
    o.Rig.Devices.Keyboard = KeyboardState({Keys::Enter, Keys::Escape});
    Step();
    EXPECT_FALSE(o.Screen->IsWaitingForRemapInput());
    EXPECT_TRUE(o.Rig.Input.JumpKey.Equals(MouseButton::RightButton));
    EXPECT_EQ(o.Rig.Input.JumpKey.Name, "RMB");
    EXPECT_TRUE(o.Rig.Input.HasUpdatedKeyboardMapping());
}

TEST_F(Capture, EscapeCancels) {
    o.Rig.Devices.Keyboard = KeyboardState({Keys::Enter, Keys::Escape});
    Step();
    EXPECT_FALSE(o.Screen->IsWaitingForRemapInput());
    EXPECT_EQ(o.Rig.Input.JumpKey.KeyboardKey(), Keys::Space);
    EXPECT_EQ(o.Rig.Input.JumpButton.Button(), GamePadButton::A);
    EXPECT_EQ(o.Count(SoundEvent::UIGoBack), 1);
    // A cancelled capture must leave this flag down, since no mapping was changed.
    EXPECT_FALSE(o.Rig.Input.HasUpdatedKeyboardMapping());
}

// Start is no button an action can take: the capture waits on, and the next button is bound.
TEST_F(Capture, StartIsPassedOverAndTheNextButtonIsBound) {
    o.Rig.Devices.Pad(0).Buttons.Start = ButtonState::Pressed;
    Step();
    EXPECT_TRUE(o.Screen->IsWaitingForRemapInput());
    EXPECT_EQ(o.Rig.Input.JumpButton.Button(), GamePadButton::A);
    EXPECT_EQ(o.Count(SoundEvent::UIGoBack), 0);
    // Start is still down in this step, so a button that cannot be bound must not hide another one
    // pressed beside it.
    o.Rig.Devices.Pad(0).Buttons.B = ButtonState::Pressed;
    Step();
    EXPECT_FALSE(o.Screen->IsWaitingForRemapInput());
    EXPECT_EQ(o.Rig.Input.JumpButton.Button(), GamePadButton::B);
}

TEST_F(Capture, NoDeviceEndsTheCapture) {
    o.Handler.reset();
    // Both have to go: with only the handler removed, the Device link would fall back to the rig's
    // own device. With no device to read, a capture that waited on could never end.
    o.Rig.Device.reset();
    Step();
    EXPECT_FALSE(o.Screen->IsWaitingForRemapInput());
}

TEST(SettingsBindings, BothRowsOfADuplicateAreMarkedUntilOneMoves) {
    Options o;
    const auto marked = [&] {
        std::vector<E> rows;
        // Relies on the binding rows from Up to Map having consecutive values in OptionEntry.
        for (int e = int(E::Up); e <= int(E::Map); ++e)
            if (o.Screen->IsDoubleBindedGamepad(E(e))) rows.push_back(E(e));
        return rows;
    };
    EXPECT_TRUE(marked().empty()) << "the defaults have no duplicate";
    o.Rig.Input.JumpButton = GamepadMapping(o.Rig.Input.DashButton.Button());
    EXPECT_EQ(marked(), (std::vector<E>{E::Jump, E::Dash}));
    // Marks are worked out from the present mappings: once Dash moves away, the Jump row is
    // cleared too, though nothing touched it.
    o.Rig.Input.DashButton = GamepadMapping(GamePadButton::RS);
    EXPECT_TRUE(marked().empty());
    // Keys and mouse buttons never clash with each other, whatever the key field holds.
    o.Rig.Input.UpKey = KeyboardMapping(Keys::A);
    o.Rig.Input.DownKey = KeyboardMapping(MouseButton::MiddleButton);
    EXPECT_FALSE(o.Screen->IsDoubleBindedKeyboard(E::Down));
    EXPECT_TRUE(o.Screen->IsDoubleBindedKeyboard(E::Up)) << "Left is A by default";
    EXPECT_TRUE(o.Screen->IsDoubleBindedKeyboard(E::Left));
    // Rows that hold no binding are never marked.
    EXPECT_FALSE(o.Screen->IsDoubleBindedKeyboard(E::Language));
    // Restoring the defaults clears the marks, only on the Controls tab.
    o.Go("o");
    // On the Game tab the option input leaves the bindings alone and plays nothing, which is why a
    // single select sound is counted at the end.
    EXPECT_TRUE(o.Screen->IsDoubleBindedKeyboard(E::Up));
    o.Go(">>>o");
    EXPECT_FALSE(o.Screen->IsDoubleBindedKeyboard(E::Up));
    EXPECT_EQ(o.Count(SoundEvent::UISelect), 1);
}

// --- Drawing -----------------------------------------------------------------------------------------------------

TEST(SettingsDrawing, PointerSelectsARowOnlyWhenItMoved) {
    Options o;
    o.Rig.UseKeyboard();
    // Rows are 16 px high and start at y 78, so row 3 covers 126 to 141 and the pointer at 131
    // lies well inside it.
    o.Rig.Device->Pointer = Point(200, 78 + 16 * 3 + 5);  // GameoverStats
    o.Draw();
    EXPECT_EQ(o.Screen->SelectedOption(), E::GameoverStats);
    o.Go("u");
    o.Draw();
    EXPECT_EQ(o.Screen->SelectedOption(), E::Vibration) << "a still pointer takes nothing";
    // A single pixel within the same row is enough to count as a move.
    o.Rig.Device->Pointer = Point(201, 78 + 16 * 3 + 5);
    o.Draw();
    EXPECT_EQ(o.Screen->SelectedOption(), E::GameoverStats);
}

TEST(SettingsDrawing, ClickOnTheRowHalvesAndTabs) {
    Options o;
    o.Rig.UseKeyboard();
    o.Rig.Preferences.SetVibration(false);
    o.Rig.Device->Pointer = Point(380, 78 + 16 * 2 + 5);  // right half of Vibration
    // Drawing is what compares the pointer with the rows and tab titles. InputSelect(true) acts on
    // the outcome of the last draw, so a draw has to come between moving the pointer and clicking.
    o.Draw();
    EXPECT_EQ(o.Screen->MouseDirection(), MouseDirectionHighlight::Right);
    o.Screen->InputSelect(true);
    // A click on the right half acts like Right, which switches vibration on.
    EXPECT_TRUE(o.Rig.Preferences.Vibration());
    o.Rig.Device->Pointer = Point(92, 50);  // the first tab title
    o.Go(">");
    // Three updates bring the tab's bump to rest, so that the titles are at their usual places
    // when the pointer is compared with them.
    o.Screen->Update(0.05f);
    o.Screen->Update(0.05f);
    o.Screen->Update(0.05f);
    o.Draw();
    EXPECT_EQ(o.Screen->MouseHighlightedTab(), OptionTab::Game);
    o.Screen->InputSelect(true);
    EXPECT_EQ(o.Screen->SelectedTab(), OptionTab::Game);
    // Going from Video back to Game is a move to the left, so a clicked tab bumps the same way as
    // one reached by the tab inputs.
    EXPECT_EQ(o.Screen->XBump(), -3);
}

// Just after a tab change, at the full 3 px, the rows are left out for that one step; they return
// from the next step on, although the bump is not over yet.
TEST(SettingsDrawing, FirstBumpStepDrawsNoRows) {
    Options o;
    o.Go(">");
    o.Draw();
    EXPECT_EQ(UIRig::CharText().find("1280x720"), std::string::npos);
    o.Screen->Update(0.05f);
    o.Draw();
    EXPECT_NE(UIRig::CharText().find("1280x720"), std::string::npos);
}

TEST(SettingsDrawing, CaptureRowShowsTheUnknownGlyphAndQuestionMark) {
    Options o;
    o.Rig.UsePad(ButtonPromptsType::Xbox);
    o.Go(">>>dddd");  // Up
    for (int i = 0; i < 3; ++i) o.Screen->Update(0.05f);  // the tab's bump is over
    // No update runs between this and the draw, so the device cannot end the capture before its
    // row is recorded.
    o.Go("s");
    ASSERT_TRUE(o.Screen->IsWaitingForRemapInput());
    const auto sprites = o.Rig.Record([&](SpriteBatch& sb) { o.Screen->Draw(sb); });
    const Rectangle unknown = o.Rig.Atlas().ButtonPrompts()[1][size_t(GamePadButton::Unknown)];
    const bool drawn = std::any_of(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == unknown; });
    EXPECT_TRUE(drawn);
    EXPECT_NE(UIRig::CharText().find('?'), std::string::npos);
}

// The controls' key caps in the game's pixel font: every glyph of a key's name lies inside its cap.
TEST(SettingsDrawing, KeyNamesLieInsideTheirCaps) {
    // Declared before the Options, which holds only a raw pointer to this font, so the font
    // outlives the screen that draws with it.
    const auto pixel = BMFont::Load("Fonts/pixelated", QV_CONTENT_DIR, {});
    Options o;
    o.Rig.GameFont = pixel.get();
    o.Rig.UseKeyboard();
    o.Go(">>>");
    for (int i = 0; i < 3; ++i) o.Screen->Update(0.05f);  // the tab's bump is over
    const auto sprites = o.Rig.Record([&](SpriteBatch& sb) { o.Screen->Draw(sb); });
    const auto& cap = o.Rig.Atlas().KeyboardGenericPrompt();
    std::vector<Rectangle> plates;
    for (const SpriteRecord& s : sprites)
        if (s.Source == cap[1] && s.Destination)
            plates.push_back({s.Destination->X - cap[0].Width, s.Destination->Y,
                              s.Destination->Width + cap[0].Width + cap[2].Width, cap[1].Height});
    ASSERT_GE(plates.size(), 2u);
    int names = 0;
    const TextRenderer& queue = TextRenderer::Instance();
    for (const Rectangle& plate : plates)
        for (int i = 0; i < queue.QueuedCount(); ++i) {
            const CharDrawInfo& c = queue.Queued(i);
            // Takes the glyph's size from its source rectangle, which is right only as long as the
            // names are drawn at scale 1.
            const Rectangle g(int(c.Position().X), int(c.Position().Y), c.Source().Width, c.Source().Height);
            const int middle = g.X + g.Width / 2;
            // A glyph belongs to a cap when its horizontal middle lies over it and it comes within
            // 3 px above or below. The margin is wider than the cap on purpose: a glyph sticking
            // out is still judged and reported and not passed over as another row's.
            if (middle < plate.X || middle >= plate.Right() || g.Bottom() <= plate.Y - 3 || g.Y >= plate.Bottom() + 3)
                continue;  // another row's text
            ++names;
            EXPECT_GE(g.Y, plate.Y) << "a key name's glyph at " << g.X << "," << g.Y << " above its cap";
            EXPECT_LE(g.Bottom(), plate.Bottom()) << "a key name's glyph at " << g.X << "," << g.Y << " below its cap";
            EXPECT_GE(g.X, plate.X);
            EXPECT_LE(g.Right(), plate.Right());
        }
    // Without this the test would also pass when no glyph had been matched to any cap.
    EXPECT_GE(names, 2);
}

// A key bound twice sits on a red cap: its name is written in white there, where the dark ink would read at
// barely 3:1; on the orange caps of the other rows it keeps the dark ink.
TEST(SettingsDrawing, AKeyBoundTwiceIsWrittenInWhiteOnItsRedCap) {
    Options o;
    o.Rig.UseKeyboard();
    o.Rig.Input.UpKey = KeyboardMapping(Keys::A);  // Left's key too
    o.Go(">>>");
    for (int i = 0; i < 3; ++i) o.Screen->Update(0.05f);  // the tab's bump is over
    ASSERT_TRUE(o.Screen->IsDoubleBindedKeyboard(E::Up));
    ASSERT_FALSE(o.Screen->IsDoubleBindedKeyboard(E::Down));
    o.Draw();
    struct Case {
        // Counted from 0 and including row 4, which cannot be selected: Up is drawn at y 78 + 16 *
        // 5 = 158 and Down at 174.
        int Slot;  // Up is the sixth row of the tab, Down the seventh
        Color Ink;
    } cases[] = {{5, Color::White()}, {6, SettingsManager::_highlightColor}};
    for (const Case& c : cases) {
        const float rowY = float(78 + 16 * c.Slot);
        int keyChars = 0;
        for (const auto& ch : UIRig::Chars()) {
            // Keeps the characters that start between 1 px above and 3 px below the row's top.
            // Those in the selected colour are left out, so that only the key's name is compared
            // with the expected ink.
            if (ch.Position.Y < rowY - 1 || ch.Position.Y > rowY + 3 || ch.Tint == SettingsManager::_selectedColor) continue;
            ++keyChars;
            EXPECT_EQ(ch.Tint, c.Ink) << "row " << c.Slot << " '" << ch.C << "'";
        }
        EXPECT_GT(keyChars, 0) << "row " << c.Slot;
    }
}

// Over a paused game the veil only dims: the title, the tabs and the rows stand on a solid panel, or a conversation
// and its key chips below read through between our words. Every word above the prompts, the title label and the
// frame lie on one opaque backing, on each tab.
TEST(SettingsDrawing, TheTitleTabsAndRowsStandOnASolidPanel) {
    Options o;
    o.Rig.UseKeyboard();
    const Rectangle frameLeft = o.Rig.Atlas().FrameRectangles()[0];
    // The frame starts at y 67. What is written below its lower end are the prompts, which the
    // panel does not have to back.
    const int promptsTop = 67 + frameLeft.Height;
    for (int tab = 0; tab < 5; ++tab) {
        for (int i = 0; i < 3; ++i) o.Screen->Update(0.05f);  // the tab's bump is over
        const auto sprites = o.Rig.Record([&](SpriteBatch& sb) { o.Screen->Draw(sb); });
        std::vector<Rectangle> solid;
        // Only opaque fills in the background colour count. The dimming veil has a lower alpha and
        // must not pass for the panel.
        for (const SpriteRecord& s : sprites)
            if (s.Source == TextureManager::TitleWhitePixel() && s.Destination && s.Tint.A == 255 &&
                s.Tint == TextureManager::BackgroundColor())
                solid.push_back(*s.Destination);
        auto onSolid = [&](Rectangle r) {
            // One fill has to hold the whole rectangle; two that cover it only together do not
            // count.
            return std::any_of(solid.begin(), solid.end(), [&](const Rectangle& b) {
                return b.X <= r.X && b.Y <= r.Y && r.Right() <= b.Right() && r.Bottom() <= b.Bottom();
            });
        };
        int words = 0;
        for (const auto& ch : UIRig::Chars()) {
            if (ch.Position.Y >= float(promptsTop)) continue;
            ++words;
            // Tests the pixel at which the glyph starts, not its whole area.
            EXPECT_TRUE(onSolid({int(ch.Position.X), int(ch.Position.Y), 1, 1}))
                << "tab " << tab << ": '" << ch.C << "' at " << ch.Position.X << "," << ch.Position.Y;
        }
        EXPECT_GT(words, 20) << "tab " << tab;
        for (const SpriteRecord& s : sprites) {
            // The title is recognised by where its label lies in the sheet, from y 1000 down, and
            // by being drawn above y 64. The frame is its left and right pieces.
            const bool title = s.Source.Y >= 1000 && s.Source.Height > 0 && s.Destination && s.Destination->Y < 64;
            const bool frame = s.Source == frameLeft || s.Source == o.Rig.Atlas().FrameRectangles()[2];
            if ((title || frame) && s.Destination) {
                EXPECT_TRUE(onSolid(*s.Destination)) << "tab " << tab << " at " << s.Destination->Y;
            }
        }
        o.Go(">");
    }
}

// The title's word starts at the panel's left edge in every language, as its frame line does: the letters are the
// built label sheet's under the drawn title.
TEST(SettingsDrawing, TheTitlesWordStartsAtThePanelsEdgeInEveryLanguage) {
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        Options o;
        // Sets the language by its number straight into the preferences, without the LoadLanguage
        // link: the title comes from the atlas, indexed by language, and not from the loaded
        // strings.
        o.Rig.Preferences.ParseText("Language=" + std::to_string(l));
        ASSERT_EQ(o.Rig.Preferences.Language(), Language(l));
        for (int i = 0; i < 3; ++i) o.Screen->Update(0.05f);  // the opening bump is over
        const auto sprites = o.Rig.Record([&](SpriteBatch& sb) { o.Screen->Draw(sb); });
        const DrawnLabel title = FindLabel(sprites, o.Rig.Atlas().StaticText()[l][size_t(StaticTextType::Settings)]);
        ASSERT_NE(title.Label, nullptr) << LanguageCodes[l];
        // Measures the label's painted pixels and not its rectangle, whose empty margin may differ
        // from one language to another.
        const LabelInk ink = InkOf(*title.Label);
        EXPECT_EQ(ink.Left, 90) << LanguageCodes[l] << ": the title's " << ink;
    }
}

// Every word of every tab, the selected row's among them, reads on the panel or the bar under it; the veil over
// a paused game only dims, so the words off the panel are measured over the darkest and brightest picture.
TEST(SettingsDrawing, EveryWordOfEveryTabReadsOnWhatLiesUnderIt) {
    Options o;
    o.Rig.UseKeyboard();
    // The highlight bar's pieces and the key caps are painted pieces that count as plates of their tint.
    const auto& bar = o.Rig.Atlas().HighlightRectangles();
    const auto& cap = o.Rig.Atlas().KeyboardGenericPrompt();
    // Without these, text on the selected row's bar or on a key cap would be measured against
    // whatever lies beneath them.
    const std::vector<Rectangle> plates{bar[0], bar[1], bar[2], cap[0], cap[1], cap[2]};
    for (int tab = 0; tab < 5; ++tab) {
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE("tab " + std::to_string(tab) + ", row " + std::to_string(row));
            for (int i = 0; i < 20; ++i) o.Screen->Update(0.05f);  // the bump and the selection are at rest
            const auto sprites = o.Rig.Record([&](SpriteBatch& sb) { o.Screen->Draw(sb); });
            ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
            // Black and white are the two extremes of what a paused game can show. Comparing with
            // an empty list prints the unreadable glyphs when this fails.
            for (Color backdrop : {Color::Black(), Color::White()})
                EXPECT_EQ(UnreadableGlyphs(sprites, backdrop, plates), std::vector<std::string>{});
            // The second round has the second row selected, so the first is also read unselected.
            // Changing tab goes back to the first row, so each tab starts alike.
            o.Go("d");
        }
        o.Go(">");
    }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// An accented capital's accent stands on its line's top row (É, Í, Ź): the selected row's bar starts above that row on
// every tab, so the accent keeps plate above it rather than touching the bar's edge.
// In Portuguese, in the pixel font the game draws the rows with, whose every glyph fills its line from the top row.
TEST(SettingsDrawing, TheSelectedRowsBarStartsAboveTheRowItsAccentsStandOn) {
    Options o;
    o.Rig.UseKeyboard();
    // Loaded straight into the strings the screen is linked to; the language preference stays as
    // it was.
    o.Strings.Load(Language::PB);  // "Ícones de botões" on the controls tab
    // Has to come before PixelatedFont is asked for below.
    TextureManager::Instance().LoadFont();
    o.Rig.GameFont = TextureManager::Instance().PixelatedFont();
    ASSERT_NE(o.Rig.GameFont, nullptr);
    const Rectangle middle = o.Rig.Atlas().HighlightRectangles()[1];
    int judged = 0, clear = 0;
    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        for (int i = 0; i < 20; ++i) o.Screen->Update(0.05f);  // the bump and the selection are at rest
        const auto sprites = o.Rig.Record([&](SpriteBatch& sb) { o.Screen->Draw(sb); });
        // The highest bar: the menu's prompts below the panel stand on bars of their own.
        std::optional<Rectangle> row;
        // Several bars share this middle piece. The smallest Y picks the selected row's, as the
        // prompts lie below the panel.
        for (const SpriteRecord& s : sprites)
            if (s.Source == middle && (!row || Covered(s).Y < row->Y)) row = Covered(s);
        ASSERT_TRUE(row);
        const Rectangle plate = *row;
        const TextRenderer& queue = TextRenderer::Instance();
        for (int i = 0; i < queue.QueuedCount(); ++i) {
            const CharDrawInfo& glyph = queue.Queued(i);
            const float midX = glyph.Position().X + glyph.Source().Width * glyph.Scale() / 2;
            const float midY = glyph.Position().Y + glyph.Source().Height * glyph.Scale() / 2;
            // A glyph counts as the row's when its centre lies on the bar. One that starts above
            // the bar's top is thereby still judged, where asking for the whole glyph to fit would
            // skip the very case looked for.
            if (midX < float(plate.X) || midX >= float(plate.Right()) || midY < float(plate.Y) || midY >= float(plate.Bottom()))
                continue;
            ++judged;
            // Strictly greater: a line starting on the bar's own top row fails, as its accent
            // would touch the edge.
            if (glyph.Position().Y > float(plate.Y)) ++clear;
            else ADD_FAILURE() << "a glyph's line starts at row " << glyph.Position().Y << ", the bar's top row " << plate.Y;
        }
        o.Go(">");
    }
    std::printf("glyphs on the selected row standing below the bar's top row: %d of %d\n", clear, judged);
    EXPECT_GT(judged, 0);
    o.Rig.GameFont = nullptr;
}

}  // namespace
}  // namespace qv::test
