// One rebindable action's gamepad button, with the trigger tracking that turns an analogue trigger into
// presses. A value: every input handler keeps and polls its own copies.
#pragma once

#include "input/GamePadButton.h"
#include "platform/InputStates.h"

namespace qv {

class BinaryReader;
class BinaryWriter;

class GamepadMapping {
public:
    GamepadMapping() = default;  // empty: button A, and the trigger does not count as released
    explicit GamepadMapping(GamePadButton button) : _button(button), _previousStickValue(0), _hasTriggerReleased(true) {}

    GamePadButton Button() const { return _button; }
    bool IsPressed(const GamePadState& state) const;   // a trigger counts above 0.2
    bool IsReleased(const GamePadState& state) const;  // a level; for a trigger the flag of the last UpdateTriggers
    // Triggers only: released when at or below 0.2, or lower than at the previous update.
    void UpdateTriggers(const GamePadState& state);

    bool Equals(const GamepadMapping& mapping) const { return _button == mapping._button; }
    bool Equals(GamePadButton button) const { return _button == button; }

    // One signed 32-bit button; a value that names no member of GamePadButton throws FormatError. The trigger state
    // is left as it was.
    void Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;

private:
    GamePadButton _button = GamePadButton::A;
    float _previousStickValue = 0;
    bool _hasTriggerReleased = false;
};

}  // namespace qv
