// Taking or buying a drop: its effect on the run, the player, the map, the combo or the story, then it is gone.
#include <bit>

#include "drops/Drop.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Turns a picked up or bought drop into its effect. Acquire is the way in: it marks the drop
// acquired, then either sends an item through ApplyItem or hands a weapon and its three mods to
// the player, and ends with the disappear particle and sound. Lasting effects are written to the
// shared GameStates, while map, combo and drone effects go through the world link. The player
// object may be gone at that moment, so direct calls on it are guarded, yet an item's bonuses
// still reach GameStates without it.
constexpr int ExpeditionLogConversation = 65;  // the drone's line for the first log; each next log the next one

}  // namespace

// Does nothing when the player no longer exists, so ApplyItem can call it after any bonus without
// a check of its own.
void Drop::Feedback(BonusFeedbackType type) {
    if (_links.Player->Exists()) _links.Player->AddBonusFeedback(type);
}

// ApplyItem calls this after it has written a new ammo or reload bonus. Called before the write,
// the update would run while GameStates still held the old totals.
void Drop::RebuildWeapon() {
    if (_links.Player->Exists()) _links.Player->UpdateWeapon(true);
}

// With the Vampire upgrade life only comes from blood: a healing item gives nothing.
void Drop::Heal(int amount) {
    GameStates& states = GameStates::Instance();
    // Leaving here also skips the used-item flag and the feedback, so under Vampire a healing item
    // does not count as used. RaiseMaxLife differs: it sets the flag either way.
    if (states.HasVampire()) return;
    states.SetPlayerHP(states.PlayerHP() + amount);
    states.SetHasUsedHPItem();
    Feedback(BonusFeedbackType::HP);
}

// Life paid for in a cursed shop raises the maximum only.
void Drop::RaiseMaxLife(int amount) {
    GameStates& states = GameStates::Instance();
    states.SetPlayerMaxHP(states.PlayerMaxHP() + amount);
    // Current life follows the maximum only for a drop priced in money and without Vampire. With 3
    // of 5 life, a raise of 2 gives 5 of 7 when the price type is Money, and 3 of 7 when it is HP.
    if (_priceType == DropPriceType::Money && !states.HasVampire()) states.SetPlayerHP(states.PlayerHP() + amount);
    states.SetHasUsedHPItem();
    Feedback(BonusFeedbackType::HP);
}

// The state changes first, and from then on Draw and DrawTooltip show nothing for this drop. The
// closing particle and sound play for every drop, even when the item itself had no effect.
void Drop::Acquire() {
    _state = DropState::Acquired;
    _currentBackgroundFrame = _currentIconFrame = 0;
    _currentFrameTime = 0;
    if (IsItem()) {
        ApplyItem(DropItemType(_type));
    } else if (_links.Player->Exists()) {
        GameStates& states = GameStates::Instance();
        // The weapon and all three mod slots are stored together, and the player is then given the
        // weapon as read back from GameStates, so the two agree. Without a player neither step
        // runs and the stored weapon stays as it was.
        states.SetPlayerWeapon(Weapon(), _weaponMods[0], _weaponMods[1], _weaponMods[2]);
        _links.Player->SetPlayerWeapon(states.PlayerWeapon(), true, true);
    }
    _links.Feedback->AddParticle(ParticleType::DropDisappear, _position);
    _links.Feedback->Play(SoundEvent::ItemDisappear);
}

