// The fight's sounds over the services the program builds: a fighter's charge loop and a spawner's swirl play
// through the game's sound service (mixing offline over a small bank), and each way out of play the game takes
// silences them in the mix; the music-style option asks the game's world manager about the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/Screens.h"
#include "audio/SoundBankFixture.h"
#include "audio/SoundHelper.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyHitFixtures.h"
#include "enemies/FakeEnemyWeapon.h"
#include "player/PlayerDamageWorld.h"
#include "WorldStepRig.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {
namespace {

class LoudPreferences final : public SoundPreferences {
public:
    int MusicVolume() const override { return 10; }
    int SfxVolume() const override { return 10; }
    MusicStyleType MusicStyle() const override { return MusicStyleType::Dynamic; }
};

// The game's sound service over the test bank, mixing offline; put back as a new process finds it.
class WiringLoops : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("qv_wiring_loops_" + std::to_string(getpid()));
        std::filesystem::remove_all(_dir);
        test::WriteSoundBankFixture(_dir);
        SoundHelper& sound = SoundHelper::Instance();
        sound.SetFilesLocation(_dir);
        sound.SetOffline(true);
        sound.SetPreferences(&_prefs);
        ASSERT_TRUE(sound.Initialize());
        sound.LoadBank(SoundBank::Master);
        for (int step = 0; step < 2000 && sound.IsLoading(); ++step) {
            sound.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(sound.IsLoading());
        _rig.Services.Hits = &EnemyHitLinks::Game();
        _rig.Services.MakeWeapon = [](int32_t, HitSource) { return std::make_unique<test::FakeEnemyWeapon>(); };
        GameStates::Instance().SetPlayerHP(10);
    }
    void TearDown() override {
        ActiveEnemyPool::Instance().ClearEnemies();
        ActiveEnemyPool::Instance().ClearSpawners();
        GameStates::Instance().SetPlayerHP(_savedHP);
        SoundHelper& sound = SoundHelper::Instance();
        sound.Dispose();
        sound.SetPreferences(nullptr);
        sound.SetFilesLocation({});
        sound.SetOffline(false);
        std::filesystem::remove_all(_dir);
    }

    // A shooter of the game's pool in the middle of its warning, its charge loop playing.
    std::shared_ptr<Enemy> ChargingFighter() {
        EnemyRecord r = test::SmallRecord();
        r.MoveType = AIMoveType::NotMoving;
        r.AttackType = AIAttackType::FiringRandomly;
        r.EmitterModelId = 0;
        r.FireWarningTime = 1.0f;
        r.MinAttackActionTime = r.MaxAttackActionTime = 2;
        r.ChargeSound = SoundEvent::EnemyWallBounce;
        auto e = _rig.Make(r);
        e->SetActivated(true);
        e->SetSeeingPlayer(true);
        e->SetMoveState(AIMoveState::Waiting);
        e->SetTimeUntilFire(1.0f);
        e->Attack(0.0625f, &_rig.Player, _rig.Level.get(), {});
        ActiveEnemyPool::Instance().AddEnemy(e, static_cast<Room*>(nullptr), false);
        return e;
    }

    // The loudest sample of the next 10 ms of the mix.
    static float Loudness() {
        std::vector<float> out(2 * size_t(SoundHelper::Instance().System().SampleRate()) / 100);
        EXPECT_EQ(SoundHelper::Instance().System().RenderOffline(out), AudioResult::Ok);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }

    const int _savedHP = GameStates::Instance().PlayerHP();
    std::filesystem::path _dir;
    LoudPreferences _prefs;
    test::EnemyHitRig _rig;
};

TEST_F(WiringLoops, EveryWayOutOfPlayStopsTheFightersLoops) {
    // The game loop stops the gameplay screen's sounds at every end of a level: an exit to the title, the end of
    // a run before the statistics, a return to the hub.
    IGameplayScreen& gameplay = WorldManager::Instance();
    const struct {
        const char* way;
        std::function<void()> stop;
    } ways[] = {
        {"the player's death", [] { GamePlayerDamageWorld().StopRoomSounds(); }},
        {"the end of a level", [&] { gameplay.StopSounds(); }},
    };
    for (const auto& w : ways) {
        std::shared_ptr<Enemy> fighter = ChargingFighter();
        ASSERT_TRUE(fighter->HasChargeSound()) << w.way;
        ActiveEnemyPool::Instance().AddSpawner(_rig.Make(test::SmallRecord()), {40, 40});
        ASSERT_GT(Loudness(), 0.01f) << w.way << ": the loops are heard";
        w.stop();
        EXPECT_FALSE(fighter->HasChargeSound()) << w.way << ": the fighter let its loop go";
        EXPECT_EQ(Loudness(), 0) << w.way << ": no loop is heard any more";
        ActiveEnemyPool::Instance().ClearEnemies();
        ActiveEnemyPool::Instance().ClearSpawners();
        SoundHelper::Instance().Update();
    }
}

// Switching the music style to Dynamic picks the music of the room as the game's world manager sees it, and a
// calm/battle blend already running goes on to its own end untouched.
TEST(WiringMusicStyle, DynamicFollowsTheWorldsFightAndLeavesARunningBlendAlone) {
    WorldManagerProbe world{WorldManager::Instance()};
    const bool started = world.HasStartedBattle(), finished = world.HasFinishedBattle();
    const float toBattle = world.ToBattleTime(), toChill = world.ToChillTime(), transition = world.MusicTransition();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv_wiring_music_style_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const struct {
        const char* room;
        bool fighting;
        float blendToBattle;      // seconds left of a running blend
        std::vector<float> sent;  // what the option itself sends to the music
    } cases[] = {
        {"a calm room", false, 0, {0}},
        {"a fight", true, 0, {1}},
        {"a fight whose music is still blending in", true, 0.3f, {}},
    };
    for (const auto& c : cases) {
        std::vector<float> sent;
        PreferenceLinks links = DefaultPreferenceLinks();
        links.SetMusicTransition = [&](float v) { sent.push_back(v); };
        UserPreferences preferences(folder, links, Language::EN);
        preferences.SetMusicStyle(MusicStyleType::Exploration);
        world.HasStartedBattle() = c.fighting;
        world.HasFinishedBattle() = false;
        world.ToBattleTime() = c.blendToBattle;
        world.ToChillTime() = 0;
        sent.clear();
        preferences.SetMusicStyle(MusicStyleType::Dynamic);
        EXPECT_EQ(sent, c.sent) << c.room;
    }
    world.HasStartedBattle() = started;
    world.HasFinishedBattle() = finished;
    world.ToBattleTime() = toBattle;
    world.ToChillTime() = toChill;
    world.MusicTransition() = transition;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qv
