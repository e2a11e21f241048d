// The level maps in the real game: world 1's first room with the mini map in the HUD, a walk through a side door
// into the next room (its fight, if any, ended at once), then the map key (Tab) queued in the run's script
// opens the full map with both visited rooms, a step key moves its cursor back to the first room, and the map key
// closes it again. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Picture;
using test::Changed;
using test::Count;
using test::Same;
using test::Send;

enum class Phase { Arriving, Walking, Settling, Opening, Moving, Closing, Done };

class MapGame : public test::WorldRunGame {
public:
    MapGame() : WorldRunGame(120) {}
    Phase Now = Phase::Arriving;
    int ShownFrames = 0, PhaseFrames = 0;
    Point First{-1, -1}, Second{-1, -1}, OpenedOn{-1, -1}, MovedTo{-1, -1};
    DoorType Door = DoorType::None;
    bool OpenShowing = false, ClosedShowing = true;
    Picture Before, Opened, Moved, Closed;

protected:
    void Update(const GameTime& time) override {
        WorldRunGame::Update(time);
        if (Now == Phase::Settling) EndTheFight();
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        if (!ShownLevel()) return;
        ++ShownFrames;
        if (!test::ReadyToPlay(*this, world, ShownFrames)) return;
        ++PhaseFrames;
        const Point here{world.CurrentRoomX(), world.CurrentRoomY()};
        switch (Now) {
            case Phase::Arriving:
                if (PhaseFrames < 60) return;
                Before = DrawScene(true);
                First = here;
                Door = SideDoor(*world.Room());
                if (Door == DoorType::None) return Finish();
                Send(std::string("xdotool keydown ") + (Door == DoorType::East ? "d" : "a"));
                return Next(Phase::Walking);
            case Phase::Walking:
                if (here == First) {
                    if (PhaseFrames > 600) Finish();
                    return;
                }
                Second = here;
                Send(std::string("xdotool keyup ") + (Door == DoorType::East ? "d" : "a"));
                return Next(Phase::Settling);
            case Phase::Settling:
                if (PhaseFrames < 60 || world.IsInBattle() || world.Room()->IsLocked()) {
                    if (PhaseFrames > 900) Finish();
                    return;
                }
                Send("xdotool keydown Tab; sleep 0.2; xdotool keyup Tab");
                return Next(Phase::Opening);
            case Phase::Opening:
                if (!world.IsShowingUI()) {
                    if (PhaseFrames % 120 == 0) Send("xdotool keydown Tab; sleep 0.2; xdotool keyup Tab");
                    if (PhaseFrames > 600) Finish();
                    return;
                }
                if (PhaseFrames < 40) return;
                OpenShowing = true;
                OpenedOn = UIManager::Instance().MapSelection();
                Opened = DrawScene(true);
                Send(std::string("xdotool keydown ") + (Door == DoorType::East ? "a" : "d") + "; sleep 0.2; xdotool keyup " +
                     (Door == DoorType::East ? "a" : "d"));
                return Next(Phase::Moving);
            case Phase::Moving:
                if (UIManager::Instance().MapSelection() == OpenedOn) {
                    if (PhaseFrames > 300) Finish();
                    return;
                }
                if (PhaseFrames < 60) return;
                MovedTo = UIManager::Instance().MapSelection();
                Moved = DrawScene(true);
                Send("xdotool keydown Tab; sleep 0.2; xdotool keyup Tab");
                return Next(Phase::Closing);
            case Phase::Closing:
                if (world.IsShowingUI()) {
                    if (PhaseFrames > 300) Finish();
                    return;
                }
                if (PhaseFrames < 30) return;
                ClosedShowing = false;
                Closed = DrawScene(true);
                return Finish();
            case Phase::Done: return;
        }
    }

private:
    void Next(Phase phase) {
        Now = phase;
        PhaseFrames = 0;
    }
    void Finish() {
        Now = Phase::Done;
        Exit();
    }
    static DoorType SideDoor(const Room& room) {
        const int32_t doors = int32_t(room.GetDoorType());
        if (doors & int32_t(DoorType::East)) return DoorType::East;
        if (doors & int32_t(DoorType::West)) return DoorType::West;
        return DoorType::None;
    }
    // The next room's fight is not what this run looks at: its enemies fall as they come.
    void EndTheFight() {
        ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        for (int i = 0; i < pool.Count(); ++i)
            if (IEnemy* enemy = pool.Enemy(i); enemy && enemy->IsAlive()) enemy->ForceDestroy();
    }

};

