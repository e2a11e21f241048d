// A turret in the real game: a new run, a jump into the first room of world 1's level that holds a turret, the
// player put down in the open below it (as a room entry puts it down) to fall to the floor there, and the turret's
// shots watched while the room's fight goes on.
// The turret fires along its own heading (straight down): each of its bullets must head at the player standing
// beneath it, and none at the room's top-left corner, where a turret that cannot see the level's player aims.
// The player's life is kept topped up. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "PhasedRun.h"
#include "Rig.h"
#include "RoadDrivers.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletManager.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using test::NewGameTitle;
using test::Send;
using test::Picture;

constexpr int32_t TurretTileId = 4;  // the shooting tile; the laser tile's beam is another test's

enum class Phase { Arriving, Jumping, Placing, Watching, Done };

// The first open place below `at` in the room, two cells wide and two high, for the player to fall from.
Vector2 OpenBelow(const Room& room, Vector2 at) {
    const int column = int(at.X) / ColliderCellSize;
    const auto open = [&](int c, int r) {
        return c >= 0 && c < ColliderGridWidth && r >= 0 && r < ColliderGridHeight &&
               room.Collisions()[size_t(r * ColliderGridWidth + c)] == ColliderType::Empty;
    };
    for (int row = int(at.Y) / ColliderCellSize + 2; row + 1 < ColliderGridHeight; ++row)
        if (open(column - 1, row) && open(column, row) && open(column - 1, row + 1) && open(column, row + 1))
            return {at.X, float((row + 1) * ColliderCellSize)};
    return at;
}

// The centre of the first turret of a room, if it has one.
bool FindTurret(const Room& room, Vector2& at) {
    const SpecialTileGrid& grid = *room.SpecialTiles();
    for (size_t i = 0; i < grid.size(); ++i) {
        const SpecialTileObject* tile = grid[i].get();
        if (!tile || !tile->Properties() || tile->Properties()->Record().Id != TurretTileId) continue;
        if (!tile->Properties()->Weapon()) continue;
        at = SpecialTileObjectCenter(int32_t(i % 21), int32_t(i / 21), tile->Range());
        return true;
    }
    return false;
}

struct Shot {
    Vector2 Direction, Player;
};

class TurretGame : public test::RoomRunGame<Phase> {
public:
    TurretGame() : RoomRunGame(120, Phase::Placing) {}
    bool FoundTurretRoom = false, UnderTurret = false;
    Vector2 Turret;
    std::vector<Shot> Shots;  // the turret's bullets as they leave it, with where the player stood then
    Picture Struck;           // the scene while a bullet lies over the player, for whoever wants to look

protected:
    void Step(WorldManager& world, LevelPlayer& level) override {
        switch (Now) {
        case Phase::Jumping:
            if (world.Room() && !WorldManagerProbe{world}.ChangingRoom() && PhaseFrames > 30) Next(Phase::Placing);
            return;
        case Phase::Placing: Place(level, *world.Room()); return;
        case Phase::Watching: Watch(level); return;
        default: return;
        }
    }

private:
    // The level's first room with a turret, entered through one of its doors as after a walk in.
    void Arrive(WorldManager& world) override {
        Next(Phase::Jumping);
        const auto* grid = world.Level();
        if (!grid) return;
        for (int x = 0; x < grid->Width(); ++x)
            for (int y = 0; y < grid->Height(); ++y) {
                const Room* room = grid->At(x, y).get();
                if (!room || room->Type() != RoomType::Normal || !FindTurret(*room, Turret)) continue;
                FoundTurretRoom = true;
                WorldManagerProbe{world}.EnterByItsDoor(x, y);
                Trail.Mark(test::StepRun::Frame(), "turret room " + std::to_string(x) + "," + std::to_string(y) +
                                                       ", turret at " + test::At(Turret));
                return;
            }
    }

