/*
 * Runs the game as a screen state machine stepped at a fixed logic rate and drawn in three stacked
 * layers. Update turns elapsed time into whole logic steps; a step first raises a failed load,
 * then applies display requests, reads input and advances the current screen. Most screen changes
 * wait until the wipe hides the picture, then switch the screen, start a load on a background
 * thread and let the wipe open again. That thread reports back through the wipe, an atomic flag
 * and an exception pointer guarded by a mutex. Starting a load joins the previous thread first,
 * and teardown joins it before anything it uses goes away.
 */
#include "app/QuillvaneGame.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <iterator>
#include <stdexcept>

#include "app/AchievementHelper.h"
#include "app/Freezer.h"
#include "app/FrameLayout.h"
#include "app/LoadingManager.h"
#include "app/ScreenShaker.h"
#include "app/StoreHelper.h"
#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/SdlInputDevices.h"
#include "bosses/BossCatalog.h"
#include "platform/SignalStack.h"
#include "projectiles/ParticleCatalog.h"
#include "screens/SettingsManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"
#include "world/MapGenerator.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "story/DialogManager.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

QuillvaneGame::QuillvaneGame() : _devices(&SdlInputDevices::Instance()) {
    // Must come first: the font setup, ApplyFramerate and ApplyGraphicsChanges below take their
    // values from the preferences.
    UserPreferences::Instance().Load();
    Window().AllowUserResizing = true;
    IsMouseVisible = false;  // the game draws its own pointer
    InactiveSleepTime = 0;
    BMFont::UseUserPreferences();
    // An open conversation types its line again in the new language; before the first conversation there is no box
    // and nothing to redo.
    Localization::SetLanguageChangedHandler([] {
        if (DialogManager* box = DialogManager::Existing()) box->ChangeLanguage();
    });
    SdlInputDevices::Instance().Attach(*this);
    ScreenShaker::Instance().SetScreenshakeSource([] { return UserPreferences::Instance().Screenshake(); });
    // EndOfLevel and NextLevel test this function before calling it, so an empty one means that no
    // save is written.
    _saveStates = [](bool saveRunState, bool backup) { GameStates::Instance().SaveStates(saveRunState, backup); };
    _screens.Gameplay = &WorldManager::Instance();  // the gameplay screen is the world manager's step
    ApplyFramerate();
    ApplyGraphicsChanges();
    // The two calls above only fill in fields, so one ApplyChanges makes both take effect
    // together.
    _graphics.ApplyChanges();
}

// The loading task holds this object's pointer, so the object must outlive it. Destroying a
// std::thread that is still joinable would also terminate the process, for instance when an
// exception unwinds the game before UnloadContent has joined.
QuillvaneGame::~QuillvaneGame() {
    if (_loadingThread.joinable()) _loadingThread.join();
}

void QuillvaneGame::ApplyFramerate() {
    // The framework step only paces Update and Draw; logic always advances in steps of 1/60 s.
    struct Pacing {
        bool Vsync, Fixed;
        double Step;  // 0: leave the step as it is
    };
    // The preference's numeric value is the row index, so the rows must stay in the enum's order.
    // Value 3, for example, gives a fixed step of 1/144 s, about 6.9 ms, without vertical sync.
    static constexpr Pacing pacings[] = {
        {true, false, 1.0 / 60.0},   // Vsync
        {false, true, 1.0 / 60.0},   // Sixty
        {false, true, 1.0 / 75.0},   // SeventyFive
        {false, true, 1.0 / 144.0},  // Hundred44
        {false, true, 1.0 / 165.0},  // Hundred65
        {false, true, 1.0 / 240.0},  // TwoHundred40
        {false, false, 0},           // Uncapped
    };
    const int index = int(UserPreferences::Instance().Framerate());
    // A value outside 0 to 6, such as one from a damaged settings file, leaves the current pacing
    // untouched instead of reading past the table.
    if (index < 0 || index >= int(std::size(pacings))) return;
    const Pacing& pacing = pacings[index];
    _graphics.SynchronizeWithVerticalRetrace = pacing.Vsync;
    IsFixedTimeStep = pacing.Fixed;
    if (pacing.Step > 0) TargetElapsedTime = pacing.Step;
}

