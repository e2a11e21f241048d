/*
 * Runs the tutorial script through its lesson and checks the state, the gates on the player's
 * abilities, the panels and the calls to the services. The script moves on when a room is entered,
 * a fight or wave ends, time passes or a conversation it opened in the box is over. TutorialRig
 * supplies these events and keeps script and box in step at 60 updates a second. Most tests enter
 * a later room directly, since that carries the script forward past the lessons before it. The
 * panel tests at the end call ShowPanel() and HidePanel() themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "story/StoryFakes.h"

namespace qv::test {
namespace {

using S = TutorialState;
using P = TutorialPanel;

// Tutorial is declared before Script, which is handed a reference to it and to the Box of the base
// class.
struct TutorialRig : DialogRig {
    FakeTutorialServices Tutorial;
    TutorialManager Script{Box, Tutorial};

    // Reset() leaves the script in ArrivalWaiting, where the full lesson starts.
    TutorialRig() { Script.Reset(); }
    // Updates the script before the box, so a conversation the script opens gets its first box
    // update in the same step. Run() of the base class moves the box alone and would leave the
    // script standing.
    void Step(float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += 1.0f / 60) {
            Script.Update(1.0f / 60);
            Box.Update(1.0f / 60);
        }
    }
    // Lets the lesson's conversation show, then confirms it to the end and lets the box hide.
    void Listen() {
        Step(0.4f);
        // If no conversation had opened, ReadToEnd() would return at once and the lesson would
        // seem to have been heard. A failure here leaves only this helper; the calling test goes
        // on to its own checks.
        ASSERT_FALSE(Box.IsHidden());
        ReadToEnd();
        // ReadToEnd() updates only the box, so the script needs these steps to notice that it has
        // hidden.
        Step(2.0f / 60);
    }
};

// What each step allows; every gate compares against the order of the lesson.
struct Gates {
    bool Slash, Dash, Smash, Weapon, Exit, EnemiesMove, Money;
};

// Money also stands for the hair particles, which must follow the same gate, and the health
// display must be on in every state. The state number in each message tells which step failed.
void ExpectGates(const TutorialManager& t, const Gates& g) {
    const S s = t.State();
    EXPECT_EQ(t.CanSlash(), g.Slash) << int(s);
    EXPECT_EQ(t.CanDash(), g.Dash) << int(s);
    EXPECT_EQ(t.CanSmash(), g.Smash) << int(s);
    EXPECT_EQ(t.CanDisplayWeapon(), g.Weapon) << int(s);
    EXPECT_EQ(t.CanExit(), g.Exit) << int(s);
    EXPECT_EQ(t.CanEnemiesMove(), g.EnemiesMove) << int(s);
    EXPECT_EQ(t.CanDisplayMoney(), g.Money) << int(s);
    EXPECT_EQ(t.CanHairParticle(), g.Money) << int(s);
    EXPECT_TRUE(t.CanDisplayHP());
}

// The whole lesson, from the arrival to the portal, with the gates of every step on the way.
TEST(TutorialScript, TheLessonRunsFromTheArrivalToThePortal) {
    TutorialRig rig;
    TutorialManager& t = rig.Script;
    // One event, the state it must lead to and the gates that hold there. Each stage starts where
    // the one before it ended, so the rows cannot be reordered or run singly.
    struct Stage {
        const char* Event;
        std::function<void(TutorialRig&)> Do;
        S Expected;
        Gates Allowed;
    };
    // None of the taught abilities is open yet, but the exit and the enemies' movement are, as
    // these are closed only for certain steps.
    const Gates none{false, false, false, false, true, true, false};
    // The waits run slightly past the script's own times: the arrival is 60 frames of 0.08 s, or
    // 4.8 s, plus 0.05 s, and 1.4 s covers a 0.3 s panel fade and a 1.0 s wait. Slash, Dash,
    // Smash, Weapon and Money stay open once they have opened. Exit closes only in
    // DashingWaitingMore, and EnemiesMove goes back and forth. FinishCombat() returns true for the
    // portal fight but false for the dashing fight and for the call that follows the opening.
    const Stage stages[] = {
        {"arrival wait", [](TutorialRig& r) { r.Step(0.12f); }, S::Arrival, none},
        {"arrival", [](TutorialRig& r) { r.Step(60 * 0.08f + 0.05f); }, S::EntranceWaiting, none},
        {"entrance wait", [](TutorialRig& r) { r.Step(2.05f); }, S::EntranceDialog, none},
        {"entrance talk", [](TutorialRig& r) { r.Listen(); }, S::EntranceFinished, none},
        {"jumping room", [](TutorialRig& r) { r.Script.EnterRoom(1, 3); }, S::JumpingDoubleJump, none},
        {"upper landing", [](TutorialRig& r) { r.Script.EnterUpperRoom(); }, S::JumpingTransition, none},
        {"right landing", [](TutorialRig& r) { r.Script.EnterRightRoom(); }, S::JumpingJumpDown, none},
        {"lower right landing", [](TutorialRig& r) { r.Script.EnterLowerRightRoom(); }, S::JumpingFinished, none},
        {"wall room", [](TutorialRig& r) { r.Script.EnterRoom(2, 3); }, S::WallRunning, none},
        {"slashing room", [](TutorialRig& r) { r.Script.EnterRoom(2, 2); }, S::SlashingWaiting,
         {false, false, false, false, true, false, false}},
        {"slashing wait", [](TutorialRig& r) { r.Step(1.4f); }, S::SlashingDialog,
         {false, false, false, false, true, false, false}},
        {"slashing talk", [](TutorialRig& r) { r.Listen(); }, S::SlashingFinished,
         {true, false, false, false, true, true, false}},
        {"dashing room", [](TutorialRig& r) { r.Script.EnterRoom(3, 2); }, S::DashingWaiting,
         {true, false, false, false, true, false, false}},
        {"dashing wait", [](TutorialRig& r) { r.Step(1.4f); }, S::DashingDialog,
         {true, false, false, false, true, true, false}},
        {"dashing talk", [](TutorialRig& r) { r.Listen(); }, S::DashingCombat,
         {true, true, false, false, true, false, false}},
        {"dashing fight", [](TutorialRig& r) { EXPECT_FALSE(r.Script.FinishCombat()); }, S::DashingWaitingMore,
         {true, true, false, false, false, true, false}},
        {"dashing pause", [](TutorialRig& r) { r.Step(1.85f); }, S::DashingDialogMore,
         {true, true, false, false, true, true, false}},
        {"dashing follow-up", [](TutorialRig& r) { r.Listen(); }, S::DashingFinished,
         {true, true, false, false, true, true, false}},
        {"smashing room", [](TutorialRig& r) { r.Script.EnterRoom(3, 1); }, S::SmashingWaiting,
         {true, true, false, false, true, false, false}},
        {"smashing wait", [](TutorialRig& r) { r.Step(1.4f); }, S::SmashingDialog,
         {true, true, false, false, true, false, false}},
        {"smashing talk", [](TutorialRig& r) { r.Listen(); }, S::SmashingFinish,
         {true, true, true, false, true, true, false}},
        {"blasting room", [](TutorialRig& r) { r.Script.EnterRoom(3, 0); }, S::BlastingWaiting,
         {true, true, true, false, true, false, false}},
        {"blasting wait", [](TutorialRig& r) { r.Step(1.4f); }, S::BlastingDialog,
         {true, true, true, true, true, false, false}},
        {"reload talk", [](TutorialRig& r) { r.Listen(); }, S::BlastingCombat,
         {true, true, true, true, true, true, false}},
        {"first wave", [](TutorialRig& r) { r.Script.FinishWave(0); }, S::BlastingDialogMore,
         {true, true, true, true, true, false, false}},
        {"blasting talk", [](TutorialRig& r) { r.Listen(); }, S::BlastingFinished,
         {true, true, true, true, true, true, false}},
        {"altar room", [](TutorialRig& r) { r.Script.EnterRoom(2, 0); }, S::AltarPickingUp,
         {true, true, true, true, true, true, false}},
        {"upgrade taken", [](TutorialRig& r) { r.Script.FinishCombat(); }, S::AltarFinished,
         {true, true, true, true, true, true, true}},
        {"portal room", [](TutorialRig& r) { r.Script.EnterRoom(1, 0); }, S::PortalCombat,
         {true, true, true, true, true, true, true}},
        {"portal fight", [](TutorialRig& r) { EXPECT_TRUE(r.Script.FinishCombat()); }, S::PortalOpening,
         {true, true, true, true, true, true, true}},
        {"portal opened", [](TutorialRig& r) { EXPECT_FALSE(r.Script.FinishCombat()); }, S::PortalDialog,
         {true, true, true, true, true, true, true}},
        {"portal talk", [](TutorialRig& r) { r.Listen(); }, S::PortalFinished, {true, true, true, true, true, true, true}},
    };
    ASSERT_EQ(t.State(), S::ArrivalWaiting);
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.Event);
        stage.Do(rig);
        // Stops at the first wrong state, because the later stages build on it; a wrong gate is
        // reported and the run goes on.
        ASSERT_EQ(t.State(), stage.Expected);
        ExpectGates(t, stage.Allowed);
    }
    // Counted over the whole lesson, these show that each effect fires once and is not repeated on
    // later updates.
    EXPECT_EQ(rig.Tutorial.MusicStops, 1);
    EXPECT_EQ(rig.Tutorial.FuryFills, 1);
    EXPECT_EQ(rig.Tutorial.MusicStarts, 1);
    EXPECT_EQ(rig.Tutorial.TitleHides, 1);
    EXPECT_TRUE(t.CanDisplayMap());
}

TEST(TutorialScript, ThePlayerMayMoveFromArrivalFrame54) {
    TutorialRig rig;
    rig.Step(0.12f);
    ASSERT_EQ(rig.Script.State(), S::Arrival);
    // Stays -1 if the arrival ends without the player being allowed to move, so the check below
    // fails instead of looping on.
    int firstMovable = -1;
    while (rig.Script.State() == S::Arrival && firstMovable < 0) {
        // The frame is read before the next step, so it is the one for which CanMove() answered.
        if (rig.Script.CanMove()) firstMovable = rig.Script.ArrivalFrameIndex();
        // A frame lasts 0.08 s, nearly five of these steps, so none is jumped over.
        rig.Step(1.0f / 60);
    }
    EXPECT_EQ(firstMovable, 54);
    EXPECT_EQ(rig.Tutorial.MusicStarts, 1);  // with the flash, at frame 53
}

TEST(TutorialScript, AFadingPanelRestartsTheLessonTimer) {
    TutorialRig rig;
    rig.Script.EnterRoom(2, 3);  // the wall-run panel
    // Long enough for the wall-run panel to be fully shown, so that hiding it takes a whole fade.
    rig.Step(1.0f);
    rig.Script.EnterRoom(2, 2);  // hides it: 0.3 s of fade, then the 1.0 s wait again
    // More than the 1.0 s wait but less than 1.3 s: had the timer run on during the fade, the
    // conversation would be open by now.
    rig.Step(1.2f);
    EXPECT_EQ(rig.Script.State(), S::SlashingWaiting);
    // Brings the total to 1.35 s, just past the 0.3 s fade and the 1.0 s wait.
    rig.Step(0.15f);
    EXPECT_EQ(rig.Script.State(), S::SlashingDialog);  // about 1.3 s after the entry
    EXPECT_EQ(rig.Box.Dialog(), DialogConversation::TutorialSlashing);
    EXPECT_EQ(rig.Script.Panel(), P::Slash);
}

TEST(TutorialScript, OnlyALaterLessonsRoomMovesTheScript) {
    TutorialRig rig;
    // Goes straight from the arrival wait to the dashing room, which shows that lessons in between
    // can be skipped.
    rig.Script.EnterRoom(3, 2);
    ASSERT_EQ(rig.Script.State(), S::DashingWaiting);
    // The first three rooms belong to earlier lessons and the fourth is the current one; the last
    // two match no room of the lesson run above.
    for (auto [x, y] : {std::pair{1, 3}, {2, 3}, {2, 2}, {3, 2}, {0, 3}, {9, 9}}) {
        rig.Script.EnterRoom(x, y);
        EXPECT_EQ(rig.Script.State(), S::DashingWaiting) << x << "," << y;
    }
    rig.Script.EnterUpperRoom();  // not in the jumping room
    EXPECT_EQ(rig.Script.State(), S::DashingWaiting);
    rig.Script.FinishWave(0);  // outside the blasting fight
    EXPECT_EQ(rig.Script.State(), S::DashingWaiting);
}

TEST(TutorialScript, OnlyTheFirstWaveOfTheBlastingFightCounts) {
    TutorialRig rig;
    rig.Script.EnterRoom(3, 0);
    rig.Step(1.4f);
    rig.Listen();
    ASSERT_EQ(rig.Script.State(), S::BlastingCombat);
    // The reload panel has a state of its own beside Panel(), so it can fade out while the blast
    // panel comes in.
    EXPECT_EQ(rig.Script.ReloadPanelState(), TutorialPanelState::Showing);
    // Waves count from 0, so this is the second one and must change nothing.
    rig.Script.FinishWave(1);
    EXPECT_EQ(rig.Script.State(), S::BlastingCombat);
    rig.Script.FinishWave(0);
    EXPECT_EQ(rig.Script.State(), S::BlastingDialogMore);
    // No time has passed since FinishWave(0): the new panel, the reload panel's fade and the
    // conversation all start within that call.
    EXPECT_EQ(rig.Script.Panel(), P::Blast);
    EXPECT_EQ(rig.Script.ReloadPanelState(), TutorialPanelState::Disappearing);
    EXPECT_EQ(rig.Box.Dialog(), DialogConversation::TutorialBlasting);
}

TEST(TutorialScript, TheMapOpensAsThePortalConversationsSecondLineShows) {
    TutorialRig rig;
    rig.Script.EnterRoom(1, 0);
    // The first call ends the fight and starts the opening of the portal, the second ends the
    // opening and starts the conversation.
    rig.Script.FinishCombat();
    rig.Script.FinishCombat();
    ASSERT_EQ(rig.Script.State(), S::PortalDialog);
    rig.Step(0.4f);
    EXPECT_FALSE(rig.Script.CanDisplayMap());
    rig.Box.Skip();
    rig.Box.Skip();
    ASSERT_EQ(rig.Box.Line(), 1);
    // The script has not been updated since the presses, so the answer must follow the box's
    // current line at the moment of the call.
    EXPECT_TRUE(rig.Script.CanDisplayMap());
}

TEST(TutorialScript, TheDashJumpPanelComesWithTheFollowUpsSecondLine) {
    TutorialRig rig;
    rig.Script.EnterRoom(3, 2);
    rig.Step(1.4f);
    rig.Listen();
    rig.Script.FinishCombat();
    rig.Step(0.3f + 1.5f + 0.4f);  // the dash panel's fade, the pause, the box opening
    ASSERT_EQ(rig.Script.State(), S::DashingDialogMore);
    // More time on the first line must not bring the panel; only the second line does.
    rig.Step(0.35f);
    EXPECT_NE(rig.Script.Panel(), P::DashJump);
    rig.Box.Skip();
    rig.Box.Skip();
    // Gives the script one update in which to see the new line.
    rig.Step(1.0f / 60);
    EXPECT_EQ(rig.Script.Panel(), P::DashJump);
    // Only 1/60 s of the 0.3 s fade has passed.
    EXPECT_EQ(rig.Script.PanelState(), TutorialPanelState::Appearing);
}

// ---- Panels ------------------------------------------------------------------------------------------------

// The order in which the prompts of a panel light up over `seconds`, one entry per lit period.
std::vector<std::vector<int>> LitSequence(TutorialRig& rig, P panel, float seconds) {
    rig.Script.ShowPanel(panel);
    std::vector<std::vector<int>> lit;
    bool wasLit = false;
    // Steps of 1/120 s sample a lit period of 0.15 s about 18 times, so no blink is missed.
    for (float t = 0; t < seconds; t += 1.0f / 120) {
        rig.Script.Update(1.0f / 120);
        std::vector<int> now;
        // Three covers the fullest panel used here, DashJump.
        for (int i = 0; i < 3; ++i)
            if (rig.Script.IsPromptLit(i)) now.push_back(i);
        // Records only the change from dark to lit, with the prompts lit at that moment. Prompts
        // that light together share an entry; a change without a dark gap between would not show
        // up.
        if (!now.empty() && !wasLit) lit.push_back(now);
        wasLit = !now.empty();
    }
    return lit;
}

TEST(TutorialPanels, PromptsBlinkInTurnThenRest) {
    // The window is 1.0 + 0.45 + 1.0 + 0.05 = 2.5 s. It ends just after the third prompt goes
    // dark, before the row can begin again.
    TutorialRig rig;
    // Rest 1.0 s, then each prompt 0.15 s with 0.5 s between: Jump, Jump, Dash, bottom to top.
    EXPECT_EQ(LitSequence(rig, P::DashJump, 1.0f + 3 * 0.15f + 2 * 0.5f + 0.05f),
              (std::vector<std::vector<int>>{{0}, {1}, {2}}));
    // Both jump-down prompts together, every 1.15 s.
    TutorialRig other;
    // A cycle is 1.0 s of rest and 0.15 s lit, so three take 3.45 s, and the extra 0.05 s falls
    // into the next rest.
    EXPECT_EQ(LitSequence(other, P::JumpDown, 3 * 1.15f + 0.05f),
              (std::vector<std::vector<int>>{{0, 1}, {0, 1}, {0, 1}}));
    TutorialRig wall;
    // The wall-run panel lights no prompt, even over a time in which the jump-down prompts would
    // blink twice.
    EXPECT_TRUE(LitSequence(wall, P::WallRun, 3.0f).empty());
}

TEST(TutorialPanels, AReplacedPanelFadesInAnew) {
    TutorialRig rig;
    rig.Script.ShowPanel(P::Jump);
    rig.Script.Update(0.35f);
    ASSERT_EQ(rig.Script.PanelState(), TutorialPanelState::Showing);
    EXPECT_FLOAT_EQ(rig.Script.PanelFade(), 1);
    rig.Script.ShowPanel(P::Slash);
    EXPECT_EQ(rig.Script.Panel(), P::Slash);
    // Replacing a shown panel skips its fade-out: the new one takes its place at once and starts
    // from nothing.
    EXPECT_FLOAT_EQ(rig.Script.PanelFade(), 0);
    rig.Script.Update(0.15f);
    // 0.15 s of the 0.3 s fade gives one half.
    EXPECT_NEAR(rig.Script.PanelFade(), 0.5f, 1e-5f);
    rig.Script.HidePanel();
    // Slightly more than a whole fade, which is enough for a panel hidden when half visible.
    rig.Script.Update(0.31f);
    EXPECT_EQ(rig.Script.Panel(), P::None);
    EXPECT_EQ(rig.Script.PanelState(), TutorialPanelState::Hidden);
}

}  // namespace
}  // namespace qv::test
