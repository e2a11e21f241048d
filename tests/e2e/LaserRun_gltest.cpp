// A wall laser in the real game: a new run of world 1, and its hall (a door on every side, a laser on the west
// wall over the upper hall) put into the level in place of one of its rooms. The player comes in by the west
// door and stands on the floor while the room's fight runs; the laser charges and fires along its heading.
// Its beam must cross the hall, from the lens at the wall's face to the east wall: a lens that fires from inside
// a wall sparks there and lays a beam no longer than nothing. The scene is drawn while the beam is at its
// longest, and once a pulse is let go no laser is out until the next. A second run wins the hall's fight while the beam is out and watches the cleared hall for longer than a
// cycle of the laser: the beam let go thins out, and neither it nor its reflection off the east wall shines on.
// The player's life is kept topped up. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "PhasedRun.h"
#include "Rig.h"
#include "RoadDrivers.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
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
constexpr int FadeFrames = test::StepsPerSecond;         // a beam let go thins out within its 0.5 s
constexpr int AfterClearFrames = 6 * test::StepsPerSecond;  // longer than a whole cycle of the laser (5.5 s)
constexpr int KillWindow = test::StepsPerSecond / 3;         // early in the beam's 1.5 s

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

// The lens's first segment in the enemies' pool this step, if one is out.
const Bullet* BeamFrom(Vector2 lens) {
    BulletPool& pool = BulletManager::Instance().EnemiesPool();
    for (int32_t k = 0; k < pool.Count(); ++k) {
        const Bullet& b = pool.At(k);
        if (b.Properties.LaserType != LaserType::None && b.LaserSegmentId() == 0 &&
            Vector2::Distance(b.Position, lens) <= 2)
            return &b;
    }
    return nullptr;
}

// Any laser of the enemies' pool: the lens's own beam or a reflection of it.
const Bullet* AnyLaser() {
    BulletPool& pool = BulletManager::Instance().EnemiesPool();
    for (int32_t k = 0; k < pool.Count(); ++k)
        if (pool.At(k).Properties.LaserType != LaserType::None) return &pool.At(k);
    return nullptr;
}

bool Sustained(const Bullet* laser) { return laser && laser->Properties.LaserType == LaserType::Sustainable; }

class LaserGame : public test::RoomRunGame<Phase> {
public:
    LaserGame() : RoomRunGame(90, Phase::Watching) {}
    bool Placed = false, FoundLaser = false, Fired = false;
    Vector2 Lens, From, To;  // the lens, and the longest first segment seen
    float Longest = -1;
    int OutFrames = 0;                 // steps with the laser out
    int LetGo = 0, Between = 0, LitBetween = 0;  // pulses ended; steps between pulses, and those with a laser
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
    // Between two pulses, once the one let go has thinned out, no laser at all is out.
    void Watch() {
        if (!FoundLaser) return;
        if (PhaseFrames == 1) Before = test::DrawWorldScene(*Device());
        const bool sustained = Sustained(BeamFrom(Lens));
        if (_sustained && !sustained) {
            ++LetGo;
            _letGoAt = PhaseFrames;
        }
        _sustained = sustained;
        if (!sustained && _letGoAt >= 0 && PhaseFrames > _letGoAt + FadeFrames) {
            ++Between;
            if (const Bullet* lit = AnyLaser(); lit && ++LitBetween == 1)
                Trail.Mark(test::StepRun::Frame(), "between pulses: segment " + std::to_string(lit->LaserSegmentId()) +
                                                       " from " + test::At(lit->Position));
        }
        if (const Bullet* beam = BeamFrom(Lens)) {
            const Bullet& b = *beam;
            if (!Fired) Trail.Mark(test::StepRun::Frame(), "laser out at " + test::At(b.Position));
            Fired = true;
            if (++OutFrames % 15 == 0) Trail.Add(test::StepRun::Frame(), "beam " + std::to_string(b.LaserLenght));
            if (b.LaserLenght > Longest) {
                Longest = b.LaserLenght;
                From = b.Position;
                To = b.LaserEnd();
            }
            if (OutFrames == SeenAfter) Scene = test::DrawWorldScene(*Device());
        }
    }