// Copies the preferences into the graphics manager's fields and nothing more: the caller must
// follow with _graphics.ApplyChanges(), as the constructor and ApplyDisplayRequests do.
void QuillvaneGame::ApplyGraphicsChanges() {
    const UserPreferences& prefs = UserPreferences::Instance();
    switch (prefs.Fullscreen()) {
        case FullscreenType::Yes: _graphics.IsFullScreen = true; _graphics.HardwareModeSwitch = true; break;
        case FullscreenType::Borderless: _graphics.IsFullScreen = true; _graphics.HardwareModeSwitch = false; break;
        // HardwareModeSwitch keeps its last value here, as it has a meaning only in full screen.
        case FullscreenType::No: _graphics.IsFullScreen = false; break;
    }
    if (prefs.Fullscreen() == FullscreenType::Borderless) {
        // Borderless covers the desktop at its own size, so the resolution preference is ignored.
        DisplayMode mode = GraphicsAdapter::DefaultAdapter().CurrentDisplayMode();
        _graphics.PreferredBackBufferWidth = mode.Width;
        _graphics.PreferredBackBufferHeight = mode.Height;
    } else {
        // A window larger than the desktop cannot be shown whole.
        const DisplayMode desktop = GraphicsAdapter::DefaultAdapter().CurrentDisplayMode();
        // Each axis is clamped on its own: 2560x1440 on a 1920x1200 desktop becomes 1920x1200. A
        // desktop size of 0 counts as unknown and leaves the preference as it is. The clamp also
        // applies to exclusive full screen, which shares this branch.
        _graphics.PreferredBackBufferWidth =
            desktop.Width > 0 ? std::min(prefs.ResolutionWidth(), desktop.Width) : prefs.ResolutionWidth();
        _graphics.PreferredBackBufferHeight =
            desktop.Height > 0 ? std::min(prefs.ResolutionHeight(), desktop.Height) : prefs.ResolutionHeight();
    }
}

void QuillvaneGame::Initialize() {
    // Program::Main sets NoSound before it builds the game, so the flag is settled by the time it
    // is read here.
    if (!NoSound) SoundHelper::Instance().Initialize();
    PixelPerfect = UserPreferences::Instance().PixelPerfect();
    SettingsManager::Instance().BuildResolutionCatalogue();
    Game::Initialize();
}

void QuillvaneGame::LoadContent() {
    GraphicsDevice& device = *Device();
    _spriteBatch = std::make_unique<SpriteBatch>(device, 1024);
    _composer = std::make_unique<FrameComposer>(device, TextScale());
    TextureManager::Instance().Initialize("Content", &device);
    // The one texture loaded up front: the loading indicator is drawn while InitialLoad is still
    // bringing in the others on its thread.
    TextureManager::Instance().LoadTexture(LoadingManager::TextureId, TextureType::Common);
    Freezer::Instance().Update(0);
    ScreenShaker::Instance().Update(0);
}

void QuillvaneGame::UnloadContent() {
    // Joined before anything is released, because a running task may still be loading into the
    // managers torn down below.
    if (_loadingThread.joinable()) _loadingThread.join();
    SoundHelper::Instance().Dispose();
    TextureManager::Instance().Unload(true);
    // Null when LoadContent never got as far as creating it.
    if (_composer) _composer->Dispose();
    if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Stop();
    StoreHelper::Instance().Dispose();
}

// --- The frame clock and one logic step -------------------------------------------------------------

void QuillvaneGame::Update(const GameTime& gameTime) {
    // The count may be zero or more than one. With steps of 1/60 s, a frame of 1/144 s carries
    // about 0.42 of a step, so some frames run no logic at all and are only drawn.
    const int steps = _clock.Advance(gameTime.ElapsedGameTime);
    for (int i = 0; i < steps; ++i) FixedUpdate(float(TargetFrameTime));
}

