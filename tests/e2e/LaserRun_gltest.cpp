// A wall laser in the real game: a new run of world 1, and its hall (a door on every side, a laser on the west
// wall over the upper hall) put into the level in place of one of its rooms. The player comes in by the west
// door and stands on the floor while the room's fight runs; the laser charges and fires along its heading.
// Its beam must cross the hall, from the lens at the wall's face to the east wall: a lens that fires from inside
// a wall sparks there and lays a beam no longer than nothing. The scene is drawn while the beam is at its
// longest. The player's life is kept topped up. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PhasedRun.h"
#include "Rig.h"
#include "RoadDrivers.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletManager.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "state/GameStates.h"
#include "world/LevelPlayer.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int World1Tileset = 0, HallId = 3;
constexpr int32_t LaserTileId = 6;
constexpr float EastWallFace = 320;  // the hall's east wall, at the lens's height
constexpr int WatchFrames = 10 * test::StepsPerSecond;  // the laser's first charge and fire come well within it
constexpr int SeenAfter = test::StepsPerSecond / 2;     // how long the beam is out when the scene is drawn

enum class Phase { Arriving, Entering, Watching, Done };

// The centre of the first laser tile of a room, if it has one.
bool FindLaser(const Room& room, Vector2& at) {
    if (!room.SpecialTiles()) return false;
    const SpecialTileGrid& grid = *room.SpecialTiles();
    for (size_t i = 0; i < grid.size(); ++i) {
        const SpecialTileObject* tile = grid[i].get();
        if (!tile || !tile->Properties() || tile->Properties()->Record().Id != LaserTileId) continue;
        at = SpecialTileObjectCenter(int32_t(i % 21), int32_t(i / 21), tile->Range());
        return true;
    }
    return false;
}

class LaserGame : public test::RoomRunGame<Phase> {
public:
    LaserGame() : RoomRunGame(90, Phase::Watching) {}
    bool Placed = false, FoundLaser = false, Fired = false;
    Vector2 Lens, From, To;  // the lens, and the longest first segment seen
    float Longest = -1;
    int OutFrames = 0;                 // steps with the laser out
    test::Picture Before, Scene;       // the hall before the laser fires, and with its beam out

protected:
    void Step(WorldManager& world, LevelPlayer&) override {
        switch (Now) {
        case Phase::Entering:
            if (WorldManagerProbe{world}.ChangingRoom() || !world.Room()) return;
            FoundLaser = FindLaser(*world.Room(), Lens);
            Trail.Mark(test::StepRun::Frame(), "hall woke, lens at " + test::At(Lens));
            Next(Phase::Watching);
            return;
        case Phase::Watching:
            Watch();
            if (PhaseFrames < WatchFrames) return;
            Next(Phase::Done);
            Exit();
            return;
        default: return;
        }
    }

private:
    // The laser's first segment, the one that leaves the lens: its length as the game lays it this step. The
    // scene is drawn once the beam has been out a while (it fades in as it comes on).
    void Watch() {
        if (!FoundLaser) return;
        if (PhaseFrames == 1) Before = test::DrawWorldScene(*Device());
        BulletPool& pool = BulletManager::Instance().EnemiesPool();
        for (int32_t k = 0; k < pool.Count(); ++k) {
            const Bullet& b = pool.At(k);
            if (b.Properties.LaserType == LaserType::None || b.LaserSegmentId() != 0 ||
                Vector2::Distance(b.Position, Lens) > 2)
                continue;
            if (!Fired) Trail.Mark(test::StepRun::Frame(), "laser out at " + test::At(b.Position));
            Fired = true;
            if (++OutFrames % 15 == 0) Trail.Add(test::StepRun::Frame(), "beam " + std::to_string(b.LaserLenght));
            if (b.LaserLenght > Longest) {
                Longest = b.LaserLenght;
                From = b.Position;
                To = b.LaserEnd();
            }
            if (OutFrames == SeenAfter) Scene = test::DrawWorldScene(*Device());
            return;
        }
    }

    // The hall, with all four doors, in a cell of the level other than the player's, entered from the west.
    void Arrive(WorldManager& world) override {
        Next(Phase::Entering);
        const Room* hall = RoomCatalog::Instance().Get(World1Tileset, HallId);
        Point cell;
        if (!hall || !WorldManagerProbe{world}.PutNextWithEveryDoor(*hall, cell)) return;
        Placed = true;
        world.GoToNextRoom(DoorType::East, false);
        Trail.Mark(test::StepRun::Frame(), "hall at " + std::to_string(cell.X) + "," + std::to_string(cell.Y));
    }
};

}  // namespace
}  // namespace qv

using namespace qv;

TEST(LaserRun, TheHallsWallLaserLaysABeamAcrossTheUpperHall) {
    test::PrepareNewRun();
    LaserGame game;
    test::PlayNewRun(game);
    game.Trail.ShowIfAsked();
    test::SavePicture("QV_LASER_SCREENSHOT", game.Scene, "");
    test::SavePicture("QV_LASER_SCREENSHOT", game.Before, ".before");

    ASSERT_TRUE(game.Placed) << "no cell of world 1's level took the hall\n" << game.Trail.Text();
    ASSERT_TRUE(game.FoundLaser) << "the hall holds no laser\n" << game.Trail.Text();
    ASSERT_TRUE(game.Fired) << "the laser never fired\n" << game.Trail.Text();
    // The hall is open from the west wall's face (x 16) to the east wall's (x 320) at the lens's height: the beam
    // runs from the lens, eastward, to the east wall.
    EXPECT_GT(game.Longest, 280.0f) << "the beam from " << test::At(game.From) << " is " << game.Longest
                                    << " px long\n"
                                    << game.Trail.Text();
    EXPECT_NEAR(game.To.X, EastWallFace, 2.0f) << "the beam ends at " << test::At(game.To);
    EXPECT_NEAR(game.To.Y, game.From.Y, 0.5f) << "the beam is not level";
    // The scene was drawn: neither blank nor one colour, and the beam is seen all along its line, where the
    // hall showed before it came on.
    ASSERT_GT(game.Scene.Width, 0) << "no scene was drawn while the beam was out";
    ASSERT_EQ(game.Scene.Width, game.Before.Width);
    int differing = 0;
    for (const Color& c : game.Scene.Pixels) differing += !test::Same(c, game.Scene.Pixels[0]);
    EXPECT_GT(differing, game.Scene.Width * game.Scene.Height / 4) << "the scene shows no room";
    const int y = QuillvaneGame::SceneY + int(game.Lens.Y);
    int lit = 0, span = 0;
    for (int x = QuillvaneGame::SceneX + int(game.Lens.X) + 16; x < QuillvaneGame::SceneX + int(EastWallFace) - 16;
         ++x, ++span) {
        const size_t at = size_t(y * game.Scene.Width + x);
        lit += !test::Same(game.Scene.Pixels[at], game.Before.Pixels[at]);
    }
    EXPECT_GT(lit, span * 9 / 10) << "the beam shows on " << lit << " of " << span << " pixels of its line";
}
