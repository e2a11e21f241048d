// One gamepad slot: dead zones, menu presses, gameplay inputs, cancels, rebind detection and rumble.
#include <gtest/gtest.h>

#include "FakeInput.h"
#include "input/GamePadInputHandler.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Wide enough for expected values written to four decimals, such as 0.7071 for 1/sqrt(2).
constexpr float Tol = 1e-4f;

// The raw stick value that the menus' per-axis dead zone (0.24) turns into `filtered`.
float RawForMenu(float filtered) { return filtered * 0.76f + 0.24f; }

// A handler on slot 0 of a fresh rig. Tests change State() and then call a Handle method, which
// compares the new state with the one from the poll before; changing the state alone does nothing
// until that call.
class PadTest : public ::testing::Test {
protected:
    // The members, pad included, are already built when this body runs, so the slot is connected
    // after the handler exists but before its first poll.
    PadTest() {
        rig.Devices.Connect(0);
        pad.UpdateMapping();
    }
    GamePadState& State() { return rig.Devices.Pad(0); }
    // Lets go of the controls without polling. The handler learns of the release at its next
    // Handle call, so a test that needs a second press must poll in between.
    void Release() {
        State() = ConnectedPad();
    }

    // Must stay ahead of pad, whose initializer calls rig.Services().
    InputRig rig;
    GamePadInputHandler pad{rig.Services(), 0};
    ScreenLog screen;
    GameplayInputs world;
};

}  // namespace

TEST(GamePadDeadZones, AxisAndCircle) {
    // What lies beyond the zone is stretched back to the full range with its sign kept: (0.62 -
    // 0.24) / 0.76 = 0.5. The edge value 0.24 itself still gives 0, and 1 stays 1.
    const std::pair<float, float> axis[] = {{0.62f, 0.5f}, {-0.62f, -0.5f}, {0.24f, 0}, {-0.24f, 0}, {1, 1}, {0.1f, 0}};
    for (auto [in, out] : axis) EXPECT_NEAR(GamePadInputHandler::ExcludeAxisDeadZone(in, 0.24f), out, 1e-6f) << in;

    struct Circle { Vector2 in, out; };
    // Here the length is filtered and the direction kept. {0.3, 0.4} has length 0.5, which becomes
    // 0.26 / 0.76 = 0.3421, and along (0.6, 0.8) that is (0.2053, 0.2737). {0.6, 0.8} has length 1
    // and comes back unchanged.
    const Circle circle[] = {{{0.3f, 0.4f}, {0.2053f, 0.2737f}}, {{0.6f, 0.8f}, {0.6f, 0.8f}},
                             {{0.24f, 0}, {0, 0}}, {{0.1f, -0.2f}, {0, 0}}};
    for (const Circle& c : circle) {
        Vector2 v = GamePadInputHandler::ExcludeCircularDeadZone(c.in, 0.24f);
        EXPECT_NEAR(v.X, c.out.X, Tol) << c.in.X << "," << c.in.Y;
        EXPECT_NEAR(v.Y, c.out.Y, Tol) << c.in.X << "," << c.in.Y;
    }
    // Each axis is judged alone: Y at -0.2 is dropped although the whole vector is about 0.65 long
    // and would pass the circular zone.
    Vector2 axes = GamePadInputHandler::ExcludeIndependentAxesDeadZone({0.62f, -0.2f}, 0.24f);
    EXPECT_NEAR(axes.X, 0.5f, 1e-6f);
    EXPECT_EQ(axes.Y, 0.0f);
}

TEST_F(PadTest, MenuStickCrossesOncePerPush) {
    // Filtered heights, polled in sequence against one handler. 0.7 is too low to count, 0.81
    // crosses and gives one Up, and 1.0 is the same push. Falling back to 0.5 arms it again, so
    // 0.9 gives a second Up.
    const std::pair<float, int> steps[] = {{0.7f, 0}, {0.81f, 1}, {1.0f, 0}, {0.5f, 0}, {0.9f, 1}};
    for (auto [y, ups] : steps) {
        State().ThumbSticks.Left.Y = RawForMenu(y);
        pad.HandleTitleInputs(true, screen);
        EXPECT_EQ(int(std::count(screen.Calls.begin(), screen.Calls.end(), "Up")), ups) << y;
        screen.Calls.clear();
    }
}

