// One live projectile or one segment of a laser: a private copy of its model's value block that changes in
// flight, with its position, direction, timers and laser state. Bullet objects never come and go during play:
// the bullet manager builds them once, the pools re-initialise them with Init on every shot, and the objects
// move between the two rings (a smash, a repel) and through the manager's spares (a bullet being destroyed).
//
// An object is only ever reached through its ring, or through a BulletLink that knows which life of the object
// it names: every Init and every removal starts a new life, so a link to a laser segment that ended, or whose
// object was re-used for another shot, reads as empty instead of steering a stranger.
//
// Units: room pixels, pixels per second, seconds, radians.
#pragma once

#include <cstdint>
#include <span>

#include "platform/MathTypes.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletSeams.h"
#include "rooms/Collision.h"

namespace qv {

class Bullet;
class BulletManager;
class Room;

enum class BulletPoolType : int32_t { Player = 0, Enemy = 1 };

// A reference to one life of a bullet object.
class BulletLink {
public:
    BulletLink() = default;
    explicit BulletLink(Bullet* bullet);
    Bullet* Get() const;  // null once that life has ended
    void Reset() { _bullet = nullptr; }

private:
    Bullet* _bullet = nullptr;
    uint32_t _life = 0;
};

class Bullet {
public:
    static constexpr float _universalTTLStart = 30;
    static constexpr float _laserMuzzleContactTime = 0.1f;
    static constexpr float _laserDamageTime = 0.1f;
    static constexpr float _smashedTrailTime = 0.075f;
    static constexpr int32_t _smashedTrailDensity = 1;
    static constexpr float _smashedVelocity = 200;
    static constexpr float _smashedAcceleration = 1000;
    static constexpr float _smashedRecoil = 300;
    static constexpr float _smashedRecoilTime = 1.5f;
    static constexpr float _smashedSpread = 0.0872f;
    static constexpr int32_t _maxLaserSegments = 3;
    static constexpr int32_t _maxWarpPossible = 2;
    static constexpr float LaserRayLength = 672;  // twice the grid's width in pixels
    static constexpr float RoomWidth = 336, RoomHeight = 240;
    static constexpr int32_t SmashedTrailParticle = 116, SmashThroughParticle = 2, MiniSmashBulletParticle = 59;
    static constexpr int32_t SmashResistSparkParticle = 143;

    Bullet(BulletManager& manager, const BulletServices& services) : _manager(&manager), _services(&services) {}
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    // --- Life ----------------------------------------------------------------------------------------------
    void Init(Vector2 position, Vector2 direction, const BulletModel& model, BulletEmitterSeam* emitter, bool smashed,
              int32_t money, BulletAutoSmashType autoSmash, bool tranquilized, uint32_t fireID);
    void InitPhysics() { _currentPhysicsSpeed = Direction * Properties.Velocity; }
    void MakeBouncy();  // the Bouncing weapon mod
    // One step; true when the bullet has finished. room may be null (no walls, no wrap).
    bool Update(float gameTime, Room* room, BulletPlayerSeam* player, BulletPoolType bulletType);
    void EndLife() { ++_life; }  // the pools call it when the object leaves its ring

    // --- Queries --------------------------------------------------------------------------------------------
    bool OutOfTTL() const { return _outOfTTL; }
    HitSource GetHitSource() const;
    bool WillSpawn() const;
    bool DoesLaserDamage() const { return _currentLaserDamageTime > 0; }
    bool CanPlayAirContact() const;
    bool HasResisted(const BulletEnemySeam* enemy) const { return enemy == _lastResistedEnemy; }
    float CollisionRadius() const { return Properties.ColliderRadius * Properties.Scale; }
    Vector2 LaserEnd() const { return Position + Direction * LaserLenght; }
    const BulletModel* Model() const { return _model; }
    BulletEmitterSeam* Emitter() const { return _emitter; }
    // The bullet is someone else's from now on: its hits name them, and what it spawns is theirs.
    void SetEmitter(BulletEmitterSeam* emitter) { _emitter = emitter; }
    uint32_t Life() const { return _life; }
    Bullet* NextLaserSegment() const { return _nextLaserSegment.Get(); }
    int32_t LaserSegmentId() const { return _laserSegmentId; }
    int32_t WarpsLeft() const { return _currentWarpPossible; }

