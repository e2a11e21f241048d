// One rebindable action's gamepad button. A value: every input handler keeps its own copies.
// An analogue trigger is a button like the others: pressed above TriggerPressThreshold, released at or below
// it, so a fresh press (pressed now, released at the previous poll) fires as the trigger goes in, once.
#pragma once

#include "input/GamePadButton.h"
#include "platform/InputStates.h"

namespace qv {

class BinaryReader;
class BinaryWriter;

class GamepadMapping {
public:
    // The one trigger threshold of the game: gameplay, menus, rebinding and engagement all use it, so a
    // trigger resting a little above 0 counts nowhere.
    static constexpr float TriggerPressThreshold = 0.2f;

    GamepadMapping() = default;  // button A
    explicit GamepadMapping(GamePadButton button) : _button(button) {}

    GamePadButton Button() const { return _button; }
    bool IsPressed(const GamePadState& state) const;   // a level; a trigger counts above the threshold
    bool IsReleased(const GamePadState& state) const;  // a level; false for a button outside the enumeration

    bool Equals(const GamepadMapping& mapping) const { return _button == mapping._button; }
    bool Equals(GamePadButton button) const { return _button == button; }

    // One signed 32-bit button; a value that names no member of GamePadButton throws FormatError.
    void Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;

private:
    GamePadButton _button = GamePadButton::A;
};

}  // namespace qv
