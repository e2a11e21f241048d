// The player's device as installed: the mouse and keyboard plus one gamepad part per slot, all polled every
// step. The part that produced input last has priority; it receives rumble, cancels and pointer queries.
#pragma once

#include <vector>

#include "input/GamePadInputHandler.h"
#include "input/IInputHandler.h"
#include "input/MouseKeyboardInputHandler.h"

namespace qv {

class HybridMouseGamePadInputHandler final : public IInputHandler {
public:
    HybridMouseGamePadInputHandler(InputServices services, int playerIndex, InputHandlerTypes priority);

    bool HandleIngameInputs(Vector2 playerPosition, bool isGameActive, InputHandlerTypes priority,
                            GameplayInputs& world) override;
    bool HandlePauseInputs(bool isGameActive, IPauseInputReceiver& pauseMenu, GameplayInputs& world) override;
    bool HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& gameover) override;
    bool HandleTitleInputs(bool isGameActive, IMenuInputReceiver& title) override;
    bool HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) override;
    bool UpdateTransitionMouse(bool isGameActive) override;
    int PlayerIndex() const override { return _gamepadPriority; }
    bool IsConnected() const override { return true; }  // its keyboard and mouse half is always there
    bool IsPriorityGamepadConnected() const override { return PriorityPad().IsConnected(); }
    bool HasBackButton() override { return PriorityPad().HasBackButton(); }
    InputHandlerTypes HandlerPriority() const override { return _handlerPriority; }
    std::optional<Point> PointerPosition() const override;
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
    GamePadInputHandler& PriorityPad() { return _gamepadHandlers.at(size_t(_gamepadPriority)); }
    const GamePadInputHandler& PriorityPad() const { return _gamepadHandlers.at(size_t(_gamepadPriority)); }
    IInputHandler& PriorityPart();
    // Gamepads in slot order, then the mouse and keyboard; the last part that used input takes priority.
    template <class Call> bool WithPriorityRule(Call&& call);

    MouseKeyboardInputHandler _keyboardHandler;
    std::vector<GamePadInputHandler> _gamepadHandlers;
    InputHandlerTypes _handlerPriority;
    int _gamepadPriority;
};

}  // namespace qv
