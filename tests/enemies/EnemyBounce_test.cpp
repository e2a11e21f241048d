// A knocked-back enemy meeting things: walls, ceilings and floors turn its pushes back; a fast smashed body passes
// its smash on to the fighters it flies into, with this game's own exchange of directions; wrapping across a warp
// level's edge turns a fading smash into a steady drift, and a flight across one goes on from the other edge to
// what it meets there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

#include "EnemyHitFixtures.h"
#include "enemies/ActiveEnemyPool.h"
#include "projectiles/ParticleType.h"
#include "rooms/ColliderGridMath.h"
#include "state/GameStates.h"

namespace qv {
namespace {

using test::EnemyHitRig;
using test::SmallRecord;
constexpr int W = ColliderGridWidth;

// The other fighter: records the smash passed on to it.
struct BounceTestTarget final : SmashBounceTarget {
    bool Boss = false, Smashed = false, Vulnerable = true;
    BounceCircle Circle;
    std::vector<Vector2> SmashDirections;
    std::vector<float> Energies;
    int Concussions = 0, BossBounces = 0;
    bool IsVulnerable() const override { return Vulnerable; }
    bool IsSmashed() const override { return Smashed; }
    bool IsBoss() const override { return Boss; }
    bool HasBouncedOffBoss() const override { return false; }
    int BounceCircleCount() const override { return 1; }
    bool BounceCircleAt(int, BounceCircle& circle) const override {
        circle = Circle;
        return true;
    }
    SmashResult HitBySmash(Vector2 direction, Vector2, uint32_t, float energy) override {
        SmashDirections.push_back(direction);
        Energies.push_back(energy);
        return SmashResult::NormalHit;
    }
    void Concussion() override { ++Concussions; }
    void BounceOffFromBoss() override { ++BossBounces; }
};

class EnemyBounceTest : public ::testing::Test {
protected:
    EnemyBounceTest() {
        rig.Services.Behaviour = &EnemyBehaviour::Game();
        rig.Services.Fighters = &fighters;
    }
    EnemyRecord Flyer() {
        EnemyRecord r = SmallRecord();
        r.ForcedHitTimeSmash = 0.5f;
        r.ForcedHitSpeedSmash = 400;
        r.ForceHitReboundFactorSmash = 0.5f;
        r.ForceHitEasingSmash = EasingHelper::Easing::Linear;
        r.ForceHitEasingTypeSmash = EasingHelper::EasingType::Out;
        r.CollideSound = SoundEvent::EnemyStun;
        return r;
    }
    void Wall(int c0, int r0, int c1, int r1) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) rig.Level->Collisions()[size_t(r * W + c)] = ColliderType::Wall;
    }

    EnemyHitRig rig;
    ActiveEnemyPool fighters;
};

TEST_F(EnemyBounceTest, ASmashedEnemyReboundsOffAWallSlowerWithASparkAndAThud) {
    Wall(20, 0, 41, 29);  // solid from x = 160
    auto e = rig.Make(Flyer(), {140, 120});
    e->StartSmashKnockBack({1, 0}, 400);
    e->Move({1, 0}, {}, 400, *rig.Level, 0.1f);

    EXPECT_LT(e->Position().X, 160 - 8 + 0.001f) << "stopped at the wall";
    EXPECT_EQ(e->KnockBackDirection(), Vector2(-1, 0)) << "the push turns back";
    EXPECT_FLOAT_EQ(e->KnockBackSpeed(), 200);
    ASSERT_EQ(rig.Links.CountParticles(int32_t(ParticleType::SmashRebound)), 1);
    EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyWallBounce), 1);
    EXPECT_EQ(e->HitBlinkFrame(), 1) << "the wall hit blinks it";
    EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyStun), 0) << "a wall with nothing held back is no hit";
    EXPECT_EQ(e->HP(), 9);
}

TEST_F(EnemyBounceTest, ACornerTurnsBothAxesInOneStep) {
    Wall(20, 0, 41, 29);  // right of x = 160
    Wall(0, 20, 41, 29);  // below y = 160
    auto e = rig.Make(Flyer(), {145, 145});
    e->StartSmashKnockBack(Vector2::Normalize({1, 1}), 400);
    e->Move(Vector2::Normalize({1, 1}), {}, 400, *rig.Level, 0.1f);

    EXPECT_LT(e->KnockBackDirection().X, 0);
    EXPECT_LT(e->KnockBackDirection().Y, 0);
    EXPECT_FLOAT_EQ(e->KnockBackSpeed(), 100) << "slowed once per axis";
    EXPECT_EQ(rig.Links.CountParticles(int32_t(ParticleType::SmashRebound)), 2);
    EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyWallBounce), 2);
}

