// The manager of the level being played: its room grid, map-state grid, distance grid and player, the room
// being played and the one being entered, the step's gameplay input, the pause state, the open panels and
// the timers of the gameplay feedback. Update is the gameplay step: the game loop calls it once per fixed
// step while the gameplay screen is current, and everything that moves during play is advanced from there,
// in one fixed order, on one of three clocks:
//   raw     the step's seconds (the pause-menu animation only);
//   scaled  raw x the game-speed preference / 10, untouched by the hit-stop (HUD, music envelopes, panels);
//   frozen  scaled passed through the hit-stop: 0 while it stops, a fifth while it slows (gameplay).
//
// Game thread, but for the level load, which runs on a loading task: PrepareLoading (game thread, before the
// task starts) and the load clear _isInitialised before the level is touched, and the load sets it last with
// release ordering; the step and the scene drawing read it with acquire ordering and touch nothing of the level
// while it is false. What the load would hand to services the game thread drives without a lock (the store's
// presence, the achievement toasts) waits in a guarded list for the first step after the load.
//
// The work is split by concern: WorldManager.cpp (life cycle, queries, inputs), WorldStep.cpp (the step's
// stages in order), WorldStepTimers.cpp (feedback and music timers, special gauge, weather), LevelLoad.cpp (the
// level load), RoomEntry.cpp (leaving and entering rooms, boss and shop set-up), WorldBattle (a room's fight, its
// loot and the room events) and WorldMusic (the level music, the battle/calm move and the ambience).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Screens.h"
#include "input/InputReceivers.h"
#include "platform/AudioEngine.h"
#include "platform/MathTypes.h"
#include "rooms/DoorTypes.h"
#include "rooms/RoomPropTypes.h"
#include "state/Achievement.h"
#include "state/NeighbourTypes.h"
#include "state/RunState.h"
#include "state/UpgradeTypes.h"
#include "world/HubPanels.h"
#include "world/WorldSeams.h"

namespace qv {

class Freezer;
class GameStates;
class MapGenerator;
class RoomCatalog;
class IInputHandler;
class Randomizer;
class Room;
class ScreenShaker;
class TransitionManager;
class UserPreferences;
class WorldBattle;
class WorldMap;
class WorldMusic;

enum class GameplayTransitionState : int32_t { None = 0, ToNextRoom = 1, FromPreviousRoom = 2 };

// One entry of the flood that measures the distance from the player's room to the nearest fight.
struct DistanceIteration {
    int32_t X = 0, Y = 0, Distance = 0;
};

// The services of subsystems that exist, reached through their instances in the game and built locally by tests.
struct WorldServices {
    Freezer* HitStop = nullptr;
    ScreenShaker* Shaker = nullptr;
    TransitionManager* Wipe = nullptr;
    GameStates* States = nullptr;
    UserPreferences* Preferences = nullptr;
    Randomizer* Random = nullptr;
    std::function<IInputHandler*()> Device;  // the player's device, null before the first press on the title
    MapGenerator* Generator = nullptr;       // builds each level
    const RoomCatalog* Rooms = nullptr;      // checks a saved run's rooms
    std::function<void(int32_t presence)> Presence;       // the store's presence; game thread only
    std::function<void(Achievement achievement)> Unlock;  // achievements; game thread only

