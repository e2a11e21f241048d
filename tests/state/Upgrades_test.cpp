/*
 * Checks what taking an upgrade or a skill does to a run: hit points, ammunition, money, weapon,
 * map, and the factors for damage, cooldown and shop prices. A test builds a StateRig, whose arrow
 * operator reaches the GameStates under test, sets the starting values, takes something, then
 * reads back the state or what the rig's fakes recorded. Tables of cases build a new rig for each
 * row, because upgrades and counters stay with the state once given. Starting values that an
 * upgrade could change are set before or after the taking on purpose, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "state/GameStates.h"
#include "StateFakes.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;
using M = PlayerWeaponMod;

namespace {

// Passes null for both map grids, so a test that needs the level must call GiveUpgrade itself. The
// player may be null too: the weapon then stays as it is, while upgrades that work on the state
// alone still apply.
void Take(StateRig& rig, UpgradeType upgrade, IStatePlayer* player = nullptr, bool isUpgradeRoom = true) {
    rig->GiveUpgrade(upgrade, nullptr, nullptr, player, isUpgradeRoom);
}

}  // namespace

// Changes are whole points rounded down. GlassCannnon takes floor(7 × 0.5) = 3 from a maximum of 7
// and leaves 4. HP is then capped at the new maximum rather than cut by the same amount: under
// Vampire 7 drops to 3, but 2 stays 2.
TEST(Upgrades, HitPointUpgradesOnTaking) {
    struct Case { UpgradeType Upgrade; int MaxHP, HP; int WantMaxHP, WantHP; };
    const Case cases[] = {
        {UpgradeType::HardSkin, 7, 4, 9, 6},        // floor(7 / 3) = 2 on both
        {UpgradeType::GlassCannnon, 7, 7, 4, 4},
        {UpgradeType::GlassCannnon, 1, 1, 1, 1},    // floor(0.5) = 0
        {UpgradeType::Vampire, 7, 7, 3, 3},         // floor(4.69) = 4
        {UpgradeType::Vampire, 7, 2, 3, 2},
        {UpgradeType::InstantUpgrade, 7, 7, 4, 4},
        {UpgradeType::TradeOff, 9, 2, 9, 6},
        {UpgradeType::Determinaton, 7, 2, 7, 7},
        {UpgradeType::KeenEye, 7, 2, 7, 2},
    };
    for (const Case& c : cases) {
        StateRig rig;
        rig->SetPlayerMaxHP(c.MaxHP);
        rig->SetPlayerHP(c.HP);
        Take(rig, c.Upgrade);
        EXPECT_EQ(rig->PlayerMaxHP(), c.WantMaxHP) << uint64_t(c.Upgrade);
        EXPECT_EQ(rig->PlayerHP(), c.WantHP) << uint64_t(c.Upgrade);
        EXPECT_TRUE(rig->HasUpgrade(c.Upgrade));
    }
}

// Expects exactly one display call, already carrying the reduced pair, so that no frame shows HP
// above the new maximum.
TEST(Upgrades, MaxHPCutShowsTheNewHPAtOnce) {
    StateRig rig;
    Take(rig, UpgradeType::GlassCannnon);
    ASSERT_EQ(rig.Interface.HPShown.size(), 1u);
    EXPECT_EQ(rig.Interface.HPShown[0], std::make_pair(4, 4));
}

// HP starts at 2 because a refill to 7 would prove nothing on a rig that is already full.
TEST(Upgrades, DeterminatonRefillsFromTheWorldsPlayer) {
    StateRig rig;
    FakePlayer player;
    rig.World.CurrentPlayer = &player;
    rig->SetPlayerHP(2);
    Take(rig, UpgradeType::Determinaton);  // no player passed: the world's is used
    EXPECT_EQ(rig->PlayerHP(), 7);
    EXPECT_EQ(rig->PlayerAmmo(), 12);
    EXPECT_EQ(rig->PlayerFury(), 0.0f) << "a full magazine leaves no fury to fill";
    EXPECT_TRUE(rig->IsPlayerSpecialFull());
}

// The minimum applies to both parts read together as two digits: 12 rises to 15, while 20 stays
// although its low part is 0. Raising the low part alone would wrongly turn 20 into 25.
TEST(Upgrades, UltraComboRaisesToItsMinimum) {
    struct Case { int High, Low; int WantHigh, WantLow; };
    for (Case c : {Case{1, 2, 1, 5}, Case{2, 0, 2, 0}, Case{1, 5, 1, 5}}) {
        StateRig rig;
        rig->SetPlayerHighCombo(c.High);
        rig->SetPlayerLowCombo(c.Low);
        EXPECT_EQ(rig->MaxCombo(), 25);
        Take(rig, UpgradeType::UltraCombo);
        EXPECT_EQ(rig->PlayerHighCombo(), c.WantHigh);
        EXPECT_EQ(rig->PlayerLowCombo(), c.WantLow);
        EXPECT_EQ(rig->MaxCombo(), 30);
        EXPECT_EQ(rig.Interface.MaxComboResets, 1);
    }
}

// A purse of 250 or 300 becomes the same amount of pending money, while 100 gives 500. The
// recorded list must hold a single entry, so one taking causes one cash-in.
TEST(Upgrades, DoubleBleedingAndTransmuteCashInWithoutTheCombo) {
    struct Case { int Money; int Pending; };
    for (Case c : {Case{100, 500}, Case{300, 300}, Case{250, 250}}) {
        StateRig rig;
        rig->SetPlayerMoney(c.Money);
        Take(rig, UpgradeType::DoubleBleeding);
        EXPECT_EQ(rig->PlayerPendingMoney(), c.Pending) << c.Money;
        EXPECT_EQ(rig.Interface.CashIns, std::vector<bool>{true});
    }
    StateRig rig;
    // Each banked point is worth 1000, hence 3000 for three. The points leave through the pending
    // count, which goes to -3, instead of being subtracted on the spot.
    rig->SetPlayerSkillPoints(3);  // banked in this run
    Take(rig, UpgradeType::Transmute);
    EXPECT_EQ(rig->PlayerPendingMoney(), 3000);
    EXPECT_EQ(rig->PlayerPendingSkillPoints(), -3);
    EXPECT_EQ(rig.Interface.CashIns, std::vector<bool>{true});
}

// The mods go together with the weapon: the filled first slot and the open second one both end as
// None. The player must be told to equip just once.
TEST(Upgrades, TradeOffResetsTheWeapon) {
    StateRig rig;
    FakePlayer player;
    rig->SetPlayerWeapon(DropWeaponType::MiniGun, M::Bleeding, M::FreeSlot, M::None);
    Take(rig, UpgradeType::TradeOff, &player);
    EXPECT_EQ(rig->PlayerWeapon(), DropWeaponType::BasicRevolver);
    EXPECT_EQ(rig->PlayerWeaponMod1(), M::None);
    EXPECT_EQ(rig->PlayerWeaponMod2(), M::None);
    EXPECT_EQ(player.Equipped, std::vector<DropWeaponType>{DropWeaponType::BasicRevolver});

    StateRig alone;  // without a player the weapon stays
    alone->SetPlayerWeapon(DropWeaponType::MiniGun, M::Bleeding, M::None, M::None);
    Take(alone, UpgradeType::TradeOff);
    EXPECT_EQ(alone->PlayerWeapon(), DropWeaponType::MiniGun);
}

// The mods in ModsToGive are handed out in order, one for each slot. With a player the MachineGun
// becomes a DoubleMinigun and its old Bleeding is lost, as the new weapon's three slots take all
// three mods.
TEST(Upgrades, InstantUpgradeRaisesTheWeaponTwoTiersAndFillsSlots) {
    StateRig rig;
    FakePlayer player;
    rig.Rules.ModsToGive = {M::Piercing, M::Stunning, M::Bouncing};
    rig->SetPlayerWeapon(DropWeaponType::MachineGun, M::Bleeding, M::None, M::None);
    Take(rig, UpgradeType::InstantUpgrade, &player);
    EXPECT_EQ(rig->PlayerWeapon(), DropWeaponType::DoubleMinigun);
    EXPECT_EQ(player.Equipped, std::vector<DropWeaponType>{DropWeaponType::DoubleMinigun});
    // The new weapon comes with locked slots, each then filled.
    EXPECT_EQ(rig->PlayerWeaponMod1(), M::Piercing);
    EXPECT_EQ(rig->PlayerWeaponMod2(), M::Stunning);
    EXPECT_EQ(rig->PlayerWeaponMod3(), M::Bouncing);

    // Without a player the tier stays, yet the slots are still filled. Bleeding keeps its place,
    // the open slot takes Piercing, and the locked one is opened and takes Stunning.
    StateRig alone;
    alone.Rules.ModsToGive = {M::Piercing, M::Stunning};
    alone->SetPlayerWeapon(DropWeaponType::MachineGun, M::Bleeding, M::FreeSlot, M::None);
    Take(alone, UpgradeType::InstantUpgrade);
    EXPECT_EQ(alone->PlayerWeapon(), DropWeaponType::MachineGun);
    EXPECT_EQ(alone->PlayerWeaponMod1(), M::Bleeding);
    EXPECT_EQ(alone->PlayerWeaponMod2(), M::Piercing);
    EXPECT_EQ(alone->PlayerWeaponMod3(), M::Stunning);
}

// In the first row the first locked slot opens and receives Piercing, and the third stays locked.
// In the second the mod given is itself FreeSlot, so two slots end open and none is filled.
TEST(Upgrades, InstantModUnlocksASlotBeforeChoosing) {
    struct Case { M A, B, C; M Given; M WantA, WantB, WantC; };
    const Case cases[] = {
        {M::Bleeding, M::None, M::None, M::Piercing, M::Bleeding, M::Piercing, M::None},
        {M::None, M::None, M::None, M::FreeSlot, M::FreeSlot, M::FreeSlot, M::None},
    };
    for (const Case& c : cases) {
        StateRig rig;
        rig.Rules.ModsToGive = {c.Given};
        rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, c.A, c.B, c.C);
        Take(rig, UpgradeType::InstantMod);
        EXPECT_EQ(rig->PlayerWeaponMod1(), c.WantA);
        EXPECT_EQ(rig->PlayerWeaponMod2(), c.WantB);
        EXPECT_EQ(rig->PlayerWeaponMod3(), c.WantC);
    }
    StateRig full;  // no locked slot: none opens, one mod gives way at random
    full.Rules.ModsToGive = {M::Piercing};
    full->SetPlayerWeapon(DropWeaponType::BasicRevolver, M::Bleeding, M::Phasing, M::Stunning);
    Take(full, UpgradeType::InstantMod);
    // Asks for the mod in whichever slot it landed, since the slot that gives way is drawn at
    // random and a check of one slot would fail now and then.
    EXPECT_TRUE(full->HasPiercing());
}

// The prices of owned skills are added up before the division: 40 + 60 = 100 gives 10 pickups, and
// 1 + 1 + 2 = 4 gives 0.4, which is raised to the minimum of one.
TEST(Upgrades, InstantGiftThrowsATenthOfTheSkillPrices) {
    struct Case { std::vector<std::pair<int, int>> Owned; size_t Pickups; };
    const Case cases[] = {
        {{{0, 1}, {1, 1}, {2, 2}}, 1},      // trunc(0.4) raised to 1
        {{{0, 40}, {3, 60}}, 10},
        {{{30, 500}, {0, 20}}, 2},          // the skill outside the tree is not counted
    };
    for (const Case& c : cases) {
        StateRig rig;
        // The same bit number picks the price entry and the skill's flag, so both must be set from
        // it for a price to count.
        for (auto [bit, price] : c.Owned) {
            rig.Rules.SkillPrices[bit] = price;
            rig->GiveSkill(SkillType(1u << bit));
        }
        FakePlayer player;
        Take(rig, UpgradeType::InstantGift, &player);
        ASSERT_EQ(rig.Interface.Pickups.size(), c.Pickups);
        for (const Pickup& p : rig.Interface.Pickups) {
            EXPECT_EQ(p.Type, 4);
            EXPECT_EQ(p.Position, player.Where);
            // The limits lie a hair outside -30 and -160 degrees in radians, which leaves room for
            // float rounding at the edges of the fan.
            float angle = std::atan2(p.Direction.Y, p.Direction.X);
            EXPECT_LE(angle, -0.5235f);  // an upward fan, -30 to -160 degrees
            EXPECT_GE(angle, -2.7927f);
        }
    }
    // The pickups start from the player's position, so without a player none are thrown.
    StateRig alone;
    Take(alone, UpgradeType::InstantGift);
    EXPECT_TRUE(alone.Interface.Pickups.empty());
}

// Two conditions must hold together: the room is a plain Shop and its map cell is still Hidden.
// The visited shop guards against a reveal that would set a room back from Visited to Visible.
TEST(Upgrades, KeenEyeRevealsHiddenPlainShopsOnly) {
    StateRig rig;
    Grid<RoomType> level(3, 2);
    Grid<MapRoomState> map(3, 2);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            level.At(x, y) = RoomType::Normal;
            map.At(x, y) = MapRoomState::Hidden;
        }
    level.At(0, 1) = RoomType::Shop;
    level.At(1, 0) = RoomType::Shop;
    map.At(1, 0) = MapRoomState::Visited;
    level.At(2, 1) = RoomType::ShopWeapon;
    level.At(2, 0) = RoomType::ShopCursed;
    // Calls GiveUpgrade directly because Take has no way to pass the grids.
    rig->GiveUpgrade(UpgradeType::KeenEye, &level, &map, nullptr, true);
    EXPECT_EQ(map.At(0, 1), MapRoomState::Visible);
    EXPECT_EQ(map.At(1, 0), MapRoomState::Visited);
    EXPECT_EQ(map.At(2, 1), MapRoomState::Hidden);
    EXPECT_EQ(map.At(2, 0), MapRoomState::Hidden);
    EXPECT_EQ(map.At(0, 0), MapRoomState::Hidden);
}

// Places come from a running count and are not closed up. FusionCore takes 0, StillTime 1,
// FusionCore again 2 and BloodBullet 3, so place 0 ends up unused. An upgrade that was not taken
// holds -1.
TEST(Upgrades, OrderRecordsTheLastTaking) {
    StateRig rig;
    Take(rig, UpgradeType::FusionCore);
    Take(rig, UpgradeType::StillTime);
    Take(rig, UpgradeType::FusionCore);
    Take(rig, UpgradeType::BloodBullet);
    const auto& order = rig->UpgradesOrder();
    EXPECT_EQ(order[1], 2);   // FusionCore moved to the last place
    EXPECT_EQ(order[9], 1);   // StillTime
    EXPECT_EQ(order[44], 3);  // BloodBullet
    EXPECT_EQ(order[0], -1);
    EXPECT_EQ(rig->Upgrades(), UpgradeType::FusionCore | UpgradeType::StillTime | UpgradeType::BloodBullet);

    rig->ResetUpgrades();
    EXPECT_EQ(rig->Upgrades(), UpgradeType::None);
    for (int32_t place : rig->UpgradesOrder()) EXPECT_EQ(place, -1);
}

TEST(Upgrades, ATakingOutsideAnUpgradeRoomEndsTheBlessing) {
    StateRig rig;
    GameStates& s = *rig;
    s.GiveSkill(SkillType::PersistantBlessing);
    for (UpgradeType u : {UpgradeType::StillTime, UpgradeType::FreeHit, UpgradeType::Rolling}) Take(rig, u);
    s.SetGameover();
    ASSERT_NE(s.PersistantBlessing(), UpgradeType::None);
    // Keeps whatever blessing came out of the game over, as the test needs only that there is one
    // and that it survives the next taking.
    UpgradeType blessing = s.PersistantBlessing();
    Take(rig, UpgradeType::DodgeRoll, nullptr, true);
    EXPECT_EQ(s.PersistantBlessing(), blessing);
    // Repeats the same upgrade with only the room flag changed, so the flag alone explains the
    // loss of the blessing.
    Take(rig, UpgradeType::DodgeRoll, nullptr, false);
    EXPECT_EQ(s.PersistantBlessing(), UpgradeType::None);
}

// The factor loses 0.05 for each missing point: 9 - 2 = 7 gives 1 - 0.35 = 0.65. It stops at 0.5,
// as 19 missing points would otherwise bring it down to 0.05.
TEST(Upgrades, ShopDiscountGrowsWithMissingHP) {
    struct Case { bool Merciful; int MaxHP, HP; float Discount; };
    for (Case c : {Case{true, 9, 2, 0.65f}, Case{true, 20, 1, 0.5f}, Case{false, 9, 2, 1.0f}, Case{true, 9, 9, 1.0f}}) {
        StateRig rig;
        if (c.Merciful) Take(rig, UpgradeType::MercifulShop);
        rig->SetPlayerMaxHP(c.MaxHP);
        rig->SetPlayerHP(c.HP);
        EXPECT_FLOAT_EQ(rig->ShopDiscount(), c.Discount);
    }
}

// BloodFavor counts whole thousands of money and pending money together: 2500 + 600 = 3100 gives
// three steps of 0.05. Its bonus is capped at 0.5, where 50 steps would give 2.5. BearSpirit
// counts the points missing from the starting maximum of 7.
TEST(Upgrades, SlashDamageTerms) {
    struct Case { UpgradeType Upgrade; int Money, Pending, HP; float Want; };
    const Case cases[] = {
        {UpgradeType::BloodFavor, 2500, 600, 7, 1.0f + 3 * 0.05f},
        {UpgradeType::BloodFavor, 50000, 0, 7, 1.0f + 0.5f},
        {UpgradeType::BearSpirit, 0, 0, 3, 1.0f + 4 * 0.05f},
        {UpgradeType::TopPredator, 0, 0, 7, 1.5f},
        {UpgradeType::TopPredator, 0, 0, 6, 1.0f},
        {UpgradeType::LastStand, 0, 0, 1, 1.5f},
    };
    for (const Case& c : cases) {
        StateRig rig;
        Take(rig, c.Upgrade);
        rig->SetPlayerMoney(c.Money);
        rig->SetPlayerPendingMoney(c.Pending);
        rig->SetPlayerHP(c.HP);
        EXPECT_FLOAT_EQ(rig->SlashDamageModifier(), c.Want) << uint64_t(c.Upgrade);
    }
    StateRig juggler;
    Take(juggler, UpgradeType::FloorIsLava);
    Take(juggler, UpgradeType::GlassCannnon);
    juggler->SetUpgradeJugglerCount(3);
    juggler->SetPlayerSwordDmgBonus(2);
    // The terms are added, giving 1.9. Multiplying 1.1, 1.3 and 1.5 would give 2.145 and fail
    // here.
    EXPECT_FLOAT_EQ(juggler->SlashDamageModifier(), 1.0f + 0.1f + 0.3f + 0.5f);
}

// The bonus of -20 pushes the sum below zero, and the factor has to stop at exactly 0 so that
// damage cannot turn negative.
TEST(Upgrades, DroneDamageTermsAndItsFloor) {
    StateRig doubleEdge;
    Take(doubleEdge, UpgradeType::DoubleEdge);
    EXPECT_FLOAT_EQ(doubleEdge->DroneDamageModifier(), 0.5f);
    doubleEdge->SetPlayerDroneDmgBonus(-20);  // the rest of the sum below the malus
    EXPECT_EQ(doubleEdge->DroneDamageModifier(), 0.0f);

    StateRig confident;
    Take(confident, UpgradeType::HighConfidence);
    Take(confident, UpgradeType::BloodBullet);
    // Four beaten rooms add 4 × 0.05 = 0.2 to the flat bonus of 1, so 2.2 in all.
    for (int i = 0; i < 4; ++i) confident->BeatRoom();
    EXPECT_FLOAT_EQ(confident->DroneDamageModifier(), 1.0f + 1.0f + 4 * 0.05f);
}

// Four stun steps add 0.2, or 0.05 a step; ten cooldown steps remove 0.7, or 0.07 a step.
TEST(Upgrades, StunAndCooldownFactorsFollowTheirSteps) {
    StateRig rig;
    rig->SetPlayerStunDmgBonus(4);
    rig->SetPlayerSpecialCooldownBonus(10);
    EXPECT_FLOAT_EQ(rig->StunDamageModifier(), 1.2f);
    EXPECT_FLOAT_EQ(rig->SpecialCooldownModifier(), 1.0f - 0.7f);
}

// Owning a skill and having it switched on are separate conditions, and a query needs both.
// Switching toggles, so a second call brings the skill back without giving it again.
TEST(Upgrades, UpgradeQueriesIgnoreSwitchedOffSkills) {
    StateRig rig;
    rig->SwitchSkill(SkillType::GroundPound);  // not owned: switched on, still not had
    EXPECT_FALSE(rig->HasGroundPound());
    rig->GiveSkill(SkillType::Combo);
    EXPECT_TRUE(rig->HasCombo());
    rig->SwitchSkill(SkillType::Combo);
    EXPECT_FALSE(rig->HasCombo());
    rig->SwitchSkill(SkillType::Combo);
    EXPECT_TRUE(rig->HasCombo());
    rig->RemoveSkill(SkillType::Combo);
    EXPECT_FALSE(rig->HasCombo());
    EXPECT_EQ(rig->Skills(), SkillType::None);
}

TEST(Upgrades, GiveSkillAsksForEveryBranchAchievementReached) {
    StateRig rig;
    // Two bits per branch in the fake tree: completing branches 1 to 3 takes six skills.
    for (int bit = 0; bit < 5; ++bit) rig->GiveSkill(SkillType(1u << bit));
    // Drops the requests made so far. The sixth skill completes only branch 3, yet the list must
    // name branches 1 and 2 again, because each giving asks for all branches reached so far.
    rig.Achievements.Unlocked.clear();
    rig->GiveSkill(SkillType(1u << 5));
    EXPECT_EQ(rig.Achievements.Unlocked,
              (std::vector{Achievement::QV_ACHIEVEMENT_4, Achievement::QV_ACHIEVEMENT_5, Achievement::QV_ACHIEVEMENT_6}));
    for (int bit = 6; bit < 12; ++bit) rig->GiveSkill(SkillType(1u << bit));
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_29));
    EXPECT_FALSE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_32)) << "six branches of seven";
    for (int bit = 12; bit < 14; ++bit) rig->GiveSkill(SkillType(1u << bit));
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_32));
}

// A tuned cut of the whole max HP would leave none: the player keeps 1.
TEST(Upgrades, MaxHPCutNeverLeavesLessThanOne) {
    // The malus is a static shared by the whole test program, so it is put back right after the
    // taking and before the checks. At 1.0 the cut is all 7 points, which would leave 0.
    const float saved = GameSettings::GlassCanonHPMalus;
    GameSettings::GlassCanonHPMalus = 1.0f;
    StateRig rig;
    Take(rig, UpgradeType::GlassCannnon);
    GameSettings::GlassCanonHPMalus = saved;
    EXPECT_EQ(rig->PlayerMaxHP(), 1);
    EXPECT_EQ(rig->PlayerHP(), 1);
}
