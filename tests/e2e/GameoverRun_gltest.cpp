// The end of a run in the real game: a new run in world 1, enemy blows until the player falls (its fall drawn
// where it stood), the end-of-run statistics naming the enemy with its portrait, and the confirm key leading
// to the hub. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "screens/GameoverManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Picture;
using test::Send;

enum class Phase { Playing, Dying, Statistics, Leaving, Hub, Done };

class GameoverGame : public test::WorldRunGame {
public:
    GameoverGame() : WorldRunGame(90) {}
    Phase Now = Phase::Playing;
    int PhaseFrames = 0, Blows = 0, Sent = 0;
    HitSource LastHit;
    GameoverKiller Killer;
    std::string KillerName;
    Picture Statistics, Hub, Falling;
    Vector2 FellAt;    // the player's position in the room when the fall was read
    Rectangle Canvas;  // where the 480×270 canvas lay in the window

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        ++PhaseFrames;
        switch (Now) {
            case Phase::Playing: return Play();
            case Phase::Dying:
                // Half way down on one knee, with the wipe shut behind.
                if (TransitionManager::Instance().GameoverFrame() == 5 && Falling.Width == 0) {
                    if (auto* player = WorldManager::Instance().Player()) FellAt = player->Position();
                    Falling = ReadWindow();
                }
                if (CurrentScreen() == ScreenType::Gameover) Now = Phase::Statistics, PhaseFrames = 0;
                else if (CurrentScreen() == ScreenType::Gameplay) Blow();
                return;
            case Phase::Statistics:
                if (!TransitionManager::Instance().IsShowingScene() || PhaseFrames < 60) return;
                Statistics = ReadWindow();
                LastHit = GameStates::Instance().LastHit();
                Killer = GameoverManager::Instance().Killer();
                {
                    std::string description;
                    GameoverManager::Instance().GetJudgedByText(KillerName, description);
                }
                Send("xdotool key Return");
                Now = Phase::Leaving, PhaseFrames = 0;
                return;
            case Phase::Leaving:
                if (CurrentScreen() == ScreenType::Gameplay) Now = Phase::Hub, PhaseFrames = 0;
                else if (PhaseFrames % 120 == 0) Send("xdotool key Return");
                return;
            case Phase::Hub:
                if (!WorldManager::Instance().IsInitialised() || !TransitionManager::Instance().IsShowingScene() ||
                    PhaseFrames < 30)
                    return;
                Hub = ReadWindow();
                Now = Phase::Done;
                Exit();
                return;
            case Phase::Done: return;
        }
    }

private:
    void Play() {
        WorldManager& world = WorldManager::Instance();
        if (!ShownLevel() || !test::ReadyToPlay(*this, world, PhaseFrames)) return;
        if (PhaseFrames < 60) return;
        Now = Phase::Dying, PhaseFrames = 0;
    }

    // A small enemy's blow, as an enemy deals it, once the last one's invulnerability has passed.
    void Blow() {
        auto* player = dynamic_cast<LevelPlayer*>(WorldManager::Instance().Player());
        if (!player || GameStates::Instance().PlayerHP() < 1 || PhaseFrames % 10 != 0) return;
        if (test::SmallEnemyBlow(*player)) ++Blows;
    }

    Picture ReadWindow() {
        auto& gl = dynamic_cast<GlBackend&>(Device()->Backend());
        const Rectangle viewport = Device()->ViewportBounds();
        Canvas = Rectangle(Viewport.X - viewport.X, Viewport.Y - viewport.Y, Viewport.Width, Viewport.Height);
        return {viewport.Width, viewport.Height, gl.ReadPixels(viewport)};
    }
};

bool Near(Color a, Color b) { return std::abs(a.R - b.R) < 8 && std::abs(a.G - b.G) < 8 && std::abs(a.B - b.B) < 8; }

