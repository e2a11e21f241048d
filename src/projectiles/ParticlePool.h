// A fixed ring of 350 particles (the pools of ParticleManager). A new particle takes slot (start + count) mod
// 350; when the ring is full it overwrites the oldest and the start moves on. A particle that ends is swapped
// with the oldest one and the start moves past it, so every particle live at the start of a step is visited
// exactly once in that step, and a particle added during the step (a destroy particle) too.
//
// The loading task empties the pools while the game thread may still draw them, so every entry point takes
// the pool's lock. The lock is recursive: a step may add to its own pool (destroy particles, and whatever the
// wall test touches).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

#include "audio/SoundEvent.h"
#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "projectiles/Particle.h"
#include "projectiles/ParticleCatalog.h"
#include "world/WorldSeams.h"

namespace qv {

class IRoomGrid;
class Randomizer;
class SpriteBatch;
class Texture2D;

// What pools use of the rest of the game.
struct ParticleServices {
    const ParticleCatalog* Catalog = nullptr;
    Randomizer* Random = nullptr;
    std::function<int32_t()> Tileset;                       // the level's tileset, for wrapping
    std::function<void(SoundEvent)> PlaySound;              // a model's destroy sound
    std::function<const Texture2D*(int32_t)> Texture;       // a common texture, null when not loaded

    static const ParticleServices& Game();
};

class ParticlePool final : public ParticlePoolSeam {
public:
    static constexpr int32_t MaxParticles = 350;

    explicit ParticlePool(const ParticleServices& services = ParticleServices::Game());
    ~ParticlePool() override;
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // Starting a particle. The id must name a catalog model (std::out_of_range otherwise). A model without
    // frames cannot show: the particle returned is a spare one, outside the ring, that never runs.
    Particle& Add(int32_t modelId, Vector2 position, float rotation, SpriteEffects spriteEffects, bool smashed,
                  float manualTTL, int32_t explosionRange);
    Particle& Add(int32_t modelId, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                  SpriteEffects spriteEffects, float codeTTL);
    // Follows `hook`, `offset` being its position relative to the hook's.
    Particle& Add(int32_t modelId, const IAttachable& hook, Vector2 offset, float rotation,
                  SpriteEffects spriteEffects, float manualTTL);

    // The step's seam: the same by id.
    void Add(ParticleType model, Vector2 position, float rotation, SpriteEffects spriteEffects, bool smashed,
             float manualTTL, int explosionRange) override;
    void Add(ParticleType model, Vector2 position, Vector2 inertia, bool smashed, float rotation,
             SpriteEffects spriteEffects, float codeTTL) override;
    void Add(ParticleType model, const IAttachable& hook, Vector2 offset, float rotation,
             SpriteEffects spriteEffects, float manualTTL) override;

    void Update(float gameTime, Room& room) override;
    void Update(float gameTime, IRoomGrid* room);  // null: no wall test
    // Draws the live particles from the oldest, those still waiting left out, at the scene position.
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const;
    void Clean();

    int32_t ActiveCount() const;
    int32_t StartIndex() const;
    // The particle in ring slot `slot` (0 to 349), live or not.
    const Particle& Slot(int32_t slot) const { return *_particles[size_t(slot)]; }
    // The i-th live particle from the oldest.
    const Particle& Live(int32_t i) const;

    // Changes a particle this pool handed out, under the pool's lock, while it still follows `hook` (its slot is
    // reused once it ends); false when it no longer does.
    bool ChangeFollower(Particle& particle, const IAttachable& hook, const std::function<void(Particle&)>& change);

    // Lets go of every particle, in every pool, that follows `hook` (called as the hook dies).
    static void ReleaseHookEverywhere(const IAttachable* hook);

private:
    Particle& Start(int32_t modelId, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                    SpriteEffects effects, float ttl, int32_t explosionRange);
    Particle& TakeSlot();
    void AdvanceStart();
    void EndParticle(int32_t slot);
    void DrawParticle(SpriteBatch& spriteBatch, Vector2 scenePosition, const Particle& particle) const;
    void ReleaseHook(const IAttachable* hook);
    bool Wraps() const;

    static constexpr Color _smashedColor{252, 249, 96, 255};

    ParticleServices _services;
    mutable std::recursive_mutex _lock;
    std::array<Particle, MaxParticles> _storage;
    std::array<Particle*, MaxParticles> _particles;  // the ring: ended particles swap places by pointer
    Particle _spare;                                 // handed out for a model that cannot show
    int32_t _activeParticles = 0;
    int32_t _startParticle = 0;
    int64_t _startMoves = 0;  // how often the start moved on: a step's pass follows it without wrapping
};

}  // namespace qv
