/*
 * Checks the pieces a boss is built from: nested parts and their colliders, sprite cells, on/off
 * timelines, sound switching and the player's line to a collider. The tests build small objects in
 * memory and share no state with each other. Where a pose is animated, the order matters: an
 * animation is chosen, advanced, and then the transforms are updated before the drawn values are
 * read. Timelines are likewise rewound with SetFrame before they are stepped.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "BossFixtures.h"
#include "bosses/BossSequence.h"
#include "bosses/BossSound.h"

namespace qv {
namespace {

using test::MakeCollider;
using test::MakePart;

// A quarter turn takes the child's offset (10, 0) to (0, 10), so it lands at (100, 110). Its
// collider sits 5 further along the same turned axis, at (100, 115).
TEST(BossPartTransforms, AChildTurnsWithItsParentAndCarriesItsColliders) {
    auto parent = MakePart("parent");
    auto child = MakePart("child", 0, {10, 0});
    child->WeakSpotColliders().push_back(MakeCollider("tip", BossColliderType::WeakSpot, {5, 0}));
    parent->SubParts().push_back(std::move(child));
    parent->UpdateTransformations({100, 100}, std::numbers::pi_v<float> / 2);
    const BossPart& c = *parent->SubParts()[0];
    EXPECT_NEAR(c.DrawingPosition().X, 100, 1e-4f);
    EXPECT_NEAR(c.DrawingPosition().Y, 110, 1e-4f);
    EXPECT_NEAR(c.DrawingRotation(), std::numbers::pi_v<float> / 2, 1e-6f);
    const BossCollider& tip = *c.WeakSpotColliders()[0];
    EXPECT_NEAR(tip.TransformedPosition.X, 100, 1e-4f);
    EXPECT_NEAR(tip.TransformedPosition.Y, 115, 1e-4f);
    // The second update keeps the old collider position as the previous one, so Y 115 is still
    // readable there, while the unturned chain gives X = 10 + 5.
    parent->UpdateTransformations({0, 0}, 0);
    EXPECT_NEAR(tip.PreviousTransformedPosition.Y, 115, 1e-4f);
    EXPECT_NEAR(tip.TransformedPosition.X, 15, 1e-4f);
}

// The child has no animation of its own and stays at its offset (3, 0), carried along by the
// parent's animated (5, 5) to (8, 5).
TEST(BossPartTransforms, PartsWithoutAnAnimationKeepTheirRestPose) {
    auto parent = MakePart("parent");
    parent->Animations().push_back(test::MakeAnimation("a", 0));
    // The fixture's rotation keys go away so that a turn of the parent cannot swing the child's
    // offset.
    parent->Animations()[0].Rotations().clear();
    parent->Animations()[0].Translations().emplace_back(0, Vector2(5, 5));
    parent->SubParts().push_back(MakePart("child", 0, {3, 0}));
    parent->PlayAnimation(0);
    EXPECT_FALSE(parent->UpdateAnimation(0.05f));
    parent->UpdateTransformations({}, 0);
    EXPECT_EQ(parent->DrawingPosition(), Vector2(5, 5));
    EXPECT_EQ(parent->SubParts()[0]->DrawingPosition(), Vector2(8, 5));
    // An index outside the list must drop the earlier pose: the parent returns to (0, 0) and does
    // not hold (5, 5).
    parent->PlayAnimation(7);  // no such animation anywhere
    parent->UpdateAnimation(0.05f);
    parent->UpdateTransformations({}, 0);
    EXPECT_EQ(parent->DrawingPosition(), Vector2());
}

TEST(BossPartDrawing, SpriteCellsRunInRowsThreeCellsTall) {
    struct Case { int32_t sprite, blink; Rectangle expected; };
    const Case cases[] = {
        {0, 0, {16, 8, 10, 6}},
        {5, 0, {26, 8 + 18, 10, 6}},       // column 1, row 1 on a texture four cells wide
        {5, 2, {26, 8 + 18 + 12, 10, 6}},  // then two blink cells further down
        {0, 1, {16, 14, 10, 6}},
    };
    for (const Case& c : cases) {
        BossPart part;
        part.SetLook("p", 0, Rectangle(16, 8, 10, 6), {});
        part.Animations().push_back(test::MakeAnimation("a", 0));
        part.Animations()[0].Sprites().emplace_back(0, c.sprite);
        part.PlayAnimation(0);
        part.UpdateAnimation(0.01f);
        part.UpdateTransformations({}, 0);
        // A 40 pixel texture holds four 10 pixel cells. Sprite 5 is then column 5 % 4 = 1, x = 16
        // + 10, and row 5 / 4 = 1, y = 8 + 3 * 6; a blink step adds one cell height of 6.
        EXPECT_EQ(part.SourceCell(40, c.blink), c.expected) << c.sprite << "/" << c.blink;
    }
    BossPart wide;
    wide.SetLook("p", 0, Rectangle(0, 0, 64, 8), {});
    // Whole-number division of 32 by 64 gives zero columns, the divisor this call has to guard
    // against.
    EXPECT_NO_THROW(wide.SourceCell(32, 0));  // a cell wider than its texture does not divide by zero
}

// A timeline's result per 0.05 s step.
std::vector<bool> RunTimeline(BossSequence s, int32_t maxFrame, int steps) {
    // At 20 frames a second one 0.05 s step is one frame, so result i belongs to frame i + 1. The
    // sequence is taken by value, which leaves the caller's copy unplayed.
    std::vector<bool> on;
    s.SetFrame(0);
    for (int i = 0; i < steps; ++i) on.push_back(s.Update(0.05f, maxFrame, false));
    return on;
}

TEST(BossSequenceTable, StartStopAndSingleFrameAlongTheLoop) {
    using T = BossSequenceItemType;
    const std::vector<bool> startStop = RunTimeline(BossSequence({0, 10}, {T::Start, T::Stop}), 20, 24);
    for (int i = 0; i < 24; ++i) {
        // steps 0..8 reach 0.05..0.45 s; step 9 reaches 0.5 s (the stop); step 19 reaches 1.0 s and loops.
        const bool expected = i < 9 || i >= 20;
        EXPECT_EQ(startStop[size_t(i)], expected) << "step " << i;
    }
    // Frame 5 is reached by step 4 and, one loop of 20 frames later, by step 24. The count of 2
    // over 40 steps shows that the item is on for a single step per loop.
    const std::vector<bool> single = RunTimeline(BossSequence({5}, {T::SingleFrame}), 20, 40);
    int count = 0;
    for (int i = 0; i < 40; ++i) count += single[size_t(i)];
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(single[4]);
    EXPECT_TRUE(single[24]);
}

// The last argument of Update says that the animation has ended, whatever frame the timeline has
// reached.
TEST(BossSequenceTable, AnEarlyEndFiresAPendingSingleFrameAndRestarts) {
    using T = BossSequenceItemType;
    BossSequence s({0, 15}, {T::Start, T::SingleFrame});
    s.SetFrame(0);
    EXPECT_TRUE(s.Update(0.05f, 20, false));
    EXPECT_TRUE(s.Update(0.05f, 20, true));   // item 1 not reached yet, but the animation ended
    EXPECT_TRUE(s.Update(0.05f, 20, false));  // again from the beginning: item 0 is on
    // A lone Stop has nothing to fire at the end, unlike the pending SingleFrame above.
    BossSequence stopOnly({0}, {T::Stop});
    stopOnly.SetFrame(0);
    EXPECT_FALSE(stopOnly.Update(0.05f, 20, true));
    EXPECT_FALSE(BossSequence().HasActiveFrames());
    EXPECT_EQ(BossSequence().FirstFrameType(), T::SingleFrame);
}

// An item is a frame and a kind; what the longer list holds beyond the shorter is no item.
TEST(BossSequenceTable, ListsOfDifferentLengthsPlayOnlyTheirPairs) {
    using T = BossSequenceItemType;
    EXPECT_EQ(RunTimeline(BossSequence({0, 10}, {T::Start}), 20, 24), std::vector<bool>(24, true))
        << "the frame without a kind stops nothing";
    EXPECT_EQ(RunTimeline(BossSequence({4}, {T::Stop, T::Start}), 20, 24), std::vector<bool>(24, false))
        << "the kind without a frame starts nothing";
    // With either list empty there are no pairs at all, so these must act like a default-built
    // sequence, even when the animation ends.
    for (const BossSequence& none : {BossSequence({3, 6}, {}), BossSequence({}, {T::Start})}) {
        EXPECT_FALSE(none.HasActiveFrames());
        EXPECT_EQ(none.FirstFrameType(), T::SingleFrame);
        // The listed sequences are const, and playing changes a sequence, so a copy is stepped.
        BossSequence played = none.Copy();
        played.SetFrame(0);
        EXPECT_FALSE(played.Update(0.05f, 20, true));
    }
}

// Counts calls in place of a sound engine. IsValid denies every instance, as an engine does once
// it has let a sound go.
class CountingSound : public IBossSoundOutput {
public:
    int Plays = 0, Stops = 0;
    EventInstance Play(SoundEvent) override { ++Plays; return {}; }
    void Stop(EventInstance, bool) override { ++Stops; }
    void Pause(EventInstance) override {}
    void Resume(EventInstance) override {}
    bool IsValid(const EventInstance&) const override { return false; }
};

TEST(BossSoundSwitching, OneShotAndLoopedSounds) {
    CountingSound out;
    BossSound oneShot(SoundEvent(1), "shot", &out);
    // The input turns on twice, at the first and third values; staying on does not play again, and
    // turning off stops nothing.
    for (bool on : {true, false, true, true}) oneShot.Update(on, true);
    EXPECT_EQ(out.Plays, 2);
    EXPECT_EQ(out.Stops, 0);
    BossSound loop(SoundEvent(1), "loop", &out);
    for (bool on : {true, true, false}) loop.Update(on, false);
    // The counters carry on from the one-shot: 2 + 1 plays.
    EXPECT_EQ(out.Plays, 3);
    EXPECT_EQ(out.Stops, 1);
    loop.Update(true, false);
    loop.CheckSoundInstance();  // the engine no longer knows it
    EXPECT_FALSE(loop.HasInstance());
}

TEST(BossColliderSight, OnlyActiveCollidersLookAndOnlyWarpWorldsLookAcross) {
    ColliderGrid open{};
    const Vector2 player(100, 100);
    BossCollider c("c", {}, 4, BossColliderType::WeakSpot, false);
    c.TransformedPosition = {50, 50};
    // Nothing blocks the way in the empty grid, so the inactive collider alone explains the false
    // result.
    c.UpdateVisibility(&player, &open, 6);
    EXPECT_FALSE(c.IsVisibleToPlayer);
    c.IsActive = true;
    c.UpdateVisibility(&player, &open, 1);
    EXPECT_TRUE(c.IsVisibleToPlayer);
    EXPECT_FALSE(c.IsVisibleToPlayerNW || c.IsVisibleToPlayerN || c.IsVisibleToPlayerE);
    // A missing player must clear the true left by the call before it.
    c.UpdateVisibility(nullptr, &open, 1);
    EXPECT_FALSE(c.IsVisibleToPlayer);
}

}  // namespace
}  // namespace qv