// Pixels of a canvas rectangle, looked up in the window picture, that have the colour / differ from the ground.
int Count(const Picture& p, Rectangle canvas, Rectangle area, Color c, bool matching = true) {
    int n = 0;
    for (int y = area.Y; y < area.Bottom(); ++y)
        for (int x = area.X; x < area.Right(); ++x) {
            const int wx = canvas.X + x * canvas.Width / 480, wy = canvas.Y + y * canvas.Height / 270;
            if (wx < 0 || wy < 0 || wx >= p.Width || wy >= p.Height) continue;
            n += Near(p.At(wx, wy), c) == matching;
        }
    return n;
}

}  // namespace

TEST(GameoverRun, DeathInWorldOneShowsTheStatisticsAndConfirmLeadsToTheHub) {
    test::PrepareNewRun();
    UserPreferences::Instance().SetGameoverStats(true);
    GameoverGame game;
    test::PlayNewRun(game, {.Gameover = &GameoverManager::Instance()});

    test::SavePicture("QV_GAMEOVER_SCREENSHOT", game.Statistics, ".statistics");
    test::SavePicture("QV_GAMEOVER_SCREENSHOT", game.Hub, ".hub");
    ASSERT_GT(game.Blows, 0) << "no blow reached the player";
    ASSERT_NE(game.Statistics.Width, 0) << "the statistics screen never showed";
    EXPECT_EQ(game.LastHit.Type, HitSourceType::SmallEnemy);
    ASSERT_NE(game.Killer.Enemy, nullptr) << "the killer is not the enemy that dealt the blow";
    EXPECT_EQ(game.Killer.CatalogID, 0);
    EXPECT_EQ(game.KillerName, "Trotter");

    // The fall is drawn over the shut wipe where the player stood (the room lies 72, 15 into the canvas): its
    // hair there, and nowhere else.
    ASSERT_NE(game.Falling.Width, 0) << "the fall was never seen";
    const Rectangle canvas = game.Canvas;
    const Color hair(232, 96, 124);
    const Rectangle around(int(game.FellAt.X) + 72 - 16, int(game.FellAt.Y) + 15 - 16, 32, 32);
    const int near = Count(game.Falling, canvas, around, hair);
    EXPECT_GT(near, 4) << "no fallen player at " << around.X << ", " << around.Y;
    EXPECT_EQ(Count(game.Falling, canvas, {0, 0, 480, 270}, hair), near) << "the fall is drawn away from the player";

    const Picture& s = game.Statistics;
    const Color orange = GameoverManager::TitleColor, stat = GameoverManager::StatColor;
    EXPECT_GT(Count(s, canvas, {150, 21, 180, 12}, orange), 20) << "no attempt title";
    EXPECT_GT(Count(s, canvas, {156, 37, 168, 64}, stat), 60) << "no statistic rows";
    EXPECT_GT(Count(s, canvas, {156, 117, 100, 12}, stat), 40) << "no red label behind the killer's name";
    EXPECT_GT(Count(s, canvas, {156, 133, 168, 24}, stat), 20) << "no description";
    // The killer's frame and portrait, left of the column.
    const Rectangle frame = TextureManager::Instance().TilesetBackgrounds()[0];
    EXPECT_GT(Count(s, canvas, {156 - frame.Width, 104, frame.Width, frame.Height}, TextureManager::BackgroundColor(),
                    false),
              frame.Width * frame.Height / 4)
        << "no killer frame or portrait";
    EXPECT_GT(Count(s, canvas, {170, 219, 140, 30}, TextureManager::BackgroundColor(), false), 30)
        << "no continue banner or prompt";

    ASSERT_NE(game.Hub.Width, 0) << "the confirm did not lead on";
    EXPECT_EQ(GameStates::Instance().Tileset(), 1) << "the statistics led somewhere else than the hub";
    EXPECT_GT(test::Changed(game.Statistics, game.Hub), game.Hub.Width * game.Hub.Height / 4);
}
