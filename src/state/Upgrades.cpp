// Upgrades of the run, skills for life, and the factors derived from them.
#include <algorithm>
#include <cmath>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// floor(whole x tuning share), the product formed in single precision.
int FloorShare(int whole, float share) { return int(std::floor(float(whole) * share)); }

}  // namespace

// ---- Upgrades ----

void GameStates::GiveUpgrade(UpgradeType upgrade, const Grid<RoomType>* level, Grid<MapRoomState>* map,
                             IStatePlayer* player, bool isUpgradeRoom) {
    // The bit is set before the effect runs, so a query made during the effect already counts the
    // new upgrade.
    _upgrades |= upgrade;
    _hasUsedUpgrade = true;
    if (!isUpgradeRoom) _persistantUpgrade = UpgradeType::None;  // taken elsewhere, the blessing ends
    // Taking an upgrade again gives it a new, last place. A bit past the table (never passed) records no place.
    int bit = MathHelper::HighestBitLong(uint64_t(upgrade));
    if (bit < UpgradeBitCount) {
        // Places start at 0, since an unused entry holds -1. They need not stay contiguous: with
        // places 0, 1 and 2 held, retaking the first gives it 3 and leaves 1, 2, 3.
        int last = -1;
        for (int32_t place : _upgradesOrder) last = std::max(last, place);
        _upgradesOrder[size_t(bit)] = last + 1;
    }
    // Runs on a repeat as well: a second HardSkin adds a second bonus, worked out from the maximum
    // as it then stands.
    ApplyUpgradeEffect(upgrade, level, map, player);
}

// Compared as a whole: a value of several bits has no immediate effect.
void GameStates::ApplyUpgradeEffect(UpgradeType upgrade, const Grid<RoomType>* level, Grid<MapRoomState>* map,
                                    IStatePlayer* player) {
    switch (upgrade) {
        case UpgradeType::HardSkin: {
            // Taken once, before the maximum changes, so maximum and current health are raised by
            // the same amount.
            int bonus = FloorShare(_playerMaxHP, GameSettings::HardSkinBonus);
            SetPlayerMaxHP(PlayerMaxHP() + bonus);
            SetPlayerHP(PlayerHP() + bonus);
            break;
        }
        case UpgradeType::Determinaton:
            SetPlayerHP(_playerMaxHP);
            // The player comes from the world link, not from the parameter, so a caller that
            // passes null still gets the refill. Without one only health is filled, as the
            // magazine and fury limits are asked of the player.
            if (IStatePlayer* current = _links.World->Player()) {
                SetPlayerAmmo(current->MagazineCapacity());
                SetPlayerFury(current->FuryToReload());
                SetPlayerSpecialProgress(PlayerSpecialFull());
            }
            break;
        case UpgradeType::UltraCombo:
            // The combo is held as tens and units: high 3 with low 7 is 37. A count already at the
            // minimum or above is kept; for a minimum of 25 a lower one becomes high 2, low 5.
            if (GameSettings::UltraComboMinimum > _playerHighCombo * 10 + _playerLowCombo) {
                SetPlayerLowCombo(GameSettings::UltraComboMinimum % 10);
                SetPlayerHighCombo(GameSettings::UltraComboMinimum / 10);
            }
            _links.Interface->ResetMaxCombo();
            break;
        case UpgradeType::DoubleBleeding:
            // The bonus factor multiplies the whole purse, so the purse is subtracted again to
            // leave the gain: 200 at a factor of 1.5 adds 300 - 200 = 100. Poorer players get the
            // flat amount instead.
            if (_playerMoney < GameSettings::DoubleBleedingThreshold)
                _playerPendingMoney += GameSettings::DoubleBleedingMinBonus;
            else
                _playerPendingMoney += int(float(_playerMoney) * GameSettings::DoubleBleedingBonus - float(_playerMoney));
            _links.Interface->ApplyPendingCombo(true);
            break;
        case UpgradeType::KeenEye:
            // Needs both grids; when either is null the upgrade is still owned but no shop is
            // revealed, and nothing here reveals them later.
            if (level && map) RevealShops(*level, *map);
            break;
        case UpgradeType::InstantGift:
            if (player) GiveInstantGift(*player);
            break;
        case UpgradeType::InstantMod:
            // Opens the first locked slot only. The inner break leaves this loop, not the case, so
            // the mod below is added even when no slot was locked.
            for (int slot = 0; slot < WeaponModSlotCount; ++slot) {
                if (ModSlot(slot) != PlayerWeaponMod::None) continue;
                ModSlot(slot) = PlayerWeaponMod::FreeSlot;
                break;
            }
            // Asked for after the slot is opened, so the rules see the new FreeSlot among the
            // three mods.
            AddWeaponMod(_links.Rules->GetWeaponMod(PlayerWeapon(), _playerWeaponMod1, _playerWeaponMod2,
                                                    _playerWeaponMod3, true, true));
            break;
        // Only the health cost is paid here; the damage bonus is added by SlashDamageModifier for
        // as long as the upgrade is owned.
        case UpgradeType::GlassCannnon: ApplyMaxHPCut(GameSettings::GlassCanonHPMalus); break;
        case UpgradeType::Vampire: ApplyMaxHPCut(GameSettings::VampireHPMalus); break;
        case UpgradeType::InstantUpgrade:
            ApplyMaxHPCut(GameSettings::InstanceUpgradeHPMalus);
            GiveInstantUpgrade(player);
            break;
        case UpgradeType::Transmute: {
            // Only full lots are paid, yet every gained point is taken back: with 3 points to a
            // lot, 7 points pay for 2 lots and all 7 go.
            int gained = _currentStatsSkillPoints;  // banked in this run
            _playerPendingMoney += (gained / GameSettings::TransmutationRequired) * GameSettings::TransmutationGiven;
            _playerPendingSkillPoints -= gained;
            _links.Interface->ApplyPendingCombo(true);
            break;
        }
        case UpgradeType::TradeOff:
            SetPlayerHP(PlayerHP() + FloorShare(_playerMaxHP, GameSettings::TradeOffHpBonus));
            // Without a player only the health is given and the weapon stays. With one, the run's
            // weapon is set first, because the player is then handed what PlayerWeapon() returns.
            if (player) {
                SetPlayerWeapon(DropWeaponType::BasicRevolver, PlayerWeaponMod::None, PlayerWeaponMod::None,
                                PlayerWeaponMod::None);
                player->SetPlayerWeapon(PlayerWeapon(), true, true);
            }
            break;
        // The others change nothing at once; some, such as BearSpirit, count in the factors
        // further down.
        default: break;
    }
}

