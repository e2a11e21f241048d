// The device snapshots: the window system's keys as ours, the menus' stick filter, keyboard levels.
#include <gtest/gtest.h>

#include "platform/InputScript.h"
#include "platform/InputStates.h"
#include "platform/SdlInputDevices.h"

#include <SDL.h>

#include <cstdlib>

using namespace qv;

TEST(SdlKeys, WindowSystemKeysAsOurs) {
    // Key codes of the window system: printable keys are their character, others carry bit 30.
    constexpr int32_t Special = 1 << 30;
    struct Case { int32_t keycode, scancode; Keys key; };
    // A key without a character has bit 30 set over its scancode, so F1 is Special | 58. The '<'
    // row has its own scancode, 100, and the last row checks that an unknown code gives None.
    const Case cases[] = {
        {'a', 4, Keys::A},           {'z', 29, Keys::Z},         {'0', 39, Keys::D0},
        {'9', 38, Keys::D9},         {' ', 44, Keys::Space},     {27, 41, Keys::Escape},
        {13, 40, Keys::Enter},       {9, 43, Keys::Tab},         {Special | 225, 225, Keys::LeftShift},
        {Special | 224, 224, Keys::LeftControl}, {Special | 58, 58, Keys::F1}, {Special | 69, 69, Keys::F12},
        {Special | 98, 98, Keys::NumPad0}, {Special | 97, 97, Keys::NumPad9}, {'=', 46, Keys::OemPlus},
        {'[', 47, Keys::OemOpenBrackets}, {Special | 82, 82, Keys::Up}, {'<', 100, Keys::OemBackslash},
        {Special | 0x7FFF, 0, Keys::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeysFromSdl(c.keycode, c.scancode), c.key) << c.keycode;
}

namespace {

// A device with one pad whose raw reading is set by the test. The stick filter is not overridden
// here, so GetGamePadState runs the interface's own code on top of GetRawGamePadState.
class OnePad final : public IInputDevices {
public:
    GamePadState Pad;
    KeyboardState GetKeyboardState() override { return {}; }
    MouseState GetMouseState() override { return {}; }
    int MaximumGamePadCount() const override { return 1; }
    GamePadState GetRawGamePadState(int) override { return Pad; }
    GamePadCapabilities GetCapabilities(int) override { return {}; }
    bool SetVibration(int, float, float) override { return false; }
};

}  // namespace

TEST(GamePadDeadZoneModes, IndependentAxesFilterEachAxisRawLeavesThem) {
    OnePad devices;
    devices.Pad.IsConnected = true;
    // One value per case: 0.62 lies outside the left stick's dead zone, 0.2 and 0.265 are to be
    // swallowed, and -1 is full deflection.
    devices.Pad.ThumbSticks = {{0.62f, 0.2f}, {0.265f, -1}};
    devices.Pad.Triggers.Left = 0.1f;
    GamePadState raw = devices.GetGamePadState(0, GamePadDeadZone::None);
    // Without a dead zone the whole state comes through unchanged, small stick values included.
    EXPECT_EQ(raw, devices.Pad);
    GamePadState menus = devices.GetGamePadState(0, GamePadDeadZone::IndependentAxes);
    // What remains outside the zone is stretched back to the full range: a zone of 0.24 gives
    // (0.62 - 0.24) / (1 - 0.24) = 0.5.
    EXPECT_NEAR(menus.ThumbSticks.Left.X, 0.5f, 1e-6f);
    EXPECT_EQ(menus.ThumbSticks.Left.Y, 0.0f);
    // The right stick's zone is wider than the left's: with 0.24, an X of 0.265 would give about
    // 0.03 instead of 0. Full deflection stays -1 after the stretching.
    EXPECT_EQ(menus.ThumbSticks.Right, Vector2(0, -1));
    EXPECT_EQ(menus.Triggers.Left, 0.1f) << "triggers are not filtered";
}

TEST(KeyboardStateLevels, OutOfRangeAndNoneAreNeverDown) {
    // Two real keys between None and a value past the key range; only the real ones may be
    // counted.
    KeyboardState k{Keys::None, Keys::Q, Keys::A, Keys(300)};
    EXPECT_EQ(k.GetPressedKeyCount(), 2);
    // Keys come back in the order of their values, not in the order they were given.
    EXPECT_EQ(k.GetPressedKeys(), (std::vector<Keys>{Keys::A, Keys::Q}));
    // A negative value reads as up instead of reaching outside the stored levels.
    EXPECT_TRUE(k.IsKeyUp(Keys(-5)));
}

TEST(SdlTaps, AKeyOrButtonTappedBetweenTwoFramesReadsDownForOneFrame) {
    // The dummy video driver gives the keyboard its default layout without a window.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner block ends the device's life before the video subsystem is shut down below.
        SdlInputDevices devices;
        SDL_Event down{}, up{};
        down.type = SDL_KEYDOWN;
        // The key code stays zero, so the device can know the key only by its scancode.
        down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        up.type = SDL_KEYUP;
        up.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        SDL_Event unclick = click;
        unclick.type = SDL_MOUSEBUTTONUP;
        SDL_Event odd = click;
        odd.button.button = 200;  // no such button: ignored, never a shift past the mask

        // Starts a frame with nothing handled yet, so the readings below can come only from the
        // events that follow.
        devices.NewFrame();
        EXPECT_FALSE(devices.GetKeyboardState().IsKeyDown(Keys::Escape));
        // Press and release both arrive within one frame. A device that kept just the final level
        // would read up and lose the tap.
        devices.HandleEvent(down);
        devices.HandleEvent(up);
        devices.HandleEvent(click);
        devices.HandleEvent(unclick);
        devices.HandleEvent(odd);
        // Every reader of the frame sees the tap, however many times it asks.
        for (int reads = 0; reads < 3; ++reads) {
            EXPECT_TRUE(devices.GetKeyboardState().IsKeyDown(Keys::Escape)) << reads;
            EXPECT_EQ(devices.GetMouseState().LeftButton, ButtonState::Pressed) << reads;
        }
        EXPECT_FALSE(devices.GetKeyboardState().IsKeyDown(Keys::Enter));
        // The release has already been handled, so the new frame drops the tap and nothing is left
        // held.
        devices.NewFrame();
        EXPECT_FALSE(devices.GetKeyboardState().IsKeyDown(Keys::Escape));
        EXPECT_EQ(devices.GetMouseState().LeftButton, ButtonState::Released);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A scripted run's input reaches the game only as events (the system's own key and pointer state never moves), so
// the device reads what is held from the events it handled: a key held across frames, a button held, the pointer.
TEST(SdlEvents, WhatIsHeldIsReadFromTheEventsHandled) {
    // The last argument 0 leaves a driver that is already set in the environment alone.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        SdlInputDevices devices;
        // Presses and releases are converted with the pointer at (120, 80), while a move carries
        // its own place; the pointer checks below rely on the difference.
        auto handle = [&](const ScriptedEvent& e) { devices.HandleEvent(ToSdlEvent(e, 1, {120, 80})); };
        for (Keys key : {Keys::A, Keys::D, Keys::Space, Keys::LeftShift, Keys::Enter, Keys::Escape, Keys::Tab, Keys::D1}) {
            devices.NewFrame();
            handle(ScriptedEvent::KeyEvent(key, true));
            // Two new frames pass after the press, so the one frame a tap lasts is over and the
            // key reads down only if the device remembers it as held.
            devices.NewFrame();
            devices.NewFrame();
            EXPECT_TRUE(devices.GetKeyboardState().IsKeyDown(key)) << KeysName(key) << " held frames after its press";
            handle(ScriptedEvent::KeyEvent(key, false));
            devices.NewFrame();
            EXPECT_FALSE(devices.GetKeyboardState().IsKeyDown(key)) << KeysName(key) << " let go";
        }

        handle(ScriptedEvent::Move({300, 200}));
        // Button 3 is the right button in SDL's numbering. The press comes after the move to (300,
        // 200) and puts the pointer back at (120, 80).
        handle(ScriptedEvent::ButtonEvent(3, true));
        devices.NewFrame();
        MouseState m = devices.GetMouseState();
        EXPECT_EQ(m.RightButton, ButtonState::Pressed) << "held after the frame of its press";
        EXPECT_EQ(m.LeftButton, ButtonState::Released);
        EXPECT_EQ(Point(m.X, m.Y), Point(120, 80)) << "a press carries the pointer's place";
        // A move shows in the very next reading, with no new frame between.
        handle(ScriptedEvent::Move({300, 200}));
        EXPECT_EQ(Point(devices.GetMouseState().X, devices.GetMouseState().Y), Point(300, 200));
        handle(ScriptedEvent::ButtonEvent(3, false));
        devices.NewFrame();
        EXPECT_EQ(devices.GetMouseState().RightButton, ButtonState::Released);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
