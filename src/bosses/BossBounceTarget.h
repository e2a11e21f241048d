// A boss as a smashed enemy flying into it meets it: its active circles, and the smash passed on.
#pragma once

#include "enemies/SmashBounceTarget.h"

namespace qv {

class Boss;

class BossBounceTarget final : public SmashBounceTarget {
public:
    explicit BossBounceTarget(Boss& boss) : _boss(boss) {}
    BossBounceTarget(const BossBounceTarget&) = delete;
    BossBounceTarget& operator=(const BossBounceTarget&) = delete;

    bool IsVulnerable() const override;
    bool IsSmashed() const override;
    bool IsBoss() const override { return true; }  // a view of the boss, whose parts are its circles
    bool HasBouncedOffBoss() const override;
    int BounceCircleCount() const override;
    bool BounceCircleAt(int index, BounceCircle& circle) const override;
    SmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                           float energyTransfer) override;
    void Concussion() override;
    void BounceOffFromBoss() override;

private:
    Boss& _boss;
};

}  // namespace qv