// Both sources feed the same menu direction, and their presses are merged before the screen is
// called, so the cursor moves one row and not two.
TEST_F(PadTest, DPadAndStickTogetherMakeOneUp) {
    State().DPad.Up = Down;
    State().ThumbSticks.Left.Y = 1;
    EXPECT_TRUE(pad.HandleTitleInputs(true, screen));
    EXPECT_EQ(screen.Take(), std::vector<std::string>{"Up"});
}

TEST_F(PadTest, ScreensTestTheirOwnRows) {
    struct Case {
        const char* screen;
        std::vector<std::string> expected;
    };
    // A, B, X, LB, RB and d-pad right all pressed at once, plus Start held.
    const Case cases[] = {
        {"title", {"Select", "Cancel", "Option", "TabLeft", "TabRight", "Right"}},
        {"pause", {"PauseSelect", "PauseCancel", "PauseOption", "PauseTabLeft", "PauseTabRight", "PauseRight"}},
        {"gameover", {"Select", "Right"}},
        {"outro", {"Proceed", "Proceed"}},
    };
    for (const Case& c : cases) {
        // A new rig and handler for each case: on a handler that had already polled these buttons
        // they would be held, not pressed, and the later screens would log nothing.
        InputRig r;
        r.Devices.Connect(0);
        GamePadInputHandler h(r.Services(), 0);
        h.UpdateMapping();
        GamePadState& s = r.Devices.Pad(0);
        s.Buttons.A = s.Buttons.B = s.Buttons.X = s.Buttons.LeftShoulder = s.Buttons.RightShoulder = Down;
        s.Buttons.Start = Down;
        s.DPad.Right = Down;
        ScreenLog log;
        GameplayInputs w;
        std::string name = c.screen;
        bool used = name == "title" ? h.HandleTitleInputs(true, log)
                  : name == "pause" ? h.HandlePauseInputs(true, log, w)
                  : name == "gameover" ? h.HandleGameoverInputs(true, log)
                                       : h.HandleOutroInputs(true, log);
        EXPECT_TRUE(used) << c.screen;
        EXPECT_EQ(log.Calls, c.expected) << c.screen;
        // The pause handler alone is given w, so in the other cases this checks the default value
        // of Pause.
        EXPECT_EQ(w.Pause, name == "pause") << c.screen;
    }
}

TEST_F(PadTest, GameoverIgnoresBackOptionAndTabs) {
    State().Buttons.B = State().Buttons.X = State().Buttons.LeftShoulder = State().Buttons.RightShoulder = Down;
    // With four buttons down, the false result shows that a press counts as input only if the
    // screen has a use for it.
    EXPECT_FALSE(pad.HandleGameoverInputs(true, screen));
    EXPECT_TRUE(screen.Calls.empty());
}

TEST_F(PadTest, StartHeldPausesEveryPollWithoutCountingAsInput) {
    State().Buttons.Start = Down;
    for (int i = 0; i < 3; ++i) {
        // New inputs for each poll, so a true Pause must have been written by that poll and is not
        // left from the one before. Start is read as held, unlike the menu buttons, which act once
        // per press.
        GameplayInputs w;
        EXPECT_FALSE(pad.HandlePauseInputs(true, screen, w));
        EXPECT_TRUE(w.Pause);
        GameplayInputs play;
        // Gameplay reports input here, while the pause screen returned false for the same held
        // button.
        EXPECT_TRUE(pad.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, play));
        EXPECT_TRUE(play.Pause);
    }
}

