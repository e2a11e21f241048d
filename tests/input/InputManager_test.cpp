// Engagement on the first press, and the combined device's priority between the mouse and keyboard and pads.
#include <gtest/gtest.h>

#include "FakeInput.h"
#include "app/QuillvaneGame.h"
#include "input/HybridMouseGamePadInputHandler.h"

using namespace qv;
using namespace qv::testing;

TEST(Engagement, FirstPressDecidesSlotAndPriority) {
    struct Case {
        const char* what;
        void (*setup)(FakeInputDevices&);
        int result;
        InputHandlerTypes priority;
    };
    // A pad press wins over a key in the same step and names its own slot. A key or mouse button
    // takes the lowest connected pad, here 1 out of 1 and 3, or slot 0 if there is none. A trigger
    // counts at 0.25 but not at 0.05.
    const Case cases[] = {
        {"pad 2 and a key in the same step",
         [](FakeInputDevices& d) {
             d.Connect(2);
             d.Pad(2).Buttons.Y = Down;
             d.Keyboard = KeyboardState{Keys::K};
         },
         2, InputHandlerTypes::GamePad},
        {"a key with pads in slots 1 and 3",
         [](FakeInputDevices& d) {
             d.Connect(1);
             d.Connect(3);
             d.Keyboard = KeyboardState{Keys::K};
         },
         1, InputHandlerTypes::MouseKeyboard},
        {"a mouse button with no pad", [](FakeInputDevices& d) { d.Mouse.XButton2 = Down; }, 0,
         InputHandlerTypes::MouseKeyboard},
        {"a d-pad press on pad 3",
         [](FakeInputDevices& d) {
             d.Connect(3);
             d.Pad(3).DPad.Down = Down;
         },
         3, InputHandlerTypes::GamePad},
        {"a trigger pulled on pad 1 while pad 0 rests a trigger at 0.05",
         [](FakeInputDevices& d) {
             d.Connect(0);
             d.Pad(0).Triggers.Right = 0.05f;
             d.Connect(1);
             d.Pad(1).Triggers.Left = 0.25f;
         },
         1, InputHandlerTypes::GamePad},
    };
    for (const Case& c : cases) {
        InputRig rig;
        // Nothing is pressed yet, so no slot is chosen, and this poll must not create a device.
        EXPECT_EQ(rig.Manager.CheckEngagement(), -1) << c.what;
        c.setup(rig.Devices);
        EXPECT_EQ(rig.Manager.CheckEngagement(), c.result) << c.what;
        // Stops the test before the lines below would follow a null pointer.
        ASSERT_NE(rig.Manager.PlayerDevice(), nullptr) << c.what;
        EXPECT_EQ(rig.Manager.PlayerDevice()->HandlerPriority(), c.priority) << c.what;
        EXPECT_EQ(rig.Manager.PlayerDevice()->PlayerIndex(), c.result) << c.what;
    }
}

TEST(Engagement, NeedsEverythingReleasedBetweenPresses) {
    InputRig rig;
    rig.Devices.Keyboard = KeyboardState{Keys::Enter};
    // Starts at 0 so that the -1 checked below must have been written: a key belongs to no pad
    // slot.
    int slot = 0;
    EXPECT_TRUE(rig.Manager.CheckKeypress(slot));  // e.g. the disclaimer takes this one
    EXPECT_EQ(slot, -1);
    // Both checks share the record of what was held, so a press used up by CheckKeypress can't
    // engage the player as well.
    EXPECT_EQ(rig.Manager.CheckEngagement(), -1) << "still held when the title starts listening";
    EXPECT_EQ(rig.Manager.PlayerDevice(), nullptr);
    rig.Devices.Keyboard = {};
    // This poll sees the key released. Going straight to the next press would look like one long
    // hold.
    EXPECT_EQ(rig.Manager.CheckEngagement(), -1);
    rig.Devices.Keyboard = KeyboardState{Keys::Enter};
    EXPECT_EQ(rig.Manager.CheckEngagement(), 0);
}

