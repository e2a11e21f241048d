// Recording doubles for what a room's drops, challenge and doors reach that is not built yet (drops, coins, the
// particle catalog), a scripted tuning table, and a scope that puts the shared game state into the run a test
// needs and back. RoomTestServices.h wires them.
#pragma once

#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "rooms/Room.h"
#include "rooms/RoomDropSeams.h"
#include "state/GameStates.h"
#include "RoomFixtures.h"

namespace qv::test {

struct DropSpawn {
    Vector2 Position, Direction;
    float Delay;
};

struct ShopRestore {
    int32_t CurrentRotation;
    std::optional<std::vector<int32_t>> Rotation;
    int32_t PriceModifier;
    PlayerWeaponMod Mod1, Mod2, Mod3;
    bool HasModRotations;
};

class RecordingDrop final : public IDrop {
public:
    RecordingDrop(int32_t type, Vector2 position, DropState state, DropPriceType price, bool challenge)
        : TypeIndex(type), At(position), State(state), Price(price), Challenge(challenge) {}

    int32_t Type() const override { return TypeIndex; }
    bool Droppable() const override { return State == DropState::NotDropped && Spawns.empty(); }
    void SpawnDrop(Vector2 position, Vector2 direction, float delayTime) override {
        Spawns.push_back({position, direction, delayTime});
    }
    void SpawnShop(float delayTime) override { ShopDelays.push_back(delayTime); }
    void RestoreShopState(int32_t currentRotation, const std::optional<std::vector<int32_t>>& shopRotation,
                          int32_t priceModifier, PlayerWeaponMod mod1, PlayerWeaponMod mod2, PlayerWeaponMod mod3,
                          const std::optional<std::vector<PlayerWeaponMod>>& r1,
                          const std::optional<std::vector<PlayerWeaponMod>>& r2,
                          const std::optional<std::vector<PlayerWeaponMod>>& r3) override {
        Restored = ShopRestore{currentRotation, shopRotation, priceModifier, mod1, mod2, mod3, r1 && r2 && r3};
    }
    void Update(float, IRoomGrid&, const DropList& otherDrops) override {
        ++Updates;
        UpdatedWith = &otherDrops;
    }
    void Draw(SpriteBatch&, Vector2) const override {
        if (Drawn) Drawn->push_back(TypeIndex);
    }
    void DrawTooltip(SpriteBatch&, Vector2) const override {
        if (Tooltips) Tooltips->push_back(TypeIndex);
    }

    bool IsAlive() const override { return Alive; }
    bool IsDropped() const override { return State == DropState::Dropped; }
    bool IsTouchByPlayer() const override { return TouchedByPlayer; }
    bool IsPurchaseable(const IRoomGrid&) const override { return State == DropState::Purchaseable; }
    Vector2 Position() const override { return At; }
    bool Touch(Vector2 direction, CollisionAttackType type) override {
        Touches.push_back({direction, type});
        return true;
    }
    void SetTouchByPlayer(bool) override {}
    void SetIsAlone(bool) override {}

    int32_t TypeIndex;
    Vector2 At;
    DropState State;
    DropPriceType Price;
    bool Challenge;
    bool Alive = true;
    bool TouchedByPlayer = false;
    int Updates = 0;
    const DropList* UpdatedWith = nullptr;
    std::vector<int32_t>* Drawn = nullptr;  // shared logs of the types drawn, in drawing order
    std::vector<int32_t>* Tooltips = nullptr;
    std::vector<DropSpawn> Spawns;
    std::vector<float> ShopDelays;
    std::optional<ShopRestore> Restored;
    std::vector<std::pair<Vector2, CollisionAttackType>> Touches;
};

class RecordingDropFactory final : public IDropFactory {
public:
    std::unique_ptr<IDrop> Create(int32_t type, Vector2 position, DropState state, DropPriceType price,
                                  bool challengeDrop) const override {
        ++Created;
        return std::make_unique<RecordingDrop>(type, position, state, price, challengeDrop);
    }
    mutable int Created = 0;
};

inline const RecordingDrop& AsRecording(const std::unique_ptr<IDrop>& drop) {
    return static_cast<const RecordingDrop&>(*drop);
}

// One call of the item or weapon rule, as the tuning table was asked.
struct RuleCall {
    bool Weapon;
    RoomType Room;
    DropItemFamily Family;          // items only
    std::vector<int32_t> Excluded;  // items: the drops present; weapons: the two weapons excluded
    int32_t Upgrades;               // items only
};

// Answers the rules from queues (then a fixed default) and records every question. Chances default to the
// game's; a test sets 1 for "always" and -1 for "never" (a draw is in [0, 1]).
class ScriptedTuning final : public IDropTuning {
public:
    DropItemType GetItemDrop(RoomType roomType, DropItemFamily family, std::span<const int32_t> alreadyDropped,
                             int32_t upgrades, DropItemType, DropItemType) override {
        Calls.push_back({false, roomType, family, {alreadyDropped.begin(), alreadyDropped.end()}, upgrades});
        return Next(Items, DropItemType::Shield1);
    }
    DropWeaponType GetWeaponDrop(RoomType roomType, DropWeaponType a, DropWeaponType b) override {
        Calls.push_back({true, roomType, DropItemFamily::Random, {int32_t(a), int32_t(b)}, 0});
        return Next(Weapons, DropWeaponType::MiniNuke);
    }
    int32_t GetChallengeMoney() const override { return ChallengeMoney; }
    float RandomDropChance() const override { return DropChance; }
    float RandomDropWeaponChance() const override { return WeaponChance; }
    float LuckyCharmBonus() const override { return CharmBonus; }
    float SecretHealthChance() const override { return SecretHealth; }
    float SecretModCheck() const override { return SecretMod; }
    float SecretUtilityCheck() const override { return SecretUtility; }

