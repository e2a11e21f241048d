// The world manager's life cycle, queries and inputs.
#include "world/WorldManager.h"

#include <algorithm>
#include <cmath>

#include "app/Freezer.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"

namespace qv {

WorldServices WorldServices::Game() {
    WorldServices s;
    s.HitStop = &Freezer::Instance();
    s.Shaker = &ScreenShaker::Instance();
    s.Wipe = &TransitionManager::Instance();
    s.States = &GameStates::Instance();
    s.Preferences = &UserPreferences::Instance();
    s.Random = &Randomizer::Instance();
    s.Device = [] { return InputManager::Instance().PlayerDevice(); };
    return s;
}

WorldManager& WorldManager::Instance() {
    static WorldManager instance(WorldServices::Game(), WorldLinks::Game());
    return instance;
}

WorldManager::WorldManager(const WorldServices& services, const WorldLinks& links)
    : _services(services), _links(links) {
    // Sized once for the larger of the two altar yields: an altar fills it, the rest stays None.
    const int offers = std::max({0, GameSettings::DefaultUpgradeCount, GameSettings::GenerousAltarYeild});
    _availableUpgrades.assign(size_t(offers), UpgradeType::None);
}

WorldManager::~WorldManager() = default;

// --- Life cycle and queries ----------------------------------------------------------------------------------

void WorldManager::PrepareLoading() {
    _links.Enemies->ClearEnemies();
    _links.Enemies->ClearSpawners();
}

bool WorldManager::IsGameover() const {
    return _services.States->PlayerHP() < 1 || _exitDestination == PauseOption::Gameover;
}

bool WorldManager::HasRoomAt(int x, int y) const {
    return _level && _level->Contains(x, y) && _level->At(x, y) != nullptr;
}

qv::Room* WorldManager::Room() const {
    return HasRoomAt(_currentRoomX, _currentRoomY) ? _level->At(_currentRoomX, _currentRoomY).get() : nullptr;
}

void WorldManager::TouchAllSpecialTiles() {
    if (qv::Room* room = Room()) room->TouchAllSpecialTiles();
}

bool WorldManager::HasFinishedBattle() const {
    if (_hasFinishedBattle) return true;
    const qv::Room* room = Room();
    return room && room->HasActivableChest();
}

// --- Inputs --------------------------------------------------------------------------------------------------

namespace {
bool IsFinite(Vector2 v) { return std::isfinite(v.X) && std::isfinite(v.Y); }
}  // namespace

void WorldManager::MoveDirection(Vector2 value) {
    if (IsFinite(value)) _input.MoveDirection = value;
}

void WorldManager::MoveAimDirection(Vector2 value) {
    if (IsFinite(value)) _input.MoveAimDirection = value;
}

void WorldManager::AimingDirection(Vector2 value) {
    if (IsFinite(value)) _input.AimingDirection = value;
}

void WorldManager::ClearInputs() {
    _input.MoveDirection = _input.MoveAimDirection = _input.AimingDirection = Vector2::Zero();
    _input.Fire = _input.Jump = _input.Slash = _input.Smash = _input.Dash = _input.BlockMove = false;
    _input.Special = _input.Map = _input.Pause = _input.Back = _input.Select = _input.Option = false;
    _input.SelectFromMouse = false;
}

void WorldManager::CancelGameplayInput(bool cancelMap) {
    _input.MoveDirection = _input.MoveAimDirection = _input.AimingDirection = Vector2::Zero();
    _input.Fire = _input.Jump = _input.Slash = _input.Smash = _input.Dash = _input.BlockMove = false;
    _input.Special = false;
    if (cancelMap) _input.Map = false;
}

// --- The gameplay screen's other members -----------------------------------------------------------------

void WorldManager::Draw(SpriteBatch& spriteBatch) { _links.Scene->Draw(spriteBatch); }
void WorldManager::DrawMenus(SpriteBatch& spriteBatch) { _links.Scene->DrawMenus(spriteBatch); }
void WorldManager::DrawPauseMenu(SpriteBatch& spriteBatch) { _links.PauseMenu->DrawPauseMenu(spriteBatch); }
void WorldManager::InitLevelAndLoadContent() { _links.Entry->InitLevelAndLoadContent(); }
void WorldManager::StopSounds() { _links.Music->StopSounds(); }
void WorldManager::CheckSoundInstances() { _links.Music->CheckSoundInstances(); }

}  // namespace qv
