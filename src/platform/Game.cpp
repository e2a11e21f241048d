#include "platform/Game.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <SDL.h>

#include "platform/Clock.h"
#include "platform/DeviceErrors.h"
#include "platform/GlBackend.h"
#include "platform/InputScript.h"
#include "platform/RecordingBackend.h"
#include "platform/SdlInputDevices.h"

namespace qv {

namespace {

constexpr int64_t NanosPerSecond = 1'000'000'000;
// A stall longer than this (a breakpoint, a dragged window) is not caught up.
constexpr int64_t MaxElapsedTicks = NanosPerSecond / 2;

int64_t ToTicks(double seconds) { return int64_t(std::llround(seconds * double(NanosPerSecond))); }
double ToSeconds(int64_t ticks) { return double(ticks) / double(NanosPerSecond); }

std::optional<GraphicsAdapter>& FixedAdapter() {
    static std::optional<GraphicsAdapter> adapter;
    return adapter;
}

}  // namespace

// ---- hosts ----

class GameHost {
public:
    virtual ~GameHost() = default;
    virtual std::unique_ptr<IGraphicsBackend> CreateBackend(const WindowSettings& settings) = 0;
    virtual void Apply(const WindowSettings& settings) = 0;
    virtual void SetMouseVisible(bool visible) = 0;
    // Handles the window system's events; false once there is no frame to run (the window was closed).
    virtual bool PumpEvents(Game& game, bool& focused) = 0;
    virtual int64_t Now() = 0;                       // nanoseconds
    virtual void SleepUntil(int64_t deadline) = 0;   // a Now() time
    virtual bool VSyncInEffect() = 0;                // the swap waits for the display
    virtual int RefreshRate() = 0;                   // Hz of the window's display; 0 when it does not say
};

// The real window over OpenGL. Given a script, the run is stepped: the clock moves by exactly one step per frame
// whatever the wall time, and the player's input is the script's alone (the window system's keys, pointer and
// focus are dropped), so that the same script gives the same frames on any machine.
class SdlHost final : public GameHost {
public:
    explicit SdlHost(InputScript* script = nullptr) : _script(script) {}

    std::unique_ptr<IGraphicsBackend> CreateBackend(const WindowSettings& settings) override {
        auto backend = std::make_unique<GlBackend>(settings);
        _backend = backend.get();
        _start = MonotonicNanos();
        return backend;
    }
    void Apply(const WindowSettings& settings) override { _backend->ApplyWindowSettings(settings); }
    void SetMouseVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    bool PumpEvents(Game& game, bool& focused) override {
        SDL_Event e;
        bool open = true;
        for (auto& listener : game._frameListeners) listener();
        while (SDL_PollEvent(&e))
            if (!_script || !IsPlayerInput(e)) Dispatch(game, e, focused, open);
        if (_script) {
            _now += std::max<int64_t>(1, ToTicks(game.TargetElapsedTime));
            for (const ScriptedEvent& scripted : _script->Take()) {
                if (scripted.What == ScriptedEvent::Kind::PointerMove) _pointer = scripted.Pointer;
                e = ToSdlEvent(scripted, _backend->WindowId(), _pointer);
                Dispatch(game, e, focused, open);
            }
        }
        return open;
    }
    int64_t Now() override { return _script ? _now : MonotonicNanos() - _start; }
    void SleepUntil(int64_t deadline) override {
        if (_script) _now = std::max(_now, deadline);
        else qv::SleepUntil(_start + deadline);
    }
    bool VSyncInEffect() override { return _backend->VSyncInEffect(); }
    int RefreshRate() override { return _backend->RefreshRate(); }

private:
    void Dispatch(Game& game, const SDL_Event& e, bool& focused, bool& open) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == _backend->WindowId()) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
        }
        for (auto& listener : game._listeners) listener(e);
    }
    static bool IsPlayerInput(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT: case SDL_TEXTEDITING:
            case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
                return true;
            case SDL_WINDOWEVENT:
                return e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                       e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE ||
                       e.window.event == SDL_WINDOWEVENT_TAKE_FOCUS;
            default:
                return false;
        }
    }

    GlBackend* _backend = nullptr;
    int64_t _start = 0;
    InputScript* _script = nullptr;
    int64_t _now = 0;  // a stepped run's clock
    Point _pointer;    // where the script last put the pointer
};

// No window: the recording back end and a clock that moves only by the script's frame times and the
// loop's own sleeps.
class HeadlessHost final : public GameHost {
public:
    HeadlessHost(std::vector<HeadlessFrame> frames, const HeadlessDisplay& display)
        : _frames(std::move(frames)), _display(display) {}

