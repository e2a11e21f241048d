/*
 * Pins the tuning numbers in three groups: static values that a settings file can override, tables
 * held by a GameSettings object, and fixed constants. The static tests walk two row tables that
 * pair a key name with the address of its value and its default, so the same rows drive both the
 * check of the defaults and the check that a key reaches its own value. Statics are shared by the
 * whole process, which is why their fixture restores them after a test. The table tests build a
 * fresh GameSettings over their own folder, then read it through GameSettingsTestAccess or its
 * public getters, mostly by enum value or tileset number.
 */
#include <gtest/gtest.h>

#include <bit>
#include <numbers>
#include <set>

#include "tuning/TuningFixtures.h"

using namespace qv;

namespace {

// One row ties a settings key to the variable it controls. It is a template so that whole numbers
// and fractions keep their own type from the row to the comparison, with no conversion that could
// hide a difference.
template <typename T>
struct DefaultRow {
    // Serves twice: as the key text written into the settings file and as the label printed on
    // failure. It has to match the key the loader knows letter for letter, odd spellings such as
    // GenerousAltarYeild included.
    const char* Name;
    // Points at the static itself rather than holding a copy, so a row read after a load sees what
    // that load stored. The address stays valid for the life of the program, which lets the tables
    // be built once and reused by several tests.
    T* Value;
    T Expected;
};

// Every tuning value with the default the balancing sheet gives it (fractions are the nearest float).
const DefaultRow<int32_t> IntDefaults[] = {
    {"MaxHP", &GameSettings::MaxHP, 20},
    {"SpecialBaseSlash", &GameSettings::SpecialBaseSlash, 10},
    {"BonusSpecialSlashStep", &GameSettings::BonusSpecialSlashStep, 1},
    {"BonusSpecialSlashMax", &GameSettings::BonusSpecialSlashMax, 20},
    {"ComboPlusHigh", &GameSettings::ComboPlusHigh, 0},
    {"ComboPlusLow", &GameSettings::ComboPlusLow, 5},
    {"BonusSwordDmgMax", &GameSettings::BonusSwordDmgMax, 20},
    {"BonusDroneDmgMax", &GameSettings::BonusDroneDmgMax, 20},
    {"BonusSmashDmgMax", &GameSettings::BonusSmashDmgMax, 20},
    {"BonusSpecialCooldownMax", &GameSettings::BonusSpecialCooldownMax, 10},
    {"BonusReloadMax", &GameSettings::BonusReloadMax, 10},
    {"BonusAmmoMax", &GameSettings::BonusAmmoMax, 5},
    {"StartingPackageBlood", &GameSettings::StartingPackageBlood, 500},
    {"StartingPackageHighCombo", &GameSettings::StartingPackageHighCombo, 2},
    {"StartingPackageLowCombo", &GameSettings::StartingPackageLowCombo, 0},
    {"ChargingFuryHPBonusThreshold", &GameSettings::ChargingFuryHPBonusThreshold, 16},
    {"CrystallizationRatio", &GameSettings::CrystallizationRatio, 1300},
    {"LetsRollCost", &GameSettings::LetsRollCost, 2},
    {"ThornhideHP", &GameSettings::ThornhideHP, 1},
    {"ResilientHP", &GameSettings::ResilientHP, 2},
    {"PersistantBlessingMinimum", &GameSettings::PersistantBlessingMinimum, 3},
    {"BetMaxModifier", &GameSettings::BetMaxModifier, 2},
    {"UltraComboMinimum", &GameSettings::UltraComboMinimum, 15},
    {"UltraComboMax", &GameSettings::UltraComboMax, 30},
    {"DoubleBleedingThreshold", &GameSettings::DoubleBleedingThreshold, 250},
    {"DoubleBleedingMinBonus", &GameSettings::DoubleBleedingMinBonus, 500},
    {"HighConfidenceModifierMax", &GameSettings::HighConfidenceModifierMax, 10},
    {"BloodFavorRequired", &GameSettings::BloodFavorRequired, 1000},
    {"BloodFavorMax", &GameSettings::BloodFavorMax, 10},
    {"GambleHit", &GameSettings::GambleHit, 2},
    {"TransmutationRequired", &GameSettings::TransmutationRequired, 1},
    {"TransmutationGiven", &GameSettings::TransmutationGiven, 1000},
    {"VampireRequired", &GameSettings::VampireRequired, 1000},
    {"BloodBulletRequired", &GameSettings::BloodBulletRequired, 200},
    {"GenerousAltarYeild", &GameSettings::GenerousAltarYeild, 4},
    {"DefaultUpgradeCount", &GameSettings::DefaultUpgradeCount, 3},
    {"PostGameRoomsBig", &GameSettings::PostGameRoomsBig, 20},
    {"PostGameRoomsBigger", &GameSettings::PostGameRoomsBigger, 25},
    {"PostGameMaxHPBig", &GameSettings::PostGameMaxHPBig, 3},
    {"PostGameMaxHPBigger", &GameSettings::PostGameMaxHPBigger, 1},
    {"PostGameTrapDamage", &GameSettings::PostGameTrapDamage, 4},
    {"PostGameMinEnemyCount", &GameSettings::PostGameMinEnemyCount, 3},
    {"MinSinkRequirement", &GameSettings::MinSinkRequirement, 30},
    {"MaxSinkRequirement", &GameSettings::MaxSinkRequirement, 120},
    {"BetRotationCount", &GameSettings::BetRotationCount, 3},
};

// These rows are compared with exact equality, so an expected value must round to the very same
// float as the setting. That is why thirds are written as 1.0f / 3 and not as a shortened decimal:
// 0.333f is a different float. Dividing pi by 8 adds no rounding of its own, since a power of two
// changes just the exponent.
const DefaultRow<float> FloatDefaults[] = {
    {"BonusSwordDmgStep", &GameSettings::BonusSwordDmgStep, 0.05f},
    {"BonusDroneDmgStep", &GameSettings::BonusDroneDmgStep, 0.05f},
    {"BonusSmashDmgStep", &GameSettings::BonusSmashDmgStep, 0.05f},
    {"BonusSpecialCooldownStep", &GameSettings::BonusSpecialCooldownStep, 0.07f},
    {"BonusReloadStep", &GameSettings::BonusReloadStep, 0.05f},
    {"BonusAmmoStep", &GameSettings::BonusAmmoStep, 0.1f},
    {"SpecialRechargeTime", &GameSettings::SpecialRechargeTime, 60.0f},
    {"DeepBreathSpeedModifier", &GameSettings::DeepBreathSpeedModifier, 0.75f},
    {"ChargingFuryConversionRate", &GameSettings::ChargingFuryConversionRate, 0.5f},
    {"ManualOverrideAngle", &GameSettings::ManualOverrideAngle, std::numbers::pi_v<float> / 8},
    {"LivingDangerouslyChance", &GameSettings::LivingDangerouslyChance, 0.4f},
    {"LivingDangerouslyMoneyConversion", &GameSettings::LivingDangerouslyMoneyConversion, 0.25f},
    {"GyroscopicCompassTime", &GameSettings::GyroscopicCompassTime, 2.0f},
    {"ConcussionModifier", &GameSettings::ConcussionModifier, 0.5f},
    {"ConcussionBossModifier", &GameSettings::ConcussionBossModifier, 0.25f},
    {"ConcussionSpeedThreshold", &GameSettings::ConcussionSpeedThreshold, 240.0f},
    {"ExtremeTorqueReductionSpeed", &GameSettings::ExtremeTorqueReductionSpeed, 2.0f},
    {"ExtremeTorqueDamageModifier", &GameSettings::ExtremeTorqueDamageModifier, 10.0f},
    {"ExtremeTorqueForceModifier", &GameSettings::ExtremeTorqueForceModifier, 5.5f},
    {"ExtremeTorqueMaxHit", &GameSettings::ExtremeTorqueMaxHit, 5.5f},
    {"LethalClubFuryPerHit", &GameSettings::LethalClubFuryPerHit, 0.25f},
    {"SmashDashCooldown", &GameSettings::SmashDashCooldown, 4.0f},
    {"RoundTripSlapStunModifier", &GameSettings::RoundTripSlapStunModifier, 0.5f},
    {"DyingHardDamageModifier", &GameSettings::DyingHardDamageModifier, 1.5f},
    {"DyingHardMarkTime", &GameSettings::DyingHardMarkTime, 2.0f},
    {"DirtyTrickDamageBonus", &GameSettings::DirtyTrickDamageBonus, 1.5f},
    {"BetPriceModifier", &GameSettings::BetPriceModifier, 0.5f},
    {"BloodRainModifier", &GameSettings::BloodRainModifier, 2.0f},
    {"StunLockerDamageBonus", &GameSettings::StunLockerDamageBonus, 1.1f},
    {"StunLockerEnemyBonus", &GameSettings::StunLockerEnemyBonus, 1.5f},
    {"StunLockerBossBonus", &GameSettings::StunLockerBossBonus, 1.25f},
    {"MercifulShopBonus", &GameSettings::MercifulShopBonus, 0.05f},
    {"MercifulShopMax", &GameSettings::MercifulShopMax, 0.5f},
    {"HardSkinBonus", &GameSettings::HardSkinBonus, 1.0f / 3},
    {"NumbingFieldTime", &GameSettings::NumbingFieldTime, 1.25f},
    {"FusionCoreBonus", &GameSettings::FusionCoreBonus, 0.35f},
    {"FusionCoreTime", &GameSettings::FusionCoreTime, 1.0f},
    {"LuckyCharmBonus", &GameSettings::LuckyCharmBonus, 1.65f},
    {"BearSpiritBonus", &GameSettings::BearSpiritBonus, 0.05f},
    {"DoubleBleedingBonus", &GameSettings::DoubleBleedingBonus, 2.0f},
    {"JugglerBonus", &GameSettings::JugglerBonus, 0.1f},
    {"MaxChanceOfDetermination", &GameSettings::MaxChanceOfDetermination, 0.225f},
    {"AutoChanceOfDeterminationHPThreshold", &GameSettings::AutoChanceOfDeterminationHPThreshold, 0.5f},
    {"BulletBendingTime", &GameSettings::BulletBendingTime, 0.5f},
    {"BitingHarderDamageModifier", &GameSettings::BitingHarderDamageModifier, 1.5f},
    {"BitingHarderMarkTime", &GameSettings::BitingHarderMarkTime, 2.0f},
    {"HighConfidenceDamageModifier", &GameSettings::HighConfidenceDamageModifier, 0.05f},
    {"BloodFavorDamageModifier", &GameSettings::BloodFavorDamageModifier, 0.05f},
    {"TopPredatorBonus", &GameSettings::TopPredatorBonus, 0.5f},
    {"LastStandBonus", &GameSettings::LastStandBonus, 0.5f},
    {"SwiftStrikeBonus", &GameSettings::SwiftStrikeBonus, 0.5f},
    {"RisingStrikeCooldownModifier", &GameSettings::RisingStrikeCooldownModifier, 0.5f},
    {"SecondWindHP", &GameSettings::SecondWindHP, 0.34f},
    {"GlassCanonHPMalus", &GameSettings::GlassCanonHPMalus, 0.5f},
    {"GlassCannonDmgBonus", &GameSettings::GlassCannonDmgBonus, 0.5f},
    {"VampireHPMalus", &GameSettings::VampireHPMalus, 0.67f},
    {"TradeOffHpBonus", &GameSettings::TradeOffHpBonus, 0.5f},
    {"InstanceUpgradeHPMalus", &GameSettings::InstanceUpgradeHPMalus, 0.5f},
    {"DoubleEdgeBonus", &GameSettings::DoubleEdgeBonus, 0.5f},
    {"DoubleEdgeMalus", &GameSettings::DoubleEdgeMalus, 0.5f},
    {"BloodBulletBonus", &GameSettings::BloodBulletBonus, 1.0f},
    {"AbsorbingSmashFuryPerHit", &GameSettings::AbsorbingSmashFuryPerHit, 0.5f},
    {"StillTimeModifier", &GameSettings::StillTimeModifier, 0.6f},
    {"InstantGiftAmount", &GameSettings::InstantGiftAmount, 0.1f},
    {"QualityLooterChance", &GameSettings::QualityLooterChance, 1.0f / 3},
    {"QualityLooterPerfectChance", &GameSettings::QualityLooterPerfectChance, 0.5f},
    {"ThreatDampenerNormal", &GameSettings::ThreatDampenerNormal, 0.75f},
    {"ThreatDampenerBoss", &GameSettings::ThreatDampenerBoss, 0.9f},
    {"HeavyHitterDamageModifier", &GameSettings::HeavyHitterDamageModifier, 1.5f},
    {"WeaponModBossModifier", &GameSettings::WeaponModBossModifier, 0.5f},
    {"WeaponModBleedingDmg", &GameSettings::WeaponModBleedingDmg, 2.0f},
    {"WeaponModBleedingTime", &GameSettings::WeaponModBleedingTime, 2.5f},
    {"WeaponModPhasingDmg", &GameSettings::WeaponModPhasingDmg, 2.0f},
    {"WeaponModPhasingTime", &GameSettings::WeaponModPhasingTime, 2.5f},
    {"WeaponModBanishDmg", &GameSettings::WeaponModBanishDmg, 2.0f},
    {"WeaponModBanishTime", &GameSettings::WeaponModBanishTime, 2.5f},
    {"WeaponModStunningModifier", &GameSettings::WeaponModStunningModifier, 4.0f / 3},
    {"WeaponModPiercingModifier", &GameSettings::WeaponModPiercingModifier, 4.0f / 3},
    {"WeaponModTranquilizingModifier", &GameSettings::WeaponModTranquilizingModifier, 0.5f},
    {"WeaponModTranquilizingTime", &GameSettings::WeaponModTranquilizingTime, 2.0f},
    {"WeaponModUnsettlingBonus", &GameSettings::WeaponModUnsettlingBonus, 3.0f},
    {"WeaponModUnsettlingMalus", &GameSettings::WeaponModUnsettlingMalus, 0.5f},
    {"WeaponModUnsettlingChance", &GameSettings::WeaponModUnsettlingChance, 1.0f / 3},
    {"RandomDropChance", &GameSettings::RandomDropChance, 0.185f},
    {"RandomDropWeaponChance", &GameSettings::RandomDropWeaponChance, 0.1f},
    {"RandomDropHealthChance", &GameSettings::RandomDropHealthChance, 0.425f},
    {"RandomDropModChance", &GameSettings::RandomDropModChance, 0.3f},
    {"SecretHealthChance", &GameSettings::SecretHealthChance, 0.3f},
    {"SecretModCheck", &GameSettings::SecretModCheck, 0.3f},
    {"SecretUtilityCheck", &GameSettings::SecretUtilityCheck, 0.6f},
    {"RevealMapThreshold", &GameSettings::RevealMapThreshold, 2.0f / 3},
    {"ChanceToRandomRevealMap", &GameSettings::ChanceToRandomRevealMap, 0.35f},
    {"HPAssistChance", &GameSettings::HPAssistChance, 0.5f},
    {"ChallengeRoomChance", &GameSettings::ChallengeRoomChance, 0.5f},
    {"AltShopChance", &GameSettings::AltShopChance, 0.8f},
    {"AltShopTypeChance", &GameSettings::AltShopTypeChance, 0.5f},
    {"PostGameDifficultyThreshold", &GameSettings::PostGameDifficultyThreshold, 0.5f},
    {"PostGameMoneyThreshold", &GameSettings::PostGameMoneyThreshold, 0.5f},
    {"PostGameEnemyHPBig", &GameSettings::PostGameEnemyHPBig, 1.5f},
    {"PostGameEnemyHPBigger", &GameSettings::PostGameEnemyHPBigger, 2.0f},
    {"PostGameEnemyBossTransitionSpeed", &GameSettings::PostGameEnemyBossTransitionSpeed, 1.5f},
    {"PostGameEnemyMoveSpeed", &GameSettings::PostGameEnemyMoveSpeed, 1.5f},
    {"PostGameEnemyAttackTime", &GameSettings::PostGameEnemyAttackTime, 0.65f},
    {"PostGameFloorTime", &GameSettings::PostGameFloorTime, 1.0f},
    {"PostGameChangeOfCucumber", &GameSettings::PostGameChangeOfCucumber, 0.5f},
    {"GreedComebackHP", &GameSettings::GreedComebackHP, 1.5f},
    {"DoubleEdgeLowBonus", &GameSettings::DoubleEdgeLowBonus, 0.1f},
    {"DoubleEdgeHighBonus", &GameSettings::DoubleEdgeHighBonus, 0.2f},
    {"SuperChargedLowBonus", &GameSettings::SuperChargedLowBonus, 0.1f},
    {"SuperChargedHighBonus", &GameSettings::SuperChargedHighBonus, 0.2f},
    {"RepelentRecoil", &GameSettings::RepelentRecoil, 32.0f},
    {"ScratchCardChance", &GameSettings::ScratchCardChance, 1.0f / 3},
    {"FreeRoundsBonus", &GameSettings::FreeRoundsBonus, 1.0f / 3},
};

// Fixture for tests that load static settings. It holds no data; its whole job is the cleanup
// step.
struct TuningStatics : ::testing::Test {
    // Runs after a test even when one of its checks has failed. Without it, the numbers from 1000
    // upwards that the key test loads would remain in the statics and reach whichever test runs
    // next in the same process.
    void TearDown() override { GameSettings::RestoreStaticDefaults(); }
};

}  // namespace

