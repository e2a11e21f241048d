// The game host over a real window. Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include "platform/Game.h"

using namespace qv;

namespace {

class WindowGame : public Game {
public:
    WindowGame() : graphics(*this) {
        graphics.PreferredBackBufferWidth = 640;
        graphics.PreferredBackBufferHeight = 360;
        graphics.SynchronizeWithVerticalRetrace = false;
        Window().AllowUserResizing = true;
        IsMouseVisible = false;
        InactiveSleepTime = 0;
    }
    GraphicsDeviceManager graphics;
    std::vector<Rectangle> bounds;
    std::vector<double> elapsed;
    int draws = 0;
    std::function<void(WindowGame&, int)> onUpdate;

protected:
    void Update(const GameTime& t) override {
        elapsed.push_back(t.ElapsedGameTime);
        bounds.push_back(Device()->ViewportBounds());
        if (onUpdate) onUpdate(*this, int(elapsed.size()));
    }
    void Draw(const GameTime&) override {
        ++draws;
        Device()->Clear(Color(31, 24, 51));
    }
};

}  // namespace

TEST(GameWindow, OpensPacesDrawsAndCloses) {
    WindowGame game;
    game.onUpdate = [](WindowGame& g, int n) {
        if (n == 5) g.Exit();
    };
    game.Run();
    ASSERT_EQ(game.elapsed.size(), 5u);
    EXPECT_GE(game.draws, 1);
    EXPECT_LE(game.draws, 4) << "the exiting frame is not drawn; a slow first frame runs several steps";
    EXPECT_EQ(game.bounds.front(), Rectangle(0, 0, 640, 360));
    for (double e : game.elapsed) EXPECT_EQ(e, 1.0 / 60.0) << "fixed pacing hands out whole steps";
    EXPECT_EQ(game.Device(), nullptr) << "the window closes when Run returns";
    EXPECT_TRUE(game.AppliedWindowSettings().Resizable);
}

TEST(GameWindow, UnfixedFramesAskingForVSyncNeverRunFlatOut) {
    WindowGame game;
    game.graphics.SynchronizeWithVerticalRetrace = true;
    game.IsFixedTimeStep = false;
    int rate = 0;
    game.onUpdate = [&rate](WindowGame& g, int n) {
        rate = dynamic_cast<GlBackend&>(g.Device()->Backend()).RefreshRate();
        if (n == 12) g.Exit();
    };
    game.Run();
    ASSERT_EQ(game.elapsed.size(), 12u);
    // Whether the swap waits for the display or the driver refuses and the loop paces, frames come at the
    // display's rate (60 Hz where it does not say).
    double total = 0;
    for (size_t i = 2; i < game.elapsed.size(); ++i) total += game.elapsed[i];
    EXPECT_GT(total, 10 * 0.9 / (rate > 0 ? rate : 60));
}