TEST_F(PadTest, AHeldFromGameplayDoesNotSelectInThePauseMenu) {
    State().Buttons.A = Down;
    // Gameplay and menus share one previous state. This poll records A as down, so the pause poll
    // after it finds no change and selects nothing.
    pad.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, world);
    pad.HandlePauseInputs(true, screen, world);
    EXPECT_TRUE(screen.Calls.empty());
    Release();
    // This poll records A as up. Without it the handler would go from down to down and the next
    // press would be missed.
    pad.HandlePauseInputs(true, screen, world);
    State().Buttons.A = Down;
    pad.HandlePauseInputs(true, screen, world);
    EXPECT_EQ(screen.Take(), std::vector<std::string>{"PauseSelect"});
}

TEST_F(PadTest, InvertedConfirmSwapsSelectAndBackEverywhere) {
    // Under these prompts the button B confirms, in the menus and in the gameplay Select and Back
    // flags alike.
    rig.Preferences.SetButtonPrompts(ButtonPromptsType::Nintendo);
    State().Buttons.B = Down;
    pad.HandleTitleInputs(true, screen);
    EXPECT_EQ(screen.Take(), std::vector<std::string>{"Select"});
    pad.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, world);
    EXPECT_TRUE(world.Select);
    EXPECT_FALSE(world.Back);
    // With Jump on B, the select input is B now.
    rig.Manager.JumpButton = GamepadMapping(GamePadButton::B);
    // The handler works on its own copy of the mappings, so the changed JumpButton has to be
    // fetched before the cancel below looks up what B is bound to.
    pad.UpdateMapping();
    // Both are set by hand so that the cancel can be seen to clear the action bound to the select
    // button and leave the other alone.
    world.Jump = world.Dash = true;
    pad.CancelSelectGameplay(world);
    EXPECT_FALSE(world.Jump);
    EXPECT_TRUE(world.Dash);
}

TEST_F(PadTest, DisconnectedPadIsSilentAndKeepsItsReference) {
    State().Buttons.A = Down;
    pad.HandleTitleInputs(true, screen);
    screen.Calls.clear();
    State() = GamePadState{};  // pulled out
    // The poll of a missing pad returns early with no calls and leaves the reference at the last
    // connected state, in which A is down.
    EXPECT_FALSE(pad.HandleTitleInputs(true, screen));
    EXPECT_FALSE(pad.IsConnected());
    State() = ConnectedPad();
    State().Buttons.A = Down;  // back, A still held: measured against the last connected state
    pad.HandleTitleInputs(true, screen);
    EXPECT_TRUE(screen.Calls.empty());
    EXPECT_TRUE(pad.IsConnected());
}

TEST_F(PadTest, GameplayMovement) {
    struct Case {
        const char* what;
        Vector2 leftStick;
        bool left, up;
        Vector2 move, moveAim;
    };
    // Screen orientation makes up negative, and two mappings together are normalized to length 1.
    // A single mapping replaces its axis only: stick height 0.5 becomes 0.26 / 0.76 = 0.3421
    // beside the full -1. In the last case the per-axis result is about 0.145 long and is dropped,
    // while the radial one is about 0.25 long and is kept for aiming.
    const Case cases[] = {
        {"left and up mappings", {0, 0}, true, true, {-0.7071f, -0.7071f}, {-0.7071f, -0.7071f}},
        {"left mapping keeps the stick's height", {0, 0.5f}, true, false, {-1, -0.3421f}, {-1, -0.3421f}},
        {"per-axis too short, radial long enough", {0.25f, 0.35f}, false, false, {0, 0}, {0.1454f, -0.2036f}},
    };
    for (const Case& c : cases) {
        Release();
        State().ThumbSticks.Left = c.leftStick;
        State().DPad.Left = c.left ? Down : Up;
        State().DPad.Up = c.up ? Down : Up;
        GameplayInputs w;
        w.MoveDirection = w.MoveAimDirection = {9, 9};  // to see that they are written
        EXPECT_TRUE(pad.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w)) << c.what;
        EXPECT_NEAR(w.MoveDirection.X, c.move.X, Tol) << c.what;
        EXPECT_NEAR(w.MoveDirection.Y, c.move.Y, Tol) << c.what;
        EXPECT_NEAR(w.MoveAimDirection.X, c.moveAim.X, Tol) << c.what;
        EXPECT_NEAR(w.MoveAimDirection.Y, c.moveAim.Y, Tol) << c.what;
    }
}

