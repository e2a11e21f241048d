// The player's device as every screen sees it. Input is pushed: each screen calls its one handle member per
// fixed step, passing itself, and the device calls the screen for fresh presses or raises gameplay flags.
#pragma once

#include <cstdint>
#include <optional>

#include "input/GamePadButton.h"
#include "input/InputReceivers.h"
#include "input/KeyboardMapping.h"
#include "platform/MathTypes.h"

namespace qv {

enum class InputHandlerTypes : int32_t { GamePad = 0, MouseKeyboard = 1 };

class IInputHandler {
public:
    virtual ~IInputHandler() = default;

    // One gameplay step: raises flags of `world` (never lowers one); only a part of the `priority` kind
    // writes the move-aim and aiming directions. playerPosition in scene pixels. True when input was produced.
    virtual bool HandleIngameInputs(Vector2 playerPosition, bool isGameActive, InputHandlerTypes priority,
                                    GameplayInputs& world) = 0;
    // The pause menu; Start or Escape held raises world.Pause. True when input was used.
    virtual bool HandlePauseInputs(bool isGameActive, IPauseInputReceiver& pauseMenu, GameplayInputs& world) = 0;
    virtual bool HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& gameover) = 0;
    virtual bool HandleTitleInputs(bool isGameActive, IMenuInputReceiver& title) = 0;
    virtual bool HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) = 0;
    virtual bool UpdateTransitionMouse(bool isGameActive) = 0;  // true when the pointer moved
    virtual int PlayerIndex() const = 0;                         // the gamepad slot the device stands for
    virtual bool IsConnected() const = 0;
    virtual bool IsPriorityGamepadConnected() const = 0;
    virtual bool HasBackButton() = 0;                            // a capability of the priority pad; nothing asks yet
    virtual InputHandlerTypes HandlerPriority() const = 0;
    virtual std::optional<Point> PointerPosition() const = 0;  // canvas pixels (480x270), none without a pointer
    // Rebinding: one key or mouse button (or pad button) newly pressed since the last detection or clear.
    virtual bool DetectKeyboardPress(Keys& key, MouseButton& mouseButton, KeyboardMappingType& type) = 0;
    virtual bool DetectGamepadPress(GamePadButton& button) = 0;
    virtual void ClearRebindPress() = 0;
    virtual void UpdateMapping() = 0;                // copy the input manager's mappings again
    virtual void Update(float gameTime) = 0;         // per step; seconds
    virtual void Vibrate(float force, float time) = 0;  // force 0..1 on both motors for `time` seconds
    virtual void Stop() = 0;
    // Lower the first gameplay action flag bound to the input that acts as Back / Select / Option in menus.
    virtual void CancelBackGameplay(GameplayInputs& world) = 0;
    virtual void CancelSelectGameplay(GameplayInputs& world) = 0;
    virtual void CancelOptionGameplay(GameplayInputs& world) = 0;
};

class InputManager;
class UserPreferences;
class IInputDevices;

// What a handler reads besides its arguments: the device states, the preferences and the manager's mappings.
struct InputServices {
    IInputDevices& Devices;
    const UserPreferences& Preferences;
    const InputManager& Manager;
};

}  // namespace qv
