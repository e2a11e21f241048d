// What an attack shows and plays around its countdown: the warning beams of laser weapons and their blink, the
// charge glow (stretched by a push-back, ended by the shot), the weapon's kick, the looping sounds, and the
// tutorial holding enemies back.
#include <gtest/gtest.h>

#include <vector>

#include "EnemyHitFixtures.h"
#include "FakeEnemyWeapon.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using S = EnemyAnimationState;
using test::EnemyHitRig;
// The collision grid is stored row by row, so the cell at column c and row r has the index r * W +
// c.
constexpr int W = ColliderGridWidth;

// Stands in for the emitter: a laser pattern with fixed origin directions (zero: along the aim), and a kick on
// every fire.
struct AttackFxWeapon final : test::FakeEnemyWeapon {
    bool Laser = false;
    std::vector<Vector2> Origins;
    EnemyWeaponResult OnFire{EnemyWeaponEvent::FinishedBurst};
    float Firing = 0.1f;
    // Each call with fire set gives the whole scripted result, and a call without it gives an
    // empty one. With IsFiring false as well, a shot is over in the step that starts it.
    EnemyWeaponResult Update(bool fire, Vector2, Vector2, Vector2, float, Room*, int32_t, BulletAutoSmashType,
                             bool) override {
        return fire ? OnFire : EnemyWeaponResult{};
    }
    void CancelAttack() override {}
    bool IsFiring() const override { return false; }
    float FiringTime() const override { return Firing; }
    bool IsLaser() const override { return Laser; }
    size_t OriginCount() const override { return Origins.size(); }
    // An origin of zero follows the aim, so its beam turns with the player; any other keeps its
    // direction wherever the player stands.
    Vector2 OriginDirection(int32_t origin, Vector2 aim, Vector2, Vector2) const override {
        const Vector2 d = Origins[size_t(origin)];
        return d == Vector2::Zero() ? aim : d;
    }
};

class EnemyAttackEffectsTest : public ::testing::Test {
protected:
    EnemyAttackEffectsTest() {
        rig.Services.Behaviour = &EnemyBehaviour::Game();
        // The weapon copies laser, origins and onFire when it is built, so a test has to set them
        // before it calls Make; a later change reaches only enemies made after it. The enemy owns
        // the weapon, and the raw pointer kept here is good only as long as that weapon lives.
        rig.Services.MakeWeapon = [this](int32_t, HitSource) {
            auto w = std::make_unique<AttackFxWeapon>();
            w->Laser = laser;
            w->Origins = origins;
            w->OnFire = onFire;
            weapon = w.get();
            return w;
        };
        // With the whole grid empty, a beam can meet only the walls a test puts up.
        rig.Level->Collisions().fill(ColliderType::Empty);
        // The player's HP lives in a singleton shared by the whole test program, so the destructor
        // puts back what was there before.
        GameStates::Instance().SetPlayerHP(10);
    }
    ~EnemyAttackEffectsTest() override { GameStates::Instance().SetPlayerHP(savedHP); }

    // A still enemy with a one-second warning. Its shortest and longest attack times are equal,
    // which takes chance out of the countdown, and the warning distance is far beyond any player
    // position used here.
    EnemyRecord Shooter() {
        EnemyRecord r = test::SmallRecord();
        r.MoveType = AIMoveType::NotMoving;
        r.AttackType = AIAttackType::FiringRandomly;
        r.EmitterModelId = 0;
        r.FireWarningTime = 1.0f;
        r.MinAttackActionTime = r.MaxAttackActionTime = 2;
        r.ChargingParticle = 5;
        r.ChargeSound = SoundEvent::EnemyWallBounce;
        r.WarningDistance = 1000;
        // The frames are copied before they are changed, because the record holds them through a
        // shared pointer. The added StoppingFire list lets the enemy enter that state after its
        // shot, which the tests look for.
        auto frames = std::make_shared<EnemyFrames>(*r.Animations);
        frames->Frames[size_t(S::StoppingFire)] = frames->Frames[size_t(S::Idle)];
        frames->FrameTimes[size_t(S::StoppingFire)] = 0.1f;
        r.Animations = frames;
        return r;
    }
    // Activated, seeing the player and waiting from the start, so that the first call of Attack
    // already counts down.
    std::shared_ptr<Enemy> Make(const EnemyRecord& r, Vector2 at = {150, 120}) {
        auto e = rig.Make(r, at);
        e->SetActivated(true);
        e->SetSeeingPlayer(true);
        e->SetMoveState(AIMoveState::Waiting);
        return e;
    }
    // Fills whole cells, both corners included. A cell is 8 px wide, so rows 0 to 9 reach down to
    // y = 80 and columns 0 to 16 across to x = 136.
    void Wall(int c0, int r0, int c1, int r1) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) rig.Level->Collisions()[size_t(r * W + c)] = ColliderType::Wall;
    }
    void Attack(Enemy& e, float dt) { e.Attack(dt, &rig.Player, rig.Level.get(), {}); }

    // Read while the members are built, which is before the constructor's body sets the HP to 10.
    const int savedHP = GameStates::Instance().PlayerHP();
    EnemyHitRig rig;
    bool laser = false;
    std::vector<Vector2> origins;
    EnemyWeaponResult onFire{EnemyWeaponEvent::FinishedBurst};
    AttackFxWeapon* weapon = nullptr;
};

