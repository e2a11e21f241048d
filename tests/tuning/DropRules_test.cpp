/*
 * Pins the rules that pick, upgrade and price a run's drops, and that pay its challenge money. The
 * tests set up the player, world and shop in `run`, queue random values in `random`, call
 * `settings`, and compare the answer with a table. Many also check the log of draws, because a
 * draw added, dropped or moved would shift every later value taken from the same source. Queues
 * must therefore be filled in the order the rule draws. One test swaps the scripted source for a
 * seeded generator, to check exclusions over many rolls.
 */
#include <gtest/gtest.h>

#include "app/Randomizer.h"
#include "tuning/RandomizerSource.h"
#include "tuning/TuningFixtures.h"

using namespace qv;

namespace {

using I = DropItemType;
using W = DropWeaponType;
using DropRules = RulesFixture;
// Count is one past the last real item, so here it stands for "no item" where a call wants a
// neighbouring or current one; NoWeapon does the same for weapons.
constexpr I NoItem = I::Count;
constexpr W NoWeapon = W::Count;

// Items and weapons share one integer range: weapon ids start at DropItemCount, so the price,
// background and rarity calls can tell both kinds apart from a single number.
int32_t WeaponDrop(W w) { return DropItemCount + static_cast<int32_t>(w); }

}  // namespace

// The draw is scaled by the sum of the weights, and each weight is then subtracted until one
// covers what is left. With weights 0.1, 0.2, 0.3, 0.4 and a draw of 0.7, the roll falls to 0.6,
// 0.4 and 0.1, and the fourth weight covers it: Shield1.
TEST_F(DropRules, WeightedPick) {
    const std::array items = {I::Plus1HP, I::Plus2HP, I::Max1HP, I::Shield1};
    const struct { std::array<float, 4> weights; float draw; I expected; } cases[] = {
        {{0, 0, 0, 0}, 0.5f, I::Cucumber},   // nothing positive: the fallback
        {{1, 0, 2, 0}, 1.0f, I::Max1HP},     // the top draw lands on the last positive weight
        {{1, 0, 2, 0}, 0.0f, I::Plus1HP},
        {{0, 1, 1, 1}, 0.0f, I::Plus2HP},    // a zero weight is never picked, even at roll 0
        {{1, 1, 1, 1}, 0.5f, I::Plus2HP},    // roll 2: 1 < 2, then 1 >= 1
        {{1, 1, 1, 1}, 0.2f, I::Plus1HP},
        {{0.1f, 0.2f, 0.3f, 0.4f}, 0.7f, I::Shield1},
    };
    for (const auto& c : cases) {
        random.Floats = {c.draw};
        EXPECT_EQ(settings.GetItemDropByRates(items, c.weights), c.expected) << c.draw;
    }
    // With no positive weight the weapon pick has a fallback of its own, BasicRevolver, as items
    // have Cucumber.
    random.Floats = {0.5f};
    const std::array weapons = {W::MiniGun, W::MiniNuke};
    EXPECT_EQ(settings.GetWeaponDropByRates(weapons, std::array{0.0f, 0.0f}), W::BasicRevolver);
    // Seven item picks and one weapon pick make the eight floats.
    EXPECT_EQ(random.Log, std::string(8, 'F'));  // one draw per pick, even over nothing
}

