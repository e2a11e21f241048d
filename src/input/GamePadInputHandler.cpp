/*
 * Polls one gamepad and turns its state into menu calls, gameplay flags and directions, rebinding
 * results and rumble. Menu handlers go through ReadMenu, which compares the new state with
 * _previousGamePadState to find fresh presses; gameplay reads held buttons and applies its own
 * dead zones. Both paths store that same previous state, so a button held across a switch from
 * play to menu does not count as a new press. Rebinding keeps a separate baseline. UpdateMapping
 * copies the action buttons from the input manager, and Update must run regularly for a rumble to
 * end.
 */
#include "input/GamePadInputHandler.h"

#include "app/MathHelper.h"
#include "input/InputManager.h"
#include "state/UserPreferences.h"

namespace qv {

namespace {

bool Down(ButtonState s) { return s == ButtonState::Pressed; }

// A stick reading no longer than 1.
Vector2 Capped(Vector2 v) {
    // Shorter readings keep their length, so a half-tilted stick stays half strength. Rescaling
    // can overshoot: with a dead zone of 0.2, a raw length of 1.1 becomes 0.9 / 0.8 = 1.125 and is
    // cut back to 1.
    if (v.LengthSquared() > 1) v.Normalize();
    return v;
}

}  // namespace

GamePadInputHandler::GamePadInputHandler(InputServices services, int playerIndex)
    : _services(services),
      _backButton(GamePadButton::B), _selectButton(GamePadButton::A), _optionButton(GamePadButton::X),
      _pauseButton(GamePadButton::Start), _tabLeftButton(GamePadButton::LB), _tabRightButton(GamePadButton::RB),
      _playerIndex(playerIndex) {
    // Starts from the pad's real state, so a button already held at construction is not taken for
    // a fresh press by the first menu read.
    _previousGamePadState = _services.Devices.GetGamePadState(playerIndex, GamePadDeadZone::None);
}

// ---- Dead zones (single precision on purpose) ----

float GamePadInputHandler::ExcludeAxisDeadZone(float value, float deadZone) { return ExcludeAxis(value, deadZone); }

Vector2 GamePadInputHandler::ExcludeIndependentAxesDeadZone(Vector2 value, float deadZone) {
    return {ExcludeAxisDeadZone(value.X, deadZone), ExcludeAxisDeadZone(value.Y, deadZone)};
}

// Works on the stick's length and keeps its direction, unlike the per-axis version, which treats X
// and Y separately.
Vector2 GamePadInputHandler::ExcludeCircularDeadZone(Vector2 value, float deadZone) {
    float length = value.Length();
    // Also keeps a centred stick away from the division by length below.
    if (length <= deadZone) return {0, 0};
    // Rescales so that strength grows from 0 at the zone's edge to 1 at full tilt, without a jump.
    // With a zone of 0.2, (0.6, 0) has length 0.6: (0.4 / 0.8) / 0.6 = 0.833, giving (0.5, 0).
    return value * (((length - deadZone) / (1 - deadZone)) / length);
}

// ---- Menus ----

bool GamePadInputHandler::FreshPress(const GamepadMapping& m, const GamePadState& state) const {
    // True for the one read in which the button goes down. This depends on the caller storing the
    // state afterwards; otherwise a held button would fire on every read.
    return m.IsPressed(state) && m.IsReleased(_previousGamePadState);
}

// Looks up the preference on each call, so swapping confirm and back takes effect at once.
// BackMapping is the mirror image, so the two never return the same member.
const GamepadMapping& GamePadInputHandler::SelectMapping() const {
    return _services.Preferences.InvertedSelectConfirm() ? _backButton : _selectButton;
}

const GamepadMapping& GamePadInputHandler::BackMapping() const {
    return _services.Preferences.InvertedSelectConfirm() ? _selectButton : _backButton;
}

// Fills the presses but leaves _previousGamePadState alone: each caller stores the state once it
// has dispatched. On a disconnected pad it returns false before touching p, and the last connected
// state remains the reference for when the pad returns.
bool GamePadInputHandler::ReadMenu(GamePadState& state, MenuPresses& p) {
    state = _services.Devices.GetGamePadState(_playerIndex, GamePadDeadZone::IndependentAxes);
    _isConnected = state.IsConnected;
    if (!_isConnected) return false;
    Vector2 now = state.ThumbSticks.Left, before = _previousGamePadState.ThumbSticks.Left;
    p.Select = FreshPress(SelectMapping(), state);
    p.Back = FreshPress(BackMapping(), state);
    p.Option = FreshPress(_optionButton, state);
    p.TabLeft = FreshPress(_tabLeftButton, state);
    p.TabRight = FreshPress(_tabRightButton, state);
    // The stick counts when it crosses the threshold, not while it stays beyond it. Holding it
    // gives one step, and it must come back to the threshold or nearer the centre before it gives
    // another.
    p.Up = FreshPress(_upButton, state) || (now.Y > MenuStickThreshold && before.Y <= MenuStickThreshold);
    p.Down = FreshPress(_downButton, state) || (now.Y < -MenuStickThreshold && before.Y >= -MenuStickThreshold);
    p.Right = FreshPress(_rightButton, state) || (now.X > MenuStickThreshold && before.X <= MenuStickThreshold);
    p.Left = FreshPress(_leftButton, state) || (now.X < -MenuStickThreshold && before.X >= -MenuStickThreshold);
    p.PauseHeld = _pauseButton.IsPressed(state);
    return true;
}

bool GamePadInputHandler::HandleTitleInputs(bool, IMenuInputReceiver& title) {
    GamePadState state;
    MenuPresses p;
    if (!ReadMenu(state, p)) return false;
    bool used = false;
    // The checks are independent, so one read can trigger several calls, for example Up and Right
    // on a diagonal push.
    auto call = [&](bool hit, auto&& f) { if (hit) { f(); used = true; } };
    call(p.Select, [&] { title.InputSelect(false); });
    call(p.Back, [&] { title.InputCancel(); });
    call(p.Option, [&] { title.InputOption(); });
    call(p.TabLeft, [&] { title.InputTabLeft(); });
    call(p.TabRight, [&] { title.InputTabRight(); });
    call(p.Up, [&] { title.InputUp(); });
    call(p.Down, [&] { title.InputDown(); });
    call(p.Right, [&] { title.InputRight(); });
    call(p.Left, [&] { title.InputLeft(); });
    _previousGamePadState = state;
    return used;
}

bool GamePadInputHandler::HandlePauseInputs(bool, IPauseInputReceiver& pauseMenu, GameplayInputs& world) {
    GamePadState state;
    MenuPresses p;
    if (!ReadMenu(state, p)) return false;
    bool used = false;
    auto call = [&](bool hit, auto&& f) { if (hit) { f(); used = true; } };
    call(p.Select, [&] { pauseMenu.InputPauseSelect(false); });
    call(p.Back, [&] { pauseMenu.InputPauseCancel(false); });
    call(p.Option, [&] { pauseMenu.InputPauseOption(); });
    call(p.TabLeft, [&] { pauseMenu.InputPauseTabLeft(); });
    call(p.TabRight, [&] { pauseMenu.InputPauseTabRight(); });
    call(p.Up, [&] { pauseMenu.InputPauseUp(); });
    call(p.Down, [&] { pauseMenu.InputPauseDown(); });
    call(p.Right, [&] { pauseMenu.InputPauseRight(); });
    call(p.Left, [&] { pauseMenu.InputPauseLeft(); });
    if (p.PauseHeld) world.Pause = true;  // held, and not counted as input
    _previousGamePadState = state;
    return used;
}

bool GamePadInputHandler::HandleGameoverInputs(bool, IGameoverInputReceiver& gameover) {
    GamePadState state;
    MenuPresses p;
    // Back, option and the tabs are read too but have no effect on this screen.
    if (!ReadMenu(state, p)) return false;
    bool used = false;
    auto call = [&](bool hit, auto&& f) { if (hit) { f(); used = true; } };
    call(p.Select, [&] { gameover.InputSelect(false); });
    call(p.Up, [&] { gameover.InputUp(); });
    call(p.Down, [&] { gameover.InputDown(); });
    call(p.Right, [&] { gameover.InputRight(); });
    call(p.Left, [&] { gameover.InputLeft(); });
    _previousGamePadState = state;
    return used;
}

bool GamePadInputHandler::HandleOutroInputs(bool, IOutroInputReceiver& outro) {
    GamePadState state;
    MenuPresses p;
    if (!ReadMenu(state, p)) return false;
    bool used = false;
    if (p.Select) { outro.Proceed(); used = true; }
    if (p.Back) { outro.Proceed(); used = true; }
    _previousGamePadState = state;
    return used;
}

// ---- Gameplay ----

GamePadInputHandler::Movement GamePadInputHandler::ReadMovement(const GamePadState& state) const {
    Vector2 stick = state.ThumbSticks.Left;
    Vector2 moveStick = ExcludeIndependentAxesDeadZone(stick, _leftThumbDeadZone);
    moveStick = {MathHelper::Clamp(moveStick.X, -1.0f, 1.0f), MathHelper::Clamp(moveStick.Y, -1.0f, 1.0f)};
    Vector2 moveAimStick = Capped(ExcludeCircularDeadZone(stick, _leftThumbDeadZone));

    Movement m;
    // The game's y grows downwards, the stick's upwards.
    if (moveStick.Length() > GameplayMoveStickThreshold) { m.Move = {moveStick.X, -moveStick.Y}; m.HasMove = true; }
    if (moveAimStick.Length() > GameplayMoveStickThreshold) {
        m.MoveAim = {moveAimStick.X, -moveAimStick.Y};
        m.HasMove = true;
    }
    // Left wins when both sides are held. Only the horizontal part is replaced, so any vertical
    // stick value stays.
    float x = _leftButton.IsPressed(state) ? -1.0f : _rightButton.IsPressed(state) ? 1.0f : 0.0f;
    if (x != 0) { m.Move.X = x; m.MoveAim.X = x; m.HasMove = true; }
    float y = _upButton.IsPressed(state) ? -1.0f : _downButton.IsPressed(state) ? 1.0f : 0.0f;
    if (y != 0) {
        m.Move.Y = y;
        // Keeps diagonals from being faster than straight moves: left and up give (-1, -1), which
        // becomes about (-0.707, -0.707). Without a horizontal part the value is already of length
        // 1.
        if (m.Move.X != 0) m.Move.Normalize();
        m.MoveAim.Y = y;
        if (m.MoveAim.X != 0) m.MoveAim.Normalize();
        m.HasMove = true;
    }
    return m;
}

void GamePadInputHandler::WriteActions(const GamePadState& state, Vector2 aim, GameplayInputs& world,
                                       bool& used) const {
    // Flags are raised but never lowered here, so what another device has set in the same inputs
    // survives. They follow held buttons, not fresh presses.
    auto raise = [&](bool& flag, bool held) { if (held) { flag = true; used = true; } };
    bool aimShoot = _services.Preferences.RightStick() == RightStickType::AimShoot;
    // With the AimShoot preference, pushing the right stick past its threshold fires without the
    // fire button. A zero aim means that the stick is at rest.
    raise(world.Fire, _fireButton.IsPressed(state) || (aim != Vector2(0, 0) && aimShoot));
    raise(world.Jump, _jumpButton.IsPressed(state));
    raise(world.Slash, _slashButton.IsPressed(state));
    raise(world.Smash, _smashButton.IsPressed(state));
    raise(world.Dash, _dashButton.IsPressed(state));
    raise(world.BlockMove, _blockMoveButton.IsPressed(state));
    raise(world.Special, _specialButton.IsPressed(state));
    raise(world.Map, _mapButton.IsPressed(state));
    raise(world.Pause, _pauseButton.IsPressed(state));
    raise(world.Back, BackMapping().IsPressed(state));
    raise(world.Select, SelectMapping().IsPressed(state));
    raise(world.Option, _optionButton.IsPressed(state));
}

bool GamePadInputHandler::HandleIngameInputs(Vector2, bool, InputHandlerTypes priority, GameplayInputs& world) {
    // Asks for the raw stick, because the dead zones are applied here; a zone applied beforehand
    // would cut the range twice.
    GamePadState state = _services.Devices.GetGamePadState(_playerIndex, GamePadDeadZone::None);
    _isConnected = state.IsConnected;
    if (!_isConnected) return false;

    Movement m = ReadMovement(state);
    Vector2 aimStick = Capped(ExcludeCircularDeadZone(state.ThumbSticks.Right, _rightThumbDeadZone));
    Vector2 aim;
    bool hasAim = false;
    if (aimStick.Length() > GameplayAimStickThreshold) { aim = {aimStick.X, -aimStick.Y}; hasAim = true; }

    bool used = false;
    if (m.HasMove) { world.MoveDirection = m.Move; used = true; }
    // Movement is written whatever the priority, but the aiming directions only when the pad has
    // it, so a resting or secondary pad does not overwrite another device's aim.
    if (priority == InputHandlerTypes::GamePad) {
        if (m.HasMove) { world.MoveAimDirection = m.MoveAim; used = true; }
        if (hasAim) { world.AimingDirection = aim; used = true; }
    }
    WriteActions(state, aim, world, used);
    _previousGamePadState = state;
    return used;
}

// Lets a button shared between a menu role and an action serve only the menu role. If jump and
// select are both on A, cancelling select clears Jump and leaves Select raised. It must run after
// HandleIngameInputs, which would raise the flag again while the button is held. Only the first
// match in table order is cleared.
void GamePadInputHandler::CancelFirstAction(const GamepadMapping& input, GameplayInputs& world) const {
    const std::pair<const GamepadMapping*, bool*> actions[] = {
        {&_fireButton, &world.Fire}, {&_jumpButton, &world.Jump}, {&_slashButton, &world.Slash},
        {&_smashButton, &world.Smash}, {&_dashButton, &world.Dash}, {&_blockMoveButton, &world.BlockMove},
        {&_specialButton, &world.Special}, {&_mapButton, &world.Map}};
    for (auto [mapping, flag] : actions) {
        if (input.Equals(*mapping)) {
            *flag = false;
            return;
        }
    }
}

void GamePadInputHandler::CancelBackGameplay(GameplayInputs& world) { CancelFirstAction(BackMapping(), world); }
void GamePadInputHandler::CancelSelectGameplay(GameplayInputs& world) { CancelFirstAction(SelectMapping(), world); }
void GamePadInputHandler::CancelOptionGameplay(GameplayInputs& world) { CancelFirstAction(_optionButton, world); }

// ---- Rebinding ----

bool GamePadInputHandler::DetectKeyboardPress(Keys& key, MouseButton& mouseButton, KeyboardMappingType& type) {
    // A pad has no keys to report; the outputs just get definite values to go with the false
    // result.
    key = Keys::A;
    mouseButton = MouseButton::LeftButton;
    type = KeyboardMappingType::Keyboard;
    return false;
}

void GamePadInputHandler::ClearRebindPress() {
    // Call this before listening for a new binding: whatever is held now becomes the baseline, so
    // the press that opened the prompt is not captured as the answer.
    _previousRebindGamePadState = _services.Devices.GetGamePadState(_playerIndex, GamePadDeadZone::IndependentAxes);
}

bool GamePadInputHandler::DetectGamepadPress(GamePadButton& button) {
    GamePadState state = _services.Devices.GetGamePadState(_playerIndex, GamePadDeadZone::IndependentAxes);
    button = GamePadButton::A;
    if (!state.IsConnected) return false;
    const GamePadState& ref = _previousRebindGamePadState;
    auto fresh = [](ButtonState now, ButtonState before) { return Down(now) && !Down(before); };
    auto freshTrigger = [](float now, float before) { return now > TriggerThreshold && before <= TriggerThreshold; };
    // Start is never reported: the pause button cannot be taken by an action.
    const std::pair<bool, GamePadButton> order[] = {
        {fresh(state.Buttons.A, ref.Buttons.A), GamePadButton::A},
        {fresh(state.Buttons.B, ref.Buttons.B), GamePadButton::B},
        {fresh(state.Buttons.X, ref.Buttons.X), GamePadButton::X},
        {fresh(state.Buttons.Y, ref.Buttons.Y), GamePadButton::Y},
        {fresh(state.Buttons.Back, ref.Buttons.Back), GamePadButton::Back},
        {fresh(state.Buttons.RightShoulder, ref.Buttons.RightShoulder), GamePadButton::RB},
        {fresh(state.Buttons.LeftShoulder, ref.Buttons.LeftShoulder), GamePadButton::LB},
        {fresh(state.Buttons.RightStick, ref.Buttons.RightStick), GamePadButton::RS},
        {fresh(state.Buttons.LeftStick, ref.Buttons.LeftStick), GamePadButton::LS},
        {fresh(state.DPad.Up, ref.DPad.Up), GamePadButton::Up},
        {fresh(state.DPad.Down, ref.DPad.Down), GamePadButton::Down},
        {fresh(state.DPad.Left, ref.DPad.Left), GamePadButton::Left},
        {fresh(state.DPad.Right, ref.DPad.Right), GamePadButton::Right},
        {freshTrigger(state.Triggers.Right, ref.Triggers.Right), GamePadButton::RT},
        {freshTrigger(state.Triggers.Left, ref.Triggers.Left), GamePadButton::LT},
    };
    bool found = false;
    // If several buttons go down in the same read, the earliest in the table wins. The others
    // enter the baseline as held and must be released and pressed again to be seen.
    for (auto [pressed, b] : order) {
        if (pressed) { button = b; found = true; break; }
    }
    _previousRebindGamePadState = state;
    return found;
}

// Copies the bindings, so it has to run again after the manager's buttons change. Select, back,
// option, pause and the tabs keep the buttons given in the constructor.
void GamePadInputHandler::UpdateMapping() {
    const InputManager& m = _services.Manager;
    _upButton = m.UpButton;
    _downButton = m.DownButton;
    _leftButton = m.LeftButton;
    _rightButton = m.RightButton;
    _jumpButton = m.JumpButton;
    _slashButton = m.SlashButton;
    _smashButton = m.SmashButton;
    _dashButton = m.DashButton;
    _fireButton = m.FireButton;
    _blockMoveButton = m.BlockMoveButton;
    _specialButton = m.SpecialButton;
    _mapButton = m.MapButton;
}

// ---- Rumble ----

bool GamePadInputHandler::HasBackButton() { return _services.Devices.GetCapabilities(_playerIndex).HasBackButton; }

void GamePadInputHandler::Vibrate(float force, float time) {
    if (!_services.Preferences.Vibration()) return;
    if (force < _currentVibrationForce) return;  // a weaker request while a rumble runs is dropped
    // An equal or stronger request replaces the running countdown instead of adding to it, and no
    // rumble lasts longer than 1 unit of the time passed to Update.
    _currentVibrationTime = MathHelper::Clamp(time, 0.0f, 1.0f);
    if (_currentVibrationTime <= 0) {
        // With no countdown nothing would ever stop the motors: a request without time is a stop.
        _services.Devices.SetVibration(_playerIndex, 0, 0);
        _currentVibrationForce = 0;
        return;
    }
    _services.Devices.SetVibration(_playerIndex, force, force);
    _currentVibrationForce = force;
}

void GamePadInputHandler::Update(float gameTime) {
    if (_currentVibrationTime <= 0) return;
    _currentVibrationTime -= gameTime;
    // Runs once per rumble, since the check at the top then returns early. With 0.25 left and
    // steps of 0.1, the third call reaches -0.05 and stops the motors. Clearing the force lets
    // weaker requests through again.
    if (_currentVibrationTime <= 0) {
        _services.Devices.SetVibration(_playerIndex, 0, 0);
        _currentVibrationForce = 0;
    }
}

void GamePadInputHandler::Stop() { _services.Devices.SetVibration(_playerIndex, 0, 0); }

}  // namespace qv