void SaveForPeople(const Picture& picture, const std::string& suffix) { test::SavePicture("QV_MAP_SCREENSHOT", picture, suffix); }


constexpr Color FrameOrange{255, 173, 59}, SpawnGreen{60, 200, 90}, White{255, 255, 255};

// A visited cell's inside: the spawn room's green, or white while the player's room blinks.
int SpawnCellPixels(const Picture& p, Rectangle area) { return Count(p, area, SpawnGreen) + Count(p, area, White); }

}  // namespace

TEST(MapRun, TheMiniMapShowsAndTheMapKeyOpensMovesAndClosesTheFullMap) {
    test::PrepareNewRun();
    UserPreferences::Instance().SetHoldMap(false);
    MapGame game;
    test::PlayNewRun(game);

    SaveForPeople(game.Before, ".before");
    SaveForPeople(game.Opened, ".opened");
    SaveForPeople(game.Moved, ".moved");
    SaveForPeople(game.Closed, ".closed");
    ASSERT_NE(game.Before.Width, 0) << "the first room was never shown";

    // The mini map's frame in the HUD's top-right corner, the first room's cell in its middle.
    const Rectangle mini{UIManager::_mapX, UIManager::_mapY, 57, 57};
    EXPECT_GT(Count(game.Before, mini, FrameOrange), 150) << "no mini map frame";
    EXPECT_GE(SpawnCellPixels(game.Before, {438, 39, 7, 7}), 20) << "no spawn room cell at the mini map's centre";

    ASSERT_NE(game.Door, DoorType::None) << "the first room has no side door to walk through";
    ASSERT_NE(game.Second, Point(-1, -1)) << "the walk never reached the next room";
    ASSERT_TRUE(game.OpenShowing) << "the map key did not open the map";
    EXPECT_EQ(game.OpenedOn, game.Second) << "the cursor starts on the player's room";

    // The full map over the dimmed field: its frame, and the two visited rooms side by side on its grid.
    ASSERT_NE(game.Opened.Width, 0);
    EXPECT_GT(Changed(game.Before, game.Opened, {80, 20, 50, 50}), 50 * 50 * 9 / 10) << "the field is not dimmed";
    const Rectangle frame{138, 30, 203, 209};
    EXPECT_GT(Count(game.Opened, frame, FrameOrange), 600) << "no full map frame";
    const Grid<MapRoomState>* map = WorldManager::Instance().MapState();
    ASSERT_NE(map, nullptr);
    const Point origin = UIManager::FullMapOrigin(map->Width(), map->Height());
    const Rectangle firstCell{origin.X + 11 * game.First.X, origin.Y + 11 * game.First.Y, 9, 9};
    const Rectangle secondCell{origin.X + 11 * game.Second.X, origin.Y + 11 * game.Second.Y, 9, 9};
    EXPECT_GE(SpawnCellPixels(game.Opened, firstCell), 40) << "the first room is not on the full map";
    EXPECT_LT(Count(game.Opened, secondCell, TextureManager::BackgroundColor()), 20) << "the second room is not drawn";

    // A step key moved the cursor back to the first room.
    ASSERT_NE(game.Moved.Width, 0) << "the cursor never moved";
    EXPECT_EQ(game.MovedTo, game.First);
    const Rectangle around{origin.X + 11 * game.First.X - 3, origin.Y + 11 * game.First.Y - 3, 15, 15};
    EXPECT_GT(Changed(game.Opened, game.Moved, around), 10) << "the cursor is not drawn over the first room";

    // Closed again: the field shows as before the map, the mini map in its corner.
    ASSERT_NE(game.Closed.Width, 0) << "the map key did not close the map";
    EXPECT_FALSE(game.ClosedShowing);
    EXPECT_GT(Changed(game.Opened, game.Closed, {80, 20, 50, 50}), 50 * 50 / 2) << "still dimmed";
    EXPECT_GT(Count(game.Closed, mini, FrameOrange), 150) << "no mini map after the map closed";
}