    static WorldServices Game();
};

class WorldManager final : public IGameplayScreen {
public:
    static constexpr float _timeBeforeRoomActivation = 0.5f;         // entering a room still to clear
    static constexpr float _timeClearedBeforeRoomActivation = 0.1f;  // entering a cleared room
    static constexpr float _pauseAnimationTime = 0.05f;
    static constexpr float _hitFeedbackFrameTime = 0.05f;
    static constexpr int _hitFeedbackFrameCount = 7;  // frames 0 to 6; the first two are not held by the hit-stop
    static constexpr float _hitFeedbackSoundAttackTime = 0.1f;
    static constexpr float _hitFeedbackSoundStayTime = 0.2f;
    static constexpr float _hitFeedbackSoundReleaseTime = 1.0f;
    static constexpr float _ambienceFadeTime = 0.5f;
    static constexpr float _musicRootTime = 3.0f;
    static constexpr float _specialPromptFrameTime = 0.05f;
    static constexpr std::array<int, 4> _specialPromptY = {-2, -1, 2, 1};  // the prompt's offset per frame
    static constexpr float _snowParticleTime = 0.08f;
    static constexpr float _bubbleParticleTime = 0.32f;
    static constexpr float _snowParticleSpeed = 16.0f;
    static constexpr float _bossUITimeLimit = 100.0f;  // the boss bar's intro clock stops growing here
    static constexpr Rectangle _pauseSeparator{1121, 65, 102, 2};
    static constexpr Color _notSelectedColor{201, 48, 56};
    static constexpr Color _selectedColor{255, 173, 59};
    static constexpr Color _highlightColor{31, 24, 51};
    static constexpr int PlayFieldWidth = 336, PlayFieldHeight = 240;
    static constexpr int HubTileset = 1, TutorialTileset = 4, SnowTileset = 2, LastTileset = 7;
    static constexpr float _timeBeforeGameplayStart = 0.3f;  // a level's first room, before the music starts
    static constexpr float _timeBeforeBossDoorDialog = 1.0f;
    static constexpr float _timeBeforeMiniBossDialog = 2.0f, _timeBeforeLevelCompleteDialog = 2.0f;
    static constexpr float _flashTime = 0.2f;
    static constexpr float _musicToBattleTransitionTime = 0.5f, _musicToChillTransitionTime = 2.0f;
    static constexpr float _greedIntroFlashTime = 3.35f;
    static constexpr int _distanceFromEnemiesMax = 6, _tutorialDistanceFromEnemiesMax = 8;
    static constexpr int _defaultSnowParticleCount = 30, _defaultBubbleParticleCount = 5;
    static constexpr Vector2 _levelStartPosition{168, 104};
    static constexpr float _teleportVerticalDoorDistance = 24, _teleportHorizontalDoorDistance = 40;

    // The game's instance over the real services and the game's seams, created on first use.
    static WorldManager& Instance();

    WorldManager(const WorldServices& services, const WorldLinks& links);
    WorldManager(const WorldManager&) = delete;
    WorldManager& operator=(const WorldManager&) = delete;
    ~WorldManager() override;

    // --- Life cycle and queries ------------------------------------------------------------------------------
    void PrepareLoading() override;  // before a level load: the enemies and their spawners go
    void Update(float gameTime, bool isGameActive) override;
    // The game loop asks these every frame, also while a level load rewrites what they read: without a
    // published level the answer is no.
    bool IsPaused() const override { return IsInitialised() && _isPaused; }
    bool InOptions() const override { return IsInitialised() && _isInOptions; }
    bool IsGameover() const override;  // the player's life is gone or the pause menu ended the run
    bool ShouldGoToNextLevel() const override { return IsInitialised() && _toNextLevel; }
    PauseOption ExitDestination() const override { return _exitDestination; }

    // Whether a level is built and playable; false while a level load runs. Any thread.
    bool IsInitialised() const { return _isInitialised.load(std::memory_order_acquire); }
    PlayerSeam* Player() const { return _player.get(); }  // null before the first level load
    Vector2 NextBossDirection() const { return _nextBossDirection; }
    ShopType CurrentSpecialShop() const { return _specialShopType; }
    // The room at the current coordinates; null without a level or on an empty (or outside) cell.
    qv::Room* Room() const;
    int CurrentRoomX() const { return _currentRoomX; }
    int CurrentRoomY() const { return _currentRoomY; }
    // The level's grids, for the run snapshot and the map; null before the first level load.
    const Grid<std::unique_ptr<qv::Room>>* Level() const { return _level ? &*_level : nullptr; }
    const Grid<MapRoomState>* MapState() const { return _map ? &*_map : nullptr; }
    Vector2 LastPlayerPosition() const { return _lastPlayerPosition; }
    bool HasFinishedBattle() const;
    bool IsInBattle() const { return _hasStartedBattle && !_hasFinishedBattle; }
    void ShouldCashIn() { _hasCashedIn = false; }  // the pending money is cashed in again by the step
    bool IsGreedBlocking() const { return _isGreedBlocking; }
    void ClearGreedBlocking() { _isGreedBlocking = false; }  // the greed encounter's talk ended
    void TouchAllSpecialTiles();  // the current room's special tiles and drops, as a landing teleport does