TEST_F(EnemyAttackEffectsTest, WarningBeamsStopAtWallsAndAtThePlayerAndShortOnesAreDropped) {
    laser = true;
    origins = {{1, 0}, {0, -1}, {-1, 0}};  // right, up, left
    Wall(0, 0, 41, 9);    // a ceiling down to y = 80
    Wall(0, 10, 16, 29);  // a wall up to x = 136
    auto e = Make(Shooter());
    // From (150, 120) the player is 100 px to the right, the ceiling 40 px up and the wall 14 px
    // to the left. These are the three lengths checked below, the last one dropped to 0 together
    // with its direction.
    rig.Player.At = {250, 120};
    e->SetTimeUntilFire(1.0f);
    Attack(*e, 0.0625f);
    ASSERT_EQ(e->AnimationState(), S::Charging);
    ASSERT_EQ(e->WarningLaserCount(), 3u);
    EXPECT_NEAR(e->WarningLaserLength(0), 100, 0.01f) << "stops at the player, not at the far wall";
    EXPECT_EQ(e->WarningLaserDirection(0), Vector2(1, 0));
    EXPECT_NEAR(e->WarningLaserLength(1), 40, 1.01f) << "stops at the ceiling";
    EXPECT_EQ(e->WarningLaserLength(2), 0) << "14 px to the wall: too short to show";
    EXPECT_EQ(e->WarningLaserDirection(2), Vector2::Zero());

    rig.Player.At = {250, 200};  // off the beam: it runs on to the room's edge
    // The beams are measured anew on each call, so the one cut at 100 px grows again as soon as
    // the player is out of its way.
    Attack(*e, 0.0625f);
    EXPECT_GT(e->WarningLaserLength(0), 150);
}

// A beam whose 355 px end still lies inside the room meets nothing: the ray gives it no length (-1), too short
// to show, and the player ahead of it is not on so short a beam either.
TEST_F(EnemyAttackEffectsTest, AWarningBeamThatMeetsNothingIsNotShown) {
    struct Case {
        const char* What;
        Vector2 Player;
        float Length;
    };
    // The second player stands (80, 60) from the enemy, which is 100 px along the direction (0.8,
    // 0.6). That is right on the beam's line, and still the length has to be 0.
    const Case cases[] = {{"the player elsewhere", {300, 30}, 0}, {"the player ahead on its line", {100, 80}, 0}};
    for (const Case& c : cases) {
        laser = true;
        origins = {{0.8f, 0.6f}};  // toward (304, 233) from (20, 20): inside the room, no wall on the way
        auto e = Make(Shooter(), {20, 20});
        rig.Player.At = c.Player;
        e->SetTimeUntilFire(1.0f);
        Attack(*e, 0.0625f);
        ASSERT_EQ(e->AnimationState(), S::Charging) << c.What;
        EXPECT_NEAR(e->WarningLaserLength(0), c.Length, 0.01f) << c.What;
    }
}

