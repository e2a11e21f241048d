// A world-one fight in the real game: a new run, a jump into one of the level's fighting rooms, and the fight won
// by keys and the mouse queued in the run's script as a player presses them: the pointer put on the nearest
// enemy, the walk keys toward it, the slash button. The scene is read back while the enemies stand in the closed
// room and again once the doors have opened. The player's life is kept topped up so that a bad run of hits
// cannot end the run before the room does. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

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
using test::NewGameTitle;
using test::Picture;
using test::Send;

enum class Phase { Arriving, Jumping, Fighting, Done };

// A fight the blows cannot finish (an enemy behind a wall too high, say) is left for the next room after this long.
constexpr int GiveUpFrames = 60 * 45;

class RoomClearGame : public QuillvaneGame {
public:
    Phase Now = Phase::Arriving;
    int ShownFrames = 0, PhaseFrames = 0, RoomIndex = -1, Tries = 0;
    bool FoundFight = false, Won = false, LockedWithEnemies = false;
    int EnemiesAtStart = 0, KillsBefore = 0, Kills = 0, Dashes = 0;
    Picture Before, After;
    test::Trail Steps;

protected:
    Player* Model() {
        auto* level = dynamic_cast<LevelPlayer*>(WorldManager::Instance().Player());
        return level ? &level->Model() : nullptr;
    }

    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        if (!InputManager::Instance().PlayerDevice()) InputManager::Instance().CheckEngagement();
        if (test::StepRun::Frame() > 240 * test::StepsPerSecond) Exit();  // a loaded test machine plays slowly
        // The run is kept alive: this checks the room's fight, not the player's luck.
        GameStates& states = GameStates::Instance();
        if (Now == Phase::Fighting && states.PlayerHP() < states.PlayerMaxHP()) states.SetPlayerHP(states.PlayerMaxHP());
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        Player* player = Model();
        if (!player || !world.IsInitialised() || !TransitionManager::Instance().IsShowingScene()) return;
        ++ShownFrames;
        ++PhaseFrames;
        switch (Now) {
        case Phase::Arriving:
            if (!test::ReadyToPlay(*this, world, PhaseFrames)) return;
            if (ShownFrames < 30) return;
            Jump();
            return;
        case Phase::Jumping: {
            Room* room = world.Room();
            if (room && room->Type() == RoomType::Normal && test::LiveEnemyCount() > 0 && PhaseFrames > 40) {
                FoundFight = true;
                KillsBefore = GameStates::Instance().CurrentEnemyKO();
                Now = Phase::Fighting;
                PhaseFrames = 0;
                Steps.Mark(ShownFrames, "fighting " + std::to_string(test::LiveEnemyCount()) + " enemies" +
                                           (room->IsLocked() ? " behind closed doors" : ""));
            } else if (PhaseFrames > 240) {
                Jump();  // a quiet room: the next one
            }
            return;
        }
        case Phase::Fighting:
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
            Fight(*player);
            if (PhaseFrames > 60 && world.Room() && world.Room()->IsRoomCleared() && !world.Room()->IsLocked()) {
                if (++Tries < 45) return;  // the doors finish opening and the coins land
                Won = true;
                Kills = GameStates::Instance().CurrentEnemyKO() - KillsBefore;
                After = DrawScene();
                Now = Phase::Done;
                Exit();
            }
            return;
        case Phase::Done: return;
        }
    }

private:
    // The next normal room of the level, entered through one of its doors as after a walk in.
    void Jump() {
        Now = Phase::Jumping;
        PhaseFrames = 0;
        RoomIndex = test::JumpToNextNormalRoom(WorldManager::Instance(), RoomIndex);
        Steps.Mark(ShownFrames, RoomIndex < 0 ? "no normal room" : "into normal room " + std::to_string(RoomIndex));
    }

    // Five times a second: the pointer on the nearest enemy, a short walk toward it when it is far, a jump when it
    // is well above, the slash button, and now and then a dash at it.
    void Fight(const Player& player) {
        if (PhaseFrames % 12 != 0) return;
        const Enemy* target = test::NearestVulnerableEnemy(player.Position());
        if (!target) return;
        const Vector2 to = target->Position() - player.Position();
        const bool dash = to.Length() < 90 && ++Dashes % 3 == 0, stuck = _standing.Stuck(player.Position());
        const std::string action = test::BlowAt(player.Position(), target->Position(), dash, stuck);
        if (action.empty()) return;
        Steps.Add(ShownFrames, test::BlowLine(IsActive(), player.Position(), target->Position(), action));
        Send(action);
    }

    Picture DrawScene() { return test::DrawWorldScene(*Device()); }

    test::StandingWatch _standing;
};

void SaveForPeople(const Picture& picture, const std::string& suffix) {
    test::SavePicture("QV_ROOMCLEAR_SCREENSHOT", picture, suffix);
}

}  // namespace
}  // namespace qv

using namespace qv;

TEST(RoomClearRun, APlayerClearsAWorldOneRoomAndItsDoorsOpen) {
    GameSettings::Initialize(SystemHelper::FilesLocation());
    BindGameRunView();
    QuillvaneGame::NoSound = true;
    UserPreferences::Instance().SetReplayIntro(ReplayIntroType::Never);
    GameStates::Instance().SetHasStartedGame();

    NewGameTitle title;
    RoomClearGame game;
    game.SetScreens({&title, &WorldManager::Instance(), nullptr, nullptr, nullptr});
    game.SetSavePoint([](bool, bool) {});
    test::StepRun::Play(game);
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
