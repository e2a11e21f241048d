#include "projectiles/Particle.h"

#include <algorithm>
#include <cmath>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "rooms/ColliderHelper.h"

namespace qv {

namespace {

constexpr float PlayFieldWidth = 336, PlayFieldHeight = 240;

}  // namespace

bool ParticlesWrapIn(int32_t tileset) { return tileset == 6 || tileset == 7; }

Vector2 WrapIntoPlayField(Vector2 p) {
    if (p.X < 0) p.X += PlayFieldWidth;
    else if (p.X > PlayFieldWidth) p.X -= PlayFieldWidth;
    if (p.Y < 0) p.Y += PlayFieldHeight;
    else if (p.Y > PlayFieldHeight) p.Y -= PlayFieldHeight;
    return p;
}

void Particle::Init(const ParticleModel& model, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                    qv::SpriteEffects effects, float ttl, int32_t explosionRange, Randomizer& random, bool wraps) {
    Model = &model;
    Position = position;
    Smashed = smashed;

    // The angle: the drift's direction when there is one, then a random turn shared by angle and drift.
    float angle = rotation;
    if (inertia != Vector2::Zero()) angle = MathHelper::Atan2(inertia.Y, inertia.X);
    if (model.RotationRandomness != 0) {
        const float turn = model.RotationRandomness * 0.5f - model.RotationRandomness * random.NextFloat();
        angle += turn;
        if (inertia != Vector2::Zero()) inertia = Vector2Extensions::Rotate(inertia, turn);
    }
    CurrentRotation = angle;
    if (model.RotationType == RotationType::Ignore) CurrentRotation = 0;
    else if (model.RotationType == RotationType::Random) CurrentRotation = float(random.Next(4)) * MathHelper::PI * 0.5f;

    SpriteEffects = effects;
    CurrentSpeed = model.Speed;
    if (angle != 0 && model.Speed != Vector2::Zero()) CurrentSpeed = Vector2Extensions::Rotate(model.Speed, angle);

    Delay = 0;
    if (model.MinDelay > 0 || model.MaxDelay > 0)
        Delay = model.MinDelay + (model.MaxDelay - model.MinDelay) * random.NextFloat();

    CurrentFrame = 0;
    CurrentFrameTime = 0;
    CurrentVariant = 0;
    CurrentExplosionRange = explosionRange;
    if (model.Variants > 1) CurrentVariant = random.Next(int32_t(model.Frames.size()));
    CurrentFrameCount = int32_t(model.Frames[size_t(CurrentVariant)].size());
    Hook = nullptr;
    CurrentIntertia = inertia;

    // Start spread: equal components mean a point on a circle of that radius, never inside it.
    const Vector2 spread = model.Randomness;
    if (spread != Vector2::Zero()) {
        if (spread.X == spread.Y) {
            Position += Vector2Extensions::Rotate(Vector2(spread.X, 0), 2 * MathHelper::PI * random.NextFloat());
        } else {
            Position.X += spread.X * random.NextFloat() * 2 - spread.X;
            Position.Y += spread.Y * random.NextFloat() * 2 - spread.Y;
        }
    }

    ShouldDestroy = ShouldFinish = false;
    LocalFrameTime = model.FrameTime;
    CurrentTTL = 0;
    if (ttl > 0) {
        if (model.AutoTTL) LocalFrameTime = ttl / float(model.Frames[0].size());
        else CurrentTTL = ttl;
    }
    if (model.AutoTTL) CurrentTTL = LocalFrameTime * float(CurrentFrameCount);
    StartingTTL = CurrentTTL;
    Scale = 1;
    LeftCrop = RightCrop = 0;

    if (wraps) Position = WrapIntoPlayField(Position);
}

bool Particle::Update(float gameTime, IRoomGrid* room, bool wraps) {
    if (Hook) _lastHookPosition = Hook->Position();
    // A waiting particle neither moves, animates nor ages.
    if (Delay > 0) {
        Delay -= gameTime;
        return false;
    }

    Position += CurrentSpeed * gameTime + CurrentIntertia * gameTime;
    if (wraps) Position = WrapIntoPlayField(Position);

    // At most one frame advances per step.
    CurrentFrameTime += gameTime;
    if (CurrentFrameTime >= LocalFrameTime) {
        CurrentFrameTime -= LocalFrameTime;
        ++CurrentFrame;
        const bool passEnded = CurrentFrame >= CurrentFrameCount;
        if (passEnded && (Model->AutoTTL || ShouldFinish)) return true;
        if (ShouldDestroy) return true;
        // A variant without frames has no pass to loop: it ends at its first frame.
        if (CurrentFrameCount <= 0) return true;
        // A negative loop frame stays negative: the particle shows nothing until it counts back up to 0.
        if (passEnded) CurrentFrame = Model->LoopFrame;
        CurrentFrame %= CurrentFrameCount;
    }

    if (StartingTTL > 0) {
        CurrentTTL -= gameTime;
        if (CurrentTTL <= 0 && !Model->AutoTTL) return true;
    }

    if (Model->IsColliding && Model->ColliderRadius > 0 && room) {
        const CollisionDirection hit = ColliderHelper::CollideCircle(
            Position, Vector2::Zero(), Model->ColliderRadius, *room, Vector2::Zero(), CollisionAttackType::None, 0, 0);
        if (hit != CollisionDirection::None) {
            // Ends on the 8-pixel grid, where its destroy particle then starts.
            Position.X = std::trunc(Position.X * 0.125f) * 8;
            Position.Y = std::trunc(Position.Y * 0.125f) * 8;
            return true;
        }
    }
    return false;
}

namespace {

// Whole pixels of a positive crop; a crop past any frame's width is as good as the whole frame.
int32_t CropPixels(float crop) { return int32_t(std::min(crop, 1.0e6f)); }

}  // namespace

const Rectangle* Particle::CurrentSource() const {
    if (!Model || CurrentVariant < 0 || size_t(CurrentVariant) >= Model->Frames.size()) return nullptr;
    const auto& frames = Model->Frames[size_t(CurrentVariant)];
    return CurrentFrame >= 0 && size_t(CurrentFrame) < frames.size() ? &frames[size_t(CurrentFrame)] : nullptr;
}

void Particle::CropSides(float leftLimit, float rightLimit) {
    // The spare a pool hands out for a particle it could not start has no model; a frame not shown, no width.
    const Rectangle* frame = CurrentSource();
    if (!frame) return;
    const float left = Position.X - Model->RotationCenter.X;
    const float right = left + float(frame->Width);
    if (leftLimit > left) LeftCrop = CropPixels(leftLimit - left);
    if (right > rightLimit) RightCrop = CropPixels(right - rightLimit);
}

Vector2 Particle::WorldPosition() const { return Hook ? Position + Hook->Position() : Position; }

void Particle::SetHook(const IAttachable& hook) {
    Hook = &hook;
    _lastHookPosition = hook.Position();
}

void Particle::ReleaseHook() {
    if (!Hook) return;
    Position += _lastHookPosition;
    Hook = nullptr;
}

}  // namespace qv
