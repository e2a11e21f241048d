#include "bosses/BossTarget.h"

#include <algorithm>
#include <memory>

#include "enemies/ActiveEnemyPool.h"

namespace qv {

std::span<const TargetCollider> BossTarget::BossColliders() const {
    const std::vector<BossCollider*>& circles = _boss->BossColliders();
    _colliders.resize(circles.size());
    for (size_t i = 0; i < circles.size(); ++i) {
        const BossCollider& c = *circles[i];
        TargetCollider& t = _colliders[i];
        t.Type = c.Type == BossColliderType::WeakSpot ? TargetColliderType::WeakSpot : TargetColliderType::Attack;
        t.IsActive = c.IsActive;
        t.Radius = c.Radius;
        t.TransformedPosition = c.TransformedPosition;
        t.PreviousTransformedPosition = c.PreviousTransformedPosition;  // contact sweeps from here
        const bool seen[] = {c.IsVisibleToPlayer,   c.IsVisibleToPlayerN, c.IsVisibleToPlayerNE,
                             c.IsVisibleToPlayerE,  c.IsVisibleToPlayerSE, c.IsVisibleToPlayerS,
                             c.IsVisibleToPlayerSW, c.IsVisibleToPlayerW, c.IsVisibleToPlayerNW};
        std::copy(std::begin(seen), std::end(seen), std::begin(t.Visible));
    }
    return _colliders;
}

std::span<IPlayerTarget* const> BossTargets(const ActiveEnemyPool& pool) {
    // One adapter per boss in play; adapters of bosses that left the pool are dropped unread.
    static std::vector<std::unique_ptr<BossTarget>> adapters;
    static std::vector<IPlayerTarget*> targets;
    std::vector<std::unique_ptr<BossTarget>> kept;
    targets.clear();
    for (int i = 0; i < pool.Count(); ++i) {
        auto* boss = dynamic_cast<Boss*>(pool.Enemy(i));
        if (!boss) continue;
        auto found = std::find_if(adapters.begin(), adapters.end(),
                                  [&](const auto& a) { return a && a->Target() == boss; });
        kept.push_back(found != adapters.end() ? std::move(*found) : std::make_unique<BossTarget>(*boss));
        targets.push_back(kept.back().get());
    }
    adapters = std::move(kept);
    return targets;
}

}  // namespace qv
