// The soak's player at a wall in a cleared room, on its way to a door: it gets over the wall or round it, and it
// never leaves by a door it is not heading for, jumping out under one or walking on into one beside it. A soak
// run that walks between two rooms is then reported because the game holds it there, not because the player
// keeps leaving by the door it came in.
#include <gtest/gtest.h>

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
        if (c.ExpectTurn != Keys::None) EXPECT_GT(turns, 0) << "seed " << seed << ": never went round the wall";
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

}  // namespace
}  // namespace qv
