// The skill tree: moving through it, what can be bought, paying with banked and pending points, switching an
// owned skill, the feedback, and the picture it draws (through the recording back end).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "HudFixture.h"
#include "support/PaintedBackdrop.h"
#include "support/TextBackdrop.h"
#include "tuning/GameSettings.h"

namespace qv::test {
namespace {

using A = SkillTreeAtlas;
// The rig below has a method of the same name, which hides this constant inside the class; that is
// why its members write qv::test::Step when they mean the frame time.
constexpr float Step = 1.0f / 60;

// Stands in for the hub and counts the calls made to it, so that a test can tell a purchase, which
// rings once, from the switching of an owned skill, which rings not at all.
struct SkillTreeTestWorld final : FakeUIWorld {
    int Bells = 0;
    void InitHubBells() override { ++Bells; }
};

// Adds to the HUD rig a hub that counts its bells and helpers that drive the open tree one frame
// at a time. Slots are the tree's own numbering: -1 is the trunk, and the nodes run from 0 to
// SlotCount - 1.
class SkillTreeRig : public HudRig {
public:
    SkillTreeTestWorld Hub;

    // Replaces the base rig's UIManager with one linked to this Hub and to the Sounds list. The
    // links hold lambdas over this and pointers to members, so the rig must stay where it was
    // built. The closing reset arms the 0.5 s cool-down, which is why tests wait 0.5 s before
    // their first purchase.
    SkillTreeRig() {
        UILinks links;
        links.Font = [this] { return &Font; };
        links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        links.Device = [this] { return static_cast<const IInputHandler*>(Device.get()); };
        links.Atlas = &Atlas();
        links.Input = &Input;
        links.Preferences = &Preferences;
        links.State = State.State.get();
        links.Shaker = &Shaker;
        links.Combo = Combo.get();
        links.World = &Hub;
        links.Random = &Random;
        links.Play = [this](SoundEvent evt) { Sounds.push_back(evt); };
        Hud = std::make_unique<UIManager>(links);
        Tree().ResetSkillUI();
    }
    UIManager& Tree() { return *Hud; }

