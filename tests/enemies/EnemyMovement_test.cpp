// Enemy movement: the move-state decisions, the step's direction (distance field, band, flocking), the move
// through the collider grid (sub-steps, corners of wall walkers, crawlers, warp), and the teleporters' landing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EnemyHitFixtures.h"
#include "app/Randomizer.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/PlayerDistanceManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"

namespace qv {
namespace {

using S = EnemyAnimationState;
// Turns a column and a row into an index of the flat collider grid, r * W + c. A cell is 8 pixels
// wide, so column 14 starts at x 112.
constexpr int W = ColliderGridWidth;

// A record with the chance taken out: the shortest and longest action times are both 1, so each
// decision adds exactly one second, and it never chooses to wait. Tests then change just the
// fields they are about.
EnemyRecord Base(AIMoveType move) {
    EnemyRecord r;
    auto f = std::make_shared<EnemyFrames>();
    // Includes the turning, appearing and disappearing states, which the wall walkers and
    // teleporters under test can enter. Three frames of 0.1 seconds make each animation 0.3
    // seconds long.
    for (S s : {S::Idle, S::Walking, S::Turning, S::Appearing, S::Disappearing, S::IdleAlt}) {
        for (int i = 0; i < 3; ++i) f->Frames[size_t(s)].push_back({i * 32, 0, 32, 32});
        f->FrameTimes[size_t(s)] = 0.1f;
    }
    r.Animations = f;
    r.MoveType = move;
    r.MoveCollider = {-8, -8, 16, 16};
    r.HitCollider = {-8, -8, 16, 16};
    r.MinMoveActionTime = r.MaxMoveActionTime = 1;
    r.ChanceToWait = 0;
    r.MoveSpeed = 60;
    r.FloattingSpeed = 30;
    return r;
}

// Each test gets its own fixture: an empty room, a random source with a fixed seed, a distance
// field and a pool. Walls are drawn into the room by the test itself.
class EnemyMovementTest : public ::testing::Test {
protected:
    EnemyMovementTest() { room.Collisions().fill(ColliderType::Empty); }
    std::shared_ptr<Enemy> Make(const EnemyRecord& r, Vector2 at, int32_t catalogId = 0) {
        auto e = Enemy::Copy(r, catalogId, at, false, services);
        // Takes the room, unlike the hit rig's Make. Walls a start position depends on should be
        // drawn before this call.
        e->InitGameplay(true, &room, true);
        return e;
    }
    // Both corners are included: Wall(14, 0, 14, 29) fills one column over 30 rows, x 112 to 120.
    // Passing ColliderType::Empty would carve instead of build.
    void Wall(int c0, int r0, int c1, int r1, ColliderType type = ColliderType::Wall) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) room.Collisions()[size_t(r * W + c)] = type;
    }
    // The field computes its distances in a pass spread over several updates, so a single Update
    // is not enough. Reset drops what was found for an earlier player position, and the loop then
    // runs the pass to its end before a test reads a direction.
    void SettleField(Vector2 player) {
        field.Reset();
        field.Update(room.Collisions(), player);
        while (field.IsPassRunning()) field.Update(room.Collisions(), player);
        field.Update(room.Collisions(), player);
    }

    Randomizer random{77};
    PlayerDistanceManager field{random, [] { return 0; }};
    ActiveEnemyPool pool;
    test::RecordingHitLinks links;
    // Points at members of this fixture, all declared above it. Tests that need another pool or a
    // distance function copy this struct and change the copy.
    EnemyServices services{&EnemyBehaviour::Game(), &random, nullptr, nullptr, &links, &field, &pool};
    Room room{0, 0, ColliderType::Empty};
};

