// The suspended run: capturing the live run, whether it can be resumed, and putting its run values back.
#include <algorithm>

#include "state/GameStates.h"

namespace qv {

namespace {

// Whether a room counts as done, so that it comes back cleared with its drops.
bool IsRoomDone(const ISnapshotRoom& room) {
    // Fighting rooms depend on being cleared, shops and secret rooms always count, and an upgrade
    // or challenge room counts once its upgrade has left idle or its chest can no longer be
    // activated. Types that fall to the default are never done, so CaptureLevel records no drops
    // for them.
    switch (room.Type()) {
        case RoomType::Normal:
        case RoomType::MiniBoss:
        case RoomType::Boss: return room.IsRoomCleared();
        case RoomType::Shop:
        case RoomType::Secret: return true;
        case RoomType::Upgrade: return !room.IsUpgradeIdle();
        case RoomType::Challenge: return !room.HasActivableChest();
        default: return false;
    }
}

// The slots of a done room; a taken drop is kept as -1. Shop offers keep their rotations and mods.
std::shared_ptr<DropRunState> CaptureDrops(const ISnapshotRoom& room, size_t n) {
    // The arrays run in parallel: index k means the same slot in each, so all of them must get the
    // same length n.
    auto drops = std::make_shared<DropRunState>();
    drops->Items.assign(n, 0);
    drops->CurrentShopRotations.assign(n, 0);
    drops->Positions.assign(n, Vector2{});
    // The optional rotations start empty, which keeps "no rotation" distinct from a rotation of 0.
    drops->ShopRotations.assign(n, std::nullopt);
    drops->PriceModifier.assign(n, 0);
    drops->WeaponMod1.assign(n, PlayerWeaponMod::None);
    drops->WeaponMod2.assign(n, PlayerWeaponMod::None);
    drops->WeaponMod3.assign(n, PlayerWeaponMod::None);
    drops->WeaponMod1ShopRotation.assign(n, std::nullopt);
    drops->WeaponMod2ShopRotation.assign(n, std::nullopt);
    drops->WeaponMod3ShopRotation.assign(n, std::nullopt);
    for (size_t k = 0; k < n; ++k) {
        std::optional<SnapshotDrop> drop = room.Drop(k);
        // An empty slot and a taken drop are stored alike. With three slots of types 4, taken and
        // 7, Items becomes {4, -1, 7}, and the taken slot keeps the defaults in the other arrays.
        if (!drop || drop->IsAcquired) {
            drops->Items[k] = -1;
            continue;
        }
        drops->Items[k] = drop->Type;
        drops->Positions[k] = drop->Position;
        // Outside shops only type and position are kept; prices, mods and rotations stay at the
        // defaults assigned above.
        if (room.Type() != RoomType::Shop) continue;
        drops->CurrentShopRotations[k] = drop->CurrentShopRotation;
        drops->PriceModifier[k] = drop->PriceModifier;
        drops->WeaponMod1[k] = drop->WeaponMod1;
        drops->WeaponMod2[k] = drop->WeaponMod2;
        drops->WeaponMod3[k] = drop->WeaponMod3;
        drops->ShopRotations[k] = drop->ShopRotation;
        drops->WeaponMod1ShopRotation[k] = drop->WeaponMod1ShopRotation;
        drops->WeaponMod2ShopRotation[k] = drop->WeaponMod2ShopRotation;
        drops->WeaponMod3ShopRotation[k] = drop->WeaponMod3ShopRotation;
    }
    return drops;
}

// The element type is named by the caller, since the source may be a fixed array or a vector. The
// copy carries its own length, which RestoreRunState compares with the live array.
template <class T>
std::shared_ptr<std::vector<T>> CopyOf(const auto& values) {
    return std::make_shared<std::vector<T>>(values.begin(), values.end());
}

}  // namespace

// Each capture replaces the previous one whole.
void GameStates::StoreRunState() {
    // Starting from a fresh object releases the old grids, so nothing from an earlier capture
    // survives when there is no level this time. _hasRunState is not touched here, and HasRunState
    // still requires it before the capture can be resumed.
    _runState = RunState{};
    _runState.Reset();
    if (const ISnapshotLevel* level = _links.World->SnapshotLevel()) {
        CaptureLevel(*level);
    } else {
        // Without a level no grids are built and the room is marked -1, but the run values below
        // are still captured.
        _runState.PlayerPosition = Vector2{0, 0};
        _runState.PlayerLevelX = _runState.PlayerLevelY = -1;
    }
    CaptureRunValues();
}

// Cells row by row, x fastest: when several rooms hold a shop, computer or stela, the last one wins.
void GameStates::CaptureLevel(const ISnapshotLevel& level) {
    RunState& s = _runState;
    s.PlayerPosition = level.LastPlayerPosition();
    s.PlayerLevelX = level.CurrentRoomX();
    s.PlayerLevelY = level.CurrentRoomY();
    int w = level.Width(), h = level.Height();
    // All five grids share the level's size, so one x, y pair addresses the same room in each.
    s.Level = std::make_shared<Grid<int32_t>>(w, h);
    s.Map = std::make_shared<Grid<MapRoomState>>(w, h);
    s.RoomClearState = std::make_shared<Grid<uint8_t>>(w, h);
    s.Difficulty = std::make_shared<Grid<RoomDifficulty>>(w, h);
    s.Drops = std::make_shared<Grid<std::shared_ptr<DropRunState>>>(w, h);
    // -1 means that no such room was found. The matching PosX and PosY values are not reset here,
    // so they mean something only when the room coordinates are set.
    s.CursedShopX = s.CursedShopY = s.WeaponShopX = s.WeaponShopY = -1;
    s.ComputerX = s.ComputerY = s.StelaX = s.StelaY = -1;
    s.ComputerDestoryed = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const ISnapshotRoom* room = level.Room(x, y);
            s.Level->At(x, y) = room ? room->Id() : -1;
            // Read before the empty-cell test so that the map state is kept for cells without a
            // room too. For those cells the remaining grids keep their initial values.
            s.Map->At(x, y) = level.MapState(x, y);
            if (!room) continue;
            // Non-negative coordinates say that the room has a place for a computer, while
            // HasComputer says whether it still stands. A place at 3, 4 with no computer left is
            // stored with those coordinates and marked as destroyed.
            if (room->ComputerX() >= 0 && room->ComputerY() >= 0) {
                s.ComputerX = x;
                s.ComputerY = y;
                s.ComputerPosX = room->ComputerX();
                s.ComputerPosY = room->ComputerY();
                s.ComputerDestoryed = !room->HasComputer();
            }
            if (room->StelaX() >= 0 && room->StelaY() >= 0) {
                s.StelaX = x;
                s.StelaY = y;
                s.StelaPosX = room->StelaX();
                s.StelaPosY = room->StelaY();
            }
            s.Difficulty->At(x, y) = room->Difficulty();
            bool done = IsRoomDone(*room);
            s.RoomClearState->At(x, y) = done ? 1 : 0;
            // Only cursed and weapon shops have their room remembered; any other shop still counts
            // as done and has its drops captured.
            if (room->Type() == RoomType::Shop && room->GetShopType() == ShopType::Cursed) {
                s.CursedShopX = x;
                s.CursedShopY = y;
            } else if (room->Type() == RoomType::Shop && room->GetShopType() == ShopType::Weapon) {
                s.WeaponShopX = x;
                s.WeaponShopY = y;
            }
            // Drops are taken only from a done room that reports a slot count. A reported count of
            // 0 still passes and stores an object with empty arrays, which differs from a cell
            // with no object at all.
            if (std::optional<size_t> slots = room->DropSlots(); done && slots) s.Drops->At(x, y) = CaptureDrops(*room, *slots);
        }
    }
}

