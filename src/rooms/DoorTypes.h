// The sides a door can sit on, a door's animation states and the boss door's parts and lock states.
#pragma once

#include <cstdint>

namespace qv {

// Flags: a room combines sides into a set; a single door is exactly one of West, East, North, South.
enum class DoorType : int32_t { None = 0, West = 1, East = 2, North = 4, South = 8 };

// Count is also the length of every per-state frame table; None marks a side without a door.
enum class DoorState : int32_t {
    Opening = 0, ClosingBlinkingRed, ClosingBlinkingGreen, Opened, ClosedRed, ClosedGreen, ClosedBlinkingGreen,
    Count, None
};

enum class BossDoorPart : int32_t { Background = 0, Top, Left, Right, Door, Runes, Count };

// A lock's or the leaf's state; the *Hit states are one-shot feedback that return to their base state.
enum class BossDoorLockState : int32_t {
    NoLock = 0, NoLockHit, Locked, LockedHit, Unlocking, Unlocked, UnlockedHit, Opening, Open,
    SingleLockOverlay, TwoLocksOverlay, Count
};

}  // namespace qv