// The band is 4 to 12. Distance 12 in sight still chases, so the upper edge counts as far; 6 is
// inside the band but chases because the player is out of sight; 3 is below the minimum and backs
// away. The distance 32767, the largest int16_t, means there is no way to the player, so it must
// not be taken for merely far.
TEST_F(EnemyMovementTest, FollowingPlayerKeepsItsBand) {
    const struct {
        const char* name;
        float idleChance, waitChance;
        int16_t distance;
        bool seeing;
        AIMoveState state;
    } cases[] = {
        {"far and in sight: chase", 0, 0, 12, true, AIMoveState::Following},
        {"near but out of sight: chase", 0, 0, 6, false, AIMoveState::Following},
        {"too near: back away", 0, 0, 3, true, AIMoveState::Avoiding},
        {"within the band and in sight: wander", 0, 0, 8, true, AIMoveState::Moving},
        {"within the band, pause always", 0, 1, 8, true, AIMoveState::Waiting},
        {"unreachable: never chased", 0, 0, 32767, false, AIMoveState::Moving},
        {"always idle: never chases", 1, 0, 20, true, AIMoveState::Moving},
    };
    for (const auto& c : cases) {
        EnemyRecord r = Base(AIMoveType::FollowingPlayer);
        r.TargetDistanceMin = 4;
        r.TargetDistanceMax = 12;
        r.ChanceToIdleWhileFollowing = c.idleChance;
        r.ChanceToWait = c.waitChance;
        auto e = Make(r, {100, 100});
        e->SetSeeingPlayer(c.seeing);
        // The new time is added to what is left, not set, so the check compares with the value
        // before the decision.
        const float before = e->MoveActionTime();
        e->NextMoveAction(c.distance);
        EXPECT_EQ(e->MoveState(), c.state) << c.name;
        EXPECT_FLOAT_EQ(e->MoveActionTime(), before + 1) << c.name << ": the action time is added";
    }
}

// The quarter band is (12 - 4) / 4 = 2, so the middle starts above 4 + 2 = 6 and ends at 12 - 2 =
// 10. At 6 and at 11 the enemy still follows; at 7 and at 10 it decides anew.
TEST_F(EnemyMovementTest, ReachingTheMiddleOfTheBandRedecidesAtOnce) {
    EnemyRecord r = Base(AIMoveType::FollowingPlayer);
    r.TargetDistanceMin = 4;
    r.TargetDistanceMax = 12;  // quarter band 2: the middle is 7 to 10
    SettleField({300, 100});
    for (int16_t d = 5; d <= 12; ++d) {
        auto e = Make(r, {100, 100});
        e->SetSeeingPlayer(true);
        // Set by hand, because the test is about leaving a chase and a fresh decision at these
        // distances need not start one.
        e->SetMoveState(AIMoveState::Following);
        Vector2 dir, corner;
        float speed = 0;
        e->GetDirectionAndSpeed(d, {300, 100}, 1.0f / 60, dir, corner, speed);
        const bool middle = d >= 7 && d <= 10;
        // The step that decides anew returns no direction, so the enemy stands for that step and
        // the new state takes effect afterwards.
        EXPECT_EQ(dir == Vector2::Zero(), middle) << d;
        EXPECT_EQ(e->MoveState() != AIMoveState::Following, middle) << d;
    }
}

// The first call reads the field at once. After that the direction is held while 0.1 + 0.1 seconds
// pass, and the last step of 0.11 brings the sum to 0.31, past the 0.3 limit. The 0.11 keeps the
// result from hanging on how 0.3 is rounded.
TEST_F(EnemyMovementTest, ChaseDirectionIsRefreshedEveryThreeTenths) {
    EnemyRecord r = Base(AIMoveType::FollowingPlayer);
    r.MoveCollider = {-4, -4, 8, 8};
    SettleField({300, 100});  // the player to the right
    auto e = Make(r, {100, 100});
    e->SetMoveState(AIMoveState::Following);
    Vector2 dir, corner;
    float speed = 0;
    e->GetDirectionAndSpeed(30, {300, 100}, 0.1f, dir, corner, speed);
    EXPECT_EQ(dir, Vector2(1, 0));
    EXPECT_FLOAT_EQ(speed, 60);

    SettleField({20, 100});  // the player moved to the left
    e->GetDirectionAndSpeed(30, {20, 100}, 0.1f, dir, corner, speed);
    EXPECT_EQ(dir, Vector2(1, 0)) << "kept until the refresh";
    e->GetDirectionAndSpeed(30, {20, 100}, 0.1f, dir, corner, speed);
    EXPECT_EQ(dir, Vector2(1, 0));
    e->GetDirectionAndSpeed(30, {20, 100}, 0.11f, dir, corner, speed);
    EXPECT_EQ(dir, Vector2(-1, 0));

    // A diagonal step is not normalised: it covers sqrt(2) x speed.
    const Vector2 start = e->Position();
    // Each axis moves 60 * 0.5 = 30 pixels, from (100, 100) to (130, 130), a distance of about
    // 42.4.
    e->Move({1, 1}, {}, 60, room, 0.5f);
    EXPECT_NEAR((e->Position() - start).Length(), 60 * 0.5f * std::sqrt(2.0f), 1e-3f);
}

