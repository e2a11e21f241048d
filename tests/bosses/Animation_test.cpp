/*
 * Plays keyframe tracks through Animation::Update and checks the interpolated values and the ended
 * flag it returns. A playing test sets the last frame, fills the key lists, calls SetFrame and
 * then advances time in seconds, one frame being 0.05 s. Past its last key a track heads back to
 * the first key's value, reaching it on the last frame. The record test at the end checks the
 * stored field order and loads an animation again from altered bytes.
 */
#include <gtest/gtest.h>

#include "bosses/Animation.h"
#include "bosses/BossRecordIO.h"

namespace qv {
namespace {

using E = EasingHelper::Easing;

Animation RotationTrack(int32_t maxFrame, std::initializer_list<std::pair<int32_t, float>> keys, E easing = E::Linear) {
    Animation a;
    a.SetMaxFrame(maxFrame);
    for (auto [frame, value] : keys) a.Rotations().emplace_back(frame, value, easing);
    // SetFrame comes once the keys are in; the tests that play a hand-built animation keep the
    // same order.
    a.SetFrame(0);
    return a;
}

// Steps of 0.05 s (one frame) up to `seconds`; returns whether the last Update ended.
bool RunTo(Animation& a, float seconds, bool* endedEarlier = nullptr) {
    bool ended = false;
    // Adding 0.5 rounds to the nearest step, so a quotient such as 0.25 / 0.05 that lands just
    // under 5 still gives five updates.
    const int steps = int(seconds / Animation::FrameTime + 0.5f);
    for (int i = 0; i < steps; ++i) {
        ended = a.Update(Animation::FrameTime);
        // Only an end before the last step is noted here; the last step's own result is the return
        // value.
        if (ended && i + 1 < steps && endedEarlier) *endedEarlier = true;
    }
    return ended;
}

// The 20 frames take 1 s. At 0.25 s the track is at frame 5, halfway from 0 to 1; at 0.75 s it is
// at frame 15, halfway back from frame 10 to frame 20. Both give 0.5.
TEST(AnimationTrack, RotationValuesAlongTheLoop) {
    struct Case { const char* name; float seconds; float rotation; bool ended; };
    const Case cases[] = {
        {"a quarter of the way to the second key", 0.25f, 0.5f, false},
        {"on the way back toward the first key", 0.75f, 0.5f, false},
        {"at the end it rests on the first key's value", 1.0f, 0.0f, true},
        {"and keeps ending afterwards", 1.5f, 0.0f, true},
    };
    for (const Case& c : cases) {
        Animation a = RotationTrack(20, {{0, 0.0f}, {10, 1.0f}});
        bool earlier = false;
        EXPECT_EQ(RunTo(a, c.seconds, &earlier), c.ended) << c.name;
        // The 1.5 s case runs ten steps past the end, so its earlier updates rightly report it; an
        // early end is an error only for the cases up to 1 s.
        EXPECT_FALSE(c.seconds <= 1.0f && earlier) << c.name;
        EXPECT_NEAR(a.Rotation(), c.rotation, 1e-4f) << c.name;
    }
}

// With a key on frame 20 itself no frames are left for a way back to the first key, so the track
// rests on 2, also when updated after its end.
TEST(AnimationTrack, ALastKeyOnTheLastFrameHoldsItsValue) {
    Animation a = RotationTrack(20, {{0, 0.0f}, {10, 1.0f}, {20, 2.0f}});
    EXPECT_TRUE(RunTo(a, 1.0f));
    EXPECT_NEAR(a.Rotation(), 2.0f, 1e-4f);
    EXPECT_TRUE(a.Update(0.05f));
    EXPECT_NEAR(a.Rotation(), 2.0f, 1e-4f);
}

TEST(AnimationTrack, OneKeyIsConstantAndEndsAfterItsSegment) {
    Animation a = RotationTrack(10, {{4, 3.0f}});
    // A lone key is its own next key: its segment lasts from frame 4 to the last frame 10, 6
    // frames or 0.3 s. The first 0.2 s stay inside it, the second 0.2 s pass its end.
    EXPECT_FLOAT_EQ(a.Rotations()[0].GetStepTime(a.Rotations()[0], 10), 0.3f);
    EXPECT_FALSE(a.Update(0.2f));
    EXPECT_FLOAT_EQ(a.Rotation(), 3.0f);
    EXPECT_TRUE(a.Update(0.2f));
    EXPECT_TRUE(a.Update(0.01f));
    EXPECT_FLOAT_EQ(a.Rotation(), 3.0f);
}

TEST(AnimationTrack, IntKeysTruncateTowardZero) {
    Animation a;
    a.SetMaxFrame(6);
    a.Sprites().emplace_back(0, 3, E::Linear);
    a.Sprites().emplace_back(3, 0, E::Linear);
    a.SetFrame(0);
    a.Update(0.075f);  // halfway: 1.5
    // Rounding to the nearest would give 2 here.
    EXPECT_EQ(a.Sprite(), 1);
}

TEST(AnimationTrack, NoneOrUnknownEasingHoldsAndJumps) {
    for (E easing : {E::None, E(99)}) {
        Animation a = RotationTrack(20, {{0, 0.0f}, {10, 1.0f}}, easing);
        // 0.45 s is frame 9, one short of the second key, so the first value still holds in full;
        // at 0.55 s the second key has been passed.
        a.Update(0.45f);
        EXPECT_FLOAT_EQ(a.Rotation(), 0.0f);
        a.Update(0.1f);
        EXPECT_FLOAT_EQ(a.Rotation(), 1.0f);
    }
}

TEST(AnimationTrack, VectorKeysGoStraightOrAlongABezier) {
    Animation straight;
    straight.SetMaxFrame(20);
    straight.Translations().emplace_back(0, Vector2(0, 0), E::Linear);
    straight.Translations().emplace_back(10, Vector2(10, 20), E::Linear);
    straight.SetFrame(0);
    straight.Update(0.25f);
    EXPECT_NEAR(straight.Translation().X, 5, 1e-4f);
    EXPECT_NEAR(straight.Translation().Y, 10, 1e-4f);

    Animation bent;
    bent.SetMaxFrame(20);
    bent.Translations().emplace_back(0, Vector2(0, 0), E::Linear);
    // Both keys have Y 0, so a Y above 5 halfway can come only from this control offset.
    bent.Translations()[0].SetControlOffsets({0, 40}, {0, 0});
    bent.Translations().emplace_back(10, Vector2(10, 0), E::Linear);
    bent.SetFrame(0);
    bent.Update(0.0f);
    EXPECT_NEAR(bent.Translation().X, 0, 1e-4f);
    EXPECT_NEAR(bent.Translation().Y, 0, 1e-4f);
    bent.Update(0.25f);
    EXPECT_GT(bent.Translation().Y, 5.0f);  // pulled toward value + offset
    // This stops at 0.4999 s, just short of the second key, to measure the curve's end before the
    // way back to the first key begins.
    bent.Update(0.2499f);
    EXPECT_NEAR(bent.Translation().X, 10, 0.01f);
    EXPECT_NEAR(bent.Translation().Y, 0, 0.05f);
}

TEST(AnimationTrack, OneEndedFlagStopsTheLaterTracks) {
    // Rotation ends at 0.5 s; translation, processed after it, stops at the end of its current key.
    Animation a;
    a.SetMaxFrame(10);
    a.Rotations().emplace_back(0, 0.0f, E::Linear);
    a.Rotations().emplace_back(10, 1.0f, E::Linear);
    a.Translations().emplace_back(0, Vector2(0, 0), E::Linear);
    a.Translations().emplace_back(40, Vector2(40, 0), E::Linear);
    a.SetFrame(0);
    // At 0.6 s the translation on its own would be at X 12, not at the 40 expected below.
    EXPECT_FALSE(a.Update(0.4f));
    EXPECT_TRUE(a.Update(0.2f));
    // The translation's key 0 runs to frame 40: it rests at the end of that key.
    EXPECT_NEAR(a.Translation().X, 40, 1e-3f);
}

TEST(AnimationTrack, SetFrameBeyondTheEndStartsAtTheEnd) {
    Animation a = RotationTrack(40, {{0, 0.0f}, {20, 1.0f}});
    a.SetFrame(1000);
    EXPECT_TRUE(a.Update(0.01f));
}

// A track with only sprite keys reports frame 0 and zero positions even after 0.3 s; with
// translation keys, 0.32 s is 6.4 frames and gives frame 6.
TEST(AnimationTrack, CurrentFrameAndPositions) {
    Animation sprites;
    sprites.SetMaxFrame(10);
    sprites.Sprites().emplace_back(0, 1);
    sprites.Sprites().emplace_back(5, 2);
    sprites.SetFrame(0);
    sprites.Update(0.3f);
    EXPECT_EQ(sprites.CurrentFrame(), 0);
    EXPECT_EQ(sprites.DefaultPosition(), Vector2());
    EXPECT_EQ(sprites.EndPosition(), Vector2());

    Animation moving;
    moving.SetMaxFrame(10);
    moving.Translations().emplace_back(0, Vector2(1, 2));
    moving.Translations().emplace_back(4, Vector2(3, 4));
    moving.SetFrame(0);
    moving.Update(0.32f);
    EXPECT_EQ(moving.CurrentFrame(), 6);
    EXPECT_EQ(moving.DefaultPosition(), Vector2(1, 2));
    EXPECT_EQ(moving.EndPosition(), Vector2(1, 2));  // last key before the end: back to the first
    moving.Translations().emplace_back(10, Vector2(7, 8));
    EXPECT_EQ(moving.EndPosition(), Vector2(7, 8));
}

TEST(AnimationTrack, ACopyIsIndependent) {
    Animation a = RotationTrack(20, {{0, 0.0f}, {10, 1.0f}});
    Animation copy = a.Copy();
    copy.SetFrame(0);
    copy.Update(0.25f);
    copy.Rotations()[0] = FloatAnimationStep(0, 5.0f);
    EXPECT_FLOAT_EQ(a.Rotation(), 0.0f);
    EXPECT_FLOAT_EQ(a.Rotations()[0].Value(), 0.0f);
    EXPECT_FLOAT_EQ(copy.Rotation(), 0.5f);
}

// The keys neither ascend nor stay within the 5 frames. What counts is that even a huge time step
// returns, and reports the end, instead of circling through the keys.
TEST(AnimationTrack, KeysOutOfOrderStillEndWithinOnePass) {
    Animation a = RotationTrack(5, {{8, 1.0f}, {2, 0.0f}, {9, 2.0f}});
    for (int i = 0; i < 10; ++i) a.Update(0.05f);
    EXPECT_TRUE(a.Update(1e9f));
}

TEST(AnimationRecord, FieldsInFileOrderAndZeroSpeedLoads) {
    Animation a;
    a.SetName("swing");
    a.SetMaxFrame(12);
    a.SetSettings(AnimationAlignmentType::ZoningRandom, 2, 77, 5, true, AnimationFollowingType::Y, 0.5f, 33);
    a.Translations().emplace_back(1, Vector2(2, 3), E::Back, EasingHelper::EasingType::InOut);
    BinaryWriter w;
    BossRecordWriter out(w);
    a.Visit(out);
    BinaryReader r(w.Bytes(), "t");
    r.ReadString();
    EXPECT_EQ(r.ReadInt32(), 12);
    EXPECT_EQ(r.ReadInt32(), 6);
    EXPECT_EQ(r.ReadInt32(), 2);
    EXPECT_EQ(r.ReadInt32(), 5);   // transition animation before the speed
    EXPECT_EQ(r.ReadInt32(), 77);
    EXPECT_EQ(w.Bytes().size(), Animation::MinRecordBytes + 5 + Animation::VectorKeyBytes);

    std::vector<uint8_t> bytes = w.Bytes();
    // The speed lies behind one length byte, the five letters of the name and four int32s: last
    // frame, alignment, the value 2 and the transition.
    std::fill(bytes.begin() + 1 + 5 + 16, bytes.begin() + 1 + 5 + 20, 0);  // the speed
    BinaryReader still(bytes, "t");
    BossRecordReader in(still);
    Animation read;
    EXPECT_NO_THROW(read.Visit(in));  // a move without speed takes no time where it is used
    EXPECT_TRUE(still.AtEnd());
}

}  // namespace
}  // namespace qv
