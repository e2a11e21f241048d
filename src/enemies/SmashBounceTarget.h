// A fighter as a fast smashed body meets it (an enemy thrown by the player's smash with the Striking Smash
// skill, or a pushed boss): its circles, whether it can take the push, and the push itself.
#pragma once

#include <cstdint>
#include <functional>

#include "enemies/EnemyTypes.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"

namespace qv {

// A circle in the room, where it is now and where it was at the start of the step.
struct BounceCircle {
    Vector2 Center, PreviousCenter;
    float Radius = 0;
};

// The directions two bodies leave with when a smashed one meets the other: each circle's centre now and at the
// start of the step. A body that stood still gets a random direction from `randomTurn` (a draw in [0, 1)).
// This is the game's own exchange, not the textbook one: the thrower takes the other's normal share on both
// axes and its turn back subtracts on the second axis.
void ExchangeBounceDirections(Vector2 center, Vector2 previousCenter, Vector2 otherCenter, Vector2 otherPreviousCenter,
                              const std::function<float()>& randomTurn, Vector2& own, Vector2& other, float& angle);

class SmashBounceTarget {
public:
    virtual ~SmashBounceTarget() = default;
    virtual bool IsVulnerable() const = 0;
    virtual bool IsSmashed() const = 0;  // already flying from a smash, or a stunned boss
    virtual bool IsBoss() const = 0;
    virtual bool HasBouncedOffBoss() const = 0;
    // An enemy has one circle (its hit box's closest circle); a boss one per collider, in order, of which only
    // the active ones answer true.
    virtual int BounceCircleCount() const = 0;
    virtual bool BounceCircleAt(int index, BounceCircle& circle) const = 0;
    virtual SmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                   float energyTransfer) = 0;
    virtual void Concussion() = 0;
    virtual void BounceOffFromBoss() = 0;
};

// A fighter that other bodies can bounce off: enemies and bosses. The combat manager holds fighters as IEnemy;
// this is how a flying body finds the view it needs.
class SmashBounceHolder {
public:
    virtual ~SmashBounceHolder() = default;
    virtual SmashBounceTarget* AsBounceTarget() = 0;
};

// The player as an enemy's warning beam meets it: its body box relative to its position.
class EnemyPlayerBody {
public:
    virtual ~EnemyPlayerBody() = default;
    virtual RectangleCollider Collider() const = 0;
};

}  // namespace qv
