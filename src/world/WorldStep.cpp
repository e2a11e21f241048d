// The gameplay step. Its stages run in one fixed order and several return early; which clock each consumer
// gets is part of the behaviour (see WorldManager.h). Stage numbers in the comments follow that order.
#include <algorithm>

#include "app/Freezer.h"
#include "app/ScreenShaker.h"
#include "app/TransitionManager.h"
#include "input/IInputHandler.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

DoorType Opposite(DoorType side) {
    switch (side) {
        case DoorType::West: return DoorType::East;
        case DoorType::East: return DoorType::West;
        case DoorType::North: return DoorType::South;
        case DoorType::South: return DoorType::North;
        default: return DoorType::None;
    }
}

}  // namespace

void WorldManager::Update(float gameTime, bool isGameActive) {
    // 1. Nothing runs before a level is published, nor without the room and player it must hold.
    if (!IsInitialised()) return;
    RunGameThreadWork();  // what the level load left for the game thread
    if (!_player || !Room()) return;

    IInputHandler* device = _services.Device ? _services.Device() : nullptr;
    GatherInputs(device, isGameActive);         // 2
    PauseAutomatically(device, isGameActive);   // 3, 4
    if (IsGameover() || ShouldGoToNextLevel()) {  // 5
        CancelGameplayInput(true);
        _input.Select = _input.Option = _input.Back = _input.Pause = false;
    }
    TogglePause();                       // 6
    _previousPauseInput = _input.Pause;  // 7
    if (_isPaused) AnimatePauseMenu(gameTime);  // 8
    const float scaledTime = ScaledTime(gameTime);  // 9
    _services.States->UpdateTime(scaledTime, _isPaused);
    if (_isPaused) return;  // 10

    const float frozenTime = _services.HitStop->Update(scaledTime);  // 11
    _services.Shaker->Update(frozenTime);
    const int tileset = _services.States->Tileset();
    if (tileset == TutorialTileset && !IsGameover()) _links.Tutorial->Update(frozenTime);  // 12
    UpdateHitSprite(frozenTime, scaledTime);          // 13
    UpdateHitEnvelope(scaledTime);                    // 14
    _links.Music->UpdateMusicTransition(scaledTime);  // 15
    UpdateAmbienceFade(scaledTime);                   // 16
    if (tileset == HubTileset) UpdateRootMusicFade(scaledTime);  // 17
    if (_currentFlashTime > 0) _currentFlashTime -= scaledTime;  // 18
    _panelTime = frozenTime;
    UpdatePanelsAndInteractions();                     // 19 to 26
    if (tileset == TutorialTileset) ApplyTutorialGates();  // 27

    qv::Room& room = *Room();
    const bool isRoomCleared = _links.Rooms.IsRoomCleared->IsRoomCleared(room);  // 28
    UpdatePlayerAndEnemies(device, room, isRoomCleared, frozenTime, scaledTime);  // 29
    const bool isSpecialRoom = room.Type() == RoomType::Shop || room.Type() == RoomType::Upgrade;
    _links.Combo->Update(frozenTime, scaledTime, isRoomCleared, isSpecialRoom);  // 30
    UpdateHudAndPanels(frozenTime, scaledTime);                                   // 31
    UpdateBulletsWeatherParticlesCoins(room, frozenTime);                          // 32
    if (!_player->IsInvulnerable()) _links.Bullets->EnemiesPool().CheckHit(*_player);  // 33
    if (!IsSceneHeld()) {  // 34
        _links.Rooms.Update->Update(room, frozenTime, scaledTime, _totalMiniBoss, _beatenMiniBoss);
    }
    _links.Distance->Update(room.Collisions(), _player->Position());
    _links.Dialog->Update(frozenTime);
    CheckRoomExits(room, isRoomCleared);  // 35
    CashIn();                             // 36
    _links.RoomTransition->Update(frozenTime);  // 37
    if (_gameplayTransitionState == GameplayTransitionState::ToNextRoom && _links.RoomTransition->IsHidingScene()) {
        SwapRoom();  // 38
    } else if (_gameplayTransitionState == GameplayTransitionState::FromPreviousRoom) {
        ActivateRoom(frozenTime);  // 39
    }
}

// --- 2 to 10: input, pause and clocks ------------------------------------------------------------------------

