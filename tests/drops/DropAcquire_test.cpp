// What taking a drop does: the effect of each kind of item, the Vampire and cursed-shop variants, weapons, and
// the drop's end.
#include <gtest/gtest.h>

#include "ui/UIManager.h"

#include <functional>

#include "DropFakes.h"

namespace qv::test {
namespace {

using Probe = std::function<int(const GameStates&, const FakePlayer&, const RecordingWorld&)>;

// The probes share one signature so that a table row can name any of them. Each boils its source
// down to one int, read once before and once after the drop is taken.
int HP(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerHP(); }
int MaxHP(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerMaxHP(); }
int Shield(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerShield(); }
int Ammo(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerMaxAmmoBonus(); }
int Reload(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerReloadBonus(); }
int Sword(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerSwordDmgBonus(); }
int Drone(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerDroneDmgBonus(); }
int Stun(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerStunDmgBonus(); }
int Cooldown(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerSpecialCooldownBonus(); }
int SuperSlash(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.PlayerSpecialSlash(); }
int Reloads(const GameStates&, const FakePlayer& p, const RecordingWorld&) { return p.Reloads; }
int Rebuilds(const GameStates&, const FakePlayer& p, const RecordingWorld&) { return p.Rebuilds; }
// The ComboPlus row expects high * 10 + low, so one number carries both amounts.
int Combo(const GameStates&, const FakePlayer&, const RecordingWorld& w) { return w.Combo; }
// An empty list reads as -1, which makes the change one more than the recorded kind: a boss
// reveal, kind 1, gives 1 - (-1) = 2.
int Reveals(const GameStates&, const FakePlayer&, const RecordingWorld& w) {
    return w.Reveals.empty() ? -1 : w.Reveals.front();
}
// The cast cuts off any fraction of the progress.
int Special(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return int(s.PlayerSpecialProgress()); }
// The flag becomes 0 or 1, so a first pickup shows as a change of 1.
int Cucumber(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.HasAcquiredCucumber(); }
int Computer(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return s.HasAcquiredComputer(); }
// Counts the icons shown to the player, which lets a row tell an item with two bonuses from one
// with a single bonus, or with none.
int Feedbacks(const GameStates&, const FakePlayer& p, const RecordingWorld&) { return int(p.Feedbacks.size()); }
// The mod probes return enum values, so their expected change is a difference between two
// enumerators and not an amount.
int Mod1(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return int(s.PlayerWeaponMod1()); }
int Mod2(const GameStates& s, const FakePlayer&, const RecordingWorld&) { return int(s.PlayerWeaponMod2()); }

// One row of the table: the item, what to read, and by how much the reading moves. Change is a
// difference, not a final value. The defaults describe an ordinary purchase without the Vampire
// upgrade, so a row spells out price and upgrade when it departs from that.
struct Effect {
    DropItemType Item;
    Probe Read;
    int Change;
    DropPriceType Price = DropPriceType::Money;
    bool Vampire = false;
};

// An item with several effects has several rows, one probe each, for example MaxHP2Shield1 for
// shield and for life. A change of 0 is a real check too: it pins down what an item must leave
// alone under a given price or upgrade.
TEST(DropAcquire, EachItemChangesWhatItShould) {
    // The mod rows depend on the starting weapon set below. Bleeding replaces the FreeSlot of slot
    // 1, hence the subtraction. AddModSlot turns slot 2 from None into FreeSlot, and its expected
    // value counts None as 0.
    const Effect effects[] = {
        {DropItemType::Plus1HP, HP, 1},
        {DropItemType::Plus3HP, HP, 3},
        {DropItemType::Plus3HP, HP, 0, DropPriceType::Money, true},  // Vampire: life only from blood
        {DropItemType::Plus3HP, Feedbacks, 0, DropPriceType::Money, true},
        {DropItemType::Max2HP, MaxHP, 2},
        {DropItemType::Max2HP, HP, 2},
        {DropItemType::Max2HP, HP, 0, DropPriceType::HP},  // cursed: the maximum only
        {DropItemType::Max2HP, MaxHP, 2, DropPriceType::HP},
        {DropItemType::Max1HP, HP, 0, DropPriceType::Money, true},
        {DropItemType::Shield2, Shield, 2},
        {DropItemType::Plus1HPFullAmmo, Reloads, 1},
        {DropItemType::Plus1HPFullAmmo, Reloads, 1, DropPriceType::Money, true},  // still reloads
        {DropItemType::PlusBpMaxAmmo, Ammo, 2},
        {DropItemType::PlusBpMaxAmmo, Rebuilds, 1},
        {DropItemType::PlusApMaxAmmo1MaxHP, MaxHP, 1},
        {DropItemType::PlusBpMaxAmmo2MaxHP, Ammo, 2},
        {DropItemType::PlusBSuperSlash, SuperSlash, 2 * GameSettings::BonusSpecialSlashStep},
        {DropItemType::MinusBpReload, Reload, 2},
        {DropItemType::MinusApSuperReload, Cooldown, 1},
        {DropItemType::FullReload, Reloads, 1},
        {DropItemType::ComboPlus, Combo, GameSettings::ComboPlusHigh * 10 + GameSettings::ComboPlusLow},
        {DropItemType::PlusApSwordDamage, Sword, 1},
        {DropItemType::PlusBpDroneDamage, Drone, 2},
        {DropItemType::PlusApStunDamage, Stun, 1},
        {DropItemType::RevealFullMap, Reveals, 1},  // probe: -1 none, else 0 full, 1 boss, 2 random (+1)
        {DropItemType::RevealBossPosition, Reveals, 2},
        {DropItemType::RevealRandom, Reveals, 3},
        {DropItemType::SuperInstantReload, Special, 100},
        {DropItemType::Cucumber, Cucumber, 1},
        {DropItemType::Computer, Computer, 1},
        {DropItemType::Key, Feedbacks, 0},
        {DropItemType::ShieldCombo1, Feedbacks, 0},
        {DropItemType::PlusBpDroneDamageBpReload, Reload, 2},
        {DropItemType::PlusBpDroneDamageBpReload, Feedbacks, 2},
        {DropItemType::PlusBpStunDamageBpSwordDamage, Sword, 2},
        {DropItemType::MinusBpSuperReloadBpStunDamage, Stun, 2},
        {DropItemType::MaxHP2Shield1, Shield, 1},
        {DropItemType::MaxHP2Shield1, HP, 2},
        {DropItemType::BleedingMod, Mod1, int(PlayerWeaponMod::Bleeding) - int(PlayerWeaponMod::FreeSlot)},
        {DropItemType::AddModSlot, Mod2, int(PlayerWeaponMod::FreeSlot)},
    };
    for (const Effect& e : effects) {
        // A fresh rig per row keeps the bonuses and recorded calls of one item out of the next
        // row's readings.
        DropRig rig;
        UIManager::Instance().StopModChoice();  // no slot choice open: a mod goes where the rules place it
        GameStates& s = rig.States();
        // Life starts well below the maximum so that healing is not cut short: Plus3HP goes from 2
        // to 5 of 8. Starting near 8 would hide part of the change.
        s.SetPlayerMaxHP(8);
        s.SetPlayerHP(2);
        s.SetPlayerWeapon(DropWeaponType::BasicShotgun, PlayerWeaponMod::FreeSlot, PlayerWeaponMod::None,
                          PlayerWeaponMod::None);
        // The upgrade is given before the first reading, so whatever it does to the player by
        // itself is not counted as the item's effect.
        if (e.Vampire) ScopedRun::GiveUpgrade(UpgradeType::Vampire);
        const int before = e.Read(s, rig.Player, rig.World);
        auto drop = rig.Make(e.Item, DropState::Dropped, e.Price);
        drop->Acquire();
        EXPECT_EQ(e.Read(s, rig.Player, rig.World) - before, e.Change) << "item " << int(e.Item);
        // These checks hold for every row, including those whose probe must not move: a drop with
        // no effect on the probed value is still used up, with its sound and its particle.
        EXPECT_TRUE(drop->IsAcquired());
        EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemDisappear)) << "item " << int(e.Item);
        // The assertion stops the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(rig.Feedback.Particles.empty());
        EXPECT_EQ(rig.Feedback.Particles.back().first, ParticleType::DropDisappear);
    }
}

