#include "player/PlayerSeams.h"

#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "state/GameStates.h"

namespace qv {

EventInstance SoundHelperPlayerSound::Play(SoundEvent evt) { return _sound.Play(evt); }
void SoundHelperPlayerSound::Pause(const EventInstance& instance) { _sound.Pause(instance); }
void SoundHelperPlayerSound::Resume(const EventInstance& instance) { _sound.Resume(instance); }

namespace {

class GameTextures final : public IPlayerTextures {
public:
    void LoadCommonTexture(int id) override { TextureManager::Instance().LoadTexture(id, TextureType::Common); }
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
    static const PlayerServices services{&GameStates::Instance(), &sound, &particles, &gun, &combo,
                                         &hud, &tutorial, &textures};
    return services;
}

}  // namespace qv
