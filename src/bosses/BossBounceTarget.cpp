/*
 * Hands each bounce question and each blow straight to the boss it refers to and keeps no state of
 * its own. A caller walks the circles by index, from 0 up to the count, and gets a copy of the
 * present and previous centre of those that are active.
 */
#include "bosses/BossBounceTarget.h"

#include "bosses/Boss.h"

namespace qv {

bool BossBounceTarget::IsVulnerable() const { return _boss.IsVulnerable(); }
bool BossBounceTarget::IsSmashed() const { return _boss.IsSmashed(); }
bool BossBounceTarget::HasBouncedOffBoss() const { return _boss.HasBouncedOffBoss(); }
int BossBounceTarget::BounceCircleCount() const { return int(_boss.BossColliders().size()); }

// For an index below the count, false means "skip this circle", not "end of the list": inactive
// circles are counted too. The caller's circle is then left untouched.
bool BossBounceTarget::BounceCircleAt(int index, BounceCircle& circle) const {
    const auto& colliders = _boss.BossColliders();
    if (index < 0 || size_t(index) >= colliders.size()) return false;
    const BossCollider* collider = colliders[size_t(index)];
    if (!collider || !collider->IsActive) return false;
    circle = {collider->TransformedPosition, collider->PreviousTransformedPosition, collider->Radius};
    return true;
}

SmashResult BossBounceTarget::HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                         float energyTransfer) {
    return _boss.HitBySmash(smashDirection, snappedTargetPosition, smashId, energyTransfer);
}
void BossBounceTarget::Concussion() { _boss.Concussion(); }
void BossBounceTarget::BounceOffFromBoss() { _boss.BounceOffFromBoss(); }

}  // namespace qv
