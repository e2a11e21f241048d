/*
 * Turns SDL's events and controller readings into the game's keyboard, mouse and game pad states.
 * HandleEvent stores keys by scancode, mouse buttons as a mask and the wheel as a running total;
 * the Get methods translate these when asked, and NewFrame drops the taps once a frame has seen
 * them. Controllers are read from SDL directly, through slots that RefreshSlots keeps in step with
 * what is plugged in. ToSdlEvent goes the other way, building events that HandleEvent reads like
 * real ones.
 */
#include "platform/SdlInputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/Game.h"
#include "platform/InputScript.h"

namespace qv {

namespace {

// The system rumble lasts at most about a minute per request; renew well before it runs out.
constexpr uint32_t RumbleRequestMs = 60'000;
// Half the length of a request, so a renewal that comes late still has 30 seconds to spare.
constexpr uint64_t RumbleRenewMs = 30'000;
// One notch counts as 120, the unit Windows uses for wheel movement.
constexpr int WheelNotch = 120;

// The range tests rely on both enumerations running consecutively: SDLK_d is SDLK_a + 3, which
// gives Keys::A + 3, Keys::D. Keypad 0 has its own case because SDL places it after keypad 9, and
// F13 starts a second range because its code does not follow F12's. A code without a match gives
// None.
Keys KeysFromSdlKeycode(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return Keys(int32_t(Keys::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Keys(int32_t(Keys::D0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Keys(int32_t(Keys::F1) + (k - SDLK_F1));
    if (k >= SDLK_F13 && k <= SDLK_F24) return Keys(int32_t(Keys::F13) + (k - SDLK_F13));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Keys(int32_t(Keys::NumPad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_BACKSPACE: return Keys::Back;
        case SDLK_TAB: return Keys::Tab;
        // Several physical keys may read as one. GetKeyboardState combines them, so Enter stays
        // down until both the main and the keypad key are up.
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return Keys::Enter;
        case SDLK_PAUSE: return Keys::Pause;
        case SDLK_CAPSLOCK: return Keys::CapsLock;
        case SDLK_ESCAPE: return Keys::Escape;
        case SDLK_SPACE: return Keys::Space;
        case SDLK_PAGEUP: return Keys::PageUp;
        case SDLK_PAGEDOWN: return Keys::PageDown;
        case SDLK_END: return Keys::End;
        case SDLK_HOME: return Keys::Home;
        case SDLK_LEFT: return Keys::Left;
        case SDLK_UP: return Keys::Up;
        case SDLK_RIGHT: return Keys::Right;
        case SDLK_DOWN: return Keys::Down;
        case SDLK_SELECT: return Keys::Select;
        case SDLK_EXECUTE: return Keys::Execute;
        case SDLK_PRINTSCREEN: return Keys::PrintScreen;
        case SDLK_INSERT: return Keys::Insert;
        case SDLK_DELETE: return Keys::Delete;
        case SDLK_HELP: return Keys::Help;
        case SDLK_LGUI: return Keys::LeftWindows;
        case SDLK_RGUI: return Keys::RightWindows;
        case SDLK_APPLICATION: return Keys::Apps;
        case SDLK_SLEEP: return Keys::Sleep;
        case SDLK_KP_0: return Keys::NumPad0;
        case SDLK_KP_MULTIPLY: return Keys::Multiply;
        case SDLK_KP_PLUS: return Keys::Add;
        case SDLK_SEPARATOR: return Keys::Separator;
        case SDLK_KP_MINUS: return Keys::Subtract;
        case SDLK_KP_PERIOD: case SDLK_KP_DECIMAL: return Keys::Decimal;
        case SDLK_KP_DIVIDE: return Keys::Divide;
        case SDLK_NUMLOCKCLEAR: return Keys::NumLock;
        case SDLK_SCROLLLOCK: return Keys::Scroll;
        case SDLK_LSHIFT: return Keys::LeftShift;
        case SDLK_RSHIFT: return Keys::RightShift;
        case SDLK_LCTRL: return Keys::LeftControl;
        case SDLK_RCTRL: return Keys::RightControl;
        case SDLK_LALT: return Keys::LeftAlt;
        case SDLK_RALT: return Keys::RightAlt;
        case SDLK_AC_BACK: return Keys::BrowserBack;
        case SDLK_AC_FORWARD: return Keys::BrowserForward;
        case SDLK_AC_REFRESH: return Keys::BrowserRefresh;
        case SDLK_AC_STOP: return Keys::BrowserStop;
        case SDLK_AC_SEARCH: return Keys::BrowserSearch;
        case SDLK_AC_BOOKMARKS: return Keys::BrowserFavorites;
        case SDLK_AC_HOME: return Keys::BrowserHome;
        case SDLK_MUTE: case SDLK_AUDIOMUTE: return Keys::VolumeMute;
        case SDLK_VOLUMEDOWN: return Keys::VolumeDown;
        case SDLK_VOLUMEUP: return Keys::VolumeUp;
        case SDLK_AUDIONEXT: return Keys::MediaNextTrack;
        case SDLK_AUDIOPREV: return Keys::MediaPreviousTrack;
        case SDLK_AUDIOSTOP: return Keys::MediaStop;
        case SDLK_AUDIOPLAY: return Keys::MediaPlayPause;
        case SDLK_MAIL: return Keys::LaunchMail;
        case SDLK_MEDIASELECT: return Keys::SelectMedia;
        case SDLK_CALCULATOR: return Keys::LaunchApplication2;
        case SDLK_COMPUTER: return Keys::LaunchApplication1;
        case SDLK_SEMICOLON: return Keys::OemSemicolon;
        // Some layouts, such as the German one, have plus as the unshifted character of a key, so
        // SDL reports SDLK_PLUS for it instead of SDLK_EQUALS.
        case SDLK_EQUALS: case SDLK_PLUS: return Keys::OemPlus;
        case SDLK_COMMA: return Keys::OemComma;
        case SDLK_MINUS: return Keys::OemMinus;
        case SDLK_PERIOD: return Keys::OemPeriod;
        case SDLK_SLASH: return Keys::OemQuestion;
        case SDLK_BACKQUOTE: return Keys::OemTilde;
        case SDLK_LEFTBRACKET: return Keys::OemOpenBrackets;
        case SDLK_BACKSLASH: return Keys::OemPipe;
        case SDLK_RIGHTBRACKET: return Keys::OemCloseBrackets;
        case SDLK_QUOTE: return Keys::OemQuotes;
        case SDLK_CRSEL: return Keys::Crsel;
        case SDLK_EXSEL: return Keys::Exsel;
        case SDLK_CLEAR: return Keys::OemClear;
        default: return Keys::None;
    }
}

ButtonState Pressed(bool down) { return down ? ButtonState::Pressed : ButtonState::Released; }

// SDL's axes run from -32768 to 32767, so the lowest reading divides to slightly below -1 and the
// clamp brings it back.
float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) {
    return std::clamp(float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

Keys KeysFromSdl(int32_t sdlKeycode, int32_t sdlScancode) {
    // The key between left shift and Z on international keyboards types a layout's own character.
    if (sdlScancode == SDL_SCANCODE_NONUSBACKSLASH) return Keys::OemBackslash;
    return KeysFromSdlKeycode(sdlKeycode);
}

Point WindowPointToPixels(Point point, Point windowSize, Point drawableSize) {
    if (windowSize.X <= 0 || windowSize.Y <= 0) return point;  // a minimised window has no scale
    // Multiplies before dividing to keep precision, in 64 bits so that the product cannot
    // overflow. For a 1280 point window with 2560 pixels, 100 becomes 100 * 2560 / 1280 = 200.
    // Fractions are cut, not rounded.
    auto scale = [](int value, int pixels, int points) { return int(int64_t(value) * pixels / points); };
    return {scale(point.X, drawableSize.X, windowSize.X), scale(point.Y, drawableSize.Y, windowSize.Y)};
}

namespace {

// The physical key that reads as `key` under the current layout; none when no key does.
SDL_Scancode ScancodeOf(Keys key) {
    // Inverts KeysFromSdl by trying each scancode, starting after 0, which is SDL's unknown one.
    // The lowest match wins, so Enter gives the main key and not the keypad's.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
        if (KeysFromSdl(SDL_GetKeyFromScancode(SDL_Scancode(sc)), sc) == key) return SDL_Scancode(sc);
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

SDL_Event ToSdlEvent(const ScriptedEvent& e, uint32_t windowId, Point pointer) {
    using Kind = ScriptedEvent::Kind;
    SDL_Event s{};
    switch (e.What) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const bool down = e.What == Kind::KeyDown;
            s.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            s.key.windowID = windowId;
            s.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            // Going through the scancode matters because HandleEvent stores only that, and
            // GetKeyboardState translates it back under the current layout. A key the layout lacks
            // becomes scancode 0, which reads back as None and so presses nothing.
            s.key.keysym.scancode = ScancodeOf(e.Key);
            s.key.keysym.sym = SDL_GetKeyFromScancode(s.key.keysym.scancode);
            break;
        }
        case Kind::ButtonDown:
        case Kind::ButtonUp: {
            const bool down = e.What == Kind::ButtonDown;
            s.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            s.button.windowID = windowId;
            // Passed on as it is, so the script's button values must equal SDL's button numbers,
            // such as 1 for left and 3 for right.
            s.button.button = Uint8(e.Button);
            s.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            s.button.clicks = 1;
            // HandleEvent takes the pointer position from button events too; without these
            // coordinates a scripted click would move the pointer to the window's corner.
            s.button.x = pointer.X;
            s.button.y = pointer.Y;
            break;
        }
        case Kind::PointerMove:
            s.type = SDL_MOUSEMOTION;
            s.motion.windowID = windowId;
            s.motion.x = e.Pointer.X;
            s.motion.y = e.Pointer.Y;
            break;
        case Kind::FocusGained:
        case Kind::FocusLost:
        case Kind::Close:
            s.type = SDL_WINDOWEVENT;
            s.window.windowID = windowId;
            s.window.event = e.What == Kind::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                             : e.What == Kind::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST
                                                         : SDL_WINDOWEVENT_CLOSE;
            break;
    }
    return s;
}

SdlInputDevices& SdlInputDevices::Instance() {
    static SdlInputDevices instance;
    return instance;
}

SdlInputDevices::SdlInputDevices() {
    // A failure here is not fatal: _started stays false, RefreshSlots then does nothing and all
    // slots stay empty, while keyboard and mouse go on working.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) _started = true;
    else std::fprintf(stderr, "Game controllers are unavailable: %s\n", SDL_GetError());
}

SdlInputDevices::~SdlInputDevices() {
    // Controllers are closed before their subsystem shuts down. The subsystem is quit only if it
    // was started here, because SDL counts the starts and stops.
    for (Slot& s : _slots)
        if (s.Controller) SDL_GameControllerClose(s.Controller);
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A new game's window has seen no key go down: a key another game of this process left held (its window closed
// before the key came up) is not held in this one.
void SdlInputDevices::Attach(Game& game) {
    // The wheel totals, the pointer position and the controller slots carry over from the previous
    // game.
    _heldKeys.reset();
    _tappedKeys.reset();
    _heldButtons = _tappedButtons = 0;
    // Both callbacks hold this object's address, so it must stay alive for as long as the game may
    // call them.
    game.AddEventListener([this](const SDL_Event& e) { HandleEvent(e); });
    game.AddFrameListener([this] { NewFrame(); });
}

// Must run after the frame has read its states; any earlier and a quick tap would be lost. Held
// keys and buttons are untouched.
void SdlInputDevices::NewFrame() {
    _tappedKeys.reset();
    _tappedButtons = 0;
}

void SdlInputDevices::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const bool down = e.type == SDL_KEYDOWN;
        // The bound is the size of the bitsets, whose set method throws for a position beyond it.
        if (e.key.keysym.scancode >= 0 && size_t(e.key.keysym.scancode) < _tappedKeys.size()) {
            _heldKeys.set(size_t(e.key.keysym.scancode), down);
            // A key that goes down and up between two frames clears its held bit but leaves this
            // one, so it reads as down until NewFrame.
            if (down) _tappedKeys.set(size_t(e.key.keysym.scancode));
        }
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        // SDL_BUTTON(n) is 1 shifted left by n - 1, so button 3 gives mask 4. Buttons beyond the
        // fifth are ignored, though their events still move the pointer below.
        if (e.button.button >= 1 && e.button.button <= 5) {
            const uint32_t mask = SDL_BUTTON(e.button.button);
            _heldButtons = e.type == SDL_MOUSEBUTTONDOWN ? _heldButtons | mask : _heldButtons & ~mask;
            if (e.type == SDL_MOUSEBUTTONDOWN) _tappedButtons |= mask;
        }
        _pointer = {e.button.x, e.button.y};
    } else if (e.type == SDL_MOUSEMOTION) {
        _pointer = {e.motion.x, e.motion.y};
    } else if (e.type == SDL_MOUSEWHEEL) {
        // With flipped ("natural") scrolling SDL reports both axes reversed, and the sign undoes
        // that. The totals are never reset: two notches up and one down leave 240 - 120 = 120, so
        // a reader compares two readings to find the movement.
        int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        _wheel += e.wheel.y * flip * WheelNotch;
        _horizontalWheel += e.wheel.x * flip * WheelNotch;
    } else if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // The event's own device number is not used, as RefreshSlots compares all slots with the
        // devices present.
        RefreshSlots();
    }
}

// Translation to Keys waits until here, so a release always clears the bit its press set, even if
// the keyboard layout changed in between.
KeyboardState SdlInputDevices::GetKeyboardState() {
    KeyboardState state;
    for (int sc = 0; sc < int(_heldKeys.size()); ++sc) {
        if (!_heldKeys[size_t(sc)] && !_tappedKeys[size_t(sc)]) continue;
        Keys key = KeysFromSdl(SDL_GetKeyFromScancode(SDL_Scancode(sc)), sc);
        if (key != Keys::None) state.SetKey(key, true);
    }
    return state;
}

MouseState SdlInputDevices::GetMouseState() {
    MouseState m;
    const uint32_t buttons = _heldButtons | _tappedButtons;
    m.X = _pointer.X;
    m.Y = _pointer.Y;
    // The system reports points; the canvas is placed in drawable pixels.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // With no GL context current on this thread, the window under the mouse supplies the scale.
    // With neither, the position stays in window points.
    if (!window) window = SDL_GetMouseFocus();
    if (window) {
        Point windowSize, drawableSize;
        SDL_GetWindowSize(window, &windowSize.X, &windowSize.Y);
        SDL_GL_GetDrawableSize(window, &drawableSize.X, &drawableSize.Y);
        Point pixels = WindowPointToPixels({m.X, m.Y}, windowSize, drawableSize);
        m.X = pixels.X;
        m.Y = pixels.Y;
    }
    m.ScrollWheelValue = _wheel;
    m.HorizontalScrollWheelValue = _horizontalWheel;
    m.LeftButton = Pressed(buttons & SDL_BUTTON_LMASK);
    m.MiddleButton = Pressed(buttons & SDL_BUTTON_MMASK);
    m.RightButton = Pressed(buttons & SDL_BUTTON_RMASK);
    m.XButton1 = Pressed(buttons & SDL_BUTTON_X1MASK);
    m.XButton2 = Pressed(buttons & SDL_BUTTON_X2MASK);
    return m;
}

// Closes first and opens second, so a slot freed here can be filled in the same call. Slots never
// shift: if the pads in slots 0 and 1 lose the first, the other stays in slot 1 and the next pad
// plugged in takes slot 0.
void SdlInputDevices::RefreshSlots() {
    if (!_started) return;
    for (Slot& s : _slots) {
        if (s.Controller && !SDL_GameControllerGetAttached(s.Controller)) {
            SDL_GameControllerClose(s.Controller);
            // Also clears the motor strengths, so the next pad in this slot does not inherit the
            // old one's rumble.
            s = Slot{};
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Device indices change as pads come and go, while the instance id stays with one
        // connection, so slots are matched by id. On failure SDL gives -1, which equals the id of
        // an empty slot, and the device is passed over.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool open = std::any_of(_slots.begin(), _slots.end(), [&](const Slot& s) { return s.InstanceId == id; });
        auto free = std::find_if(_slots.begin(), _slots.end(), [](const Slot& s) { return !s.Controller; });
        if (open || free == _slots.end()) continue;
        // If opening fails, the slot stays free and the next refresh tries again.
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) *free = Slot{c, id, 0, 0, 0};
    }
}

SdlInputDevices::Slot* SdlInputDevices::SlotAt(int index) {
    if (index < 0 || index >= MaxGamePads) return nullptr;
    Slot& s = _slots[size_t(index)];
    // The refresh may empty this slot or put another pad into it, so the controller is read again
    // below before the slot is returned.
    if (s.Controller && !SDL_GameControllerGetAttached(s.Controller)) RefreshSlots();
    return s.Controller ? &s : nullptr;
}

GamePadState SdlInputDevices::GetRawGamePadState(int index) {
    if (index == 0) RefreshSlots();  // once per round of slots: a pad plugged in while playing is seen
    GamePadState p;
    Slot* s = SlotAt(index);
    if (!s) return p;
    SDL_GameController* c = s->Controller;
    auto button = [c](SDL_GameControllerButton b) { return Pressed(SDL_GameControllerGetButton(c, b)); };
    p.IsConnected = true;
    // These values are positional, so their order must follow the fields of the state's types.
    p.Buttons = {button(SDL_CONTROLLER_BUTTON_A), button(SDL_CONTROLLER_BUTTON_B), button(SDL_CONTROLLER_BUTTON_X),
                 button(SDL_CONTROLLER_BUTTON_Y), button(SDL_CONTROLLER_BUTTON_BACK),
                 button(SDL_CONTROLLER_BUTTON_START), button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
                 button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), button(SDL_CONTROLLER_BUTTON_LEFTSTICK),
                 button(SDL_CONTROLLER_BUTTON_RIGHTSTICK), button(SDL_CONTROLLER_BUTTON_GUIDE)};
    p.DPad = {button(SDL_CONTROLLER_BUTTON_DPAD_UP), button(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
              button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)};
    p.Triggers = {std::max(0.0f, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)),
                  std::max(0.0f, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT))};
    // The system's y axis grows downwards; ours reads a stick pushed up as positive.
    p.ThumbSticks = {{Axis(c, SDL_CONTROLLER_AXIS_LEFTX), -Axis(c, SDL_CONTROLLER_AXIS_LEFTY)},
                     {Axis(c, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(c, SDL_CONTROLLER_AXIS_RIGHTY)}};
    // Renewal depends on this polling: if the pad's state is not read, a long vibration runs out
    // with its last request.
    RenewRumble(*s);
    return p;
}

// An empty slot gives default capabilities. New pads are looked for only when this slot's own pad
// has gone, whereas reading the state of slot 0 looks each time.
GamePadCapabilities SdlInputDevices::GetCapabilities(int index) {
    Slot* s = SlotAt(index);
    if (!s) return {};
    return {true, SDL_GameControllerHasButton(s->Controller, SDL_CONTROLLER_BUTTON_BACK) == SDL_TRUE,
            SDL_GameControllerHasRumble(s->Controller) == SDL_TRUE};
}

bool SdlInputDevices::SetVibration(int index, float leftMotor, float rightMotor) {
    Slot* s = SlotAt(index);
    if (!s) return false;
    // The strength is cut to a whole number: 0.5 * 65535 = 32767.5 becomes 32767. Both motors are
    // stored for RenewRumble to send again, and two zeros stop the vibration and its renewal.
    s->Low = uint16_t(std::clamp(leftMotor, 0.0f, 1.0f) * 65535.0f);
    s->High = uint16_t(std::clamp(rightMotor, 0.0f, 1.0f) * 65535.0f);
    s->RumbleIssuedAt = SDL_GetTicks64();
    return SDL_GameControllerRumble(s->Controller, s->Low, s->High, RumbleRequestMs) == 0;
}

void SdlInputDevices::RenewRumble(Slot& slot) {
    if (slot.Low == 0 && slot.High == 0) return;
    uint64_t now = SDL_GetTicks64();
    // A request at 1,000 ms is sent again by the first poll from 31,000 ms on, well before it
    // would end at 61,000 ms.
    if (now - slot.RumbleIssuedAt < RumbleRenewMs) return;
    // Set whether or not the request succeeds, so a failed renewal is tried again only after
    // another 30 seconds.
    slot.RumbleIssuedAt = now;
    SDL_GameControllerRumble(slot.Controller, slot.Low, slot.High, RumbleRequestMs);
}

}  // namespace qv
