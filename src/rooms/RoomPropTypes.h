// The states and kinds of a room's fixtures: characters, the upgrade altar, the chest and the boss portal.
#pragma once

#include <cstdint>

namespace qv {

// Count sizes the picture tables; None (after Count) means the room shows no character.
enum class NPCType : int32_t { Merchant = 0, Hub, Help, Merchant2, Merchant3, Count, None };
enum class NPCPartType : int32_t { NPC = 0, Drone, Sleeping, Count };

// None means the room has no altar.
enum class UpgradeTowerState : int32_t { Idle = 0, Activating, Activated, Deactivating, Deactivated, Count, None };
// None means the room has no chest.
enum class ChestState : int32_t { Idle = 0, Activating, Activated, Opening, Opened, Count, None };
enum class BossPortalState : int32_t { Hidden = 0, PreAppearing, Appearing, Idle, Count };
// The value is the blink's first frame: each blink shows that frame and the next.
enum class BackgroundBlinkType : int32_t { Hit = 0, LowHP = 2, SpecialAttack = 4 };

}  // namespace qv
