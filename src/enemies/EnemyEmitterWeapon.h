// An enemy's weapon as the game builds it: a bullet emitter of the emitter catalog, firing into the enemies' bullet
// pool, or into the player's when a dying enemy's burst is turned against the others.
#pragma once

#include <memory>

#include "enemies/EnemyWeapon.h"
#include "projectiles/BulletEmitter.h"
#include "projectiles/EmitterModel.h"

namespace qv {

class BulletManager;

class EnemyEmitterWeapon final : public EnemyWeapon {
public:
    EnemyEmitterWeapon(int32_t emitterModelId, HitSource hitSource, BulletManager& bullets,
                       const EmitterServices& services = EmitterServices::Game());

    EnemyWeaponResult Update(bool fire, Vector2 position, Vector2 aim, Vector2 target, float gameTime, Room* room,
                             int32_t money, BulletAutoSmashType autoSmash, bool tranquilized) override;
    void CancelAttack() override { _emitter.CancelAttack(); }
    bool IsFiring() const override { return _emitter.IsFiring(); }
    bool HasSpawnable() const override { return _emitter.HasSpawnable(); }
    int SpawnableCount() const override { return _emitter.SpawnableCount(); }
    bool TransferMoney() const override { return _emitter.Model && _emitter.Model->TransferMoney; }
    float BurstCooldownTime() const override { return _emitter.Model ? _emitter.Model->BurstCooldownTime : 0; }
    int CurrentFire() const override { return _emitter.CurrentFire; }
    float FiringTime() const override { return _emitter.FiringTime(); }
    bool IsLaser() const override { return _emitter.Model && _emitter.Model->IsLaser(); }
    size_t OriginCount() const override { return _emitter.Model ? _emitter.Model->Origins.size() : 0; }
    Vector2 OriginDirection(int32_t origin, Vector2 aim, Vector2 playerPosition, Vector2 position) const override {
        return _emitter.Model ? _emitter.Model->GetOriginDirection(origin, aim, playerPosition, position) : Vector2::Zero();
    }

    const BulletEmitter& Emitter() const { return _emitter; }

private:
    BulletEmitter _emitter;
    BulletManager* _bullets;
};

}  // namespace qv
