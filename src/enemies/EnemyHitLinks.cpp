// The game's wiring of what a hurt enemy reaches. Coins go through the same coin seam as the bullets' money.
#include "enemies/EnemyHitLinks.h"

#include "app/AchievementHelper.h"
#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "enemies/ActiveEnemyPool.h"
#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "player/ComboManager.h"
#include "projectiles/BulletSeams.h"
#include "projectiles/Particle.h"
#include "projectiles/ParticleManager.h"
#include "state/GameStates.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Both shakes of the links go through here, so they share force and scene and differ only in
// duration.
void Shake(ScreenShakeDuration duration) {
    ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, duration, ScreenShakeType::GameplayScene,
                                         Vector2::Zero(), nullptr);
}

// Holds no state of its own: each call fetches the service it needs when it runs, so constructing
// this object touches none of them.
class GameHitLinks final : public EnemyHitLinks {
public:
    void AddCombo(PlayerAttackType row, bool isBonus) override { ComboManager::Instance().AddCombo(row, isBonus); }
    void Freeze(FreezerParam stop, FreezerParam slow, bool forced) override {
        Freezer::Instance().Freeze(stop, slow, forced);
    }
    void AddFury(float fury) override { GameStates::Instance().AddFury(fury); }
    int Tileset() const override { return GameStates::Instance().Tileset(); }
    void StartBattle() override { WorldManager::Instance().StartBattle(); }
    void SetItemSpawnPosition(Vector2 position, Vector2 direction) override {
        WorldManager::Instance().SetItemSpawnPosition(position, direction);
    }
    void DropItems(Vector2 direction) override { WorldManager::Instance().DropItems(direction); }
    void UnlockAchievement(Achievement id) override { AchievementHelper::Instance().UnlockAchievement(id); }
    void AddParticle(int32_t particleId, Vector2 position, float rotation) override {
        // A negative id means no particle, and it has to be caught before the cast to ParticleType
        // below.
        if (particleId < 0) return;
        ParticleManager::Instance().CommonPool().Add(ParticleType(particleId), position, rotation, SpriteEffects::None,
                                                     false, 0, 0);
    }
    // The slot stays the pool's property, so the caller must not delete it. A negative id returns
    // null before the pool is asked, so no slot is taken for it.
    Particle* AddFollowingParticle(int32_t particleId, const IAttachable& owner, float lifetime) override {
        if (particleId < 0) return nullptr;
        Particle& glow = ParticleManager::Instance().CommonPool().Add(particleId, owner, Vector2::Zero(), 0,
                                                                     SpriteEffects::None, lifetime);
        // A model without frames gives a spare that never runs and follows nothing: nothing to keep.
        return glow.Hook == &owner ? &glow : nullptr;
    }
    // Hands the change to the pool that owns the slot, in place of the base version's direct check
    // and call.
    void ChangeFollowingParticle(Particle& particle, const IAttachable& owner,
                                 const std::function<void(Particle&)>& change) override {
        ParticleManager::Instance().CommonPool().ChangeFollower(particle, owner, change);
    }
    void AddCoin(int32_t type, Vector2 position, Vector2 direction) override {
        BulletServices::Game().Money->Add(type, position, direction);
    }
    void ClearSpawners() override { ActiveEnemyPool::Instance().ClearSpawners(); }
    void ShakeDeath() override { Shake(ScreenShakeDuration::ShortDuration); }
    void ShakeExplosion() override { Shake(ScreenShakeDuration::MediumDuration); }
    void Vibrate(float force, float time) override {
        // Without a player device the request is simply dropped.
        if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Vibrate(force, time);
    }
    // None yields a default instance without reaching the sound service. Callers can pass whatever
    // comes back to Stop and SetPitch unchecked, since both ignore an invalid instance.
    EventInstance Play(SoundEvent evt) override {
        return evt == SoundEvent::None ? EventInstance{} : SoundHelper::Instance().Play(evt);
    }
    void Stop(const EventInstance& instance, bool immediate) override {
        if (instance.IsValid()) SoundHelper::Instance().Stop(instance, immediate);
    }
    void SetPitch(const EventInstance& instance, float pitch) override {
        // The parameter is const, so the pitch is set through a local copy of the handle; this
        // relies on the copy referring to the same playing sound.
        EventInstance copy = instance;
        if (copy.IsValid()) copy.SetPitch(pitch);
    }
};

}  // namespace

// Default for links that have no pool to consult. Slots are reused once a particle ends, so a kept
// reference may by now follow another owner; comparing the hook with the owner's address leaves
// such a particle untouched, and the change is then silently skipped.
void EnemyHitLinks::ChangeFollowingParticle(Particle& particle, const IAttachable& owner,
                                            const std::function<void(Particle&)>& change) {
    if (particle.Hook == &owner) change(particle);
}

// Built on the first call and shared by every later one until the program exits. Callers get a
// reference to a function-local static, so they must not delete it.
EnemyHitLinks& EnemyHitLinks::Game() {
    static GameHitLinks links;
    return links;
}

}  // namespace qv
