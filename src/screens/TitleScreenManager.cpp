/*
 * Runs the title from the first key press through the menu to the start of a game, with an
 * optional slideshow between. Changes of state are requested first and carried out by Update once
 * the wipe hides the screen. The input methods act only while the scene is showing, and hand
 * presses to the slideshow, an open overlay or the menu. Both they and the drawing code may change
 * the selection; Update compares it with the previous one to trigger sound, animation and music.
 * The slideshow loads on a worker thread, whose failure is kept and thrown again from Update.
 */
#include "screens/TitleScreenManager.h"

#include <cmath>
#include <stdexcept>

#include "app/QuillvaneGame.h"
#include "app/Randomizer.h"
#include "app/StoreHelper.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/SignalStack.h"
#include "screens/CreditsManager.h"
#include "screens/ISlideshow.h"
#include "screens/IntroManager.h"
#include "screens/SettingsManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

#ifndef QV_COMMUNITY_URL
#define QV_COMMUNITY_URL ""
#endif

namespace qv {

namespace {

constexpr float TwoPi = 3.14159265f * 2;
constexpr int EntryAnimationFrames = 4;  // frames 1 to 3 play once, then frame 0 rests

// Numbers of the inputs that the hidden sequence follows.
enum HiddenInput { HiddenUp = 0, HiddenDown, HiddenLeft, HiddenRight, HiddenCancel, HiddenSelect };

// Moves an endless animation by at most one frame per call and keeps the remainder, so no time is
// lost: with 0.1 seconds per frame, a clock at 0.09 plus a step of 0.016 advances the frame and
// leaves 0.006. After a long step the surplus is worked off in the following calls. The last frame
// is followed by frame 0.
void Advance(float& clock, int& frame, float gameTime, float frameTime, int frameCount) {
    clock += gameTime;
    if (clock >= frameTime) {
        clock -= frameTime;
        frame = (frame + 1) % frameCount;
    }
}

}  // namespace

// The credits roll as the title runs it.
class GameCreditsRoll final : public ICreditsRoll {
public:
    void Load() override { CreditsManager::Instance().Load(); }
    void Reset(bool fromEnding) override { CreditsManager::Instance().Reset(fromEnding); }
    void Update(float gameTime) override { CreditsManager::Instance().Update(gameTime); }
    void Draw(SpriteBatch& spriteBatch) override { CreditsManager::Instance().Draw(spriteBatch); }
};

// Wires the title to the game's singletons. RunLoadingTask is not assigned here, and
// StartSlideshowLoading uses its own thread when that link is empty.
TitleLinks TitleLinks::Game() {
    // Static because the links keep its address beyond this call.
    static GameCreditsRoll credits;
    TitleLinks links;
    links.Wipe = &TransitionManager::Instance();
    links.State = &GameStates::Instance();
    links.Preferences = &UserPreferences::Instance();
    links.Input = &InputManager::Instance();
    links.UI = &UIManager::Instance();
    links.Strings = &Localization::Instance();
    links.Intro = &IntroManager::Instance();
    links.Credits = &credits;
    links.Options = &SettingsManager::Instance();
    links.Play = [](SoundEvent evt) { SoundHelper::Instance().Play(evt); };
    links.StopMusic = [] { SoundHelper::Instance().Stop(SoundHelper::Instance().MusicInstance(), false); };
    links.SetMusicMenu = [](float v) { SoundHelper::Instance().SetMusicMenu(v); };
    links.SetMusicExit = [](float v) { SoundHelper::Instance().SetMusicExit(v); };
    links.SetMusicCredits = [](float v) { SoundHelper::Instance().SetMusicCredits(v); };
    links.SetPresenceInMainMenu = [] { RichPresenceHelper::Instance().SetPresence(RichPresence::InMainMenu); };
    links.OpenUrl = [](std::string_view url) { return SystemHelper::OpenUrl(url); };
    links.ExitFullscreen = [] { QuillvaneGame::ShouldExitFullscreen = true; };
    links.ExitGame = [] { QuillvaneGame::ShouldExitGame = true; };
    // Loads under the same id that Draw later passes to CommonTexture.
    links.LoadTextures = [] { TextureManager::Instance().LoadTexture(TitleScreenManager::_textureId, TextureType::Common); };
    links.Font = [] { return static_cast<const BMFont*>(TextureManager::Instance().Font()); };
    links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
    links.NextFloat = [] { return Randomizer::Instance().NextFloat(); };
    links.CommunityUrl = QV_COMMUNITY_URL;
    return links;
}

TitleScreenManager& TitleScreenManager::Instance() {
    static TitleScreenManager instance(TitleLinks::Game());
    return instance;
}

// The links must be in place before Restart runs, since it already uses the credits and the random
// source.
TitleScreenManager::TitleScreenManager(TitleLinks links) : _links(std::move(links)) { Restart(); }

TitleScreenManager::~TitleScreenManager() {
    // Destroying a std::thread that is still joinable ends the program, and the task works on this
    // object, so it has to finish first.
    if (_loadingThread.joinable()) _loadingThread.join();
}

void TitleScreenManager::Load() {
    if (_links.LoadTextures) _links.LoadTextures();
    if (_links.Credits) _links.Credits->Load();
}

// Goes straight to the main menu, past the engagement step, with New Game selected and overlays
// closed. Setting both selections alike keeps the next Update from playing the scroll sound;
// animation frame 1 lets the entry flash once.
void TitleScreenManager::Reset() {
    _state = TitleScreenState::MainMenu;
    _selectedMenuItem = _previousSelectedMenuItem = MainMenuInput::NewGame;
    _requestedState = TitleScreenState::None;
    _requestNewGame = _inOptions = _inCredits = _isOutdated = _isDifficult = false;
    if (_links.Credits) _links.Credits->Reset(false);
    _currentEntryAnimationTime = 0;
    _currentEntryAnimationFrame = 1;
}

void TitleScreenManager::Restart() {
    // Join before clearing: a worker still running could store its failure after the clearing, and
    // it would then surface in the new session.
    if (_loadingThread.joinable()) _loadingThread.join();
    ClearLoadingFailure();
    Reset();
    // Must follow Reset, which sets the main menu as the state.
    _state = TitleScreenState::Engagement;
    _isOutdatedSelectHighlighted = _isOutdatedCancelHighlighted = false;
    _previousMousePosition.reset();
    _currentEngagementTickTime = 0;
    _currentEngagementTick = false;
    _currentVaskiaFrameTime = _currentDroneFrameTime = _currentSpaceFrameTime = _currentLaserFrameTime = 0;
    _currentVaskiaFrame = _currentDroneFrame = _currentSpaceFrame = _currentLaserFrame = 0;
    // A random phase for each rock keeps them from bobbing in unison; without a random source they
    // all start at phase 0.
    for (float& phase : _currentRockAmplitudes) phase = (_links.NextFloat ? _links.NextFloat() : 0.0f) * TwoPi;
    _currentMusicMenu = _targetMusicMenu = _musicMenuSpeed = 0;
    _currentMusicExit = _targetMusicExit = _musicExitSpeed = 0;
    _currentMusicCredits = _targetMusicCredits = _musicCreditsSpeed = 0;
}

void TitleScreenManager::Play(SoundEvent evt) const {
    if (_links.Play) _links.Play(evt);
}

// ---- One step ------------------------------------------------------------------------------------------

void TitleScreenManager::RaiseLoadingFailure() {
    // The acquire pairs with the release in the loading task: whoever sees the flag set also sees
    // the stored exception. The usual step without a failure takes no lock.
    if (!_hasThreadingException.load(std::memory_order_acquire)) return;
    std::exception_ptr failure;
    {
        // Only the pointer is copied under the lock; the throwing happens after it is released.
        std::lock_guard<std::mutex> lock(_threadingLock);
        failure = _threadingExpcetion;
    }
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        // Has to be called inside the handler, where the loader's exception is the current one and
        // gets nested in the new one. The flag stays set, so further calls throw again until
        // ClearLoadingFailure runs.
        std::throw_with_nested(std::runtime_error("Loading exception"));
    }
}

