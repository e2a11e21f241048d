// The instance side of GameSettings: every table's defaults (one array per table, rows in item, weapon, skill and
// tileset order), the 425 file keys that name its cells, and the construction that ties them together.
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "tuning/GameSettings.h"
#include "tuning/TuningFile.h"

namespace qv {

namespace {

using enum DropRarity;
using B = DropItemBackgroundType;
using I = DropItemType;
using W = DropWeaponType;
using S = SkillType;

// The row index is the item's enum value, and AddWeightKeys looks names up by that cast. A row
// moved or inserted out of step would hand its price, rarity and key names to another item.
struct ItemRow {
    int32_t Price, HPPrice;
    DropRarity Rarity;
    DropItemBackgroundType Background;
    const char* MemberName;  // the name weight keys use
    const char* PriceStem;   // the name price keys use (differs for 8-17, 19-25 and 40)
};

// The size is fixed by DropItemCount, but an initialiser that is too short still compiles. The
// absent rows would hold null name pointers, and BuildInstanceKeys constructs a std::string from
// each PriceStem, which is undefined for null.
constexpr std::array<ItemRow, DropItemCount> ItemTable = {{
    {120, 1, Normal, B::Health, "Plus1HP", "Plus1HP"},
    {190, 2, Normal, B::Health, "Plus2HP", "Plus2HP"},
    {260, 3, Rare, B::Health, "Plus3HP", "Plus3HP"},
    {240, 1, Normal, B::Health, "Max1HP", "Max1HP"},
    {350, 2, Rare, B::Health, "Max2HP", "Max2HP"},
    {200, 1, Normal, B::Utility, "Shield1", "Shield1"},
    {310, 2, Rare, B::Utility, "Shield2", "Shield2"},
    {175, 1, Normal, B::HealthBlast, "Plus1HPFullAmmo", "Plus1HPFullAmmo"},
    {240, 1, Normal, B::Blast, "PlusApMaxAmmo", "Plus10pMaxAmmo"},
    {350, 2, Rare, B::Blast, "PlusBpMaxAmmo", "Plus20pMaxAmmo"},
    {375, 1, Rare, B::HealthBlast, "PlusApMaxAmmo1MaxHP", "Plus10pMaxAmmo1MaxHP"},
    {450, 2, SuperRare, B::HealthBlast, "PlusBpMaxAmmo2MaxHP", "Plus20pMaxAmmo2MaxHP"},
    {240, 1, Normal, B::Slash, "PlusASuperSlash", "Plus1SuperSlash"},
    {350, 2, Rare, B::Slash, "PlusBSuperSlash", "Plus2SuperSlash"},
    {240, 1, Normal, B::Blast, "MinusApReload", "Minus10pReload"},
    {350, 2, Rare, B::Blast, "MinusBpReload", "Minus20pReload"},
    {240, 1, Normal, B::Slash, "MinusApSuperReload", "Minus10pSuperReload"},
    {350, 2, Rare, B::Slash, "MinusBpSuperReload", "Minus20pSuperReload"},
    {50, 1, Normal, B::Blast, "FullReload", "FullReload"},
    {50, 1, Normal, B::Utility, "ComboPlus", "ComboPlus05"},
    {240, 1, Normal, B::Slash, "PlusApSwordDamage", "Plus5pSwordDamage"},
    {350, 2, Rare, B::Slash, "PlusBpSwordDamage", "Plus10pSwordDamage"},
    {240, 1, Normal, B::Blast, "PlusApDroneDamage", "Plus5pDroneDamage"},
    {350, 2, Rare, B::Blast, "PlusBpDroneDamage", "Plus10pDroneDamage"},
    {240, 1, Normal, B::Smash, "PlusApStunDamage", "Plus10pStunDamage"},
    {350, 2, Rare, B::Smash, "PlusBpStunDamage", "Plus20pStunDamage"},
    {190, 1, Normal, B::Utility, "RevealFullMap", "RevealFullMap"},
    {50, 1, Normal, B::Utility, "RevealBossPosition", "RevealBossPosition"},
    {50, 1, Normal, B::Utility, "RevealRandom", "RevealRandom"},
    {50, 1, Normal, B::Slash, "SuperInstantReload", "SuperInstantReload"},
    {50, 1, Normal, B::Utility, "ShieldCombo1", "ShieldCombo1"},
    {50, 1, Rare, B::Utility, "ShieldCombo2", "ShieldCombo2"},
    {25, 1, Normal, B::Utility, "Cucumber", "Cucumber"},
    {50, 1, Normal, B::Utility, "Key", "Key"},
    {1, 1, Normal, B::Utility, "ComputerLog", "ComputerLog"},
    {1, 1, Normal, B::Utility, "Computer", "Computer"},
    {450, 3, SuperRare, B::BlastBlast, "PlusBpMaxAmmoBpReload", "PlusBpMaxAmmoBpReload"},
    {450, 3, SuperRare, B::BlastBlast, "PlusBpDroneDamageBpReload", "PlusBpDroneDamageBpReload"},
    {450, 3, SuperRare, B::BlastSlash, "PlusBpDroneDamageBpSwordDamage", "PlusBpDroneDamageBpSwordDamage"},
    {450, 3, SuperRare, B::SmashSlash, "PlusBpStunDamageBpSwordDamage", "PlusBpStunDamageBpSwordDamage"},
    {450, 3, SuperRare, B::SlashSlash, "MinusBpSuperReloadBpReload", "MinusBpSuperReloadBpSwordDamage"},
    {450, 3, SuperRare, B::SmashSlash, "MinusBpSuperReloadBpStunDamage", "MinusBpSuperReloadBpStunDamage"},
    {450, 3, SuperRare, B::HealthUtility, "MaxHP2Shield1", "MaxHP2Shield1"},
    {350, 3, Rare, B::Mod, "BleedingMod", "BleedingMod"},
    {350, 3, Rare, B::Mod, "PhasingMod", "PhasingMod"},
    {350, 3, Rare, B::Mod, "BanishingMod", "BanishingMod"},
    {350, 3, Rare, B::Mod, "StunningMod", "StunningMod"},
    {350, 3, Rare, B::Mod, "PiercingMod", "PiercingMod"},
    {350, 3, Rare, B::Mod, "BouncingMod", "BouncingMod"},
    {350, 3, Rare, B::Mod, "TranquilizingMod", "TranquilizingMod"},
    {350, 3, Rare, B::Mod, "UnsettleingMod", "UnsettleingMod"},
    {350, 3, Rare, B::Mod, "AddModSlot", "AddModSlot"},
}};

// The row index is the weapon's enum value and its cell in the weapon arrays. WeaponWeightsOf also
// reads the place in the family from index modulo 4, so weapons have to stay in groups of four:
// basic, two variants, top.
struct WeaponRow {
    int32_t Price, HPPrice;
    DropRarity Rarity;
    int32_t CompatibleWeapon;  // bullet-emitter catalog id of the player's gun
    const char* Stem;
};

// The droppable weapons 0-19; PizzaGun (20) has only a background and a catalog id.
constexpr std::array<WeaponRow, DroppableWeaponCount> WeaponTable = {{
    {190, 2, Normal, 2, "BasicShotgun"},
    {240, 3, Rare, 21, "StraightShotgun"},
    {240, 3, Rare, 9, "DoubleShotgun"},
    {380, 4, SuperRare, 20, "SurgeShotgun"},
    {190, 2, Normal, 4, "MachineGun"},
    {470, 3, Rare, 7, "MiniGun"},
    {470, 3, Rare, 5, "TripleMachineGun"},
    {550, 5, SuperRare, 22, "DoubleMinigun"},
    {380, 2, Normal, 64, "PulseLaser"},
    {450, 3, Rare, 66, "HeavyLaser"},
    {450, 3, Rare, 65, "RapidLaser"},
    {900, 4, SuperRare, 136, "DoubleHeavyLaser"},
    {650, 2, Normal, 61, "RocketLauncher"},
    {750, 3, Rare, 63, "MiniNuke"},
    {750, 3, Rare, 141, "MultiLauncher"},
    {900, 5, SuperRare, 137, "DoubleHeavyRocket"},
    {150, 2, Normal, 3, "BasicRevolver"},
    {240, 3, Rare, 18, "MasterRevolver"},
    {240, 3, Rare, 138, "DoubleGun"},
    {380, 4, SuperRare, 8, "AssaultRifle"},
}};
// Index 20 lies beyond WeaponTable, so FillDefaults assigns this value on its own. A row in the
// table would also bring prices, file keys and a place in the shop and drop lists.
constexpr int32_t PizzaGunCompatibleWeapon = 58;

struct WeightedItem {
    DropItemType Item;
    float Weight;
};

// The place in the list is the cell number: Plus2HP stands at index 1, so
// Plus2HP_ShoppableHealthRates overrides cell 1, whose default is 0.75. FillList and AddWeightKeys
// read the same list, so a key follows its item if the order changes.
constexpr std::array<WeightedItem, 5> ShoppableHealth = {
    {{I::Plus1HP, 1}, {I::Plus2HP, 0.75f}, {I::Max1HP, 0.6f}, {I::Shield1, 0.7f}, {I::Plus1HPFullAmmo, 0.8f}}};
constexpr std::array<WeightedItem, 6> ShoppableUtility = {
    {{I::MinusApReload, 1}, {I::PlusApSwordDamage, 1}, {I::PlusApDroneDamage, 1}, {I::PlusApStunDamage, 1},
     {I::RevealFullMap, 1}, {I::MinusApSuperReload, 1}}};
// Feeds both the shop and the drop side under two suffixes. BleedingMod_ShoppableModRates and
// BleedingMod_DroppableModRates start at the same weight of 1 but name cells in different arrays.
constexpr std::array<WeightedItem, 9> ModItems = {
    {{I::BleedingMod, 1}, {I::PhasingMod, 1}, {I::BanishingMod, 1}, {I::StunningMod, 1}, {I::PiercingMod, 1},
     {I::BouncingMod, 1}, {I::TranquilizingMod, 1}, {I::UnsettleingMod, 1}, {I::AddModSlot, 1}}};
constexpr std::array<WeightedItem, 4> DroppableHealth = {
    {{I::Plus1HP, 1}, {I::Plus2HP, 0.5f}, {I::Shield1, 0.5f}, {I::Max1HP, 0.4f}}};
// MinusApSuperReload is cell 6 here but cell 5 in the shop's utility list, so a cell number has
// meaning only together with its key family.
constexpr std::array<WeightedItem, 8> DroppableUtility = {
    {{I::MinusApReload, 1}, {I::PlusApSwordDamage, 1}, {I::PlusApDroneDamage, 1}, {I::PlusApStunDamage, 1},
     {I::RevealFullMap, 1}, {I::FullReload, 1}, {I::MinusApSuperReload, 1}, {I::SuperInstantReload, 1}}};

// Weapon weights of a world by place in the family: basic, variants, top (SurgeShotgun has its own top weight).
struct WeaponWeightRow {
    // Serves as index into the shop and drop rate tables and as the digit at the end of the file
    // keys. Tilesets 1 and 4 have no row, so they get no weapon weights here and no key names
    // them.
    int32_t Tileset;
    float Basic, Variant, Top, SurgeTop;
};
constexpr std::array<WeaponWeightRow, 6> WeaponWeights = {{
    {0, 1, 0.5f, 0, 0},
    {2, 1, 1, 0, 0},
    {3, 0, 1, 0.5f, 1},
    {5, 0, 1, 1, 1},
    {6, 0, 0.5f, 1, 1},
    {7, 0, 0.5f, 1, 1},
}};

// Bit numbers, turned into one mask by BuildUpgradeSets. Bits 0, 10, 11, 19 and 21 are missing
// here and also lie below the cursed range, so neither pool contains them.
constexpr std::array<int, 29> DroppableUpgradeBits = {1,  2,  3,  4,  5,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17,
                                                      18, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
constexpr int FirstCursedUpgradeBit = 34, LastCursedUpgradeBit = 44;

// Order, price and bell are copied under one index, the position in the tree. GetSkillPrice
// depends on this when it finds a skill in the order array and reads the price at the same place.
struct SkillRow {
    SkillType Skill;
    int32_t Price;
    Point Bell;  // tile (column, row) in the hub room
};

// Positions 0-28 of the skill tree.
constexpr std::array<SkillRow, GameSettings::SkillCount> SkillTable = {{
    {S::Thornhide, 1, {6, 8}},
    {S::GroundPound, 1, {5, 8}},
    {S::Resilient, 1, {3, 8}},
    {S::DirtyTrick, 2, {1, 8}},
    {S::LightningTravel, 1, {14, 7}},
    {S::Combo, 2, {15, 7}},
    {S::DeadlyCombo, 2, {16, 7}},
    {S::DeepBreath, 3, {18, 7}},
    {S::LethalClub, 2, {7, 6}},
    {S::Crystallization, 2, {5, 6}},
    {S::SuperFury, 3, {4, 6}},
    {S::ManualOverride, 4, {2, 5}},
    {S::ChargingFury, 6, {0, 5}},
    {S::StrikingSmash, 3, {13, 5}},
    {S::Bet, 4, {15, 5}},
    {S::RoundTripSlap, 6, {16, 5}},
    {S::LivingDangerously, 8, {18, 5}},
    {S::LetsRoll, 12, {20, 5}},
    {S::GyroscopicCompass, 4, {8, 3}},
    {S::ExtremeTorque, 8, {7, 4}},
    {S::Concussion, 14, {5, 3}},
    {S::SmashDash, 20, {3, 3}},
    {S::StartingPackage, 5, {12, 3}},
    {S::ChainDash, 10, {14, 2}},
    {S::DyingHard, 18, {16, 2}},
    {S::PersistantBlessing, 30, {17, 3}},
    {S::Ascension, 35, {9, 1}},
    {S::DeepUnderstanding, 30, {12, 1}},
    {S::Accursed, 30, {8, 1}},
}};
// First position of each branch, then the end of the tree.
constexpr std::array<int, 8> BranchStarts = {0, 4, 8, 13, 18, 22, 26, 29};

// The row index is the tileset id, which does not follow the world numbers: world 4 is tileset 5,
// because the hub and the tutorial take ids 1 and 4.
struct TilesetRow {
    SoundEventId Music, WorldTitle;
    RichPresenceId Presence;
    int32_t BossSkillPoint;
};
constexpr std::array<TilesetRow, GameSettings::TilesetCount> TilesetTable = {{
    {2, 73, 2, 2},  // world 1: MusicWorld1, WorldTitleW1, InWorld1
    {9, 72, 1, 0},  // hub: MusicHub, WorldTitleHub, InHub
    {3, 74, 3, 3},  // world 2
    {4, 75, 4, 4},  // world 3
    {8, 76, 8, 0},  // tutorial: MusicTutorial, WorldTitleTutorial, InTutorial
    {5, 77, 5, 5},  // world 4
    {6, 78, 6, 6},  // world 5
    {7, 79, 7, 0},  // world 6
}};
// By boss catalog id: MusicWorld1Boss .. MusicWorld4Boss, MusicWorld5BossP1, MusicWorld6Boss, MusicGreed.
constexpr std::array<SoundEventId, 7> BossMusicTable = {10, 11, 12, 13, 14, 17, 18};

// N is deduced from all three arguments, so a weight list whose length differs from the arrays
// declared in GameSettings fails to compile instead of leaving cells unset.
template <size_t N>
void FillList(std::array<DropItemType, N>& items, std::array<float, N>& rates,
              const std::array<WeightedItem, N>& source) {
    for (size_t i = 0; i < N; ++i) {
        items[i] = source[i].Item;
        rates[i] = source[i].Weight;
    }
}

// Spreads one row over the twenty weapons by index modulo 4. For tileset 6, MachineGun at index 4
// gets the basic weight 0, MiniGun and TripleMachineGun at 5 and 6 get 0.5, and DoubleMinigun at 7
// gets the top weight 1.
std::array<float, 20> WeaponWeightsOf(const WeaponWeightRow& row) {
    std::array<float, 20> weights{};
    for (int i = 0; i < DroppableWeaponCount; ++i) {
        switch (i % 4) {
            case 0: weights[i] = row.Basic; break;
            case 3: weights[i] = (i == static_cast<int>(W::SurgeShotgun)) ? row.SurgeTop : row.Top; break;
            default: weights[i] = row.Variant; break;
        }
    }
    return weights;
}

// The twelve families of file keys.
enum class KeyFamily {
    // The family decides which array Cell addresses and with it the value type: the money and HP
    // families lead to 32-bit integers, the rates to floats. A new family needs a case in Cell as
    // well.
    ItemMoney, ItemHP, WeaponMoney, WeaponHP,
    ShopHealthRates, ShopUtilityRates, ShopModRates, DropHealthRates, DropUtilityRates, DropModRates,
    ShopWeaponRates, DropWeaponRates
};

// Holds coordinates and not a pointer, because the key map is shared between GameSettings objects.
// Cell turns them into an address inside one particular object.
struct InstanceKey {
    KeyFamily Family;
    int32_t Row;   // tileset of the weapon-weight families
    // An enum value for prices and weapon weights, but for the six item-rate families the place
    // within their weight list.
    int32_t Cell;
};

// The item value serves only to find the name; the stored cell is the list index.
// MinusApSuperReload in the drop list thus becomes MinusApSuperReload_DroppableUtilityRates with
// cell 6.
template <size_t N>
void AddWeightKeys(std::unordered_map<std::string, InstanceKey>& keys, const std::array<WeightedItem, N>& list,
                   const char* suffix, KeyFamily family) {
    for (size_t i = 0; i < N; ++i)
        keys.emplace(std::string(ItemTable[static_cast<size_t>(list[i].Item)].MemberName) + suffix,
                     InstanceKey{family, 0, static_cast<int32_t>(i)});
}

// Registers 104 item price keys, 40 weapon price keys, 240 weapon weight keys (20 weapons, 6
// tilesets, shop and drop) and 41 item weight keys. Every text has to be unique: emplace keeps the
// first entry, so a second cell with the same key could not be reached from the file.
std::unordered_map<std::string, InstanceKey> BuildInstanceKeys() {
    std::unordered_map<std::string, InstanceKey> keys;
    for (int32_t i = 0; i < DropItemCount; ++i) {
        keys.emplace(std::string(ItemTable[i].PriceStem) + "_Money", InstanceKey{KeyFamily::ItemMoney, 0, i});
        keys.emplace(std::string(ItemTable[i].PriceStem) + "_HP", InstanceKey{KeyFamily::ItemHP, 0, i});
    }
    for (int32_t w = 0; w < DroppableWeaponCount; ++w) {
        const std::string stem = WeaponTable[w].Stem;
        keys.emplace(stem + "_Money", InstanceKey{KeyFamily::WeaponMoney, 0, w});
        keys.emplace(stem + "_HP", InstanceKey{KeyFamily::WeaponHP, 0, w});
        for (const WeaponWeightRow& row : WeaponWeights) {
            const std::string t = std::to_string(row.Tileset);
            keys.emplace(stem + "_ShopW" + t, InstanceKey{KeyFamily::ShopWeaponRates, row.Tileset, w});
            keys.emplace(stem + "_DropW" + t, InstanceKey{KeyFamily::DropWeaponRates, row.Tileset, w});
        }
    }
    AddWeightKeys(keys, ShoppableHealth, "_ShoppableHealthRates", KeyFamily::ShopHealthRates);
    AddWeightKeys(keys, ShoppableUtility, "_ShoppableUtilityRates", KeyFamily::ShopUtilityRates);
    AddWeightKeys(keys, ModItems, "_ShoppableModRates", KeyFamily::ShopModRates);
    AddWeightKeys(keys, DroppableHealth, "_DroppableHealthRates", KeyFamily::DropHealthRates);
    AddWeightKeys(keys, DroppableUtility, "_DroppableUtilityRates", KeyFamily::DropUtilityRates);
    AddWeightKeys(keys, ModItems, "_DroppableModRates", KeyFamily::DropModRates);
    return keys;
}

// The map is built at the first call and reused by later GameSettings objects. The language runs
// the initialisation of a local static once, even when several threads arrive together.
const std::unordered_map<std::string, InstanceKey>& InstanceKeys() {
    static const auto keys = BuildInstanceKeys();
    return keys;
}

}  // namespace

struct GameSettingsTables {
    // Writes over whatever the tables held, so file overrides have to be applied afterwards.
    static void FillDefaults(GameSettings& s) {
        for (int32_t t = 0; t < GameSettings::TilesetCount; ++t) {
            s._tilesetMusic[t] = TilesetTable[t].Music;
            s._tilesetWorldTitle[t] = TilesetTable[t].WorldTitle;
            s._tilesetPresence[t] = TilesetTable[t].Presence;
            s._bossSkillPoint[t] = TilesetTable[t].BossSkillPoint;
        }
        s._bossMusic = BossMusicTable;
        for (int32_t i = 0; i < DropItemCount; ++i) {
            s._itemPrices[i] = ItemTable[i].Price;
            s._itemHPPrices[i] = ItemTable[i].HPPrice;
            s._itemRarity[i] = ItemTable[i].Rarity;
            s._itemBackgrounds[i] = ItemTable[i].Background;
        }
        // The shop and drop lists get weapon w at index w. WeaponWeightsOf produces its rates in
        // the same order, so entry w of a list and rate w of a tileset belong together.
        for (int32_t w = 0; w < DroppableWeaponCount; ++w) {
            s._weaponPrices[w] = WeaponTable[w].Price;
            s._weaponHPPrices[w] = WeaponTable[w].HPPrice;
            s._weaponRarity[w] = WeaponTable[w].Rarity;
            s._playerCompatibleWeapons[w] = WeaponTable[w].CompatibleWeapon;
            s._shoppableWeapons[w] = static_cast<DropWeaponType>(w);
            s._droppableWeapons[w] = static_cast<DropWeaponType>(w);
        }
        s._playerCompatibleWeapons[static_cast<int>(W::PizzaGun)] = PizzaGunCompatibleWeapon;
        s._weaponBackgrounds.fill(DropWeaponBackgroundType::Normal);
        FillList(s._shoppableHealthItems, s._shoppableHealthItemsRates, ShoppableHealth);
        FillList(s._shoppableUtilityItems, s._shoppableUtilityItemsRates, ShoppableUtility);
        FillList(s._shoppableModItems, s._shoppableModItemsRates, ModItems);
        FillList(s._droppableHealthItems, s._droppableHealthItemsRates, DroppableHealth);
        FillList(s._droppableUtilityItems, s._droppableUtilityItemsRates, DroppableUtility);
        FillList(s._droppableModItems, s._droppableModItemsRates, ModItems);
        for (const WeaponWeightRow& row : WeaponWeights) {
            // separate arrays: overriding one cell of one table changes nothing else
            s._shoppableWeaponsRates[row.Tileset] = WeaponWeightsOf(row);
            s._droppableWeaponsRates[row.Tileset] = WeaponWeightsOf(row);
        }
        for (int32_t p = 0; p < GameSettings::SkillCount; ++p) {
            s._skillOrder[p] = SkillTable[p].Skill;
            s._skillPrices[p] = SkillTable[p].Price;
            s._skillBellPositions[p] = SkillTable[p].Bell;
        }
        s._skillPrices[GameSettings::SkillCount] = 0;  // a 30th price that no skill occupies
    }