// One logic step. The order matters: load failures come before any screen touches its content,
// input before the screens that read it, and the option check after UpdateScreen, so that it sees
// a screen change made in this same step.
void QuillvaneGame::FixedUpdate(float dt) {
    RaiseLoadingFailure();
    if (ShouldExitGame) Exit();  // the flag stays set: later steps ask again until the loop stops
    ApplyDisplayRequests();
    StoreHelper::Instance().Update(dt);
    InputManager& input = InputManager::Instance();
    input.CheckGamepad();
    const KeyboardState keyboard = _devices->GetKeyboardState();
    // Compares with the previous step's keyboard, stored near the end of this method, so holding
    // F2 toggles the display once and not at each step.
    if (keyboard.IsKeyDown(Keys::F2) && _previousKeyboard.IsKeyUp(Keys::F2)) ShowFPS = !ShowFPS;
    if (input.PlayerDevice()) input.PlayerDevice()->Update(dt);
    UpdateScreen(dt);
    AchievementHelper::Instance().Update(dt);
    TransitionManager::Instance().Update(dt);
    const bool inOptions = (_currentScreen == ScreenType::Title && _screens.Title && _screens.Title->InOptions()) ||
                           (_currentScreen == ScreenType::Gameplay && _screens.Gameplay && _screens.Gameplay->InOptions());
    // The settings screen is an overlay and not a state of its own: it is stepped in addition to
    // the title or gameplay screen that opened it.
    if (inOptions && _screens.Settings) _screens.Settings->Update(dt);
    const bool playing = _currentScreen == ScreenType::Title || _currentScreen == ScreenType::Gameplay ||
                         _currentScreen == ScreenType::Gameover || _currentScreen == ScreenType::Outro;
    // Uptime leaves out the loading screens, and does not run while there is no player device.
    if (playing && input.PlayerDevice()) GameStates::Instance().UpdateUptime(dt);
    _previousKeyboard = keyboard;
    SoundHelper::Instance().Update();
    if (_currentScreen == ScreenType::Gameplay && _screens.Gameplay) _screens.Gameplay->CheckSoundInstances();
}

// Brings a loading thread's exception over to the game loop, where it leaves FixedUpdate like any
// other error. The acquire load pairs with the release store in StartLoad's task, which sets the
// pointer before the flag: a raised flag therefore means the pointer is filled.
void QuillvaneGame::RaiseLoadingFailure() {
    if (!_hasThreadingException.load(std::memory_order_acquire)) return;
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(_threadingLock);
        failure = _threadingExpcetion;
    }
    // throw_with_nested wraps the exception being handled at that moment, so the stored one must
    // be rethrown and caught first. The original cause stays reachable inside the new error.
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Loading exception"));
    }
}

void QuillvaneGame::ApplyDisplayRequests() {
    UserPreferences& prefs = UserPreferences::Instance();
    if (ShouldExitFullscreen && _graphics.IsFullScreen) {
        // Remembers which full-screen mode was in use, so that a later restore brings back
        // Borderless as Borderless and not as exclusive full screen. While the remembered mode is
        // No, the restore branch below does nothing.
        _previousFullscreenMode = prefs.Fullscreen();
        prefs.SetFullscreen(FullscreenType::No);
        _graphics.IsFullScreen = false;
        ShouldExitFullscreen = false;
        _graphics.ApplyChanges();
    } else if (ShouldRestoreFullscreen && !_graphics.IsFullScreen && _previousFullscreenMode != FullscreenType::No) {
        prefs.SetFullscreen(_previousFullscreenMode);
        _graphics.IsFullScreen = true;
        ShouldRestoreFullscreen = false;
        _graphics.ApplyChanges();
    }
    if (ShouldApplyGraphicsChanges) {
        // Lowered before the work, so a request raised while the changes are applied is kept for
        // the next step.
        ShouldApplyGraphicsChanges = false;
        ApplyGraphicsChanges();
        _graphics.ApplyChanges();
    }
    if (ShouldApplyFramerate) {
        ShouldApplyFramerate = false;
        ApplyFramerate();
        _graphics.ApplyChanges();
    }
}

