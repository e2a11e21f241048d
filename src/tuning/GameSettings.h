// The game's balancing table: 158 tuning values read as plain statics, the class constants, and the one instance
// holding the economy and world tables with the drop, price, level, offer and skill-tree rules over them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "app/EasingHelper.h"
#include "platform/MathTypes.h"
#include "state/ProgressTypes.h"
#include "state/UpgradeTypes.h"
#include "tuning/DropTypes.h"
#include "tuning/TuningServices.h"

namespace qv {

// A value in the tuning file that does not fit its syntax (or a file that cannot be read). Nothing catches it on
// the way up: it ends the game through the crash handler, and its message names the file, the line and the key.
class TuningFileError : public std::runtime_error {
public:
    TuningFileError(const std::string& file, int32_t line, const std::string& key, const std::string& reason);
    const std::string& File() const { return _file; }
    int32_t Line() const { return _line; }  // 1-based; 0 when the whole file failed
    const std::string& Key() const { return _key; }

private:
    std::string _file;
    int32_t _line;
    std::string _key;
};

// Sound-event and store-presence values as their own enumerations number them.
using SoundEventId = int32_t;
using RichPresenceId = int32_t;

class GameSettings {
public:
    // ---- Tuning values: defaults here, possibly replaced once by the tuning file at start-up, then read-only.
    // Names are also the file keys, misspellings included.

    // Player limits, item bonuses and the run's start
    static inline int32_t MaxHP = 20;
    static inline int32_t SpecialBaseSlash = 10;
    static inline int32_t BonusSpecialSlashStep = 1;
    static inline int32_t BonusSpecialSlashMax = 20;
    static inline int32_t ComboPlusHigh = 0;
    static inline int32_t ComboPlusLow = 5;
    static inline float BonusSwordDmgStep = 0.05f;
    static inline float BonusDroneDmgStep = 0.05f;
    static inline float BonusSmashDmgStep = 0.05f;
    static inline float BonusSpecialCooldownStep = 0.07f;
    static inline float BonusReloadStep = 0.05f;
    static inline float BonusAmmoStep = 0.1f;
    static inline int32_t BonusSwordDmgMax = 20;
    static inline int32_t BonusDroneDmgMax = 20;
    static inline int32_t BonusSmashDmgMax = 20;
    static inline int32_t BonusSpecialCooldownMax = 10;
    static inline int32_t BonusReloadMax = 10;
    static inline int32_t BonusAmmoMax = 5;
    static inline float SpecialRechargeTime = 60.0f;

    // Skills of the skill tree
    static inline int32_t StartingPackageBlood = 500;
    static inline int32_t StartingPackageHighCombo = 2;
    static inline int32_t StartingPackageLowCombo = 0;
    static inline float DeepBreathSpeedModifier = 0.75f;
    static inline float ChargingFuryConversionRate = 0.5f;
    static inline int32_t ChargingFuryHPBonusThreshold = 16;
    static inline float ManualOverrideAngle = std::numbers::pi_v<float> / 8.0f;
    static inline float LivingDangerouslyChance = 0.4f;
    static inline float LivingDangerouslyMoneyConversion = 0.25f;
    static inline int32_t CrystallizationRatio = 1300;
    static inline int32_t LetsRollCost = 2;
    static inline int32_t ThornhideHP = 1;
    static inline int32_t ResilientHP = 2;
    static inline float GyroscopicCompassTime = 2.0f;
    static inline float ConcussionModifier = 0.5f;
    static inline float ConcussionBossModifier = 0.25f;
    static inline float ConcussionSpeedThreshold = 240.0f;
    static inline float ExtremeTorqueReductionSpeed = 2.0f;
    static inline float ExtremeTorqueDamageModifier = 10.0f;
    static inline float ExtremeTorqueForceModifier = 5.5f;
    static inline float ExtremeTorqueMaxHit = 5.5f;
    static inline float LethalClubFuryPerHit = 0.25f;
    static inline float SmashDashCooldown = 4.0f;
    static inline int32_t PersistantBlessingMinimum = 3;
    static inline float RoundTripSlapStunModifier = 0.5f;
    static inline float DyingHardDamageModifier = 1.5f;
    static inline float DyingHardMarkTime = 2.0f;
    static inline float DirtyTrickDamageBonus = 1.5f;
    static inline float BetPriceModifier = 0.5f;
    static inline int32_t BetMaxModifier = 2;
    static inline float BloodRainModifier = 2.0f;

