// What a room hands out: battle loot, shop offers, the secret room's item, the help character's gifts, the
// challenge chest's prizes and coins, and a saved run's drops. Which item or weapon is the tuning table's choice;
// this file decides how many, in which slots, and in which order the random source is drawn (the game's one
// sequence depends on that order, so every draw is taken exactly where the rules take it).
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <string>

#include "app/AchievementHelper.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/Vector2Extensions.h"
#include "rooms/FixedPlaces.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/RunState.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int32_t ChestOpenParticle = 138;
constexpr float PrizeSpawnInterval = 0.15f;  // seconds between two prizes leaving the chest
// Used by EndChallenge when the reward is not above zero.
constexpr float NoRewardPayoutTime = 0.01f;
// Offers 0, 1 and 2 stand at X 128, 168 and 208.
constexpr int32_t ShopOfferX = 128, ShopOfferSpacing = 40;
constexpr int SinkMeterRise = 12;  // pixels from empty to full

// Y grows downwards, so tilesets 5 and 6 show the row higher than the others do.
int32_t ShopOfferY(int32_t tileset) {
    if (tileset == 5) return 102;
    if (tileset == 6) return 118;
    return 150;
}

// Added to the base height of 120 in GenerateSecret: tilesets 3 to 6 give 104, tileset 7 gives 112
// and the rest stay at 120.
int32_t SecretDropOffsetY(int32_t tileset) {
    if (tileset >= 3 && tileset <= 6) return -16;
    if (tileset == 7) return -8;
    return 0;
}

// Empty slots are skipped, so a list that is still being filled may be passed in. The result can
// therefore be shorter than the list, and its indices are not slot numbers.
std::vector<int32_t> TypesOf(const DropList& drops) {
    std::vector<int32_t> types;
    for (const auto& drop : drops)
        if (drop) types.push_back(drop->Type());
    return types;
}

// Why a saved drop list cannot be rebuilt, or empty: every parallel array has one entry per slot, and the
// entries are in range.
std::string RestoreProblem(const DropRunState& state) {
    // Items sets the reference length. RestoreDrops reads the other arrays with the same index, so
    // a shorter one would be read past its end.
    const size_t n = state.Items.size();
    const size_t lengths[] = {state.CurrentShopRotations.size(), state.Positions.size(), state.ShopRotations.size(),
                              state.PriceModifier.size(), state.WeaponMod1.size(), state.WeaponMod2.size(),
                              state.WeaponMod3.size(), state.WeaponMod1ShopRotation.size(),
                              state.WeaponMod2ShopRotation.size(), state.WeaponMod3ShopRotation.size()};
    for (size_t length : lengths)
        if (length != n) return "arrays of different lengths";
    // Infinity is turned down as well as NaN.
    for (const Vector2& p : state.Positions)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return "a position that is not a number";
    // The state's own check comes last; an empty string from it means the list can be rebuilt.
    return state.Problem();
}

}  // namespace

// Prefers the services plugged into this room and falls back to the game's. The fallback pointer
// is dereferenced directly, so RoomServices::Game() must have its DropSide set.
const RoomDropServices& Room::DropSide() const {
    return _services->DropSide ? *_services->DropSide : *RoomServices::Game().DropSide;
}

// ---- The list ----------------------------------------------------------------------------------------------

const DropList& Room::GetDrops() const {
    // A shared empty list stands in while the room has none, so callers can loop without testing
    // _drops.
    static const DropList none;
    return _drops ? *_drops : none;
}

// Replaces the whole list and destroys the drops it held. The views borrow raw pointers from that
// list, so they must be rebuilt at once; change the list through here and not by assigning _drops.
void Room::SetDrops(DropList drops) {
    _drops = std::move(drops);
    UpdateDropViews();
}

// Existing drops keep their slot indices and the new ones follow behind. Empty slots are carried
// over from both lists.
void Room::AppendDrops(DropList drops) {
    DropList all = _drops ? std::move(*_drops) : DropList{};
    for (auto& drop : drops) all.push_back(std::move(drop));
    SetDrops(std::move(all));
}

// Holding a list is not enough: a drop counts only once its own IsDropped() is true, so prizes
// still waiting to be launched do not make this true by themselves.
bool Room::HasDrops() const {
    for (const auto& drop : GetDrops())
        if (drop && drop->IsDropped()) return true;
    return _upgradeTowerState == UpgradeTowerState::Idle || _chestState == ChestState::Idle || HasComputer();
}

