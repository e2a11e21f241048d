// Which item or weapon a shop slot, a room or a reroll gives, how drops rise a tier, which mod a weapon carries,
// and what a drop costs. Every random number comes from the bound random source, in the order written here:
// tests replay these draws, so moving a draw changes the game.
#include <algorithm>
#include <cmath>

#include "tuning/GameSettings.h"
#include "tuning/TuningFile.h"

namespace qv {

namespace {

using I = DropItemType;
using W = DropWeaponType;

// A tier-up with two outcomes is decided by a coin flip: First when it comes up true.
struct ItemTierUp {
    // When First and Second are the same item the tier-up is certain, and GetUpgradedVersion takes
    // no coin flip for it.
    DropItemType From, First, Second;
};

// Each From appears once, and an item without a row counts as already at its top tier. Rows chain
// when an item is raised twice: Max1HP becomes Max2HP, then MaxHP2Shield1. Giving a row two
// different outcomes adds a random draw wherever that item is raised, which shifts the draws after
// it.
constexpr std::array<ItemTierUp, 23> ItemTierUps = {{
    {I::Plus1HP, I::Plus2HP, I::Plus2HP},
    {I::Plus2HP, I::Plus3HP, I::Plus3HP},
    {I::Max1HP, I::Max2HP, I::Max2HP},
    {I::Max2HP, I::MaxHP2Shield1, I::MaxHP2Shield1},
    {I::Shield1, I::Shield2, I::Shield2},
    {I::Shield2, I::MaxHP2Shield1, I::MaxHP2Shield1},
    {I::PlusApMaxAmmo, I::PlusBpMaxAmmo, I::PlusBpMaxAmmo},
    {I::PlusBpMaxAmmo, I::PlusBpMaxAmmoBpReload, I::PlusBpMaxAmmoBpReload},
    {I::PlusApMaxAmmo1MaxHP, I::PlusBpMaxAmmo2MaxHP, I::PlusBpMaxAmmo2MaxHP},
    {I::PlusASuperSlash, I::PlusBSuperSlash, I::PlusBSuperSlash},
    {I::MinusApReload, I::MinusBpReload, I::MinusBpReload},
    {I::MinusBpReload, I::MinusBpSuperReloadBpReload, I::PlusBpDroneDamageBpReload},
    {I::MinusApSuperReload, I::MinusBpSuperReload, I::MinusBpSuperReload},
    {I::MinusBpSuperReload, I::MinusBpSuperReloadBpReload, I::MinusBpSuperReloadBpStunDamage},
    {I::PlusApSwordDamage, I::PlusBpSwordDamage, I::PlusBpSwordDamage},
    {I::PlusBpSwordDamage, I::PlusBpStunDamageBpSwordDamage, I::PlusBpDroneDamageBpSwordDamage},
    {I::PlusApDroneDamage, I::PlusBpDroneDamage, I::PlusBpDroneDamage},
    {I::PlusBpDroneDamage, I::PlusBpDroneDamageBpReload, I::PlusBpDroneDamageBpSwordDamage},
    {I::PlusApStunDamage, I::PlusBpStunDamage, I::PlusBpStunDamage},
    {I::PlusBpStunDamage, I::PlusBpStunDamageBpSwordDamage, I::MinusBpSuperReloadBpStunDamage},
    {I::RevealBossPosition, I::RevealFullMap, I::RevealFullMap},
    {I::RevealRandom, I::RevealFullMap, I::RevealFullMap},
    {I::ShieldCombo1, I::ShieldCombo2, I::ShieldCombo2},
}};

// Items a cursed shop never sells from its health list.
constexpr std::array<DropItemType, 6> CursedShopExcludedHealth = {I::Plus1HP, I::Plus2HP,  I::Plus3HP,
                                                                  I::Plus1HPFullAmmo, I::Shield1, I::Shield2};
// Items that need the SuperFury skill.
constexpr std::array<DropItemType, 5> SuperFuryItems = {I::PlusASuperSlash, I::PlusBSuperSlash, I::MinusApSuperReload,
                                                        I::MinusBpSuperReload, I::SuperInstantReload};

// Money paid by a won challenge room, by tileset (hub and tutorial pay nothing).
constexpr std::array<int32_t, GameSettings::TilesetCount> ChallengeMoney = {200, 0, 360, 610, 0, 970, 1400, 2100};

// World factors applied to a base price, left to right in single precision.
constexpr std::array<float, 5> WorldPriceFactors = {1.8f, 1.7f, 1.6f, 1.5f, 1.3f};

template <size_t N>
bool Contains(const std::array<DropItemType, N>& list, DropItemType item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Count is the "nothing passed" marker for both enums, so optional arguments such as rerolled
// items need no separate flag.
bool Given(DropItemType item) { return item != I::Count; }
bool Given(DropWeaponType weapon) { return weapon != W::Count; }

int32_t WeaponIndex(DropWeaponType w) { return static_cast<int32_t>(w); }

// Takes exactly one draw, even when every weight is zero, then walks the list subtracting weights
// until one covers the roll. With weights 1, 0, 3 and a draw of 0.5 the roll is 2: the first entry
// leaves 1, the second is skipped, and the third wins because 3 >= 1. The weights need not add up
// to 1.
template <typename T>
T WeightedPick(std::span<const T> items, std::span<const float> rates, TuningRandom& random, T fallback) {
    // Entries without a partner in the other span are ignored, both in the total and in the walk.
    const size_t n = std::min(items.size(), rates.size());
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) total += rates[i];
    float roll = random.NextFloat() * total;
    for (size_t i = 0; i < n; ++i) {
        // The test for a positive weight matters when the roll is exactly 0: without it an entry
        // excluded by a zero weight would satisfy the comparison and be returned.
        if (rates[i] > 0.0f && rates[i] >= roll) return items[i];
        roll -= rates[i];
        // Remembers the last entry that could be picked, so a roll left slightly too large by
        // float rounding still ends on a permitted entry. The caller's fallback survives only when
        // no weight is positive.
        if (rates[i] > 0.0f) fallback = items[i];
    }
    return fallback;
}

}  // namespace

// Throws instead of dereferencing a null view, so the rules fail loudly when they run before
// BindServices.
const TuningRunView& GameSettings::Run() const {
    if (!_run) throw std::logic_error("GameSettings rules used before BindServices");
    return *_run;
}

TuningRandom& GameSettings::Random() {
    if (!_random) throw std::logic_error("GameSettings rules used before BindServices");
    return *_random;
}

// Takes one draw on every call, and a draw equal to the chance counts as success. Callers that
// must not use up a draw have to test their other conditions first.
bool GameSettings::ChanceTest(float chance) { return chance >= Random().NextFloat(); }

// ---- Weighted pick and tiers

DropItemType GameSettings::GetItemDropByRates(std::span<const DropItemType> items,
                                              std::span<const float> dropTableRates) {
    return WeightedPick(items, dropTableRates, Random(), I::Cucumber);
}

DropWeaponType GameSettings::GetWeaponDropByRates(std::span<const DropWeaponType> items,
                                                  std::span<const float> dropTableRates) {
    return WeightedPick(items, dropTableRates, Random(), W::BasicRevolver);
}

// Raises an item by one tier by looking it up in ItemTierUps. A draw is taken only for rows with
// two outcomes: MinusBpReload flips a coin, while Plus1HP goes straight to Plus2HP. An item with
// no row comes back unchanged, which callers use as the test for "no higher tier".
DropItemType GameSettings::GetUpgradedVersion(DropItemType type) {
    for (const ItemTierUp& t : ItemTierUps) {
        if (t.From != type) continue;
        if (t.First == t.Second) return t.First;
        return Random().NextBool() ? t.First : t.Second;
    }
    return type;
}

// Works from the position inside a family of four, so it relies on the enum order. MachineGun is
// 4: a coin gives 5 or 6, the next raise gives 7 without a draw, and 7 stays as it is. PizzaGun
// and Count lie outside the families and are returned untouched.
DropWeaponType GameSettings::GetUpgradedVersion(DropWeaponType type) {
    const int32_t w = WeaponIndex(type);
    if (w < 0 || w >= DroppableWeaponCount) return type;
    // Integer division drops the remainder, giving the index of the family's basic weapon: 14 / 4
    // * 4 is 12.
    const int32_t family = w / 4 * 4;
    switch (w % 4) {
        case 0: return static_cast<DropWeaponType>(Random().NextBool() ? family + 1 : family + 2);
        case 1:
        case 2: return static_cast<DropWeaponType>(family + 3);
        default: return type;
    }
}

// The ranges are tied to the order of DropItemType, so inserting an item in the middle moves
// others into the wrong family. MaxHP2Shield1 is 42, apart from the other health items, and so has
// its own test. Count falls through to Random.
DropItemFamily GameSettings::GetItemFamily(DropItemType type) {
    const int32_t i = static_cast<int32_t>(type);
    if ((i >= 0 && i <= 7) || i == 42) return DropItemFamily::Health;
    if (i >= 8 && i <= 41) return DropItemFamily::Utility;
    if (i >= 43 && i <= 51) return DropItemFamily::Mod;
    return DropItemFamily::Random;
}

// Raises at most two tiers, so a count above 2 acts like 2, and zero or less leaves the item
// alone. Each step can take its own coin flip.
DropItemType GameSettings::Raise(DropItemType item, int32_t times) {
    if (times >= 1) item = GetUpgradedVersion(item);
    if (times >= 2) item = GetUpgradedVersion(item);
    return item;
}

template <typename T>
T GameSettings::QualityRoll(T drop) {
    // Without the looter the short circuit skips the chance draw altogether. With it the order is
    // chance, tier-up, second chance, second tier-up, and the second chance is drawn even if the
    // first tier-up changed nothing.
    if (Run().HasQualityLooter() && ChanceTest(QualityLooterChance)) {
        drop = GetUpgradedVersion(drop);
        if (ChanceTest(QualityLooterPerfectChance)) drop = GetUpgradedVersion(drop);
    }
    return drop;
}

// ---- Item draw

bool GameSettings::PostGameCucumber() {
    // Only the Enabled setting takes a draw; the other outcomes are decided without touching the
    // random source.
    const TuningRunView& run = Run();
    if (!run.IsPostGame()) return false;
    switch (run.PostGameHP()) {
        case PostGameOptionType::Enabled: return ChanceTest(PostGameChangeOfCucumber);
        case PostGameOptionType::EvenMoreEnabled: return true;
        default: return false;
    }
}

DropItemType GameSettings::GetItemDrop(RoomType roomType, DropItemFamily itemFamily,
                                       std::span<const int32_t> alreadyDropped, int32_t upgrades,
                                       DropItemType rerolled, DropItemType rerolled2) {
    // The weight buffer is shared by item and weapon draws, so it is cleared before each one to
    // keep old weights from leaking in.
    _droppableRates.fill(0.0f);
    if (itemFamily == DropItemFamily::Health && PostGameCucumber()) return I::Cucumber;
    if (roomType == RoomType::Shop || roomType == RoomType::ShopCursed)
        return ShopItemDrop(roomType, itemFamily, alreadyDropped, upgrades, rerolled, rerolled2);
    // Rooms do not receive the rerolled items; only the shop branch can exclude them.
    return RoomItemDrop(roomType, itemFamily, alreadyDropped, upgrades);
}

bool GameSettings::IsRerolled(DropItemType item, DropItemType rerolled, DropItemType rerolled2) {
    return (Given(rerolled) && item == rerolled) || (Given(rerolled2) && item == rerolled2);
}

DropItemType GameSettings::ShopItemDrop(RoomType roomType, DropItemFamily family,
                                        std::span<const int32_t> alreadyDropped, int32_t upgrades,
                                        DropItemType rerolled, DropItemType rerolled2) {
    switch (family) {
        case DropItemFamily::Health: return ShopHealthDrop(roomType, upgrades, rerolled, rerolled2);
        case DropItemFamily::Mod: return ShopModDrop(alreadyDropped, upgrades, rerolled, rerolled2);
        // Utility and Random both land here, so a shop slot without a definite family sells from
        // the utility list.
        default: return ShopUtilityDrop(upgrades, rerolled, rerolled2);
    }
}

// The candidate (the list item raised as the sale will raise it) is worked out for every entry, with the tier-up
// draws that takes; the "no higher tier" test asks for a tier-up only when a rerolled item is given.
DropItemType GameSettings::ShopHealthDrop(RoomType roomType, int32_t upgrades, DropItemType rerolled,
                                          DropItemType rerolled2) {
    for (size_t i = 0; i < _shoppableHealthItems.size(); ++i) {
        const DropItemType item = _shoppableHealthItems[i];
        _droppableRates[i] = _shoppableHealthItemsRates[i];
        // The comparison uses the raised form because that is what would be sold. With one upgrade
        // and a rerolled Plus2HP, the entry Plus1HP loses its weight since it would come out as
        // Plus2HP.
        if (IsRerolled(Raise(item, upgrades), rerolled, rerolled2)) _droppableRates[i] = 0.0f;
        // On a reroll, an entry that cannot rise is left out: Plus3HP has no row in ItemTierUps,
        // so it comes back equal to itself.
        if (Given(rerolled) && GetUpgradedVersion(item) == item) _droppableRates[i] = 0.0f;
        if (roomType == RoomType::ShopCursed && Contains(CursedShopExcludedHealth, item)) _droppableRates[i] = 0.0f;
    }
    const DropItemType pick = GetItemDropByRates(_shoppableHealthItems, Scratch(_shoppableHealthItems.size()));
    return Raise(pick, upgrades);
}

DropItemType GameSettings::ShopModDrop(std::span<const int32_t> alreadyDropped, int32_t upgrades,
                                       DropItemType rerolled, DropItemType rerolled2) {
    for (size_t i = 0; i < _shoppableModItems.size(); ++i) {
        const DropItemType item = _shoppableModItems[i];
        _droppableRates[i] = _shoppableModItemsRates[i];
        // Mods have no row in ItemTierUps, so Raise returns them unchanged and without a draw.
        // That is also why the "no higher tier" test of the other shop lists is absent here: it
        // would remove every mod on a reroll.
        if (IsRerolled(Raise(item, upgrades), rerolled, rerolled2)) _droppableRates[i] = 0.0f;
        if (std::find(alreadyDropped.begin(), alreadyDropped.end(), static_cast<int32_t>(item)) !=
            alreadyDropped.end())
            _droppableRates[i] = 0.0f;
    }
    const DropItemType pick = GetItemDropByRates(_shoppableModItems, Scratch(_shoppableModItems.size()));
    return Raise(pick, upgrades);
}

DropItemType GameSettings::ShopUtilityDrop(int32_t upgrades, DropItemType rerolled, DropItemType rerolled2) {
    const TuningRunView& run = Run();
    // Until the cucumber has been acquired it fills every utility slot, rerolls included, and this
    // return comes before any draw.
    if (!run.HasAcquiredCucumber()) return I::Cucumber;
    for (size_t i = 0; i < _shoppableUtilityItems.size(); ++i) {
        const DropItemType item = _shoppableUtilityItems[i];
        _droppableRates[i] = _shoppableUtilityItemsRates[i];
        if (item == I::ComboPlus && !run.HasCombo()) _droppableRates[i] = 0.0f;
        if (Contains(SuperFuryItems, item) && !run.HasSuperFury()) _droppableRates[i] = 0.0f;
        // RevealFullMap is already the top tier, so an upgraded slot does not offer it directly.
        // RevealBossPosition and RevealRandom can still rise into it.
        if (item == I::RevealFullMap && upgrades > 0) _droppableRates[i] = 0.0f;
        if (IsRerolled(item, rerolled, rerolled2)) _droppableRates[i] = 0.0f;
        // Together with the test above, this excludes both the item itself and what rises into it:
        // for a rerolled MinusBpReload with one upgrade, MinusBpReload and MinusApReload both go.
        // Raise runs even when the weight is already zero, so the exclusions above do not shift
        // the coin flips.
        if (IsRerolled(Raise(item, upgrades), rerolled, rerolled2)) _droppableRates[i] = 0.0f;
        if (Given(rerolled) && GetUpgradedVersion(item) == item) _droppableRates[i] = 0.0f;
    }
    const DropItemType pick = GetItemDropByRates(_shoppableUtilityItems, Scratch(_shoppableUtilityItems.size()));
    return Raise(pick, upgrades);
}

DropItemType GameSettings::RoomItemDrop(RoomType roomType, DropItemFamily family,
                                        std::span<const int32_t> alreadyDropped, int32_t upgrades) {
    // Both chance draws are taken whatever the family, so the family never shifts the draws that follow.
    bool health = family == DropItemFamily::Health;
    // A health request skips this draw and goes straight to RoomHealthDrop. Utility and mod
    // requests take the draw and discard its value, since only Random can turn into health here.
    if (!health) {
        const float r = Random().NextFloat();
        health = family == DropItemFamily::Random && RandomDropHealthChance >= r;
    }
    if (health) return RoomHealthDrop(roomType, upgrades);

    const TuningRunView& run = Run();
    bool mod = family == DropItemFamily::Mod;
    // A mod request skips this second draw; a utility request takes it without using the value.
    if (!mod) {
        const float r = Random().NextFloat();
        mod = family == DropItemFamily::Random && RandomDropModChance >= r;
    }
    const bool slotsUnlocked = run.PlayerWeaponMod1() != PlayerWeaponMod::None &&
                               run.PlayerWeaponMod2() != PlayerWeaponMod::None &&
                               run.PlayerWeaponMod3() != PlayerWeaponMod::None;
    // If even one of the three slots is None, the mod result falls through to the utility list,
    // and this holds for an explicit mod request too.
    if (mod && slotsUnlocked) return RoomModDrop(roomType, upgrades);
    return RoomUtilityDrop(roomType, alreadyDropped, upgrades);
}

DropItemType GameSettings::RaiseRoomDrop(RoomType roomType, DropItemType pick, int32_t upgrades) {
    // The upgrades argument counts only in secret rooms. Elsewhere it is ignored and QualityRoll
    // decides, with its own draws.
    return roomType == RoomType::Secret ? Raise(pick, upgrades) : QualityRoll(pick);
}

DropItemType GameSettings::RoomHealthDrop(RoomType roomType, int32_t upgrades) {
    // A Random request that turned into health meets this test for the first time here. An
    // explicit health request has already failed it in GetItemDrop, so with the Enabled setting it
    // takes a second chance draw.
    if (PostGameCucumber()) return I::Cucumber;
    std::copy(_droppableHealthItemsRates.begin(), _droppableHealthItemsRates.end(), _droppableRates.begin());
    const DropItemType pick = GetItemDropByRates(_droppableHealthItems, Scratch(_droppableHealthItems.size()));
    return RaiseRoomDrop(roomType, pick, upgrades);
}

DropItemType GameSettings::RoomModDrop(RoomType roomType, int32_t upgrades) {
    // AddModSlot keeps its place in the list with weight zero, so items and weights stay aligned
    // by index while rooms cannot drop it.
    for (size_t i = 0; i < _droppableModItems.size(); ++i)
        _droppableRates[i] = _droppableModItems[i] == I::AddModSlot ? 0.0f : _droppableModItemsRates[i];
    const DropItemType pick = GetItemDropByRates(_droppableModItems, Scratch(_droppableModItems.size()));
    return RaiseRoomDrop(roomType, pick, upgrades);
}

DropItemType GameSettings::RoomUtilityDrop(RoomType roomType, std::span<const int32_t> alreadyDropped,
                                           int32_t upgrades) {
    const TuningRunView& run = Run();
    for (size_t i = 0; i < _droppableUtilityItems.size(); ++i) {
        const DropItemType item = _droppableUtilityItems[i];
        bool excluded = false;
        // This test and the RevealFullMap one assign excluded outright, while the later ones only
        // set it to true. Keep these two first, or they could wipe out an exclusion already made.
        if (item == I::FullReload)
            excluded = roomType == RoomType::MiniBoss || roomType == RoomType::Boss || roomType == RoomType::Secret;
        if (item == I::RevealFullMap) excluded = roomType == RoomType::Boss || run.Revealed() >= RevealMapThreshold;
        if (item == I::ComboPlus && !run.HasCombo()) excluded = true;
        if (Contains(SuperFuryItems, item) && !run.HasSuperFury()) excluded = true;
        // Players without SuperFury were handled by the line above; this one also drops the item
        // when the special is already full.
        if (item == I::SuperInstantReload && run.HasSuperFury() && run.IsPlayerSpecialFull()) excluded = true;
        // The list entry is compared before RaiseRoomDrop changes it, so the check concerns the
        // base item and not its raised form.
        if (std::find(alreadyDropped.begin(), alreadyDropped.end(), static_cast<int32_t>(item)) !=
            alreadyDropped.end())
            excluded = true;
        _droppableRates[i] = excluded ? 0.0f : _droppableUtilityItemsRates[i];
    }
    const DropItemType pick = GetItemDropByRates(_droppableUtilityItems, Scratch(_droppableUtilityItems.size()));
    return RaiseRoomDrop(roomType, pick, upgrades);
}

// Returns a view into the shared buffer, not a copy, so it must be used before the next draw
// refills the weights. The count is capped at the buffer's size.
std::span<const float> GameSettings::Scratch(size_t count) const {
    return std::span<const float>(_droppableRates.data(), std::min(count, _droppableRates.size()));
}

// ---- Weapon draw

std::optional<int32_t> GameSettings::HeldWeapon() const {
    const TuningRunView& run = Run();
    if (!run.HasPlayer()) return std::nullopt;
    // Searches the compatibility table backwards, from the player's weapon id to a drop index, and
    // the first match wins. The result can be PizzaGun's index 20, which has no droppable weight.
    for (int32_t w = 0; w < DropWeaponCount; ++w)
        if (_playerCompatibleWeapons[w] == run.PlayerWeaponId()) return w;
    return std::nullopt;
}

void GameSettings::ZeroWeaponWeight(std::optional<int32_t> weapon) {
    // An absent weapon, Count and PizzaGun are all ignored here, so callers can pass whatever
    // HeldWeapon gave them.
    if (weapon && *weapon >= 0 && *weapon < DroppableWeaponCount) _droppableRates[*weapon] = 0.0f;
}

DropWeaponType GameSettings::GetWeaponDrop(RoomType roomType, DropWeaponType alreadyDropped,
                                           DropWeaponType alreadyDropped2) {
    _droppableRates.fill(0.0f);
    const std::optional<int32_t> held = HeldWeapon();
    const bool shop = roomType == RoomType::Shop || roomType == RoomType::ShopCursed;
    const auto& rows = shop ? _shoppableWeaponsRates : _droppableWeaponsRates;
    const int32_t tileset = Run().Tileset();
    // A tileset out of range or without a row leaves all weights at zero. The pick then still
    // takes its one draw and returns the fallback, BasicRevolver.
    if (tileset >= 0 && tileset < static_cast<int32_t>(rows.size()) && rows[tileset]) {
        std::copy(rows[tileset]->begin(), rows[tileset]->end(), _droppableRates.begin());
        ZeroWeaponWeight(held);
        // The already dropped weapons are excluded only in shops; room draws leave out just the
        // weapon being held.
        if (shop && Given(alreadyDropped)) ZeroWeaponWeight(WeaponIndex(alreadyDropped));
        if (shop && Given(alreadyDropped2)) ZeroWeaponWeight(WeaponIndex(alreadyDropped2));
    }
    if (shop) return GetWeaponDropByRates(_shoppableWeapons, Scratch(_shoppableWeapons.size()));
    const DropWeaponType pick = GetWeaponDropByRates(_droppableWeapons, Scratch(_droppableWeapons.size()));
    // A secret room guarantees one tier-up and skips the looter roll, while other rooms rely on
    // QualityRoll alone. Shop weapons were returned above without being raised.
    return roomType == RoomType::Secret ? GetUpgradedVersion(pick) : QualityRoll(pick);
}

// ---- Rerolls and mods

DropItemType GameSettings::GetShopItemReroll(DropItemType type, DropItemType type2, bool isSuperRare) {
    const TuningRunView& run = Run();
    const RoomType room =
        run.HasRoom() && run.RoomShopType() == ShopType::Cursed ? RoomType::ShopCursed : RoomType::Shop;
    // The reroll stays in the family of the old item and rises one tier, or two when super rare.
    // Both given items are passed on so that the shop lists can exclude them.
    return GetItemDrop(room, GetItemFamily(type), {}, isSuperRare ? 2 : 1, type, type2);
}

DropWeaponType GameSettings::GetShopWeaponReroll(DropWeaponType type, DropWeaponType type2, bool isSuperRare) {
    // Passing Shop for a cursed shop as well makes no difference, because GetWeaponDrop treats
    // both room types alike.
    DropWeaponType w = GetWeaponDrop(RoomType::Shop, type, type2);
    w = GetUpgradedVersion(w);
    // A second raise takes a basic weapon to the top of its family: BasicShotgun becomes
    // StraightShotgun or DoubleShotgun by coin, then SurgeShotgun.
    if (isSuperRare) w = GetUpgradedVersion(w);
    return w;
}

PlayerWeaponMod GameSettings::GetWeaponMod(DropWeaponType type, PlayerWeaponMod mod1, PlayerWeaponMod mod2,
                                           PlayerWeaponMod mod3, bool fullyModded, bool isInstantMod) {
    const int32_t w = WeaponIndex(type);
    int32_t slots = 0;
    // Slots follow the tier: one for a basic weapon, two for either variant, three for the top.
    // Count gets none.
    if (w >= 0 && w < DroppableWeaponCount) slots = (w % 4 == 0) ? 1 : (w % 4 == 3) ? 3 : 2;
    if (type == W::PizzaGun) slots = 3;
    // Everything except None counts as used, so a FreeSlot takes up a slot as well.
    const int32_t used = (mod1 != PlayerWeaponMod::None) + (mod2 != PlayerWeaponMod::None) +
                         (mod3 != PlayerWeaponMod::None);
    // This comes before the instant mod test, so an instant mod also gets FreeSlot here. An
    // unmodded SurgeShotgun has 3 slots left and goes on to the draw; with two mods 3 - 2 is 1 and
    // it stops.
    if (!fullyModded && slots - used == 1) return PlayerWeaponMod::FreeSlot;  // the last slot stays empty
    if (used >= slots && !isInstantMod) return PlayerWeaponMod::None;

    constexpr int32_t first = static_cast<int32_t>(PlayerWeaponMod::Bleeding);
    constexpr int32_t kinds = static_cast<int32_t>(PlayerWeaponMod::Count) - first;  // eight mods
    // One draw picks the starting mod, and the loop then walks round the list instead of drawing
    // again. The number of draws therefore does not depend on how many mods are rejected.
    const int32_t start = Random().Next(first, first + kinds);
    for (int32_t k = 0; k < kinds; ++k) {
        // The remainder wraps the walk past the last mod: starting at offset 6 it tries 6, 7, 0, 1
        // and so on, each of the eight once.
        const auto mod = static_cast<PlayerWeaponMod>(first + (start - first + k) % kinds);
        if (mod == mod1 || mod == mod2 || mod == mod3) continue;
        // An instant mod skips the condition that the mod has been read.
        if (isInstantMod || Run().HasReadWeaponMod(mod)) return mod;
    }
    return PlayerWeaponMod::FreeSlot;
}

// ---- Prices and presentation

int32_t GameSettings::AdaptPrice(int32_t price) const {
    // Tilesets 0, 1 and 4 keep the base price, and later ones multiply in one more factor each. A
    // price of 100 in tileset 3 becomes 100 * 1.8 * 1.7 = 306, then 306 * 1.4 gives 428, which is
    // cut down to 420.
    int32_t worldFactors = 0;
    switch (Run().Tileset()) {
        case 2: worldFactors = 1; break;
        case 3: worldFactors = 2; break;
        case 5: worldFactors = 3; break;
        case 6: worldFactors = 4; break;
        case 7: worldFactors = 5; break;
        default: break;
    }
    float scaled = static_cast<float>(price);
    for (int32_t i = 0; i < worldFactors; ++i) scaled *= WorldPriceFactors[i];
    const int32_t world = TruncateTuningReal(scaled);
    int32_t adapted = TruncateTuningReal(static_cast<float>(world) * 1.4f);
    adapted -= adapted % 10;
    // Small prices can be cut to zero by the step to tens: 5 becomes 7, then 0, and so costs 100.
    // A base price of 0 also ends up as 100.
    return adapted <= 0 ? 100 : adapted;
}

int32_t GameSettings::BasePrice(int32_t type, DropPriceType priceType) const {
    const bool money = priceType == DropPriceType::Money;
    if (type >= 0 && type < DropItemCount) return money ? _itemPrices[type] : _itemHPPrices[type];
    // Weapon indices start after the 52 items, so type 56 is weapon 4, MachineGun.
    const int32_t w = type - DropItemCount;
    if (w >= 0 && w < DroppableWeaponCount) return money ? _weaponPrices[w] : _weaponHPPrices[w];
    return 0;  // PizzaGun and anything beyond are never priced
}

int32_t GameSettings::GetDropPrice(int32_t type, DropPriceType priceType, int32_t modifier) const {
    // Prices in HP add the modifier directly and skip the world factors and the shop discount.
    if (priceType != DropPriceType::Money) return BasePrice(type, priceType) + modifier;
    // For money the modifier counts steps of BetPriceModifier, and 0 gives a factor of exactly 1.
    const float factor = static_cast<float>(modifier) * BetPriceModifier + 1.0f;
    const int32_t base = AdaptPrice(BasePrice(type, priceType));
    int32_t price = TruncateTuningReal(std::ceil(static_cast<float>(base) * factor));
    // The discount multiplies the price after it has been rounded up, and the result is rounded up
    // again. Merging the two steps could change prices. A ShopDiscount of 0.75 turns 420 into 315.
    if (Run().HasMercifulShop())
        price = TruncateTuningReal(std::ceil(static_cast<float>(price) * Run().ShopDiscount()));
    return price;
}

int32_t GameSettings::GetDropBackground(int32_t type) const {
    if (type >= 0 && type < DropItemCount) return static_cast<int32_t>(_itemBackgrounds[type]);
    const int32_t w = type - DropItemCount;
    // The bound includes PizzaGun, unlike those for prices and rarity, so it has a frame too. A
    // Normal weapon frame is 0 + 12 = 12.
    if (w >= 0 && w < DropWeaponCount)  // weapon frames follow the twelve item frames
        return static_cast<int32_t>(_weaponBackgrounds[w]) + static_cast<int32_t>(DropItemBackgroundType::Count);
    return 0;
}

DropRarity GameSettings::GetItemRarity(int32_t type) const {
    if (type >= 0 && type < DropItemCount) return _itemRarity[type];
    const int32_t w = type - DropItemCount;
    if (w >= 0 && w < DroppableWeaponCount) return _weaponRarity[w];
    // PizzaGun and indices out of range count as Normal.
    return DropRarity::Normal;
}

int32_t GameSettings::GetChallengeMoney() const {
    const TuningRunView& run = Run();
    const int32_t tileset = run.Tileset();
    // The range check keeps an unexpected tileset from reading past the table; it pays 0.
    int32_t money = (tileset >= 0 && tileset < TilesetCount) ? ChallengeMoney[tileset] : 0;
    // After the game, Enabled scales the reward and EvenMoreEnabled removes it. Other settings
    // leave the table value as it is.
    if (run.IsPostGame()) {
        if (run.PostGameMoney() == PostGameOptionType::Enabled)
            money = TruncateTuningReal(static_cast<float>(money) * PostGameMoneyThreshold);
        else if (run.PostGameMoney() == PostGameOptionType::EvenMoreEnabled)
            money = 0;
    }
    return money;
}

}  // namespace qv
