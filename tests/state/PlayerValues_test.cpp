/*
 * Checks how GameStates stores and limits the player's health, fury, ammo, weapon mods, money,
 * combo and bonus values. A test builds a fresh StateRig, puts the state in place through the
 * public setters, then makes the call under test and reads the getters. Side effects are read from
 * the rig's fakes, which record fury gains, slot bumps, sounds and unlocked achievements. Setters
 * can react to each other, so the order of setup matters: loaded ammo decides which bullet states
 * a weapon change draws, and the maximum HP bounds a later HP. Where setup itself leaves records,
 * they are cleared before the step being measured.
 */
#include <gtest/gtest.h>

#include <set>

#include "state/GameStates.h"
#include "StateFakes.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;

// A fresh rig has a maximum HP of 7 and a maximum shield of 3, so one input can hit one limit and
// not the other: 5 is kept as HP but becomes a shield of 3.
TEST(PlayerValues, HPAndShieldClampToTheirMaximum) {
    struct Case { int Value, HP, Shield; };
    for (Case c : {Case{12, 7, 3}, Case{-3, 0, 0}, Case{5, 5, 3}, Case{2, 2, 2}}) {
        StateRig rig;
        rig->SetPlayerHP(c.Value);
        rig->SetPlayerShield(c.Value);
        EXPECT_EQ(rig->PlayerHP(), c.HP) << c.Value;
        EXPECT_EQ(rig->PlayerShield(), c.Shield) << c.Value;
    }
}

// The ceiling counts as reached even when the request overshoots it. Asking again for the maximum
// already held must not unlock a second time, and raising the maximum leaves the current HP at 7.
TEST(PlayerValues, ReachingTheMaxHPCeilingUnlocksOnce) {
    StateRig rig;
    rig->SetPlayerMaxHP(GameSettings::MaxHP + 5);
    EXPECT_EQ(rig->PlayerMaxHP(), GameSettings::MaxHP);
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_13));
    // The fake keeps earlier unlocks, so without this clear the second check would see the first
    // one.
    rig.Achievements.Unlocked.clear();
    rig->SetPlayerMaxHP(GameSettings::MaxHP);
    EXPECT_FALSE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_13));
    EXPECT_EQ(rig->PlayerHP(), 7) << "the current HP is the caller's business";
}

// The expected values fit a magazine of 12, 3 rounds per reload and a gauge of 10. With 9 loaded a
// full reload is missing and the threshold is 10; with 11 loaded one round of three is missing,
// giving 10/3; a full magazine gives 0. An empty one misses 12 rounds but still stops at 10.
TEST(PlayerValues, FuryThresholdShrinksWhenLessThanAReloadIsMissing) {
    struct Case { int Loaded; float Threshold; };
    for (Case c : {Case{9, 10.0f}, Case{11, 10.0f / 3.0f}, Case{12, 0.0f}, Case{0, 10.0f}}) {
        StateRig rig;
        FakePlayer player;
        rig.World.CurrentPlayer = &player;
        rig->SetPlayerAmmo(c.Loaded);
        EXPECT_FLOAT_EQ(rig->PlayerFuryThreshold(), c.Threshold) << c.Loaded;
    }
}

// A gun that reloads nothing per fill would divide by zero: its threshold is the whole gauge, a number.
TEST(PlayerValues, FuryThresholdOfAGunWithNothingPerReloadIsTheWholeGauge) {
    // The full magazine is the telling case: 12 loaded gives a threshold of 0 with a normal gun,
    // but 10 here.
    for (int loaded : {0, 12}) {
        StateRig rig;
        FakePlayer player;
        player.PerReload = 0;
        rig.World.CurrentPlayer = &player;
        rig->SetPlayerAmmo(loaded);
        EXPECT_FLOAT_EQ(rig->PlayerFuryThreshold(), 10.0f) << loaded;
    }
}

