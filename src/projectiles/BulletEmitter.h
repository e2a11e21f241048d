// The running firing pattern of one weapon. Every shooter owns one per weapon (the player's drone gun, an
// enemy's base and alternative weapons, a boss's or boss part's weapons, a turret tile) and calls Update once
// per step with whether it wants to fire, where it stands and aims, and the bullet pool to fill. The emitter
// walks its pattern's waits, fires, bursts and turn, puts the bullets into the pool, shows the muzzle flash,
// plays the fire sound, shakes the screen, keeps its sustained lasers alive, and reports what happened.
//
// Timeline: a new emitter starts with its clocks full, so a shooter that asks to fire fires at once. A pass
// through the fires, once begun, runs to its end without further requests (sequencing); a burst (BurstCycle
// passes) likewise; after a burst the pause must refill while the shooter is not firing. The overshoot of a
// wait stays in the clock, so a wait shorter than the step still fires once per step, on average on time.
//
// The bullets keep a pointer to the emitter that fired them (their hit source, sound spacing and released
// enemies): an emitter must outlive its bullets or the pools must be emptied before it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/MathTypes.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletSeams.h"
#include "projectiles/EmitterModel.h"

namespace qv {

class BulletEmitterCatalog;
class BulletPool;
class IParticleEmitterMount;
class Room;

enum class EmitterResultType : int32_t { NoEvent = 0, Fired = 1, StartedBurst = 2, FinishedBurst = 3 };

struct EmitterResult {
    EmitterResultType Type = EmitterResultType::NoEvent;
    float FiringRecoil = 0;
    float RecoilTime = 0;
    float RecoilReboundFactor = 0;
    Vector2 RecoilDirection;
    bool NewSequence = false;

    EmitterResult() = default;
    explicit EmitterResult(EmitterResultType type) : Type(type) {}
    static const EmitterResult Default;
};

// What an emitter reaches: the bullets' services (game state, random source, shake, sound, particles, bullet
// catalog), the emitter catalog and the enemy templates for released enemies. Game() wires the game's.
struct EmitterServices {
    const BulletServices* Bullets = nullptr;
    const BulletEmitterCatalog* Catalog = nullptr;
    const EmitterEnemyTemplates* Enemies = nullptr;

    static const EmitterServices& Game();
};

class BulletEmitter final : public BulletEmitterSeam {
public:
    static constexpr float ManualCooldown = 0.25f;

    BulletEmitter(int32_t emitterModelId, qv::HitSource hitSource, const EmitterServices& services = EmitterServices::Game());
    BulletEmitter(int32_t emitterModelId, Vector2 relativePosition, float relativeRotation, std::string name,
                  qv::HitSource hitSource, const EmitterServices& services = EmitterServices::Game());
    BulletEmitter(const BulletEmitter&) = delete;
    BulletEmitter& operator=(const BulletEmitter&) = delete;

    // One step. playerPosition is the zero vector when the player's own gun fires; room may be null; money goes
    // to the first bullet actually fired in a fire. An emitter without pattern does nothing and reports nothing.
    EmitterResult Update(bool firing, Vector2 position, Vector2 safePosition, Vector2 direction, Vector2 playerPosition,
                         float gameTime, BulletPool& manager, Room* room, int32_t money, BulletAutoSmashType autoSmash,
                         bool tranquilized);
    void CancelAttack();  // back to the first fire with full clocks; the turn is kept
    void Reset() { CancelAttack(); }
    void ResetLasers();   // ends every sustained laser this emitter keeps

    bool IsFiring() const { return _isBursting || _isSequencing; }
    bool IsManual() const { return !Model || Model->IsManual(); }
    float Cooldown() const { return _totalCooldown; }
    float CurrentCooldown() const { return _currentCooldown; }
    float FiringTime() const;
    qv::UnsettlingState UnsettlingState() const override { return _unsettlingState; }

    void AttachBoss(const IParticleEmitterMount* boss) { _attachBoss = boss; }
    void AttachBossPart(const IParticleEmitterMount* part) { _attachBossPart = part; }

    // BulletEmitterSeam: what the live bullets ask of the emitter that fired them.
    qv::HitSource GetHitSource() const override { return HitSource; }
    bool CanPlayInvertion() override;
    bool CanPlayAirContact() override;
    int32_t CountSpawn(EnemySize size, int32_t id) const override;
    std::shared_ptr<IEnemy> GetSpawnable(EnemySize size, int32_t id) override;
    bool HasSpawnable() const { return !_spawnablePool.empty(); }
    int32_t SpawnableCount() const;

    int32_t EmitterModelId = -1;
    const EmitterModel* Model = nullptr;  // null without pattern
    float CurrentFireTime = 0;
    int32_t CurrentFire = 0;
    float CurrentBurstCooldownTime = 0;
    int32_t CurrentBurstCycle = 0;
    std::string Name;
    Vector2 RelativePosition;
    float RelativeRotation = 0;
    qv::HitSource HitSource;

    uint32_t FireID() const { return _fireID; }
    float CurrentRotation() const { return _currentRotation; }
    float CurrentRotationSpeed() const { return _currentRotationSpeed; }

private:
    struct Aim;
    const IParticleEmitterMount* Mount() const { return _attachBoss ? _attachBoss : _attachBossPart; }
    bool ApplyMount(bool firing, Vector2& position, Vector2& playerPosition, Vector2& mountDirection);
    void Turn(float gameTime, Vector2 position, Vector2 direction, Vector2 playerPosition);
    void StartFire(EmitterResult& r, Vector2 playerPosition);
    void FireEffects(const EmitterFire& fire, EmitterResult& r, Vector2 position, Vector2 direction,
                     Vector2 playerPosition, Vector2 p0, Vector2 mountDirection);
    void FireBullets(const EmitterFire& fire, EmitterResult& r, const Aim& aim, BulletPool& manager, Room* room,
                     int32_t money, BulletAutoSmashType autoSmash, bool tranquilized);
    EmitterResultType FinishFire(EmitterResult& r);
    void Idle(float gameTime);

    bool _isSequencing = false;
    bool _isBursting = false;
    float _currentRotation = 0;
    float _currentRotationAcceleration = 0;
    float _currentRotationSpeed = 0;
    bool _skipRotation = true;
    const IParticleEmitterMount* _attachBoss = nullptr;
    const IParticleEmitterMount* _attachBossPart = nullptr;
    Vector2 _lastBossPlayerPosition;
    bool _previousFiring = false;
    std::vector<BulletLink> _sustainableLaserBullet;  // one slot per origin
    float _totalCooldown = 0;
    float _currentCooldown = 0;
    std::vector<std::shared_ptr<IEnemy>> _spawnablePool;
    bool _hasPlayedInvertion = false;
    bool _hasPlayedAirContact = false;
    qv::UnsettlingState _unsettlingState = qv::UnsettlingState::None;
    uint32_t _fireID = 0;
    const EmitterServices& _services;
};

}  // namespace qv
