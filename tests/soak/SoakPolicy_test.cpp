// The soak's player at a wall in a cleared room, on its way to a door: it gets over the wall or round it, and it
// never leaves by a door it is not heading for, jumping out under one or walking on into one beside it. A soak
// run that walks between two rooms is then reported because the game holds it there, not because the player
// keeps leaving by the door it came in. In a fight it reaches the fighter: down through a floor of platforms to
// one below, and to one it is set down beside. A soak run that leaves a room uncleared is then reported because
// no blow can reach the fighter, not because the player never finds its way to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>

#include "soak/SoakPolicy.h"

namespace qv {
namespace {

struct WallCase {
    std::string Name;
    bool UnderOtherDoor;
    int OtherDoorSide;
    Vector2 Player;         // where it stands, never moving
    Vector2 Door;           // the target
    bool ExpectUpwardJump;  // Space without Down
    Keys ExpectTurn;        // pressed at some point to go round the wall (Keys::None: not asked)
    Keys Never;             // never pressed (Keys::None: not asked)
};

void PrintTo(const WallCase& c, std::ostream* out) { *out << c.Name; }

class SoakPolicyAtAWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(SoakPolicyAtAWall, GetsOverOrRoundWithoutLeavingByTheWrongDoor) {
    const WallCase& c = GetParam();
    for (uint32_t seed : {1u, 9100333u, 9100947u}) {
        SoakPolicy policy(seed);
        SoakDevices devices;
        SoakView view;
        view.Where = SoakView::Screen::Play;
        view.HasPlayer = true;
        view.Player = c.Player;
        view.HasDoor = true;
        view.Door = c.Door;
        view.DoorIsSouth = c.Door.Y > 240;
        view.UnderOtherDoor = c.UnderOtherDoor;
        view.OtherDoorSide = c.OtherDoorSide;
        view.RoomKey = 7;
        int upwardJumps = 0, turns = 0, nevers = 0;
        for (int step = 0; step < 1200; ++step) {
            policy.Step(view, devices);
            const KeyboardState& keys = devices.Keyboard;
            upwardJumps += keys.IsKeyDown(Keys::Space) && !keys.IsKeyDown(Keys::S);
            turns += c.ExpectTurn != Keys::None && keys.IsKeyDown(c.ExpectTurn);
            nevers += c.Never != Keys::None && keys.IsKeyDown(c.Never);
        }
        EXPECT_EQ(upwardJumps > 0, c.ExpectUpwardJump) << "seed " << seed << ": " << upwardJumps << " upward jumps";
        if (c.ExpectTurn != Keys::None) { EXPECT_GT(turns, 0) << "seed " << seed << ": never went round the wall"; }
        EXPECT_EQ(nevers, 0) << "seed " << seed << ": walked on into the door beside it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoakPolicyAtAWall,
    ::testing::Values(
        // Pinned against a wall with the door it came in by overhead: round the wall, down towards the target.
        WallCase{"UnderTheDoorItCameInTargetBelowRight", true, 0, {155, 72}, {216, 256}, false, Keys::A, Keys::None},
        WallCase{"UnderTheDoorItCameInTargetBelowLeft", true, 0, {155, 72}, {40, 256}, false, Keys::D, Keys::None},
        WallCase{"UnderTheDoorItCameInTargetAtTheSide", true, 0, {155, 72}, {352, 168}, false, Keys::A, Keys::None},
        // In a pocket by the east or west door it came in by, a wall between it and the target: round the other
        // way, never on into that door.
        WallCase{"BesideTheEastDoorItCameInTargetBelowLeft", false, 1, {310, 152}, {72, 256}, true, Keys::None,
                 Keys::D},
        WallCase{"BesideTheWestDoorItCameInTargetBelowRight", false, -1, {26, 152}, {264, 256}, true, Keys::None,
                 Keys::A},
        // No door overhead or beside: over the wall.
        WallCase{"NoDoorNearJumpsTheWall", false, 0, {155, 72}, {216, 256}, true, Keys::None, Keys::None}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return info.param.Name; });

// A body moved by the keys as the game moves it, over a fighter at (208, 208) on the floor: standing on a bar of
// platforms (feet at 160, the bar 8 thick) or on the floor itself, walking 2.5 px a step within a few cells. Down
// and jump held on the bar drop it through: for 12 steps the bar lets it pass, and it falls at 1000 px/s², but
// at 200 while the wind-up of a swing, a smash or a dash still shows (18 steps); still in the bar when the 12
// steps end, it stands on the bar again. A jump pressed afresh in the air, or on the bar without down, rises and
// comes back down onto the bar 40 steps later.
struct Lattice {
    static constexpr float BarY = 152, FloorY = 216;
    Vector2 At{200, BarY};
    bool OnGround = true, OnFloor = false;
    int Passing = 0, InAir = 0, SinceAction = 99;  // steps
    int Undone = 0;  // drops that ended on the bar again
    float Speed = 0;
    bool WasJumping = false;