    // --- Input setters, called by the player's device ----------------------------------------------------------
    // A direction is stored only when both components are finite; otherwise the stored one stays.
    void MoveDirection(Vector2 value);
    void MoveAimDirection(Vector2 value);
    void AimingDirection(Vector2 value);
    void Fire(bool value) { _input.Fire = value; }
    void Jump(bool value) { _input.Jump = value; }
    void Slash(bool value) { _input.Slash = value; }
    void Dash(bool value) { _input.Dash = value; }
    void Smash(bool value) { _input.Smash = value; }
    void Special(bool value) { _input.Special = value; }
    void Map(bool value) { _input.Map = value; }
    void Back(bool value) { _input.Back = value; }
    void Option(bool value) { _input.Option = value; }
    void BlockMove(bool value) { _input.BlockMove = value; }
    void Pause(bool value) { _input.Pause = value; }
    void Select(bool value) { _input.Select = value; }
    void SelectFromMouse(bool value) { _input.SelectFromMouse = value; }
    void MouseScroll(int value) { _input.MouseScroll = value; }
    int MouseScroll() const { return _input.MouseScroll; }
    int PrevMouseScroll() const { return _input.PrevMouseScroll; }
    const GameplayInputs& Inputs() const { return _input; }

    // --- Input operations --------------------------------------------------------------------------------------
    void ClearInputs();                        // directions zero, the thirteen buttons up; the wheel stays
    void CancelGameplayInput(bool cancelMap);  // this step's gameplay action goes; pause and menu buttons stay

    // --- Weather, one particle each ----------------------------------------------------------------------------
    void SpawnSnowParticle();
    void SpawnBubbleParticle();

    // --- The gameplay screen's other members, served by the concerns that own them ----------------------------
    void Draw(SpriteBatch& spriteBatch) override;
    void DrawMenus(SpriteBatch& spriteBatch) override;
    void DrawPauseMenu(SpriteBatch& spriteBatch) override;
    void InitLevelAndLoadContent() override;  // the loading task: through the room-entry seam
    void StopSounds() override;
    void CheckSoundInstances() override;

    // --- Level load and room entry (LevelLoad.cpp, RoomEntry.cpp) -------------------------------------------
    // Starts leaving the current room through `exit` (or by teleport); ignored while a room change runs. The
    // caller sets the next room first.
    void GoToNextRoom(DoorType exit, bool fromTeleport);
    // Sets up the current room once the current coordinates name it; `entrance` None at a level start and after
    // a teleport.
    void InitRoom(DoorType entrance);
    void RevealSecretRoom(DoorType direction);  // a broken seal shows the room behind it on the map
    void InitBoss(bool nextPhase);
    void InitShop();  // the current room restocks when it is a shop

    // --- Run exits (RunExits.cpp) --------------------------------------------------------------------------
    // Ends the level for the pause menu's Restart, ReturnToHub or Exit: the player dies with no killer and the
    // game loop routes by the destination once the wipe covers the screen. Quitting to the title from a world
    // also settles the saved run: a fresh snapshot from a cleared room, one life less from an uncleared one.
    void ForceGameover(PauseOption exitDestination);
    void GoToNextLevel();  // leaves forward; the run's last level ends the run instead
    void GoToEnding();     // leaves forward into the ending's wipe
    bool IsShowingUI() const;  // any panel is open
    int SelectedUpgrade() const { return _selectedUpgrade; }  // the upgrade pop-up's choice
    void SetSelectedUpgrade(int upgrade) { _selectedUpgrade = upgrade; }

    // --- Hub, characters, terminal and messages (WorldInteractions.cpp) ---------------------------------------
    void OpenRootsUI();                    // the roots' portal: the panel that sets up the next run
    void ShowEndMessage(bool trueEnding);  // the run's last world is over; ignored while a message shows
    bool IsShopEmpty() const;              // the current room is a plain shop with every offer taken
    void InitHubBells();                   // the current hub room's bells follow the owned skills