    std::unique_ptr<IGraphicsBackend> CreateBackend(const WindowSettings& settings) override {
        auto backend = std::make_unique<RecordingBackend>(settings.Width, settings.Height);
        _backend = backend.get();
        Apply(settings);
        return backend;
    }
    void Apply(const WindowSettings& settings) override {
        Point size{settings.Width, settings.Height};
        if (settings.FullScreen && !settings.HardwareModeSwitch) {
            DisplayMode desktop = GraphicsAdapter::DefaultAdapter().CurrentDisplayMode();
            size = {desktop.Width, desktop.Height};
        }
        if (_display.Width > 0 && _display.Height > 0) size = {_display.Width, _display.Height};
        _backend->SetBackBufferSize(size.X, size.Y);
    }
    void SetMouseVisible(bool) override {}
    bool PumpEvents(Game&, bool& focused) override {
        if (_next >= _frames.size()) return false;
        const HeadlessFrame& f = _frames[_next++];
        _now += std::max<int64_t>(0, ToTicks(f.Elapsed));
        focused = f.Focused;
        return !f.CloseRequested;
    }
    RecordingBackend* Recorder() const { return _backend; }
    int64_t Now() override { return _now; }
    void SleepUntil(int64_t deadline) override { _now = std::max(deadline, _now + 1); }
    bool VSyncInEffect() override { return !_display.VSyncRefused; }
    int RefreshRate() override { return _display.RefreshRate; }

private:
    std::vector<HeadlessFrame> _frames;
    size_t _next = 0;
    int64_t _now = 0;
    HeadlessDisplay _display;
    RecordingBackend* _backend = nullptr;
};

// ---- GraphicsAdapter ----

GraphicsAdapter::GraphicsAdapter(std::vector<DisplayMode> supported, DisplayMode current)
    : _supported(std::move(supported)), _current(current) {}

void GraphicsAdapter::SetDefaultAdapter(std::optional<GraphicsAdapter> adapter) { FixedAdapter() = std::move(adapter); }

GraphicsAdapter GraphicsAdapter::DefaultAdapter() {
    if (FixedAdapter()) return *FixedAdapter();
    StartVideoSystem();
    std::vector<DisplayMode> modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        DisplayMode mode{m.w, m.h};  // one entry per size, whatever the refresh rates
        if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
    }
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) SDL_GetDesktopDisplayMode(0, &current);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return GraphicsAdapter(std::move(modes), {current.w, current.h});
}

// ---- GraphicsDeviceManager ----

GraphicsDeviceManager::GraphicsDeviceManager(Game& game) : _game(game) {
    if (_game._graphics) throw std::logic_error("A game has one graphics device manager");
    _game._graphics = this;
}

GraphicsDeviceManager::~GraphicsDeviceManager() {
    if (_game._graphics == this) _game._graphics = nullptr;
}

void GraphicsDeviceManager::ApplyChanges() {
    if (_game._device) _game.ApplyWindowSettings();
}

GraphicsDevice* GraphicsDeviceManager::Device() const { return _game._device.get(); }

// ---- Game ----

Game::Game() = default;

Game::~Game() = default;

void Game::AddEventListener(std::function<void(const SDL_Event&)> listener) { _listeners.push_back(std::move(listener)); }
void Game::AddFrameListener(std::function<void()> listener) { _frameListeners.push_back(std::move(listener)); }

void Game::Exit() { _exitRequested = true; }

void Game::Initialize() { LoadContent(); }

WindowSettings Game::WantedWindowSettings() const {
    WindowSettings s;
    s.Title = _window.Title;
    s.Resizable = _window.AllowUserResizing;
    if (_graphics) {
        s.Width = _graphics->PreferredBackBufferWidth;
        s.Height = _graphics->PreferredBackBufferHeight;
        s.FullScreen = _graphics->IsFullScreen;
        s.HardwareModeSwitch = _graphics->HardwareModeSwitch;
        s.VSync = _graphics->SynchronizeWithVerticalRetrace;
    }
    return s;
}

void Game::ApplyWindowSettings() {
    _applied = WantedWindowSettings();
    _resizingApplied = _applied.Resizable;
    _host->Apply(_applied);
    ++_applyCount;
}

// Settings the game may change at any time without ApplyChanges.
void Game::ApplyLiveSettings() {
    if (IsMouseVisible != _mouseVisibleApplied) {
        _mouseVisibleApplied = IsMouseVisible;
        _host->SetMouseVisible(IsMouseVisible);
    }
    if (_window.AllowUserResizing != _resizingApplied) ApplyWindowSettings();
}

