/*
 * Binds the player's seams to the running game: small adapters turn each seam call into calls on
 * the game's managers, and PlayerServices::Game() hands them out as one set of pointers. The
 * adapters keep almost no state and look up the manager, room, player or input device at the
 * moment of the call, so a level change or a swapped pad needs no rewiring. The exception is the
 * fighter list, which the combat adapter refills on each request and the world adapter reads
 * through the same object. Where the world has no room or no player, or no pad is present, the
 * calls that need one do nothing.
 */
#include "player/PlayerSeams.h"

#include <array>
#include <vector>

#include "app/Freezer.h"
#include "app/ScreenShaker.h"
#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "enemies/ActiveEnemyPool.h"
#include "gfx/TextureManager.h"
#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "player/ComboManager.h"
#include "player/PlayerDamageWorld.h"
#include "player/PlayerGun.h"
#include "projectiles/BulletManager.h"
#include "projectiles/BulletPool.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "story/StoryLinks.h"
#include "ui/UIWorldLink.h"
#include "world/WorldManager.h"
#include "world/WorldSeams.h"

namespace qv {

EventInstance SoundHelperPlayerSound::Play(SoundEvent evt) { return _sound.Play(evt); }
void SoundHelperPlayerSound::Pause(const EventInstance& instance) { _sound.Pause(instance); }
void SoundHelperPlayerSound::Resume(const EventInstance& instance) { _sound.Resume(instance); }
void SoundHelperPlayerSound::Stop(const EventInstance& instance, bool immediate) { _sound.Stop(instance, immediate); }

namespace {

// Loading and lookup both name TextureType::Common; the two have to agree, or an id loaded here
// would be looked up under another type.
class GameTextures final : public IPlayerTextures {
public:
    void LoadCommonTexture(int id) override { TextureManager::Instance().LoadTexture(id, TextureType::Common); }
    const Texture2D* Common(int id) const override { return TextureManager::Instance().Get(id, TextureType::Common); }
};

// The screen shake, the pad, the enemies' reactions and the special attack's world effects are real. A special
// attack has a target when the combat's fighters hold one.
class GameWorld final : public IPlayerWorld {
public:
    // Only a reference is kept, so the combat object must outlive this one; Game() builds it first
    // for that reason.
    explicit GameWorld(IPlayerCombat& combat) : _combat(combat) {}
    void ShakeGroundPound(Vector2 direction) override {
        ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                             ScreenShakeType::GameplayScene, direction, nullptr);
    }
    void ReactToExplosion() override { ActiveEnemyPool::Instance().ReactToExplosion(); }
    void Vibrate(float force, float time) override {
        // The device is asked for on each call and may be null, in which case the rumble is
        // dropped.
        if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Vibrate(force, time);
    }
    bool HasSpecialTarget() const override {
        // Enemies() refills the combat adapter's shared list, so a span obtained from an earlier
        // call must not be used after this one.
        for (const IPlayerTarget* e : _combat.Enemies())
            if (e && e->IsAlive() && e->IsVulnerable() && !e->IsExploding()) return true;
        return false;
    }
    bool IsGreedBlocking() const override { return WorldManager::Instance().IsGreedBlocking(); }
    bool AimsWithStick() const override {
        const IInputHandler* device = InputManager::Instance().PlayerDevice();
        // The null test has to stand before HandlerPriority(), which is called through the
        // pointer. With the option set but a device other than a pad answering, the result is
        // false.
        return UserPreferences::Instance().RightStick() == RightStickType::Aim && device &&
               device->HandlerPriority() == InputHandlerTypes::GamePad;
    }
    void SpecialFlash() override { WorldManager::Instance().Flash(false); }
    // The count matters to the caller: EndSpecialWindUp converts it into ammo and compares it with
    // the hit point threshold when the player has charging fury.
    int DestroyEnemyBullets() override { return BulletManager::Instance().EnemiesPool().DestroyAll(false); }
    void BlinkSpecial() override { WorldManager::Instance().BlinkBackground(BackgroundBlinkType::SpecialAttack); }
    void StartBattle() override { WorldManager::Instance().StartBattle(); }
    void SpecialFreeze() override { Freezer::Instance().Freeze(FreezerParam::Long, FreezerParam::VeryLong, true); }
    void SpecialShake() override {
        ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration,
                                             ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
    }
    Vector2 NextBossDirection() const override { return WorldManager::Instance().NextBossDirection(); }
    bool HasFinishedBattle() const override { return WorldManager::Instance().HasFinishedBattle(); }
    void RearmCashIn() override {
        // While the battle is still running this does nothing; the pending combo is applied here
        // only when money is spent after the battle has finished.
        if (WorldManager::Instance().HasFinishedBattle()) WorldLinks::Game().UI->ApplyPendingCombo(false);
    }
    bool ShouldGoToNextLevel() const override { return WorldManager::Instance().ShouldGoToNextLevel(); }
    bool IsShowingUI() const override { return WorldManager::Instance().IsShowingUI(); }
    void GoToNextLevel() override { WorldManager::Instance().GoToNextLevel(); }
    void DisappearToNextLevel(Vector2 position) override { TransitionManager::Instance().DisappearToNextLevel(position); }
    void OpenRootsUI() override { WorldManager::Instance().OpenRootsUI(); }
    void HideMap() override { WorldManager::Instance().HideMap(); }

private:
    IPlayerCombat& _combat;
};

// The combat manager's fighters, the hit-stop, the screen shake, the enemies' bullet pool and the door seals.
class GameCombat final : public IPlayerCombat {
public:
    // The fighters in the combat manager's slot order, a boss in its own slot, taken afresh at each call: the
    // list changes between steps as fighters enter and leave. An empty slot is no fighter.
    std::span<IPlayerTarget* const> Enemies() override {
        const ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        _targets.clear();
        // Empty slots and enemies that offer no player target are both skipped, so a position in
        // the result is not a slot number: with 4 slots, slot 1 empty and slot 3 without a target,
        // the list holds slots 0 and 2 at positions 0 and 1.
        for (int i = 0; i < pool.Count(); ++i)
            if (IEnemy* enemy = pool.Enemy(i))
                if (IPlayerTarget* target = enemy->AsPlayerTarget()) _targets.push_back(target);
        // The returned span looks straight into _targets. The next call clears and refills that
        // vector, and may move its storage if it grows, so callers use the span within the step
        // and don't store it.
        return _targets;
    }
    PlayerSmashedBullets CheckSmash(Vector2 position, Vector2 direction, float radius, Vector2 snappedTargetPosition,
                                    bool smashDash) override {
        // The result crosses over by its integer value, so PlayerSmashedBullets must keep the same
        // numbering as the value the pool's CheckSmash returns.
        return PlayerSmashedBullets(int32_t(BulletManager::Instance().EnemiesPool().CheckSmash(
            position, direction, radius, snappedTargetPosition, smashDash)));
    }
    void Freeze(PlayerFreeze stopAndSlow) override {
        // Any value but Long falls to Short, so a new PlayerFreeze value needs its own case here.
        // The one parameter then serves for both the stop and the slow-down.
        const FreezerParam p = stopAndSlow == PlayerFreeze::Long ? FreezerParam::Long : FreezerParam::Short;
        Freezer::Instance().Freeze(p, p, false);
    }
    void Shake(PlayerShake force, Vector2 direction) override {
        ScreenShaker::Instance().ShakeScreen(
            force == PlayerShake::Medium ? ScreenShakeForce::MediumForce : ScreenShakeForce::SmallForce,
            ScreenShakeDuration::ShortDuration, ScreenShakeType::GameplayScene, direction, nullptr);
    }
    void ShakeDoorSeals() override {
        if (Room* room = WorldManager::Instance().Room()) room->ShakeDoorSeal();
    }
    void SetTorque(const EventInstance& sound, float torque) override { SoundHelper::Instance().SetTorque(sound, torque); }

private:
    std::vector<IPlayerTarget*> _targets;  // keeps its capacity from step to step
};

// The particle rings: the common pool for the player's effects, the hair pool for its trail and bubbles.
class GamePlayerParticles final : public IPlayerParticles {
public:
    // The fields not given keep PlayerParticle's defaults: no rotation, no mirroring, no cropping,
    // scale 1 and zero inertia.
    void Add(int32_t particleId, Vector2 position) override { AddCommon({particleId, position}); }
    void AddCropped(int32_t particleId, Vector2 position, float leftLimit, float rightLimit) override {
        AddCommon({.Id = particleId, .Position = position, .Cropped = true, .Left = leftLimit, .Right = rightLimit});
    }
    void AddCommon(const PlayerParticle& p) override {
        ParticlePool& pool = ParticleManager::Instance().CommonPool();
        // The comparison with zero picks the overload: without inertia the particle is added with
        // no velocity argument, and any other value, however small, goes in as its motion. The two
        // overloads take rotation and effects at different places, so the argument lists can't be
        // swapped.
        Particle& made = p.Inertia == Vector2::Zero()
                             ? pool.Add(p.Id, p.Position, p.Rotation, p.Effects, false, 0, 0)
                             : pool.Add(p.Id, p.Position, p.Inertia, false, p.Rotation, p.Effects, 0);
        // Neither Add call takes a scale or crop limits, so both are set on the pool's particle
        // through the returned reference.
        made.Scale = p.Scale;
        // The flag decides, not the limits: an uncropped particle carries 0 and 0, which would
        // otherwise be taken as real x coordinates.
        if (p.Cropped) made.CropSides(p.Left, p.Right);
    }
    void AddHair(int32_t particleId, Vector2 position, Vector2 inertia, SpriteEffects effects) override {
        ParticleManager::Instance().HairPool().Add(particleId, position, inertia, false, 0, effects, 0);
    }
    void ClearHair() override { ParticleManager::Instance().HairPool().Clean(); }
    // The level's player is the world's: the particle follows it until its own animation ends.
    void AddFollowingPlayer(int32_t particleId) override {
        const PlayerSeam* player = WorldManager::Instance().Player();
        if (!player) return;
        ParticleManager::Instance().CommonPool().Add(particleId, *player, Vector2::Zero(), 0, SpriteEffects::None, 0);
    }
    float PlannedTTL(int32_t particleId) const override {
        const ParticleCatalog& catalog = ParticleCatalog::Instance();
        // Ids outside the catalog give 0 instead of indexing past its ends: with 200 models, 199
        // is read, while 200 and the default id -1 both return 0.
        return particleId >= 0 && particleId < catalog.Count() ? catalog[particleId].PlannedTTL() : 0;
    }
};

}  // namespace

// The function's statics are built in order on the first call and destroyed in reverse, so the
// combat object exists before the world that refers to it and goes after it. Nothing constructed
// on the way may call Game() itself, since re-entering a static's initialization is undefined
// behaviour.
const PlayerServices& PlayerServices::Game() {
    static SoundHelperPlayerSound sound(SoundHelper::Instance());
    static GamePlayerParticles particles;
    static GameTextures textures;
    static GameCombat combat;
    static GameWorld world(combat);
    // The pointers are matched to the fields of PlayerServices by position, so the order here must
    // follow the struct. A field added at the struct's end but not here would compile and silently
    // stay null, although every link is required.
    static const PlayerServices services{&GameStates::Instance(), &sound, &particles, &PlayerGun::Game(),
                                         &ComboManager::Instance(), &GamePlayerInterface(), &GamePlayerTutorial(),
                                         &textures, &world, &combat, &GamePlayerDamageWorld()};
    return services;
}

}  // namespace qv
