// The game's memory: everything kept for life (saved in "0.sav") and everything of the run in progress.
// One instance, reached through GameStates::Instance(). Scopes: L lifetime, R run (snapshotted), T transient.
// Game thread, apart from the loading tasks noted on InitBestiary, EntersLevel and AddTotalRooms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/Achievement.h"
#include "state/GameStateLinks.h"
#include "state/NeighbourTypes.h"
#include "state/ProgressTypes.h"
#include "state/RunState.h"
#include "state/UpgradeTypes.h"
#include "state/WeaponModTypes.h"
#include "tuning/DropTypes.h"

namespace qv {

struct SaveImage;

// Story, tutorial and NPC flags that follow the plain pattern: field _hasX, query HasX(), setter SetHasX().
// They only go from false to true; only WipeSave clears them.
#define QV_PLAIN_STORY_FLAGS(X)                                                                            \
    X(StartedGame) X(ReachedBossDoor) X(BeatMiniBoss) X(ClearedALevel) X(EnteredAChallenge)                 \
    X(FirstTalkedToHub) X(FirstTalkedToHelp) X(FirstTalkedToHelpSpeedrun) X(FirstTalkedToHelpStart)         \
    X(ReadTreeExplaination) X(TalkedToHubAboutMerchant) X(FirstRevived) X(ReadBoss1Tips) X(ReadBoss2Tips)    \
    X(ReadBoss3Tips) X(ReadBoss4Tips) X(ReadBoss5Tips) X(TalkedToHubAboutHelp) X(TalkedToMerchantAboutHelp) \
    X(TalkedToHubAboutNoGreed) X(TalkedToHelpAboutNoGreed) X(TalkedToMerchant2AboutNoGreed)                 \
    X(TalkedToMerchant3AboutNoGreed) X(TalkedToHubAboutEnding) X(TalkedToMerchantAboutEnding)               \
    X(TalkedToHubAboutWorld2) X(TalkedToHubAboutWorld3) X(TalkedToHubAboutWorld4) X(TalkedToHubAboutWorld5) \
    X(TalkedToHubAboutWorld6) X(TalkedToHelpAboutGreed2) X(TalkedAboutCancel) X(MetGreedBoss)               \
    X(InstalledComputer) X(ReadComputerInstruction) X(UsedComputer) X(FreeSkillPoint)

class GameStates {
public:
    static constexpr const char* _statesFile = "0.sav";
    static constexpr int _fileFormatVersion = 29;  // 29: the blessing's high bits follow the items of 28
    static constexpr int _outdatedFormatVersion = 19;
    static constexpr float _playerSpecialFull = 100.0f;
    static constexpr float _statsProgressThreshold = 0.2f;
    static constexpr int _statsHistoryCount = 5;
    static constexpr int _minGamesBetweenHelp = 3;
    static constexpr int _minWorldDifficulty = -4;
    static constexpr int _maxWorldDifficulty = 1;
    static constexpr int BasePlayerMaxHP = 7;
    static constexpr int BasePlayerMaxShield = 3;
    static constexpr int DefaultMaxCombo = 25;  // x2.5, in tenths

    // The hidden title-screen sequence: 0 up, 1 down, 2 left, 3 right, 4 cancel, 5 select.
    static constexpr std::array<int, 10> PizzaCodeSequence = {2, 2, 3, 0, 1, 1, 3, 2, 0, 5};

    static inline int DebugStartingTileset = 0;  // the tileset a run starts in after the hub

    // Creates the single instance on first use (wiped save, reset run in tileset 0).
    static GameStates& Instance();

    // A standalone state for tests and tools; the game uses Instance(). Every neighbour link must be plugged: a
    // missing one throws std::logic_error naming it.
    explicit GameStates(const GameStateLinks& links);
    GameStates(const GameStates&) = delete;
    GameStates& operator=(const GameStates&) = delete;

    void SetLinks(const GameStateLinks& links);  // throws std::logic_error naming a missing link; Random may be null

    // ---- Lifecycle ----
    void WipeSave();
    void Reset(bool newGame);
    void SetNewGame(bool restart);
    void ToNextLevel(bool toHub);
    void SetGameover();

    // ---- Run events ----
    void EntersLevel() { _hasBeenHitLevel = false; }
    void EntersRoom() { _enemiesKO = 0; _hasBeenHitBoss = false; }
    void VisitRoom();
    void AddTotalRooms(int rooms);
    void BeatEnemy() { ++_enemiesKO; ++_statsEnemyKO; ++_currentEnemyKO; }
    int EnemyBeaten() const { return _enemiesKO; }
    void BeatRoom();
    int HighConfidenceCombo() const { return _highConfidenceCombo; }
    void DealDamage(float damage);
    void BeatBoss(int roomID);
    void RegisterHit(const HitSource& source);
    HitSource LastHit() const { return _lastHit; }
    void SetHasUsedHPItem() { _hasUsedHPItem = true; }
    void SetEnding(EndingType ending) { _currentEnding = ending; }
    EndingType Ending() const { return _currentEnding; }

