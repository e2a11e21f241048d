// What the room's special tiles and the collision queries call of their neighbours: the common particle pool,
// the bullet emitters of turrets, the sound service, the level's player and the random source.
// Each is a narrow seam. RoomServices::Game() plugs in the real sound service, random source, particle pool,
// turret emitters and the world manager's player; tests bring their own recording doubles.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

class Randomizer;
struct LiveRoomSeams;
struct RoomDropServices;  // RoomDropSeams.h
struct RoomUpdateSeams;

// The particle pool that effects go to (the common pool). A particle starts with no inertia, no flip, not
// smashed, no manual lifetime and no explosion range; scale 1 unless given.
class IParticlePool {
public:
    virtual ~IParticlePool() = default;
    virtual void Add(int32_t modelId, Vector2 position, float rotation, float scale = 1.0f) = 0;
    virtual int32_t ModelCount() const = 0;  // models of the particle catalog; ids are 0 to ModelCount() - 1
};

// A running bullet emitter owned by a turret. Update fires into the enemy bullet pool with no room, no money,
// no auto-smash and not tranquilized: those never differ for a fixture.
class IBulletEmitter {
public:
    virtual ~IBulletEmitter() = default;
    virtual void Update(bool firing, Vector2 position, Vector2 safePosition, Vector2 direction, Vector2 playerPosition,
                        float gameTime) = 0;
    virtual bool IsFiring() const = 0;  // a burst or timed fire sequence runs
    virtual void CancelAttack() = 0;    // rewinds the fire sequence and cancels its sustained lasers
};

class IBulletEmitterFactory {
public:
    virtual ~IBulletEmitterFactory() = default;
    // Called on the loading task too (room templates and room copies): must not touch game-thread state.
    // Null when the catalog holds no such pattern: the tile then has no weapon.
    virtual std::unique_ptr<IBulletEmitter> Create(int32_t emitterModelId, HitSource hitSource) const = 0;
    virtual int32_t ModelCount() const = 0;  // models of the emitter catalog
};

// The sound service as fixtures use it: one-shot events, a looping maintain sound and two parameters.
class ITileSound {
public:
    virtual ~ITileSound() = default;
    virtual EventInstance Play(SoundEvent evt) = 0;  // empty for None
    virtual bool IsValid(const EventInstance& instance) const = 0;
    virtual void SetHubBellImpact(EventInstance instance, float impact) = 0;
    virtual void SetRamp(EventInstance instance, float ramp) = 0;
    virtual void Stop(EventInstance instance, bool immediate) = 0;
};

// The level's player, as far as turrets aim at it.
class IRoomPlayer {
public:
    virtual ~IRoomPlayer() = default;
    virtual bool Exists() const = 0;  // false before a level is built
    virtual Vector2 Position() const = 0;
};

struct RoomServices {
    IParticlePool* CommonParticles = nullptr;
    IBulletEmitterFactory* Emitters = nullptr;
    ITileSound* Sound = nullptr;
    IRoomPlayer* Player = nullptr;
    Randomizer* Random = nullptr;
    // The live room's seam groups; a room takes the game's group for one left null.
    const LiveRoomSeams* Live = nullptr;          // enemies, enemy pool, bullets, world, interface (RoomEnemySeams.h)
    const RoomDropServices* DropSide = nullptr;  // drops, coins, drop rules, door particles (RoomDropSeams.h)
    const RoomUpdateSeams* Update = nullptr;     // tutorial, conversation box, moving particles (RoomUpdateSeams.h)

    // The game's wiring. Safe to call from the loading task: it is built once, on first use.
    static const RoomServices& Game();

    Vector2 PlayerPosition() const { return Player && Player->Exists() ? Player->Position() : Vector2::Zero(); }
};

}  // namespace qv