TEST_F(PadTest, AimingAndPriority) {
    rig.Preferences.SetRightStick(RightStickType::AimShoot);
    State().ThumbSticks.Right = {0, 0.4f};  // about 0.184 after the dead zone: below the threshold
    State().ThumbSticks.Left = {1, 0};
    GameplayInputs w;
    EXPECT_TRUE(pad.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w));
    EXPECT_EQ(w.AimingDirection, Vector2(0, 0));
    EXPECT_FALSE(w.Fire);

    State().ThumbSticks.Right = {0, 1};
    GameplayInputs other;
    // With the priority elsewhere the pad still writes movement and fire, but leaves both aiming
    // vectors at their defaults, so it can't overwrite the other device's aim.
    pad.HandleIngameInputs({}, true, InputHandlerTypes::MouseKeyboard, other);
    EXPECT_EQ(other.MoveDirection, Vector2(1, 0)) << "movement comes from the pad whatever the priority";
    EXPECT_EQ(other.MoveAimDirection, Vector2(0, 0));
    EXPECT_EQ(other.AimingDirection, Vector2(0, 0));
    EXPECT_TRUE(other.Fire) << "aim-and-shoot fires whatever the priority";

    GameplayInputs mine;
    pad.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, mine);
    EXPECT_NEAR(mine.AimingDirection.Y, -1, Tol) << "screen orientation: pushed up aims up (negative y)";
}

TEST_F(PadTest, MenuDirectionOnATriggerFiresOnThePress) {
    rig.Manager.UpButton = GamepadMapping(GamePadButton::RT);
    rig.Manager.DownButton = GamepadMapping(GamePadButton::LT);
    pad.UpdateMapping();
    // Right trigger for Up; the left one rests at 0.05 all along and never moves the menu down.
    const std::pair<float, int> steps[] = {{0, 0},    {0.05f, 0}, {0.9f, 1}, {0.9f, 0}, {0.5f, 0},
                                           {0.8f, 0}, {0.1f, 0},  {0.6f, 1}, {0, 0}};
    State().Triggers.Left = 0.05f;
    // Press and release have different limits. 0.9 presses; 0.5 and 0.8 belong to the same pull,
    // since the value has not fallen far enough. 0.1 releases it, so 0.6 is a new press.
    for (auto [value, ups] : steps) {
        State().Triggers.Right = value;
        EXPECT_EQ(pad.HandlePauseInputs(true, screen, world), ups > 0) << value;
        EXPECT_EQ(screen.Take(), std::vector<std::string>(size_t(ups), "PauseUp")) << value;
    }
}

TEST_F(PadTest, HeldActionsAndTheirCancels) {
    State().Buttons.X = State().Buttons.A = Down;
    State().Triggers.Right = 0.5f;
    // One button can set a gameplay action and a menu flag together: X gives Slash and Option, A
    // gives Jump and Select.
    pad.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, world);
    EXPECT_TRUE(world.Slash && world.Jump && world.Fire && world.Select && world.Option);
    EXPECT_FALSE(world.Back);

    pad.CancelSelectGameplay(world);  // A: Jump by default
    EXPECT_FALSE(world.Jump);
    EXPECT_TRUE(world.Fire);
    pad.CancelOptionGameplay(world);  // X: Slash
    EXPECT_FALSE(world.Slash);
    GameplayInputs before = world;
    pad.CancelBackGameplay(world);  // B: bound to no action
    EXPECT_EQ(world.Fire, before.Fire);
    EXPECT_EQ(world.Map, before.Map);
}

