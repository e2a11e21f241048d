/*
 * Answers the game state's questions about the running world by passing them to the attached world
 * manager. Nearly all of them first go through World(), which yields null until a manager is
 * attached and initialised, and each then falls back to a default such as null, false or the
 * normal shop. A snapshot request also rebuilds a grid of thin room adapters over the live level,
 * so the reader sees the rooms as they are at that moment. The adapters copy nothing, and so must
 * not outlive the rooms.
 */
#include "world/WorldStateLink.h"

#include <atomic>

#include "drops/Drop.h"
#include "rooms/Room.h"
#include "story/StoryLinks.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

class LevelSnapshotView::RoomView final : public ISnapshotRoom {
public:
    explicit RoomView(const qv::Room& room) : _room(room) {}
    int32_t Id() const override { return _room.Id(); }
    RoomType Type() const override { return _room.Type(); }
    ShopType GetShopType() const override { return _room.GetShopType(); }
    RoomDifficulty Difficulty() const override { return _room.Difficulty(); }
    bool IsRoomCleared() const override { return _room.IsRoomCleared(); }
    bool IsUpgradeIdle() const override { return _room.UpgradeState() == UpgradeTowerState::Idle; }
    bool HasActivableChest() const override { return _room.HasActivableChest(); }
    int32_t ComputerX() const override { return _room.ComputerX(); }
    int32_t ComputerY() const override { return _room.ComputerY(); }
    bool HasComputer() const override { return _room.HasComputer(); }
    int32_t StelaX() const override { return _room.StelaX(); }
    int32_t StelaY() const override { return _room.StelaY(); }
    // No value means the room has no drop list at all, which differs from a list with zero slots.
    std::optional<size_t> DropSlots() const override {
        if (!_room.HasDropList()) return std::nullopt;
        return _room.GetDrops().size();
    }
    // An index past the end and an empty slot both give no value, so a caller can walk the slots
    // without testing them first.
    std::optional<SnapshotDrop> Drop(size_t slot) const override {
        const DropList& drops = _room.GetDrops();
        if (slot >= drops.size() || !drops[slot]) return std::nullopt;
        const IDrop& drop = *drops[slot];
        SnapshotDrop s;
        s.Type = drop.Type();
        s.Position = drop.Position();
        s.IsAcquired = !drop.IsAlive();
        // Shop offers keep their rotation and mods; only the game's own drops carry them.
        if (const auto* real = dynamic_cast<const qv::Drop*>(&drop)) {
            // Any other kind of drop fails the cast and leaves these fields as SnapshotDrop
            // initialises them.
            s.CurrentShopRotation = real->CurrentShopRotation();
            s.PriceModifier = real->PriceModifier();
            s.WeaponMod1 = real->WeaponMod1();
            s.WeaponMod2 = real->WeaponMod2();
            s.WeaponMod3 = real->WeaponMod3();
            s.ShopRotation = real->ShopRotation();
            s.WeaponMod1ShopRotation = real->WeaponModShopRotation(0);
            s.WeaponMod2ShopRotation = real->WeaponModShopRotation(1);
            s.WeaponMod3ShopRotation = real->WeaponModShopRotation(2);
        }
        return s;
    }

private:
    const qv::Room& _room;
};

LevelSnapshotView::LevelSnapshotView(const WorldManager& world) : _world(world) {}
LevelSnapshotView::~LevelSnapshotView() = default;

// The old adapters go first, so a failed refresh leaves none pointing at rooms of an earlier
// level. Map and level must agree in size because one pair of coordinates indexes both.
bool LevelSnapshotView::Refresh() {
    _rooms.clear();
    const auto* level = _world.Level();
    const auto* map = _world.MapState();
    if (!level || !map || map->Width() != level->Width() || map->Height() != level->Height()) return false;
    // Every cell starts null and stays so where the level has no room. With a height of 4, room
    // (2, 1) lands at 2 * 4 + 1 = 9.
    _rooms.resize(size_t(level->Width()) * size_t(level->Height()));
    for (int x = 0; x < level->Width(); ++x)
        for (int y = 0; y < level->Height(); ++y)
            if (const qv::Room* room = level->At(x, y).get())
                _rooms[size_t(x) * size_t(level->Height()) + size_t(y)] = std::make_unique<RoomView>(*room);
    return true;
}

// Reads the level unchecked, so it may be called only after Refresh has returned true.
int LevelSnapshotView::Width() const { return _world.Level()->Width(); }
int LevelSnapshotView::Height() const { return _world.Level()->Height(); }

// Null stands both for coordinates outside the level and for a cell without a room.
const ISnapshotRoom* LevelSnapshotView::Room(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
    return _rooms[size_t(x) * size_t(Height()) + size_t(y)].get();
}

MapRoomState LevelSnapshotView::MapState(int x, int y) const { return _world.MapState()->At(x, y); }
Vector2 LevelSnapshotView::LastPlayerPosition() const { return _world.LastPlayerPosition(); }
int LevelSnapshotView::CurrentRoomX() const { return _world.CurrentRoomX(); }
int LevelSnapshotView::CurrentRoomY() const { return _world.CurrentRoomY(); }

namespace {

class WorldStateLink final : public IStateWorld {
public:
    // Null detaches: the queries return to their defaults and the view is destroyed, with any
    // pointer SnapshotLevel handed out.
    void Attach(WorldManager* world) {
        _world.store(world, std::memory_order_release);
        _view = world ? std::make_unique<LevelSnapshotView>(*world) : nullptr;
    }

    IStatePlayer* Player() override {
        WorldManager* w = World();
        // The cast gives null both for a missing player and for one that is not a LevelPlayer.
        auto* player = w ? dynamic_cast<LevelPlayer*>(w->Player()) : nullptr;
        return player ? &player->Model() : nullptr;
    }
    void InitShop() override {
        if (WorldManager* w = World()) w->InitShop();
    }
    ShopType CurrentSpecialShop() const override {
        const WorldManager* w = World();
        return w ? w->CurrentSpecialShop() : ShopType::Normal;
    }
    bool CurrentRoomHasComputer() const override {
        const WorldManager* w = World();
        const qv::Room* room = w ? w->Room() : nullptr;
        return room && room->HasComputer();
    }
    // Asks the tutorial directly, not through World(), so the answer does not depend on a
    // published level.
    bool TutorialCanDisplayWeapon() const override { return GameTutorialSeam().CanDisplayWeapon(); }
    // The link keeps ownership of the view. Each call refreshes it, which invalidates room
    // pointers taken from an earlier call.
    const ISnapshotLevel* SnapshotLevel() const override {
        return World() && _view && _view->Refresh() ? _view.get() : nullptr;
    }

private:
    // Only a published level is answered for: while a level load runs, its task replaces the player and the rooms
    // that a call from the game thread would read.
    WorldManager* World() const {
        // Pairs with the release store in Attach: a thread that sees the pointer also sees what
        // was written before it was stored.
        WorldManager* world = _world.load(std::memory_order_acquire);
        return world && world->IsInitialised() ? world : nullptr;
    }

    std::atomic<WorldManager*> _world{nullptr};
    std::unique_ptr<LevelSnapshotView> _view;
};

WorldStateLink& Link() {
    // Built on first use, so it is ready whichever of the two functions below is called first.
    static WorldStateLink link;
    return link;
}

}  // namespace

IStateWorld& GameStateWorld() { return Link(); }
void AttachStateWorld(WorldManager* world) { Link().Attach(world); }

}  // namespace qv
