// A boss as the player's bullets, lasers and explosions reach it: through its active weak-spot circles only,
// which the bullets test with this step's and last step's centres.
#pragma once

#include <span>
#include <vector>

#include "projectiles/BulletSeams.h"

namespace qv {

class Boss;

class BossBulletTarget final : public BulletEnemySeam {
public:
    explicit BossBulletTarget(Boss& boss) : _boss(boss) {}
    BossBulletTarget(const BossBulletTarget&) = delete;
    BossBulletTarget& operator=(const BossBulletTarget&) = delete;

    bool IsAlive() const override;
    bool IsVulnerable() const override;
    bool IsBoss() const override { return true; }  // a view of the boss, whose parts are its circles
    bool HasBeenSmashedWhileExploding() const override { return false; }  // a boss is never smashed into a blast
    Vector2 Position() const override;
    Vector2 PreviousPosition() const override;
    RectangleCollider HitCollider() const override;  // a boss has none: raises, as Boss::HitCollider does
    std::span<const BulletBossCollider> BossColliders() const override;  // refreshed on every call
    float BulletResistance() const override;
    EnemyFamily Family() const override;
    void HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection, bool isExplosion,
                     bool smashed, float smashForce, uint32_t fireID) override;
    bool HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection) override;

private:
    Boss& _boss;
    mutable std::vector<BulletBossCollider> _colliders;  // keeps its capacity from step to step
};

}  // namespace qv