    // Upgrades held during a run
    static inline float StunLockerDamageBonus = 1.1f;
    static inline float StunLockerEnemyBonus = 1.5f;
    static inline float StunLockerBossBonus = 1.25f;
    static inline int32_t UltraComboMinimum = 15;
    static inline int32_t UltraComboMax = 30;
    static inline float MercifulShopBonus = 0.05f;
    static inline float MercifulShopMax = 0.5f;
    static inline float HardSkinBonus = 1.0f / 3.0f;
    static inline float NumbingFieldTime = 1.25f;
    static inline float FusionCoreBonus = 0.35f;
    static inline float FusionCoreTime = 1.0f;
    static inline float LuckyCharmBonus = 1.65f;
    static inline float BearSpiritBonus = 0.05f;
    static inline float DoubleBleedingBonus = 2.0f;
    static inline int32_t DoubleBleedingThreshold = 250;
    static inline int32_t DoubleBleedingMinBonus = 500;
    static inline float JugglerBonus = 0.1f;
    static inline float MaxChanceOfDetermination = 0.225f;
    static inline float AutoChanceOfDeterminationHPThreshold = 0.5f;
    static inline float BulletBendingTime = 0.5f;
    static inline float BitingHarderDamageModifier = 1.5f;
    static inline float BitingHarderMarkTime = 2.0f;
    static inline float HighConfidenceDamageModifier = 0.05f;
    static inline int32_t HighConfidenceModifierMax = 10;
    static inline float BloodFavorDamageModifier = 0.05f;
    static inline int32_t BloodFavorRequired = 1000;
    static inline int32_t BloodFavorMax = 10;
    static inline float TopPredatorBonus = 0.5f;
    static inline float LastStandBonus = 0.5f;
    static inline float SwiftStrikeBonus = 0.5f;
    static inline float RisingStrikeCooldownModifier = 0.5f;
    static inline float SecondWindHP = 0.34f;
    static inline float GlassCanonHPMalus = 0.5f;
    static inline float GlassCannonDmgBonus = 0.5f;
    static inline int32_t GambleHit = 2;
    static inline int32_t TransmutationRequired = 1;
    static inline int32_t TransmutationGiven = 1000;
    static inline float VampireHPMalus = 0.67f;
    static inline int32_t VampireRequired = 1000;
    static inline float TradeOffHpBonus = 0.5f;
    static inline float InstanceUpgradeHPMalus = 0.5f;
    static inline float DoubleEdgeBonus = 0.5f;
    static inline float DoubleEdgeMalus = 0.5f;
    static inline int32_t BloodBulletRequired = 200;
    static inline float BloodBulletBonus = 1.0f;
    static inline float AbsorbingSmashFuryPerHit = 0.5f;
    static inline float StillTimeModifier = 0.6f;
    static inline float InstantGiftAmount = 0.1f;
    static inline float QualityLooterChance = 1.0f / 3.0f;
    static inline float QualityLooterPerfectChance = 0.5f;
    static inline float ThreatDampenerNormal = 0.75f;
    static inline float ThreatDampenerBoss = 0.9f;
    static inline int32_t GenerousAltarYeild = 4;
    static inline float HeavyHitterDamageModifier = 1.5f;

    // Weapon mods
    static inline float WeaponModBossModifier = 0.5f;
    static inline float WeaponModBleedingDmg = 2.0f;
    static inline float WeaponModBleedingTime = 2.5f;
    static inline float WeaponModPhasingDmg = 2.0f;
    static inline float WeaponModPhasingTime = 2.5f;
    static inline float WeaponModBanishDmg = 2.0f;
    static inline float WeaponModBanishTime = 2.5f;
    static inline float WeaponModStunningModifier = 4.0f / 3.0f;
    static inline float WeaponModPiercingModifier = 4.0f / 3.0f;
    static inline float WeaponModTranquilizingModifier = 0.5f;
    static inline float WeaponModTranquilizingTime = 2.0f;
    static inline float WeaponModUnsettlingBonus = 3.0f;
    static inline float WeaponModUnsettlingMalus = 0.5f;
    static inline float WeaponModUnsettlingChance = 1.0f / 3.0f;