void GameStates::ApplyMaxHPCut(float share) {
    // Rounding down favours the player: a share of 0.5 on a maximum of 5 cuts 2 and leaves 3.
    SetPlayerMaxHP(PlayerMaxHP() - FloorShare(_playerMaxHP, share));
    if (PlayerMaxHP() <= 0) SetPlayerMaxHP(1);
    // Current health drops only when it exceeds the new maximum, so a wounded player may lose
    // none. The interface is told last, once both values are settled.
    if (PlayerHP() > PlayerMaxHP()) SetPlayerHP(PlayerMaxHP());
    _links.Interface->SetHP(PlayerHP(), PlayerMaxHP());
}

// Plain shops only: weapon and cursed shops stay hidden.
void GameStates::RevealShops(const Grid<RoomType>& level, Grid<MapRoomState>& map) {
    // Only hidden cells change, so a shop already in another state keeps it. The Contains test
    // covers a map smaller than the level.
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y)
            if (level.At(x, y) == RoomType::Shop && map.Contains(x, y) && map.At(x, y) == MapRoomState::Hidden)
                map.At(x, y) = MapRoomState::Visible;
}

// Skill-point pick-ups worth a tenth of what the owned skills cost, at least one, thrown in an upward fan
// from -30 to -160 degrees; one draw per pick-up.
void GameStates::GiveInstantGift(IStatePlayer& player) {
    // Skills count whether enabled or not. The loop ends at bit 29, so BloodRain at bit 30 adds
    // nothing to the price.
    int price = 0;
    for (int bit = 0; bit < TreeSkillBitCount; ++bit)
        if (uint32_t(_skills) & (1u << bit)) price += _links.Rules->GetSkillPrice(bit);
    // The cast drops the fraction: at a tenth, a price of 57 gives 5, while 4 gives 0 and is
    // raised to 1.
    int count = std::max(1, int(float(price) * GameSettings::InstantGiftAmount));
    for (int i = 0; i < count; ++i) {
        // Radians: a draw of 0 gives -30 degrees, and a draw of 0.5 gives -1.658, about -95
        // degrees.
        float angle = -0.5236f - 2.269f * _links.Random->NextFloat();
        Vector2 direction(MathHelper::Cos(angle), MathHelper::Sin(angle));
        _links.Interface->AddPickup(4, player.Position(), direction);
    }
}

