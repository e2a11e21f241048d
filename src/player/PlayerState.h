// The player's movement, action and animation states, and the steps of the upgrade tower sequence.
#pragma once

#include <cstdint>

namespace qv {

// One enumeration serves the physics state, the sub-state and the animation state; its value is also the index
// of the body animation. Count is the number of body animations; None marks "no sub-state".
enum class PlayerState : int32_t {
    OnGround = 0, Jumping, Falling, WallSliding, Running, ClimbingUp, ClimbingDown, ClimbingStill, DoubleJumping,
    WallPushing, CrouchingOnGround, CrouchLanding, SmashingUp, SmashingDown, Slash1, Slash2, AirSlash1, AirSlash2,
    RunSlash1, RunSlash2, Floatting, Count, None
};
inline constexpr int32_t PlayerStateCount = static_cast<int32_t>(PlayerState::Count);  // 21

enum class PlayerUpgradeState : int32_t { None = 0, SpinningToTarget, Spinning, Upgrading };

}  // namespace qv