TEST(Engagement, SticksAndARestingTriggerNeitherEngageNorBlock) {
    InputRig rig;
    rig.Devices.Connect(0);
    // Full deflection on both sticks is ignored, so a drifting or leaning stick can't pick the
    // player's slot.
    rig.Devices.Pad(0).ThumbSticks = {{1, 1}, {-1, -1}};
    EXPECT_EQ(rig.Manager.CheckEngagement(), -1);

    // A worn trigger that never returns to 0: it is no press, and the key after it is a fresh one.
    rig.Devices.Pad(0).Triggers = {0.05f, 0.2f};
    int slot;
    EXPECT_FALSE(rig.Manager.CheckKeypress(slot));
    rig.Devices.Keyboard = KeyboardState{Keys::Space};
    // The key counts although the triggers still rest at 0.05 and 0.2, so such values don't stand
    // in the way of the rule that all must be released first.
    EXPECT_TRUE(rig.Manager.CheckKeypress(slot));
    EXPECT_EQ(slot, -1);
    rig.Devices.Keyboard = {};
    // Polled with the key up, to make the Enter further down a fresh press.
    EXPECT_FALSE(rig.Manager.CheckKeypress(slot));
    EXPECT_EQ(rig.Manager.CheckEngagement(), -1);
    rig.Devices.Keyboard = KeyboardState{Keys::Enter};
    EXPECT_EQ(rig.Manager.CheckEngagement(), 0);
    // Pad 0 supplies the slot number, but the key decides who has priority.
    EXPECT_EQ(rig.Manager.PlayerDevice()->HandlerPriority(), InputHandlerTypes::MouseKeyboard);
}

// A run started without the title (a test, a restart straight into play) never loads the maps: the device must
// still act on the bindings the manager holds.
TEST(Engagement, DeviceActsOnTheBindingsHeldWithoutAMapLoad) {
    InputRig rig;
    // Viewport is static and outlives this test, so its value is kept to be put back at the end.
    const Rectangle saved = QuillvaneGame::Viewport;
    QuillvaneGame::Viewport = {0, 0, 480, 270};
    rig.Devices.Keyboard = KeyboardState{Keys::Enter};
    ASSERT_GE(rig.Manager.CheckEngagement(), 0);
    rig.Devices.Keyboard = KeyboardState{Keys::E};
    GameplayInputs w;
    // No LoadMapping call came before this, so the Smash below can only come from bindings the
    // device got when it was made.
    rig.Manager.PlayerDevice()->HandleIngameInputs({}, true, InputHandlerTypes::MouseKeyboard, w);
    EXPECT_TRUE(w.Smash) << "the default smash key";
    QuillvaneGame::Viewport = saved;
}

TEST(CheckAction, FirstSlotHoldingAOrBGetsAPadDevice) {
    struct Case {
        const char* what;
        void (*setup)(FakeInputDevices&);
        ActionPromptType action;
        int slot;
    };
    // Slots are searched from 0 upward and the first with A or B wins, whatever the action: B on
    // pad 1 beats A on pad 3. Within one pad A goes before B. X does not count.
    const Case cases[] = {
        {"nothing held", [](FakeInputDevices& d) { d.Pad(0).Buttons.X = Down; }, ActionPromptType::None, -1},
        {"B on pad 2", [](FakeInputDevices& d) { d.Pad(2).Buttons.B = Down; }, ActionPromptType::Cancel, 2},
        {"B on pad 1 and A on pad 3",
         [](FakeInputDevices& d) {
             d.Pad(1).Buttons.B = Down;
             d.Pad(3).Buttons.A = Down;
         },
         ActionPromptType::Cancel, 1},
        {"A and B together on pad 0",
         [](FakeInputDevices& d) { d.Pad(0).Buttons.A = d.Pad(0).Buttons.B = Down; }, ActionPromptType::Select, 0},
    };
    for (const Case& c : cases) {
        InputRig rig;
        // All four pads are connected in each case, so the buttons alone decide the slot.
        for (int i = 0; i < 4; ++i) rig.Devices.Connect(i);
        c.setup(rig.Devices);
        // A value no case expects, so the -1 for nothing held is seen to be written.
        int slot = 99;
        EXPECT_EQ(rig.Manager.CheckAction(slot), c.action) << c.what;
        EXPECT_EQ(slot, c.slot) << c.what;
        IInputHandler* device = rig.Manager.PlayerDevice();
        if (c.slot < 0) {
            EXPECT_EQ(device, nullptr) << c.what;
            // Without a device there is nothing more to check, and the lines below would follow a
            // null pointer.
            continue;
        }
        ASSERT_NE(device, nullptr) << c.what;
        EXPECT_EQ(device->PlayerIndex(), c.slot) << c.what;
        EXPECT_EQ(device->HandlerPriority(), InputHandlerTypes::GamePad) << c.what;
        EXPECT_FALSE(device->PointerPosition().has_value()) << c.what << ": a pad alone, no mouse part";
    }
}

