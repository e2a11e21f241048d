// The skill tree in the real game: a new game that starts in the hub, the tree opened over it by the same
// interface calls the hub's skill stone makes, a root bought with a press of select, and the tree's picture
// read back from the window's GPU. Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <set>

#include "Rig.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "platform/GlBackend.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using A = SkillTreeAtlas;
using test::Picture;
using test::Same;

enum class Phase { Arriving, Opened, Buying, Demo, Done };

class SkillTreeGame : public test::WorldRunGame {
public:
    SkillTreeGame() : WorldRunGame(60, false) {}
    Phase Now = Phase::Arriving;
    int PhaseFrames = 0, Tileset = -1;
    bool Closed = false;
    Picture Hub, Tree, Demo;

protected:
    void Update(const GameTime& time) override {
        WorldRunGame::Update(time);
        // The hub's part while the tree is open: one step of the tree per frame, select pressed until slot 0 is
        // owned. The window's pointer may move under a slow first frame and take the selection elsewhere: the
        // slot is chosen again just before each press.
        if (Now == Phase::Opened || Now == Phase::Buying || Now == Phase::Demo) {
            ++_treeSteps;
            const bool owned = Any(GameStates::Instance().Skills() & SkillType::Thornhide);
            const bool select = Now == Phase::Buying && PhaseFrames >= 40 && !owned && _treeSteps % 10 == 0;
            if (select) UIManager::Instance().SetSelectedSkill(0);
            Closed = Closed || UIManager::Instance().UpdateSkillUI(1.0f / 60, false, false, false, false, select, false);
        }
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        if (!ShownLevel()) return;
        ++PhaseFrames;
        switch (Now) {
            case Phase::Arriving:
                if (PhaseFrames < 60) return;
                Tileset = GameStates::Instance().Tileset();
                Hub = DrawScene(false);
                GameStates::Instance().SetPlayerSkillPoints(5);
                UIManager::Instance().ResetSkillUI();
                UIManager::Instance().SetSelectedSkill(0);
                Now = Phase::Opened, PhaseFrames = 0;
                return;
            case Phase::Opened:
                if (PhaseFrames < 40) return;  // past the opening's cool-down
                Now = Phase::Buying, PhaseFrames = 0;
                return;
            case Phase::Buying:
                if (PhaseFrames < 120) return;  // the purchase banked by the HUD
                Tree = DrawScene(true);
                UIManager::Instance().SetSelectedSkill(5);  // a skill with a demonstration
                Now = Phase::Demo, PhaseFrames = 0;
                return;
            case Phase::Demo:
                if (PhaseFrames < 60) return;  // its wait and fade-in
                Demo = DrawScene(true);
                Now = Phase::Done;
                Exit();
                return;
            case Phase::Done: return;
        }
    }

private:
    int _treeSteps = 0;

    Picture DrawScene(bool withTree) {
        if (!withTree) return WorldRunGame::DrawScene(true);
        return WorldRunGame::DrawScene(true, [](SpriteBatch& batch) {
            batch.Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointClamp);
            UIManager::Instance().DrawSkillUI(batch);
            batch.End();
        });
    }
};


}  // namespace

TEST(SkillTreeRun, TheTreeOpensOverTheHubAndARootIsBought) {
    test::PrepareNewRun();
    GameStates::Instance().SetHasReachedTheHub();
    SkillTreeGame game;
    test::PlayNewRun(game);

    test::SavePicture("QV_SKILLTREE_SCREENSHOT", game.Hub, ".hub");
    test::SavePicture("QV_SKILLTREE_SCREENSHOT", game.Tree, ".tree");
    test::SavePicture("QV_SKILLTREE_SCREENSHOT", game.Demo, ".demo");
    ASSERT_EQ(game.Tileset, 1) << "the new game did not start in the hub";
    ASSERT_NE(game.Tree.Width, 0) << "the tree was never drawn";
    EXPECT_FALSE(game.Closed);

    // Bought: slot 0 is owned and paid for.
    EXPECT_TRUE(Any(GameStates::Instance().Skills() & SkillType::Thornhide));
    EXPECT_EQ(GameStates::Instance().PlayerSkillPoints(), 4);

    // Every node shows its dark hollow above its icon, inside its rim; slot 0's rim is the bought one, in gold,
    // slot 1's the bare wood of one not bought.
    const Color purple(70, 39, 92), gold(255, 173, 59), bark(133, 84, 56);
    for (int slot = 0; slot < A::SlotCount; ++slot) {
        const Point p = A::_skillPositions[size_t(slot)];
        EXPECT_TRUE(Same(game.Tree.At(p.X + 16, p.Y + 5), purple)) << "no node hollow at slot " << slot;
    }
    EXPECT_TRUE(Same(game.Tree.At(A::_skillPositions[0].X + 2, A::_skillPositions[0].Y + 15), gold));
    EXPECT_TRUE(Same(game.Tree.At(A::_skillPositions[1].X + 2, A::_skillPositions[1].Y + 15), bark));
    // Slot 2 waits for slot 1 and shows the padlock's steel body; slot 1, which can be bought now, shows its mark.
    const Color steel(150, 144, 170);
    EXPECT_TRUE(Same(game.Tree.At(A::_skillPositions[2].X + 11, A::_skillPositions[2].Y + 16), steel)) << "no padlock";
    EXPECT_FALSE(Same(game.Tree.At(A::_skillPositions[1].X + 11, A::_skillPositions[1].Y + 16), steel));
    EXPECT_GT(test::Changed(game.Hub, game.Tree), 480 * 270 / 2) << "the veil does not cover the hub";

    // The selected skill's clip shows on the side away from its node, from the texture the hub loaded.
    ASSERT_NE(game.Demo.Width, 0);
    int changed = 0;
    for (int y = 71; y < 71 + 96; ++y)
        for (int x = 60; x < 60 + 160; ++x) changed += !Same(game.Tree.At(x, y), game.Demo.At(x, y));
    EXPECT_GT(changed, 160 * 96 / 2) << "no demonstration clip";
    // It is a scene of the player at work, not a box: a room, figures and light in many colours, the player's
    // coat (every frame of every clip shows the player) among them.
    const Rectangle clipArea(60, 71, 160, 96);
    std::set<uint32_t> colours;
    for (int y = clipArea.Y; y < clipArea.Bottom(); ++y)  // a read-back's alpha says nothing: left out
        for (int x = clipArea.X; x < clipArea.Right(); ++x) colours.insert(game.Demo.At(x, y).PackedRGBA() & 0xFFFFFFu);
    EXPECT_GE(colours.size(), 16u) << "the clip is a flat picture";
    EXPECT_GT(test::Count(game.Demo, clipArea, Color(60, 180, 176)), 0) << "no player in the clip";
}