// One round is missing from the magazine, so the threshold is 10/3 and the rest of the 5 is
// dropped. The interface is told 10/3, not the 5 requested, and that the gauge is full.
TEST(PlayerValues, AddFuryKeepsWhatFitsAndTellsTheGauge) {
    StateRig rig;
    FakePlayer player;
    rig.World.CurrentPlayer = &player;
    rig->SetPlayerAmmo(11);
    rig->AddFury(5);
    EXPECT_FLOAT_EQ(rig->PlayerFury(), 10.0f / 3.0f);
    ASSERT_EQ(rig.Interface.Gains.size(), 1u);
    EXPECT_FLOAT_EQ(rig.Interface.Gains[0].Fury, 10.0f / 3.0f);
    EXPECT_TRUE(rig.Interface.Gains[0].Full);

    rig->SetPlayerFury(-2);
    EXPECT_EQ(rig->PlayerFury(), 0.0f);
    // Removing the player takes the threshold to 0, so a positive fury is clamped away as well.
    rig.World.CurrentPlayer = nullptr;
    rig->SetPlayerFury(4);
    EXPECT_EQ(rig->PlayerFury(), 0.0f) << "without a player the threshold is 0";
}

// A blocked gain is dropped, not saved up: after the weapon is shown, the second call yields 5 and
// not 10. The interface hears nothing of the blocked one.
TEST(PlayerValues, NoFuryInTheTutorialBeforeTheGunIsShown) {
    StateRig rig;
    FakePlayer player;
    rig.World.CurrentPlayer = &player;
    rig.GoToTileset(4);
    rig.World.WeaponShown = false;
    rig->AddFury(5);
    EXPECT_EQ(rig->PlayerFury(), 0.0f);
    EXPECT_TRUE(rig.Interface.Gains.empty());
    rig.World.WeaponShown = true;
    rig->AddFury(5);
    EXPECT_EQ(rig->PlayerFury(), 5.0f);
}

// Held and pending blood count together. They come to 2.5 and 1.0 times the requirement, so 3.5 in
// all, which pays for 3 whole bullets; held blood alone would pay for 2. Before the upgrade the
// same amounts leave the 8 rounds untouched.
TEST(PlayerValues, BloodBulletLimitsAmmoByBlood) {
    StateRig rig;
    rig->SetPlayerAmmo(8);
    rig->SetPlayerMoney(25 * GameSettings::BloodBulletRequired / 10);
    rig->SetPlayerPendingMoney(10 * GameSettings::BloodBulletRequired / 10);
    EXPECT_EQ(rig->PlayerAmmo(), 8);
    rig->GiveUpgrade(UpgradeType::BloodBullet, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(rig->PlayerAmmo(), 3);
}

namespace {

// Installing the mod draws a state for the rounds already loaded, so callers set the ammo first
// when they need drawn states.
void InstallUnsettling(StateRig& rig) {
    rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, PlayerWeaponMod::Unsettling, PlayerWeaponMod::None,
                         PlayerWeaponMod::None);
}

}  // namespace

TEST(PlayerValues, RisingAmmoDrawsOnlyTheNewBullets) {
    StateRig rig;
    // A second generator with the same seed, moved past the draws made while the rig is built,
    // stays in step with the rig's own. That lets the test predict each state without knowing the
    // sequence.
    Randomizer expected(FixtureSeed);
    SkipConstructionDraws(expected);
    auto draw = [&] {
        // Each call uses up one float, so draw() must run once per expected bullet and in bullet
        // order.
        return GameSettings::WeaponModUnsettlingChance >= expected.NextFloat() ? UnsettlingState::High
                                                                                : UnsettlingState::Low;
    };
    rig->SetPlayerAmmo(2);
    InstallUnsettling(rig);  // draws bullets 0 and 1
    auto before = rig->PlayerUnsettlingStates();
    EXPECT_EQ(before[0], draw());
    EXPECT_EQ(before[1], draw());

    rig->SetPlayerAmmo(5);
    auto after = rig->PlayerUnsettlingStates();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(after[size_t(i)], draw()) << i;
    EXPECT_EQ(after[5], UnsettlingState::None);
    // Compares the next value of both generators: one draw too many or too few in the rig would
    // put them out of step.
    EXPECT_EQ(expected.Next(), rig.Random.Next()) << "exactly three draws";

    // With 1 round left, the states at indexes 1 to 4 still stand, although those bullets are
    // gone.
    rig->SetPlayerAmmo(1);
    EXPECT_EQ(rig->PlayerUnsettlingStates(), after) << "falling ammo keeps the states";
}