// Loads from a folder into which the test has written nothing, then compares the statics with the
// two tables.
TEST_F(TuningStatics, WithoutAFileEveryValueIsItsDefault) {
    TuningFolder folder;
    GameSettings::LoadStaticSettings(folder.Path());
    // Ties the tables to the number of keys the settings class declares. A new key without a row
    // here makes the two counts differ, so adding a setting means adding its default to one of the
    // tables and keeping StaticKeyCount in step.
    EXPECT_EQ(std::size(IntDefaults) + std::size(FloatDefaults), size_t{GameSettings::StaticKeyCount});
    for (const auto& row : IntDefaults) EXPECT_EQ(*row.Value, row.Expected) << row.Name;
    // EXPECT_EQ on floats allows no tolerance, unlike EXPECT_FLOAT_EQ, so a default that is off by
    // one rounding step fails.
    for (const auto& row : FloatDefaults) EXPECT_EQ(*row.Value, row.Expected) << row.Name;
}

// Each value is reachable under its own name, exactly as written, and only there.
TEST_F(TuningStatics, EveryKeyLandsInItsOwnValue) {
    TuningFolder folder;
    std::string file;
    // One counter runs through both tables, so no two keys share a number and a value stored under
    // the wrong key shows up. None of the numbers equals the default of its own row either, so a
    // key that the loader ignored would fail as well.
    int32_t n = 1000;
    // Builds one "name=value" line per row. The first is "MaxHP=1000" and the second
    // "SpecialBaseSlash=1001"; the 45 whole-number rows use up 1000 to 1044.
    for (const auto& row : IntDefaults) file += std::string(row.Name) + "=" + std::to_string(n++) + "\n";
    // The counter carries on without a reset, so the first fraction is "BonusSwordDmgStep=1045.5".
    // The half shows that the fractional part survives parsing, and numbers of this size ending in
    // .5 are exact in a float, so the exact comparison below is fair.
    for (const auto& row : FloatDefaults) file += std::string(row.Name) + "=" + std::to_string(n++) + ".5\n";
    folder.Write(file);
    GameSettings::LoadStaticSettings(folder.Path());
    // The checks must walk the tables in the same order as the writing loops and start from the
    // same number, because the expected value is recomputed from the counter and not stored.
    n = 1000;
    for (const auto& row : IntDefaults) EXPECT_EQ(*row.Value, n++) << row.Name;
    for (const auto& row : FloatDefaults) EXPECT_EQ(*row.Value, static_cast<float>(n++) + 0.5f) << row.Name;

    // The temporary folder lives until the end of this full expression, so its path is valid for
    // the whole call. The statics still hold the numbers from the first load at this point, which
    // is what makes the return to the defaults visible.
    GameSettings::LoadStaticSettings(TuningFolder().Path());  // a later pass without a file starts from defaults
    for (const auto& row : IntDefaults) EXPECT_EQ(*row.Value, row.Expected) << row.Name;
}