    // --- Upgrade offers (UpgradeOffers.cpp) ------------------------------------------------------------------
    void ActivateUpgrade();          // the altar woke up: the offers are drawn
    void PopUpgradeUI(bool reroll);  // the choice opens (or shows new offers) with a random offer highlighted
    void AcquireUpgrade();           // the highlighted offer is taken and the choice closes
    std::span<const UpgradeType> AvailableUpgrades() const { return _availableUpgrades; }
    bool IsShowingUpgrades() const { return _showingUpgrades; }

    // --- Battle, loot and room events (WorldBattle) -----------------------------------------------------------
    void StartBattle();
    void EndBattle();  // every step without enemies: the first call ends the fight, later ones check the cash-in
    bool CanUnlockDoor() const;  // no drone comment is pending
    void SetItemSpawnPosition(Vector2 position, Vector2 direction);
    void DropItems(Vector2 direction);
    bool CanFitDrop(Vector2 position) const;
    void SpawnHelpItems();
    void Flash(bool dark);

    // --- The map: reveals, teleport and closing (WorldMap) ----------------------------------------------------
    void HideMap();            // closes the full map and cancels a pending teleport
    bool CanTeleport() const;  // the cursor's room may be travelled to now
    void RevealFullMap();
    void RevealBossMap();
    void RevealRandomMap();
    float Revealed() const;  // share of the map's rooms shown or visited; 0 without a level

    // --- Music and ambience (WorldMusic) ---------------------------------------------------------------------
    void StartMusic();
    // The running calm/battle blend moves on by that time; false when none runs (the music-style option then
    // sets the music itself).
    bool UpdateMusicTransition(float nonFreezedGameTime);
    void SetAmbience(bool force);
    int ComputeDistanceFromEnemies();  // door steps to the nearest room still holding enemies

    // --- A hit on the player, as the world shows it (RunExits.cpp) --------------------------------------------
    void HitSoundFeedback();                          // the music's hit envelope starts
    void HitFeedback(Vector2 position, bool shield);  // the hit sprite at the player
    void BlinkBackground(BackgroundBlinkType blink);  // the current room's background

private:
    friend struct WorldManagerProbe;  // tests set up a level and read the step's state
    friend class SceneDrawing;        // reads the level, the panels and the feedback timers to draw them
    friend class PauseMenu;           // the pause state is the world manager's; the menu runs and draws it
    friend class WorldBattle;         // the fight's flags, the loot launcher and the feedback fields
    friend class WorldMusic;          // the music's flags, timers and the distance flood
    friend class WorldMap;            // the map grid, the cursor, the map panel's flags and latches
    class OwnRoomEntry;
    class OwnInteractions;
    class OwnUpgradeOffers;

    // The level load, in its order (LevelLoad.cpp).
    void LoadLevel();
    void DropInvalidSnapshot();
    std::string SnapshotProblem(int tileset) const;
    void CreateLevelPlayer(bool resumed);
    void SurveyRooms(int tileset, int& roomCount);
    void FindStartRoomFallback();
    void RestoreSnapshot(int tileset);
    void ResetLevelState();
    void OnGameThread(std::function<void()> work);
    void RunGameThreadWork();

    // Room entry, split at its steps (RoomEntry.cpp).
    void SurveyMap(bool& allShownVisited, bool& allNormalVisited);
    void PointCompass();
    void WakeHubNPC();
    DoorType RevealNeighbours();
    bool IsQuietRoom(const qv::Room& room) const;
    void StartRoomMusicAndBattle(qv::Room& room, DoorType entrance);
    void Unlock(Achievement achievement);

