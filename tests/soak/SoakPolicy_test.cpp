// The soak's player at a wall in a cleared room, on its way to a door: it gets over the wall or round it, and
// under a door it is not heading for it never jumps out by that door. A soak run that walks between two rooms
// is then reported because the game holds it there, not because the player keeps leaving by the door it came in.
#include <gtest/gtest.h>

#include <string>

#include "soak/SoakPolicy.h"

namespace qv {
namespace {

struct WallCase {
    std::string Name;
    bool UnderOtherDoor;
    Vector2 Door;           // the target; the player stands at (155, 72) and never moves
    bool ExpectUpwardJump;  // Space without Down
    Keys ExpectTurn;        // pressed at some point to go round the wall (Keys::None: not asked)
};

class SoakPolicyAtAWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(SoakPolicyAtAWall, GetsOverOrRoundWithoutLeavingByTheWrongDoor) {
    const WallCase& c = GetParam();
    for (uint32_t seed : {1u, 9100333u, 9100947u}) {
        SoakPolicy policy(seed);
        SoakDevices devices;
        SoakView view;
        view.Where = SoakView::Screen::Play;
        view.HasPlayer = true;
        view.Player = Vector2(155, 72);
        view.HasDoor = true;
        view.Door = c.Door;
        view.DoorIsSouth = c.Door.Y > 240;
        view.UnderOtherDoor = c.UnderOtherDoor;
        view.RoomKey = 7;
        int upwardJumps = 0, turns = 0;
        for (int step = 0; step < 1200; ++step) {
            policy.Step(view, devices);
            const KeyboardState& keys = devices.Keyboard;
            upwardJumps += keys.IsKeyDown(Keys::Space) && !keys.IsKeyDown(Keys::S);
            turns += c.ExpectTurn != Keys::None && keys.IsKeyDown(c.ExpectTurn);
        }
        EXPECT_EQ(upwardJumps > 0, c.ExpectUpwardJump) << "seed " << seed << ": " << upwardJumps << " upward jumps";
        if (c.ExpectTurn != Keys::None) EXPECT_GT(turns, 0) << "seed " << seed << ": never went round the wall";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoakPolicyAtAWall,
    ::testing::Values(
        // Pinned against a wall with the door it came in by overhead: round the wall, down towards the target.
        WallCase{"UnderTheDoorItCameInTargetBelowRight", true, Vector2(216, 256), false, Keys::A},
        WallCase{"UnderTheDoorItCameInTargetBelowLeft", true, Vector2(40, 256), false, Keys::D},
        WallCase{"UnderTheDoorItCameInTargetAtTheSide", true, Vector2(352, 168), false, Keys::A},
        // No door overhead: over the wall.
        WallCase{"NoDoorOverheadJumpsTheWall", false, Vector2(216, 256), true, Keys::None}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace qv
