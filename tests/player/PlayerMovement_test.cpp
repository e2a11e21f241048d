// The player's movement physics and collision with the room, driven through its step as the world manager
// drives it: jumps at any step length, the ledge grace, platforms, walls, dashes and the wrapping rooms.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixtures.h"
#include "PlayerProbe.h"

using namespace qv;
using namespace qv::test;

namespace {

constexpr float Frame = 1.0f / 60.0f;
// Cells are 8 pixels on a side, so row 25 starts at 25 * 8 = 200. The grids below use the same
// factor: column 20 starts at x 160 and column 25 at x 200.
constexpr int32_t FloorRow = 25;       // floor top at y 200
constexpr float StandingY = 192;       // the collider's bottom is 8 below the position
// Y grows downward, so an upward speed is negative: about -283.3 pixels a second.
constexpr float TakeOffSpeed = -17000.0f / 60.0f;

// Written in this order so that {{1, 0}, true} reads as "push right with jump held"; an empty
// Input is a player touching nothing.
struct Input {
    Vector2 Move;
    bool Jump = false;
};

// Both ends of the column and row ranges are included. The grid is stored row by row, and nothing
// is clipped, so callers must keep the ranges inside it.
void Fill(ColliderGrid& grid, int32_t c0, int32_t c1, int32_t r0, int32_t r1, ColliderType type) {
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) grid[size_t(r * ColliderGridWidth + c)] = type;
}

// Build must run before Step or Run, since Level and P are null until then. Rig lasts for the
// whole test, across several Builds. P is declared last so that it is destroyed before the room
// and the rig.
struct Movement : ::testing::Test {
    PlayerRig Rig;
    std::unique_ptr<qv::Room> Level;
    std::unique_ptr<Player> P;

    // Sets the tileset before the room and the player are made, and may be called again in one
    // test to start over from a fresh player.
    void Build(const ColliderGrid& grid, Vector2 at, PlayerState state = PlayerState::OnGround, int32_t tileset = 0,
               int32_t roomId = 1) {
        Rig.State.GoToTileset(tileset);
        Level = Rig.MakeRoom(roomId, RoomType::Normal, grid);
        P = Rig.Build(at);
        EXPECT_EQ(Rig.State->Tileset(), tileset);
        // Also overwrites the previous position and previous state, so the first step sees neither
        // a movement nor a change of state left from construction.
        PlayerProbe::Place(*P, at, state);
        PlayerProbe::SetDroneNotSpinning(*P);
    }
    // The one dt fills both time arguments and Move fills both of the first two directions. Jump
    // is the one button that can be down, so no attack or dash gets in the way.
    void Step(float dt, Input in = {}) {
        P->Update(dt, dt, in.Move, in.Move, {}, false, in.Jump, false, false, false, false, false, *Level);
    }
    // The small tolerance keeps rounding in the summed t from adding a step: 0.1 s at 1/60 runs 6
    // steps. A length that is not a multiple of dt rounds up, so 0.3 s at 1/15 runs 5. dt must be
    // above zero or the loop never ends.
    void Run(float seconds, float dt, Input in = {}) {
        for (float t = 0; t < seconds - 1e-5f; t += dt) Step(dt, in);
    }
};

// The impulse is scaled by the step length: whatever the step, the take-off speed is 17000 / 60 upward, plus the
// step's own gravity.
TEST_F(Movement, JumpTakeOffSpeedDoesNotDependOnTheStepLength) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 120.0f}) {
        Build(FloorGrid(FloorRow), {100, StandingY});
        Step(dt);
        ASSERT_EQ(P->PhysicsState(), PlayerState::OnGround) << dt;
        Step(dt, {{}, true});
        EXPECT_EQ(P->PhysicsState(), PlayerState::Jumping) << dt;
        // Gravity adds 600 * dt within the same step, so it is taken off first: at 1/60 the speed
        // reads about -273.3, at 1/30 about -263.3, and both come back to -283.3.
        EXPECT_NEAR(P->Speed().Y - 600 * dt, TakeOffSpeed, 0.01f) << dt;
        EXPECT_LT(P->Position().Y, StandingY) << dt;
    }
}