TEST(PlayerValues, RisingAmmoWithoutUnsettlingClearsEveryState) {
    StateRig rig;
    rig->SetPlayerAmmo(4);
    InstallUnsettling(rig);
    rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, PlayerWeaponMod::None, PlayerWeaponMod::None,
                         PlayerWeaponMod::None);
    // Dropping to 2 first makes the following step to 3 a rise, which is the change that clears
    // the states; going from 4 straight to 3 would be a fall.
    rig->SetPlayerAmmo(2);
    rig->SetPlayerAmmo(3);
    for (UnsettlingState state : rig->PlayerUnsettlingStates()) EXPECT_EQ(state, UnsettlingState::None);
}

// The state returned is that of the last loaded round, at index ammo minus one: 3 rounds read
// index 2. No ammo has no such index, and 40 rounds would ask for index 39.
TEST(PlayerValues, BulletStateIsNoneWithoutAmmoOrMod) {
    StateRig rig;
    rig->SetPlayerAmmo(3);
    EXPECT_EQ(rig->GetBulletState(), UnsettlingState::None);
    InstallUnsettling(rig);
    EXPECT_EQ(rig->GetBulletState(), rig->PlayerUnsettlingStates()[2]);
    EXPECT_NE(rig->GetBulletState(), UnsettlingState::None);
    rig->SetPlayerAmmo(0);
    EXPECT_EQ(rig->GetBulletState(), UnsettlingState::None);
    rig->SetPlayerAmmo(40);  // beyond the magazine's 26 states: nothing is read or written outside
    EXPECT_EQ(rig->GetBulletState(), UnsettlingState::None);
}

namespace {

using M = PlayerWeaponMod;
// The three mod slots as one value, in slot order, so that a test can compare and print them
// together. The operators sit in the same namespace as the type, which is how gtest finds them by
// argument lookup.
struct Slots { M A, B, C; };
bool operator==(const Slots& x, const Slots& y) { return x.A == y.A && x.B == y.B && x.C == y.C; }
std::ostream& operator<<(std::ostream& o, const Slots& s) { return o << int(s.A) << "," << int(s.B) << "," << int(s.C); }
Slots SlotsOf(const GameStates& s) { return {s.PlayerWeaponMod1(), s.PlayerWeaponMod2(), s.PlayerWeaponMod3()}; }

}  // namespace

// A mod goes into a FreeSlot without asking, and one already installed changes nothing. Adding
// FreeSlot itself opens the first None slot, or does nothing if there is none. Otherwise the
// panel's choice is a zero-based slot: 1 replaces Phasing, and 2 fills the third slot even though
// it was None.
TEST(PlayerValues, AddWeaponModFillsOpensOrReplaces) {
    struct Case { Slots Before; M Mod; int Choice; Slots After; bool Sound; };
    const Case cases[] = {
        {{M::Bleeding, M::FreeSlot, M::None}, M::Piercing, -1, {M::Bleeding, M::Piercing, M::None}, true},
        {{M::Bleeding, M::Piercing, M::None}, M::Piercing, -1, {M::Bleeding, M::Piercing, M::None}, false},
        {{M::Bleeding, M::None, M::None}, M::FreeSlot, -1, {M::Bleeding, M::FreeSlot, M::None}, true},
        {{M::Bleeding, M::Phasing, M::Stunning}, M::FreeSlot, -1, {M::Bleeding, M::Phasing, M::Stunning}, false},
        {{M::Bleeding, M::Phasing, M::Stunning}, M::Piercing, 1, {M::Bleeding, M::Piercing, M::Stunning}, true},
        {{M::Bleeding, M::None, M::None}, M::Piercing, 2, {M::Bleeding, M::None, M::Piercing}, true},
    };
    for (const Case& c : cases) {
        StateRig rig;
        rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, c.Before.A, c.Before.B, c.Before.C);
        // SetPlayerWeapon bumps slots too, so its bumps are dropped to leave those of
        // AddWeaponMod. It plays no sound, which is why the sound list needs no clearing.
        rig.Interface.Bumps.clear();
        rig.Interface.ModChoice = c.Choice;
        rig->AddWeaponMod(c.Mod);
        EXPECT_EQ(SlotsOf(*rig), c.After) << "before " << c.Before << " mod " << int(c.Mod);
        EXPECT_EQ(rig.Sound.Played.size(), c.Sound ? 1u : 0u) << "before " << c.Before;
        EXPECT_EQ(rig.Interface.Bumps.size(), c.Sound ? 1u : 0u);
    }
}

