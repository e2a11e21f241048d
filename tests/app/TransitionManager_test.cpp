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
        if (t.GameoverFrame() >= 0) {
            EXPECT_FALSE(t.IsHidingScreen()) << "step " << i;
        }
    }
    EXPECT_GT(StepsUntil(t, [&] { return t.IsHidingScreen(); }), 0);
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

#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"

namespace {

// The wipe drawn through the recorder, with the placeholder textures of the built content.
class TransitionDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, _device.get());
        TextureManager::Instance().LoadTexture(0, TextureType::Common);
        TextureManager::Instance().LoadTexture(2, TextureType::Common);
        _batch = std::make_unique<SpriteBatch>(*_device);
    }
    void TearDown() override {
        TextureManager::Instance().Unload(true);
        UserPreferences::Instance().SetReduceFlashes(false);
    }
    std::vector<SpriteRecord> Draw(TransitionManager& t) {
        _recorder->Reset();
        _batch->Begin();
        t.Draw(*_batch);
        _batch->End();
        return _recorder->Sprites();
    }
    RecordingBackend* _recorder = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
};

}  // namespace

TEST_F(TransitionDrawing, ClosingWipeStartsWithTheMostOpenStripAcrossTheCanvas) {
    TransitionManager t;
    t.Disappear(false);
    auto sprites = Draw(t);
    ASSERT_EQ(sprites.size(), 30u);
    EXPECT_EQ(sprites[0].Source, Rectangle(2032 - 48, 0, 16, 270));
    EXPECT_EQ(sprites[29].Position, Vector2(464, 0));
}

TEST_F(TransitionDrawing, GameoverFrameIsPlacedOnThePlayerAndFlashesUnlessReduced) {
    for (bool reduced : {false, true}) {
        UserPreferences::Instance().SetReduceFlashes(reduced);
        TransitionManager t;
        t.DisappearToGameover({100.7f, 50.2f}, SpriteEffects::FlipHorizontally);
        for (int i = 0; i < 66; ++i) t.Update(Step);  // into frame 11
        ASSERT_EQ(t.GameoverFrame(), 11);
        auto sprites = Draw(t);
        ASSERT_EQ(sprites.size(), reduced ? 2u : 3u) << "reduced " << reduced;
        const SpriteRecord& frame = sprites.back();
        EXPECT_EQ(frame.Source, Rectangle(128 * 11, 848, 128, 176));
        EXPECT_EQ(frame.Position, Vector2(108, -50));
        EXPECT_EQ(frame.Effects, SpriteEffects::FlipHorizontally);
    }
}

TEST_F(TransitionDrawing, LevelTitleCard) {
    struct Case {
        int tileset;
        size_t titleSprites;  // name, two ornaments, then the number and its two line ornaments
    };
    for (Case c : {Case{0, 6}, Case{1, 3}}) {
        GameStates::Instance().ToNextLevel(true);  // the hub, from wherever an earlier test left the run
        if (c.tileset == 0) GameStates::Instance().ToNextLevel(false);  // the first world, after the hub
        ASSERT_EQ(GameStates::Instance().Tileset(), c.tileset);
        TransitionManager t;
        t.Appear(true);
        for (int i = 0; i < 60; ++i) t.Update(Step);  // title clock at 1.0 s
        auto sprites = Draw(t);
        // The wipe holds shut (one strip per 16 pixels) under the card.
        ASSERT_EQ(sprites.size(), 30u + c.titleSprites) << "tileset " << c.tileset;
        const SpriteRecord& name = sprites[30];
        EXPECT_EQ(name.Tint, Color::White() * 0.875f);
        if (c.tileset == 0) {
            // The number is at full strength 0.1 s before the name (sixty float steps fall a hair short of 1.0 s).
            EXPECT_GE(sprites[33].Tint.A, 254);
            EXPECT_EQ(sprites[35].Effects, SpriteEffects::FlipHorizontally);
        }
    }
    EXPECT_EQ(TransitionManager::Instance().GetTilesetNumber(1), Rectangle());
}

// The loading task writes the run's world (a continued run is restored there) while the game thread draws the
// wipe: the card, which names that world, must not be drawn before the load has handed it over.
TEST_F(TransitionDrawing, LevelTitleCardWaitsForTheLoadToEnd) {
    GameStates::Instance().ToNextLevel(true);
    GameStates::Instance().ToNextLevel(false);  // the first world: a full card
    TransitionManager t;
    t.NotifyLoadingStart();
    t.Appear(true);
    for (int i = 0; i < 60; ++i) t.Update(Step);
    EXPECT_EQ(Draw(t).size(), 30u) << "the wipe alone while the load runs";
    t.NotifyLoadingEnd();
    for (int i = 0; i < 61; ++i) t.Update(Step);  // the clean-up step, then the title clock to 1.0 s
    EXPECT_EQ(Draw(t).size(), 36u) << "the wipe and the card once the load has ended";
}
