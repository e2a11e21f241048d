// A boss as the player's sword, aim and dash reach it: its circles as targets, its hit routines as reactions.
// The fight's fighters in play, as the player's attacks see them, come from BossTargets.
#pragma once

#include <span>
#include <vector>

#include "bosses/Boss.h"
#include "player/PlayerTargets.h"

namespace qv {

class ActiveEnemyPool;

class BossTarget final : public IPlayerTarget {
public:
    explicit BossTarget(Boss& boss) : _boss(&boss) {}

    const Boss* Target() const { return _boss; }

    bool IsAlive() const override { return _boss->IsAlive(); }
    bool IsVulnerable() const override { return _boss->IsVulnerable(); }
    bool IsExploding() const override { return _boss->IsExploding(); }
    bool IsBoss() const override { return true; }  // a view of the boss, whose parts are its circles
    bool CantBeTouched() const override { return false; }  // its body never hurts: only its attack circles do
    TargetFamily Family() const override { return TargetFamily(int32_t(_boss->Family())); }
    Vector2 Position() const override { return _boss->Position(); }
    RectangleCollider HitCollider() const override { return _boss->HitCollider(); }
    std::span<const TargetCollider> BossColliders() const override;  // refreshed on every call
    bool IsVisibleToPlayer(WrapSight) const override { return false; }  // a boss is seen through its circles
    float ExtremeTorqueProgress() const override { return _boss->ExtremeTorqueProgress(); }
    float ExtremeTorqueDamage() const override { return _boss->ExtremeTorqueDamage(); }
    // Its attack parts hurt as the boss: the assists, the death screen and the run's end read who it was.
    HitSource GetHitSource() override { return _boss->GetHitSource(); }

    bool HitBySlash(Vector2 hitPosition, uint32_t slashId) override { return _boss->HitBySlash(hitPosition, slashId); }
    bool HitByPoundSlash(Vector2 hitPosition, uint32_t id) override { return _boss->HitByPoundSlash(hitPosition, id); }
    bool HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance, float remainingDashTime,
                   uint32_t dashId) override {
        return _boss->HitByDash(hitPosition, dashDirection, remainingDashDistance, remainingDashTime, dashId);
    }
    TargetSmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                 float energyTransfer) override {
        return TargetSmashResult(int32_t(_boss->HitBySmash(smashDirection, snappedTargetPosition, smashId, energyTransfer)));
    }
    // A boss does not brace for a smash being wound up (enemies delay their attack; a boss keeps its timeline).
    void CheckSmashAnticipationDelay(float, uint32_t) override {}
    void PrepareSpecial() override { _boss->PrepareSpecial(); }
    void HitBySpecial() override { _boss->HitBySpecial(); }
    void FinishSpecial(float delayDamage) override { _boss->FinishSpecial(delayDamage); }

private:
    Boss* _boss;
    mutable std::vector<TargetCollider> _colliders;
};

// The bosses fighting in `pool`, as targets; the list lives until the next call.
std::span<IPlayerTarget* const> BossTargets(const ActiveEnemyPool& pool);

}  // namespace qv
