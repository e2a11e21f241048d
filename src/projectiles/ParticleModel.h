// One particle template of the particle catalog: its animation frames, motion, lifetime, fades and what it
// leaves behind when it ends. The record is laid out once, in VisitParticleModel, for the reader and the writer.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/SoundEvent.h"
#include "platform/BinaryIO.h"
#include "platform/MathTypes.h"
#include "projectiles/RotationType.h"

namespace qv {

class ParticleModel {
public:
    std::vector<std::vector<Rectangle>> Frames;  // per variant, the animation's source rectangles
    int32_t Variants = 0;
    float FrameTime = 0;             // seconds per frame
    Vector2 RotationCenter;          // the sprite's origin, pixels of the frame
    int32_t TextureId = 0;           // common texture holding the frames
    Vector2 Speed;                   // own velocity, px/s, turned by the particle's angle
    bool AutoTTL = false;            // lives exactly one pass of its animation
    qv::RotationType RotationType = qv::RotationType::Auto;
    int32_t LoopFrame = 0;           // frame the animation goes back to after the last one
    float MinDelay = 0, MaxDelay = 0;
    float FadeInTime = 0, FadeOffTime = 0;
    float ScaleInTime = 0, ScaleOffTime = 0;
    Vector2 Randomness;              // start spread: a circle when X == Y, else a box of this half-size
    float RotationRandomness = 0;    // radians
    bool IsColliding = false;
    float ColliderRadius = 0;
    int32_t DestroyParticle = -1;    // particle id left where the particle ends; negative for none
    SoundEvent DestroySound = SoundEvent::None;

    // Seconds of one pass of variant 0; 0 for a model without frames.
    float PlannedTTL() const;
    bool HasFrames() const { return !Frames.empty(); }

    // Reads one record from the reader's position. Counts are checked against the bytes left before anything
    // is allocated; every value is kept as stored, and its uses check it: a texture outside the common family,
    // a frame outside its variant or of no size draws nothing, a variant without frames ends at once, an unknown
    // sound plays nothing, an unknown destroy particle starts nothing.
    void Load(BinaryReader& reader);

    bool operator==(const ParticleModel&) const = default;
};

// Common textures a model may name (the texture manager's family size).
inline constexpr int32_t ParticleTextureCount = 15;

void WriteParticleModel(BinaryWriter& writer, const ParticleModel& model);

// The one layout of a record. `io` has Int32, Single, Boolean, Vector (two singles), Rotation, Sound and
// Frames (the variant count then, per variant, a frame count and its rectangles).
template <class IO, class Model> void VisitParticleModel(IO& io, Model& m) {
    io.Single(m.FrameTime);
    io.Int32(m.TextureId);
    io.Vector(m.RotationCenter);
    io.Frames(m.Variants, m.Frames);
    io.Vector(m.Speed);
    io.Boolean(m.AutoTTL);
    io.Rotation(m.RotationType);
    io.Int32(m.LoopFrame);
    io.Single(m.MinDelay);
    io.Single(m.MaxDelay);
    io.Single(m.FadeInTime);
    io.Single(m.FadeOffTime);
    io.Single(m.ScaleInTime);
    io.Single(m.ScaleOffTime);
    io.Vector(m.Randomness);
    io.Single(m.RotationRandomness);
    io.Boolean(m.IsColliding);
    io.Single(m.ColliderRadius);
    io.Int32(m.DestroyParticle);
    io.Sound(m.DestroySound);
}

}  // namespace qv
