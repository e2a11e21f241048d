// A mini-boss that glides to the room's centre with its second weapon, in the real game, headless on the recording
// back end: a new run of world 5, and its seam (a tunnel through both walls, between the two halves of a glass
// pillar) put into the level with a door on every side and entered by the west door. Once the room wakes, the
// world's Colossus is brought in where the seam's own wave sets it down, and takes up its second weapon; it glides
// to the centre, eased straight through whatever lies between, with no wall test on the way or at its end. On every
// step from its arrival, through its use of that weapon, until it walks off or twelve seconds have passed, its body
// must stand clear of every cell that stops it, as the game's own placing tests a body. The player stands
// invulnerable on a ledge of the tunnel, in the Colossus's sight (it fires only at a player it sees). Stepped, one
// fixed step per frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BodyCells.h"
#include "HeadlessRun.h"
#include "enemies/Enemy.h"
#include "rooms/Room.h"
#include "support/WrittenDevices.h"

namespace qv {

namespace {

constexpr int Second = test::StepsPerSecond;
constexpr int World5Tileset = 6, SeamId = 1, ColossusId = 5;
constexpr Vector2 SeamColossusSpawn{100, 200};  // where the seam's wave sets its Colossus down
constexpr Vector2 PlayerSpot{40, 144};          // the feet's middle, on the west ledge under the tunnel
constexpr int GlideLimit = 12 * Second;         // it takes up the weapon, waits and glides well within this
constexpr int StandLimit = 12 * Second;         // watched this long after its arrival: it fires well within it
// The glide's last step may leave it a float's rounding short of the centre: a body closer to a cell than this
// is not in it.
constexpr float Hair = 1.0f / 64;

test::WrittenDevices& Devices() {
    static test::WrittenDevices devices;
    return devices;
}

enum class Phase { Arriving, Entering, Gliding, Standing, Done };

class GlideGame final : public test::OneRoomGame<Phase> {
public:
    GlideGame() : OneRoomGame(Devices(), World5Tileset, SeamId) {}

    bool Brought = false, Glided = false, UsedWeapon = false;
    int JudgedSteps = 0, ClearSteps = 0;
    Vector2 Arrival;
    std::string FirstFault;

private:
    void Play(Phase phase) override {
        if (phase == Phase::Gliding) Glide();
        if (phase == Phase::Standing) Stand();
    }

    // The Colossus where the seam's wave puts it, brought straight into play as the room's own are; the player
    // stands where the Colossus at the centre sees it along the tunnel (it fires only at a player it sees).
    void Woken() override {
        if (!SetPlayerDown(PlayerSpot)) return Stop();
        const std::shared_ptr<Enemy> colossus = BringIn(EnemySize::Large, ColossusId, SeamColossusSpawn);
        if (!colossus) return Stop();
        colossus->UseAltWeapon();
        _colossus = colossus;
        Brought = true;
        Trail.Mark(Frames, "Colossus in at " + test::At(colossus->Position()));
        Next(Phase::Gliding);
    }

    void Glide() {
        const std::shared_ptr<Enemy> c = _colossus.lock();
        if (!c || !c->IsAlive() || PhaseFrames > GlideLimit) return Stop();
        if (c->MoveState() == AIMoveState::MovingToCenter) {
            Glided = true;
            return;
        }
        if (!Glided) return;
        Arrival = c->Position();
        Trail.Mark(Frames, "arrived at " + test::At(Arrival));
        Next(Phase::Standing);
        Stand();
    }

    // Every step from its arrival until it has fired the weapon and set off again.
    void Stand() {
        const std::shared_ptr<Enemy> c = _colossus.lock();
        if (!c || !c->IsAlive() || PhaseFrames > StandLimit) return Stop();
        ++JudgedSteps;
        if (PhaseFrames % Second == 1) {
            char line[128];
            std::snprintf(line, sizeof line, "at %s, fires in %.2f s, sees the player %d, second weapon %d, animation %d",
                          test::At(c->Position()).c_str(), c->TimeUntilFire(), c->IsSeeingPlayer(), c->UsingAltWeapon(),
                          int(c->AnimationState()));
            Trail.Add(Frames, line);
        }
        const std::string inTheWay = test::CellsInTheWay(Entered->Collisions(), c->Position(), c->Record().MoveCollider, Hair);
        if (inTheWay.empty()) ++ClearSteps;
        else if (FirstFault.empty())
            FirstFault = "at " + test::At(c->Position()) + ", " + std::to_string(PhaseFrames) +
                         " steps after its arrival, its body lies in the cells" + inTheWay;
        // Its attack over, the game picks the next weapon, which ends the glide's hold on it.
        if (!c->UsingAltWeapon() || !c->IsGoingToCenter()) UsedWeapon = true;
        if (UsedWeapon && Vector2::Distance(c->Position(), Arrival) > 2) {
            Trail.Mark(Frames, "walked off to " + test::At(c->Position()));
            Stop();
        }
    }

    std::weak_ptr<Enemy> _colossus;
};

}  // namespace
}  // namespace qv

using namespace qv;

TEST(GlideRun, TheSeamsColossusStandsClearAtTheCentreItGlidesTo) {
    test::UseHeadlessDevices(Devices());
    test::PrepareWorldRun(World5Tileset);
    GlideGame game;
    test::PlayHeadless(game, size_t(test::ArrivalSteps + 40 * Second));

    game.Trail.ShowIfAsked();
    ASSERT_TRUE(game.Placed) << "no cell of world 5's level took the seam\n" << game.Trail.Text();
    ASSERT_TRUE(game.Woke) << "the seam never woke\n" << game.Trail.Text();
    ASSERT_TRUE(game.Brought) << "no Colossus was brought in\n" << game.Trail.Text();
    ASSERT_TRUE(game.Glided) << "the Colossus never glided with its second weapon\n" << game.Trail.Text();
    EXPECT_NEAR(game.Arrival.X, Room::Center.X, 0.01f) << game.Trail.Text();
    EXPECT_NEAR(game.Arrival.Y, Room::Center.Y, 0.01f) << game.Trail.Text();
    EXPECT_TRUE(game.UsedWeapon) << "the Colossus never used its second weapon\n" << game.Trail.Text();
    std::printf("the Colossus stood clear %d of %d steps from its arrival at %s\n", game.ClearSteps, game.JudgedSteps,
                test::At(game.Arrival).c_str());
    EXPECT_GT(game.JudgedSteps, 0);
    EXPECT_EQ(game.ClearSteps, game.JudgedSteps) << game.FirstFault << "\n" << game.Trail.Text();
}