    // ---- Queries and simple settings ----
    int Tileset() const { return _currentTileset; }
    int Seed() const { return _seed; }
    int LastTilesetVisited() const { return _lastTilesetVisited; }
    bool IsPostGame() const { return _isPostGame; }
    void SetIsPostGame(bool value) { _isPostGame = value; }
    bool IsOutdated() const { return _isOutdated; }
    bool ShouldHelpPlayer() const { return _shouldHelpPlayer; }
    bool ShouldSpawnEasyRooms() const { return _shouldSpawnEasyRooms; }
    int World1Difficulty() const { return _world1difficulty; }
    int World2Difficulty() const { return _world2difficulty; }
    int World3Difficulty() const { return _world3difficulty; }
    int World4Difficulty() const { return _world4difficulty; }
    int World5Difficulty() const { return _world5difficulty; }
    bool HasReadDifficultyNotice() const { return _hasReadDifficultyNotice; }
    void SetHasReadDifficultyNotice() { _hasReadDifficultyNotice = true; }
    const std::string& LogProgressStr() const { return _logProgressStr; }
    const std::string& BestiaryProgressStr() const { return _bestiaryProgressStr; }
    const std::string& AchievementsProgressStr() const { return _achievementsProgressStr; }
    const std::string& ComputerProgressStr() const { return _computerProgressStr; }
    void SetAchievement(Achievement achievement);
    const std::vector<uint8_t>& AcquiredAchievements() const { return _acquiredAchievements; }
    bool IsBackFromGameover() const { return _isBackFromGameover; }
    bool IsGameover() const { return _gameover; }
    const std::array<float, _statsHistoryCount>& StatsDealtDamageHistory() const { return _statsDealtDamageHistory; }
    int GamesSinceLastHelp() const { return _gamesSinceLastHelp; }

    // ---- Post-game ----
    PostGameOptionType PostGameWorld6() const { return _postGameWorld6; }
    PostGameOptionType PostGameDifficulty() const { return _postGameDifficulty; }
    PostGameOptionType PostGameMoney() const { return _postGameMoney; }
    PostGameOptionType PostGameEnemy() const { return _postGameEnemy; }
    PostGameOptionType PostGameRooms() const { return _postGameRooms; }
    PostGameOptionType PostGameMaxHP() const { return _postGameMaxHP; }
    PostGameOptionType PostGameHP() const { return _postGameHP; }
    PostGameOptionType PostGameDamageChallenge() const { return _postGameDamageChallenge; }
    PostGameOptionType PostGameWaveChallenge() const { return _postGameWaveChallenge; }
    PostGameOptionType PostGameTrapChallenge() const { return _postGameTrapChallenge; }
    PostGameOptionType PostGameFloorChallenge() const { return _postGameFloorChallenge; }
    int PostGameBestScore() const { return _postGameBestScore; }
    PostGameOptionType GetPostGameState(RootElementType elem) const;
    PostGameOptionType SwitchPostGame(RootElementType elem);
    int GetPostGameScore() const;
    void SetPostGameScore();

    // ---- Time ----
    void UpdateTime(float gameTime, bool isPaused);
    void UpdateUptime(float gameTime) { _statsTotalTime += gameTime; }
    ClockState TotalTime() const { return ClockState::FromSeconds(float(_statsTotalTime)); }
    ClockState CurrentGameTime() const { return ClockState::FromSeconds(_currentGameTime); }
    ClockState CurrentPausedGameTime() const { return ClockState::FromSeconds(_currentPausedGameTime); }
    double StatsPlayTime() const { return _statsPlayTime; }
    double StatsTotalTime() const { return _statsTotalTime; }
    float CurrentTilesetTime() const { return _currentTilesetTime; }
    float CurrentDamageDealt() const { return _currentDamageDealt; }

