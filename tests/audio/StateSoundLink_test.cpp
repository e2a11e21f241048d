#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "audio/SoundBankFixture.h"
#include "audio/SoundHelper.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

using namespace qv;

namespace {

class FullVolume final : public SoundPreferences {
public:
    int MusicVolume() const override { return 10; }
    int SfxVolume() const override { return 10; }
    MusicStyleType MusicStyle() const override { return MusicStyleType::Dynamic; }
};

// The process-wide sound service, mixing offline from the test banks; the process-wide game state is put back
// and the service shut down afterwards.
class ProcessWideSounds : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("qv_state_sound_" + std::to_string(getpid()));
        std::filesystem::create_directories(_dir);
        test::WriteSoundBankFixture(_dir);
        SoundHelper& sound = SoundHelper::Instance();
        sound.SetFilesLocation(_dir);
        sound.SetOffline(true);
        sound.SetPreferences(&_preferences);
        ASSERT_TRUE(sound.Initialize());
        sound.LoadBank(SoundBank::Master);
        for (int step = 0; step < 2000 && sound.IsLoading(); ++step) {
            sound.Update();
            usleep(1000);
        }
        ASSERT_FALSE(sound.IsLoading());
    }
    void TearDown() override {
        GameStates& state = GameStates::Instance();
        if (state.HasPizzaCode())
            for (int input : GameStates::PizzaCodeSequence) state.UpdatePizzaCode(input);
        state.WipeSave();
        state.Reset(true);
        SoundHelper::Instance().Dispose();
        std::filesystem::remove_all(_dir);
    }

    // The loudest sample of the next 50 ms of the mix.
    static float Peak() {
        std::vector<float> out(4800);
        EXPECT_EQ(SoundHelper::Instance().System().RenderOffline(out), AudioResult::Ok);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    // Lets every sound end and frees it.
    static void Drain() {
        for (int i = 0; i < 10; ++i) Peak();
        SoundHelper::Instance().Update();
        EXPECT_EQ(Peak(), 0.0f);
    }

private:
    std::filesystem::path _dir;
    FullVolume _preferences;
};

}  // namespace

// The game state's three sounds were silent in the game: it had no sound link.
TEST_F(ProcessWideSounds, GameStateSoundsAreHeard) {
    GameStates& state = GameStates::Instance();
    Drain();

    for (int input : GameStates::PizzaCodeSequence) state.UpdatePizzaCode(input);  // the hidden title sequence
    ASSERT_TRUE(state.HasPizzaCode());
    EXPECT_GT(Peak(), 0.1f) << "hidden sequence";
    Drain();

    state.AddWeaponMod(PlayerWeaponMod::FreeSlot);  // a mod slot opens
    EXPECT_GT(Peak(), 0.1f) << "weapon mod";
    Drain();

    state.GiveUpgrade(UpgradeType::Vampire, nullptr, nullptr, nullptr, true);
    Drain();
    state.SetPlayerHP(1);
    state.SetPlayerPendingMoney(state.PlayerPendingMoney() + GameSettings::VampireRequired);  // heals once
    EXPECT_EQ(state.PlayerHP(), 2);
    EXPECT_GT(Peak(), 0.1f) << "vampire heal";
}
