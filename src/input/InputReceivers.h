// What the player's device calls or writes on the screens: the screens implement these (or own the struct)
// and pass themselves to the device's handle member once per step.
#pragma once

#include <cstdint>

#include "platform/MathTypes.h"

namespace qv {

// The world manager's inputs of one gameplay step. Devices only raise the flags and set the vectors; the
// world manager clears them at the start of each step and lowers a flag through the cancel members.
// Vectors are in screen orientation: y grows downwards.
struct GameplayInputs {
    Vector2 MoveDirection;
    Vector2 MoveAimDirection;
    Vector2 AimingDirection;
    int32_t MouseScroll = 0;      // the wheel's accumulated value this step
    int32_t PrevMouseScroll = 0;  // kept by the world manager from the previous step; read only here
    bool Fire = false, Jump = false, Slash = false, Smash = false, Dash = false, BlockMove = false,
         Special = false, Map = false, Pause = false, Back = false, Select = false, Option = false,
         SelectFromMouse = false;
};

// The title screen's menu inputs, one call per fresh press.
class IMenuInputReceiver {
public:
    virtual ~IMenuInputReceiver() = default;
    virtual void InputSelect(bool fromMouseClick) = 0;
    virtual void InputCancel() = 0;
    virtual void InputOption() = 0;
    virtual void InputTabLeft() = 0;
    virtual void InputTabRight() = 0;
    virtual void InputUp() = 0;
    virtual void InputDown() = 0;
    virtual void InputLeft() = 0;
    virtual void InputRight() = 0;
};

// The pause menu (and the panels opened from it), implemented by the world manager.
class IPauseInputReceiver {
public:
    virtual ~IPauseInputReceiver() = default;
    virtual void InputPauseSelect(bool fromMouseClick) = 0;
    virtual void InputPauseCancel(bool fromMouseClick) = 0;
    virtual void InputPauseOption() = 0;
    virtual void InputPauseTabLeft() = 0;
    virtual void InputPauseTabRight() = 0;
    virtual void InputPauseUp() = 0;
    virtual void InputPauseDown() = 0;
    virtual void InputPauseLeft() = 0;
    virtual void InputPauseRight() = 0;
};

// The end-of-run screen.
class IGameoverInputReceiver {
public:
    virtual ~IGameoverInputReceiver() = default;
    virtual void InputSelect(bool fromMouseClick) = 0;
    virtual void InputUp() = 0;
    virtual void InputDown() = 0;
    virtual void InputLeft() = 0;
    virtual void InputRight() = 0;
};

// The ending slideshow.
class IOutroInputReceiver {
public:
    virtual ~IOutroInputReceiver() = default;
    virtual void Proceed() = 0;
};

}  // namespace qv