    // Put down in the open under the turret, then settled on the floor there.
    void Place(LevelPlayer& level, const Room& room) {
        if (PhaseFrames == 1) {
            level.Model().InitRoom(OpenBelow(room, Turret), &room, DoorType::None);
            Trail.Mark(test::StepRun::Frame(), "put down at " + test::At(level.Position()));
        }
        if (PhaseFrames % 30 == 0) Trail.Add(test::StepRun::Frame(), "player " + test::At(level.Position()));
        if (PhaseFrames < 60 || (!level.IsOnGround() && PhaseFrames < 5 * test::StepsPerSecond)) return;
        const Vector2 me = level.Position();
        UnderTurret = std::fabs(me.X - Turret.X) < 8 && me.Y > Turret.Y;
        Next(Phase::Watching);
    }

    // The turret's bullets just out of its muzzle (a bullet may be seen on two steps), for eight seconds or until
    // three sightings.
    void Watch(const LevelPlayer& level) {
        BulletPool& pool = BulletManager::Instance().EnemiesPool();
        for (int32_t k = 0; k < pool.Count(); ++k) {
            const Bullet& b = pool.At(k);
            if (Vector2::Distance(b.Position, Turret) < 10) Shots.push_back({b.Direction, level.Position()});
            if (Struck.Width == 0 && Vector2::Distance(b.Position, level.Position()) < 11)
                Struck = test::DrawWorldScene(*Device());
        }
        if ((Shots.size() >= 3 && Struck.Width != 0) || PhaseFrames > 8 * test::StepsPerSecond) {
            Next(Phase::Done);
            Exit();
        }
    }
};

Vector2 Unit(Vector2 v) {
    const float l = v.Length();
    return l > 0 ? v / l : v;
}

}  // namespace
}  // namespace qv

using namespace qv;

TEST(TurretRun, ATurretsBulletsHeadAtThePlayerBeneathIt) {
    test::PrepareNewRun();
    TurretGame game;
    test::PlayNewRun(game);
    game.Trail.ShowIfAsked();
    test::SavePicture("QV_TURRET_SCREENSHOT", game.Struck, ".struck");

    ASSERT_TRUE(game.FoundTurretRoom) << "world 1's level has no room with a turret";
    ASSERT_TRUE(game.UnderTurret) << "the player never stood under the turret\n" << game.Trail.Text();
    ASSERT_FALSE(game.Shots.empty()) << "the turret never fired\n" << game.Trail.Text();
    const Vector2 corner = Unit(Vector2::Zero() - game.Turret);
    for (const Shot& shot : game.Shots) {
        const Vector2 d = Unit(shot.Direction), toPlayer = Unit(shot.Player - game.Turret);
        EXPECT_GT(Vector2::Dot(d, toPlayer), 0.9f) << "a shot (" << d.X << ", " << d.Y << ") misses the player at "
                                                   << test::At(shot.Player);
        EXPECT_LT(Vector2::Dot(d, corner), 0.5f) << "a shot heads at the room's corner";
    }
}

namespace qv {

namespace {

// A catalog room with its turrets, in the level of its own world (so that a wrapping world's rooms wrap), with a
// door on every side and entered from the west while its fight runs. Each bullet seen leaving a turret's muzzle is
// followed while it lives: how far from the muzzle it gets. A turret set in a wall fires all the same, and each
// of its shots ends on its first step; one in the open under the wall sends them on across its part of the room.
// The glass tube's two turrets hang under the ceiling, the twin tubes' one under the pillar between the tubes.
struct ShotRoom {
    const char* Name;
    int Tileset, Id;
};
void PrintTo(const ShotRoom& r, std::ostream* out) { *out << r.Name; }

class TurretShotGame : public test::RoomRunGame<Phase> {
public:
    explicit TurretShotGame(ShotRoom room) : RoomRunGame(90, Phase::Watching), _room(room) {}
    int Fired = 0;
    bool Placed = false;
    std::vector<Vector2> Turrets;
    float Farthest = -1;  // the longest way any turret's bullet got from its muzzle

protected:
    void Step(WorldManager& world, LevelPlayer&) override {
        switch (Now) {
        case Phase::Jumping:
            if (WorldManagerProbe{world}.ChangingRoom() || !world.Room()) return;
            FindTurrets(*world.Room());
            Trail.Mark(test::StepRun::Frame(), "room woke with " + std::to_string(Turrets.size()) + " turrets");
            Next(Phase::Watching);
            return;
        case Phase::Watching:
            Watch();
            if (PhaseFrames < 8 * test::StepsPerSecond) return;
            Next(Phase::Done);
            Exit();
            return;
        default: return;
        }
    }

private:
    struct Followed {
        const Bullet* Object;
        uint32_t Life;
        Vector2 Muzzle;
    };

