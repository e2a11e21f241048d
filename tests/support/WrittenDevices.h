// A keyboard and mouse that a run writes itself before each step, for a player played by code: the game reads
// them as it reads the real ones. No pad is ever plugged in.
#pragma once

#include "platform/InputStates.h"

namespace qv::test {

class WrittenDevices final : public IInputDevices {
public:
    KeyboardState Keyboard;
    MouseState Mouse;

    KeyboardState GetKeyboardState() override { return Keyboard; }
    MouseState GetMouseState() override { return Mouse; }
    int MaximumGamePadCount() const override { return 1; }
    GamePadState GetRawGamePadState(int) override { return {}; }
    GamePadCapabilities GetCapabilities(int) override { return {}; }
    bool SetVibration(int, float, float) override { return false; }
};

}  // namespace qv::test