// --- The screen state machine ------------------------------------------------------------------------

void QuillvaneGame::UpdateScreen(float dt) {
    // The path at startup is FirstFrame, StartLoading, InitialLoading, Title, with at most one
    // change per step. From Title on, the method of each screen decides when to leave it.
    switch (_currentScreen) {
        case ScreenType::FirstFrame: _currentScreen = ScreenType::StartLoading; break;
        case ScreenType::StartLoading:
            _currentScreen = ScreenType::InitialLoading;
            // Raised before the thread exists: the task lowers it at its end, and raising it
            // afterwards could overwrite that and leave the loading screen waiting forever.
            _isLoading.store(true, std::memory_order_release);
            TransitionManager::Instance().SetState(TransitionState::None);  // the indicator must be seen
            SoundHelper::Instance().LoadBank(SoundBank::Master);
            // The wipe is not told of this load, because the loading screen watches _isLoading
            // instead.
            StartLoad([this] { InitialLoad(); }, false);
            break;
        case ScreenType::InitialLoading: UpdateInitialLoading(dt); break;
        case ScreenType::Title: UpdateTitle(dt); break;
        case ScreenType::Gameplay: UpdateGameplay(dt); break;
        case ScreenType::Gameover: UpdateGameover(dt); break;
        case ScreenType::Outro: UpdateOutro(dt); break;
        default: break;
    }
}

// Leaves the loading screen in two stages. Once loading is done and the scene is in view, the wipe
// starts to close; at a later step, with the screen hidden, the title takes over and the wipe
// opens on it.
void QuillvaneGame::UpdateInitialLoading(float dt) {
    LoadingManager::Instance().Update(dt);
    TransitionManager& wipe = TransitionManager::Instance();
    // The acquire load pairs with the release store at the end of InitialLoad, so what the loading
    // thread wrote is visible here once the flag reads false. A failed load never lowers the flag;
    // RaiseLoadingFailure ends the wait instead.
    const bool loaded = !_isLoading.load(std::memory_order_acquire) && !SoundHelper::Instance().IsLoading();
    if (loaded && wipe.IsHidingScreen()) {
        if (GraphicsDevice* device = Device()) device->UploadQueued();  // normally done at earlier presents already
        _currentScreen = ScreenType::Title;
        // Common texture 0 came with the persistent set; text shadows are painted from its white pixel.
        BMFont::SetShadowPixel(TextureManager::Instance().Get(0, TextureType::Common), TextureManager::WhitePixel());
        wipe.SetState(TransitionState::Appearing);
        SoundHelper::Instance().Play(SoundEvent::MusicMainMenu);
    } else if (loaded && wipe.IsShowingScene()) {
        wipe.Disappear(false);  // the wipe closes over the loading indicator
    }
}

void QuillvaneGame::UpdateTitle(float dt) {
    if (!_screens.Title) return;
    _screens.Title->Update(dt, IsActive());
    TransitionManager& wipe = TransitionManager::Instance();
    // The request alone is not enough: the switch waits for a later step in which the wipe covers
    // the picture, so the title is not seen to vanish.
    if (_screens.Title->ResquestNewGame() && wipe.IsHidingScreen() && _screens.Gameplay) {
        SoundHelper::Instance().Stop(SoundHelper::Instance().MusicInstance(), false);
        GameStates::Instance().SetNewGame(false);
        _currentScreen = ScreenType::Gameplay;
        _screens.Gameplay->PrepareLoading();
        // Both calls run on the loading thread, and the run state is marked restored only after
        // the level has been initialised. If that throws, the mark is never set.
        StartLoad([this] {
            _screens.Gameplay->InitLevelAndLoadContent();
            GameStates::Instance().SetRunStateRestored();
        }, true);
        wipe.Appear(true);
    }
}