// One view is stored per slot, null for an empty one, so a view index equals a drop index. The
// list keeps ownership.
void Room::UpdateDropViews() {
    _dropViews.clear();
    for (const auto& drop : GetDrops()) _dropViews.push_back(drop.get());
}

// The zero position is a placeholder: SpawnDrop is given the real one when the item is launched.
// The result may be null, as the factory allows.
std::unique_ptr<IDrop> Room::Item(DropItemType type, bool challengeDrop) const {
    return DropSide().Drops->Create(int32_t(type), Vector2::Zero(), DropState::NotDropped, DropPriceType::Money,
                                    challengeDrop);
}

// Weapons follow the items in one index range, so weapon type 3 becomes drop index 55.
std::unique_ptr<IDrop> Room::Weapon(DropWeaponType type, bool challengeDrop) const {
    return DropSide().Drops->Create(WeaponDropIndex + int32_t(type), Vector2::Zero(), DropState::NotDropped,
                                    DropPriceType::Money, challengeDrop);
}

// The float is drawn only for a player who laid down arms.
bool Room::WeaponRoll() {
    // The order of the two tests matters: with the draw first, a float would leave the sequence
    // for everyone and shift all later draws.
    return GameStates::Instance().HasLaidDownArms() &&
           _services->Random->NextFloat() <= DropSide().Tuning->RandomDropWeaponChance();
}

// The player's current weapon goes to the rules as already dropped. Count fills the second place,
// where no other weapon is named.
DropWeaponType Room::RollWeapon(RoomType roomType) {
    return DropSide().Tuning->GetWeaponDrop(roomType, GameStates::Instance().PlayerWeapon(), DropWeaponType::Count);
}

// A null `exclude` gives the rules an empty list. Otherwise the types are collected at the moment
// of the call, so a caller that passes the list it is filling shows the rules what has been placed
// so far.
DropItemType Room::RollItem(RoomType roomType, DropItemFamily family, const DropList* exclude, int32_t upgrades) {
    std::vector<int32_t> present = exclude ? TypesOf(*exclude) : std::vector<int32_t>{};
    return DropSide().Tuning->GetItemDrop(roomType, family, present, upgrades, DropItemType::Count,
                                          DropItemType::Count);
}

// ---- Generators --------------------------------------------------------------------------------------------

void Room::GenerateRandomDrops() {
    const GameStates& states = GameStates::Instance();
    DropList drops;
    if (states.Tileset() == GameSettings::TutorialTileset) {
        // The tutorial gives back exactly the health the player lacks, up to three.
        const int missing = states.PlayerMaxHP() - states.PlayerHP();
        // At full health the room keeps whatever list it had.
        if (missing <= 0) return;
        // With a maximum of 6 and 1 health left, 5 are missing and the last branch gives Plus3HP.
        drops.push_back(Item(missing == 1 ? DropItemType::Plus1HP
                             : missing == 2 ? DropItemType::Plus2HP
                                            : DropItemType::Plus3HP));
        SetDrops(std::move(drops));
        return;
    }
    float chance = DropSide().Tuning->RandomDropChance();
    // The bonus scales the chance, not the draw: a chance of 0.2 with a factor of 1.5 would accept
    // draws up to 0.3.
    if (states.HasLuckyCharm()) chance *= DropSide().Tuning->LuckyCharmBonus();
    // A failed draw ends here, leaving the list untouched and taking no further numbers for a
    // weapon or item.
    if (!(_services->Random->NextFloat() <= chance)) return;
    if (WeaponRoll()) drops.push_back(Weapon(RollWeapon(RoomType::Normal)));
    else drops.push_back(Item(RollItem(RoomType::Normal, DropItemFamily::Random, nullptr)));
    SetDrops(std::move(drops));
}

void Room::GenerateBonusDrops() {
    // Slot 0 is written without a check below, so the lower bound must stay at 1 or more.
    const int32_t n = _services->Random->Next(2, 4);
    DropList drops(static_cast<size_t>(n));
    if (WeaponRoll()) drops[0] = Weapon(RollWeapon(RoomType::Normal));
    else drops[0] = Item(RollItem(RoomType::Normal, DropItemFamily::Health, nullptr));
    // Each roll sees slots 0 to i - 1 through `drops`, so the utility items are drawn one after
    // the other and cannot be rolled as a batch.
    for (int32_t i = 1; i < n; ++i) drops[size_t(i)] = Item(RollItem(RoomType::Boss, DropItemFamily::Utility, &drops));
    SetDrops(std::move(drops));
}

