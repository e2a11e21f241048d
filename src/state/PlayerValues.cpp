// The player's run values: clamps, limits and side effects of their setters.
#include <algorithm>
#include <optional>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int TutorialTileset = 4;

// The mod each weapon-mod drop item stands for; every other item stands for None (a locked slot).
PlayerWeaponMod ModOfItem(DropItemType item) {
    switch (item) {
        case DropItemType::BleedingMod: return PlayerWeaponMod::Bleeding;
        case DropItemType::PhasingMod: return PlayerWeaponMod::Phasing;
        case DropItemType::BanishingMod: return PlayerWeaponMod::Banishing;
        case DropItemType::StunningMod: return PlayerWeaponMod::Stunning;
        case DropItemType::PiercingMod: return PlayerWeaponMod::Piercing;
        case DropItemType::BouncingMod: return PlayerWeaponMod::Bouncing;
        case DropItemType::TranquilizingMod: return PlayerWeaponMod::Tranquilizing;
        case DropItemType::UnsettleingMod: return PlayerWeaponMod::Unsettling;
        case DropItemType::AddModSlot: return PlayerWeaponMod::FreeSlot;
        default: return PlayerWeaponMod::None;
    }
}

int CapMoney(int value) { return std::min(value, GameSettings::MaxMoney); }

}  // namespace

// ---- Hit points and shield ----

void GameStates::SetPlayerHP(int value) { _playerHP = std::min(std::max(value, 0), _playerMaxHP); }

// The current HP is not adjusted here: callers do that.
void GameStates::SetPlayerMaxHP(int value) {
    int old = _playerMaxHP;
    _playerMaxHP = std::min(value, GameSettings::MaxHP);
    if (old < GameSettings::MaxHP && _playerMaxHP == GameSettings::MaxHP) Unlock(Achievement::QV_ACHIEVEMENT_13);
}

void GameStates::SetPlayerShield(int value) { _playerShield = std::min(std::max(value, 0), _playerMaxShield); }

// ---- Fury ----

// When less than one reload's worth of bullets is missing, a smaller fury fills the gauge.
float GameStates::PlayerFuryThreshold() const {
    const IStatePlayer* player = _links.World->Player();
    if (!player) return 0.0f;
    // A gun that reloads nothing per fill has no partial threshold: the whole gauge.
    if (player->BulletPerReload() <= 0) return player->FuryToReload();
    float missing = float(player->MagazineCapacity() - _playerAmmo) / float(player->BulletPerReload());
    return missing < 1.0f ? player->FuryToReload() * missing : player->FuryToReload();
}

// Clamped when written only: a later change of the ammunition does not re-clamp a stored fury.
void GameStates::SetPlayerFury(float value) {
    float threshold = PlayerFuryThreshold();
    if (value > threshold) value = threshold;
    if (value < 0.0f) value = 0.0f;
    _playerFury = value;
}

void GameStates::AddFury(float fury) {
    if (_currentTileset == TutorialTileset && !_links.World->TutorialCanDisplayWeapon()) return;
    float old = _playerFury;
    SetPlayerFury(PlayerFury() + fury);
    _links.Interface->GainFury(_playerFury - old, PlayerFury() == PlayerFuryThreshold());
}

// ---- Ammunition and per-bullet states ----

int GameStates::PlayerAmmo() const {
    if (HasBloodBullet())
        return std::min(_playerAmmo, (_playerMoney + _playerPendingMoney) / GameSettings::BloodBulletRequired);
    return _playerAmmo;
}

// Only a rise draws: fired bullets leave their old entries behind the new count.
void GameStates::SetPlayerAmmo(int value) {
    int old = _playerAmmo;
    _playerAmmo = std::max(value, 0);
    if (_playerAmmo <= old) return;
    if (HasUnsettling()) DrawUnsettling(old, _playerAmmo);
    else _playerUnsettlingStates.fill(UnsettlingState::None);
}

void GameStates::ResetUnsettling() {
    _playerUnsettlingStates.fill(UnsettlingState::None);
    if (HasUnsettling()) DrawUnsettling(0, _playerAmmo);
}

// One draw per bullet index in [from, to) that lies inside the magazine, in index order.
void GameStates::DrawUnsettling(int from, int to) {
    float chance = GameSettings::WeaponModUnsettlingChance;
    if (HasDoubleEdge()) chance *= 1.0f + GameSettings::DoubleEdgeBonus;
    for (int i = std::max(from, 0); i < std::min(to, MaxMagazineBullets); ++i)
        _playerUnsettlingStates[size_t(i)] =
            chance >= _links.Random->NextFloat() ? UnsettlingState::High : UnsettlingState::Low;
}

UnsettlingState GameStates::GetBulletState() const {
    if (!HasUnsettling() || _playerAmmo <= 0 || _playerAmmo - 1 >= MaxMagazineBullets) return UnsettlingState::None;
    return _playerUnsettlingStates[size_t(_playerAmmo - 1)];
}

