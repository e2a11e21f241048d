// The mouse and keyboard: the pointer on the canvas, menu presses, gameplay inputs, cancels and rebinding.
#include <gtest/gtest.h>

#include "FakeInput.h"
#include "app/FrameLayout.h"
#include "app/QuillvaneGame.h"
#include "input/MouseKeyboardInputHandler.h"
#include "platform/SdlInputDevices.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Feeds a made-up mouse and keyboard to the handler and checks the pointer it computes, the menu
// calls it makes and the gameplay flags it raises. The rig holds the device state, the handler
// reads it on each call, and results arrive either in a screen log or in a GameplayInputs that the
// test passes in. The handler remembers the previous poll, so the order of calls matters: a press
// counts only if an earlier poll saw it released. Bindings reach the handler through
// UpdateMapping, and the pointer depends on the static QuillvaneGame::Viewport.
constexpr float Tol = 1e-4f;

// Saves the viewport before a test and puts it back afterwards, because it is static and would
// otherwise carry over into other tests in the process.
class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() : savedViewport(QuillvaneGame::Viewport) {
        // Four window pixels per canvas pixel on the 480 by 270 canvas, so window coordinates in
        // these tests are often written as a canvas value times 4.
        QuillvaneGame::Viewport = {0, 0, 1920, 1080};
        handler.UpdateMapping();
    }
    ~KeyboardTest() override { QuillvaneGame::Viewport = savedViewport; }

    // Replaces the whole keyboard state: keys not listed are up. The method hides the enum of the
    // same name inside the fixture, so declarations need qv::Keys, while Keys::A still works
    // because lookup before :: ignores functions.
    void Keys(std::initializer_list<qv::Keys> down) { rig.Devices.Keyboard = KeyboardState(down); }
    MouseState& Mouse() { return rig.Devices.Mouse; }
    // Polls once with the player at (100, 100); by default the window has focus and the mouse and
    // keyboard have priority.
    bool Play(GameplayInputs& w, bool active = true, InputHandlerTypes p = InputHandlerTypes::MouseKeyboard) {
        return handler.HandleIngameInputs({100, 100}, active, p, w);
    }

    Rectangle savedViewport;
    InputRig rig;
    // Built from rig's services, so rig has to stay declared above it.
    MouseKeyboardInputHandler handler{rig.Services()};
    ScreenLog screen;
    GameplayInputs world;
};

}  // namespace

TEST_F(KeyboardTest, PointerOnTheCanvas) {
    struct Case { Rectangle viewport; Point window, canvas; };
    // In the fourth row the viewport is 1440 wide, a scale of 3: x is (240 - 240) / 3 = 0 and y is
    // 405 / 3 = 135.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {960, 540}, {240, 135}},
        {{0, 0, 1920, 1080}, {3, 3}, {0, 0}},
        {{0, 0, 1920, 1080}, {-5, 10}, {-1, 2}},  // -1.25 truncated toward zero
        {{240, 0, 1440, 810}, {240, 405}, {0, 135}},  // the width's scale serves y too
        {{0, 0, 480, 270}, {600, 300}, {600, 300}},  // outside the canvas: unclamped
    };
    for (const Case& c : cases) {
        QuillvaneGame::Viewport = c.viewport;
        Mouse().X = c.window.X;
        Mouse().Y = c.window.Y;
        // PointerPosition returns what the last update computed, so it must be refreshed after the
        // mouse or the viewport changes.
        handler.UpdateTransitionMouse(true);
        EXPECT_EQ(handler.PointerPosition(), c.canvas) << c.window.X << "," << c.window.Y;
    }
}

