/*
 * Presents a boss through the target types that the code hitting it works with. Most calls go
 * straight to _boss, which must point to a live boss whenever one is made. Two enums are converted
 * by number, and the colliders are copied into a buffer owned by this object.
 */
#include "bosses/BossTarget.h"

#include <algorithm>

#include "bosses/Boss.h"

namespace qv {

bool BossTarget::IsAlive() const { return _boss->IsAlive(); }
bool BossTarget::IsVulnerable() const { return _boss->IsVulnerable(); }
bool BossTarget::IsExploding() const { return _boss->IsExploding(); }
// Converted by numeric value, so both family enums must give the same number to the same family.
TargetFamily BossTarget::Family() const { return TargetFamily(int32_t(_boss->Family())); }
Vector2 BossTarget::Position() const { return _boss->Position(); }
RectangleCollider BossTarget::HitCollider() const { return _boss->HitCollider(); }
float BossTarget::ExtremeTorqueProgress() const { return _boss->ExtremeTorqueProgress(); }
float BossTarget::ExtremeTorqueDamage() const { return _boss->ExtremeTorqueDamage(); }
HitSource BossTarget::GetHitSource() { return _boss->GetHitSource(); }

bool BossTarget::HitBySlash(Vector2 hitPosition, uint32_t slashId) { return _boss->HitBySlash(hitPosition, slashId); }
bool BossTarget::HitByPoundSlash(Vector2 hitPosition, uint32_t id) { return _boss->HitByPoundSlash(hitPosition, id); }
bool BossTarget::HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance,
                           float remainingDashTime, uint32_t dashId) {
    return _boss->HitByDash(hitPosition, dashDirection, remainingDashDistance, remainingDashTime, dashId);
}
TargetSmashResult BossTarget::HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                         float energyTransfer) {
    // The same holds for the smash results: reordering one enum without the other changes what the
    // caller is told.
    return TargetSmashResult(int32_t(_boss->HitBySmash(smashDirection, snappedTargetPosition, smashId, energyTransfer)));
}
void BossTarget::PrepareSpecial() { _boss->PrepareSpecial(); }
void BossTarget::HitBySpecial() { _boss->HitBySpecial(); }
void BossTarget::FinishSpecial(float delayDamage) { _boss->FinishSpecial(delayDamage); }

// The span looks into _colliders, which the next call refills and may reallocate, so use it before
// calling again and don't store it. Entry i matches entry i of the boss's own list.
std::span<const TargetCollider> BossTarget::BossColliders() const {
    const std::vector<BossCollider*>& circles = _boss->BossColliders();
    _colliders.resize(circles.size());
    for (size_t i = 0; i < circles.size(); ++i) {
        const BossCollider& c = *circles[i];
        TargetCollider& t = _colliders[i];
        // Any type other than WeakSpot is reported as Attack.
        t.Type = c.Type == BossColliderType::WeakSpot ? TargetColliderType::WeakSpot : TargetColliderType::Attack;
        t.IsActive = c.IsActive;
        t.Radius = c.Radius;
        t.TransformedPosition = c.TransformedPosition;
        t.PreviousTransformedPosition = c.PreviousTransformedPosition;  // contact sweeps from here
        // The order is the index meaning of Visible: 0 is the plain player check, then clockwise
        // from N at 1 through E at 3 to NW at 8. Visible needs room for all nine.
        const bool seen[] = {c.IsVisibleToPlayer,   c.IsVisibleToPlayerN, c.IsVisibleToPlayerNE,
                             c.IsVisibleToPlayerE,  c.IsVisibleToPlayerSE, c.IsVisibleToPlayerS,
                             c.IsVisibleToPlayerSW, c.IsVisibleToPlayerW, c.IsVisibleToPlayerNW};
        std::copy(std::begin(seen), std::end(seen), std::begin(t.Visible));
    }
    return _colliders;
}

}  // namespace qv