namespace {

using A = GameSettingsTestAccess;
using I = DropItemType;
using W = DropWeaponType;

// Fixture for the tables that belong to a GameSettings object. GoogleTest builds a new fixture for
// each test, so a test starts with its own folder and its own settings.
struct TuningTables : ::testing::Test {
    // Must stay declared before settings: members are initialised in declaration order, and the
    // initialiser of settings calls folder.Path(). The reverse order of destruction also keeps the
    // folder in place until settings is gone.
    TuningFolder folder;
    GameSettings settings{folder.Path()};
};

}  // namespace

// Checks chosen items across four parallel tables: price, HP price, rarity and background. An
// entry that slipped by one place in a single table would pair an item with its neighbour's data,
// and rows picked from different categories make such a shift likely to show.
TEST_F(TuningTables, ItemRowsSpotChecked) {
    struct Row { I item; int32_t price, hp; DropRarity rarity; DropItemBackgroundType background; };
    const Row rows[] = {
        {I::Plus1HP, 120, 1, DropRarity::Normal, DropItemBackgroundType::Health},
        {I::Plus1HPFullAmmo, 175, 1, DropRarity::Normal, DropItemBackgroundType::HealthBlast},
        {I::PlusBpMaxAmmo2MaxHP, 450, 2, DropRarity::SuperRare, DropItemBackgroundType::HealthBlast},
        {I::Cucumber, 25, 1, DropRarity::Normal, DropItemBackgroundType::Utility},
        {I::ComputerLog, 1, 1, DropRarity::Normal, DropItemBackgroundType::Utility},
        {I::MinusBpSuperReloadBpReload, 450, 3, DropRarity::SuperRare, DropItemBackgroundType::SlashSlash},
        {I::MaxHP2Shield1, 450, 3, DropRarity::SuperRare, DropItemBackgroundType::HealthUtility},
        {I::AddModSlot, 350, 3, DropRarity::Rare, DropItemBackgroundType::Mod},
    };
    for (const Row& r : rows) {
        // The enum's numeric value is the index into the four tables, so their order has to follow
        // DropItemType. Inserting an enumerator in the middle means inserting an entry at the same
        // place in each table.
        const auto i = static_cast<size_t>(r.item);
        EXPECT_EQ(A::ItemPrices(settings)[i], r.price) << i;
        EXPECT_EQ(A::ItemHPPrices(settings)[i], r.hp) << i;
        EXPECT_EQ(A::ItemRarity(settings)[i], r.rarity) << i;
        EXPECT_EQ(A::ItemBackgrounds(settings)[i], r.background) << i;
    }
}

