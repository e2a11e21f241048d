/*
 * Turns mouse and keyboard states into menu calls and gameplay flags. Each screen handler takes
 * one poll, compares it with the stored previous one and stores it at the end, so a press counts
 * as fresh for just one handler call. Menus react to fresh presses, while gameplay actions follow
 * keys for as long as they are held. Rebind detection keeps a separate pair of previous states, so
 * it and the screens don't consume each other's presses. The rebindable keys are copies that
 * UpdateMapping takes from the manager.
 */
#include "input/MouseKeyboardInputHandler.h"

#include "app/QuillvaneGame.h"
#include "input/InputManager.h"
#include "state/UserPreferences.h"

namespace qv {

namespace {

bool Down(ButtonState s) { return s == ButtonState::Pressed; }

}  // namespace

// The rebindable keys start empty and react to nothing until UpdateMapping is called; the fixed
// keys work at once.
MouseKeyboardInputHandler::MouseKeyboardInputHandler(InputServices services)
    : _services(services), _backKey(Keys::Escape), _selectKey(Keys::Enter), _pauseKey(Keys::Escape),
      _optionKey(Keys::Space), _tabKey(Keys::Tab), _upFixedKey(Keys::Up), _downFixedKey(Keys::Down),
      _leftFixedKey(Keys::Left), _rightFixedKey(Keys::Right) {
    // Starting from the current states keeps a key or button already held at construction from
    // counting as a fresh press.
    _previousMouseState = GetMouseState();
    _previousKeyboardState = _services.Devices.GetKeyboardState();
    // This copy holds canvas coordinates while later rebind states hold raw ones; that is harmless
    // because only buttons are compared.
    _previousRebindMouseState = _previousMouseState;
    _previousRebindKeyboardState = _previousKeyboardState;
}

MouseState MouseKeyboardInputHandler::GetMouseState() const {
    MouseState raw = _services.Devices.GetMouseState();
    MouseState m = raw;
    m.HorizontalScrollWheelValue = 0;
    const Rectangle& viewport = QuillvaneGame::Viewport;
    // Guards the division below. Buttons and wheel are still current here; only the position is
    // frozen, so the pointer does not count as moved.
    if (viewport.Width <= 0) {
        m.X = _previousMouseState.X;
        m.Y = _previousMouseState.Y;
        return m;
    }
    // One scale, taken from the width, serves both axes.
    float scale = float(QuillvaneGame::VirtualResolutionWidth) / float(viewport.Width);
    // On a 480-wide canvas shown in a viewport 1920 wide starting at x = 100, the scale is 0.25
    // and a raw x of 1060 becomes 240.
    m.X = int(float(raw.X - viewport.X) * scale);
    m.Y = int(float(raw.Y - viewport.Y) * scale);
    return m;
}

// Both devices are read once per handler call, so every test in that call sees the same moment.
MouseKeyboardInputHandler::Poll MouseKeyboardInputHandler::Read() const {
    return {GetMouseState(), _services.Devices.GetKeyboardState()};
}

// True only on the poll where the binding goes down, so a held key fires once. It relies on the
// previous states being untouched until the handler's closing Store.
bool MouseKeyboardInputHandler::Fresh(const KeyboardMapping& m, const Poll& p) const {
    return m.IsPressed(p.Mouse, p.Keyboard) && m.IsReleased(_previousMouseState, _previousKeyboardState);
}

// Two bindings going down in the same poll give one hit, but pressing the second while holding the
// first gives another.
bool MouseKeyboardInputHandler::FreshEither(const KeyboardMapping& a, const KeyboardMapping& b, const Poll& p) const {
    return Fresh(a, p) || Fresh(b, p);
}

bool MouseKeyboardInputHandler::LeftClick(const Poll& p) const {
    return Down(p.Mouse.LeftButton) && !Down(_previousMouseState.LeftButton);
}

bool MouseKeyboardInputHandler::RightClick(const Poll& p) const {
    return Down(p.Mouse.RightButton) && !Down(_previousMouseState.RightButton);
}

// Must come after all tests of a poll, since it replaces what they compare against. It also moves
// the position PointerPosition reports.
void MouseKeyboardInputHandler::Store(const Poll& p) {
    _previousKeyboardState = p.Keyboard;
    _previousMouseState = p.Mouse;
}

// With buttonsHeld, all five buttons are recorded as down whatever their real state. The click
// that refocuses the window then finds its button already down and is ignored; the first active
// poll stores the real state, and the next press after a release counts. Keys are recorded as they
// are.
void MouseKeyboardInputHandler::StoreInactive(const Poll& p, bool buttonsHeld) {
    Poll stored = p;
    if (buttonsHeld) {
        stored.Mouse.LeftButton = stored.Mouse.MiddleButton = stored.Mouse.RightButton = ButtonState::Pressed;
        stored.Mouse.XButton1 = stored.Mouse.XButton2 = ButtonState::Pressed;
    }
    Store(stored);
}

// ---- Menus ----

bool MouseKeyboardInputHandler::HandleTitleInputs(bool isGameActive, IMenuInputReceiver& title) {
    Poll p = Read();
    // The states are stored even without focus, so a key pressed elsewhere and still held on
    // return is not fresh.
    if (!isGameActive) { StoreInactive(p, false); return false; }
    bool used = false;
    auto call = [&](bool hit, auto&& f) { if (hit) { f(); used = true; } };
    // A click takes precedence over Enter, so one poll selects at most once and the receiver
    // learns whether the mouse did it.
    if (LeftClick(p)) call(true, [&] { title.InputSelect(true); });
    else call(Fresh(_selectKey, p), [&] { title.InputSelect(false); });
    call(Fresh(_optionKey, p), [&] { title.InputOption(); });
    call(RightClick(p) || Fresh(_backKey, p), [&] { title.InputCancel(); });
    call(Fresh(_tabKey, p), [&] { title.InputTabRight(); });  // Tab cycles forward only
    // The wheel is tested for direction only: several notches within one poll still move one
    // entry.
    call(FreshEither(_upKey, _upFixedKey, p) || WheelUp(p), [&] { title.InputUp(); });
    call(FreshEither(_downKey, _downFixedKey, p) || WheelDown(p), [&] { title.InputDown(); });
    call(FreshEither(_leftKey, _leftFixedKey, p), [&] { title.InputLeft(); });
    call(FreshEither(_rightKey, _rightFixedKey, p), [&] { title.InputRight(); });
    // Pointer movement calls nothing on the screen but still reports this device as used.
    used |= PointerMoved(p);
    Store(p);
    return used;
}

bool MouseKeyboardInputHandler::HandlePauseInputs(bool isGameActive, IPauseInputReceiver& pauseMenu,
                                                  GameplayInputs&) {
    Poll p = Read();
    // The click that brings the window back must not select in the menu.
    if (!isGameActive) { StoreInactive(p, true); return false; }
    bool used = false;
    auto call = [&](bool hit, auto&& f) { if (hit) { f(); used = true; } };
    if (LeftClick(p)) call(true, [&] { pauseMenu.InputPauseSelect(true); });
    else call(Fresh(_selectKey, p), [&] { pauseMenu.InputPauseSelect(false); });
    call(Fresh(_optionKey, p), [&] { pauseMenu.InputPauseOption(); });
    // Escape takes precedence over the right button, so one poll cancels once, and the argument
    // tells which of them it was.
    if (Fresh(_backKey, p)) call(true, [&] { pauseMenu.InputPauseCancel(false); });
    else call(RightClick(p), [&] { pauseMenu.InputPauseCancel(true); });
    call(Fresh(_tabKey, p), [&] { pauseMenu.InputPauseTabRight(); });
    call(FreshEither(_upKey, _upFixedKey, p) || WheelUp(p), [&] { pauseMenu.InputPauseUp(); });
    call(FreshEither(_downKey, _downFixedKey, p) || WheelDown(p), [&] { pauseMenu.InputPauseDown(); });
    call(FreshEither(_leftKey, _leftFixedKey, p), [&] { pauseMenu.InputPauseLeft(); });
    call(FreshEither(_rightKey, _rightFixedKey, p), [&] { pauseMenu.InputPauseRight(); });
    used |= PointerMoved(p);
    Store(p);
    return used;
}

bool MouseKeyboardInputHandler::HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& gameover) {
    Poll p = Read();
    if (!isGameActive) { StoreInactive(p, false); return false; }
    bool used = false;
    auto call = [&](bool hit, auto&& f) { if (hit) { f(); used = true; } };
    // This screen takes no cancel, option or tab input; the right button and Escape do nothing
    // here.
    if (LeftClick(p)) call(true, [&] { gameover.InputSelect(true); });
    else call(Fresh(_selectKey, p), [&] { gameover.InputSelect(false); });
    call(FreshEither(_leftKey, _leftFixedKey, p), [&] { gameover.InputLeft(); });
    call(FreshEither(_rightKey, _rightFixedKey, p), [&] { gameover.InputRight(); });
    call(FreshEither(_upKey, _upFixedKey, p) || WheelUp(p), [&] { gameover.InputUp(); });
    call(FreshEither(_downKey, _downFixedKey, p) || WheelDown(p), [&] { gameover.InputDown(); });
    used |= PointerMoved(p);
    Store(p);
    return used;
}

