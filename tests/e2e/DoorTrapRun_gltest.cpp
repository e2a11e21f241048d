// A door's way in, in the real game: a new run of world 1, and its galleries (the room with a ledge inside the
// west door, a turret over the middle and a flippable trap) put into the level in place of one of its rooms. The
// player walks in by the west door, keeps the walk key a sixth of a second after the room wakes (a player who
// walks through a door and stops), then stands still for five seconds. No tile may hurt the player meanwhile:
// a door that sets the player down on a trap, or beside one it walks onto, leaves it hit again and again before
// it has seen the room. The window is read back once the player stands. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PhasedRun.h"
#include "Rig.h"
#include "RoadDrivers.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "state/GameStates.h"
#include "state/NeighbourTypes.h"
#include "world/LevelPlayer.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int World1Tileset = 0, GalleriesId = 8;
constexpr int WalkOnFrames = 10;                      // the walk key held after the room wakes
constexpr int StillFrames = 5 * test::StepsPerSecond;  // then no key at all

enum class Phase { Arriving, Entering, Walking, Standing, Done };

// Whether the tile under the player's position holds a tile that hurts now (as the player's step finds it).
bool OnHarmfulTile(const Room& room, Vector2 at) {
    const int x = int(at.X) / Room::TileSize, y = int(at.Y) / Room::TileSize;
    if (x < 0 || x >= 21 || y < 0 || y >= 15 || !room.SpecialTiles()) return false;
    const SpecialTileObject* tile = (*room.SpecialTiles())[size_t(y * 21 + x)].get();
    return tile && tile->Properties() && tile->Properties()->IsHarmful();
}

class DoorTrapGame : public test::RoomRunGame<Phase> {
public:
    DoorTrapGame() : RoomRunGame(90) {}
    bool Placed = false, Woke = false, Stood = false;
    int TileHits = 0, FramesOnHarmfulTile = 0;
    Vector2 Standing;
    test::Picture Window;

protected:
    void Update(const GameTime& time) override {
        RoomRunGame::Update(time);
        if (Now == Phase::Walking || Now == Phase::Standing) Count();
    }

    void Step(WorldManager& world, LevelPlayer&) override {
        switch (Now) {
        case Phase::Entering:
            // Play resumes once the wipe has shown the room and the room has woken.
            if (WorldManagerProbe{world}.ChangingRoom()) return;
            Woke = true;
            test::Send("xdotool sleep " + std::to_string(double(WalkOnFrames) / test::StepsPerSecond) +
                       "; xdotool keyup d");
            Next(Phase::Walking);
            return;
        case Phase::Walking:
            if (PhaseFrames < WalkOnFrames + 30 || !test::LevelBody()->IsOnGround()) return;
            Standing = test::LevelBody()->Position();
            Stood = true;
            Trail.Mark(test::StepRun::Frame(), "standing at " + test::At(Standing));
            Window = test::ReadWindow(*Device());
            test::SavePicture("QV_DOORTRAP_SCREENSHOT", Window, "");
            Next(Phase::Standing);
            return;
        case Phase::Standing:
            if (PhaseFrames < StillFrames) return;
            Next(Phase::Done);
            Exit();
            return;
        default: return;
        }
    }

private:
    // Every step: a hit taken from a tile, and a step spent on a tile that hurts.
    void Count() {
        const LevelPlayer* level = test::LevelBody();
        const Room* room = WorldManager::Instance().Room();
        if (!level || !room) return;
        GameStates& states = GameStates::Instance();
        if (states.PlayerHP() < _lastHP && states.LastHit().Type == HitSourceType::SpecialTile) {
            ++TileHits;
            Trail.Mark(test::StepRun::Frame(), "hit by tile " + std::to_string(states.LastHit().ID) + " at " +
                                                   test::At(level->Position()));
        }
        _lastHP = states.PlayerHP();
        if (OnHarmfulTile(*room, level->Position())) ++FramesOnHarmfulTile;
        if (test::StepRun::Frame() % 15 == 0) Trail.Add(test::StepRun::Frame(), "player " + test::At(level->Position()));
    }

    // The galleries, with all four doors, in a cell of the level other than the player's, entered from the west
    // with the walk key held as through the room before it.
    void Arrive(WorldManager& world) override {
        Next(Phase::Entering);
        const Room* galleries = RoomCatalog::Instance().Get(World1Tileset, GalleriesId);
        Point cell;
        if (!galleries || !WorldManagerProbe{world}.PutNextWithEveryDoor(*galleries, cell)) return;
        Placed = true;
        _lastHP = GameStates::Instance().PlayerHP();
        test::Send("xdotool keydown d");
        world.GoToNextRoom(DoorType::East, false);
        Trail.Mark(test::StepRun::Frame(), "galleries at " + std::to_string(cell.X) + "," + std::to_string(cell.Y));
    }

    int _lastHP = 0;
};

}  // namespace
}  // namespace qv

using namespace qv;

TEST(DoorTrapRun, APlayerWhoWalksInByTheGalleriesWestDoorAndStopsIsNotHurtByATile) {
    test::PrepareNewRun();
    DoorTrapGame game;
    test::PlayNewRun(game);
    game.Trail.ShowIfAsked();

    ASSERT_TRUE(game.Placed) << "no cell of world 1's level took the galleries\n" << game.Trail.Text();
    ASSERT_TRUE(game.Woke) << "the galleries never woke\n" << game.Trail.Text();
    ASSERT_TRUE(game.Stood) << "the player never stood in the galleries\n" << game.Trail.Text();
    // Where a player who walked through the door and stopped stands: on the ledge, a step or two inside it.
    EXPECT_GT(game.Standing.X, 21.0f) << "the player did not walk in\n" << game.Trail.Text();
    EXPECT_LT(game.Standing.X, 64.0f) << "the player walked past the ledge\n" << game.Trail.Text();
    EXPECT_EQ(int(game.Now), int(Phase::Done)) << "the run ended early\n" << game.Trail.Text();
    EXPECT_EQ(game.TileHits, 0) << "a tile hurt the player " << game.TileHits << " times\n" << game.Trail.Text();
    EXPECT_EQ(game.FramesOnHarmfulTile, 0) << "the player stood on a tile that hurts\n" << game.Trail.Text();
    // The room was drawn: the window is neither blank nor one colour.
    ASSERT_GT(game.Window.Width, 0);
    int differing = 0;
    for (const Color& c : game.Window.Pixels) differing += !test::Same(c, game.Window.Pixels[0]);
    EXPECT_GT(differing, game.Window.Width * game.Window.Height / 4) << "the window shows no room";
}