TEST_F(EnemyAttackEffectsTest, WarningBeamsShowSteadilyThenBlinkThroughTheLastHalfSecond) {
    laser = true;
    origins = {Vector2::Zero()};
    auto e = Make(Shooter());
    rig.Player.At = {250, 120};
    e->SetTimeUntilFire(1.0f);
    std::vector<bool> shown;
    for (int step = 0; step < 10; ++step) {
        // 0.0625 is a sixteenth and exact in binary, so the steps add up without rounding. The
        // eighth leaves exactly 0.5 s, where the beam first goes dark; from there it changes on
        // each step.
        Attack(*e, 0.0625f);
        shown.push_back(e->WarningLaserBlinking());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true, false, true, false}));
    // With the ten steps above these make 17, or 1.0625 s, just past the one-second countdown.
    for (int step = 0; step < 7; ++step) Attack(*e, 0.0625f);
    ASSERT_EQ(e->AnimationState(), S::StoppingFire) << "the shot went";
    EXPECT_EQ(e->WarningLaserLength(0), 0) << "no beam once the warning is over";
    EXPECT_TRUE(e->WarningLaserBlinking());
    EXPECT_EQ(e->WarningLaserTime(), 0);
}

// Both weapons' origins are counted, lasers or not: the arrays never need to grow in the frame step.
TEST_F(EnemyAttackEffectsTest, WarningBeamArraysHoldTheLargerOriginCountOfEitherWeapon) {
    // The count is read before any attack, so the arrays must get their size when the enemy is
    // made.
    for (bool isLaser : {true, false}) {
        laser = isLaser;
        origins = {{1, 0}, {0, -1}, {-1, 0}};
        auto e = Make(Shooter());
        EXPECT_EQ(e->WarningLaserCount(), 3u) << "laser " << isLaser;
    }
    origins.clear();
    EXPECT_EQ(Make(Shooter())->WarningLaserCount(), 0u);
}

// A new fight forgets the glow of an earlier charge without ending it: it fades on its own time.
TEST_F(EnemyAttackEffectsTest, ANewFightForgetsTheGlowOfAnEarlierCharge) {
    auto e = Make(Shooter());
    // One step of 0.1 s takes 1.05 down to 0.95, inside the one-second warning, so the charge and
    // its glow start on that very step. Other tests here use the same pair of numbers.
    e->SetTimeUntilFire(1.05f);
    Attack(*e, 0.1f);
    ASSERT_NE(e->ChargingParticle(), nullptr);
    e->InitGameplay(true, rig.Level.get(), false);
    EXPECT_EQ(e->ChargingParticle(), nullptr);
    EXPECT_FALSE(rig.Links.Glow.ShouldDestroy);
}

TEST_F(EnemyAttackEffectsTest, TheChargeGlowIsStretchedByAPushBackAndEndedByTheShot) {
    auto e = Make(Shooter());
    e->SetTimeUntilFire(1.05f);
    Attack(*e, 0.1f);
    ASSERT_EQ(rig.Links.Glows, std::vector<int32_t>{5});
    EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyWallBounce), 1) << "the charge sound";
    const float frame = rig.Links.Glow.LocalFrameTime;
    // False means that the charge was put off but not broken. The glow is made to last as much
    // longer as the shot is late: 0.1 s over four frames is 0.025 s a frame.
    EXPECT_FALSE(e->DelayAttack(PlayerAttackType::Slash, 0));
    EXPECT_NEAR(rig.Links.Glow.LocalFrameTime, frame + 0.1f / 4, 1e-6f) << "four frames left share the 0.1 s";

    Attack(*e, 0.1f);  // back inside the warning
    e->SetDistanceFromPlayer(10);
    e->CheckSmashAnticipationDelay(0.2f, 9);
    // The second delay of 0.2 s adds to the first one, so the frame time has grown by 0.3 / 4 =
    // 0.075 s since the start.
    EXPECT_NEAR(rig.Links.Glow.LocalFrameTime, frame + 0.3f / 4, 1e-6f);

    // The limit of 20 steps keeps a shot that doesn't come from hanging the test; the checks below
    // then fail.
    for (int i = 0; i < 20 && e->AnimationState() != S::StoppingFire; ++i) Attack(*e, 0.1f);
    EXPECT_TRUE(rig.Links.Glow.ShouldDestroy) << "the shot ends the glow";
    EXPECT_EQ(e->ChargingParticle(), nullptr);
}

