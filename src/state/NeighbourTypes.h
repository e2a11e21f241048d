// Types of the rooms, world, enemies and player subsystems that the game state reads. They live here until
// those subsystems exist; the values are fixed by the rest of the game and must not change when they move.
#pragma once

#include <cstdint>

#include "tuning/DropTypes.h"  // RoomType, ShopType, DropWeaponType, DropItemType

namespace qv {

enum class MapRoomState : int32_t { None = 0, Hidden, Visible, Visited };

enum class RoomDifficulty : int32_t { Normal = 0, Harder, Easier, All };

enum class EnemySize : int32_t { Small = 0, Medium, Large, Count, Boss };

enum class HitSourceType : int32_t { None = 0, SmallEnemy, MediumEnemy, LargeEnemy, Boss, SpecialTile, JumpChallenge };

class IEnemy;

// Who or what dealt a hit to the player. Kind None with id -1 marks a run finished through an ending.
struct HitSource {
    HitSourceType Type = HitSourceType::None;
    int32_t ID = -1;
    IEnemy* Enemy = nullptr;
};

}  // namespace qv
