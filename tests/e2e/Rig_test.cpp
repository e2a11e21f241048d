// The runs' presses as script events: the frame each event lands on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Rig.h"

using namespace qv;
using K = ScriptedEvent::Kind;

namespace {

struct Expected {
    int64_t Frame;
    K What;
    Keys Key = Keys::None;
    int Button = 1;
};

}  // namespace

TEST(Presses, EachLandsOnItsFrame) {
    struct Case {
        const char* Action;
        std::vector<Expected> Events;
    };
    const Case cases[] = {
        {"xdotool keydown d; sleep 0.2; xdotool keyup d", {{10, K::KeyDown, Keys::D}, {22, K::KeyUp, Keys::D}}},
        // One invocation with several commands, as xdotool chains them.
        {"xdotool keydown a sleep 0.05 keyup a", {{10, K::KeyDown, Keys::A}, {13, K::KeyUp, Keys::A}}},
        {"xdotool keydown a space", {{10, K::KeyDown, Keys::A}, {10, K::KeyDown, Keys::Space}}},
        // A tap and a click last one frame.
        {"xdotool key Escape", {{10, K::KeyDown, Keys::Escape}, {11, K::KeyUp, Keys::Escape}}},
        {"xdotool click 1", {{10, K::ButtonDown, Keys::None, 1}, {11, K::ButtonUp, Keys::None, 1}}},
        {"xdotool mousedown 3; sleep 0.2; xdotool mouseup 3",
         {{10, K::ButtonDown, Keys::None, 3}, {22, K::ButtonUp, Keys::None, 3}}},
        // Let go and pressed again: the press waits a frame, or it would never read as a new one.
        {"xdotool keyup w a s d e space; xdotool keydown d",
         {{10, K::KeyUp, Keys::W}, {10, K::KeyUp, Keys::A}, {10, K::KeyUp, Keys::S}, {10, K::KeyUp, Keys::D},
          {10, K::KeyUp, Keys::E}, {10, K::KeyUp, Keys::Space}, {11, K::KeyDown, Keys::D}}},
        {"xdotool mouseup 1; xdotool mousedown 1", {{10, K::ButtonUp}, {11, K::ButtonDown}}},
        // Words with no input in them.
        {"true", {}},
        {"xdotool windowfocus $w", {{10, K::FocusGained}}},
        {"sleep 0.5; xdotool keyup Shift_L", {{40, K::KeyUp, Keys::LeftShift}}},
    };
    for (const Case& c : cases) {
        const std::vector<test::TimedEvent> got = test::ParsePresses(c.Action, 10);
        ASSERT_EQ(got.size(), c.Events.size()) << c.Action;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Frame, c.Events[i].Frame) << c.Action << " #" << i;
            EXPECT_EQ(got[i].Event.What, c.Events[i].What) << c.Action << " #" << i;
            EXPECT_EQ(got[i].Event.Key, c.Events[i].Key) << c.Action << " #" << i;
            EXPECT_EQ(got[i].Event.Button, c.Events[i].Button) << c.Action << " #" << i;
        }
    }
}

TEST(Presses, ThePointerGoesWhereTheMoveSays) {
    const auto got = test::ParsePresses("xdotool mousemove --window $w 300 140; xdotool click 1", 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Event.What, K::PointerMove);
    EXPECT_EQ(got[0].Event.Pointer, Point(300, 140));
    EXPECT_EQ(got[1].Frame, 0);
}

TEST(Presses, AnUnknownWordIsAnError) {
    for (const char* action : {"xdotool keydown NoSuchKey", "xdotool search --name x", "echo hi", "xdotool click"})
        EXPECT_THROW(test::ParsePresses(action, 0), std::invalid_argument) << action;
}
