// The state drawn for each loaded bullet under the Unsettling mod, and the limits of the weapon's slots.
#pragma once

#include <cstdint>

#include "tuning/DropTypes.h"  // PlayerWeaponMod: None is a locked slot, FreeSlot an open empty one

namespace qv {

enum class UnsettlingState : int32_t { None = 0, High, Low };

constexpr int WeaponModSlotCount = 3;
constexpr int MaxMagazineBullets = 26;  // one unsettling state per bullet the magazine can hold

}  // namespace qv