// Without a choice from the panel, a full weapon loses one slot picked by the rig's generator.
// Each seed must replace exactly one slot, and the seeds 1 to 39 together must reach all three.
TEST(PlayerValues, FullSlotsGiveWayAtRandom) {
    std::set<int> replaced;
    for (int32_t seed = 1; seed < 40; ++seed) {
        StateRig rig;
        // Reseeding after construction makes the pick depend on this seed instead of the rig's
        // fixed one.
        rig.Random.Reseed(seed);
        rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, M::Bleeding, M::Phasing, M::Stunning);
        rig->AddWeaponMod(M::Piercing);
        Slots s = SlotsOf(*rig);
        int hits = (s.A == M::Piercing) + (s.B == M::Piercing) + (s.C == M::Piercing);
        ASSERT_EQ(hits, 1);
        replaced.insert(s.A == M::Piercing ? 0 : s.B == M::Piercing ? 1 : 2);
    }
    EXPECT_EQ(replaced.size(), 3u) << "every slot can be the one replaced";
}

// A normal mod needs a FreeSlot and must not be installed yet, while FreeSlot needs a slot that is
// still None. This is stricter than AddWeaponMod, which accepts a None slot when the panel picks
// it.
TEST(PlayerValues, CanInstallMod) {
    struct Case { Slots Slots_; M Mod; bool Can; };
    const Case cases[] = {
        {{M::Bleeding, M::Phasing, M::FreeSlot}, M::FreeSlot, false},
        {{M::Bleeding, M::None, M::None}, M::FreeSlot, true},
        {{M::Bleeding, M::Phasing, M::FreeSlot}, M::Bouncing, true},
        {{M::Bleeding, M::Phasing, M::FreeSlot}, M::Phasing, false},
        {{M::Bleeding, M::Phasing, M::None}, M::Bouncing, false},
    };
    for (const Case& c : cases) {
        StateRig rig;
        rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, c.Slots_.A, c.Slots_.B, c.Slots_.C);
        EXPECT_EQ(rig->CanInstallMod(c.Mod), c.Can) << c.Slots_ << " mod " << int(c.Mod);
    }
}

// An item is turned into a mod and looked for in the three slots. AddModSlot is not found in a
// weapon with a None slot, so unlike the health item it does not stand for None.
TEST(PlayerValues, HasItemEquipedMapsModItems) {
    struct Case { Slots Slots_; DropItemType Item; bool Has; };
    const Case cases[] = {
        {{M::Bleeding, M::Phasing, M::FreeSlot}, DropItemType::Plus1HP, false},
        {{M::Bleeding, M::Phasing, M::None}, DropItemType::Plus1HP, true},  // a health item asks for a locked slot
        {{M::Bleeding, M::Phasing, M::None}, DropItemType::PhasingMod, true},
        {{M::Bleeding, M::Unsettling, M::None}, DropItemType::UnsettleingMod, true},
        {{M::Bleeding, M::Phasing, M::None}, DropItemType::AddModSlot, false},
    };
    for (const Case& c : cases) {
        StateRig rig;
        rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, c.Slots_.A, c.Slots_.B, c.Slots_.C);
        EXPECT_EQ(rig->HasItemEquiped(c.Item), c.Has) << int(c.Item);
    }
}

