// The ending slideshow: which ending it shows, its timeline to the credits and past them, the player's skips,
// and what each step draws.
#include "SlideshowFixture.h"
#include "screens/CreditsManager.h"
#include "screens/OutroManager.h"

namespace qv {
namespace {

using test::SlideshowTest;

// A power of two, so float sums of steps stay exact: 48 steps are 0.75 s to the last bit, and a
// fade can be checked at a chosen step without rounding.
constexpr float Step = 1.0f / 64;

class Outro : public SlideshowTest {
protected:
    // Steps until the state or the picture changes and returns the seconds this took, the changing
    // step included. Since a sum of whole steps is returned, a stage whose length is no multiple
    // of Step reads up to one step long. The cap keeps a stuck slideshow from hanging the test.
    float RunUntilChange() {
        const OutroState state = _outro.State();
        const int scene = _outro.CurrentScene();
        int steps = 0;
        while (_outro.State() == state && _outro.CurrentScene() == scene && steps < 1000000) {
            _outro.Update(Step, true);
            ++steps;
        }
        return float(steps) * Step;
    }
    // The ASSERT leaves only this helper when it fails: the calling test runs on from the wrong
    // state, with the failure already recorded.
    void RunUntil(OutroState state) {
        for (int i = 0; i < 1000000 && _outro.State() != state; ++i) _outro.Update(Step, true);
        ASSERT_EQ(_outro.State(), state);
    }
    // Clears the recorded prompts first, so that a later look at Prompts counts those of this draw
    // alone.
    std::vector<SpriteRecord> DrawnNow() {
        _services.Prompts.clear();
        return Drawn([&](SpriteBatch& b) { _outro.Draw(b); });
    }
    const Texture2D* Pictures() const { return Common(OutroManager::TextureId); }
    // A veil is told from the pictures by its source rectangle, since both come from the same
    // texture.
    std::vector<SpriteRecord> Veils(const std::vector<SpriteRecord>& sprites) const {
        return With(sprites, Pictures(), TextureManager::OutroWhitePixel());
    }

