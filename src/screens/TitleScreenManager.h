// The title screen: the press-a-key screen (once per process; the first press picks the player's device and
// reads the save and the key maps), the main menu with its animated scene, the two prompts that may stand
// between New Game and a run (the outdated save, the difficulty notice), the options screen and the credits
// over the menu, the opening slideshow before the first level, and the three layers of the menu music.
// Game thread, except the constructor and Load (the game's initial loading task) and the slideshow's
// loading task, which shares only the stored failure with the game thread.
#pragma once

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/Screens.h"
#include "audio/SoundEvent.h"
#include "input/InputReceivers.h"
#include "platform/MathTypes.h"

namespace qv {

class BMFont;
class GameStates;
class InputManager;
class Localization;
class ISlideshow;
class ICreditsRoll;
class ITitleOptions;
class Texture2D;
class TransitionManager;
class UIManager;
class UserPreferences;

// What the title calls. Game() wires the running game; tests pass their own.
struct TitleLinks {
    TransitionManager* Wipe = nullptr;
    GameStates* State = nullptr;
    UserPreferences* Preferences = nullptr;
    InputManager* Input = nullptr;
    const UIManager* UI = nullptr;
    const Localization* Strings = nullptr;
    ISlideshow* Intro = nullptr;
    ICreditsRoll* Credits = nullptr;
    ITitleOptions* Options = nullptr;
    std::function<void(SoundEvent)> Play;
    std::function<void()> StopMusic;  // lets the current music fade out
    std::function<void(float)> SetMusicMenu, SetMusicExit, SetMusicCredits;
    std::function<void()> SetPresenceInMainMenu;
    std::function<bool(std::string_view)> OpenUrl;
    std::function<void()> ExitFullscreen;  // asks the game to leave full screen at its next step
    std::function<void()> ExitGame;        // asks the game to end at its next step
    std::function<void()> LoadTextures;    // the title's pictures
    std::function<const BMFont*()> Font;
    std::function<const Texture2D*(int id)> CommonTexture;
    std::function<float()> NextFloat;       // [0, 1]
    // Runs the slideshow's loading task; the default is a thread of the title's own.
    std::function<void(std::function<void()>)> RunLoadingTask;
    std::string CommunityUrl;  // empty: the community entry does nothing

    static TitleLinks Game();
};

class TitleScreenManager final : public ITitleScreen, public IMenuInputReceiver {
public:
    enum class TitleScreenState : int32_t { Engagement = 0, MainMenu, Introduction, None };
    enum class MainMenuInput : int32_t { NewGame = 0, Settings, Credits, Exit, Community, None };

    static constexpr int _textureId = 2;
    static constexpr float _engagementTickTime = 0.5f;
    static constexpr float _vaskiaFrameTime = 0.1f;
    static constexpr float _droneFrameTime = 0.1f;
    static constexpr float _spaceFrameTime = 0.1f;
    static constexpr int _spacePerLine = 8;
    static constexpr float _laserFrameTime = 0.04f;
    static constexpr float _rockAmplitudeSpeed = 1.5707964f;
    static constexpr float _entryAnimationTime = 0.05f;
    static constexpr Color _engagementShadowColor{38, 79, 110, 255};
    static constexpr Color _highlightColor{31, 24, 51, 255};
    static constexpr Color _selectedColor{255, 173, 59, 255};
    static constexpr Color _socialColor{35, 109, 122, 255};

    static TitleScreenManager& Instance();
    explicit TitleScreenManager(TitleLinks links);
    // Replaces the runner of the slideshow's loading task (TitleLinks::RunLoadingTask): a stepped run waits for it.
    void SetLoadingRunner(std::function<void(std::function<void()>)> run) { _links.RunLoadingTask = std::move(run); }
    ~TitleScreenManager() override;

    // ITitleScreen
    void Load() override;
    void Update(float gameTime, bool isGameActive) override;
    void Draw(SpriteBatch& spriteBatch) override;
    bool ResquestNewGame() const override { return _requestNewGame; }
    bool InOptions() const override { return _inOptions; }
    void Reset() override;
    // Back to the state the title is built with: the press-a-key screen first, its clocks, animations and music
    // layers at their start. A return to the title (Reset) never comes back here; a process that plays one new
    // game after another with this same title (the stepped runs) does.
    void Restart();

    // IMenuInputReceiver
    void InputSelect(bool fromMouseClick) override;
    void InputCancel() override;
    void InputOption() override;
    void InputTabLeft() override;
    void InputTabRight() override;
    void InputUp() override;
    void InputDown() override;
    void InputLeft() override;
    void InputRight() override;