TEST_F(EnemyMovementTest, WanderersTurnAwayFromNearBorders) {
    EnemyRecord r = Base(AIMoveType::RandomlyMoving);
    r.BorderAvoid = 2;
    auto e = Make(r, {18, 120});  // collider's left edge 10 px from the border
    // The direction is drawn at random, so one good draw would prove little. Only the decision is
    // repeated; the enemy is never moved, so all 200 draws are made at the same distance from the
    // border.
    for (int i = 0; i < 200; ++i) {
        e->MoveOrWait();
        ASSERT_GE(e->FloattingDirection().X, 0) << i;
    }
}

// The other enemy stands 20 or 40 pixels away. At 20 it is within the flee distance of 30 and
// pushes away; at 40 it is within the steer distance of 60 and attracts. When both apply, fleeing
// wins outright and the two are not blended. The expected directions have length 1.
TEST_F(EnemyMovementTest, FlockingAmongTheSameKind) {
    const struct {
        const char* name;
        float flee, steer;
        int32_t otherCatalog;
        Vector2 other;
        Vector2 expected;
    } cases[] = {
        {"flee", 30, 0, 0, {120, 100}, {-1, 0}},
        {"steer", 0, 60, 0, {140, 100}, {1, 0}},
        {"flee wins over steer", 30, 60, 0, {100, 120}, {0, -1}},
        {"another kind is ignored", 30, 60, 5, {120, 100}, {0, 0}},
        {"out of both radii", 10, 20, 0, {140, 100}, {0, 0}},
    };
    for (const auto& c : cases) {
        // A pool for each case, so enemies of an earlier case are not counted as neighbours. The
        // enemy under test is in the pool as well and must not react to itself.
        ActiveEnemyPool fighters;
        EnemyServices s = services;
        s.Fighters = &fighters;
        EnemyRecord r = Base(AIMoveType::NotMoving);
        r.FleeDistance = c.flee;
        r.SteerDistance = c.steer;
        auto self = Enemy::Copy(r, 0, {100, 100}, false, s);
        auto other = Enemy::Copy(r, c.otherCatalog, c.other, false, s);
        fighters.AddEnemy(self, static_cast<Room*>(nullptr), true);
        fighters.AddEnemy(other, static_cast<Room*>(nullptr), true);
        Vector2 dir, corner;
        float speed = 0;
        // NotMoving and an unreachable player leave flocking as the one source of direction. The
        // speed is reported as 60 even when the direction is zero, so callers cannot take the
        // speed as a sign of motion.
        self->GetDirectionAndSpeed(32767, {0, 0}, 1.0f / 60, dir, corner, speed);
        EXPECT_NEAR(dir.X, c.expected.X, 1e-5f) << c.name;
        EXPECT_NEAR(dir.Y, c.expected.Y, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(speed, 60) << c.name;
    }
}

// The neighbour at x 80 drives the enemy right, toward the wall. Hitting the wall starts a pause
// of 0.25 seconds; without it the enemy would be pushed into the wall again on the next step.
TEST_F(EnemyMovementTest, AWallPausesFlocking) {
    Wall(14, 0, 14, 29);  // x 112 to 120
    ActiveEnemyPool fighters;
    EnemyServices s = services;
    s.Fighters = &fighters;
    EnemyRecord r = Base(AIMoveType::NotMoving);
    r.FleeDistance = 40;
    auto self = Enemy::Copy(r, 0, {100, 100}, false, s);
    auto other = Enemy::Copy(r, 0, {80, 100}, false, s);
    fighters.AddEnemy(self, static_cast<Room*>(nullptr), true);
    fighters.AddEnemy(other, static_cast<Room*>(nullptr), true);
    // The step is 60 * 0.2 = 12 pixels, but the collider's right edge at 108 has just 4 pixels to
    // go before the wall at 112.
    self->Move({1, 0}, {}, 60, room, 0.2f);
    EXPECT_FLOAT_EQ(self->IgnoreFlockingTimeLeft(), 0.25f);
    Vector2 dir, corner;
    float speed = 0;
    // Leaves 0.25 - 0.2 = 0.05 seconds of the pause. The next step of 0.1 uses that up but still
    // gets no direction, because the pause is checked for the whole step; flocking returns in the
    // step after.
    self->GetDirectionAndSpeed(32767, {0, 0}, 0.2f, dir, corner, speed);
    EXPECT_EQ(dir, Vector2::Zero()) << "paused";
    self->GetDirectionAndSpeed(32767, {0, 0}, 0.1f, dir, corner, speed);
    EXPECT_EQ(dir, Vector2::Zero()) << "the pause ran out in this step";
    self->GetDirectionAndSpeed(32767, {0, 0}, 0.1f, dir, corner, speed);
    EXPECT_NEAR(dir.X, 1, 1e-5f);
}

// At 2400 the frame's move is 40 pixels and at 6000 it is 100, so the end point lies clear beyond
// the wall and a check of that point alone would find nothing. The sub-steps stop the enemy at x
// 104, where its right edge 104 + 8 touches the wall at 112. At 60 it moves its full single pixel.
TEST_F(EnemyMovementTest, LongMovesCannotPassThroughAThinWall) {
    Wall(14, 0, 14, 29);  // one cell thick, x 112 to 120
    const struct {
        float speed;
        float expectedX;
    } cases[] = {{60, 100 + 60.0f / 60}, {2400, 104}, {6000, 104}};
    for (const auto& c : cases) {
        auto e = Make(Base(AIMoveType::RandomlyMoving), {100, 100});
        e->Move({1, 0}, {}, c.speed, room, 1.0f / 60);
        EXPECT_NEAR(e->Position().X, c.expectedX, 1e-3f) << c.speed;
    }
}

TEST_F(EnemyMovementTest, WallWalkersClimbInnerCorners) {
    // A box of walls: floor row 20 (y 160), ceiling row 4 (y 40), walls at columns 5 (x 40..48) and 30 (x 240).
    Wall(0, 20, 41, 29);
    Wall(0, 0, 41, 4);
    Wall(0, 0, 5, 29);
    Wall(30, 0, 41, 29);
    // Y grows downwards, so (0, -1) is up. The walker takes the wall it ran into as its new one
    // and continues away from the wall it left: right along the floor becomes up the east wall,
    // right along the ceiling becomes down it. With a 16-pixel collider, y 152 rests on the floor
    // at 160 and x 232 on the east wall at 240.
    const struct {
        const char* name;
        FollowedWall wall;
        Vector2 at, direction;
        FollowedWall after;
        Vector2 afterDirection;
    } cases[] = {
        {"floor, right into the east wall", FollowedWall::South, {236, 152}, {1, 0}, FollowedWall::East, {0, -1}},
        {"floor, left into the west wall", FollowedWall::South, {52, 152}, {-1, 0}, FollowedWall::West, {0, -1}},
        {"ceiling, right", FollowedWall::North, {236, 48}, {1, 0}, FollowedWall::East, {0, 1}},
        {"east wall, up into the ceiling", FollowedWall::East, {232, 52}, {0, -1}, FollowedWall::North, {-1, 0}},
        {"west wall, down onto the floor", FollowedWall::West, {56, 156}, {0, 1}, FollowedWall::South, {1, 0}},
    };
    for (const auto& c : cases) {
        auto e = Make(Base(AIMoveType::FollowingAllWalls), c.at);
        e->SetWall(c.wall);
        e->SetFloattingDirection(c.direction);
        // The step is 12 pixels, long enough to reach the corner from each of the starting places.
        e->Move(c.direction, {}, 60, room, 0.2f);
        EXPECT_EQ(e->Wall(), c.after) << c.name;
        EXPECT_EQ(e->FloattingDirection(), c.afterDirection) << c.name;
    }
}

// The floor ends at x 168 and the crawler, at x 162, is sent 12 pixels further right. In all three
// cases it stays where it was; they differ in what happens next. A random crawler turns round, one
// that follows the player keeps its direction and waits, and a knocked-back one keeps both its
// state and its direction. The reverse column is the expected X of the direction afterwards.
TEST_F(EnemyMovementTest, WallCrawlersNeverLeaveTheirWall) {
    Wall(0, 20, 20, 29);  // a floor that ends at x 168
    const struct {
        const char* name;
        bool followsPlayer, knockedBack;
        AIMoveState state;
        float reverse;
    } cases[] = {
        {"a random crawler reverses", false, false, AIMoveState::Moving, -1},
        {"a following crawler waits", true, false, AIMoveState::Waiting, 1},
        {"a knocked-back crawler is held", false, true, AIMoveState::Moving, 1},
    };
    for (const auto& c : cases) {
        EnemyRecord r = Base(AIMoveType::StayingOnWall);
        r.FollowsPlayer = c.followsPlayer;
        auto e = Make(r, {162, 152});
        // Wall, state and direction are set by hand after Make, so the result does not depend on
        // what InitGameplay chose.
        e->SetWall(FollowedWall::South);
        e->SetMoveState(AIMoveState::Moving);
        e->SetFloattingDirection({1, 0});
        if (c.knockedBack) e->SetKnockBack(0, 0.2f, 0);
        e->Move({1, 0}, {}, 60, room, 0.2f);
        EXPECT_EQ(e->Position(), Vector2(162, 152)) << c.name;
        EXPECT_EQ(e->MoveState(), c.state) << c.name;
        EXPECT_EQ(e->FloattingDirection().X, c.reverse) << c.name;
        if (c.followsPlayer) {
            // The wait is short, 0.1 seconds, so the follower soon decides again and can turn when
            // the player has moved to the other side.
            EXPECT_FLOAT_EQ(e->MoveActionTime(), 0.1f) << c.name;
        }
    }
}

// Each NextMoveAction advances the cycle by one state: appear, wait, disappear, hide, appear
// again. The first appearance happens at the starting place; the request to teleport comes with
// the second one, after hiding, so the jump is not made while the enemy is on show.
TEST_F(EnemyMovementTest, TeleporterCycle) {
    EnemyRecord r = Base(AIMoveType::Teleporting);
    auto e = Enemy::Copy(r, 0, {100, 100}, false, services);
    // The last argument is false here, unlike in Make, and the enemy starts in the state None, so
    // the first step of the table is its first decision.
    e->InitGameplay(true, &room, false);
    ASSERT_EQ(e->MoveState(), AIMoveState::None);
    const struct {
        AIMoveState state;
        S animation;
        bool teleport;
    } steps[] = {
        {AIMoveState::Appearing, S::Appearing, false}, {AIMoveState::Waiting, S::Idle, false},
        {AIMoveState::Disappearing, S::Disappearing, false}, {AIMoveState::Hiding, S::Idle, false},
        {AIMoveState::Appearing, S::Appearing, true}, {AIMoveState::Waiting, S::Idle, false},
    };
    int i = 0;
    for (const auto& s : steps) {
        e->NextMoveAction(0);
        EXPECT_EQ(e->MoveState(), s.state) << i;
        EXPECT_EQ(e->AnimationState(), s.animation) << i;
        EXPECT_EQ(e->ShouldTeleport(), s.teleport) << i;
        // The request stays up until Teleport answers it. The test does that in place of the frame
        // update; otherwise the following Waiting step would still find it set.
        if (e->ShouldTeleport()) e->Teleport({168, 120}, room);  // the next update moves it
        ++i;
    }
    EXPECT_LT(e->TimeUntilFire(), 4.0f) << "an attack is armed once it has appeared";
}

TEST_F(EnemyMovementTest, TeleportLandsOnAFreeSpotNextToThePlayer) {
    // All rock but a shaft 24 px wide around the player: most candidates are blocked and must be passed over.
    Wall(0, 0, 41, 29);
    // Columns 19 to 21 leave 24 pixels of width for a 16-pixel collider, so a free landing has its
    // centre between x 160 and x 168.
    for (int r = 1; r <= 28; ++r)
        for (int c = 19; c <= 21; ++c) room.Collisions()[size_t(r * W + c)] = ColliderType::Empty;  // x 152 to 176
    for (int seed = 1; seed <= 20; ++seed) {
        // Candidates are drawn at random, so several seeds are tried; reseeding in each round
        // makes a failing seed repeatable on its own.
        random.Reseed(seed);
        auto e = Make(Base(AIMoveType::Teleporting), {300, 200});
        e->Teleport({164, 120}, room);
        EXPECT_FALSE(e->ShouldTeleport());
        // Checks the landing with the same box as the move collider. The start at (300, 200) lies
        // in the rock, so an enemy that had stayed put would fail here too.
        EXPECT_FALSE(ColliderHelper::CollideRectangle(e->Position(), {-8, -8, 16, 16}, room.Collisions(), false)) << seed;
        EXPECT_NE(e->Position(), Vector2(300, 200)) << seed;
    }
}

TEST_F(EnemyMovementTest, GroundedTeleporterLandsOnTheFloor) {
    Wall(0, 25, 41, 29);  // floor at y 200
    for (int seed = 1; seed <= 10; ++seed) {
        random.Reseed(seed);
        EnemyRecord r = Base(AIMoveType::Teleporting);
        r.IsGrounded = true;
        // Starts in mid-air, so ending on the floor has to come from the landing and not from the
        // starting height.
        auto e = Make(r, {30, 30});
        e->Teleport({168, 100}, room);
        // The collider reaches 8 pixels below the position, so standing on the floor at y 200
        // means a position of y 192.
        EXPECT_FLOAT_EQ(e->Position().Y + 8, 200) << seed;
        // The landing is dropped to the floor but stays near the target sideways, within 112.5
        // pixels of x 168.
        EXPECT_LE(std::abs(e->Position().X - 168), 37.5f + 75) << seed;
    }
}

// With every cell solid no candidate can pass, so the search has to give up. The enemy then keeps
// its old position rather than landing in a wall.
TEST_F(EnemyMovementTest, TeleportWithNoFreeSpotStaysPut) {
    Wall(0, 0, 41, 29);
    auto e = Make(Base(AIMoveType::Teleporting), {100, 100});
    e->Teleport({168, 120}, room);
    EXPECT_EQ(e->Position(), Vector2(100, 100));
}

// The chance of the second weapon is set to 1 or 0, which makes the weapon certain: with the
// second one the boss lands in a corner, with the base one in the centre. The room is 336 by 240
// pixels, so its centre is (168, 120) and the corner spots lie 32 pixels in from each border, 336
// - 32 = 304 and 240 - 32 = 208. Which corner is left to chance, hence the seeds.
TEST_F(EnemyMovementTest, CornerAndCenterMiniBossLandings) {
    for (float chance : {1.0f, 0.0f}) {
        for (int seed = 1; seed <= 8; ++seed) {
            random.Reseed(seed);
            EnemyRecord r = Base(AIMoveType::Teleporting);
            r.DualWeaponBehavior = MiniBossBehavior::CornerAndCenter;
            r.DualWeaponDefault = MiniBossWeapon::Base;
            r.AltEmitterModelId = 0;
            r.ChanceToUseAltWeapon = chance;
            r.AttackLimit = r.AltAttackLimit = 0;
            auto e = Make(r, {100, 100});
            e->Teleport({168, 120}, room);
            const Vector2 p = e->Position();
            if (chance == 0) {
                EXPECT_EQ(p, Vector2(168, 120));
            } else {
                EXPECT_TRUE((p.X == 32 || p.X == 304) && (p.Y == 32 || p.Y == 208)) << p.X << "," << p.Y;
            }
        }
    }
}

TEST_F(EnemyMovementTest, WarpLevelsWrapOrReflect) {
    GameStates& states = GameStates::Instance();
    // GameStates is shared by the whole test program, so the tileset is noted here and restored at
    // the end.
    const int was = states.Tileset();
    while (states.Tileset() != 6) states.ToNextLevel(false);
    {
        auto e = Make(Base(AIMoveType::RandomlyMoving), {334, 100});
        e->Move({1, 0}, {}, 60, room, 0.1f);
        // The step leads to 334 + 6 = 340, past the room's width of 336, and comes out at 340 -
        // 336 = 4.
        EXPECT_NEAR(e->Position().X, 4, 1e-3f);
        // The previous position is shifted by the same 336, to -2, so the difference between the
        // two is still the 6 pixels moved and not a leap across the room.
        EXPECT_NEAR(e->PreviousPosition().X, 334 - 336, 1e-3f);
    }
    {
        EnemyRecord r = Base(AIMoveType::Bouncing);
        r.WarpBounce = true;
        auto e = Make(r, {326, 100});
        e->SetFloattingDirection({1, 0});
        e->Move({1, 0}, {}, 60, room, 0.1f);
        // Here the step to 326 + 6 = 332 is kept and just the direction turns: the position is
        // still inside, but the collider's right edge, at 340, has crossed the border at 336.
        EXPECT_NEAR(e->Position().X, 332, 1e-3f);
        EXPECT_EQ(e->FloattingDirection().X, -1);
    }
    // The rest of the program plays in the tileset it found.
    for (int i = 0; i < 10 && states.Tileset() != was; ++i) states.ToNextLevel(false);
}

// The moves go left, down, then right. Left flips the sprite, down has no horizontal part and must
// keep the flip, and right clears it. With FlippableType::None it stays unflipped throughout.
TEST_F(EnemyMovementTest, FacingFollowsHorizontalMotionOnlyWhenFlippable) {
    for (FlippableType flip : {FlippableType::None, FlippableType::MoveDirection}) {
        EnemyRecord r = Base(AIMoveType::RandomlyMoving);
        r.IsFlippable = flip;
        auto e = Make(r, {100, 100});
        e->Move({-1, 0}, {}, 60, room, 0.1f);
        EXPECT_EQ(e->Orientation(), flip == FlippableType::None ? SpriteEffects::None : SpriteEffects::FlipHorizontally);
        e->Move({0, 1}, {}, 60, room, 0.1f);
        EXPECT_EQ(e->Orientation(), flip == FlippableType::None ? SpriteEffects::None : SpriteEffects::FlipHorizontally);
        e->Move({1, 0}, {}, 60, room, 0.1f);
        EXPECT_EQ(e->Orientation(), SpriteEffects::None);
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A player that stays where the test puts it. It is local to this file and separate from the class
// of the same name in qv::test.
struct StillPlayer final : IEnemyPlayer {
    Vector2 At;
    Vector2 Position() const override { return At; }
    bool IsSpecialAttacking() const override { return false; }
    bool Hit(HitSource) const override { return false; }
};

// Through the frame step, as the pool runs it: a chasing enemy walks around a wall to reach the player.
TEST_F(EnemyMovementTest, ChaserWalksAroundAWallThroughTheFrameStep) {
    // Covers x 160 to 176 down to y 184. Chaser and player both stand at y 60 on opposite sides,
    // so the straight way is blocked and the chaser has to go down, under the wall and up again.
    Wall(20, 0, 21, 22);  // a wall from the ceiling, open below row 22
    EnemyRecord r = Base(AIMoveType::FollowingPlayer);
    r.TargetDistanceMin = 0;
    r.TargetDistanceMax = 2;
    r.MoveCollider = {-4, -4, 8, 8};
    r.MinTimeBeforeActivation = r.MaxTimeBeforeActivation = 0.1f;
    StillPlayer player;
    player.At = {260, 60};
    EnemyServices s = services;
    // Copy gets the distance function with the other services, so it has to be set before the
    // enemy is made. It reads the fixture's field, which outlives the chaser.
    s.DistanceToPlayer = [this](Vector2 p) { return int(field.GetDistance(p)); };
    auto chaser = Enemy::Copy(r, 0, {100, 60}, false, s);
    chaser->InitGameplay(true, &room, true);
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        // Updated before the enemy, once a frame, and not settled beforehand: the chase has to
        // work while the field is still being computed over several frames.
        field.Update(room.Collisions(), player.At);
        chaser->Update(1.0f / 60, player, room);
        closest = std::min(closest, (chaser->Position() - player.At).Length());
        // Checked in every frame, so a shortcut through the wall fails even if the chaser ends up
        // in free space.
        ASSERT_FALSE(ColliderHelper::CollideRectangle(chaser->Position(), r.MoveCollider, room.Collisions(), false)) << frame;
    }
    // The wall's right side is at x 176 and the player at x 260, so a distance below 40 means x
    // above 220 and cannot be reached from the left side. The nearest approach is used because the
    // chaser may move off again.
    EXPECT_LT(closest, 40) << "it reached the player's side of the wall";
}

// A grounded enemy takes no push from a smash: once the blow has landed it goes on choosing its moves, whether
// the smash stunned it or not.
TEST_F(EnemyMovementTest, AGroundedEnemySmashedWithoutAStunGoesOnChoosingItsMoves) {
    Wall(0, 25, 41, 29);  // floor at y 200
    EnemyRecord r = Base(AIMoveType::RandomlyMoving);
    r.IsGrounded = true;
    r.MinTimeBeforeActivation = r.MaxTimeBeforeActivation = 0;
    StillPlayer player;
    player.At = {260, 192};
    // At y 192 the collider's lower edge is on the floor at 200, so the enemy starts out standing.
    auto e = Make(r, {100, 192});
    e->SetActivated(true);
    // Half a second of ordinary play first, so the smash meets an enemy that is already active and
    // choosing moves.
    for (int frame = 0; frame < 30; ++frame) e->Update(1.0f / 60, player, room);
    ASSERT_EQ(e->StunDelay(), 0);
    e->HitBySmash({1, 0}, {}, 1, std::numeric_limits<float>::max());
    EXPECT_EQ(e->StunDelay(), 0) << "nothing to break: no stun";
    const float decided = e->MoveActionTime();
    int decisions = 0;
    // Three seconds at one decision per second. Two decisions are asked for, not three, since the
    // timer may be at any point of its second when the smash lands.
    for (int frame = 0; frame < 60 * 3; ++frame) {
        const float before = e->MoveActionTime();
        e->Update(1.0f / 60, player, room);
        // The timer runs down between decisions and goes up when a decision adds its second, so a
        // rise within a frame marks one decision.
        decisions += e->MoveActionTime() > before;
    }
    EXPECT_NE(e->MoveActionTime(), decided) << "the move timer runs again";
    EXPECT_GE(decisions, 2) << "a move is chosen about every second";
}

TEST(EnemyWiring, TheGameUsesOneDistanceFieldAndTheRoomsFighters) {
    const EnemyServices& game = EnemyServices::Game();
    // Addresses are compared, not contents: enemies must read the very field and pool the room
    // updates, as a second instance would be a working object that nobody fills.
    EXPECT_EQ(game.Distance, &PlayerDistanceManager::Instance());
    EXPECT_EQ(game.Fighters, &ActiveEnemyPool::Instance());
    EXPECT_EQ(WorldLinks::Game().Distance, static_cast<PlayerDistanceManagerSeam*>(&PlayerDistanceManager::Instance()));
}

// A death reaches the world through the hit links only: an enemy made without them would drop its coins unseen,
// so it is refused, and the game's enemies get the game's links.
TEST(EnemyWiring, AnEnemyIsNeverMadeWithoutHitLinks) {
    EXPECT_EQ(EnemyServices::Game().Hits, &EnemyHitLinks::Game());
    Randomizer random{1};
    // Behaviour and random source are given and the hit links are left out, so their absence is
    // what the exception is about. The record itself is one that Copy accepts elsewhere.
    const EnemyServices bare{&EnemyBehaviour::Game(), &random, nullptr, nullptr};
    EXPECT_THROW(Enemy::Copy(test::SmallRecord(32), 0, {}, true, bare), std::invalid_argument);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The glide lasts as long as the distance takes at the enemy's speed: 100 pixels at 50 per second
// is 2 seconds. GoToCenter places the enemy by the action time left, so the test lets a second
// pass by taking 1 from the timer. At half the time an even glide would be at x 118, and the eased
// one is already further; with no time left it is at x 168.
TEST_F(EnemyMovementTest, FreeMovingMiniBossGlidesToTheCentreWithItsSecondWeapon) {
    EnemyRecord r = Base(AIMoveType::RandomlyMoving);
    r.DualWeaponBehavior = MiniBossBehavior::FreeMovingAndCenter;
    r.DualWeaponDefault = MiniBossWeapon::Alt;
    r.AltEmitterModelId = 0;
    r.MoveSpeed = 50;
    auto e = Make(r, {68, 120});  // 100 px left of the centre
    ASSERT_TRUE(e->UsingAltWeapon());
    e->NextMoveAction(0);
    ASSERT_EQ(e->MoveState(), AIMoveState::MovingToCenter);
    EXPECT_FLOAT_EQ(e->MoveActionTime(), 2.0f);
    e->AddMoveActionTime(-1);
    e->GoToCenter();
    EXPECT_GT(e->Position().X, 68 + 50) << "eased out: more than half the way at half the time";
    e->AddMoveActionTime(-1);
    e->GoToCenter();
    EXPECT_NEAR(e->Position().X, 168, 1e-3f);

    // The duration is distance over speed, so a speed of 0 needs its own answer: the time stays 0
    // and the enemy can decide again at once.
    r.MoveSpeed = 0;
    auto still = Make(r, {68, 120});
    still->NextMoveAction(0);
    EXPECT_FLOAT_EQ(still->MoveActionTime(), 0) << "no speed: no endless glide";
}

}  // namespace
}  // namespace qv
