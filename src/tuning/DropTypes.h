// The kinds of drops, their families, rarities and backgrounds.
#pragma once

#include <cstdint>

#include "state/NeighbourTypes.h"
#include "state/WeaponModTypes.h"

namespace qv {

// A drop index is 0-51 for an item and 52 + weapon for a weapon; Count marks "no item".
enum class DropItemType : int32_t {
    Plus1HP, Plus2HP, Plus3HP, Max1HP, Max2HP, Shield1, Shield2, Plus1HPFullAmmo,
    PlusApMaxAmmo, PlusBpMaxAmmo, PlusApMaxAmmo1MaxHP, PlusBpMaxAmmo2MaxHP, PlusASuperSlash, PlusBSuperSlash,
    MinusApReload, MinusBpReload, MinusApSuperReload, MinusBpSuperReload, FullReload, ComboPlus,
    PlusApSwordDamage, PlusBpSwordDamage, PlusApDroneDamage, PlusBpDroneDamage, PlusApStunDamage, PlusBpStunDamage,
    RevealFullMap, RevealBossPosition, RevealRandom, SuperInstantReload, ShieldCombo1, ShieldCombo2,
    Cucumber, Key, ComputerLog, Computer,
    PlusBpMaxAmmoBpReload, PlusBpDroneDamageBpReload, PlusBpDroneDamageBpSwordDamage, PlusBpStunDamageBpSwordDamage,
    MinusBpSuperReloadBpReload, MinusBpSuperReloadBpStunDamage, MaxHP2Shield1,
    BleedingMod, PhasingMod, BanishingMod, StunningMod, PiercingMod, BouncingMod, TranquilizingMod, UnsettleingMod,
    AddModSlot,
    Count
};

// Five families of four: basic 4f, variants 4f + 1 and 4f + 2, top 4f + 3. PizzaGun is only ever a starting
// weapon; Count marks "no weapon".
enum class DropWeaponType : int32_t {
    BasicShotgun, StraightShotgun, DoubleShotgun, SurgeShotgun,
    MachineGun, MiniGun, TripleMachineGun, DoubleMinigun,
    PulseLaser, HeavyLaser, RapidLaser, DoubleHeavyLaser,
    RocketLauncher, MiniNuke, MultiLauncher, DoubleHeavyRocket,
    BasicRevolver, MasterRevolver, DoubleGun, AssaultRifle,
    PizzaGun,
    Count
};

inline constexpr int32_t DropItemCount = static_cast<int32_t>(DropItemType::Count);    // 52
inline constexpr int32_t DroppableWeaponCount = 20;                                    // PizzaGun excluded
inline constexpr int32_t DropWeaponCount = static_cast<int32_t>(DropWeaponType::Count);  // 21

enum class DropRarity : int32_t { Normal, Rare, SuperRare };
enum class DropItemBackgroundType : int32_t {
    Health, Blast, Slash, HealthBlast, Utility, Smash, BlastBlast, BlastSlash, SmashSlash, SlashSlash, HealthUtility,
    Mod, Count
};
enum class DropWeaponBackgroundType : int32_t { Normal, Count };
enum class DropItemFamily : int32_t { Health, Utility, Mod, Random };
enum class DropPriceType : int32_t { Money, HP };

}  // namespace qv