// Two tiers up; without a player the weapon stays but its locked and empty slots are still filled.
void GameStates::GiveInstantUpgrade(IStatePlayer* player) {
    DropWeaponType upgraded = _links.Rules->GetUpgradedVersion(_links.Rules->GetUpgradedVersion(PlayerWeapon()));
    if (player) {
        // The old mods are dropped with the old weapon, which leaves the slots empty for the loop
        // below to fill.
        SetPlayerWeapon(upgraded, PlayerWeaponMod::None, PlayerWeaponMod::None, PlayerWeaponMod::None);
        player->SetPlayerWeapon(PlayerWeapon(), true, true);
    }
    for (int slot = 0; slot < WeaponModSlotCount; ++slot) {
        PlayerWeaponMod current = ModSlot(slot);
        if (current != PlayerWeaponMod::None && current != PlayerWeaponMod::FreeSlot) continue;
        // Each mod is stored before the next is asked for, so later choices take the earlier ones
        // into account. Slots that already hold a real mod were skipped.
        ModSlot(slot) = _links.Rules->GetWeaponMod(PlayerWeapon(), _playerWeaponMod1, _playerWeaponMod2,
                                                   _playerWeaponMod3, true, false);
    }
}

// The blessing, the juggler counter and effects already applied stay.
void GameStates::ResetUpgrades() {
    _upgrades = UpgradeType::None;
    // -1 marks an upgrade without a place; with the whole table at -1, GiveUpgrade numbers the
    // next one 0.
    _upgradesOrder.fill(-1);
}

// ---- Skills ----

int GameStates::CompleteSkillBranches() const {
    int complete = 0;
    for (int branch = 1; branch <= 7; ++branch) {
        SkillType branchSkills = _links.Rules->SkillBranch(branch);
        // The whole mask must match: a branch lacking a single skill does not count, and one with
        // an empty mask would.
        if ((_skills & branchSkills) == branchSkills) ++complete;
    }
    return complete;
}

// Lower branch achievements are asked for again each time; the achievement service ignores those held.
void GameStates::GiveSkill(SkillType skill) {
    // A new skill starts switched on; both sets must gain the bit before the branches are counted,
    // or the skill that completes one would be missed.
    _skills |= skill;
    _enabledSkills |= skill;
    int complete = CompleteSkillBranches();
    // Separate tests, not an else chain, so a skill that brings the count to 3 asks for the first
    // three achievements together.
    if (complete >= 1) Unlock(Achievement::QV_ACHIEVEMENT_4);
    if (complete >= 2) Unlock(Achievement::QV_ACHIEVEMENT_5);
    if (complete >= 3) Unlock(Achievement::QV_ACHIEVEMENT_6);
    if (complete >= 4) Unlock(Achievement::QV_ACHIEVEMENT_7);
    if (complete >= 5) Unlock(Achievement::QV_ACHIEVEMENT_22);
    if (complete >= 6) Unlock(Achievement::QV_ACHIEVEMENT_29);
    if (complete == 7) Unlock(Achievement::QV_ACHIEVEMENT_32);
}

// Ownership is not tested: switching on a skill not owned sets its enabled bit, and its query stays false.
void GameStates::SwitchSkill(SkillType skill) {
    // For a value of several bits, one enabled bit is enough to switch all of them off.
    if (Any(_enabledSkills & skill)) _enabledSkills &= ~skill;
    else _enabledSkills |= skill;
}

