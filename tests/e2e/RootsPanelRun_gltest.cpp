// The roots panel in the real game, opened in the hub as its portal opens it: the pointer moved onto a setting
// selects it, and while it rests there the move keys (S, then A) still walk the selection through the layout.
// A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <string>

#include "Rig.h"
#include "app/QuillvaneGame.h"
#include "state/GameStates.h"
#include "ui/UIManager.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using R = RootElementType;

class RootsGame : public test::WorldRunGame {
public:
    RootsGame() : WorldRunGame(40, false) {}
    int Frames = 0, Opened = -1;
    int UnderPointer = -1, AfterDown = -1, AfterLeft = -1;
    bool StillOpen = false;

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        if (!ShownLevel() || !world.Room()) return;
        const int frame = ++Frames;
        const int selected = UIManager::Instance().SelectedRoot();
        if (frame == 90) {
            world.OpenRootsUI();
            test::Send(PointAt(UIManager::_rootElementPositions[size_t(R::Rooms)]));
            Opened = frame;
        }
        if (Opened < 0) return;
        if (frame == Opened + 50) {
            UnderPointer = selected;
            test::Send("xdotool keydown s; sleep 0.2; xdotool keyup s");
        } else if (frame == Opened + 110) {
            AfterDown = selected;
            test::Send("xdotool keydown a; sleep 0.2; xdotool keyup a");
        } else if (frame == Opened + 170) {
            AfterLeft = selected;
            StillOpen = world.IsShowingUI();
            Exit();
        }
    }

private:
    // The middle of a node, in the window.
    static std::string PointAt(Point node) {
        const Rectangle& v = QuillvaneGame::Viewport;
        const float scale = float(v.Width) / float(QuillvaneGame::VirtualResolutionWidth);
        const int x = int(float(v.X) + float(node.X + 14) * scale), y = int(float(v.Y) + float(node.Y + 14) * scale);
        return "xdotool mousemove --window $w " + std::to_string(x) + " " + std::to_string(y);
    }
};

}  // namespace

TEST(RootsPanelRun, TheMoveKeysWalkTheSettingsWhileThePointerRestsOnThem) {
    test::PrepareNewRun();
    GameStates::Instance().SetHasReachedTheHub();
    test::EngagingTitle title;
    RootsGame game;
    test::PlayNewRun(game, {.Title = &title});
    ASSERT_GT(game.Opened, 0) << "the hub was never shown";
    EXPECT_EQ(game.UnderPointer, int(R::Rooms)) << "the pointer did not select the setting under it";
    EXPECT_EQ(game.AfterDown, int(R::FloorChallenge)) << "S did not move down from the pointer's setting";
    EXPECT_EQ(game.AfterLeft, int(R::TrapChallenge)) << "A did not move left";
    EXPECT_TRUE(game.StillOpen) << "the panel closed";
}
