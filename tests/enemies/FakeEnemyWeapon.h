// An enemy weapon that fires nothing: no spawnables, no money carried, no laser origins. The attack tests derive
// their weapons from it and answer only what their case looks at.
#pragma once

#include "enemies/EnemyWeapon.h"

namespace qv::test {

struct FakeEnemyWeapon : EnemyWeapon {
    EnemyWeaponResult Update(bool, Vector2, Vector2, Vector2, float, Room*, int32_t, BulletAutoSmashType,
                             bool) override {
        return {};
    }
    void CancelAttack() override {}
    bool IsFiring() const override { return false; }
    bool HasSpawnable() const override { return false; }
    int SpawnableCount() const override { return 0; }
    bool TransferMoney() const override { return false; }
    float BurstCooldownTime() const override { return 0; }
    int CurrentFire() const override { return 0; }
    float FiringTime() const override { return 0; }
    bool IsLaser() const override { return false; }
    size_t OriginCount() const override { return 0; }
    Vector2 OriginDirection(int32_t, Vector2, Vector2, Vector2) const override { return Vector2::Zero(); }
};

}  // namespace qv::test