void Game::Run() { RunOn(std::make_unique<SdlHost>()); }

void Game::RunStepped(InputScript& script) { RunOn(std::make_unique<SdlHost>(&script)); }

void Game::RunHeadless(std::span<const HeadlessFrame> frames, int backBufferWidth, int backBufferHeight) {
    HeadlessDisplay display;
    display.Width = backBufferWidth;
    display.Height = backBufferHeight;
    RunHeadless(frames, display);
}

void Game::RunHeadless(std::span<const HeadlessFrame> frames, const HeadlessDisplay& display) {
    RunOn(std::make_unique<HeadlessHost>(std::vector<HeadlessFrame>(frames.begin(), frames.end()), display));
}

void Game::RunHeadless(std::initializer_list<double> frameTimes) {
    std::vector<HeadlessFrame> frames;
    for (double t : frameTimes) frames.push_back({t, true, false});
    RunHeadless(frames);
}

void Game::RunOn(std::unique_ptr<GameHost> host) {
    if (_host) throw std::logic_error("Game.Run called while the game runs");
    _host = std::move(host);
    _recorder = nullptr;
    struct Release {  // the window goes whether the game ends or throws; a recorder stays for inspection
        Game& g;
        ~Release() {
            if (!g._recorder) g._device.reset();
            g._host.reset();
        }
    } release{*this};
    _device.reset();
    _applied = WantedWindowSettings();
    _resizingApplied = _applied.Resizable;
    _device = std::make_unique<GraphicsDevice>(_host->CreateBackend(_applied));
    if (auto* headless = dynamic_cast<HeadlessHost*>(_host.get())) _recorder = headless->Recorder();
    _mouseVisibleApplied = !IsMouseVisible;
    _exitRequested = false;
    _active = true;
    _time = {};
    _accumulatedTicks = 0;
    Initialize();
    _previousTicks = _host->Now();
    while (!_exitRequested && Tick()) {}
    UnloadContent();
}

// One frame: events, pacing, Update(s), Draw, Present. False when the window has gone.
bool Game::Tick() {
    if (!_host->PumpEvents(*this, _active)) return false;
    ApplyLiveSettings();
    if (!_active && InactiveSleepTime > 0) _host->SleepUntil(_host->Now() + ToTicks(InactiveSleepTime));
    WaitForStep();
    RunUpdates();
    if (_exitRequested) return true;
    Draw(_time);
    _device->Present();
    return true;
}

// Adds the real time since the last frame, first sleeping until a frame is due.
void Game::WaitForStep() {
    const int64_t period = FramePeriod();
    for (;;) {
        const int64_t now = _host->Now();
        _accumulatedTicks += now - _previousTicks;
        _previousTicks = now;
        if (_accumulatedTicks >= period) break;
        _host->SleepUntil(now + (period - _accumulatedTicks));
    }
    _accumulatedTicks = std::min(_accumulatedTicks, MaxElapsedTicks);
}

// The least time between two frames: one step under fixed pacing; otherwise none, as the swap waits for the
// display, unless vertical sync was asked for and refused: then the display's period (or 60 Hz), so that such
// a machine does not draw flat out.
int64_t Game::FramePeriod() const {
    if (IsFixedTimeStep) return std::max<int64_t>(1, ToTicks(TargetElapsedTime));
    if (!_applied.VSync || _host->VSyncInEffect()) return 0;
    const int rate = _host->RefreshRate();
    return NanosPerSecond / (rate > 0 ? rate : 60);
}

void Game::RunUpdates() {
    if (!IsFixedTimeStep) {
        _time.ElapsedGameTime = ToSeconds(_accumulatedTicks);
        _time.TotalGameTime += _time.ElapsedGameTime;
        _time.IsRunningSlowly = false;
        _accumulatedTicks = 0;
        Update(_time);
        return;
    }
    int64_t target = std::max<int64_t>(1, ToTicks(TargetElapsedTime));
    int steps = 0;
    while (_accumulatedTicks >= target && !_exitRequested) {
        _accumulatedTicks -= target;
        ++steps;
        _time.ElapsedGameTime = TargetElapsedTime;
        _time.TotalGameTime += TargetElapsedTime;
        _time.IsRunningSlowly = steps > 1;
        Update(_time);
    }
    _time.ElapsedGameTime = TargetElapsedTime * steps;  // what this frame's Draw covers
}

}  // namespace qv
