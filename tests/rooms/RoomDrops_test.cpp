// A room's drops: the slots every generator fills and the order of its random draws and rule calls, a saved
// run's drops restored (and refused when they do not fit), the challenge chest's start, end and coins, the small
// altar's cells and the sink's fill.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RoomTestServices.h"
#include "state/RunState.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using test::AsRecording;
using test::RoomTestServices;
using test::RuleCall;
using test::ScopedRun;

// Never lies below zero so that a draw of exactly 0 still misses, whichever way the comparison
// treats equality.
constexpr float Always = 1.0f, Never = -1.0f;  // a draw is in [0, 1]
// Items and weapons share one index space in a slot, with the weapons from here up, so the tests
// below tell a weapon by type >= W.
constexpr int32_t W = WeaponDropIndex;

int32_t Index(DropItemType t) { return int32_t(t); }
// The weapon rule answers in its own enum, while a slot stores the shifted index. Comparing a slot
// with a bare DropWeaponType value would match an item instead.
int32_t Index(DropWeaponType t) { return W + int32_t(t); }

// Shared setup for the drop tests. The room draws from _s.Random while a test repeats the draws it
// expects on _s.Mirror, in the same order and with the same kind of call. The two stay in step
// only if the room drew neither more nor less, so a changed order of draws shows up even where the
// resulting drops look right.
class RoomDrops : public ::testing::Test {
protected:
    // The room is built on the fixture's own services, so its draws, rule calls, sounds and
    // created drops can be read back from _s.
    std::unique_ptr<Room> Make(RoomType type, int32_t textureId = 0, int32_t id = 0) {
        return test::MakeRoom(_s.Services, type, textureId, id);
    }
    // The slots' drop indices; -1 for an empty slot.
    static std::vector<int32_t> Types(const Room& room) {
        std::vector<int32_t> types;
        // Holes are kept as -1 rather than skipped, so a position in the result is the slot
        // number.
        for (const auto& drop : room.GetDrops()) types.push_back(drop ? drop->Type() : -1);
        return types;
    }
    // The room's source has been drawn exactly as the mirror: the next values agree.
    void ExpectSameSequence() { EXPECT_EQ(_s.Random.Next(), _s.Mirror.Next()); }

    // Declared before the services, so the game state is plain before they are built and is reset
    // again only after they are destroyed.
    ScopedRun _run;
    RoomTestServices _s;
};

// ---- Battle loot -------------------------------------------------------------------------------------------

TEST_F(RoomDrops, TutorialGivesBackTheMissingHealthWithoutDrawing) {
    // Missing health maps to one item of that size, capped at three: 2 missing gives Plus2HP, 5
    // missing still gives Plus3HP, and full health gives no list at all.
    struct Case {
        int Missing;
        int32_t Expected;  // -1: nothing generated
    };
    for (Case c : {Case{0, -1}, Case{1, Index(DropItemType::Plus1HP)}, Case{2, Index(DropItemType::Plus2HP)},
                   Case{3, Index(DropItemType::Plus3HP)}, Case{5, Index(DropItemType::Plus3HP)}}) {
        SCOPED_TRACE(c.Missing);
        // The scope must come before the health is lowered, because its constructor refills health
        // to the maximum. Its destructor undoes the case before the next one.
        ScopedRun tutorial(GameSettings::TutorialTileset);
        ScopedRun::States().SetPlayerHP(ScopedRun::States().PlayerMaxHP() - c.Missing);
        auto room = Make(RoomType::Normal, GameSettings::TutorialTileset);
        room->GenerateRandomDrops();
        if (c.Expected < 0) {
            EXPECT_FALSE(room->HasDropList());
        } else {
            EXPECT_EQ(Types(*room), std::vector<int32_t>{c.Expected});
        }
        // The item follows from the missing health alone, so the tuning rules are not asked.
        EXPECT_TRUE(_s.Tuning.Calls.empty());
    }
    // One check after the loop covers all five cases, since a draw in any of them would leave the
    // two sources apart.
    ExpectSameSequence();
}

TEST_F(RoomDrops, RandomDropHitsOrMissesOnOneDraw) {
    auto room = Make(RoomType::Normal);
    // Puts a known Plus1HP in the list first, so that a miss which cleared or replaced it would be
    // noticed.
    room->GenerateHPAssistDrops();
    _s.Tuning.DropChance = Never;
    room->GenerateRandomDrops();  // a miss keeps what the room had
    EXPECT_EQ(Types(*room), std::vector<int32_t>{Index(DropItemType::Plus1HP)});
    _s.Mirror.NextFloat();
    ExpectSameSequence();

    _s.Tuning.DropChance = Always;
    _s.Tuning.Items = {DropItemType::ComboPlus};
    room->GenerateRandomDrops();
    // A hit replaces the list instead of adding to it: the earlier Plus1HP is gone.
    EXPECT_EQ(Types(*room), std::vector<int32_t>{Index(DropItemType::ComboPlus)});
    ASSERT_EQ(_s.Tuning.Calls.size(), 1u);
    EXPECT_EQ(_s.Tuning.Calls[0].Room, RoomType::Normal);
    EXPECT_EQ(_s.Tuning.Calls[0].Family, DropItemFamily::Random);
    // The Plus1HP being replaced is not passed as already dropped either.
    EXPECT_TRUE(_s.Tuning.Calls[0].Excluded.empty());
    // Without the arms upgrade the weapon chance is not even drawn.
    _s.Mirror.NextFloat();
    ExpectSameSequence();
}

