// Device states set by hand, and screens that write down what the device called on them.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "platform/InputStates.h"
#include "state/UserPreferences.h"

namespace qv::testing {

// Stands in for the hardware: a test edits the public states, and the code under test reads them
// at its next poll. A state stays as set until the test changes it, so a button left at Down
// counts as held over several polls.
class FakeInputDevices final : public IInputDevices {
public:
    KeyboardState Keyboard;
    MouseState Mouse;
    std::array<GamePadState, 4> Pads{};
    std::array<GamePadCapabilities, 4> Capabilities{};
    struct Rumble {
        int Index;
        float Left, Right;
        bool operator==(const Rumble&) const = default;
    };
    // Requests in the order they came, zero strengths included, so a test can tell a stop from a
    // dropped request.
    std::vector<Rumble> Rumbles;

    KeyboardState GetKeyboardState() override { return Keyboard; }
    MouseState GetMouseState() override { return Mouse; }
    int MaximumGamePadCount() const override { return int(Pads.size()); }
    // An index outside 0 to 3 yields a default, unconnected state, while GetCapabilities and Pad
    // throw std::out_of_range for it.
    GamePadState GetRawGamePadState(int index) override {
        return index >= 0 && index < int(Pads.size()) ? Pads[size_t(index)] : GamePadState{};
    }
    GamePadCapabilities GetCapabilities(int index) override { return Capabilities.at(size_t(index)); }
    bool SetVibration(int index, float left, float right) override {
        Rumbles.push_back({index, left, right});
        return true;
    }

    GamePadState& Pad(int i) { return Pads.at(size_t(i)); }
    // Sets the flag alone, so buttons or sticks set earlier on this slot are kept.
    void Connect(int i) { Pad(i).IsConnected = true; }
};

// Assigned to a slot, this lets go of all controls but keeps the pad plugged in; a plain
// GamePadState{} would pull it out as well.
inline GamePadState ConnectedPad() {
    GamePadState s;
    s.IsConnected = true;
    return s;
}

constexpr ButtonState Down = ButtonState::Pressed;
constexpr ButtonState Up = ButtonState::Released;

// Every screen in one object: each call appends its name.
class ScreenLog final : public IMenuInputReceiver, public IPauseInputReceiver, public IGameoverInputReceiver,
                        public IOutroInputReceiver {
public:
    std::vector<std::string> Calls;

    void InputSelect(bool mouse) override { Calls.push_back(mouse ? "Select(mouse)" : "Select"); }
    void InputCancel() override { Calls.push_back("Cancel"); }
    void InputOption() override { Calls.push_back("Option"); }
    void InputTabLeft() override { Calls.push_back("TabLeft"); }
    void InputTabRight() override { Calls.push_back("TabRight"); }
    void InputUp() override { Calls.push_back("Up"); }
    void InputDown() override { Calls.push_back("Down"); }
    void InputLeft() override { Calls.push_back("Left"); }
    void InputRight() override { Calls.push_back("Right"); }
    void InputPauseSelect(bool mouse) override { Calls.push_back(mouse ? "PauseSelect(mouse)" : "PauseSelect"); }
    void InputPauseCancel(bool mouse) override { Calls.push_back(mouse ? "PauseCancel(mouse)" : "PauseCancel"); }
    void InputPauseOption() override { Calls.push_back("PauseOption"); }
    void InputPauseTabLeft() override { Calls.push_back("PauseTabLeft"); }
    void InputPauseTabRight() override { Calls.push_back("PauseTabRight"); }
    void InputPauseUp() override { Calls.push_back("PauseUp"); }
    void InputPauseDown() override { Calls.push_back("PauseDown"); }
    void InputPauseLeft() override { Calls.push_back("PauseLeft"); }
    void InputPauseRight() override { Calls.push_back("PauseRight"); }
    void Proceed() override { Calls.push_back("Proceed"); }

    // Empties the log as it returns it, so the next check sees just the calls made since.
    std::vector<std::string> Take() { return std::exchange(Calls, {}); }
};

// A temporary save folder, the fake devices, preferences and a manager over them.
struct InputRig {
    std::filesystem::path Folder;
    FakeInputDevices Devices;
    UserPreferences Preferences;
    InputManager Manager;

    // Members are built in the order they are declared, not in the order of this list: Folder must
    // stay first, and Devices and Preferences must stay ahead of Manager, which receives both.
    InputRig()
        : Folder(MakeFolder()), Preferences(Folder, {}, Language::EN), Manager(Devices, Preferences, Folder) {}
    ~InputRig() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
    InputServices Services() { return {Devices, Preferences, Manager}; }

    // The process id separates test programs running side by side, and the counter separates rigs
    // within one program: process 500 gets qv-input-500-0, then qv-input-500-1.
    static std::filesystem::path MakeFolder() {
        static int counter = 0;
        auto dir = std::filesystem::temp_directory_path() /
                   ("qv-input-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        return dir;
    }
};

}  // namespace qv::testing