    void Arrive(WorldManager& world) override {
        Next(Phase::Jumping);
        const Room* source = RoomCatalog::Instance().Get(_room.Tileset, _room.Id);
        Point cell;
        if (!source || !WorldManagerProbe{world}.PutNextWithEveryDoor(*source, cell)) return;
        Placed = true;
        world.GoToNextRoom(DoorType::East, false);
    }

    void FindTurrets(const Room& room) {
        const SpecialTileGrid& grid = *room.SpecialTiles();
        for (size_t i = 0; i < grid.size(); ++i) {
            const SpecialTileObject* tile = grid[i].get();
            if (tile && tile->Properties() && tile->Properties()->Record().Id == TurretTileId)
                Turrets.push_back(SpecialTileObjectCenter(int32_t(i % 21), int32_t(i / 21), tile->Range()));
        }
    }

    // A bullet is a turret's when it is first seen within a step's flight of a muzzle; it is followed while the
    // same life of its object lasts.
    void Watch() {
        BulletPool& pool = BulletManager::Instance().EnemiesPool();
        std::vector<Followed> still;
        for (int32_t k = 0; k < pool.Count(); ++k) {
            const Bullet& b = pool.At(k);
            if (b.Properties.LaserType != LaserType::None) continue;
            auto known = std::find_if(_followed.begin(), _followed.end(),
                                      [&](const Followed& f) { return f.Object == &b && f.Life == b.Life(); });
            if (known != _followed.end()) {
                Farthest = std::max(Farthest, Vector2::Distance(b.Position, known->Muzzle));
                still.push_back(*known);
                continue;
            }
            for (Vector2 muzzle : Turrets)
                if (Vector2::Distance(b.Position, muzzle) < 4) {
                    still.push_back({&b, b.Life(), muzzle});
                    Farthest = std::max(Farthest, Vector2::Distance(b.Position, muzzle));
                    ++Fired;
                    Trail.Mark(test::StepRun::Frame(), "a shot leaves " + test::At(muzzle));
                }
        }
        _followed = std::move(still);
        if (PhaseFrames % 30 == 0) Trail.Add(test::StepRun::Frame(), "farthest " + std::to_string(Farthest));
    }

    ShotRoom _room;
    std::vector<Followed> _followed;
};

class TurretShots : public ::testing::TestWithParam<ShotRoom> {};

}  // namespace
}  // namespace qv

TEST_P(TurretShots, ATurretsShotsLeaveItsMuzzle) {
    const ShotRoom room = GetParam();
    test::PrepareNewRun();
    GameStates::DebugStartingTileset = room.Tileset;
    TurretShotGame game(room);
    test::PlayNewRun(game);
    game.Trail.ShowIfAsked();
    ASSERT_TRUE(game.Placed) << "no cell of the level took " << room.Name << "\n" << game.Trail.Text();
    ASSERT_FALSE(game.Turrets.empty()) << room.Name << " holds no turret\n" << game.Trail.Text();
    ASSERT_GT(game.Fired, 0) << "no turret fired\n" << game.Trail.Text();
    EXPECT_GT(game.Farthest, float(Room::TileSize)) << "the shots die at the muzzle, " << game.Farthest << " px from it\n"
                                                 << game.Trail.Text();
}

INSTANTIATE_TEST_SUITE_P(Rooms, TurretShots,
                         ::testing::Values(ShotRoom{"world5_chute", 6, 2}, ShotRoom{"world5_twin_tubes", 6, 19}));
