// The animation states of a drop on the floor and of the glitching frame behind a weapon drop.
#pragma once

#include <cstdint>

namespace qv {

// Indexes the frame lists of both a drop's background and its icon.
enum class DropAnimationState : int32_t { Appear = 0, Idle, Hit, Touched, NoMoney, Count };
enum class DropWeaponBackgroundAnimationState : int32_t { Idle = 0, Glitch, Touched, Count };

}  // namespace qv
