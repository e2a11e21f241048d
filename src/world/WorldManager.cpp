// The world manager's life cycle, queries and inputs.
#include "world/WorldManager.h"
#include "world/WorldStateLink.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/AchievementHelper.h"
#include "app/Freezer.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/StoreHelper.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "world/MapGenerator.h"
#include "world/RoomCatalog.h"
#include "world/WorldBattle.h"
#include "world/WorldMap.h"
#include "world/WorldMusic.h"

namespace qv {

// Collects plain pointers to the shared instances; the world manager uses them but does not own
// them.
WorldServices WorldServices::Game() {
    WorldServices s;
    s.HitStop = &Freezer::Instance();
    s.Shaker = &ScreenShaker::Instance();
    s.Wipe = &TransitionManager::Instance();
    s.States = &GameStates::Instance();
    s.Preferences = &UserPreferences::Instance();
    s.Random = &Randomizer::Instance();
    // A function rather than a pointer, because the device may be null now and present later; it
    // is looked up at each call.
    s.Device = [] { return InputManager::Instance().PlayerDevice(); };
    s.Generator = &MapGenerator::Instance();
    s.Rooms = &RoomCatalog::Instance();
    s.Presence = [](int32_t presence) { RichPresenceHelper::Instance().SetPresence(RichPresence(presence)); };
    s.Unlock = [](Achievement achievement) { AchievementHelper::Instance().UnlockAchievement(achievement); };
    return s;
}

WorldManager& WorldManager::Instance() {
    // Built on the first call. If the constructor throws, the static stays unbuilt and the next
    // call tries again.
    static WorldManager instance(WorldServices::Game(), WorldLinks::Game());
    // A second static, so the state link is attached exactly once and only after the manager is
    // fully constructed. The comma expression exists to give that call a value to initialise with.
    static const bool attached = (AttachStateWorld(&instance), true);
    (void)attached;
    return instance;
}

// Leaving and entering rooms and building levels are the world manager's own work.
class WorldManager::OwnRoomEntry final : public RoomEntrySeam {
public:
    explicit OwnRoomEntry(WorldManager& world) : _world(world) {}
    // Has to call LoadLevel, not the manager's method of the same name: that one goes through the
    // entry seam and would come straight back here without end.
    void InitLevelAndLoadContent() override { _world.LoadLevel(); }
    void GoToNextRoom(DoorType exit, bool fromTeleport) override { _world.GoToNextRoom(exit, fromTeleport); }
    void InitRoom(DoorType entrance) override { _world.InitRoom(entrance); }

private:
    // The manager owns this object through _ownEntry, so the reference stays valid for as long as
    // the object lives.
    WorldManager& _world;
};

WorldManager::WorldManager(const WorldServices& services, const WorldLinks& links)
    : _services(services), _links(links) {
    // Without the rules an altar would take the player's blood and offer nothing.
    if (_links.UpgradeRules == nullptr) throw std::invalid_argument("the world needs the altar's upgrade rules");
    // A seam passed in by the caller is kept; for a null one the manager builds its own, owns it
    // and points its copy of the links at it. The battle and music seams below follow the same
    // rule.
    if (_links.Entry == nullptr) {
        _ownEntry = std::make_unique<OwnRoomEntry>(*this);
        _links.Entry = _ownEntry.get();
    }
    if (_links.Battle == nullptr) {
        _ownBattle = std::make_unique<WorldBattle>(*this);
        _links.Battle = _ownBattle.get();
    }
    if (_links.Music == nullptr) {
        _ownMusic = std::make_unique<WorldMusic>(*this);
        _links.Music = _ownMusic.get();
    }
    AdoptOwnInteractions();
    AdoptOwnUpgradeOffers();
    // Built even when the caller supplies a map seam, because the reveal and teleport methods
    // below call _ownMap directly.
    _ownMap = std::make_unique<WorldMap>(*this);
    if (_links.Map == nullptr) _links.Map = _ownMap.get();
    // Sized once for the larger of the two altar yields: an altar fills it, the rest stays None.
    const int offers = std::max({0, GameSettings::DefaultUpgradeCount, GameSettings::GenerousAltarYeild});
    // The maximum includes 0 because a negative count cast to size_t would become an enormous
    // size. With yields of 3 and 4, the list gets 4 entries.
    _availableUpgrades.assign(size_t(offers), UpgradeType::None);
}

// Defaulted here rather than in the header, which only forward-declares the battle, music and map
// classes; unique_ptr needs their full definitions to delete them.
WorldManager::~WorldManager() = default;

// --- Life cycle and queries ----------------------------------------------------------------------------------

void WorldManager::PrepareLoading() {
    // Before the task exists: from here on the step and the drawing leave the old level alone.
    _isInitialised.store(false, std::memory_order_release);
    _links.Enemies->ClearEnemies();
    _links.Enemies->ClearSpawners();
}

bool WorldManager::IsGameover() const {
    // Comes before the other reads, so a load in progress never has its half-written values taken
    // for a lost run.
    if (!IsInitialised()) return false;
    return _services.States->PlayerHP() < 1 || _exitDestination == PauseOption::Gameover;
}

bool WorldManager::HasRoomAt(int x, int y) const {
    // The order matters: the level must exist before its bounds are asked, and the cell must lie
    // inside them before it is read.
    return _level && _level->Contains(x, y) && _level->At(x, y) != nullptr;
}

qv::Room* WorldManager::Room() const {
    // The grid keeps ownership, so the pointer must not be held past the life of the level, and
    // callers have to test it for null.
    return HasRoomAt(_currentRoomX, _currentRoomY) ? _level->At(_currentRoomX, _currentRoomY).get() : nullptr;
}

void WorldManager::TouchAllSpecialTiles() {
    if (qv::Room* room = Room()) room->TouchAllSpecialTiles();
}

bool WorldManager::HasFinishedBattle() const {
    // A room whose challenge chest still waits also counts as finished, although the flag is down.
    // IsInBattle reads the flag alone, so both can be true at once; code that needs the fight's
    // real end reads _hasFinishedBattle.
    if (_hasFinishedBattle) return true;
    const qv::Room* room = Room();
    return room && room->HasActivableChest();
}

// --- Inputs --------------------------------------------------------------------------------------------------

namespace {
// One bad component rejects the whole vector: (0.5, NaN) leaves both stored components as they
// were, and NaN cannot spread into later movement arithmetic.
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
    // Only the input itself is reset. The release latches and the previous-step copies stay, so a
    // button that had to be let go first still has to be.
    _input.MoveDirection = _input.MoveAimDirection = _input.AimingDirection = Vector2::Zero();
    _input.Fire = _input.Jump = _input.Slash = _input.Smash = _input.Dash = _input.BlockMove = false;
    _input.Special = _input.Map = _input.Pause = _input.Back = _input.Select = _input.Option = false;
    _input.SelectFromMouse = false;
}

void WorldManager::CancelGameplayInput(bool cancelMap) {
    _input.MoveDirection = _input.MoveAimDirection = _input.AimingDirection = Vector2::Zero();
    // Slash is also the action button, so cancelling it keeps one press from being used twice:
    // after a merchant takes it, the later checks in UpdateRoomInteractions see no press. Callers
    // must therefore read the input they need before cancelling.
    _input.Fire = _input.Jump = _input.Slash = _input.Smash = _input.Dash = _input.BlockMove = false;
    _input.Special = false;
    // Pass false to let a map press survive the cancelling.
    if (cancelMap) _input.Map = false;
}

// --- The gameplay screen's other members -----------------------------------------------------------------

void WorldManager::Draw(SpriteBatch& spriteBatch) { _links.Scene->Draw(spriteBatch); }
void WorldManager::DrawMenus(SpriteBatch& spriteBatch) { _links.Scene->DrawMenus(spriteBatch); }
void WorldManager::DrawPauseMenu(SpriteBatch& spriteBatch) { _links.PauseMenu->DrawPauseMenu(spriteBatch); }
// Goes through the seam, so a replacement entry can stand in for the real load; with the manager's
// own entry it ends in LoadLevel.
void WorldManager::InitLevelAndLoadContent() { _links.Entry->InitLevelAndLoadContent(); }
// Leaving play (death, the end of a level): no fighter's loop may go on under the next screen.
void WorldManager::StopSounds() {
    _links.Enemies->StopSounds();
    _links.Music->StopSounds();
}
void WorldManager::CheckSoundInstances() { _links.Music->CheckSoundInstances(); }

// --- Battle and music, through their seams -------------------------------------------------------------------

void WorldManager::StartBattle() { _links.Battle->StartBattle(); }
// Safe to repeat within a fight, since the seam's own flags decide whether a call finishes the
// fight or checks the cash-in.
void WorldManager::EndBattle() { _links.Battle->EndBattle(); }
bool WorldManager::CanUnlockDoor() const { return _links.Battle->CanUnlockDoor(); }
void WorldManager::SetItemSpawnPosition(Vector2 position, Vector2 direction) {
    _links.Battle->SetItemSpawnPosition(position, direction);
}
void WorldManager::DropItems(Vector2 direction) { _links.Battle->DropItems(direction); }
bool WorldManager::CanFitDrop(Vector2 position) const { return _links.Battle->CanFitDrop(position); }
void WorldManager::SpawnHelpItems() { _links.Battle->SpawnHelpItems(); }
void WorldManager::Flash(bool dark) { _links.Battle->Flash(dark); }
// Closing goes through the map seam and so reaches a replacement when one was given; the teleport
// query and the reveals below stay with the manager's own map.
void WorldManager::HideMap() { _links.Map->HideMap(); }
bool WorldManager::CanTeleport() const { return _ownMap->CanTeleport(); }
void WorldManager::RevealFullMap() { _ownMap->RevealFullMap(); }
void WorldManager::RevealBossMap() { _ownMap->RevealBossMap(); }
void WorldManager::RevealRandomMap() { _ownMap->RevealRandomMap(); }
float WorldManager::Revealed() const { return _ownMap->Revealed(); }
void WorldManager::StartMusic() { _links.Music->StartMusic(); }
bool WorldManager::UpdateMusicTransition(float nonFreezedGameTime) {
    return _links.Music->UpdateMusicTransition(nonFreezedGameTime);
}
void WorldManager::SetAmbience(bool force) { _links.Music->SetAmbience(force); }
int WorldManager::ComputeDistanceFromEnemies() { return _links.Music->ComputeDistanceFromEnemies(); }

}  // namespace qv
