// How a level ends, and the world's side of a hit on the player. The world manager never changes screens: it
// records the destination and the game loop routes once the wipe covers the screen.
#include "app/TransitionManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "world/WorldManager.h"

namespace qv {

namespace {
constexpr int LastWorldTileset = 6;  // the last world of a run, unless the post-game opens the one after
}  // namespace

void WorldManager::ForceGameover(PauseOption exitDestination) {
    GameStates& state = *_services.States;
    const int tileset = state.Tileset();
    if (exitDestination == PauseOption::Exit && !IsGameover() && tileset != HubTileset &&
        tileset != TutorialTileset) {
        const qv::Room* room = Room();
        const bool cleared = room && _links.Rooms.IsRoomCleared->IsRoomCleared(*room);
        // Leaving mid-fight costs the saved run a life point; a cleared room is a safe place to resume from.
        if (cleared) state.StoreRunState();
        else state.RemoveRunStateHP();
    }
    state.SetPlayerHP(1);
    if (_player) {
        _player->ResetInvulnerability();
        _player->Hit(HitSource{HitSourceType::None, -1, nullptr});
    }
    _exitDestination = exitDestination;
    _links.Sound->Stop(_upgradeIdleSound);
    _links.Sound->Stop(_upgradeMenuSound);
    _upgradeIdleSound = EventInstance{};
    _upgradeMenuSound = EventInstance{};
    _links.Dialog->Hide();
    _showingSkills = _showingRoots = _showingLogs = _showingUpgrades = _showingMap = _showingMessage = false;
}

void WorldManager::GoToNextLevel() {
    GameStates& state = *_services.States;
    _toNextLevel = true;
    const int tileset = state.Tileset();
    const bool world6Opened = state.IsPostGame() && state.PostGameWorld6() != PostGameOptionType(0);
    if ((tileset == LastWorldTileset && !world6Opened) || tileset == LastTileset) {
        _exitDestination = PauseOption::Gameover;
        state.SetPostGameScore();
        state.RegisterHit(HitSource{HitSourceType::None, -1, nullptr});
    }
    _links.Sound->Stop(_upgradeIdleSound);
    _links.Sound->Stop(_upgradeMenuSound);
    _upgradeIdleSound = EventInstance{};
    _upgradeMenuSound = EventInstance{};
    _links.Map->HideMap();
}

void WorldManager::GoToEnding() {
    GoToNextLevel();
    if (_services.Wipe) _services.Wipe->DisappearToEnding();
}

bool WorldManager::IsShowingUI() const {
    return _showingMap || _showingSkills || _showingUpgrades || _showingLogs || _showingMessage || _showingRoots;
}

// A new hit rises from the envelope's present height rather than from silence.
void WorldManager::HitSoundFeedback() {
    _currentHitFeebackSoundTime = _hitFeedbackSoundAttackTime + _hitFeedbackSoundStayTime +
                                  _hitFeedbackSoundReleaseTime - _hitFeedbackSoundAttackTime * _currentMusicGetHitValue;
}

void WorldManager::HitFeedback(Vector2 position, bool shield) {
    _hitFeedbackPosition = position;
    _hitFeedbackIsShield = shield;
    _currentHitFeedbackFrame = 0;
    _currentHitFeedbackFrameTime = 0;
}

void WorldManager::BlinkBackground(BackgroundBlinkType blink) {
    if (qv::Room* room = Room()) room->BlinkBackground(blink);
}

}  // namespace qv