// A set `flip` marks an item with two possible upgrades, where a coin chooses; without one the
// upgrade is fixed and must draw nothing. Items at the top of their line, such as Plus3HP, return
// themselves, so raising twice is harmless there.
TEST_F(DropRules, ItemTierUps) {
    const struct { I from; std::optional<bool> flip; I to; } cases[] = {
        {I::Plus1HP, {}, I::Plus2HP},
        {I::Plus3HP, {}, I::Plus3HP},
        {I::Shield2, {}, I::MaxHP2Shield1},
        {I::Max2HP, {}, I::MaxHP2Shield1},
        {I::PlusBpMaxAmmo, {}, I::PlusBpMaxAmmoBpReload},
        {I::RevealRandom, {}, I::RevealFullMap},
        {I::RevealFullMap, {}, I::RevealFullMap},
        {I::BleedingMod, {}, I::BleedingMod},
        {I::MinusBpReload, true, I::MinusBpSuperReloadBpReload},
        {I::MinusBpReload, false, I::PlusBpDroneDamageBpReload},
        {I::MinusBpSuperReload, false, I::MinusBpSuperReloadBpStunDamage},
        {I::PlusBpSwordDamage, true, I::PlusBpStunDamageBpSwordDamage},
        {I::PlusBpDroneDamage, false, I::PlusBpDroneDamageBpSwordDamage},
        {I::PlusBpStunDamage, false, I::MinusBpSuperReloadBpStunDamage},
    };
    for (const auto& c : cases) {
        // The log grows across calls, so it is emptied to count this case's draws alone.
        random.Log.clear();
        if (c.flip) random.Bools = {*c.flip};
        EXPECT_EQ(settings.GetUpgradedVersion(c.from), c.to) << static_cast<int>(c.from);
        EXPECT_EQ(random.Log, c.flip ? "B" : "") << static_cast<int>(c.from);
    }
}

TEST_F(DropRules, WeaponTierUps) {
    const struct { W from; std::optional<bool> flip; W to; } cases[] = {
        {W::BasicShotgun, true, W::StraightShotgun}, {W::BasicShotgun, false, W::DoubleShotgun},
        {W::BasicRevolver, false, W::DoubleGun},     {W::MiniGun, {}, W::DoubleMinigun},
        {W::RapidLaser, {}, W::DoubleHeavyLaser},    {W::SurgeShotgun, {}, W::SurgeShotgun},
        {W::PizzaGun, {}, W::PizzaGun},
    };
    for (const auto& c : cases) {
        if (c.flip) random.Bools = {*c.flip};
        EXPECT_EQ(settings.GetUpgradedVersion(c.from), c.to) << static_cast<int>(c.from);
        // An empty queue proves that the queued coin was really taken, not just that the result
        // happened to match.
        EXPECT_TRUE(random.Bools.empty());
    }
}

// The rows sit on the edges of the id ranges: 0 and 7, 8 and 41, 43 and 51. Id 42 is the
// exception, health lying between utility and mods, and ids outside the ranges, 52 and -1, fall to
// Random. Inserting an item in the enum would move these edges.
TEST_F(DropRules, ItemFamily) {
    const struct { int32_t type; DropItemFamily family; } cases[] = {
        {0, DropItemFamily::Health},  {7, DropItemFamily::Health}, {42, DropItemFamily::Health},
        {8, DropItemFamily::Utility}, {41, DropItemFamily::Utility}, {43, DropItemFamily::Mod},
        {51, DropItemFamily::Mod},    {52, DropItemFamily::Random}, {-1, DropItemFamily::Random},
    };
    for (const auto& c : cases) EXPECT_EQ(GameSettings::GetItemFamily(static_cast<I>(c.type)), c.family) << c.type;
}

// Tilesets 1 and 4 price like tileset 0. A base of zero or less costs 100, but 100 is not a plain
// lower limit: base 1 gives 100 in tilesets 0 to 6 as listed, yet 10 in tileset 7.
TEST_F(DropRules, AdaptPriceByWorld) {
    const struct { int32_t tileset, base, price; } cases[] = {
        {0, 120, 160}, {2, 120, 300}, {3, 120, 510}, {5, 120, 820}, {6, 120, 1230}, {7, 120, 1600},
        {1, 120, 160}, {4, 120, 160},
        {0, 1, 100},   {2, 1, 100},   {3, 1, 100},   {5, 1, 100},   {6, 1, 100},    {7, 1, 10},
        {0, 0, 100},   {7, 0, 100},   {0, -50, 100},
    };
    for (const auto& c : cases) {
        run.tileset = c.tileset;
        EXPECT_EQ(settings.AdaptPrice(c.base), c.price) << "tileset " << c.tileset << " base " << c.base;
    }
}