    // ---- Player run values ----
    int PlayerHP() const { return _playerHP; }
    void SetPlayerHP(int value);
    int PlayerMaxHP() const { return _playerMaxHP; }
    void SetPlayerMaxHP(int value);
    int PlayerShield() const { return _playerShield; }
    void SetPlayerShield(int value);
    int PlayerMaxShield() const { return _playerMaxShield; }
    float PlayerFury() const { return _playerFury; }
    void SetPlayerFury(float value);
    float PlayerFuryThreshold() const;
    void AddFury(float fury);
    int PlayerAmmo() const;
    void SetPlayerAmmo(int value);
    void ResetUnsettling();
    UnsettlingState GetBulletState() const;
    const std::array<UnsettlingState, MaxMagazineBullets>& PlayerUnsettlingStates() const { return _playerUnsettlingStates; }
    DropWeaponType PlayerWeapon() const { return _playerWeapon; }
    PlayerWeaponMod PlayerWeaponMod1() const { return _playerWeaponMod1; }
    PlayerWeaponMod PlayerWeaponMod2() const { return _playerWeaponMod2; }
    PlayerWeaponMod PlayerWeaponMod3() const { return _playerWeaponMod3; }
    void SetPlayerWeapon(DropWeaponType type, PlayerWeaponMod mod1, PlayerWeaponMod mod2, PlayerWeaponMod mod3);
    bool CanInstallMod(PlayerWeaponMod mod) const;
    bool HasItemEquiped(DropItemType item) const;
    void AddWeaponMod(PlayerWeaponMod mod);
    bool HasBleeding() const { return HasMod(PlayerWeaponMod::Bleeding); }
    bool HasPhasing() const { return HasMod(PlayerWeaponMod::Phasing); }
    bool HasBanishing() const { return HasMod(PlayerWeaponMod::Banishing); }
    bool HasStunning() const { return HasMod(PlayerWeaponMod::Stunning); }
    bool HasPiercing() const { return HasMod(PlayerWeaponMod::Piercing); }
    bool HasBouncing() const { return HasMod(PlayerWeaponMod::Bouncing); }
    bool HasTranquilizing() const { return HasMod(PlayerWeaponMod::Tranquilizing); }
    bool HasUnsettling() const { return HasMod(PlayerWeaponMod::Unsettling); }
    float PiercingModifier() const;
    float StunningModifier() const;
    void SetReadWeaponMod(PlayerWeaponMod mod);
    bool HasReadWeaponMod(PlayerWeaponMod mod) const;
    int PlayerMoney() const { return _playerMoney; }
    void SetPlayerMoney(int value);
    int PlayerPendingMoney() const { return _playerPendingMoney; }
    void SetPlayerPendingMoney(int value);
    int VampireMoney() const { return _vampireMoney; }
    int PlayerSkillPoints() const { return _playerSkillPoints; }
    void SetPlayerSkillPoints(int value);
    int PlayerPendingSkillPoints() const { return _playerPendingSkillPoints; }
    void SetPlayerPendingSkillPoints(int value);
    int CrystallizedSkillPoints() const { return _crystallizedSkillPoints; }
    void SetCrystallizedSkillPoints(int value) { _crystallizedSkillPoints = value; }
    int PlayerHighCombo() const { return _playerHighCombo; }
    void SetPlayerHighCombo(int value) { _playerHighCombo = value; }
    int PlayerLowCombo() const { return _playerLowCombo; }
    void SetPlayerLowCombo(int value);
    int PlayerIndexedCombo() const { return _playerLowCombo + 10 * _playerHighCombo - 10; }
    void ApplyMoneyCombo(int settled = 0);  // settled: what an earlier multiplication already produced
    void ApplySkillPointsCombo(int settled = 0);
    int ComboMultiplied(int pending, int settled) const;
    float PlayerSpecialProgress() const { return _playerSpecialProgress; }
    void SetPlayerSpecialProgress(float value);
    bool IsPlayerSpecialFull() const { return _playerSpecialProgress >= _playerSpecialFull; }
    float PlayerSpecialFull() const { return _playerSpecialFull; }
    int PlayerSpecialSlash() const { return _playerSpecialSlash; }
    void SetPlayerSpecialSlash(int value);
    int PlayerMaxAmmoBonus() const { return _playerMaxAmmoBonus; }
    void SetPlayerMaxAmmoBonus(int value);
    int PlayerReloadBonus() const { return _playerReloadBonus; }
    void SetPlayerReloadBonus(int value);
    int PlayerSwordDmgBonus() const { return _playerSwordDmgBonus; }
    void SetPlayerSwordDmgBonus(int value);
    int PlayerDroneDmgBonus() const { return _playerDroneDmgBonus; }
    void SetPlayerDroneDmgBonus(int value);
    int PlayerStunDmgBonus() const { return _playerStunDmgBonus; }
    void SetPlayerStunDmgBonus(int value);
    int PlayerSpecialCooldownBonus() const { return _playerSpecialCooldownBonus; }
    void SetPlayerSpecialCooldownBonus(int value);
    float PlayerGamebleChance() const { return _gambleChance; }
    int CursedUpgradeTileset() const { return _cursedUpgradeTileset; }