    // --- Operations of the pools' hit tests and of destruction ---------------------------------------------
    void Smash(Vector2 direction);
    void Resist(const BulletEnemySeam* resistedEnemy, BulletPoolType bulletType, Vector2 collisionPosition);
    void UpdateLaser(Vector2 position, Vector2 direction);
    void CancelLaser();
    void UpdateNextSegment(Vector2 laserEndPosition, BulletPoolType bulletType, CollisionDirection collision,
                           Vector2 resistDirection);
    // Where the segment after one of a laser ending at `end` starts and heads: on through the edge of a wrapping
    // room, back off the wall it struck while rebounds remain, or off an enemy that resisted it. False: no next
    // segment. The content build traces a turret's beam with it too.
    struct LaserTurn {
        Vector2 Start, Direction;
    };
    static bool NextLaserSegment(Vector2 end, Vector2 direction, CollisionDirection collision, int32_t segmentId,
                                 int32_t rebounds, float colliderRadius, bool wrapping, Vector2 resistDirection,
                                 LaserTurn& next);
    void Cluster(BulletPoolType bulletType, bool collision);
    void SpawnEnemies(bool wallCollision, Room* room);
    void DropMoney();

    // While pinned (its step or hit test runs), a full ring never overwrites it.
    void Pin() { ++_pinned; }
    void Unpin() { --_pinned; }
    bool IsPinned() const { return _pinned > 0; }

    // --- State, in declaration order -------------------------------------------------------------------------
    Vector2 Position;
    Vector2 PreviousPosition;
    Vector2 Direction;
    Vector2 PreviousDirection;
    BulletProperties Properties;
    float CurrentActionTime = 0;
    int32_t CurrentAction = -1;
    float CurrentTTL = 0;
    float StartingTTL = 0;
    float CurrentTrailParticleTime = 0;
    int32_t CurrentFrame = 0;
    float CurrentFrameTime = 0;
    std::span<const BulletAction> Actions;
    float LaserLenght = 0;
    CollisionDirection LaserCollision = CollisionDirection::None;
    float LaserAppearTime = 0;
    int32_t Money = 0;
    bool HasBeenSmashed = false;
    bool CanSmashAction = false;
    bool Tranquilized = false;
    uint32_t FireID = 0;

private:
    friend struct BulletAction;
    friend class BulletProbe;  // tests read and set the private timers

    float StepTime(float gameTime, BulletPoolType bulletType) const;
    bool CountDownLife(float gameTime, float dt);
    bool Integrate(float dt);  // true when a bullet without lifetime stopped
    void ZigZag(float dt);
    void Turn(float dt);
    void Move(float dt);
    void Animate(float dt);
    void AutoCluster(float dt, BulletPoolType bulletType);
    bool WallContact(Room& room);
    bool Bounce(Room& room, Vector2 tested, Vector2 back, CollisionDirection axis);
    void LaserStep(Room* room, BulletPlayerSeam* player, BulletPoolType bulletType);
    bool CutLaserByEnemies(BulletPoolType bulletType);
    bool CutLaserByPlayer(BulletPlayerSeam& player);
    void CutLaserAt(Vector2 contact);
    bool Wrap();
    void LaserSparks(float gameTime);
    void SmashedTrail(float dt);
    void Trail(float dt);
    void LaserTouchesRoom(Room& room);
    void RunActions(float dt, const BulletPlayerSeam* player);
    void FollowRotation();
    void AddWeaponParticle(int32_t id, Vector2 at, float rotation, bool smashed);
    void StartSparks(Vector2 at, Vector2 direction, int count);
    Vector2 TurnBack();  // the reversed direction turned by a random angle within 60 degrees
    void PlaySound(SoundEvent evt);
    float NextFloat();

    BulletManager* _manager;
    const BulletServices* _services;
    uint32_t _life = 1;
    int32_t _pinned = 0;

    BulletEmitterSeam* _emitter = nullptr;
    bool _laserShouldSkipTTL = false;
    bool _outOfTTL = false;
    float _clusterAutoTime = 0;
    float _universalTTL = _universalTTLStart;
    float _currentLaserMuzzleContactTime = 0;
    float _currentLaserRotationDiff = 0;
    float _currentLaserDamageTime = 0;
    Vector2 _currentPhysicsSpeed;
    float _currentSmashedTrailTime = 0;
    float _currentAngularSwitchTime = 0;
    const BulletModel* _model = nullptr;
    BulletLink _nextLaserSegment;
    int32_t _laserSegmentId = 0;
    int32_t _currentWarpPossible = _maxWarpPossible;
    const BulletEnemySeam* _lastResistedEnemy = nullptr;  // compared, never reached through
};

}  // namespace qv