void Room::GenerateMiniBossDrops() {
    DropList drops(2);
    if (WeaponRoll()) drops[0] = Weapon(RollWeapon(RoomType::MiniBoss));
    else drops[0] = Item(RollItem(RoomType::MiniBoss, DropItemFamily::Random, nullptr));
    // This reload is certain and takes no roll. The roll for slot 0 got a null list, so unlike in
    // GenerateBossDrops the rules are not told about the reload.
    drops[1] = Item(DropItemType::FullReload);
    SetDrops(std::move(drops));
}

void Room::GenerateBossDrops() {
    // The last world's boss rooms end the game instead; only the greed boss leaves loot there.
    if (_textureId == GameSettings::WarpTilesetBis && _roomId != GameSettings::GreedBossRoomId) return;
    const GameStates& states = GameStates::Instance();
    // Serves both as a flag and as a number: it raises the lower bound of the loot draw by one and
    // adds one slot for a health item.
    const int32_t turbo = states.HasTurboLoot() ? 1 : 0;
    const int32_t n = _services->Random->Next(turbo + 1, 4);
    const bool fury = states.HasSuperFury() && !states.IsPlayerSpecialFull();
    // One slot for the full reload is there in any case; the second is for the special's reload.
    const int32_t extra = fury ? 2 : 1;
    // The reloads are in place before the loot is drawn, so the loot never repeats them.
    DropList drops(static_cast<size_t>(n + turbo + extra));
    // Loot fills slots 0 to n - 1, the turbo health item slot n, and the reloads come last. With n
    // = 3, turbo and fury there are 6 slots: loot in 0 to 2, health in 3, reloads in 4 and 5.
    drops[size_t(n + turbo)] = Item(DropItemType::FullReload);
    if (fury) drops[size_t(n + turbo + 1)] = Item(DropItemType::SuperInstantReload);
    bool weaponPlaced = false;
    for (int32_t i = 0; i < n; ++i) {
        // The flag is tested first, so a boss leaves at most one weapon, and once it is placed no
        // further weapon floats are drawn.
        if (!weaponPlaced && WeaponRoll()) {
            drops[size_t(i)] = Weapon(RollWeapon(RoomType::Boss));
            weaponPlaced = true;
        } else {
            drops[size_t(i)] = Item(RollItem(RoomType::Boss, DropItemFamily::Random, &drops));
        }
    }
    // Rolled after the loop, so the rules see all the loot as well as the reloads.
    if (turbo) drops[size_t(n)] = Item(RollItem(RoomType::Boss, DropItemFamily::Health, &drops));
    SetDrops(std::move(drops));
}

void Room::GenerateChallengeDrops() {
    // Marks the drops as challenge prizes. They are only created here; EndChallenge launches them
    // from the chest.
    constexpr bool prize = true;
    DropList drops(6);
    drops[0] = Item(RollItem(RoomType::Normal, DropItemFamily::Health, nullptr), prize);
    drops[1] = Item(DropItemType::FullReload, prize);
    // Only slot 2 can hold a weapon. The weapon is rolled by the rules of a normal room, its
    // replacement item by those of a boss room.
    if (WeaponRoll()) drops[2] = Weapon(RollWeapon(RoomType::Normal), prize);
    else drops[2] = Item(RollItem(RoomType::Boss, DropItemFamily::Utility, &drops), prize);
    // Slots are filled in ascending order, and each roll is told of the prizes before it.
    for (size_t i = 3; i < 6; ++i) drops[i] = Item(RollItem(RoomType::Boss, DropItemFamily::Utility, &drops), prize);
    SetDrops(std::move(drops));
}

// The slot must already exist, and its index also sets the place: index 2 stands at 128 + 2 * 40 =
// 208. The offer starts out not purchaseable, so filling the shop does not yet open it for sale.
void Room::PlaceShopOffer(DropList& offers, int32_t index, int32_t type, DropPriceType price) const {
    const Vector2 position(float(ShopOfferX + ShopOfferSpacing * index),
                           float(ShopOfferY(GameStates::Instance().Tileset())));
    offers[size_t(index)] = DropSide().Drops->Create(type, position, DropState::NotPurchaseable, price, false);
}

