// The static side of GameSettings: the 158 file keys, their defaults and the once-only class initialisation.
#include "tuning/GameSettings.h"

#include <mutex>
#include <variant>

#include "tuning/RandomizerSource.h"
#include "tuning/TuningFile.h"

namespace qv {

// Fills the game's static tuning values from the settings file, once per process, and builds the
// single GameSettings instance on top of them. One table pairs each file key with a pointer to its
// GameSettings member. Loading first writes the captured defaults back through that table, then
// looks up each file entry in it, parses the value and stores it. Initialize guards that pass with
// a once flag and remembers the data folder. Instance runs Initialize before it constructs the
// object from the remembered folder. A bad value leaves as a TuningFileError.
TuningFileError::TuningFileError(const std::string& file, int32_t line, const std::string& key,
                                 const std::string& reason)
    : std::runtime_error("\"" + file + "\"" + (line > 0 ? ", line " + std::to_string(line) : std::string()) +
                         (key.empty() ? std::string() : ", key \"" + key + "\"") + ": " + reason),
      _file(file), _line(line), _key(key) {}

namespace {

// One row of the key table. Value points at the live static member, and the pointer type held by
// the variant decides whether an entry is stored as a float or truncated to an integer, so a row
// needs no separate type tag.
struct StaticKey {
    std::string_view Name;
    std::variant<float*, int32_t*> Value;
    bool MustBePositive = false;  // a divisor, a step or a count: 0 would trap or hang the game far from here
};

// The member name is also turned into the file key, so renaming a member renames its key, and
// settings files that use the old spelling stop affecting it.
#define QV_KEY(name) StaticKey{#name, &GameSettings::name}
#define QV_POSITIVE_KEY(name) StaticKey{#name, &GameSettings::name, true}

// Rows in the order of the tuning tables; the name is the file key.
constexpr std::array<StaticKey, GameSettings::StaticKeyCount> StaticKeys = {{
    QV_KEY(MaxHP),
    QV_KEY(SpecialBaseSlash),
    QV_KEY(BonusSpecialSlashStep),
    QV_KEY(BonusSpecialSlashMax),
    QV_KEY(ComboPlusHigh),
    QV_KEY(ComboPlusLow),
    QV_KEY(BonusSwordDmgStep),
    QV_KEY(BonusDroneDmgStep),
    QV_KEY(BonusSmashDmgStep),
    QV_KEY(BonusSpecialCooldownStep),
    QV_KEY(BonusReloadStep),
    QV_KEY(BonusAmmoStep),
    QV_KEY(BonusSwordDmgMax),
    QV_KEY(BonusDroneDmgMax),
    QV_KEY(BonusSmashDmgMax),
    QV_KEY(BonusSpecialCooldownMax),
    QV_KEY(BonusReloadMax),
    QV_KEY(BonusAmmoMax),
    QV_POSITIVE_KEY(SpecialRechargeTime),
    QV_KEY(StartingPackageBlood),
    QV_KEY(StartingPackageHighCombo),
    QV_KEY(StartingPackageLowCombo),
    QV_KEY(DeepBreathSpeedModifier),
    QV_KEY(ChargingFuryConversionRate),
    QV_KEY(ChargingFuryHPBonusThreshold),
    QV_KEY(ManualOverrideAngle),
    QV_KEY(LivingDangerouslyChance),
    QV_KEY(LivingDangerouslyMoneyConversion),
    QV_POSITIVE_KEY(CrystallizationRatio),
    QV_KEY(LetsRollCost),
    QV_KEY(ThornhideHP),
    QV_KEY(ResilientHP),
    QV_KEY(GyroscopicCompassTime),
    QV_KEY(ConcussionModifier),
    QV_KEY(ConcussionBossModifier),
    QV_KEY(ConcussionSpeedThreshold),
    QV_KEY(ExtremeTorqueReductionSpeed),
    QV_KEY(ExtremeTorqueDamageModifier),
    QV_KEY(ExtremeTorqueForceModifier),
    QV_KEY(ExtremeTorqueMaxHit),
    QV_KEY(LethalClubFuryPerHit),
    QV_KEY(SmashDashCooldown),
    QV_KEY(PersistantBlessingMinimum),
    QV_KEY(RoundTripSlapStunModifier),
    QV_KEY(DyingHardDamageModifier),
    QV_KEY(DyingHardMarkTime),
    QV_KEY(DirtyTrickDamageBonus),
    QV_KEY(BetPriceModifier),
    QV_KEY(BetMaxModifier),
    QV_KEY(BloodRainModifier),
    QV_KEY(StunLockerDamageBonus),
    QV_KEY(StunLockerEnemyBonus),
    QV_KEY(StunLockerBossBonus),
    QV_KEY(UltraComboMinimum),
    QV_KEY(UltraComboMax),
    QV_KEY(MercifulShopBonus),
    QV_KEY(MercifulShopMax),
    QV_KEY(HardSkinBonus),
    QV_KEY(NumbingFieldTime),
    QV_KEY(FusionCoreBonus),
    QV_POSITIVE_KEY(FusionCoreTime),
    QV_KEY(LuckyCharmBonus),
    QV_KEY(BearSpiritBonus),
    QV_KEY(DoubleBleedingBonus),
    QV_KEY(DoubleBleedingThreshold),
    QV_KEY(DoubleBleedingMinBonus),
    QV_KEY(JugglerBonus),
    QV_KEY(MaxChanceOfDetermination),
    QV_KEY(AutoChanceOfDeterminationHPThreshold),
    QV_KEY(BulletBendingTime),
    QV_KEY(BitingHarderDamageModifier),
    QV_KEY(BitingHarderMarkTime),
    QV_KEY(HighConfidenceDamageModifier),
    QV_KEY(HighConfidenceModifierMax),
    QV_KEY(BloodFavorDamageModifier),
    QV_POSITIVE_KEY(BloodFavorRequired),
    QV_KEY(BloodFavorMax),
    QV_KEY(TopPredatorBonus),
    QV_KEY(LastStandBonus),
    QV_KEY(SwiftStrikeBonus),
    QV_KEY(RisingStrikeCooldownModifier),
    QV_KEY(SecondWindHP),
    QV_KEY(GlassCanonHPMalus),
    QV_KEY(GlassCannonDmgBonus),
    QV_KEY(GambleHit),
    QV_POSITIVE_KEY(TransmutationRequired),
    QV_KEY(TransmutationGiven),
    QV_KEY(VampireHPMalus),
    QV_POSITIVE_KEY(VampireRequired),
    QV_KEY(TradeOffHpBonus),
    QV_KEY(InstanceUpgradeHPMalus),
    QV_KEY(DoubleEdgeBonus),
    QV_KEY(DoubleEdgeMalus),
    QV_POSITIVE_KEY(BloodBulletRequired),
    QV_KEY(BloodBulletBonus),
    QV_KEY(AbsorbingSmashFuryPerHit),
    QV_KEY(StillTimeModifier),
    QV_KEY(InstantGiftAmount),
    QV_KEY(QualityLooterChance),
    QV_KEY(QualityLooterPerfectChance),
    QV_POSITIVE_KEY(ThreatDampenerNormal),
    QV_KEY(ThreatDampenerBoss),
    QV_POSITIVE_KEY(GenerousAltarYeild),
    QV_KEY(HeavyHitterDamageModifier),
    QV_KEY(WeaponModBossModifier),
    QV_KEY(WeaponModBleedingDmg),
    QV_KEY(WeaponModBleedingTime),
    QV_KEY(WeaponModPhasingDmg),
    QV_KEY(WeaponModPhasingTime),
    QV_KEY(WeaponModBanishDmg),
    QV_KEY(WeaponModBanishTime),
    QV_KEY(WeaponModStunningModifier),
    QV_KEY(WeaponModPiercingModifier),
    QV_KEY(WeaponModTranquilizingModifier),
    QV_KEY(WeaponModTranquilizingTime),
    QV_KEY(WeaponModUnsettlingBonus),
    QV_KEY(WeaponModUnsettlingMalus),
    QV_KEY(WeaponModUnsettlingChance),
    QV_KEY(RandomDropChance),
    QV_KEY(RandomDropWeaponChance),
    QV_KEY(RandomDropHealthChance),
    QV_KEY(RandomDropModChance),
    QV_KEY(SecretHealthChance),
    QV_KEY(SecretModCheck),
    QV_KEY(SecretUtilityCheck),
    QV_KEY(RevealMapThreshold),
    QV_KEY(ChanceToRandomRevealMap),
    QV_KEY(HPAssistChance),
    QV_KEY(ChallengeRoomChance),
    QV_KEY(AltShopChance),
    QV_KEY(AltShopTypeChance),
    QV_POSITIVE_KEY(DefaultUpgradeCount),
    QV_KEY(PostGameDifficultyThreshold),
    QV_KEY(PostGameMoneyThreshold),
    QV_KEY(PostGameRoomsBig),
    QV_KEY(PostGameRoomsBigger),
    QV_KEY(PostGameMaxHPBig),
    QV_KEY(PostGameMaxHPBigger),
    QV_KEY(PostGameEnemyHPBig),
    QV_KEY(PostGameEnemyHPBigger),
    QV_KEY(PostGameEnemyBossTransitionSpeed),
    QV_KEY(PostGameEnemyMoveSpeed),
    QV_KEY(PostGameEnemyAttackTime),
    QV_KEY(PostGameTrapDamage),
    QV_KEY(PostGameFloorTime),
    QV_KEY(PostGameMinEnemyCount),
    QV_KEY(PostGameChangeOfCucumber),
    QV_KEY(MinSinkRequirement),
    QV_KEY(MaxSinkRequirement),
    QV_KEY(GreedComebackHP),
    QV_KEY(DoubleEdgeLowBonus),
    QV_KEY(DoubleEdgeHighBonus),
    QV_KEY(SuperChargedLowBonus),
    QV_KEY(SuperChargedHighBonus),
    QV_KEY(RepelentRecoil),
    QV_KEY(ScratchCardChance),
    QV_KEY(FreeRoundsBonus),
    QV_KEY(BetRotationCount)
}};

#undef QV_KEY
#undef QV_POSITIVE_KEY

using StaticValue = std::variant<float, int32_t>;

// The built-in defaults as the declarations give them, captured during static initialisation: the values are
// constant-initialised, so nothing can have overwritten one yet.
std::array<StaticValue, GameSettings::StaticKeyCount> CaptureDefaults() {
    // Slot i belongs to row i of StaticKeys. RestoreStaticDefaults relies on this pairing, so both
    // arrays are walked by the same index.
    std::array<StaticValue, GameSettings::StaticKeyCount> values;
    // Every row must hold a real pointer, because each one is dereferenced here. StaticKeyCount
    // has to equal the number of rows: a larger count still compiles but adds rows with a null
    // pointer. The copied value keeps the member's own type, float or int32_t.
    for (size_t i = 0; i < StaticKeys.size(); ++i)
        values[i] = std::visit([](auto* p) { return StaticValue(*p); }, StaticKeys[i].Value);
    return values;
}

// Filled at run time during static initialisation, so RestoreStaticDefaults and the loading built
// on it must not be called from another source file's static initialiser, where this array may
// still be empty.
const std::array<StaticValue, GameSettings::StaticKeyCount> Defaults = CaptureDefaults();

// Exact, case-sensitive match by linear scan: "maxhp" does not find MaxHP. Returns null for a key
// outside the table, which the loader treats as an entry to skip.
const StaticKey* FindStaticKey(std::string_view key) {
    for (const StaticKey& k : StaticKeys)
        if (k.Name == key) return &k;
    return nullptr;
}

// Guards both the static values and DataFolder, which is written only inside the guarded call.
std::once_flag InitializeOnce;
std::filesystem::path DataFolder;

}  // namespace

void GameSettings::RestoreStaticDefaults() {
    for (size_t i = 0; i < StaticKeys.size(); ++i) {
        // The float or integer choice follows the pointer type. std::get on the default cannot
        // mismatch, since that default was captured through the same row.
        if (auto* f = std::get_if<float*>(&StaticKeys[i].Value)) **f = std::get<float>(Defaults[i]);
        else **std::get_if<int32_t*>(&StaticKeys[i].Value) = std::get<int32_t>(Defaults[i]);
    }
}

void GameSettings::LoadStaticSettings(const std::filesystem::path& dataFolder) {
    // Resetting first means a key absent from the file ends at its default instead of keeping a
    // value from an earlier load.
    RestoreStaticDefaults();
    const std::filesystem::path file = dataFolder / SettingsFileName;
    ForEachTuningEntry(file, [&](std::string_view key, std::string_view value, int32_t line) {
        const StaticKey* k = FindStaticKey(key);
        // The same file also carries the instance keys, which the constructor applies, so a key
        // unknown here is not an error. A misspelled static key is therefore skipped without a
        // message.
        if (!k) return;
        // Integer keys pass through float as well, so whole numbers above 16777216 may be rounded:
        // 16777217 becomes 16777216.
        const std::optional<float> parsed = ParseTuningReal(value);
        if (!parsed) throw TuningFileError(file.string(), line, std::string(key), "the value is not a number");
        // The check runs on the value in the cell's own type: 0.5 is accepted for FusionCoreTime,
        // a float, but rejected for VampireRequired, an integer. The throw comes before the
        // assignment, so the failing cell is untouched, while entries handled earlier stay
        // applied. A repeated key overwrites the previous value.
        const auto store = [&](auto* cell, auto value) {
            // Checked after truncation ("0.5" for a count is 0); NaN fails the comparison too.
            if (k->MustBePositive && !(value > 0))
                throw TuningFileError(file.string(), line, std::string(key), "the value must be greater than 0");
            *cell = value;
        };
        if (auto* f = std::get_if<float*>(&k->Value)) store(*f, *parsed);
        else store(*std::get_if<int32_t*>(&k->Value), TruncateTuningReal(*parsed));
    });
}

void GameSettings::Initialize(const std::filesystem::path& dataFolder) {
    // If the load throws, the flag stays unset and the next caller runs it again. After a success,
    // later calls do nothing, even with a different folder.
    std::call_once(InitializeOnce, [&] {
        // Stored before loading so that Instance later builds its tables from the same folder as
        // the static values.
        DataFolder = dataFolder;
        LoadStaticSettings(dataFolder);
    });
}

GameSettings& GameSettings::Instance() {
    // Does nothing if the game has already initialised. Otherwise the empty path leaves
    // SettingsFileName relative, so it resolves against the working folder.
    Initialize(std::filesystem::path());
    // The reference is set only after the lambda returns, so concurrent first callers wait and
    // never receive an instance without its random source.
    static GameSettings& instance = []() -> GameSettings& {
        // If this constructor throws, neither static counts as initialised and the next call to
        // Instance tries again.
        static GameSettings built(DataFolder);
        static RandomizerSource random(Randomizer::Instance());
        built.BindServices(nullptr, &random);  // the game binds its run view once the game state exists
        return built;
    }();
    return instance;
}

}  // namespace qv
