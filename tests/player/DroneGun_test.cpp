// The drone gun in the player's step with the real gun and emitter: what a shot costs, presses against holds,
// the empty click, the fury reload (when it fits, and that it always can), the blood bullet, and the drone's
// flight staying within reach.
#include <gtest/gtest.h>

#include "SwordFixtures.h"
#include "app/Freezer.h"
#include "app/ScreenShaker.h"
#include "player/PlayerGun.h"
#include "projectiles/BulletEmitter.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletManager.h"
#include "projectiles/EmitterPatterns.h"
#include "state/UserPreferences.h"
#include "world/WorldSeams.h"

using namespace qv;
using namespace qv::test;

namespace {

// Every weapon of the table fires `pattern` (the catalog is as long as the highest weapon id needs).
std::vector<EmitterModel> EveryWeapon(const EmitterModel& pattern) {
    int32_t highest = 0;
    for (int32_t id : GameSettings::Instance().PlayerCompatibleWeapons()) highest = std::max(highest, id);
    return std::vector<EmitterModel>(size_t(highest) + 1, pattern);
}

EmitterModel Gun(std::vector<float> waits, int magazine, int perReload, float fury, float burstCooldown = 0,
                 int burstCycle = 0) {
    EmitterModel m = Pattern(std::move(waits), 1, burstCooldown, burstCycle);
    m.MagazineCapacity = magazine;
    m.BulletPerReload = perReload;
    m.FuryToReload = fury;
    m.ReloadSound = SoundEvent::WeaponShotgunReload;
    return m;
}

// The bullets' neighbours, silent: these tests count bullets in the player's pool and never step them.
class SilentPool final : public ParticlePoolSeam {
public:
    void Update(float, Room&) override {}
    void Add(ParticleType, Vector2, float, SpriteEffects, bool, float, int) override {}
    void Add(ParticleType, Vector2, Vector2, bool, float, SpriteEffects, float) override {}
    void Add(ParticleType, const IAttachable&, Vector2, float, SpriteEffects, float) override {}
};
class SilentParticles final : public ParticleManagerSeam {
public:
    ParticlePoolSeam& HairPool() override { return _pool; }
    ParticlePoolSeam& CommonPool() override { return _pool; }
    ParticlePoolSeam& EnvironmentPool() override { return _pool; }
    ParticlePoolSeam& WeaponPool() override { return _pool; }
    void Clean() override {}

private:
    SilentPool _pool;
};
class SilentSound final : public BulletSoundSeam {
public:
    void Play(SoundEvent) override {}
};

// A bullet catalog of one still bullet, an emitter catalog with `pattern` at every weapon id, and the manager.
struct GunBullets {
    Randomizer Random{7};
    Freezer HitStop;
    ScreenShaker Shaker{Random};
    UserPreferences Preferences{"", {}, Language::EN};
    SilentSound Sound;
    SilentParticles Particles;
    BulletCatalog Catalog{""};
    BulletEmitterCatalog Emitters{"", Catalog};
    BulletServices Services;
    EmitterServices EServices;
    std::unique_ptr<BulletManager> Manager;

    GunBullets(GameStates& states, const EmitterModel& pattern) {
        BulletModel still;
        still.Properties.Scale = 1;
        still.Properties.ColliderRadius = 2;
        for (int32_t BulletProperties::*p : {&BulletProperties::WallContactParticle, &BulletProperties::MuzzleFlash,
                                             &BulletProperties::TrailParticle})
            still.Properties.*p = -1;
        Catalog.SetModels({still});
        Emitters.SetModels(EveryWeapon(pattern));
        Services.States = &states;
        Services.Preferences = &Preferences;
        Services.Random = &Random;
        Services.HitStop = &HitStop;
        Services.Shaker = &Shaker;
        Services.Sound = &Sound;
        Services.Particles = &Particles;
        Services.Catalog = &Catalog;
        EServices = {&Services, &Emitters, &EmitterEnemyTemplates::Game()};
        Manager = std::make_unique<BulletManager>(Services);
    }
    BulletPool& PlayerPool() { return Manager->PlayerPool(); }
};

// A new player's reload timer starts full: the first packet comes after 0.2 s of a reload being possible.
constexpr int ReloadWait = 13;

struct GunRig {
    SwordRig Sword;
    GunBullets Bullets{*Sword.Rig.State, Pattern({0})};
    FakePlayer Threshold;  // the game state's view of the player, for the fury threshold
    std::unique_ptr<PlayerGun> TheGun;

