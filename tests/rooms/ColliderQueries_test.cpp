/*
 * Checks the shape tests for circles and lines, then what a circle or a ray meets in a room:
 * cells, special tiles and drops. Attack tests go through one fixture helper, whose call both
 * returns the axis of the hit and acts on what it reaches. Their results are therefore read in two
 * places: the returned direction, and the hit points, sounds, particles and touches left behind.
 * Because those effects add up, the calls within a test depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/MathHelper.h"
#include "rooms/ColliderHelper.h"
#include "rooms/RoomFixtures.h"

using namespace qv;
using namespace qv::test;

namespace {

class ColliderQueriesTest : public testing::Test {
protected:
    // By default a hit does no damage, has attack id 0 and points right. The argument order
    // differs from CollideCircle's, which takes the direction before the type.
    CollisionDirection Hit(Vector2 position, Vector2 previous, float radius, CollisionAttackType type,
                           float damage = 0, uint32_t attackId = 0, Vector2 direction = {1, 0}) {
        return ColliderHelper::CollideCircle(position, previous, radius, _room, direction, type, damage, attackId);
    }

    // Built before the room, which is given these services, and read afterwards for the sounds and
    // particles an attack caused.
    TestServices _services;
    TestRoom _room{_services.Services};
};

// Sizes are in tiles of 16 pixels, each two by two collider cells. With DestroyColliders set,
// breaking the object empties the cells it covers.
SpecialTileRecord Destructible(int32_t width, int32_t height, float hp) {
    SpecialTileRecord r = PlainRecord(width, height);
    r.BaseHP = hp;
    r.DestroyColliders = true;
    return r;
}

// Its sound makes a touch visible to a test even when the cells beneath stop nothing.
SpecialTileRecord Bell() {
    SpecialTileRecord r = PlainRecord(2, 1);
    r.ReactToTouch = true;
    r.ChargeSound = SoundEvent::HubBell3;
    return r;
}

}  // namespace

TEST(ColliderShapesTest, CirclesAgainstRectanglesAndCircles) {
    // The nearest point of the rectangle is (4, 4), exactly 4 from the circle's centre, so the
    // radius has to be larger than 4. Two circles are less strict: a distance equal to the sum of
    // the radii is enough.
    RectangleCollider cell(4, 0, 8, 8);
    EXPECT_FALSE(ColliderHelper::CollideCircle({0, 4}, 4.0f, cell));  // exactly touching an edge
    EXPECT_TRUE(ColliderHelper::CollideCircle({0, 4}, 4.01f, cell));
    EXPECT_TRUE(ColliderHelper::CollideCircle({0, 0}, 2.0f, {4, 0}, 2.0f));  // touching circles collide
    EXPECT_FALSE(ColliderHelper::CollideCircle({0, 0}, 2.0f, {4.01f, 0}, 2.0f));
}

TEST(ColliderShapesTest, MovingCircles) {
    struct Case {
        const char* name;
        Vector2 aPos, aPrev, bPos, bPrev;
        bool expected;
        Vector2 at;
    };
    // The radii add up to 8. In the first case B is in contact from x 8 on, but stops at 0 before
    // leaving on the far side, which is not reported. In the second it comes within 8 at x 8 and
    // leaves at -8, well inside the step. In the third the distance is 6 from the start, which is
    // a hit even though the contact lasts to the end.
    const Case cases[] = {
        {"B stops on A's centre: the contact does not end within the step", {0, 0}, {0, 0}, {0, 0}, {20, 0}, false, {}},
        {"B passes through A and out again", {0, 0}, {0, 0}, {-20, 0}, {20, 0}, true, {0, 0}},
        {"touching at the start: A halfway along its move", {4, 0}, {0, 0}, {6, 0}, {6, 0}, true, {2, 0}},
        {"never close", {0, 0}, {0, 0}, {20, 50}, {20, -50}, false, {}},
    };
    for (const Case& c : cases) {
        // A value no case expects, so a hit that failed to write its point would show. Without a
        // hit the point is not checked.
        Vector2 at(99, 99);
        EXPECT_EQ(ColliderHelper::CollideMovingObjects(c.aPos, c.aPrev, 4, c.bPos, c.bPrev, 4, at), c.expected) << c.name;
        if (c.expected) {
            EXPECT_EQ(at, c.at) << c.name;
        }
    }
}

TEST(ColliderShapesTest, ProjectionAndDistanceToALine) {
    Vector2 p;
    EXPECT_TRUE(ColliderHelper::ProjectionOnLine({0, 0}, {10, 0}, {4, 7}, p));
    EXPECT_EQ(p, Vector2(4, 0));
    // The foot of the perpendicular, x 14, lies beyond the end at x 10, so the result is false.
    EXPECT_FALSE(ColliderHelper::ProjectionOnLine({0, 0}, {10, 0}, {14, 7}, p));
    EXPECT_EQ(p, Vector2(14, 0));  // written in every case
    // Past the end, the distance is taken to the nearest end point: from (10, 0) it is 4 across
    // and 3 down, hence 5. A line of no length is measured as a point, here 3 across and 4 down.
    EXPECT_EQ(ColliderHelper::DistanceToLine({0, 0}, {10, 0}, {14, 3}), 5.0f);
    EXPECT_EQ(ColliderHelper::DistanceToLine({2, 2}, {2, 2}, {5, 6}), 5.0f);
}

TEST_F(ColliderQueriesTest, WhichCellsStopWhichAttacks) {
    // The two tables below run in this order, so a new kind needs an entry in each of them and a
    // higher loop bound.
    const ColliderType kinds[] = {ColliderType::Empty, ColliderType::SoftWall, ColliderType::Platform,
                                  ColliderType::SoftPlatform, ColliderType::Wall};
    const bool stopsBullet[] = {false, false, true, false, true};
    const bool stopsSlash[] = {false, true, true, true, true};
    for (size_t i = 0; i < 5; ++i) {
        // The cell covers 40 to 48 both ways. A circle of radius 3 at its centre stays inside it,
        // so this one cell decides the result.
        _room.Set(5, 5, kinds[i]);
        auto expected = [](bool stops) { return stops ? CollisionDirection::X : CollisionDirection::None; };
        // With no previous position every hit reports X.
        EXPECT_EQ(Hit({44, 44}, Vector2::Zero(), 3, CollisionAttackType::Bullet), expected(stopsBullet[i])) << i;
        EXPECT_EQ(Hit({44, 44}, Vector2::Zero(), 3, CollisionAttackType::Laser), expected(stopsBullet[i])) << i;
        EXPECT_EQ(Hit({44, 44}, Vector2::Zero(), 3, CollisionAttackType::CloseRangeSlash), expected(stopsSlash[i])) << i;
    }
}

TEST_F(ColliderQueriesTest, TheAxisOfAHitFollowsTheMove) {
    _room.Fill(0, 5, 41, 5, ColliderType::Wall);
    // The wall's top is at y 40. The circle's lower edge went from 32 to 41 in this step, so it
    // was crossed vertically.
    EXPECT_EQ(Hit({20, 37}, {20, 28}, 4, CollisionAttackType::Bullet), CollisionDirection::Y);
    // A room of its own, since the row filled above could change the result; Hit works on the
    // fixture's room, so the helper is called directly.
    TestRoom wall(_services.Services);
    wall.Fill(5, 0, 5, 29, ColliderType::Wall);
    EXPECT_EQ(ColliderHelper::CollideCircle({37, 20}, {30, 20}, 4, wall, {1, 0}, CollisionAttackType::Bullet, 0, 0),
              CollisionDirection::X);
}

TEST_F(ColliderQueriesTest, CellsPastAnEdgeAreReadWrappedButStayWhereTheyAre) {
    _room.Fill(0, 0, 0, 29, ColliderType::Wall);
    // The circle reaches x 338, past the right edge at 336, and column 42 is read as column 0.
    // That wall cell keeps its own place at x 0 to 8, far from the circle, so nothing is hit.
    EXPECT_EQ(Hit({334, 100}, Vector2::Zero(), 4, CollisionAttackType::CloseRangeSlash), CollisionDirection::None);
    // FitCircle clamps instead: the border column, empty here, leaves the circle where it is.
    EXPECT_EQ(ColliderHelper::FitCircle({334, 100}, 4, _room), Vector2(334, 100));
    // A touchable tile on the bottom row is reached through the wrapped row above the room.
    _room.Place(ObjectAt(Bell(), 6, 14));
    // The bell covers y 224 to 240, at the bottom, and the circle reaches up to y -2, into row -1,
    // which is read as row 29. Being touched does not need an overlap, so the bell sounds while
    // the direction stays None.
    EXPECT_EQ(Hit({100, 2}, Vector2::Zero(), 4, CollisionAttackType::CloseRangeSlash), CollisionDirection::None);
    EXPECT_EQ(_services.Sound.Count(SoundEvent::HubBell3), 1);
    // A circle reaching further than one wrap is clamped into the grid.
    EXPECT_EQ(Hit({100, 100}, Vector2::Zero(), 500, CollisionAttackType::CloseRangeSlash), CollisionDirection::X);
}

TEST_F(ColliderQueriesTest, FitCircleMovesAwayFromWhatItOverlaps) {
    _room.Fill(0, 5, 41, 5, ColliderType::Wall);
    // The circle's lower edge is 2 pixels into the row at y 40, but it moves by 4, so it ends
    // clear of the floor rather than resting on it.
    EXPECT_EQ(ColliderHelper::FitCircle({21, 38}, 4, _room), Vector2(21, 34));  // floor on both sides: straight up
    EXPECT_EQ(ColliderHelper::FitCircle({21, 20}, 4, _room), Vector2(21, 20));  // nothing overlapped
    _room.Fill(0, 3, 41, 3, ColliderType::Wall);
    // Between the two rows lie 8 pixels, from y 32 to 40, too few for a circle 12 high. It comes
    // back unmoved, so a caller cannot take the result as free of walls.
    EXPECT_EQ(ColliderHelper::FitCircle({20, 36}, 6, _room), Vector2(20, 36));  // boxed in: no way out
}

TEST_F(ColliderQueriesTest, Raycasts) {
    _room.Set(5, 0, ColliderType::Wall);
    struct Case {
        const char* name;
        Vector2 from, to;
        bool bullet, warp;
        float distance;
        CollisionDirection axis;
    };
    // The wall starts at x 40, 36 from the origin, and the right border is at 336, 332 from it. A
    // distance of -1 means nothing was met, and a border gives a distance with no axis, so both
    // fields have to be read. The distance can also exceed the ray's length: the ray to x 330 is
    // 326 long but reports 332.
    const Case cases[] = {
        {"a wall in column 5", {4, 4}, {100, 4}, true, false, 36, CollisionDirection::X},
        {"short of the wall", {4, 4}, {30, 4}, true, false, -1, CollisionDirection::None},
        {"the border without warp", {4, 20}, {400, 20}, true, false, 332, CollisionDirection::None},
        {"the border even past the ray's end", {4, 20}, {330, 20}, true, false, 332, CollisionDirection::None},
        {"origin and destination equal", {4, 4}, {4, 4}, true, false, -1, CollisionDirection::None},
        {"leaving left without warp", {4, 4}, {-20, 4}, true, false, 4, CollisionDirection::None},
        {"a vertical ray tests its start cell", {44, 4}, {44, 100}, true, false, 0, CollisionDirection::X},
    };
    for (const Case& c : cases) {
        RaycastResult r = ColliderHelper::RaycastObstacle(c.from, c.to, _room.Collisions(), c.bullet, c.warp);
        EXPECT_EQ(r.Distance, c.distance) << c.name;
        EXPECT_EQ(r.Collision, c.axis) << c.name;
    }
}

TEST_F(ColliderQueriesTest, RaysThroughSoftCellsAndAroundTheRoom) {
    _room.Set(3, 0, ColliderType::SoftWall).Set(5, 0, ColliderType::Wall).Set(41, 0, ColliderType::Platform);
    // The soft wall starts at x 24 and the wall at x 40. A bullet passes the first and stops after
    // 36 pixels, while other rays stop after 20.
    EXPECT_EQ(ColliderHelper::RaycastObstacle({4, 4}, {100, 4}, _room.Collisions(), true, false).Distance, 36.0f);
    EXPECT_EQ(ColliderHelper::RaycastObstacle({4, 4}, {100, 4}, _room.Collisions(), false, false).Distance, 20.0f);
    // The ray leaves at x 0 and enters column 41 at once, so the distance is the 4 pixels to the
    // border. Without warp it would also be 4, and the axis is what tells the two apart.
    RaycastResult warped = ColliderHelper::RaycastObstacle({4, 4}, {-20, 4}, _room.Collisions(), true, true);
    EXPECT_EQ(warped.Distance, 4.0f);
    EXPECT_EQ(warped.Collision, CollisionDirection::X);
    // Far outside the room even a warped ray stops rather than read outside the grid.
    EXPECT_EQ(ColliderHelper::RaycastObstacle({-700, 4}, {-800, 4}, _room.Collisions(), true, true).Collision,
              CollisionDirection::None);
}

TEST_F(ColliderQueriesTest, AttacksOnADestructibleTile) {
    auto block = _room.Place(ObjectAt(Destructible(1, 1, 10), 2, 2), ColliderType::Wall);
    Vector2 at(36, 36);  // over cell (4, 4) of tile (2, 2)
    // Damage 0 only touches.
    Hit(at, Vector2::Zero(), 2, CollisionAttackType::Bullet, 0, 5);
    EXPECT_EQ(block->HP(), 10.0f);
    // A laser passes the laser flag: a second laser hit within 0.1 s does nothing.
    Hit(at, Vector2::Zero(), 2, CollisionAttackType::Laser, 1, 0);
    // No time passes between the two calls, so this one falls within the 0.1 s and just one point
    // is lost.
    Hit(at, Vector2::Zero(), 2, CollisionAttackType::Laser, 1, 0);
    EXPECT_EQ(block->HP(), 9.0f);
    // A slash raises dust where it struck, at half size, whether or not the tile breaks.
    _services.Particles.Added.clear();
    Hit(at, Vector2::Zero(), 2, CollisionAttackType::CloseRangeSlash, 1, 7, {0, 1});
    EXPECT_EQ(block->HP(), 8.0f);
    ASSERT_EQ(_services.Particles.Added.size(), 1u);
    const ParticleAdd& dust = _services.Particles.Added[0];
    EXPECT_EQ(dust.Model, 120);
    EXPECT_EQ(dust.Position, at);
    EXPECT_EQ(dust.Scale, 0.5f);
    // The dust is turned to the slash's direction, (0, 1), plus up to an eighth of pi, so a range
    // is checked instead of one value.
    EXPECT_GE(dust.Rotation, MathHelper::Atan2(1, 0));
    EXPECT_LE(dust.Rotation, MathHelper::Atan2(1, 0) + MathHelper::PI * 0.125f);
    // The same attack again does not hurt.
    Hit(at, Vector2::Zero(), 2, CollisionAttackType::CloseRangeSlash, 1, 7, {0, 1});
    EXPECT_EQ(block->HP(), 8.0f);
}

// Before the mend each tile of the object took the attack, and only one tile's cells were cleared.
TEST_F(ColliderQueriesTest, AMultiTileDestructibleIsHitOnceAndClearedWhole) {
    auto wide = _room.Place(ObjectAt(Destructible(2, 1, 10), 2, 2), ColliderType::Wall);
    // The circle lies over the left of the object's two tiles, and the damage of 3 is taken once,
    // from 10 to 7.
    Hit({36, 36}, Vector2::Zero(), 2, CollisionAttackType::Bullet, 3, 0);
    EXPECT_EQ(wide->HP(), 7.0f);

    auto square = _room.Place(ObjectAt(Destructible(2, 2, 5), 10, 5), ColliderType::Wall);
    // The circle touches cell (20, 10) alone, and damage equal to the hit points is enough to
    // break the object. Its 2 by 2 tiles cover 16 cells, which must then be empty.
    Hit({164, 84}, Vector2::Zero(), 2, CollisionAttackType::Bullet, 5, 9);
    EXPECT_TRUE(square->IsDestroyed());
    for (int32_t r = 10; r <= 13; ++r)
        for (int32_t c = 20; c <= 23; ++c) EXPECT_EQ(_room.Cell(c, r), ColliderType::Empty) << c << "," << r;
    EXPECT_EQ(_room.Cell(4, 4), ColliderType::Wall);  // the other object stays
}

TEST_F(ColliderQueriesTest, OneCallDamagesAtMostOneObject) {
    auto left = _room.Place(ObjectAt(Destructible(1, 1, 10), 2, 2), ColliderType::Wall);
    auto right = _room.Place(ObjectAt(Destructible(1, 1, 10), 3, 2), ColliderType::Wall);
    // The circle is centred on the border between the two tiles at x 48 and overlaps both. The sum
    // is checked because either one may take the single point of damage.
    Hit({48, 40}, Vector2::Zero(), 6, CollisionAttackType::Bullet, 1, 0);
    EXPECT_EQ(left->HP() + right->HP(), 19.0f);
}

TEST_F(ColliderQueriesTest, DropsReachedByAttacks) {
    TestDrop first({100, 100}), second({104, 100}), dead({100, 100});
    dead.Alive = false;
    // The dead drop goes in first, so a smash that did not skip it would stop there and never
    // reach the live ones.
    for (TestDrop* d : {&dead, &first, &second}) _room.AddDrop(d);

    Hit({100, 110}, Vector2::Zero(), 4, CollisionAttackType::CloseRangeSmash);
    EXPECT_EQ(first.Touches.size(), 1u);  // a smash stops at the first drop that takes it
    EXPECT_TRUE(second.Touches.empty());
    EXPECT_TRUE(dead.Touches.empty());

    Hit({100, 110}, Vector2::Zero(), 4, CollisionAttackType::Bullet);
    EXPECT_EQ(first.Touches.size(), 2u);  // a bullet touches every drop in reach
    EXPECT_EQ(second.Touches.size(), 1u);

    // A slash reaches the drop the player touches, far from the circle, and stops there.
    second.TouchedByPlayer = true;
    Hit({10, 10}, Vector2::Zero(), 4, CollisionAttackType::CloseRangeSlash);
    EXPECT_EQ(first.Touches.size(), 2u);
    // Stops the test if the touch is missing, before the last entry is read.
    ASSERT_EQ(second.Touches.size(), 2u);
    EXPECT_EQ(second.Touches.back(), CollisionAttackType::CloseRangeSlash);
}