    // Drops, shops, map and level generation
    static inline float RandomDropChance = 0.185f;
    static inline float RandomDropWeaponChance = 0.1f;
    static inline float RandomDropHealthChance = 0.425f;
    static inline float RandomDropModChance = 0.3f;
    static inline float SecretHealthChance = 0.3f;
    static inline float SecretModCheck = 0.3f;
    static inline float SecretUtilityCheck = 0.6f;
    static inline float RevealMapThreshold = 2.0f / 3.0f;
    static inline float ChanceToRandomRevealMap = 0.35f;
    static inline float HPAssistChance = 0.5f;
    static inline float ChallengeRoomChance = 0.5f;
    static inline float AltShopChance = 0.8f;
    static inline float AltShopTypeChance = 0.5f;
    static inline int32_t DefaultUpgradeCount = 3;

    // Post-game options
    static inline float PostGameDifficultyThreshold = 0.5f;
    static inline float PostGameMoneyThreshold = 0.5f;
    static inline int32_t PostGameRoomsBig = 20;
    static inline int32_t PostGameRoomsBigger = 25;
    static inline int32_t PostGameMaxHPBig = 3;
    static inline int32_t PostGameMaxHPBigger = 1;
    static inline float PostGameEnemyHPBig = 1.5f;
    static inline float PostGameEnemyHPBigger = 2.0f;
    static inline float PostGameEnemyBossTransitionSpeed = 1.5f;
    static inline float PostGameEnemyMoveSpeed = 1.5f;
    static inline float PostGameEnemyAttackTime = 0.65f;
    static inline int32_t PostGameTrapDamage = 4;
    static inline float PostGameFloorTime = 1.0f;
    static inline int32_t PostGameMinEnemyCount = 3;
    static inline float PostGameChangeOfCucumber = 0.5f;

    // The sink and the greed boss
    static inline int32_t MinSinkRequirement = 30;
    static inline int32_t MaxSinkRequirement = 120;
    static inline float GreedComebackHP = 1.5f;

    // Other values
    static inline float DoubleEdgeLowBonus = 0.1f;
    static inline float DoubleEdgeHighBonus = 0.2f;
    static inline float SuperChargedLowBonus = 0.1f;
    static inline float SuperChargedHighBonus = 0.2f;
    static inline float RepelentRecoil = 32.0f;
    static inline float ScratchCardChance = 1.0f / 3.0f;
    static inline float FreeRoundsBonus = 1.0f / 3.0f;
    static inline int32_t BetRotationCount = 3;

    // ---- Constants (the file does not change them)
    static constexpr int32_t FirstTileset = 0;
    static constexpr int32_t HubTileset = 1;
    static constexpr int32_t SnowTileset = 2;
    static constexpr int32_t TutorialTileset = 4;
    static constexpr int32_t WarpTileset = 6;
    static constexpr int32_t WarpTilesetBis = 7;
    static constexpr int32_t DoubleBackgroundTileset = 7;
    static constexpr int32_t GreedBossRoomId = 29;
    static constexpr int32_t GreedCatalogID = 6;
    static constexpr int32_t DefaultUnlockedBranchCount = 6;
    static constexpr int32_t MiniBossSkillPoint = 1;
    static constexpr EasingHelper::Easing ExtremeTorqueEasing = EasingHelper::Easing::Cubic;
    static constexpr EasingHelper::EasingType ExtremeTorqueEasingType = EasingHelper::EasingType::Out;
    static constexpr int32_t MaxMoney = 99999;
    static constexpr DropWeaponType DefaultPlayerWeapon = DropWeaponType::BasicRevolver;
    static constexpr DropWeaponType PizzaPlayerWeapon = DropWeaponType::PizzaGun;
    static constexpr const char* SettingsFileName = "Content/GameSettings.ini";

    static constexpr int32_t StaticKeyCount = 158;
    static constexpr int32_t InstanceKeyCount = 425;
    static constexpr int32_t TilesetCount = 8;
    static constexpr int32_t SkillCount = 29;

    // ---- Class initialisation
    // Defaults, then the file's static keys; runs once per process (a concurrent caller waits). A failure
    // propagates and the next call tries again, failing the same way. The game calls it first thing with the data
    // folder; Instance() calls it with the working folder when nobody did.
    static void Initialize(const std::filesystem::path& dataFolder);
    // The static pass on its own: every value back to its default, then the file (if any) in `dataFolder`.
    static void LoadStaticSettings(const std::filesystem::path& dataFolder);
    static void RestoreStaticDefaults();

    // The process-wide instance, built on first use from the folder given to Initialize.
    static GameSettings& Instance();

    // Builds every table with its defaults, then applies the file's instance keys (LoadCustomSettings).
    explicit GameSettings(const std::filesystem::path& dataFolder);
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    // The rules read the run through these; the game binds adapters over its singletons. Instance() comes bound
    // to the game's Randomizer; a null `random` keeps the source already bound.
    void BindServices(const TuningRunView* run, TuningRandom* random);

