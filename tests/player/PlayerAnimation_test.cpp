// What is seen and heard of the player's movement: the animation chosen for each state, the frames, the
// footsteps, the dust and the hair trail.
#include <gtest/gtest.h>

#include "PlayerFixtures.h"
#include "PlayerProbe.h"

using namespace qv;
using namespace qv::test;

namespace {

// Checks the player's presentation in two ways. The table sets physics, sub-state and timers
// directly on a fresh player and asks which animation they select, without running a step. The
// fixture stands the player in a room and runs whole steps of 1/60 s, then reads frames, sounds
// and particles from what the rig recorded. It settles the player and clears those recordings
// before each test, so counts start from zero and step numbers convert directly into seconds.
constexpr float Frame = 1.0f / 60.0f;
// The floor starts at grid row 25 of 8-pixel cells, so its top is at y 200 and the standing
// position is 8 above it.
constexpr float StandingY = 192;
using S = PlayerState;

// The defaults let a case name only what matters to it. Designated initializers must follow
// declaration order, so moving a field here breaks the cases that use it.
struct AnimationCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* Name;
    S Physics, Sub;
    float Slash = 0;
    // Picks between a slash's two animations: the same running slash shows RunSlash2 when true and
    // RunSlash1 when false.
    bool Tick = false;
    float Anticipation = 0, Recovery = 0;
    bool SmashUp = false;
    float PoundLanding = 0;
    // Positive is down: 0.5 is already enough to crouch on the ground.
    float InputY = 0;
    bool FromPlatform = false;
    bool CanDoubleJump = true;
    S Expected;
};

class AnimationTable : public ::testing::TestWithParam<AnimationCase> {};

// Sets every input of the case, defaults included, so the result does not hang on how a new player
// starts out.
TEST_P(AnimationTable, ChoosesTheBodyAnimation) {
    const AnimationCase& c = GetParam();
    PlayerRig rig;
    auto p = rig.Build();
    PlayerProbe::SetPhysics(*p, c.Physics, c.Physics);
    PlayerProbe::SetSubState(*p, c.Sub);
    PlayerProbe::SetSlashAnimation(*p, c.Slash, c.Tick);
    PlayerProbe::SetSmash(*p, c.Anticipation, c.Recovery, c.SmashUp);
    PlayerProbe::SetPoundLanding(*p, c.PoundLanding);
    PlayerProbe::SetFallingFromLightFloor(*p, c.FromPlatform);
    PlayerProbe::SetCanDoubleJump(*p, c.CanDoubleJump);
    EXPECT_EQ(PlayerProbe::Animation(*p, c.InputY), c.Expected);
}

