/*
 * Drives the sound service through loading, playing, music handling, failure and shutdown, using
 * small banks written to a temporary folder. The order is Initialize, LoadBank, then Update until
 * IsLoading turns false; events can be played after that. Most tests get a service in that state
 * from the fixture and read parameters, playback state or bus volumes back from the instances.
 * Output is rendered offline except in the test of an unusable device, so no sound card is needed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

#include "audio/SoundBankFixture.h"
#include "audio/SoundHelper.h"

#include "support/MessageBoxes.h"
#include "support/ScopedEnv.h"

using namespace qv;

namespace {

using qv::testing::NoDBus;
using qv::testing::ScopedEnv;

// The fields can be changed while the service holds a pointer to this object, which lets a test
// switch the style in the middle of a music.
class FakePreferences final : public SoundPreferences {
public:
    int Music = 10, Sfx = 10;
    MusicStyleType Style = MusicStyleType::Dynamic;
    int MusicVolume() const override { return Music; }
    int SfxVolume() const override { return Sfx; }
    MusicStyleType MusicStyle() const override { return Style; }
};

// The process id and the test's name keep parallel runs apart; leftovers under the same name are
// removed, so the folder starts empty.
std::filesystem::path TempFolder() {
    auto dir = std::filesystem::temp_directory_path() /
               ("qv_sound_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

float Parameter(const EventInstance& i, const char* name) {
    // The tests set values from 0 to 1, so a failed read leaves -1, which cannot pass for an
    // expected value.
    float v = -1.0f;
    EXPECT_EQ(i.GetParameterByName(name, v), AudioResult::Ok) << name;
    return v;
}

// Polls the way the main loop does, a bounded number of steps.
void UpdateUntilLoaded(SoundHelper& s) {
    // Sleeping at least 1 ms per step gives the load two seconds or more before the test gives up.
    for (int step = 0; step < 2000 && s.IsLoading(); ++step) {
        s.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion leaves this function alone; the calling test goes on after the failure is
    // recorded.
    ASSERT_FALSE(s.IsLoading());
}

// Returns the text of a SoundError. Another type of exception passes through and fails the test,
// and the fallback text matches none of the expected messages.
std::string ErrorOf(const std::function<void()>& f) {
    try { f(); } catch (const SoundError& e) { return e.what(); }
    return "(no error)";
}

class SoundHelperTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = TempFolder(); }
    void TearDown() override {
        // The service goes before the folder its banks were read from.
        _sound.reset();
        std::filesystem::remove_all(_dir);
    }
    // The banks must be on disk before LoadBank. The reference returned stays valid until the next
    // call of Fresh or the end of the test.
    SoundHelper& Loaded(const test::SoundBankFixtureOptions& options = {}) {
        test::WriteSoundBankFixture(_dir, options);
        SoundHelper& s = Fresh();
        s.Initialize();
        s.LoadBank(SoundBank::Master);
        UpdateUntilLoaded(s);
        return s;
    }
    SoundHelper& Fresh() {
        // Replaces an earlier service, which is destroyed here; references and handles taken from
        // it must not be used afterwards.
        _sound = std::make_unique<SoundHelper>();
        _sound->SetFilesLocation(_dir);
        _sound->SetOffline(true);
        _sound->SetPreferences(&_prefs);
        return *_sound;
    }
    std::filesystem::path _dir;
    // Declared before the service that points to it, so it is destroyed after it.
    FakePreferences _prefs;
    std::unique_ptr<SoundHelper> _sound;
};

}  // namespace

TEST_F(SoundHelperTest, WithSoundOffEveryCallIsInert) {
    test::WriteSoundBankFixture(_dir);
    SoundHelper& s = Fresh();  // no Initialize, as with "-noSound"
    s.LoadBank(SoundBank::Master);
    // Had LoadBank marked a load as begun, a loop waiting on IsLoading would wait for something
    // that cannot finish.
    EXPECT_FALSE(s.IsLoading());
    s.Update();
    EXPECT_FALSE(s.Play(SoundEvent::MusicMainMenu).IsValid());
    EXPECT_FALSE(s.Play(SoundEvent::UIScroll).IsValid());
    EXPECT_FALSE(s.MusicInstance().IsValid());
    EXPECT_FALSE(s.IsPlayingMusic());
    EXPECT_NO_THROW({
        s.SetMusicVolume(0.3f);
        s.SetSfxVolume(0.3f);
        s.SetMusicTransition(1.0f);
        s.Stop(EventInstance{}, true);
        s.Pause(EventInstance{});
        s.Resume(EventInstance{});
        s.SetTorque(EventInstance{}, 1.0f);
        s.Dispose();
    });
}

TEST_F(SoundHelperTest, LoadsBothBanksThenPlaysAndShutsDown) {
    test::WriteSoundBankFixture(_dir);
    SoundHelper& s = Fresh();
    EXPECT_TRUE(s.Initialize());
    EXPECT_TRUE(s.Initialize());  // the second call changes nothing
    s.LoadBank(SoundBank::Master);
    // LoadBank only begins the work and the Update steps complete it, so the service still counts
    // as loading here, however fast the disk is.
    EXPECT_TRUE(s.IsLoading());
    EXPECT_FALSE(s.Play(SoundEvent::MusicHub).IsValid());  // not resolved before the first step
    EXPECT_FALSE(s.MusicInstance().IsValid());
    UpdateUntilLoaded(s);

    EventInstance scroll = s.Play(SoundEvent::UIScroll);
    EXPECT_TRUE(scroll.IsValid());
    EXPECT_FALSE(s.Play(SoundEvent::None).IsValid());
    // Count is 758, one past the last row of the path table, so it has to be refused before it is
    // used as an index.
    EXPECT_FALSE(s.Play(SoundEvent::Count).IsValid());
    std::vector<float> out(4800);
    ASSERT_EQ(s.System().RenderOffline(out), AudioResult::Ok);
    // The fixture's effects are sines of amplitude 0.5, so a peak above 0.1 shows real output and
    // leaves room for a change of level on the way.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);

    s.Dispose();
    s.Dispose();
    // Dispose also ends the handles that callers still hold.
    EXPECT_FALSE(scroll.IsValid());
    EXPECT_FALSE(s.Play(SoundEvent::UIScroll).IsValid());
}

TEST_F(SoundHelperTest, AnotherMusicFadesTheCurrentOneOutAndResetsItsParameters) {
    SoundHelper& s = Loaded();
    EventInstance hub = s.Play(SoundEvent::MusicHub);
    EXPECT_EQ(Parameter(hub, "Transition"), 0.5f);  // the hub music resets nothing
    EventInstance world = s.Play(SoundEvent::MusicWorld3);
    EXPECT_TRUE(s.MusicInstance() == world);
    PlaybackState state;
    ASSERT_EQ(hub.GetPlaybackState(state), AudioResult::Ok);
    // Stopping and not Stopped: the fixture gives a music a fade-out of 0.5 s, and nothing has
    // been rendered since the change.
    EXPECT_EQ(state, PlaybackState::Stopping);
    // The bank's default is 0.5, so 0 proves that Play wrote the value.
    for (const char* p : {"Transition", "Ambience", "GetHit"}) EXPECT_EQ(Parameter(world, p), 0.0f) << p;
    // A world music's reset leaves the menu's parameters at their default.
    EXPECT_EQ(Parameter(world, "Menu"), 0.5f);

    EventInstance menu = s.Play(SoundEvent::MusicMainMenu);
    EXPECT_EQ(Parameter(menu, "Menu"), 0.0f);
    EXPECT_EQ(Parameter(menu, "Exit"), 0.0f);
    EXPECT_EQ(Parameter(menu, "Credits"), 0.5f);  // not reset on purpose

    EventInstance again = s.Play(SoundEvent::MusicMainMenu);  // the same music starts a second instance
    EXPECT_FALSE(again == menu);
    EXPECT_TRUE(s.MusicInstance() == again);

    // Its path is in the Music folder as well, so the folder does not decide what becomes the
    // current music.
    s.Play(SoundEvent::MusicToBattle);  // a stinger, not a music
    EXPECT_TRUE(s.MusicInstance() == again);
}

// Each setter works on the current music and has to ignore a music it does not belong to. The rows
// with false name a parameter the instance really has, so a wrong write would succeed and be
// noticed.
TEST_F(SoundHelperTest, MusicSettersActOnlyOnTheirMusics) {
    struct Case { SoundEvent Music; std::function<void(SoundHelper&, float)> Set; const char* Name; bool Acts; };
    const Case cases[] = {
        {SoundEvent::MusicWorld1, &SoundHelper::SetMusicTransition, "Transition", true},
        {SoundEvent::MusicTutorial, &SoundHelper::SetMusicAmbience, "Ambience", true},
        {SoundEvent::MusicWorld6, &SoundHelper::SetMusicGetHit, "GetHit", true},
        {SoundEvent::MusicHub, &SoundHelper::SetMusicRoot, "Root", true},
        {SoundEvent::MusicMainMenu, &SoundHelper::SetMusicMenu, "Menu", true},
        {SoundEvent::MusicMainMenu, &SoundHelper::SetMusicExit, "Exit", true},
        {SoundEvent::MusicMainMenu, &SoundHelper::SetMusicCredits, "Credits", true},
        {SoundEvent::MusicWorld2, &SoundHelper::SetMusicRoot, "Root", false},
        {SoundEvent::MusicHub, &SoundHelper::SetMusicMenu, "Menu", false},
        {SoundEvent::MusicHub, &SoundHelper::SetMusicTransition, "Transition", false},
        {SoundEvent::MusicWorld1Boss, &SoundHelper::SetMusicAmbience, "Ambience", false},
        {SoundEvent::MusicMainMenu, &SoundHelper::SetMusicGetHit, "GetHit", false},
        {SoundEvent::MusicWorld3, &SoundHelper::SetMusicCredits, "Credits", false},
    };
    SoundHelper& s = Loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SoundEventPaths[size_t(c.Music)]) + " " + c.Name);
        EventInstance music = s.Play(c.Music);
        // Read after Play, because starting a music may already have reset the parameter: it can
        // be 0 or the default 0.5 here.
        float before = Parameter(music, c.Name);
        // 0.9 differs from both possible starting values, so a write cannot go unnoticed. The
        // style is Dynamic, which lets a transition value through unchanged.
        c.Set(s, 0.9f);
        EXPECT_EQ(Parameter(music, c.Name), c.Acts ? 0.9f : before);
    }
}

// Exploration forces 0 and Battle forces 1 whatever value is asked for; Dynamic passes the
// requested 0.5 on.
TEST_F(SoundHelperTest, MusicStyleOverridesTheTransition) {
    struct Case { MusicStyleType Style; float Expected; };
    SoundHelper& s = Loaded();
    EventInstance world = s.Play(SoundEvent::MusicWorld2);
    for (auto c : {Case{MusicStyleType::Exploration, 0.0f}, Case{MusicStyleType::Battle, 1.0f},
                   Case{MusicStyleType::Dynamic, 0.5f}}) {
        // Changed while the same instance plays: the style has to be read at each call, not kept
        // from loading.
        _prefs.Style = c.Style;
        s.SetMusicTransition(0.5f);
        EXPECT_EQ(Parameter(world, "Transition"), c.Expected) << int(c.Style);
    }
    _prefs.Style = MusicStyleType::Battle;
    EXPECT_EQ(Parameter(s.Play(SoundEvent::MusicWorld4), "Transition"), 1.0f);  // the reset obeys the style too
}

TEST_F(SoundHelperTest, StoppingTheMusicForgetsItButOtherStopsDoNot) {
    SoundHelper& s = Loaded();
    EventInstance world = s.Play(SoundEvent::MusicWorld1);
    EventInstance loop = s.Play(SoundEvent::SpawnLoop);
    // Stopping an effect must leave the remembered music alone, or later music setters would lose
    // their target.
    s.Stop(loop, true);
    EXPECT_TRUE(s.MusicInstance() == world);
    s.Stop(s.MusicInstance(), true);
    EXPECT_FALSE(s.MusicInstance().IsValid());
    EXPECT_FALSE(s.IsPlayingMusic());
    // The stopped instance can still be read until the next Update frees it, which makes it
    // possible to see that the setter no longer reaches it.
    float before = Parameter(world, "Ambience");
    s.SetMusicAmbience(0.9f);
    EXPECT_EQ(Parameter(world, "Ambience"), before);
    s.Update();  // the released, stopped music is freed
    EXPECT_FALSE(world.IsValid());
    s.Stop(world, false);  // a dead handle is accepted
}

TEST_F(SoundHelperTest, PauseAndResumeReachTheInstance) {
    SoundHelper& s = Loaded();
    EventInstance loop = s.Play(SoundEvent::AltarFireLoop);
    // Starts as the opposite of what is expected, so true has to come from the instance.
    bool paused = false;
    s.Pause(loop);
    ASSERT_EQ(loop.GetPaused(paused), AudioResult::Ok);
    EXPECT_TRUE(paused);
    s.Resume(loop);
    ASSERT_EQ(loop.GetPaused(paused), AudioResult::Ok);
    EXPECT_FALSE(paused);
}

TEST_F(SoundHelperTest, BusVolumesAreTheVolumePreferencesOverTen) {
    // Set before loading, since the buses take their volumes from the preferences by the time the
    // load ends: 7 gives 0.7 and 0 gives silence.
    _prefs.Music = 7;
    _prefs.Sfx = 0;
    SoundHelper& s = Loaded();
    AudioBus music, sfx;
    ASSERT_EQ(s.System().GetBus("bus:/Music", music), AudioResult::Ok);
    ASSERT_EQ(s.System().GetBus("bus:/Sound Effects", sfx), AudioResult::Ok);
    float v = -1;
    music.GetVolume(v);
    EXPECT_FLOAT_EQ(v, 0.7f);
    sfx.GetVolume(v);
    EXPECT_EQ(v, 0.0f);
    // The setter takes the fraction itself, not tenths.
    s.SetSfxVolume(0.4f);
    sfx.GetVolume(v);
    EXPECT_FLOAT_EQ(v, 0.4f);
}

// These setters take the instance to change and work without a current music; none is started
// here.
TEST_F(SoundHelperTest, HubBellImpactRampAndTorqueReachTheCallersInstance) {
    SoundHelper& s = Loaded();
    EventInstance bell = s.Play(SoundEvent::HubBell3);
    s.SetHubBellImpact(bell, 0.4f);
    EXPECT_EQ(Parameter(bell, "Impact"), 0.4f);
    EventInstance fixture = s.Play(SoundEvent::PropsGasTrap);
    s.SetRamp(fixture, 0.25f);
    EXPECT_EQ(Parameter(fixture, "Ramp"), 0.25f);
    EventInstance torque = s.Play(SoundEvent::PlayerExtremeTorque);
    s.SetTorque(torque, 0.3f);
    EXPECT_EQ(Parameter(torque, "Torque"), 0.3f);
}

// A bank that does not load turns the sound off, as no device would: one line on stderr naming the failed step
// and the file, then a service where every call does nothing, so the game starts and plays silently. The player is
// told once, in a box, which file keeps the game silent and why.
TEST_F(SoundHelperTest, BanksThatFailToLoadTurnTheSoundOffWithOneLineAndOneBox) {
    struct Case {
        const char* name;
        std::optional<test::SoundBankFixtureOptions> bank;  // none: no bank files at all
        const char* file;                                   // the one named, under Content/Sounds
        std::string step, problem;
    };
    // The same event is removed in two ways. Both fail with the same step and error code, so the
    // file and the problem named are what tell them apart.
    test::SoundBankFixtureOptions unnamed;
    unnamed.MissingPaths = {"event:/Hub/Bell7"};
    test::SoundBankFixtureOptions unheld;
    unheld.MissingEvents = {"event:/Hub/Bell7"};
    test::SoundBankFixtureOptions damagedSamples;
    // Half of the compressed samples are cut off, while the rest of the bank stays readable.
    damagedSamples.CorruptSampleData = true;
    // Without its bus, a music or an effect plays at full volume whatever the player's volume for it.
    auto bus = [](const char* path, bool named) {
        // With named true the strings bank still lists the bus and the master bank lacks it; with
        // false it is the other way round, and the blame moves to the strings bank.
        test::SoundBankFixtureOptions o;
        (named ? o.MissingBuses : o.MissingPaths) = {path};
        return o;
    };
    const Case cases[] = {
        {"no bank file", std::nullopt, "Master.bank", "Sound system couldn't load bank Master: ERR_FILE_NOTFOUND",
         "it does not exist"},
        {"an event the strings bank does not name", unnamed, "Master.strings.bank",
         "Sound system couldn't get event event:/Hub/Bell7: ERR_EVENT_NOTFOUND",
         "it does not name the sound event:/Hub/Bell7"},
        {"an event the master bank does not hold", unheld, "Master.bank",
         "Sound system couldn't get event event:/Hub/Bell7: ERR_EVENT_NOTFOUND",
         "it does not hold the sound event:/Hub/Bell7"},
        {"damaged sample data", damagedSamples, "Master.bank", "Sound bank couldn't be loaded: ERROR",
         "it is damaged (Master.bank: truncated gzip stream)"},
        {"the music bus the master bank does not hold", bus("bus:/Music", true), "Master.bank",
         "Sound system couldn't get bus bus:/Music: ERR_EVENT_NOTFOUND", "it does not hold the bus bus:/Music"},
        {"the effects bus the master bank does not hold", bus("bus:/Sound Effects", true), "Master.bank",
         "Sound system couldn't get bus bus:/Sound Effects: ERR_EVENT_NOTFOUND",
         "it does not hold the bus bus:/Sound Effects"},
        {"the music bus the strings bank does not name", bus("bus:/Music", false), "Master.strings.bank",
         "Sound system couldn't get bus bus:/Music: ERR_EVENT_NOTFOUND", "it does not name the bus bus:/Music"},
        {"the effects bus the strings bank does not name", bus("bus:/Sound Effects", false), "Master.strings.bank",
         "Sound system couldn't get bus bus:/Sound Effects: ERR_EVENT_NOTFOUND",
         "it does not name the bus bus:/Sound Effects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row without banks writes no file, so nothing from another row may remain in the
        // folder.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        if (c.bank) test::WriteSoundBankFixture(_dir, *c.bank);
        const std::string file = (_dir / "Content" / "Sounds" / c.file).string();
        SoundHelper& s = Fresh();
        // The start succeeds in every row, which leaves the bank as the sole cause of the silence.
        ASSERT_TRUE(s.Initialize());
        // In place before LoadBank, so that a box shown at any step of the load is recorded.
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW({
            s.LoadBank(SoundBank::Master);
            for (int i = 0; i < 2000 && s.IsLoading(); ++i) {
                // The failure may surface in one of these steps, and it must turn the sound off
                // without an exception reaching the main loop.
                s.Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        // Compared as a whole, so a second line or a repeated message fails as well.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Sound is off: " + c.step + " (" + file + ": " + c.problem + ")\n");
        // Fatal, because the first box is read next.
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Title, "Error");
        EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Warning);
        EXPECT_EQ(boxes.Shown[0].Message,
                  "The sound file " + file + " cannot be loaded: " + c.problem +
                      ".\n\nThe game goes on without sound until it is installed again. To get the sound back, "
                      "uninstall the game and install it again; your save folder is not part of it: keep it, it "
                      "holds your progress.");
        EXPECT_FALSE(s.IsLoading());
        EXPECT_FALSE(s.Play(SoundEvent::MusicMainMenu).IsValid());
        EXPECT_FALSE(s.IsPlayingMusic());
        EXPECT_NO_THROW({
            s.Update();
            s.SetMusicVolume(0.5f);
            s.SetMusicTransition(1.0f);
            s.LoadBank(SoundBank::Master);  // stays off: nothing is tried again
            s.Dispose();
        });
        // Counted again after the further Update, LoadBank and Dispose, so a second attempt at
        // loading would show up as a second box.
        EXPECT_EQ(boxes.Shown.size(), 1u) << "the player is told once";
    }
}

// Once the banks are in, a failing call is a fault of the bank's content and is raised, not hidden.
TEST_F(SoundHelperTest, PlayFailuresRaiseTheirFixedTexts) {
    test::SoundBankFixtureOptions o;
    // The load still succeeds: it does not look for these parameters, and their absence comes out
    // when they are set.
    o.MissingParameters = {{int(SoundEvent::MusicWorld1), "Transition"}, {int(SoundEvent::UIScroll), "Ramp"}};
    SoundHelper& s = Loaded(o);
    // Play itself raises here, because starting a world music resets its Transition.
    EXPECT_EQ(ErrorOf([&] { s.Play(SoundEvent::MusicWorld1); }),
              "Sound event instance Transition parameter couldn't be set: ERR_PARAMETER_NOTFOUND");
    // Starting an effect does not touch Ramp, so this succeeds and the setter below is the one to
    // fail.
    EventInstance scroll = s.Play(SoundEvent::UIScroll);
    EXPECT_EQ(ErrorOf([&] { s.SetRamp(scroll, 1.0f); }),
              "Sound event instance Ramp parameter couldn't be set: ERR_PARAMETER_NOTFOUND");
    // No option is needed for this one: the fixture gives Torque to PlayerExtremeTorque alone.
    EXPECT_EQ(ErrorOf([&] { s.SetTorque(scroll, 1.0f); }),
              "Sound event instance Torque parameter couldn't be set: ERR_PARAMETER_NOTFOUND");
}

// No usable output device: the game goes on without sound, exactly as with "-noSound", and says so once.
TEST_F(SoundHelperTest, AnUnusableOutputDeviceLeavesTheServiceSilent) {
    test::WriteSoundBankFixture(_dir);
    NoDBus noDBus;
    // SDL reads this variable when audio starts and fails on a driver name it does not know, so it
    // must be set before Initialize.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SoundHelper& s = Fresh();
    // Fresh switched to offline rendering, which needs no device; Initialize has to try a real
    // output here.
    s.SetOffline(false);
    qv::testing::ScopedBoxes boxes;
    ::testing::internal::CaptureStderr();
    // Starts as true so that the false expected below must come from Initialize.
    bool started = true;
    EXPECT_NO_THROW(started = s.Initialize());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Sound is off: Sound system couldn't be initialized: ERR_OUTPUT_INIT\n");
    EXPECT_FALSE(started);
    EXPECT_NO_THROW({
        s.LoadBank(SoundBank::Master);
        s.Update();
    });
    EXPECT_TRUE(boxes.Shown.empty()) << "no box: nothing of the installation is wrong";
    EXPECT_FALSE(s.IsLoading());
    EXPECT_FALSE(s.Play(SoundEvent::UIScroll).IsValid());
}

// Play and the music setters run on one thread while Update and rendering run on another, so the
// current music and the list of instances are used from both at once.
TEST_F(SoundHelperTest, ALoadingTaskPlaysAndSetsTheMusicWhileTheGameThreadUpdates) {
    SoundHelper& s = Loaded();
    std::thread levelLoad([&] {
        for (int i = 0; i < 100; ++i) {
            // The last pass, i = 99, is odd and leaves MusicWorld2 current. Its start resets
            // Transition to 0 and the next call makes it 0.5; the death screen sound does not
            // replace it.
            s.Play(i % 2 ? SoundEvent::MusicWorld2 : SoundEvent::MusicHub);
            s.SetMusicTransition(0.5f);
            // Each pass one of the two setters meets a music that is not its own, so the ignoring
            // path runs under load too.
            s.SetMusicRoot(1.0f);
            s.Play(SoundEvent::DeathScreenDeathScreen);
        }
    });
    std::vector<float> out(960);
    for (int step = 0; step < 100; ++step) {
        // Frees the musics the other thread has just replaced, while that thread is starting new
        // ones.
        s.Update();
        s.System().RenderOffline(out);
        (void)s.IsPlayingMusic();
    }
    // The checks below need the final state, so the other thread must have ended; a std::thread
    // destroyed while joinable would also end the program.
    levelLoad.join();
    EXPECT_TRUE(s.IsPlayingMusic());
    EXPECT_EQ(Parameter(s.MusicInstance(), "Transition"), 0.5f);  // the last music was a world music
}
