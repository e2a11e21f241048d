// The particle ids: one per model of the particle catalog, in the catalog's order. Ids travel as plain ints in
// records and code; a negative id in a record means no particle.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

// Fixes the numbering of particles: a member's position in the enum is its id, from Dash at 0 to
// RobbleSmoke at 171. A second list holds the same names as text at the same positions, so an id
// indexes its name directly, and the position of a name found by a search is its id. The two lists
// are tied together by their order alone, so an insertion, a removal or a swap has to be made in
// both at the same place. A static check at the end compares the last id with the count that sizes
// the name list.
enum class ParticleType : int32_t {
    // No member sets a value, so they are numbered in order: this row holds 0 to 8 and the next
    // starts at 9. A member inserted here would shift the ids of those after it, and ids kept as
    // plain ints would then point to other models.
    Dash, SlashThroughBlood, SmashThrough, EnemyExplosion, BulletContact, Jump, JumpSide, WallJump, DoubleJump,
    Landing, WallSlidingTick, WallSlidingTock, RunningTick, RunningTock, WallClimbingTick, WallClimbingTock,
    // UNUSED_1 at the end of this row is 23 and UNUSED_2 opens the next at 24. They hold places in
    // the numbering: without them PerfectSmash would be 23 instead of 25 and the later ids would
    // drop by two as well.
    DashTrail, GroundPound, GroundPoundTrail, SmashRebound, HairTrail, ShotgunImpact, ElectricImpact, UNUSED_1,
    UNUSED_2, PerfectSmash, BulletContactEnemy, MuzzleFlashMini, MuzzleFlashBig, BigExplosionElectric,
    MiniBossExplosionBig, MiniBossExplosionLight, MiniBossExplosionSmall, FlyExplosion, FlyAttack, DropAppear,
    DropDisappear, BasicShotgunAir, HeavyShotgunAir, SpecialAttackHit, SpecialSlashThrough, SpecialAppear,
    SkillPoint, HubJump, HubLanding, HubRunningTick, HubRunningTock, HubGroundPound, HubDashFromGround, SnowFlake,
    MuzzleFlashLaser, ContactLaser, WallContactRevolver, LaserParticle, BluePrismCharge, IcePikeTrail,
    ContactMiniRound, ShortLaser, AlphaPrismCharge, MiniSmashBullet, RedLaserVisor, NovaRing, BigNova,
    SmokeExplosion, DispersionExplosion, WhiteStar, MeduseEggEclosion, TrailMeduseEgg, Burning, PipeIdleToxicSteam,
    TrailWaspEgg, ToxicCloudDead, GreenNova, ToxicMuzzleFlash, ToxicDead, PipeChargingToxicSteam, GreenToxicDrop,
    DeadGreenToxicDrop, GreenShotgunAir, EnnemisRedMuzzleFlash, RedShotgunAir, ToxicMist, VomitTrail, VomitBone,
    SlobberDrop, VomitMuzzle, BonesTrail, GreenSmokeExplosion, BatAttack, EnnemyBlueMuzzleFlash, DeadBulletBlue,
    ContactBulletBlue, ExplosionCenter, ExplosionBorders, ExplosionSmokeDark, ExplosionSmokeLight, RocketSmoke,
    ScrapSmoke, MuzzleFlashBigLaser, ContactBigLaser, MiniRocketSmoke, FlameExplosion, ShockWave, StunGun,
    BigShockWave, BulletSmashThrough, BulletPerfectSmash, EnemyBloodContact, ExtremeTorqueBlood, SmashDash,
    SmashDashTrail, SmashDashHairTrail, SmashDashCooldown, SmashDashCooldown2, FuryCooldown, FuryCooldown2,
    SmashedTrail, Blood, Spark, ExtremeTorqueSpark, SlashThroughSpark, EnemySparkContact, FireGreen, TeleportDown,
    TeleportUp, TeleportLeft, TeleportRight, TeleportCorner1, TeleportCorner2, TeleportCorner3, TeleportCorner4,
    TeleportContactDown, TeleportContactUp, TeleportContactLeft, TeleportContactRight, TrailGreen, TrailBabyFire,
    DemonKingCharging, ChestOpen, ChainDash, ChargingYellow, SquarePortail, MiniChargingGreen, SmashResistSpark,
    // The red set repeats the order of the twelve Teleport members, from 144 to 155 against 123 to
    // 134, so a red id is its plain counterpart plus 21: TeleportLeft is 125 and RedTeleportLeft
    // 146. The corner names are spelled differently in the two sets, so a red name can't be built
    // just by adding the prefix.
    RedTeleportDown, RedTeleportUp, RedTeleportLeft, RedTeleportRight, RedTeleportCorner, RedTeleportCorner_2,
    RedTeleportCorner_3, RedTeleportCorner_4, RedTeleportContactDown, RedTeleportContactUp, RedTeleportContactLeft,
    RedTeleportContactRight, RedBlood1, RedBlood2, RedBlood3, MiniBloodExplosion, DarkMatterParticles,
    DarkMatterExplosion, BrainParticles, WeaponModEffect, RefractLaserTrail, RootBubble, Robble_1, Robble_2,
    Robble2_1, Robble2_2, RobbleExplosion, RobbleSmoke,
};