// ---- Weapon and mod slots ----

PlayerWeaponMod& GameStates::ModSlot(int slot) {
    return slot == 0 ? _playerWeaponMod1 : slot == 1 ? _playerWeaponMod2 : _playerWeaponMod3;
}

PlayerWeaponMod GameStates::ModSlot(int slot) const {
    return slot == 0 ? _playerWeaponMod1 : slot == 1 ? _playerWeaponMod2 : _playerWeaponMod3;
}

bool GameStates::HasMod(PlayerWeaponMod mod) const {
    return _playerWeaponMod1 == mod || _playerWeaponMod2 == mod || _playerWeaponMod3 == mod;
}

void GameStates::SetPlayerWeapon(DropWeaponType type, PlayerWeaponMod mod1, PlayerWeaponMod mod2,
                                 PlayerWeaponMod mod3) {
    _playerWeapon = type;
    const PlayerWeaponMod mods[WeaponModSlotCount] = {mod1, mod2, mod3};
    for (int slot = 0; slot < WeaponModSlotCount; ++slot)
        if (mods[slot] != ModSlot(slot) || mods[slot] != PlayerWeaponMod::None) _links.Interface->BumpWeaponMod(slot);
    for (int slot = 0; slot < WeaponModSlotCount; ++slot) ModSlot(slot) = mods[slot];
    ResetUnsettling();
}

bool GameStates::CanInstallMod(PlayerWeaponMod mod) const {
    if (mod == PlayerWeaponMod::FreeSlot) return HasMod(PlayerWeaponMod::None);
    if (HasMod(mod)) return false;
    return HasMod(PlayerWeaponMod::FreeSlot);
}

// Any item that is not a mod item maps to None, so it answers whether a slot is locked.
bool GameStates::HasItemEquiped(DropItemType item) const { return HasMod(ModOfItem(item)); }

void GameStates::AddWeaponMod(PlayerWeaponMod mod) {
    int changed = -1;
    int choice = _links.Interface->CurrentModChoice();
    if (choice >= 0 && choice < WeaponModSlotCount) {
        PlayerWeaponMod replaced = ModSlot(choice);
        ModSlot(choice) = mod;
        if (replaced != mod) changed = choice;
        if (replaced == PlayerWeaponMod::Unsettling) ResetUnsettling();
    } else if (mod == PlayerWeaponMod::FreeSlot) {
        for (int slot = 0; slot < WeaponModSlotCount && changed < 0; ++slot)
            if (ModSlot(slot) == PlayerWeaponMod::None) changed = slot;
        if (changed >= 0) ModSlot(changed) = PlayerWeaponMod::FreeSlot;
    } else if (!HasMod(mod)) {
        for (int slot = 0; slot < WeaponModSlotCount && changed < 0; ++slot)
            if (ModSlot(slot) == PlayerWeaponMod::FreeSlot) changed = slot;
        if (changed < 0) {
            // Every open slot is taken: one of them, at random, gives way.
            int open = 0;
            for (int slot = 0; slot < WeaponModSlotCount; ++slot) open += ModSlot(slot) != PlayerWeaponMod::None;
            int r = _links.Random->Next(open);
            for (int slot = 0; slot < WeaponModSlotCount && changed < 0; ++slot)
                if (ModSlot(slot) != PlayerWeaponMod::None && r-- == 0) changed = slot;
        }
        if (changed >= 0) ModSlot(changed) = mod;
    }
    if (changed < 0) return;
    _links.Interface->BumpWeaponMod(changed);
    _links.Sound->Play(StateSound::ItemEquipWeaponMod);
}

// The Piercing and Stunning strengths fall with the weapon's fire rate (clamped to 1..40 shots); a weapon
// without a usable emitter answers 1, DoubleEdge included.
std::optional<float> GameStates::WeaponFireRate() const {
    int weapon = int(_playerWeapon);
    if (weapon < 0 || weapon >= DropWeaponCount) return std::nullopt;
    int emitter = _links.Rules->PlayerCompatibleWeapon(weapon);
    if (emitter < 0 || emitter >= _links.Catalogs->EmitterCount()) return std::nullopt;
    return MathHelper::Clamp(_links.Catalogs->EmitterFireRate(emitter), 1.0f, 40.0f);
}

float GameStates::PiercingModifier() const {
    std::optional<float> rate = WeaponFireRate();
    if (!rate) return 1.0f;
    float value = GameSettings::WeaponModPiercingModifier / *rate;
    if (HasDoubleEdge()) value *= 1.0f - GameSettings::DoubleEdgeBonus;
    return value;
}

float GameStates::StunningModifier() const {
    std::optional<float> rate = WeaponFireRate();
    if (!rate) return 1.0f;
    float value = GameSettings::WeaponModStunningModifier / *rate;
    if (HasDoubleEdge()) value *= 1.0f + GameSettings::DoubleEdgeBonus;
    return value;
}

