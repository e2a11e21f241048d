// A particle emitter carried by a boss or one of its parts: while the boss's attack runs it releases a burst
// of particles into the common pool every ParticleTime seconds and shakes the scene.
#pragma once

#include <cstdint>
#include <string>

#include "app/ScreenShaker.h"
#include "platform/MathTypes.h"

namespace qv {

class ParticlePool;
class Randomizer;

// What an emitter follows: where the boss or boss part is drawn and at which angle.
class IParticleEmitterMount {
public:
    virtual ~IParticleEmitterMount() = default;
    virtual Vector2 DrawingPosition() const = 0;
    virtual float DrawingRotation() const = 0;
};

struct ParticleEmitterServices {
    ParticlePool* Pool = nullptr;       // the common pool
    Randomizer* Random = nullptr;
    ScreenShaker* Shaker = nullptr;

    static ParticleEmitterServices Game();
};

class ParticleEmitter {
public:
    int32_t EmitterModelId;           // particle id released
    float ParticleTime;               // seconds between bursts
    int32_t ParticleCount;            // particles per burst
    std::string Name;
    Vector2 RelativePosition;         // from the mount, turned with it
    float Randomness;                 // pixels between successive particles of a burst
    float RelativeRotation;           // the particles' angle, not turned with the mount
    Vector2 ScreenshakeDirection;
    ScreenShakeForce ScreenshakeForce;
    ScreenShakeDuration ScreenshakeDuration;

    ParticleEmitter(int32_t emitterModelId, float particleTime, int32_t particleCount, Vector2 relativePosition,
                    float randomness, float relativeRotation, Vector2 shakeDirection, ScreenShakeForce shakeForce,
                    ScreenShakeDuration shakeDuration, std::string name,
                    const ParticleEmitterServices& services = ParticleEmitterServices::Game());

    void AttachBoss(const IParticleEmitterMount* boss) { _attachBoss = boss; }
    void AttachBossPart(const IParticleEmitterMount* part) { _attachBossPart = part; }

    // One step of the boss. `position` is used when the emitter has no mount. Not emitting primes the clock so
    // that the next emitting step bursts at once; at most one burst per step.
    void Update(bool emitting, float gameTime, Vector2 position);

private:
    void Burst(Vector2 position);

    ParticleEmitterServices _services;
    const IParticleEmitterMount* _attachBoss = nullptr;
    const IParticleEmitterMount* _attachBossPart = nullptr;
    float _currentParticleTime = 0;
};

}  // namespace qv
