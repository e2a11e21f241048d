// The value block of a bullet model: 75 tuning values that every live bullet copies whole and changes in
// flight. The file stores the block as 79 values (a rectangle takes four, the rotation centre two) in an order
// of its own, 280 bytes; VisitBulletProperties lays that order out once for the reader and the writer.
#pragma once

#include <cstdint>

#include "app/Freezer.h"
#include "app/ScreenShaker.h"
#include "audio/SoundEvent.h"
#include "platform/MathTypes.h"
#include "projectiles/RotationType.h"
#include "state/NeighbourTypes.h"

namespace qv {

enum class LaserType : int32_t { None = 0, Instant = 1, Sustainable = 2 };
enum class BulletSmashType : int32_t { None = 0, Cancellable = 1, Smashable = 2 };

constexpr size_t BulletPropertiesSize = 280;  // bytes of one block in the file

struct BulletProperties {
    float Velocity = 0;
    float VelocityRandomness = 0;
    float Acceleration = 0;
    float AngularVelocity = 0;
    float AngularAcceleration = 0;
    bool RandomAngularSign = false;
    float AngularSwitchTime = 0;
    float Scale = 0;
    float ScaleAcceleration = 0;
    float ColliderRadius = 0;
    float Rotation = 0;
    int32_t BulletSourceId = 0;  // kept with the record; play does not read it
    int32_t TextureId = 0;       // Common texture
    float FrameTime = 0;
    int32_t FrameCount = 0;
    Rectangle SourceRectangle;   // the first frame; frame n lies n widths further right
    Vector2 RotationCenter;
    float ContactParticleSpeed = 0;
    int32_t WallContactParticle = 0;  // particle ids: negative for none
    int32_t EnemyContactParticle = 0;
    int32_t AirContactParticle = 0;
    int32_t ReboundContactParticle = 0;
    FreezerParam FreezeTime = FreezerParam::None;
    FreezerParam SlowTime = FreezerParam::None;
    ScreenShakeForce ShakeForce = ScreenShakeForce::None;
    ScreenShakeDuration ShakeDuration = ScreenShakeDuration::None;
    int32_t ExplosionParticle = 0;
    int32_t ExplosionSmokeParticle = 0;
    int32_t ExplosionSmokeLightParticle = 0;
    float Damage = 0;
    float DamageFromSmash = 0;
    bool AvoidSmashCluster = false;
    int32_t ExplosionRange = 0;  // pixels; 0 for no explosion
    bool ExplosionBulletRepel = false;
    bool ExplosionFlames = false;
    float ContactRecoil = 0;
    float ContactRecoilTime = 0;
    bool CanStun = false;
    float StunForce = 0;
    bool CleanedAfterRoom = false;
    int32_t Rebounds = 0;
    float ReboundSpread = 0;
    float ReboundsPhysicsRestitution = 0;
    int32_t TrailParticle = 0;
    float TrailParticleTime = 0;
    int32_t TrailParticleDensity = 0;
    int32_t MuzzleFlash = 0;
    qv::RotationType RotationType = qv::RotationType::Auto;
    bool AutoReverse = false;
    SoundEvent WallContactSound = SoundEvent::None;
    SoundEvent EnemyContactSound = SoundEvent::None;
    SoundEvent AirContactSound = SoundEvent::None;
    SoundEvent EnemySpawnSound = SoundEvent::None;  // kept with the record; play does not read it
    SoundEvent InvertionSound = SoundEvent::None;
    SoundEvent ReboundSound = SoundEvent::None;
    SoundEvent SpawnSound = SoundEvent::None;
    qv::LaserType LaserType = qv::LaserType::None;
    bool IsGoingThroughEnemies = false;
    int32_t Clustering = 0;
    int32_t ClusterBulletId = 0;
    float ClusterAngle = 0;
    float ClusterShiftingAngle = 0;
    float ClusterSpread = 0;
    bool ClusterPreserveRotation = false;
    float ClusterAutoTime = 0;
    bool PhysicsBased = false;
    float PhysicsFriction = 0;
    BulletSmashType IsSmashable = BulletSmashType::None;
    int32_t EnemySpawnEditorId = 0;  // kept with the record; play does not read it
    int32_t EnemySpawnId = 0;
    EnemySize EnemySpawnSize = EnemySize::Small;
    int32_t EnemySpawnCount = 0;
    int32_t MaxEnemySpawn = 0;
    bool ShouldSpawnWhenSmashed = false;
    bool SupportMods = false;