TEST_F(DropRules, DropPrices) {
    // Money prices start from the world's price and then take the modifier and the discount: item
    // 0 costs 160 in tileset 0, 320 with modifier 2, and 80 at a discount of 0.5. A discount of
    // 0.33 gives 52.8, charged as 53.
    const struct { int32_t tileset, type; DropPriceType kind; int32_t modifier; bool merciful; float discount;
                   int32_t price; } cases[] = {
        {0, 0, DropPriceType::Money, 0, false, 1, 160},
        {0, 0, DropPriceType::Money, 2, false, 1, 320},   // two bets: x2
        {7, 1, DropPriceType::Money, 1, false, 1, 3795},
        {0, WeaponDrop(W::BasicRevolver), DropPriceType::Money, 0, false, 1, 210},
        {0, 0, DropPriceType::Money, 0, true, 0.5f, 80},
        {0, 0, DropPriceType::Money, 0, true, 0.33f, 53},  // the discount rounds up
        {0, 0, DropPriceType::HP, 2, false, 1, 3},
        {7, 0, DropPriceType::HP, 2, true, 0.5f, 3},       // HP prices ignore the world and the discount
        {3, WeaponDrop(W::DoubleMinigun), DropPriceType::HP, 0, false, 1, 5},
    };
    for (const auto& c : cases) {
        // `run` is shared by all rows, so each row sets all three fields; otherwise a discount
        // would leak into the next one.
        run.tileset = c.tileset;
        run.mercifulShop = c.merciful;
        run.discount = c.discount;
        EXPECT_EQ(settings.GetDropPrice(c.type, c.kind, c.modifier), c.price) << "type " << c.type;
    }
}

// Item 42 has a mixed background although its family is Health, so the background can't be derived
// from the family. Weapons of different tiers share frame 12.
TEST_F(DropRules, BackgroundsAndRarities) {
    EXPECT_EQ(settings.GetDropBackground(42), static_cast<int32_t>(DropItemBackgroundType::HealthUtility));
    EXPECT_EQ(settings.GetDropBackground(WeaponDrop(W::MiniGun)), 12);  // weapon frames follow the item frames
    EXPECT_EQ(settings.GetDropBackground(WeaponDrop(W::PizzaGun)), 12);
    EXPECT_EQ(settings.GetItemRarity(11), DropRarity::SuperRare);
    EXPECT_EQ(settings.GetItemRarity(WeaponDrop(W::SurgeShotgun)), DropRarity::SuperRare);
    EXPECT_EQ(settings.GetItemRarity(WeaponDrop(W::MiniNuke)), DropRarity::Rare);
}

// Tilesets 1 and 4 pay nothing. The post-game option Enabled halves the pay, 610 to 305 in tileset
// 3, and EvenMoreEnabled removes it.
TEST_F(DropRules, ChallengeMoney) {
    const struct { int32_t tileset; PostGameOptionType money; int32_t paid; } cases[] = {
        {0, PostGameOptionType::Disabled, 200}, {2, PostGameOptionType::Disabled, 360},
        {3, PostGameOptionType::Disabled, 610}, {5, PostGameOptionType::Disabled, 970},
        {6, PostGameOptionType::Disabled, 1400}, {7, PostGameOptionType::Disabled, 2100},
        {1, PostGameOptionType::Disabled, 0},   {4, PostGameOptionType::Disabled, 0},
        {3, PostGameOptionType::Enabled, 305},  {3, PostGameOptionType::EvenMoreEnabled, 0},
    };
    for (const auto& c : cases) {
        run.tileset = c.tileset;
        run.postGame = c.money != PostGameOptionType::Disabled;
        run.postMoney = c.money;
        EXPECT_EQ(settings.GetChallengeMoney(), c.paid) << c.tileset;
    }
}