void TitleScreenManager::ClearLoadingFailure() {
    {
        std::lock_guard<std::mutex> lock(_threadingLock);
        _threadingExpcetion = nullptr;
    }
    _hasThreadingException.store(false, std::memory_order_release);
}

// Called by Update while the screen is hidden. The wipe is told of the load and the slideshow
// prepared on the caller's thread before the task exists, so Update cannot take the slideshow for
// finished before its loading has begun.
void TitleScreenManager::StartSlideshowLoading() {
    _links.Wipe->NotifyLoadingStart();
    _links.Intro->PrepareLoading();
    ClearLoadingFailure();
    auto task = [this] {
        const SignalStack signalStack;
        // An exception that left a thread's function would end the program, so it is stored for
        // Update instead. After a failure NotifyLoadingEnd is not called.
        try {
            _links.Intro->Load();
            _links.Wipe->NotifyLoadingEnd();
        } catch (...) {
            std::lock_guard<std::mutex> lock(_threadingLock);
            // Stored before the flag is set, since the reader trusts the flag to mean that an
            // exception is there.
            _threadingExpcetion = std::current_exception();
            _hasThreadingException.store(true, std::memory_order_release);
        }
    };
    if (_links.RunLoadingTask) {
        _links.RunLoadingTask(task);
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the previous one is
    // joined, even if its work is long done.
    if (_loadingThread.joinable()) _loadingThread.join();
    _loadingThread = std::thread(task);
}

// One step, in a fixed order: report a loading failure, carry out a requested state, take inputs,
// advance the current state, then react to a changed selection and move the music. Inputs come
// after the change of state, so they already meet the new one.
void TitleScreenManager::Update(float gameTime, bool isGameActive) {
    RaiseLoadingFailure();
    TransitionManager& wipe = *_links.Wipe;
    // Waits for the covered screen, so the swap is not seen. The load is started before Appear, so
    // the wipe already knows of it when asked to open.
    if (_requestedState != TitleScreenState::None && wipe.IsHidingScreen()) {
        if (_requestedState == TitleScreenState::Introduction) StartSlideshowLoading();
        _state = _requestedState;
        _requestedState = TitleScreenState::None;
        wipe.Appear(false);
    }
    if (IInputHandler* device = _links.Input->PlayerDevice()) device->HandleTitleInputs(isGameActive, *this);

    switch (_state) {
        case TitleScreenState::Introduction:
            if (!wipe.BlockingRendering()) _links.Intro->Update(gameTime);
            // Only once its load has ended: a slideshow that is done at once must not end the wipe's hold on
            // the level load that follows.
            if (!_requestNewGame && !wipe.IsLoading() && _links.Intro->HasFinished()) {
                // The flag lets this block run once, although the slideshow remains finished in
                // later steps.
                _requestNewGame = true;
                if (_links.StopMusic) _links.StopMusic();
                wipe.Disappear(true);
            }
            break;
        case TitleScreenState::Engagement: UpdateEngagement(gameTime); break;
        case TitleScreenState::MainMenu: UpdateMainMenu(gameTime); break;
        default: break;
    }

    // The one place that reacts to a new selection, whether it came from keys here or from the
    // pointer during drawing. A change to None is silent and plays no animation, but still sends
    // the three music layers back to 0.
    if (_selectedMenuItem != _previousSelectedMenuItem) {
        if (_selectedMenuItem != MainMenuInput::None) {
            Play(SoundEvent::UIScroll);
            _currentEntryAnimationTime = 0;
            _currentEntryAnimationFrame = 1;
        }
        // A hovered entry raises its own layer part of the way; opening settings or credits raises
        // it further.
        SetMusicExit(_selectedMenuItem == MainMenuInput::Exit ? 0.5f : 0.0f);
        SetMusicMenu(_selectedMenuItem == MainMenuInput::Settings ? 0.2f : 0.0f);
        SetMusicCredits(_selectedMenuItem == MainMenuInput::Credits ? 0.5f : 0.0f);
        _previousSelectedMenuItem = _selectedMenuItem;
    }
    if (_currentEntryAnimationFrame != 0) {
        _currentEntryAnimationTime += gameTime;
        if (_currentEntryAnimationTime >= _entryAnimationTime) {
            _currentEntryAnimationTime -= _entryAnimationTime;
            // Frames 1, 2 and 3 each last _entryAnimationTime; then 0 is set, and the check above
            // stops the clock.
            if (++_currentEntryAnimationFrame >= EntryAnimationFrames) _currentEntryAnimationFrame = 0;
        }
    }
    UpdateMusicTransition(gameTime);
}

void TitleScreenManager::UpdateEngagement(float gameTime) {
    _currentEngagementTickTime += gameTime;
    if (_currentEngagementTickTime >= _engagementTickTime) {
        _currentEngagementTickTime -= _engagementTickTime;
        _currentEngagementTick = !_currentEngagementTick;
    }
    // A negative result means that no device has been pressed yet. The check on the requested
    // state keeps a second press from loading again while the wipe closes.
    if (_requestedState != TitleScreenState::None || _links.Input->CheckEngagement() < 0) return;
    // The first press: the save and the key maps are read here, once per process.
    _links.State->WipeSave();
    _links.State->LoadStates();
    _links.Input->LoadMapping();
    if (_links.SetPresenceInMainMenu) _links.SetPresenceInMainMenu();
    _links.Wipe->Disappear(false);
    // Only a request: the press-a-key picture stays until the wipe covers it.
    _requestedState = TitleScreenState::MainMenu;
}

void TitleScreenManager::UpdateMainMenu(float gameTime) {
    // The scene goes on moving behind open overlays; only the credits depend on them.
    Advance(_currentVaskiaFrameTime, _currentVaskiaFrame, gameTime, _vaskiaFrameTime, int(_vaskiaRectangles.size()));
    Advance(_currentDroneFrameTime, _currentDroneFrame, gameTime, _droneFrameTime, int(_droneRectangles.size()));
    Advance(_currentSpaceFrameTime, _currentSpaceFrame, gameTime, _spaceFrameTime, int(_spaceRectangles.size()));
    Advance(_currentLaserFrameTime, _currentLaserFrame, gameTime, _laserFrameTime, int(_laserRectangles.size()));
    // Wrapping at a full turn leaves the sine unchanged and keeps the phase small, so small steps
    // are not lost to float rounding.
    for (float& phase : _currentRockAmplitudes) phase = std::fmod(phase + gameTime * _rockAmplitudeSpeed, TwoPi);
    if (_inCredits && !_inOptions && !_isOutdated && !_isDifficult) _links.Credits->Update(gameTime);
}

// ---- Music layers --------------------------------------------------------------------------------------

namespace {

// Sets where a layer is heading and the sign of its movement, 1 up or -1 down; MoveLayer does the
// moving. When the layer is already there the speed may keep its old value, because MoveLayer
// returns before using it.
void SetLayer(float target, float current, float& layerTarget, float& speed) {
    if (target == current) {
        layerTarget = target;
        return;
    }
    layerTarget = target;
    speed = target < current ? -1.0f : 1.0f;
}

// True when the value moved (and is to be sent).
bool MoveLayer(float& current, float target, float speed, float rate, float gameTime) {
    // A layer at rest reports no movement, so its link is not called in every step.
    if (current == target) return false;
    current += gameTime * speed * rate;
    // Stops exactly on the target instead of passing it: 0.499 plus 0.0016 would be 0.5006 and
    // becomes 0.5. A speed of 0 jumps there at once, or the layer would never arrive.
    if ((speed > 0 && current >= target) || (speed < 0 && current <= target) || speed == 0) current = target;
    return true;
}

}  // namespace

void TitleScreenManager::SetMusicMenu(float target) { SetLayer(target, _currentMusicMenu, _targetMusicMenu, _musicMenuSpeed); }
void TitleScreenManager::SetMusicExit(float target) { SetLayer(target, _currentMusicExit, _targetMusicExit, _musicExitSpeed); }
void TitleScreenManager::SetMusicCredits(float target) {
    SetLayer(target, _currentMusicCredits, _targetMusicCredits, _musicCreditsSpeed);
}

void TitleScreenManager::UpdateMusicTransition(float gameTime) {
    // Two rates give both stretches about the same length: 0 to 0.2 takes 0.2 / 0.04 = 5 seconds,
    // and 0.2 to 0.51 takes 0.31 / 0.062 = 5 seconds. The other layers cover 0.5 in the same time
    // at 0.1.
    const float menuRate = _currentMusicMenu > 0.2f ? 0.062f : 0.04f;
    if (MoveLayer(_currentMusicMenu, _targetMusicMenu, _musicMenuSpeed, menuRate, gameTime) && _links.SetMusicMenu)
        _links.SetMusicMenu(_currentMusicMenu);
    if (MoveLayer(_currentMusicExit, _targetMusicExit, _musicExitSpeed, 0.1f, gameTime) && _links.SetMusicExit)
        _links.SetMusicExit(_currentMusicExit);
    if (MoveLayer(_currentMusicCredits, _targetMusicCredits, _musicCreditsSpeed, 0.1f, gameTime) &&
        _links.SetMusicCredits)
        _links.SetMusicCredits(_currentMusicCredits);
}

// ---- Starting a game -----------------------------------------------------------------------------------

void TitleScreenManager::StartGame() {
    // The slideshow is skipped only if the preference is Never and a game has been started before;
    // a first game shows it regardless.
    const bool slideshow = _links.Preferences->ReplayIntro() != ReplayIntroType::Never || !_links.State->HasStartedGame();
    // Either path runs once per start, since its own flag blocks repeated presses. Here the wipe
    // closes first, then Update loads the slideshow and requests the new game when it has ended;
    // the branch below requests it directly.
    if (slideshow && _requestedState == TitleScreenState::None) {
        _links.Intro->Reset();
        _requestedState = TitleScreenState::Introduction;
        _links.Wipe->Disappear(true);
        Play(SoundEvent::UIStartGame);
    } else if (!slideshow && !_requestNewGame) {
        _requestNewGame = true;
        if (_links.StopMusic) _links.StopMusic();
        _links.Wipe->Disappear(true);
        Play(SoundEvent::UIStartGame);
    }
}

void TitleScreenManager::AcceptDifficultyNotice() {
    _isDifficult = false;
    _links.State->SetHasReadDifficultyNotice();
    // If the save is outdated too, the second notice is shown next, and its answer starts the
    // game.
    if (!_isOutdated) StartGame();
}

// Start afresh: the old progress is kept in "0.sav.bak" (until the next fresh start) before it is wiped. When
// the copy cannot be written the progress is kept as it is: nothing is wiped that is not safe elsewhere.
void TitleScreenManager::ConfirmOutdated() {
    GameStates& state = *_links.State;
    if (state.SaveStates(false, true)) state.WipeSave();  // the notice read with it goes too
    // Runs in both cases: it writes the wiped states after a good copy, or the kept progress when
    // the copy failed.
    state.SaveStates(false, false);
    _isOutdated = false;
    StartGame();
}

// The other answer to the notice: the progress is written back unwiped, and the game starts all
// the same.
void TitleScreenManager::CancelOutdated() {
    _links.State->SaveStates(false, false);
    _isOutdated = false;
    StartGame();
}

// ---- Inputs --------------------------------------------------------------------------------------------

bool TitleScreenManager::IsPlainMenu() const { return _state == TitleScreenState::MainMenu && !IsOverlayOpen(); }

// Passes the press to the hidden sequence. InputSelect acts on a true result by dropping the
// press; the other callers ignore it.
bool TitleScreenManager::ReportHiddenInput(int input) { return _links.State->UpdatePizzaCode(input); }

void TitleScreenManager::ActOnSelectedEntry() {
    GameStates& state = *_links.State;
    switch (_selectedMenuItem) {
        case MainMenuInput::NewGame:
            // Either notice holds the start back; the answers to them call StartGame instead.
            if (state.IsOutdated() || !state.HasReadDifficultyNotice()) {
                _isOutdated = state.IsOutdated();
                _isDifficult = !state.HasReadDifficultyNotice();
                // Clears what an earlier notice left behind, so a click before the next drawing
                // cannot hit a button from then.
                _isOutdatedSelectHighlighted = _isOutdatedCancelHighlighted = false;
                Play(SoundEvent::UISelect);
            } else {
                StartGame();
            }
            break;
        case MainMenuInput::Settings:
            _inOptions = true;
            Play(SoundEvent::UISelect);
            // Above the 0.2 of a merely selected Settings entry; closing the options returns to
            // that level.
            SetMusicMenu(0.51f);
            _links.Options->Reset();
            break;
        case MainMenuInput::Credits:
            _inCredits = true;
            _links.Credits->Reset(false);
            SetMusicCredits(1.0f);
            Play(SoundEvent::UISelect);
            break;
        case MainMenuInput::Exit:
            if (_links.ExitGame) _links.ExitGame();
            break;
        case MainMenuInput::Community:
            if (_links.CommunityUrl.empty()) break;  // this build has no community link
            if (_links.ExitFullscreen) _links.ExitFullscreen();
            if (_links.OpenUrl) _links.OpenUrl(_links.CommunityUrl);
            break;
        // With nothing selected, the first confirm only picks New Game; it takes another one to
        // start.
        case MainMenuInput::None: _selectedMenuItem = MainMenuInput::NewGame; break;
    }
}

// Hands a confirm to whatever is on top: slideshow, options, credits, difficulty notice, outdated
// notice, then the plain menu. Presses during a wipe are dropped. The order of the notices has to
// match DrawPrompts, or a press would answer a notice that is not the one shown.
void TitleScreenManager::InputSelect(bool fromMouseClick) {
    if (!_links.Wipe->IsShowingScene()) return;
    if (_state == TitleScreenState::Introduction) {
        _links.Intro->Proceed();
        return;
    }
    if (_state != TitleScreenState::MainMenu) return;
    if (_inOptions) {
        // A true result means that the options are done and the title closes them.
        if (_links.Options->InputSelect(fromMouseClick)) {
            _inOptions = false;
            SetMusicMenu(0.2f);
            Play(SoundEvent::UIGoBack);
        }
    } else if (_inCredits) {
        _inCredits = false;
        SetMusicCredits(0.5f);
        Play(SoundEvent::UIGoBack);
    } else if (_isDifficult) {
        // A key confirms at once; a click counts only on the button, as recorded by the last
        // drawing.
        if (!fromMouseClick || _isOutdatedSelectHighlighted) AcceptDifficultyNotice();
    } else if (_isOutdated) {
        // A click beside both buttons leaves the notice open.
        if (!fromMouseClick || _isOutdatedSelectHighlighted) ConfirmOutdated();
        else if (_isOutdatedCancelHighlighted) CancelOutdated();
    } else if (!ReportHiddenInput(HiddenSelect)) {
        ActOnSelectedEntry();
    }
}

void TitleScreenManager::InputCancel() {
    if (!_links.Wipe->IsShowingScene()) return;
    if (_state == TitleScreenState::Introduction) {
        _links.Intro->Proceed();
        return;
    }
    if (_state != TitleScreenState::MainMenu) return;
    if (_inOptions) {
        if (_links.Options->InputCancel()) {
            _inOptions = false;
            SetMusicMenu(0.2f);
            Play(SoundEvent::UIGoBack);
        }
    } else if (_inCredits) {
        _inCredits = false;
        SetMusicCredits(0.5f);
        Play(SoundEvent::UIGoBack);
    } else if (_isDifficult) {
        // This notice has no way to decline, so cancel accepts it just as confirm does.
        AcceptDifficultyNotice();
    } else if (_isOutdated) {
        CancelOutdated();
    } else {
        ReportHiddenInput(HiddenCancel);
    }
}

// Skips ahead in the slideshow like confirm and cancel; in the menu it matters only to open
// options.
void TitleScreenManager::InputOption() {
    if (!_links.Wipe->IsShowingScene()) return;
    if (_state == TitleScreenState::Introduction) _links.Intro->Proceed();
    else if (_state == TitleScreenState::MainMenu && _inOptions) _links.Options->InputOption();
}

void TitleScreenManager::InputTabLeft() {
    if (_links.Wipe->IsShowingScene() && _state == TitleScreenState::MainMenu && _inOptions) _links.Options->InputTabLeft();
}

void TitleScreenManager::InputTabRight() {
    if (_links.Wipe->IsShowingScene() && _state == TitleScreenState::MainMenu && _inOptions)
        _links.Options->InputTabRight();
}

// Open options take the key first; under the credits or a notice it is ignored, so the selection
// behind them stays put. On the plain menu the selection moves up and wraps from New Game to Exit.
// Community lies beside the column and is left with the left key.
void TitleScreenManager::InputUp() {
    if (!_links.Wipe->IsShowingScene() || _state != TitleScreenState::MainMenu) return;
    if (_inOptions) return _links.Options->InputUp();
    if (!IsPlainMenu()) return;
    // Reported in addition to moving the selection, not instead of it.
    ReportHiddenInput(HiddenUp);
    switch (_selectedMenuItem) {
        case MainMenuInput::NewGame: _selectedMenuItem = MainMenuInput::Exit; break;
        case MainMenuInput::Settings: _selectedMenuItem = MainMenuInput::NewGame; break;
        case MainMenuInput::Credits: _selectedMenuItem = MainMenuInput::Settings; break;
        case MainMenuInput::Exit: _selectedMenuItem = MainMenuInput::Credits; break;
        case MainMenuInput::Community: break;
        case MainMenuInput::None: _selectedMenuItem = MainMenuInput::NewGame; break;
    }
}

// Mirror of InputUp: wraps from Exit to New Game, and likewise starts at New Game when nothing is
// selected.
void TitleScreenManager::InputDown() {
    if (!_links.Wipe->IsShowingScene() || _state != TitleScreenState::MainMenu) return;
    if (_inOptions) return _links.Options->InputDown();
    if (!IsPlainMenu()) return;
    ReportHiddenInput(HiddenDown);
    switch (_selectedMenuItem) {
        case MainMenuInput::NewGame: _selectedMenuItem = MainMenuInput::Settings; break;
        case MainMenuInput::Settings: _selectedMenuItem = MainMenuInput::Credits; break;
        case MainMenuInput::Credits: _selectedMenuItem = MainMenuInput::Exit; break;
        case MainMenuInput::Exit: _selectedMenuItem = MainMenuInput::NewGame; break;
        case MainMenuInput::Community: break;
        case MainMenuInput::None: _selectedMenuItem = MainMenuInput::NewGame; break;
    }
}

void TitleScreenManager::InputLeft() {
    if (!_links.Wipe->IsShowingScene() || _state != TitleScreenState::MainMenu) return;
    if (_inOptions) return _links.Options->InputLeft();
    if (!IsPlainMenu()) return;
    ReportHiddenInput(HiddenLeft);
    // Coming back from Community leads to New Game, not to the entry it was reached from, which is
    // not remembered.
    if (_selectedMenuItem == MainMenuInput::Community || _selectedMenuItem == MainMenuInput::None)
        _selectedMenuItem = MainMenuInput::NewGame;
}

void TitleScreenManager::InputRight() {
    if (!_links.Wipe->IsShowingScene() || _state != TitleScreenState::MainMenu) return;
    if (_inOptions) return _links.Options->InputRight();
    if (!IsPlainMenu()) return;
    ReportHiddenInput(HiddenRight);
    // With nothing selected the key first picks New Game; from any entry it goes to Community.
    if (_selectedMenuItem == MainMenuInput::None) _selectedMenuItem = MainMenuInput::NewGame;
    else _selectedMenuItem = MainMenuInput::Community;
}

}  // namespace qv