// Order of precedence matters as much as the single rules. The smash pose wins over a running
// slash, and an anticipation of 0.25 is still too early for it while 0.2 is not. On a wall,
// climbing up hides a slash that would show in the air. A spent air jump shows DoubleJumping while
// jumping or falling, but swimming ignores it.
INSTANTIATE_TEST_SUITE_P(
    Rules, AnimationTable,
    ::testing::Values(
        // The smash pose from the wind-up's last 0.2 s until the recovery has run out, whatever else holds.
        AnimationCase{.Name = "SmashWindUp", .Physics = S::OnGround, .Sub = S::Running, .Slash = 0.1f,
                      .Anticipation = 0.2f, .SmashUp = true, .Expected = S::SmashingUp},
        AnimationCase{.Name = "SmashEarlyWindUp", .Physics = S::Falling, .Sub = S::None, .Anticipation = 0.25f,
                      .Expected = S::Falling},
        AnimationCase{.Name = "SmashRecovery", .Physics = S::Jumping, .Sub = S::None, .Recovery = 0.1f,
                      .Expected = S::SmashingDown},
        AnimationCase{.Name = "RunSlash", .Physics = S::OnGround, .Sub = S::Running, .Slash = 0.1f, .Tick = true,
                      .Expected = S::RunSlash2},
        AnimationCase{.Name = "RunSlashFirst", .Physics = S::OnGround, .Sub = S::Running, .Slash = 0.1f,
                      .Expected = S::RunSlash1},
        AnimationCase{.Name = "Running", .Physics = S::OnGround, .Sub = S::Running, .Expected = S::Running},
        AnimationCase{.Name = "StandingSlash", .Physics = S::OnGround, .Sub = S::None, .Slash = 0.1f, .Tick = true,
                      .Expected = S::Slash2},
        AnimationCase{.Name = "WallPushing", .Physics = S::OnGround, .Sub = S::WallPushing, .Expected = S::WallPushing},
        AnimationCase{.Name = "CrouchLanding", .Physics = S::OnGround, .Sub = S::None, .PoundLanding = 0.2f,
                      .InputY = 1, .Expected = S::CrouchLanding},
        AnimationCase{.Name = "Crouching", .Physics = S::OnGround, .Sub = S::None, .InputY = 0.5f,
                      .Expected = S::CrouchingOnGround},
        AnimationCase{.Name = "Standing", .Physics = S::OnGround, .Sub = S::None, .Expected = S::OnGround},
        AnimationCase{.Name = "ClimbingUp", .Physics = S::WallSliding, .Sub = S::ClimbingUp, .Slash = 0.1f,
                      .Expected = S::ClimbingUp},
        AnimationCase{.Name = "ClimbingDown", .Physics = S::WallSliding, .Sub = S::ClimbingDown,
                      .Expected = S::ClimbingDown},
        AnimationCase{.Name = "ClimbingStill", .Physics = S::WallSliding, .Sub = S::None, .Expected = S::ClimbingStill},
        AnimationCase{.Name = "AirSlash", .Physics = S::Jumping, .Sub = S::None, .Slash = 0.1f,
                      .Expected = S::AirSlash1},
        AnimationCase{.Name = "SwimmingSlash", .Physics = S::Floatting, .Sub = S::None, .Slash = 0.1f, .Tick = true,
                      .Expected = S::AirSlash2},
        AnimationCase{.Name = "DropThroughPlatform", .Physics = S::Falling, .Sub = S::None, .FromPlatform = true,
                      .Expected = S::DoubleJumping},
        AnimationCase{.Name = "AirJumpSpent", .Physics = S::Jumping, .Sub = S::None, .CanDoubleJump = false,
                      .Expected = S::DoubleJumping},
        AnimationCase{.Name = "FallingAirJumpSpent", .Physics = S::Falling, .Sub = S::None, .CanDoubleJump = false,
                      .Expected = S::DoubleJumping},
        AnimationCase{.Name = "Jumping", .Physics = S::Jumping, .Sub = S::None, .Expected = S::Jumping},
        AnimationCase{.Name = "Falling", .Physics = S::Falling, .Sub = S::None, .Expected = S::Falling},
        AnimationCase{.Name = "Swimming", .Physics = S::Floatting, .Sub = S::None, .CanDoubleJump = false,
                      .Expected = S::Floatting}),
    [](const ::testing::TestParamInfo<AnimationCase>& info) { return std::string(info.param.Name); });

struct Presentation : ::testing::Test {
    // Declared first, so it is destroyed last, after the player and the room built from it.
    PlayerRig Rig;
    std::unique_ptr<Room> Level;
    std::unique_ptr<Player> P;

    Presentation() {
        Level = Rig.MakeRoom(1, RoomType::Normal, FloorGrid(25));
        P = Rig.Build({100, StandingY});
        PlayerProbe::Place(*P, {100, StandingY}, PlayerState::OnGround);
        // One step lets the player settle on the floor; what it recorded is then dropped, but the
        // timers it started keep their time.
        Step();
        Rig.ForgetCalls();
        Rig.Particles.Hair.clear();
    }
    // Reads Level at each call, so a test can swap the room between steps and keep the same
    // player.
    void Step(Vector2 move = {}, bool jump = false) {
        P->Update(Frame, Frame, move, move, {}, false, jump, false, false, false, false, false, *Level);
    }
};

TEST_F(Presentation, AFallShowsItsFirstFrameOnceThenKeepsToTheSecond) {
    PlayerProbe::Place(*P, {100, 40}, PlayerState::Falling);
    std::vector<int32_t> frames;
    for (int i = 0; i < 30; ++i) {
        Step();
        // Guards the frame checks: landing or changing animation within the half second would make
        // the frame numbers meaningless.
        ASSERT_EQ(P->AnimationState(), PlayerState::Falling);
        frames.push_back(P->CurrentFrame());
    }
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames[5], 1);
    // A looping animation would bring frame 0 back somewhere in this stretch.
    for (size_t i = 7; i < frames.size(); ++i) EXPECT_EQ(frames[i], 1) << i;
}