// The weapon counterpart of the item check, with the id from PlayerCompatibleWeapons as the fourth
// column. That id follows no order of its own: BasicRevolver has 3 while MultiLauncher has 141, so
// it has to be looked up and can't be worked out from the enum value.
TEST_F(TuningTables, WeaponRowsSpotChecked) {
    struct Row { W weapon; int32_t price, hp; DropRarity rarity; int32_t emitter; };
    const Row rows[] = {
        {W::BasicShotgun, 190, 2, DropRarity::Normal, 2},
        {W::DoubleMinigun, 550, 5, DropRarity::SuperRare, 22},
        {W::MultiLauncher, 750, 3, DropRarity::Rare, 141},
        {W::BasicRevolver, 150, 2, DropRarity::Normal, 3},
        {W::AssaultRifle, 380, 4, DropRarity::SuperRare, 8},
    };
    for (const Row& r : rows) {
        const auto w = static_cast<size_t>(r.weapon);
        EXPECT_EQ(A::WeaponPrices(settings)[w], r.price) << w;
        EXPECT_EQ(A::WeaponHPPrices(settings)[w], r.hp) << w;
        EXPECT_EQ(A::WeaponRarity(settings)[w], r.rarity) << w;
        EXPECT_EQ(settings.PlayerCompatibleWeapons()[w], r.emitter) << w;
    }
    // Index 20 is the entry after the twenty ordinary weapons at 0 to 19 that the shop and drop
    // lists are checked for below.
    EXPECT_EQ(settings.PlayerCompatibleWeapons()[20], 58);  // PizzaGun
    // A catalog id names one weapon only.
    std::set<int32_t> ids(settings.PlayerCompatibleWeapons().begin(), settings.PlayerCompatibleWeapons().end());
    // A set drops duplicates, so reaching 21 needs 21 different ids. Two weapons sharing an id
    // would bring the size down to 20 or less.
    EXPECT_EQ(ids.size(), 21u);
    for (DropWeaponBackgroundType b : A::WeaponBackgrounds(settings)) EXPECT_EQ(b, DropWeaponBackgroundType::Normal);
}

