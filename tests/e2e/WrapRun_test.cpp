// A fighter flung across a wrapping room's edge, in the real game, headless on the recording back end: a new run
// of world 5, and its span (a glass causeway over nothing, where the room falls out of the floor and back in
// through the ceiling; under the floor's two shoulders a low strip is open only to the bottom edge) put into the
// level with a door on every side and entered by the west door. Once the room wakes, the world's Colossus is
// brought in just under the ceiling above the west shoulder and smashed straight up, as the player's smash sends
// it. A step of that flight carries it well over a cell: out over the top edge and back in at the bottom, where the
// shoulder's wall lies a few pixels in. On every step for two seconds from the smash, its body must stand clear of
// every cell that stops it, and it must have come back in at the bottom. Stepped, one fixed step per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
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
constexpr int World5Tileset = 6, SpanId = 20, ColossusId = 5;
// Above the west shoulder, whose wall spans x 0 to 112 at y 192 to 208, so high that the smash's slowed first
// steps and then its full ones leave the body's middle a third of a pixel under the top edge: the next step, of
// 1000 / 60 px, takes it out over the edge and, with no more than the wrap, 16.3 px back in at the bottom, where
// a body 32 px high lies in the shoulder's wall once it is more than 16 px in.
constexpr Vector2 FlingSpot{64, 53.67f};
constexpr Vector2 PlayerSpot{100, 128};   // the feet's middle, on the west ledge
constexpr int FlightLimit = 2 * Second;   // the smash, and the drift it leaves after a wrap, are over well within
constexpr float RoomHeight = 240;
constexpr float PlayersSmash = std::numeric_limits<float>::max();  // the energy a smash of the player's own carries

test::WrittenDevices& Devices() {
    static test::WrittenDevices devices;
    return devices;
}

enum class Phase { Arriving, Entering, Flying, Done };

class WrapGame final : public test::OneRoomGame<Phase> {
public:
    WrapGame() : OneRoomGame(Devices(), World5Tileset, SpanId) {}

    bool Smashed = false, CameBackIn = false;
    int JudgedSteps = 0, ClearSteps = 0;
    float LongestStep = 0;  // the longest step of its flight, across the edge counted as the flight goes on
    std::string FirstFault;
    Vector2 PlainLanding;
    std::string PlainCells;  // where that landing would lie in what stops it

private:
    void Play(Phase) override { Fly(); }

    // The Colossus brought into play as the room's own are, and smashed straight up at once.
    void Woken() override {
        if (!SetPlayerDown(PlayerSpot)) return Stop();
        const std::shared_ptr<Enemy> colossus = BringIn(EnemySize::Large, ColossusId, FlingSpot);
        if (!colossus) return Stop();
        const RectangleCollider& c = colossus->Record().MoveCollider;
        const std::string inTheWay = test::CellsInTheWay(Entered->Collisions(), colossus->Position(), c, 0);
        if (!inTheWay.empty()) {
            FirstFault = "the spot it is smashed from is blocked:" + inTheWay;
            return Stop();
        }
        colossus->HitBySmash({0, -1}, Vector2::Zero(), 1, PlayersSmash);
        Smashed = true;
        _colossus = colossus;
        _last = _beforeLast = colossus->Position();
        char line[96];
        std::snprintf(line, sizeof line, "body (%g, %g, %g, %g)", c.X, c.Y, c.Width, c.Height);
        Trail.Mark(Frames, "Colossus smashed up from " + test::At(_last) + ", " + line);
        Next(Phase::Flying);
    }

    void Fly() {
        const std::shared_ptr<Enemy> c = _colossus.lock();
        if (!c || !c->IsAlive() || PhaseFrames > FlightLimit) return Stop();
        ++JudgedSteps;
        const Vector2 now = c->Position();
        // A step over an edge shows as a jump of nearly the room's height: up past the top edge, a jump down.
        float down = now.Y - _last.Y;
        if (down > Room::Center.Y) {
            down -= RoomHeight;
            if (!CameBackIn) {
                // Where the wrap alone would have put it: as far in as the step before carried it.
                const Vector2 plain{now.X, _last.Y - (_beforeLast.Y - _last.Y) + RoomHeight};
                PlainLanding = plain;
                PlainCells = test::CellsInTheWay(Entered->Collisions(), plain, c->Record().MoveCollider, 0);
                Trail.Mark(Frames, "came back in at " + test::At(now) + ", the wrap alone would be at " + test::At(plain));
            }
            CameBackIn = true;
        } else if (down < -Room::Center.Y) {
            down += RoomHeight;
        }
        LongestStep = std::max(LongestStep, std::abs(down));
        if (PhaseFrames <= 20) Trail.Add(Frames, "at " + test::At(now));
        _beforeLast = _last;
        _last = now;
        const std::string inTheWay = test::CellsInTheWay(Entered->Collisions(), now, c->Record().MoveCollider, 0);
        if (inTheWay.empty()) ++ClearSteps;
        else if (FirstFault.empty())
            FirstFault = "at " + test::At(now) + ", " + std::to_string(PhaseFrames) +
                         " steps after the smash, its body lies in the cells" + inTheWay;
    }

    std::weak_ptr<Enemy> _colossus;
    Vector2 _last, _beforeLast;
};

}  // namespace
}  // namespace qv

using namespace qv;

TEST(WrapRun, ASmashedColossusFlungOutOverTheTopComesBackInClearOfTheWallBelow) {
    test::UseHeadlessDevices(Devices());
    test::PrepareWorldRun(World5Tileset);
    WrapGame game;
    test::PlayHeadless(game, size_t(test::ArrivalSteps + 20 * Second));

    game.Trail.ShowIfAsked();
    ASSERT_TRUE(game.Placed) << "no cell of world 5's level took the span\n" << game.Trail.Text();
    ASSERT_TRUE(game.Woke) << "the span never woke\n" << game.Trail.Text();
    ASSERT_TRUE(game.Smashed) << game.FirstFault << "\n" << game.Trail.Text();
    EXPECT_TRUE(game.CameBackIn) << "the Colossus never came back in at the bottom edge\n" << game.Trail.Text();
    EXPECT_GT(game.LongestStep, 8) << "a flight of a cell or less a step is not the one this watches\n" << game.Trail.Text();
    EXPECT_FALSE(game.PlainCells.empty()) << "the wrap alone would have put it clear at " << test::At(game.PlainLanding)
                                          << ": this flight does not reach the wall it is to meet\n" << game.Trail.Text();
    std::printf("the Colossus stood clear %d of %d steps of its flight (its longest step %.1f px)\n", game.ClearSteps,
                game.JudgedSteps, game.LongestStep);
    EXPECT_EQ(game.JudgedSteps, FlightLimit) << game.Trail.Text();
    EXPECT_EQ(game.ClearSteps, game.JudgedSteps) << game.FirstFault << "\n" << game.Trail.Text();
}