bool MouseKeyboardInputHandler::HandleOutroInputs(bool isGameActive, IOutroInputReceiver& outro) {
    Poll p = Read();
    if (!isGameActive) { StoreInactive(p, false); return false; }
    bool used = false;
    // Select and cancel inputs both advance the slideshow, since its receiver knows no other
    // action.
    if (LeftClick(p) || Fresh(_selectKey, p)) { outro.Proceed(); used = true; }
    if (RightClick(p) || Fresh(_backKey, p)) { outro.Proceed(); used = true; }
    used |= PointerMoved(p);
    Store(p);
    return used;
}

// Replaces the mouse state only. A click made during a transition is absorbed, whereas a key
// pressed during it and still held is fresh for the next handler, because the keyboard state stays
// at the last full poll.
bool MouseKeyboardInputHandler::UpdateTransitionMouse(bool) {
    MouseState m = GetMouseState();
    bool moved = m.Position() != _previousMouseState.Position();
    _previousMouseState = m;
    return moved;
}

// ---- Gameplay ----

Vector2 MouseKeyboardInputHandler::MoveVector(const Poll& p, bool& moving) const {
    auto down = [&](const KeyboardMapping& m) { return m.IsPressed(p.Mouse, p.Keyboard); };
    Vector2 move;
    // Opposite keys do not cancel out: left wins over right and up over down, so holding both A
    // and D moves left.
    move.X = down(_leftKey) ? -1.0f : down(_rightKey) ? 1.0f : 0.0f;
    move.Y = down(_upKey) ? -1.0f : down(_downKey) ? 1.0f : 0.0f;
    // Keeps diagonals at unit length: (1, -1) becomes about (0.71, -0.71), no faster than a
    // straight move.
    if (move.Y != 0 && move.X != 0) move.Normalize();
    moving = down(_leftKey) || down(_rightKey) || down(_upKey) || down(_downKey);
    return move;
}

