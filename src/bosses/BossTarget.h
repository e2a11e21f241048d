// A boss as the player's sword, aim and dash reach it: its circles as targets, its hit routines as reactions.
// Each boss holds its own, given out in its slot of the active enemy pool like any enemy's.
#pragma once

#include <span>
#include <vector>

#include "player/PlayerTargets.h"

namespace qv {

class Boss;

class BossTarget final : public IPlayerTarget {
public:
    explicit BossTarget(Boss& boss) : _boss(&boss) {}
    BossTarget(const BossTarget&) = delete;
    BossTarget& operator=(const BossTarget&) = delete;

    const Boss* Target() const { return _boss; }

    bool IsAlive() const override;
    bool IsVulnerable() const override;
    bool IsExploding() const override;
    bool IsBoss() const override { return true; }  // a view of the boss, whose parts are its circles
    bool CantBeTouched() const override { return false; }  // its body never hurts: only its attack circles do
    TargetFamily Family() const override;
    Vector2 Position() const override;
    RectangleCollider HitCollider() const override;
    std::span<const TargetCollider> BossColliders() const override;  // refreshed on every call
    bool IsVisibleToPlayer(WrapSight) const override { return false; }  // a boss is seen through its circles
    float ExtremeTorqueProgress() const override;
    float ExtremeTorqueDamage() const override;
    // Its attack parts hurt as the boss: the assists, the death screen and the run's end read who it was.
    HitSource GetHitSource() override;

    bool HitBySlash(Vector2 hitPosition, uint32_t slashId) override;
    bool HitByPoundSlash(Vector2 hitPosition, uint32_t id) override;
    bool HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance, float remainingDashTime,
                   uint32_t dashId) override;
    TargetSmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                 float energyTransfer) override;
    // A boss does not brace for a smash being wound up (enemies delay their attack; a boss keeps its timeline).
    void CheckSmashAnticipationDelay(float, uint32_t) override {}
    void PrepareSpecial() override;
    void HitBySpecial() override;
    void FinishSpecial(float delayDamage) override;

private:
    Boss* _boss;
    mutable std::vector<TargetCollider> _colliders;
};

}  // namespace qv
