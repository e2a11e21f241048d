// Whether a suspended run can be resumed, and putting its run values back.
#include <algorithm>

#include "state/GameStates.h"

namespace qv {

// Forgotten once the resumed level is built, whether or not a run was resumed: a snapshot is resumed once.
void GameStates::SetRunStateRestored() {
    _hasRunState = false;
    _runState = RunState{};
    _runState.Reset();
}

bool GameStates::HasRunState() const {
    return _hasRunState && _runState.IsValid() && _links.Preferences->ReplayIntro() == ReplayIntroType::Never;
}

// Grids and positions stay in the snapshot: the level build reads them. An array the snapshot lacks leaves
// the live one as it is.
void GameStates::RestoreRunState() {
    const RunState& s = _runState;
    _seed = s.Seed;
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
    _currentTileset = s.CurrentTileset;
    _currentGameTime = s.CurrentGameTime;
    _currentPausedGameTime = s.CurrentPausedGameTime;
    _currentTilesetTime = s.CurrentTilesetTime;
    _isPostGame = s.IsPostGame;
    if (s.GeneratedMiniBoss) _generatedMiniBoss = *s.GeneratedMiniBoss;
    _currentStatsJudges = s.CurrentStatsJudges;
    _currentStatsMoney = s.CurrentStatsMoney;
    _currentStatsSkillPoints = s.CurrentStatsSkillPoints;
    _currentStatsExploredRooms = s.CurrentStatsExploredRooms;
    _currentStatsTotalRooms = s.CurrentStatsTotalRooms;
    _currentEnemyKO = s.CurrentEnemyKO;
    _currentDamageDealt = s.CurrentDamageDealt;
    _hasBeenHitLevel = s.HasBeenHitLevel;
    _hasBeenHitBoss = s.HasBeenHitBoss;
    _enemiesKO = s.EnemiesKO;
    _hasUsedHPItem = s.HasUsedHPItem;
    _hasUsedUpgrade = s.HasUsedUpgrade;
}

}  // namespace qv
