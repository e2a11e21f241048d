// The enemy's frame clock: transitions when a list wraps, the wall and second-weapon variants of the list shown,
// the smash warning mark's life and loop, the mark's loop, and one frame per step at most.
#include <gtest/gtest.h>

#include "EnemyHitFixtures.h"
#include "app/Randomizer.h"
#include "enemies/Enemy.h"

namespace qv {
namespace {

using S = EnemyAnimationState;

// Builds a record in which each listed state gets its number of 32 by 32 frames side by side, each
// state 96 px below the one before. With {Idle, 2}, {Walking, 3}, Idle lies at x 0 and 32 on y 0,
// and Walking at x 0, 32 and 64 on y 96. A state left out has no frames, which several tests rely
// on.
EnemyRecord Full(std::initializer_list<std::pair<S, int>> lists, float frameTime = 0.1f) {
    EnemyRecord r;
    auto f = std::make_shared<EnemyFrames>();
    int y = 0;
    for (auto [state, count] : lists) {
        for (int i = 0; i < count; ++i) f->Frames[size_t(state)].push_back({i * 32, y, 32, 32});
        f->FrameTimes[size_t(state)] = frameTime;
        y += 96;
    }
    r.Animations = f;
    r.MoveType = AIMoveType::RandomlyMoving;
    return r;
}

class EnemyAnimationTest : public ::testing::Test {
protected:
    // The enemy is initialised alive and without a room, so only the frame clock and the calls of
    // the test move its animation.
    std::shared_ptr<Enemy> Make(const EnemyRecord& r) {
        auto e = Enemy::Copy(r, 0, {100, 100}, true, services);
        e->InitGameplay(true, nullptr, true);
        return e;
    }
    // A fixed seed, so that each run draws the same numbers. The services hold pointers to this
    // and to the links, so both must outlive the enemies a test makes.
    Randomizer random{3};
    test::RecordingHitLinks links;
    EnemyServices services{&EnemyBehaviour::Game(), &random, nullptr, nullptr, &links};
};

TEST_F(EnemyAnimationTest, WrapTransitions) {
    struct Case {
        const char* name;
        AIMoveType move;
        S start, after;
    } cases[] = {
        {"charge", AIMoveType::RandomlyMoving, S::Charging, S::ChargeBlinking},
        {"stop", AIMoveType::RandomlyMoving, S::StoppingFire, S::Idle},
        {"teleporter stop", AIMoveType::Teleporting, S::StoppingFire, S::IdleAlt},
        {"appear", AIMoveType::Teleporting, S::Appearing, S::Idle},
        {"disappear", AIMoveType::Teleporting, S::Disappearing, S::Idle},
        {"firing loops", AIMoveType::RandomlyMoving, S::Firing, S::Firing},
        {"walking loops", AIMoveType::RandomlyMoving, S::Walking, S::Walking},
    };
    for (const Case& c : cases) {
        // The states that a wrap leads to need frames as well, because setting a state without
        // frames leaves the old one running.
        EnemyRecord r = Full({{S::Idle, 2}, {S::Walking, 3}, {S::IdleAlt, 2}, {S::Appearing, 3}, {S::Disappearing, 3},
                              {S::Charging, 3}, {S::ChargeBlinking, 2}, {S::Firing, 2}, {S::StoppingFire, 3}});
        r.MoveType = c.move;
        auto e = Make(r);
        e->SetAnimation(c.start);
        const int frames = int(r.FramesOf(c.start).size());
        // Each step is exactly one frame time. For a list of 3 frames, two steps reach the last
        // frame with the state unchanged, and the third wraps the list and makes the change.
        for (int i = 0; i < frames - 1; ++i) e->UpdateAnimation(0.1f);
        EXPECT_EQ(e->AnimationState(), c.start) << c.name;
        e->UpdateAnimation(0.1f);
        EXPECT_EQ(e->AnimationState(), c.after) << c.name;
        EXPECT_EQ(e->CurrentFrame(), 0) << c.name;
    }
}

TEST_F(EnemyAnimationTest, SettingTheRunningStateRestartsItAndStatesWithoutFramesAreIgnored) {
    auto e = Make(Full({{S::Idle, 4}, {S::Walking, 4}}));
    e->SetAnimation(S::Walking);
    e->UpdateAnimation(0.1f);
    EXPECT_EQ(e->CurrentFrame(), 1);
    e->SetAnimation(S::Walking);
    EXPECT_EQ(e->CurrentFrame(), 0);
    // The refused state must leave the running one in place rather than an enemy with nothing to
    // show.
    e->SetAnimation(S::Charging);  // no frames
    EXPECT_EQ(e->AnimationState(), S::Walking);
}

TEST_F(EnemyAnimationTest, WallAndSecondWeaponVariants) {
    struct Case {
        const char* name;
        FollowedWall wall;
        bool alt;
        S state, shown;
    } cases[] = {
        {"floor idle", FollowedWall::South, false, S::Idle, S::Idle},
        {"east idle", FollowedWall::East, false, S::Idle, S::WallIdle},
        {"west walk", FollowedWall::West, false, S::Walking, S::WallWalking},
        {"ceiling charge", FollowedWall::North, false, S::Charging, S::Charging},
        {"east charge", FollowedWall::East, false, S::Charging, S::WallCharging},
        {"alt charge", FollowedWall::None, true, S::Charging, S::AltCharging},
        {"alt wall charge", FollowedWall::East, true, S::Charging, S::AltWallCharging},
        {"alt without frames", FollowedWall::None, true, S::Firing, S::Firing},
        {"alt does not touch idle", FollowedWall::None, true, S::Idle, S::Idle},
    };
    for (const Case& c : cases) {
        // There is deliberately no list for the second weapon's firing, so that the case without
        // frames has to fall back on the plain one. Only the east and west walls have lists of
        // their own in the table; on the ceiling the floor's list is shown.
        EnemyRecord r = Full({{S::Idle, 2}, {S::WallIdle, 2}, {S::Walking, 2}, {S::WallWalking, 2}, {S::Charging, 2},
                              {S::AltCharging, 2}, {S::WallCharging, 2}, {S::AltWallCharging, 2}, {S::Firing, 2}});
        r.AltEmitterModelId = 1;
        r.DualWeaponDefault = c.alt ? MiniBossWeapon::Alt : MiniBossWeapon::Base;
        auto e = Make(r);
        e->SetWall(c.wall);
        e->SetAnimation(c.state);
        // AnimationState would give the state that was set; this one gives the list really shown
        // after the wall and the weapon are taken into account.
        EXPECT_EQ(e->RealAnimationState(), c.shown) << c.name;
    }
}

TEST_F(EnemyAnimationTest, SmashWarningLivesFromASmashableChargeThroughTheShot) {
    // Charging is 20 frames of 0.1 s, 2 s in all. The eleven steps of 0.08 s below take 0.88 s, so
    // the list can't wrap and change the state while the mark's frames are counted.
    EnemyRecord r = Full({{S::Idle, 2}, {S::Charging, 20}, {S::ChargeBlinking, 2}, {S::Firing, 2}, {S::StoppingFire, 2}});
    r.IsSmashable = false;
    auto plain = Make(r);
    plain->SetAnimation(S::Charging);
    EXPECT_EQ(plain->WarningFrame(), -1);

    r.IsSmashable = true;
    auto e = Make(r);
    e->SetAnimation(S::Charging);
    EXPECT_EQ(e->WarningFrame(), 0);
    EXPECT_TRUE(e->HasActivated());
    // Frames 0 to 2 once, then 3 to 6 in a loop, every 0.08 s.
    const int expected[] = {1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 3};
    for (int want : expected) {
        e->UpdateAnimation(0.08f);
        EXPECT_EQ(e->WarningFrame(), want);
    }
    e->SetAnimation(S::ChargeBlinking);
    EXPECT_GE(e->WarningFrame(), 0);
    e->SetAnimation(S::Firing);
    EXPECT_GE(e->WarningFrame(), 0);
    e->SetAnimation(S::StoppingFire);
    EXPECT_EQ(e->WarningFrame(), -1);
}

TEST_F(EnemyAnimationTest, MarkPlaysItsOpeningOnceThenLoops) {
    auto e = Make(Full({{S::Idle, 2}}));
    e->Mark();
    ASSERT_GT(e->MarkTime(), 0.0f);
    // The mark starts at frame 0 and steps every 0.05 s. After frame 12 it goes back to 5, so
    // frames 0 to 4 are seen once and 5 to 12 repeat.
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 5, 6};
    for (int want : expected) {
        e->UpdateAnimation(0.05f);
        EXPECT_EQ(e->MarkFrame(), want);
    }
}

TEST_F(EnemyAnimationTest, ALongStepAdvancesOneFrameAndCarriesTheRest) {
    auto e = Make(Full({{S::Idle, 5}}));
    // 0.35 s would cover three frames of 0.1 s, but a step may advance only one. The clock catches
    // up over later steps, even one of no length, so no frame is skipped.
    e->UpdateAnimation(0.35f);
    EXPECT_EQ(e->CurrentFrame(), 1);
    e->UpdateAnimation(0.0f);  // 0.25 carried over: one more frame
    EXPECT_EQ(e->CurrentFrame(), 2);
}

}  // namespace
}  // namespace qv
