// A first game, end to end in a real window: the game object built as the program builds it, a title that asks
// for a new game as the title's New Game does, the tutorial level, world 1, and a quit to the title through the
// pause menu's exit, with the save written where the player's save lives. The tutorial is left the way touching
// its portal leaves it (the tutorial's rooms are played with keys by the tutorial run).
//
// It leaves its home folder for the restart that follows (continue_run.sh): the folder is QV_CONTINUE_HOME. It is a
// program of its own, which only that script runs: among the display tests it would be listed by the test run and
// skipped there, with no restart to read what it leaves. Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Rig.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "support/IdleStateLinks.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

constexpr int TutorialTileset = 4;

// What the run saw at each stage; the checks read it once the game has closed.
struct Seen {
    bool TutorialShown = false;
    bool TitleCardGoneInTutorial = false;
    bool StartedAfterTutorial = false;  // "a game was started" already set while in the tutorial
    bool WorldShown = false;
    int WorldTileset = -1;
    bool TitleCardGoneInWorld = false;
    bool StartedInWorld = false;
    bool BackOnTitle = false;
    int QuitRoomX = -1, QuitRoomY = -1;
};

// Plays the stages in order as the game's own steps run them; gives up after two minutes.
class FirstGame : public QuillvaneGame {
public:
    Seen Saw;

protected:
    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        if (test::StepRun::Frame() > 120 * test::StepsPerSecond) Exit();
        WorldManager& world = WorldManager::Instance();
        GameStates& states = GameStates::Instance();
        const bool playing = CurrentScreen() == ScreenType::Gameplay && world.IsInitialised() &&
                             TransitionManager::Instance().IsShowingScene() && world.Room();
        switch (_stage) {
            case Stage::Tutorial:
                if (!playing || states.Tileset() != TutorialTileset) return;
                if (!Saw.TutorialShown) _since = test::StepRun::Frame();
                Saw.TutorialShown = true;
                // The player's arrival takes a little over 4 s; the music starts at its end.
                if (test::StepRun::Frame() - _since < 6 * test::StepsPerSecond) return;
                Saw.TitleCardGoneInTutorial = TransitionManager::Instance().LevelTitleState() != TransitionState::Appearing;
                Saw.StartedAfterTutorial = states.HasStartedGame();
                // Through the tutorial's portal.
                world.GoToNextLevel();
                TransitionManager::Instance().DisappearToNextLevel(world.Player()->Position());
                _stage = Stage::World;
                return;
            case Stage::World:
                if (!playing || states.Tileset() == TutorialTileset) return;
                if (!Saw.WorldShown) _since = test::StepRun::Frame();
                Saw.WorldShown = true;
                if (test::StepRun::Frame() - _since < 2 * test::StepsPerSecond) return;
                Saw.WorldTileset = states.Tileset();
                Saw.TitleCardGoneInWorld = TransitionManager::Instance().LevelTitleState() != TransitionState::Appearing;
                Saw.StartedInWorld = states.HasStartedGame();
                Saw.QuitRoomX = world.CurrentRoomX();
                Saw.QuitRoomY = world.CurrentRoomY();
                world.ForceGameover(PauseOption::Exit);  // the pause menu's exit, confirmed
                _stage = Stage::Quit;
                return;
            case Stage::Quit:
                if (CurrentScreen() != ScreenType::Title) return;
                Saw.BackOnTitle = true;
                Exit();
                return;
        }
    }

private:
    enum class Stage { Tutorial, World, Quit };
    Stage _stage = Stage::Tutorial;
    int64_t _since = 0;
};

}  // namespace

TEST(ContinueRun, AFirstGameLeavesTheTutorialForWorldOneAndIsSavedWhenQuit) {
    const char* home = std::getenv("QV_CONTINUE_HOME");
    ASSERT_TRUE(home != nullptr && *home != '\0')
        << "QV_CONTINUE_HOME names no home folder: continue_run.sh runs this with the one it restarts the game in";
    setenv("HOME", home, 1);
    std::filesystem::create_directories(std::filesystem::path(home) / ".quillvane");

    test::PrepareFreshPlayer();
    ASSERT_FALSE(GameStates::Instance().HasStartedGame()) << "a fresh home has never started a game";

    test::NewGameTitle title;
    FirstGame game;
    game.SetScreens({&title, &WorldManager::Instance(), nullptr, nullptr, nullptr});
    test::StepRun::Play(game);

    const Seen& saw = game.Saw;
    ASSERT_TRUE(saw.TutorialShown) << "New Game never showed the tutorial";
    EXPECT_TRUE(saw.TitleCardGoneInTutorial) << "the tutorial's title card stayed on screen";
    EXPECT_FALSE(saw.StartedAfterTutorial) << "the tutorial alone does not count as a started game";
    ASSERT_TRUE(saw.WorldShown) << "the tutorial's end never led to world 1";
    EXPECT_EQ(saw.WorldTileset, 0);
    EXPECT_TRUE(saw.TitleCardGoneInWorld) << "world 1's title card stayed on screen";
    EXPECT_TRUE(saw.StartedInWorld) << "world 1's music did not mark the game as started";
    ASSERT_TRUE(saw.BackOnTitle) << "the quit never reached the title";

    // What the restart will read.
    const std::filesystem::path save = std::filesystem::path(home) / ".quillvane" / "0.sav";
    ASSERT_TRUE(std::filesystem::exists(save)) << save;
    test::IdleStateLinks neighbours;  // the save alone is read back
    GameStates reread(neighbours.Plug({.SaveFolder = [home] { return std::filesystem::path(home) / ".quillvane"; }}));
    reread.LoadStates();
    EXPECT_TRUE(reread.HasStartedGame()) << "the save forgot that a game was started";
    // Quit from world 1's first room, which has no fight: the save keeps the run to resume there.
    ASSERT_TRUE(reread.HasRunStateWithoutOption()) << "the save holds no run to continue";
    EXPECT_EQ(reread.GetRunState().CurrentTileset, 0);
    EXPECT_EQ(reread.GetRunState().PlayerLevelX, saw.QuitRoomX);
    EXPECT_EQ(reread.GetRunState().PlayerLevelY, saw.QuitRoomY);
}