    bool _sustained = false;
    int _letGoAt = -1;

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


enum class ClearPhase { Arriving, Entering, Fighting, Cleared, Done };

// The hall's fight won while the beam is out: the fighters on the floor fall (through the game's own damage path)
// only on steps with the beam across the hall, so the last of them falls with it out. Then the cleared hall is
// watched for longer than a cycle of the laser: once it has thinned out, no beam leaves the lens again.
class LaserClearGame : public test::RoomRunGame<ClearPhase> {
public:
    LaserClearGame() : RoomRunGame(150, ClearPhase::Fighting) {}
    bool Placed = false, FoundLaser = false, OutAtClear = false;
    Vector2 Lens;
    int64_t ClearedAt = -1;
    int BeamFramesAfterFade = 0, WatchedAfterClear = 0;
    float LongestAfterFade = 0;
    test::Picture Fight, Quiet, Late;  // the hall with the beam out in the fight, before it fires, and after

protected:
    void Step(WorldManager& world, LevelPlayer&) override {
        switch (Now) {
        case ClearPhase::Entering:
            if (WorldManagerProbe{world}.ChangingRoom() || !world.Room()) return;
            FoundLaser = FindLaser(*world.Room(), Lens);
            Trail.Mark(test::StepRun::Frame(), "hall woke, lens at " + test::At(Lens));
            Next(FoundLaser ? ClearPhase::Fighting : ClearPhase::Done);
            if (!FoundLaser) Exit();
            return;
        case ClearPhase::Fighting: Fighting(*world.Room()); return;
        case ClearPhase::Cleared: AfterClear(); return;
        default: return;
        }
    }

private:
    void Fighting(const Room& room) {
        if (PhaseFrames == 1) Quiet = test::DrawWorldScene(*Device());
        // The step that ends the fight lets the beam go at once: whether it was out is the step before's.
        const bool wasOut = _out;
        const Bullet* beam = BeamFrom(Lens);
        const bool out = _out = Sustained(beam);
        if (out && Fight.Width == 0 && beam->LaserAppearTime >= 0.5f) Fight = test::DrawWorldScene(*Device());
        if (room.IsRoomCleared() && ActiveEnemyPool::Instance().IsReallyCleared()) {
            OutAtClear = wasOut;
            ClearedAt = test::StepRun::Frame();
            Trail.Mark(ClearedAt, std::string("cleared, beam ") + (wasOut ? "out" : "in"));
            Next(ClearPhase::Cleared);
            return;
        }
        // Early in the beam's pulse, so that the fight's end, a few steps behind the last fall, finds it out.
        _outFrames = out ? _outFrames + 1 : 0;
        if (_outFrames == 0 || _outFrames > KillWindow) return;
        ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        for (int i = 0; i < pool.Count(); ++i)
            if (auto* enemy = dynamic_cast<Enemy*>(pool.Enemy(i)); enemy && enemy->IsAlive())
                enemy->TakeDamage(std::max(enemy->HP(), 1.0f) + 1, Vector2(1, 0), PlayerAttackType::Slash);
    }

    // Any laser of the enemies' pool, once the beam let go as the fight ended has thinned out.
    void AfterClear() {
        ++WatchedAfterClear;
        if (const Bullet* b = AnyLaser(); b && PhaseFrames > FadeFrames) {
            if (BeamFramesAfterFade++ % 60 == 0)
                Trail.Add(test::StepRun::Frame(), "segment " + std::to_string(b->LaserSegmentId()) + " from " +
                                                      test::At(b->Position) + ", " + std::to_string(b->LaserLenght) +
                                                      " px, " + (Sustained(b) ? "sustained" : "let go"));
            LongestAfterFade = std::max(LongestAfterFade, b->LaserLenght);
        }
        if (PhaseFrames < AfterClearFrames) return;
        Late = test::DrawWorldScene(*Device());
        Next(ClearPhase::Done);
        Exit();
    }

    bool _out = false;
    int _outFrames = 0;

