// Leaving a room, entering one, the boss fight's set-up, the secret room's reveal and the shop's restock.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// The door values combine as bits, so this asks whether the two sets share a door.
constexpr bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }
constexpr DoorType With(DoorType set, DoorType door) { return DoorType(int32_t(set) | int32_t(door)); }

// Hidden counts along with Visible, so this really means on the map but not yet visited. A room in
// a state other than these two does not hold back allShownVisited in SurveyMap.
bool IsShown(MapRoomState state) { return state == MapRoomState::Hidden || state == MapRoomState::Visible; }

// A boss's second phase, by the music of its first: the bridge played at the change and the music that follows.
// Only the fifth world's boss has a music of its own for it; every other boss keeps its music playing.
struct SecondPhaseMusic {
    // FirstPhase is the key that InitBoss compares with _bossMusic; Bridge is played at once and
    // SecondPhase replaces _bossMusic.
    SoundEvent FirstPhase, Bridge, SecondPhase;
};
constexpr SecondPhaseMusic SecondPhases[] = {
    {SoundEvent::MusicWorld5BossP1, SoundEvent::MusicWorld5BossInbetween, SoundEvent::MusicWorld5BossP2},
};

}  // namespace

// --- Leaving a room ----------------------------------------------------------------------------------------

void WorldManager::GoToNextRoom(DoorType exit, bool fromTeleport) {
    // A call while a transition is already running is dropped, so the exit and door distance of
    // the first call stay in force.
    if (_gameplayTransitionState != GameplayTransitionState::None) return;
    _lastExit = exit;
    _gameplayTransitionState = GameplayTransitionState::ToNextRoom;
    const qv::Room& room = *Room();
    if (fromTeleport) {
        // A teleporting player does not stand at the exit, so a fixed distance for the door's axis
        // takes the place of the measured one below.
        const bool vertical = exit == DoorType::North || exit == DoorType::South;
        _playerDistanceFromDoor = vertical ? _teleportVerticalDoorDistance : _teleportHorizontalDoorDistance;
    } else {
        _playerDistanceFromDoor = room.GetExitDistance(exit, ExitView(*_player));
    }
    _fromTeleportation = fromTeleport;
    // A teleport hides the scene at once.
    _links.RoomTransition->Disappear(fromTeleport ? DoorType::None : exit, room.GetDoorPosition(exit),
                                     _playerDistanceFromDoor);
    if (!fromTeleport) _links.Sound->Play(SoundEvent::PlayerDoor);
    // Both ways of leaving clear the request, so a pending teleport does not carry over into the
    // next room.
    _shouldTeleport = false;
}

// --- Entering a room ---------------------------------------------------------------------------------------