// Reports held keys, not fresh presses, and only raises flags. One input may raise several: Escape
// raises Pause and Back, and with the default bindings the left button raises Slash, Select and
// SelectFromMouse. The Cancel members exist to take back the unwanted half of such a pair.
void MouseKeyboardInputHandler::WriteActions(const Poll& p, GameplayInputs& world, bool& used) const {
    auto down = [&](const KeyboardMapping& m) { return m.IsPressed(p.Mouse, p.Keyboard); };
    auto raise = [&](bool& flag, bool held) { if (held) { flag = true; used = true; } };
    bool left = Down(p.Mouse.LeftButton), right = Down(p.Mouse.RightButton);
    raise(world.Fire, down(_fireKey));
    raise(world.Jump, down(_jumpKey));
    raise(world.Slash, down(_slashKey));
    raise(world.Smash, down(_smashKey));
    raise(world.Dash, down(_dashKey));
    raise(world.BlockMove, down(_blockMoveKey));
    raise(world.Special, down(_specialKey));
    raise(world.Map, down(_mapKey));
    raise(world.Pause, down(_pauseKey));
    raise(world.Back, down(_backKey) || right);
    raise(world.Select, down(_selectKey) || left);
    raise(world.Option, down(_optionKey));
    raise(world.SelectFromMouse, left);
}

