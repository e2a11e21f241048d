// What a room's drops, shop, challenge chest and doors call of their neighbours: the
// drops themselves and the coins, the drop rules of the tuning table and the particle catalog (the world manager
// and the combat manager they also reach are the live room's seams, RoomEnemySeams.h). Each is a narrow seam
// named after the type it stands for; RoomDropServices::Game() plugs in the real drops, coins, tuning rules and
// particles. Tests bring recording doubles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "rooms/DoorTypes.h"
#include "rooms/RoomGrid.h"
#include "state/NeighbourTypes.h"
#include "state/WeaponModTypes.h"
#include "tuning/DropTypes.h"

namespace qv {

class Room;
class SpriteBatch;

enum class DropState : int32_t { NotDropped = 0, Dropped, NotPurchaseable, Purchaseable, Acquired };

// The first drop index of the weapon form: an item is its DropItemType, a weapon 52 + its DropWeaponType.
inline constexpr int32_t WeaponDropIndex = DropItemCount;

class IDrop;
using DropList = std::vector<std::unique_ptr<IDrop>>;  // index order; a slot may be empty

// One item or weapon of a room: what the attacks reach of it (IRoomDrop) and what the room itself drives.
class IDrop : public IRoomDrop {
public:
    virtual int32_t Type() const = 0;       // the drop index
    int32_t DropIndex() const override { return Type(); }
    virtual bool Droppable() const = 0;     // not yet launched into the room
    virtual void SpawnDrop(Vector2 position, Vector2 direction, float delayTime) = 0;
    virtual void SpawnShop(float delayTime) = 0;  // a shop offer shows after the delay, buyable from then on
    // A saved shop offer: the entries of one slot of the saved arrays.
    virtual void RestoreShopState(int32_t currentRotation, const std::optional<std::vector<int32_t>>& shopRotation,
                                  int32_t priceModifier, PlayerWeaponMod mod1, PlayerWeaponMod mod2,
                                  PlayerWeaponMod mod3, const std::optional<std::vector<PlayerWeaponMod>>& mod1Rotation,
                                  const std::optional<std::vector<PlayerWeaponMod>>& mod2Rotation,
                                  const std::optional<std::vector<PlayerWeaponMod>>& mod3Rotation) = 0;
    // `room` is the drop's own room: its collider grid, its doors and the level's tileset.
    virtual void Update(float gameTime, IRoomGrid& room, const DropList& otherDrops) = 0;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const = 0;
    virtual void DrawTooltip(SpriteBatch& spriteBatch, Vector2 scenePosition) const = 0;
};

class IDropFactory {
public:
    virtual ~IDropFactory() = default;
    // `type` is a drop index. May return null (no drop subsystem): the slot stays empty.
    virtual std::unique_ptr<IDrop> Create(int32_t type, Vector2 position, DropState state, DropPriceType priceType,
                                          bool challengeDrop) const = 0;
};

// The coins (the money manager's pool).
class IMoneyPool {
public:
    static constexpr int32_t CoinTypeCount = 5;  // type 0 is worth nothing and only shows

    virtual ~IMoneyPool() = default;
    virtual int32_t MoneyValue(int32_t coinType) const = 0;
    virtual void Add(int32_t coinType, Vector2 position, Vector2 direction) = 0;
};

// The tuning table's drop rules and chances. Chance draws succeed when the draw is <= the chance.
class IDropTuning {
public:
    virtual ~IDropTuning() = default;
    // `alreadyDropped` holds the drop index of every drop present (empty for none).
    virtual DropItemType GetItemDrop(RoomType roomType, DropItemFamily itemFamily,
                                     std::span<const int32_t> alreadyDropped, int32_t upgrades,
                                     DropItemType rerolled, DropItemType rerolled2) = 0;
    virtual DropWeaponType GetWeaponDrop(RoomType roomType, DropWeaponType alreadyDropped,
                                         DropWeaponType alreadyDropped2) = 0;
    virtual int32_t GetChallengeMoney() const = 0;  // the current tileset's reward, 0 without one
    virtual float RandomDropChance() const = 0;
    virtual float RandomDropWeaponChance() const = 0;
    virtual float LuckyCharmBonus() const = 0;  // factor on the random-drop chance
    virtual float SecretHealthChance() const = 0;
    virtual float SecretModCheck() const = 0;
    virtual float SecretUtilityCheck() const = 0;
};

// The particle catalog and the common pool as the doors' seal debris needs them: mirrored particles and the
// size of a model's first frame.
class IDoorParticles {
public:
    virtual ~IDoorParticles() = default;
    virtual void Add(int32_t modelId, Vector2 position, SpriteEffects effects) = 0;
    virtual Rectangle FirstFrame(int32_t modelId) const = 0;
    virtual Vector2 RotationCenter(int32_t modelId) const = 0;
};

// The player as the doors measure it: where it stands and its hitbox relative to that point.
class IExitPlayer {
public:
    virtual ~IExitPlayer() = default;
    virtual Vector2 Position() const = 0;
    virtual RectangleCollider Collider() const = 0;
};

struct RoomDropServices {
    IDropFactory* Drops = nullptr;
    IMoneyPool* Money = nullptr;
    IDropTuning* Tuning = nullptr;
    IDoorParticles* DoorParticles = nullptr;

    // The game's wiring: the game's drops, coins, tuning table and particles.
    static const RoomDropServices& Game();
};

}  // namespace qv
