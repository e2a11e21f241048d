/*
 * Tests one bound button against a polled pad state and stores the binding as a number. Triggers
 * are compared with the press threshold, while the other buttons are looked up as digital states.
 * A button that is neither kind reads as neither pressed nor released, so it cannot produce a
 * fresh press.
 */
#include "input/GamepadMapping.h"

#include <string>

#include "platform/BinaryIO.h"

namespace qv {

namespace {

bool IsDown(ButtonState s) { return s == ButtonState::Pressed; }

// The button's state, or nothing for the triggers and values outside the enumeration.
const ButtonState* Digital(const GamePadState& state, GamePadButton button) {
    // The result points into `state`, so it may be used only while that state lives.
    switch (button) {
        case GamePadButton::A: return &state.Buttons.A;
        case GamePadButton::B: return &state.Buttons.B;
        case GamePadButton::X: return &state.Buttons.X;
        case GamePadButton::Y: return &state.Buttons.Y;
        case GamePadButton::RB: return &state.Buttons.RightShoulder;
        case GamePadButton::LB: return &state.Buttons.LeftShoulder;
        case GamePadButton::RS: return &state.Buttons.RightStick;
        case GamePadButton::LS: return &state.Buttons.LeftStick;
        case GamePadButton::Up: return &state.DPad.Up;
        case GamePadButton::Down: return &state.DPad.Down;
        case GamePadButton::Left: return &state.DPad.Left;
        case GamePadButton::Right: return &state.DPad.Right;
        case GamePadButton::Start: return &state.Buttons.Start;
        case GamePadButton::Back: return &state.Buttons.Back;
        default: return nullptr;
    }
}

bool IsTrigger(GamePadButton b) { return b == GamePadButton::RT || b == GamePadButton::LT; }

// Whatever is not RT reads the left trigger, so callers check IsTrigger first.
float TriggerValue(const GamePadState& state, GamePadButton b) {
    return b == GamePadButton::RT ? state.Triggers.Right : state.Triggers.Left;
}

}  // namespace

bool GamepadMapping::IsPressed(const GamePadState& state) const {
    if (IsTrigger(_button)) return TriggerValue(state, _button) > TriggerPressThreshold;
    const ButtonState* s = Digital(state, _button);
    return s && IsDown(*s);
}

bool GamepadMapping::IsReleased(const GamePadState& state) const {
    if (IsTrigger(_button)) return TriggerValue(state, _button) <= TriggerPressThreshold;
    const ButtonState* s = Digital(state, _button);
    // Not simply the opposite of IsPressed: without a digital state both answer false.
    return s && !IsDown(*s);
}

void GamepadMapping::Read(BinaryReader& reader) {
    int32_t value = reader.ReadInt32();
    // The button later picks a prompt glyph (one per member, Unknown included): nothing outside the members.
    if (value < int32_t(GamePadButton::A) || value > int32_t(GamePadButton::Unknown))
        reader.Fail("unknown gamepad button " + std::to_string(value));
    // Reached only with a value in range, because Fail throws; a rejected value leaves the old
    // button in place.
    _button = GamePadButton(value);
}

void GamepadMapping::Write(BinaryWriter& writer) const { writer.WriteInt32(int32_t(_button)); }

}  // namespace qv