// With the charm the chance is 0.5 x 2 = 1, so all twenty rolls must hit. If the bonus were not
// applied, about half would miss, and twenty hits in a row would come up roughly once in a million
// runs.
TEST_F(RoomDrops, LuckyCharmRaisesTheRandomDropChance) {
    _s.Tuning.DropChance = 0.5f;
    _s.Tuning.CharmBonus = 2.0f;  // 0.5 x 2 covers every draw
    ScopedRun::GiveUpgrade(UpgradeType::LuckyCharm);
    auto room = Make(RoomType::Normal);
    for (int i = 0; i < 20; ++i) {
        // Emptied before each roll, because a miss keeps the old list and would otherwise still
        // show one drop from the round before.
        room->SetDrops({});
        room->GenerateRandomDrops();
        EXPECT_EQ(room->GetDrops().size(), 1u);
    }
}

// With this upgrade a drop that hits takes a second draw to decide between weapon and item. The
// order matters to the mirror: drop chance first, then weapon chance, then a single weapon rule
// call with no item rule call.
TEST_F(RoomDrops, LaidDownArmsRollsAWeaponAgainstThePlayersOwn) {
    ScopedRun::GiveUpgrade(UpgradeType::LaidDownArms);
    _s.Tuning.DropChance = Always;
    _s.Tuning.WeaponChance = Always;
    _s.Tuning.Weapons = {DropWeaponType::HeavyLaser};
    auto room = Make(RoomType::Normal);
    room->GenerateRandomDrops();
    EXPECT_EQ(Types(*room), std::vector<int32_t>{Index(DropWeaponType::HeavyLaser)});
    ASSERT_EQ(_s.Tuning.Calls.size(), 1u);
    const RuleCall& call = _s.Tuning.Calls[0];
    EXPECT_TRUE(call.Weapon);
    EXPECT_EQ(call.Room, RoomType::Normal);
    // The rule takes two weapons to exclude. A random drop has just the player's own to give, and
    // fills the second place with Count.
    EXPECT_EQ(call.Excluded, (std::vector<int32_t>{int32_t(ScopedRun::States().PlayerWeapon()),
                                                   int32_t(DropWeaponType::Count)}));
    _s.Mirror.NextFloat();  // the drop chance
    _s.Mirror.NextFloat();  // the weapon chance
    ExpectSameSequence();
}

TEST_F(RoomDrops, BonusDropsAreHealthThenUtilitiesThatDoNotRepeat) {
    // Three answers cover the largest roll. When the count comes out as 2, the last one stays in
    // the queue unused.
    _s.Tuning.Items = {DropItemType::Plus2HP, DropItemType::ComboPlus, DropItemType::MinusApReload};
    auto room = Make(RoomType::Normal);
    room->GenerateBonusDrops();
    // The upper bound is exclusive, so the room places 2 or 3 drops. The count is the room's one
    // draw here.
    const int32_t n = _s.Mirror.Next(2, 4);
    ASSERT_EQ(int32_t(room->GetDrops().size()), n);
    ASSERT_EQ(int32_t(_s.Tuning.Calls.size()), n);
    EXPECT_EQ(_s.Tuning.Calls[0].Room, RoomType::Normal);
    EXPECT_EQ(_s.Tuning.Calls[0].Family, DropItemFamily::Health);
    EXPECT_TRUE(_s.Tuning.Calls[0].Excluded.empty());
    // Follows the list as it grows. The second call must exclude the health item, and a third must
    // exclude the health item and the first utility, in slot order.
    std::vector<int32_t> placed{Index(DropItemType::Plus2HP)};
    for (int32_t i = 1; i < n; ++i) {
        SCOPED_TRACE(i);
        // The utilities are asked for as Boss loot although the room is Normal; the health item
        // above was asked for as Normal.
        EXPECT_EQ(_s.Tuning.Calls[size_t(i)].Room, RoomType::Boss);
        EXPECT_EQ(_s.Tuning.Calls[size_t(i)].Family, DropItemFamily::Utility);
        EXPECT_EQ(_s.Tuning.Calls[size_t(i)].Excluded, placed);
        placed.push_back(Types(*room)[size_t(i)]);
    }
    ExpectSameSequence();
}

// The first slot comes from the item rule and the second is a fixed FullReload. If the reload were
// asked for as well, the empty queue would answer Shield1 and the comparison would fail.
TEST_F(RoomDrops, MiniBossLeavesOneDropAndAFullReload) {
    _s.Tuning.Items = {DropItemType::Shield2};
    auto room = Make(RoomType::MiniBoss);
    room->GenerateMiniBossDrops();
    EXPECT_EQ(Types(*room), (std::vector<int32_t>{Index(DropItemType::Shield2), Index(DropItemType::FullReload)}));
    EXPECT_EQ(_s.Tuning.Calls[0].Room, RoomType::MiniBoss);
    EXPECT_EQ(_s.Tuning.Calls[0].Family, DropItemFamily::Random);
    // Generating places nothing in the room yet: the drops wait at the origin as NotDropped until
    // something launches them.
    for (const auto& drop : room->GetDrops()) {
        EXPECT_EQ(AsRecording(drop).State, DropState::NotDropped);
        EXPECT_EQ(AsRecording(drop).At, Vector2::Zero());
    }
}

// ---- Boss loot ---------------------------------------------------------------------------------------------

