// The sub-records a boss and its parts share: weapons, particle emitters and the two kinds of collider.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bosses/BossCollider.h"
#include "bosses/BossRecordIO.h"
#include "bosses/BossWeapon.h"
#include "projectiles/ParticleEmitter.h"

namespace qv::bossrecord {

// Smallest bytes one record of each kind can take, with an empty name counted as one byte: a
// weapon is 4 (id) + 1 (name) + 12 (position and rotation) = 17. The reader uses them to refuse a
// count that can't fit the bytes left, so 100 weapons need at least 1700. Change them together
// with the fields visited below; a value that is too large would reject good files.
constexpr size_t WeaponBytes = 4 + 1 + 12, EmitterBytes = 45, WeakSpotBytes = 14, AttackColliderBytes = 13;

// Source isn't part of the record: a slot that is empty before the walk takes the caller's, and an
// existing weapon keeps its own. When writing, an empty slot is stored as a weapon with id -1 and
// no name.
template <class IO>
void VisitWeapons(IO& io, std::vector<std::unique_ptr<BossWeapon>>& weapons, const HitSource& source) {
    const size_t n = io.Count(weapons.size(), WeaponBytes, BossRecordLimits::Objects, "weapon");
    if constexpr (IO::Reading) weapons.resize(n);
    for (auto& weapon : weapons) {
        // Works on a local copy, so one set of calls can fill it when reading and only look at it
        // when writing.
        BossWeapon w = weapon ? BossWeapon(weapon->EmitterModelId, weapon->RelativePosition, weapon->RelativeRotation,
                                           weapon->Name, weapon->Source)
                              : BossWeapon(-1, {}, 0, {}, source);
        io.Int(w.EmitterModelId);
        io.String(w.Name);
        io.Vec(w.RelativePosition);
        io.Float(w.RelativeRotation);
        // Refused at load, not on the boss's first shot in the middle of its fight.
        if constexpr (IO::Reading)
            if (!io.FiresKnownEmitter(w.EmitterModelId))
                io.Fail("weapon \"" + w.Name + "\" fires emitter " + std::to_string(w.EmitterModelId) +
                        ", past the emitter catalog of " + std::to_string(io.EmitterModels()));
        if constexpr (IO::Reading) weapon = std::make_unique<BossWeapon>(std::move(w));
    }
}

// The order of the io calls is the file layout and differs from the constructor's argument order:
// the name is fourth in the record but last in the constructor. An empty slot is written with the
// defaults set here.
template <class IO> void VisitEmitters(IO& io, std::vector<std::unique_ptr<ParticleEmitter>>& emitters) {
    const size_t n = io.Count(emitters.size(), EmitterBytes, BossRecordLimits::Objects, "particle emitter");
    if constexpr (IO::Reading) emitters.resize(n);
    for (auto& emitter : emitters) {
        int32_t model = 0, count = 0;
        float time = 0, randomness = 0, rotation = 0;
        std::string name;
        Vector2 position, shake;
        ScreenShakeForce force = ScreenShakeForce::None;
        ScreenShakeDuration duration = ScreenShakeDuration::None;
        if (emitter) {
            model = emitter->EmitterModelId, count = emitter->ParticleCount, time = emitter->ParticleTime;
            randomness = emitter->Randomness, rotation = emitter->RelativeRotation, name = emitter->Name;
            position = emitter->RelativePosition, shake = emitter->ScreenshakeDirection;
            force = emitter->ScreenshakeForce, duration = emitter->ScreenshakeDuration;
        }
        io.Int(model);
        io.Float(time);
        io.Int(count);
        io.String(name);
        io.Vec(position);
        io.Float(randomness);
        io.Float(rotation);
        io.Vec(shake);
        io.Enum(force);
        io.Enum(duration);
        if constexpr (IO::Reading)
            emitter = std::make_unique<ParticleEmitter>(model, time, count, position, randomness, rotation, shake,
                                                        force, duration, name);
    }
}

// The type isn't stored, so the reader must pass the one used for writing. A weak spot has one
// more byte than an attack collider, and a mismatch would shift everything read after it.
template <class IO>
void VisitColliders(IO& io, std::vector<std::unique_ptr<BossCollider>>& colliders, BossColliderType type) {
    const bool weak = type == BossColliderType::WeakSpot;
    const size_t n = io.Count(colliders.size(), weak ? WeakSpotBytes : AttackColliderBytes,
                              BossRecordLimits::Objects, weak ? "weak spot" : "attack collider");
    if constexpr (IO::Reading) colliders.resize(n);
    for (auto& collider : colliders) {
        BossCollider c = collider ? collider->Copy() : BossCollider({}, {}, 0, type, false);
        io.String(c.Name);
        io.Vec(c.Position);
        io.Float(c.Radius);
        if (weak) io.Bool(c.IsSmashCollider);
        // Reading replaces the object, so raw pointers to colliders have to be collected after the
        // load.
        if constexpr (IO::Reading)
            collider = std::make_unique<BossCollider>(c.Name, c.Position, c.Radius, type, weak && c.IsSmashCollider);
    }
}

}  // namespace qv::bossrecord
