#include "player/PlayerSeams.h"

#include "app/Freezer.h"
#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "bosses/BossTarget.h"
#include "enemies/ActiveEnemyPool.h"
#include "gfx/TextureManager.h"
#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "projectiles/BulletManager.h"
#include "projectiles/BulletPool.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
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

// The screen shake and the pad are real; the enemies and the pound-slash waves are stand-ins until their pools
// exist: no enemy reacts or can be targeted, and no wave travels.
class GameWorld final : public IPlayerWorld {
public:
    void ShakeGroundPound(Vector2 direction) override {
        ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                             ScreenShakeType::GameplayScene, direction, nullptr);
    }
    void ReactToExplosion() override {}
    void Vibrate(float force, float time) override {
        if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Vibrate(force, time);
    }
    bool HasSpecialTarget() const override { return false; }
};

// The hit-stop, the screen shake, the enemies' bullet pool and the door seals are real; of the fighters, the
// bosses in play can be hit and targeted so far.
class GameCombat final : public IPlayerCombat {
public:
    std::span<IPlayerTarget* const> Enemies() override { return BossTargets(ActiveEnemyPool::Instance()); }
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
};

// Stand-ins until the particle pools, the drone gun, the combo meter, the HUD and the tutorial script exist:
// nothing is drawn, no magazine changes hands and no checkpoint moves. Their real services replace them here.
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

class PendingTutorial final : public IPlayerTutorial {
public:
    void EnterLowerRightRoom() override {}
    void EnterRightRoom() override {}
    void EnterUpperRoom() override {}
};

}  // namespace

const PlayerServices& PlayerServices::Game() {
    static SoundHelperPlayerSound sound(SoundHelper::Instance());
    static PendingParticles particles;
    static PendingGun gun;
    static PendingCombo combo;
    static PendingInterface hud;
    static PendingTutorial tutorial;
    static GameTextures textures;
    static GameWorld world;
    static GameCombat combat;
    static const PlayerServices services{&GameStates::Instance(), &sound, &particles, &gun, &combo,
                                         &hud, &tutorial, &textures, &world, &combat};
    return services;
}

}  // namespace qv