TEST_F(Movement, StandingStillStaysOnTheFloorWithoutLanding) {
    Build(FloorGrid(FloorRow), {100, StandingY});
    Run(1, Frame);
    EXPECT_EQ(P->PhysicsState(), PlayerState::OnGround);
    EXPECT_FLOAT_EQ(P->Position().Y, StandingY);
    // The floor is met again on each step; that contact must not be taken for a landing.
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerLanded), 0);
}

TEST_F(Movement, HoldingJumpRisesHigherThanATap) {
    Build(FloorGrid(FloorRow), {100, StandingY});
    Step(Frame, {{}, true});
    Step(Frame);  // released on the first rising step: a short hang, then the fall
    float tapTop = P->Position().Y;
    for (int i = 0; i < 60; ++i) {
        Step(Frame);
        // The smallest y is the highest point, so the minimum is kept over a full second instead
        // of guessing the step of the peak.
        tapTop = std::min(tapTop, P->Position().Y);
    }
    Build(FloorGrid(FloorRow), {100, StandingY});
    float heldTop = StandingY;
    for (int i = 0; i < 60; ++i) {
        Step(Frame, {{}, true});
        heldTop = std::min(heldTop, P->Position().Y);
    }
    EXPECT_LT(heldTop, tapTop - 20);
    EXPECT_GT(StandingY - tapTop, 3);
}

// Floor under the left 96 pixels only.
ColliderGrid Ledge() {
    ColliderGrid grid{};
    Fill(grid, 0, 11, FloorRow, ColliderGridHeight - 1, ColliderType::Wall);
    return grid;
}

// Walks right off the ledge and returns how long the player has been falling.
void WalkOff(Movement& m) {
    // Walking covers 2.5 pixels a step, so from x 80 the edge at 96 is a few steps away. The limit
    // of 60 only keeps a failure from hanging the test.
    for (int i = 0; i < 60 && m.P->PhysicsState() == PlayerState::OnGround; ++i) m.Step(Frame, {{1, 0}});
    EXPECT_EQ(m.P->PhysicsState(), PlayerState::Falling);
}

TEST_F(Movement, LeavingALedgeKeepsAGroundJumpForAFifteenthOfASecondAndAHalf) {
    struct Case {
        float Wait;
        bool GroundJump;
    };
    // The two waits bracket the grace period: 6 steps after the fall begins the jump still counts
    // as a ground jump, 12 steps after it is the air jump.
    for (const Case c : {Case{0.1f, true}, Case{0.2f, false}}) {
        Build(Ledge(), {80, StandingY});
        WalkOff(*this);
        Run(c.Wait, Frame);
        // Clears what earlier steps and the previous case recorded, so the counts below belong to
        // this one jump.
        Rig.ForgetCalls();
        Step(Frame, {{}, true});
        EXPECT_EQ(P->PhysicsState(), PlayerState::Jumping) << c.Wait;
        EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerJump), c.GroundJump ? 1 : 0) << c.Wait;
        EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerDoubleJump), c.GroundJump ? 0 : 1) << c.Wait;
        // A ground jump leaves the air jump in hand; a late one has just spent it.
        EXPECT_EQ(P->CanDoubleJump(), c.GroundJump) << c.Wait;
    }
}

TEST_F(Movement, TheAirJumpIsSpentUntilTheNextFloor) {
    Build(Ledge(), {80, StandingY});
    WalkOff(*this);
    // Longer than the ledge grace, so the next press cannot be a ground jump.
    Run(0.3f, Frame);
    Step(Frame, {{}, true});  // the air jump
    // Lets go of jump, so that the later press is a new one and is refused because the air jump is
    // spent, not because the button stayed down.
    Step(Frame);
    Run(0.2f, Frame);
    Rig.ForgetCalls();
    Step(Frame, {{}, true});
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerDoubleJump), 0);
    EXPECT_NE(P->PhysicsState(), PlayerState::Jumping);
}