void GameStates::RemoveSkill(SkillType skill) {
    // Both sets lose the bit, so no enabled mark outlives the ownership. Achievements already
    // asked for are not touched.
    _skills &= ~skill;
    _enabledSkills &= ~skill;
}

// ---- Factors (terms added in this order; single precision) ----

float GameStates::BearSpiritTerm() const {
    // Grows with each missing health point: at 4 of 10 the bonus counts six times, at full health
    // it is 0.
    return HasBearSpirit() ? float(_playerMaxHP - _playerHP) * GameSettings::BearSpiritBonus : 0.0f;
}

float GameStates::SlashDamageModifier() const {
    // Bonuses are added to a base of 1, not multiplied together: two of 0.5 give 2.0, not 2.25.
    float value = 1.0f + float(_playerSwordDmgBonus) * GameSettings::BonusSwordDmgStep;
    if (HasBearSpirit()) value += BearSpiritTerm();
    if (HasFloorIsLava()) value += GameSettings::JugglerBonus * float(_upgradeJugglerCount);
    if (HasGlassCannnon()) value += GameSettings::GlassCannonDmgBonus;
    // Needs exactly full health, as LastStand needs exactly 1. With a maximum of 1, which
    // ApplyMaxHPCut can leave, both apply at once.
    if (HasTopPredator() && PlayerHP() == PlayerMaxHP()) value += GameSettings::TopPredatorBonus;
    if (HasLastStand() && PlayerHP() == 1) value += GameSettings::LastStandBonus;
    // Only full units count, up to the cap: at 100 per unit, 270 held and 50 pending make 320, so
    // 3 units.
    if (HasBloodFavor()) {
        // Blood still pending counts toward the units.
        int units = std::min((_playerPendingMoney + _playerMoney) / GameSettings::BloodFavorRequired,
                             GameSettings::BloodFavorMax);
        value += float(units) * GameSettings::BloodFavorDamageModifier;
    }
    return value;
}

float GameStates::DroneDamageModifier() const {
    float value = 1.0f + float(_playerDroneDmgBonus) * GameSettings::BonusDroneDmgStep;
    if (HasBearSpirit()) value += BearSpiritTerm();
    if (HasBloodBullet()) value += GameSettings::BloodBulletBonus;
    if (HasTopPredator() && PlayerHP() == PlayerMaxHP()) value += GameSettings::TopPredatorBonus;
    if (HasLastStand() && PlayerHP() == 1) value += GameSettings::LastStandBonus;
    if (HasHighConfidence() && _highConfidenceCombo > 0)
        value += float(_highConfidenceCombo) * GameSettings::HighConfidenceDamageModifier;
    // Kept last so that the floor at 0 applies to the finished sum; clamped earlier, a bonus added
    // afterwards would start from 0 and part of the malus would be lost.
    if (HasDoubleEdge()) {
        value -= GameSettings::DoubleEdgeMalus;
        if (value < 0.0f) value = 0.0f;
    }
    return value;
}

float GameStates::StunDamageModifier() const {
    // Upgrades play no part here; only the collected stun bonuses raise it.
    return 1.0f + float(_playerStunDmgBonus) * GameSettings::BonusSmashDmgStep;
}

// No bound here: the readers live with whatever the steps give.
float GameStates::SpecialCooldownModifier() const {
    // Shrinks as bonuses are collected: four at a step of 0.05 give 0.8.
    return 1.0f - float(_playerSpecialCooldownBonus) * GameSettings::BonusSpecialCooldownStep;
}

int GameStates::MaxCombo() const { return HasUltraCombo() ? GameSettings::UltraComboMax : DefaultMaxCombo; }

float GameStates::ShopDiscount() const {
    if (!HasMercifulShop()) return 1.0f;
    // The result is the share of the price still paid, not the part taken off. Six missing points
    // at 0.05 make 0.3; with a cap of 0.25 the factor is 0.75.
    return 1.0f - std::min(float(_playerMaxHP - _playerHP) * GameSettings::MercifulShopBonus, GameSettings::MercifulShopMax);
}

}  // namespace qv