TEST(DropAcquire, ABonusAtItsMaximumStaysThereAndStillShowsItsIcon) {
    DropRig rig;
    GameStates& s = rig.States();
    // Fifty single steps run the bonus into its cap, and reading it back gives the top without
    // naming the number here. If the cap were raised beyond what fifty steps reach, the next
    // pickup would still add to it and the test would fail.
    for (int i = 0; i < 50; ++i) s.SetPlayerSwordDmgBonus(s.PlayerSwordDmgBonus() + 1);
    const int top = s.PlayerSwordDmgBonus();
    rig.Make(DropItemType::PlusBpSwordDamage, DropState::Dropped)->Acquire();
    EXPECT_EQ(s.PlayerSwordDmgBonus(), top);
    // The icon is shown for the pickup even though the value did not move. The size is asserted
    // first because the next line indexes the list.
    ASSERT_EQ(rig.Player.Feedbacks.size(), 1u);
    EXPECT_EQ(rig.Player.Feedbacks[0], BonusFeedbackType::SwordDamage);
}

// Runs the same pickup with and without a player. The drop counts as acquired in both cases, but
// without a player the stored weapon must stay as it was and nothing may be equipped.
TEST(DropAcquire, AWeaponGoesToThePlayerWithItsModsOrNowhere) {
    for (bool present : {true, false}) {
        DropRig rig;
        rig.Player.Present = present;
        GameStates& s = rig.States();
        // The starting weapon differs from the one picked up and has no mods, so an untouched
        // state can be told from a changed one.
        s.SetPlayerWeapon(DropWeaponType::BasicShotgun, PlayerWeaponMod::None, PlayerWeaponMod::None,
                          PlayerWeaponMod::None);
        // Weapon drops share the index range of the items: the weapon's own number is added to
        // WeaponDropIndex.
        auto drop = rig.Make(WeaponDropIndex + int32_t(DropWeaponType::MiniNuke), DropState::NotDropped);
        // The mods belong to the drop made here, so they are noted before Acquire and compared
        // with the player's slots afterwards.
        const auto mods = std::array{drop->WeaponMod1(), drop->WeaponMod2(), drop->WeaponMod3()};
        drop->Acquire();
        EXPECT_TRUE(drop->IsAcquired());
        if (present) {
            EXPECT_EQ(s.PlayerWeapon(), DropWeaponType::MiniNuke);
            EXPECT_EQ(rig.Player.Equipped, DropWeaponType::MiniNuke);
            EXPECT_EQ(s.PlayerWeaponMod1(), mods[0]);
            EXPECT_EQ(s.PlayerWeaponMod3(), mods[2]);
        } else {
            EXPECT_EQ(s.PlayerWeapon(), DropWeaponType::BasicShotgun);
            EXPECT_FALSE(rig.Player.Equipped.has_value());
        }
    }
}

// One rig serves the whole test, because the logs already owned have to add up from pickup to
// pickup.
TEST(DropAcquire, ComputerLogsStartTheirConversationUntilEveryLogIsOwned) {
    DropRig rig;
    std::vector<int> heard;
    // The numbers 65 to 79 allow 15 conversations, so 20 pickups are more than enough to own every
    // log, and the surplus ones already have nothing left to start.
    for (int i = 0; i < 20; ++i) rig.Make(DropItemType::ComputerLog, DropState::Dropped)->Acquire();
    // This is a copy, so its size stays the count from before the extra pickup.
    heard = rig.World.Conversations;
    ASSERT_FALSE(heard.empty());
    for (int conversation : heard) {
        EXPECT_GE(conversation, 65);
        EXPECT_LE(conversation, 79);
    }
    const size_t owned = heard.size();
    // One more pickup after the set is complete must leave the recorded list at the same length.
    rig.Make(DropItemType::ComputerLog, DropState::Dropped)->Acquire();
    EXPECT_EQ(rig.World.Conversations.size(), owned);  // every log of the world owned: nothing more
}

}  // namespace
}  // namespace qv::test