    // ---- Upgrades ----
    // level and map are the level's room-type and map-state grids (either may be null); player may be null.
    void GiveUpgrade(UpgradeType upgrade, const Grid<RoomType>* level, Grid<MapRoomState>* map,
                     IStatePlayer* player, bool isUpgradeRoom);
    void ResetUpgrades();
    UpgradeType Upgrades() const { return _upgrades; }
    const std::array<int32_t, UpgradeBitCount>& UpgradesOrder() const { return _upgradesOrder; }
    UpgradeType PersistantBlessing() const { return _persistantUpgrade; }
    int UpgradeJugglerCount() const { return _upgradeJugglerCount; }
    void SetUpgradeJugglerCount(int value) { _upgradeJugglerCount = value; }
    bool HasUpgrade(UpgradeType upgrade) const { return Any(_upgrades & upgrade); }
#define QV_UPGRADE_QUERY(Name) \
    bool Has##Name() const { return HasUpgrade(UpgradeType::Name); }
    QV_UPGRADE_QUERY(DodgeRoll) QV_UPGRADE_QUERY(FusionCore) QV_UPGRADE_QUERY(TurboLoot)
    QV_UPGRADE_QUERY(InstantGift) QV_UPGRADE_QUERY(StunLocker) QV_UPGRADE_QUERY(KeenEye)
    QV_UPGRADE_QUERY(UltraCombo) QV_UPGRADE_QUERY(ThreatDampener) QV_UPGRADE_QUERY(MercifulShop)
    QV_UPGRADE_QUERY(StillTime) QV_UPGRADE_QUERY(LaidDownArms) QV_UPGRADE_QUERY(FreeHit)
    QV_UPGRADE_QUERY(LuckyCharm) QV_UPGRADE_QUERY(HardSkin) QV_UPGRADE_QUERY(Determinaton)
    QV_UPGRADE_QUERY(NumbingField) QV_UPGRADE_QUERY(DoubleBleeding) QV_UPGRADE_QUERY(BearSpirit)
    QV_UPGRADE_QUERY(FloorIsLava) QV_UPGRADE_QUERY(TwiceTheRage) QV_UPGRADE_QUERY(QualityLooter)
    QV_UPGRADE_QUERY(Empowerment) QV_UPGRADE_QUERY(BulletBending) QV_UPGRADE_QUERY(GenerousAltar)
    QV_UPGRADE_QUERY(BitingHarder) QV_UPGRADE_QUERY(HeavyHitter) QV_UPGRADE_QUERY(HighConfidence)
    QV_UPGRADE_QUERY(InstantMod) QV_UPGRADE_QUERY(BloodFavor) QV_UPGRADE_QUERY(TopPredator)
    QV_UPGRADE_QUERY(LastStand) QV_UPGRADE_QUERY(Rolling) QV_UPGRADE_QUERY(SwiftStrike)
    QV_UPGRADE_QUERY(LargerSmash) QV_UPGRADE_QUERY(RisingStrike) QV_UPGRADE_QUERY(SecondWind)
    QV_UPGRADE_QUERY(GlassCannnon) QV_UPGRADE_QUERY(AbsorbingSmash) QV_UPGRADE_QUERY(Gamble)
    QV_UPGRADE_QUERY(Transmute) QV_UPGRADE_QUERY(Vampire) QV_UPGRADE_QUERY(TradeOff)
    QV_UPGRADE_QUERY(InstantUpgrade) QV_UPGRADE_QUERY(DoubleEdge) QV_UPGRADE_QUERY(BloodBullet)
#undef QV_UPGRADE_QUERY

    // ---- Skills ----
    void GiveSkill(SkillType skill);
    void SwitchSkill(SkillType skill);
    void RemoveSkill(SkillType skill);
    SkillType Skills() const { return _skills; }
    SkillType EnabledSkills() const { return _enabledSkills; }
    int UnlockedSkillBranches() const { return _unlockedSkillBranches; }
    // Owned and switched on.
    bool HasSkill(SkillType skill) const { return Any(_skills & skill) && Any(_enabledSkills & skill); }
#define QV_SKILL_QUERY(Name) \
    bool Has##Name() const { return HasSkill(SkillType::Name); }
    QV_SKILL_QUERY(GroundPound) QV_SKILL_QUERY(LightningTravel) QV_SKILL_QUERY(Combo)
    QV_SKILL_QUERY(GyroscopicCompass) QV_SKILL_QUERY(StartingPackage) QV_SKILL_QUERY(DeepBreath)
    QV_SKILL_QUERY(DeadlyCombo) QV_SKILL_QUERY(SuperFury) QV_SKILL_QUERY(LivingDangerously)
    QV_SKILL_QUERY(LethalClub) QV_SKILL_QUERY(StrikingSmash) QV_SKILL_QUERY(SmashDash)
    QV_SKILL_QUERY(ExtremeTorque) QV_SKILL_QUERY(ManualOverride) QV_SKILL_QUERY(DyingHard)
    QV_SKILL_QUERY(ChargingFury) QV_SKILL_QUERY(Thornhide) QV_SKILL_QUERY(Resilient)
    QV_SKILL_QUERY(DirtyTrick) QV_SKILL_QUERY(ChainDash) QV_SKILL_QUERY(Crystallization)
    QV_SKILL_QUERY(Bet) QV_SKILL_QUERY(Concussion) QV_SKILL_QUERY(PersistantBlessing)
    QV_SKILL_QUERY(RoundTripSlap) QV_SKILL_QUERY(LetsRoll) QV_SKILL_QUERY(Accursed)
    QV_SKILL_QUERY(Ascension) QV_SKILL_QUERY(DeepUnderstanding) QV_SKILL_QUERY(BloodRain)
#undef QV_SKILL_QUERY