TEST_F(RoomDrops, BossWithTurboLootAndFuryHasLootHealthAndBothReloads) {
    ScopedRun::GiveUpgrade(UpgradeType::TurboLoot);
    ScopedRun::States().GiveSkill(SkillType::SuperFury);
    // Four answers for up to three loot items and one health item. With n = 2 the third answer,
    // Shield1, becomes the health item and Plus3HP is not used; with n = 3 Shield1 is loot and
    // Plus3HP is the health item.
    _s.Tuning.Items = {DropItemType::ComboPlus, DropItemType::RevealFullMap, DropItemType::Shield1,
                       DropItemType::Plus3HP};
    auto room = Make(RoomType::Boss);
    room->GenerateBossDrops();
    const int32_t n = _s.Mirror.Next(2, 4);
    std::vector<int32_t> expected{Index(DropItemType::ComboPlus), Index(DropItemType::RevealFullMap)};
    if (n == 3) expected.push_back(Index(DropItemType::Shield1));
    expected.push_back(n == 3 ? Index(DropItemType::Plus3HP) : Index(DropItemType::Shield1));
    // The reloads stand last in the list although they are decided first, so slot order and order
    // of generation differ here.
    expected.push_back(Index(DropItemType::FullReload));
    expected.push_back(Index(DropItemType::SuperInstantReload));
    EXPECT_EQ(Types(*room), expected);
    // The reloads are placed first: the loot never repeats them, the health item excludes the loot too.
    ASSERT_EQ(int32_t(_s.Tuning.Calls.size()), n + 1);
    const std::vector<int32_t> reloads{Index(DropItemType::FullReload), Index(DropItemType::SuperInstantReload)};
    EXPECT_EQ(_s.Tuning.Calls[0].Excluded, reloads);
    EXPECT_EQ(_s.Tuning.Calls[size_t(n)].Family, DropItemFamily::Health);
    // The health item is asked for last, when the n loot items and the two reloads are all known.
    EXPECT_EQ(_s.Tuning.Calls[size_t(n)].Excluded.size(), size_t(n) + 2);
    ExpectSameSequence();
}

// FullReload is present in each case and makes up the one extra slot of a plain boss. Turbo loot
// adds a health item and raises the least loot from 1 to 2. Super fury adds its own reload, but
// not when the special gauge is already at 100.
TEST_F(RoomDrops, BossSlotsByTurboAndFury) {
    struct Case {
        bool Turbo, Fury, GaugeFull;
        int Extra;  // slots beyond the loot
    };
    for (Case c : {Case{false, false, false, 1}, Case{false, true, false, 2}, Case{false, true, true, 1},
                   Case{true, false, false, 2}}) {
        SCOPED_TRACE(testing::Message() << c.Turbo << c.Fury << c.GaugeFull);
        // A fresh run for each case, so that the upgrade or skill of one case does not carry over
        // into the next.
        ScopedRun run;
        if (c.Turbo) ScopedRun::GiveUpgrade(UpgradeType::TurboLoot);
        if (c.Fury) ScopedRun::States().GiveSkill(SkillType::SuperFury);
        if (c.GaugeFull) ScopedRun::States().SetPlayerSpecialProgress(100);
        auto room = Make(RoomType::Boss);
        room->GenerateBossDrops();
        const int32_t n = _s.Mirror.Next(c.Turbo ? 2 : 1, 4);
        EXPECT_EQ(int32_t(room->GetDrops().size()), n + c.Extra);
        // The reload follows the loot, or the health item when there is one. With turbo and n = 2
        // the slots are 0 and 1 for loot, 2 for health and 3 for the reload.
        EXPECT_EQ(Types(*room)[size_t(n + (c.Turbo ? 1 : 0))], Index(DropItemType::FullReload));
        ExpectSameSequence();
        // Puts both sources back to a common start, so a case that failed does not drag the
        // following ones down with it.
        _s.Mirror.Reseed(1234);
        _s.Random.Reseed(1234);
    }
}

// With the weapon chance certain, slot 0 becomes a weapon at once. The remaining loot must then be
// items without a further weapon roll, which is why the mirror takes one float whatever n is.
TEST_F(RoomDrops, BossLootHasAtMostOneWeaponAndStopsRollingForIt) {
    ScopedRun::GiveUpgrade(UpgradeType::LaidDownArms);
    _s.Tuning.WeaponChance = Always;
    auto room = Make(RoomType::Boss);
    room->GenerateBossDrops();
    const int32_t n = _s.Mirror.Next(1, 4);
    _s.Mirror.NextFloat();  // one weapon roll, for slot 0 only
    ExpectSameSequence();
    int weapons = 0;
    for (int32_t type : Types(*room)) weapons += type >= W;
    EXPECT_EQ(weapons, 1);
    EXPECT_GE(Types(*room)[0], W);
    EXPECT_EQ(_s.Tuning.Calls[0].Room, RoomType::Boss);
    // One weapon call and n - 1 item calls. The FullReload is placed without a rule, so it does
    // not count.
    EXPECT_EQ(int32_t(_s.Tuning.Calls.size()), n);
}

// Both rooms share type and texture, so the room id alone separates the boss without loot from the
// one with it. The first room must not even draw a loot count, since that would shift the sequence
// for whatever comes next.
TEST_F(RoomDrops, LastWorldBossRoomsLeaveNoLootButTheGreedBossDoes) {
    auto final = Make(RoomType::Boss, GameSettings::WarpTilesetBis, 12);
    final->GenerateBossDrops();
    EXPECT_FALSE(final->HasDropList());
    ExpectSameSequence();
    auto greed = Make(RoomType::Boss, GameSettings::WarpTilesetBis, GameSettings::GreedBossRoomId);
    greed->GenerateBossDrops();
    EXPECT_TRUE(greed->HasDropList());
}

// ---- Challenge prizes, shop, secret, help --------------------------------------------------------------------