void Room::GenerateShop() {
    DropList offers(3);
    const auto item = [](DropItemType t) { return int32_t(t); };
    const auto weapon = [](DropWeaponType t) { return WeaponDropIndex + int32_t(t); };
    switch (_shopType) {
        case ShopType::Normal: {
            // Exactly one of the two items comes upgraded.
            const bool upgradeHealth = _services->Random->NextBool();
            // The bool is drawn before both rolls. If it is true, health is asked for with 1
            // upgrade and utility with 0; if false, the other way round.
            PlaceShopOffer(offers, 0, item(RollItem(RoomType::Shop, DropItemFamily::Health, nullptr,
                                                    upgradeHealth ? 1 : 0)),
                           DropPriceType::Money);
            PlaceShopOffer(offers, 1, item(RollItem(RoomType::Shop, DropItemFamily::Utility, nullptr,
                                                    upgradeHealth ? 0 : 1)),
                           DropPriceType::Money);
            PlaceShopOffer(offers, 2, weapon(RollWeapon(RoomType::Shop)), DropPriceType::Money);
            break;
        }
        // Mods take slots 0 and 1. The roll is finished before its slot is written, so the first
        // roll sees an empty list and the second sees the first mod.
        case ShopType::Weapon:
            for (int32_t i = 0; i < 2; ++i)
                PlaceShopOffer(offers, i, item(RollItem(RoomType::Shop, DropItemFamily::Mod, &offers)),
                               DropPriceType::Money);
            PlaceShopOffer(offers, 2, weapon(RollWeapon(RoomType::Shop)), DropPriceType::Money);
            break;
        case ShopType::Cursed: {
            // Four kinds, one removed by the draw; the other three fill the row in this order. Paid in health.
            enum Kind { Health, Mod, Utility, WeaponKind };
            // A draw of 1 removes Mod, so health, utility and the weapon land in slots 0, 1 and 2.
            // The enum values must stay 0 to 3 for the draw to match them.
            const int32_t removed = _services->Random->Next(4);
            // Counted apart from `kind`, so the removed kind leaves no gap in the row.
            int32_t offer = 0;
            for (int32_t kind = Health; kind <= WeaponKind; ++kind) {
                if (kind == removed) continue;
                int32_t type;
                if (kind == WeaponKind) {
                    type = weapon(RollWeapon(RoomType::ShopCursed));
                } else {
                    const DropItemFamily family = kind == Health ? DropItemFamily::Health
                                                  : kind == Mod  ? DropItemFamily::Mod
                                                                 : DropItemFamily::Utility;
                    // Items in this shop are always asked for with 1 upgrade, and the rules see
                    // the offers already placed.
                    type = item(RollItem(RoomType::ShopCursed, family, &offers, 1));
                }
                PlaceShopOffer(offers, offer++, type, DropPriceType::HP);
            }
            break;
        }
    }
    SetDrops(std::move(offers));
}

// Picks one item or weapon through a chain of separate draws, so each chance applies only to what
// the earlier tests left over. With all three at 0.5, health would come up in 1/2 of cases, a mod
// in 1/4, and utility and a weapon in 1/8 each.
void Room::GenerateSecret(bool speedrun) {
    const GameStates& states = GameStates::Instance();
    const IDropTuning& tuning = *DropSide().Tuning;
    Randomizer& random = *_services->Random;
    // The only slot stays empty until the type is known, so the rolls below pass an empty
    // exclusion list.
    DropList drops(1);
    int32_t type;
    // Each test draws only when the one before failed.
    if (random.NextFloat() <= tuning.SecretHealthChance())
        type = int32_t(RollItem(RoomType::Secret, DropItemFamily::Health, &drops, 1));
    else if (random.NextFloat() <= tuning.SecretModCheck())
        type = int32_t(RollItem(RoomType::Secret, DropItemFamily::Mod, &drops, 1));
    else if (random.NextFloat() <= tuning.SecretUtilityCheck())
        type = int32_t(RollItem(RoomType::Secret, DropItemFamily::Utility, &drops, 1));
    else
        type = WeaponDropIndex + int32_t(RollWeapon(RoomType::Secret));
    const Vector2 position(168.0f, float(120 + SecretDropOffsetY(states.Tileset())));
    // With `speedrun` the item still has to be launched; without it, the item already lies at this
    // position.
    drops[0] = DropSide().Drops->Create(type, position, speedrun ? DropState::NotDropped : DropState::Dropped,
                                        DropPriceType::Money, false);
    SetDrops(std::move(drops));
}

