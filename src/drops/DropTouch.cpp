// What the player's attacks do to a drop: a slash takes it or buys it, a smash knocks it away, gambles it with
// LivingDangerously or bets on a shop offer with Bet; a broken drop bursts into coins.
#include <algorithm>
#include <numbers>

#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "drops/Drop.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// The mod a mod item installs; None for every other drop.
PlayerWeaponMod ModOf(int32_t type) {
    // The slot item has no place in the run of mod items below, so it is matched by itself.
    if (type == int32_t(DropItemType::AddModSlot)) return PlayerWeaponMod::FreeSlot;
    // Maps by distance from the first mod: the item two after BleedingMod becomes the mod two
    // after Bleeding. Both enums must list these mods in the same order without gaps.
    if (type >= int32_t(DropItemType::BleedingMod) && type <= int32_t(DropItemType::UnsettleingMod))
        return PlayerWeaponMod(type - int32_t(DropItemType::BleedingMod) + int32_t(PlayerWeaponMod::Bleeding));
    return PlayerWeaponMod::None;
}

// Within +-80 degrees of the blow, or anywhere when there is no blow.
Vector2 CoinDirection(Vector2 direction, Vector2 around, Randomizer& random) {
    // 2.792527 radians are 160 degrees, and half of that is subtracted: a draw of 0 turns the coin
    // by -80 degrees, a draw of 0.5 leaves it on the line of the blow.
    if (direction != Vector2::Zero())
        return Vector2Extensions::Rotate(direction, random.NextFloat() * 2.792527f - 1.3962635f);
    // A rotation keeps the length, so the length of `around` sets how far these coins fly.
    return Vector2Extensions::Rotate(around, random.NextFloat() * 2.0f * std::numbers::pi_v<float>);
}

}  // namespace

// Drops that carry no mod always pass. A mod passes when it can be installed, or while the HUD's
// mod-slot choice is open, which any answer from 0 up means.
bool Drop::PassesModGate() const {
    const PlayerWeaponMod mod = ModOf(_type);
    if (mod == PlayerWeaponMod::None) return true;
    return GameStates::Instance().CanInstallMod(mod) || _links.World->CurrentModChoice() >= 0;
}

// Plays the hit reaction, then picks one outcome from state and attack. True is returned for a
// slash on a dropped drop, even one the mod gate refuses, and for a gamble; knocks, bets and
// purchases return false.
bool Drop::Touch(Vector2 attackDirection, CollisionAttackType touchType) {
    // Only an idle drop reacts, so further hits do not restart a running animation. This comes
    // before the loot delay is checked, so a drop that cannot be taken yet still answers the blow.
    if (_animationState == DropAnimationState::Idle && _state != DropState::NotDropped &&
        _state != DropState::NotPurchaseable) {
        _animationState = DropAnimationState::Hit;
        _weaponIdleSkip = 0;
        _currentBackgroundFrame = _currentIconFrame = 0;
        _currentFrameTime = 0;
        _weaponBackgroundState = DropWeaponBackgroundAnimationState::Touched;
        _weaponBackgroundFrame = 0;
        if (!_isTouched) _links.Feedback->Play(SoundEvent::ItemTouch);
    }
    // Smash() refills this delay, so a drop just knocked away cannot be taken or smashed again
    // until it has run out.
    if (_currentTimeBeforeLoot > 0) return false;

    const bool slash = touchType == CollisionAttackType::CloseRangeSlash;
    const bool smash = touchType == CollisionAttackType::CloseRangeSmash;
    const GameStates& states = GameStates::Instance();
    if (_state == DropState::Dropped && slash) {
        if (PassesModGate()) {
            Acquire();
            _links.Feedback->Play(SoundEvent::ItemPurchase);
        } else {
            for (int slot = 0; slot < 3; ++slot) _links.World->BumpWeaponMod(slot);
            _links.Feedback->Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                                   ScreenShakeType::SkillDescription, Vector2::Zero(), this);
            _links.Feedback->Play(SoundEvent::ItemNoMoney);
        }
        return true;
    }
    // Has to stand before the plain smash below, which would otherwise catch each of these blows
    // and leave no gamble.
    if (_state == DropState::Dropped && smash && (_isTouched || _isAlone) && states.HasLivingDangerously())
        return Gamble(attackDirection);
    if (_state == DropState::Dropped && smash) {
        Smash(attackDirection);
        return false;
    }
    if (_state == DropState::Purchaseable && smash && _isTouched && states.HasBet()) {
        Bet();
        return false;
    }
    if (_state == DropState::Purchaseable && slash && _isTouched) Buy();
    return false;
}