void QuillvaneGame::UpdateGameplay(float dt) {
    if (!_screens.Gameplay) return;
    TransitionManager& wipe = TransitionManager::Instance();
    if (!wipe.IsShowingTitle()) _screens.Gameplay->Update(dt, IsActive());
    else if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->UpdateTransitionMouse(IsActive());
    // A game over is tested first, so it wins when the world asks for the next level in the same
    // step.
    if (wipe.IsHidingScreen() && _screens.Gameplay->IsGameover()) EndOfLevel();
    else if (wipe.IsHidingScreen() && _screens.Gameplay->ShouldGoToNextLevel()) NextLevel();
}

// EndOfLevel and UpdateGameover both ask this, so they agree on the route: an ending counts only
// when no last hit is recorded. An ending that is set together with a recorded hit is treated as
// an ordinary game over.
bool QuillvaneGame::RunReachedAnEnding() const {
    const GameStates& state = GameStates::Instance();
    return state.LastHit().Type == HitSourceType::None && state.Ending() != EndingType::None;
}

// The caller must have checked _screens.Gameplay, and must have finished changing and saving the
// game state, since the level is built from here on by another thread.
void QuillvaneGame::StartLevelLoad() {
    _screens.Gameplay->PrepareLoading();
    StartLoad([this] { _screens.Gameplay->InitLevelAndLoadContent(); }, true);
}

void QuillvaneGame::EndOfLevel() {
    GameStates& state = GameStates::Instance();
    _screens.Gameplay->StopSounds();
    const PauseOption destination = _screens.Gameplay->ExitDestination();
    // The save is written before a load is handed to the loading task.
    const bool saveRunState = destination == PauseOption::Exit && state.Tileset() != 1 && state.Tileset() != 4;
    // saveRunState was fixed before the switch below changes the state. Exit on tileset 2 saves
    // the run state; Exit on 1 or 4, and the other destinations, pass false.
    auto save = [&] { if (_saveStates) _saveStates(saveRunState, false); };
    switch (destination) {
        case PauseOption::Exit:
            save();
            BackToTitle();
            // Skips the shared Appear below the switch, because BackToTitle has already made its
            // own.
            return;
        case PauseOption::Restart:
            state.SetNewGame(true);
            save();
            StartLevelLoad();
            break;
        case PauseOption::ReturnToHub:
            state.SetHasReachedTheHub();
            state.ToNextLevel(true);
            save();
            StartLevelLoad();
            break;
        default:
            // Three routes follow, in order of preference: the outro when the run reached an
            // ending, the statistics screen when the player wants it, or straight on to the next
            // level.
            state.SetGameover();
            if (RunReachedAnEnding() && _screens.Outro) {
                state.SetHasReachedTheHub();
                _currentScreen = ScreenType::Outro;
                _screens.Outro->Reset(state.Ending());
                save();
                StartLoad([this] { _screens.Outro->Load(); }, true);
            } else if (UserPreferences::Instance().GameoverStats() && _screens.Gameover) {
                // The move to the next level is put off here: UpdateGameover makes the
                // SetHasReachedTheHub and ToNextLevel calls once the statistics are closed.
                _currentScreen = ScreenType::Gameover;
                _screens.Gameover->PrepareLoading();
                save();
                StartLoad([this] { _screens.Gameover->LoadAndInit(); }, true);
            } else {
                state.SetHasReachedTheHub();
                state.ToNextLevel(true);
                save();
                StartLevelLoad();
            }
            break;
    }
    // True when a level comes next; the outro and the statistics screen pass false.
    TransitionManager::Instance().Appear(_currentScreen == ScreenType::Gameplay);
}

void QuillvaneGame::NextLevel() {
    GameStates& state = GameStates::Instance();
    state.ToNextLevel(false);
    // Read after ToNextLevel, so it is the tileset being entered that counts, not the one just
    // left.
    if (state.Tileset() == 1) state.SetHasReachedTheHub();
    if (_saveStates) _saveStates(false, false);
    StartLevelLoad();
    TransitionManager::Instance().Appear(true);
}