    // ---- Factors (computed on each read) ----
    float SlashDamageModifier() const;
    float StunDamageModifier() const;
    float DroneDamageModifier() const;
    float SpecialCooldownModifier() const;
    int MaxCombo() const;
    float ShopDiscount() const;

    // ---- Achievements and bestiary ----
    void CheckAchievements();
    void InitBestiary();  // initial loading task, after the enemy and boss catalogs; throws on a bad order
    void RegisterToBestiary(EnemySize size, int catalogId, BestiaryState state);
    const std::vector<BestiaryState>& BestiarySmallEnemies() const { return _bestiarySmallEnemies; }
    const std::vector<BestiaryState>& BestiaryMediumEnemies() const { return _bestiaryMediumEnemies; }
    const std::vector<BestiaryState>& BestiaryLargeEnemies() const { return _bestiaryLargeEnemies; }
    const std::vector<BestiaryState>& BestiaryBosses() const { return _bestiaryBosses; }
    const std::vector<int32_t>& BestiarySmallOrder() const { return _bestiarySmallOrder; }
    const std::vector<int32_t>& BestiaryMediumOrder() const { return _bestiaryMediumOrder; }
    const std::vector<int32_t>& BestiaryLargeOrder() const { return _bestiaryLargeOrder; }
    const std::vector<int32_t>& BestiaryBossOrder() const { return _bestiaryBossOrder; }
    bool HasBestiary() const { return _hasBestiary; }
    bool HasBeatFirstBoss() const { return HasBeatBoss(0); }
    bool HasBeatSecondBoss() const { return HasBeatBoss(1); }
    bool HasBeatThirdBoss() const { return HasBeatBoss(2); }
    bool HasBeatFourthBoss() const { return HasBeatBoss(3); }
    bool HasBeatFifthBoss() const { return HasBeatBoss(4); }
    bool HasBeatSixthBoss() const { return HasBeatBoss(5); }
    bool HasBeatGreedBoss() const;

    // ---- Logs and stelae ----
    LogEntry Logs() const { return _logs; }
    void GiveLog(LogEntry log);
    bool HasLog(int logId) const;
    bool CanDropLog() const;
    void SetStelaFound(int32_t messageType);  // the stela's MessageUIType value: 9 to 13 are stelae 1 to 5
    int StelaFound() const;
    void IncreaseStelaTalked() { ++_stelaTalked; }
    int StelaTalked() const { return _stelaTalked; }

    // ---- Story, tutorial and NPC flags ----
#define QV_STORY_FLAG_ACCESS(Name) \
    bool Has##Name() const { return _has##Name; } \
    void SetHas##Name() { _has##Name = true; }
    QV_PLAIN_STORY_FLAGS(QV_STORY_FLAG_ACCESS)
#undef QV_STORY_FLAG_ACCESS
    bool HasFirstTalkedToMerchant() const { return _hasFirstTalkedToMerchant; }
    bool HasFirstTalkedToMerchant2() const { return _hasFirstTalkedToMerchant2; }
    bool HasFirstTalkedToMerchant3() const { return _hasFirstTalkedToMerchant3; }
    void SetHasFirstTalkedToMerchant();
    void SetHasFirstTalkedToMerchant2();
    void SetHasFirstTalkedToMerchant3();
    bool HasAcquiredComputer() const { return _hasAcquiredComputer; }
    void SetHasAcquiredComputer();
    bool HasReachedHub() const { return _hasReachedTheHub; }
    void SetHasReachedTheHub() { _hasReachedTheHub = true; }
    bool HasAcquiredCucumber() const { return _hasAcquiredCucumber; }
    void SetAcquiredCucumber();
    void SetHasReceivedHelp() { _shouldHelpPlayer = false; }
    HubNPCState GetHubNPCState() const { return _hubNPCState; }
    void SetHubNPCState(HubNPCState state) { _hubNPCState = state; }

