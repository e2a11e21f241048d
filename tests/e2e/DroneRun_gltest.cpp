// The drone gun in the real game: world 1's spawn room, the fire button (the right mouse button) pressed as a player
// presses it, and the scene read back while the shots fly. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "projectiles/BulletManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Changed;
using test::Picture;
using test::Send;

class DroneGame : public test::WorldRunGame {
public:
    DroneGame() : WorldRunGame(90) {}
    int ShownFrames = 0, Sent = 0;
    int AmmoBefore = -1, AmmoAfter = -1, MostBullets = 0;
    Picture Before, Firing;

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        if (!ShownLevel()) return;
        ++ShownFrames;
        if (!test::ReadyToPlay(*this, world, ShownFrames)) return;
        if (ShownFrames < 60) return;
        const int bullets = BulletManager::Instance().PlayerPool().Count();
        if (AmmoBefore < 0) {
            AmmoBefore = GameStates::Instance().PlayerAmmo();
            Before = DrawScene();
        }
        if (bullets > MostBullets) {
            MostBullets = bullets;
            Firing = DrawScene();
            AmmoAfter = GameStates::Instance().PlayerAmmo();
        }
        if (MostBullets > 0 && bullets == 0) {
            Exit();  // the shots have flown and gone
            return;
        }
        // Press and release the fire button, again every two seconds while nothing has been fired.
        if (MostBullets == 0 && (ShownFrames - 60) % 120 == 0 && Sent < 5) {
            ++Sent;
            Send("xdotool mousedown 3; sleep 0.2; xdotool mouseup 3");
        }
    }
};

void SaveForPeople(const Picture& picture, const std::string& suffix) { test::SavePicture("QV_DRONE_SCREENSHOT", picture, suffix); }

}  // namespace

TEST(DroneRun, TheFireButtonShootsTheDroneGunInTheFirstRoom) {
    test::PrepareNewRun();
    DroneGame game;
    test::PlayNewRun(game);

    SaveForPeople(game.Before, ".before");
    SaveForPeople(game.Firing, ".firing");
    ASSERT_NE(game.Before.Width, 0) << "the first room was never shown";
    ASSERT_GT(game.AmmoBefore, 0) << "a new run's gun starts loaded";
    EXPECT_GT(game.MostBullets, 0) << "the fire button fired nothing";
    EXPECT_LT(game.AmmoAfter, game.AmmoBefore) << "the shot cost no ammunition";
    EXPECT_GT(Changed(game.Before, game.Firing), 20) << "no shot on the screen";
}
