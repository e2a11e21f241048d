// The live level as the run snapshot reads it when a cleared room is left. The world manager provides it;
// until it does, the world link answers no level and a capture holds no grids (never resumable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"
#include "state/WeaponModTypes.h"

namespace qv {

// A drop lying in a room or offered in a shop; Type is its drop index (52 and above a weapon).
struct SnapshotDrop {
    int32_t Type = 0;
    Vector2 Position;
    bool IsAcquired = false;
    int32_t CurrentShopRotation = 0, PriceModifier = 0;
    PlayerWeaponMod WeaponMod1 = PlayerWeaponMod::None, WeaponMod2 = PlayerWeaponMod::None,
                    WeaponMod3 = PlayerWeaponMod::None;
    std::optional<std::vector<int32_t>> ShopRotation;
    std::optional<std::vector<PlayerWeaponMod>> WeaponMod1ShopRotation, WeaponMod2ShopRotation, WeaponMod3ShopRotation;
};

class ISnapshotRoom {
public:
    virtual ~ISnapshotRoom() = default;
    virtual int32_t Id() const = 0;                    // catalog id within the tileset
    virtual RoomType Type() const = 0;
    virtual ShopType GetShopType() const = 0;
    virtual RoomDifficulty Difficulty() const = 0;
    virtual bool IsRoomCleared() const = 0;
    virtual bool IsUpgradeIdle() const = 0;            // the altar has not been used
    virtual bool HasActivableChest() const = 0;
    virtual int32_t ComputerX() const = 0;             // 8-pixel cells; negative: no computer
    virtual int32_t ComputerY() const = 0;
    virtual bool HasComputer() const = 0;              // the computer still works
    virtual int32_t StelaX() const = 0;                // 8-pixel cells; negative: no stela
    virtual int32_t StelaY() const = 0;
    virtual std::optional<size_t> DropSlots() const = 0;          // none: the room has no drop array
    virtual std::optional<SnapshotDrop> Drop(size_t slot) const = 0;  // none: an empty slot
};

class ISnapshotLevel {
public:
    virtual ~ISnapshotLevel() = default;
    virtual int Width() const = 0;   // rooms across
    virtual int Height() const = 0;  // rooms down
    virtual const ISnapshotRoom* Room(int x, int y) const = 0;  // null for a cell without a room
    virtual MapRoomState MapState(int x, int y) const = 0;
    virtual Vector2 LastPlayerPosition() const = 0;  // last spot on the ground outside the room's doors
    virtual int CurrentRoomX() const = 0;
    virtual int CurrentRoomY() const = 0;
};

}  // namespace qv
