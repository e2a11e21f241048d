// A firing pattern: where bullets leave a shooter, which bullet models they are, in which directions and with
// what timing, plus the magazine values of the player's gun. Shared read-only by every running BulletEmitter
// built on it; the values derived when loading (laser flag, fire rate) come from the bullet catalog.
//
// Record layout (VisitEmitterModel writes it once for the reader and the writer):
//   Name (string), BurstCooldownTime (f32), BurstCycle (i32), MagazineCapacity (i32), BulletPerReload (i32),
//   FuryToReload (f32), TransferMoney (bool), ReloadSound (i32), a string the game does not keep,
//   RotationSpeed, RotationAcceleration (f32), RotationSine (bool), RotationSineAmplitude (f32),
//   RotationSymmetryType (i32), LimitSound (bool), origin count O (i32), O x (X f32, Y f32), fire count F (i32),
//   F fires.
// Fire: Direction (i32), ActivationTime, Spread, FiringRecoil, RecoilTime, RecoilReboundFactor (f32),
//   ScreenShakeDuration, ScreenShakeForce, FireSound (i32), a string the game does not keep,
//   MuzzleFlashParticle (i32), StaticUnidirectionalDirection (f32), bullet count P (i32), P x (BulletModelId i32,
//   OriginId i32).
// A fire count of 0 reads as one fire of zeros with no muzzle flash and one bullet (model 0, origin 0); a bullet
// count of 0 as that one bullet. So a loaded pattern always has a fire and every fire a bullet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenShaker.h"
#include "audio/SoundEvent.h"
#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

class BulletCatalog;
class IEnemy;

enum class EmitterFireDirection : int32_t {
    Unidirectional = 0,
    Omnidirectional = 1,
    PlayerDirection = 2,
    StaticOmnidirectional = 3,
    ForcedPlayerDirection = 4,
    StaticUnidirectional = 5,
};

enum class EmitterRotationType : int32_t { None = 0, XSymmetry = 1, YSymmetry = 2, XYSymetry = 3, FollowPlayer = 4 };

struct EmitterFireProperties {
    int32_t BulletModelId = 0;  // bullet catalog id
    int32_t OriginId = 0;       // index into Origins; outside the table, a random origin at each fire

    bool operator==(const EmitterFireProperties&) const = default;
};

struct EmitterFire {
    std::vector<EmitterFireProperties> Properties;
    EmitterFireDirection Direction = EmitterFireDirection::Unidirectional;
    float ActivationTime = 0;  // seconds after the previous fire; for the first, the wait before a sequence
    float Spread = 0;          // radians: each bullet turned by a random angle in [-Spread/2, Spread/2)
    float FiringRecoil = 0;
    float RecoilTime = 0;
    float RecoilReboundFactor = 0;
    qv::ScreenShakeForce ScreenShakeForce = qv::ScreenShakeForce::None;
    qv::ScreenShakeDuration ScreenShakeDuration = qv::ScreenShakeDuration::None;
    SoundEvent FireSound = SoundEvent::None;
    int32_t MuzzleFlashParticle = -1;  // negative: none
    float StaticUnidirectionalDirection = 0;  // radians, the heading of StaticUnidirectional fires

    bool operator==(const EmitterFire&) const = default;
};

// The enemy catalog as a pattern prepares the enemies its bullets release.
class EmitterEnemyTemplates {
public:
    virtual ~EmitterEnemyTemplates() = default;
    virtual bool Exists(EnemySize size, int32_t id) const = 0;
    virtual int32_t EmitterModelId(EnemySize size, int32_t id) const = 0;     // -1 for none
    virtual int32_t AltEmitterModelId(EnemySize size, int32_t id) const = 0;  // -1 for none
    // A copy of the template, parked: not alive, no room, not from a spawner.
    virtual std::shared_ptr<IEnemy> ParkedCopy(EnemySize size, int32_t id) const = 0;

    static const EmitterEnemyTemplates& Game();  // over the game's enemy catalog
};

class BulletEmitterCatalog;

class EmitterModel {
public:
    static constexpr int32_t MagazineHardCap = 26;

    std::string Name;
    std::vector<Vector2> Origins;
    std::vector<EmitterFire> Fires;
    float BurstCooldownTime = 0;  // 0: no bursts
    int32_t BurstCycle = 0;       // passes through the fires that make one burst
    int32_t MagazineCapacity = 0;
    int32_t BulletPerReload = 0;
    float FuryToReload = 0;
    bool TransferMoney = false;
    SoundEvent ReloadSound = SoundEvent::None;
    float RotationSpeed = 0;         // radians per second
    float RotationAcceleration = 0;  // radians per second squared
    bool RotationSine = false;
    float RotationSineAmplitude = 0;
    EmitterRotationType RotationSymmetryType = EmitterRotationType::None;
    bool LimitSound = false;