    // Read by tests and by the drawing.
    TitleScreenState State() const { return _state; }
    TitleScreenState RequestedState() const { return _requestedState; }
    MainMenuInput SelectedMenuItem() const { return _selectedMenuItem; }
    bool InCredits() const { return _inCredits; }
    bool IsOutdatedOpen() const { return _isOutdated; }
    bool IsDifficultOpen() const { return _isDifficult; }
    float MusicMenu() const { return _currentMusicMenu; }
    float MusicExit() const { return _currentMusicExit; }
    float MusicCredits() const { return _currentMusicCredits; }
    bool EngagementTick() const { return _currentEngagementTick; }

    void DrawMenuEntry(SpriteBatch& spriteBatch, const Texture2D* texture, int y, int x, MainMenuInput entry,
                       Color baseColor, std::optional<Point> mousePosition);

    // The pictures, in common texture 2.
    static const std::array<Rectangle, 7> _engagementRectangles;
    static const std::array<Rectangle, 4> _mainMenuRectangles;
    static const std::array<Rectangle, 8> _vaskiaRectangles;
    static const std::array<Rectangle, 8> _droneRectangles;
    static const std::array<Rectangle, 17> _spaceRectangles;
    static const Rectangle _quillvaneRectangle;
    static const std::array<Rectangle, 16> _laserRectangles;
    static const std::array<Rectangle, 13> _rockRectangles;
    static const std::array<Point, 13> _rockPositions;
    static const std::array<float, 13> _rockOffsets;
    static const std::array<std::array<Rectangle, 3>, 2> _menuRectangles;

private:
    void StartGame();
    void SetMusicMenu(float target);
    void SetMusicExit(float target);
    void SetMusicCredits(float target);
    void UpdateMusicTransition(float gameTime);
    void UpdateEngagement(float gameTime);
    void UpdateMainMenu(float gameTime);
    void StartSlideshowLoading();
    void RaiseLoadingFailure();
    void ClearLoadingFailure();
    bool IsPlainMenu() const;
    bool IsOverlayOpen() const { return _inOptions || _inCredits || _isOutdated || _isDifficult; }
    bool ReportHiddenInput(int input);
    void AcceptDifficultyNotice();
    void ConfirmOutdated();
    void CancelOutdated();
    void Play(SoundEvent evt) const;
    void ActOnSelectedEntry();

    void DrawEngagement(SpriteBatch& spriteBatch, const Texture2D* texture);
    void DrawMainMenu(SpriteBatch& spriteBatch, const Texture2D* texture);
    void DrawCommunityLink(SpriteBatch& spriteBatch, const Texture2D* texture, std::optional<Point> mousePosition);
    void DrawPrompts(SpriteBatch& spriteBatch, const Texture2D* texture);
    void DrawPicture(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle source, Point position,
                     Color color = Color::White()) const;
    void DrawBox(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle box, Color color) const;

    TitleLinks _links;
    // The slideshow's loading task writes the failure once; the game thread clears it before the task starts.
    std::mutex _threadingLock;
    std::exception_ptr _threadingExpcetion;
    std::atomic<bool> _hasThreadingException{false};
    std::thread _loadingThread;

    TitleScreenState _state = TitleScreenState::Engagement;
    TitleScreenState _requestedState = TitleScreenState::None;
    bool _requestNewGame = false;
    MainMenuInput _selectedMenuItem = MainMenuInput::NewGame;
    MainMenuInput _previousSelectedMenuItem = MainMenuInput::NewGame;
    std::optional<Point> _previousMousePosition;
    float _currentEngagementTickTime = 0;
    bool _currentEngagementTick = false;
    float _currentVaskiaFrameTime = 0;
    int _currentVaskiaFrame = 0;
    float _currentDroneFrameTime = 0;
    int _currentDroneFrame = 0;
    float _currentSpaceFrameTime = 0;
    int _currentSpaceFrame = 0;
    float _currentLaserFrameTime = 0;
    int _currentLaserFrame = 0;
    std::array<float, 13> _currentRockAmplitudes{};
    float _currentEntryAnimationTime = 0;
    int _currentEntryAnimationFrame = 1;
    bool _inOptions = false;
    bool _inCredits = false;
    bool _isOutdated = false;
    bool _isOutdatedSelectHighlighted = false;
    bool _isOutdatedCancelHighlighted = false;
    bool _isDifficult = false;
    float _currentMusicMenu = 0, _targetMusicMenu = 0, _musicMenuSpeed = 0;
    float _currentMusicExit = 0, _targetMusicExit = 0, _musicExitSpeed = 0;
    float _currentMusicCredits = 0, _targetMusicCredits = 0, _musicCreditsSpeed = 0;
};

}  // namespace qv