TEST_F(RoomDrops, ChallengePrizesInSlotOrder) {
    // Five answers for six slots: slot 1 is a fixed FullReload, so the second answer lands in slot
    // 2, the third in slot 3 and so on.
    _s.Tuning.Items = {DropItemType::Plus2HP, DropItemType::ComboPlus, DropItemType::MinusApReload,
                       DropItemType::RevealRandom, DropItemType::PlusApMaxAmmo};
    auto room = Make(RoomType::Challenge);
    room->GenerateChallengeDrops();
    EXPECT_EQ(Types(*room),
              (std::vector<int32_t>{Index(DropItemType::Plus2HP), Index(DropItemType::FullReload),
                                    Index(DropItemType::ComboPlus), Index(DropItemType::MinusApReload),
                                    Index(DropItemType::RevealRandom), Index(DropItemType::PlusApMaxAmmo)}));
    for (const auto& drop : room->GetDrops()) EXPECT_TRUE(AsRecording(drop).Challenge);
    ASSERT_EQ(_s.Tuning.Calls.size(), 5u);
    EXPECT_EQ(_s.Tuning.Calls[0].Family, DropItemFamily::Health);
    EXPECT_EQ(_s.Tuning.Calls[0].Room, RoomType::Normal);
    // The first utility call already excludes the reload, so slot 1 is filled before slot 2 is
    // asked for.
    EXPECT_EQ(_s.Tuning.Calls[1].Excluded,
              (std::vector<int32_t>{Index(DropItemType::Plus2HP), Index(DropItemType::FullReload)}));
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(_s.Tuning.Calls[i].Room, RoomType::Boss);
        EXPECT_EQ(_s.Tuning.Calls[i].Family, DropItemFamily::Utility);
    }

    // Generating again on the same room shows that the weapon takes the place of the first utility
    // in slot 2, leaving health and reload where they were.
    ScopedRun::GiveUpgrade(UpgradeType::LaidDownArms);
    _s.Tuning.WeaponChance = Always;
    room->GenerateChallengeDrops();
    EXPECT_GE(Types(*room)[2], W);
}

// One coin flip decides which of the two items gets the upgrade: the health item on true, the
// utility on false. The weapon does not take part. The three tilesets cover the different heights
// at which the offers stand.
TEST_F(RoomDrops, NormalShopUpgradesExactlyOneItemAndEndsWithAWeapon) {
    for (int tileset : {0, 5, 6}) {
        SCOPED_TRACE(tileset);
        ScopedRun run(tileset);
        // The tuning table is shared by the whole test, so its record is cleared or the call count
        // of 3 would fail from the second tileset on.
        _s.Tuning.Calls.clear();
        auto room = Make(RoomType::Shop);
        room->GenerateShop();
        const bool upgradeHealth = _s.Mirror.NextBool();
        ASSERT_EQ(_s.Tuning.Calls.size(), 3u);
        EXPECT_EQ(_s.Tuning.Calls[0].Family, DropItemFamily::Health);
        EXPECT_EQ(_s.Tuning.Calls[0].Upgrades, upgradeHealth ? 1 : 0);
        EXPECT_EQ(_s.Tuning.Calls[1].Family, DropItemFamily::Utility);
        EXPECT_EQ(_s.Tuning.Calls[1].Upgrades, upgradeHealth ? 0 : 1);
        EXPECT_TRUE(_s.Tuning.Calls[2].Weapon);
        EXPECT_EQ(_s.Tuning.Calls[2].Room, RoomType::Shop);
        const float y = tileset == 5 ? 102.0f : tileset == 6 ? 118.0f : 150.0f;
        // Offers stand 40 apart, at x = 128, 168 and 208. New ones start as NotPurchaseable,
        // whereas offers restored from a save come back as Purchaseable.
        for (size_t i = 0; i < 3; ++i) {
            const auto& offer = AsRecording(room->GetDrops()[i]);
            EXPECT_EQ(offer.At, Vector2(128.0f + 40.0f * float(i), y));
            EXPECT_EQ(offer.State, DropState::NotPurchaseable);
            EXPECT_EQ(offer.Price, DropPriceType::Money);
        }
        EXPECT_GE(Types(*room)[2], W);
        ExpectSameSequence();
    }
}

// The second mod is asked for with the first one excluded, which keeps the pair different. The
// kinds are fixed for this shop type, so there is no coin flip as in the normal shop.
TEST_F(RoomDrops, WeaponShopOffersTwoDifferentModsAndAWeapon) {
    _s.Tuning.Items = {DropItemType::BleedingMod, DropItemType::PhasingMod};
    auto room = Make(RoomType::Shop);
    room->SetShopType(ShopType::Weapon);
    room->GenerateShop();
    EXPECT_EQ(Types(*room)[0], Index(DropItemType::BleedingMod));
    EXPECT_EQ(_s.Tuning.Calls[1].Family, DropItemFamily::Mod);
    EXPECT_EQ(_s.Tuning.Calls[1].Excluded, std::vector<int32_t>{Index(DropItemType::BleedingMod)});
    EXPECT_GE(Types(*room)[2], W);
    ExpectSameSequence();  // no draw of its own
}

// A cursed shop drops one of four kinds at random and offers the other three in a fixed order. The
// loop tries seeds until each kind has been the removed one; the limit of 200 ends it if one does
// not turn up, and the last check then fails.
TEST_F(RoomDrops, CursedShopNeverOffersTheRemovedKindAndPricesInHealth) {
    std::set<int32_t> removedSeen;
    for (int32_t seed = 1; removedSeen.size() < 4 && seed < 200; ++seed) {
        _s.Random.Reseed(seed);
        _s.Tuning.Calls.clear();
        auto room = Make(RoomType::Shop);
        room->SetShopType(ShopType::Cursed);
        room->GenerateShop();
        // A new source with the same seed gives the room's first draw, so choosing the removed
        // kind must come before any other draw.
        const int32_t removed = Randomizer(seed).Next(4);
        removedSeen.insert(removed);
        std::vector<int32_t> kinds;  // 0 health, 1 mod, 2 utility, 3 weapon, in the order asked
        for (const RuleCall& call : _s.Tuning.Calls) {
            EXPECT_EQ(call.Room, RoomType::ShopCursed);
            // The recorder writes 0 upgrades for a weapon call, so the check for one upgrade below
            // applies to items alone.
            if (call.Weapon) {
                kinds.push_back(3);
                continue;
            }
            EXPECT_EQ(call.Upgrades, 1);
            kinds.push_back(call.Family == DropItemFamily::Health ? 0 : call.Family == DropItemFamily::Mod ? 1 : 2);
        }
        std::vector<int32_t> expected;
        // With kind 1 removed, for example, the calls must come as 0, 2, 3.
        for (int32_t k = 0; k < 4; ++k)
            if (k != removed) expected.push_back(k);
        EXPECT_EQ(kinds, expected) << "removed " << removed;
        for (const auto& offer : room->GetDrops()) EXPECT_EQ(AsRecording(offer).Price, DropPriceType::HP);
    }
    EXPECT_EQ(removedSeen.size(), 4u);
}