void WorldManager::GatherInputs(IInputHandler* device, bool isGameActive) {
    if (!device) return;  // no device yet: the inputs are neither gathered nor cleared
    ClearInputs();
    GameplayInputs written = _input;
    if (!_isPaused) {
        device->HandleIngameInputs(_player->Position(), isGameActive, InputHandlerTypes::GamePad, written);
        TakeDeviceInputs(written);
        ReleaseLatchedButtons(*device);
    } else {
        device->HandlePauseInputs(isGameActive, _links.PauseMenu->Inputs(), written);
        TakeDeviceInputs(written);
    }
}

// Through the setters, so that a direction that is not finite never reaches the step.
void WorldManager::TakeDeviceInputs(const GameplayInputs& written) {
    MoveDirection(written.MoveDirection);
    MoveAimDirection(written.MoveAimDirection);
    AimingDirection(written.AimingDirection);
    Fire(written.Fire);
    Jump(written.Jump);
    Slash(written.Slash);
    Dash(written.Dash);
    Smash(written.Smash);
    Special(written.Special);
    Map(written.Map);
    Back(written.Back);
    Option(written.Option);
    BlockMove(written.BlockMove);
    Pause(written.Pause);
    Select(written.Select);
    SelectFromMouse(written.SelectFromMouse);
    MouseScroll(written.MouseScroll);
}

// A press a panel consumed keeps its button out of gameplay until it is let go: while held, the device lowers
// whatever gameplay action shares that physical button.
void WorldManager::ReleaseLatchedButtons(IInputHandler& device) {
    auto release = [&](bool& latch, bool pressed, void (IInputHandler::*cancel)(GameplayInputs&)) {
        if (!latch) return;
        if (!pressed) latch = false;
        else (device.*cancel)(_input);
    };
    release(_mustReleaseBackButton, _input.Back, &IInputHandler::CancelBackGameplay);
    release(_mustReleaseSelectButton, _input.Select, &IInputHandler::CancelSelectGameplay);
    release(_mustReleaseOptionButton, _input.Option, &IInputHandler::CancelOptionGameplay);
}

void WorldManager::PauseAutomatically(IInputHandler* device, bool isGameActive) {
    if (!device) return;
    auto requestPause = [&] {
        _input.Pause = true;
        _previousPauseInput = false;  // reads as a fresh press
    };
    // 3. A window that loses focus: only a mouse-and-keyboard player has left the game for another window.
    if (!_isPaused && !isGameActive && !IsGameover() && device->HandlerPriority() == InputHandlerTypes::MouseKeyboard)
        requestPause();
    // 4. The priority gamepad was unplugged since the last step.
    const bool connected = device->IsPriorityGamepadConnected();
    if (!connected && _previousConnectedGamepad && !_isPaused && !IsGameover()) requestPause();
    _previousConnectedGamepad = connected;
}

void WorldManager::TogglePause() {
    if (!_input.Pause || _previousPauseInput || _mustReleaseBackButton) return;
    if (IsGameover() || ShouldGoToNextLevel()) return;
    // The back button closes these panels instead of pausing.
    const bool panelTakesBack = _showingSkills || _showingLogs || _showingRoots || _showingMessage;
    if (_input.Back && panelTakesBack) return;

    _isPaused = !_isPaused;
    _isConfirming = false;
    _isInOptions = false;
    if (!_isPaused) {
        _links.Sound->Play(SoundEvent::UIUnpause);
        _player->ResumeSounds();
    } else {
        _links.Sound->Play(SoundEvent::UIPause);
        _selectedPauseOption = PauseOption::Resume;
        _player->PauseSounds();
        _currentPauseAnimationTime = 0;
        _currentPauseAnimationFrame = 1;
    }
}

// Frames 1, 2, 3 after each change of selection, then rest on frame 0.
void WorldManager::AnimatePauseMenu(float rawTime) {
    if (_selectedPauseOption != _previousSelectedPauseOption) {
        _links.Sound->Play(SoundEvent::UIScroll);
        _currentPauseAnimationTime = 0;
        _currentPauseAnimationFrame = 1;
    }
    _previousSelectedPauseOption = _selectedPauseOption;
    if (_currentPauseAnimationFrame == 0) return;
    _currentPauseAnimationTime += rawTime;
    if (_currentPauseAnimationTime >= _pauseAnimationTime) {
        _currentPauseAnimationTime -= _pauseAnimationTime;
        if (++_currentPauseAnimationFrame > 3) _currentPauseAnimationFrame = 0;
    }
}

