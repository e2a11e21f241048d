// The level load: builds the level of the current tileset on a loading task, restores a suspended run when one is
// pending, and enters the start room. Numbers in the comments follow the load's order.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/Randomizer.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "world/MapGenerator.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

bool IsFinite(Vector2 v) { return std::isfinite(v.X) && std::isfinite(v.Y); }

}  // namespace

void WorldManager::LoadLevel() {
    _isInitialised.store(false, std::memory_order_release);  // 1
    _inLevelLoad = true;
    GameStates& states = *_services.States;
    if (states.HasRunState()) DropInvalidSnapshot();
    const int tileset = states.Tileset();
    const bool resumed = states.HasRunState();

    _links.Particles->Clean();  // 2
    _links.Bullets->Clean();
    _links.Money->Clean();
    const int32_t presence = GameSettings::Instance().TilesetRichPresence()[size_t(tileset)];  // 3
    OnGameThread([this, presence] {
        if (_services.Presence) _services.Presence(presence);
    });
    CreateLevelPlayer(resumed);  // 4

    const GameSettings& settings = GameSettings::Instance();  // 5
    _level.emplace(_services.Generator->GenerateLevel(tileset, settings.GetSuggestedLevelSize(tileset),
                                                      settings.GetSuggestedMiniBossCount(tileset)));
    if (tileset == TutorialTileset) _links.Tutorial->Reset();  // 6
    const int w = _level->Width(), h = _level->Height();
    _map.emplace(w, h);  // 7
    _enemiesDistance.emplace(w, h);
    _totalMiniBoss = _beatenMiniBoss = 0;  // 8
    _currentRoomX = _currentRoomY = -1;
    _specialShopType = ShopType::Normal;

    int roomCount = 0;
    SurveyRooms(tileset, roomCount);  // 9, 10
    _links.Players->LoadAssets(*_player);  // 11
    if (_currentRoomX < 0) FindStartRoomFallback();  // 12
    if (!resumed) states.AddTotalRooms(roomCount);  // 13
    else RestoreSnapshot(tileset);

    _maxDistanceIteration = w * h;  // 14
    _distanceIterationStack.assign(size_t(_maxDistanceIteration), DistanceIteration{});
    _previousAmbience = -1;  // 15: the first ambience is always sent

    InitRoom(DoorType::None);  // 16
    _fromTeleportation = true;  // 17
    qv::Room& start = *Room();
    _player->Ground(start.Collisions());
    const Vector2 at = _player->Position();  // 18: the level opens with the arrival animation
    _links.RoomTransition->Appear(DoorType::None, Point(int(at.X), int(at.Y)), 0);
    ResetLevelState();  // 19 to 23
    if (!resumed) states.EntersLevel();  // 24
    _links.Sound->Play(SoundEvent(settings.TilesetWorldTitle()[size_t(tileset)]));  // 25
    _inLevelLoad = false;
    _isInitialised.store(true, std::memory_order_release);  // 26
}

// A suspended run names rooms, cells and grids that drive indexes: one that does not fit the room catalog or
// its own level is dropped, and the player starts a new run as New Game would without it.
void WorldManager::DropInvalidSnapshot() {
    GameStates& states = *_services.States;
    const std::string problem = SnapshotProblem(states.Tileset());
    if (problem.empty()) return;
    std::fprintf(stderr, "The suspended run could not be resumed and was dropped: %s\n", problem.c_str());
    states.SetRunStateRestored();
    states.SetNewGame(false);
}

std::string WorldManager::SnapshotProblem(int tileset) const {
    const RunState& run = _services.States->GetRunState();
    if (run.CurrentTileset != tileset) return "it belongs to another level";
    if (tileset < 0 || tileset >= TilesetCount) return "unknown tileset";
    if (!IsFinite(run.PlayerPosition)) return "the player's position is not a number";
    const RoomCatalog* rooms = _services.Rooms;
    std::string problem = run.Problem([rooms](int32_t t, int32_t id) {
        return rooms && t >= 0 && t < TilesetCount && id >= 0 && rooms->Get(t, id) != nullptr;
    });
    if (!problem.empty()) return problem;
    if (!run.Level) return "no level";
    if (run.Level->Width() > RunState::MaxLevelSide || run.Level->Height() > RunState::MaxLevelSide)
        return "a level larger than any level";
    return {};
}

void WorldManager::CreateLevelPlayer(bool resumed) {
    const Vector2 position = resumed ? _services.States->GetRunState().PlayerPosition : _levelStartPosition;
    _player = _links.Players->Create(position);
    _lastPlayerPosition = _player->Position();
}

