// Snapshots of the player's devices as the game reads them once per poll, and the source they come from.
//
//   KeyboardState k = devices.GetKeyboardState();     // k.IsKeyDown(Keys::Space)
//   MouseState m = devices.GetMouseState();           // drawable pixels, wheel in 120 per notch, five buttons
//   GamePadState p = devices.GetGamePadState(0, GamePadDeadZone::IndependentAxes);  // sticks -1..1, y up
//   devices.SetVibration(0, 0.5f, 0.5f);              // holds until the next call for that slot
//
// The game reads an IInputDevices; SdlInputDevices is the real one, tests give a fake of their own.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/Keys.h"
#include "platform/MathTypes.h"

namespace qv {

enum class ButtonState : int32_t { Released = 0, Pressed = 1 };

class KeyboardState {
public:
    KeyboardState() = default;
    KeyboardState(std::initializer_list<Keys> down);

    bool IsKeyDown(Keys key) const;            // codes outside 0..255 are never down
    bool IsKeyUp(Keys key) const { return !IsKeyDown(key); }
    int GetPressedKeyCount() const { return int(_down.count()); }
    std::vector<Keys> GetPressedKeys() const;  // ascending code order
    void SetKey(Keys key, bool down);
    bool operator==(const KeyboardState&) const = default;

private:
    std::bitset<256> _down;
};

struct MouseState {
    int X = 0, Y = 0;                 // pixels of the window's drawable area, the viewport's unit (the input
                                      // layer maps them onto the canvas)
    int ScrollWheelValue = 0;         // accumulated since start, 120 per notch, up positive
    int HorizontalScrollWheelValue = 0;
    ButtonState LeftButton = ButtonState::Released;
    ButtonState MiddleButton = ButtonState::Released;
    ButtonState RightButton = ButtonState::Released;
    ButtonState XButton1 = ButtonState::Released;
    ButtonState XButton2 = ButtonState::Released;

    constexpr Point Position() const { return {X, Y}; }
    bool operator==(const MouseState&) const = default;
};

struct GamePadButtons {
    ButtonState A = ButtonState::Released, B = ButtonState::Released, X = ButtonState::Released,
                Y = ButtonState::Released, Back = ButtonState::Released, Start = ButtonState::Released,
                LeftShoulder = ButtonState::Released, RightShoulder = ButtonState::Released,
                LeftStick = ButtonState::Released, RightStick = ButtonState::Released,
                BigButton = ButtonState::Released;
    bool AnyPressed() const;
    bool operator==(const GamePadButtons&) const = default;
};

struct GamePadDPad {
    ButtonState Up = ButtonState::Released, Down = ButtonState::Released, Left = ButtonState::Released,
                Right = ButtonState::Released;
    bool AnyPressed() const;
    bool operator==(const GamePadDPad&) const = default;
};

struct GamePadTriggers {
    float Left = 0, Right = 0;  // 0..1
    bool operator==(const GamePadTriggers&) const = default;
};

struct GamePadThumbSticks {
    Vector2 Left, Right;  // -1..1 on each axis, pushed up reads positive y
    bool operator==(const GamePadThumbSticks&) const = default;
};

struct GamePadState {
    bool IsConnected = false;
    GamePadButtons Buttons;
    GamePadDPad DPad;
    GamePadTriggers Triggers;
    GamePadThumbSticks ThumbSticks;
    bool operator==(const GamePadState&) const = default;
};

struct GamePadCapabilities {
    bool IsConnected = false;
    bool HasBackButton = false;
    bool HasVibration = false;
};

// How a pad's sticks are filtered when read.
enum class GamePadDeadZone : int32_t {
    None = 0,             // raw
    IndependentAxes = 1,  // each axis on its own: the live range past the dead zone maps onto 0..1
};

// The stick dead zones of the independent-axes reading (fractions of the full throw).
inline constexpr float LeftThumbDeadZone = 0.24f;
inline constexpr float RightThumbDeadZone = 0.265f;

// One axis past its dead zone: the live range maps linearly onto 0..1 with its sign; exactly ±deadZone is 0.
float ExcludeAxis(float value, float deadZone);

class IInputDevices {
public:
    virtual ~IInputDevices() = default;
    virtual KeyboardState GetKeyboardState() = 0;
    virtual MouseState GetMouseState() = 0;
    virtual int MaximumGamePadCount() const = 0;        // slots 0..count-1; at least one
    virtual GamePadState GetRawGamePadState(int index) = 0;  // unfiltered sticks; disconnected when out of range
    virtual GamePadCapabilities GetCapabilities(int index) = 0;
    virtual bool SetVibration(int index, float leftMotor, float rightMotor) = 0;  // false when nothing rumbles

    GamePadState GetGamePadState(int index, GamePadDeadZone deadZone);
};

}  // namespace qv