    void Step(const SoakDevices& devices) {
        const KeyboardState& keys = devices.Keyboard;
        const bool jumping = keys.IsKeyDown(Keys::Space), pressed = jumping && !WasJumping;
        WasJumping = jumping;
        const bool action = devices.Mouse.LeftButton == ButtonState::Pressed || keys.IsKeyDown(Keys::E) ||
                            keys.IsKeyDown(Keys::LeftShift);
        SinceAction = action ? 0 : SinceAction + 1;
        if (keys.IsKeyDown(Keys::A)) At.X = std::max(180.0f, At.X - 2.5f);
        if (keys.IsKeyDown(Keys::D)) At.X = std::min(236.0f, At.X + 2.5f);
        if (OnFloor) return;
        if (InAir > 0) {
            if (--InAir == 0) OnGround = true;
            return;
        }
        if (!OnGround) {  // dropping
            if (pressed) {  // a double jump, back onto the bar
                InAir = 40, At.Y = BarY, ++Undone;
                return;
            }
            const float gravity = SinceAction < 18 ? 200.0f : 1000.0f;
            At.Y += Speed / 60 + 0.5f * gravity / 3600;
            Speed += gravity / 60;
            if (At.Y >= FloorY) At.Y = FloorY, OnGround = OnFloor = true;
            else if (--Passing == 0 && At.Y < BarY + 8) At.Y = BarY, OnGround = true, ++Undone;
            return;
        }
        if (jumping && keys.IsKeyDown(Keys::S)) OnGround = false, Passing = 12, Speed = 0;
        else if (pressed) OnGround = false, InAir = 40;
    }
};

// A fight in room 7 with one fighter, at `enemy`.
SoakView FightView(Vector2 enemy, bool hasAmmo) {
    SoakView view;
    view.Where = SoakView::Screen::Play;
    view.HasPlayer = view.Fighting = view.HasEnemy = true;
    view.HasAmmo = hasAmmo;
    view.Enemy = enemy;
    view.RoomKey = 7;
    return view;
}

// The player on the lattice's bar at `startX`, for a minute of each seed: it must reach the floor, and no drop it
// starts may end on the bar again.
void ExpectEachDropToReachTheFloor(SoakView view, float startX, std::initializer_list<uint32_t> seeds,
                                   const char* stuck) {
    for (uint32_t seed : seeds) {
        SoakPolicy policy(seed);
        SoakDevices devices;
        Lattice body;
        body.At.X = startX;
        for (int step = 0; step < 60 * 60 && !body.OnFloor; ++step) {
            view.Player = body.At;
            view.OnGround = body.OnGround;
            policy.Step(view, devices);
            body.Step(devices);
        }
        EXPECT_TRUE(body.OnFloor) << "seed " << seed << ": " << stuck;
        EXPECT_EQ(body.Undone, 0) << "seed " << seed << ": " << body.Undone << " drops ended on the bar again";
    }
}

struct FightCase {
    std::string Name;
    bool HasAmmo;
    float StartX;
};

void PrintTo(const FightCase& c, std::ostream* out) { *out << c.Name; }

class SoakPolicyOverAFighterBelow : public ::testing::TestWithParam<FightCase> {};

// Where the player stands above the fighter, a drop through the bar is the only way to it: the player takes it,
// and each drop it starts goes through.
TEST_P(SoakPolicyOverAFighterBelow, DropsThroughTheFloorToIt) {
    const FightCase& c = GetParam();
    ExpectEachDropToReachTheFloor(FightView({208, 208}, c.HasAmmo), c.StartX, {1u, 9100333u, 9100947u, 9500786u},
                                  "still above the fighter after a minute");
}

INSTANTIATE_TEST_SUITE_P(Cases, SoakPolicyOverAFighterBelow,
                         ::testing::Values(FightCase{"RightOverItWithAnEmptyGun", false, 208},
                                           FightCase{"BesideItWithAnEmptyGun", false, 236},
                                           FightCase{"BesideItWithBullets", true, 236}),
                         [](const ::testing::TestParamInfo<FightCase>& info) { return info.param.Name; });

// A cleared room whose picked door lies low beyond a wall, the player on the bar above the floor it opens from
// and held against the wall on its way there: down through the bar to the floor, and each drop goes through.
// Jumping at the wall only, it would wander off and in the end leave by another door.
struct LowDoorCase {
    std::string Name;
    Vector2 Door;
    float StartX;
};

void PrintTo(const LowDoorCase& c, std::ostream* out) { *out << c.Name; }

class SoakPolicyOverALowDoor : public ::testing::TestWithParam<LowDoorCase> {};

TEST_P(SoakPolicyOverALowDoor, DropsThroughTheFloorOnItsWay) {
    const LowDoorCase& c = GetParam();
    SoakView view;
    view.Where = SoakView::Screen::Play;
    view.HasPlayer = view.HasDoor = true;
    view.Door = c.Door;
    view.RoomKey = 7;
    ExpectEachDropToReachTheFloor(view, c.StartX, {1u, 9100333u, 9100947u, 9500786u, 9900026u},
                                  "still on the bar after a minute");
}

INSTANTIATE_TEST_SUITE_P(Cases, SoakPolicyOverALowDoor,
                         ::testing::Values(LowDoorCase{"EastDoorBeyondTheWall", {352, 200}, 208},
                                           LowDoorCase{"WestDoorBeyondTheWall", {-16, 200}, 208}),
                         [](const ::testing::TestParamInfo<LowDoorCase>& info) { return info.param.Name; });

// Held against a wall far from the fighter for five seconds, the player wanders off to look for another way; set
// down beside the fighter (the soak's guide does that to a room left uncleared), it closes in on it from there.
TEST(SoakPolicySetDownBesideAFighter, ClosesInOnItAtOnce) {
    for (uint32_t seed : {1u, 9100333u, 9100947u, 9500786u, 17u, 42u}) {
        SoakPolicy policy(seed);
        SoakDevices devices;
        SoakView view = FightView({208, 208}, false);
        view.Player = Vector2(40, 64);
        for (int step = 0; step < 300; ++step) policy.Step(view, devices);
        view.Player = Vector2(232, 208);
        int steps = 0;
        for (; steps < 30 && std::fabs(view.Player.X - view.Enemy.X) > 16; ++steps) {
            policy.Step(view, devices);
            if (devices.Keyboard.IsKeyDown(Keys::A)) view.Player.X -= 2.5f;
            if (devices.Keyboard.IsKeyDown(Keys::D)) view.Player.X += 2.5f;
        }
        EXPECT_LE(std::fabs(view.Player.X - view.Enemy.X), 16) << "seed " << seed << ": at " << view.Player.X
                                                                << " after " << steps << " steps";
    }
}

}  // namespace
}  // namespace qv