    explicit GunRig(const EmitterModel& pattern, IPlayerWorld* world = nullptr) {
        Bullets.Emitters.SetModels(EveryWeapon(pattern));
        Threshold.Magazine = pattern.MagazineCapacity;
        Threshold.PerReload = std::max(pattern.BulletPerReload, 1);
        Threshold.Fury = pattern.FuryToReload;
        Sword.Rig.State.World.CurrentPlayer = &Threshold;
        TheGun = std::make_unique<PlayerGun>(*Sword.Rig.State, *Bullets.Manager, Bullets.EServices);
        Sword.Rig.State.GoToTileset(0);
        Sword.Level = Sword.Rig.MakeRoom(1, RoomType::Normal, FloorGrid(FloorRow));
        PlayerServices services = Sword.Rig.Services();
        services.Combat = &Sword.Combat;
        services.Gun = TheGun.get();
        if (world) services.World = world;
        Sword.P = std::make_unique<Player>(Vector2{100, StandingY}, services);
        PlayerProbe::Place(*Sword.P, {100, StandingY}, PlayerState::OnGround);
        PlayerProbe::SetDroneNotSpinning(*Sword.P);
        Sword.Rig.ForgetCalls();
    }
    Player& P() { return *Sword.P; }
    GameStates& State() { return *Sword.Rig.State; }
    void Step(bool fire, float dt = Frame, Vector2 aim = {}) {
        P().Update(dt, dt, {}, {}, aim, fire, false, false, false, false, false, false, *Sword.Level);
    }
    void Hold(bool fire, int steps) {
        for (int i = 0; i < steps; ++i) Step(fire);
    }
    int Fired() { return Bullets.PlayerPool().Count(); }
};

}  // namespace

TEST(DroneGun, ANewWeaponComesWithAFullMagazine) {
    GunRig rig(Gun({0}, 6, 2, 10));
    EXPECT_EQ(rig.State().PlayerAmmo(), 6);
    EXPECT_EQ(rig.P().MagazineCapacity(), 6);
    EXPECT_GE(rig.P().WeaponId(), 0);
}

TEST(DroneGun, EveryBurstCostsOneUnitWhateverItsCycle) {
    // A one-pass burst reports only its end, and a gun without bursts reports plain shots: each must cost as
    // much as a longer burst, or the gun fires for free. (A burst pause without a cycle never reaches a gun:
    // the emitter catalog refuses it.)
    struct Case {
        float Pause;
        int Cycle;
        int Fired;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0.5f, 1, 1}, Case{0.5f, 2, 2}, Case{0.5f, 3, 3}}) {
        GunRig rig(Gun({0.05f}, 6, 2, 10, c.Pause, c.Cycle));
        rig.Hold(true, 1);
        rig.Hold(false, 20);
        EXPECT_EQ(rig.Fired(), c.Fired) << "cycle " << c.Cycle;
        EXPECT_EQ(rig.State().PlayerAmmo(), 5) << "cycle " << c.Cycle;
    }
}

TEST(DroneGun, AManualWeaponFiresOncePerPressAnAutomaticOneWhileHeld) {
    GunRig manual(Gun({0}, 6, 2, 10));
    manual.Hold(true, 30);
    EXPECT_EQ(manual.Fired(), 1);
    manual.Hold(false, 2);
    manual.Hold(true, 30);
    EXPECT_EQ(manual.Fired(), 2);
    EXPECT_EQ(manual.State().PlayerAmmo(), 4);

    GunRig automatic(Gun({0.1f}, 20, 5, 10));
    automatic.Hold(true, 31);  // about half a second at one shot each 0.1 s
    EXPECT_EQ(automatic.Fired(), 6);
    EXPECT_EQ(automatic.State().PlayerAmmo(), 14);
}

TEST(DroneGun, AnEmptyMagazineClicksOncePerPressNotPerStep) {
    GunRig rig(Gun({0}, 6, 2, 10));
    rig.State().SetPlayerAmmo(0);
    rig.State().SetPlayerFury(0);
    rig.Hold(true, 40);
    EXPECT_EQ(rig.Sword.Rig.Sound.Count(SoundEvent::WeaponEmpty), 1);
    EXPECT_EQ(rig.Fired(), 0);
    rig.Hold(false, 2);
    rig.Hold(true, 2);
    EXPECT_EQ(rig.Sword.Rig.Sound.Count(SoundEvent::WeaponEmpty), 2);
}

TEST(DroneGun, FuryReloadsAPacketWhenItFitsAndNeverOtherwise) {
    struct Case {
        int Ammo;
        float Fury;
        int ExpectedAmmo;
        float ExpectedFury;
    };
    // With less room than a packet the fury gauge itself stops short of the need (5 of 10 for half a packet).
    for (const Case& c : {Case{4, 10, 6, 0}, Case{5, 5, 5, 5}, Case{2, 9, 2, 9}}) {
        GunRig rig(Gun({0}, 6, 2, 10));
        rig.State().SetPlayerAmmo(c.Ammo);
        rig.State().SetPlayerFury(c.Fury);
        ASSERT_FLOAT_EQ(rig.State().PlayerFury(), c.Fury);
        rig.Hold(false, ReloadWait);
        EXPECT_EQ(rig.State().PlayerAmmo(), c.ExpectedAmmo) << c.Ammo << " " << c.Fury;
        EXPECT_FLOAT_EQ(rig.State().PlayerFury(), c.ExpectedFury) << c.Ammo << " " << c.Fury;
    }
}