// Arrays are copied element by element, so later changes to the run do not reach the snapshot.
void GameStates::CaptureRunValues() {
    RunState& s = _runState;
    // Every value stored from here on has its counterpart in RestoreRunState. A new run value has
    // to be added to both, or a resumed run keeps whatever the live field held.
    s.Seed = _seed;
    s.PlayerHP = _playerHP;
    s.PlayerMaxHP = _playerMaxHP;
    s.PlayerShield = _playerShield;
    s.PlayerMaxShield = _playerMaxShield;
    s.ShouldHelpPlayer = _shouldHelpPlayer;
    s.ShouldSpawnEasyRooms = _shouldSpawnEasyRooms;
    s.PlayerMoney = _playerMoney;
    s.PlayerPendingMoney = _playerPendingMoney;
    s.PlayerPendingSkillPoints = _playerPendingSkillPoints;
    s.PlayerHighCombo = _playerHighCombo;
    s.PlayerLowCombo = _playerLowCombo;
    s.PlayerSpecialProgress = _playerSpecialProgress;
    s.PlayerSpecialSlash = _playerSpecialSlash;
    s.PlayerFury = _playerFury;
    s.PlayerAmmo = _playerAmmo;
    s.PlayerWeapon = _playerWeapon;
    s.PlayerUnsettlingStates = CopyOf<UnsettlingState>(_playerUnsettlingStates);
    s.PlayerMaxAmmoBonus = _playerMaxAmmoBonus;
    s.PlayerReloadBonus = _playerReloadBonus;
    s.PlayerSwordDmgBonus = _playerSwordDmgBonus;
    s.PlayerDroneDmgBonus = _playerDroneDmgBonus;
    s.PlayerStunDmgBonus = _playerStunDmgBonus;
    s.PlayerSpecialCooldownBonus = _playerSpecialCooldownBonus;
    s.PlayerWeaponMod1 = _playerWeaponMod1;
    s.PlayerWeaponMod2 = _playerWeaponMod2;
    s.PlayerWeaponMod3 = _playerWeaponMod3;
    s.Upgrades = _upgrades;
    s.UpgradesOrder = CopyOf<int32_t>(_upgradesOrder);
    s.UpgradeJugglerCount = _upgradeJugglerCount;
    s.CrystallizedSkillPoints = _crystallizedSkillPoints;
    s.VampireMoney = _vampireMoney;
    s.GambleChance = _gambleChance;
    s.CursedUpgradeTileset = _cursedUpgradeTileset;
    s.HighConfidenceCombo = _highConfidenceCombo;
    s.CurrentTileset = _currentTileset;
    s.CurrentGameTime = _currentGameTime;
    s.CurrentPausedGameTime = _currentPausedGameTime;
    s.CurrentTilesetTime = _currentTilesetTime;
    s.IsPostGame = _isPostGame;
    // Keeps the mini-bosses already spawned, so HasMiniBossSpawned gives the same answers after a
    // resume.
    s.GeneratedMiniBoss = CopyOf<uint8_t>(_generatedMiniBoss);
    s.CurrentStatsJudges = _currentStatsJudges;
    s.CurrentStatsMoney = _currentStatsMoney;
    s.CurrentStatsSkillPoints = _currentStatsSkillPoints;
    s.CurrentStatsExploredRooms = _currentStatsExploredRooms;
    s.CurrentStatsTotalRooms = _currentStatsTotalRooms;
    s.CurrentEnemyKO = _currentEnemyKO;
    s.CurrentDamageDealt = _currentDamageDealt;
    s.HasBeenHitLevel = _hasBeenHitLevel;
    s.HasBeenHitBoss = _hasBeenHitBoss;
    s.EnemiesKO = _enemiesKO;
    s.HasUsedHPItem = _hasUsedHPItem;
    s.HasUsedUpgrade = _hasUsedUpgrade;
}