void WorldManager::InitRoom(DoorType entrance) {
    GameStates& states = *_services.States;
    const int tileset = states.Tileset();
    qv::Room& room = *Room();
    // The three dialog timers are cleared first because step 7 below may arm the boss door one
    // again.
    _currentTimeBeforeMiniBossDialog = _currentTimeBeforeBossDoorDialog = _currentTimeBeforeLevelCompleteDialog = 0;  // 1
    MapRoomState& here = _map->At(_currentRoomX, _currentRoomY);  // 2
    // The count has to come before the state is overwritten on the next line; on a return visit
    // the state is already Visited and the room is not counted twice.
    if (here != MapRoomState::Visited) states.VisitRoom();
    here = MapRoomState::Visited;

    // Both start true and SurveyMap can only lower them. The current room is already marked
    // Visited by then, so it does not count against either.
    bool allShownVisited = true, allNormalVisited = true;  // 3, 4
    SurveyMap(allShownVisited, allNormalVisited);
    // The tutorial, like the hub below, forces the flag down so that step 8 cannot unlock the
    // achievement there.
    if (tileset == TutorialTileset) {  // 5
        allShownVisited = false;
        _links.Tutorial->EnterRoom(_currentRoomX, _currentRoomY);
    }
    if (tileset == HubTileset) {  // 6
        allShownVisited = false;
        WakeHubNPC();
    }
    if (room.Type() == RoomType::PreBoss && !states.HasReachedBossDoor() && _beatenMiniBoss < _totalMiniBoss)  // 7
        _currentTimeBeforeBossDoorDialog = _timeBeforeBossDoorDialog;
    if (allShownVisited) Unlock(Achievement::QV_ACHIEVEMENT_3);  // 8: every room on the map was visited

    // This has to run before room.Init, which takes the unsealed doors. Its place after the survey
    // does not alter the survey's result, as Hidden and Visible count alike there.
    const DoorType unsealed = RevealNeighbours();  // 9
    room.Init(entrance, unsealed, allNormalVisited);  // 10
    _links.Enemies->InitRoom(room, true);  // 11
    _links.Distance->Reset();

    // The flags go down for every room here; StartRoomMusicAndBattle raises them again when the
    // room needs no battle.
    _hasFinishedBattle = _hasStartedBattle = _hasCashedIn = false;  // 12
    _musicTransition = 0;
    _currentHitFeedbackFrameTime = 0;
    _currentHitFeedbackFrame = -1;
    _hitFeedbackIsShield = false;
    _currentHitFeebackSoundTime = 0;
    _currentMusicGetHitValue = 0;
    // Zeroed before InitBoss, which sets both for an uncleared boss room.
    _bossUITime = _bossMusicTime = 0;
    _isGreedBlocking = false;
    _currentGreedIntroFlashTime = 0;
    const bool cleared = room.IsRoomCleared();
    // Has to come before StartRoomMusicAndBattle, which reads the _bossMusic and _bossMusicTime
    // chosen here.
    if (room.Type() == RoomType::Boss && !cleared) InitBoss(false);  // 13

    // 14. How far the nearest fight is, for the music.
    int distance = IsQuietRoom(room) ? std::numeric_limits<int>::max() : _links.Music->ComputeDistanceFromEnemies();
    const bool fightHere = room.Type() == RoomType::Normal || room.Type() == RoomType::MiniBoss ||
                           room.Type() == RoomType::Boss;
    // The flood search leaves the current room out and a boss room skips the search, so a fight in
    // this very room is set to 0 by hand. An uncleared boss room thus goes from the largest int to
    // 0.
    if (fightHere && !cleared) distance = 0;
    // With no enemies left, or in a quiet room, the largest int comes down to the cap. SetAmbience
    // then gets (cap - 1) / (cap - 1) = 1, while a distance of 0 or 1 gives 0.
    distance = std::min(distance, tileset == TutorialTileset ? _tutorialDistanceFromEnemiesMax : _distanceFromEnemiesMax);
    _distanceFromEnemies = distance;

    // Needs the final _distanceFromEnemies, because SetAmbience works out its target from it.
    StartRoomMusicAndBattle(room, entrance);  // 15, 16
    if (room.Type() == RoomType::Upgrade && room.UpgradeState() == UpgradeTowerState::Idle) {  // 17
        _upgradeIdleSound = _links.Sound->PlayInstance(SoundEvent::AltarFireLoop);
    } else {
        // Ends a loop still playing from an earlier room, or from an altar no longer idle, and
        // then drops the handle.
        _links.Sound->Stop(_upgradeIdleSound);
        _upgradeIdleSound = EventInstance();
    }
    if (tileset == SnowTileset)  // 18
        for (int i = 0; i < _defaultSnowParticleCount; ++i) SpawnSnowParticle();
    // The hub room with id 0 gets no bubbles.
    if (tileset == HubTileset && room.Id() > 0)
        for (int i = 0; i < _defaultBubbleParticleCount; ++i) SpawnBubbleParticle();
    _hpDiff = states.PlayerHP();  // 19
}

// Whether every shown room was visited, whether every ordinary room was, and the compass toward the next fight
// that matters: the first shown mini-boss room, else the last shown boss room.
void WorldManager::SurveyMap(bool& allShownVisited, bool& allNormalVisited) {
    // -1 stands for none found; the tests on miniBossX and targetX below rely on it.
    int bossX = -1, bossY = -1, miniBossX = -1, miniBossY = -1;
    for (int x = 0; x < _map->Width(); ++x) {
        for (int y = 0; y < _map->Height(); ++y) {
            const MapRoomState state = _map->At(x, y);
            const qv::Room* room = _level->At(x, y).get();
            if (IsShown(state)) allShownVisited = false;
            if (IsShown(state) && room) {
                if (room->Type() == RoomType::Boss) bossX = x, bossY = y;
                // The first hit is kept, and x is the outer loop: with mini-bosses at (4, 0) and
                // (2, 5), the one at (2, 5) wins.
                if (room->Type() == RoomType::MiniBoss && miniBossX < 0) miniBossX = x, miniBossY = y;
            }
            // Here a state other than Visited counts against the flag, even for a room that is not
            // on the map yet.
            if (room && room->Type() == RoomType::Normal && state != MapRoomState::Visited) allNormalVisited = false;
        }
    }
    const int targetX = miniBossX >= 0 ? miniBossX : bossX, targetY = miniBossX >= 0 ? miniBossY : bossY;
    _nextBossDirection = Vector2::Zero();
    if (targetX < 0) return;
    // From room (2, 3) to a target at (5, 7) this gives (3, 4), length 5, and so a direction of
    // (0.6, 0.8). The length test avoids a division by zero.
    Vector2 direction(float(targetX - _currentRoomX), float(targetY - _currentRoomY));
    const float length = std::sqrt(direction.X * direction.X + direction.Y * direction.Y);
    if (length != 0) direction = Vector2(direction.X / length, direction.Y / length);
    _nextBossDirection = direction;
}