// The drop keeps the same x and changes height with the tileset. The flag decides whether it
// already lies in the room (false) or waits to be dropped (true).
TEST_F(RoomDrops, SecretDropPlaceByTileset) {
    for (auto [tileset, y] : {std::pair{0, 120.0f}, {2, 120.0f}, {3, 104.0f}, {6, 104.0f}, {7, 112.0f}}) {
        SCOPED_TRACE(tileset);
        ScopedRun run(tileset);
        auto room = Make(RoomType::Secret, tileset);
        room->GenerateSecret(false);
        const auto& drop = AsRecording(room->GetDrops()[0]);
        EXPECT_EQ(drop.At, Vector2(168.0f, y));
        EXPECT_EQ(drop.State, DropState::Dropped);
        // Generating again replaces the secret, so slot 0 now holds the waiting drop.
        room->GenerateSecret(true);
        EXPECT_EQ(AsRecording(room->GetDrops()[0]).State, DropState::NotDropped);
    }
}

// The kinds are tested in the order health, mod, utility, each with its own draw, and the first to
// pass ends the drawing. A weapon is what remains when all three fail, so it costs three draws
// like the utility and not a fourth.
TEST_F(RoomDrops, SecretKindDrawsOnlyUntilATestPasses) {
    struct Case {
        float Health, Mod, Utility;
        int Draws;
        bool Weapon;
        DropItemFamily Family;
    };
    for (Case c : {Case{Always, Never, Never, 1, false, DropItemFamily::Health},
                   Case{Never, Always, Never, 2, false, DropItemFamily::Mod},
                   Case{Never, Never, Always, 3, false, DropItemFamily::Utility},
                   Case{Never, Never, Never, 3, true, DropItemFamily::Random}}) {
        SCOPED_TRACE(c.Draws);
        _s.Tuning.SecretHealth = c.Health;
        _s.Tuning.SecretMod = c.Mod;
        _s.Tuning.SecretUtility = c.Utility;
        _s.Tuning.Calls.clear();
        auto room = Make(RoomType::Secret);
        room->GenerateSecret(false);
        ASSERT_EQ(_s.Tuning.Calls.size(), 1u);
        EXPECT_EQ(_s.Tuning.Calls[0].Weapon, c.Weapon);
        EXPECT_EQ(_s.Tuning.Calls[0].Room, RoomType::Secret);
        // The Random family in the weapon row is filler: a weapon call has no family to compare.
        if (!c.Weapon) {
            EXPECT_EQ(_s.Tuning.Calls[0].Family, c.Family);
            EXPECT_EQ(_s.Tuning.Calls[0].Upgrades, 1);
        }
        for (int i = 0; i < c.Draws; ++i) _s.Mirror.NextFloat();
        ExpectSameSequence();
    }
}

// In tileset 0 the gifts are a fixed list that asks no rule. In a later tileset the same call
// yields a single drop instead, waiting as NotDropped.
TEST_F(RoomDrops, HelpGiftsInTheFirstWorldAndASpeedrunSecretElsewhere) {
    auto room = Make(RoomType::Spawn);
    room->GenerateHelpDrops();
    EXPECT_EQ(Types(*room), (std::vector<int32_t>{Index(DropItemType::Max2HP), Index(DropItemType::PlusBpSwordDamage),
                                                  Index(DropItemType::PlusBpDroneDamage),
                                                  Index(DropItemType::PlusBpStunDamage),
                                                  Index(DropWeaponType::MachineGun)}));
    EXPECT_TRUE(_s.Tuning.Calls.empty());

    // Moves the run on while the room stays the same, still with texture 0. The height of 104
    // expected below therefore comes from the run's tileset 3 and not from the room's texture.
    ScopedRun later(3);
    room->GenerateHelpDrops();
    ASSERT_EQ(room->GetDrops().size(), 1u);
    EXPECT_EQ(AsRecording(room->GetDrops()[0]).State, DropState::NotDropped);
    EXPECT_EQ(AsRecording(room->GetDrops()[0]).At, Vector2(168.0f, 104.0f));
}

// A room tells an absent list from an empty one, and appending even nothing turns the first into
// the second. Code that tests HasDropList to see whether a room was generated depends on that
// difference.
TEST_F(RoomDrops, AppendedDropsFollowThePresentOnes) {
    auto room = Make(RoomType::Normal);
    room->AppendDrops({});
    EXPECT_TRUE(room->HasDropList());  // an empty list, no longer none
    EXPECT_TRUE(room->GetDrops().empty());
    room->GenerateHPAssistDrops();
    DropList more;
    more.push_back(_s.Drops.Create(Index(DropItemType::Computer), {}, DropState::NotDropped, DropPriceType::Money,
                                   false));
    room->AppendDrops(std::move(more));
    EXPECT_EQ(Types(*room), (std::vector<int32_t>{Index(DropItemType::Plus1HP), Index(DropItemType::Computer)}));
    EXPECT_EQ(room->Drops().size(), 2u);
}