TEST_F(EnemyAttackEffectsTest, AGlowWhoseSlotWasReusedIsLeftAlone) {
    auto e = Make(Shooter());
    e->SetTimeUntilFire(1.05f);
    Attack(*e, 0.1f);
    ASSERT_NE(e->ChargingParticle(), nullptr);
    // The enemy still holds its pointer to the slot, so the hook is the only sign that the
    // particle is no longer its own. Both the delay and the death below have to look at it first.
    rig.Links.Glow.Hook = nullptr;  // it ended, and the pool gave the slot to an unrelated particle
    const float frame = rig.Links.Glow.LocalFrameTime;
    e->DelayAttack(PlayerAttackType::Slash, 0);
    EXPECT_EQ(rig.Links.Glow.LocalFrameTime, frame);
    e->TakeDamage(100, {}, PlayerAttackType::Slash);
    EXPECT_FALSE(rig.Links.Glow.ShouldDestroy);
}

TEST_F(EnemyAttackEffectsTest, DeathAndABrokenChargeEndTheGlow) {
    {
        auto e = Make(Shooter());
        e->SetTimeUntilFire(1.05f);
        Attack(*e, 0.1f);
        e->TakeDamage(100, {}, PlayerAttackType::Slash);
        EXPECT_TRUE(rig.Links.Glow.ShouldDestroy);
    }
    {
        EnemyRecord r = Shooter();
        r.IsSmashable = true;
        auto e = Make(r);
        e->SetTimeUntilFire(1.05f);
        Attack(*e, 0.1f);
        // The rig is shared with the block above, where the glow was ended. This makes sure that
        // the new charge started a fresh glow, since otherwise the last check would pass on the
        // old flag.
        ASSERT_FALSE(rig.Links.Glow.ShouldDestroy);
        EXPECT_TRUE(e->DelayAttack(PlayerAttackType::Smash, 0));
        EXPECT_TRUE(rig.Links.Glow.ShouldDestroy);
    }
}

TEST_F(EnemyAttackEffectsTest, TheWeaponsKickPushesTheEnemyBackFromItsShot) {
    const struct {
        const char* name;
        float recoil;
        Vector2 shot;
        FollowedWall wall;
        Vector2 push;
    } cases[] = {
        {"back from the shot", 120, {1, 0}, FollowedWall::None, {-1, 0}},
        {"a negative kick pulls along the shot", -120, {1, 0}, FollowedWall::None, {1, 0}},
        {"along its ceiling", 120, Vector2::Normalize({1, 1}), FollowedWall::North, {-1, 0}},
    };
    for (const auto& c : cases) {
        // The kick is 120 or -120, lasts 0.4 s and has a rebound factor of 0.5. A negative kick
        // turns the direction round, and the speed checked below stays positive.
        onFire = {EnemyWeaponEvent::Fired, false, c.recoil, 0.4f, 0.5f, c.shot};
        auto e = Make(Shooter());
        e->SetWall(c.wall);
        // With 0.05 s left, one step of 0.1 s fires at once.
        e->SetTimeUntilFire(0.05f);
        Attack(*e, 0.1f);
        EXPECT_NEAR(e->WeaponRecoilDirection().X, c.push.X, 1e-6f) << c.name;
        EXPECT_NEAR(e->WeaponRecoilDirection().Y, c.push.Y, 1e-6f) << c.name;
        EXPECT_FLOAT_EQ(e->WeaponRecoilSpeed(), 120) << c.name;
        EXPECT_FLOAT_EQ(e->WeaponRecoilTime(), 0.4f) << c.name;
        EXPECT_FLOAT_EQ(e->WeaponRecoilReboundFactor(), 0.5f) << c.name;
        EXPECT_FLOAT_EQ(e->WeaponRecoilTimeThreshold(), 0.1f) << c.name << ": no early stop during the fire";
        EXPECT_GT(e->WeaponRecoilSpeedThreshold(), 0) << c.name;
        EXPECT_LT(e->WeaponRecoilSpeedThreshold(), 120) << c.name;
    }
    {  // with no aim there is no shot to push back from
        onFire = {EnemyWeaponEvent::Fired, false, 120, 0.4f, 0.5f, {1, 0}};
        auto e = Make(Shooter());
        // Standing on the enemy itself, the player leaves it no direction to aim in. The weapon
        // still reports a kick, and it must be dropped.
        rig.Player.At = e->Position();
        e->SetTimeUntilFire(0.05f);
        Attack(*e, 0.1f);
        EXPECT_EQ(e->WeaponRecoilTime(), 0);
        // The next block uses the same rig and needs a player it can aim at again.
        rig.Player.At = {250, 120};
    }
    {  // a kick while a smash flies keeps the smash pose for what the smash has left
        onFire = {EnemyWeaponEvent::Fired, false, 120, 0.4f, 0.5f, {1, 0}};
        auto e = Make(Shooter());
        e->StartSmashKnockBack({0, 1}, 300);
        // Leaves the smash 0.15 s, less than the 0.4 s of the kick, so the check below can tell
        // which of the two times was kept.
        e->SetKnockBack(0.15f, 0, 0);
        e->SetTimeUntilFire(0.05f);
        Attack(*e, 0.1f);
        EXPECT_FLOAT_EQ(e->RemainingSmashTime(), 0.15f);
    }
}

