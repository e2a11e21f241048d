// A later world's own fighters in the real game: a new run started in world 2, world 5 or the post-game world (as
// a test reaches a world: the run's starting world set before New Game), a jump into one of the level's fighting
// rooms, and the scene read back once its doors have closed on the enemies and again a second later. Every live
// fighter must be one of that world's, drawn from its own texture, moving or animating between the two pictures.
// The player's life is kept topped up. A stepped run: needs a display (Xvfb in the test run).
//
// With QV_WORLDENEMIES_HOME set, a case leaves a save there instead: the run is quit from the world's first room,
// so that the real program started with that home folder continues the run in that world (Continue on the
// title, then through a door into a fighting room). Run one case at a time for it (--gtest_filter=*world2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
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
#include "support/IdleStateLinks.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using test::Changed;
using test::Picture;
using test::Send;

enum class Phase { Arriving, Jumping, Watching, Done };

struct Fighter {
    EnemySize Size;
    int Id;
    int Texture;
    auto operator<=>(const Fighter&) const = default;
};

std::vector<Fighter> LiveFighters() {
    ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
    std::vector<Fighter> fighters;
    for (int i = 0; i < pool.Count(); ++i) {
        const auto* enemy = dynamic_cast<const Enemy*>(pool.Enemy(i));
        if (enemy && enemy->IsAlive()) fighters.push_back({enemy->Size(), enemy->CatalogID(), enemy->Record().TextureId});
    }
    return fighters;
}

class WorldEnemiesGame : public test::WorldRunGame {
public:
    WorldEnemiesGame() : WorldRunGame(180) {}  // a loaded test machine plays slowly
    Phase Now = Phase::Arriving;
    int PhaseFrames = 0, ShownFrames = 0, Rooms = 0, Tileset = -1;
    bool QuitToSave = false, BackOnTitle = false;
    std::set<Fighter> Seen;
    Picture First, Later;

protected:
    void Update(const GameTime& time) override {
        WorldRunGame::Update(time);
        GameStates& states = GameStates::Instance();
        if (Now == Phase::Watching && states.PlayerHP() < states.PlayerMaxHP()) states.SetPlayerHP(states.PlayerMaxHP());
        if (QuitToSave && Now == Phase::Done && CurrentScreen() == ScreenType::Title) {
            BackOnTitle = true;
            Exit();
        }
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        if (!ShownLevel()) return;
        ++ShownFrames;
        ++PhaseFrames;
        switch (Now) {
        case Phase::Arriving:
            Tileset = GameStates::Instance().Tileset();
            if (!test::ReadyToPlay(*this, world, PhaseFrames)) return;
            if (ShownFrames < 30) return;
            if (QuitToSave) {
                world.ForceGameover(PauseOption::Exit);  // the pause menu's exit, confirmed: the run is saved
                Now = Phase::Done;
                return;
            }
            Jump();
            return;
        case Phase::Jumping: {
            const Room* room = world.Room();
            if (room && room->Type() == RoomType::Normal && room->IsLocked() && !LiveFighters().empty() &&
                PhaseFrames > 90) {
                Now = Phase::Watching;
                PhaseFrames = 0;
            } else if (PhaseFrames > 300) {
                Jump();  // a quiet room: the next one
            }
            return;
        }
        case Phase::Watching:
            for (const Fighter& f : LiveFighters()) Seen.insert(f);
            if (PhaseFrames == 1) First = DrawScene();
            if (PhaseFrames == 61) {
                Later = DrawScene();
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
        if (test::JumpToNormalRoom(WorldManager::Instance(), Rooms)) ++Rooms;
    }
};

struct WorldCase {
    const char* Name;
    int Tileset;
    int Texture;  // the world's fighters' own
};
void PrintTo(const WorldCase& w, std::ostream* out) { *out << w.Name; }

class WorldEnemiesRun : public ::testing::TestWithParam<WorldCase> {};

}  // namespace
}  // namespace qv

using namespace qv;

TEST_P(WorldEnemiesRun, AWorldsRoomFillsWithItsOwnFighters) {
    const WorldCase world = GetParam();
    const char* home = std::getenv("QV_WORLDENEMIES_HOME");
    const bool save = home && *home;
    if (save) {
        setenv("HOME", home, 1);
        std::filesystem::create_directories(std::filesystem::path(home) / ".quillvane");
    }
    test::PrepareNewRun();
    GameStates::DebugStartingTileset = world.Tileset;

    WorldEnemiesGame game;
    game.QuitToSave = save;
    test::PlayNewRun(game, {.Saves = save});
    if (save) {
        ASSERT_TRUE(game.BackOnTitle) << "the quit never reached the title";
        test::IdleStateLinks neighbours;  // the save alone is read back
        GameStates reread(neighbours.Plug({.SaveFolder = [home] { return std::filesystem::path(home) / ".quillvane"; }}));
        reread.LoadStates();
        ASSERT_TRUE(reread.HasRunStateWithoutOption()) << "the save holds no run to continue";
        EXPECT_EQ(reread.GetRunState().CurrentTileset, world.Tileset);
        return;
    }

    test::SavePicture("QV_WORLDENEMIES_SCREENSHOT", game.First, std::string(".") + world.Name);
    test::SavePicture("QV_WORLDENEMIES_SCREENSHOT", game.Later, std::string(".") + world.Name + ".later");
    ASSERT_EQ(game.Tileset, world.Tileset) << "the run did not start in " << world.Name;
    ASSERT_FALSE(game.Seen.empty()) << "no normal room of " << world.Name << "'s level filled with fighters";
    for (const auto& f : game.Seen)
        EXPECT_EQ(f.Texture, world.Texture) << "group " << int(f.Size) << " fighter " << f.Id << " is another world's";
    // The fighters are drawn and alive: they move or animate between the two pictures.
    EXPECT_GT(Changed(game.First, game.Later), 100) << "the room stood still for a second";
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldEnemiesRun,
                         ::testing::Values(WorldCase{"world2", 2, 5}, WorldCase{"world3", 3, 7}, WorldCase{"world4", 5, 8},
                                           WorldCase{"world5", 6, 9},
                                           WorldCase{"world6", 7, 10}),
                         [](const auto& info) { return std::string(info.param.Name); });
