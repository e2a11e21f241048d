// The player's device for one gamepad slot: menu presses, gameplay sticks and buttons with dead zones,
// rebind detection and rumble with a countdown.
#pragma once

#include "input/GamepadMapping.h"
#include "input/IInputHandler.h"
#include "platform/InputStates.h"

namespace qv {

// One slot's pad behind the IInputHandler interface, either installed alone by
// InputManager::CheckAction or held by value, one per slot, in the hybrid device. It works from
// its own copies of the mappings and its own earlier pad states, so two handlers for the same slot
// share neither. InputServices holds references, so a handler can be copied into place but not
// assigned, and the services must outlive it.
class GamePadInputHandler final : public IInputHandler {
public:
    static constexpr float MenuStickThreshold = 0.8f;
    static constexpr float TriggerThreshold = GamepadMapping::TriggerPressThreshold;
    static constexpr float GameplayMoveStickThreshold = 0.2f;
    static constexpr float GameplayAimStickThreshold = 0.2f;

    GamePadInputHandler(InputServices services, int playerIndex);

    static float ExcludeAxisDeadZone(float value, float deadZone);
    static Vector2 ExcludeIndependentAxesDeadZone(Vector2 value, float deadZone);
    static Vector2 ExcludeCircularDeadZone(Vector2 value, float deadZone);

    bool HandleIngameInputs(Vector2 playerPosition, bool isGameActive, InputHandlerTypes priority,
                            GameplayInputs& world) override;
    bool HandlePauseInputs(bool isGameActive, IPauseInputReceiver& pauseMenu, GameplayInputs& world) override;
    bool HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& gameover) override;
    bool HandleTitleInputs(bool isGameActive, IMenuInputReceiver& title) override;
    bool HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) override;
    // In the hybrid device a part that answers true takes priority, so this false also keeps a pad
    // from taking it through a transition.
    bool UpdateTransitionMouse(bool) override { return false; }  // a pad has no pointer to show or move
    int PlayerIndex() const override { return _playerIndex; }
    bool IsConnected() const override { return _isConnected; }
    // The pad is its own priority pad, so both answers are the same here; the hybrid device
    // answers true to IsConnected and asks its priority pad for this one.
    bool IsPriorityGamepadConnected() const override { return _isConnected; }
    bool HasBackButton() override;
    InputHandlerTypes HandlerPriority() const override { return InputHandlerTypes::GamePad; }
    std::optional<Point> PointerPosition() const override { return std::nullopt; }  // a pad has no pointer
    bool DetectKeyboardPress(Keys& key, MouseButton& mouseButton, KeyboardMappingType& type) override;
    bool DetectGamepadPress(GamePadButton& button) override;
    void ClearRebindPress() override;
    void UpdateMapping() override;
    void Update(float gameTime) override;
    void Vibrate(float force, float time) override;
    void Stop() override;
    void CancelBackGameplay(GameplayInputs& world) override;
    void CancelSelectGameplay(GameplayInputs& world) override;
    void CancelOptionGameplay(GameplayInputs& world) override;

private:
    // The fresh presses of one menu poll.
    struct MenuPresses {
        bool Select = false, Back = false, Option = false, TabLeft = false, TabRight = false;
        bool Up = false, Down = false, Right = false, Left = false;
        bool PauseHeld = false;  // a level, not an edge
    };
    bool ReadMenu(GamePadState& state, MenuPresses& presses);  // false when the pad is not connected
    // Const, so a test cannot move _previousGamePadState: several mappings tested in one poll
    // compare with the same earlier state.
    bool FreshPress(const GamepadMapping& m, const GamePadState& state) const;
    const GamepadMapping& SelectMapping() const;
    const GamepadMapping& BackMapping() const;
    void CancelFirstAction(const GamepadMapping& input, GameplayInputs& world) const;
    struct Movement {
        Vector2 Move, MoveAim;
        bool HasMove = false;
    };
    Movement ReadMovement(const GamePadState& state) const;
    void WriteActions(const GamePadState& state, Vector2 aim, GameplayInputs& world, bool& used) const;

    InputServices _services;
    // Held apart from _previousGamePadState, so moving one reference leaves the other where it
    // was.
    GamePadState _previousRebindGamePadState;
    // Copies, and a default GamepadMapping is button A, which is why InputManager calls
    // UpdateMapping after building a device and when mappings are loaded or reported changed.
    GamepadMapping _upButton, _downButton, _leftButton, _rightButton, _jumpButton, _slashButton, _smashButton,
        _dashButton, _fireButton, _blockMoveButton, _specialButton, _mapButton;
    // These have no entry in InputManager's table of twelve default buttons, which covers the
    // gameplay actions above.
    GamepadMapping _backButton, _selectButton, _optionButton, _pauseButton, _tabLeftButton, _tabRightButton;
    int _playerIndex;
    // False is the answer that makes InputManager::CheckGamepad drop its gamepad flag, so the
    // member starts out true.
    bool _isConnected = true;
    GamePadState _previousGamePadState;
    float _currentVibrationTime = 0;
    float _currentVibrationForce = 0;
    float _leftThumbDeadZone = 0.24f;
    float _rightThumbDeadZone = 0.265f;
};

}  // namespace qv
