// The opening slideshow's timeline and drawing, on the built content's pictures and font.
#include "SlideshowFixture.h"
#include "screens/IntroManager.h"

namespace qv {
namespace {

using test::SlideshowTest;

// The slideshow is moved on in two ways, by fixed time steps and by confirms, and its state,
// picture, sounds and sprites are compared afterwards. A picture goes through Appearing, Waiting,
// Writing, Prompting and Disappearing before the next one appears. After a reset the show is in
// None, where a confirm does nothing, so a test that skips ahead takes one update first. Fades and
// waits are whole numbers of steps, while writing is counted in letters of 0.025 s and needs some
// tolerance.
constexpr float Step = 1.0f / 64;  // a binary fraction: the step counts below are exact

class Intro : public SlideshowTest {
protected:
    // Steps until the state or the picture changes; the seconds that took.
    float RunUntilChange() {
        const IntroState state = _intro.State();
        const int scene = _intro.CurrentScene();
        int steps = 0;
        while (_intro.State() == state && _intro.CurrentScene() == scene && steps < 100000) {
            _intro.Update(Step);
            ++steps;
        }
        return float(steps) * Step;
    }
    IntroManager _intro{_services};
};

// Adds up the states until the picture changes, which must come to 11 s plus the writing time. Two
// pictures are measured, because the first starts from None and the second straight from the one
// before.
TEST_F(Intro, AnUntouchedPictureLastsItsFadesWaitWritingAndPrompt) {
    _intro.Reset();
    for (int scene = 0; scene < 2; ++scene) {
        SCOPED_TRACE(scene);
        float total = 0;
        do total += RunUntilChange();
        while (_intro.CurrentScene() == scene);
        const float writing = WritingTime(IntroManager::_scenes[size_t(scene)].Text);
        // Writing ends at the first step strictly past its time; every other step ends exactly on a step.
        EXPECT_GT(total, 4 + 0.25f + writing + 6 + 0.75f);
        EXPECT_LE(total, 4 + 0.25f + writing + 6 + 0.75f + Step);
    }
    EXPECT_EQ(_intro.State(), IntroState::Appearing);
}

// Writing sits between Waiting and Prompting but is left out of the table, as its length is not a
// whole number of steps.
TEST_F(Intro, EachStepOfAPictureComesInOrderWithItsOwnLength) {
    _intro.Reset();
    EXPECT_EQ(_intro.State(), IntroState::None);
    const struct {
        IntroState State;
        float Seconds;
    } steps[] = {{IntroState::None, Step},  // the first update starts the picture, its time counted
                 {IntroState::Appearing, 4 - Step},
                 {IntroState::Waiting, 0.25f},
                 {IntroState::Prompting, 6},
                 {IntroState::Disappearing, 0.75f}};
    for (const auto& s : steps) {
        // Passes over the writing without checking its length, so the next row finds Prompting.
        if (_intro.State() == IntroState::Writing) RunUntilChange();
        ASSERT_EQ(_intro.State(), s.State);
        EXPECT_FLOAT_EQ(RunUntilChange(), s.Seconds) << int(s.State);
    }
    EXPECT_EQ(_intro.CurrentScene(), 1);
}

// A confirm ends the current state at once. From Appearing it goes straight to Writing, so Waiting
// is skipped, and the fourth one brings in the next picture with its own sound.
TEST_F(Intro, FourConfirmsTakeAPictureThroughItsStepsAndStartTheNextAmbience) {
    _intro.Reset();
    // Needed because a confirm in None is ignored; this update also starts the first ambience.
    _intro.Update(Step);
    ASSERT_EQ(_services.Played, std::vector<SoundEvent>{SoundEvent::Intro1});
    const IntroState expected[] = {IntroState::Writing, IntroState::Prompting, IntroState::Disappearing,
                                   IntroState::Appearing};
    for (IntroState state : expected) {
        _intro.Proceed();
        EXPECT_EQ(_intro.State(), state);
        // The clock restarts with each state, so time spent before a confirm does not shorten what
        // follows.
        EXPECT_EQ(_intro.CurrentStateTime(), 0);
    }
    EXPECT_EQ(_intro.CurrentScene(), 1);
    EXPECT_EQ(_services.Played, (std::vector<SoundEvent>{SoundEvent::Intro1, SoundEvent::Intro2}));
    EXPECT_EQ(_services.FadeOuts, 2) << "nothing to fade at the start, then the first ambience";
}

// Covers the two states that ignore a confirm, None and Waiting. The wait then still lasts its
// full quarter second.
TEST_F(Intro, AConfirmWhileWaitingForTheFirstLetterDoesNothing) {
    _intro.Reset();
    _intro.Proceed();
    EXPECT_EQ(_intro.State(), IntroState::None);
    while (_intro.State() != IntroState::Waiting) _intro.Update(Step);
    _intro.Proceed();
    EXPECT_EQ(_intro.State(), IntroState::Waiting);
    EXPECT_FLOAT_EQ(RunUntilChange(), 0.25f);
    EXPECT_EQ(_intro.State(), IntroState::Writing);
}

TEST_F(Intro, LettersBlipOnlyWhileWritingAndTheFirstAtOnce) {
    _intro.Reset();
    while (_intro.State() != IntroState::Writing) _intro.Update(Step);
    EXPECT_EQ(_services.Count(SoundEvent::IntroText), 0);
    // A single step of 1/64 s is shorter than a letter's 0.025 s, so the first blip does not wait
    // for a letter's time to pass.
    _intro.Update(Step);
    EXPECT_EQ(_services.Count(SoundEvent::IntroText), 1);
    const float writing = WritingTime(DialogsString::Intro_1);
    while (_intro.State() == IntroState::Writing) _intro.Update(Step);
    const int blips = _services.Count(SoundEvent::IntroText);
    EXPECT_GE(blips, int(writing / 0.025f));
    // Two extra blips are allowed: one for the letter that sounds at once and one for the step
    // that runs past the writing time.
    EXPECT_LE(blips, int(writing / 0.025f) + 2);
    // 200 steps are 3.125 s, well inside the 6 s of Prompting, so the show is still on this
    // picture while no more blips may come.
    for (int i = 0; i < 200; ++i) _intro.Update(Step);
    EXPECT_EQ(_services.Count(SoundEvent::IntroText), blips);
}

// Seven letters of 0.025 s make 0.175 s. Eleven steps reach only 0.171875 s, so the twelfth, at
// 0.1875 s, ends the writing.
TEST_F(Intro, AnEmptyTextStillTakesSevenLettersToWrite) {
    auto texts = test::SlideTexts();
    texts[DialogsString::Intro_1] = "";
    // The replaced texts are loaded before the reset, so the show starts with the empty one in
    // place.
    LoadTexts(texts);
    _intro.Reset();
    _intro.Update(Step);
    _intro.Proceed();
    ASSERT_EQ(_intro.State(), IntroState::Writing);
    EXPECT_FLOAT_EQ(RunUntilChange(), 0.1875f) << "the first step past 0.175 s";
    EXPECT_EQ(_intro.State(), IntroState::Prompting);
}

TEST_F(Intro, AfterTheSixthPictureItHasFinishedFadesTheLastAmbienceAndDrawsNothing) {
    _intro.Reset();
    _intro.Update(Step);
    for (int scene = 0; scene < 6; ++scene) {
        EXPECT_FALSE(_intro.HasFinished());
        // Four confirms take one picture from Appearing to the next picture's Appearing, or, after
        // the sixth, to the end.
        for (int i = 0; i < 4; ++i) _intro.Proceed();
    }
    EXPECT_TRUE(_intro.HasFinished());
    EXPECT_EQ(_services.Count(SoundEvent::Intro6), 1);
    EXPECT_EQ(_services.Played.size(), 6u) << "no ambience after the last picture";
    // Each of the six pictures fades the ambience before it, the first with nothing to fade, and
    // the end fades the last one: 6 + 1.
    EXPECT_EQ(_services.FadeOuts, 7);
    // 6.25 s of updates and one confirm must leave a finished show as it is.
    for (int i = 0; i < 400; ++i) _intro.Update(Step);
    _intro.Proceed();
    EXPECT_TRUE(_intro.HasFinished());
    EXPECT_EQ(_services.Played.size(), 6u) << "not a blip while the title waits for the wipe";
    EXPECT_TRUE(Drawn([&](SpriteBatch& b) { _intro.Draw(b); }).empty());
    EXPECT_EQ(TextRenderer::Instance().QueuedCount(), 0);

    // The same object can be shown again, since a reset clears the finished state and returns to
    // picture 0.
    _intro.Reset();
    EXPECT_FALSE(_intro.HasFinished());
    EXPECT_EQ(_intro.CurrentScene(), 0);
}

// Checks one picture during its fade-in, where only picture and veil are drawn, and the next one
// while it prompts, where text, boxes and prompt are present.
TEST_F(Intro, APictureFadesInUnderAVeilAndItsTextTypesAboveTheBottomOnDarkBoxes) {
    const Texture2D* pictures = Common(IntroManager::TextureId);
    _intro.Reset();
    auto sprites = Drawn([&](SpriteBatch& b) { _intro.Draw(b); });
    ASSERT_EQ(sprites.size(), 1u) << "no veil before the first step";
    EXPECT_EQ(sprites[0].Texture, pictures);

    for (int i = 0; i < 128; ++i) _intro.Update(Step);  // 2 s into the fade-in
    sprites = Drawn([&](SpriteBatch& b) { _intro.Draw(b); });
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Texture, pictures);
    EXPECT_EQ(sprites[0].Source, Rectangle(0, 0, 480, 270));
    EXPECT_EQ(sprites[0].Destination, Rectangle(0, 0, 480, 270));
    EXPECT_EQ(sprites[0].Tint, Color::White());
    EXPECT_EQ(sprites[1].Source, TextureManager::IntroWhitePixel());
    EXPECT_EQ(sprites[1].Destination, Rectangle(0, 0, 480, 270));
    // 2 s of the 4 s fade leave half of the veil, and half of 255 is cut down to 127.
    EXPECT_EQ(sprites[1].Tint, Color(15, 12, 25, 127)) << "half of the background colour";
    EXPECT_TRUE(_services.Prompts.empty());