// HasDrops is narrower than HasDropList: a list whose drops are still waiting does not count. An
// idle small altar counts even though the room has no drops.
TEST_F(RoomDrops, TheMapShowsDropsLyingOnTheFloorOrAWaitingFixture) {
    auto room = Make(RoomType::Normal);
    EXPECT_FALSE(room->HasDrops());
    room->GenerateHPAssistDrops();  // not dropped yet
    EXPECT_FALSE(room->HasDrops());
    room->GenerateSecret(false);  // lying in the room
    EXPECT_TRUE(room->HasDrops());

    auto altar = Make(RoomType::Normal);
    altar->SpawnMiniUpgrade();
    EXPECT_TRUE(altar->HasDrops());
}

// ---- A saved run's drops ------------------------------------------------------------------------------------

DropRunState SavedSlots() {
    // A valid save of three slots for the tests to restore or damage. The arrays run in parallel,
    // one entry per slot, and slot 1 is a hole that still takes its place in each of them. Slot 0
    // has a rotation list of three with entry 1 current.
    DropRunState state;
    state.Items = {Index(DropItemType::Shield2), -1, Index(DropWeaponType::MiniGun)};
    state.CurrentShopRotations = {1, 0, 2};
    state.Positions = {{128, 150}, {168, 150}, {208, 150}};
    state.ShopRotations = {std::vector<int32_t>{5, 6, 7}, std::nullopt, std::nullopt};
    state.PriceModifier = {3, 0, -2};
    state.WeaponMod1 = {PlayerWeaponMod::None, PlayerWeaponMod::None, PlayerWeaponMod(1)};
    state.WeaponMod2 = state.WeaponMod3 = {PlayerWeaponMod::None, PlayerWeaponMod::None, PlayerWeaponMod::None};
    state.WeaponMod1ShopRotation = state.WeaponMod2ShopRotation = state.WeaponMod3ShopRotation = {
        std::nullopt, std::nullopt, std::nullopt};
    return state;
}

// The save holds no drop state, price type or challenge flag; the room supplies them from its own
// type and shop type. The saved shop details are handed on in shops alone, so in the other rooms
// Restored stays empty.
TEST_F(RoomDrops, RestoredDropsKeepTheirHolesAndTakeTheRoomsState) {
    const DropRunState state = SavedSlots();
    struct Case {
        RoomType Type;
        ShopType Shop;
        DropState State;
        DropPriceType Price;
        bool Challenge, ShopState;
    };
    for (Case c : {Case{RoomType::Normal, ShopType::Normal, DropState::Dropped, DropPriceType::Money, false, false},
                   Case{RoomType::Challenge, ShopType::Normal, DropState::Dropped, DropPriceType::Money, true, false},
                   Case{RoomType::Shop, ShopType::Normal, DropState::Purchaseable, DropPriceType::Money, false, true},
                   Case{RoomType::Shop, ShopType::Cursed, DropState::Purchaseable, DropPriceType::HP, false, true}}) {
        // Gives each row its own label, since the two shop rows differ in shop type alone.
        SCOPED_TRACE(int(c.Type) * 10 + int(c.Shop));
        auto room = Make(c.Type);
        room->SetShopType(c.Shop);
        room->RestoreDrops(&state);
        EXPECT_EQ(Types(*room), (std::vector<int32_t>{state.Items[0], -1, state.Items[2]}));
        const auto& first = AsRecording(room->GetDrops()[0]);
        EXPECT_EQ(first.At, Vector2(128, 150));
        EXPECT_EQ(first.State, c.State);
        EXPECT_EQ(first.Price, c.Price);
        EXPECT_EQ(first.Challenge, c.Challenge);
        EXPECT_EQ(first.Restored.has_value(), c.ShopState);
        if (c.ShopState) {
            EXPECT_EQ(first.Restored->CurrentRotation, 1);
            EXPECT_EQ(first.Restored->Rotation, (std::vector<int32_t>{5, 6, 7}));
            EXPECT_EQ(first.Restored->PriceModifier, 3);
            // Slot 2 must receive its own saved entries. If the hole were closed up on the way, it
            // would get slot 1's modifier of 0 instead of -2.
            const auto& third = AsRecording(room->GetDrops()[2]);
            EXPECT_EQ(third.Restored->PriceModifier, -2);
            EXPECT_EQ(third.Restored->Mod1, PlayerWeaponMod(1));
        }
    }
}

// Neither a missing save nor one without slots creates a list, so the room still counts as having
// none.
TEST_F(RoomDrops, NothingToRestoreLeavesTheListAlone) {
    auto room = Make(RoomType::Normal);
    room->RestoreDrops(nullptr);
    EXPECT_FALSE(room->HasDropList());
    DropRunState empty;
    room->RestoreDrops(&empty);
    EXPECT_FALSE(room->HasDropList());
}

// A damaged save must not index past its arrays: the room's saved drops are left out, nothing else happens.
TEST_F(RoomDrops, SavedDropsThatDoNotFitAreLeftOut) {
    using Damage = void (*)(DropRunState&);
    // Each entry breaks one rule of a valid save: arrays too short, empty or too long, an index
    // that is no drop, a current rotation of 7 in a list of three, a list of one entry while entry
    // 1 is current, and a position that is not a number. A new saved field needs its own entry
    // here.
    const Damage damages[] = {
        [](DropRunState& s) { s.Positions.pop_back(); },
        [](DropRunState& s) { s.PriceModifier.clear(); },
        [](DropRunState& s) { s.WeaponMod3ShopRotation.push_back(std::nullopt); },
        [](DropRunState& s) { s.Items[1] = 999; },
        [](DropRunState& s) { s.CurrentShopRotations[0] = 7; },
        [](DropRunState& s) { s.ShopRotations[0] = std::vector<int32_t>{1}; },
        [](DropRunState& s) { s.Positions[2].X = std::nanf(""); },
    };
    for (size_t k = 0; k < std::size(damages); ++k) {
        SCOPED_TRACE(k);
        DropRunState state = SavedSlots();
        damages[k](state);
        auto room = Make(RoomType::Shop);
        room->RestoreDrops(&state);
        EXPECT_FALSE(room->HasDropList());
        // The whole save is checked before the first drop is made. A bad last slot must not leave
        // the earlier ones half restored.
        EXPECT_EQ(_s.Drops.Created, 0);
    }
}