TEST_F(PadTest, RebindDetection) {
    struct Step {
        void (*press)(GamePadState&);
        bool found;
        GamePadButton button;
    };
    // The steps build on each other, each measured against the state the previous call saw. With A
    // and B pressed together A is reported. The trigger is found at 0.5 but not again at 0.9, and
    // the d-pad is found while the trigger is still pulled.
    const Step steps[] = {
        {[](GamePadState& s) { s.Buttons.A = s.Buttons.B = Down; }, true, GamePadButton::A},
        {[](GamePadState& s) { s = ConnectedPad(); s.Buttons.Start = Down; }, false, GamePadButton::A},  // never bound
        {[](GamePadState& s) { s = ConnectedPad(); s.Triggers.Right = 0.1f; }, false, GamePadButton::A},
        {[](GamePadState& s) { s.Triggers.Right = 0.5f; }, true, GamePadButton::RT},
        {[](GamePadState& s) { s.Triggers.Right = 0.9f; }, false, GamePadButton::A},
        {[](GamePadState& s) { s.DPad.Left = Down; }, true, GamePadButton::Left},
    };
    pad.ClearRebindPress();
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].press(State());
        // Starts as a value no step expects, which proves that the call writes its output even
        // when it finds nothing; it then gives A, so the return value must be checked first.
        GamePadButton b = GamePadButton::Unknown;
        EXPECT_EQ(pad.DetectGamepadPress(b), steps[i].found) << i;
        EXPECT_EQ(b, steps[i].button) << i;
    }
    State() = ConnectedPad();
    State().Buttons.Y = Down;
    // Takes the current state as the reference, so Y, already down, is no new press.
    pad.ClearRebindPress();
    GamePadButton b;
    EXPECT_FALSE(pad.DetectGamepadPress(b)) << "held when the rebind started";
}

TEST_F(PadTest, Vibration) {
    using R = FakeInputDevices::Rumble;
    auto& calls = rig.Devices.Rumbles;
    pad.Vibrate(0.6f, 0.25f);
    pad.Vibrate(0.5f, 1);  // weaker: dropped
    pad.Vibrate(0, 0);     // weaker: dropped too
    EXPECT_EQ(calls, (std::vector<R>{{0, 0.6f, 0.6f}}));
    pad.Update(0.2f);
    pad.Vibrate(0.6f, 0.25f);  // equal: restarts the countdown
    // 0.4 seconds have passed in all, more than the first 0.25, yet no stop was sent: the equal
    // request began a new countdown with 0.05 left now.
    pad.Update(0.2f);
    ASSERT_EQ(calls.size(), 2u);
    pad.Update(0.05f);
    EXPECT_EQ(calls.back(), (R{0, 0, 0}));
    EXPECT_EQ(calls.size(), 3u);

    calls.clear();
    pad.Vibrate(1, 3);  // at most one second
    // Still running just before one second; the next 0.02 passes the cap although 3 seconds were
    // asked for.
    pad.Update(0.99f);
    ASSERT_EQ(calls.size(), 1u);
    pad.Update(0.02f);
    EXPECT_EQ(calls.back(), (R{0, 0, 0}));

    calls.clear();
    pad.Vibrate(0.6f, 0);  // no time: nothing would ever stop the motors, so it stops them
    EXPECT_EQ(calls, (std::vector<R>{{0, 0, 0}}));
    // Accepted although weaker than the 0.6 before it, because the zero-time request left no force
    // to compare with.
    pad.Vibrate(0.3f, 0.5f);
    EXPECT_EQ(calls.back(), (R{0, 0.3f, 0.3f})) << "nothing runs after a zero-time request";

    calls.clear();
    pad.Stop();
    pad.Vibrate(0.2f, 0.5f);  // the stopped rumble's force still counts until its countdown ends
    EXPECT_EQ(calls, (std::vector<R>{{0, 0, 0}}));

    calls.clear();
    rig.Preferences.SetVibration(false);
    // Ends the half second begun by the 0.3 request, which Stop did not cancel. The stop is sent
    // even with vibration switched off, while the new request below is dropped.
    pad.Update(1);
    pad.Vibrate(1, 1);
    EXPECT_EQ(calls, (std::vector<R>{{0, 0, 0}})) << "only the countdown's end reaches the pad";
}