// A platform row at y 160 over a solid floor at y 200.
ColliderGrid PlatformOverFloor() {
    ColliderGrid grid = FloorGrid(FloorRow);
    Fill(grid, 0, ColliderGridWidth - 1, 20, 20, ColliderType::Platform);
    return grid;
}

TEST_F(Movement, DownAndJumpDropsThroughAPlatformButJumpsOffAFloor) {
    // The platform's top is at 20 * 8 = 160, so standing on it puts the position at 152.
    Build(PlatformOverFloor(), {100, 152});
    Step(Frame);
    ASSERT_EQ(P->PhysicsState(), PlayerState::OnGround);
    Step(Frame, {{0, 1}, true});
    // The timer still reads its full 0.2 s after the step that starts it.
    EXPECT_NEAR(P->CurrentIgnoreLightFloorTime(), 0.2f, 1e-6f);
    EXPECT_NE(P->PhysicsState(), PlayerState::Jumping);
    Run(1, Frame);
    EXPECT_EQ(P->PhysicsState(), PlayerState::OnGround);
    EXPECT_FLOAT_EQ(P->Position().Y, StandingY);  // on the floor below

    Build(FloorGrid(FloorRow), {100, StandingY});
    Step(Frame);
    Step(Frame, {{0, 1}, true});
    EXPECT_EQ(P->PhysicsState(), PlayerState::Jumping);
    EXPECT_LT(P->Speed().Y, 0);
}

// A wall from x 200 rightward, floor at y 200.
ColliderGrid WallRight() {
    ColliderGrid grid = FloorGrid(FloorRow);
    Fill(grid, 25, ColliderGridWidth - 1, 0, ColliderGridHeight - 1, ColliderType::Wall);
    return grid;
}

TEST_F(Movement, FallingIntoAWallClingsForAnEighthOfASecondThenSlides) {
    Build(WallRight(), {190, 60}, PlayerState::Falling);
    int steps = 0;
    while (P->PhysicsState() != PlayerState::WallSliding && steps++ < 30) Step(Frame, {{1, 0}});
    ASSERT_EQ(P->PhysicsState(), PlayerState::WallSliding);
    // The wall face is at 200 and the player stops 5 pixels short of it.
    EXPECT_FLOAT_EQ(P->Position().X, 195);
    EXPECT_FLOAT_EQ(P->CurrentTimeBeforeSlidingOff(), 0.125f);
    const float clingY = P->Position().Y;
    // Six steps make 0.1 s, inside the 0.125 s of clinging; the next six bring the total to 0.2 s,
    // well past it.
    Run(0.1f, Frame, {{1, 0}});
    EXPECT_FLOAT_EQ(P->Position().Y, clingY);  // still clinging
    EXPECT_EQ(P->PhysicsState(), PlayerState::WallSliding);
    Run(0.1f, Frame, {{1, 0}});
    EXPECT_GT(P->Position().Y, clingY);  // sliding down
    EXPECT_EQ(P->PhysicsState(), PlayerState::WallSliding);
    // The physics state stays WallSliding while the animation has a state of its own for the
    // descent.
    EXPECT_EQ(P->AnimationState(), PlayerState::ClimbingDown);
}

TEST_F(Movement, ARisingJumpGrabsTheWallOnlyAfterEightPixelsSideways) {
    struct Case {
        float StartX;
        bool Grabs;
    };
    // The player stops at x 195, so the first start leaves 1 pixel of sideways travel before the
    // wall and the second leaves 25, on either side of the 8 required.
    for (const Case c : {Case{194, false}, Case{170, true}}) {
        Build(WallRight(), {c.StartX, StandingY});
        Step(Frame);
        Step(Frame, {{1, 0}, true});
        bool grabbedRising = false;
        for (int i = 0; i < 30 && P->Speed().Y < 0; ++i) {
            const float y = P->Position().Y;
            Step(Frame, {{1, 0}, true});
            // Sliding while y still shrank in the same step means the wall was taken on the way
            // up. The flag is kept because the final state is the same in both cases.
            grabbedRising |= P->PhysicsState() == PlayerState::WallSliding && P->Position().Y < y;
        }
        EXPECT_EQ(P->PhysicsState(), PlayerState::WallSliding) << c.StartX;  // falling, it grabs either way
        EXPECT_EQ(grabbedRising, c.Grabs) << c.StartX;
    }
}

