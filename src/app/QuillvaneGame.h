// The game object: the one object the framework drives. It owns the sprite batch and the frame composer
// with the six render targets every frame is composed into, runs the fixed-step loop and the screen flow, and holds the
// constants of the whole program and the process-wide display and request flags (game thread only).
#pragma once

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/FrameClock.h"
#include "app/FrameComposer.h"
#include "app/Screens.h"
#include "platform/Game.h"
#include "platform/InputStates.h"
#include "platform/MathTypes.h"
#include "state/PreferenceTypes.h"

namespace qv {

class QuillvaneGame : public Game {
public:
    static constexpr const char* GameName = "Quillvane";
    static constexpr const char* PublisherName = "Brenmoor Games";
    static constexpr const char* Version = "1.60";
    static constexpr const char* DebugVersion = "1.60.0";
    static constexpr int VirtualResolutionWidth = 480;
    static constexpr int VirtualResolutionHeight = 270;
    static constexpr int HDFontRatio = 4;
    static constexpr int SceneX = 72;
    static constexpr int SceneY = 15;
    static constexpr double TargetFrameTime = 1.0 / 60.0;
    static constexpr double VsyncMaxError = 0.0002;

    static inline bool NoSound = false;
    static inline bool PixelPerfect = false;
    static inline bool ShouldExitGame = false;
    static inline bool ShouldExitFullscreen = false;
    static inline bool ShouldRestoreFullscreen = false;
    static inline bool ShouldApplyGraphicsChanges = false;
    static inline bool ShouldApplyFramerate = false;
    static inline Rectangle Viewport;
    static inline bool ShowFPS = false;

    QuillvaneGame();
    ~QuillvaneGame() override;

    void ApplyFramerate();
    void ApplyGraphicsChanges();

    // The screens' managers; the ones not set are absent.
    void SetScreens(const GameScreens& screens) { _screens = screens; }
    const GameScreens& Screens() const { return _screens; }
    ScreenType CurrentScreen() const { return _currentScreen; }
    GraphicsDeviceManager& Graphics() { return _graphics; }
    // Where the loop reads the keyboard for its own keys (F2); the real devices unless a test gives others.
    void SetKeyboardSource(IInputDevices& devices) { _devices = &devices; }
    // What writes "0.sav" at the save points (the end of a level and every move to the next level).
    void SetSavePoint(std::function<void(bool saveRunState, bool backup)> save) { _saveStates = std::move(save); }
    // Runs a loading task (the content, a level, the statistics, the ending) off the game thread; the default
    // starts it and lets the steps go on meanwhile. A stepped run passes one that waits for the task, so that a
    // load takes the same number of steps on any machine.
    using LoadingRunner = std::function<std::thread(std::function<void()>)>;
    void SetLoadingRunner(LoadingRunner runner) { _runLoading = std::move(runner); }

protected:
    void Initialize() override;
    void LoadContent() override;
    void UnloadContent() override;
    void Update(const GameTime& gameTime) override;
    void Draw(const GameTime& gameTime) override;

private:
    void FixedUpdate(float dt);
    void ApplyDisplayRequests();
    void UpdateScreen(float dt);
    void UpdateInitialLoading(float dt);
    void UpdateTitle(float dt);
    void UpdateGameplay(float dt);
    void UpdateGameover(float dt);
    void UpdateOutro(float dt);
    void EndOfLevel();
    void NextLevel();
    void BackToTitle();
    bool RunReachedAnEnding() const;

    void StartLoad(std::function<void()> work, bool notifyWipe);
    void StartLevelLoad();
    void InitialLoad();
    void RaiseLoadingFailure();

    void DrawGameplayLayer(SpriteBatch& sb, bool mayDraw);
    void DrawSettingsLayer(SpriteBatch& sb, bool mayDraw);
    void ComposeFrame(SpriteBatch& sb);
    static int TextScale();  // of the text targets, by the font in use
    void MeasureFrameRate(float elapsed);

    GraphicsDeviceManager _graphics{*this};
    std::unique_ptr<SpriteBatch> _spriteBatch;
    std::unique_ptr<FrameComposer> _composer;  // the gameplay, menus and settings picture and text targets
    GameScreens _screens;
    std::function<void(bool, bool)> _saveStates;

    ScreenType _currentScreen = ScreenType::FirstFrame;
    // Shared with the loading task: it writes them with release ordering, the game thread reads with acquire.
    std::atomic<bool> _isLoading{false};
    std::atomic<bool> _hasThreadingException{false};
    std::exception_ptr _threadingExpcetion;  // guarded by _threadingLock
    std::mutex _threadingLock;
    std::thread _loadingThread;
    LoadingRunner _runLoading;

    FrameClock _clock;
    IInputDevices* _devices;
    KeyboardState _previousKeyboard;
    FullscreenType _previousFullscreenMode = FullscreenType::No;
    static constexpr float _fpsSampleTime = 0.5f;
    float _currentFpsSampleTime = 0;
    int _fpsSampleCount = 0;
    int _fps = 0;
};

}  // namespace qv
