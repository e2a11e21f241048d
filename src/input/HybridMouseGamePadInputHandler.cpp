/*
 * Combines one handler per gamepad slot with the mouse and keyboard handler and remembers which
 * part used input last. The screen calls go through WithPriorityRule, which updates
 * _handlerPriority and _gamepadPriority. Rumble and cancels then go to the part those two fields
 * name, while mapping updates, rebind clears, Update and Stop reach every part.
 */
#include "input/HybridMouseGamePadInputHandler.h"

#include "platform/InputStates.h"

namespace qv {

// playerIndex must be a slot below MaximumGamePadCount even when the mouse starts with priority:
// PriorityPad looks it up with at(), which throws outside the vector, and the connection and back
// button queries use it whatever the priority.
HybridMouseGamePadInputHandler::HybridMouseGamePadInputHandler(InputServices services, int playerIndex,
                                                               InputHandlerTypes priority)
    : _keyboardHandler(services), _handlerPriority(priority), _gamepadPriority(playerIndex) {
    int count = services.Devices.MaximumGamePadCount();
    _gamepadHandlers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) _gamepadHandlers.emplace_back(services, i);
}

// There is no early exit, so each part is polled even after another has used input. If pads 0 and
// 2 both answer true, slot 2 ends with priority; if the keyboard does too, it takes priority and
// _gamepadPriority stays 2.
template <class Call>
bool HybridMouseGamePadInputHandler::WithPriorityRule(Call&& call) {
    for (size_t i = 0; i < _gamepadHandlers.size(); ++i) {
        if (call(static_cast<IInputHandler&>(_gamepadHandlers[i]))) {
            _handlerPriority = InputHandlerTypes::GamePad;
            _gamepadPriority = int(i);
        }
    }
    if (call(static_cast<IInputHandler&>(_keyboardHandler))) _handlerPriority = InputHandlerTypes::MouseKeyboard;
    return true;
}

bool HybridMouseGamePadInputHandler::HandleIngameInputs(Vector2 playerPosition, bool isGameActive,
                                                        InputHandlerTypes, GameplayInputs& world) {
    // Each part gets the priority as it stands at its own call, so a part taking priority this step
    // writes no aiming until the next one.
    return WithPriorityRule([&](IInputHandler& part) {
        // The caller's priority argument is ignored in favour of the member. With the mouse in
        // priority and pad 0 used, pad 0 is still called with MouseKeyboard and the keyboard
        // afterwards with GamePad, so neither of them writes aiming in that step.
        return part.HandleIngameInputs(playerPosition, isGameActive, _handlerPriority, world);
    });
}

bool HybridMouseGamePadInputHandler::HandlePauseInputs(bool isGameActive, IPauseInputReceiver& pauseMenu,
                                                       GameplayInputs& world) {
    return WithPriorityRule([&](IInputHandler& part) { return part.HandlePauseInputs(isGameActive, pauseMenu, world); });
}

bool HybridMouseGamePadInputHandler::HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& gameover) {
    return WithPriorityRule([&](IInputHandler& part) { return part.HandleGameoverInputs(isGameActive, gameover); });
}

bool HybridMouseGamePadInputHandler::HandleTitleInputs(bool isGameActive, IMenuInputReceiver& title) {
    return WithPriorityRule([&](IInputHandler& part) { return part.HandleTitleInputs(isGameActive, title); });
}

bool HybridMouseGamePadInputHandler::HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) {
    return WithPriorityRule([&](IInputHandler& part) { return part.HandleOutroInputs(isGameActive, outro); });
}

bool HybridMouseGamePadInputHandler::UpdateTransitionMouse(bool isGameActive) {
    return WithPriorityRule([&](IInputHandler& part) { return part.UpdateTransitionMouse(isGameActive); });
}

std::optional<Point> HybridMouseGamePadInputHandler::PointerPosition() const {
    if (_handlerPriority != InputHandlerTypes::MouseKeyboard) return std::nullopt;
    return _keyboardHandler.PointerPosition();
}

bool HybridMouseGamePadInputHandler::DetectKeyboardPress(Keys& key, MouseButton& mouseButton,
                                                         KeyboardMappingType& type) {
    return _keyboardHandler.DetectKeyboardPress(key, mouseButton, type);
}

bool HybridMouseGamePadInputHandler::DetectGamepadPress(GamePadButton& button) {
    for (GamePadInputHandler& pad : _gamepadHandlers)
        if (pad.DetectGamepadPress(button)) return true;  // later pads keep their reference
    // A is also a real button, so only the return value tells a press from none.
    button = GamePadButton::A;
    return false;
}

void HybridMouseGamePadInputHandler::ClearRebindPress() {
    _keyboardHandler.ClearRebindPress();
    for (GamePadInputHandler& pad : _gamepadHandlers) pad.ClearRebindPress();
}

void HybridMouseGamePadInputHandler::UpdateMapping() {
    _keyboardHandler.UpdateMapping();
    // The pads without priority need the new copies too, as any of them may take priority at the
    // next poll.
    for (GamePadInputHandler& pad : _gamepadHandlers) pad.UpdateMapping();
}

void HybridMouseGamePadInputHandler::Update(float gameTime) {
    _keyboardHandler.Update(gameTime);
    // A pad that lost priority during a rumble still needs its countdown to run.
    for (GamePadInputHandler& pad : _gamepadHandlers) pad.Update(gameTime);
}

void HybridMouseGamePadInputHandler::Stop() {
    _keyboardHandler.Stop();
    // The rumbling pad may no longer be the one with priority, so all of them are stopped.
    for (GamePadInputHandler& pad : _gamepadHandlers) pad.Stop();
}

IInputHandler& HybridMouseGamePadInputHandler::PriorityPart() {
    if (_handlerPriority == InputHandlerTypes::MouseKeyboard) return _keyboardHandler;
    return PriorityPad();
}

// While the mouse and keyboard have priority this goes to their handler, not to the pad
// _gamepadPriority still names.
void HybridMouseGamePadInputHandler::Vibrate(float force, float time) { PriorityPart().Vibrate(force, time); }
void HybridMouseGamePadInputHandler::CancelBackGameplay(GameplayInputs& world) { PriorityPart().CancelBackGameplay(world); }
void HybridMouseGamePadInputHandler::CancelSelectGameplay(GameplayInputs& world) { PriorityPart().CancelSelectGameplay(world); }
void HybridMouseGamePadInputHandler::CancelOptionGameplay(GameplayInputs& world) { PriorityPart().CancelOptionGameplay(world); }

}  // namespace qv
