// The first world's boss in the real game: a new run, a jump into the level's boss room, the fight driven on the
// boss's own weak spots (keys sent through the test X server do not reach the gameplay step yet), and the scene
// read back at the intro, at the phase change and during the outro. Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <thread>

#include "NewGameRig.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "bosses/Boss.h"
#include "enemies/ActiveEnemyPool.h"
#include "platform/GlBackend.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

// Sends the level's player to the room a test names.
struct WorldManagerProbe {
    WorldManager& W;
    void SetNext(int x, int y) {
        W._nextRoomX = x;
        W._nextRoomY = y;
    }
};

namespace {

using Clock = std::chrono::steady_clock;
using test::NewGameTitle;
using test::Changed;
using test::Picture;
using test::Send;

enum class Phase { Arriving, Jumping, Intro, Fighting, Done };

DoorType OppositeOf(DoorType side) {
    switch (side) {
        case DoorType::West: return DoorType::East;
        case DoorType::East: return DoorType::West;
        case DoorType::North: return DoorType::South;
        default: return DoorType::North;
    }
}

Boss* FightingBoss() {
    ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
    for (int i = 0; i < pool.Count(); ++i)
        if (auto* boss = dynamic_cast<Boss*>(pool.Enemy(i))) return boss;
    return nullptr;
}

class BossGame : public QuillvaneGame {
public:
    Clock::time_point Started = Clock::now();
    Phase Now = Phase::Arriving;
    int PhaseFrames = 0, FightFrames = 0;
    bool FoundBossRoom = false, SawBoss = false, Won = false;
    Picture Intro, PhaseChange, Outro, After;
    uint32_t SlashId = 1000;

protected:
    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        if (TransitionManager::Instance().IsLoading() || CurrentScreen() == ScreenType::InitialLoading)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Clock::now() - Started > std::chrono::seconds(150)) Exit();
        if (Now == Phase::Fighting) Fight();
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        if (!world.IsInitialised() || !TransitionManager::Instance().IsShowingScene()) return;
        ++PhaseFrames;
        switch (Now) {
        case Phase::Arriving:
            if (PhaseFrames > 30) Jump();
            return;
        case Phase::Jumping:
            if (world.Room() && world.Room()->Type() == RoomType::Boss && FightingBoss()) {
                SawBoss = true;
                Now = Phase::Intro;
                PhaseFrames = 0;
            } else if (PhaseFrames > 600) {
                Now = Phase::Done;
                Exit();
            }
            return;
        case Phase::Intro:
            if (PhaseFrames == 20) {
                Intro = DrawScene();
                Now = Phase::Fighting;
            }
            return;
        case Phase::Fighting: {
            Boss* boss = FightingBoss();
            if (boss && boss->IsAltPhase() && PhaseChange.Width == 0) PhaseChange = DrawScene();
            if (boss && boss->IsExploding() && Outro.Width == 0) Outro = DrawScene();
            if (!boss && Outro.Width != 0 && ++FightFrames > 30) {
                Won = true;
                After = DrawScene();
                Now = Phase::Done;
                Exit();
            }
            return;
        }
        case Phase::Done: return;
        }
    }

private:
    void Jump() {
        WorldManager& world = WorldManager::Instance();
        const auto* level = world.Level();
        Now = Phase::Jumping;
        PhaseFrames = 0;
        if (!level) return;
        for (int x = 0; x < level->Width(); ++x)
            for (int y = 0; y < level->Height(); ++y) {
                const Room* room = level->At(x, y).get();
                if (!room || room->Type() != RoomType::Boss) continue;
                FoundBossRoom = true;
                WorldManagerProbe{world}.SetNext(x, y);
                // Through the side of its one door, so the player stands in the doorway as after a walk in.
                DoorType exit = DoorType::South;
                for (DoorType side : {DoorType::North, DoorType::East, DoorType::West, DoorType::South})
                    if ((int32_t(room->GetDoorType()) & int32_t(side)) != 0) exit = OppositeOf(side);
                world.GoToNextRoom(exit, true);
                return;
            }
    }

    // Twice a second, a slash on an open weak spot; every smashable window smashed.
    void Fight() {
        Boss* boss = FightingBoss();
        if (!boss || ++FightFrames % 30 != 0) return;
        if (boss->IsSmashable()) boss->HitBySmash({0, -1}, {}, ++SlashId, std::numeric_limits<float>::max());
        if (!boss->IsVulnerable()) return;
        for (const BossCollider* spot : boss->BossColliders())
            if (spot->Type == BossColliderType::WeakSpot && spot->IsActive) {
                boss->HitBySlash(spot->TransformedPosition, ++SlashId);
                return;
            }
    }

    Picture DrawScene() {
        GraphicsDevice& device = *Device();
        RenderTarget2D target(device, VirtualResolutionWidth, VirtualResolutionHeight, "check");
        SpriteBatch batch(device, 1024);
        device.SetRenderTarget(&target);
        device.Clear(Color::Transparent());
        WorldManager::Instance().Draw(batch);
        auto& gl = dynamic_cast<GlBackend&>(device.Backend());
        Picture p{VirtualResolutionWidth, VirtualResolutionHeight,
                  gl.ReadPixels(Rectangle(0, 0, VirtualResolutionWidth, VirtualResolutionHeight))};
        device.SetRenderTarget(nullptr);
        return p;
    }
};

void SaveForPeople(const Picture& picture, const std::string& suffix) { test::SavePicture("QV_BOSS_SCREENSHOT", picture, suffix); }

}  // namespace

TEST(BossRun, TheFirstWorldBossIsFoughtToTheEnd) {
    GameSettings::Initialize(SystemHelper::FilesLocation());
    BindGameRunView();
    QuillvaneGame::NoSound = true;
    UserPreferences::Instance().SetReplayIntro(ReplayIntroType::Never);
    GameStates::Instance().SetHasStartedGame();

    NewGameTitle title;
    BossGame game;
    game.SetScreens({&title, &WorldManager::Instance(), nullptr, nullptr, nullptr});
    game.SetSavePoint([](bool, bool) {});
    const auto started = Clock::now();
    game.Run();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    SaveForPeople(game.Intro, ".intro");
    SaveForPeople(game.PhaseChange, ".phase");
    SaveForPeople(game.Outro, ".outro");
    SaveForPeople(game.After, ".after");
    ASSERT_TRUE(game.FoundBossRoom) << "the first world's level has no boss room";
    ASSERT_TRUE(game.SawBoss) << "the boss room holds no boss";
    ASSERT_NE(game.Intro.Width, 0);
    EXPECT_NE(game.PhaseChange.Width, 0) << "no second phase";
    EXPECT_NE(game.Outro.Width, 0) << "no outro";
    EXPECT_TRUE(game.Won) << "the boss was still there after " << seconds << " s";
    // The boss is drawn: the room without it differs where it stood, in more than a few pixels.
    EXPECT_GT(Changed(game.Intro, game.After), 400);
    EXPECT_GT(Changed(game.Intro, game.PhaseChange), 100);
    std::printf("boss fight from the title to the win: %.1f s\n", seconds);
}

}  // namespace qv