// A run sounds a step at once, then every 0.3 s; its dust alternates every 0.2 s.
TEST_F(Presentation, RunningStepsAndDustKeepTheirBeat) {
    std::vector<int> stepsAt, dustAt;
    for (int i = 0; i < 60; ++i) {
        // Sounds and dust are compared separately because one step can make both, as step 35 does.
        const size_t sounds = Rig.Sound.Played.size(), dust = Rig.Particles.Made.size();
        Step({1, 0});
        if (Rig.Sound.Played.size() > sounds) stepsAt.push_back(i);
        if (Rig.Particles.Made.size() > dust) dustAt.push_back(i);
    }
    // 0.3 s is 18 steps, the distance between the later entries.
    EXPECT_EQ(stepsAt, (std::vector<int>{0, 17, 35, 53}));  // the first step keeps one frame of time
    // 0.2 s is 12 steps and counting starts at 0, so the first dust falls on index 11.
    EXPECT_EQ(dustAt, (std::vector<int>{11, 23, 35, 47, 59}));
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerFootstep), 4);
    ASSERT_GE(Rig.Particles.Made.size(), 2u);
    EXPECT_EQ(Rig.Particles.Made[0].Id, player_particles::RunningTick);
    EXPECT_EQ(Rig.Particles.Made[1].Id, player_particles::RunningTock);
}

TEST_F(Presentation, RunningThroughTheHubsWaterSplashes) {
    Rig.State.GoToTileset(1);
    ColliderGrid grid = FloorGrid(25);
    Level = Rig.MakeRoom(0, RoomType::Normal, grid);
    for (int i = 0; i < 30; ++i) Step({1, 0});
    EXPECT_GE(Rig.Sound.Count(SoundEvent::PlayerFootstepWater), 1);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerFootstep), 0);
    EXPECT_GE(Rig.Particles.Count(player_particles::HubRunningTick), 1);
    // 4 below the standing position and 4 above the floor's top at 200.
    EXPECT_EQ(Rig.Particles.Made[0].Position.Y, 196);  // at the water line
}

// One hair particle every 0.15 s, anchors cycling across the head; none while dashing or once dived.
TEST_F(Presentation, TheHairTrailKeepsItsInterval) {
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(Rig.Particles.Hair.size(), 6u);  // 1 s of 0.15 s intervals, the first starting at the settle step
    for (const HairMade& h : Rig.Particles.Hair) {
        EXPECT_EQ(h.Id, player_particles::HairTrail);
        // The player stands still at x 100, so the spread comes from the anchors alone.
        EXPECT_GE(h.Position.X, 100 - 7.5f);
        EXPECT_LE(h.Position.X, 100 + 7.5f);
    }

    Rig.Particles.Hair.clear();
    PlayerProbe::SetDashing(*P, {1, 0}, 0.5f);
    // 20 steps are 0.33 s: inside the 0.5 s dash, yet long enough for two hair intervals, so an
    // empty list means the dash held them back.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_TRUE(Rig.Particles.Hair.empty());
}

TEST_F(Presentation, SlidingDownAWallLoopsItsSoundAndDropsDustEveryTenthOfASecond) {
    ColliderGrid grid = FloorGrid(25);
    // Fills columns 25 to 41 of the 42 in each row, which puts a wall face at x 200, just right of
    // where the player falls.
    for (int r = 0; r < 30; ++r)
        for (int c = 25; c < 42; ++c) grid[size_t(r * 42 + c)] = ColliderType::Wall;
    Level = Rig.MakeRoom(1, RoomType::Normal, grid);
    PlayerProbe::Place(*P, {190, 40}, PlayerState::Falling);
    // Pushes right until the slide shows, with a limit of 20 steps so that a player who never
    // grips the wall fails the check below instead of looping.
    for (int i = 0; i < 20 && P->AnimationState() != PlayerState::ClimbingDown; ++i) Step({1, 0});
    ASSERT_EQ(P->AnimationState(), PlayerState::ClimbingDown);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerSliding), 1);
    // Drops the dust of the approach, so the counts below belong to the slide.
    Rig.Particles.Made.clear();
    // Up to 0.5 s of sliding has room for about five puffs, alternating between two kinds, hence
    // at least two of each.
    for (int i = 0; i < 30 && P->PhysicsState() == PlayerState::WallSliding; ++i) Step({1, 0});
    EXPECT_GE(Rig.Particles.Count(player_particles::WallSlidingTick), 2);
    EXPECT_GE(Rig.Particles.Count(player_particles::WallSlidingTock), 2);
}

TEST_F(Presentation, BonusIconsAgeOutAfterTwoAndAHalfSeconds) {
    P->AddBonusFeedback(BonusFeedbackType::HP);
    // 140 steps are 2.33 s, just short of the limit; the 20 after them bring it to 2.67 s.
    for (int i = 0; i < 140; ++i) Step();
    EXPECT_EQ(P->CurrentBonusFeedbackItems(), 1);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(P->CurrentBonusFeedbackItems(), 0);
    // Seven are added in a row without a step, so none can age out: the 5 read below is the cap on
    // icons.
    for (int i = 0; i < 7; ++i) P->AddBonusFeedback(BonusFeedbackType::Shield);
    EXPECT_EQ(P->CurrentBonusFeedbackItems(), 5);
}

}  // namespace
