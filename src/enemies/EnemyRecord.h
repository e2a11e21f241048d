// One template of "Content/EnemyCatalog", as the file stores it, and its one layout (VisitEnemyRecord), which the
// reader, the writer, the content build and the tests share.
//
// Traps of the layout kept on purpose: the two target distances are 16-bit; the record's move-action time only
// seeds the live timer, which InitGameplay replaces; the lock sound comes before the footstep sound; a frame list
// stores its frame time only when it has frames. The sprite size (and so the size class) is the width of the first
// Idle frame, so a record without Idle frames is refused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/EasingHelper.h"
#include "audio/SoundEvent.h"
#include "enemies/EnemyTypes.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "state/NeighbourTypes.h"

namespace qv {

// Frame lists and frame times, one per animation state; shared by a template and all its live copies.
struct EnemyFrames {
    std::array<std::vector<Rectangle>, EnemyAnimationCount> Frames;
    std::array<float, EnemyAnimationCount> FrameTimes{};

    bool operator==(const EnemyFrames&) const = default;
};

struct EnemyRecord {
    bool HideFromBestiary = false;
    int32_t TextureId = 0;
    int32_t BestiaryOrder = 0;
    int32_t EmitterModelId = -1, AltEmitterModelId = -1;
    float FireWarningTime = 0.3f, AltFireWarningTime = 0.3f;
    bool IsSmashable = false, AltIsSmashable = false;
    float MaintainFireTime = 0, AltMaintainFireTime = 0;
    MiniBossBehavior DualWeaponBehavior = MiniBossBehavior::None;
    float ChanceToUseAltWeapon = 1;
    MiniBossWeapon DualWeaponDefault = MiniBossWeapon::Random;
    bool WeaponExplosion = false;
    float StopBeforeExplosionTime = 0;
    bool SmashResist = false;
    float InitialHP = 9;
    float StunDamageModifier = 1;
    int32_t ExplosionParticle = 3, ContactExplosionParticle = 33;
    float ContactRange = 16, ExplosionRange = 16;
    float BulletResistance = 0;
    AIMoveType MoveType = AIMoveType::FollowingAllWalls;
    AIAttackType AttackType = AIAttackType::NotAttacking;
    EnemyAnimationState DefaultAnimation = EnemyAnimationState::Idle;
    EnemyAnimationState ActivationAnimation = EnemyAnimationState::None;
    EnemyAnimationState FootstepAnimation = EnemyAnimationState::Walking;
    EnemyAnimationState GameoverAnimation = EnemyAnimationState::Idle;
    float MinTimeBeforeActivation = 1, MaxTimeBeforeActivation = 1;
    int16_t TargetDistanceMin = 5, TargetDistanceMax = 10;
    float MoveSpeed = 50, FloattingSpeed = 10;
    float FiringMoveFactor = 0, AltFiringMoveFactor = 0;
    float MoveActionTime = 1;  // seeds the live move-action timer
    float MinMoveActionTime = 0.5f, MaxMoveActionTime = 1.5f;
    float ChanceToWait = 0.5f;
    bool HitOnFiring = false, HitOnAltFiring = false;
    bool IsGrounded = false, FollowsPlayer = false;
    float ChanceToIdleWhileFollowing = 0;
    int32_t BorderAvoid = 0, BorderFireAvoid = 0;
    bool HasWarpVision = false, FiringSmashResist = false, AltFiringSmashResist = false, CantBeMoved = false,
         WarpBounce = false;
    EnemyFamily Family = EnemyFamily::Construct;
    bool TeleportMidLife = false;
    float HideTimeFactor = 1;
    float MinAttackActionTime = 1, MaxAttackActionTime = 4;
    Vector2 WeaponOffset;
    float ForcedHitTimeSmash = 0.25f, ForcedHitSpeedSmash = 1000;
    EasingHelper::Easing ForceHitEasingSmash = EasingHelper::Easing::None;
    EasingHelper::EasingType ForceHitEasingTypeSmash = EasingHelper::EasingType::In;
    float ForceHitReboundFactorSmash = 0.5f;
    float BulletRecoilResistance = 1;
    int32_t IdleParticle = -1;
    float IdleParticleTime = 0.1f;
    Vector2 RotationCenter, WarningPosition, StunEffectPosition;
    float WarningDistance = 0;
    float StunDelay = 1.5f;
    float FuryEarned = 0;
    int32_t Money = 0;
    int32_t ChargingParticle = -1, AltChargingParticle = -1;
    float LockAimOnChargeTime = 0;
    bool LockAimWhileFiring = false;
    int32_t AttackLimit = 2, AltAttackLimit = 2;
    float FleeDistance = 0, SteerDistance = 0;
    FlippableType IsFlippable = FlippableType::None;
    bool MustSeePlayerToAttack = true;
    AttackResponseType RespondToAttack = AttackResponseType::None;
    float MinReinforcementsTime = 0, MaxReinforcementsTime = 0, InitialReinforcementsTime = 0;
    int32_t MinReinforcementsWave = 0, MaxReinforcementsWave = 0;
    bool ReinforcementsSpawnWhenAttacking = false;
    float AlertDamageThreshold = 0;
    int32_t MinAlertWave = 0, MaxAlertWave = 0;
    RectangleCollider MoveCollider, HitCollider;
    std::shared_ptr<const EnemyFrames> Animations = std::make_shared<EnemyFrames>();
    SoundEvent ChargeSound{}, AttackSound{}, AttackMaintainSound{}, AttackStartSound{};
    SoundEvent AltChargeSound{}, AltAttackSound{}, AltAttackMaintainSound{}, AltAttackStartSound{};
    SoundEvent CooldownSound{}, AltCooldownSound{}, GetHitSound{}, DeathSound{}, LockSound{}, FootstepSound{};
    float FootstepSoundTime = 0.15f;
    SoundEvent AppearSound{}, AltAppearSound{}, DisappearSound{}, ExplosionSound{}, ActivationSound{},
        FirstIdlingSound{}, CollideSound{};
    int32_t BestiaryOffsetX = 0, BestiaryOffsetY = 0;