// Only tileset 0 has the fixed set of gifts. Elsewhere one secret roll replaces it, and passing
// true leaves that item undropped, just as Item() and Weapon() leave the fixed gifts.
void Room::GenerateHelpDrops() {
    if (GameStates::Instance().Tileset() != 0) {
        GenerateSecret(true);
        return;
    }
    DropList drops;
    for (DropItemType t : {DropItemType::Max2HP, DropItemType::PlusBpSwordDamage, DropItemType::PlusBpDroneDamage,
                           DropItemType::PlusBpStunDamage})
        drops.push_back(Item(t));
    drops.push_back(Weapon(DropWeaponType::MachineGun));
    SetDrops(std::move(drops));
}

// Replaces the list instead of adding to it, so drops already in the room would be lost.
void Room::GenerateHPAssistDrops() {
    DropList drops;
    drops.push_back(Item(DropItemType::Plus1HP));
    SetDrops(std::move(drops));
}

// Rebuilds the list slot by slot from the saved arrays. A null or empty state changes nothing.
void Room::RestoreDrops(const DropRunState* state) {
    if (!state || state->Items.empty()) return;
    if (std::string problem = RestoreProblem(*state); !problem.empty()) {
        // It is all or nothing: a single bad entry discards the whole saved list, and the room
        // keeps the drops it had.
        std::cerr << "Room " << _roomId << " of tileset " << _textureId
                  << ": the saved drops were left out (" << problem << ").\n";
        return;
    }
    const bool shop = _type == RoomType::Shop;
    // Restored drops skip the launch: loot is already on the floor, and shop offers can be bought
    // without waiting for SpawnShop.
    const DropState dropState = shop ? DropState::Purchaseable : DropState::Dropped;
    // The price type is worked out from the room and shop type, so it must agree with what
    // GenerateShop chooses for the same shop.
    const DropPriceType price = shop && _shopType == ShopType::Cursed ? DropPriceType::HP : DropPriceType::Money;
    // Sized in advance, so slot i of the save is slot i of the room even when earlier slots are
    // holes.
    DropList drops(state->Items.size());
    for (size_t i = 0; i < drops.size(); ++i) {
        if (state->Items[i] < 0) continue;  // taken before the save: the slot stays a hole
        drops[i] = DropSide().Drops->Create(state->Items[i], state->Positions[i], dropState, price,
                                            _type == RoomType::Challenge);
        // The factory may return null, so the drop is tested before its shop data is handed over.
        if (shop && drops[i])
            drops[i]->RestoreShopState(state->CurrentShopRotations[i], state->ShopRotations[i],
                                       state->PriceModifier[i], state->WeaponMod1[i], state->WeaponMod2[i],
                                       state->WeaponMod3[i], state->WeaponMod1ShopRotation[i],
                                       state->WeaponMod2ShopRotation[i], state->WeaponMod3ShopRotation[i]);
    }
    SetDrops(std::move(drops));
}

// ---- The small altar ---------------------------------------------------------------------------------------

void Room::SpawnMiniUpgrade() {
    // While the tower state is Idle, HasDrops() reports true even if the room has no drop list.
    _upgradeTowerState = _upgradeBloodState = UpgradeTowerState::Idle;
    FixedPlaces::WriteSmallAltar(_collisions);
}

// ---- The challenge chest -----------------------------------------------------------------------------------

Vector2 Room::ChestCenter() const {
    // Prizes, coins and the opening particle all start from this point, 24 pixels right of and 16
    // below the corner of the chest's tile.
    return {float(_chestX) * TileSize + 24, float(_chestY) * TileSize + 16};  // in floats: any tile is a place
}

// The pool sets up this room and the doors are closed before the battle is started; the particle,
// the shake and the sound follow. Frame and time are reset with the state, so the new animation
// does not continue from the old one.
void Room::StartChallenge() {
    _chestState = ChestState::Activating;
    _currentChestFrame = 0;
    _currentChestFrameTime = 0;
    Live().ActivePool->InitRoom(*this, false);
    CloseDoors(DoorType::None, true);
    Live().World->StartBattle();
    _services->CommonParticles->Add(ChestOpenParticle, ChestCenter(), 0.0f);
    ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                         ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
    _services->Sound->Play(SoundEvent::ChallengeAccept);
}

