// A world-one fight in the real game: a new run, a jump into one of the level's fighting rooms, and the fight won
// by keys and the mouse queued in the run's script as a player presses them: the pointer put on the nearest
// enemy, the walk keys toward it, the slash button. The scene is read back while the enemies stand in the closed
// room and again once the doors have opened. The player's life is kept topped up so that a bad run of hits
// cannot end the run before the room does. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "FightRun.h"
#include "Rig.h"
#include "RoadDrivers.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using test::Changed;
using test::Picture;

// A fight the blows cannot finish (an enemy behind a wall too high, say) is left for the next room after this long.
constexpr int GiveUpFrames = 60 * 45;

class RoomClearGame : public test::FightRunGame {
public:
    RoomClearGame() : FightRunGame(240) {}  // a loaded test machine plays slowly
    int Tries = 0;
    bool Won = false, LockedWithEnemies = false;
    int EnemiesAtStart = 0, KillsBefore = 0, Kills = 0;
    Picture Before, After;

protected:
    void FightFound() override { KillsBefore = GameStates::Instance().CurrentEnemyKO(); }

    void Fighting(WorldManager& world, const Player& player) override {
        // The picture of the fight: enemies in the room behind closed doors.
        if (Before.Width == 0 && world.Room() && world.Room()->IsLocked() && test::LiveEnemyCount() > 0) {
            LockedWithEnemies = true;
            EnemiesAtStart = test::LiveEnemyCount();
            Before = DrawScene();
        }
        if (PhaseFrames > GiveUpFrames && Tries == 0) {
            Steps.Mark(ShownFrames, "this room's enemies are out of reach: the next room");
            Before = {};
            Jump();
            return;
        }
        Fight(player, true);
        if (PhaseFrames > 60 && world.Room() && world.Room()->IsRoomCleared() && !world.Room()->IsLocked()) {
            if (++Tries < 45) return;  // the doors finish opening and the coins land
            Won = true;
            Kills = GameStates::Instance().CurrentEnemyKO() - KillsBefore;
            After = DrawScene();
            Finish();
        }
    }
};

void SaveForPeople(const Picture& picture, const std::string& suffix) {
    test::SavePicture("QV_ROOMCLEAR_SCREENSHOT", picture, suffix);
}

}  // namespace
}  // namespace qv

using namespace qv;

TEST(RoomClearRun, APlayerClearsAWorldOneRoomAndItsDoorsOpen) {
    test::PrepareNewRun();
    RoomClearGame game;
    test::PlayNewRun(game);
    const double seconds = double(test::StepRun::Frame()) / test::StepsPerSecond;

    SaveForPeople(game.Before, ".before");
    SaveForPeople(game.After, ".after");
    game.Steps.ShowIfAsked();
    ASSERT_TRUE(game.FoundFight) << "no normal room of the first world's level held enemies" << game.Steps.Text();
    ASSERT_TRUE(game.LockedWithEnemies) << "the doors never closed on the enemies" << game.Steps.Text();
    EXPECT_TRUE(game.Won) << "the room was not cleared after " << seconds << " s" << game.Steps.Text();
    // Some fall to the player's blows; a flyer that blows itself up against the player counts for the room only.
    EXPECT_GE(game.Kills, 1) << "no enemy fell to the player";
    // The enemies and the closed doors are drawn, then gone: the two pictures differ well beyond noise.
    EXPECT_GT(Changed(game.Before, game.After), 400) << "the cleared room looks like the fight";
}
