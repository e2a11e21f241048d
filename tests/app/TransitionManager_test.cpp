#include <gtest/gtest.h>

#include "app/LoadingManager.h"
#include "app/TransitionManager.h"

using namespace qv;

namespace {

constexpr float Step = 1.0f / 60.0f;

// Steps until the predicate holds; returns the 1-based step number, or -1 after `limit` steps.
template <class Pred> int StepsUntil(TransitionManager& t, Pred done, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
        t.Update(Step);
        if (done()) return i;
    }
    return -1;
}

}  // namespace

TEST(TransitionManager, ClosingAndHidingSequences) {
    struct Case {
        const char* name;
        void (*start)(TransitionManager&);
        int hidingStep;
    };
    const Case cases[] = {
        {"plain close reaches Occluding the step after closing", [](TransitionManager& t) { t.Disappear(false); }, 15},
        {"close with release: 2 skipped steps, release, spend the hold", [](TransitionManager& t) { t.Disappear(true); }, 19},
        {"ending hold is cut by the release", [](TransitionManager& t) { t.DisappearToEnding(); }, 19},
    };
    for (const auto& c : cases) {
        TransitionManager t;
        c.start(t);
        EXPECT_EQ(StepsUntil(t, [&] { return t.IsHidingScreen(); }), c.hidingStep) << c.name;
    }
}

TEST(TransitionManager, GameoverAnimationKeepsTheScreenFromCountingAsHidden) {
    TransitionManager t;
    t.DisappearToGameover({100.7f, 50.2f}, SpriteEffects::FlipHorizontally);
    for (int i = 0; i < 60; ++i) {
        t.Update(Step);
        if (t.GameoverFrame() >= 0) EXPECT_FALSE(t.IsHidingScreen()) << "step " << i;
    }
    EXPECT_EQ(StepsUntil(t, [&] { return t.IsHidingScreen(); }) > 0, true);
}

TEST(TransitionManager, NextLevelShutsAtTheFlashFrame) {
    TransitionManager t;
    t.DisappearToNextLevel({10, 10});
    EXPECT_FALSE(t.IsShowingScene());
    EXPECT_FALSE(t.IsPartlyHidingScreen());
    int step = StepsUntil(t, [&] { return t.IsPartlyHidingScreen(); });
    EXPECT_EQ(t.ToNextLevelFrame(), 15);
    EXPECT_EQ(step, 72);  // 15 frames of 0.08 s
    EXPECT_NE(t.State(), TransitionState::Appearing);
}

TEST(TransitionManager, LoadBehindTheWipeAndLevelTitle) {
    TransitionManager t;
    t.NotifyLoadingStart();
    t.Appear(true);
    for (int i = 0; i < 59; ++i) t.Update(Step);
    EXPECT_FALSE(t.IsLoadingIndicatorShown());
    t.Update(Step);
    t.Update(Step);
    EXPECT_TRUE(t.IsLoadingIndicatorShown());
    EXPECT_EQ(t.State(), TransitionState::Appearing);
    EXPECT_EQ(t.LevelTitleTime(), 0.0f);

    t.NotifyLoadingEnd();
    t.Update(Step);  // the clean-up step does nothing else
    EXPECT_EQ(t.LevelTitleTime(), 0.0f);
    EXPECT_TRUE(t.BlockingRendering() == false);

    int titleSteps = StepsUntil(t, [&] { return !t.IsShowingTitle(); });
    EXPECT_EQ(titleSteps, 181);  // 3.0 s of hold; in single precision 180 steps of 1/60 leave a sliver
    EXPECT_EQ(StepsUntil(t, [&] { return t.State() == TransitionState::None; }), 14);
    // The title stays at full strength after the wipe has opened, until it is hidden.
    for (int i = 0; i < 100; ++i) t.Update(Step);
    EXPECT_EQ(t.LevelTitleState(), TransitionState::Appearing);
    EXPECT_FLOAT_EQ(t.LevelTitleTime(), 1.1f);
    EXPECT_EQ(t.LevelDecoFrame(), 5);
    t.HideLevelTitle();
    EXPECT_EQ(t.LevelTitleState(), TransitionState::Disappearing);
    EXPECT_FLOAT_EQ(t.LevelTitleTime(), 0.15f);
    t.HideLevelTitle();
    EXPECT_FLOAT_EQ(t.LevelTitleTime(), 0.15f);
    EXPECT_EQ(StepsUntil(t, [&] { return t.IsShowingScene(); }), 10);  // 0.15 s, the same sliver
}

TEST(TransitionManager, HideEarlyFadesFromTheCurrentClock) {
    TransitionManager t;
    t.Appear(true);
    for (int i = 0; i < 6; ++i) t.Update(Step);
    t.HideLevelTitle();
    EXPECT_NEAR(t.LevelTitleTime(), 0.1f, 1e-6f);
}

TEST(LoadingManager, FrameAndRotation) {
    LoadingManager& m = LoadingManager::Instance();
    const int start = m.CurrentFrame();
    for (int i = 0; i < 6; ++i) m.Update(Step);
    EXPECT_EQ(m.CurrentFrame(), (start + 1) % 5);
    m.Update(0.25f);  // a long step advances one frame only
    EXPECT_EQ(m.CurrentFrame(), (start + 2) % 5);
    float before = m.CurrentRotation();
    for (int i = 0; i < 120; ++i) m.Update(Step);
    EXPECT_NEAR(m.CurrentRotation(), before, 1e-3f);  // one turn every 2 s
    EXPECT_GE(m.CurrentRotation(), 0.0f);
    EXPECT_LT(m.CurrentRotation(), 6.2831855f);
}