TEST_F(EnemyAttackEffectsTest, AMaintainedFireStartsItsLoopOnlyForALivingPlayer) {
    // The two sounds are picked only to be told apart from each other and from the charge sound
    // when they are counted.
    EnemyRecord r = Shooter();
    r.MaintainFireTime = 1.0f;
    r.AttackSound = SoundEvent::EnemyStun;
    r.AttackMaintainSound = SoundEvent::EnemyUnstun;
    onFire = {EnemyWeaponEvent::Fired};
    for (const int hp : {10, 0}) {
        GameStates::Instance().SetPlayerHP(hp);
        // The rig keeps its list of sounds from one pass to the next, so it is emptied to count
        // only the shot of this one.
        rig.Links.Sounds.clear();
        auto e = Make(r);
        e->SetTimeUntilFire(0.05f);
        Attack(*e, 0.1f);
        EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyUnstun), hp > 0 ? 1 : 0) << hp;
        EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyStun), hp > 0 ? 1 : 0) << hp;
    }
}

TEST_F(EnemyAttackEffectsTest, TheTutorialHoldsEnemiesBack) {
    bool letsMove = false, finishingSmash = false;
    // Both callbacks read the locals by reference, so each case below changes the answers just by
    // setting them.
    rig.Services.TutorialLetsEnemiesMove = [&] { return letsMove; };
    rig.Services.TutorialFinishingSmash = [&] { return finishingSmash; };
    // Moving and attacking are judged apart: in the third case the low HP stops the attack but not
    // the walk. The last case has the same low HP and a lesson that forbids moving, and still
    // nothing is held in a world other than 4.
    const struct {
        const char* name;
        int world, hp;
        bool letsMove, finishingSmash, moves, attacks;
    } cases[] = {
        {"a lesson holds them", 4, 10, false, false, false, false},
        {"between lessons", 4, 10, true, false, true, true},
        {"a player near death gets a breather", 4, 3, true, false, true, false},
        {"except at the end of the smash lesson", 4, 3, true, true, true, true},
        {"other worlds never hold them", 1, 3, false, false, true, true},
    };
    for (const auto& c : cases) {
        rig.Links.World = c.world;
        letsMove = c.letsMove;
        finishingSmash = c.finishingSmash;
        GameStates::Instance().SetPlayerHP(c.hp);
        EnemyRecord r = Shooter();
        r.MoveType = AIMoveType::RandomlyMoving;
        r.MinMoveActionTime = r.MaxMoveActionTime = 1;
        auto e = Make(r);
        const float before = e->MoveActionTime();
        // Ten seconds is far more than the one-second move time, so an enemy free to move has to
        // change its move clock here, while a held one keeps it as it was.
        e->NextMoveAction(10);
        EXPECT_EQ(e->MoveActionTime() != before, c.moves) << c.name;
        e->SetTimeUntilFire(1.05f);
        Attack(*e, 0.1f);
        EXPECT_EQ(e->AnimationState() == S::Charging, c.attacks) << c.name;
    }
}

}  // namespace
}  // namespace qv
