#include "projectiles/ParticlePool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Randomizer.h"
#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"

namespace qv {

namespace {

// Every pool alive, so that a dying hook can be let go of wherever it is followed. Never destroyed: hooks may
// die during the program's exit, after the pools' own statics.
struct PoolRegistry {
    std::mutex Lock;
    std::vector<ParticlePool*> Pools;
};

PoolRegistry& Registry() {
    static PoolRegistry* registry = new PoolRegistry;
    return *registry;
}

}  // namespace

IAttachable::~IAttachable() { ParticlePool::ReleaseHookEverywhere(this); }

const ParticleServices& ParticleServices::Game() {
    static const ParticleServices services{
        &ParticleCatalog::Instance(),
        &Randomizer::Instance(),
        [] { return int32_t(GameStates::Instance().Tileset()); },
        [](SoundEvent evt) { SoundHelper::Instance().Play(evt); },
        [](int32_t id) { return TextureManager::Instance().Find(id, TextureType::Common); },  // any id a model names
    };
    return services;
}

ParticlePool::ParticlePool(const ParticleServices& services) : _services(services) {
    for (size_t i = 0; i < _storage.size(); ++i) _particles[i] = &_storage[i];
    PoolRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    registry.Pools.push_back(this);
}

ParticlePool::~ParticlePool() {
    PoolRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    std::erase(registry.Pools, this);
}

// --- Starting particles --------------------------------------------------------------------------------------

Particle& ParticlePool::Add(int32_t modelId, Vector2 position, float rotation, SpriteEffects spriteEffects,
                            bool smashed, float manualTTL, int32_t explosionRange) {
    return Start(modelId, position, Vector2::Zero(), smashed, rotation, spriteEffects, manualTTL, explosionRange);
}

Particle& ParticlePool::Add(int32_t modelId, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                            SpriteEffects spriteEffects, float codeTTL) {
    return Start(modelId, position, inertia, smashed, rotation, spriteEffects, codeTTL, 0);
}

Particle& ParticlePool::Add(int32_t modelId, const IAttachable& hook, Vector2 offset, float rotation,
                            SpriteEffects spriteEffects, float manualTTL) {
    std::lock_guard guard(_lock);
    Particle& particle = Start(modelId, offset, Vector2::Zero(), false, rotation, spriteEffects, manualTTL, 0);
    if (&particle != &_spare) particle.SetHook(hook);
    return particle;
}

bool ParticlePool::ChangeFollower(Particle& particle, const IAttachable& hook,
                                  const std::function<void(Particle&)>& change) {
    std::lock_guard guard(_lock);
    if (particle.Hook != &hook) return false;
    change(particle);
    return true;
}

void ParticlePool::Add(ParticleType model, Vector2 position, float rotation, SpriteEffects spriteEffects,
                       bool smashed, float manualTTL, int explosionRange) {
    Add(int32_t(model), position, rotation, spriteEffects, smashed, manualTTL, int32_t(explosionRange));
}

void ParticlePool::Add(ParticleType model, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                       SpriteEffects spriteEffects, float codeTTL) {
    Add(int32_t(model), position, inertia, smashed, rotation, spriteEffects, codeTTL);
}

void ParticlePool::Add(ParticleType model, const IAttachable& hook, Vector2 offset, float rotation,
                       SpriteEffects spriteEffects, float manualTTL) {
    Add(int32_t(model), hook, offset, rotation, spriteEffects, manualTTL);
}

Particle& ParticlePool::Start(int32_t modelId, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                              SpriteEffects effects, float ttl, int32_t explosionRange) {
    // An id outside the catalog, like a model without frames, starts nothing: the caller gets a spare.
    const ParticleModel* model = _services.Catalog->Find(modelId);
    std::lock_guard guard(_lock);
    if (!model || !model->HasFrames()) {
        _spare = Particle{};
        return _spare;
    }
    Particle& particle = TakeSlot();
    particle.Init(*model, position, inertia, smashed, rotation, effects, ttl, explosionRange, *_services.Random,
                  Wraps());
    return particle;
}

Particle& ParticlePool::TakeSlot() {
    Particle& particle = *_particles[size_t((_startParticle + _activeParticles) % MaxParticles)];
    if (_activeParticles < MaxParticles) ++_activeParticles;
    else AdvanceStart();  // the oldest is overwritten
    return particle;
}

void ParticlePool::AdvanceStart() {
    _startParticle = (_startParticle + 1) % MaxParticles;
    ++_startMoves;
}

bool ParticlePool::Wraps() const { return _services.Tileset && ParticlesWrapIn(_services.Tileset()); }

// --- The step ------------------------------------------------------------------------------------------------

void ParticlePool::Update(float gameTime, Room& room) { Update(gameTime, static_cast<IRoomGrid*>(&room)); }

// The pass runs on an unwrapped position from the start; its end is the start plus the live count as they stand
// at each test, the start counted on without wrapping, so a start that passes slot 349 during the pass still
// leaves every remaining particle to be visited.
void ParticlePool::Update(float gameTime, IRoomGrid* room) {
    std::lock_guard guard(_lock);
    const bool wraps = Wraps();
    const int64_t firstStart = _startParticle, firstMoves = _startMoves;
    for (int64_t p = firstStart; p < firstStart + (_startMoves - firstMoves) + _activeParticles; ++p) {
        const int32_t slot = int32_t(p % MaxParticles);
        if (_particles[size_t(slot)]->Update(gameTime, room, wraps)) EndParticle(slot);
    }
}

void ParticlePool::EndParticle(int32_t slot) {
    Particle& ended = *_particles[size_t(slot)];
    const ParticleModel& model = *ended.Model;
    if (model.DestroyParticle >= 0)
        Add(model.DestroyParticle, ended.WorldPosition(), 0.0f, SpriteEffects::None, false, 0.0f, 0);
    if (model.DestroySound != SoundEvent::None && _services.PlaySound) _services.PlaySound(model.DestroySound);
    std::swap(_particles[size_t(slot)], _particles[size_t(_startParticle)]);
    AdvanceStart();
    --_activeParticles;
}

void ParticlePool::Clean() {
    std::lock_guard guard(_lock);
    _activeParticles = 0;
}

int32_t ParticlePool::ActiveCount() const {
    std::lock_guard guard(_lock);
    return _activeParticles;
}

int32_t ParticlePool::StartIndex() const {
    std::lock_guard guard(_lock);
    return _startParticle;
}

const Particle& ParticlePool::Live(int32_t i) const {
    std::lock_guard guard(_lock);
    return *_particles[size_t((_startParticle + i) % MaxParticles)];
}

// --- Hooks ---------------------------------------------------------------------------------------------------

void ParticlePool::ReleaseHookEverywhere(const IAttachable* hook) {
    std::vector<ParticlePool*> pools;
    {
        PoolRegistry& registry = Registry();
        std::lock_guard guard(registry.Lock);
        pools = registry.Pools;
    }
    for (ParticlePool* pool : pools) pool->ReleaseHook(hook);
}

// Every slot, live or not: a particle that ended still points at its hook until its slot is reused.
void ParticlePool::ReleaseHook(const IAttachable* hook) {
    std::lock_guard guard(_lock);
    for (Particle& particle : _storage)
        if (particle.Hook == hook) particle.ReleaseHook();
}

// --- Drawing -------------------------------------------------------------------------------------------------

void ParticlePool::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    std::lock_guard guard(_lock);
    for (int32_t i = 0; i < _activeParticles; ++i) {
        const Particle& particle = *_particles[size_t((_startParticle + i) % MaxParticles)];
        if (particle.Delay > 0) continue;
        DrawParticle(spriteBatch, scenePosition, particle);
    }
}