    // ---- Talk and tips rules ----
    bool CanFirstRevive() const;
    bool CanTalkAboutCancel() const;
    bool CanBossTips(int boss) const;    // boss 1 to 5
    bool CanWorldTips(int world) const;  // world 2 to 6
    bool CanBoss1Tips() const { return CanBossTips(1); }
    bool CanBoss2Tips() const { return CanBossTips(2); }
    bool CanBoss3Tips() const { return CanBossTips(3); }
    bool CanBoss4Tips() const { return CanBossTips(4); }
    bool CanBoss5Tips() const { return CanBossTips(5); }
    bool CanWorld2Tips() const { return CanWorldTips(2); }
    bool CanWorld3Tips() const { return CanWorldTips(3); }
    bool CanWorld4Tips() const { return CanWorldTips(4); }
    bool CanWorld5Tips() const { return CanWorldTips(5); }
    bool CanWorld6Tips() const { return CanWorldTips(6); }
    bool CanHubNPCTalk() const;
    bool CanMerchantNPCTalk() const;
    bool CanMerchant2NPCTalk() const;
    bool CanMerchant3NPCTalk() const;
    bool CanHelpNPCTalk() const;

    // ---- Statistics ----
    int CurrentStatsJudges() const { return _currentStatsJudges; }
    int CurrentStatsMoney() const { return _currentStatsMoney; }
    int CurrentStatsSkillPoints() const { return _currentStatsSkillPoints; }
    int CurrentStatsExploredRooms() const { return _currentStatsExploredRooms; }
    int CurrentStatsTotalRooms() const { return _currentStatsTotalRooms; }
    int CurrentEnemyKO() const { return _currentEnemyKO; }
    // Lifetime counters are unsigned; they are handed out with the same bits as signed values.
    int TotalAttempts() const { return int32_t(_statsAttempts); }
    int TotalEnemies() const { return int32_t(_statsEnemyKO); }
    int TotalJudges() const { return int32_t(_statsJudges); }
    int TotalMoney() const { return int32_t(_statsMoney); }
    int TotalSkillPoints() const { return int32_t(_statsSkillPoints); }
    int TotalExploredRooms() const { return int32_t(_statsExploredRooms); }

    // ---- Sink and mini-bosses ----
    int SinkRequirement() const { return _sinkRequirement; }
    int CurrentSinkValue() const { return _currentSinkValue; }
    void ResetSink();
    void AddToSink(int points);
    bool HasMiniBossSpawned(int catalogID) const;
    void SpawnMiniBoss(int catalogID);

    // ---- Hidden title-screen sequence ----
    bool UpdatePizzaCode(int input);
    bool HasPizzaCode() const { return _hasPizzaCode; }

    // ---- Save file ----
    // Writes "0.sav" (or "0.sav.bak") in the save folder, through a temporary file renamed over it; keeps the
    // suspended run only when saveRunState. A failed write keeps the previous file and tells the player
    // (StorageWarning); it never throws, so a full disk does not end the run. True when the file was written.
    // Once "0.sav" holds the current format the save is no longer outdated.
    bool SaveStates(bool saveRunState, bool backup);
    // Reads "0.sav" when it exists, then re-derives the achievements. A damaged file changes nothing: it is
    // moved aside as "0.sav.damaged", the reason goes to stderr, and the state stays as it was (wiped). A newer
    // version's file is read as far as this one knows it, and copied as "0.sav.newer" before the first save.
    void LoadStates();

    // ---- Run snapshot ----
    void StoreRunState();  // captures the live run; leaves whether it is resumable to the next save
    void RemoveRunStateHP() {
        if (_runState.PlayerHP > 1) --_runState.PlayerHP;
    }
    void SetRunStateRestored();
    bool HasRunState() const;
    bool HasRunStateWithoutOption() const { return _hasRunState && _runState.IsValid(); }
    const RunState& GetRunState() const { return _runState; }
    void RestoreRunState();

private:
    // The save file, split at its steps.
    SaveImage CaptureSave() const;
    void ApplySave(const SaveImage& image);
    void HoldFile(const std::vector<uint8_t>& bytes, std::string_view suffix);
    void ApplySkillsAndEarlyFlags(const SaveImage& image);
    void ApplyStatistics(const SaveImage& image);
    void ApplyBestiary(const SaveImage& image);
    void ApplyHelpAndPostGame(const SaveImage& image);
    void ApplyLateFlags(const SaveImage& image);
    void ApplySinkAndLists(const SaveImage& image);
    void ApplyRunState(const SaveImage& image);
    // StoreRunState, split at its steps.
    void CaptureLevel(const ISnapshotLevel& level);
    void CaptureRunValues();