// Kept by hand, as the enum has no built-in count. It sizes the name array: one name too many
// doesn't compile, while one too few leaves an empty string_view at the end without an error.
inline constexpr int32_t ParticleTypeCount = 172;

// The members' names in id order: the content sources name particles by them.
inline constexpr std::array<std::string_view, ParticleTypeCount> ParticleTypeNames = {
    "Dash", "SlashThroughBlood", "SmashThrough", "EnemyExplosion", "BulletContact", "Jump", "JumpSide", "WallJump",
    "DoubleJump", "Landing", "WallSlidingTick", "WallSlidingTock", "RunningTick", "RunningTock", "WallClimbingTick",
    "WallClimbingTock", "DashTrail", "GroundPound", "GroundPoundTrail", "SmashRebound", "HairTrail", "ShotgunImpact",
    "ElectricImpact", "UNUSED_1", "UNUSED_2", "PerfectSmash", "BulletContactEnemy", "MuzzleFlashMini",
    "MuzzleFlashBig", "BigExplosionElectric", "MiniBossExplosionBig", "MiniBossExplosionLight",
    "MiniBossExplosionSmall", "FlyExplosion", "FlyAttack", "DropAppear", "DropDisappear", "BasicShotgunAir",
    "HeavyShotgunAir", "SpecialAttackHit", "SpecialSlashThrough", "SpecialAppear", "SkillPoint", "HubJump",
    "HubLanding", "HubRunningTick", "HubRunningTock", "HubGroundPound", "HubDashFromGround", "SnowFlake",
    "MuzzleFlashLaser", "ContactLaser", "WallContactRevolver", "LaserParticle", "BluePrismCharge", "IcePikeTrail",
    "ContactMiniRound", "ShortLaser", "AlphaPrismCharge", "MiniSmashBullet", "RedLaserVisor", "NovaRing", "BigNova",
    "SmokeExplosion", "DispersionExplosion", "WhiteStar", "MeduseEggEclosion", "TrailMeduseEgg", "Burning",
    "PipeIdleToxicSteam", "TrailWaspEgg", "ToxicCloudDead", "GreenNova", "ToxicMuzzleFlash", "ToxicDead",
    "PipeChargingToxicSteam", "GreenToxicDrop", "DeadGreenToxicDrop", "GreenShotgunAir", "EnnemisRedMuzzleFlash",
    "RedShotgunAir", "ToxicMist", "VomitTrail", "VomitBone", "SlobberDrop", "VomitMuzzle", "BonesTrail",
    "GreenSmokeExplosion", "BatAttack", "EnnemyBlueMuzzleFlash", "DeadBulletBlue", "ContactBulletBlue",
    "ExplosionCenter", "ExplosionBorders", "ExplosionSmokeDark", "ExplosionSmokeLight", "RocketSmoke", "ScrapSmoke",
    "MuzzleFlashBigLaser", "ContactBigLaser", "MiniRocketSmoke", "FlameExplosion", "ShockWave", "StunGun",
    "BigShockWave", "BulletSmashThrough", "BulletPerfectSmash", "EnemyBloodContact", "ExtremeTorqueBlood",
    "SmashDash", "SmashDashTrail", "SmashDashHairTrail", "SmashDashCooldown", "SmashDashCooldown2", "FuryCooldown",
    "FuryCooldown2", "SmashedTrail", "Blood", "Spark", "ExtremeTorqueSpark", "SlashThroughSpark",
    "EnemySparkContact", "FireGreen", "TeleportDown", "TeleportUp", "TeleportLeft", "TeleportRight",
    "TeleportCorner1", "TeleportCorner2", "TeleportCorner3", "TeleportCorner4", "TeleportContactDown",
    "TeleportContactUp", "TeleportContactLeft", "TeleportContactRight", "TrailGreen", "TrailBabyFire",
    "DemonKingCharging", "ChestOpen", "ChainDash", "ChargingYellow", "SquarePortail", "MiniChargingGreen",
    "SmashResistSpark", "RedTeleportDown", "RedTeleportUp", "RedTeleportLeft", "RedTeleportRight",
    "RedTeleportCorner", "RedTeleportCorner_2", "RedTeleportCorner_3", "RedTeleportCorner_4",
    "RedTeleportContactDown", "RedTeleportContactUp", "RedTeleportContactLeft", "RedTeleportContactRight",
    "RedBlood1", "RedBlood2", "RedBlood3", "MiniBloodExplosion", "DarkMatterParticles", "DarkMatterExplosion",
    "BrainParticles", "WeaponModEffect", "RefractLaserTrail", "RootBubble", "Robble_1", "Robble_2", "Robble2_1",
    "Robble2_2", "RobbleExplosion", "RobbleSmoke",
};

// Compares the enum alone with the count: 171 + 1 is 172. A member inserted before RobbleSmoke
// fails here until the count is raised; one added after it must also be named here in its place.
// The texts in the name list aren't compared, so their order has to be checked by eye.
static_assert(int32_t(ParticleType::RobbleSmoke) + 1 == ParticleTypeCount);

}  // namespace qv
