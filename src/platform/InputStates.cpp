/*
 * Holds the logic behind the device snapshots: a bounds-checked bit set for the keyboard, button
 * scans, and the dead-zone filter for the sticks. GetGamePadState takes the raw state from the
 * implementing class and filters only its own copy.
 */
#include "platform/InputStates.h"

namespace qv {

KeyboardState::KeyboardState(std::initializer_list<Keys> down) {
    for (Keys k : down) SetKey(k, true);
}

bool KeyboardState::IsKeyDown(Keys key) const {
    auto code = int32_t(key);
    // The code is compared while still signed, so a negative one is rejected before it becomes an
    // index.
    return code >= 0 && code < int32_t(_down.size()) && _down[size_t(code)];
}

std::vector<Keys> KeyboardState::GetPressedKeys() const {
    std::vector<Keys> keys;
    for (size_t i = 0; i < _down.size(); ++i)
        if (_down[i]) keys.push_back(Keys(i));
    return keys;
}

void KeyboardState::SetKey(Keys key, bool down) {
    auto code = int32_t(key);
    if (key == Keys::None) return;  // "no key" is never down
    if (code >= 0 && code < int32_t(_down.size())) _down[size_t(code)] = down;
}

bool GamePadButtons::AnyPressed() const {
    for (ButtonState b : {A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick, BigButton})
        if (b == ButtonState::Pressed) return true;
    return false;
}

bool GamePadDPad::AnyPressed() const {
    return Up == ButtonState::Pressed || Down == ButtonState::Pressed || Left == ButtonState::Pressed ||
           Right == ButtonState::Pressed;
}

float ExcludeAxis(float value, float deadZone) {
    // Subtracting the dead zone first avoids a jump at its edge: with 0.24, an axis at 0.62 gives
    // 0.38 / 0.76 = 0.5. The dead zone must stay below 1, or the divisor reaches zero.
    if (value < -deadZone) return (value + deadZone) / (1 - deadZone);
    if (value > deadZone) return (value - deadZone) / (1 - deadZone);
    return 0;
}

GamePadState IInputDevices::GetGamePadState(int index, GamePadDeadZone deadZone) {
    GamePadState state = GetRawGamePadState(index);
    // Any other mode leaves the sticks raw; buttons and triggers pass through unfiltered in both
    // cases.
    if (deadZone == GamePadDeadZone::IndependentAxes) {
        Vector2& l = state.ThumbSticks.Left;
        Vector2& r = state.ThumbSticks.Right;
        l = {ExcludeAxis(l.X, LeftThumbDeadZone), ExcludeAxis(l.Y, LeftThumbDeadZone)};
        r = {ExcludeAxis(r.X, RightThumbDeadZone), ExcludeAxis(r.Y, RightThumbDeadZone)};
    }
    return state;
}

}  // namespace qv