    // Must stay declared before _outro, which is constructed with a reference to it and has to be
    // destroyed first.
    CreditsManager _credits{false};
    OutroManager _outro{_services, _credits};
};

TEST_F(Outro, OnlyARunThatReachedAnEndingHasOneToShow) {
    for (EndingType bad : {EndingType::None, EndingType(-1), EndingType(7)})
        EXPECT_THROW(_outro.Reset(bad), std::invalid_argument) << int(bad);
    EXPECT_TRUE(_outro.HasFinished()) << "a refused reset leaves nothing to run";
    EXPECT_TRUE(_services.Played.empty());
    // Each ending takes one row of the picture sheet, 270 px high, with its first picture at x 0
    // and its second at x 480.
    const struct {
        EndingType Ending;
        SoundEvent Music;
        Rectangle First, Second;
    } endings[] = {{EndingType::A, SoundEvent::OutroContinuum, {0, 0, 480, 270}, {480, 0, 480, 270}},
                   {EndingType::B, SoundEvent::OutroSacrifice, {0, 270, 480, 270}, {480, 270, 480, 270}},
                   {EndingType::C, SoundEvent::OutroDestruction, {0, 540, 480, 270}, {480, 540, 480, 270}}};
    for (const auto& e : endings) {
        _services.Played.clear();
        _outro.Reset(e.Ending);
        EXPECT_EQ(_services.Played, std::vector<SoundEvent>{e.Music});
        EXPECT_FALSE(_outro.HasFinished());
        const auto unstepped = DrawnNow();
        EXPECT_EQ(unstepped[0].Source, e.First);
        EXPECT_TRUE(Veils(unstepped).empty()) << "no veil before the first step";
        _outro.Update(Step, true);
        EXPECT_EQ(DrawnNow()[0].Source, e.First);
        // Four confirms cross one picture: appearing to writing, to prompting, to disappearing, to
        // the next picture.
        for (int i = 0; i < 4; ++i) _outro.Proceed();
        EXPECT_EQ(DrawnNow()[0].Source, e.Second);
        EXPECT_EQ(_services.Played.size(), 1u) << "the pictures have no ambience";
    }
}

TEST_F(Outro, AnUntouchedEndingWaitsTenSecondsAtEachPromptAndRunsTheWholeRoll) {
    _outro.Reset(EndingType::B);
    float first = 0;
    while (_outro.CurrentScene() == 0) first += RunUntilChange();
    const float writing0 = WritingTime(DialogsString::EndingB_1);
    // The last 0.75 s is the fade-out, counted here because the loop runs until the scene number
    // moves. Without the writing time the sum is 15 s, or 960 steps; the writing time need not end
    // on a step, hence the allowance of one.
    EXPECT_GT(first, 4 + 0.25f + writing0 + 10 + 0.75f);
    EXPECT_LE(first, 4 + 0.25f + writing0 + 10 + 0.75f + Step);

    float second = 0;
    while (_outro.State() != OutroState::FadingToCredits) second += RunUntilChange();
    const float writing1 = WritingTime(DialogsString::EndingB_2);
    // No 0.75 s here: this loop stops as the fade to the credits begins, and that fade is measured
    // by itself below.
    EXPECT_GT(second, 4 + 0.25f + writing1 + 10);
    EXPECT_LE(second, 4 + 0.25f + writing1 + 10 + Step);

    EXPECT_FLOAT_EQ(RunUntilChange(), 0.75f);
    ASSERT_EQ(_outro.State(), OutroState::Credits);
    EXPECT_TRUE(_credits.IsEnding());
    const float roll = RunUntilChange();
    // The roll starts 270 px down, a whole screen height, and moves 24 px a second, so that first
    // stretch alone takes 11.25 s; one more second is added to the scrolling time.
    EXPECT_NEAR(roll, 1 + float(270 + _credits.RollEnd()) / 24, 2 * Step);
    ASSERT_EQ(_outro.State(), OutroState::Disappearing);
    EXPECT_FLOAT_EQ(RunUntilChange(), 0.75f);
    EXPECT_TRUE(_outro.HasFinished());
    // The scene number ends one past the last picture, which is index 1.
    EXPECT_EQ(_outro.CurrentScene(), 2);
    EXPECT_TRUE(DrawnNow().empty());
}

TEST_F(Outro, ConfirmsComeFromThePlayersDeviceBeforeTheStep) {
    _outro.Reset(EndingType::A);
    _outro.Update(Step, true);
    _services.PendingConfirms = 2;
    _outro.Update(Step, true);
    // One poll for each Update, not one for each confirm: the second poll delivered both.
    EXPECT_EQ(_services.InputPolls, 2);
    EXPECT_EQ(_outro.State(), OutroState::Prompting);
    // Had the step run first, the confirms would have entered Prompting after it and the state's
    // time would be 0.
    EXPECT_FLOAT_EQ(_outro.CurrentStateTime(), Step) << "the step ran after the confirms";
}

TEST_F(Outro, ConfirmingDuringTheFadeToCreditsStartsTheRollAtOnceFromBelow) {
    _outro.Reset(EndingType::C);
    _outro.Update(Step, true);
    for (int i = 0; i < 4; ++i) _outro.Proceed();
    _outro.Proceed();  // second picture: appearing → writing
    _outro.Proceed();  // → prompting
    _outro.Proceed();  // → fading toward the credits
    ASSERT_EQ(_outro.State(), OutroState::FadingToCredits);
    for (int i = 0; i < 24; ++i) _outro.Update(Step, true);  // halfway
    auto sprites = DrawnNow();
    auto veils = Veils(sprites);
    ASSERT_EQ(veils.size(), 1u);
    // This fade only goes as far as 80%, so after 24 of its 48 steps the veil stands at 0.5 * 0.8,
    // or 40%.
    EXPECT_EQ(veils[0].Tint, TextureManager::BackgroundColor() * 0.5f * 0.8f);
    // The queued lines are keyed by their Y, so rbegin is the lowest line on the screen.
    EXPECT_EQ(QueuedLines().rbegin()->second.Tint, OutroManager::DefaultTextColor * 0.5f) << "its text fades out";
    EXPECT_EQ(_services.Prompts.size(), 1u);

    _outro.Proceed();
    EXPECT_EQ(_outro.State(), OutroState::Credits);
    EXPECT_EQ(_credits.Scrolling(), 270);
    EXPECT_TRUE(_credits.IsEnding());
    sprites = DrawnNow();
    veils = Veils(sprites);
    ASSERT_EQ(veils.size(), 1u);
    // The veil jumps from 40% to the full 80% when the fade is cut short, as the credits always
    // start at that level here.
    EXPECT_EQ(veils[0].Tint, TextureManager::BackgroundColor() * 0.8f);
    EXPECT_TRUE(With(sprites, Common(2), TextureManager::TitleWhitePixel()).empty()) << "no backdrop of the roll's own";
    EXPECT_TRUE(_services.Prompts.empty());
    EXPECT_EQ(TextRenderer::Instance().QueuedCount(), 0) << "the roll is still below the screen";
}

TEST_F(Outro, ConfirmingDuringTheCreditsEndsThemAndTheVeilGoesOnFromEightyPercent) {
    _outro.Reset(EndingType::A);
    RunUntil(OutroState::Credits);
    for (int i = 0; i < 64 * 20; ++i) _outro.Update(Step, true);
    DrawnNow();
    EXPECT_GT(TextRenderer::Instance().QueuedCount(), 0) << "the roll is on screen after 20 s";
    _services.PendingConfirms = 1;
    // A step of zero length takes the confirm without advancing the fade, which leaves the first
    // frame below at exactly 80%.
    _outro.Update(0, true);
    ASSERT_EQ(_outro.State(), OutroState::Disappearing);
    EXPECT_EQ(_outro.CurrentScene(), 1);
    const struct {
        int Steps;
        Color Veil;
    } frames[] = {{0, TextureManager::BackgroundColor() * 0.8f},
                  {24, TextureManager::BackgroundColor() * 0.9f},
                  {47, TextureManager::BackgroundColor() * (0.8f + 0.2f * (47.0f / 48))}};
    // Counts steps since the fade began and carries over between frames, so the Steps column is
    // cumulative. Step 47 is the last one drawn: the veil is at 0.8 + 0.2 * 47/48, about 99.6%,
    // and the 48th step finishes the slideshow.
    int done = 0;
    for (const auto& f : frames) {
        for (; done < f.Steps; ++done) _outro.Update(Step, true);
        auto sprites = DrawnNow();
        ASSERT_EQ(sprites.size(), 2u) << "the dimmed last picture under the veil, nothing else";
        EXPECT_EQ(sprites[0].Source, Rectangle(480, 0, 480, 270));
        EXPECT_EQ(sprites[1].Tint, f.Veil) << f.Steps;
        EXPECT_EQ(TextRenderer::Instance().QueuedCount(), 0) << "neither text nor credits";
        EXPECT_TRUE(_services.Prompts.empty());
    }
    _outro.Update(Step, true);
    EXPECT_TRUE(_outro.HasFinished());
}

TEST_F(Outro, BetweenItsTwoPicturesTheFirstFadesOutWithItsTextAndPrompt) {
    _outro.Reset(EndingType::A);
    _outro.Update(Step, true);
    _outro.Proceed();
    _outro.Proceed();
    _services.Pointer = Point(470, 252);
    auto sprites = DrawnNow();
    EXPECT_TRUE(Veils(sprites).empty());
    ASSERT_EQ(_services.Prompts.size(), 1u);
    EXPECT_EQ(_services.Prompts[0].EndX, 474);
    EXPECT_EQ(_services.Prompts[0].Y, 250);
    EXPECT_EQ(_services.Prompts[0].Text, "Go on");
    EXPECT_EQ(_services.Prompts[0].Pointer, Point(470, 252));
    const auto lines = QueuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->second.Text, "Aone.");
    // Spaces queue no glyph, so the recorded text reads "Aone."; the width is still measured with
    // the space, because it moves the glyphs after it.
    const int width = int(Font().MeasureString("A one.", {180, 0}, 0, 0, false, 1).X);
    EXPECT_FLOAT_EQ(lines.begin()->second.X, float(480 - 8 - width)) << "right-aligned 8 px from the edge";
    EXPECT_EQ(lines.begin()->first, 270 - 35 - int(Font().LineHeight()));

    _outro.Proceed();
    ASSERT_EQ(_outro.State(), OutroState::Disappearing);
    for (int i = 0; i < 12; ++i) _outro.Update(Step, true);  // a quarter of the fade-out
    sprites = DrawnNow();
    ASSERT_EQ(Veils(sprites).size(), 1u);
    // Between pictures the veil heads for full cover, not for 80%: 12 of 48 steps give 0.25, while
    // the text keeps the other 0.75.
    EXPECT_EQ(Veils(sprites)[0].Tint, TextureManager::BackgroundColor() * 0.25f);
    EXPECT_EQ(QueuedLines().begin()->second.Tint, OutroManager::DefaultTextColor * 0.75f);
    EXPECT_EQ(_services.Prompts.size(), 1u);
}

}  // namespace
}  // namespace qv