// One roll decides: a failed one breaks the drop into coins, a won one turns it into its better
// form and knocks it away.
bool Drop::Gamble(Vector2 attackDirection) {
    GameSettings& settings = GameSettings::Instance();
    const bool upgrade = Randomizer::Instance().NextFloat() <= GameSettings::LivingDangerouslyChance;
    bool destroy = !upgrade;
    if (upgrade) {
        int32_t up = _type;
        if (IsItem()) {
            // Getting the same type back means there is no better form. The drop then breaks
            // although the roll was won, with the exceptions below.
            up = int32_t(settings.GetUpgradedVersion(DropItemType(_type)));
            // The computer and its logs have no better form and are only knocked.
            if (up == _type)
                destroy = _type != int32_t(DropItemType::ComputerLog) && _type != int32_t(DropItemType::Computer);
        } else {
            // Weapons share one numbering with items, shifted by WeaponDropIndex: if weapon 3
            // improves to weapon 5, the new type is WeaponDropIndex + 5.
            up = WeaponDropIndex + int32_t(settings.GetUpgradedVersion(Weapon()));
            if (up == _type) destroy = true;
        }
        // An answer that is no valid drop number changes nothing: the drop keeps its type and is
        // only knocked.
        if (up != _type && IsDropIndex(up)) {
            SetType(up);
            SpawnDrop(_position, attackDirection, 0);
        }
    }
    // Runs after SpawnDrop(), so the speed and loot delay that Smash() sets are the ones that
    // last.
    if (destroy) Destroy(attackDirection);
    else Smash(attackDirection);
    return true;
}

void Drop::Buy() {
    GameStates& states = GameStates::Instance();
    const int32_t price = Price();
    const bool money = _priceType == DropPriceType::Money;
    // A life price always leaves the player one life point.
    const int64_t funds = money ? int64_t(states.PlayerMoney()) + states.PlayerPendingMoney()
                                : int64_t(states.PlayerHP()) - 1;
    // Banked and pending money count together, so 40 and 15 pay a price of 55. With 4 life points
    // the funds are 3: a price of 3 is paid, a price of 4 refused.
    const bool affordable = funds >= price;
    // The gate is asked only once the price can be paid. Counting it as passed otherwise makes
    // Refuse() show the lack of funds when both conditions fail.
    const bool gate = affordable ? PassesModGate() : true;
    if (!affordable || !gate) {
        Refuse(gate);
        return;
    }
    // With 40 banked, 10 pending and a price of 25, pending becomes -15 and the banked sum is not
    // changed here.
    if (money) {
        // Pending money may go below zero: the cash-in takes the rest from the banked money.
        states.SetPlayerPendingMoney(states.PlayerPendingMoney() - price);
        _links.World->ApplyPendingCombo(false);
    } else {
        states.SetPlayerHP(states.PlayerHP() - price);
        _links.Feedback->Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                               ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
        _links.Feedback->Play(SoundEvent::PlayerGetHit);
        // Without a player Position() would be the zero vector and the hit would show there.
        if (_links.Player->Exists()) _links.World->HitFeedback(_links.Player->Position(), false);
        _links.Feedback->Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                               ScreenShakeType::LifeBar, Vector2::Zero(), this);
    }
    Acquire();
    _links.Feedback->Play(SoundEvent::ItemPurchase);
    // Asked after Acquire(), so the offer just bought is judged in its new state.
    if (_links.World->IsShopEmpty()) _links.World->UnlockAchievement(Achievement::QV_ACHIEVEMENT_9);
}

// `gatePassed` tells the two reasons apart: true means the funds fell short, false that the mod
// cannot be placed.
void Drop::Refuse(bool gatePassed) {
    // Replaces the Hit animation that Touch() may have started earlier in the same call, hence the
    // frames start over.
    _animationState = DropAnimationState::NoMoney;
    _weaponIdleSkip = 0;
    _currentBackgroundFrame = _currentIconFrame = 0;
    _currentFrameTime = 0;
    if (gatePassed) {
        const bool money = _priceType == DropPriceType::Money;
        if (money) _links.World->BlinkMoney();
        _links.Feedback->Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                               money ? ScreenShakeType::Money : ScreenShakeType::LifeBar, Vector2::Zero(), this);
    } else {
        for (int slot = 0; slot < 3; ++slot) _links.World->BumpWeaponMod(slot);
        _links.Feedback->Shake(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                               ScreenShakeType::SkillDescription, Vector2::Zero(), this);
    }
    _links.Feedback->Play(SoundEvent::ItemNoMoney);
}