TEST_F(EnemyBounceTest, AWallHitLandsTheDamageHeldBackAndAWeaponRecoilThudsOnItsOwnSound) {
    Wall(20, 0, 41, 29);
    {
        auto e = rig.Make(Flyer(), {140, 120});
        e->SetHP(1);
        ASSERT_TRUE(e->TakeDelayedDamage(3, {1, 0}, PlayerAttackType::SmashDelay));
        ASSERT_GT(e->HP(), 0);
        e->StartSmashKnockBack({1, 0}, 400);
        e->Move({1, 0}, {}, 400, *rig.Level, 0.1f);
        EXPECT_LE(e->HP(), 0) << "the held-back blow lands on the wall";
        EXPECT_EQ(e->DelayedDamage(), 0);
    }
    rig.Links.Sounds.clear();
    {
        auto e = rig.Make(Flyer(), {140, 120});
        e->StartWeaponRecoil({1, 0}, 300, 0.5f, 0.25f);
        e->Move({1, 0}, {}, 300, *rig.Level, 0.1f);
        EXPECT_EQ(e->WeaponRecoilDirection(), Vector2(-1, 0));
        EXPECT_FLOAT_EQ(e->WeaponRecoilSpeed(), 75);
        EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyStun), 1) << "the enemy's own collide sound";
    }
}