TEST_F(Movement, AJumpOffAWallPushesAwayFromIt) {
    Build(WallRight(), {190, 60}, PlayerState::Falling);
    for (int i = 0; i < 30 && P->PhysicsState() != PlayerState::WallSliding; ++i) Step(Frame, {{1, 0}});
    ASSERT_EQ(P->PhysicsState(), PlayerState::WallSliding);
    Rig.ForgetCalls();
    // The stick still pushes into the wall, and the jump must win over it.
    Step(Frame, {{1, 0}, true});
    EXPECT_EQ(P->PhysicsState(), PlayerState::Jumping);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerWallJump), 1);
    EXPECT_EQ(Rig.Particles.Count(player_particles::WallJump), 1);
    // The stick is centred here, so the move from 195 to left of 190 comes from the wall jump
    // itself.
    Run(0.1f, Frame, {{}, true});
    EXPECT_LT(P->Position().X, 190);
}

// A wall one cell wide at x 160 to 168.
ColliderGrid ThinWall() {
    ColliderGrid grid = FloorGrid(FloorRow);
    Fill(grid, 20, 20, 0, FloorRow - 1, ColliderType::Wall);
    return grid;
}

TEST_F(Movement, ADashStopsAtAOneCellWallWhateverTheStepLength) {
    // At 800 pixels a second these steps cover about 6.7, 13.3, 26.7 and 53.3 pixels. All but the
    // first exceed the 8-pixel wall, so checking just the end position could miss it.
    for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 15.0f}) {
        Build(ThinWall(), {100, StandingY});
        PlayerProbe::SetDashing(*P, {1, 0}, 0.2f);  // 160 pixels at 800 a second
        Run(0.3f, dt);
        EXPECT_FLOAT_EQ(P->Position().X, 155) << dt;
    }
}

TEST_F(Movement, TheFifthWorldsRoomsWrapAtTheirEdges) {
    Build(FloorGrid(FloorRow), {2, StandingY}, PlayerState::OnGround, 6);
    // Cleared first, so finding it true below shows that the step gave it back.
    PlayerProbe::SetCanDoubleJump(*P, false);
    Step(Frame, {{-1, 0}});
    // Walking left takes 150 / 60 = 2.5 pixels, to -0.5, and the room's width of 336 brings that
    // to 335.5.
    EXPECT_NEAR(P->Position().X, 2 - 2.5f + 336, 1e-3f);
    EXPECT_TRUE(P->CanDoubleJump());
    // The previous position shifts by the same 336, so the step still reads as 2.5 pixels of
    // travel and not as a leap across the room.
    EXPECT_NEAR(P->PreviousPosition().X, 2 + 336, 1e-3f);

    Build(FloorGrid(FloorRow), {2, StandingY}, PlayerState::OnGround, 0);  // world 1: no wrap
    Step(Frame, {{-1, 0}});
    EXPECT_LT(P->Position().X, 0);
}

TEST_F(Movement, FallingThroughTheFloorOfAWrappingRoomComesBackFromTheTop) {
    Build(ColliderGrid{}, {168, 238}, PlayerState::Falling, 6);
    PlayerProbe::SetCanDoubleJump(*P, false);
    Run(0.1f, Frame);
    EXPECT_LT(P->Position().Y, 30);
    EXPECT_TRUE(P->CanDoubleJump());
}

TEST_F(Movement, TheHubWrapsSeventyTwoPixelsBeyondItsSides) {
    struct Case {
        float X, Input, Expected;
    };
    // The limits are -72 and 336 + 72 = 408. From 407 a step reaches 409.5 and the player is put
    // exactly at -72; the 1.5 pixels of overshoot are dropped, unlike in the fifth world's rooms.
    for (const Case c : {Case{407, 1, -72}, Case{-71, -1, 408}}) {
        Build(FloorGrid(FloorRow), {c.X, StandingY}, PlayerState::OnGround, 1, 0);
        Step(Frame, {{c.Input, 0}});
        EXPECT_FLOAT_EQ(P->Position().X, c.Expected) << c.X;
        // The drone keeps its place beside the player: it jumps with it (and flies on toward its side).
        EXPECT_LT(std::abs(P->DroneCurrentPosition().X - P->Position().X), 16) << c.X;
    }
}