TEST_F(KeyboardTest, PointerOnAHighDensityScreen) {
    // The window system reports the pointer in points; the canvas is placed in the drawable's pixels.
    struct Case { Point window, drawable, pointer, canvas; };
    // The fractional row: x goes from 1280 points to 1280 * 1600 / 1280 = 1600 pixels, and with
    // 1600 / 480 pixels per canvas pixel that gives 480.
    const Case cases[] = {
        {{960, 540}, {1920, 1080}, {480, 270}, {240, 135}},   // twice as many pixels as points
        {{960, 540}, {1920, 1080}, {960, 540}, {480, 270}},   // the far corner
        {{1280, 800}, {2560, 1600}, {640, 400}, {240, 135}},  // bars above and below the canvas
        {{1280, 720}, {1600, 900}, {1280, 0}, {480, 0}},      // a fractional scale
        {{960, 540}, {960, 540}, {480, 270}, {240, 135}},     // an ordinary screen
    };
    for (const Case& c : cases) {
        QuillvaneGame::Viewport = PlaceCanvas({0, 0, c.drawable.X, c.drawable.Y}, false, {}).Viewport;
        Point pixels = WindowPointToPixels(c.pointer, c.window, c.drawable);
        Mouse().X = pixels.X;
        Mouse().Y = pixels.Y;
        handler.UpdateTransitionMouse(true);
        EXPECT_EQ(handler.PointerPosition(), c.canvas) << c.window.X << "x" << c.window.Y << " at " << c.pointer.X;
    }
    // With a window size of zero there is no ratio to scale by, so the point comes back unchanged.
    EXPECT_EQ(WindowPointToPixels({7, 9}, {0, 0}, {1920, 1080}), Point(7, 9)) << "a minimised window";
}

TEST_F(KeyboardTest, MinimisedWindowKeepsThePointer) {
    Mouse().X = 960;
    Mouse().Y = 540;
    handler.UpdateTransitionMouse(true);
    // A viewport of no width gives no scale. The update then reports no input and keeps the last
    // position, although the mouse has moved.
    QuillvaneGame::Viewport = {0, 0, 0, 0};
    Mouse().X = 5;
    EXPECT_FALSE(handler.UpdateTransitionMouse(true));
    EXPECT_EQ(handler.PointerPosition(), Point(240, 135));
}

TEST_F(KeyboardTest, TitleClicksKeysAndWheel) {
    Mouse().LeftButton = Down;
    Keys({Keys::Enter, Keys::Tab, Keys::Up});
    EXPECT_TRUE(handler.HandleTitleInputs(true, screen));
    // Enter and the click fall in the same poll but give one Select, marked as coming from the
    // mouse. The other keys are still reported.
    EXPECT_EQ(screen.Take(), (std::vector<std::string>{"Select(mouse)", "TabRight", "Up"}));

    Mouse() = {};
    Keys({});
    // A poll with everything released, without which Enter would count as still held in the next
    // one.
    handler.HandleTitleInputs(true, screen);
    Keys({Keys::Enter, Keys::Escape, Keys::W, Keys::Down});
    Mouse().ScrollWheelValue = -120;
    handler.HandleTitleInputs(true, screen);
    // Down appears once although both the Down key and a wheel movement from 0 to -120 are in this
    // poll.
    EXPECT_EQ(screen.Take(), (std::vector<std::string>{"Select", "Cancel", "Up", "Down"}));

    EXPECT_FALSE(handler.HandleTitleInputs(true, screen)) << "held keys are not pressed again";
    // Eight window pixels are two canvas pixels, enough to count as movement. The call returns
    // true yet makes no screen call.
    Mouse().X = 8;
    EXPECT_TRUE(handler.HandleTitleInputs(true, screen)) << "a moved pointer is input in menus";
    EXPECT_TRUE(screen.Calls.empty());
}

TEST_F(KeyboardTest, PauseCancelFromKeyOrClick) {
    Mouse().RightButton = Down;
    handler.HandlePauseInputs(true, screen, world);
    // Releases the right button before Escape, so the second cancel comes from the key alone.
    Mouse() = {};
    Keys({Keys::Escape});
    handler.HandlePauseInputs(true, screen, world);
    EXPECT_EQ(screen.Take(), (std::vector<std::string>{"PauseCancel(mouse)", "PauseCancel"}));
}

