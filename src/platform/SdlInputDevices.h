// The player's real devices over the window system: keyboard, mouse and up to four game controllers.
//
//   SdlInputDevices& devices = SdlInputDevices::Instance();
//   devices.Attach(game);   // once, before Run: the wheel and controller plug-ins arrive as window events
//
// The keys, the buttons and the pointer are as the window events handled so far left them (not the system's own
// state), so that the events of a scripted run (InputScript) are read exactly as a player's.
// A key or mouse button pressed and released between two frames reads as down for the frame that follows: on a
// slow machine a quick tap falls between two polls and would otherwise never be seen.
//
// Controllers take the first free slot when plugged in and free it when pulled out, during play too.
// Vibration holds until the next request for that slot (the system's own rumble runs out, so it is renewed).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "platform/InputStates.h"

union SDL_Event;
struct _SDL_GameController;

namespace qv {

class Game;
struct ScriptedEvent;

// The window system's key (a layout-aware key code and its physical position) as one of ours; None for keys
// we have no code for.
Keys KeysFromSdl(int32_t sdlKeycode, int32_t sdlScancode);

// A position in the window system's points as a pixel of the window's drawable area, the unit the viewport
// is measured in. A high-density screen gives the drawable more pixels than the window has points.
Point WindowPointToPixels(Point point, Point windowSize, Point drawableSize);

// The window system's event for a scripted one, as the window `windowId` would receive it from a player whose
// pointer is at `pointer` (window points).
SDL_Event ToSdlEvent(const ScriptedEvent& e, uint32_t windowId, Point pointer);

class SdlInputDevices final : public IInputDevices {
public:
    static constexpr int MaxGamePads = 4;

    static SdlInputDevices& Instance();  // process-wide, created on first use
    SdlInputDevices();
    ~SdlInputDevices() override;
    SdlInputDevices(const SdlInputDevices&) = delete;
    SdlInputDevices& operator=(const SdlInputDevices&) = delete;

    void Attach(Game& game);  // listens to the game's window events for as long as the game runs
    void HandleEvent(const SDL_Event& e);
    void NewFrame();  // forgets the taps the last frame has seen

    KeyboardState GetKeyboardState() override;
    MouseState GetMouseState() override;
    int MaximumGamePadCount() const override { return MaxGamePads; }
    GamePadState GetRawGamePadState(int index) override;
    GamePadCapabilities GetCapabilities(int index) override;
    bool SetVibration(int index, float leftMotor, float rightMotor) override;

private:
    struct Slot {
        _SDL_GameController* Controller = nullptr;
        int32_t InstanceId = -1;
        uint16_t Low = 0, High = 0;      // the motors as last asked for
        uint64_t RumbleIssuedAt = 0;     // milliseconds
    };
    void RefreshSlots();  // opens newly plugged controllers, closes pulled ones
    void RenewRumble(Slot& slot);
    Slot* SlotAt(int index);

    std::array<Slot, MaxGamePads> _slots{};
    bool _started = false;
    int _wheel = 0, _horizontalWheel = 0;
    std::bitset<512> _heldKeys;       // by scancode: down and not yet up
    std::bitset<512> _tappedKeys;     // by scancode: pressed since the frame began
    uint32_t _heldButtons = 0;        // the window system's button mask: down and not yet up
    uint32_t _tappedButtons = 0;      // likewise, pressed since the frame began
    Point _pointer;                   // window points, as the last pointer event left it
};

}  // namespace qv