// Launches the prizes already in the list and sets up the coin payout. It creates no prizes
// itself, so GenerateChallengeDrops has to have filled the list, or the chest gives only coins.
void Room::EndChallenge() {
    _chestState = ChestState::Opening;
    _currentChestFrame = 0;
    _currentChestFrameTime = 0;
    // The prizes fan out within 45 degrees of straight up, one after the other.
    const DropList& drops = GetDrops();
    for (size_t i = 0; i < drops.size(); ++i) {
        // Empty slots and drops already launched take no angle from the random source.
        if (!drops[i] || !drops[i]->Droppable()) continue;
        // A draw of 0 gives -45 degrees, 0.25 gives -22.5 and 0.5 gives straight up.
        const float angle = _services->Random->NextFloat() * std::numbers::pi_v<float> / 2.0f -
                            std::numbers::pi_v<float> / 4.0f;
        // The delay follows the slot index, not the number launched: slot 2 leaves after 0.3
        // seconds even if slot 1 was skipped.
        drops[i]->SpawnDrop(ChestCenter(), Vector2Extensions::Rotate({0.0f, -1.0f}, angle),
                            float(i) * PrizeSpawnInterval);
    }
    // The coins leave during the prizes' show; a chest without a reward closes its payout at once.
    _challengeMoneyToDrop = DropSide().Tuning->GetChallengeMoney();
    _currentChallengeMoneyTime = 0;
    // All slots count, empty ones included: six slots and a reward give 6 * 0.15 = 0.9 seconds.
    _currentTotalChallengeMoneyTime =
        _challengeMoneyToDrop > 0 ? float(drops.size()) * PrizeSpawnInterval : NoRewardPayoutTime;
    ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                         ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
    _services->Sound->Play(SoundEvent::ChallengeComplete);
    AchievementHelper::Instance().UnlockAchievement(Achievement::QV_ACHIEVEMENT_28);
}

// Greedy, largest coin first, but a coin is only paid when both the amount asked and the reward left can
// cover it: the chest never pays more than it owes.
void Room::DropMoney(int32_t moneyAmount) {
    IMoneyPool& money = *DropSide().Money;
    Randomizer& random = *_services->Random;
    const Vector2 center = ChestCenter();
    const float turn = 2.0f * std::numbers::pi_v<float>;
    // An amount below 1 asks for everything still owed.
    int32_t amount = moneyAmount < 1 ? _challengeMoneyToDrop : moneyAmount;
    // Starts at type 4 and only steps down, because the amounts only shrink and a coin that is too
    // large never fits again. Type 0 ends the loop.
    int32_t type = IMoneyPool::CoinTypeCount - 1;
    while (amount >= 1 && _challengeMoneyToDrop > 0 && type > 0) {
        const int32_t value = money.MoneyValue(type);
        // Paying a coin worth nothing would lower neither amount, and the loop would not end.
        if (value <= 0) break;  // no coin below this one is worth anything either
        // Suppose two coins are worth 10 and 5, with 12 asked and 7 left. The smaller number is 7,
        // so the 10 is passed over and the 5 is paid, leaving 7 asked and 2 owed. What is too
        // small for any coin stays in _challengeMoneyToDrop.
        if (std::min(amount, _challengeMoneyToDrop) < value) {
            --type;
            continue;
        }
        money.Add(type, center, Vector2Extensions::Rotate({1.0f, 0.0f}, random.NextFloat() * turn));
        amount -= value;
        _challengeMoneyToDrop -= value;
    }
    // These coins come on top of the payment, even when nothing could be paid, and leave the
    // reward owed unchanged. Their directions are drawn after those of the paid coins.
    const int32_t show = random.Next(2, 4);
    for (int32_t i = 0; i < show; ++i)
        money.Add(0, center, Vector2Extensions::Rotate({0.75f, 0.0f}, random.NextFloat() * turn));
}

// ---- The blood sink ----------------------------------------------------------------------------------------

bool Room::IsSinkFull(int32_t currentValue, int32_t requirement) {
    // A requirement of zero or less counts as met, whatever the current value.
    return requirement <= 0 || currentValue >= requirement;
}

int Room::SinkMeterLevel(int32_t currentValue, int32_t requirement) {
    // Avoids dividing by zero and agrees with IsSinkFull, which calls such a sink full.
    if (requirement <= 0) return SinkMeterRise;
    const float fill = std::clamp(float(currentValue) / float(requirement), 0.0f, 1.0f);
    // The fraction is cut off, not rounded: 5 of 10 gives 6 pixels, and 9 of 10 gives 10.8, shown
    // as 10. The clamp keeps negative values at 0 and overfilled ones at 12.
    return int(fill * float(SinkMeterRise));
}

}  // namespace qv