// Single precision on purpose: the speed as a float, divided by 10, times the step.
float WorldManager::ScaledTime(float rawTime) const {
    const int speed = _services.Preferences->GameSpeed();
    if (speed == 10) return rawTime;
    return float(speed) / 10.0f * rawTime;
}

// --- 19 to 27: panels, interactions, map and latches ---------------------------------------------------------

void WorldManager::UpdatePanelsAndInteractions() {
    if (_showingUpgrades) _links.Upgrades->UpdateUpgradeInput();    // 19
    if (_showingMessage) _links.Interactions->UpdateMessageInput();  // 20

    // 21. The action and map buttons as the device reported them, before this step's panels cancel them: a
    // latch is released only when the button is really let go.
    const bool actionInput = _input.Slash;
    const bool mapInput = _input.Map;
    const bool mapWasOpen = _showingMap;
    if (!_links.Map->CloseMapBySelect()) {
        if (_services.States->Tileset() == HubTileset) {
            _links.Interactions->UpdateHubInteractions();  // 22
        } else {
            _links.Map->UpdateMapButton();  // 23
            _links.Interactions->UpdateRoomInteractions();
        }
    }

    _input.PrevMouseScroll = _input.MouseScroll;  // 24
    if (_mustReleaseMap && !mapInput) _mustReleaseMap = false;
    if (_mustReleaseAction && !actionInput) _mustReleaseAction = false;
    if (_shouldTeleport) _showingMap = true;  // the map shows the teleport it started

    _links.Map->UpdateMapCursor(mapWasOpen);  // 25
    UpdateConversationInput(actionInput);

    _previousActionInput = actionInput;  // 26
    _previousMapInput = mapInput;
    _previousBackInput = _input.Back;
    _prevMapSelectInput = _input.Select;
}

void WorldManager::ApplyTutorialGates() {
    const TutorialManagerSeam& tutorial = *_links.Tutorial;
    if (!tutorial.CanSlash()) _input.Slash = false;
    if (!tutorial.CanDash()) _input.Dash = false;
    if (!tutorial.CanSmash()) _input.Smash = false;
}

// --- 29: the player and the enemies --------------------------------------------------------------------------

void WorldManager::UpdatePlayerAndEnemies(IInputHandler* device, qv::Room& room, bool isRoomCleared,
                                          float frozenTime, float scaledTime) {
    // During a room change or a teleport the player and its timers stand still and the enemies get no time.
    if (_gameplayTransitionState != GameplayTransitionState::None || _links.RoomTransition->Teleporting()) {
        if (!_isGreedBlocking) _links.Enemies->Update(0, room, *_player);
        return;
    }
    FilterPlayerInputs(device, room);  // 29.1 to 29.3
    if (!IsGameover() && !ShouldGoToNextLevel()) {  // 29.4
        const GameplayInputs& in = _input;
        _player->Update(frozenTime, scaledTime, in.MoveDirection, in.MoveAimDirection, in.AimingDirection, in.Fire,
                        in.Jump, in.Slash, in.Smash, in.Dash, in.BlockMove, in.Special, room);
        UpdateDroneDelays(frozenTime);
    }
    if (_player->IsSpecialAttacking()) UpdateSpecialPrompt(scaledTime);  // 29.5
    UpdateBossRoomTimers(room, isRoomCleared, frozenTime);              // 29.6
    UpdateFusionCore(isRoomCleared, frozenTime);                        // 29.7
    GameStates& states = *_services.States;                             // 29.8
    if (states.HasSuperFury() && !_player->IsSpecialAttacking() && states.Tileset() != TutorialTileset &&
        (!isRoomCleared || states.HasEmpowerment()))
        RechargeSpecialGauge(frozenTime);
    if (frozenTime != 0 && !_services.Wipe->IsPartlyHidingScreen() && !_isGreedBlocking)  // 29.9
        _links.Enemies->Update(frozenTime, room, *_player);
}