    // ---- Table accessors (live tables; callers only read)
    const std::array<int32_t, 21>& PlayerCompatibleWeapons() const { return _playerCompatibleWeapons; }
    const std::array<SkillType, 29>& SkillOrder() const { return _skillOrder; }
    SkillType SkillBranch1() const { return _skillBranch1; }
    SkillType SkillBranch2() const { return _skillBranch2; }
    SkillType SkillBranch3() const { return _skillBranch3; }
    SkillType SkillBranch4() const { return _skillBranch4; }
    SkillType SkillBranch5() const { return _skillBranch5; }
    SkillType SkillBranch6() const { return _skillBranch6; }
    SkillType SkillBranch7() const { return _skillBranch7; }
    const std::array<int32_t, 30>& SkillPrices() const { return _skillPrices; }
    const std::array<Point, 29>& SkillBellPositions() const { return _skillBellPositions; }
    const std::array<int32_t, 8>& BossSkillPoint() const { return _bossSkillPoint; }
    const std::array<SoundEventId, 8>& TilesetMusic() const { return _tilesetMusic; }
    const std::array<SoundEventId, 7>& BossMusic() const { return _bossMusic; }
    const std::array<SoundEventId, 8>& TilesetWorldTitle() const { return _tilesetWorldTitle; }
    const std::array<RichPresenceId, 8>& TilesetRichPresence() const { return _tilesetPresence; }

    // ---- Drop and price rules (not reentrant: every draw uses the one scratch weight array)
    // `alreadyDropped` holds the Type of each drop present (empty when there is no list).
    DropItemType GetItemDrop(RoomType roomType, DropItemFamily itemFamily, std::span<const int32_t> alreadyDropped,
                             int32_t upgrades, DropItemType rerolled, DropItemType rerolled2);
    DropItemType GetItemDropByRates(std::span<const DropItemType> items, std::span<const float> dropTableRates);
    DropWeaponType GetWeaponDrop(RoomType roomType, DropWeaponType alreadyDropped, DropWeaponType alreadyDropped2);
    DropWeaponType GetWeaponDropByRates(std::span<const DropWeaponType> items, std::span<const float> dropTableRates);
    DropItemType GetUpgradedVersion(DropItemType type);
    DropWeaponType GetUpgradedVersion(DropWeaponType type);
    static DropItemFamily GetItemFamily(DropItemType type);
    DropItemType GetShopItemReroll(DropItemType type, DropItemType type2, bool isSuperRare);
    DropWeaponType GetShopWeaponReroll(DropWeaponType type, DropWeaponType type2, bool isSuperRare);
    PlayerWeaponMod GetWeaponMod(DropWeaponType type, PlayerWeaponMod mod1, PlayerWeaponMod mod2,
                                 PlayerWeaponMod mod3, bool fullyModded, bool isInstantMod);
    int32_t GetDropPrice(int32_t type, DropPriceType priceType, int32_t modifier) const;
    int32_t AdaptPrice(int32_t price) const;
    int32_t GetDropBackground(int32_t type) const;
    DropRarity GetItemRarity(int32_t type) const;
    int32_t GetChallengeMoney() const;

    // ---- Level, offer, skill-tree and world rules
    int32_t GetSuggestedLevelSize(int32_t tileset) const;
    int32_t GetSuggestedMiniBossCount(int32_t tileset) const;
    int32_t GetSuggestedHarderRooms(int32_t levelSize) const;
    int32_t GetSuggestedEasierRooms() const;
    float ComputerLogChance() const;
    float StelaChance() const;
    LogEntry GetRandomLog();
    void GetDroppableUpgrades(std::span<UpgradeType> upgrades, bool reroll, bool isUpgradeRoom);
    int32_t GetSkillOrder(SkillType skill) const;
    int32_t GetSkillPrice(int32_t skillId) const;

private:
    friend struct GameSettingsTables;  // the table of file keys and the defaults write the cells directly
    friend struct GameSettingsTestAccess;

    void LoadCustomSettings();
    void BuildBranches();

