// A new run from the title, end to end in a real window: the game object built as the program builds it, a title
// that asks for a new game as the title's New Game does, the level loaded on its task, and the first picture of
// world 1's spawn room read back from the window. Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "Rig.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "gfx/TextureManager.h"
#include "platform/GlBackend.h"
#include "projectiles/ParticleManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Picture;

uint32_t Packed(Color c) { return uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B); }

// The game with a look at its frames: the window's picture, and the scene drawn again off screen with and without
// the player, once the first room has been shown for a while.
class WatchedGame : public test::WorldRunGame {
public:
    WatchedGame() : WorldRunGame(60, false) {}  // the checks below then say what is missing
    std::optional<int64_t> LoadStarted, LoadEnded;
    int ShownFrames = 0;
    Picture Window, Scene, RoomOnly;

protected:
    void Update(const GameTime& time) override {
        WorldRunGame::Update(time);
        WorldManager& world = WorldManager::Instance();
        if (!LoadStarted && CurrentScreen() == ScreenType::Gameplay) LoadStarted = test::StepRun::Frame();
        if (LoadStarted && !LoadEnded && world.IsInitialised()) LoadEnded = test::StepRun::Frame();
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        if (!LoadEnded || !TransitionManager::Instance().IsShowingScene()) return;
        if (++ShownFrames < 30) return;  // the arrival has played out
        Window = test::ReadWindow(*Device());
        Scene = DrawOffScreen(true);
        RoomOnly = DrawOffScreen(false);
        Device()->SetRenderTarget(nullptr);
        Exit();
    }

private:
    Picture DrawOffScreen(bool withPlayer) {
        GraphicsDevice& device = *Device();
        RenderTarget2D target(device, VirtualResolutionWidth, VirtualResolutionHeight, "check");
        SpriteBatch batch(device, 1024);
        device.SetRenderTarget(&target);
        device.Clear(Color::Transparent());
        WorldManager& world = WorldManager::Instance();
        if (withPlayer) {
            world.Draw(batch);
        } else {
            // The room with what lives in it apart from the player, in the scene's order: the common particles
            // come and go on their own (a sealed door's smoke puffs now and then), so both pictures hold them.
            const Vector2 scene(SceneX, SceneY);
            batch.Begin();
            world.Room()->Draw(batch, scene, true, true);
            ParticleManager::Instance().CommonPool().Draw(batch, scene);
            world.Room()->DrawOverlay(batch, scene);
            batch.End();
        }
        auto& gl = dynamic_cast<GlBackend&>(device.Backend());
        return {VirtualResolutionWidth, VirtualResolutionHeight,
                gl.ReadPixels(Rectangle(0, 0, VirtualResolutionWidth, VirtualResolutionHeight))};
    }
};

void SaveForPeople(const Picture& picture, const std::string& suffix = "") {
    const char* path = std::getenv("QV_NEWRUN_SCREENSHOT");  // a PPM, for whoever wants to look
    if (path == nullptr) return;
    std::ofstream out(path + suffix, std::ios::binary);
    out << "P6\n" << picture.Width << ' ' << picture.Height << "\n255\n";
    for (const Color& c : picture.Pixels) out << char(c.R) << char(c.G) << char(c.B);
}

}  // namespace

TEST(NewRun, TheTitlesNewGameShowsWorldOnesSpawnRoomWithThePlayer) {
    test::PrepareNewRun();
    WatchedGame game;
    test::PlayNewRun(game);

    ASSERT_TRUE(game.LoadStarted && game.LoadEnded) << "the new run's level was never published";
    std::printf("level load of world 1, from the title's request to the level published: %lld steps\n",
                static_cast<long long>(*game.LoadEnded - *game.LoadStarted));
    ASSERT_GT(game.Window.Width, 0) << "no frame of the level was shown";

    WorldManager& world = WorldManager::Instance();
    EXPECT_EQ(GameStates::Instance().Tileset(), 0);
    ASSERT_NE(world.Room(), nullptr);
    EXPECT_EQ(world.Room()->Type(), RoomType::Spawn);
    ASSERT_NE(world.Player(), nullptr);

    // The window: the play field is drawn, in many colours, not the background.
    SaveForPeople(game.Window);
    SaveForPeople(game.Scene, ".scene");
    SaveForPeople(game.RoomOnly, ".room");
    const Rectangle canvas = QuillvaneGame::Viewport;
    ASSERT_GT(canvas.Width, 0);
    const float scale = float(canvas.Width) / QuillvaneGame::VirtualResolutionWidth;
    std::set<uint32_t> colours;
    int painted = 0, sampled = 0;
    const Color background = TextureManager::BackgroundColor();
    for (int y = QuillvaneGame::SceneY; y < QuillvaneGame::SceneY + WorldManager::PlayFieldHeight; y += 2) {
        for (int x = QuillvaneGame::SceneX; x < QuillvaneGame::SceneX + WorldManager::PlayFieldWidth; x += 2) {
            const int wx = canvas.X + int((x + 0.5f) * scale), wy = canvas.Y + int((y + 0.5f) * scale);
            if (wx >= game.Window.Width || wy >= game.Window.Height) continue;
            const Color c = game.Window.At(wx, wy);
            colours.insert(Packed(c));
            ++sampled;
            if (c.R != background.R || c.G != background.G || c.B != background.B) ++painted;
        }
    }
    EXPECT_GE(colours.size(), 6u) << "the room's tiles and background show several colours";
    EXPECT_GT(painted, sampled / 5) << "the play field is mostly empty";

    // The player: within the play field (the HUD frames it) the scene with the player differs from the room alone
    // only around the player, and there enough to be a sprite.
    const Vector2 at = world.Player()->Position() + Vector2(QuillvaneGame::SceneX, QuillvaneGame::SceneY);
    int inside = 0, outside = 0;
    for (int y = 0; y < game.Scene.Height; ++y) {
        for (int x = 0; x < game.Scene.Width; ++x) {
            const bool inField = x >= QuillvaneGame::SceneX && x < QuillvaneGame::SceneX + WorldManager::PlayFieldWidth &&
                                 ((y >= QuillvaneGame::SceneY && y < QuillvaneGame::SceneY + WorldManager::PlayFieldHeight) ||
                                  (game.Scene.Height - 1 - y >= QuillvaneGame::SceneY &&
                                   game.Scene.Height - 1 - y < QuillvaneGame::SceneY + WorldManager::PlayFieldHeight));
            if (!inField) continue;
            const Color a = game.Scene.At(x, y), b = game.RoomOnly.At(x, y);
            if (a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A) continue;
            // Render targets may come back bottom row first: the player's box is accepted either way up.
            const bool near = std::abs(x - at.X) <= 17 &&
                              (std::abs(y - at.Y) <= 17 || std::abs((game.Scene.Height - 1 - y) - at.Y) <= 17);
            ++(near ? inside : outside);
        }
    }
    EXPECT_GT(inside, 40) << "no player sprite at the player's position";
    EXPECT_EQ(outside, 0) << "the scene differs from the room away from the player";
}