TEST_F(KeyboardTest, OutroProceedsTwiceOnClickAndEscape) {
    Mouse().LeftButton = Down;
    Keys({Keys::Escape});
    handler.HandleOutroInputs(true, screen);
    // Unlike Enter and a click on the title screen, these two are not merged: one poll gives two
    // calls.
    EXPECT_EQ(screen.Take(), (std::vector<std::string>{"Proceed", "Proceed"}));
}

TEST_F(KeyboardTest, GameplayMovementAndFlags) {
    struct Case { std::initializer_list<qv::Keys> keys; Vector2 move; };
    // Two directions are scaled to length one, 1 / sqrt(2) = 0.7071 per axis. Opposite keys do not
    // cancel out: A wins over D. Y grows downwards.
    const Case cases[] = {
        {{Keys::W, Keys::A}, {-0.7071f, -0.7071f}},
        {{Keys::A, Keys::D}, {-1, 0}},
        {{Keys::S}, {0, 1}},
    };
    for (const Case& c : cases) {
        Keys(c.keys);
        GameplayInputs w;
        EXPECT_TRUE(Play(w));
        EXPECT_NEAR(w.MoveDirection.X, c.move.X, Tol);
        EXPECT_NEAR(w.MoveDirection.Y, c.move.Y, Tol);
    }
    Keys({Keys::Escape});
    GameplayInputs w;
    Play(w);
    EXPECT_TRUE(w.Pause && w.Back) << "Escape is both";
    Keys({});
    Mouse().LeftButton = Down;
    GameplayInputs clicks;
    Play(clicks);
    EXPECT_TRUE(clicks.Slash && clicks.Select && clicks.SelectFromMouse);
    EXPECT_FALSE(clicks.Option);
}

