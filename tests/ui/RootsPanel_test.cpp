#include <gtest/gtest.h>

#include "TerminalFixture.h"
#include "support/TextBackdrop.h"

using namespace qv;
using namespace qv::test;

namespace {

using S = SoundEvent;
using P = PostGameOptionType;
using R = RootElementType;

void Open(TerminalRig& rig) { rig.Hud->ResetRootUI(false, false, false, false, false, false); }

void Select(TerminalRig& rig, int root) {
    rig.Hud->SetSelectedRoot(root);
    rig.Sounds.clear();
}

int Lit(const std::vector<SpriteRecord>& sprites) {
    return CountSource(sprites, UIManager::_rootStarRectangles[1]) + CountSource(sprites, UIManager::_rootStarRectangles[2]);
}

}  // namespace

// A graded setting cycles off, on, more, off: the first two light a star with the on flash, the select sound and a
// shake of the description; the third puts both out with the off flash and the deselect sound.
TEST(RootsPanel, GradedSettingCyclesThroughThreeStates) {
    TerminalRig rig;
    Open(rig);
    Select(rig, int(R::Difficulty));
    rig.RootWait(0.5f);
    struct Step {
        P State;
        SoundEvent Sound;
        bool OnFlash;
    };
    const Step steps[] = {{P::Enabled, S::SkillTreeRootSelect, true},
                          {P::EvenMoreEnabled, S::SkillTreeRootSelect, true},
                          {P::Disabled, S::SkillTreeRootDeSelect, false}};
    for (const Step& step : steps) {
        rig.Shaker.Update(1.0f);  // the last switch's shake is over
        rig.RootPress(Key::Select);
        EXPECT_EQ(rig.S().GetPostGameState(R::Difficulty), step.State);
        EXPECT_EQ(rig.Count(step.Sound), 1);
        EXPECT_EQ(rig.Hud->RootAcquisitionFrame() >= 0, step.OnFlash);
        EXPECT_EQ(rig.Hud->RootCantFrame() >= 0, !step.OnFlash);
        rig.Shaker.Update(1.0f / 60);
        const Vector2 shake = rig.Shaker[int(ScreenShakeType::SkillDescription)];
        EXPECT_EQ(shake.X != 0 || shake.Y != 0, step.OnFlash) << "only a switch on shakes the description";
        rig.RootWait(0.5f);
    }
}

TEST(RootsPanel, TogglesOnlyFlip) {
    for (R toggle : {R::World6, R::DamageChallenge, R::WaveChallenge, R::TrapChallenge, R::FloorChallenge}) {
        TerminalRig rig;
        Open(rig);
        Select(rig, int(toggle));
        rig.RootWait(0.5f);
        const P first = rig.S().GetPostGameState(toggle);
        rig.RootPress(Key::Select);
        rig.RootWait(0.5f);
        EXPECT_NE(rig.S().GetPostGameState(toggle), first);
        EXPECT_NE(rig.S().GetPostGameState(toggle), P::EvenMoreEnabled);
        rig.RootPress(Key::Select);
        EXPECT_EQ(rig.S().GetPostGameState(toggle), first);
    }
}

// Select does nothing for 0.5 s after opening and after each switch.
TEST(RootsPanel, CooldownAfterOpeningAndAfterASwitch) {
    TerminalRig rig;
    Open(rig);
    Select(rig, int(R::Money));
    rig.RootWait(0.4f);
    rig.RootPress(Key::Select);
    EXPECT_EQ(rig.S().GetPostGameState(R::Money), P::Disabled);
    rig.RootWait(0.15f);
    rig.RootPress(Key::Select);
    EXPECT_EQ(rig.S().GetPostGameState(R::Money), P::Enabled);
    rig.RootWait(0.3f);
    rig.RootPress(Key::Select);
    EXPECT_EQ(rig.S().GetPostGameState(R::Money), P::Enabled);
    rig.RootWait(0.25f);
    rig.RootPress(Key::Select);
    EXPECT_EQ(rig.S().GetPostGameState(R::Money), P::EvenMoreEnabled);
}

// Inputs held while the panel opens act only after release.
TEST(RootsPanel, HeldInputsWaitForRelease) {
    TerminalRig rig;
    Select(rig, 1);
    rig.Hud->ResetRootUI(true, false, false, false, false, false);
    rig.RootStep(Key::Up);
    EXPECT_EQ(rig.Hud->SelectedRoot(), 1);
    rig.RootStep(Key::Up, false);
    rig.RootStep(Key::Up);
    EXPECT_EQ(rig.Hud->SelectedRoot(), 0);
}

// The layout's edges: up from the middle rows reaches the sixth world; the bottom row, the right of HP and the
// left of Enemy lead nowhere.
TEST(RootsPanel, MovesFollowTheLayout) {
    struct Case {
        R From;
        Key Move;
        R To;
    };
    const Case cases[] = {
        {R::Difficulty, Key::Up, R::World6},     {R::Money, Key::Up, R::World6},
        {R::Enemy, Key::Up, R::World6},          {R::HP, Key::Up, R::World6},
        {R::World6, Key::Up, R::World6},         {R::World6, Key::Down, R::Difficulty},
        {R::World6, Key::Right, R::Rooms},       {R::DamageChallenge, Key::Down, R::DamageChallenge},
        {R::WaveChallenge, Key::Down, R::WaveChallenge}, {R::TrapChallenge, Key::Down, R::TrapChallenge},
        {R::FloorChallenge, Key::Down, R::FloorChallenge}, {R::HP, Key::Right, R::HP},
        {R::Enemy, Key::Left, R::Enemy},         {R::Rooms, Key::Down, R::FloorChallenge},
        {R::WaveChallenge, Key::Right, R::TrapChallenge}, {R::DamageChallenge, Key::Left, R::FloorChallenge},
    };
    for (const Case& c : cases) {
        TerminalRig rig;
        Open(rig);
        Select(rig, int(c.From));
        rig.RootPress(c.Move);
        EXPECT_EQ(rig.Hud->SelectedRoot(), int(c.To)) << "from " << int(c.From) << " move " << int(c.Move);
        EXPECT_EQ(rig.Count(S::SkillTreeRootScroll), c.From == c.To ? 0 : 1);
    }
}

