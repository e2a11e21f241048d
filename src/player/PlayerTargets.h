// The enemies and bosses as the player's sword, aim and dash reach them, and the few world effects an attack
// starts (bullets sent back, hit-stop, screen shake, door seals). The combat manager hands the player its active
// fighters through IPlayerCombat; tests bring their own targets.
#pragma once

#include <cstdint>
#include <span>

#include "platform/AudioEngine.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "state/NeighbourTypes.h"

namespace qv {

enum class TargetSmashResult : int32_t { NoHit = 0, NormalHit, ResistHit, PerfectHit };
enum class TargetFamily : int32_t { Construct = 0, Creature, Devil };
enum class TargetColliderType : int32_t { WeakSpot = 0, Attack = 1 };

// Where a copy of a fighter lies in a room that wraps at its edges, named after the side of the room the copy
// is seen from; Self is the fighter itself.
enum class WrapSight : int32_t { Self = 0, N, NE, E, SE, S, SW, W, NW, Count };

// One circle of a boss or of one of its parts (a boss's weak spots and attack colliders).
struct TargetCollider {
    TargetColliderType Type = TargetColliderType::WeakSpot;
    bool IsActive = true;
    float Radius = 0;
    Vector2 TransformedPosition;  // in room pixels
    Vector2 PreviousTransformedPosition{};  // last step's centre
    bool Visible[size_t(WrapSight::Count)] = {};

    bool IsVisibleToPlayer(WrapSight sight) const { return Visible[size_t(sight)]; }
};

// An enemy or a boss as the player's attacks reach it. Each hit reacts to one attack number at most once; the
// reaction itself (damage, knock-back, combo, hit-stop) is the fighter's.
class IPlayerTarget {
public:
    virtual ~IPlayerTarget() = default;
    virtual bool IsAlive() const = 0;
    virtual bool IsVulnerable() const = 0;
    virtual bool IsExploding() const = 0;
    virtual bool IsBoss() const = 0;
    virtual bool CantBeTouched() const = 0;  // its contact weapon fires: its body hurts
    virtual TargetFamily Family() const = 0;
    virtual Vector2 Position() const = 0;
    virtual RectangleCollider HitCollider() const = 0;  // relative to Position
    virtual std::span<const TargetCollider> BossColliders() const = 0;  // empty for an ordinary enemy
    virtual bool IsVisibleToPlayer(WrapSight sight) const = 0;
    virtual float ExtremeTorqueProgress() const = 0;  // 0 .. 1
    virtual float ExtremeTorqueDamage() const = 0;    // 0 .. 1
    virtual HitSource GetHitSource() = 0;  // who hurt the player when its body or attack touched

    virtual bool HitBySlash(Vector2 hitPosition, uint32_t slashId) = 0;
    virtual bool HitByPoundSlash(Vector2 hitPosition, uint32_t poundSlashId) = 0;
    virtual bool HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance,
                           float remainingDashTime, uint32_t dashId) = 0;
    virtual TargetSmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                   float energyTransfer) = 0;
    virtual void CheckSmashAnticipationDelay(float delay, uint32_t smashId) = 0;
    // The special attack: held back and collecting damage while the series runs, released after delayDamage.
    virtual void PrepareSpecial() = 0;
    virtual void HitBySpecial() = 0;
    virtual void FinishSpecial(float delayDamage) = 0;
};

enum class PlayerSmashedBullets : int32_t { None = 0, Cancel = 1, Smash = 2 };
enum class PlayerFreeze : int32_t { Short, Long };
enum class PlayerShake : int32_t { Small, Medium };

// The current room's fight, as the player's attacks reach it.
class IPlayerCombat {
public:
    virtual ~IPlayerCombat() = default;
    // The active fighters in the combat manager's order; entries may be null.
    virtual std::span<IPlayerTarget* const> Enemies() = 0;
    // A smash circle against the enemies' bullets: bullets cancelled or sent back.
    virtual PlayerSmashedBullets CheckSmash(Vector2 position, Vector2 direction, float radius,
                                            Vector2 snappedTargetPosition, bool smashDash) = 0;
    virtual void Freeze(PlayerFreeze stopAndSlow) = 0;                // never forced
    virtual void Shake(PlayerShake force, Vector2 direction) = 0;    // short, on the gameplay scene
    virtual void ShakeDoorSeals() = 0;                                // the current room's, when there is one
    virtual void SetTorque(const EventInstance& sound, float torque) = 0;  // the extreme-torque sound's parameter
};

}  // namespace qv