// ---- Item draws: the result and the draws taken on the way (F float, B coin, N integer)

TEST_F(DropRules, RoomItemDraws) {
    const PlayerWeaponMod bleeding = PlayerWeaponMod::Bleeding;
    // A random request tests for health first and then for a mod: 0.425 passes the health test,
    // while 0.5 misses it and 0.3 passes the mod test. The last pick then takes a float of its
    // own. With a slot locked the same three draws end in a utility item instead. For the quality
    // looter, 0.34 fails the roll and 0.0 passes it; the next float decides between one tier (0.6)
    // and two (0.5).
    const struct {
        const char* name; RoomType room; DropItemFamily family; bool modsUnlocked; bool looter;
        std::deque<float> floats; I expected; const char* draws;
    } cases[] = {
        {"health asked", RoomType::Normal, DropItemFamily::Health, false, false, {0.0f}, I::Plus1HP, "F"},
        {"random became health", RoomType::Normal, DropItemFamily::Random, false, false, {0.425f, 0.99f},
         I::Max1HP, "FF"},
        {"random, mod, slots open", RoomType::Normal, DropItemFamily::Random, true, false, {0.5f, 0.3f, 0.0f},
         I::BleedingMod, "FFF"},
        {"random, mod, a slot locked", RoomType::Normal, DropItemFamily::Random, false, false,
         {0.5f, 0.3f, 0.0f}, I::MinusApReload, "FFF"},
        {"mod asked, a slot locked", RoomType::Normal, DropItemFamily::Mod, false, false, {0.0f, 0.0f},
         I::MinusApReload, "FF"},
        {"mod never adds a slot", RoomType::Normal, DropItemFamily::Mod, true, false, {0.0f, 1.0f},
         I::UnsettleingMod, "FF"},
        {"utility asked", RoomType::Normal, DropItemFamily::Utility, true, false, {0.0f, 0.0f, 1.0f},
         I::SuperInstantReload, "FFF"},
        {"quality roll fails", RoomType::Normal, DropItemFamily::Health, false, true, {0.0f, 0.34f},
         I::Plus1HP, "FF"},
        {"quality roll once", RoomType::Normal, DropItemFamily::Health, false, true, {0.0f, 0.0f, 0.6f},
         I::Plus2HP, "FFF"},
        {"quality roll twice", RoomType::Normal, DropItemFamily::Health, false, true, {0.0f, 0.0f, 0.5f},
         I::Plus3HP, "FFF"},
        {"secret rooms raise by upgrades", RoomType::Secret, DropItemFamily::Health, false, true, {0.0f},
         I::Plus3HP, "F"},
    };
    for (const auto& c : cases) {
        // None in the third slot is what makes it locked; FreeSlot means open but empty.
        run.mod1 = run.mod2 = c.modsUnlocked ? bleeding : PlayerWeaponMod::FreeSlot;
        run.mod3 = c.modsUnlocked ? bleeding : PlayerWeaponMod::None;
        run.qualityLooter = c.looter;
        random.Floats = c.floats;
        random.Log.clear();
        // The 2 is the number of upgrades, which raises only the secret room's item here: Plus1HP
        // goes to Plus3HP with no quality roll, even for the looter. In normal rooms it changes
        // nothing, and Plus1HP may still drop although it is also passed in.
        EXPECT_EQ(settings.GetItemDrop(c.room, c.family, {}, 2, I::Plus1HP, NoItem), c.expected) << c.name;
        EXPECT_EQ(random.Log, c.draws) << c.name;
    }
}

