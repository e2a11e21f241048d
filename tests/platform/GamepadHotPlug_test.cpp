// Controllers plugged in and pulled out while the game runs, through the window system's own controller
// layer with virtual pads: slots, button and trigger readings, rumble, and the player's device noticing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "input/InputManager.h"
#include "platform/SdlInputDevices.h"
#include "state/UserPreferences.h"

using namespace qv;

namespace {

// One virtual game controller: buttons and axes in the controller layer's own order, rumble written down.
class VirtualPad {
public:
    // Attaches a virtual joystick with as many axes and buttons as the controller layer knows,
    // then opens it by device index. An index can shift as pads come and go, so the instance id is
    // kept for finding this pad again later.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One bit per axis: (1u << n) - 1 sets the lowest n bits, so six axes give 0x3F. The
        // button mask is built the same way.
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = "Virtual test pad";
        // The rumble callback gets this address back, so the object must stay where it was built.
        // The deleted copy operations keep a pad from being duplicated with the same handle and
        // id.
        desc.userdata = this;
        // A lambda without captures turns into the plain function pointer SDL wants, so the pad
        // comes in through self. Returning 0 reports success.
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->Rumbles.push_back({low, high});
            return 0;
        };
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) throw std::runtime_error(std::string("no virtual pad: ") + SDL_GetError());
        _joystick = SDL_JoystickOpen(index);
        if (!_joystick) throw std::runtime_error(std::string("cannot open the virtual pad: ") + SDL_GetError());
        _id = SDL_JoystickInstanceID(_joystick);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Values reach the controller layer at the next event pump, as in the game loop.
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(_joystick, b, down ? 1 : 0);
        SDL_PumpEvents();
    }
    void Axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(_joystick, a, value);
        SDL_PumpEvents();
    }
    // Detaches the pad by instance id, closes the handle and pumps, so the next reading already
    // sees it gone. The handle set to null makes a second call return at once, which lets the
    // destructor follow an explicit Unplug.
    void Unplug() {
        if (!_joystick) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == _id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(_joystick);
        _joystick = nullptr;
        SDL_PumpEvents();
    }

    struct Rumble {
        Uint16 Low, High;
        bool operator==(const Rumble&) const = default;
    };
    // Rumble calls in the order they arrive, so back() is the latest and an empty list means that
    // none reached this pad.
    std::vector<Rumble> Rumbles;

private:
    SDL_Joystick* _joystick = nullptr;
    SDL_JoystickID _id = -1;
};

// Gives one flag per slot, with the slot number as index, so a test can compare the whole layout
// at once and notice a pad that moved.
std::vector<bool> Connected(SdlInputDevices& devices) {
    std::vector<bool> slots;
    for (int i = 0; i < devices.MaximumGamePadCount(); ++i)
        slots.push_back(devices.GetGamePadState(i, GamePadDeadZone::IndependentAxes).IsConnected);
    return slots;
}