// Starts no load: the title's content came with InitialLoad, so a reset is enough. Callers reach
// this while the wipe hides the screen.
void QuillvaneGame::BackToTitle() {
    _currentScreen = ScreenType::Title;
    RichPresenceHelper::Instance().SetPresence(RichPresence::InMainMenu);
    if (_screens.Title) _screens.Title->Reset();
    SoundHelper::Instance().Play(SoundEvent::MusicMainMenu);
    TransitionManager::Instance().Appear(false);
}

void QuillvaneGame::UpdateGameover(float dt) {
    if (!_screens.Gameover) return;
    _screens.Gameover->Update(dt, IsActive());
    if (!TransitionManager::Instance().IsHidingScreen()) return;
    // After an ending there is no next level, so the statistics lead back to the title. Otherwise
    // this makes the advance that EndOfLevel left undone.
    if (RunReachedAnEnding()) {
        BackToTitle();
        return;
    }
    _currentScreen = ScreenType::Gameplay;
    GameStates::Instance().SetHasReachedTheHub();
    GameStates::Instance().ToNextLevel(true);
    if (_screens.Gameplay) StartLevelLoad();
    TransitionManager::Instance().Appear(true);
}

void QuillvaneGame::UpdateOutro(float dt) {
    if (!_screens.Outro) return;
    TransitionManager& wipe = TransitionManager::Instance();
    if (!_screens.Outro->HasFinished()) {
        if (!wipe.BlockingRendering()) _screens.Outro->Update(dt, IsActive());
        // Asked again after the update to catch the very step in which the outro ends. The outer
        // test is false from then on, so the wipe is closed and the music stopped just once.
        if (_screens.Outro->HasFinished()) {
            wipe.Disappear(true);
            SoundHelper::Instance().Stop(SoundHelper::Instance().MusicInstance(), false);
        }
    }
    if (!wipe.IsHidingScreen()) return;
    // The statistics screen follows the outro too; UpdateGameover then finds the ending and goes
    // to the title.
    if (UserPreferences::Instance().GameoverStats() && _screens.Gameover) {
        _currentScreen = ScreenType::Gameover;
        _screens.Gameover->PrepareLoading();
        StartLoad([this] { _screens.Gameover->LoadAndInit(); }, true);
        wipe.Appear(false);
    } else {
        BackToTitle();
    }
}

// --- Loading tasks -----------------------------------------------------------------------------------

void QuillvaneGame::StartLoad(std::function<void()> work, bool notifyWipe) {
    if (notifyWipe) TransitionManager::Instance().NotifyLoadingStart();
    {
        std::lock_guard<std::mutex> lock(_threadingLock);
        // Clears the previous task's result, so that an old failure is not raised against the new
        // load.
        _threadingExpcetion = nullptr;
    }
    _hasThreadingException.store(false, std::memory_order_release);
    // At most one task runs at a time: a new one starts only after the wipe saw the last one end.
    if (_loadingThread.joinable()) _loadingThread.join();
    // Owns its copy of the work, as it runs after this method has returned.
    std::function<void()> task = [this, work = std::move(work)] {
        const SignalStack signalStack;
        // An exception leaving a thread's function would terminate the process on the spot, so
        // whatever is thrown gets stored for RaiseLoadingFailure. The wipe hears of the end only
        // on success.
        try {
            work();
            TransitionManager::Instance().NotifyLoadingEnd();
        } catch (...) {
            std::lock_guard<std::mutex> lock(_threadingLock);
            _threadingExpcetion = std::current_exception();
            _hasThreadingException.store(true, std::memory_order_release);
        }
    };
    // Assigning over a joinable std::thread would terminate the process, which is why the join
    // above must come first. When _runLoading is set, it decides how the task is run.
    _loadingThread = _runLoading ? _runLoading(std::move(task)) : std::thread(std::move(task));
}