TEST_F(DropRules, PostGameCucumbers) {
    // At EvenMoreEnabled a health request gives the cucumber without drawing, so nothing is
    // queued.
    run.postGame = true;
    run.postHP = PostGameOptionType::EvenMoreEnabled;
    EXPECT_EQ(settings.GetItemDrop(RoomType::Normal, DropItemFamily::Health, {}, 0, NoItem, NoItem), I::Cucumber);
    EXPECT_EQ(random.Log, "");

    run.postHP = PostGameOptionType::Enabled;  // a health request outside shops is tested twice
    // The first test misses at 0.6 and the second hits at 0.5, so no item pick follows.
    random.Floats = {0.6f, 0.5f};
    EXPECT_EQ(settings.GetItemDrop(RoomType::Normal, DropItemFamily::Health, {}, 0, NoItem, NoItem), I::Cucumber);
    random.Floats = {0.6f, 0.6f, 0.0f};
    EXPECT_EQ(settings.GetItemDrop(RoomType::Normal, DropItemFamily::Health, {}, 0, NoItem, NoItem), I::Plus1HP);
    // Two floats from the first request and three from the second, as the log was not cleared in
    // between.
    EXPECT_EQ(random.Log, "FFFFF");
}

TEST_F(DropRules, RoomUtilityExclusions) {
    run.combo = false;
    run.superFury = false;
    const std::array<int32_t, 3> dropped = {static_cast<int32_t>(I::MinusApReload),
                                            static_cast<int32_t>(I::PlusApSwordDamage),
                                            static_cast<int32_t>(I::PlusApDroneDamage)};
    // Lowest, middle and highest rolls all giving one item shows that it is the only candidate
    // left.
    for (float draw : {0.0f, 0.5f, 1.0f}) {
        random.Floats = {0.0f, 0.0f, draw};  // health and mod tests, then the pick
        EXPECT_EQ(settings.GetItemDrop(RoomType::Boss, DropItemFamily::Utility, dropped, 0, NoItem, NoItem),
                  I::PlusApStunDamage);
    }
    // A draw of 1 lands on the last candidate with a positive weight, so the result shows where
    // the list now ends. The normal room still offers FullReload, which the boss room above did
    // not.
    run.revealed = 2.0f / 3.0f;  // the map is revealed enough: no map item either
    random.Floats = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(settings.GetItemDrop(RoomType::Normal, DropItemFamily::Utility, dropped, 0, NoItem, NoItem),
              I::FullReload);
    // Super fury brings MinusApSuperReload into the list, and it becomes the last candidate.
    run.superFury = true;
    run.specialFull = true;  // no instant reload for a full gauge
    random.Floats = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(settings.GetItemDrop(RoomType::Normal, DropItemFamily::Utility, dropped, 0, NoItem, NoItem),
              I::MinusApSuperReload);
}

TEST_F(DropRules, ShopItemDraws) {
    run.cucumber = false;  // before the cucumber, a shop's utility slot sells only that
    EXPECT_EQ(settings.GetItemDrop(RoomType::Shop, DropItemFamily::Utility, {}, 0, NoItem, NoItem), I::Cucumber);
    EXPECT_EQ(random.Log, "");
    run.cucumber = true;

    // A cursed shop's health list sells only Max1HP.
    for (float draw : {0.0f, 0.3f, 0.7f, 1.0f}) {
        random.Floats = {draw};
        EXPECT_EQ(settings.GetItemDrop(RoomType::ShopCursed, DropItemFamily::Health, {}, 0, NoItem, NoItem),
                  I::Max1HP);
    }
    // A mod already on the shelf is not offered again.
    const std::array<int32_t, 8> shelf = {43, 44, 45, 46, 47, 48, 49, 50};
    // A draw of 0 takes the first positive weight, so reaching AddModSlot shows that the eight
    // mods on the shelf were all weighted zero.
    random.Floats = {0.0f};
    EXPECT_EQ(settings.GetItemDrop(RoomType::Shop, DropItemFamily::Mod, shelf, 0, NoItem, NoItem), I::AddModSlot);
}