// ---- The small altar ---------------------------------------------------------------------------------------

TEST_F(RoomDrops, MiniUpgradeWallsItsBodyAndLedges) {
    auto room = Make(RoomType::Normal);
    room->SpawnMiniUpgrade();
    EXPECT_EQ(room->UpgradeState(), UpgradeTowerState::Idle);
    EXPECT_EQ(room->UpgradeBloodState(), UpgradeTowerState::Idle);
    // The collision cells are stored row by row, so the row is multiplied by the width.
    const auto cell = [&](int c, int r) { return room->Collisions()[size_t(r * Room::RoomColliderWidth + c)]; };
    // The body is a block of three by three cells, columns 10 to 12 and rows 25 to 27.
    for (int r = 25; r <= 27; ++r)
        for (int c = 10; c <= 12; ++c) EXPECT_EQ(cell(c, r), ColliderType::Wall) << c << "," << r;
    // The ledges are one cell wide on each side, level with the top row of the body. The cell
    // under the left ledge and the one above the body must stay empty.
    EXPECT_EQ(cell(9, 25), ColliderType::Platform);
    EXPECT_EQ(cell(13, 25), ColliderType::Platform);
    EXPECT_EQ(cell(9, 26), ColliderType::Empty);
    EXPECT_EQ(cell(10, 24), ColliderType::Empty);
}

// ---- The challenge chest -----------------------------------------------------------------------------------

class RoomChallenge : public RoomDrops {
protected:
    // A challenge room with its chest at tile (9, 11) and two doors, north and west, loaded
    // through the same record path as the other rooms.
    void SetUp() override {
        RoomRecord record = test::PlainRoomRecord(RoomType::Challenge);
        record.ChestX = 9;
        record.ChestY = 11;
        record.NorthDoor = {9, 0};
        record.WestDoor = {0, 6};
        _room = test::MakeRoom(_s.Services, record);
    }
    // Belongs to the derived fixture, so it is destroyed before the services in the base that the
    // room was built with.
    std::unique_ptr<Room> _room;
};

TEST_F(RoomChallenge, StartCallsTheWavesClosesTheDoorsAndStartsTheBattle) {
    _room->StartChallenge();
    EXPECT_EQ(_room->GetChestState(), ChestState::Activating);
    ASSERT_EQ(_s.Pool.Inits.size(), 1u);
    EXPECT_EQ(_s.Pool.Inits[0], (std::pair<Room*, bool>{_room.get(), false}));
    EXPECT_EQ(_room->NorthDoor().State, DoorState::ClosingBlinkingRed);
    EXPECT_EQ(_room->WestDoor().State, DoorState::ClosingBlinkingRed);
    EXPECT_EQ(_s.World.Battles, 1);
    ASSERT_EQ(_s.Particles.Added.size(), 1u);
    EXPECT_EQ(_s.Particles.Added[0].Model, 138);
    // The chest's centre is its tile times 16 plus an offset of (24, 16), here (168, 192).
    EXPECT_EQ(_s.Particles.Added[0].Position, Vector2(9 * 16 + 24, 11 * 16 + 16));
    // Two doors close but the door sound plays once, followed by the accept sound.
    EXPECT_EQ(_s.Sound.Played,
              (std::vector<SoundEvent>{SoundEvent::PropWorld1DoorClose, SoundEvent::ChallengeAccept}));
}

TEST_F(RoomChallenge, EndLaunchesThePrizesApartAndSetsThePayout) {
    _s.Tuning.ChallengeMoney = 25;
    // The prizes must exist before the end launches them. Generating them draws nothing without
    // the arms upgrade, so the mirror can start straight at the launch angles.
    _room->GenerateChallengeDrops();
    _room->EndChallenge();
    EXPECT_EQ(_room->GetChestState(), ChestState::Opening);
    const Vector2 center(9 * 16 + 24, 11 * 16 + 16);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& spawns = AsRecording(_room->GetDrops()[i]).Spawns;
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns[0].Position, center);
        // The prizes leave one after another, from 0 for the first to 0.75 for the sixth.
        EXPECT_FLOAT_EQ(spawns[0].Delay, 0.15f * float(i));
        // A draw of 0 gives 45 degrees to the left, 0.5 straight up and 1 gives 45 degrees to the
        // right. Up is negative Y, hence the minus before the cosine; at the extremes Y is about
        // -0.707, just inside the bound below.
        const float angle = _s.Mirror.NextFloat() * 3.14159265f / 2 - 3.14159265f / 4;
        EXPECT_NEAR(spawns[0].Direction.X, std::sin(angle), 1e-5f);
        EXPECT_NEAR(spawns[0].Direction.Y, -std::cos(angle), 1e-5f);
        EXPECT_LT(spawns[0].Direction.Y, -0.7f);  // within 45 degrees of straight up
    }
    EXPECT_EQ(_room->ChallengeMoneyToDrop(), 25);
    // One step of 0.15 beyond the last prize's delay of 0.75.
    EXPECT_FLOAT_EQ(_room->TotalChallengeMoneyTime(), 0.9f);
    EXPECT_EQ(_room->ChallengeMoneyTime(), 0.0f);
    EXPECT_EQ(_s.Sound.Played.back(), SoundEvent::ChallengeComplete);
    EXPECT_NE(ScopedRun::States().AcquiredAchievements().at(size_t(Achievement::QV_ACHIEVEMENT_28)), 0);
    ExpectSameSequence();
}