// A click on the play prompt closes the panel; select from the keys with the pointer resting there switches the
// selected setting instead.
TEST(RootsPanel, PlayPromptClickCloses) {
    TerminalRig rig;
    Open(rig);
    Select(rig, int(R::Rooms));
    rig.RootWait(0.5f);
    rig.PointAt(20, 38);
    rig.DrawRoots();
    rig.RootStep(Key::Up, false);  // the pointer selects no node there
    rig.DrawRoots();
    EXPECT_FALSE(rig.RootPress(Key::Select));
    EXPECT_EQ(rig.S().GetPostGameState(R::Rooms), P::Enabled);
    rig.DrawRoots();
    EXPECT_TRUE(rig.RootPress(Key::Click));
}

// A pointer that moves onto a node selects it.
TEST(RootsPanel, PointerSelectsTheNodeUnderIt) {
    TerminalRig rig;
    Open(rig);
    const Point p = UIManager::_rootElementPositions[size_t(R::HP)];
    rig.PointAt(p.X + 10, p.Y + 10);
    rig.RootStep(Key::Up, false);
    EXPECT_EQ(rig.Hud->SelectedRoot(), int(R::HP));
    EXPECT_EQ(rig.Count(S::SkillTreeRootScroll), 1);
}

// Drawing: every star is counted; a new save shows one lit star of seventeen.
TEST(RootsPanelDraw, StarsCountTheScore) {
    TerminalRig rig;
    Open(rig);
    auto sprites = rig.DrawRoots();
    EXPECT_EQ(Lit(sprites), 1 + 1) << "the sixth world's, and the score's own";
    EXPECT_EQ(CountSource(sprites, UIManager::_rootStarRectangles[0]), 16 + 1) << "and the best score's";
    const std::string text = TerminalRig::CharText();
    EXPECT_NE(text.find("17/1"), std::string::npos) << text;
    EXPECT_NE(text.find('0'), std::string::npos);
    Select(rig, int(R::Enemy));
    rig.RootWait(0.5f);
    rig.RootPress(Key::Select);
    rig.RootWait(0.5f);
    rig.RootPress(Key::Select);
    sprites = rig.DrawRoots();
    EXPECT_EQ(Lit(sprites), 3 + 1);
    EXPECT_EQ(rig.S().GetPostGameScore(), 3);
    EXPECT_NE(TerminalRig::CharText().find("17/3"), std::string::npos);
}

// The selected node shows the lit-and-selected star; the icon follows the setting.
TEST(RootsPanelDraw, SelectedNodeAndIcons) {
    TerminalRig rig;
    Open(rig);
    auto sprites = rig.DrawRoots();
    EXPECT_EQ(CountSource(sprites, UIManager::_rootStarRectangles[2]), 1) << "the sixth world is on and selected";
    EXPECT_EQ(CountSource(sprites, UIManager::RootIconRectangle(0, 1)), 1);
    EXPECT_EQ(CountSource(sprites, UIManager::RootIconRectangle(1, 0)), 1);
}

// The selected element's name and description stand clear of the big icon's frame, the name on its plate, for
// every element of the panel.
TEST(RootsPanelDraw, TheSelectedElementsTextsStandClearOfTheIconFrame) {
    constexpr int Gap = 2;
    for (int root = 0; root < int(R::Count); ++root) {
        TerminalRig rig;
        Open(rig);
        Select(rig, root);
        rig.RootWait(0.5f);
        const auto sprites = rig.DrawRoots();
        std::optional<Rectangle> frame, plate;
        for (const SpriteRecord& s : sprites) {
            if (s.Source == UIManager::_skillBigFrameRectangles[0])
                frame = Rectangle(int(s.Position.X), int(s.Position.Y), s.Source.Width, s.Source.Height);
            if (s.Source == UIManager::_skillWhitePixel && s.Destination && s.Destination->Y >= 205 &&
                s.Destination->Y <= 209 && s.Destination->Height > 1)
                plate = *s.Destination;
        }
        ASSERT_TRUE(frame && plate) << "element " << root;
        int near = 0;
        for (const QueuedChar& ch : TerminalRig::Chars()) {
            const int x = int(ch.Position.X), y = int(ch.Position.Y);
            if (y < frame->Y || y >= frame->Bottom() || x >= 240) continue;
            ++near;
            EXPECT_GE(x, frame->Right() + Gap) << "element " << root << ": '" << ch.C << "' at " << x << "," << y;
            if (ch.Tint == TextureManager::BackgroundColor()) {
                EXPECT_LT(x, plate->Right()) << "element " << root << ": '" << ch.C;
            }
        }
        EXPECT_GT(near, 3) << "element " << root << ": no name nor description beside the frame";
    }
}

// Every word of the panel, for each element selected, reads on the navy or on the plate under it.
TEST(RootsPanelDraw, EveryWordReadsOnWhatLiesUnderIt) {
    for (int root = 0; root < int(R::Count); ++root) {
        SCOPED_TRACE("element " + std::to_string(root));
        TerminalRig rig;
        Open(rig);
        Select(rig, root);
        rig.RootWait(1.0f);
        const auto sprites = rig.DrawRoots();
        ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
        EXPECT_EQ(UnreadableGlyphs(sprites, TextureManager::BackgroundColor()), std::vector<std::string>{});
    }
}