TEST(CheckAction, DeviceStartsWithTheCurrentMappings) {
    InputRig rig;
    rig.Devices.Connect(1);
    // Changed before the device exists, so it must be picked up when the device is made, with no
    // update call from the test.
    rig.Manager.JumpButton = GamepadMapping(GamePadButton::Y);
    rig.Devices.Pad(1).Buttons.A = Down;
    int slot = -1;
    ASSERT_EQ(rig.Manager.CheckAction(slot), ActionPromptType::Select);
    // Lets go of A, so that Jump can come from Y alone.
    rig.Devices.Pad(1) = ConnectedPad();
    rig.Devices.Pad(1).Buttons.Y = Down;
    GameplayInputs w;
    rig.Manager.PlayerDevice()->HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w);
    EXPECT_TRUE(w.Jump) << "the rebound jump, copied when the device was made";

    // A later A press replaces the device; nothing held keeps it.
    const IInputHandler* first = rig.Manager.PlayerDevice();
    // With A and Y both up, the check must return None and leave the existing device in place
    // instead of dropping it.
    rig.Devices.Pad(1) = ConnectedPad();
    EXPECT_EQ(rig.Manager.CheckAction(slot), ActionPromptType::None);
    EXPECT_EQ(rig.Manager.PlayerDevice(), first);
}

namespace {

// Builds the combined device through a real engagement. Each test first sets up the pads it needs,
// calls Engage, and then drives the returned device with states set on the rig.
class HybridTest : public ::testing::Test {
protected:
    // The old viewport is copied in the initializer list, before the body overwrites it; the
    // destructor puts it back for the tests that follow.
    HybridTest() : savedViewport(QuillvaneGame::Viewport) { QuillvaneGame::Viewport = {0, 0, 480, 270}; }
    ~HybridTest() override { QuillvaneGame::Viewport = savedViewport; }

    // Engages from the keyboard (or from pad `slot`) and loads the default mappings into the device.
    IInputHandler& Engage(int slot = -1) {
        // The pad is expected to be connected by the caller already; this sets the button only.
        if (slot >= 0) rig.Devices.Pad(slot).Buttons.A = Down;
        else rig.Devices.Keyboard = KeyboardState{Keys::Enter};
        // A new manager starts with nothing held, so the press counts at the very first poll.
        EXPECT_GE(rig.Manager.CheckEngagement(), 0);
        rig.Manager.LoadMapping();
        // The engaging press is lifted here, but the device has not polled since. A test that
        // needs a fresh press of the same button must poll once first.
        rig.Devices.Keyboard = {};
        if (slot >= 0) rig.Devices.Pad(slot).Buttons.A = Up;
        return *rig.Manager.PlayerDevice();
    }

    Rectangle savedViewport;
    InputRig rig;
    ScreenLog screen;
};

}  // namespace

TEST_F(HybridTest, KeyboardEngagementWithNoPad) {
    IInputHandler& device = Engage();
    EXPECT_EQ(device.PlayerIndex(), 0);
    EXPECT_TRUE(device.PointerPosition().has_value());
    // The connection flag tells what the last poll saw, so it is true until the first poll finds
    // slot 0 empty. The device as a whole stays connected without a pad.
    EXPECT_TRUE(device.IsPriorityGamepadConnected()) << "slot 0 has not polled yet";
    device.HandleTitleInputs(true, screen);
    EXPECT_FALSE(device.IsPriorityGamepadConnected());
    EXPECT_TRUE(device.IsConnected());
}

TEST_F(HybridTest, PadTakingPriorityWritesNoAimingThatStep) {
    rig.Devices.Connect(0);
    rig.Preferences.SetMouseAiming(MouseAimType::Off);
    IInputHandler& device = Engage();
    ASSERT_EQ(device.HandlerPriority(), InputHandlerTypes::MouseKeyboard);

    rig.Devices.Pad(0).ThumbSticks.Left = {1, 0};
    GameplayInputs step1;
    // Values no input would give, so aiming left untouched can be told from aiming written as
    // zero.
    step1.MoveAimDirection = step1.AimingDirection = {7, 7};
    // The pad takes over during this call, but aiming is written by the side that had priority
    // when the step began or not at all, so both vectors keep their 7s. The next step writes the
    // pad's aim.
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, step1);
    EXPECT_EQ(device.HandlerPriority(), InputHandlerTypes::GamePad);
    EXPECT_EQ(step1.AimingDirection, Vector2(7, 7));
    EXPECT_EQ(step1.MoveAimDirection, Vector2(7, 7));

    GameplayInputs step2;
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, step2);
    EXPECT_EQ(step2.MoveAimDirection, Vector2(1, 0));
    EXPECT_FALSE(device.PointerPosition().has_value());
}