// Every room: its map state, its textures, and what the level counts of it. The last start room found wins.
void WorldManager::SurveyRooms(int tileset, int& roomCount) {
    const GameStates& states = *_services.States;
    qv::Room* preBoss = nullptr;
    for (int x = 0; x < _level->Width(); ++x) {
        for (int y = 0; y < _level->Height(); ++y) {
            qv::Room* room = _level->At(x, y).get();
            MapRoomState& state = _map->At(x, y);
            if (room == nullptr) {
                state = MapRoomState::None;
                continue;
            }
            state = MapRoomState::Hidden;
            if (room->Type() == RoomType::Secret) state = MapRoomState::None;
            if (states.HasKeenEye() && room->Type() == RoomType::Shop) state = MapRoomState::Visible;
            room->LoadAssets();
            if (room->Type() == RoomType::Spawn || (room->Type() == RoomType::Hub && room->Id() == 0)) {
                _currentRoomX = x;
                _currentRoomY = y;
            }
            // The greed encounter of the last world counts as one of its mini-bosses.
            if (room->Type() == RoomType::MiniBoss ||
                (room->Type() == RoomType::Boss && tileset == LastTileset && room->Id() == GameSettings::GreedBossRoomId))
                ++_totalMiniBoss;
            if (room->Type() == RoomType::PreBoss) preBoss = room;
            if (room->Type() == RoomType::Shop && room->GetShopType() != ShopType::Normal)
                _specialShopType = room->GetShopType();
            ++roomCount;
        }
    }
    if (preBoss) preBoss->InitBossDoor(_totalMiniBoss);
}

// Without a spawn room the level starts in an ordinary room, searched cyclically from a random cell.
void WorldManager::FindStartRoomFallback() {
    const int w = _level->Width(), n = w * _level->Height();
    const int r = _services.Random->Next(n);
    for (int k = 0; k < n; ++k) {
        const int i = (r + k) % n, x = i % w, y = i / w;
        const qv::Room* room = _level->At(x, y).get();
        if (room && room->Type() == RoomType::Normal) {
            _currentRoomX = x;
            _currentRoomY = y;
            return;
        }
    }
    throw std::runtime_error("the level of tileset " + std::to_string(_services.States->Tileset()) +
                             " has no room to start in");
}

// The saved map (when there is one), the saved room, and every room the run had finished, cleared with its drops.
void WorldManager::RestoreSnapshot(int tileset) {
    const RunState& run = _services.States->GetRunState();
    const int w = _level->Width(), h = _level->Height();
    if (run.Map)
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (run.Map->Contains(x, y)) _map->At(x, y) = run.Map->At(x, y);
    _currentRoomX = run.PlayerLevelX;
    _currentRoomY = run.PlayerLevelY;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            qv::Room* room = _level->At(x, y).get();
            if (room == nullptr || !run.RoomClearState->Contains(x, y) || !run.RoomClearState->At(x, y)) continue;
            room->ClearRoom();
            if (room->Type() == RoomType::MiniBoss || (tileset == LastTileset && room->Id() == GameSettings::GreedBossRoomId))
                ++_beatenMiniBoss;
            room->RestoreDrops(run.Drops->At(x, y).get());
        }
    }
}

void WorldManager::ResetLevelState() {
    _links.Sound->SetMusicTransition(0);  // 19
    _hasMusicStarted = false;
    _bossUITime = _bossMusicTime = 0;
    _currentHitFeedbackFrameTime = 0;
    _currentHitFeedbackFrame = -1;
    _hitFeedbackIsShield = false;
    _currentHitFeebackSoundTime = 0;
    _currentMusicGetHitValue = 0;
    // 20. The step starts the level music when this delay ends.
    _gameplayTransitionState = GameplayTransitionState::FromPreviousRoom;
    _currentTimeBeforeRoomActivation = _timeBeforeGameplayStart;
    _currentFusionCoreTime = 0;
    _showingMap = _shouldTeleport = _showingUpgrades = _showingSkills = _showingRoots = _showingLogs = false;
    _showingMessage = false;
    // 21.
    const int offers = std::max({0, GameSettings::DefaultUpgradeCount, GameSettings::GenerousAltarYeild});
    _availableUpgrades.assign(size_t(offers), UpgradeType::None);
    _isPaused = _isInOptions = false;  // 22
    _exitDestination = PauseOption::Resume;
    _toNextLevel = false;
    _links.Dialog->Hide();
    _currentMusicRootTime = _musicRootTime;  // 23: no root fade runs
    _links.Sound->SetMusicRoot(0);
}

// --- Work the load leaves for the game thread ----------------------------------------------------------------

void WorldManager::OnGameThread(std::function<void()> work) {
    if (!_inLevelLoad) {
        work();
        return;
    }
    std::lock_guard<std::mutex> lock(_gameThreadWorkLock);
    _gameThreadWork.push_back(std::move(work));
}

void WorldManager::RunGameThreadWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_gameThreadWorkLock);
        work.swap(_gameThreadWork);
    }
    for (auto& item : work) item();
}

void WorldManager::Unlock(Achievement achievement) {
    OnGameThread([this, achievement] {
        if (_services.Unlock) _services.Unlock(achievement);
    });
}

}  // namespace qv
