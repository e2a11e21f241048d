/*
 * Answers the bullets' questions from the boss's present state and passes their hits on to it. The
 * circles are first copied into a buffer that this object owns, so the bullets work on plain
 * values and not on the boss's own colliders.
 */
#include "bosses/BossBulletTarget.h"

#include "bosses/Boss.h"

namespace qv {

bool BossBulletTarget::IsAlive() const { return _boss.IsAlive(); }
bool BossBulletTarget::IsVulnerable() const { return _boss.IsVulnerable(); }
Vector2 BossBulletTarget::Position() const { return _boss.Position(); }
Vector2 BossBulletTarget::PreviousPosition() const { return _boss.PreviousPosition(); }
RectangleCollider BossBulletTarget::HitCollider() const { return _boss.HitCollider(); }
float BossBulletTarget::BulletResistance() const { return _boss.BulletResistance(); }
EnemyFamily BossBulletTarget::Family() const { return _boss.Family(); }

// The span points into _colliders, so use it before the next call, which rewrites or moves that
// buffer. Entry i is the boss's circle i; inactive circles stay in the list with their flag off.
std::span<const BulletBossCollider> BossBulletTarget::BossColliders() const {
    const std::vector<BossCollider*>& circles = _boss.BossColliders();
    _colliders.resize(circles.size());
    for (size_t i = 0; i < circles.size(); ++i) {
        const BossCollider& c = *circles[i];
        _colliders[i] = {c.IsActive, c.Type, c.Radius, c.TransformedPosition, c.PreviousTransformedPosition};
    }
    return _colliders;
}

void BossBulletTarget::HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection,
                                   bool isExplosion, bool smashed, float smashForce, uint32_t fireID) {
    _boss.HitByBullet(damage, recoil, recoilTime, hitDirection, isExplosion, smashed, smashForce, fireID);
}

bool BossBulletTarget::HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection) {
    return _boss.HitByLaser(damage, recoil, recoilTime, hitDirection);
}

}  // namespace qv
