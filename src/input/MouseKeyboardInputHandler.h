// The mouse-and-keyboard part of the player's device: the pointer on the 480x270 canvas, fixed menu keys,
// the rebindable keys, clicks and the wheel, mouse aiming and rebind detection. It never rumbles.
#pragma once

#include "input/IInputHandler.h"
#include "input/KeyboardMapping.h"
#include "platform/InputStates.h"

namespace qv {

class MouseKeyboardInputHandler final : public IInputHandler {
public:
    explicit MouseKeyboardInputHandler(InputServices services);

    // The framework's mouse mapped onto the canvas through QuillvaneGame::Viewport (truncated toward zero,
    // unclamped). While the viewport has no width (a minimised window) the pointer stays where it was.
    MouseState GetMouseState() const;

    bool HandleIngameInputs(Vector2 playerPosition, bool isGameActive, InputHandlerTypes priority,
                            GameplayInputs& world) override;
    bool HandlePauseInputs(bool isGameActive, IPauseInputReceiver& pauseMenu, GameplayInputs& world) override;
    bool HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& gameover) override;
    bool HandleTitleInputs(bool isGameActive, IMenuInputReceiver& title) override;
    bool HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) override;
    bool UpdateTransitionMouse(bool isGameActive) override;
    // One keyboard and mouse, always present, always player one, with its back key (Escape); it never asks the
    // player to reconnect a pad.
    int PlayerIndex() const override { return 0; }
    bool IsConnected() const override { return true; }
    bool IsPriorityGamepadConnected() const override { return true; }
    bool HasBackButton() override { return true; }
    InputHandlerTypes HandlerPriority() const override { return InputHandlerTypes::MouseKeyboard; }
    std::optional<Point> PointerPosition() const override { return _previousMouseState.Position(); }
    bool DetectKeyboardPress(Keys& key, MouseButton& mouseButton, KeyboardMappingType& type) override;
    bool DetectGamepadPress(GamePadButton& button) override;
    void ClearRebindPress() override;
    void UpdateMapping() override;
    // Nothing to count down between polls and no motor to run: the keyboard and mouse have no rumble.
    void Update(float) override {}
    void Vibrate(float, float) override {}
    void Stop() override {}
    void CancelBackGameplay(GameplayInputs& world) override;
    void CancelSelectGameplay(GameplayInputs& world) override;
    void CancelOptionGameplay(GameplayInputs& world) override;

private:
    // The states of one poll and the tests made against the stored ones.
    struct Poll {
        MouseState Mouse;
        KeyboardState Keyboard;
    };
    Poll Read() const;
    bool Fresh(const KeyboardMapping& m, const Poll& p) const;
    bool FreshEither(const KeyboardMapping& a, const KeyboardMapping& b, const Poll& p) const;
    bool LeftClick(const Poll& p) const;
    bool RightClick(const Poll& p) const;
    bool WheelUp(const Poll& p) const { return p.Mouse.ScrollWheelValue > _previousMouseState.ScrollWheelValue; }
    bool WheelDown(const Poll& p) const { return p.Mouse.ScrollWheelValue < _previousMouseState.ScrollWheelValue; }
    bool PointerMoved(const Poll& p) const { return p.Mouse.Position() != _previousMouseState.Position(); }
    void Store(const Poll& p);
    void StoreInactive(const Poll& p, bool buttonsHeld);  // an unfocused window: a later click is not fresh
    Vector2 MoveVector(const Poll& p, bool& moving) const;
    void WriteActions(const Poll& p, GameplayInputs& world, bool& used) const;
    void CancelFirstAction(const KeyboardMapping& a, const KeyboardMapping& b, GameplayInputs& world) const;

    InputServices _services;
    MouseState _previousRebindMouseState;
    KeyboardState _previousRebindKeyboardState;
    KeyboardMapping _upKey, _downKey, _leftKey, _rightKey, _jumpKey, _slashKey, _smashKey, _dashKey, _fireKey,
        _blockMoveKey, _specialKey, _mapKey;
    KeyboardMapping _backKey, _selectKey, _pauseKey, _optionKey, _tabKey;
    KeyboardMapping _upFixedKey, _downFixedKey, _leftFixedKey, _rightFixedKey;
    MouseState _previousMouseState;
    KeyboardState _previousKeyboardState;
};

}  // namespace qv