    // The step's stages, in order (WorldStep.cpp).
    void GatherInputs(IInputHandler* device, bool isGameActive);
    void TakeDeviceInputs(const GameplayInputs& written);
    void ReleaseLatchedButtons(IInputHandler& device);
    void PauseAutomatically(IInputHandler* device, bool isGameActive);
    void TogglePause();
    void AnimatePauseMenu(float rawTime);
    float ScaledTime(float rawTime) const;
    void UpdatePanelsAndInteractions();
    void ApplyTutorialGates();
    void UpdateConversationInput(bool actionInput);  // WorldConversation.cpp
    void UpdatePlayerAndEnemies(IInputHandler* device, qv::Room& room, bool isRoomCleared, float frozenTime,
                                float scaledTime);
    void FilterPlayerInputs(IInputHandler* device, const qv::Room& room);
    void UpdateDroneDelays(float frozenTime);
    void UpdateBossRoomTimers(const qv::Room& room, bool isRoomCleared, float frozenTime);
    void UpdateFusionCore(bool isRoomCleared, float frozenTime);
    void UpdateHudAndPanels(float frozenTime, float scaledTime);
    bool IsSceneHeld() const;
    void UpdateBulletsWeatherParticlesCoins(qv::Room& room, float frozenTime);
    void CheckRoomExits(const qv::Room& room, bool isRoomCleared);
    void CashIn();
    void SwapRoom();
    void ActivateRoom(float frozenTime);
    bool HasRoomAt(int x, int y) const;

    // Hub, characters, terminal and messages (WorldInteractions.cpp).
    void AdoptOwnInteractions();  // the constructor's: the world manager's own
    void UpdateMessageInput();
    void UpdateHubInteractions();
    void UpdateRoomInteractions();
    void UpdateSkillPanel(const PanelInputs& inputs);
    void UpdateRootsPanel(const PanelInputs& inputs);
    void UpdateTerminal(const PanelInputs& inputs);
    void UseRoomObject();
    void LeaveHub();
    PanelInputs CurrentPanelInputs() const;
    bool HubActionPress() const;
    bool WorldActionPress() const;
    bool BackPress() const;
    bool IsGiftUnderPlayer() const;
    void PopMessage(MessageUIType type);

    // Upgrade offers (UpgradeOffers.cpp).
    void AdoptOwnUpgradeOffers();
    void UpdateUpgradeInput();
    void RequestReroll(bool option, bool select);
    int OfferCount() const;

    // Feedback and music timers, the special gauge and the weather (WorldStepTimers.cpp).
    void UpdateHitSprite(float frozenTime, float scaledTime);
    void UpdateHitEnvelope(float scaledTime);
    void UpdateAmbienceFade(float scaledTime);
    void UpdateRootMusicFade(float scaledTime);
    void UpdateSpecialPrompt(float scaledTime);
    void RechargeSpecialGauge(float frozenTime);
    void UpdateWeather(const qv::Room& room, float frozenTime);

    WorldServices _services;
    WorldLinks _links;

    // Level and rooms.
    std::optional<Grid<std::unique_ptr<qv::Room>>> _level;  // [x, y]; empty cells hold no room
    std::optional<Grid<MapRoomState>> _map;
    std::optional<Grid<int32_t>> _enemiesDistance;
    std::unique_ptr<PlayerSeam> _player;
    int _currentRoomX = 0, _currentRoomY = 0;
    int _nextRoomX = 0, _nextRoomY = 0;
    DoorType _lastExit = DoorType::None;
    GameplayTransitionState _gameplayTransitionState = GameplayTransitionState::None;
    float _playerDistanceFromDoor = 0;
    float _currentTimeBeforeRoomActivation = 0;
    bool _fromTeleportation = false;
    Vector2 _lastPlayerPosition;
    std::atomic<bool> _isInitialised{false};
    bool _inLevelLoad = false;  // the loading task's own: room entry runs inside the load
    int _maxDistanceIteration = 0;
    std::vector<DistanceIteration> _distanceIterationStack;
    std::unique_ptr<OwnRoomEntry> _ownEntry;
    std::unique_ptr<WorldBattle> _ownBattle;
    std::unique_ptr<WorldMusic> _ownMusic;
    std::unique_ptr<RoomInteractionsSeam> _ownInteractions;
    std::unique_ptr<UpgradeOffersSeam> _ownUpgradeOffers;
    float _panelTime = 0;  // this step's frozen time, for the hub's panels
    std::unique_ptr<WorldMap> _ownMap;  // reveals and queries always; the map seam too when none is given
    std::mutex _gameThreadWorkLock;
    std::vector<std::function<void()>> _gameThreadWork;  // guarded by _gameThreadWorkLock