// A filled slot is bumped even if its mod stays the same: the second call bumps slot 0, still
// Bleeding, along with the newly opened slot 1. A slot that was None and stays None is not bumped.
TEST(PlayerValues, SetPlayerWeaponBumpsChangedOrFilledSlots) {
    StateRig rig;
    rig->SetPlayerWeapon(DropWeaponType::MachineGun, M::Bleeding, M::None, M::None);
    EXPECT_EQ(rig.Interface.Bumps, (std::vector<int>{0}));
    rig.Interface.Bumps.clear();
    rig->SetPlayerWeapon(DropWeaponType::MachineGun, M::Bleeding, M::FreeSlot, M::None);
    EXPECT_EQ(rig.Interface.Bumps, (std::vector<int>{0, 1}));
    EXPECT_EQ(rig->PlayerWeapon(), DropWeaponType::MachineGun);
}

// The strength is the base modifier divided by the fire rate, with the rate held between 1 and 40:
// 80 divides by 40, 0.5 by 1 and 8 by 8. DoubleEdge then lowers piercing and raises stunning by
// the same share.
TEST(PlayerValues, ModStrengthsScaleWithTheWeaponsFireRate) {
    struct Case { float FireRate; bool DoubleEdge; float Piercing, Stunning; };
    const float p = GameSettings::WeaponModPiercingModifier, st = GameSettings::WeaponModStunningModifier;
    const float b = GameSettings::DoubleEdgeBonus;
    const Case cases[] = {
        {80.0f, false, p / 40.0f, st / 40.0f},
        {0.5f, false, p, st},
        {8.0f, false, p / 8.0f, st / 8.0f},
        {8.0f, true, p / 8.0f * (1 - b), st / 8.0f * (1 + b)},
    };
    for (const Case& c : cases) {
        StateRig rig;
        // The fire rate is found in two steps, weapon to emitter and emitter to rate, so both
        // tables must be filled for the same emitter index.
        rig.Rules.Emitters[int(DropWeaponType::BasicRevolver)] = 3;
        rig.Catalogs.FireRates[3] = c.FireRate;
        if (c.DoubleEdge) rig->GiveUpgrade(UpgradeType::DoubleEdge, nullptr, nullptr, nullptr, true);
        EXPECT_FLOAT_EQ(rig->PiercingModifier(), c.Piercing) << c.FireRate;
        EXPECT_FLOAT_EQ(rig->StunningModifier(), c.Stunning) << c.FireRate;
    }
    StateRig noEmitter;  // the weapon has no usable emitter: 1, DoubleEdge or not
    noEmitter->GiveUpgrade(UpgradeType::DoubleEdge, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(noEmitter->PiercingModifier(), 1.0f);
    EXPECT_EQ(noEmitter->StunningModifier(), 1.0f);
}

// Count is the first value past the table and 42 lies further out. Both writes are ignored, and a
// valid mod can still be marked afterwards.
TEST(PlayerValues, ReadWeaponModsIgnoreValuesPastTheTable) {
    StateRig rig;
    rig->SetReadWeaponMod(M::Count);
    rig->SetReadWeaponMod(M(42));
    EXPECT_FALSE(rig->HasReadWeaponMod(M::Count));
    rig->SetReadWeaponMod(M::Bouncing);
    EXPECT_TRUE(rig->HasReadWeaponMod(M::Bouncing));
}

// The totals grow by the rise from the stored value to the requested one, before the cap. Going
// from 99990 to 100010 adds 20, so the total is 100010 while 99999 is stored. There is no lower
// clamp: -20 is kept.
TEST(PlayerValues, BloodAndSkillPointsCapButCountTheWholeGain) {
    StateRig rig;
    rig->SetPlayerMoney(99990);
    rig->SetPlayerMoney(100010);
    EXPECT_EQ(rig->PlayerMoney(), 99999);
    EXPECT_EQ(rig->TotalMoney(), 100010);
    EXPECT_EQ(rig->CurrentStatsMoney(), 100010);
    rig->SetPlayerMoney(50);  // spending: stored, not counted
    EXPECT_EQ(rig->TotalMoney(), 100010);
    rig->SetPlayerMoney(-20);
    EXPECT_EQ(rig->PlayerMoney(), -20);

    rig->SetPlayerSkillPoints(100005);
    EXPECT_EQ(rig->PlayerSkillPoints(), 99999);
    EXPECT_EQ(rig->TotalSkillPoints(), 100005);
    rig->SetPlayerPendingSkillPoints(123456);
    EXPECT_EQ(rig->PlayerPendingSkillPoints(), 99999);
    rig->SetPlayerPendingMoney(123456);
    EXPECT_EQ(rig->PlayerPendingMoney(), 99999);
}

// Rises in pending money feed a counter, and one call takes at most one requirement from it. With
// 40 counted, a rise of 130 makes 170, heals 1 HP and leaves 120; 10 and then 20 make 30, which is
// too little to heal.
TEST(PlayerValues, VampireHealsAtMostOnceACall) {
    const int required = GameSettings::VampireRequired;
    struct Case { int Counted, Rise, HP, Left; };
    // Scaled from a requirement of 50 with 40 counted: a rise of 30 heals and leaves 20; 130 still heals once.
    for (Case c : {Case{40, 30, 5, 20}, Case{40, 130, 5, 120}, Case{10, 20, 4, 30}}) {
        StateRig rig;
        rig->GiveUpgrade(UpgradeType::Vampire, nullptr, nullptr, nullptr, true);  // max HP 7 -> 3
        // The upgrade has cut the maximum HP to 3, so it must be raised again before HP is set, or
        // the 4 would be clamped to 3.
        rig->SetPlayerMaxHP(7);
        rig->SetPlayerHP(4);
        // The first call fills the counter below the requirement, so it cannot heal; the second
        // one makes the rise under test.
        rig->SetPlayerPendingMoney(c.Counted * required / 50);
        rig->SetPlayerPendingMoney((c.Counted + c.Rise) * required / 50);
        EXPECT_EQ(rig->PlayerHP(), c.HP) << c.Rise;
        EXPECT_EQ(rig->VampireMoney(), c.Left * required / 50) << c.Rise;
        EXPECT_EQ(rig.Sound.Played.size(), c.HP == 5 ? 1u : 0u);
    }
}

TEST(PlayerValues, LowComboCarriesOnceAndCapsOnlyOnACarry) {
    struct Case { bool Ultra; int High, Low, Set; int WantHigh, WantLow; bool A17, A18; };
    const Case cases[] = {
        {false, 1, 9, 10, 2, 0, true, false},   // x1.9 -> x2.0
        {false, 2, 0, 9, 2, 9, false, false},   // tenths up to x2.9 with no cap
        {false, 2, 9, 10, 2, 5, false, false},  // x3.0 capped to x2.5; no x3 achievement
        {true, 2, 9, 10, 3, 0, false, true},    // the UltraCombo ceiling is x3.0
        {false, 1, 0, 25, 2, 5, true, false},   // one carry leaves 15 tenths; capped
    };
    for (const Case& c : cases) {
        StateRig rig;
        if (c.Ultra) rig->GiveUpgrade(UpgradeType::UltraCombo, nullptr, nullptr, nullptr, true);
        rig->SetPlayerHighCombo(c.High);
        rig->SetPlayerLowCombo(c.Low);
        // Setting the starting combo may unlock something by itself; clearing leaves the effect of
        // the last call.
        rig.Achievements.Unlocked.clear();
        rig->SetPlayerLowCombo(c.Set);
        EXPECT_EQ(rig->PlayerHighCombo(), c.WantHigh) << c.High << "." << c.Low << " + " << c.Set;
        EXPECT_EQ(rig->PlayerLowCombo(), c.WantLow) << c.High << "." << c.Low << " + " << c.Set;
        EXPECT_EQ(rig.Unlocked(Achievement::QV_ACHIEVEMENT_17), c.A17);
        EXPECT_EQ(rig.Unlocked(Achievement::QV_ACHIEVEMENT_18), c.A18);
    }
    StateRig rig;
    rig->SetPlayerLowCombo(25);
    // The index counts tenths above x1.0, so x2.5 gives 15.
    EXPECT_EQ(rig->PlayerIndexedCombo(), 15);
}

// The combo here is x2.5 and fractions are cut off: 15 becomes 37 and 3 becomes 7. The pending
// setter caps at 99999, but the multiplied amount may pass that, as 60000 becomes 150000.
TEST(PlayerValues, ComboMultipliesPendingAmounts) {
    StateRig rig;
    rig->SetPlayerHighCombo(2);
    rig->SetPlayerLowCombo(5);
    rig->SetPlayerPendingMoney(15);
    rig->SetPlayerPendingSkillPoints(3);
    rig->ApplyMoneyCombo();
    rig->ApplySkillPointsCombo();
    EXPECT_EQ(rig->PlayerPendingMoney(), 37);
    EXPECT_EQ(rig->PlayerPendingSkillPoints(), 7);
    rig->SetPlayerPendingMoney(0);
    rig->ApplyMoneyCombo();
    EXPECT_EQ(rig->PlayerPendingMoney(), 0);
    rig->SetPlayerPendingMoney(60000);
    rig->ApplyMoneyCombo();
    EXPECT_EQ(rig->PlayerPendingMoney(), 150000) << "the combo itself is not capped";
}

// These values have an upper limit and no lower one. A special progress of 130 is stored as 100,
// which counts as full, while -5 stays -5.
TEST(PlayerValues, GaugesAndBonusStepsStopAtTheirMaximum) {
    StateRig rig;
    GameStates& s = *rig;
    s.SetPlayerSpecialProgress(130);
    EXPECT_EQ(s.PlayerSpecialProgress(), 100.0f);
    EXPECT_TRUE(s.IsPlayerSpecialFull());
    s.SetPlayerSpecialProgress(-5);
    EXPECT_EQ(s.PlayerSpecialProgress(), -5.0f);
    EXPECT_FALSE(s.IsPlayerSpecialFull());

    // Pairs a setter with its getter and limit through member pointers, so one loop covers the
    // bonuses; a new bonus with the same rule needs just another row.
    struct Case { void (GameStates::*Set)(int); int (GameStates::*Get)() const; int Max; };
    const Case cases[] = {
        {&GameStates::SetPlayerSpecialSlash, &GameStates::PlayerSpecialSlash, GameSettings::BonusSpecialSlashMax},
        {&GameStates::SetPlayerMaxAmmoBonus, &GameStates::PlayerMaxAmmoBonus, GameSettings::BonusAmmoMax},
        {&GameStates::SetPlayerReloadBonus, &GameStates::PlayerReloadBonus, GameSettings::BonusReloadMax},
        {&GameStates::SetPlayerSwordDmgBonus, &GameStates::PlayerSwordDmgBonus, GameSettings::BonusSwordDmgMax},
        {&GameStates::SetPlayerDroneDmgBonus, &GameStates::PlayerDroneDmgBonus, GameSettings::BonusDroneDmgMax},
        {&GameStates::SetPlayerStunDmgBonus, &GameStates::PlayerStunDmgBonus, GameSettings::BonusSmashDmgMax},
        {&GameStates::SetPlayerSpecialCooldownBonus, &GameStates::PlayerSpecialCooldownBonus,
         GameSettings::BonusSpecialCooldownMax},
    };
    for (const Case& c : cases) {
        (s.*c.Set)(c.Max + 3);
        EXPECT_EQ((s.*c.Get)(), c.Max);
        (s.*c.Set)(-2);
        EXPECT_EQ((s.*c.Get)(), -2) << "no lower clamp";
    }
}

// The ammo is not touched after the mod is replaced, so the clearing must come from AddWeaponMod
// itself and not from a later rise in ammo.
TEST(PlayerValues, ReplacingUnsettlingFromThePanelClearsTheBulletStates) {
    StateRig rig;
    rig->SetPlayerAmmo(3);
    rig->SetPlayerWeapon(DropWeaponType::BasicRevolver, M::Unsettling, M::Bleeding, M::None);
    // Makes sure there are drawn states to clear; without it the final loop could pass on states
    // that were never set.
    ASSERT_NE(rig->PlayerUnsettlingStates()[0], UnsettlingState::None);
    rig.Interface.ModChoice = 0;
    rig->AddWeaponMod(M::Piercing);
    EXPECT_EQ(rig->PlayerWeaponMod1(), M::Piercing);
    for (UnsettlingState state : rig->PlayerUnsettlingStates()) EXPECT_EQ(state, UnsettlingState::None);
}