// With no money owed the payout time is still above zero, at 0.01, instead of the 0.9 of a
// rewarded chest.
TEST_F(RoomChallenge, WithoutARewardThePayoutEndsAtOnce) {
    _room->GenerateChallengeDrops();
    _room->EndChallenge();
    EXPECT_EQ(_room->ChallengeMoneyToDrop(), 0);
    EXPECT_FLOAT_EQ(_room->TotalChallengeMoneyTime(), 0.01f);
}

// Coins paid: the worthless show coins are listed apart.
struct Payout {
    std::vector<int32_t> Values;
    int Show = 0;
};

class RoomChallengeMoney : public RoomChallenge {
protected:
    Payout Pay(int32_t amount) {
        // The money pool keeps the coins of earlier payments, so only those added after this mark
        // belong to this call.
        const size_t before = _s.Money.Coins.size();
        _room->DropMoney(amount);
        Payout payout;
        for (size_t i = before; i < _s.Money.Coins.size(); ++i) {
            const test::CoinAdd& coin = _s.Money.Coins[i];
            EXPECT_EQ(coin.Position, _room->ChestCenter());
            const float speed = std::hypot(coin.Direction.X, coin.Direction.Y);
            // Type 0 is worth nothing and flies at 0.75, while paying coins fly at 1. The speed is
            // checked by length, since the direction is random.
            if (coin.Type == 0) {
                ++payout.Show;
                EXPECT_NEAR(speed, 0.75f, 1e-5f);
            } else {
                payout.Values.push_back(_s.Money.MoneyValue(coin.Type));
                EXPECT_NEAR(speed, 1.0f, 1e-5f);
            }
        }
        return payout;
    }
    // Sets the debt by ending the challenge with that reward, then reseeds both sources so that
    // any draws made by the ending do not count in the test.
    void Owe(int32_t reward) {
        _s.Tuning.ChallengeMoney = reward;
        _room->EndChallenge();
        _s.Random.Reseed(99);
        _s.Mirror.Reseed(99);
    }
};

// A payment is limited to what is left, and 0 asks for all of it. The amount is split greedily
// into the largest coins that fit: 7 gives 4, 2, 1 and 13 gives 4, 4, 4, 1. With 10 left and 3
// asked, 2 and 1 are paid and 7 remains.
TEST_F(RoomChallengeMoney, NeverPaysMoreThanIsLeft) {
    struct Case {
        int32_t Left, Asked;
        std::vector<int32_t> Paid;
        int32_t Remaining;
    };
    for (const Case& c : {Case{7, 10, {4, 2, 1}, 0}, Case{7, 0, {4, 2, 1}, 0}, Case{10, 3, {2, 1}, 7},
                          Case{13, 0, {4, 4, 4, 1}, 0}, Case{0, 5, {}, 0}, Case{3, 1, {1}, 2}}) {
        SCOPED_TRACE(testing::Message() << c.Left << " left, " << c.Asked << " asked");
        Owe(c.Left);
        const Payout payout = Pay(c.Asked);
        EXPECT_EQ(payout.Values, c.Paid);
        EXPECT_EQ(_room->ChallengeMoneyToDrop(), c.Remaining);
        // One direction per paying coin, then the show count and one direction per show coin.
        for (size_t i = 0; i < c.Paid.size(); ++i) _s.Mirror.NextFloat();
        // Two or three show coins follow even when nothing is owed, as in the row with 0 left.
        EXPECT_EQ(payout.Show, _s.Mirror.Next(2, 4));
        for (int i = 0; i < payout.Show; ++i) _s.Mirror.NextFloat();
        ExpectSameSequence();
    }
}

// Repeated small payments bring 5 down to 3, then 1, then 0. The third asks for 2 but gets the
// last 1, and a fourth yields show coins alone without taking the debt below zero.
TEST_F(RoomChallengeMoney, StepsOfTwoPayTwoTwoOne) {
    Owe(5);
    EXPECT_EQ(Pay(2).Values, std::vector<int32_t>{2});
    EXPECT_EQ(Pay(2).Values, std::vector<int32_t>{2});
    EXPECT_EQ(Pay(2).Values, std::vector<int32_t>{1});
    const Payout after = Pay(2);
    EXPECT_TRUE(after.Values.empty());
    EXPECT_GE(after.Show, 2);
    EXPECT_EQ(_room->ChallengeMoneyToDrop(), 0);
}

// ---- The blood sink ----------------------------------------------------------------------------------------

TEST(RoomSink, FillAndFullnessWithoutDividingByZero) {
    struct Case {
        int32_t Current, Requirement;
        bool Full;
        int Level;
    };
    // The meter runs from 0 to 12 and rounds down: 5 of 10 gives 6, and 9 of 10 gives 10 from
    // 10.8. Overfilling stays at 12 and a negative fill at 0. A requirement of zero or less counts
    // as full before any division, even with nothing in the sink.
    for (Case c : {Case{0, 10, false, 0}, Case{5, 10, false, 6}, Case{9, 10, false, 10}, Case{10, 10, true, 12},
                   Case{15, 10, true, 12}, Case{-5, 10, false, 0}, Case{0, 0, true, 12}, Case{3, 0, true, 12},
                   Case{0, -4, true, 12}}) {
        SCOPED_TRACE(testing::Message() << c.Current << "/" << c.Requirement);
        EXPECT_EQ(Room::IsSinkFull(c.Current, c.Requirement), c.Full);
        EXPECT_EQ(Room::SinkMeterLevel(c.Current, c.Requirement), c.Level);
    }
}

}  // namespace
}  // namespace qv