    bool HasMod(PlayerWeaponMod mod) const;
    bool HasBeatBoss(int catalogId) const;
    int CompleteSkillBranches() const;
    void Unlock(Achievement achievement) const;
    PlayerWeaponMod& ModSlot(int slot);
    PlayerWeaponMod ModSlot(int slot) const;
    void DrawUnsettling(int from, int to);
    std::optional<float> WeaponFireRate() const;
    void ApplyMaxHPCut(float share);
    void ApplyUpgradeEffect(UpgradeType upgrade, const Grid<RoomType>* level, Grid<MapRoomState>* map,
                            IStatePlayer* player);
    void GiveInstantGift(IStatePlayer& player);
    void GiveInstantUpgrade(IStatePlayer* player);
    void RevealShops(const Grid<RoomType>& level, Grid<MapRoomState>& map);
    float BearSpiritTerm() const;
    std::vector<BestiaryState>* BestiaryFor(EnemySize size);

    // Reset, split at its steps.
    void ResetRunCounters(bool newGame);
    void ResetPlayerLimits();
    void ResetPlayerValues();
    void ResetWeapon();
    void ApplyStartingPackage();
    void ResetRunFlags();
    void BuildProgressTexts();
    void DecideHelp(bool newGame);
    // SetGameover, split at its steps.
    void ChooseBlessing();
    void RecordEnding();
    void AdaptDifficultiesAfterDeath();
    int* WorldDifficulty(int world);
    PostGameOptionType* PostGameOptionSlot(RootElementType elem);  // null outside World6..FloorChallenge

    GameStateLinks _links;

    // Skills, skill points and blessing (L)
    SkillType _skills = SkillType::None;
    SkillType _enabledSkills = SkillType::None;
    int32_t _unlockedSkillBranches = 6;
    int32_t _playerSkillPoints = 0;
    UpgradeType _persistantUpgrade = UpgradeType::None;

    // Lifetime statistics and help history (L)
    uint32_t _statsAttempts = 0;
    uint32_t _statsJudges = 0;
    uint32_t _statsMoney = 0;
    uint32_t _statsSkillPoints = 0;
    uint32_t _statsExploredRooms = 0;
    uint32_t _statsEnemyKO = 0;
    double _statsPlayTime = 0;
    double _statsTotalTime = 0;
    std::array<float, _statsHistoryCount> _statsDealtDamageHistory{};  // oldest first; 0 is no entry
    int32_t _gamesSinceLastHelp = 0;

    // Story, NPC and tutorial flags (L); the free-skill-point flag is among them
#define QV_STORY_FLAG_FIELD(Name) bool _has##Name = false;
    QV_PLAIN_STORY_FLAGS(QV_STORY_FLAG_FIELD)
#undef QV_STORY_FLAG_FIELD
    bool _hasReachedTheHub = false;
    bool _hasAcquiredCucumber = false;
    bool _hasFirstTalkedToMerchant = false;
    bool _hasFirstTalkedToMerchant2 = false;
    bool _hasFirstTalkedToMerchant3 = false;
    bool _hasAcquiredComputer = false;
    bool _stela1Found = false, _stela2Found = false, _stela3Found = false, _stela4Found = false,
         _stela5Found = false;

    // Other progress records (L, orders T)
    LogEntry _logs = LogEntry::None;
    int32_t _stelaTalked = 0;
    int32_t _sinkRequirement = 0;
    int32_t _currentSinkValue = 0;
    bool _hasBestiary = false;  // the bestiary arrays exist (InitBestiary ran)
    std::vector<BestiaryState> _bestiarySmallEnemies, _bestiaryMediumEnemies, _bestiaryLargeEnemies, _bestiaryBosses;
    std::vector<int32_t> _bestiarySmallOrder, _bestiaryMediumOrder, _bestiaryLargeOrder, _bestiaryBossOrder;
    std::vector<uint8_t> _acquiredAchievements;  // indexed by Achievement
    std::vector<uint8_t> _readWeaponMods;        // indexed by PlayerWeaponMod
    std::string _logProgressStr, _bestiaryProgressStr, _achievementsProgressStr, _computerProgressStr;

    // Post-game (L, _isPostGame R)
    PostGameOptionType _postGameWorld6 = PostGameOptionType::Enabled;
    PostGameOptionType _postGameDifficulty = PostGameOptionType::Disabled;
    PostGameOptionType _postGameMoney = PostGameOptionType::Disabled;
    PostGameOptionType _postGameEnemy = PostGameOptionType::Disabled;
    PostGameOptionType _postGameRooms = PostGameOptionType::Disabled;
    PostGameOptionType _postGameMaxHP = PostGameOptionType::Disabled;
    PostGameOptionType _postGameHP = PostGameOptionType::Disabled;
    PostGameOptionType _postGameDamageChallenge = PostGameOptionType::Disabled;
    PostGameOptionType _postGameWaveChallenge = PostGameOptionType::Disabled;
    PostGameOptionType _postGameTrapChallenge = PostGameOptionType::Disabled;
    PostGameOptionType _postGameFloorChallenge = PostGameOptionType::Disabled;
    int32_t _postGameBestScore = 0;
    bool _isPostGame = false;

