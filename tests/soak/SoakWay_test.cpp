// The way the soak's player takes to a door through a room's cells, in the two rooms where heading straight for
// the door never got there: a long nave whose south door lies under a shaft that opens to the floor only beside a
// dais, and a room split by an X of blocks whose south door lies under the X, reached over the top of its arms.
// Standing right over such a door, the player walked into the block between, and in the end left the room by the
// door it came in, again and again. Along the way it reaches the door. And in a room whose doors stay shut until
// its altar is woken, the place it is sent to wakes it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "rooms/DoorFakes.h"
#include "rooms/FixedPlaces.h"
#include "soak/SoakPolicy.h"
#include "soak/SoakWay.h"

namespace qv {
namespace {

using Rows = std::array<const char*, ColliderGridHeight>;

// '#' wall, '=' platform (the open south door's sill), '.' open.
constexpr Rows Nave = {
        "##################......##################",
        "##################......##################",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##..............==========..............##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##....======..................======....##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##..............==......==..............##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##........######..........######........##",
        "##........######..........######........##",
        "########......############################",
        "########......############################",
        "########......############################",
        "########......############################",
        "########======############################",
        "########......############################",
};

constexpr Rows CrossedBlocks = {
        "##################......##################",
        "##################......##################",
        "##......................................##",
        "##......................................##",
        "##..####................................##",
        "##..####................................##",
        "##......####....................####....##",
        "##......####....................####....##",
        "##..........####............####........##",
        "##..........####............####........##",
        "##..............####....####............##",
        "##..............####....####............##",
        "##..................####................##",
        "##..................####................##",
        "##..................####............######",
        "##..................####............######",
        "##..............####....####............##",
        "##..............####....####............##",
        "##..........####............####........##",
        "##..........####............####........##",
        "##......####....................####....##",
        "##......####....................####....##",
        "##......................................##",
        "##......................................##",
        "################..........################",
        "################..........################",
        "##################......##################",
        "##################......##################",
        "##################======##################",
        "##################......##################",
};

ColliderGrid Cells(const Rows& rows) {
    ColliderGrid cells{};
    for (int row = 0; row < ColliderGridHeight; ++row)
        for (int column = 0; column < ColliderGridWidth; ++column) {
            const char c = rows[size_t(row)][column];
            cells[size_t(row * ColliderGridWidth + column)] =
                c == '#' ? ColliderType::Wall : c == '=' ? ColliderType::Platform : ColliderType::Empty;
        }
    return cells;
}

bool Fits(const ColliderGrid& cells, Vector2 body) {
    for (int row = int(std::floor((body.Y - 4) / 8)); row <= int(std::floor((body.Y + 7) / 8)); ++row)
        for (int column = int(std::floor((body.X - 5) / 8)); column <= int(std::floor((body.X + 4) / 8)); ++column) {
            if (row < 0 || column < 0 || row >= ColliderGridHeight || column >= ColliderGridWidth) return false;
            if (cells[size_t(row * ColliderGridWidth + column)] == ColliderType::Wall) return false;
        }
    return true;
}

struct WayCase {
    std::string Name;
    const Rows* Room;
    Rectangle Door;      // in cells
    Vector2 Player;      // standing over the door, a block between
    // Where the way's first point must lie: beside the block, not over the door.
    float MinX, MaxX, MaxY;
};

void PrintTo(const WayCase& c, std::ostream* out) { *out << c.Name; }

class SoakWayToADoor : public ::testing::TestWithParam<WayCase> {};

TEST_P(SoakWayToADoor, GoesRoundTheBlockAndReachesTheDoor) {
    const WayCase& c = GetParam();
    const ColliderGrid cells = Cells(*c.Room);
    ASSERT_TRUE(Fits(cells, c.Player));
    const SoakWay first = FindWay(cells, c.Door, c.Player);
    ASSERT_TRUE(first.Found);
    EXPECT_FALSE(first.NearDoor);
    EXPECT_GE(first.Steer.X, c.MinX);
    EXPECT_LE(first.Steer.X, c.MaxX);
    EXPECT_LE(first.Steer.Y, c.MaxY);
    // Hop by hop along the way: every point fits the body, the way shrinks, and it ends at the door.
    Vector2 at = c.Player;
    float length = first.Length;
    int hops = 0;
    for (SoakWay way = first; !way.NearDoor && hops < 100; ++hops) {
        at = way.Steer;
        ASSERT_TRUE(Fits(cells, at)) << "hop " << hops << " at (" << at.X << ", " << at.Y << ")";
        way = FindWay(cells, c.Door, at);
        ASSERT_TRUE(way.Found) << "hop " << hops;
        EXPECT_LT(way.Length, length) << "hop " << hops;
        length = way.Length;
    }
    EXPECT_LT(hops, 100) << "never came near the door";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoakWayToADoor,
    ::testing::Values(
        // On the dais over the shaft: left, to the gap beside it where the shaft opens to the floor.
        WayCase{"NaveFromTheDaisOverTheShaft", &Nave, {8, 28, 6, 2}, {92, 168}, 64, 80, 200},
        // On the floor to the right of the dais: up over it or along, never into it.
        WayCase{"NaveFromTheFloorRightOfTheDais", &Nave, {8, 28, 6, 2}, {160, 184}, 120, 200, 200},
        // Come in by the north door onto the middle of the X: up one of its arms, away from the door below.
        WayCase{"CrossedBlocksFromTheTopOfTheX", &CrossedBlocks, {18, 28, 6, 2}, {172, 88}, 0, 400, 88}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return info.param.Name; });

// The tutorial's altar room: its doors stay shut until the player stands on the tower in its middle.
constexpr Rows AltarRoom = {
        "##########################################",
        "##########################################",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##......................................##",
        "##................#######...............##",
        "##................#######...............##",
        "##................#######...............##",
        "##................#######...............##",
        "##........========#######========.......##",
        "##................#######...............##",
        "##................#######...............##",
        "##................#######...............##",
        "##########################################",
        "##########################################",
        "##########################################",
        "##########################################",
        "##########################################",
        "##########################################",
};

struct AltarCase {
    std::string Name;
    RoomType Type;
    const Rows* Room;           // null: an open room with the small altar written into it
    RectangleCollider Touch;    // the box the player wakes the altar by
    Vector2 From;               // standing on the floor
};

void PrintTo(const AltarCase& c, std::ostream* out) { *out << c.Name; }

class SoakIdleAltar : public ::testing::TestWithParam<AltarCase> {};

// The place to stand wakes the altar: the body in its touch box, on a floor (the player must stand to wake it),
// reached along the way from the room's floor. Only an idle altar is a place to go.
TEST_P(SoakIdleAltar, IsWokenFromWhereThePlayerIsSentToStand) {
    const AltarCase& c = GetParam();
    ColliderGrid cells{};
    if (c.Room) cells = Cells(*c.Room);
    else {
        cells = Cells(AltarRoom);
        for (int row = 2; row < 28; ++row)  // a floor at row 28, as the first world's way in has
            for (int column = 2; column < 40; ++column)
                cells[size_t(row * ColliderGridWidth + column)] = ColliderType::Empty;
        FixedPlaces::WriteSmallAltar(cells);
    }
    const SoakAltar altar = IdleAltar(UpgradeTowerState::Idle, c.Type);
    ASSERT_TRUE(altar.Found);
    const Vector2 at = altar.Stand;
    const RectangleCollider body{at.X - 5, at.Y - 4, 10, 12};
    EXPECT_TRUE(c.Touch.Intersects(body)) << "stands at (" << at.X << ", " << at.Y << ")";
    EXPECT_TRUE(Fits(cells, at));
    for (float x = body.Left(); x < body.Right(); x += 1) {
        const int column = int(std::floor(x / 8)), row = int(body.Bottom()) / 8;
        EXPECT_EQ(cells[size_t(row * ColliderGridWidth + column)], ColliderType::Wall)
            << "no floor under the feet at x " << x << " (the body's bottom must be a floor's top)";
    }
    EXPECT_EQ(int(body.Bottom()) % 8, 0) << "the feet stand on a cell's top edge";

    Vector2 player = c.From;
    ASSERT_TRUE(Fits(cells, player));
    int hops = 0;
    for (SoakWay way = FindWay(cells, altar.Cells, player); !way.NearDoor && hops < 100; ++hops) {
        ASSERT_TRUE(way.Found) << "hop " << hops << " from (" << player.X << ", " << player.Y << ")";
        player = way.Steer;
        way = FindWay(cells, altar.Cells, player);
    }
    EXPECT_LT(hops, 100) << "the way never came near the altar";
    EXPECT_LE(std::fabs(player.X - at.X) + std::fabs(player.Y - at.Y), 64) << "the way ends away from the altar";

    for (UpgradeTowerState busy : {UpgradeTowerState::Activating, UpgradeTowerState::Activated,
                                   UpgradeTowerState::Deactivating, UpgradeTowerState::Deactivated,
                                   UpgradeTowerState::None})
        EXPECT_FALSE(IdleAltar(busy, c.Type).Found) << "state " << int(busy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoakIdleAltar,
    ::testing::Values(AltarCase{"TheAltarRoomsTower", RoomType::Upgrade, &AltarRoom, FixedPlaces::UpgradeRoomTowerBox,
                                {40, 184}},
                      AltarCase{"TheSmallAltar", RoomType::Normal, nullptr, FixedPlaces::OtherTowerBox, {300, 216}}),
    [](const ::testing::TestParamInfo<AltarCase>& info) { return info.param.Name; });

// A cleared room in play, its picked door south at `door`, the way to it `length` long, passing `way` a little ahead.
SoakView ViewOnAWay(Vector2 door, Vector2 way, float length, Vector2 player) {
    SoakView view;
    view.Where = SoakView::Screen::Play;
    view.HasPlayer = view.HasDoor = view.DoorIsSouth = view.HasWay = true;
    view.Door = door;
    view.Way = way;
    view.WayLength = length;
    view.Player = player;
    view.RoomKey = 7;
    return view;
}

// Off the dais over the shaft's narrow mouth the player lines up with the way's point below it, within the few
// pixels the mouth leaves beside the body; heading for the door's own point, it would stand on the dais.
TEST(SoakPolicyAlongAWay, LinesUpOverANarrowShaft) {
    for (uint32_t seed : {1u, 9100333u, 9971898u}) {
        SoakPolicy policy(seed);
        SoakDevices devices;
        SoakView view = ViewOnAWay(Vector2(88, 256), Vector2(72, 198), 120, Vector2(82, 168));
        int steps = 0;
        for (; steps < 60 && std::fabs(view.Player.X - view.Way.X) > 3; ++steps) {
            policy.Step(view, devices);
            if (devices.Keyboard.IsKeyDown(Keys::A)) view.Player.X -= 1.5f;
            if (devices.Keyboard.IsKeyDown(Keys::D)) view.Player.X += 1.5f;
        }
        EXPECT_LE(std::fabs(view.Player.X - view.Way.X), 3) << "seed " << seed << ": at " << view.Player.X;
    }
}

// Standing on a platform that the way goes straight down through: down through it, before the jump a player held
// still takes (which only rises, and leaves the room the way it came in).
TEST(SoakPolicyAlongAWay, DropsThroughThePlatformTheWayGoesDownThrough) {
    for (uint32_t seed : {1u, 2886u, 3742u}) {
        SoakPolicy policy(seed);
        SoakDevices devices;
        SoakView view = ViewOnAWay(Vector2(200, 256), Vector2(120, 150), 200, Vector2(120, 104));
        view.OnGround = true;
        int downFirst = -1, jumpFirst = -1;
        for (int steps = 0; steps < 60 && (downFirst < 0 || jumpFirst < 0); ++steps) {
            policy.Step(view, devices);
            if (downFirst < 0 && devices.Keyboard.IsKeyDown(Keys::S)) downFirst = steps;
            if (jumpFirst < 0 && devices.Keyboard.IsKeyDown(Keys::Space)) jumpFirst = steps;
        }
        EXPECT_GE(downFirst, 0) << "seed " << seed << ": never pressed down";
        // The drop's own jump comes after its quiet steps, with down held.
        EXPECT_TRUE(jumpFirst < 0 || jumpFirst > downFirst) << "seed " << seed << ": jumped at step " << jumpFirst
                                                             << ", down at " << downFirst;
        EXPECT_LE(downFirst, 2) << "seed " << seed;
    }
}

// A boss gate whose locks are still shut stands open and unlocked as a door, but nobody passes: the player must not
// wait there for it, and go and beat the mini-boss that holds it shut instead. It passes once the gate opens.
TEST(SoakDoors, ABossGateIsPassableOnlyOnceItsLocksAreOpen) {
    Door gate(DoorType::East, {20, 9});
    gate.IsBossDoor = true;
    ColliderGrid grid = test::FilledGrid(ColliderType::Empty);
    test::FakeDoorRoom room;
    gate.SetBossLock(1, grid);
    gate.Open(true);
    EXPECT_FALSE(gate.IsLocked()) << "the fixture: the gate reads as an unlocked door";
    EXPECT_FALSE(Passable(gate)) << "its mini-boss is not beaten";
    for (int step = 0; step < 200 && !gate.Boss().IsOpen(); ++step) gate.Update(0.05f, grid, 1, room);
    ASSERT_TRUE(gate.Boss().IsOpen());
    EXPECT_TRUE(Passable(gate));

    Door plain(DoorType::East, {20, 9});
    plain.Open(true);
    EXPECT_TRUE(Passable(plain));
}

}  // namespace
}  // namespace qv
