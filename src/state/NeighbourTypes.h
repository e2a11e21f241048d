// Types of the rooms, world, enemies and player subsystems that the game state reads. They live here until
// those subsystems exist; the values are fixed by the rest of the game and must not change when they move.
#pragma once

#include <cstdint>

namespace qv {

enum class RoomType : uint8_t {
    Normal = 0, Spawn, MiniBoss, Boss, PreBoss, Shop, Upgrade, Hub, Challenge, Secret, Sink, Count,
    ShopWeapon = 12, ShopCursed = 13, Empty = 255
};

enum class MapRoomState : int32_t { None = 0, Hidden, Visible, Visited };

enum class RoomDifficulty : int32_t { Normal = 0, Harder, Easier, All };

enum class ShopType : int32_t { Normal = 0, Weapon, Cursed };

enum class EnemySize : int32_t { Small = 0, Medium, Large, Count, Boss };

enum class HitSourceType : int32_t { None = 0, SmallEnemy, MediumEnemy, LargeEnemy, Boss, SpecialTile, JumpChallenge };

class IEnemy;

// Who or what dealt a hit to the player. Kind None with id -1 marks a run finished through an ending.
// Built through the constructor only: a source without an id is no source (a jump challenge has no id of its
// own), and no source has an id.
struct HitSource {
    HitSourceType Type = HitSourceType::None;
    int32_t ID = -1;
    IEnemy* Enemy = nullptr;

    constexpr HitSource() = default;
    constexpr HitSource(HitSourceType type, int32_t id, IEnemy* enemy) : Type(type), ID(id), Enemy(enemy) {
        if (ID < 0 && Type != HitSourceType::JumpChallenge) Type = HitSourceType::None;
        if (Type == HitSourceType::None) ID = -1;
    }
    // The same source dealt by another enemy, as a copy of an enemy carries it.
    constexpr HitSource Copy(IEnemy* enemy) const { return HitSource(Type, ID, enemy); }
};

// The weapon and item kinds are the drop tables' own; the game state only stores and compares them.
enum class DropWeaponType : int32_t;
enum class DropItemType : int32_t;

}  // namespace qv