void Drop::ApplyItem(DropItemType item) {
    GameStates& s = GameStates::Instance();
    using B = BonusFeedbackType;
    // These helpers read the stored total, add n and write it back, so bonuses stack and are
    // counted in steps, not percents. One Ap item and one Bp item of the same kind make 1 + 2 = 3
    // steps. BonusesOf in the tooltip code repeats the step counts, so a change to one needs the
    // same change in the other.
    const auto ammo = [&](int n) { s.SetPlayerMaxAmmoBonus(s.PlayerMaxAmmoBonus() + n); };
    const auto reload = [&](int n) { s.SetPlayerReloadBonus(s.PlayerReloadBonus() + n); };
    const auto sword = [&](int n) { s.SetPlayerSwordDmgBonus(s.PlayerSwordDmgBonus() + n); };
    const auto drone = [&](int n) { s.SetPlayerDroneDmgBonus(s.PlayerDroneDmgBonus() + n); };
    const auto stun = [&](int n) { s.SetPlayerStunDmgBonus(s.PlayerStunDmgBonus() + n); };
    const auto cooldown = [&](int n) { s.SetPlayerSpecialCooldownBonus(s.PlayerSpecialCooldownBonus() + n); };
    const auto shield = [&](int n) { s.SetPlayerShield(s.PlayerShield() + n); };
    switch (item) {
        case DropItemType::Plus1HP: Heal(1); break;
        case DropItemType::Plus2HP: Heal(2); break;
        case DropItemType::Plus3HP: Heal(3); break;
        case DropItemType::Max1HP: RaiseMaxLife(1); break;
        case DropItemType::Max2HP: RaiseMaxLife(2); break;
        case DropItemType::Shield1:
        case DropItemType::Shield2:
            shield(item == DropItemType::Shield1 ? 1 : 2);
            s.SetHasUsedHPItem();
            Feedback(B::Shield);
            break;
        case DropItemType::Plus1HPFullAmmo:
            // The reload stands outside Heal, so a player with Vampire still gets the full
            // magazine although the life is refused.
            if (_links.Player->Exists()) _links.Player->ReloadWeapon();
            Heal(1);
            break;
        case DropItemType::PlusApMaxAmmo: ammo(1); RebuildWeapon(); break;
        case DropItemType::PlusBpMaxAmmo: ammo(2); RebuildWeapon(); break;
        case DropItemType::PlusApMaxAmmo1MaxHP:
        case DropItemType::PlusBpMaxAmmo2MaxHP: {
            // One number serves both halves of the item: the life raise and the ammo steps are 1
            // and 1, or 2 and 2.
            const int n = item == DropItemType::PlusApMaxAmmo1MaxHP ? 1 : 2;
            s.SetPlayerMaxHP(s.PlayerMaxHP() + n);
            // The same condition as in RaiseMaxLife, written out again here and in the
            // MaxHP2Shield1 case. A change to the rule has to be made in all three places.
            if (_priceType == DropPriceType::Money && !s.HasVampire()) s.SetPlayerHP(s.PlayerHP() + n);
            ammo(n);
            RebuildWeapon();
            s.SetHasUsedHPItem();
            Feedback(B::HP);
            break;
        }
        case DropItemType::PlusASuperSlash:
            s.SetPlayerSpecialSlash(s.PlayerSpecialSlash() + GameSettings::BonusSpecialSlashStep);
            break;
        case DropItemType::PlusBSuperSlash:
            s.SetPlayerSpecialSlash(s.PlayerSpecialSlash() + 2 * GameSettings::BonusSpecialSlashStep);
            break;
        case DropItemType::MinusApReload: reload(1); RebuildWeapon(); Feedback(B::BlastReload); break;
        case DropItemType::MinusBpReload: reload(2); RebuildWeapon(); Feedback(B::BlastReload); break;
        case DropItemType::MinusApSuperReload: cooldown(1); Feedback(B::FuryReload); break;
        case DropItemType::MinusBpSuperReload: cooldown(2); Feedback(B::FuryReload); break;
        case DropItemType::FullReload:
            if (_links.Player->Exists()) _links.Player->ReloadWeapon();
            break;
        case DropItemType::ComboPlus:
            // The two settings are the tens and the units of the increase: a high of 2 and a low
            // of 5 would add 25.
            _links.World->IncreaseCombo(GameSettings::ComboPlusHigh * 10 + GameSettings::ComboPlusLow);
            break;
        case DropItemType::PlusApSwordDamage: sword(1); Feedback(B::SwordDamage); break;
        case DropItemType::PlusBpSwordDamage: sword(2); Feedback(B::SwordDamage); break;
        case DropItemType::PlusApDroneDamage: drone(1); Feedback(B::BlastDamage); break;
        case DropItemType::PlusBpDroneDamage: drone(2); Feedback(B::BlastDamage); break;
        case DropItemType::PlusApStunDamage: stun(1); Feedback(B::StunDamage); break;
        case DropItemType::PlusBpStunDamage: stun(2); Feedback(B::StunDamage); break;
        case DropItemType::RevealFullMap: _links.World->RevealFullMap(); break;
        case DropItemType::RevealBossPosition: _links.World->RevealBossMap(); break;
        case DropItemType::RevealRandom: _links.World->RevealRandomMap(); break;
        case DropItemType::SuperInstantReload:
            // Progress is set to the full mark rather than added to, so the result is the same
            // however much was charged before. Only the particle needs a player, for its position;
            // the sound plays regardless.
            s.SetPlayerSpecialProgress(s.PlayerSpecialFull());
            if (_links.Player->Exists())
                _links.Feedback->AddParticle(ParticleType::FuryCooldown2, _links.Player->Position());
            _links.Feedback->Play(SoundEvent::PlayerFuryRecharged);
            break;
        case DropItemType::ShieldCombo1:
        case DropItemType::ShieldCombo2:
        case DropItemType::Key: break;
        case DropItemType::Cucumber: s.SetAcquiredCucumber(); break;
        case DropItemType::ComputerLog: {
            const LogEntry log = GameSettings::Instance().GetRandomLog();
            // With no log to give, the case ends before GiveLog and the drone stays silent. It
            // also keeps zero away from the bit arithmetic below, which would yield -1.
            if (log == LogEntry::None) break;
            s.GiveLog(log);
            // The index of the log's highest set bit picks the line. A log of value 1 has width 1,
            // index 0 and conversation 65; a log of value 16 has width 5, index 4 and conversation
            // 69.
            const int highest = std::bit_width(uint32_t(log)) - 1;
            _links.World->TalkToDrone(ExpeditionLogConversation + highest);
            break;
        }
        case DropItemType::Computer: s.SetHasAcquiredComputer(); break;
        case DropItemType::PlusBpMaxAmmoBpReload:
            // Both bonuses are stored before the single rebuild, so one update covers them.
            ammo(2); reload(2); RebuildWeapon(); Feedback(B::BlastReload);
            break;
        case DropItemType::PlusBpDroneDamageBpReload:
            drone(2); reload(2); RebuildWeapon(); Feedback(B::BlastDamage); Feedback(B::BlastReload);
            break;
        case DropItemType::PlusBpDroneDamageBpSwordDamage:
            drone(2); sword(2); Feedback(B::BlastDamage); Feedback(B::SwordDamage);
            break;
        case DropItemType::PlusBpStunDamageBpSwordDamage:
            stun(2); sword(2); Feedback(B::StunDamage); Feedback(B::SwordDamage);
            break;
        case DropItemType::MinusBpSuperReloadBpReload:
            cooldown(2); reload(2); RebuildWeapon(); Feedback(B::FuryReload); Feedback(B::BlastReload);
            break;
        case DropItemType::MinusBpSuperReloadBpStunDamage:
            cooldown(2); stun(2); Feedback(B::FuryReload); Feedback(B::StunDamage);
            break;
        case DropItemType::MaxHP2Shield1:
            s.SetPlayerMaxHP(s.PlayerMaxHP() + 2);
            if (_priceType == DropPriceType::Money && !s.HasVampire()) s.SetPlayerHP(s.PlayerHP() + 2);
            shield(1);
            s.SetHasUsedHPItem();
            Feedback(B::HP);
            Feedback(B::Shield);
            break;
        case DropItemType::BleedingMod: s.AddWeaponMod(PlayerWeaponMod::Bleeding); break;
        case DropItemType::PhasingMod: s.AddWeaponMod(PlayerWeaponMod::Phasing); break;
        case DropItemType::BanishingMod: s.AddWeaponMod(PlayerWeaponMod::Banishing); break;
        case DropItemType::StunningMod: s.AddWeaponMod(PlayerWeaponMod::Stunning); break;
        case DropItemType::PiercingMod: s.AddWeaponMod(PlayerWeaponMod::Piercing); break;
        case DropItemType::BouncingMod: s.AddWeaponMod(PlayerWeaponMod::Bouncing); break;
        case DropItemType::TranquilizingMod: s.AddWeaponMod(PlayerWeaponMod::Tranquilizing); break;
        case DropItemType::UnsettleingMod: s.AddWeaponMod(PlayerWeaponMod::Unsettling); break;
        case DropItemType::AddModSlot: s.AddWeaponMod(PlayerWeaponMod::FreeSlot); break;
        case DropItemType::Count: break;
    }
}

}  // namespace qv