void GameStates::SetReadWeaponMod(PlayerWeaponMod mod) {
    if (int(mod) < 0 || int(mod) >= int(PlayerWeaponMod::Count)) return;
    _readWeaponMods[size_t(mod)] = 1;
}

bool GameStates::HasReadWeaponMod(PlayerWeaponMod mod) const {
    if (int(mod) < 0 || int(mod) >= int(PlayerWeaponMod::Count)) return false;
    return _readWeaponMods[size_t(mod)] != 0;
}

// ---- Blood and skill points ----

// The statistics count the whole gain, also the part above the cap; spending is stored without a floor.
void GameStates::SetPlayerMoney(int value) {
    int gain = value - _playerMoney;
    if (gain > 0) {
        _statsMoney += uint32_t(gain);
        _currentStatsMoney += gain;
    }
    _playerMoney = CapMoney(value);
}

// With Vampire, gains of pending blood are counted; reaching the requirement heals 1 HP, at most once a call.
void GameStates::SetPlayerPendingMoney(int value) {
    if (HasVampire() && value > _playerPendingMoney) {
        _vampireMoney += value - _playerPendingMoney;
        if (_vampireMoney >= GameSettings::VampireRequired) {
            _vampireMoney -= GameSettings::VampireRequired;
            SetPlayerHP(PlayerHP() + 1);
            _links.Sound->Play(StateSound::PlayerCollectSkillPoint);
        }
    }
    _playerPendingMoney = CapMoney(value);
}

void GameStates::SetPlayerSkillPoints(int value) {
    int gain = value - _playerSkillPoints;
    if (gain > 0) {
        _statsSkillPoints += uint32_t(gain);
        _currentStatsSkillPoints += gain;
    }
    _playerSkillPoints = CapMoney(value);
}

void GameStates::SetPlayerPendingSkillPoints(int value) { _playerPendingSkillPoints = CapMoney(value); }

// ---- Combo (in tenths: high is the whole part, low the tenths) ----

// One call carries at most once; the cap applies only on a carry.
void GameStates::SetPlayerLowCombo(int value) {
    _playerLowCombo = value;
    if (value < 10) return;
    _playerLowCombo -= 10;
    int old = _playerHighCombo;
    SetPlayerHighCombo(old + 1);
    int maxCombo = MaxCombo();
    if (_playerLowCombo + 10 * _playerHighCombo >= maxCombo) {
        _playerLowCombo = maxCombo % 10;
        _playerHighCombo = maxCombo / 10;
    }
    if (old < 2 && _playerHighCombo >= 2) Unlock(Achievement::QV_ACHIEVEMENT_17);
    if (old < 3 && _playerHighCombo >= 3) Unlock(Achievement::QV_ACHIEVEMENT_18);
}

// Single precision, truncated toward zero; the 99999 cap is left to the banking setters.
// Only the part of the pending amount above `settled` (what an earlier multiplication already produced) is
// multiplied, so a re-armed cash-in never multiplies an amount twice.
int GameStates::ComboMultiplied(int pending, int settled) const {
    if (pending <= 0) return pending;
    const int base = std::clamp(settled, 0, pending);
    return base + int(float(pending - base) * (float(_playerHighCombo) + float(_playerLowCombo) * 0.1f));
}

void GameStates::ApplyMoneyCombo(int settled) { _playerPendingMoney = ComboMultiplied(_playerPendingMoney, settled); }

void GameStates::ApplySkillPointsCombo(int settled) {
    _playerPendingSkillPoints = ComboMultiplied(_playerPendingSkillPoints, settled);
}

// ---- Special gauge and bonus steps (upper clamps only) ----

void GameStates::SetPlayerSpecialProgress(float value) { _playerSpecialProgress = std::min(value, _playerSpecialFull); }
void GameStates::SetPlayerSpecialSlash(int value) { _playerSpecialSlash = std::min(value, GameSettings::BonusSpecialSlashMax); }
void GameStates::SetPlayerMaxAmmoBonus(int value) { _playerMaxAmmoBonus = std::min(value, GameSettings::BonusAmmoMax); }
void GameStates::SetPlayerReloadBonus(int value) { _playerReloadBonus = std::min(value, GameSettings::BonusReloadMax); }
void GameStates::SetPlayerSwordDmgBonus(int value) { _playerSwordDmgBonus = std::min(value, GameSettings::BonusSwordDmgMax); }
void GameStates::SetPlayerDroneDmgBonus(int value) { _playerDroneDmgBonus = std::min(value, GameSettings::BonusDroneDmgMax); }
void GameStates::SetPlayerStunDmgBonus(int value) { _playerStunDmgBonus = std::min(value, GameSettings::BonusSmashDmgMax); }
void GameStates::SetPlayerSpecialCooldownBonus(int value) {
    _playerSpecialCooldownBonus = std::min(value, GameSettings::BonusSpecialCooldownMax);
}

}  // namespace qv