    void Arrive(WorldManager& world) override {
        Next(ClearPhase::Entering);
        const Room* hall = RoomCatalog::Instance().Get(World1Tileset, HallId);
        Point cell;
        if (!hall || !WorldManagerProbe{world}.PutNextWithEveryDoor(*hall, cell)) return;
        Placed = true;
        world.GoToNextRoom(DoorType::East, false);
    }
};

// Pixels along the lens's line, from a tile past the lens to a tile short of the east wall, that differ.
int BeamLine(const test::Picture& a, const test::Picture& b, Vector2 lens, int& span) {
    const int y = QuillvaneGame::SceneY + int(lens.Y);
    int lit = 0;
    span = 0;
    for (int x = QuillvaneGame::SceneX + int(lens.X) + 16; x < QuillvaneGame::SceneX + int(EastWallFace) - 16;
         ++x, ++span) {
        const size_t at = size_t(y * a.Width + x);
        lit += !test::Same(a.Pixels[at], b.Pixels[at]);
    }
    return lit;
}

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
    // The beam pulses: after a pulse is let go the hall is dark until the lens fires again.
    ASSERT_GE(game.LetGo, 1) << "the beam was never let go\n" << game.Trail.Text();
    ASSERT_GT(game.Between, 0);
    EXPECT_EQ(game.LitBetween, 0) << "a laser is out on " << game.LitBetween << " of " << game.Between
                                  << " steps between the beam's pulses\n"
                                  << game.Trail.Text();
    // The scene was drawn: neither blank nor one colour, and the beam is seen all along its line, where the
    // hall showed before it came on.
    ASSERT_GT(game.Scene.Width, 0) << "no scene was drawn while the beam was out";
    ASSERT_EQ(game.Scene.Width, game.Before.Width);
    int differing = 0;
    for (const Color& c : game.Scene.Pixels) differing += !test::Same(c, game.Scene.Pixels[0]);
    EXPECT_GT(differing, game.Scene.Width * game.Scene.Height / 4) << "the scene shows no room";
    int span = 0;
    const int lit = BeamLine(game.Scene, game.Before, game.Lens, span);
    EXPECT_GT(lit, span * 9 / 10) << "the beam shows on " << lit << " of " << span << " pixels of its line";
}

TEST(LaserRun, ABeamOutWhenTheHallsFightEndsGoesOutAndStaysOut) {
    test::PrepareNewRun();
    LaserClearGame game;
    test::PlayNewRun(game);
    game.Trail.ShowIfAsked();
    test::SavePicture("QV_LASER_SCREENSHOT", game.Late, ".cleared");

    ASSERT_TRUE(game.Placed) << "no cell of world 1's level took the hall\n" << game.Trail.Text();
    ASSERT_TRUE(game.FoundLaser) << "the hall holds no laser\n" << game.Trail.Text();
    ASSERT_GE(game.ClearedAt, 0) << "the hall's fight never ended\n" << game.Trail.Text();
    ASSERT_TRUE(game.OutAtClear) << "the beam was not out when the fight ended\n" << game.Trail.Text();
    ASSERT_GT(game.WatchedAfterClear, 0);
    EXPECT_EQ(game.BeamFramesAfterFade, 0)
        << "a beam up to " << game.LongestAfterFade << " px long left the lens on " << game.BeamFramesAfterFade
        << " of " << game.WatchedAfterClear - FadeFrames << " steps after the cleared hall's beam should have thinned out\n"
        << game.Trail.Text();
    // What the player sees: the beam's line was lit in the fight, and the cleared hall shows it as before the laser
    // first fired.
    ASSERT_GT(game.Fight.Width, 0) << "no scene was drawn with the beam out";
    ASSERT_EQ(game.Late.Width, game.Quiet.Width);
    int span = 0;
    EXPECT_GT(BeamLine(game.Fight, game.Quiet, game.Lens, span), span * 9 / 10) << "the beam never showed";
    const int lit = BeamLine(game.Late, game.Quiet, game.Lens, span);
    EXPECT_LT(lit, span / 10) << "the cleared hall shows a beam on " << lit << " of " << span << " pixels of its line";
}