void QuillvaneGame::InitialLoad() {
    Localization::Instance().Load(UserPreferences::Instance().Language());
    // The font pages decode beside the persistent textures; a font failure is still the one raised first.
    std::future<void> fonts = std::async(std::launch::async, [] {
        const SignalStack signalStack;
        TextureManager::Instance().LoadFont();
    });
    // Held back instead of thrown at once, so the font task is waited for and its own failure can
    // take precedence.
    std::exception_ptr texturesFailure;
    try {
        TextureManager::Instance().LoadPersistantTextures();
    } catch (...) {
        texturesFailure = std::current_exception();
    }
    // Waits for the font task and rethrows its exception. If both loads failed, the font error is
    // the one reported and the texture error is dropped.
    fonts.get();
    if (texturesFailure) std::rethrow_exception(texturesFailure);
    if (_screens.Title) _screens.Title->Load();
    TransitionManager::Instance().Load();
    ParticleCatalog::Instance().Load();  // first of the catalogs: the rooms check their particle ids against it
    BulletCatalog::Instance().Load();
    BulletEmitterCatalog::Instance().Load();  // after the bullets: the laser flag reads them
    EnemyCatalog::Instance().Load();  // after the particles: its ids are checked against them
    BossCatalog::Instance().Load();  // after the bullets: its weapons fire their emitters
    RoomCatalog::Instance().Load();
    MapGenerator::Instance().Load();
    GameStates::Instance().InitBestiary();
    TransitionManager::Instance().NotifyLoadingEnd();
    // Must stay last: as soon as the game loop sees false, it may move on to the title and use
    // what was loaded above.
    _isLoading.store(false, std::memory_order_release);
}

// --- Frame composition -------------------------------------------------------------------------------

int QuillvaneGame::TextScale() { return UserPreferences::Instance().HDFont() ? HDFontRatio : 1; }

// The back buffer is cleared once, when the layers are stacked onto it: nothing is drawn into it before.
void QuillvaneGame::Draw(const GameTime& gameTime) {
    // Builds the three layers one after the other, each with a picture pass followed by a text
    // pass, then stacks them on the back buffer.
    SpriteBatch& sb = *_spriteBatch;
    TextRenderer& text = TextRenderer::Instance();
    FrameComposer& frame = *_composer;
    const bool mayDraw = !TransitionManager::Instance().BlockingRendering();
    // Read again for each frame, so a change of the HD font preference needs no new composer.
    frame.SetTextScale(TextScale());

    // Selected before the picture pass, so that text issued by the screens while they draw is
    // filed under the layer whose text pass comes next.
    text.SetLayer(CharDrawLayer::Gameplay);
    frame.BeginPicture(FrameLayer::Gameplay, TextureManager::BackgroundColor());
    DrawGameplayLayer(sb, mayDraw);
    frame.BeginText(FrameLayer::Gameplay);
    text.Draw(sb, CharDrawLayer::Gameplay);

    text.SetLayer(CharDrawLayer::Menus);
    // Transparent, unlike the gameplay layer's background colour, so the layer beneath shows
    // through wherever nothing is drawn.
    frame.BeginPicture(FrameLayer::Menus, Color::Transparent());
    if (_currentScreen == ScreenType::Gameplay && mayDraw && _screens.Gameplay) _screens.Gameplay->DrawMenus(sb);
    frame.BeginText(FrameLayer::Menus);
    text.Draw(sb, CharDrawLayer::Menus);

    text.SetLayer(CharDrawLayer::Settings);
    frame.BeginPicture(FrameLayer::Settings, Color::Transparent());
    DrawSettingsLayer(sb, mayDraw);
    frame.BeginText(FrameLayer::Settings);
    text.Draw(sb, CharDrawLayer::Settings);
    // Comes after the top layer's text, so the pointer is not covered by it.
    UIManager::Instance().DrawMouseCursor(sb, _currentScreen);

    ComposeFrame(sb);
    text.Flush();
    MeasureFrameRate(float(gameTime.ElapsedGameTime));
}