    // Each mask is reset to None before its bits are added, so the result depends on the bit
    // tables alone. UpgradePool later starts from one of these two masks and removes bits.
    static void BuildUpgradeSets(GameSettings& s) {
        s._droppableUpgrades = UpgradeType::None;
        for (int bit : DroppableUpgradeBits) s._droppableUpgrades |= UpgradeFromBit(bit);
        s._droppableCursedUpgrades = UpgradeType::None;
        for (int bit = FirstCursedUpgradeBit; bit <= LastCursedUpgradeBit; ++bit)
            s._droppableCursedUpgrades |= UpgradeFromBit(bit);
    }

    // Translates a key into the address of the live cell in s. The variant's alternative tells the
    // caller which type to parse, and the pointer is good only as long as s and its rate rows stay
    // in place.
    static std::variant<int32_t*, float*> Cell(GameSettings& s, const InstanceKey& k) {
        switch (k.Family) {
            case KeyFamily::ItemMoney: return &s._itemPrices[k.Cell];
            case KeyFamily::ItemHP: return &s._itemHPPrices[k.Cell];
            case KeyFamily::WeaponMoney: return &s._weaponPrices[k.Cell];
            case KeyFamily::WeaponHP: return &s._weaponHPPrices[k.Cell];
            case KeyFamily::ShopHealthRates: return &s._shoppableHealthItemsRates[k.Cell];
            case KeyFamily::ShopUtilityRates: return &s._shoppableUtilityItemsRates[k.Cell];
            case KeyFamily::ShopModRates: return &s._shoppableModItemsRates[k.Cell];
            case KeyFamily::DropHealthRates: return &s._droppableHealthItemsRates[k.Cell];
            case KeyFamily::DropUtilityRates: return &s._droppableUtilityItemsRates[k.Cell];
            case KeyFamily::DropModRates: return &s._droppableModItemsRates[k.Cell];
            // The row is dereferenced without a test. That holds because keys of these two
            // families take their Row from WeaponWeights, the same table whose tilesets
            // FillDefaults has filled.
            case KeyFamily::ShopWeaponRates: return &(*s._shoppableWeaponsRates[k.Row])[k.Cell];
            case KeyFamily::DropWeaponRates: return &(*s._droppableWeaponsRates[k.Row])[k.Cell];
        }
        // Not reached for the twelve named families, each of which returns above.
        // LoadCustomSettings writes through the pointer without a null test, so a family added
        // without its case would fail there.
        return static_cast<int32_t*>(nullptr);
    }
};

// The order matters. BuildBranches reads the skill order that FillDefaults writes, and the
// settings file comes last so that its values replace the defaults. An exception from the file
// leaves no constructed object, so no caller sees half-applied settings.
GameSettings::GameSettings(const std::filesystem::path& dataFolder) : _dataFolder(dataFolder) {
    GameSettingsTables::FillDefaults(*this);
    _droppableRates.fill(0.0f);
    GameSettingsTables::BuildUpgradeSets(*this);
    BuildBranches();
    LoadCustomSettings();
}

void GameSettings::BuildBranches() {
    // The order of these pointers has to match BranchStarts, which needs one entry more than there
    // are branches because b + 1 is read for the last one.
    std::array<SkillType*, 7> branches = {&_skillBranch1, &_skillBranch2, &_skillBranch3, &_skillBranch4,
                                           &_skillBranch5, &_skillBranch6, &_skillBranch7};
    for (size_t b = 0; b < branches.size(); ++b) {
        *branches[b] = SkillType::None;
        // The end is excluded: for b = 2 the positions are 8 to 12, LethalClub to ChargingFury,
        // and 13 opens the next branch.
        for (int p = BranchStarts[b]; p < BranchStarts[b + 1]; ++p) *branches[b] |= _skillOrder[p];
    }
}

// Writes each entry straight into the tables, so entries handled before a bad one have already
// taken effect when the exception is thrown. If a key is handed over twice, the later value stays.
// Unknown keys are skipped without an error.
void GameSettings::LoadCustomSettings() {
    const std::filesystem::path file = _dataFolder / SettingsFileName;
    const auto& keys = InstanceKeys();
    ForEachTuningEntry(file, [&](std::string_view key, std::string_view value, int32_t line) {
        const auto found = keys.find(std::string(key));
        if (found == keys.end()) return;
        const auto cell = GameSettingsTables::Cell(*this, found->second);
        // The variant is const, so get_if yields a pointer to a const pointer. The integer behind
        // it is still writable: one dereference gives the cell's address, the second the cell.
        if (int32_t* const* price = std::get_if<int32_t*>(&cell)) {
            const std::optional<int32_t> parsed = ParseTuningInteger(value);
            if (!parsed)
                throw TuningFileError(file.string(), line, std::string(key),
                                      "the price is not a whole number in 32 signed bits");
            **price = *parsed;
        } else {
            // The variant has two alternatives, so a cell that is no integer price is a float
            // weight and the get_if below cannot return null.
            const std::optional<float> parsed = ParseTuningReal(value);
            if (!parsed) throw TuningFileError(file.string(), line, std::string(key), "the weight is not a number");
            **std::get_if<float*>(&cell) = *parsed;
        }
    });
}

// Null means two things here: a null run is stored and so unbinds the run, while a null random
// keeps the source already set. Both are held as raw pointers, so the caller has to keep the
// objects alive while they are bound.
void GameSettings::BindServices(const TuningRunView* run, TuningRandom* random) {
    _run = run;
    if (random) _random = random;
}

}  // namespace qv