    // Difficulty and help (L, help flags R)
    int32_t _world1difficulty = 0, _world2difficulty = 0, _world3difficulty = 0, _world4difficulty = 0,
            _world5difficulty = 0;
    bool _hasReadDifficultyNotice = false;
    bool _shouldHelpPlayer = false;
    bool _shouldSpawnEasyRooms = false;

    // Run world state (R unless noted)
    int32_t _seed = 0;
    int32_t _currentTileset = 0;
    int32_t _lastTilesetVisited = 0;  // T
    float _currentGameTime = 0;
    float _currentPausedGameTime = 0;
    float _currentTilesetTime = 0;
    int32_t _currentStatsJudges = 0;
    int32_t _currentStatsMoney = 0;
    int32_t _currentStatsSkillPoints = 0;
    int32_t _currentStatsExploredRooms = 0;
    int32_t _currentStatsTotalRooms = 0;
    int32_t _currentEnemyKO = 0;
    float _currentDamageDealt = 0;
    int32_t _enemiesKO = 0;
    bool _hasBeenHitLevel = false;
    bool _hasBeenHitBoss = false;
    bool _hasUsedHPItem = false;
    bool _hasUsedUpgrade = false;
    std::vector<uint8_t> _generatedMiniBoss;  // one per large enemy; empty until InitBestiary
    int32_t _highConfidenceCombo = 0;
    int32_t _cursedUpgradeTileset = 0;
    float _gambleChance = 0;
    HubNPCState _hubNPCState = HubNPCState::Awake;  // T
    EndingType _currentEnding = EndingType::None;  // T
    bool _gameover = false;                         // T
    bool _isBackFromGameover = false;               // T
    HitSource _lastHit;                             // T

    // Player values of the run (R; _playerSkillPoints and _readWeaponMods are L, above)
    int32_t _playerHP = 0, _playerMaxHP = 0, _playerShield = 0, _playerMaxShield = 0;
    int32_t _playerMoney = 0, _playerPendingMoney = 0, _playerPendingSkillPoints = 0;
    int32_t _playerHighCombo = 1, _playerLowCombo = 0;
    float _playerSpecialProgress = 0;
    int32_t _playerSpecialSlash = 0;
    float _playerFury = 0;
    int32_t _playerAmmo = 0;
    DropWeaponType _playerWeapon{};
    PlayerWeaponMod _playerWeaponMod1 = PlayerWeaponMod::None, _playerWeaponMod2 = PlayerWeaponMod::None,
                    _playerWeaponMod3 = PlayerWeaponMod::None;
    std::array<UnsettlingState, MaxMagazineBullets> _playerUnsettlingStates{};
    int32_t _playerMaxAmmoBonus = 0, _playerReloadBonus = 0, _playerSwordDmgBonus = 0, _playerDroneDmgBonus = 0,
            _playerStunDmgBonus = 0, _playerSpecialCooldownBonus = 0;
    int32_t _vampireMoney = 0;
    int32_t _crystallizedSkillPoints = 0;

    // Upgrades of the run (R)
    UpgradeType _upgrades = UpgradeType::None;
    std::array<int32_t, UpgradeBitCount> _upgradesOrder{};
    int32_t _upgradeJugglerCount = 0;

    // Snapshot and load bookkeeping
    bool _hasRunState = false;  // L
    RunState _runState;         // L
    bool _isOutdated = false;   // T
    // The bytes of an outdated file as it was read: the backup taken before starting afresh keeps them, so that
    // a fault of the migration cannot lose the original.
    std::vector<uint8_t> _outdatedOriginal;
    // The file as read when it had to be copied aside (it held a run that cannot be resumed, a newer version
    // wrote it, or it was damaged and could not be moved aside) and the copy could not be written yet: "0.sav"
    // is not replaced (what only the file holds would be gone) until the copy is in place, under a name ending
    // in `_heldFileSuffix`.
    std::vector<uint8_t> _heldFile;
    std::string_view _heldFileSuffix;
    // "0.sav" could not be read and could not be moved aside when it was found: it is moved before the first
    // save, which is not written while that fails.
    bool _moveAsideBeforeSave = false;
    bool _hasPizzaCode = false; // T
    int32_t _pizzaCodeState = 0; // T
};

}  // namespace qv
