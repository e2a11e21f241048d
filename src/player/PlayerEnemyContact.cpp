// Touching an enemy does not hurt by itself: an enemy hurts on contact only while its contact weapon fires, and a
// boss with the circles of its attack parts. A part that moved far in one step is swept along its path, so a
// fist that crosses the player between two steps still lands.
#include <cmath>

#include "player/Player.h"
#include "rooms/ColliderHelper.h"

namespace qv {

namespace {

constexpr float SweepDistance = 8;  // pixels a part may move in a step before its path is swept

bool SweptCircleTouches(const TargetCollider& part, const RectangleCollider& box) {
    const Vector2 d = part.TransformedPosition - part.PreviousTransformedPosition;
    const float l = d.Length();
    if (l < SweepDistance && l < part.Radius) return ColliderHelper::CollideCircle(part.TransformedPosition, part.Radius, box);
    const int n = std::max(1, int(std::ceil(l)));
    for (int i = 1; i <= n; ++i) {
        // The last position is the part's own, not a sum of rounded steps.
        const Vector2 centre = i == n ? part.TransformedPosition : part.PreviousTransformedPosition + d * (float(i) / float(n));
        if (ColliderHelper::CollideCircle(centre, part.Radius, box)) return true;
    }
    return false;
}

}  // namespace

void Player::TouchEnemies() {
    if (IsSpecialAttacking()) return;
    const RectangleCollider box{_collider.X + _position.X, _collider.Y + _position.Y, _collider.Width, _collider.Height};
    for (IPlayerTarget* enemy : Targets()) {
        if (!enemy || !enemy->IsAlive() || !enemy->IsVulnerable()) continue;
        if (enemy->CantBeTouched() && !enemy->IsBoss()) {
            const RectangleCollider c = enemy->HitCollider();
            const Vector2 at = enemy->Position();
            if (box.Intersects(RectangleCollider{c.X + at.X, c.Y + at.Y, c.Width, c.Height})) Hit(enemy->GetHitSource());
            continue;
        }
        if (!enemy->IsBoss()) continue;
        // Every attack part is tested even after a hit: the invulnerability makes later hits of the step count
        // for nothing.
        for (const TargetCollider& part : enemy->BossColliders())
            if (part.IsActive && part.Type == TargetColliderType::Attack && SweptCircleTouches(part, box))
                Hit(enemy->GetHitSource());
    }
}

}  // namespace qv