    // The game-over pose's frame clock, not part of the record's data: a catalog template's own, shared by the
    // end-of-run screen and the bestiary page and never reset, so its pose goes on where the last visit left it.
    mutable int32_t GameoverFrame = 0;
    mutable float GameoverFrameTime = 0;

    // The pose's frames; none for a state the record may name that is no pose.
    const std::vector<Rectangle>& FramesOf(EnemyAnimationState state) const;
    // Width of the first Idle frame; 0 without one.
    int32_t SpriteSize() const;
    EnemySize Size() const;

    bool operator==(const EnemyRecord& other) const;
};

// The layout. `io` has Boolean, Int16, Int32, Single, Enum, Vector (two singles), Collider (four singles) and
// Frames(EnemyFrames&) for row 98.
template <class IO> void VisitEnemyRecord(IO& io, EnemyRecord& r) {
    io.Boolean(r.HideFromBestiary);
    io.Int32(r.TextureId);
    io.Int32(r.BestiaryOrder);
    io.Int32(r.EmitterModelId);
    io.Int32(r.AltEmitterModelId);
    io.Single(r.FireWarningTime);
    io.Single(r.AltFireWarningTime);
    io.Boolean(r.IsSmashable);
    io.Boolean(r.AltIsSmashable);
    io.Single(r.MaintainFireTime);
    io.Single(r.AltMaintainFireTime);
    io.Enum(r.DualWeaponBehavior);
    io.Single(r.ChanceToUseAltWeapon);
    io.Enum(r.DualWeaponDefault);
    io.Boolean(r.WeaponExplosion);
    io.Single(r.StopBeforeExplosionTime);
    io.Boolean(r.SmashResist);
    io.Single(r.InitialHP);
    io.Single(r.StunDamageModifier);
    io.Int32(r.ExplosionParticle);
    io.Int32(r.ContactExplosionParticle);
    io.Single(r.ContactRange);
    io.Single(r.ExplosionRange);
    io.Single(r.BulletResistance);
    io.Enum(r.MoveType);
    io.Enum(r.AttackType);
    io.Enum(r.DefaultAnimation);
    io.Enum(r.ActivationAnimation);
    io.Enum(r.FootstepAnimation);
    io.Enum(r.GameoverAnimation);
    io.Single(r.MinTimeBeforeActivation);
    io.Single(r.MaxTimeBeforeActivation);
    io.Int16(r.TargetDistanceMin);
    io.Int16(r.TargetDistanceMax);
    io.Single(r.MoveSpeed);
    io.Single(r.FloattingSpeed);
    io.Single(r.FiringMoveFactor);
    io.Single(r.AltFiringMoveFactor);
    io.Single(r.MoveActionTime);
    io.Single(r.MinMoveActionTime);
    io.Single(r.MaxMoveActionTime);
    io.Single(r.ChanceToWait);
    io.Boolean(r.HitOnFiring);
    io.Boolean(r.HitOnAltFiring);
    io.Boolean(r.IsGrounded);
    io.Boolean(r.FollowsPlayer);
    io.Single(r.ChanceToIdleWhileFollowing);
    io.Int32(r.BorderAvoid);
    io.Int32(r.BorderFireAvoid);
    io.Boolean(r.HasWarpVision);
    io.Boolean(r.FiringSmashResist);
    io.Boolean(r.AltFiringSmashResist);
    io.Boolean(r.CantBeMoved);
    io.Boolean(r.WarpBounce);
    io.Enum(r.Family);
    io.Boolean(r.TeleportMidLife);
    io.Single(r.HideTimeFactor);
    io.Single(r.MinAttackActionTime);
    io.Single(r.MaxAttackActionTime);
    io.Vector(r.WeaponOffset);
    io.Single(r.ForcedHitTimeSmash);
    io.Single(r.ForcedHitSpeedSmash);
    io.Enum(r.ForceHitEasingSmash);
    io.Enum(r.ForceHitEasingTypeSmash);
    io.Single(r.ForceHitReboundFactorSmash);
    io.Single(r.BulletRecoilResistance);
    io.Int32(r.IdleParticle);
    io.Single(r.IdleParticleTime);
    io.Vector(r.RotationCenter);
    io.Vector(r.WarningPosition);
    io.Vector(r.StunEffectPosition);
    io.Single(r.WarningDistance);
    io.Single(r.StunDelay);
    io.Single(r.FuryEarned);
    io.Int32(r.Money);
    io.Int32(r.ChargingParticle);
    io.Int32(r.AltChargingParticle);
    io.Single(r.LockAimOnChargeTime);
    io.Boolean(r.LockAimWhileFiring);
    io.Int32(r.AttackLimit);
    io.Int32(r.AltAttackLimit);
    io.Single(r.FleeDistance);
    io.Single(r.SteerDistance);
    io.Enum(r.IsFlippable);
    io.Boolean(r.MustSeePlayerToAttack);
    io.Enum(r.RespondToAttack);
    io.Single(r.MinReinforcementsTime);
    io.Single(r.MaxReinforcementsTime);
    io.Single(r.InitialReinforcementsTime);
    io.Int32(r.MinReinforcementsWave);
    io.Int32(r.MaxReinforcementsWave);
    io.Boolean(r.ReinforcementsSpawnWhenAttacking);
    io.Single(r.AlertDamageThreshold);
    io.Int32(r.MinAlertWave);
    io.Int32(r.MaxAlertWave);
    io.Collider(r.MoveCollider);
    io.Collider(r.HitCollider);
    io.Frames(r.Animations);
    io.Enum(r.ChargeSound);
    io.Enum(r.AttackSound);
    io.Enum(r.AttackMaintainSound);
    io.Enum(r.AttackStartSound);
    io.Enum(r.AltChargeSound);
    io.Enum(r.AltAttackSound);
    io.Enum(r.AltAttackMaintainSound);
    io.Enum(r.AltAttackStartSound);
    io.Enum(r.CooldownSound);
    io.Enum(r.AltCooldownSound);
    io.Enum(r.GetHitSound);
    io.Enum(r.DeathSound);
    io.Enum(r.LockSound);
    io.Enum(r.FootstepSound);
    io.Single(r.FootstepSoundTime);
    io.Enum(r.AppearSound);
    io.Enum(r.AltAppearSound);
    io.Enum(r.DisappearSound);
    io.Enum(r.ExplosionSound);
    io.Enum(r.ActivationSound);
    io.Enum(r.FirstIdlingSound);
    io.Enum(r.CollideSound);
    io.Int32(r.BestiaryOffsetX);
    io.Int32(r.BestiaryOffsetY);
}

}  // namespace qv