TEST_F(HybridTest, MouseMovedInPlayTakesPriorityOnlyWithMouseAiming) {
    for (MouseAimType mode : {MouseAimType::On, MouseAimType::Off}) {
        // The fixture's rig is left aside, because each mode needs a device that starts with pad
        // priority.
        InputRig r;
        r.Devices.Connect(0);
        r.Devices.Pad(0).Buttons.A = Down;
        r.Manager.CheckEngagement();
        r.Manager.LoadMapping();
        r.Preferences.SetMouseAiming(mode);
        IInputHandler& device = *r.Manager.PlayerDevice();
        ASSERT_EQ(device.HandlerPriority(), InputHandlerTypes::GamePad);
        r.Devices.Pad(0).Buttons.A = Up;
        GameplayInputs w;
        // Gives the device a mouse position to compare with, so the move by 1 below is the first
        // change it sees.
        device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w);
        r.Devices.Mouse.X += 1;
        device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w);
        bool mouseWins = mode == MouseAimType::On;
        EXPECT_EQ(device.HandlerPriority(),
                  mouseWins ? InputHandlerTypes::MouseKeyboard : InputHandlerTypes::GamePad);
        EXPECT_EQ(device.PointerPosition().has_value(), mouseWins);
        r.Preferences.SetVibration(true);
        // Drops requests from the steps above, so the check sees just the Vibrate that follows.
        r.Devices.Rumbles.clear();
        device.Vibrate(1, 1);
        EXPECT_EQ(r.Devices.Rumbles.empty(), mouseWins) << "rumble goes only to the part with priority";
    }
}

TEST_F(HybridTest, TwoPadsSelectingInOneStep) {
    rig.Devices.Connect(0);
    rig.Devices.Connect(1);
    IInputHandler& device = Engage(0);
    // Polls with A up, so that the next press is new on pad 0 as well, which engaged with A.
    device.HandleTitleInputs(true, screen);
    rig.Devices.Pad(0).Buttons.A = rig.Devices.Pad(1).Buttons.A = Down;
    screen.Calls.clear();
    device.HandleTitleInputs(true, screen);
    EXPECT_EQ(screen.Calls, (std::vector<std::string>{"Select", "Select"}));
    // Both pads are handled in order and each selects; the later one, pad 1, ends up as the
    // player's pad.
    EXPECT_EQ(device.PlayerIndex(), 1);
    EXPECT_EQ(device.HandlerPriority(), InputHandlerTypes::GamePad);
}

TEST_F(HybridTest, RebindAsksPadsInOrderUntilOneAnswers) {
    rig.Devices.Connect(0);
    rig.Devices.Connect(1);
    IInputHandler& device = Engage(0);
    device.ClearRebindPress();
    rig.Devices.Pad(0).Buttons.X = Down;
    rig.Devices.Pad(1).Buttons.Y = Down;
    GamePadButton b;
    ASSERT_TRUE(device.DetectGamepadPress(b));
    // Pad 0 answers first and the search ends there. On the second call its X is already known, so
    // pad 1 is asked and gives Y. The third call finds nothing new and returns false with A in b.
    EXPECT_EQ(b, GamePadButton::X);
    ASSERT_TRUE(device.DetectGamepadPress(b)) << "pad 1 was not asked, so its press is still new";
    EXPECT_EQ(b, GamePadButton::Y);
    EXPECT_FALSE(device.DetectGamepadPress(b));
    EXPECT_EQ(b, GamePadButton::A);
}

TEST_F(HybridTest, PadPluggedInDuringPlayIsSeen) {
    IInputHandler& device = Engage();
    GameplayInputs w;
    // Polled once with no pad at all, to show that the device goes on looking at empty slots.
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w);
    rig.Devices.Connect(2);
    rig.Devices.Pad(2).Buttons.X = Down;
    // The button is already down when the pad is first seen, and it still slashes, because
    // gameplay actions are read as held and need no fresh press. Its input also moves the player
    // index to slot 2.
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w);
    EXPECT_TRUE(w.Slash);
    EXPECT_EQ(device.PlayerIndex(), 2);
}

TEST_F(HybridTest, ChangedMappingsReachTheDevice) {
    IInputHandler& device = Engage();
    rig.Manager.JumpKey = KeyboardMapping(Keys::J);
    // Writing JumpKey changes the manager; this call carries the new binding to the device that is
    // already engaged and raises the flag checked at the end, which is still set after the poll.
    rig.Manager.SetChangedKeyboardMapping();
    rig.Devices.Keyboard = KeyboardState{Keys::J};
    GameplayInputs w;
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, w);
    EXPECT_TRUE(w.Jump);
    EXPECT_TRUE(rig.Manager.HasUpdatedKeyboardMapping());
}
