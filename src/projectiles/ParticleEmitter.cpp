/*
 * Releases timed bursts of particles and shakes the screen with each one. Update finds the
 * position, from a mount if one is attached, then runs the clock and calls Burst when a full
 * interval has passed. The pool, random source and shaker come in through the services, and mounts
 * are held as plain pointers that must outlive their use here.
 */
#include "projectiles/ParticleEmitter.h"

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "projectiles/ParticleManager.h"

namespace qv {

ParticleEmitterServices ParticleEmitterServices::Game() {
    return {&ParticleManager::Instance().CommonPool(), &Randomizer::Instance(), &ScreenShaker::Instance()};
}

ParticleEmitter::ParticleEmitter(int32_t emitterModelId, float particleTime, int32_t particleCount,
                                 Vector2 relativePosition, float randomness, float relativeRotation,
                                 Vector2 shakeDirection, ScreenShakeForce shakeForce, ScreenShakeDuration shakeDuration,
                                 std::string name, const ParticleEmitterServices& services)
    : EmitterModelId(emitterModelId), ParticleTime(particleTime), ParticleCount(particleCount), Name(std::move(name)),
      RelativePosition(relativePosition), Randomness(randomness), RelativeRotation(relativeRotation),
      ScreenshakeDirection(shakeDirection), ScreenshakeForce(shakeForce), ScreenshakeDuration(shakeDuration),
      _services(services) {}

void ParticleEmitter::Update(bool emitting, float gameTime, Vector2 position) {
    // A boss takes precedence over a boss part when both are attached.
    const IParticleEmitterMount* mount = _attachBoss ? _attachBoss : _attachBossPart;
    if (mount)
        position = mount->DrawingPosition() + Vector2Extensions::Rotate(RelativePosition, mount->DrawingRotation());
    if (!emitting) {
        _currentParticleTime = ParticleTime;
        return;
    }
    _currentParticleTime += gameTime;
    if (_currentParticleTime < ParticleTime) return;
    // The excess carries over, which keeps the average rate steady. With ParticleTime 0.5, a
    // primed clock and a step of 0.02 reach 0.52, burst and leave 0.02. An emitter that has never
    // been primed starts at 0 and waits a full interval.
    _currentParticleTime -= ParticleTime;
    Burst(position);
}

// A random walk from the mount point: each particle one Randomness step from the previous one.
void ParticleEmitter::Burst(Vector2 position) {
    for (int32_t i = 0; i < ParticleCount; ++i) {
        // With zero Randomness no random number is drawn and the whole burst starts at one point.
        if (Randomness != 0)
            position += Vector2Extensions::Rotate(Vector2(Randomness, 0),
                                                  2 * MathHelper::PI * _services.Random->NextFloat());
        _services.Pool->Add(EmitterModelId, position, RelativeRotation, SpriteEffects::None, false, 0.0f, 0);
    }
    _services.Shaker->ShakeScreen(ScreenshakeForce, ScreenshakeDuration, ScreenShakeType::GameplayScene,
                                  ScreenshakeDirection, nullptr);
}

}  // namespace qv