void WorldManager::FilterPlayerInputs(IInputHandler* device, const qv::Room& room) {
    const int tileset = _services.States->Tileset();
    const bool hub = tileset == HubTileset;
    const bool tutorial = tileset == TutorialTileset;
    if (hub || (tutorial && !_links.Tutorial->CanDisplayWeapon())) {  // no gun
        _input.AimingDirection = Vector2::Zero();
        _input.Fire = false;
        if (hub && room.Id() != 0) _input.Jump = _input.Slash = _input.Dash = _input.Smash = false;
    }
    if (_services.Preferences->RightStick() == RightStickType::Disabled && device &&
        device->HandlerPriority() == InputHandlerTypes::GamePad)
        _input.AimingDirection = Vector2::Zero();
    if (tutorial && !_links.Tutorial->CanMove()) {
        _input.MoveDirection = _input.MoveAimDirection = Vector2::Zero();
        _input.Jump = false;
    }
}

void WorldManager::UpdateDroneDelays(float frozenTime) {
    struct Delay {
        float& Time;
        DialogConversation Conversation;
        void (GameStates::*Record)();
    };
    const Delay delays[] = {
        {_currentTimeBeforeMiniBossDialog, DialogConversation::TutorialMiniBoss, &GameStates::SetHasBeatMiniBoss},
        {_currentTimeBeforeBossDoorDialog, DialogConversation::TutorialBossDoor, &GameStates::SetHasReachedBossDoor},
        {_currentTimeBeforeLevelCompleteDialog, DialogConversation::TutorialLevelComplete,
         &GameStates::SetHasClearedALevel},
    };
    for (const Delay& delay : delays) {
        if (delay.Time <= 0) continue;
        delay.Time -= frozenTime;
        if (delay.Time > 0) continue;
        _links.Dialog->TalkToDrone(delay.Conversation);
        (_services.States->*delay.Record)();
    }
}

void WorldManager::UpdateBossRoomTimers(const qv::Room& room, bool isRoomCleared, float frozenTime) {
    if (room.Type() != RoomType::Boss || isRoomCleared || _isGreedBlocking) return;
    if (_bossUITime < _bossUITimeLimit) _bossUITime += frozenTime;
    if (_bossMusicTime > 0) {
        _bossMusicTime -= frozenTime;
        if (_bossMusicTime <= 0) _links.Sound->Play(_bossMusic);
    }
    if (_currentGreedIntroFlashTime > 0) {
        _currentGreedIntroFlashTime -= frozenTime;
        if (_currentGreedIntroFlashTime <= 0) _links.Battle->Flash(false);
    }
}

// --- 31 to 39: HUD, bullets and particles, room, exits, cash-in and the room change -----------------------------

void WorldManager::UpdateHudAndPanels(float frozenTime, float scaledTime) {
    UIManagerSeam& ui = *_links.UI;
    ui.UpdateIngameUI(scaledTime);
    if (_showingUpgrades) ui.UpdateUpgradeUI(scaledTime, _availableUpgrades);
    if (_showingMessage || ui.IsMessageUIFadingOut()) ui.UpdateMessageUI(frozenTime);
}

// Bullets and the room stop while the special attack plays or the screen wipe covers the scene.
bool WorldManager::IsSceneHeld() const {
    return _player->IsSpecialAttacking() || _services.Wipe->IsPartlyHidingScreen();
}

void WorldManager::UpdateBulletsWeatherParticlesCoins(qv::Room& room, float frozenTime) {
    if (!IsSceneHeld()) {
        _links.Bullets->PlayerPool().Update(frozenTime, room, nullptr);
        _links.Bullets->EnemiesPool().Update(frozenTime, room, _player.get());
    }
    UpdateWeather(room, frozenTime);
    ParticleManagerSeam& particles = *_links.Particles;
    particles.HairPool().Update(frozenTime, room);
    particles.CommonPool().Update(frozenTime, room);
    particles.EnvironmentPool().Update(frozenTime, room);
    particles.WeaponPool().Update(frozenTime, room);
    _links.Money->Pool().Update(frozenTime, _player->Position());
}

