// The player's held loops against the real sound service, mixing offline: a live loop pauses and resumes, and
// once the engine has ended an instance the loop forgets it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "audio/SoundBankFixture.h"
#include "audio/SoundHelper.h"
#include "player/PlayerLoopSound.h"

using namespace qv;

namespace {

class NoSoundPreferences final : public SoundPreferences {
public:
    int MusicVolume() const override { return 10; }
    int SfxVolume() const override { return 10; }
    MusicStyleType MusicStyle() const override { return MusicStyleType::Dynamic; }
};

class PlayerLoopSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("qv_player_sound_" + std::to_string(getpid()));
        std::filesystem::remove_all(_dir);
        test::WriteSoundBankFixture(_dir);
        _sound.SetFilesLocation(_dir);
        _sound.SetOffline(true);
        _sound.SetPreferences(&_prefs);
        ASSERT_TRUE(_sound.Initialize());
        _sound.LoadBank(SoundBank::Master);
        for (int step = 0; step < 2000 && _sound.IsLoading(); ++step) {
            _sound.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(_sound.IsLoading());
    }
    void TearDown() override {
        _sound.Dispose();
        std::filesystem::remove_all(_dir);
    }

    std::filesystem::path _dir;
    NoSoundPreferences _prefs;
    SoundHelper _sound;
    SoundHelperPlayerSound _player{_sound};
};

}  // namespace

TEST_F(PlayerLoopSoundTest, PausesResumesAndForgetsAnEndedInstance) {
    PlayerLoopSound loop;
    loop.Check(_player);  // nothing held: nothing to do
    EXPECT_FALSE(loop.IsHeld());

    loop.Start(_player, SoundEvent::PlayerSliding);
    ASSERT_TRUE(loop.Instance().IsValid());
    bool paused = false;
    loop.Pause(_player);
    ASSERT_EQ(loop.Instance().GetPaused(paused), AudioResult::Ok);
    EXPECT_TRUE(paused);
    loop.Resume(_player);
    ASSERT_EQ(loop.Instance().GetPaused(paused), AudioResult::Ok);
    EXPECT_FALSE(paused);
    loop.Check(_player);
    EXPECT_TRUE(loop.IsHeld());

    // The fixture's sound lasts 0.1 s: mix past its end, and the engine frees the released instance.
    std::vector<float> out(2 * 48000 / 2);
    for (int i = 0; i < 4 && loop.Instance().IsValid(); ++i) {
        ASSERT_EQ(_sound.System().RenderOffline(out), AudioResult::Ok);
        _sound.Update();
    }
    ASSERT_FALSE(loop.Instance().IsValid());
    EXPECT_TRUE(loop.IsHeld());
    loop.Pause(_player);  // a stale handle is never handed to the engine
    loop.Check(_player);
    EXPECT_FALSE(loop.IsHeld());
}

TEST_F(PlayerLoopSoundTest, WithSoundOffNothingIsHeld) {
    SoundHelper off;  // never initialised, as with "-noSound"
    SoundHelperPlayerSound player(off);
    PlayerLoopSound loop;
    loop.Start(player, SoundEvent::PlayerSmash);
    loop.Pause(player);
    loop.Resume(player);
    loop.Check(player);
    EXPECT_FALSE(loop.IsHeld());
}
