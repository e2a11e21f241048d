// What a weapon mod slot holds, and the state drawn for each loaded bullet under the Unsettling mod.
#pragma once

#include <cstdint>

namespace qv {

// None is a locked slot, FreeSlot an open empty one; Count sizes the read-description flags.
enum class PlayerWeaponMod : int32_t {
    None = 0, FreeSlot, Bleeding, Phasing, Banishing, Stunning, Piercing, Bouncing, Tranquilizing, Unsettling, Count
};

enum class UnsettlingState : int32_t { None = 0, High, Low };

constexpr int WeaponModSlotCount = 3;
constexpr int MaxMagazineBullets = 26;  // one unsettling state per bullet the magazine can hold

}  // namespace qv
