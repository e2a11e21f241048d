// What a door reaches outside itself besides sounds, screen shake and rumble: the room it belongs to and the
// room's particles and fighters. The room implements it and passes itself to the door's steps.
#pragma once

#include "platform/Graphics.h"
#include "platform/MathTypes.h"

namespace qv {

class IDoorRoom {
public:
    virtual ~IDoorRoom() = default;

    virtual void TouchAllSpecialTiles() = 0;  // the boss door's access granted rattles every special tile and drop
    virtual int ActiveEnemyCount() const = 0;  // enemies fighting now; a seal smokes eight times as often meanwhile
    // A particle of the catalog model at `position`, in the common pool, with no inertia, not smashed, no
    // rotation and its own lifetime.
    virtual void AddParticle(int modelId, Vector2 position, SpriteEffects effects) = 0;
    virtual Rectangle ParticleFirstFrame(int modelId) const = 0;      // the model's first variant's first frame
    virtual Vector2 ParticleRotationCenter(int modelId) const = 0;    // pixels from that frame's top-left corner
};

}  // namespace qv
