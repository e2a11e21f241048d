// A weapon carried by a boss or one of its parts: the bullet emitter model it fires, where it sits on its
// owner and whose bullets they are. The live emitter that fires it belongs to the fight.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/MathTypes.h"
#include "projectiles/BulletEmitter.h"
#include "projectiles/ParticleEmitter.h"
#include "state/NeighbourTypes.h"

namespace qv {

class BossWeapon {
public:
    int32_t EmitterModelId = -1;  // emitter catalog index; -1 none
    std::string Name;
    Vector2 RelativePosition;
    float RelativeRotation = 0;
    HitSource Source;  // the boss that owns it, so bullets name the live boss

    BossWeapon(int32_t emitterModelId, Vector2 relativePosition, float relativeRotation, std::string name,
               HitSource source)
        : EmitterModelId(emitterModelId), Name(std::move(name)), RelativePosition(relativePosition),
          RelativeRotation(relativeRotation), Source(source) {}

    // Where it fires from: the boss itself, or the part it sits on (which then takes precedence).
    void AttachBoss(const IParticleEmitterMount* boss) { _attachBoss = boss; }
    void AttachBossPart(const IParticleEmitterMount* part) { _attachBossPart = part; }
    const IParticleEmitterMount* AttachedBoss() const { return _attachBoss; }
    const IParticleEmitterMount* AttachedBossPart() const { return _attachBossPart; }

    // The emitter that fires it, made on the first step of a fight (it needs the emitter catalog) and kept
    // with the live boss; a template never has one.
    BulletEmitter* Emitter() const { return _emitter.get(); }
    BulletEmitter& MakeEmitter() {
        if (!_emitter) {
            _emitter = std::make_unique<BulletEmitter>(EmitterModelId, RelativePosition, RelativeRotation, Name, Source);
            if (_attachBossPart) _emitter->AttachBossPart(_attachBossPart);
            else if (_attachBoss) _emitter->AttachBoss(_attachBoss);
        }
        return *_emitter;
    }

private:
    const IParticleEmitterMount* _attachBoss = nullptr;
    const IParticleEmitterMount* _attachBossPart = nullptr;
    std::unique_ptr<BulletEmitter> _emitter;
};

}  // namespace qv
