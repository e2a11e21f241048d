#include "player/PlayerSeams.h"

#include <array>

#include "app/Freezer.h"
#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "enemies/ActiveEnemyPool.h"
#include "gfx/TextureManager.h"
#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "projectiles/BulletManager.h"
#include "projectiles/BulletPool.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "story/StoryLinks.h"
#include "world/WorldManager.h"

namespace qv {

EventInstance SoundHelperPlayerSound::Play(SoundEvent evt) { return _sound.Play(evt); }
void SoundHelperPlayerSound::Pause(const EventInstance& instance) { _sound.Pause(instance); }
void SoundHelperPlayerSound::Resume(const EventInstance& instance) { _sound.Resume(instance); }
void SoundHelperPlayerSound::Stop(const EventInstance& instance, bool immediate) { _sound.Stop(instance, immediate); }

namespace {

class GameTextures final : public IPlayerTextures {
public:
    void LoadCommonTexture(int id) override { TextureManager::Instance().LoadTexture(id, TextureType::Common); }
    const Texture2D* Common(int id) const override { return TextureManager::Instance().Get(id, TextureType::Common); }
};

// The screen shake, the pad and the enemies are real; the pound-slash waves are a stand-in until their pool
// exists: no wave travels.
class GameWorld final : public IPlayerWorld {
public:
    void ShakeGroundPound(Vector2 direction) override {
        ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                             ScreenShakeType::GameplayScene, direction, nullptr);
    }
    void ReactToExplosion() override { ActiveEnemyPool::Instance().ReactToExplosion(); }
    void Vibrate(float force, float time) override {
        if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Vibrate(force, time);
    }
    bool HasSpecialTarget() const override {
        const ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        for (int i = 0; i < pool.Count(); ++i) {
            IEnemy* enemy = pool.Enemy(i);
            IPlayerTarget* target = enemy ? enemy->AsPlayerTarget() : nullptr;
            if (target && target->IsAlive() && target->IsVulnerable() && !target->IsExploding()) return true;
        }
        return false;
    }
    bool IsGreedBlocking() const override { return WorldManager::Instance().IsGreedBlocking(); }
    bool AimsWithStick() const override {
        const IInputHandler* device = InputManager::Instance().PlayerDevice();
        return UserPreferences::Instance().RightStick() == RightStickType::Aim && device &&
               device->HandlerPriority() == InputHandlerTypes::GamePad;
    }
};

// The combat manager's fighters, the hit-stop, the screen shake, the enemies' bullet pool and the door seals.
class GameCombat final : public IPlayerCombat {
public:
    // The fighters in the combat manager's slot order, taken afresh at each call: the list changes between
    // steps as fighters enter and leave.
    std::span<IPlayerTarget* const> Enemies() override {
        const ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        size_t n = 0;
        for (int i = 0; i < pool.Count() && n < _targets.size(); ++i) {
            IEnemy* enemy = pool.Enemy(i);
            _targets[n++] = enemy ? enemy->AsPlayerTarget() : nullptr;
        }
        return {_targets.data(), n};
    }
    PlayerSmashedBullets CheckSmash(Vector2 position, Vector2 direction, float radius, Vector2 snappedTargetPosition,
                                    bool smashDash) override {
        return PlayerSmashedBullets(int32_t(BulletManager::Instance().EnemiesPool().CheckSmash(
            position, direction, radius, snappedTargetPosition, smashDash)));
    }
    void Freeze(PlayerFreeze stopAndSlow) override {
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
    std::array<IPlayerTarget*, ActiveEnemyPool::MaxEnemies> _targets{};
};

// Stand-ins until the particle pools, the drone gun, the combo meter and the HUD exist:
// nothing is drawn and no magazine changes hands. Their real services replace them here.
class PendingParticles final : public IPlayerParticles {
public:
    void Add(int32_t, Vector2) override {}
    void AddCropped(int32_t, Vector2, float, float) override {}
};

class PendingGun final : public IPlayerGun {
public:
    void Equip(DropWeaponType, bool, bool) override {}
    void Reset() override {}
    int MagazineCapacity() const override { return 0; }
    int BulletPerReload() const override { return 1; }  // never a divisor of zero for the fury gauge
    float FuryToReload() const override { return 0; }
};

class PendingCombo final : public IPlayerCombo {
public:
    void SetLimitProgress(float) override {}
    void Reset() override {}
};

class PendingInterface final : public IPlayerInterface {
public:
    void SetHP(int, int) override {}
};

}  // namespace

const PlayerServices& PlayerServices::Game() {
    static SoundHelperPlayerSound sound(SoundHelper::Instance());
    static PendingParticles particles;
    static PendingGun gun;
    static PendingCombo combo;
    static PendingInterface hud;
    static GameTextures textures;
    static GameWorld world;
    static GameCombat combat;
    static const PlayerServices services{&GameStates::Instance(), &sound, &particles, &gun, &combo,
                                         &hud, &GamePlayerTutorial(), &textures, &world, &combat};
    return services;
}

}  // namespace qv