void QuillvaneGame::DrawGameplayLayer(SpriteBatch& sb, bool mayDraw) {
    // Opens and closes the sprite batch around a screen's Draw. The gameplay screen is called
    // without it and so must begin its own batches.
    auto batch = [&](auto&& draw) { sb.Begin(); draw(); sb.End(); };
    switch (_currentScreen) {
        // Does not depend on mayDraw, so the indicator stays visible even when the wipe blocks
        // rendering.
        case ScreenType::InitialLoading: batch([&] { LoadingManager::Instance().Draw(sb); }); break;
        case ScreenType::Title:
            if (mayDraw && _screens.Title) batch([&] { _screens.Title->Draw(sb); });
            break;
        case ScreenType::Gameplay:
            if (mayDraw && _screens.Gameplay) _screens.Gameplay->Draw(sb);
            break;
        case ScreenType::Gameover:
            if (mayDraw && _screens.Gameover) batch([&] { _screens.Gameover->Draw(sb); });
            break;
        case ScreenType::Outro:
            if (mayDraw && _screens.Outro) batch([&] { _screens.Outro->Draw(sb); });
            break;
        default: break;
    }
}

void QuillvaneGame::DrawSettingsLayer(SpriteBatch& sb, bool mayDraw) {
    TransitionManager& wipe = TransitionManager::Instance();
    // Drawn first within this layer, so the wipe covers the gameplay and menu layers while the
    // options and achievements lie above it.
    if (!wipe.IsShowingScene()) {
        sb.Begin();
        wipe.Draw(sb);
        sb.End();
    }
    // Null outside gameplay, which lets the tests below skip a world that exists but is not the
    // current screen.
    IGameplayScreen* world = _currentScreen == ScreenType::Gameplay ? _screens.Gameplay : nullptr;
    const bool inOptions = (_currentScreen == ScreenType::Title && _screens.Title && _screens.Title->InOptions()) ||
                           (world && world->InOptions());
    // A paused run shows its clock (stopped) over the pause menu and over the in-run options.
    if (world && world->IsPaused() && !world->InOptions() && mayDraw) {
        sb.Begin();
        world->DrawPauseMenu(sb);
        UIManager::Instance().DrawTimer(sb, true);
        sb.End();
    } else if (mayDraw && inOptions && _screens.Settings) {
        sb.Begin();
        _screens.Settings->Draw(sb);
        // Options opened from the title have no run, and so no clock to show.
        if (_currentScreen != ScreenType::Title) UIManager::Instance().DrawTimer(sb, true);
        sb.End();
    }
    if (mayDraw) {
        sb.Begin();
        AchievementHelper::Instance().Draw(sb);
        sb.End();
    }
    // May still be null early on, as the font is loaded by InitialLoad and F2 already works before
    // that ends.
    BMFont* font = TextureManager::Instance().Font();
    if (ShowFPS && font) font->DrawInt32(sb, _fps, Vector2(0, 0), Color::White(), 1);
}

void QuillvaneGame::ComposeFrame(SpriteBatch& sb) {
    GraphicsDevice& device = *Device();
    // A null target selects the back buffer. It is set before ViewportBounds is read, so the
    // canvas is placed within the window and not within one of the layers' targets.
    device.SetRenderTarget(nullptr);
    const Vector2 shake = ScreenShaker::Instance()[1];
    const CanvasPlacement placement = PlaceCanvas(device.ViewportBounds(), PixelPerfect, shake);
    Viewport = placement.Viewport;
    _composer->Compose(sb, Viewport, TextureManager::BackgroundColor());
}

void QuillvaneGame::MeasureFrameRate(float elapsed) {
    if (!ShowFPS) return;
    ++_fpsSampleCount;
    _currentFpsSampleTime += elapsed;
    if (_currentFpsSampleTime >= _fpsSampleTime) {
        _currentFpsSampleTime -= _fpsSampleTime;
        // Doubling the count gives frames per second for a sample of half a second: 72 frames make
        // 144. The time beyond the sample was carried over above, not dropped, so rounding to
        // whole frames does not build up from one sample to the next.
        _fps = int(_fpsSampleCount * 2.0);
        _fpsSampleCount = 0;
    }
}

}  // namespace qv