    bool operator==(const BulletProperties&) const = default;
};

// The block's file order. `io` has Int32(int32_t&), Single(float&), Boolean(bool&) and Enum(E&) for the
// 32-bit enumerations.
template <class IO> void VisitBulletProperties(IO& io, BulletProperties& p) {
    io.Single(p.Velocity);
    io.Single(p.VelocityRandomness);
    io.Single(p.Acceleration);
    io.Single(p.AngularVelocity);
    io.Single(p.AngularAcceleration);
    io.Boolean(p.RandomAngularSign);
    io.Single(p.AngularSwitchTime);
    io.Single(p.Scale);
    io.Single(p.ScaleAcceleration);
    io.Single(p.ColliderRadius);
    io.Single(p.Rotation);
    io.Int32(p.BulletSourceId);
    io.Int32(p.TextureId);
    io.Int32(p.SourceRectangle.X);
    io.Int32(p.SourceRectangle.Y);
    io.Int32(p.SourceRectangle.Width);
    io.Int32(p.SourceRectangle.Height);
    io.Single(p.RotationCenter.X);
    io.Single(p.RotationCenter.Y);
    io.Int32(p.WallContactParticle);
    io.Int32(p.EnemyContactParticle);
    io.Int32(p.AirContactParticle);
    io.Int32(p.ReboundContactParticle);
    io.Int32(p.ExplosionParticle);
    io.Int32(p.ExplosionSmokeParticle);
    io.Int32(p.ExplosionSmokeLightParticle);
    io.Single(p.ContactParticleSpeed);
    io.Int32(p.TrailParticle);
    io.Single(p.TrailParticleTime);
    io.Int32(p.TrailParticleDensity);
    io.Int32(p.FrameCount);
    io.Single(p.FrameTime);
    io.Int32(p.MuzzleFlash);
    io.Enum(p.FreezeTime);
    io.Enum(p.SlowTime);
    io.Enum(p.ShakeDuration);
    io.Enum(p.ShakeForce);
    io.Enum(p.RotationType);
    io.Boolean(p.AutoReverse);
    io.Enum(p.WallContactSound);
    io.Enum(p.EnemyContactSound);
    io.Enum(p.AirContactSound);
    io.Enum(p.EnemySpawnSound);
    io.Enum(p.InvertionSound);
    io.Enum(p.ReboundSound);
    io.Enum(p.SpawnSound);
    io.Int32(p.EnemySpawnEditorId);
    io.Int32(p.EnemySpawnId);
    io.Enum(p.EnemySpawnSize);
    io.Int32(p.EnemySpawnCount);
    io.Int32(p.MaxEnemySpawn);
    io.Boolean(p.ShouldSpawnWhenSmashed);
    io.Boolean(p.SupportMods);
    io.Enum(p.LaserType);
    io.Boolean(p.IsGoingThroughEnemies);
    io.Single(p.Damage);
    io.Single(p.DamageFromSmash);
    io.Int32(p.ExplosionRange);
    io.Boolean(p.ExplosionBulletRepel);
    io.Boolean(p.ExplosionFlames);
    io.Single(p.ContactRecoil);
    io.Single(p.ContactRecoilTime);
    io.Boolean(p.CanStun);
    io.Single(p.StunForce);
    io.Boolean(p.CleanedAfterRoom);
    io.Int32(p.Rebounds);
    io.Single(p.ReboundSpread);
    io.Single(p.ReboundsPhysicsRestitution);
    io.Int32(p.Clustering);
    io.Int32(p.ClusterBulletId);
    io.Single(p.ClusterAngle);
    io.Single(p.ClusterShiftingAngle);
    io.Single(p.ClusterSpread);
    io.Boolean(p.ClusterPreserveRotation);
    io.Single(p.ClusterAutoTime);
    io.Boolean(p.AvoidSmashCluster);
    io.Boolean(p.PhysicsBased);
    io.Single(p.PhysicsFriction);
    io.Enum(p.IsSmashable);
}

}  // namespace qv