// The hub's character wakes up whenever it has something new to say.
void WorldManager::WakeHubNPC() {
    GameStates& s = *_services.States;
    const qv::Room* room = Room();
    // One true condition is enough. Most pair a step already taken with its follow-up still open,
    // so a condition drops out once the follow-up is done.
    const bool news =
        !s.HasFirstTalkedToHub() || !s.HasReadTreeExplaination() || s.Skills() == SkillType::None ||
        (s.HasAcquiredComputer() && !s.HasInstalledComputer()) ||
        (s.HasInstalledComputer() && !s.HasReadComputerInstruction() && room && room->HasComputer()) ||
        (s.HasReadComputerInstruction() && !s.HasUsedComputer()) || s.CanFirstRevive() || s.CanTalkAboutCancel() ||
        s.CanBoss1Tips() || s.CanBoss2Tips() || s.CanBoss3Tips() || s.CanBoss4Tips() || s.CanBoss5Tips() ||
        s.CanWorld2Tips() || s.CanWorld3Tips() || s.CanWorld4Tips() || s.CanWorld5Tips() || s.CanWorld6Tips() ||
        (s.HasFirstTalkedToMerchant() && !s.HasTalkedToHubAboutMerchant()) ||
        (s.HasFirstTalkedToHelp() && !s.HasTalkedToHubAboutHelp()) ||
        (!s.HasTalkedToHubAboutNoGreed() && s.HasBeatGreedBoss()) ||
        (!s.HasTalkedToHubAboutEnding() && s.HasBeatFifthBoss());
    s.SetHubNPCState(news ? HubNPCState::Awake : HubNPCState::Sleeping);
}

// The rooms behind the current room's doors come onto the map; a secret room already found keeps its door open.
DoorType WorldManager::RevealNeighbours() {
    struct Side {
        DoorType Door;
        int Dx, Dy;
    };
    static constexpr Side sides[] = {
        {DoorType::West, -1, 0}, {DoorType::East, 1, 0}, {DoorType::North, 0, -1}, {DoorType::South, 0, 1}};
    const DoorType doors = Room()->GetDoorType();
    DoorType unsealed = DoorType::None;
    for (const Side& side : sides) {
        const int x = _currentRoomX + side.Dx, y = _currentRoomY + side.Dy;
        // The bounds test comes first, since a door on the edge of the grid has no cell behind it.
        if (!_map->Contains(x, y) || !Has(doors, side.Door)) continue;
        MapRoomState& state = _map->At(x, y);
        // Other states are left alone, so a secret room that is not on the map yet stays off it
        // even though a door leads there.
        if (state == MapRoomState::Hidden) state = MapRoomState::Visible;
        const qv::Room* next = _level->At(x, y).get();
        // The state is read after the change above, so a secret room that was Hidden a moment ago
        // has its door opened too.
        if (next && next->Type() == RoomType::Secret &&
            (state == MapRoomState::Visible || state == MapRoomState::Visited))
            unsealed = With(unsealed, side.Door);
    }
    return unsealed;
}

// True lets InitRoom skip the flood search and take the largest distance, for the calmest
// ambience. A challenge room counts while its chest can be activated, an upgrade room while its
// tower is idle.
bool WorldManager::IsQuietRoom(const qv::Room& room) const {
    switch (room.Type()) {
        case RoomType::PreBoss:
        case RoomType::Boss:
        case RoomType::Shop:
        case RoomType::Secret:
        case RoomType::Sink: return true;
        case RoomType::Challenge: return room.HasActivableChest();
        case RoomType::Upgrade: return room.UpgradeState() == UpgradeTowerState::Idle;
        default: return false;
    }
}