// Hand-worked from the exchange: head-on along x, the thrown enemy leaves on the diagonal (-1, 1) rather than
// straight back, and the other is sent straight on; head-on along y, the thrown one leaves on (1, -1). The circles
// touch from the start of the step (circles that only come to overlap by its end meet at the next step).
TEST_F(EnemyBounceTest, TheExchangeOfDirectionsIsTheGamesOwn) {
    const struct {
        const char* name;
        Vector2 from, to, otherFrom, otherTo;
        Vector2 own, theirs;
    } cases[] = {
        {"along x", {100, 100}, {110, 100}, {114, 100}, {112, 100}, Vector2::Normalize({-1, 1}), {1, 0}},
        {"along y", {100, 100}, {100, 110}, {100, 114}, {100, 112}, Vector2::Normalize({1, -1}), {0, 1}},
    };
    for (const auto& c : cases) {
        auto e = rig.Make(Flyer(), c.to);
        e->StartSmashKnockBack(Vector2::Normalize(c.to - c.from), 400);
        e->SetKnockBack(0.2f, 0.3f, 0.3f);
        BounceTestTarget other;
        ASSERT_TRUE(e->BounceOffEnemy(other, c.to, c.from, 8, c.otherTo, c.otherFrom, 8)) << c.name;
        EXPECT_NEAR(e->KnockBackDirection().X, c.own.X, 1e-5f) << c.name;
        EXPECT_NEAR(e->KnockBackDirection().Y, c.own.Y, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(e->KnockBackSpeed(), 200) << c.name;
        EXPECT_EQ(e->WeaponRecoilTime(), 0) << c.name << ": the other pushes stop";
        EXPECT_EQ(e->BulletRecoilTime(), 0) << c.name;
        ASSERT_EQ(other.SmashDirections.size(), 1u);
        EXPECT_NEAR(other.SmashDirections[0].X, c.theirs.X, 1e-5f) << c.name;
        EXPECT_NEAR(other.SmashDirections[0].Y, c.theirs.Y, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(other.Energies[0], 0.4f) << c.name << ": the share of the smash time left";
        EXPECT_EQ(other.Concussions, 1);
    }
    EXPECT_EQ(rig.Links.CountParticles(int32_t(ParticleType::MiniSmashBullet)), 2);
}

TEST_F(EnemyBounceTest, BounceEdges) {
    {  // circles that never meet in the step
        auto e = rig.Make(Flyer(), {110, 100});
        e->StartSmashKnockBack({1, 0}, 400);
        BounceTestTarget other;
        EXPECT_FALSE(e->BounceOffEnemy(other, {110, 100}, {100, 100}, 8, {200, 100}, {200, 100}, 8));
        EXPECT_TRUE(other.SmashDirections.empty());
        EXPECT_FLOAT_EQ(e->KnockBackSpeed(), 400);
    }
    {  // a ceiling clinger keeps to its ceiling; a boss is bounced off once
        auto e = rig.Make(Flyer(), {110, 100});
        e->SetWall(FollowedWall::North);
        e->StartSmashKnockBack({1, 0}, 400);
        BounceTestTarget boss;
        boss.Boss = true;
        ASSERT_TRUE(e->BounceOffEnemy(boss, {110, 100}, {100, 100}, 8, {112, 100}, {114, 100}, 8));
        EXPECT_NEAR(e->KnockBackDirection().X, -std::sqrt(0.5f), 1e-5f);
        EXPECT_EQ(e->KnockBackDirection().Y, 0);
        EXPECT_TRUE(e->HasBouncedOffBoss());
    }
    {  // a smash time of zero passes nothing on rather than an endless share
        EnemyRecord r = Flyer();
        r.ForcedHitTimeSmash = 0;
        auto e = rig.Make(r, {110, 100});
        e->StartSmashKnockBack({1, 0}, 400);
        e->SetKnockBack(0.1f, 0, 0);
        BounceTestTarget other;
        ASSERT_TRUE(e->BounceOffEnemy(other, {110, 100}, {100, 100}, 8, {112, 100}, {114, 100}, 8));
        EXPECT_EQ(other.Energies[0], 0);
    }
}

TEST_F(EnemyBounceTest, AThrownEnemySmashesTheFightersInItsPathOnlyOnce) {
    auto thrown = rig.Make(Flyer(), {100, 100});
    auto hit = rig.Make(Flyer(), {114, 100});
    auto flying = rig.Make(Flyer(), {124, 100});
    for (auto& e : {thrown, hit, flying}) {
        fighters.AddEnemy(e, static_cast<Room*>(nullptr), true);
        e->SetMoveState(AIMoveState::Waiting);
    }
    flying->StartSmashKnockBack({0, 1}, 400);  // already smashed: skipped
    thrown->StartSmashKnockBack({1, 0}, 400);
    thrown->SetPosition({110, 100});  // this step's flights: from (100, 100) and, head-on, from (114, 100)
    hit->SetPosition({112, 100});
    thrown->BounceOffEnemies();

    EXPECT_TRUE(hit->IsSmashed()) << "the smash is passed on";
    EXPECT_GT(hit->KnockBackDirection().X, 0);
    EXPECT_EQ(flying->KnockBackDirection(), Vector2(0, 1)) << "a body already flying is left alone";
    EXPECT_LT(thrown->KnockBackDirection().X, 0);
}

TEST_F(EnemyBounceTest, WrappingWhileASmashFadesStartsASteadyDrift) {
    const struct {
        const char* name;
        float left;  // smash time left of 0.5
        bool grounded;
        bool drifts;
    } cases[] = {
        {"fast still: no drift", 0.5f, false, false},
        {"faded to 40 px/s: drift", 0.05f, false, true},
        {"grounded: no drift", 0.05f, true, false},
    };
    for (const auto& c : cases) {
        EnemyRecord r = Flyer();
        r.IsGrounded = c.grounded;
        auto e = rig.Make(r, {10, 100});
        e->StartSmashKnockBack({-3, 4}, 400);
        e->SetKnockBack(c.left, 0, 0);
        e->CheckWarpingInertia();
        if (!c.drifts) {
            EXPECT_EQ(e->WeaponRecoilTime(), 0) << c.name;
            continue;
        }
        EXPECT_FLOAT_EQ(e->WeaponRecoilTime(), 0.8f) << c.name;
        EXPECT_FLOAT_EQ(e->WeaponRecoilSpeed(), 200) << c.name;
        EXPECT_FLOAT_EQ(e->WeaponRecoilReboundFactor(), 0.3f) << c.name;
        EXPECT_NEAR(e->WeaponRecoilDirection().X, -0.6f, 1e-5f) << c.name;
        EXPECT_NEAR(e->WeaponRecoilDirection().Y, 0.8f, 1e-5f) << c.name;
        EXPECT_EQ(e->WeaponRecoilSpeedThreshold(), 0) << c.name << ": the drift never stops early";
    }
}


// The warp levels, for one test: the tileset it found is put back after, so the rest of the program is not moved.
class InWarpLevel {
public:
    InWarpLevel() : _was(GameStates::Instance().Tileset()) { StepTo(6); }
    ~InWarpLevel() { StepTo(_was); }

private:
    static void StepTo(int tileset) {
        GameStates& states = GameStates::Instance();
        for (int i = 0; i < 10 && states.Tileset() != tileset; ++i) states.ToNextLevel(false);
    }
    int _was;
};

// A body flung out over one edge of a wrapping room comes back in at the other and flies on from there, stopping
// at what it meets as at any wall: it never comes to rest with its body in a wall or a one-way floor. The move
// out is tested against the leaving edge's own cells only, so only the test where it comes back in can stop it.
TEST_F(EnemyBounceTest, AFlightAcrossAWrappingEdgeStopsAtWhatItMeetsBeyond) {
    InWarpLevel warp;
    enum class Behind { Nothing, Wall, OneWayFloor, ClosedEdge };
    const char* const BehindNames[] = {"nothing", "a wall", "a one-way floor", "a wall on the edge itself"};
    struct Edge {
        const char* name;
        Vector2 start, direction;
        // The cells a little way in from the edge it comes back in at (clear while 8 px or less in), and the
        // edge's own cells there.
        int beyond, edge;
        bool across;  // leaves through a side (the blocking cells are a column) rather than the ceiling or floor
    };
    const Edge edges[] = {
        {"out east, in west", {335, 120}, {1, 0}, 2, 0, true},
        {"out west, in east", {1, 120}, {-1, 0}, 39, 41, true},
        {"out south, in north", {168, 239}, {0, 1}, 2, 0, false},
        {"out north, in south", {168, 1}, {0, -1}, 27, 29, false},
    };
    const struct {
        Behind behind;
        float step;  // px flown in the step
        bool smashed;
        float inward;  // where it ends, px in from the edge it comes back in at; -1: it stays where it was
    } cases[] = {
        {Behind::Nothing, 4, true, 3},  {Behind::Nothing, 8, true, 7},   {Behind::Nothing, 17, true, 16},
        {Behind::Nothing, 32, true, 31}, {Behind::Wall, 4, true, 3},     {Behind::Wall, 8, true, 7},
        {Behind::Wall, 9, true, 8},      {Behind::Wall, 17, true, 8},    {Behind::Wall, 32, true, 8},
        {Behind::Wall, 17, false, 8},    {Behind::OneWayFloor, 4, true, 3}, {Behind::OneWayFloor, 17, true, 8},
        {Behind::OneWayFloor, 32, true, 8}, {Behind::ClosedEdge, 4, true, -1}, {Behind::ClosedEdge, 17, true, -1},
    };
    for (const Edge& edge : edges) {
        for (const auto& c : cases) {
            const std::string name = std::string(edge.name) + ", " + std::to_string(int(c.step)) + " px, " +
                                     (c.smashed ? "smashed" : "walking") + ", behind the edge: " +
                                     BehindNames[size_t(c.behind)];
            ColliderGrid& cells = rig.Level->Collisions();
            cells.fill(ColliderType::Empty);
            auto block = [&](int line, ColliderType type) {
                for (int k = 0; k < (edge.across ? ColliderGridHeight : W); ++k)
                    cells[size_t(edge.across ? k * W + line : line * W + k)] = type;
            };
            if (c.behind == Behind::Wall) block(edge.beyond, ColliderType::Wall);
            if (c.behind == Behind::OneWayFloor) block(edge.beyond, ColliderType::Platform);
            if (c.behind == Behind::ClosedEdge) block(edge.edge, ColliderType::Wall);
            rig.Links.Particles.clear();

            auto e = rig.Make(Flyer(), edge.start);
            const float dt = 0.125f, speed = c.step / dt;  // exact in binary, so the plain landing is exact too
            if (c.smashed) e->StartSmashKnockBack(edge.direction, speed);
            e->Move(edge.direction, {}, speed, *rig.Level, dt);

            Vector2 expected = edge.start;
            if (c.inward >= 0) {
                const bool forward = edge.direction.X > 0 || edge.direction.Y > 0;
                const float in = forward ? c.inward : (edge.across ? 336 : 240) - c.inward;
                (edge.across ? expected.X : expected.Y) = in;
            }
            EXPECT_NEAR(e->Position().X, expected.X, 1e-3f) << name;
            EXPECT_NEAR(e->Position().Y, expected.Y, 1e-3f) << name;

            const grid::CellSpan body = grid::Clamped(grid::Cells(grid::Placed(Flyer().MoveCollider, e->Position())));
            for (int y = body.T; y <= body.B; ++y)
                for (int x = body.L; x <= body.R; ++x)
                    EXPECT_EQ(grid::At(cells, x, y), ColliderType::Empty) << name << ": body in cell " << x << "," << y;

            const bool met = c.behind == Behind::ClosedEdge || (c.behind != Behind::Nothing && c.step - 1 > 8);
            const Vector2 push = e->KnockBackDirection();
            if (c.smashed) {
                EXPECT_EQ(push, met ? -edge.direction : edge.direction) << name << ": the push turns back on what it met";
                EXPECT_EQ(rig.Links.CountParticles(int32_t(ParticleType::SmashRebound)), met ? 1 : 0) << name;
            } else {
                EXPECT_EQ(rig.Links.CountParticles(int32_t(ParticleType::SmashRebound)), 0) << name;
            }
        }
    }
}

// A body that reflects off a wrapping room's edges rather than wrapping turns its drift there, but a smash flight
// is not steered by that drift: the edge must stop the flight as a wall would, or the body sails on out of the
// room and the room can never be cleared. A drifting body may overlap the edge by its last step, never more.
TEST_F(EnemyBounceTest, AnEdgeReflectingBodyFlungAtAnEdgeStaysInTheRoom) {
    InWarpLevel warp;
    const struct {
        const char* name;
        Vector2 start, direction;
        bool smashed;
        int steps;
    } cases[] = {
        {"smashed east", {320, 120}, {1, 0}, true, 1},   {"smashed west", {16, 120}, {-1, 0}, true, 1},
        {"smashed south", {168, 224}, {0, 1}, true, 1},  {"smashed north", {168, 16}, {0, -1}, true, 1},
        {"smashed east, many steps", {300, 60}, {1, 0.05f}, true, 20},
        {"drifting east, many steps", {300, 60}, {1, 0}, false, 40},
    };
    int held = 0;
    for (const auto& c : cases) {
        rig.Level->Collisions().fill(ColliderType::Empty);
        rig.Links.Particles.clear();
        EnemyRecord r = Flyer();
        r.MoveType = AIMoveType::Bouncing;
        r.WarpBounce = true;
        auto e = rig.Make(r, c.start);
        e->SetFloattingDirection(c.direction);
        const float dt = 1.0f / 60, speed = 1000;  // some 17 px a step, a hard smash
        if (c.smashed) e->StartSmashKnockBack(c.direction, speed);
        bool inside = true;
        for (int k = 0; k < c.steps; ++k) {
            e->Move(c.smashed ? e->KnockBackDirection() : e->FloattingDirection(), {}, speed, *rig.Level, dt);
            const RectangleCollider box = grid::Placed(r.MoveCollider, e->Position());
            const float slack = c.smashed ? 0 : speed * dt;
            inside = inside && box.Left() >= -slack && box.Right() <= 336 + slack && box.Top() >= -slack &&
                     box.Bottom() <= 240 + slack;
            inside = inside && e->Position().X >= 0 && e->Position().X <= 336 && e->Position().Y >= 0 &&
                     e->Position().Y <= 240;
        }
        EXPECT_TRUE(inside) << c.name << ": ended at " << e->Position().X << "," << e->Position().Y;
        if (c.smashed && c.steps == 1) {
            EXPECT_EQ(e->KnockBackDirection(), -c.direction) << c.name << ": the push turns back off the edge";
            EXPECT_EQ(rig.Links.CountParticles(int32_t(ParticleType::SmashRebound)), 1) << c.name;
        }
        held += inside;
    }
    std::printf("%d of %zu flights held inside the room\n", held, std::size(cases));
    EXPECT_EQ(held, int(std::size(cases)));
}

}  // namespace
}  // namespace qv
