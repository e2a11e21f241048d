/*
 * Passes the calls of the sword, of the bullets and of a smashed body on to the one Enemy behind
 * each view. The views keep nothing but that reference, so an answer reflects the enemy's state at
 * the moment of the call and a hit takes effect on the enemy at once. What work is done here is
 * translation: enumerations are converted by number for the player's side, a sight direction
 * becomes an index, and the hit collider becomes a circle in room coordinates.
 */
#include "enemies/EnemyTargets.h"

#include "enemies/Enemy.h"

namespace qv {

// --- The sword's view ----------------------------------------------------------------------------------------

bool EnemyPlayerTarget::IsAlive() const { return _enemy.IsAlive(); }
bool EnemyPlayerTarget::IsVulnerable() const { return _enemy.IsVulnerable(); }
bool EnemyPlayerTarget::IsExploding() const { return _enemy.IsExploding(); }
bool EnemyPlayerTarget::CantBeTouched() const { return _enemy.CantBeTouched(); }
// Converted by number, so TargetFamily must keep the same values as EnemyFamily; a reordering of
// either would compile and quietly give the wrong family.
TargetFamily EnemyPlayerTarget::Family() const { return TargetFamily(int32_t(_enemy.Family())); }
Vector2 EnemyPlayerTarget::Position() const { return _enemy.Position(); }
// Taken from the shared record, so it is relative to the enemy: add Position() to place it in the
// room, as BounceCircleAt does.
RectangleCollider EnemyPlayerTarget::HitCollider() const { return _enemy.Record().HitCollider; }
// The enemy's own sight, refreshed each step: the copies of a warp level in the same order, north first.
bool EnemyPlayerTarget::IsVisibleToPlayer(WrapSight sight) const {
    if (sight == WrapSight::Self) return _enemy.IsVisibleToPlayer();
    // Self must be handled first, because the subtraction only makes sense from N onwards: N gives
    // copy 0, the value after it copy 1. UpdateSight fills the copies in the order of
    // WarpCopyOffsets and clears them each time it runs, so they stay false outside warp levels.
    return _enemy.IsVisibleToPlayerCopy(int(sight) - int(WrapSight::N));
}
float EnemyPlayerTarget::ExtremeTorqueProgress() const { return _enemy.ExtremeTorqueProgress(); }
float EnemyPlayerTarget::ExtremeTorqueDamage() const { return _enemy.ExtremeTorqueDamage(); }
HitSource EnemyPlayerTarget::GetHitSource() { return _enemy.GetHitSource(); }

bool EnemyPlayerTarget::HitBySlash(Vector2 hitPosition, uint32_t slashId) {
    return _enemy.HitBySlash(hitPosition, slashId);
}
bool EnemyPlayerTarget::HitByPoundSlash(Vector2 hitPosition, uint32_t poundSlashId) {
    return _enemy.HitByPoundSlash(hitPosition, poundSlashId);
}
bool EnemyPlayerTarget::HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance,
                                  float remainingDashTime, uint32_t dashId) {
    return _enemy.HitByDash(hitPosition, dashDirection, remainingDashDistance, remainingDashTime, dashId);
}
TargetSmashResult EnemyPlayerTarget::HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                                float energyTransfer) {
    // Also a conversion by number: NoHit is 0, NormalHit 1, ResistHit 2 and PerfectHit 3, and
    // TargetSmashResult has to agree. The bounce view below returns SmashResult itself and needs
    // no cast.
    return TargetSmashResult(int32_t(_enemy.HitBySmash(smashDirection, snappedTargetPosition, smashId, energyTransfer)));
}
void EnemyPlayerTarget::CheckSmashAnticipationDelay(float delay, uint32_t smashId) {
    _enemy.CheckSmashAnticipationDelay(delay, smashId);
}
void EnemyPlayerTarget::PrepareSpecial() { _enemy.PrepareSpecial(); }
void EnemyPlayerTarget::HitBySpecial() { _enemy.HitBySpecial(); }
void EnemyPlayerTarget::FinishSpecial(float delayDamage) { _enemy.FinishSpecial(delayDamage); }

// --- The bullets' view -----------------------------------------------------------------------------------------

bool EnemyBulletTarget::IsAlive() const { return _enemy.IsAlive(); }
bool EnemyBulletTarget::IsVulnerable() const { return _enemy.IsVulnerable(); }
bool EnemyBulletTarget::HasBeenSmashedWhileExploding() const { return _enemy.HasBeenSmashedWhileExploding(); }
Vector2 EnemyBulletTarget::Position() const { return _enemy.Position(); }
// Enemy::Update stores this before it moves the enemy, so together with Position() it spans the
// movement of the last full step.
Vector2 EnemyBulletTarget::PreviousPosition() const { return _enemy.PreviousPosition(); }
RectangleCollider EnemyBulletTarget::HitCollider() const { return _enemy.Record().HitCollider; }
// Asked of the live enemy and not of its record, unlike the hit collider above.
float EnemyBulletTarget::BulletResistance() const { return _enemy.BulletResistance(); }
EnemyFamily EnemyBulletTarget::Family() const { return _enemy.Family(); }
void EnemyBulletTarget::HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection,
                                    bool isExplosion, bool smashed, float smashForce, uint32_t fireID) {
    _enemy.HitByBullet(damage, recoil, recoilTime, hitDirection, isExplosion, smashed, smashForce, fireID);
}
bool EnemyBulletTarget::HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection) {
    return _enemy.HitByLaser(damage, recoil, recoilTime, hitDirection);
}

// --- A smashed body's view ---------------------------------------------------------------------------------------

bool EnemyBounceTarget::IsVulnerable() const { return _enemy.IsVulnerable(); }
bool EnemyBounceTarget::IsSmashed() const { return _enemy.IsSmashed(); }
bool EnemyBounceTarget::HasBouncedOffBoss() const { return _enemy.HasBouncedOffBoss(); }
bool EnemyBounceTarget::BounceCircleAt(int index, BounceCircle& circle) const {
    // Only index 0 exists, matching BounceCircleCount; for another index the caller's circle is
    // left untouched.
    if (index != 0) return false;
    const RectangleCollider& hit = _enemy.Record().HitCollider;
    // Both centres use the same collider offset, so the circle sweeps exactly as the body moved.
    // With a collider centre of (0, -4), a position of (100, 50) and a previous one of (96, 50),
    // it runs from (96, 46) to (100, 46).
    circle = {hit.Center() + _enemy.Position(), hit.Center() + _enemy.PreviousPosition(), hit.ClosestRadius()};
    return true;
}
SmashResult EnemyBounceTarget::HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                          float energyTransfer) {
    return _enemy.HitBySmash(smashDirection, snappedTargetPosition, smashId, energyTransfer);
}
void EnemyBounceTarget::Concussion() { _enemy.Concussion(); }
void EnemyBounceTarget::BounceOffFromBoss() { _enemy.BounceOffFromBoss(); }

}  // namespace qv