TEST_F(KeyboardTest, MouseAimingModes) {
    struct Case { MouseAimType mode; bool movedIsInput; Vector2 moveAim, aim; };
    // Player at (100, 100) in the scene; the pointer at canvas (172, 215) is straight below it.
    const Case cases[] = {
        {MouseAimType::Off, false, {1, 0}, {0, 0}},
        {MouseAimType::FireOnly, true, {1, 0}, {0, 1}},
        {MouseAimType::On, true, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        rig.Preferences.SetMouseAiming(c.mode);
        Keys({Keys::D});
        Mouse().X = 172 * 4;
        Mouse().Y = 215 * 4;
        GameplayInputs w;
        Play(w);
        EXPECT_EQ(w.MoveAimDirection, c.moveAim) << int(c.mode);
        EXPECT_EQ(w.AimingDirection, c.aim) << int(c.mode);
        Keys({});
        // One canvas pixel, with no key held, so the return value depends on pointer movement
        // alone.
        Mouse().X += 4;
        GameplayInputs later;
        EXPECT_EQ(Play(later), c.movedIsInput) << int(c.mode);
        GameplayInputs gamepadFirst;
        // A value no unit direction could produce, so finding it intact shows that the handler did
        // not write to it.
        gamepadFirst.MoveAimDirection = {5, 5};
        Play(gamepadFirst, true, InputHandlerTypes::GamePad);
        EXPECT_EQ(gamepadFirst.MoveAimDirection, Vector2(5, 5)) << "no aiming while the pad has priority";
    }
}

TEST_F(KeyboardTest, WheelCountsAgainstTheWorldsPreviousValue) {
    Mouse().ScrollWheelValue = 240;
    GameplayInputs w;
    w.PrevMouseScroll = 240;
    EXPECT_FALSE(Play(w));
    EXPECT_EQ(w.MouseScroll, 240);
    // The device has not moved since the last poll; only the previous value in the inputs changed.
    // That this now counts as input shows the handler compares with that value and not with one of
    // its own.
    w.PrevMouseScroll = 120;
    EXPECT_TRUE(Play(w));
}

TEST_F(KeyboardTest, LostFocusRaisesNothingAndTheReturningClickDoesNotSelect) {
    Mouse().LeftButton = Down;
    Keys({Keys::W});
    GameplayInputs w;
    EXPECT_FALSE(Play(w, false));
    EXPECT_FALSE(w.Slash || w.Select);
    EXPECT_EQ(w.MoveDirection, Vector2(0, 0));
    // The unfocused poll raised nothing but still recorded the button as down, so this one sees a
    // held button and not a new click.
    handler.HandlePauseInputs(true, screen, world);  // the same click, now focused, with the game paused
    EXPECT_TRUE(screen.Calls.empty());
}

TEST_F(KeyboardTest, CancelsClearTheFirstSharedAction) {
    struct Case {
        const char* what;
        void (*bind)(InputManager&);
        void (MouseKeyboardInputHandler::*cancel)(GameplayInputs&);
        bool jump, slash, dash;  // after the cancel, all three raised before
    };
    // Each cancel clears at most one of the three flags, stopping at the first action that shares
    // its key or button. In the row where Fire comes first, Fire is that action; it is not among
    // the flags checked, so all three stay raised.
    const Case cases[] = {
        {"option: Space is Jump", [](InputManager&) {}, &MouseKeyboardInputHandler::CancelOptionGameplay,
         false, true, true},
        {"option: Jump moved, Slash on the left button",
         [](InputManager& m) { m.JumpKey = KeyboardMapping(Keys::K); },
         &MouseKeyboardInputHandler::CancelOptionGameplay, true, false, true},
        {"back: Escape on Jump and Dash, Fire off the right button",
         [](InputManager& m) {
             m.JumpKey = m.DashKey = KeyboardMapping(Keys::Escape);
             m.FireKey = KeyboardMapping(Keys::F);
         },
         &MouseKeyboardInputHandler::CancelBackGameplay, false, true, true},
        {"back: Fire on the right button comes first", [](InputManager& m) { m.JumpKey = KeyboardMapping(Keys::Escape); },
         &MouseKeyboardInputHandler::CancelBackGameplay, true, true, true},
        {"select: Slash on the left button", [](InputManager&) {}, &MouseKeyboardInputHandler::CancelSelectGameplay,
         true, false, true},
    };
    for (const Case& c : cases) {
        InputRig r;
        c.bind(r.Manager);
        // Created after the bindings are set and followed by UpdateMapping, so the cancel looks at
        // the changed keys.
        MouseKeyboardInputHandler h(r.Services());
        h.UpdateMapping();
        GameplayInputs w;
        // Raising all three first makes a cancel that clears too much visible.
        w.Jump = w.Slash = w.Dash = true;
        (h.*c.cancel)(w);
        EXPECT_EQ(w.Jump, c.jump) << c.what;
        EXPECT_EQ(w.Slash, c.slash) << c.what;
        EXPECT_EQ(w.Dash, c.dash) << c.what;
    }
}

TEST_F(KeyboardTest, RebindDetection) {
    Keys({Keys::E});
    // Called while E is down, so E is taken as already held and cannot become the new binding by
    // itself.
    handler.ClearRebindPress();
    qv::Keys key;
    MouseButton button;
    KeyboardMappingType type;
    EXPECT_FALSE(handler.DetectKeyboardPress(key, button, type)) << "held since the rebind started";

    Keys({Keys::E, Keys::Q});
    Mouse().LeftButton = Down;
    // Q and the left button are both new here, and the type names the mouse as the winner. E is
    // still held and is passed over.
    EXPECT_TRUE(handler.DetectKeyboardPress(key, button, type));
    EXPECT_EQ(type, KeyboardMappingType::Mouse);
    EXPECT_EQ(button, MouseButton::LeftButton);
    EXPECT_EQ(key, Keys::Q) << "the key is reported beside the mouse button";

    Keys({});
    Mouse() = {};
    // The result is ignored; the poll is there so that the handler sees E released, which makes
    // the next press new.
    handler.DetectKeyboardPress(key, button, type);
    Keys({Keys::E});
    EXPECT_TRUE(handler.DetectKeyboardPress(key, button, type)) << "released and pressed again";
    EXPECT_EQ(type, KeyboardMappingType::Keyboard);
    EXPECT_EQ(key, Keys::E);
}