bool MouseKeyboardInputHandler::HandleIngameInputs(Vector2 playerPosition, bool isGameActive,
                                                   InputHandlerTypes priority, GameplayInputs& world) {
    Poll p = Read();
    // Without focus, world is left untouched, and the buttons are recorded as held so that the
    // refocusing click is not fresh for a menu handled next.
    if (!isGameActive) { StoreInactive(p, true); return false; }
    bool used = false;
    bool moving = false;
    Vector2 move = MoveVector(p, moving);

    MouseAimType aiming = _services.Preferences.MouseAiming();
    Vector2 aim;
    if (aiming != MouseAimType::Off) {
        // From the player to the pointer, in scene pixels.
        aim = p.Mouse.Position().ToVector2() - Vector2(float(QuillvaneGame::SceneX), float(QuillvaneGame::SceneY)) -
              playerPosition;
        // A pointer exactly on the player has no direction, and normalizing a zero vector would
        // divide by zero.
        if (aim != Vector2(0, 0)) aim.Normalize();
        used |= PointerMoved(p);
    }
    // Written only while a movement key is down, so an idle keyboard does not overwrite a
    // direction already in world.
    if (moving) { world.MoveDirection = move; used = true; }
    // Aim is written only when this device has priority; movement and actions count either way.
    // Any setting other than On makes the move aim follow the movement keys, while AimingDirection
    // still takes the pointer's direction unless aiming is Off.
    if (priority == InputHandlerTypes::MouseKeyboard) {
        world.MoveAimDirection = aiming == MouseAimType::On ? aim : move;
        world.AimingDirection = aim;
    }
    WriteActions(p, world, used);
    world.MouseScroll = p.Mouse.ScrollWheelValue;
    // Compared with the world manager's previous value, not with this handler's own stored state
    // as the menus do.
    if (world.MouseScroll != world.PrevMouseScroll) used = true;
    Store(p);
    return used;
}

// Lowers the flag of the first gameplay action bound to either given input, in the order of the
// table, and stops there. With no match, world stays unchanged.
void MouseKeyboardInputHandler::CancelFirstAction(const KeyboardMapping& a, const KeyboardMapping& b,
                                                  GameplayInputs& world) const {
    const std::pair<const KeyboardMapping*, bool*> actions[] = {
        {&_fireKey, &world.Fire}, {&_jumpKey, &world.Jump}, {&_slashKey, &world.Slash},
        {&_smashKey, &world.Smash}, {&_dashKey, &world.Dash}, {&_blockMoveKey, &world.BlockMove},
        {&_specialKey, &world.Special}, {&_mapKey, &world.Map}};
    for (auto [mapping, flag] : actions) {
        if (mapping->Equals(a) || mapping->Equals(b)) {
            *flag = false;
            return;
        }
    }
}

// Back is raised by Escape or the right button, so an action sharing one of them is dropped. With
// the default bindings that is Fire.
void MouseKeyboardInputHandler::CancelBackGameplay(GameplayInputs& world) {
    CancelFirstAction(_backKey, KeyboardMapping(MouseButton::RightButton), world);
}

