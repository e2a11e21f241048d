// What the bullets reach of their neighbours, one narrow seam per neighbour: the player, the enemies and bosses
// they hit, the room's combat manager, the emitter that fired them, the coins, the world manager's current room
// and player, the particle shapes and the sound service. BulletServices::Game() plugs in the game's own objects
// (the combat manager's enemies and bosses, the coin pool, the particle catalog and pools, the world manager);
// tests bring their own doubles.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "audio/SoundEvent.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "state/NeighbourTypes.h"
#include "state/WeaponModTypes.h"

namespace qv {

class BulletCatalog;
class Freezer;
class GameStates;
class IEnemy;
class ParticleManagerSeam;
class Randomizer;
class Room;
class ScreenShaker;
class UserPreferences;

enum class EnemyFamily : int32_t { Construct = 0, Creature = 1, Devil = 2 };
enum class BossColliderType : int32_t { WeakSpot = 0, Attack = 1 };
enum class BulletAutoSmashType : int32_t { None = 0, Auto = 1, TintOnly = 2 };

// The player, as bullets hit it.
class BulletPlayerSeam {
public:
    virtual ~BulletPlayerSeam() = default;
    virtual Vector2 Position() const = 0;
    virtual Vector2 PreviousPosition() const = 0;
    virtual RectangleCollider Collider() const = 0;  // relative to Position
    virtual bool IsStill() const = 0;                // standing on the ground, doing nothing
    virtual bool Hit(HitSource source) = 0;
};

// One circle collider of a boss, as bullets see it at this step.
struct BulletBossCollider {
    bool IsActive = false;
    BossColliderType Type = BossColliderType::WeakSpot;
    float Radius = 0;
    Vector2 TransformedPosition, PreviousTransformedPosition;
};

// An enemy or a boss, as bullets, lasers and explosions hit it.
class BulletEnemySeam {
public:
    virtual ~BulletEnemySeam() = default;
    virtual bool IsAlive() const = 0;
    virtual bool IsVulnerable() const = 0;
    virtual bool IsBoss() const = 0;
    virtual bool HasBeenSmashedWhileExploding() const = 0;
    virtual Vector2 Position() const = 0;
    virtual Vector2 PreviousPosition() const = 0;
    virtual RectangleCollider HitCollider() const = 0;                 // relative to Position
    virtual std::span<const BulletBossCollider> BossColliders() const = 0;  // empty for other enemies
    virtual float BulletResistance() const = 0;                        // 0 to 1: chance a bullet bounces off
    virtual EnemyFamily Family() const = 0;
    virtual void HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection, bool isExplosion,
                             bool smashed, float smashForce, uint32_t fireID) = 0;
    virtual bool HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection) = 0;
};

// The current room's combat manager.
class BulletEnemyPoolSeam {
public:
    virtual ~BulletEnemyPoolSeam() = default;
    virtual int32_t Count() const = 0;
    virtual BulletEnemySeam* Enemy(int32_t i) = 0;  // i below Count; may be null
    virtual void AddEnemy(std::shared_ptr<IEnemy> enemy, Room* room, bool fromSpawner) = 0;
};

// The emitter that fired a bullet.
class BulletEmitterSeam {
public:
    virtual ~BulletEmitterSeam() = default;
    virtual HitSource GetHitSource() const = 0;
    virtual bool CanPlayAirContact() = 0;  // the emitter spaces out its bullets' air contact sounds
    virtual bool CanPlayInvertion() = 0;
    virtual qv::UnsettlingState UnsettlingState() const = 0;
    virtual int32_t CountSpawn(EnemySize size, int32_t id) const = 0;  // prepared enemies not alive
    virtual std::shared_ptr<IEnemy> GetSpawnable(EnemySize size, int32_t id) = 0;  // null when none is left
};

// The coins in flight.
class BulletMoneySeam {
public:
    virtual ~BulletMoneySeam() = default;
    virtual void Add(int32_t type, Vector2 position, Vector2 direction) = 0;
};

// The world manager's current room and player.
class BulletWorldSeam {
public:
    virtual ~BulletWorldSeam() = default;
    virtual Room* CurrentRoom() = 0;
    virtual BulletPlayerSeam* Player() = 0;
    virtual bool RoomsWrap() const = 0;  // the fifth and sixth worlds: leaving one side enters the opposite one
};

// The particle catalog's shapes: the first frame's width of a model's first variant, and its planned lifetime
// (frames of the first variant x seconds per frame). 0 for a model without frames.
class BulletParticleShapes {
public:
    virtual ~BulletParticleShapes() = default;
    virtual int32_t FrameWidth(int32_t particleId) const = 0;
    virtual float PlannedTTL(int32_t particleId) const = 0;
};

class BulletSoundSeam {
public:
    virtual ~BulletSoundSeam() = default;
    virtual void Play(SoundEvent evt) = 0;  // None is silence
};

struct BulletServices {
    GameStates* States = nullptr;
    UserPreferences* Preferences = nullptr;
    Randomizer* Random = nullptr;
    Freezer* HitStop = nullptr;
    ScreenShaker* Shaker = nullptr;
    BulletSoundSeam* Sound = nullptr;
    ParticleManagerSeam* Particles = nullptr;
    BulletParticleShapes* ParticleShapes = nullptr;
    const BulletCatalog* Catalog = nullptr;
    BulletEnemyPoolSeam* Enemies = nullptr;
    BulletMoneySeam* Money = nullptr;
    BulletWorldSeam* World = nullptr;

    static const BulletServices& Game();
};

}  // namespace qv