    std::deque<DropItemType> Items;
    std::deque<DropWeaponType> Weapons;
    std::vector<RuleCall> Calls;
    int32_t ChallengeMoney = 0;
    float DropChance = 0.185f, WeaponChance = 0.1f, CharmBonus = 1.65f;
    float SecretHealth = 0.3f, SecretMod = 0.3f, SecretUtility = 0.6f;

private:
    template <class T>
    static T Next(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

struct CoinAdd {
    int32_t Type;
    Vector2 Position, Direction;
};

class RecordingMoney final : public IMoneyPool {
public:
    int32_t MoneyValue(int32_t type) const override {
        static constexpr int32_t values[CoinTypeCount] = {0, 1, 2, 4, std::numeric_limits<int32_t>::max()};
        return values[type];
    }
    void Add(int32_t type, Vector2 position, Vector2 direction) override { Coins.push_back({type, position, direction}); }
    std::vector<CoinAdd> Coins;
};

class RecordingDoorParticles final : public IDoorParticles {
public:
    void Add(int32_t model, Vector2 position, SpriteEffects effects) override { Added.push_back({model, position, effects}); }
    Rectangle FirstFrame(int32_t) const override { return {0, 0, 20, 12}; }
    Vector2 RotationCenter(int32_t) const override { return {4, 6}; }
    struct Particle {
        int32_t Model;
        Vector2 Position;
        SpriteEffects Effects;
    };
    std::vector<Particle> Added;
};

// Puts the shared game state into a plain run of `tileset` (full health, no upgrades or skills, an empty special
// gauge) and leaves it that way, in tileset 0, when the test ends.
class ScopedRun {
public:
    explicit ScopedRun(int tileset = 0) {
        Plain();
        SetTileset(tileset);
    }
    ~ScopedRun() {
        Plain();
        SetTileset(0);
    }
    ScopedRun(const ScopedRun&) = delete;
    ScopedRun& operator=(const ScopedRun&) = delete;

    static GameStates& States() { return GameStates::Instance(); }
    static void SetTileset(int tileset) {
        // The run's path through the hub: the level after the hub is the starting tileset.
        const int saved = GameStates::DebugStartingTileset;
        GameStates::DebugStartingTileset = tileset;
        States().ToNextLevel(true);
        States().ToNextLevel(false);
        GameStates::DebugStartingTileset = saved;
    }
    static void GiveUpgrade(UpgradeType upgrade) { States().GiveUpgrade(upgrade, nullptr, nullptr, nullptr, false); }

private:
    static void Plain() {
        GameStates& s = States();
        s.WipeSave();  // what the save holds too: a mod read by an earlier test would be known to this one
        s.ResetUpgrades();
        s.RemoveSkill(SkillType(~uint32_t(0)));  // every skill: a test that gives one must not hand it to the next
        s.SetPlayerSpecialProgress(0);
        s.SetPlayerHP(s.PlayerMaxHP());
    }
};

// A record of `type` with no tiles, walls, doors or spawns.
inline RoomRecord PlainRoomRecord(RoomType type, int32_t textureId = 0) {
    RoomRecord record;
    record.TextureId = textureId;
    record.Type = type;
    record.Tiles.fill(-1);
    record.Collisions.fill(ColliderType::Empty);
    return record;
}

// The live room the record describes, loaded the way the catalog loads it.
inline std::unique_ptr<Room> MakeRoom(const RoomServices& services, const RoomRecord& record, int32_t id = 0) {
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    auto room = std::make_unique<Room>(record.TextureId, 0, ColliderType::Empty, services);
    BinaryReader reader(writer.Bytes(), "room fixture");
    room->Load(reader, id);
    return room;
}

inline std::unique_ptr<Room> MakeRoom(const RoomServices& services, RoomType type, int32_t textureId = 0,
                                      int32_t id = 0) {
    return MakeRoom(services, PlainRoomRecord(type, textureId), id);
}

}  // namespace qv::test