// Runs after InitRoom has settled the boss music and the enemy distance. With an entrance of None
// neither the level music nor the boss music is started here.
void WorldManager::StartRoomMusicAndBattle(qv::Room& room, DoorType entrance) {
    GameStates& states = *_services.States;
    const int tileset = states.Tileset();
    // 15. The level music comes back after a boss room stopped it.
    if (!_links.Sound->IsPlayingMusic() && entrance != DoorType::None) {
        // A fade still running would have UpdateMusicTransition overwrite the calm value of 0 set
        // below.
        _currentMusicToBattleTransitionTime = _currentMusicToChillTransitionTime = 0;
        _links.Sound->Play(SoundEvent(GameSettings::Instance().TilesetMusic()[size_t(tileset)]));
        _links.Sound->SetMusicTransition(0);
    }
    // 16.
    if (!room.IsRoomCleared()) {
        if (room.Type() == RoomType::Boss) {
            // This also silences the level music that step 15 may just have started.
            _links.Sound->StopMusic();
            // A start time of 0 means the boss music begins at once; otherwise it is not played
            // here and the time stays set.
            if (_bossMusicTime == 0 && entrance != DoorType::None) _links.Sound->Play(_bossMusic);
            _links.Battle->StartBattle();
        } else if (room.Type() == RoomType::MiniBoss) {
            _links.Music->SetAmbience(false);
            _links.Battle->StartBattle();
        } else {
            _links.Music->SetAmbience(false);  // the battle starts on the first blow exchanged
        }
        states.EntersRoom();
        return;
    }
    // A challenge whose chest still waits can be started: its battle flags stay down.
    const bool challengeWaits = room.Type() == RoomType::Challenge && room.HasActivableChest();
    // All three go up together, marking the battle as over and the coins as cashed in.
    if (!challengeWaits) _hasFinishedBattle = _hasStartedBattle = _hasCashedIn = true;
    _links.Music->SetAmbience(false);
    if (room.Type() == RoomType::Secret) Unlock(Achievement::QV_ACHIEVEMENT_30);
}

// --- Boss, secret room and shop ----------------------------------------------------------------------------

void WorldManager::InitBoss(bool nextPhase) {
    qv::Room& room = *Room();
    if (!nextPhase) {
        const auto& music = GameSettings::Instance().BossMusic();
        // An id outside the table takes the nearest entry: with five tracks, -1 gives index 0 and
        // 9 gives index 4. The table must hold at least one.
        const int boss = std::clamp(room.GetBossID(), 0, int(music.size()) - 1);
        _bossMusic = SoundEvent(music[size_t(boss)]);
    }
    _bossUITime = -_links.Enemies->GetBossUIAppearTime();
    _bossMusicTime = _links.Enemies->GetBossMusicStart();
    if (nextPhase) {
        // The phase change plays its bridge, and the second phase's music follows it; a boss without music of its
        // own for it keeps its first music playing, not restarted.
        const SecondPhaseMusic* phase = nullptr;
        for (const SecondPhaseMusic& p : SecondPhases)
            if (p.FirstPhase == _bossMusic) phase = &p;
        if (phase) {
            _links.Sound->Play(phase->Bridge);
            // The stored music is now the second phase's, which matches no FirstPhase in the
            // table, so a further phase change would leave it playing.
            _bossMusic = phase->SecondPhase;
        } else {
            // Cancels the start time set above, so the music is not scheduled again.
            _bossMusicTime = 0;
        }
    }
    _links.UI->InitBossLife();
    // The room id alone is not enough; the tileset must match as well.
    if (_services.States->Tileset() == LastTileset && room.Id() == GameSettings::GreedBossRoomId) {
        _isGreedBlocking = true;
        _currentGreedIntroFlashTime = _greedIntroFlashTime;
    } else {
        _isGreedBlocking = false;
        _currentGreedIntroFlashTime = 0;
    }
}

// Marks the map only. The door itself opens through RevealNeighbours, which finds the room Visible
// the next time this room is entered.
void WorldManager::RevealSecretRoom(DoorType direction) {
    int x = _currentRoomX, y = _currentRoomY;
    switch (direction) {
        case DoorType::South: ++y; break;
        case DoorType::North: --y; break;
        case DoorType::East: ++x; break;
        case DoorType::West: --x; break;
        default: return;
    }
    // A visited room must not fall back to Visible, or it would count as unvisited again in
    // SurveyMap and VisitRoom.
    if (!HasRoomAt(x, y) || _map->At(x, y) == MapRoomState::Visited) return;
    _map->At(x, y) = MapRoomState::Visible;
}

// Does nothing unless the current room is a shop, so the caller need not check the room type.
void WorldManager::InitShop() {
    qv::Room* room = Room();
    if (room && room->Type() == RoomType::Shop) room->InitShop();
}

}  // namespace qv
