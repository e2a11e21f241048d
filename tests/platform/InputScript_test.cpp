// The input script of a stepped run: which events each frame takes, in which order.
#include <gtest/gtest.h>

#include "platform/InputScript.h"

using namespace qv;

namespace {

// Reduces events to their keys, in order, for comparing with a plain list.
std::vector<Keys> KeysOf(const std::vector<ScriptedEvent>& events) {
    std::vector<Keys> keys;
    for (const ScriptedEvent& e : events) keys.push_back(e.Key);
    return keys;
}

}  // namespace

// Events are added out of frame order. Each Take moves one frame on, so the three calls run frames
// 0, 1 and 2.
TEST(InputScript, EachFrameTakesItsEventsInTheOrderSet) {
    InputScript script;
    script.At(2, ScriptedEvent::KeyEvent(Keys::B, true));
    script.At(0, ScriptedEvent::KeyEvent(Keys::A, true));
    script.At(2, ScriptedEvent::KeyEvent(Keys::C, true));
    // No frame has run before the first Take.
    EXPECT_EQ(script.Frame(), -1);
    EXPECT_EQ(script.LastPendingFrame(), 2);
    EXPECT_EQ(KeysOf(script.Take()), std::vector<Keys>{Keys::A});
    // Frame 1 has no events but still uses up a Take.
    EXPECT_TRUE(script.Take().empty());
    EXPECT_EQ(KeysOf(script.Take()), (std::vector<Keys>{Keys::B, Keys::C}));
    EXPECT_EQ(script.Frame(), 2);
    EXPECT_FALSE(script.Pending());
}

TEST(InputScript, LateAndRelativeEventsGoToTheNextFrames) {
    InputScript script;
    script.Take();
    script.Take();  // frame 1 runs
    script.At(0, ScriptedEvent::KeyEvent(Keys::A, true));  // a frame already run: the next one
    script.After(0, ScriptedEvent::KeyEvent(Keys::B, true));
    // Relative frames count from the next one: after frame 1, After(0) means frame 2 and After(2)
    // means frame 4, so frame 3 stays empty.
    script.After(2, ScriptedEvent::KeyEvent(Keys::C, true));
    EXPECT_EQ(KeysOf(script.Take()), (std::vector<Keys>{Keys::A, Keys::B}));
    EXPECT_TRUE(script.Take().empty());
    EXPECT_EQ(KeysOf(script.Take()), std::vector<Keys>{Keys::C});
}
