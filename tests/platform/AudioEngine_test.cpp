/*
 * Plays events from a small bank through the audio system and checks the sound it mixes, not just
 * the result codes. Each fixture test writes two bank files to a directory of its own, loads them
 * into an offline system and then starts, stops or changes instances through handles. Playback
 * time passes as a test calls Render, and Measure turns the returned samples into a level that can
 * be compared. Update must run before an ended and released instance is expected to be gone. The
 * last test leaves the fixture aside and opens a real output through SDL's dummy driver.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>

#include "platform/AudioEngine.h"
#include "platform/BankFile.h"
#include "platform/FileSystem.h"

#include "support/ScopedEnv.h"

using namespace qv;

namespace {

// Frames per second that Render assumes of the offline mix. It differs from the 22050 of the
// bank's samples, so the mixer has to resample them.
constexpr int Rate = 48000;

using qv::testing::NoDBus;
using qv::testing::ScopedEnv;

// A period is 22050 / 441 = 50 frames. With amplitude 0.5 the RMS is about 0.5 / 1.414 = 0.35,
// which is why the tests can take anything above 0.2 as audible. The amplitude must not exceed 1,
// or the value no longer fits in int16_t.
std::vector<int16_t> Sine(int frames, float amplitude) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t(std::lround(std::sin(6.283185307 * 441.0 * i / 22050) * amplitude * 32767));
    return v;
}

// "event:/Tone": 0.2 s one-shot. "event:/Loop": a looping tone with a 0.1 s fade-out and a "Level" parameter
// that scales it from silent (0) to full (1, the default). Both on "bus:/Sound Effects".
BankFile EngineBank() {
    // Events refer to buses, and layers to samples, by index, so the order of the lists below
    // matters: Bus = 1 is "bus:/Sound Effects", and a layer's first value picks the sample.
    BankFile b;
    b.Buses = {BankPathId("bus:/"), BankPathId("bus:/Sound Effects")};
    // Each pair is sample rate and frame count: 4410 / 22050 = 0.2 s and 2205 / 22050 = 0.1 s. The
    // counts must equal those given to Sine on the next line, because decoding refuses data that
    // doesn't match this table.
    b.Samples = {{22050, 4410}, {22050, 2205}};
    b.SampleData = EncodeBankSamples({Sine(4410, 0.5f), Sine(2205, 0.5f)});
    BankEvent tone;
    tone.Id = BankPathId("event:/Tone");
    tone.Bus = 1;
    tone.Layers = {{0, 1.0f, false}};
    BankEvent loop;
    loop.Id = BankPathId("event:/Loop");
    loop.Bus = 1;
    loop.FadeOutSeconds = 0.1f;
    loop.Layers = {{1, 1.0f, true}};
    BankParameter level;
    level.Name = "Level";
    level.Default = 1.0f;
    // These are the gains at the two ends of the parameter's range, so a Level of 0.25 should give
    // a quarter of the amplitude. The range itself keeps its defaults.
    level.AtMinimum = 0.0f;
    level.AtMaximum = 1.0f;
    loop.Parameters = {level};
    b.Events = {tone, loop};
    return b;
}

// Holds nothing but pairs of path and id. The ids come from the same BankPathId calls as in
// EngineBank, so a path here leads to the event or bus there.
BankFile StringsBank() {
    BankFile s;
    for (const char* p : {"event:/Tone", "event:/Loop", "bus:/", "bus:/Sound Effects"}) s.Paths.push_back({p, BankPathId(p)});
    return s;
}

// Peak is compared with exactly 0 to prove silence; Rms serves for loudness and ratios.
struct Levels { float Rms = 0, Peak = 0; };

// Measures v[from, to) over all channels together. The indices count floats, not frames. An empty
// range gives zero for both levels instead of dividing by zero.
Levels Measure(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, v.size());
    double sum = 0;
    Levels l;
    for (size_t i = from; i < to; ++i) { sum += double(v[i]) * v[i]; l.Peak = std::max(l.Peak, std::fabs(v[i])); }
    l.Rms = to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
    return l;
}

// Gives each test an initialized offline system with both banks and their sample data loaded. The
// order in SetUp is needed: a system that is created but not initialized refuses to load banks,
// and sample data is requested through a loaded bank.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        _dir = std::filesystem::temp_directory_path() /
               ("qv_audio_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        WriteFileAtomic(_dir / "Master.bank", WriteBankFile(EngineBank()));
        WriteFileAtomic(_dir / "Master.strings.bank", WriteBankFile(StringsBank()));
        ASSERT_EQ(AudioSystem::Create(_system), AudioResult::Ok);
        ASSERT_EQ(_system.Initialize(64, AudioInitFlags::Offline), AudioResult::Ok);
        ASSERT_EQ(_system.LoadBankFile(_dir / "Master.bank", _bank), AudioResult::Ok);
        ASSERT_EQ(_system.LoadBankFile(_dir / "Master.strings.bank", _strings), AudioResult::Ok);
        ASSERT_EQ(_bank.LoadSampleData(), AudioResult::Ok);
        // LoadSampleData only asks for the load. Waiting here means the first Render of a test
        // can't run before the samples are there.
        ASSERT_EQ(_system.FlushCommands(), AudioResult::Ok);
    }
    void TearDown() override {
        // A test may have released the system itself, which leaves this handle invalid.
        if (_system.IsValid()) _system.Release();
        std::filesystem::remove_all(_dir);
    }
    // Uses EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    // After a failure the test goes on with a handle that may be invalid.
    EventInstance Start(const char* path) {
        EventDescription d;
        EXPECT_EQ(_system.GetEvent(path, d), AudioResult::Ok);
        EventInstance i;
        EXPECT_EQ(d.CreateInstance(i), AudioResult::Ok);
        EXPECT_EQ(i.Start(), AudioResult::Ok);
        return i;
    }
    // Mixes the next stretch of time, two floats a frame: 0.05 s is 2400 frames and 4800 floats.
    // Tests also call it and drop the result just to let playback move on.
    std::vector<float> Render(float seconds) {
        std::vector<float> out(size_t(seconds * Rate) * 2);
        EXPECT_EQ(_system.RenderOffline(out), AudioResult::Ok);
        return out;
    }

    std::filesystem::path _dir;
    AudioSystem _system;
    AudioBank _bank, _strings;
};

}  // namespace

TEST_F(AudioEngineTest, StartedEventIsAudibleAndPausedOneIsSilent) {
    EXPECT_EQ(Measure(Render(0.05f)).Peak, 0.0f);
    EventInstance loop = Start("event:/Loop");
    EXPECT_GT(Measure(Render(0.05f)).Rms, 0.2f);
    ASSERT_EQ(loop.SetPaused(true), AudioResult::Ok);
    EXPECT_EQ(Measure(Render(0.05f)).Peak, 0.0f);
    ASSERT_EQ(loop.SetPaused(false), AudioResult::Ok);
    EXPECT_GT(Measure(Render(0.05f)).Rms, 0.2f);
}

TEST_F(AudioEngineTest, CreatedButNotStartedInstanceIsSilent) {
    EventDescription d;
    ASSERT_EQ(_system.GetEvent("event:/Loop", d), AudioResult::Ok);
    EventInstance i;
    ASSERT_EQ(d.CreateInstance(i), AudioResult::Ok);
    EXPECT_EQ(Measure(Render(0.05f)).Peak, 0.0f);
}

// The loop's sample lasts 0.1 s, so each window covers one full pass of it. Dividing by the level
// at full volume leaves the bus volume alone to be judged.
TEST_F(AudioEngineTest, BusVolumeScalesAmplitudeLinearly) {
    Start("event:/Loop");
    float full = Measure(Render(0.1f)).Rms;
    AudioBus bus;
    ASSERT_EQ(_system.GetBus("bus:/Sound Effects", bus), AudioResult::Ok);
    ASSERT_EQ(bus.SetVolume(0.5f), AudioResult::Ok);
    EXPECT_NEAR(Measure(Render(0.1f)).Rms / full, 0.5f, 0.01f);
    ASSERT_EQ(bus.SetVolume(0.0f), AudioResult::Ok);
    EXPECT_EQ(Measure(Render(0.1f)).Peak, 0.0f);
}

TEST_F(AudioEngineTest, ParameterScalesItsEventAndIsClampedToItsRange) {
    EventInstance loop = Start("event:/Loop");
    float full = Measure(Render(0.1f)).Rms;
    ASSERT_EQ(loop.SetParameterByName("Level", 0.25f), AudioResult::Ok);
    EXPECT_NEAR(Measure(Render(0.1f)).Rms / full, 0.25f, 0.01f);
    // A value past the range is accepted with Ok and stored as the nearest limit, so reading it
    // back gives 1, not 7.
    ASSERT_EQ(loop.SetParameterByName("Level", 7.0f), AudioResult::Ok);
    float v = 0;
    ASSERT_EQ(loop.GetParameterByName("Level", v), AudioResult::Ok);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(AudioEngineTest, FadeOutReachesSilenceWithinItsTimeAndImmediateStopCuts) {
    EventInstance loop = Start("event:/Loop");
    Render(0.05f);
    ASSERT_EQ(loop.Stop(StopMode::AllowFadeout), AudioResult::Ok);
    auto fade = Render(0.1f);  // the event's fade-out time
    // The fade holds 4800 frames or 9600 floats, so q is 2400 floats, 0.025 s. For a straight ramp
    // the first quarter's gain has an RMS of about 0.88 and the last one's about 0.14, well beyond
    // the factor of two asked for.
    size_t q = fade.size() / 4;
    EXPECT_GT(Measure(fade, 0, q).Rms, 2.0f * Measure(fade, 3 * q).Rms);  // falling, not cut
    // Some sound must remain in the last quarter, or the fade would have ended too early.
    EXPECT_GT(Measure(fade, 3 * q).Rms, 0.0f);
    EXPECT_EQ(Measure(Render(0.05f)).Peak, 0.0f);
    PlaybackState s;
    ASSERT_EQ(loop.GetPlaybackState(s), AudioResult::Ok);
    EXPECT_EQ(s, PlaybackState::Stopped);

    EventInstance other = Start("event:/Loop");
    Render(0.05f);
    ASSERT_EQ(other.Stop(StopMode::Immediate), AudioResult::Ok);
    EXPECT_EQ(Measure(Render(0.01f)).Peak, 0.0f);
}

TEST_F(AudioEngineTest, ReleasedOneShotFreesItselfAfterItEnds) {
    EventInstance kept = Start("event:/Tone");
    EventInstance released = Start("event:/Tone");
    // Releasing a playing instance doesn't cut it off. The handle stays valid through an Update
    // until the sound has ended, and the Update after that frees it.
    ASSERT_EQ(released.Release(), AudioResult::Ok);
    ASSERT_EQ(_system.Update(), AudioResult::Ok);
    EXPECT_TRUE(released.IsValid());  // still playing
    Render(0.25f);                    // past its 0.2 s
    ASSERT_EQ(_system.Update(), AudioResult::Ok);
    EXPECT_FALSE(released.IsValid());
    EXPECT_TRUE(kept.IsValid());  // ended but never released: the caller may still restart it
    EXPECT_EQ(Measure(Render(0.05f)).Peak, 0.0f);
}

TEST_F(AudioEngineTest, StaleHandlesAreInvalidEvenWhenTheirSlotIsReused) {
    EventInstance old = Start("event:/Loop");
    // Stop, Release and Update are all needed to free the slot: an instance that has stopped but
    // was never released is kept.
    old.Stop(StopMode::Immediate);
    old.Release();
    _system.Update();
    EventInstance fresh = Start("event:/Loop");  // takes the freed slot
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(old.SetPaused(true), AudioResult::ErrInvalidHandle);
    EXPECT_EQ(old.Stop(StopMode::Immediate), AudioResult::ErrInvalidHandle);
    // Both handles can refer to the same slot, so a handle must be told apart by more than its
    // slot.
    EXPECT_FALSE(fresh == old);
    EXPECT_EQ(EventInstance{}.Start(), AudioResult::ErrInvalidHandle);

    EventDescription d;
    AudioBus bus;
    ASSERT_EQ(_system.GetEvent("event:/Tone", d), AudioResult::Ok);
    ASSERT_EQ(_system.GetBus("bus:/Sound Effects", bus), AudioResult::Ok);
    // Unloading invalidates everything that came from the banks: the instance, the event
    // description, the bus and the bank handle. The system itself stays valid until its own
    // Release.
    ASSERT_EQ(_system.UnloadAll(), AudioResult::Ok);
    for (bool valid : {fresh.IsValid(), d.IsValid(), bus.IsValid(), _bank.IsValid()}) EXPECT_FALSE(valid);
    ASSERT_EQ(_system.Release(), AudioResult::Ok);
    EXPECT_FALSE(_system.IsValid());
    EXPECT_EQ(_system.Update(), AudioResult::ErrInvalidHandle);
}

TEST_F(AudioEngineTest, FailuresCarryTheirResult) {
    EventDescription d;
    EXPECT_EQ(_system.GetEvent("event:/Nope", d), AudioResult::ErrEventNotFound);
    AudioBus bus;
    // An unknown bus gives the same result as an unknown event.
    EXPECT_EQ(_system.GetBus("bus:/Nope", bus), AudioResult::ErrEventNotFound);
    EventInstance loop = Start("event:/Loop");
    EXPECT_EQ(loop.SetParameterByName("Missing", 1.0f), AudioResult::ErrParameterNotFound);
    EXPECT_EQ(loop.SetPitch(0.0f), AudioResult::ErrInvalidParam);
    AudioBank b;
    EXPECT_EQ(_system.LoadBankFile(_dir / "absent.bank", b), AudioResult::ErrFileNotFound);
    WriteFileAtomic(_dir / "junk.bank", std::string("not a bank"));
    EXPECT_EQ(_system.LoadBankFile(_dir / "junk.bank", b), AudioResult::ErrFileBad);
    EXPECT_EQ(_system.Initialize(64, AudioInitFlags::Offline), AudioResult::ErrInitialized);
    EXPECT_STREQ(AudioResultName(AudioResult::ErrFileNotFound), "ERR_FILE_NOTFOUND");

    AudioSystem fresh;
    ASSERT_EQ(AudioSystem::Create(fresh), AudioResult::Ok);
    // A created system that was never initialized answers ErrUninitialized, while a released one
    // answers ErrInvalidHandle.
    EXPECT_EQ(fresh.LoadBankFile(_dir / "Master.bank", b), AudioResult::ErrUninitialized);
    EXPECT_EQ(fresh.Update(), AudioResult::ErrUninitialized);
    fresh.Release();
}

TEST_F(AudioEngineTest, SampleDataLoadsInTheBackgroundAndDamagedDataEndsInError) {
    AudioBank again;
    ASSERT_EQ(_system.LoadBankFile(_dir / "Master.bank", again), AudioResult::Ok);
    LoadingState s;
    ASSERT_EQ(again.GetLoadingState(s), AudioResult::Ok);
    EXPECT_EQ(s, LoadingState::Loaded);
    ASSERT_EQ(again.GetSampleLoadingState(s), AudioResult::Ok);
    // The fixture has already loaded the samples of this same file through _bank, yet the second
    // bank starts out unloaded: sample data is tracked for each loaded bank.
    EXPECT_EQ(s, LoadingState::Unloaded);
    ASSERT_EQ(again.LoadSampleData(), AudioResult::Ok);
    _system.FlushCommands();
    ASSERT_EQ(again.GetSampleLoadingState(s), AudioResult::Ok);
    EXPECT_EQ(s, LoadingState::Loaded);

    BankFile damaged = EngineBank();
    // The data is cut before the file is written, so the bank reads as valid and the fault shows
    // only when its samples are decoded.
    damaged.SampleData.resize(damaged.SampleData.size() / 2);
    WriteFileAtomic(_dir / "Damaged.bank", WriteBankFile(damaged));
    AudioBank bad;
    ASSERT_EQ(_system.LoadBankFile(_dir / "Damaged.bank", bad), AudioResult::Ok);  // the metadata is fine
    // The request succeeds even for damaged data. The failure is found in the background and can
    // be seen only in the loading state.
    ASSERT_EQ(bad.LoadSampleData(), AudioResult::Ok);
    _system.FlushCommands();
    ASSERT_EQ(bad.GetSampleLoadingState(s), AudioResult::Ok);
    EXPECT_EQ(s, LoadingState::Error);
}

// One thread creates, changes, stops and releases 200 instances while this one mixes and updates,
// so both work on the engine's instances at once.
TEST_F(AudioEngineTest, PlayingFromAnotherThreadWhileMixing) {
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            EventInstance t = Start(i % 2 ? "event:/Tone" : "event:/Loop");
            t.SetPitch(1.5f);
            t.Stop(StopMode::AllowFadeout);
            t.Release();
        }
    });
    for (int i = 0; i < 50; ++i) {
        Render(0.01f);
        _system.Update();
    }
    loader.join();
    // Longer than anything still sounding: the loops fade for 0.1 s, and a tone lasts at most 0.2
    // s.
    Render(0.3f);
    _system.Update();
    EXPECT_EQ(Measure(Render(0.01f)).Peak, 0.0f);  // every voice ended and was freed
}

// The mixer reports the end of a start; a start made after it is playing again, not taken for ended.
TEST_F(AudioEngineTest, AnEndedOneShotStartedAgainPlaysAgain) {
    EventInstance tone = Start("event:/Tone");
    Render(0.25f);  // past its 0.2 s
    PlaybackState s;
    ASSERT_EQ(tone.GetPlaybackState(s), AudioResult::Ok);
    EXPECT_EQ(s, PlaybackState::Stopped);
    ASSERT_EQ(tone.Start(), AudioResult::Ok);
    // No Render comes between Start and this query, so the state must follow from the start itself
    // and not wait for the mixer.
    ASSERT_EQ(tone.GetPlaybackState(s), AudioResult::Ok);
    EXPECT_EQ(s, PlaybackState::Playing);
    EXPECT_GT(Measure(Render(0.05f)).Rms, 0.2f);
    ASSERT_EQ(tone.Stop(StopMode::AllowFadeout), AudioResult::Ok);  // a one-shot with no fade stops at once
    ASSERT_EQ(tone.GetPlaybackState(s), AudioResult::Ok);
    EXPECT_EQ(s, PlaybackState::Stopped);
    EXPECT_EQ(Measure(Render(0.01f)).Peak, 0.0f);
}

TEST(AudioDevice, PlaysThroughTheDummyDriverAndReportsAMissingDriver) {
    NoDBus noDBus;
    {
        // The driver must be chosen before Initialize, which opens the output. The block ends this
        // system and its setting before the next driver is tried.
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        AudioSystem system;
        ASSERT_EQ(AudioSystem::Create(system), AudioResult::Ok);
        ASSERT_EQ(system.Initialize(32, AudioInitFlags::Normal), AudioResult::Ok);
        // A system that plays to a device can't also be rendered by the caller.
        EXPECT_EQ(system.RenderOffline(std::span<float>()), AudioResult::ErrUnsupported);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let the callback run a few times
        EXPECT_EQ(system.Release(), AudioResult::Ok);
    }
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioSystem broken;
    ASSERT_EQ(AudioSystem::Create(broken), AudioResult::Ok);
    // Create doesn't touch the output, so a missing driver is reported only here.
    EXPECT_EQ(broken.Initialize(32, AudioInitFlags::Normal), AudioResult::ErrOutputInit);
}
