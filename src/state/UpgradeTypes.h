// The run's upgrades and the player's skills: one bit per member. Upgrades live for a run, skills for life.
#pragma once

#include <bit>
#include <cstdint>

namespace qv {

// 45 members in bits 0 to 44; Count (bit 45) only sizes the order table.
enum class UpgradeType : uint64_t {
    None = 0,
    DodgeRoll = 1ull << 0,
    FusionCore = 1ull << 1,
    TurboLoot = 1ull << 2,
    InstantGift = 1ull << 3,
    StunLocker = 1ull << 4,
    KeenEye = 1ull << 5,
    UltraCombo = 1ull << 6,
    ThreatDampener = 1ull << 7,
    MercifulShop = 1ull << 8,
    StillTime = 1ull << 9,
    LaidDownArms = 1ull << 10,
    FreeHit = 1ull << 11,
    LuckyCharm = 1ull << 12,
    HardSkin = 1ull << 13,
    Determinaton = 1ull << 14,
    NumbingField = 1ull << 15,
    DoubleBleeding = 1ull << 16,
    BearSpirit = 1ull << 17,
    FloorIsLava = 1ull << 18,
    TwiceTheRage = 1ull << 19,
    QualityLooter = 1ull << 20,
    Empowerment = 1ull << 21,
    BulletBending = 1ull << 22,
    GenerousAltar = 1ull << 23,
    BitingHarder = 1ull << 24,
    HeavyHitter = 1ull << 25,
    HighConfidence = 1ull << 26,
    InstantMod = 1ull << 27,
    BloodFavor = 1ull << 28,
    TopPredator = 1ull << 29,
    LastStand = 1ull << 30,
    Rolling = 1ull << 31,
    SwiftStrike = 1ull << 32,
    LargerSmash = 1ull << 33,
    RisingStrike = 1ull << 34,
    SecondWind = 1ull << 35,
    GlassCannnon = 1ull << 36,
    AbsorbingSmash = 1ull << 37,
    Gamble = 1ull << 38,
    Transmute = 1ull << 39,
    Vampire = 1ull << 40,
    TradeOff = 1ull << 41,
    InstantUpgrade = 1ull << 42,
    DoubleEdge = 1ull << 43,
    BloodBullet = 1ull << 44,
    Count = 1ull << 45,
};

// Declaration order matters: Count is a marker at bit 29 and BloodRain comes after it, outside the tree.
enum class SkillType : uint32_t {
    None = 0,
    GroundPound = 1u << 0,
    LightningTravel = 1u << 1,
    Combo = 1u << 2,
    GyroscopicCompass = 1u << 3,
    StartingPackage = 1u << 4,
    DeepBreath = 1u << 5,
    DeadlyCombo = 1u << 6,
    SuperFury = 1u << 7,
    LivingDangerously = 1u << 8,
    LethalClub = 1u << 9,
    StrikingSmash = 1u << 10,
    SmashDash = 1u << 11,
    ExtremeTorque = 1u << 12,
    ManualOverride = 1u << 13,
    DyingHard = 1u << 14,
    ChargingFury = 1u << 15,
    Thornhide = 1u << 16,
    Resilient = 1u << 17,
    DirtyTrick = 1u << 18,
    ChainDash = 1u << 19,
    Crystallization = 1u << 20,
    Bet = 1u << 21,
    Concussion = 1u << 22,
    PersistantBlessing = 1u << 23,
    RoundTripSlap = 1u << 24,
    LetsRoll = 1u << 25,
    Accursed = 1u << 26,
    Ascension = 1u << 27,
    DeepUnderstanding = 1u << 28,
    Count = 1u << 29,
    BloodRain = 1u << 30,
};

constexpr int UpgradeBitCount = 45;  // bit number of UpgradeType::Count
constexpr int TreeSkillBitCount = 30;  // bits 0 to 29 can be priced by the skill tree

constexpr UpgradeType operator|(UpgradeType a, UpgradeType b) { return UpgradeType(uint64_t(a) | uint64_t(b)); }
constexpr UpgradeType operator&(UpgradeType a, UpgradeType b) { return UpgradeType(uint64_t(a) & uint64_t(b)); }
constexpr UpgradeType operator~(UpgradeType a) { return UpgradeType(~uint64_t(a)); }
constexpr UpgradeType& operator|=(UpgradeType& a, UpgradeType b) { return a = a | b; }
constexpr UpgradeType& operator&=(UpgradeType& a, UpgradeType b) { return a = a & b; }
constexpr bool Any(UpgradeType a) { return uint64_t(a) != 0; }

constexpr SkillType operator|(SkillType a, SkillType b) { return SkillType(uint32_t(a) | uint32_t(b)); }
constexpr SkillType operator&(SkillType a, SkillType b) { return SkillType(uint32_t(a) & uint32_t(b)); }
constexpr SkillType operator~(SkillType a) { return SkillType(~uint32_t(a)); }
constexpr SkillType& operator|=(SkillType& a, SkillType b) { return a = a | b; }
constexpr SkillType& operator&=(SkillType& a, SkillType b) { return a = a & b; }
constexpr bool Any(SkillType a) { return uint32_t(a) != 0; }

// Bit number of the highest set bit; 0 for an empty set (so None records under bit 0).
constexpr int HighestUpgradeBit(UpgradeType u) {
    uint64_t v = uint64_t(u);
    return v == 0 ? 0 : 63 - std::countl_zero(v);
}
constexpr UpgradeType UpgradeFromBit(int bit) { return UpgradeType(1ull << bit); }

}  // namespace qv