    // One step of the open tree as the world runs it, the HUD's cash-in included.
    bool Step(bool up = false, bool down = false, bool left = false, bool right = false, bool select = false,
              bool fromMouse = false) {
        // The HUD goes first, so points can be banked in the same step in which the tree reads its
        // input. The result is that of the tree's update: true asks for the tree to be closed.
        Hud->UpdateIngameUI(qv::test::Step);
        return Hud->UpdateSkillUI(qv::test::Step, up, down, left, right, select, fromMouse);
    }
    // The division is cut to a whole number, so the added step makes the wait last at least the
    // time asked for; 0.5 s comes to 30 or 31 steps, depending on rounding. The steps carry no
    // input, so a wait also releases whatever was held.
    void Wait(float seconds) {
        for (int i = 0; i < int(seconds / qv::test::Step) + 1; ++i) Step();
    }
    // A press of select in one step, released in the next.
    void Click() {
        // The second step is the release. Without it a following Click would look like the same
        // press still held, and the tree acts on new presses.
        Step(false, false, false, false, true);
        Step();
    }
    // Hands the skills over directly, past the tree's checks and prices, so a test can own a node
    // without the ones before it. A slot is looked up in SkillOrder, because slot numbers and
    // skill bits are different numberings.
    void Own(std::initializer_list<int> slots) {
        for (int slot : slots) S().GiveSkill(GameSettings::Instance().SkillOrder()[size_t(slot)]);
    }
    // Both amounts count towards a price: 3 banked and 1 pending pay for a node that costs 4.
    void Points(int banked, int pending) {
        S().SetPlayerSkillPoints(banked);
        S().SetPlayerPendingSkillPoints(pending);
    }
    // Reads the owned skills, not the enabled ones, so a skill that is switched off still counts
    // here.
    bool Owns(int slot) { return Any(S().Skills() & GameSettings::Instance().SkillOrder()[size_t(slot)]); }
    // Raises the unlocked branches to seven, which opens slot 26. A failed ASSERT leaves just this
    // helper, and the calling test runs on.
    void OpenSeventhBranch() {
        State.GoToTileset(6);
        S().BeatBoss(0);
        ASSERT_EQ(S().UnlockedSkillBranches(), 7);
    }
    // Returns the sprites alone; the letters of the same drawing are read afterwards through Chars
    // or CharText. Drawing also settles whether the back prompt is highlighted, so a test draws
    // before it asks for that.
    std::vector<SpriteRecord> DrawTree() {
        return Record([&](SpriteBatch& sb) { Hud->DrawSkillUI(sb); });
    }
};

// ---- Moving ------------------------------------------------------------------------------------------------

enum Dir { Up, Down, Left, Right };
// Lies outside the range of selections, which starts at -1, so in the table below it can't be
// mistaken for a move to the trunk.
constexpr int S = -2;  // stays

// The tree as the player sees it: from each selection (the trunk first), where a new press of each direction lands.
constexpr std::array<std::array<int, 4>, 30> Expected{{
    {0, S, 0, 4},
    {8, -1, 1, 4}, {9, -1, 2, 0}, {10, -1, 3, 1}, {11, -1, S, 2},
    {13, -1, 8, 5}, {14, -1, 4, 6}, {15, -1, 5, 7}, {16, -1, 6, S},
    {18, 0, 9, 13}, {19, 1, 10, 8}, {20, 2, 11, 9}, {21, 3, 12, 10}, {21, 3, S, 11},
    {22, 4, 18, 14}, {23, 5, 13, 15}, {24, 6, 14, 16}, {25, 7, 15, 17}, {25, 7, 16, S},
    {28, 8, 19, 22}, {28, 9, 20, 18}, {28, 10, 21, 19}, {28, 11, S, 20},
    {27, 13, 18, 23}, {27, 14, 22, 24}, {27, 15, 23, 25}, {27, 16, 24, S},
    {S, 22, 28, 27}, {S, 22, 26, S}, {S, 18, S, 26},
}};

// Covers all 30 selections times 4 directions. The table's columns follow the order of Dir, and
// its rows are shifted by one because the trunk is -1: slot 0 reads row 1, whose Right entry is 4,
// and slot 3 reads row 4, whose Left entry is S, so 3 is expected again.
TEST(SkillTree, EveryNewPressMovesToItsNeighbourAndEveryCellStaysInTheTree) {
    SkillTreeRig rig;
    for (int from = -1; from < A::SlotCount; ++from)
        for (int d = 0; d < 4; ++d) {
            rig.Tree().SetSelectedSkill(from);
            // An empty step ends the press of the previous pass, so that the direction below
            // starts from nothing held.
            rig.Step();
            rig.Step(d == Up, d == Down, d == Left, d == Right);
            const int expected = Expected[size_t(from + 1)][size_t(d)];
            EXPECT_EQ(rig.Tree().SelectedSkill(), expected == S ? from : expected) << "from " << from << " dir " << d;
        }
}

TEST(SkillTree, AHeldDirectionMovesOnceAndADiagonalMakesBothMoves) {
    SkillTreeRig rig;
    rig.Tree().SetSelectedSkill(0);
    // Five held steps would run 0, 1, 2, 3 if holding repeated the move; the expected 1 shows that
    // just the first step counts.
    for (int i = 0; i < 5; ++i) rig.Step(false, false, true);
    EXPECT_EQ(rig.Tree().SelectedSkill(), 1);
    rig.Step();
    // By the table, 1 goes up to 9 and 9 goes left to 10. Up alone would end on 9 and left alone
    // on 2, so 10 proves that both moves were made within one step.
    rig.Step(true, false, true);  // up to 9, then left from there
    EXPECT_EQ(rig.Tree().SelectedSkill(), 10);
}

TEST(SkillTree, TheScrollSoundPlaysOnlyWhenTheSelectionChangesAndTheCursorRestartsEitherWay) {
    SkillTreeRig rig;
    rig.Tree().SetSelectedSkill(3);
    rig.Wait(0.5f);
    EXPECT_EQ(rig.Tree().SelectedSkillFrame(), 6);
    // Drops the sound of selecting slot 3 above, so that the counts below start from zero.
    rig.Sounds.clear();
    rig.Step(false, false, true);  // left of 3 stays: no call, no restart
    EXPECT_EQ(rig.Count(SoundEvent::SkillTreeScroll), 0);
    EXPECT_EQ(rig.Tree().SelectedSkillFrame(), 6);
    // Selecting the same slot again by a direct call is silent too, but it does restart the
    // cursor, from resting frame 6 back to 3. The blocked key move above left the frame at 6,
    // which tells the two cases apart.
    rig.Tree().SetSelectedSkill(3);
    EXPECT_EQ(rig.Count(SoundEvent::SkillTreeScroll), 0);
    EXPECT_EQ(rig.Tree().SelectedSkillFrame(), 3);
    rig.Step(false, true);
    EXPECT_EQ(rig.Count(SoundEvent::SkillTreeScroll), 1);
    EXPECT_EQ(rig.Tree().SelectedSkill(), -1);
}

TEST(SkillTree, AMovingPointerSelectsButARestingOneNeverTakesTheSelectionBack) {
    SkillTreeRig rig;
    rig.Tree().SetSelectedSkill(0);
    rig.Step(false, false, true);  // 0 -> 1, and the stick stays held
    rig.PointAt(A::_skillPositions[10].X + 5, A::_skillPositions[10].Y + 5);
    // Left has been held since the step before, so it is no new press, and the move to 10 can come
    // from the pointer alone.
    rig.Step(false, false, true);
    EXPECT_EQ(rig.Tree().SelectedSkill(), 10);
    rig.Step();
    // Left of 10 is 11. The empty step after it gives the resting pointer a chance to pull the
    // selection back to 10, which must not happen.
    rig.Step(false, false, true);  // a key move; the mouse rests on 10
    rig.Step();
    EXPECT_EQ(rig.Tree().SelectedSkill(), 11);
    rig.PointAt(240, 180);  // onto the trunk
    rig.Step();
    EXPECT_EQ(rig.Tree().SelectedSkill(), -1);
    rig.PointAt(A::_skillPositions[26].X - 1, A::_skillPositions[26].Y - 1);  // the box's first pixel
    rig.Step();
    EXPECT_EQ(rig.Tree().SelectedSkill(), 26);
}

// An opening only arms the cool-down: the inputs stored at the last step stay, so a direction still held
// from the last opening moves nothing, while one pressed since does.
TEST(SkillTree, OpeningArmsTheCooldownAndKeepsTheLastInputs) {
    SkillTreeRig rig;
    rig.Points(5, 0);
    rig.Tree().SetSelectedSkill(0);
    rig.Tree().ResetSkillUI();
    EXPECT_FLOAT_EQ(rig.Tree().SkillUnlockCooldown(), 0.5f);
    // Forty steps last about 0.67 s, longer than the 0.5 s cool-down. The node still isn't bought,
    // because the press began inside the cool-down and holding it on doesn't make a new one when
    // the time is up.
    for (int i = 0; i < 40; ++i) rig.Step(false, false, false, false, true);  // held from the first step on
    EXPECT_FALSE(rig.Owns(0)) << "the first press fell within the cool-down";
    rig.Step();
    rig.Tree().ResetSkillUI();
    rig.Click();
    EXPECT_FALSE(rig.Owns(0)) << "within the cool-down of the opening";
    rig.Wait(0.5f);
    rig.Click();
    EXPECT_TRUE(rig.Owns(0));
    EXPECT_EQ(rig.Tree().SelectedSkill(), 0) << "the selection lives on between openings";

    // Right of 0 is 4, and right of 4 is 5. After the reset the held key leaves the selection on
    // 4; once it has been released for a step, the same key moves on to 5. If the reset cleared
    // the stored inputs, the first check would already find 5.
    rig.Step(false, false, false, true);  // right held as the tree closes
    const int held = rig.Tree().SelectedSkill();
    rig.Tree().ResetSkillUI();
    rig.Step(false, false, false, true);
    EXPECT_EQ(rig.Tree().SelectedSkill(), held) << "still held since the last opening";
    rig.Step();
    rig.Tree().ResetSkillUI();
    rig.Step(false, false, false, true);
    EXPECT_NE(rig.Tree().SelectedSkill(), held) << "a new press moves";
}

// ---- Buying and switching ----------------------------------------------------------------------------------

TEST(SkillTree, ANewSaveOffersTheSixRootsAndTheCrownOpensWithTheFifthWorldsBoss) {
    // The six slots expected are the first of each branch but the crown; every other node needs
    // something more than a new save has. The trunk, -1, can be selected but is never for sale.
    SkillTreeRig rig;
    std::set<int> available;
    for (int slot = 0; slot < A::SlotCount; ++slot)
        if (rig.Tree().IsSkillAvailable(slot)) available.insert(slot);
    EXPECT_EQ(available, (std::set<int>{0, 4, 8, 13, 18, 22}));
    EXPECT_FALSE(rig.Tree().IsSkillAvailable(-1));

    rig.OpenSeventhBranch();
    EXPECT_TRUE(rig.Tree().IsSkillAvailable(26));
    EXPECT_FALSE(rig.Tree().IsSkillAvailable(27));
    EXPECT_FALSE(rig.Tree().IsSkillAvailable(28));
    // Slot 27 is still not owned when 28 is asked about, so 28 must depend on 26 and not on the
    // slot numbered just before it.
    rig.Own({26});
    EXPECT_TRUE(rig.Tree().IsSkillAvailable(27));
    EXPECT_TRUE(rig.Tree().IsSkillAvailable(28)) << "the crown forks from its root to both sides";
}

TEST(SkillTree, APurchasePaysFromPendingPointsThatMayGoNegativeUntilTheHudBanksThem) {
    // PendingAfter is read in the step of the purchase, BankedAfter once the HUD has settled. In
    // the second case 3 banked and 1 pending just cover the price of 4: pending goes from 1 to -3,
    // and banking that debt takes the 3 banked points to 0.
    struct Case { int Banked, Pending, Slot; std::initializer_list<int> Owned; int PendingAfter, BankedAfter; };
    // Slot 7 costs 3, slot 11 costs 4.
    for (const Case& c : {Case{3, 0, 7, {4, 5, 6}, -3, 0}, Case{3, 1, 11, {8, 9, 10}, -3, 0}}) {
        SkillTreeRig rig;
        rig.Own(c.Owned);
        rig.Points(c.Banked, c.Pending);
        rig.Tree().SetSelectedSkill(c.Slot);
        rig.Wait(0.5f);
        // A single step without the release, because the acquisition frame and the cool-down below
        // are checked at their starting values of 0 and 0.5 s, before another update moves them.
        rig.Step(false, false, false, false, true);
        EXPECT_TRUE(rig.Owns(c.Slot)) << c.Slot;
        EXPECT_EQ(rig.S().PlayerPendingSkillPoints(), c.PendingAfter);
        EXPECT_EQ(rig.Tree().AcquiredSkill(), c.Slot);
        EXPECT_EQ(rig.Tree().SkillAcquisitionFrame(), 0);
        EXPECT_EQ(rig.Hub.Bells, 1);
        EXPECT_EQ(rig.Count(SoundEvent::SkillTreeSelect), 1);
        EXPECT_FLOAT_EQ(rig.Tree().SkillUnlockCooldown(), 0.5f);
        // Long enough for the HUD to finish the cash-in, after which nothing is pending and the
        // debt has come off the banked points.
        rig.Wait(1.5f);
        EXPECT_EQ(rig.S().PlayerPendingSkillPoints(), 0);
        EXPECT_EQ(rig.S().PlayerSkillPoints(), c.BankedAfter);
    }
}

TEST(SkillTree, TheCrownCostsItsOwnPrices) {
    SkillTreeRig rig;
    rig.OpenSeventhBranch();
    // One point short of the 35 needed, so the refusal and the success below pin the exact price
    // from both sides. The second click needs no wait between them, since a refusal arms no
    // cool-down.
    rig.Points(34, 0);
    rig.Tree().SetSelectedSkill(26);
    rig.Wait(0.5f);
    rig.Click();
    EXPECT_FALSE(rig.Owns(26)) << "35 points for the crown's root";
    rig.Points(35, 0);
    rig.Click();
    EXPECT_TRUE(rig.Owns(26));
    // Serves two ends: the HUD banks the debt of 35, and the cool-down runs out, so slot 28 can be
    // bought below without another wait.
    rig.Wait(1.5f);
    EXPECT_EQ(rig.S().PlayerSkillPoints(), 0);
    rig.Points(30, 0);
    rig.Tree().SetSelectedSkill(28);
    rig.Click();
    EXPECT_TRUE(rig.Owns(28));
}

TEST(SkillTree, ARefusedPurchaseHasNoCooldownSoTheNextPressIsRefusedAgain) {
    SkillTreeRig rig;
    rig.Points(2, 0);
    rig.Tree().SetSelectedSkill(13);  // costs 3
    rig.Wait(0.5f);
    rig.Click();
    EXPECT_FALSE(rig.Owns(13));
    EXPECT_EQ(rig.Tree().SkillCantFrame(), 0);
    // The same field names the node for a refusal as for a purchase; the frame counter that
    // starts, SkillCantFrame here, tells which of the two it was.
    EXPECT_EQ(rig.Tree().AcquiredSkill(), 13);
    EXPECT_EQ(rig.Count(SoundEvent::SkillTreeDenied), 1);
    // The shaker has to advance one step before the shake that was asked for shows as an offset.
    rig.Shaker.Update(Step);
    EXPECT_NE(rig.Shaker[int(ScreenShakeType::SkillPoints)], Vector2(0, 0)) << "the counter shakes";
    EXPECT_LE(rig.Tree().SkillUnlockCooldown(), 0);
    rig.Click();
    EXPECT_EQ(rig.Count(SoundEvent::SkillTreeDenied), 2);
    EXPECT_EQ(rig.S().PlayerSkillPoints(), 2) << "nothing is paid";
}

// The first purchase leaves 9 of the 10 pending points, and the combo of 2 makes them 18. The
// second purchase falls into that running cash-in and takes 1, so 17 are banked. Multiplying again
// after it would give 34, and multiplying once after both purchases would give 16.
TEST(SkillTree, TwoQuickPurchasesDoNotMultiplyThePendingPointsTwice) {
    SkillTreeRig rig;
    rig.S().SetPlayerHighCombo(2);
    rig.Points(0, 10);
    rig.Tree().SetSelectedSkill(0);  // costs 1
    rig.Wait(0.5f);
    rig.Click();
    ASSERT_TRUE(rig.Owns(0));
    rig.Wait(0.5f);  // past the tree's cool-down, before the HUD banks the first purchase
    // Makes sure that the first cash-in is still under way; if it had ended, the second purchase
    // would no longer test the overlap.
    ASSERT_NE(rig.Tree().MoneyState(), 0);
    rig.Tree().SetSelectedSkill(4);  // costs 1
    rig.Click();
    ASSERT_TRUE(rig.Owns(4));
    rig.Wait(2.0f);
    EXPECT_EQ(rig.S().PlayerPendingSkillPoints(), 0);
    EXPECT_EQ(rig.S().PlayerSkillPoints(), 9 * 2 - 1);
}

// The 5 points are there to show that neither switch costs or refunds any. Off and on have
// different sounds, and the second click, inside the cool-down, must change nothing.
TEST(SkillTree, AnOwnedSkillSwitchesOffAndBackOnWithoutPaying) {
    SkillTreeRig rig;
    rig.Own({0});
    rig.Points(5, 0);
    rig.Tree().SetSelectedSkill(0);
    rig.Wait(0.5f);
    rig.Click();
    EXPECT_FALSE(Any(rig.S().EnabledSkills() & SkillType::Thornhide));
    EXPECT_EQ(rig.Count(SoundEvent::SkillTreeDeSelect), 1);
    EXPECT_GE(rig.Tree().SkillCantFrame(), 0);
    rig.Click();  // within the cool-down: ignored
    EXPECT_FALSE(Any(rig.S().EnabledSkills() & SkillType::Thornhide));
    rig.Wait(0.5f);
    rig.Click();
    EXPECT_TRUE(Any(rig.S().EnabledSkills() & SkillType::Thornhide));
    EXPECT_EQ(rig.Count(SoundEvent::SkillTreeSelect), 1);
    EXPECT_EQ(rig.S().PlayerSkillPoints(), 5);
    EXPECT_EQ(rig.Hub.Bells, 0) << "switching buys nothing new";
}

TEST(SkillTree, BoughtAndSwitchedOffSkillsComeBackFromTheSave) {
    SkillTreeRig rig;
    // Points the save at the rig's own folder before anything is written.
    rig.State.SaveFolder = rig.Folder.Path;
    rig.Points(3, 0);
    rig.Tree().SetSelectedSkill(0);
    rig.Wait(0.5f);
    rig.Click();
    rig.Tree().SetSelectedSkill(4);
    rig.Wait(0.5f);
    rig.Click();
    rig.Wait(0.5f);
    rig.Click();  // switched off again
    // Gives the HUD time to bank the debt of the purchases, so that the save holds the final
    // amount: 3 points less two prices of 1 leave 1. Switching slot 4 off again gives nothing
    // back.
    rig.Wait(1.0f);
    rig.S().SaveStates(false, false);
    rig.S().WipeSave();
    // Proves that the state in memory is empty, so the skills found after LoadStates must come
    // from the save.
    ASSERT_EQ(rig.S().Skills(), SkillType::None);
    rig.S().LoadStates();
    EXPECT_EQ(rig.S().Skills(), SkillType::Thornhide | SkillType::LightningTravel);
    EXPECT_EQ(rig.S().EnabledSkills(), SkillType::Thornhide);
    EXPECT_EQ(rig.S().PlayerSkillPoints(), 1);
}

TEST(SkillTree, SelectOnTheTrunkOrALockedNodeDoesNothing) {
    SkillTreeRig rig;
    // Plenty of points, so that a missing purchase can't be put down to the price. The three slots
    // stand for the trunk, a node whose predecessor isn't owned and the root of a locked branch.
    rig.Points(99, 0);
    for (int slot : {-1, 1, 26}) {
        rig.Sounds.clear();
        rig.Tree().SetSelectedSkill(slot);
        rig.Wait(0.5f);
        // Clears what the selection and the wait may have played. The click must then be wholly
        // silent, unlike a purchase refused for lack of points, which plays the denied sound.
        rig.Sounds.clear();
        rig.Click();
        EXPECT_TRUE(rig.Sounds.empty()) << slot;
    }
    EXPECT_EQ(rig.S().Skills(), SkillType::None);
}

// With nothing owned the root itself isn't counted: branch 0 holds slots 0 to 3 and gives 3. With
// 4 and 5 owned, branch 1 has 6 and 7 left and gives 2. A fully owned branch gives 0, and so does
// a number outside the seven branches.
TEST(SkillTree, BranchSizesCountTheUnownedFarEnd) {
    SkillTreeRig rig;
    EXPECT_EQ(rig.Tree().GetSkillBranchSize(0), 3);
    EXPECT_EQ(rig.Tree().GetSkillBranchSize(2), 4);
    rig.Own({4, 5});
    EXPECT_EQ(rig.Tree().GetSkillBranchSize(1), 2);
    rig.Own({13, 14, 15, 16, 17});
    EXPECT_EQ(rig.Tree().GetSkillBranchSize(3), 0);
    // Slot 28 is still unowned, yet the crown's size is 0.
    rig.Own({26, 27});
    EXPECT_EQ(rig.Tree().GetSkillBranchSize(6), 0);
    EXPECT_EQ(rig.Tree().GetSkillBranchSize(7), 0);
    EXPECT_EQ(rig.Tree().GetSkillBranchSize(-1), 0);
    // The first slot of each branch. The expected branch is one less than the position of the
    // first entry above the slot: for slot 12 that entry is 13 at position 3, which gives branch
    // 2.
    const std::array<int, 7> firsts{0, 4, 8, 13, 18, 22, 26};
    for (int slot = 0; slot < A::SlotCount; ++slot)
        EXPECT_EQ(UIManager::GetSkillBranch(slot), int(std::upper_bound(firsts.begin(), firsts.end(), slot) - firsts.begin()) - 1);
}

// Demonstrations are numbered by skill bit, not by slot, so slot 5 is followed through number 2.
// After 0.4 s its clip hasn't started; after 0.8 s its time stands at 0.75 and the clip is
// running; with another node selected it is back to 0 within 0.3 s.
TEST(SkillTree, OnlyTheSelectedSkillsDemonstrationShowsAfterItsWait) {
    SkillTreeRig rig;
    rig.Tree().SetSelectedSkill(5);  // Combo, bit 2
    rig.Wait(0.4f);
    EXPECT_EQ(rig.Tree().SkillTutorialFrame(2), 0) << "still waiting";
    rig.Wait(0.4f);
    EXPECT_FLOAT_EQ(rig.Tree().SkillTutorialTime(2), 0.75f);
    EXPECT_GT(rig.Tree().SkillTutorialFrame(2), 0);
    rig.Tree().SetSelectedSkill(4);
    rig.Wait(0.3f);
    EXPECT_EQ(rig.Tree().SkillTutorialTime(2), 0) << "faded out";
    EXPECT_EQ(rig.Tree().SkillTutorialFrame(2), 0) << "none shows: the clips rest at their first frame";
}

// ---- Closing with the mouse ---------------------------------------------------------------------------------

TEST(SkillTree, AClickOnTheBackPromptClosesButTheSelectButtonActsOnTheNode) {
    SkillTreeRig rig;
    rig.UseKeyboard();
    rig.Points(5, 0);
    rig.Tree().SetSelectedSkill(0);
    rig.Wait(0.5f);
    rig.PointAt(20, 36);
    rig.Step();
    // The highlight is worked out while drawing, so the tree has to be drawn with the pointer in
    // place before the check, and again after the change to a pad.
    rig.DrawTree();
    ASSERT_TRUE(rig.Tree().IsHubUIBackHighlighted());
    EXPECT_FALSE(rig.Step(false, false, false, false, true, false));
    EXPECT_TRUE(rig.Owns(0)) << "the keyboard's select bought the node";
    rig.Step();
    // Just two steps after the purchase, so the cool-down is still running: it holds back buying
    // and switching, but not closing with the mouse.
    EXPECT_TRUE(rig.Step(false, false, false, false, true, true));

    rig.UsePad(ButtonPromptsType::Xbox);
    rig.DrawTree();
    EXPECT_FALSE(rig.Tree().IsHubUIBackHighlighted()) << "no pointer with a pad";
}

// ---- Drawing ---------------------------------------------------------------------------------------------------

constexpr int CanvasMiddle = 240;

// Counts the sprites cut from the given source whose top left corner lies at the point. The drawn
// size isn't compared, and sprites without a destination rectangle are passed over.
int Find(const std::vector<SpriteRecord>& sprites, Rectangle source, Point at) {
    int n = 0;
    for (const SpriteRecord& s : sprites)
        if (s.Source == source && s.Destination && s.Destination->X == at.X && s.Destination->Y == at.Y) ++n;
    return n;
}
// Counts by source alone, wherever the sprite lies and whether or not it has a destination.
int FindSource(const std::vector<SpriteRecord>& sprites, Rectangle source) {
    return int(std::count_if(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == source; }));
}
Rectangle Digit(const SkillTreeRig& rig, int style, int d) { return rig.Atlas().MoneyFontSkillTree()[size_t(style)][size_t(d)]; }

// The skill-point counter's text: its digits in any look and its pending amount (plain or kicked left).
bool IsCounterText(const SkillTreeRig& rig, const SpriteRecord& s) {
    // The sheet is checked first, because a source rectangle says nothing about which texture it
    // is cut from.
    if (s.TextureName != "common_3") return false;
    for (const FrameList& row : rig.Atlas().MoneyFontSkillTree())
        if (std::find(row.begin(), row.end(), s.Source) != row.end()) return true;
    for (int row = 0; row < A::SkillBonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k)
            if (s.Source == A::SkillBonusMoneyGlyph(row, k)) return true;
    return false;
}

// Its pictures: the symbol and the cash-in sparkles.
bool IsCounterPicture(const SpriteRecord& s) {
    if (s.TextureName != "common_3") return false;
    for (int k = 0; k < A::CashInSparkleFrames; ++k)
        if (s.Source == A::SkillCashInSparkle(1, k)) return true;
    return s.Source == A::_skillMoneyIcon;
}

// True if at least one texel of the sprite is fully opaque, so a source rectangle that falls on an
// empty part of its sheet is caught.
bool ShowsInk(const SpriteRecord& s) {
    bool ink = false;
    PaintedCanvas::Texels(s, [&](int, int, Color t) { ink = ink || t.A == 255; });
    return ink;
}

// The counter through a whole cash-in (the pending amount plain, kicked left while the combo multiplies it, then
// banked under sparkles) reads on the tree's veil over the darkest and the brightest hub, and its symbol and
// sparkles show.
TEST(SkillTreeDraw, TheSkillPointCounterReadsThroughACashIn) {
    const struct {
        const char* Name;
        int Banked, Pending;
    } cases[] = {{"points coming in", 42, 17}, {"a price owed", 3, -5}, {"five digits", 12345, 678}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SkillTreeRig rig;
        rig.Points(c.Banked, c.Pending);
        rig.Tree().ApplyPendingCombo(false);
        // Pairs of glyph row and sign. Digits are folded to 0 and the two signs keep their
        // numbers, 10 for plus and 11 for minus, so the checks at the end can ask whether a row
        // was seen with the right sign.
        std::set<std::pair<int, int>> pendingRows;
        int sparkles = 0;
        std::set<int> lastLooks;
        // 150 frames make 2.5 s, enough for the cash-in to end. Each pass draws before it steps,
        // so the first picture is the state before any update.
        for (int frame = 0; frame < 150; ++frame) {
            const auto sprites = rig.DrawTree();
            for (const SpriteRecord& s : sprites)
                for (int row = 0; row < A::SkillBonusMoneyRows; ++row)
                    for (int k = 0; k < 12; ++k)
                        if (s.Source == A::SkillBonusMoneyGlyph(row, k)) pendingRows.insert({row, k >= 10 ? k : 0});
            for (const SpriteRecord& s : sprites) {
                if (!IsCounterPicture(s)) continue;
                if (s.Source != A::_skillMoneyIcon) ++sparkles;
                EXPECT_TRUE(ShowsInk(s)) << "frame " << frame << ": nothing painted at (" << s.Source.X << ", " << s.Source.Y << ")";
            }
            // Measured whenever the counter's text changes look (a row of glyphs joins or leaves it).
            std::set<int> looks;
            // The top edge of the source tells one row of glyphs from another, so this set changes
            // when a look joins or leaves the counter. The costly reading test then runs at those
            // changes and not in all 150 frames.
            for (const SpriteRecord& s : sprites)
                if (IsCounterText(rig, s)) looks.insert(s.Source.Y);
            if (looks != lastLooks)
                for (Color hub : {Color::Black(), Color::White()}) {
                    const auto isText = [&](const SpriteRecord& s) { return IsCounterText(rig, s); };
                    ASSERT_EQ(UnreadableArtText(sprites, PaintedCanvas(hub), isText), std::vector<std::string>{})
                        << "frame " << frame << " over " << Describe(hub);
                }
            lastLooks = looks;
            rig.Step();
        }
        const int sign = c.Pending > 0 ? 10 : 11;
        EXPECT_TRUE(pendingRows.contains({1, sign})) << "the pending amount, signed";
        EXPECT_TRUE(pendingRows.contains({2, sign})) << "kicked left while multiplied";
        EXPECT_GT(sparkles, 0) << "the cash-in sparkles";
        EXPECT_EQ(rig.S().PlayerPendingSkillPoints(), 0) << "banked";
    }
}

TEST(SkillTreeDraw, NodesShowPadlocksPricesAndOwnedRims) {
    SkillTreeRig rig;
    // Slots 13 and 14 stay unowned on purpose: 13 still shows its price as a root, while 17 is
    // opened by 16 alone.
    rig.Own({15, 16});
    rig.S().SwitchSkill(SkillType::LivingDangerously);  // owned, switched off
    rig.Tree().SetSelectedSkill(-1);
    const auto sprites = rig.DrawTree();
    const Point p1 = A::_skillPositions[1], p13 = A::_skillPositions[13], p16 = A::_skillPositions[16],
                p17 = A::_skillPositions[17];
    // Slot 1 waits for slot 0: padlock, no price.
    EXPECT_EQ(Find(sprites, A::SkillIcon(A::PadlockBit, 0), p1), 1);
    // All ten digits are looked for, so no price at all can hide at that place.
    for (int d = 0; d < 10; ++d) EXPECT_EQ(Find(sprites, Digit(rig, 2, d), {p1.X + 12, p1.Y + 24}), 0);
    // Slot 13 (3 points): one digit at x + 12.
    EXPECT_EQ(Find(sprites, Digit(rig, 2, 3), {p13.X + 12, p13.Y + 24}), 1);
    // Slot 17 (12 points) opens with 16 owned: two digits at x + 8 and x + 15.
    EXPECT_EQ(Find(sprites, Digit(rig, 2, 1), {p17.X + 8, p17.Y + 24}), 1);
    EXPECT_EQ(Find(sprites, Digit(rig, 2, 2), {p17.X + 15, p17.Y + 24}), 1);
    // Slot 16, owned and off: the owned rim, the plain icon, no price.
    EXPECT_EQ(Find(sprites, A::_skillFrameRectangles[2], p16), 1);
    EXPECT_EQ(Find(sprites, A::SkillIcon(8, 0), p16), 1);
    EXPECT_EQ(Find(sprites, A::SkillIcon(8, 1), p16), 0);
    rig.S().SwitchSkill(SkillType::LivingDangerously);
    EXPECT_EQ(Find(rig.DrawTree(), A::SkillIcon(8, 1), p16), 1);
    // The basic frame is drawn once for each slot whatever its state; the owned rim found above
    // comes in addition to it.
    EXPECT_EQ(FindSource(sprites, A::_skillFrameRectangles[0]), A::SlotCount);
}

// While the cursor closes on a node its price digits are masked, one 6 by 8 mask a digit, a pixel right of it.
TEST(SkillTreeDraw, TheClosingCursorMasksEachPriceDigit) {
    SkillTreeRig rig;
    rig.Tree().SetSelectedSkill(13);  // 3 points: one digit at x + 12
    std::vector<SpriteRecord> sprites;
    // Steps until the cursor reaches frame 4, the one in which the masks are looked for, and draws
    // just then. If that frame never came within 60 steps, the list would stay empty and the
    // ASSERT below would fail.
    for (int i = 0; i < 60 && FindSource(sprites, A::_skillNumberMask) == 0; ++i) {
        rig.Step();
        if (rig.Tree().SelectedSkillFrame() == 4) sprites = rig.DrawTree();
    }
    const Point p13 = A::_skillPositions[13];
    ASSERT_EQ(Find(sprites, A::_skillNumberMask, {p13.X + 13, p13.Y + 24}), 1);
    for (const SpriteRecord& s : sprites)
        if (s.Source == A::_skillNumberMask) { EXPECT_EQ(*s.Destination, Rectangle(p13.X + 13, p13.Y + 24, 6, 8)); }
}

TEST(SkillTreeDraw, LitLinesRunFromTheTrunkToTheLastOwnedNodeAndTheCrownStemFollowsTheSeventhBranch) {
    SkillTreeRig rig;
    // Compares just the corner of the source, because the width of a lit line depends on how far
    // the branch is owned. The destination is handed back so that the caller can check that width.
    auto lit = [&](const std::vector<SpriteRecord>& sprites, int piece, Point at) -> std::optional<Rectangle> {
        for (const SpriteRecord& s : sprites)
            if (s.Source.X == A::_skillTreeRectangles[size_t(piece)].X &&
                s.Source.Y == A::_skillTreeRectangles[size_t(piece)].Y && s.Destination &&
                s.Destination->Location() == at)
                return *s.Destination;
        return std::nullopt;
    };
    auto sprites = rig.DrawTree();
    // Nothing beyond the roots: each lit line still reaches the root node.
    ASSERT_TRUE(lit(sprites, 3, {238, 139}));
    // The full line is 146 wide and loses 32 for each of the 3 nodes counted by the branch size,
    // which leaves 50.
    EXPECT_EQ(lit(sprites, 3, {238, 139})->Width, 146 - 32 * 3);
    // Unshortened, the mirrored line would run from 96 to 242. Shortened by 96 it has to start at
    // 192, so that its 50 pixels still end at 242 by the trunk.
    ASSERT_TRUE(lit(sprites, 3, {96 + 96, 154})) << "a mirrored line keeps its trunk end in place";
    EXPECT_EQ(FindSource(sprites, A::_skillTreeRectangles[6]), 1);
    EXPECT_EQ(FindSource(sprites, A::_skillTreeRectangles[7]), 0);
    rig.Own({8, 9, 10, 11, 12});
    sprites = rig.DrawTree();
    ASSERT_TRUE(lit(sprites, 5, {80, 124}));
    // The whole branch is owned, so nothing is taken off: 80 + 162 ends at 242, the same trunk end
    // as the mirrored line above.
    EXPECT_EQ(lit(sprites, 5, {80, 124})->Width, 162);
    rig.OpenSeventhBranch();
    sprites = rig.DrawTree();
    EXPECT_EQ(FindSource(sprites, A::_skillTreeRectangles[7]), 1);
    EXPECT_EQ(FindSource(sprites, A::_skillTreeRectangles[6]), 0);
}

TEST(SkillTreeDraw, ALockedBranchHidesItsSkillBehindItsWorldAndAClosedOneShowsItsName) {
    SkillTreeRig rig;
    rig.Tree().SetSelectedSkill(27);  // the crown, locked in a new save
    rig.Wait(0.3f);
    rig.DrawTree();
    // Looks at the letters queued by the latest drawing, so it has to be called after DrawTree.
    auto orange = [] {
        const auto chars = SkillTreeRig::Chars();
        return std::any_of(chars.begin(), chars.end(), [](const QueuedChar& c) { return c.Tint == UIManager::_skillTextColor; });
    };
    EXPECT_NE(SkillTreeRig::CharText().find("???"), std::string::npos) << SkillTreeRig::CharText();
    EXPECT_FALSE(orange()) << "a locked branch's texts are red";
    const auto locked = rig.DrawTree();
    EXPECT_EQ(Find(locked, A::SkillIcon(A::PadlockBit, 0), {23, 232}), 1);

    rig.Tree().SetSelectedSkill(1);  // open branch, predecessor not owned
    rig.Wait(0.3f);
    const auto closed = rig.DrawTree();
    EXPECT_EQ(SkillTreeRig::CharText().find("???"), std::string::npos) << "its own name and description";
    EXPECT_TRUE(orange());
    // The big icon stays a padlock here as well; what sets a closed node apart from a locked
    // branch is its readable text and its colour.
    EXPECT_EQ(Find(closed, A::SkillIcon(A::PadlockBit, 0), {23, 232}), 1);
}

// The selected skill's name and description stand clear of the big icon's frame: a description written over the
// frame, or a name touching it, read as one smudge. The name stays on its plate, which runs out from the frame.
TEST(SkillTreeDraw, TheSelectedSkillsTextsStandClearOfTheIconFrame) {
    constexpr int Gap = 2;
    struct Case {
        int Slot;
        const char* What;
    } cases[] = {{0, "an open root"}, {27, "the locked crown"}, {1, "a closed node"}};
    for (const Case& c : cases) {
        SkillTreeRig rig;
        rig.Tree().SetSelectedSkill(c.Slot);
        rig.Wait(0.3f);
        const auto sprites = rig.DrawTree();
        std::optional<Rectangle> frame, plate;
        for (const SpriteRecord& s : sprites) {
            if (s.Source == A::_skillBigFrameRectangles[0])
                frame = Rectangle(int(s.Position.X), int(s.Position.Y), s.Source.Width, s.Source.Height);
            // The white pixel is stretched for other shapes too, so the plate is told by its top
            // edge, which must lie between 205 and 209.
            if (s.Source == A::_skillWhitePixel && s.Destination && s.Destination->Y >= 205 && s.Destination->Y <= 209)
                plate = *s.Destination;
        }
        ASSERT_TRUE(frame && plate) << c.What;
        int near = 0;
        for (const QueuedChar& ch : SkillTreeRig::Chars()) {
            const int x = int(ch.Position.X), y = int(ch.Position.Y);
            // Keeps the letters that share the frame's height in the left half of the canvas,
            // where the name and description stand.
            if (y < frame->Y || y >= frame->Bottom() || x >= CanvasMiddle) continue;
            ++near;
            EXPECT_GE(x, frame->Right() + Gap) << c.What << ": '" << ch.C << "' at " << x << "," << y;
            // Letters in the background colour are the name, written dark on the plate, so they
            // must also begin before the plate's right end.
            if (ch.Tint == TextureManager::BackgroundColor()) {
                EXPECT_LT(x, plate->Right()) << c.What << ": '" << ch.C;
            }
        }
        // Without this count the loop would pass even if no text had been drawn at all.
        EXPECT_GT(near, 3) << c.What << ": no name nor description beside the frame";
    }
}

TEST(SkillTreeDraw, TheSelectPromptWaitsForTheCooldownAndTheCompletionCountsOwnedSkills) {
    SkillTreeRig rig;
    rig.UseKeyboard();
    rig.Tree().SetSelectedSkill(0);
    // Arms the cool-down afresh, so that the first drawing falls inside it and must leave the
    // prompt out.
    rig.Tree().ResetSkillUI();
    rig.Step();
    const Rectangle selectGlyph = rig.Atlas().ButtonPrompts()[3][size_t(ActionPromptType::Select)];
    EXPECT_EQ(FindSource(rig.DrawTree(), selectGlyph), 0);
    rig.Wait(0.5f);
    EXPECT_EQ(FindSource(rig.DrawTree(), selectGlyph), 1);

    rig.DrawTree();
    EXPECT_NE(SkillTreeRig::CharText().find("0%"), std::string::npos);
    for (int slot = 0; slot < A::SlotCount; ++slot) rig.Own({slot});
    rig.DrawTree();
    EXPECT_NE(SkillTreeRig::CharText().find("100%"), std::string::npos);
    // A save may also own the skill outside the tree; it is no share of the tree (30 of 29 would read 103%).
    rig.S().GiveSkill(SkillType::BloodRain);
    rig.DrawTree();
    EXPECT_NE(SkillTreeRig::CharText().find("100%"), std::string::npos) << SkillTreeRig::CharText();
}

TEST(SkillTreeDraw, TheSelectedClipFadesInOnTheSideAwayFromItsNode) {
    SkillTreeRig rig;
    TextureManager::Instance().LoadTexture(4, TextureType::Common);
    rig.Tree().SetSelectedSkill(5);  // Combo, right-hand branch
    // By now the clip is past its wait and fully faded in. Slot 5 lies to the right, so the clip
    // is expected on the left, with its border 4 pixels further left and 2 higher than the
    // picture.
    rig.Wait(0.8f);
    const auto sprites = rig.DrawTree();
    const SkillClip& clip = A::_skillClips[2];
    const Rectangle frame = A::ClipFrame(clip, rig.Tree().SkillTutorialFrame(2));
    EXPECT_EQ(Find(sprites, frame, {60, 71}), 1);
    EXPECT_EQ(Find(sprites, A::_skillTutorialBorder, {56, 69}), 1);
}

// ---- Reading -----------------------------------------------------------------------------------------------

// Every word of the tree, its selected node's name, price and description among them, reads on the navy or on
// the plate under it, whether the node is owned, affordable or not.
TEST(SkillTreeText, EveryWordReadsOnWhatLiesUnderIt) {
    SkillTreeRig rig;
    rig.Own({1});
    rig.Points(1, 0);
    const struct {
        const char* Name;
        int Right, Up;  // presses from the trunk
    } cases[] = {{"trunk", 0, 0}, {"owned", 1, 0}, {"next", 2, 0}, {"further up", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        rig.Tree().ResetSkillUI();
        rig.Wait(0.5f);
        for (int i = 0; i < c.Right; ++i) {
            // The empty step after each press releases the key; without it two presses to the
            // right would count as one held key and move once.
            rig.Step(false, false, false, true);
            rig.Step();
        }
        for (int i = 0; i < c.Up; ++i) {
            rig.Step(true);
            rig.Step();
        }
        rig.Wait(1.0f);
        const auto sprites = rig.DrawTree();
        // An empty text queue would have no unreadable letters either, so the check below means
        // something only once letters are known to be there.
        ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
        EXPECT_EQ(UnreadableGlyphs(sprites, TextureManager::BackgroundColor()), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace qv::test