// The counterpart for Enter and the left button; the default bindings lose Slash here.
void MouseKeyboardInputHandler::CancelSelectGameplay(GameplayInputs& world) {
    CancelFirstAction(_selectKey, KeyboardMapping(MouseButton::LeftButton), world);
}

// With the default bindings this lowers Jump, which shares Space with the option key.
void MouseKeyboardInputHandler::CancelOptionGameplay(GameplayInputs& world) {
    CancelFirstAction(_optionKey, KeyboardMapping(MouseButton::LeftButton), world);
}

// ---- Rebinding and mappings ----

bool MouseKeyboardInputHandler::DetectKeyboardPress(Keys& key, MouseButton& mouseButton, KeyboardMappingType& type) {
    // Reads the devices directly, without canvas mapping, because only buttons and keys matter
    // here.
    KeyboardState k = _services.Devices.GetKeyboardState();
    MouseState r = _services.Devices.GetMouseState();
    const MouseState& ref = _previousRebindMouseState;
    mouseButton = MouseButton::LeftButton;
    type = KeyboardMappingType::Keyboard;
    bool found = false;
    // The order sets the precedence: the first fresh button wins when several go down together.
    const std::pair<bool, MouseButton> buttons[] = {
        {Down(r.LeftButton) && !Down(ref.LeftButton), MouseButton::LeftButton},
        {Down(r.RightButton) && !Down(ref.RightButton), MouseButton::RightButton},
        {Down(r.MiddleButton) && !Down(ref.MiddleButton), MouseButton::MiddleButton},
        {Down(r.XButton1) && !Down(ref.XButton1), MouseButton::XButton1},
        {Down(r.XButton2) && !Down(ref.XButton2), MouseButton::XButton2},
    };
    for (auto [fresh, b] : buttons) {
        if (fresh) { mouseButton = b; type = KeyboardMappingType::Mouse; found = true; break; }
    }
    key = Keys::A;
    // Runs even after a button was found. If both go down in one poll, type stays Mouse while key
    // holds the pressed key, so the caller must go by type.
    for (Keys candidate : k.GetPressedKeys()) {
        // Keys outside the enumeration are skipped, since KeyboardMapping::Read would refuse them
        // when the map is loaded again.
        if (!_previousRebindKeyboardState.IsKeyDown(candidate) && IsKeysMember(int32_t(candidate))) {
            key = candidate;
            found = true;
            break;
        }
    }
    // Stored whether or not anything was found, so each press is reported once.
    _previousRebindKeyboardState = k;
    _previousRebindMouseState = r;
    return found;
}

// This device has no pad; button still gets a defined value.
bool MouseKeyboardInputHandler::DetectGamepadPress(GamePadButton& button) {
    button = GamePadButton::A;
    return false;
}

// Takes whatever is down now as already seen, so a key still held must be released and pressed
// again before it can become a binding.
void MouseKeyboardInputHandler::ClearRebindPress() {
    _previousRebindKeyboardState = _services.Devices.GetKeyboardState();
    _previousRebindMouseState = _services.Devices.GetMouseState();
}

// The handler works on copies, so a binding changed in the manager has no effect here until this
// runs again. The fixed menu keys are not touched.
void MouseKeyboardInputHandler::UpdateMapping() {
    const InputManager& m = _services.Manager;
    _upKey = m.UpKey;
    _downKey = m.DownKey;
    _leftKey = m.LeftKey;
    _rightKey = m.RightKey;
    _jumpKey = m.JumpKey;
    _slashKey = m.SlashKey;
    _smashKey = m.SmashKey;
    _dashKey = m.DashKey;
    _fireKey = m.FireKey;
    _blockMoveKey = m.BlockMoveKey;
    _specialKey = m.SpecialKey;
    _mapKey = m.MapKey;
}

}  // namespace qv