TEST_F(TuningTables, ListsAndWeights) {
    // Items and rates are parallel arrays matched by position, so both are compared whole. The
    // shop and drop lists order the same items differently: position 2 is Max1HP in the shop, with
    // rate 0.6, but Shield1 among the drops, with rate 0.5. A rate must therefore be read from the
    // table that goes with its list.
    EXPECT_EQ(A::ShopHealthItems(settings),
              (std::array{I::Plus1HP, I::Plus2HP, I::Max1HP, I::Shield1, I::Plus1HPFullAmmo}));
    EXPECT_EQ(A::ShopHealthRates(settings), (std::array{1.0f, 0.75f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(A::DropHealthItems(settings), (std::array{I::Plus1HP, I::Plus2HP, I::Shield1, I::Max1HP}));
    EXPECT_EQ(A::DropHealthRates(settings), (std::array{1.0f, 0.5f, 0.5f, 0.4f}));
    // Position 5 differs between the two utility lists: MinusApSuperReload in the shop, FullReload
    // among the drops. An index taken from one list can't be used in the other.
    EXPECT_EQ(A::ShopUtilityItems(settings)[5], I::MinusApSuperReload);
    EXPECT_EQ(A::DropUtilityItems(settings)[5], I::FullReload);
    EXPECT_EQ(A::DropUtilityItems(settings)[7], I::SuperInstantReload);
    EXPECT_EQ(A::ShopModItems(settings).front(), I::BleedingMod);
    EXPECT_EQ(A::DropModItems(settings).back(), I::AddModSlot);
    for (float w : A::ShopUtilityRates(settings)) EXPECT_EQ(w, 1.0f);
    for (float w : A::DropModRates(settings)) EXPECT_EQ(w, 1.0f);
    // In both lists, position w holds the weapon whose enum value is w. This lets a weight be
    // found by weapon number, and it leaves PizzaGun, at 20, outside the checked range.
    for (int w = 0; w < 20; ++w) {
        EXPECT_EQ(A::ShopWeapons(settings)[w], static_cast<W>(w));
        EXPECT_EQ(A::DropWeapons(settings)[w], static_cast<W>(w));
    }
    // This table starts with twenty entries that are all zero, in contrast to the item rates
    // above, where the weights are positive.
    EXPECT_EQ(A::DroppableRates(settings).size(), 20u);
    for (float w : A::DroppableRates(settings)) EXPECT_EQ(w, 0.0f);
}

// A weight row covers twenty weapons as five families of four. Within family f, index 4f is the
// basic weapon, 4f + 1 and 4f + 2 are variants and 4f + 3 is the top one, so index 7 is the top
// weapon of the second family. The first family has its own top weight, in surgeTop.
TEST_F(TuningTables, WeaponWeightsByWorld) {
    struct Row { int tileset; float basic, variant, top, surgeTop; };
    // Tileset 3 is the one row where the two top weights differ: index 3 expects 1, while indexes
    // 7, 11, 15 and 19 expect 0.5. Later worlds drop the basic weapons to 0 and raise the top
    // ones.
    const Row rows[] = {{0, 1, 0.5f, 0, 0}, {2, 1, 1, 0, 0}, {3, 0, 1, 0.5f, 1},
                        {5, 0, 1, 1, 1},    {6, 0, 0.5f, 1, 1}, {7, 0, 0.5f, 1, 1}};
    // The shop and drop tables are held to the same numbers, so changing the weights of one
    // without the other fails here.
    for (const auto* table : {&A::ShopWeaponRates(settings), &A::DropWeaponRates(settings)}) {
        // Tilesets 1 and 4, the hub and the tutorial, have no weight row. The optional is empty
        // rather than full of zeros, so code that reads the table has to test for a value first.
        EXPECT_FALSE((*table)[1].has_value());
        EXPECT_FALSE((*table)[4].has_value());
        for (const Row& r : rows) {
            // ASSERT rather than EXPECT, because the next line dereferences the optional; a
            // failure leaves the test before that happens.
            ASSERT_TRUE((*table)[r.tileset].has_value()) << r.tileset;
            const auto& row = *(*table)[r.tileset];
            EXPECT_EQ(row[0], r.basic) << r.tileset;
            EXPECT_EQ(row[3], r.surgeTop) << r.tileset;
            for (int f = 0; f < 5; ++f) {
                EXPECT_EQ(row[4 * f], r.basic) << r.tileset;
                EXPECT_EQ(row[4 * f + 1], r.variant) << r.tileset;
                EXPECT_EQ(row[4 * f + 2], r.variant) << r.tileset;
                // Family 0 is left out because its top weapon, index 3, was already compared with
                // surgeTop. For tileset 3 the general value of 0.5 would be wrong there.
                if (f > 0) {
                    EXPECT_EQ(row[4 * f + 3], r.top) << r.tileset;
                }
            }
        }
    }
}

// Upgrades are single bits of a 64-bit mask, so the pools are checked with bit arithmetic.
// Ordinary upgrades use bits 0 to 33 and cursed ones start at bit 34.
TEST_F(TuningTables, UpgradeSets) {
    const auto bits = [](UpgradeType u) { return static_cast<uint64_t>(u); };
    const uint64_t normal = bits(A::DroppableUpgrades(settings));
    // With 29 bits set and none at 34 or above, five of the low 34 stay clear. The loop below
    // names five upgrades that must be absent from the ordinary pool.
    EXPECT_EQ(std::popcount(normal), 29);
    for (UpgradeType u : {UpgradeType::DodgeRoll, UpgradeType::LaidDownArms, UpgradeType::FreeHit,
                          UpgradeType::TwiceTheRage, UpgradeType::Empowerment})
        EXPECT_EQ(normal & bits(u), 0u) << bits(u);
    EXPECT_NE(normal & bits(UpgradeType::FusionCore), 0u);
    EXPECT_NE(normal & bits(UpgradeType::LargerSmash), 0u);
    EXPECT_EQ(normal >> 34, 0u);
    // Multiplying a single bit by 2047, which is eleven ones in binary, lays down a run of eleven
    // bits starting at that bit. RisingStrike therefore has to remain the lowest cursed upgrade
    // for this to describe the whole pool.
    EXPECT_EQ(bits(A::DroppableCursedUpgrades(settings)),
              bits(UpgradeType::RisingStrike) * ((1ull << 11) - 1));  // bits 34 to 44
}

TEST_F(TuningTables, SkillTree) {
    using S = SkillType;
    EXPECT_EQ(settings.SkillBranch4(), S::StrikingSmash | S::Bet | S::RoundTripSlap | S::LivingDangerously | S::LetsRoll);
    EXPECT_EQ(settings.SkillBranch1(), S::Thornhide | S::GroundPound | S::Resilient | S::DirtyTrick);
    EXPECT_EQ(settings.SkillBranch7(), S::Ascension | S::DeepUnderstanding | S::Accursed);
    // Joins the seven branches, so a skill that belongs to no branch leaves a gap in the mask.
    const SkillType all = settings.SkillBranch1() | settings.SkillBranch2() | settings.SkillBranch3() |
                          settings.SkillBranch4() | settings.SkillBranch5() | settings.SkillBranch6() |
                          settings.SkillBranch7();
    // Count is one bit above the last skill, so subtracting one sets the bits below it: 1 << 29
    // minus 1 gives bits 0 to 28. A skill added before Count must also be placed in a branch.
    EXPECT_EQ(static_cast<uint32_t>(all), static_cast<uint32_t>(S::Count) - 1);  // the 29 skills of the tree
    EXPECT_EQ(settings.SkillOrder()[12], S::ChargingFury);
    EXPECT_EQ(settings.SkillOrder()[22], S::StartingPackage);
    EXPECT_EQ(settings.SkillPrices()[25], 30);
    EXPECT_EQ(settings.SkillPrices()[29], 0);
    EXPECT_EQ(settings.SkillBellPositions()[12], Point(0, 5));
    EXPECT_EQ(settings.SkillBellPositions()[26], Point(9, 1));
}

// These arrays have eight entries, one per tileset number from 0 to 7, and are compared whole
// because a swapped pair would be easy to miss. Tilesets 1, 4 and 7 give no boss skill point.
TEST_F(TuningTables, PerTilesetTables) {
    EXPECT_EQ(settings.TilesetMusic(), (std::array<SoundEventId, 8>{2, 9, 3, 4, 8, 5, 6, 7}));
    EXPECT_EQ(settings.TilesetWorldTitle(), (std::array<SoundEventId, 8>{73, 72, 74, 75, 76, 77, 78, 79}));
    EXPECT_EQ(settings.TilesetRichPresence(), (std::array<RichPresenceId, 8>{2, 1, 3, 4, 8, 5, 6, 7}));
    EXPECT_EQ(settings.BossSkillPoint(), (std::array<int32_t, 8>{2, 0, 3, 4, 0, 5, 6, 0}));
    // The size is asserted first so that reading index 6 below can't run past the end.
    ASSERT_EQ(settings.BossMusic().size(), 7u);
    EXPECT_EQ(settings.BossMusic()[6], 18);  // the greed boss
}

// Uses no fixture, since these constants need neither a settings object nor a folder.
// WarpTilesetBis and DoubleBackgroundTileset are both 7, so a change to one of them has to
// consider the other.
TEST(TuningConstants, FixedValues) {
    const std::pair<int32_t, int32_t> constants[] = {
        {GameSettings::FirstTileset, 0},     {GameSettings::HubTileset, 1},       {GameSettings::SnowTileset, 2},
        {GameSettings::TutorialTileset, 4},  {GameSettings::WarpTileset, 6},      {GameSettings::WarpTilesetBis, 7},
        {GameSettings::DoubleBackgroundTileset, 7}, {GameSettings::GreedBossRoomId, 29},
        {GameSettings::GreedCatalogID, 6},   {GameSettings::DefaultUnlockedBranchCount, 6},
        {GameSettings::MiniBossSkillPoint, 1}, {GameSettings::MaxMoney, 99999},
    };
    for (auto [value, expected] : constants) EXPECT_EQ(value, expected);
    EXPECT_EQ(GameSettings::DefaultPlayerWeapon, DropWeaponType::BasicRevolver);
    EXPECT_EQ(GameSettings::PizzaPlayerWeapon, DropWeaponType::PizzaGun);
    EXPECT_EQ(GameSettings::ExtremeTorqueEasing, EasingHelper::Easing::Cubic);
    EXPECT_EQ(GameSettings::ExtremeTorqueEasingType, EasingHelper::EasingType::Out);
}
