/*
 * Tests how an unlocked achievement reaches the save, the store callback and the toast queue, and
 * how the current toast is timed, faded and drawn. An unlock only queues a toast; the next Update
 * makes it current, so the tests step the helper once before they look at it. The state,
 * preference and sent list belong to one fixture object per case, so nothing carries over between
 * cases. The drawing tests run the same helper through a sprite batch on a recording backend and
 * compare the recorded rectangles, positions and tints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "../gfx/TestFont.h"
#include "app/AchievementHelper.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "state/GameStates.h"
#include "support/IdleStateLinks.h"

using namespace qv;

namespace {

constexpr float Step = 1.0f / 60.0f;

// A helper over its own game state, with the notification preference and the store calls in the test's hands.
struct Toasts {
    // Members are built in declaration order: States plugs into Neighbours, and Helper comes last
    // because its callbacks reach the members above it.
    test::IdleStateLinks Neighbours;
    GameStates States{Neighbours.Plug()};
    bool Notify = true;
    std::vector<Achievement> Sent;
    // The callbacks capture this, so a Toasts must stay where it was built; a copy or move would
    // leave them pointing at the old object. Notify is read through its callback, so a test can
    // change it after construction.
    AchievementHelper Helper{{
        .States = [this]() -> GameStates& { return States; },
        .ChallengeNotification = [this] { return Notify; },
        .SendToStore = [this](Achievement a) { Sent.push_back(a); },
    }};

    bool Saved(Achievement a) const { return States.AcquiredAchievements()[size_t(a)] != 0; }
    // Steps until the current toast ends; the number of steps it was shown.
    int StepsShown() {
        int steps = 0;
        // The cap of 1000 steps, over 16 s, turns a toast that never ends into a failed
        // expectation instead of a hang. The step that ends the toast is counted, and with no
        // toast the result is 0.
        while (Helper.CurrentAchievement() >= 0 && steps < 1000) {
            Helper.Update(Step);
            ++steps;
        }
        return steps;
    }
};

}  // namespace

TEST(AchievementHelper, UnlockingRecordsSendsOnceAndToastsWhatIsNewToTheSave) {
    struct Case {
        const char* name;
        bool notify;
        bool inSave;       // the save held it already
        bool sentBefore;   // already passed to the store in this process
        bool toast;
        // Store calls over the whole case, including the one made while setting it up, which is
        // why the last row expects 1 and not 0.
        size_t sent;
    };
    const Case cases[] = {
        {"new, notifications on", true, false, false, true, 1},
        {"notifications off (the default): recorded and sent, no toast", false, false, false, false, 1},
        {"already in the save: no toast, but the store hears it this process", true, true, false, false, 1},
        {"already in the save and sent: nothing", true, true, true, false, 1},
    };
    for (const Case& c : cases) {
        Toasts t;
        t.Notify = c.notify;
        const Achievement a = Achievement::QV_ACHIEVEMENT_13;
        if (c.sentBefore) t.Helper.UnlockAchievement(a);  // puts it in the save too
        else if (c.inSave) t.States.SetAchievement(a);
        t.Helper.Update(Step);
        // Runs out the toast raised by the set-up unlock; otherwise it would still be current
        // below and be taken for one from the second unlock.
        if (c.sentBefore) t.StepsShown();
        t.Helper.UnlockAchievement(a);
        t.Helper.Update(Step);
        EXPECT_TRUE(t.Saved(a)) << c.name;
        EXPECT_EQ(t.Helper.CurrentAchievement(), c.toast ? int(a) : -1) << c.name;
        EXPECT_EQ(t.Sent.size(), c.sent) << c.name;
    }
}

TEST(AchievementHelper, WhatTheStoreReportsIsRecordedSilently) {
    Toasts t;
    t.Helper.InitAchivement(Achievement::QV_ACHIEVEMENT_20);
    EXPECT_TRUE(t.Saved(Achievement::QV_ACHIEVEMENT_20));
    // The store's own report also counts as sent, so this unlock neither toasts, though Notify is
    // on, nor calls the store back.
    t.Helper.UnlockAchievement(Achievement::QV_ACHIEVEMENT_20);
    t.Helper.Update(Step);
    EXPECT_EQ(t.Helper.CurrentAchievement(), -1);
    EXPECT_TRUE(t.Sent.empty());
}

TEST(AchievementHelper, ToastsQueueInValueOrderAndFollowOneAnother) {
    Toasts t;
    // Unlocked in the opposite order to the one expected, so that a first-in, first-out queue
    // would fail.
    t.Helper.UnlockAchievement(Achievement::QV_ACHIEVEMENT_30);
    t.Helper.UnlockAchievement(Achievement::QV_ACHIEVEMENT_4);
    t.Helper.Update(Step);
    EXPECT_EQ(t.Helper.CurrentAchievement(), int(Achievement::QV_ACHIEVEMENT_4));
    // Gone in the step its age reaches 3 s: 180 steps, one more where float sums fall a hair short.
    const int shown = t.StepsShown();
    EXPECT_TRUE(shown == 180 || shown == 181) << shown;
    // The step that ends a toast leaves no current one, even with another waiting; the next toast
    // starts only in this further Update. StepsShown relies on that gap to count one toast at a
    // time.
    t.Helper.Update(Step);
    EXPECT_EQ(t.Helper.CurrentAchievement(), int(Achievement::QV_ACHIEVEMENT_30));
    t.StepsShown();
    t.Helper.Update(Step);
    EXPECT_EQ(t.Helper.CurrentAchievement(), -1);
}

TEST(AchievementHelper, FadesInHoldsAndFadesOut) {
    struct Case {
        float age;
        float opacity;
    };
    // Half a second in, held until 2.5 s, half a second out: at 2.75 s the opacity is (3 - 2.75) /
    // 0.5 = 0.5.
    for (Case c : {Case{0, 0}, Case{0.25f, 0.5f}, Case{0.5f, 1}, Case{2.49f, 1}, Case{2.5f, 1}, Case{2.75f, 0.5f},
                   Case{2.99f, 0.02f}}) {
        Toasts t;
        t.Helper.UnlockAchievement(Achievement::QV_ACHIEVEMENT_1);
        t.Helper.Update(Step);
        // The Update above starts the toast at age 0, so this single step sets the age exactly.
        if (c.age > 0) t.Helper.Update(c.age);
        EXPECT_NEAR(t.Helper.Opacity(), c.opacity, 1e-4f) << "age " << c.age;
    }
}

// Ids reach the helper from the store's answers; one outside the 42 wrote past its tables (the toast queue runs
// into the current toast's number).
TEST(AchievementHelper, IdsOutsideTheAchievementsAreRefused) {
    Toasts t;
    // One below the range, the first value past it, one slightly further and one far outside.
    for (int raw : {-1, AchievementCount, AchievementCount + 2, 1 << 20}) {
        t.Helper.UnlockAchievement(Achievement(raw));
        t.Helper.InitAchivement(Achievement(raw));
    }
    EXPECT_TRUE(t.Sent.empty());
    EXPECT_EQ(t.Helper.CurrentAchievement(), -1);
    t.Helper.Update(Step);
    EXPECT_EQ(t.Helper.CurrentAchievement(), -1);
    const auto& saved = t.States.AcquiredAchievements();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), 1), 0);

    // A bad display index throws, unlike a bad id, which is ignored without a word.
    for (int index : {-1, AchievementCount, 1000})
        EXPECT_THROW(AchievementHelper::GetAchievementID(index), std::out_of_range) << index;
}

TEST(AchievementHelper, DisplayOrderAndHiddenSet) {
    EXPECT_EQ(AchievementHelper::GetAchievementID(0), Achievement::QV_ACHIEVEMENT_1);
    EXPECT_EQ(AchievementHelper::GetAchievementID(3), Achievement::QV_ACHIEVEMENT_8);
    EXPECT_EQ(AchievementHelper::GetAchievementID(41), Achievement::QV_ACHIEVEMENT_42);
    std::set<Achievement> seen;
    for (int i = 0; i < AchievementCount; ++i) seen.insert(AchievementHelper::GetAchievementID(i));
    // As many distinct ids as positions means that the display order repeats none and leaves none
    // out.
    EXPECT_EQ(seen.size(), size_t(AchievementCount));

    Toasts t;
    const auto& hidden = t.Helper.HiddenAchievements();
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), true), 9);
    // The hidden flags are indexed by the achievement's value, not by its display position.
    EXPECT_TRUE(hidden[size_t(Achievement::QV_ACHIEVEMENT_11)]);
    EXPECT_TRUE(hidden[size_t(Achievement::QV_ACHIEVEMENT_39)]);
    EXPECT_FALSE(hidden[size_t(Achievement::QV_ACHIEVEMENT_40)]);
}

namespace {

// The toast drawn through the recorder with the built content's common texture 3.
class ToastDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before the move hands the backend to the device, which owns it
        // from then on.
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, _device.get());
        TextureManager::Instance().LoadTexture(AchievementHelper::ToastTextureId, TextureType::Common);
        _batch = std::make_unique<SpriteBatch>(*_device);
    }
    // Runs before the fixture's members are destroyed, so the shared texture manager unloads while
    // the device it was given still exists.
    void TearDown() override { TextureManager::Instance().Unload(true); }

    std::vector<SpriteRecord> Draw(const AchievementHelper& helper, const AchievementHelper::ToastArt& art) {
        // Drops what earlier draws recorded, so the exact sprite counts below cover one toast
        // only.
        _recorder->Reset();
        _batch->Begin();
        helper.DrawToast(*_batch, art);
        _batch->End();
        return _recorder->Sprites();
    }
    // The font is passed as a bare pointer: null is allowed, and otherwise the caller keeps it
    // alive through the draw.
    AchievementHelper::ToastArt Art(const BMFont* font, std::string name) const {
        return {.Texture = TextureManager::Instance().Get(AchievementHelper::ToastTextureId, TextureType::Common),
                .Font = font,
                .Title = "Done",
                .Name = std::move(name),
                .Icon = Rectangle(64, 1744, 32, 32)};
    }

    RecordingBackend* _recorder = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
};

}  // namespace

TEST_F(ToastDrawing, ShortTextsKeepTheNarrowestFrameCentred) {
    Toasts t;
    t.Helper.UnlockAchievement(Achievement::QV_ACHIEVEMENT_3);
    t.Helper.Update(Step);
    t.Helper.Update(1.0f);  // fully shown
    const BMFont font = test::LoadFont(test::TestFontFile());
    for (const BMFont* f : {static_cast<const BMFont*>(nullptr), &font}) {
        auto sprites = Draw(t.Helper, Art(f, "ab"));
        // The ends are 60 and 25 wide and fill the minimum width of 85 by themselves. The left
        // edge is (480 - 85) / 2, cut down to 197.
        ASSERT_EQ(sprites.size(), 4u);  // no middle piece
        EXPECT_EQ(sprites[0].Destination, Rectangle(72, 206, 336, 64));
        EXPECT_EQ(sprites[0].Source, Rectangle(290, 1679, 1, 64));
        EXPECT_EQ(sprites[1].Position, Vector2(202, 229));  // the icon, under the left end
        EXPECT_EQ(sprites[1].Source, Rectangle(64, 1744, 32, 32));
        EXPECT_EQ(sprites[2].Position, Vector2(197, 226));
        EXPECT_EQ(sprites[2].Source, Rectangle(147, 1701, 60, 38));
        EXPECT_EQ(sprites[3].Position, Vector2(197 + 85 - 25, 226));
        EXPECT_EQ(sprites[3].Tint, Color::White());
    }
}

TEST_F(ToastDrawing, ALongNameWidensTheFrameAroundTheMiddle) {
    Toasts t;
    t.Helper.UnlockAchievement(Achievement::QV_ACHIEVEMENT_3);
    t.Helper.Update(Step);
    t.Helper.Update(2.75f);  // half faded out
    const BMFont font = test::LoadFont(test::TestFontFile());
    const std::string name = "A name far longer than the title";
    const int w = int(font.MeasureString(name, Vector2(0, 0), 0, -1, false, 1).X);
    // Makes sure the name really exceeds the minimum width with this font; otherwise there would
    // be no middle piece to check.
    ASSERT_GT(40 + w + 10, 85);
    const int W = 40 + w + 10, x0 = (480 - W) / 2;
    auto sprites = Draw(t.Helper, Art(&font, name));
    ASSERT_EQ(sprites.size(), 5u);
    // The middle stretches a one-pixel column between the two ends. For w = 200, W is 250 and x0
    // is 115: the middle covers 175 to 340, where the right end begins.
    EXPECT_EQ(sprites[1].Destination, Rectangle(x0 + 60, 226, W - 85, 38));
    EXPECT_EQ(sprites[1].Source, Rectangle(214, 1701, 1, 38));
    EXPECT_EQ(sprites[3].Position, Vector2(float(x0), 226));
    EXPECT_EQ(sprites[4].Position, Vector2(float(x0 + W - 25), 226));
    for (const SpriteRecord& s : sprites) EXPECT_EQ(s.Tint, Color::White() * 0.5f);
}

TEST_F(ToastDrawing, NothingWithoutAToast) {
    Toasts t;
    EXPECT_TRUE(Draw(t.Helper, Art(nullptr, "x")).empty());
}