class HotPlugTest : public ::testing::Test {
protected:
    HotPlugTest() : _folder(MakeFolder()) {}
    ~HotPlugTest() override {
        // With the error code a failed removal is ignored; an exception leaving this destructor
        // would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    // Static because it runs while the fixture's members are still being built. The process id
    // keeps test processes running side by side out of each other's folder.
    static std::filesystem::path MakeFolder() {
        auto dir = std::filesystem::temp_directory_path() / ("qv-hotplug-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }

    std::filesystem::path _folder;
    SdlInputDevices devices;  // opens the controller layer
};

}  // namespace

TEST_F(HotPlugTest, PadsTakeTheFirstFreeSlotAndKeepIt) {
    EXPECT_EQ(Connected(devices), (std::vector<bool>{false, false, false, false}));
    auto first = std::make_unique<VirtualPad>();
    EXPECT_EQ(Connected(devices), (std::vector<bool>{true, false, false, false}));
    VirtualPad second;
    EXPECT_EQ(Connected(devices), (std::vector<bool>{true, true, false, false}));

    second.Button(SDL_CONTROLLER_BUTTON_B, true);
    second.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // SDL's vertical axis grows downwards and the game's stick reading grows upwards, so the sign
    // is turned: -32767 reads as +1.
    second.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
    GamePadState s = devices.GetGamePadState(1, GamePadDeadZone::None);
    EXPECT_EQ(s.Buttons.B, ButtonState::Pressed);
    EXPECT_EQ(s.Buttons.A, ButtonState::Released);
    EXPECT_FLOAT_EQ(s.Triggers.Right, 1.0f);
    EXPECT_FLOAT_EQ(s.ThumbSticks.Left.Y, 1.0f) << "pushed up reads positive";
    // The press on the second pad must not show up in slot 0.
    EXPECT_EQ(devices.GetGamePadState(0, GamePadDeadZone::None).Buttons.B, ButtonState::Released);

    // Frees slot 0 only. Moving the second pad down would change which player it belongs to.
    first->Unplug();
    EXPECT_EQ(Connected(devices), (std::vector<bool>{false, true, false, false})) << "the second pad stays in slot 1";
    VirtualPad third;
    EXPECT_EQ(Connected(devices), (std::vector<bool>{true, true, false, false})) << "a new pad fills slot 0";
    third.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(devices.GetGamePadState(0, GamePadDeadZone::None).Buttons.A, ButtonState::Pressed);

    // Strengths from 0 to 1 are scaled to 16 bits and the fraction is dropped: 0.5 * 65535 =
    // 32767.5 becomes 32767, and 1.0 becomes 65535. The first strength arrives as Low, the second
    // as High.
    EXPECT_TRUE(devices.SetVibration(1, 0.5f, 1.0f));
    ASSERT_FALSE(second.Rumbles.empty());
    EXPECT_EQ(second.Rumbles.back(), (VirtualPad::Rumble{32767, 65535}));
    EXPECT_TRUE(third.Rumbles.empty());
    EXPECT_FALSE(devices.SetVibration(2, 1, 1)) << "an empty slot";
}

TEST_F(HotPlugTest, ThePlayersPadPulledOutAndPluggedBackIn) {
    UserPreferences preferences(_folder, {}, Language::EN);
    InputManager manager(devices, preferences, _folder);
    // Takes slot 0, so the player's pad sits in slot 1 and a mix-up between the two shows.
    VirtualPad other;
    auto mine = std::make_unique<VirtualPad>();
    mine->Button(SDL_CONTROLLER_BUTTON_A, true);
    // The held A button is what engages the pad, and the result is its slot. The test stops here
    // on failure, since the player's device is used below.
    ASSERT_EQ(manager.CheckEngagement(), 1);
    manager.LoadMapping();
    // The same handler object is kept through the unplugging, so it has to notice both the loss
    // and the return by itself.
    IInputHandler& device = *manager.PlayerDevice();
    mine->Button(SDL_CONTROLLER_BUTTON_A, false);

    GameplayInputs step;
    // The connection is asked about after a step of input handling each time, as in play.
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, step);
    EXPECT_TRUE(device.IsPriorityGamepadConnected());

    mine.reset();  // pulled out during play: the world pauses on this change
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, step);
    EXPECT_FALSE(device.IsPriorityGamepadConnected());
    EXPECT_EQ(manager.GetConnectedGamepadCount(), 1);

    // Slot 0 is still held by the other pad, so the first free slot is 1 again.
    VirtualPad again;  // back into the slot it left
    again.Button(SDL_CONTROLLER_BUTTON_X, true);
    // A fresh result, so Slash can only come from the step after the return.
    GameplayInputs next;
    device.HandleIngameInputs({}, true, InputHandlerTypes::GamePad, next);
    EXPECT_TRUE(device.IsPriorityGamepadConnected());
    EXPECT_TRUE(next.Slash) << "the pad plugged back in plays at once";
    EXPECT_EQ(device.PlayerIndex(), 1);
}