namespace {

// How far into its life a particle is, as a fraction of a fade or scale time below 1; 1 when outside it.
// A particle without lifetime has no fades or scales: it shows whole rather than not at all.
// A particle without a lifetime has nothing to fade over: a model that fades draws it at nothing.
float FadeOut(const Particle& p, float time) {
    if (time <= 0) return 1;
    const float f = p.CurrentTTL / time;
    return f < 1 ? f : 1;
}

float FadeIn(const Particle& p, float time) {
    if (time <= 0) return 1;
    const float lived = p.StartingTTL - p.CurrentTTL;
    return time > lived ? lived / time : 1;
}

}  // namespace

void ParticlePool::DrawParticle(SpriteBatch& spriteBatch, Vector2 scenePosition, const Particle& particle) const {
    const ParticleModel& model = *particle.Model;
    const Texture2D* texture = _services.Texture ? _services.Texture(model.TextureId) : nullptr;
    if (!texture) return;

    const Vector2 at = particle.WorldPosition();
    const Vector2 place(std::trunc(at.X + scenePosition.X), std::trunc(at.Y + scenePosition.Y));

    Color tint = particle.Smashed ? _smashedColor : Color::White();
    const float fadeOut = FadeOut(particle, model.FadeOffTime);
    if (fadeOut < 1) tint = tint * fadeOut;
    const float fadeIn = FadeIn(particle, model.FadeInTime);
    if (fadeIn < 1) tint = tint * fadeIn;

    // A frame outside the variant (a variant without frames, a negative loop frame) or of no size shows nothing.
    const Rectangle* frame = particle.CurrentSource();
    if (!frame || frame->Width <= 0 || frame->Height <= 0) return;
    Rectangle source = *frame;
    float scale = particle.Scale;
    if (particle.CurrentExplosionRange >= 1 && particle.CurrentFrame < 2)
        scale = float(particle.CurrentExplosionRange) * 2 / float(source.Width);  // covers the blast's diameter
    const float shrink = FadeOut(particle, model.ScaleOffTime);
    if (shrink < 1) scale *= shrink;
    const float grow = FadeIn(particle, model.ScaleInTime);
    if (grow < 1) scale *= grow;

    Vector2 origin = model.RotationCenter;
    if (particle.LeftCrop > 0) {
        source.X += particle.LeftCrop;
        source.Width -= particle.LeftCrop;
        origin.X -= float(particle.LeftCrop);
    }
    if (particle.RightCrop > 0) source.Width -= particle.RightCrop;
    if (source.Width <= 0) return;  // cropped away entirely

    spriteBatch.Draw(*texture, place, source, tint, particle.CurrentRotation, origin, scale, particle.SpriteEffects,
                     0.0f);
}

}  // namespace qv