TEST_F(DropRules, ShopItemRerolls) {
    // Rerolling Plus2HP: Plus1HP would come back as Plus2HP and Plus1HPFullAmmo cannot rise, so neither is offered.
    for (float draw : {0.0f, 0.5f, 1.0f}) {
        random.Floats = {draw};
        // A reroll raises its pick by one tier before returning it, so exclusions must be tested
        // on the raised item, not on the listed one.
        const I got = settings.GetShopItemReroll(I::Plus2HP, NoItem, false);
        EXPECT_NE(got, I::Plus2HP);
        EXPECT_NE(got, I::Plus1HPFullAmmo);
    }
    run.hasRoom = true;
    run.shopType = ShopType::Cursed;
    random.Floats = {0.0f};
    // The cursed list holds only Max1HP, and raising it gives Max2HP. That differs from the item
    // being rerolled, so the candidate stays valid.
    EXPECT_EQ(settings.GetShopItemReroll(I::Max1HP, NoItem, false), I::Max2HP);
    random.Floats = {0.0f};
    EXPECT_EQ(settings.GetShopItemReroll(I::Max1HP, NoItem, true), I::MaxHP2Shield1);  // super-rare: two tiers

    // Utility rerolls: the shop list's candidates raised twice take coin flips of their own.
    run.shopType = ShopType::Normal;
    random.Floats = {0.0f};
    // More coins than the six expected, so the log and not the queue's length decides whether the
    // count is right.
    random.Bools = std::deque<bool>(16, true);
    random.Log.clear();
    const I twice = settings.GetShopItemReroll(I::PlusApDroneDamage, I::RevealFullMap, true);
    EXPECT_EQ(twice, I::MinusBpSuperReloadBpReload);
    // Five candidates flip a coin at their second tier, then the pick, then the pick's own second tier.
    EXPECT_EQ(random.Log, "BBBBBFB");
}

TEST_F(DropRules, WeaponDrawsWithoutWeights) {
    run.hasPlayer = true;
    // The player's weapon id is numbered differently from DropWeaponType; PlayerCompatibleWeapons
    // maps one to the other.
    run.weaponId = 3;  // BasicRevolver
    for (int32_t hubOrTutorial : {1, 4}) {
        run.tileset = hubOrTutorial;
        random.Floats = {0.5f};
        // The held weapon comes back here because tilesets 1 and 4 have no weapon weights, and the
        // fallback ignores the exclusion of the held weapon.
        EXPECT_EQ(settings.GetWeaponDrop(RoomType::Shop, NoWeapon, NoWeapon), W::BasicRevolver);
        random.Floats = {0.5f};
        random.Bools = {false};
        // A secret room raises the fallback one tier: BasicRevolver with a false coin becomes
        // DoubleGun, the same step as in WeaponTierUps.
        EXPECT_EQ(settings.GetWeaponDrop(RoomType::Secret, NoWeapon, NoWeapon), W::DoubleGun);
    }
}

TEST_F(DropRules, HeldWeaponIsNeverOffered) {
    Randomizer seeded(1234);
    RandomizerSource source(seeded);
    // From here the draws come from the seeded generator instead of the scripted queues. Both
    // locals must outlive the calls on `settings` below.
    settings.BindServices(&run, &source);
    run.hasPlayer = true;
    for (int32_t tileset : {0, 2, 3, 5, 6, 7}) {
        run.tileset = tileset;
        for (int32_t held = 0; held < 20; ++held) {
            // The list is indexed by DropWeaponType value, which is why the drops below can be
            // compared with `held` directly. Six worlds, 20 weapons and 30 tries give 3600 rolls
            // for each kind of room.
            run.weaponId = settings.PlayerCompatibleWeapons()[held];
            for (int i = 0; i < 30; ++i) {
                const W shop = settings.GetWeaponDrop(RoomType::Shop, W::MachineGun, W::MiniNuke);
                EXPECT_NE(static_cast<int32_t>(shop), held) << tileset;
                EXPECT_NE(shop, W::MachineGun);
                EXPECT_NE(shop, W::MiniNuke);
                EXPECT_NE(static_cast<int32_t>(settings.GetWeaponDrop(RoomType::Normal, NoWeapon, NoWeapon)), held);
            }
        }
    }
    // A room drop may repeat what lies on the floor: only the held weapon is left out.
    run.tileset = 0;
    run.weaponId = settings.PlayerCompatibleWeapons()[0];
    bool repeated = false;
    // One repeat is enough, so the loop stops at the first; 200 tries leave ample room for a
    // weapon with a modest weight.
    for (int i = 0; i < 200 && !repeated; ++i)
        repeated = settings.GetWeaponDrop(RoomType::Normal, W::MachineGun, NoWeapon) == W::MachineGun;
    EXPECT_TRUE(repeated);
}