TEST_F(Movement, TheHubsFirstRoomHoldsThePlayerOnItsFloorLine) {
    ColliderGrid grid{};
    Fill(grid, 21, 21, FloorRow, ColliderGridHeight - 1, ColliderType::Wall);  // only the middle column marks it
    Build(grid, {40, 150}, PlayerState::Falling, 1, 0);
    Run(1, Frame);
    // Nothing solid lies under x 40, since column 21 covers x 168 to 176, so it is the room's own
    // floor line that stops the fall.
    EXPECT_FLOAT_EQ(P->Position().Y, StandingY);
    EXPECT_EQ(P->PhysicsState(), PlayerState::OnGround);
}

TEST_F(Movement, WalkingSpeedIgnoresTheInputsMagnitude) {
    for (float input : {0.1f, 1.0f}) {
        Build(FloorGrid(FloorRow), {100, StandingY});
        Step(Frame, {{input, 0}});
        EXPECT_NEAR(P->Position().X, 100 + 150 * Frame, 1e-3f) << input;
    }
}

TEST_F(Movement, AFrozenStepChangesNothing) {
    Build(FloorGrid(FloorRow), {100, StandingY});
    Step(0, {{1, 0}, true});
    EXPECT_EQ(P->Position(), Vector2(100, StandingY));
    EXPECT_EQ(P->PhysicsState(), PlayerState::OnGround);
}

TEST_F(Movement, ADirectionThatIsNotFiniteIsNoInput) {
    Build(FloorGrid(FloorRow), {100, StandingY});
    // A NaN that got into the position would stay there, as arithmetic on it gives NaN again.
    Step(Frame, {{std::nanf(""), 0}});
    EXPECT_FLOAT_EQ(P->Position().X, 100);
}

TEST_F(Movement, ADashLandingFromTheAirWithGroundPoundSendsTwoWaves) {
    Build(FloorGrid(FloorRow), {100, 150}, PlayerState::Falling);
    Rig.State->GiveSkill(SkillType::GroundPound);
    // This dash could cover 160 pixels but the floor is 42 below, so it lands in about four steps.
    // The waves then have some eight steps to run, fewer than they need to expire, and both are
    // still there to count.
    PlayerProbe::SetDashing(*P, {0, 1}, 0.2f);
    Run(0.2f, Frame);
    ASSERT_EQ(P->PhysicsState(), PlayerState::OnGround);
    EXPECT_FLOAT_EQ(P->CurrentDashTime(), 0);
    const PoundSlashPool& waves = P->PoundSlashes();
    ASSERT_EQ(waves.Count(), 2);
    // Indices count from Start because the pool is a ring. None travels left and FlipHorizontally
    // travels right.
    EXPECT_EQ(waves.At(waves.Start()).Orientation(), SpriteEffects::None);
    EXPECT_EQ(waves.At(waves.Start() + 1).Orientation(), SpriteEffects::FlipHorizontally);
    EXPECT_EQ(Rig.World.Shakes, 1);
    // Locked in the crouch landing: neither walking nor jumping.
    const float x = P->Position().X;
    Step(Frame, {{1, 0}, true});
    EXPECT_FLOAT_EQ(P->Position().X, x);
    EXPECT_EQ(P->PhysicsState(), PlayerState::OnGround);

    Build(FloorGrid(FloorRow), {100, StandingY});  // a dash that starts on the floor lands nothing
    // The skill is owned here too, so the lack of waves comes from the dash itself and not from a
    // missing skill.
    Rig.State->GiveSkill(SkillType::GroundPound);
    PlayerProbe::SetDashing(*P, {1, 0}, 0.1f);
    Run(0.2f, Frame);
    EXPECT_EQ(P->PoundSlashes().Count(), 0);
}

}  // namespace
