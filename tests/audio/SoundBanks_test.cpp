// The banks the content build synthesises: every event resolves and sounds, and every named parameter
// changes what is heard.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "audio/SoundHelper.h"

using namespace qv;

namespace {

// Volumes are in tenths, so 10 leaves both buses at full level and the loudness thresholds below
// measure the banks themselves.
class FullVolume final : public SoundPreferences {
public:
    int MusicVolume() const override { return 10; }
    int SfxVolume() const override { return 10; }
    MusicStyleType MusicStyle() const override { return MusicStyleType::Dynamic; }
};

class BuiltBanksTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::path content = QV_CONTENT_DIR;
        // A skip here leaves out the test body but TearDown still runs, so Dispose has to accept a
        // service that was not initialized.
        if (!std::filesystem::exists(content / "Sounds/Master.bank")) GTEST_SKIP() << "the content build made no sound banks";
        // The service adds the Content folder itself, so it is given the parent.
        _sound.SetFilesLocation(content.parent_path());
        _sound.SetOffline(true);
        _sound.SetPreferences(&_prefs);  // never the player's own settings
        _sound.Initialize();
        _sound.LoadBank(SoundBank::Master);
        for (int i = 0; i < 5000 && _sound.IsLoading(); ++i) {
            _sound.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(_sound.IsLoading());
    }
    void TearDown() override { _sound.Dispose(); }

    // Renders the first `seconds` of a fresh instance of `path` with one parameter set, alone.
    std::vector<float> RenderAlone(std::string_view path, const char* parameter, float value, float seconds = 0.3f) {
        EventDescription d;
        EXPECT_EQ(_sound.System().GetEvent(path, d), AudioResult::Ok);
        EventInstance i;
        d.CreateInstance(i);
        // The parameter is set before Start so that the first rendered frame already carries it.
        if (parameter) {
            EXPECT_EQ(i.SetParameterByName(parameter, value), AudioResult::Ok) << parameter;
        }
        i.Start();
        // Two floats per frame, left and right. The frame count is truncated before doubling, so
        // the size stays even.
        std::vector<float> out(size_t(seconds * float(_sound.System().SampleRate())) * 2);
        _sound.System().RenderOffline(out);
        i.Stop(StopMode::Immediate);
        i.Release();
        // The stopped and released instance is freed by this step; without it, remains could mix
        // into the next render.
        _sound.System().Update();
        return out;
    }

    FullVolume _prefs;
    SoundHelper _sound;
};

// Root mean square over both channels; the input must not be empty, or the division gives NaN.
float Rms(const std::vector<float>& v) {
    double s = 0;
    for (float x : v) s += double(x) * x;
    return float(std::sqrt(s / double(v.size())));
}

}  // namespace

TEST_F(BuiltBanksTest, EveryEventResolvesAndIsAudible) {
    // Starts at 1 because row 0 is a placeholder without a sound. The window is 0.05 s, so an
    // event with a longer silent lead-in fails.
    for (size_t n = 1; n < SoundEventPaths.size(); ++n)
        EXPECT_GT(Rms(RenderAlone(SoundEventPaths[n], nullptr, 0, 0.05f)), 0.005f) << SoundEventPaths[n];
}

TEST_F(BuiltBanksTest, EveryNamedParameterIsAudible) {
    struct Case { SoundEvent Event; const char* Parameter; };
    const Case cases[] = {
        {SoundEvent::MusicWorld1, "Transition"}, {SoundEvent::MusicWorld4, "Ambience"},
        {SoundEvent::MusicTutorial, "GetHit"},   {SoundEvent::MusicMainMenu, "Menu"},
        {SoundEvent::MusicMainMenu, "Exit"},     {SoundEvent::MusicMainMenu, "Credits"},
        {SoundEvent::MusicHub, "Root"},          {SoundEvent::HubBell5, "Impact"},
        {SoundEvent::AltarFireLoop, "Ramp"},     {SoundEvent::PlayerExtremeTorque, "Torque"},
    };
    for (const auto& c : cases) {
        std::string_view path = SoundEventPaths[size_t(c.Event)];
        SCOPED_TRACE(std::string(path) + " " + c.Parameter);
        auto low = RenderAlone(path, c.Parameter, 0.0f);
        auto high = RenderAlone(path, c.Parameter, 1.0f);
        std::vector<float> diff(low.size());
        for (size_t i = 0; i < low.size(); ++i) diff[i] = high[i] - low[i];
        // The limit is relative to the louder render: at a level of 0.1 the difference must exceed
        // 0.02. Two silent renders fail too, as 0 is not greater than 0. Subtracting sample by
        // sample needs both renders to start at the same point of the sound.
        EXPECT_GT(Rms(diff), 0.2f * std::max(Rms(low), Rms(high)));
    }
}
