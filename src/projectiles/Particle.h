// One live particle: a model's animation placed in the room, moving, ageing and fading. Particles live in the
// fixed rings of ParticlePool and are reinitialised in place; the owner of a particle may keep the reference
// Add returns to move it, crop it or end it.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "projectiles/IAttachable.h"
#include "projectiles/ParticleModel.h"

namespace qv {

class IRoomGrid;
class Randomizer;

class Particle {
public:
    const ParticleModel* Model = nullptr;
    Vector2 Position;                 // the offset from the hook when hooked
    float StartingTTL = 0, CurrentTTL = 0;  // seconds; a StartingTTL of 0 is a particle without lifetime
    int32_t CurrentFrame = 0;
    float LocalFrameTime = 0;         // this particle's seconds per frame
    float CurrentFrameTime = 0;       // frame clock
    float CurrentRotation = 0;        // drawn angle, radians
    int32_t CurrentVariant = 0, CurrentFrameCount = 0;
    qv::SpriteEffects SpriteEffects = qv::SpriteEffects::None;
    bool Smashed = false;             // drawn in the smashed tint
    int32_t CurrentExplosionRange = 0;  // pixels; stretches the first two frames over the explosion
    float Scale = 1;
    const IAttachable* Hook = nullptr;
    Vector2 CurrentSpeed, CurrentIntertia;  // px/s
    bool ShouldDestroy = false;       // end at the next frame change
    bool ShouldFinish = false;        // end after the current pass of the animation
    float Delay = 0;                  // seconds before the particle shows
    int32_t LeftCrop = 0, RightCrop = 0;  // pixels cut from the sides of the drawn frame

    // Starts the particle. `ttl` > 0 stretches an AutoTTL animation to it, or else becomes the lifetime.
    // `wraps`: the level wraps at the play field's edges. Draws from `random` in this order: rotation
    // randomness, quarter turn, delay, variant, start spread. The model must have frames.
    void Init(const ParticleModel& model, Vector2 position, Vector2 inertia, bool smashed, float rotation,
              qv::SpriteEffects effects, float ttl, int32_t explosionRange, Randomizer& random, bool wraps);
    // One step; true when the particle ends. `room` may be null (no wall test).
    bool Update(float gameTime, IRoomGrid* room, bool wraps);

    // Makes the drawn frame stop at two x coordinates (room pixels). Crops stay until the slot is reused.
    void CropSides(float leftLimit, float rightLimit);

    // Where the particle is in the room: its position, plus its hook's when hooked.
    Vector2 WorldPosition() const;
    // Called when the hook dies: the particle stays where the hook was last seen.
    void ReleaseHook();
    void SetHook(const IAttachable& hook);

    // The frame being shown, or null when the counter lies outside the variant's frames.
    const Rectangle* CurrentSource() const;

private:
    Vector2 _lastHookPosition;
};

// Levels of these tilesets wrap at the edges of the 336 x 240 play field.
bool ParticlesWrapIn(int32_t tileset);
// Brings a point of a wrapping level back into the play field (at most one field's width or height).
Vector2 WrapIntoPlayField(Vector2 position);

}  // namespace qv