// Forgotten once the resumed level is built, whether or not a run was resumed: a snapshot is resumed once.
void GameStates::SetRunStateRestored() {
    // Call it only after the level is built: the lines below drop the grids that the build reads.
    // From here HasRunState answers false until the flag is raised again.
    _hasRunState = false;
    _runState = RunState{};
    _runState.Reset();
}

bool GameStates::HasRunState() const {
    // A stored and valid run is still not offered while the intro is set to replay Always or Once.
    return _hasRunState && _runState.IsValid() && _links.Preferences->ReplayIntro() == ReplayIntroType::Never;
}

// Grids and positions stay in the snapshot: the level build reads them. An array the snapshot lacks leaves
// the live one as it is.
void GameStates::RestoreRunState() {
    // Only read here: the snapshot stays whole until SetRunStateRestored clears it.
    const RunState& s = _runState;
    _seed = s.Seed;
    // Health and its maximum are assigned as stored, with no clamping of one against the other.
    _playerHP = s.PlayerHP;
    _playerMaxHP = s.PlayerMaxHP;
    _playerShield = s.PlayerShield;
    _playerMaxShield = s.PlayerMaxShield;
    _shouldHelpPlayer = s.ShouldHelpPlayer;
    _shouldSpawnEasyRooms = s.ShouldSpawnEasyRooms;
    _playerMoney = s.PlayerMoney;
    _playerPendingMoney = s.PlayerPendingMoney;
    _playerPendingSkillPoints = s.PlayerPendingSkillPoints;
    _playerHighCombo = s.PlayerHighCombo;
    _playerLowCombo = s.PlayerLowCombo;
    _playerSpecialProgress = s.PlayerSpecialProgress;
    _playerSpecialSlash = s.PlayerSpecialSlash;
    _playerFury = s.PlayerFury;
    _playerAmmo = s.PlayerAmmo;
    _playerWeapon = s.PlayerWeapon;
    if (s.PlayerUnsettlingStates) {
        // Cleared first so that a shorter saved list leaves no states of the live run behind; the
        // min below guards against a longer one. Two saved states going into four places give
        // those two followed by two None.
        _playerUnsettlingStates.fill(UnsettlingState::None);
        std::copy_n(s.PlayerUnsettlingStates->begin(),
                    std::min(s.PlayerUnsettlingStates->size(), _playerUnsettlingStates.size()),
                    _playerUnsettlingStates.begin());
    }
    _playerMaxAmmoBonus = s.PlayerMaxAmmoBonus;
    _playerReloadBonus = s.PlayerReloadBonus;
    _playerSwordDmgBonus = s.PlayerSwordDmgBonus;
    _playerDroneDmgBonus = s.PlayerDroneDmgBonus;
    _playerStunDmgBonus = s.PlayerStunDmgBonus;
    _playerSpecialCooldownBonus = s.PlayerSpecialCooldownBonus;
    _playerWeaponMod1 = s.PlayerWeaponMod1;
    _playerWeaponMod2 = s.PlayerWeaponMod2;
    _playerWeaponMod3 = s.PlayerWeaponMod3;
    _upgrades = s.Upgrades;
    if (s.UpgradesOrder) {
        // The same scheme with -1 as filler: a saved order of 5, 2 going into four places becomes
        // 5, 2, -1, -1.
        _upgradesOrder.fill(-1);
        std::copy_n(s.UpgradesOrder->begin(), std::min(s.UpgradesOrder->size(), _upgradesOrder.size()),
                    _upgradesOrder.begin());
    }
    _upgradeJugglerCount = s.UpgradeJugglerCount;
    _crystallizedSkillPoints = s.CrystallizedSkillPoints;
    _vampireMoney = s.VampireMoney;
    _gambleChance = s.GambleChance;
    _cursedUpgradeTileset = s.CursedUpgradeTileset;
    _highConfidenceCombo = s.HighConfidenceCombo;
    // CanDropLog picks its row by this tileset, so the resumed run drops the logs of the world it
    // was suspended in.
    _currentTileset = s.CurrentTileset;
    _currentGameTime = s.CurrentGameTime;
    _currentPausedGameTime = s.CurrentPausedGameTime;
    _currentTilesetTime = s.CurrentTilesetTime;
    _isPostGame = s.IsPostGame;
    // The whole vector is replaced, so its length comes from the snapshot and not from the current
    // catalog. The mini-boss calls check their id against that length.
    if (s.GeneratedMiniBoss) _generatedMiniBoss = *s.GeneratedMiniBoss;
    // The counters resume from their captured values, so the run's statistics include what
    // happened before it was suspended.
    _currentStatsJudges = s.CurrentStatsJudges;
    _currentStatsMoney = s.CurrentStatsMoney;
    _currentStatsSkillPoints = s.CurrentStatsSkillPoints;
    _currentStatsExploredRooms = s.CurrentStatsExploredRooms;
    _currentStatsTotalRooms = s.CurrentStatsTotalRooms;
    _currentEnemyKO = s.CurrentEnemyKO;
    _currentDamageDealt = s.CurrentDamageDealt;
    // Restored with the rest, so a hit taken before the suspension still counts against the level
    // or boss afterwards.
    _hasBeenHitLevel = s.HasBeenHitLevel;
    _hasBeenHitBoss = s.HasBeenHitBoss;
    _enemiesKO = s.EnemiesKO;
    _hasUsedHPItem = s.HasUsedHPItem;
    _hasUsedUpgrade = s.HasUsedUpgrade;
}

}  // namespace qv
