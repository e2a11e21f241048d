// What the drop, price, level and offer rules read from the rest of the game, as two narrow seams: the run's
// state (game state, world manager, preferences) and the random source. The game wires adapters over its
// singletons; tests script both.
#pragma once

#include <cstdint>

#include "state/ProgressTypes.h"
#include "state/UpgradeTypes.h"
#include "tuning/DropTypes.h"

namespace qv {

class TuningRunView {
public:
    virtual ~TuningRunView() = default;

    // Game state: the run
    virtual int32_t Tileset() const = 0;
    virtual bool IsPostGame() const = 0;
    virtual PostGameOptionType PostGameHP() const = 0;
    virtual PostGameOptionType PostGameMoney() const = 0;
    virtual PostGameOptionType PostGameDifficulty() const = 0;
    virtual PostGameOptionType PostGameRooms() const = 0;
    virtual bool ShouldSpawnEasyRooms() const = 0;
    virtual int32_t WorldDifficulty(int32_t world) const = 0;  // world 1 to 5, kept in -4..1

    // Game state: the player's run values
    virtual PlayerWeaponMod PlayerWeaponMod1() const = 0;
    virtual PlayerWeaponMod PlayerWeaponMod2() const = 0;
    virtual PlayerWeaponMod PlayerWeaponMod3() const = 0;
    virtual bool IsPlayerSpecialFull() const = 0;
    virtual bool HasReadWeaponMod(PlayerWeaponMod mod) const = 0;
    virtual int32_t PlayerHP() const = 0;
    virtual int32_t PlayerMaxHP() const = 0;
    virtual int32_t CursedUpgradeTileset() const = 0;

    // Game state: upgrades and skills
    virtual UpgradeType Upgrades() const = 0;
    virtual UpgradeType PersistantBlessing() const = 0;  // one upgrade, or None
    virtual bool HasCombo() const = 0;
    virtual bool HasSuperFury() const = 0;
    virtual bool HasQualityLooter() const = 0;
    virtual bool HasMercifulShop() const = 0;
    virtual bool HasAccursed() const = 0;
    virtual bool HasDyingHard() const = 0;
    virtual bool HasLethalClub() const = 0;
    virtual bool HasBet() const = 0;
    virtual bool HasSmashDash() const = 0;
    virtual bool HasGenerousAltar() const = 0;

    // Game state: progress records
    virtual bool HasAcquiredCucumber() const = 0;
    virtual float ShopDiscount() const = 0;
    virtual bool HasBeatFirstBoss() const = 0;
    virtual bool HasBeatSecondBoss() const = 0;
    virtual bool HasBeatThirdBoss() const = 0;
    virtual bool HasBeatFourthBoss() const = 0;
    virtual LogEntry Logs() const = 0;  // the logs found

    // Preferences
    virtual bool AdaptiveDifficulty() const = 0;

    // World manager (a room or player may not exist yet)
    virtual bool HasRoom() const = 0;
    virtual ShopType RoomShopType() const = 0;
    virtual bool HasPlayer() const = 0;
    virtual int32_t PlayerWeaponId() const = 0;
    virtual float Revealed() const = 0;  // share of the level's rooms shown on the map
};

class TuningRandom {
public:
    virtual ~TuningRandom() = default;
    virtual float NextFloat() = 0;                           // [0, 1]
    virtual bool NextBool() = 0;                             // NextFloat() <= 0.5
    virtual int32_t Next(int32_t maxValue) = 0;              // [0, maxValue), 0 when maxValue is 0
    virtual int32_t Next(int32_t minValue, int32_t maxValue) = 0;  // [minValue, maxValue)
};

}  // namespace qv