// A level load equips the gun before the world holds the new player (the first load of a session holds none),
// when the world's fury threshold reads 0: the fury of a resumed run must survive it.
TEST(DroneGun, EquippingBeforeTheWorldHoldsAPlayerKeepsTheStoredFury) {
    GunRig rig(Gun({0}, 6, 2, 10));
    rig.State().SetPlayerAmmo(2);
    rig.State().SetPlayerFury(7);
    ASSERT_FLOAT_EQ(rig.State().PlayerFury(), 7);
    rig.Sword.Rig.State.World.CurrentPlayer = nullptr;
    rig.TheGun->Equip(rig.State().PlayerWeapon(), false);
    EXPECT_FLOAT_EQ(rig.State().PlayerFury(), 7);
    // Above the new weapon's own threshold it is still cut down to it.
    rig.Sword.Rig.State.World.CurrentPlayer = &rig.Threshold;
    rig.State().SetPlayerAmmo(5);  // half a packet missing: the threshold is 5
    rig.TheGun->Equip(rig.State().PlayerWeapon(), false);
    EXPECT_FLOAT_EQ(rig.State().PlayerFury(), 5);
}

TEST(DroneGun, ABigAmmoBonusStillLeavesRoomForAReload) {
    // 25 + 10 per reload would never fit a magazine capped at 26.
    GunRig rig(Gun({0}, 25, 25, 10));
    rig.State().SetPlayerMaxAmmoBonus(4);
    EXPECT_EQ(rig.P().MagazineCapacity(), 26);
    EXPECT_LE(rig.P().BulletPerReload(), rig.P().MagazineCapacity());
    rig.Threshold.Magazine = rig.P().MagazineCapacity();
    rig.Threshold.PerReload = rig.P().BulletPerReload();
    rig.State().SetPlayerAmmo(0);
    rig.State().SetPlayerFury(10);
    rig.Hold(false, ReloadWait);
    EXPECT_EQ(rig.State().PlayerAmmo(), 26);
}

TEST(DroneGun, EachSpentUnitOfABloodBulletCostsPendingMoney) {
    GunRig rig(Gun({0}, 6, 2, 10));
    rig.State().GiveUpgrade(UpgradeType::BloodBullet, nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(rig.State().HasBloodBullet());
    rig.State().SetPlayerPendingMoney(1000);
    rig.Hold(true, 1);
    rig.Hold(false, 1);
    rig.Hold(true, 1);
    EXPECT_EQ(rig.State().PlayerPendingMoney(), 1000 - 2 * GameSettings::BloodBulletRequired);
}

TEST(DroneGun, NoShotDuringTheSpecialWindUpOrTheUpgradeTower) {
    GunRig rig(Gun({0}, 6, 2, 10));
    PlayerProbe::SetSpecial(rig.P(), 0, 0.1f);
    rig.Hold(true, 3);
    EXPECT_EQ(rig.Fired(), 0);
    PlayerProbe::SetSpecial(rig.P(), 0, 0);
    PlayerProbe::SetUpgrade(rig.P(), PlayerUpgradeState::Upgrading);
    rig.Hold(false, 1);
    rig.Hold(true, 3);
    EXPECT_EQ(rig.Fired(), 0);
    EXPECT_EQ(rig.State().PlayerAmmo(), 6);
}

TEST(DroneGun, TheDroneStaysWithinReachWhileThePlayerMoves) {
    GunRig rig(Gun({0}, 6, 2, 10));
    for (int i = 0; i < 90; ++i) {
        rig.P().Update(Frame, Frame, {1, 0}, {1, 0}, {}, i % 20 == 0, false, false, false, false, false, false,
                       *rig.Sword.Level);
        EXPECT_LE(Vector2::Distance(rig.P().DroneCurrentPosition(), rig.P().Position()), 64.01f) << i;
    }
    // Shooting brings it in front of the player along the aim.
    rig.State().SetPlayerAmmo(6);
    rig.Hold(true, 30);
    const Vector2 offset = rig.P().DroneCurrentPosition() - rig.P().Position();
    EXPECT_NEAR(offset.X, 8, 1.5f);
    EXPECT_NEAR(offset.Y, 0, 1.5f);
}

namespace {
class CompassWorld final : public RecordingWorld {
public:
    Vector2 NextBossDirection() const override { return {0, -1}; }
    bool HasFinishedBattle() const override { return Finished; }
    bool Finished = true;
};
}  // namespace

TEST(DroneGun, StandingStillWithTheCompassPointsTheDroneToTheBoss) {
    CompassWorld world;
    GunRig rig(Gun({0}, 6, 2, 10), &world);
    rig.State().GiveSkill(SkillType::GyroscopicCompass);
    const int still = int(GameSettings::GyroscopicCompassTime * 60) + 40;
    rig.Hold(false, still);
    EXPECT_EQ(rig.P().DronePreferredOffset(), Vector2(0, -18));
    // Any move brings it back beside the player.
    rig.P().Update(Frame, Frame, {1, 0}, {1, 0}, {}, false, false, false, false, false, false, false, *rig.Sword.Level);
    EXPECT_EQ(rig.P().DronePreferredOffset(), Vector2(8, -8));
    // Not while the room still fights.
    world.Finished = false;
    rig.Hold(false, still);
    EXPECT_EQ(rig.P().DronePreferredOffset(), Vector2(8, -8));
}
