// A hurt enemy bleeds in the real game: a new run, a jump into one of the first world's fighting rooms, the
// player's sword queued in the run's script at the nearest enemy until one is down to nine tenths of its life,
// and the scene read back while the blood (sparks for a construct) it sheds is live: the drop must show at its
// place on the screen. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FightRun.h"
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
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleManager.h"
#include "projectiles/ParticleType.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using test::Picture;


// A room whose enemies the blows cannot reach (behind a wall too high, say) is left after this long.
constexpr int GiveUpFrames = 60 * 20;

// The blood or spark drop in flight, if any: its model and place in the room.
struct Drop {
    bool Found = false, IsSpark = false;
    Vector2 At;
};

Drop LiveDrop() {
    const ParticleCatalog& catalog = ParticleCatalog::Instance();
    const ParticleModel* blood = &catalog[int32_t(ParticleType::Blood)];
    const ParticleModel* spark = &catalog[int32_t(ParticleType::Spark)];
    const ParticlePool& pool = ParticleManager::Instance().CommonPool();
    for (int32_t i = 0; i < pool.ActiveCount(); ++i) {
        const Particle& p = pool.Live(i);
        if (p.Model == blood || p.Model == spark) return {true, p.Model == spark, p.WorldPosition()};
    }
    return {};
}

// Pixels near `at` (canvas pixels) within `tolerance` per channel of the drop's painted colour.
int DropPixels(const Picture& picture, Vector2 at, Color colour, int tolerance) {
    int n = 0;
    for (int y = int(at.Y) - 8; y <= int(at.Y) + 8; ++y)
        for (int x = int(at.X) - 8; x <= int(at.X) + 8; ++x) {
            if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) continue;
            const Color c = picture.At(x, y);
            n += std::abs(c.R - colour.R) <= tolerance && std::abs(c.G - colour.G) <= tolerance &&
                 std::abs(c.B - colour.B) <= tolerance;
        }
    return n;
}

// The painted drop: red blood, or a pale yellow spark for a construct; on the canvas, where the drop is.
Color DropColour(bool spark) { return spark ? Color(255, 240, 160) : Color(200, 30, 40); }
Vector2 OnCanvas(Vector2 at) { return at + Vector2(float(QuillvaneGame::SceneX), float(QuillvaneGame::SceneY)); }

class BloodRunGame : public test::FightRunGame {
public:
    BloodRunGame() : FightRunGame(180) {}
    int Looks = 0;
    bool Hurt = false;
    Drop Seen;
    Picture Bleeding;

protected:
    void Fighting(WorldManager&, const Player& player) override {
        const Drop drop = LiveDrop();
        if (drop.Found) {
            // A drop may be fading or passing behind the sprite on the frame it is seen: another one will do.
            Hurt = true;
            Seen = drop;
            Bleeding = DrawScene();
            if (DropPixels(Bleeding, OnCanvas(drop.At), DropColour(drop.IsSpark), 60) >= 2 || ++Looks >= 30) Finish();
            return;
        }
        if (test::LiveEnemyCount() == 0 && PhaseFrames > 120) {
            Jump();  // the room fell before any enemy bled: the next one
        } else if (PhaseFrames > GiveUpFrames) {
            Steps.Mark(ShownFrames, "no blow landed here: the next room");
            Jump();
        } else {
            Fight(player, false);
        }
    }
};

}  // namespace
}  // namespace qv

using namespace qv;

TEST(EnemyBloodRun, AHurtEnemyShedsDropsThatShowWhereTheyFall) {
    test::PrepareNewRun();
    BloodRunGame game;
    test::PlayNewRun(game);

    test::SavePicture("QV_BLOOD_SCREENSHOT", game.Bleeding, ".bleeding");
    game.Steps.ShowIfAsked();
    std::printf("bleeding picture %016llx at frame %lld\n", static_cast<unsigned long long>(game.Bleeding.Checksum()),
                static_cast<long long>(test::StepRun::Frame()));
    ASSERT_TRUE(game.FoundFight) << "no normal room of the first world's level held enemies" << game.Steps.Text();
    ASSERT_TRUE(game.Hurt) << "no enemy bled while the sword struck" << game.Steps.Text();
    // The painted drop: red blood, or a pale yellow spark for a construct.
    const Color colour = DropColour(game.Seen.IsSpark);
    const Vector2 on = OnCanvas(game.Seen.At);
    EXPECT_GE(DropPixels(game.Bleeding, on, colour, 60), 2)
        << "no drop drawn near " << on.X << "," << on.Y << (game.Seen.IsSpark ? " (spark)" : " (blood)");
}