    // Computed once the bullet catalog is known (the loader does it): the laser flag and the fire rate.
    void Derive(const BulletCatalog& bullets);
    bool IsLaser() const { return _isLaser; }
    float FireRate() const { return _fireRate; }  // bullets per second

    // The seconds of one full cycle: the burst pause and the waits of its passes (the first wait counted once
    // less), or the pass's waits; 0 for a manual pattern (first fire without wait).
    float CycleTime() const;
    bool IsManual() const { return Fires.empty() || Fires[0].ActivationTime == 0; }

    // The magazine with the run's upgrade counts. Rounded half to even, in single precision.
    int32_t MagazineCapacityWithBonus(int32_t playerMaxAmmoBonus) const;
    // Never more than the magazine with bonus: a reload needs room for a whole packet.
    int32_t BulletPerReloadWithBonus(int32_t playerMaxAmmoBonus) const;
    float FuryToReloadWithBonus(int32_t playerReloadBonus) const;

    bool UsesBulletModel(int32_t bulletModelId, const BulletCatalog& bullets) const;
    // Parked enemy copies for every enemy this pattern's bullets (or their fragments) release.
    std::vector<std::shared_ptr<IEnemy>> BuildSpawnable(const BulletCatalog& bullets,
                                                        const BulletEmitterCatalog& emitters,
                                                        const EmitterEnemyTemplates& enemies) const;
    std::vector<std::shared_ptr<IEnemy>> CheckSpawnable(std::vector<std::shared_ptr<IEnemy>> spawnable, EnemySize size,
                                                        int32_t id, int32_t max, int32_t bulletModelId,
                                                        const BulletCatalog& bullets,
                                                        const BulletEmitterCatalog& emitters,
                                                        const EmitterEnemyTemplates& enemies) const;

    // Which way the origin `id` faces for the first fire; the zero vector when the pattern has no such origin.
    // A negative id is an error (std::out_of_range).
    Vector2 GetOriginDirection(int32_t id, Vector2 direction, Vector2 playerPosition, Vector2 position) const;

    bool operator==(const EmitterModel&) const = default;

private:
    bool _isLaser = false;
    float _fireRate = 0;
};

// The record layouts. `io` has String, Single, Int32, Boolean, Enum, Ignored (a string not kept) and
// Count(int32_t& count, size_t minElementBytes).
template <class IO> void VisitEmitterFire(IO& io, EmitterFire& f) {
    io.Enum(f.Direction);
    io.Single(f.ActivationTime);
    io.Single(f.Spread);
    io.Single(f.FiringRecoil);
    io.Single(f.RecoilTime);
    io.Single(f.RecoilReboundFactor);
    io.Enum(f.ScreenShakeDuration);
    io.Enum(f.ScreenShakeForce);
    io.Enum(f.FireSound);
    io.Ignored();
    io.Int32(f.MuzzleFlashParticle);
    io.Single(f.StaticUnidirectionalDirection);
    int32_t count = int32_t(f.Properties.size());
    io.Count(count, 8);
    f.Properties.resize(size_t(count));
    for (EmitterFireProperties& p : f.Properties) {
        io.Int32(p.BulletModelId);
        io.Int32(p.OriginId);
    }
    if (f.Properties.empty()) f.Properties.emplace_back();
}

constexpr size_t EmitterFireMinBytes = 4 * 6 + 4 * 3 + 1 + 4 + 4 + 4;
constexpr size_t EmitterModelMinBytes = 1 + 4 * 5 + 1 + 4 + 1 + 4 * 2 + 1 + 4 + 4 + 1 + 4 + 4;

template <class IO> void VisitEmitterModel(IO& io, EmitterModel& m) {
    io.String(m.Name);
    io.Single(m.BurstCooldownTime);
    io.Int32(m.BurstCycle);
    io.Int32(m.MagazineCapacity);
    io.Int32(m.BulletPerReload);
    io.Single(m.FuryToReload);
    io.Boolean(m.TransferMoney);
    io.Enum(m.ReloadSound);
    io.Ignored();
    io.Single(m.RotationSpeed);
    io.Single(m.RotationAcceleration);
    io.Boolean(m.RotationSine);
    io.Single(m.RotationSineAmplitude);
    io.Enum(m.RotationSymmetryType);
    io.Boolean(m.LimitSound);
    int32_t origins = int32_t(m.Origins.size());
    io.Count(origins, 8);
    m.Origins.resize(size_t(origins));
    for (Vector2& o : m.Origins) {
        io.Single(o.X);
        io.Single(o.Y);
    }
    int32_t fires = int32_t(m.Fires.size());
    io.Count(fires, EmitterFireMinBytes);
    m.Fires.resize(size_t(fires));
    for (EmitterFire& f : m.Fires) VisitEmitterFire(io, f);
    if (m.Fires.empty()) {
        m.Fires.emplace_back();
        m.Fires.back().Properties.emplace_back();
    }
}

}  // namespace qv
