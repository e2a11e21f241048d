// The enumerations of an enemy's template and live state. Their values are stored in the enemy catalog and index
// its tables, so they never change.
#pragma once

#include <cstdint>

#include "projectiles/BulletSeams.h"  // EnemyFamily

namespace qv {

enum class SmashResult : int32_t { NoHit = 0, NormalHit, ResistHit, PerfectHit };

enum class AIMoveType : int32_t {
    FollowingPlayer = 0, FollowingEnemy, NotMoving, Teleporting, RandomlyMoving, StayingOnWall, Bouncing,
    FollowingAllWalls
};
enum class AIMoveState : int32_t {
    Waiting = 0, Moving, MovingToCenter, Following, Avoiding, Turning, Disappearing, Appearing, Hiding, None
};
enum class AIAttackType : int32_t {
    NotAttacking = 0, FiringRandomly, ExplodingOnContact, FiringOnSight, AttackOnContact, ExplodingOnSight
};
enum class AttackResponseType : int32_t { Slash = 0, Dash, Smash, Blast, All, None };
enum class MiniBossBehavior : int32_t { None = 0, CornerAndCenter, CornerAndCenterBis, FreeMovingAndCenter, FreeMoving };
enum class MiniBossWeapon : int32_t { Random = 0, Base, Alt };
enum class FlippableType : int32_t { None = 0, MoveDirection, AttackDirection };

// The 28 frame lists of an enemy. A live enemy holds a plain state; the wall and second-weapon variants are
// chosen when it is drawn.
enum class EnemyAnimationState : int32_t {
    Idle = 0, WallIdle, Walking, WallWalking, Turning, WallTurning, IdleAlt, Appearing, Disappearing,
    LockedAnimation, Charging, AltCharging, WallCharging, AltWallCharging, ChargeBlinking, AltChargeBlinking,
    WallChargeBlinking, AltWallChargeBlinking, Firing, AltFiring, WallFiring, AltWallFiring, StoppingFire,
    AltStoppingFire, WallStoppingFire, AltWallStoppingFire, Smashed, WallSmashed, Count, None
};
constexpr int EnemyAnimationCount = int(EnemyAnimationState::Count);

// The easing curves of a smash knock-back, as the catalog stores them.
constexpr int32_t EasingCurveCount = 12;  // None to Sine
constexpr int32_t EasingTypeCount = 3;    // In, Out, InOut

}  // namespace qv