void WorldManager::CheckRoomExits(const qv::Room& room, bool isRoomCleared) {
    struct Side {
        DoorType Door;
        int Dx, Dy;
    };
    // A later side overrides an earlier one.
    static constexpr Side sides[] = {
        {DoorType::West, -1, 0}, {DoorType::North, 0, -1}, {DoorType::East, 1, 0}, {DoorType::South, 0, 1}};
    const Vector2 position = _player->Position(), previous = _player->PreviousPosition();
    DoorType exit = DoorType::None;
    for (const Side& side : sides) {
        if (!_links.Rooms.CheckExit->CheckExit(room, side.Door, position, previous)) continue;
        _nextRoomX = _currentRoomX + side.Dx;
        _nextRoomY = _currentRoomY + side.Dy;
        exit = side.Door;
    }
    if (_player->HasDived()) {
        // Diving from the hub's main room leads down to the roots; from any other room, back up.
        const bool fromMainRoom = room.Id() == 0;
        _nextRoomX = _currentRoomX;
        _nextRoomY = _currentRoomY + (fromMainRoom ? 1 : -1);
        exit = fromMainRoom ? DoorType::South : DoorType::North;
        _currentMusicRootTime = 0;
        _musicRootUp = fromMainRoom;
    } else if (exit == DoorType::None && _player->IsOnGround() && !_links.Rooms.IsInDoor->IsInDoor(room, *_player)) {
        _lastPlayerPosition = position;
    }
    const int tileset = _services.States->Tileset();
    if (tileset == TutorialTileset && !_links.Tutorial->CanExit()) {
        exit = DoorType::None;
        _player->AvoidOutOfBound();
    }
    if (exit == DoorType::None) return;
    // A way out that leads to no room is a fault of the level; staying is the only safe answer.
    if (!HasRoomAt(_nextRoomX, _nextRoomY)) return;
    if (isRoomCleared && !IsGameover() && tileset != HubTileset && tileset != TutorialTileset)
        _services.States->StoreRunState();
    _links.Entry->GoToNextRoom(exit, false);
}

// Once per arming: when the last coin has landed after the battle.
void WorldManager::CashIn() {
    if (_hasCashedIn || _links.Money->Pool().Count() != 0 || !HasFinishedBattle()) return;
    _hasCashedIn = true;
    _links.UI->ApplyPendingCombo(false);
}

void WorldManager::SwapRoom() {
    _links.Enemies->CashPendingMoney();
    _links.Music->StopSounds();  // the room's own loops
    // A target without a room (a broken level or map) would leave nothing to play: the room is entered again.
    if (!HasRoomAt(_nextRoomX, _nextRoomY)) {
        _nextRoomX = _currentRoomX;
        _nextRoomY = _currentRoomY;
    }
    _currentRoomX = _nextRoomX;
    _currentRoomY = _nextRoomY;
    const DoorType entrance = Opposite(_lastExit);

    _links.Particles->Clean();
    _links.Bullets->Clean();
    _links.Money->Clean();  // every coin in flight is credited at once
    if (!_hasCashedIn) {    // at the latest when the room is left
        _hasCashedIn = true;
        _links.UI->ApplyPendingCombo(false);
    }

    _links.Entry->InitRoom(entrance);
    qv::Room& room = *Room();
    const Vector2 arrival =
        _links.Rooms.GetEntranceDistance->GetEntranceDistance(room, entrance, *_player, _playerDistanceFromDoor);
    _player->InitRoom(arrival, room, entrance);
    _lastPlayerPosition = _player->Position();

    if (!_fromTeleportation) {
        const Point door = _links.Rooms.GetDoorPosition->GetDoorPosition(room, entrance);
        _links.RoomTransition->Appear(_lastExit, door, _playerDistanceFromDoor);
    } else {
        if (entrance == DoorType::North) _player->Ground(room.Collisions());
        const Vector2 at = _player->Position();
        _links.RoomTransition->Appear(DoorType::None, Point(int(at.X), int(at.Y)), 0);
        if (_showingMap) _links.UI->SetMapSelection(_currentRoomX, _currentRoomY, false);
    }

    if (!_links.Rooms.IsRoomCleared->IsRoomCleared(room)) {
        _links.Map->HideMap();
        _currentTimeBeforeRoomActivation = _timeBeforeRoomActivation;
    } else {
        _currentTimeBeforeRoomActivation = _timeClearedBeforeRoomActivation;
    }
    _gameplayTransitionState = GameplayTransitionState::FromPreviousRoom;
}

void WorldManager::ActivateRoom(float frozenTime) {
    _currentTimeBeforeRoomActivation -= frozenTime;
    if (_currentTimeBeforeRoomActivation > 0) return;
    _gameplayTransitionState = GameplayTransitionState::None;
    if (_services.States->Tileset() != TutorialTileset) _links.Music->StartMusic();
}

}  // namespace qv
