// The game host: the loop that drives a game object, its window and graphics settings, and the display.
//
//   class MyGame : public Game { ... override Initialize/LoadContent/UnloadContent/Update/Draw ... };
//   MyGame game;  game.Run();                         // a window over OpenGL until Exit or the window closes
//   MyGame game;  game.RunHeadless({{1.0 / 60}, ...}); // the same life with no window, for tests
//   MyGame game;  game.RunStepped(script);             // the window, one step per frame, the script's input
//
// Order of calls: Initialize (whose base version calls LoadContent), then per frame one or more Update and
// one Draw, then UnloadContent. Everything runs on the thread that called Run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ContentManager.h"
#include "platform/Graphics.h"
#include "platform/GlBackend.h"

union SDL_Event;

namespace qv {

class InputScript;
class RecordingBackend;

struct GameTime {
    double ElapsedGameTime = 0;  // seconds since the previous Update (or covered by this Draw)
    double TotalGameTime = 0;    // seconds of game time since Run began
    bool IsRunningSlowly = false;  // fixed pacing had to run more than one Update this frame
};

struct DisplayMode {
    int Width = 0, Height = 0;
    bool operator==(const DisplayMode&) const = default;
};

// A display and the sizes it offers.
class GraphicsAdapter {
public:
    GraphicsAdapter(std::vector<DisplayMode> supported, DisplayMode current);
    // The primary display, asked of the window system at each call; a fixed adapter set by
    // SetDefaultAdapter (tests, headless runs) answers instead when there is one. Game thread only.
    static GraphicsAdapter DefaultAdapter();
    static void SetDefaultAdapter(std::optional<GraphicsAdapter> adapter);

    const std::vector<DisplayMode>& SupportedDisplayModes() const { return _supported; }  // the display's order, each size once
    DisplayMode CurrentDisplayMode() const { return _current; }

private:
    std::vector<DisplayMode> _supported;
    DisplayMode _current;
};

class Game;

// The window's mode, size and vertical sync, as the game asks for them. Changes take effect at
// ApplyChanges (or when Run opens the window).
class GraphicsDeviceManager {
public:
    explicit GraphicsDeviceManager(Game& game);  // one per game
    ~GraphicsDeviceManager();

    bool IsFullScreen = false;
    bool HardwareModeSwitch = true;             // full screen: true = exclusive with a display-mode change, false = borderless over the desktop
    bool SynchronizeWithVerticalRetrace = true;
    int PreferredBackBufferWidth = 800;
    int PreferredBackBufferHeight = 480;

    void ApplyChanges();
    GraphicsDevice* Device() const;             // none before Run

private:
    Game& _game;
};

// The window the game runs in.
struct GameWindow {
    bool AllowUserResizing = false;
    std::string Title = "Quillvane";
};

// The display a headless run pretends to have.
struct HeadlessDisplay {
    int Width = 0, Height = 0;  // of the back buffer; 0: as the window settings ask
    bool VSyncRefused = false;  // the driver refuses vertical sync, as some do
    int RefreshRate = 60;       // Hz; 0 when the display does not say
};

// One frame of a headless run: the time the clock advances before it, whether the window has the focus,
// and whether the user closes the window during it.
struct HeadlessFrame {
    double Elapsed = 1.0 / 60.0;
    bool Focused = true;
    bool CloseRequested = false;
};

// What a host does for the loop: the real window system, or a script for tests (Game.cpp).
class GameHost;

class Game {
public:
    Game();
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Run();                                          // opens the window; returns after Exit or the window closes
    // As Run, with a clock that moves by exactly TargetElapsedTime per frame whatever the wall time, and the
    // script's events as the player's only input (InputScript.h): the same script gives the same frames anywhere.
    void RunStepped(InputScript& script);
    void RunHeadless(std::span<const HeadlessFrame> frames, int backBufferWidth = 0, int backBufferHeight = 0);
    void RunHeadless(std::span<const HeadlessFrame> frames, const HeadlessDisplay& display);
    void RunHeadless(std::initializer_list<double> frameTimes);  // focused frames of these lengths
    void Exit();                                         // the loop ends after the current frame
    bool IsActive() const { return _active; }            // the window has the focus

    // Fixed pacing: Update runs once per TargetElapsedTime of real time. Otherwise a frame runs as soon as the
    // last is shown: at the display's rate when vertical sync is asked for (paced by the loop itself when the
    // driver refuses it), flat out when it is not.
    bool IsFixedTimeStep = true;
    double TargetElapsedTime = 1.0 / 60.0;  // seconds
    double InactiveSleepTime = 0.02;        // seconds slept per frame while the window lacks the focus
    bool IsMouseVisible = false;            // the system pointer over the window

    GameWindow& Window() { return _window; }
    ContentManager& Content() { return _content; }
    GraphicsDevice* Device() const { return _device.get(); }      // none before Run
    RecordingBackend* Recorder() const { return _recorder; }        // during and after a headless run
    WindowSettings AppliedWindowSettings() const { return _applied; }  // what the window was last set to
    int ApplyCount() const { return _applyCount; }

    // Raw window-system events, for the input layer; called on the game thread while the loop pumps them.
    void AddEventListener(std::function<void(const SDL_Event&)> listener);
    // Called on the game thread as each frame's events start to arrive, before the first of them.
    void AddFrameListener(std::function<void()> listener);

protected:
    virtual void Initialize();  // the base version calls LoadContent
    virtual void LoadContent() {}
    virtual void UnloadContent() {}
    virtual void Update(const GameTime&) {}
    virtual void Draw(const GameTime&) {}

private:
    friend class GraphicsDeviceManager;
    friend class SdlHost;
    void RunOn(std::unique_ptr<GameHost> host);
    bool Tick();
    void WaitForStep();
    int64_t FramePeriod() const;
    void RunUpdates();
    WindowSettings WantedWindowSettings() const;
    void ApplyWindowSettings();
    void ApplyLiveSettings();

    GraphicsDeviceManager* _graphics = nullptr;
    GameWindow _window;
    ContentManager _content{"Content"};
    std::unique_ptr<GameHost> _host;
    std::unique_ptr<GraphicsDevice> _device;
    RecordingBackend* _recorder = nullptr;
    WindowSettings _applied;
    int _applyCount = 0;
    bool _active = true;
    bool _exitRequested = false;
    bool _mouseVisibleApplied = true;
    bool _resizingApplied = false;
    int64_t _previousTicks = 0, _accumulatedTicks = 0;  // nanoseconds
    GameTime _time;
    std::vector<std::function<void(const SDL_Event&)>> _listeners;
    std::vector<std::function<void()>> _frameListeners;
};

}  // namespace qv