TEST_F(DropRules, ShopWeaponReroll) {
    run.tileset = 0;
    random.Floats = {0.0f};
    random.Bools = {false};
    EXPECT_EQ(settings.GetShopWeaponReroll(W::MachineGun, NoWeapon, true), W::SurgeShotgun);
    // The float comes before the coin: weapon candidates flip no coins while the list is built,
    // unlike the utility items in ShopItemRerolls.
    EXPECT_EQ(random.Log, "FB");
}

TEST_F(DropRules, WeaponMods) {
    using M = PlayerWeaponMod;
    // GetWeaponMod fills one slot, given the mods already in the others. `start` is the integer
    // where the search begins; it steps over mods already held or not yet read and wraps at the
    // end. Starting at 9 with Unsettling held wraps round to Bleeding, and starting at 2 with
    // Bleeding held moves on to Phasing. `read` is a bit mask: ~0u means every mod was read, 0u
    // none. An instant mod ignores both the mask and the slot limit.
    const struct {
        const char* name; W weapon; M m1, m2, m3; bool full, instant; uint32_t read; std::deque<int32_t> start;
        M expected;
    } cases[] = {
        {"basic: its one slot stays free", W::BasicRevolver, M::None, M::None, M::None, false, false, ~0u, {}, M::FreeSlot},
        {"basic: then locked", W::BasicRevolver, M::FreeSlot, M::None, M::None, false, false, ~0u, {}, M::None},
        {"variant: a mod first", W::MiniGun, M::None, M::None, M::None, false, false, ~0u, {4}, M::Banishing},
        {"cyclic after Unsettling", W::AssaultRifle, M::Unsettling, M::None, M::None, false, false, ~0u, {9},
         M::Bleeding},
        {"nothing read", W::AssaultRifle, M::None, M::None, M::None, false, false, 0u, {2}, M::FreeSlot},
        {"top: last slot free", W::AssaultRifle, M::FreeSlot, M::FreeSlot, M::None, false, false, ~0u, {}, M::FreeSlot},
        {"instant ignores reading", W::PizzaGun, M::None, M::None, M::None, false, true, 0u, {6}, M::Piercing},
        {"instant past the slots", W::BasicShotgun, M::Bleeding, M::None, M::None, true, true, 0u, {2}, M::Phasing},
        {"fully modded, no room", W::BasicShotgun, M::Bleeding, M::None, M::None, true, false, ~0u, {}, M::None},
        {"unknown weapon", W::Count, M::None, M::None, M::None, false, false, ~0u, {}, M::None},
    };
    for (const auto& c : cases) {
        run.readMods = c.read;
        random.Ints = c.start;
        random.Log.clear();
        EXPECT_EQ(settings.GetWeaponMod(c.weapon, c.m1, c.m2, c.m3, c.full, c.instant), c.expected) << c.name;
        // One integer is drawn per search, even when nothing readable is found and the slot stays
        // free; cases settled by the slot rules draw none.
        EXPECT_EQ(random.Log, c.start.empty() ? "" : "N") << c.name;
        // The bounds are checked only after a draw, since otherwise they would still hold an
        // earlier case's values.
        if (!c.start.empty()) {
            EXPECT_EQ(random.LastMin, 2) << c.name;
            EXPECT_EQ(random.LastMax, 10) << c.name;
        }
    }
}