    // The four confirms end on picture 1 in Appearing; the two after the update then lead through
    // Writing to Prompting.
    for (int i = 0; i < 4; ++i) _intro.Proceed();  // to picture 1: right-aligned in a 160-pixel bound
    _intro.Update(Step);
    _intro.Proceed();
    _intro.Proceed();
    ASSERT_EQ(_intro.State(), IntroState::Prompting);
    _services.Pointer = Point(300, 255);
    sprites = Drawn([&](SpriteBatch& b) { _intro.Draw(b); });
    // The pictures share a texture, and the second one starts one screen width, 480, to the right.
    EXPECT_EQ(sprites[0].Source, Rectangle(480, 0, 480, 270));
    const std::string text = test::SlideTexts().at(DialogsString::Intro_2);
    const int height = int(Font().MeasureString(text, {160, 0}, 0, 0, false, 1).Y);
    // A text on a single line would not test the wrapping or the position of the last line.
    ASSERT_GT(height, int(Font().LineHeight())) << "the text wraps in its bound";
    const auto boxes = With(sprites, Common(0), TextureManager::WhitePixel());
    ASSERT_FALSE(boxes.empty());
    for (const auto& box : boxes) EXPECT_EQ(box.Tint, Color(23, 18, 38, 191));
    const auto lines = QueuedLines();
    ASSERT_FALSE(lines.empty());
    // The rows are ordered by their top, so the last entry is the lowest line.
    EXPECT_EQ(lines.rbegin()->first, 270 - 35 - int(Font().LineHeight())) << "the last line ends 35 px up";
    std::string all;
    for (const auto& [top, line] : lines) {
        // The bound is 160 wide and ends 8 short of the right edge, so no line may begin left of x
        // 312.
        EXPECT_GE(line.X, 480 - 8 - 160);
        EXPECT_EQ(line.Tint, IntroManager::DefaultTextColor);
        all += line.Text;
    }
    // Joining the rows from top to bottom gives the text without spaces, as the queue holds none.
    EXPECT_EQ(all, NoSpaces(text)) << "the whole text shows once written";
    ASSERT_EQ(_services.Prompts.size(), 1u);
    EXPECT_EQ(_services.Prompts[0].EndX, 474);
    EXPECT_EQ(_services.Prompts[0].Y, 250);
    EXPECT_EQ(_services.Prompts[0].Prompt, ActionPromptType::Select);
    EXPECT_EQ(_services.Prompts[0].Text, "Go on");
    // The pointer set above must reach the prompt unchanged, so that the prompt can tell whether
    // it is hovered.
    EXPECT_EQ(_services.Prompts[0].Pointer, Point(300, 255));
}

// Looks at one picture twice, partly written and then half faded out.
TEST_F(Intro, WhileWritingOnlyTheLettersDueAreShownAndTheFadeOutDimsTextAndBoxes) {
    _intro.Reset();
    _intro.Update(Step);
    _intro.Proceed();
    for (int i = 0; i < 8; ++i) _intro.Update(Step);  // 0.125 s: five letters
    Drawn([&](SpriteBatch& b) { _intro.Draw(b); });
    auto lines = QueuedLines();
    EXPECT_EQ(TextRenderer::Instance().QueuedCount(), 5) << "\"Rust s\": the space queues no glyph";
    // Glyphs are grouped by height, so letters still on the move land on rows of their own and the
    // lowest row holds only part of the word.
    EXPECT_EQ(lines.rbegin()->second.Text, "Ru") << "the two freshest letters still rise into place";

    // The first confirm completes the text and the second starts the fade-out.
    _intro.Proceed();
    _intro.Proceed();
    // 24 steps are 0.375 s, half of the 0.75 s fade, which is where the factor 0.5 below comes
    // from.
    for (int i = 0; i < 24; ++i) _intro.Update(Step);  // halfway through the fade-out
    auto sprites = Drawn([&](SpriteBatch& b) { _intro.Draw(b); });
    lines = QueuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->second.Text, "Rustsky.");
    EXPECT_EQ(lines.begin()->second.Tint, IntroManager::DefaultTextColor * 0.5f);
    for (const auto& box : With(sprites, Common(0), TextureManager::WhitePixel()))
        EXPECT_EQ(box.Tint, Color(23, 18, 38, 191) * 0.5f);
    // The veil has to be the last sprite, or whatever came after it would not be covered.
    EXPECT_EQ(sprites.back().Tint, TextureManager::BackgroundColor() * 0.5f) << "the veil rises over everything";
    EXPECT_EQ(_services.Prompts.size(), 1u) << "the prompt stays while the picture fades";
}

}  // namespace
}  // namespace qv