    // Battle state.
    bool _hasStartedBattle = false, _hasFinishedBattle = false, _hasCashedIn = false;
    int _totalMiniBoss = 0, _beatenMiniBoss = 0;
    bool _isGreedBlocking = false;
    float _currentGreedIntroFlashTime = 0;
    float _bossUITime = 0, _bossMusicTime = 0;
    SoundEvent _bossMusic = SoundEvent::None;

    // The step's input, written by the device through the setters: `_moveDirectionInput` is
    // _input.MoveDirection, `_fireInput` is _input.Fire, `_mouseScroll` is _input.MouseScroll, and so on.
    GameplayInputs _input;

    // Latches and previous-step copies.
    bool _mustReleaseBackButton = false, _mustReleaseSelectButton = false, _mustReleaseOptionButton = false;
    bool _mustReleaseAction = false, _mustReleaseMap = false;
    bool _previousPauseInput = false, _previousBackInput = false, _previousActionInput = false;
    bool _previousMapInput = false, _prevMapSelectInput = false, _previousConnectedGamepad = false;
    bool _prevMessageSelect = false, _prevMessageBack = false;
    bool _prevUpgradeLeft = false, _prevUpgradeRight = false, _prevUpgradeSelect = false, _prevUpgradeOption = false;
    bool _prevMapUp = false, _prevMapDown = false, _prevMapLeft = false, _prevMapRight = false;

    // Pause.
    bool _isPaused = false, _isInOptions = false, _isConfirming = false, _confirmationSelection = false;
    PauseOption _selectedPauseOption = PauseOption::Resume, _previousSelectedPauseOption = PauseOption::Resume;
    float _currentPauseAnimationTime = 0;
    int _currentPauseAnimationFrame = 0;
    PauseOption _exitDestination = PauseOption::Resume;
    bool _toNextLevel = false;

    // Panels.
    bool _showingUpgrades = false, _showingMessage = false, _showingMap = false;
    bool _showingSkills = false, _showingRoots = false, _showingLogs = false;
    std::vector<UpgradeType> _availableUpgrades;
    int _selectedUpgrade = 0;
    EventInstance _upgradeIdleSound, _upgradeMenuSound;
    int _mapSelectedX = 0, _mapSelectedY = 0;
    bool _shouldTeleport = false;

    // Feedback and music timers.
    int _currentHitFeedbackFrame = -1;  // -1: no hit sprite
    float _currentHitFeedbackFrameTime = 0;
    Vector2 _hitFeedbackPosition;
    bool _hitFeedbackIsShield = false;
    float _currentHitFeebackSoundTime = 0;
    float _currentMusicGetHitValue = 0;
    float _currentFlashTime = 0;
    bool _flashToDark = false;
    bool _hasMusicStarted = false;
    float _musicTransition = 0;  // 0 calm to 1 battle, as last sent
    float _currentMusicToBattleTransitionTime = 0, _currentMusicToChillTransitionTime = 0;
    int _distanceFromEnemies = 0;
    float _currentAmbienceFadeTime = 0, _targetAmbience = 0, _previousAmbience = 0;
    float _currentMusicRootTime = 0;
    bool _musicRootUp = false;
    float _currentSpecialPromptFrameTime = 0;
    int _currentSpecialPromptFrame = 0;
    float _currentTimeBeforeMiniBossDialog = 0, _currentTimeBeforeBossDoorDialog = 0;
    float _currentTimeBeforeLevelCompleteDialog = 0;
    float _currentFusionCoreTime = 0, _currentSnowParticleTime = 0, _currentBubbleParticleTime = 0;

    // Fields of the level load, the battle, the music and the pause menu.
    Vector2 _nextBossDirection;
    ShopType _specialShopType = ShopType::Normal;
    int _hpDiff = 0;
    Vector2 _itemSpawnPosition, _itemSpawnDirection;
    Point _prevMousePosition;
};

}  // namespace qv
