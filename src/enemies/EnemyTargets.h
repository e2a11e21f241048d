// An enemy as the player's sword and aim reach it (IPlayerTarget) and as the player's bullets, lasers and
// explosions reach it (BulletEnemySeam). Each is a thin view over one live Enemy, owned by it, so the player and
// the bullet pool hold the same address for as long as the enemy lives.
#pragma once

#include <span>

#include "player/PlayerTargets.h"
#include "enemies/SmashBounceTarget.h"
#include "projectiles/BulletSeams.h"

namespace qv {

class Enemy;

class EnemyPlayerTarget final : public IPlayerTarget {
public:
    explicit EnemyPlayerTarget(Enemy& enemy) : _enemy(enemy) {}
    EnemyPlayerTarget(const EnemyPlayerTarget&) = delete;
    EnemyPlayerTarget& operator=(const EnemyPlayerTarget&) = delete;

    bool IsAlive() const override;
    bool IsVulnerable() const override;
    bool IsExploding() const override;
    bool IsBoss() const override { return false; }  // a fighter is one body, never a boss of circles
    bool CantBeTouched() const override;
    TargetFamily Family() const override;
    Vector2 Position() const override;
    RectangleCollider HitCollider() const override;
    std::span<const TargetCollider> BossColliders() const override { return {}; }  // one body: no circles
    bool IsVisibleToPlayer(WrapSight sight) const override;
    float ExtremeTorqueProgress() const override;
    float ExtremeTorqueDamage() const override;
    HitSource GetHitSource() override;
    bool HitBySlash(Vector2 hitPosition, uint32_t slashId) override;
    bool HitByPoundSlash(Vector2 hitPosition, uint32_t poundSlashId) override;
    bool HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance, float remainingDashTime,
                   uint32_t dashId) override;
    TargetSmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                                 float energyTransfer) override;
    void CheckSmashAnticipationDelay(float delay, uint32_t smashId) override;
    void PrepareSpecial() override;
    void HitBySpecial() override;
    void FinishSpecial(float delayDamage) override;

private:
    Enemy& _enemy;
};

class EnemyBulletTarget final : public BulletEnemySeam {
public:
    explicit EnemyBulletTarget(Enemy& enemy) : _enemy(enemy) {}
    EnemyBulletTarget(const EnemyBulletTarget&) = delete;
    EnemyBulletTarget& operator=(const EnemyBulletTarget&) = delete;

    bool IsAlive() const override;
    bool IsVulnerable() const override;
    bool IsBoss() const override { return false; }  // a fighter is one body, never a boss of circles
    bool HasBeenSmashedWhileExploding() const override;
    Vector2 Position() const override;
    Vector2 PreviousPosition() const override;
    RectangleCollider HitCollider() const override;
    std::span<const BulletBossCollider> BossColliders() const override { return {}; }  // one body: no circles
    float BulletResistance() const override;
    EnemyFamily Family() const override;
    void HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection, bool isExplosion,
                     bool smashed, float smashForce, uint32_t fireID) override;
    bool HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection) override;

private:
    Enemy& _enemy;
};

class EnemyBounceTarget final : public SmashBounceTarget {
public:
    explicit EnemyBounceTarget(Enemy& enemy) : _enemy(enemy) {}
    EnemyBounceTarget(const EnemyBounceTarget&) = delete;
    EnemyBounceTarget& operator=(const EnemyBounceTarget&) = delete;

    bool IsVulnerable() const override;
    bool IsSmashed() const override;
    bool IsBoss() const override { return false; }  // a fighter is one body, never a boss of circles
    bool HasBouncedOffBoss() const override;
    int BounceCircleCount() const override { return 1; }
    bool BounceCircleAt(int index, BounceCircle& circle) const override;
    SmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                           float energyTransfer) override;
    void Concussion() override;
    void BounceOffFromBoss() override;

private:
    Enemy& _enemy;
};

}  // namespace qv