    const TuningRunView& Run() const;
    TuningRandom& Random();
    bool ChanceTest(float chance);  // succeeds when chance >= NextFloat()
    DropItemType Raise(DropItemType item, int32_t times);
    template <typename T>
    T QualityRoll(T drop);
    bool PostGameCucumber();
    static bool IsRerolled(DropItemType item, DropItemType rerolled, DropItemType rerolled2);
    std::span<const float> Scratch(size_t count) const;
    DropItemType ShopItemDrop(RoomType roomType, DropItemFamily family, std::span<const int32_t> alreadyDropped,
                              int32_t upgrades, DropItemType rerolled, DropItemType rerolled2);
    DropItemType ShopHealthDrop(RoomType roomType, int32_t upgrades, DropItemType rerolled, DropItemType rerolled2);
    DropItemType ShopModDrop(std::span<const int32_t> alreadyDropped, int32_t upgrades, DropItemType rerolled,
                             DropItemType rerolled2);
    DropItemType ShopUtilityDrop(int32_t upgrades, DropItemType rerolled, DropItemType rerolled2);
    DropItemType RoomItemDrop(RoomType roomType, DropItemFamily family, std::span<const int32_t> alreadyDropped,
                              int32_t upgrades);
    DropItemType RaiseRoomDrop(RoomType roomType, DropItemType pick, int32_t upgrades);
    DropItemType RoomHealthDrop(RoomType roomType, int32_t upgrades);
    DropItemType RoomModDrop(RoomType roomType, int32_t upgrades);
    DropItemType RoomUtilityDrop(RoomType roomType, std::span<const int32_t> alreadyDropped, int32_t upgrades);
    std::optional<int32_t> HeldWeapon() const;
    void ZeroWeaponWeight(std::optional<int32_t> weapon);
    int32_t BasePrice(int32_t type, DropPriceType priceType) const;
    UpgradeType UpgradePool() const;
    float DeterminationChance(UpgradeType pool) const;
    UpgradeType TakeFromPool(UpgradeType& pool);

    std::filesystem::path _dataFolder;
    const TuningRunView* _run = nullptr;
    TuningRandom* _random = nullptr;

    std::array<SoundEventId, 8> _tilesetMusic{};
    std::array<SoundEventId, 7> _bossMusic{};
    std::array<SoundEventId, 8> _tilesetWorldTitle{};
    std::array<RichPresenceId, 8> _tilesetPresence{};
    std::array<DropRarity, 52> _itemRarity{};
    std::array<DropItemType, 5> _shoppableHealthItems{};
    std::array<DropItemType, 6> _shoppableUtilityItems{};
    std::array<DropItemType, 9> _shoppableModItems{};
    std::array<DropItemType, 4> _droppableHealthItems{};
    std::array<DropItemType, 8> _droppableUtilityItems{};
    std::array<DropItemType, 9> _droppableModItems{};
    std::array<DropRarity, 20> _weaponRarity{};
    std::array<DropWeaponType, 20> _shoppableWeapons{};
    std::array<DropWeaponType, 20> _droppableWeapons{};
    std::array<int32_t, 8> _bossSkillPoint{};
    std::array<SkillType, 29> _skillOrder{};
    SkillType _skillBranch1{}, _skillBranch2{}, _skillBranch3{}, _skillBranch4{}, _skillBranch5{}, _skillBranch6{},
        _skillBranch7{};
    std::array<Point, 29> _skillBellPositions{};
    std::array<float, 20> _droppableRates{};  // scratch weights of the draw in progress
    std::array<DropItemBackgroundType, 52> _itemBackgrounds{};
    std::array<DropWeaponBackgroundType, 21> _weaponBackgrounds{};
    std::array<int32_t, 21> _playerCompatibleWeapons{};
    UpgradeType _droppableUpgrades{};
    UpgradeType _droppableCursedUpgrades{};
    std::array<int32_t, 52> _itemPrices{};
    std::array<int32_t, 52> _itemHPPrices{};
    std::array<float, 5> _shoppableHealthItemsRates{};
    std::array<float, 6> _shoppableUtilityItemsRates{};
    std::array<float, 9> _shoppableModItemsRates{};
    std::array<float, 4> _droppableHealthItemsRates{};
    std::array<float, 8> _droppableUtilityItemsRates{};
    std::array<float, 9> _droppableModItemsRates{};
    std::array<int32_t, 20> _weaponPrices{};
    std::array<int32_t, 20> _weaponHPPrices{};
    // Rows of the hub (1) and the tutorial (4) are absent: a draw there finds no weights.
    std::array<std::optional<std::array<float, 20>>, 8> _shoppableWeaponsRates{};
    std::array<std::optional<std::array<float, 20>>, 8> _droppableWeaponsRates{};
    std::array<int32_t, 30> _skillPrices{};
};

}  // namespace qv