// Swaps the offer for the next in a fixed ring of three, normally at a higher price.
void Drop::Bet() {
    GameSettings& settings = GameSettings::Instance();
    // Rolled on the first bet only; later bets walk through the same three offers.
    if (!_shopRotation) {
        int32_t r1, r2;
        if (IsItem()) {
            const auto item = DropItemType(_type);
            const DropItemType first = settings.GetShopItemReroll(item, DropItemType::Count, false);
            r1 = int32_t(first);
            r2 = int32_t(settings.GetShopItemReroll(item, first, true));
        } else {
            const DropWeaponType first = settings.GetShopWeaponReroll(Weapon(), DropWeaponType::Count, false);
            r1 = WeaponDropIndex + int32_t(first);
            r2 = WeaponDropIndex + int32_t(settings.GetShopWeaponReroll(Weapon(), first, true));
        }
        // A rule that answers no drop leaves the offer where it is.
        if (!IsDropIndex(r1)) r1 = _type;
        if (!IsDropIndex(r2)) r2 = _type;
        // The original offer is entry 0, so bets go 1, 2, 0 and the third brings it back.
        // ShopRotationLength has to match these three entries.
        _shopRotation = std::vector<int32_t>{_type, r1, r2};
        if (IsWeapon() && r1 >= WeaponDropIndex && r2 >= WeaponDropIndex) BuildModRotations(r1, r2);
    }
    // Each bet raises the price modifier by one up to the cap, unless the player has Rolling.
    if (!GameStates::Instance().HasRolling())
        _priceModifier = std::min(_priceModifier + 1, GameSettings::BetMaxModifier);
    _currentShopRotation = (_currentShopRotation + 1) % ShopRotationLength;
    SetType((*_shopRotation)[size_t(_currentShopRotation)]);
    // The mods turn in step with the weapon. All three slots need a rotation, as each optional is
    // dereferenced below.
    if (IsWeapon() && std::all_of(_weaponModShopRotations.begin(), _weaponModShopRotations.end(),
                                  [](const auto& r) { return r.has_value(); }))
        for (size_t slot = 0; slot < 3; ++slot)
            _weaponMods[slot] = (*_weaponModShopRotations[slot])[size_t(_currentShopRotation)];
    _currentIconFrame = 0;
    _currentTooltipFrame = 0;
    _currentToolTipFrameTime = 0;
    SpawnShop(0);
}

void Drop::Smash(Vector2 direction) {
    _speed = direction * 300.0f;
    _currentTimeBeforeLoot = _timeBeforeLoot;
    _hasPhysics = true;
    _links.Feedback->Play(SoundEvent::ItemBounce);
}

// The payout is based on the money price, even for a drop offered for life. It is cut to a whole
// number and is at least 1.
void Drop::Destroy(Vector2 direction) {
    _state = DropState::Acquired;
    _currentBackgroundFrame = _currentIconFrame = 0;
    _currentFrameTime = 0;
    const int32_t price = GameSettings::Instance().GetDropPrice(_type, DropPriceType::Money, 0);
    DropMoney(std::max(int(float(price) * GameSettings::LivingDangerouslyMoneyConversion), 1), direction);
    _links.World->ShouldCashIn();
    _links.Feedback->Shake(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                           ScreenShakeType::GameplayScene, direction, nullptr);
    _links.Feedback->Play(SoundEvent::ItemBreak);
}

// Largest coins first; a skill point is never reached by an amount of money.
void Drop::DropMoney(int money, Vector2 direction) {
    IMoneyPool& pool = *_links.Money;
    Randomizer& random = Randomizer::Instance();
    int type = IMoneyPool::CoinTypeCount - 1;
    int remaining = money;
    // Takes the largest coin that still fits: with values 1, 2 and 4, an amount of 7 gives 4, 2
    // and 1, and 9 gives 4, 4 and 1.
    while (type > 0 && remaining >= 1) {
        const int value = pool.MoneyValue(type);
        // A coin worth nothing is passed over too; it would never lower the remainder and the loop
        // would not end.
        if (remaining < value || value <= 0) {
            --type;
            continue;
        }
        pool.Add(type, _position, CoinDirection(direction, {1.0f, 0.0f}, random));
        remaining -= value;
    }
    const int empties = random.Next(4, 8);
    for (int i = 0; i < empties; ++i) pool.Add(0, _position, CoinDirection(direction, {0.75f, 0.0f}, random));
}

}  // namespace qv
