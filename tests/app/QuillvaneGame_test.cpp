#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/QuillvaneGame.h"
#include "app/AchievementHelper.h"
#include "app/SaveDirectoryHelper.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "gfx/BMFont.h"
#include "gfx/TextureManager.h"
#include "gfx/TextRenderer.h"
#include "audio/SoundHelper.h"
#include "bosses/BossCatalog.h"
#include "input/FakeInput.h"
#include "platform/FileSystem.h"
#include "platform/RecordingBackend.h"
#include "screens/OutroManager.h"
#include "state/GameStates.h"
#include "state/StorageWarning.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "world/RoomCatalog.h"
#include "support/MessageBoxes.h"
#include "support/ScopedEnv.h"
#include "support/TestLanguage.h"

using namespace qv;

namespace {

// Screens that do what the loop asks of them and record it.
struct TitleDouble : ITitleScreen {
    int Updates = 0, Resets = 0;
    int RequestAfter = -1;  // ask for a new game after this many updates (closing the wipe, as the title does)
    bool Requested = false;
    void Load() override {}
    void Update(float, bool) override {
        if (++Updates == RequestAfter) {
            Requested = true;
            TransitionManager::Instance().Disappear(false);
        }
    }
    void Draw(SpriteBatch&) override {}
    bool ResquestNewGame() const override { return Requested; }
    bool InOptions() const override { return false; }
    void Reset() override { ++Resets, Requested = false, RequestAfter = -1; }
};

struct WorldDouble : IGameplayScreen {
    int Loads = 0, Updates = 0, SoundStops = 0;
    int EndAfter = -1;  // end the level after this many updates, through the destination below
    PauseOption Destination = PauseOption::Resume;
    bool Over = false, Paused = false, Options = false;
    void Update(float, bool) override {
        if (++Updates == EndAfter) {
            Over = true;
            TransitionManager::Instance().Disappear(true);
        }
    }
    void Draw(SpriteBatch&) override {}
    void DrawMenus(SpriteBatch&) override {}
    void DrawPauseMenu(SpriteBatch&) override {}
    bool IsPaused() const override { return Paused; }
    bool InOptions() const override { return Options; }
    bool IsGameover() const override { return Over; }
    bool ShouldGoToNextLevel() const override { return false; }
    PauseOption ExitDestination() const override { return Destination; }
    void PrepareLoading() override { Over = false, EndAfter = -1; }
    void InitLevelAndLoadContent() override { ++Loads; }
    void StopSounds() override { ++SoundStops; }
    void CheckSoundInstances() override {}
};

struct OutroDouble : IOutroScreen {
    int Updates = 0;
    EndingType Ending = EndingType::None;
    void Update(float, bool) override { ++Updates; }
    void Draw(SpriteBatch&) override {}
    bool HasFinished() const override { return Updates >= 30; }
    void Reset(EndingType ending) override { Ending = ending, Updates = 0; }
    void Load() override {}
};

struct SettingsDouble : ISettingsScreen {
    void Update(float) override {}
    void Draw(SpriteBatch&) override {}
};

struct Save {
    bool RunState, Backup;
};

// The game object with its steps observed: a hook after every frame, and loads given real time to finish.
class ObservedGame : public QuillvaneGame {
public:
    std::function<void(ObservedGame&)> AfterFrame;
    std::vector<ScreenType> Screens;

protected:
    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        if (Screens.empty() || Screens.back() != CurrentScreen()) Screens.push_back(CurrentScreen());
        if (AfterFrame) AfterFrame(*this);
        if (TransitionManager::Instance().IsLoading() || CurrentScreen() == ScreenType::InitialLoading)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        GraphicsAdapter::SetDefaultAdapter(GraphicsAdapter({{1280, 720}, {1920, 1080}}, {1920, 1080}));
        QuillvaneGame::NoSound = true;
        _game.SetScreens({&_title, &_world, nullptr, &_outro, nullptr});
        _game.SetSavePoint([this](bool runState, bool backup) { _saves.push_back({runState, backup}); });
        _gameoverStats = UserPreferences::Instance().GameoverStats();
    }
    void TearDown() override {
        GraphicsAdapter::SetDefaultAdapter(std::nullopt);
        // A run ends wherever its check is met, often mid-wipe with a level's title card up (only a real level
        // hides it): the wipe is put back at rest, as a new process finds it.
        TransitionManager& wipe = TransitionManager::Instance();
        wipe.Appear(false);
        wipe.SetState(TransitionState::None);
        // A run that throws (a failed load) ends without unloading its content: the textures it leaves in the
        // texture manager belong to a device that is gone.
        TextureManager::Instance().Unload(true);
        // What a run earns, shows and decides stays with the game's singletons; the next test starts where this one
        // found them: a toast still up would be drawn into its frames, an ending would end its next death.
        AchievementHelper::Instance() = _achievements;
        GameStates::Instance().SetEnding(EndingType::None);
        UserPreferences::Instance().SetGameoverStats(_gameoverStats);
    }
    // Runs until `done` holds after a frame (then one more frame ends the loop), or gives up after many frames.
    void RunUntil(std::function<bool()> done) {
        auto scenario = _game.AfterFrame;
        _game.AfterFrame = [scenario, done](ObservedGame& g) {
            if (scenario) scenario(g);
            if (done()) g.Exit();
        };
        _game.RunHeadless(std::vector<HeadlessFrame>(20000, HeadlessFrame{1.0 / 60}));
    }

    TitleDouble _title;
    WorldDouble _world;
    OutroDouble _outro;
    std::vector<Save> _saves;
    ObservedGame _game;
    AchievementHelper _achievements = AchievementHelper::Instance();
    bool _gameoverStats = true;
};

}  // namespace

TEST_F(GameFlow, StartsThroughTheInitialLoadToTheTitle) {
    RunUntil([this] { return _title.Updates > 0; });
    EXPECT_FALSE(RoomCatalog::Instance().GetTilesetRooms(0).empty()) << "the initial load reads the room catalog";
    const std::vector<ScreenType> expected = {ScreenType::FirstFrame, ScreenType::StartLoading,
                                              ScreenType::InitialLoading, ScreenType::Title};
    // The first frame only starts the clock, so the screen is still FirstFrame after it.
    EXPECT_EQ(_game.Screens, expected);
    EXPECT_GT(_title.Updates, 0);
    // The loading indicator was drawn into the gameplay picture while the load ran.
    bool indicator = false;
    for (const SpriteRecord& s : _game.Recorder()->Sprites())
        indicator |= s.TargetName == "gameplay" && s.TextureName == "common_1";
    EXPECT_TRUE(indicator);
}

// Everything the initial load decoded is on the GPU, without its CPU copy, before the title's first frame.
TEST_F(GameFlow, TheInitialLoadsTexturesAreUploadedBeforeTheTitleShows) {
    std::vector<const Texture2D*> notUploaded;
    bool checked = false;
    _game.AfterFrame = [&](ObservedGame& g) {
        if (checked || g.CurrentScreen() != ScreenType::Title) return;
        checked = true;
        TextureManager& textures = TextureManager::Instance();
        std::vector<const Texture2D*> loaded;
        for (int id : {0, 1, 2, 3, 6, 10}) loaded.push_back(textures.Get(id, TextureType::Common));
        for (BMFont* font : {textures.PixelatedFont(), textures.HighdefFont()})
            for (const auto& page : font->PageTextures()) loaded.push_back(page.get());
        for (const Texture2D* t : loaded)
            if (!t || t->BackendHandle() == 0 || !t->Pixels().empty()) notUploaded.push_back(t);
        EXPECT_EQ(g.Device()->QueuedUploads(), 0u);
    };
    RunUntil([&] { return checked; });
    ASSERT_TRUE(checked);
    EXPECT_TRUE(notUploaded.empty()) << notUploaded.size() << " textures reached the title without an upload";
}

TEST_F(GameFlow, QuittingTheHubToTheTitleSavesWithoutTheSnapshot) {
    _title.RequestAfter = 30;
    _game.AfterFrame = [this](ObservedGame& g) {
        if (g.CurrentScreen() == ScreenType::Gameplay && _world.Loads == 1 && _world.EndAfter < 0 && !_world.Over &&
            _saves.empty()) {
            GameStates::Instance().ToNextLevel(true);  // now in the hub
            _world.Destination = PauseOption::Exit;
            _world.EndAfter = _world.Updates + 5;
        }
    };
    RunUntil([this] { return _title.Resets > 0; });
    ASSERT_EQ(_saves.size(), 1u);
    EXPECT_FALSE(_saves[0].RunState);
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::Title);
    EXPECT_EQ(_title.Resets, 1);
    EXPECT_EQ(_world.SoundStops, 1) << "the level's loops, the fighters' with them, stop before the title";
}

TEST_F(GameFlow, DeathWithStatisticsOffGoesBackToTheHubAndSavesOnce) {
    UserPreferences::Instance().SetGameoverStats(false);
    _title.RequestAfter = 30;
    _game.AfterFrame = [this](ObservedGame& g) {
        if (g.CurrentScreen() == ScreenType::Gameplay && _world.Loads == 1 && _world.EndAfter < 0 && !_world.Over &&
            _saves.empty()) {
            _world.Destination = PauseOption::Gameover;
            _world.EndAfter = _world.Updates + 5;
        }
    };
    RunUntil([this] { return _world.Loads == 2; });
    ASSERT_EQ(_saves.size(), 1u);
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::Gameplay);
    EXPECT_EQ(GameStates::Instance().Tileset(), 1);
    EXPECT_EQ(_world.Loads, 2);  // the new game's level, then the hub
    EXPECT_EQ(_world.SoundStops, 1) << "the level's loops, the fighters' with them, stop at its end";
}

TEST_F(GameFlow, AnEndingGoesToTheOutroThenToTheTitle) {
    UserPreferences::Instance().SetGameoverStats(false);
    _title.RequestAfter = 30;
    _game.AfterFrame = [this](ObservedGame& g) {
        if (g.CurrentScreen() == ScreenType::Gameplay && _world.Loads == 1 && _world.EndAfter < 0 && !_world.Over &&
            _saves.empty()) {
            GameStates::Instance().SetEnding(EndingType::B);
            _world.Destination = PauseOption::Gameover;
            _world.EndAfter = _world.Updates + 5;
        }
    };
    RunUntil([this] { return _title.Resets > 0; });
    EXPECT_EQ(_outro.Ending, EndingType::B);
    EXPECT_GE(_outro.Updates, 30);
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::Title);
    ASSERT_EQ(_saves.size(), 1u);
    EXPECT_FALSE(_saves[0].RunState);
}

// The game's own ending slideshow, as Program plugs it in: loaded on the loading task, run untouched through
// both pictures and the whole credits roll, then back to the title.
TEST_F(GameFlow, AnEndingRunsTheEndingSlideshowThroughTheCreditsBackToTheTitle) {
    UserPreferences::Instance().SetGameoverStats(false);
    OutroManager& outro = OutroManager::Instance();
    _game.SetScreens({&_title, &_world, nullptr, &outro, nullptr});
    _title.RequestAfter = 30;
    std::vector<OutroState> states;
    bool picturesLoaded = false;
    _game.AfterFrame = [&](ObservedGame& g) {
        if (g.CurrentScreen() == ScreenType::Gameplay && _world.Loads == 1 && _world.EndAfter < 0 && !_world.Over &&
            _saves.empty()) {
            GameStates::Instance().SetEnding(EndingType::C);
            _world.Destination = PauseOption::Gameover;
            _world.EndAfter = _world.Updates + 5;
        }
        if (g.CurrentScreen() != ScreenType::Outro) return;
        if (states.empty() || states.back() != outro.State()) states.push_back(outro.State());
        if (TextureManager::Instance().Get(OutroManager::TextureId, TextureType::Common)) picturesLoaded = true;
    };
    RunUntil([this] { return _title.Resets > 0; });
    EXPECT_EQ(outro.Ending(), EndingType::C);
    EXPECT_TRUE(outro.HasFinished());
    EXPECT_TRUE(picturesLoaded);
    const std::vector<OutroState> expected{
        OutroState::None,      OutroState::Appearing, OutroState::Waiting,         OutroState::Writing,
        OutroState::Prompting, OutroState::Disappearing, OutroState::Appearing,    OutroState::Waiting,
        OutroState::Writing,   OutroState::Prompting, OutroState::FadingToCredits, OutroState::Credits,
        OutroState::Disappearing,
        OutroState::Appearing};  // past the last picture: finished, while the wipe covers it
    EXPECT_EQ(states, expected);
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::Title);
}

TEST_F(GameFlow, HoldingF2TogglesTheFrameRateOnceAndPressingAgainTogglesBack) {
    qv::testing::FakeInputDevices devices;
    _game.SetKeyboardSource(devices);
    QuillvaneGame::ShowFPS = false;
    std::vector<bool> shown;
    int frame = 0;
    _game.AfterFrame = [&](ObservedGame&) {
        ++frame;
        const bool down = (frame >= 10 && frame < 40) || (frame >= 50 && frame < 55);
        devices.Keyboard = down ? KeyboardState{Keys::F2} : KeyboardState{};
        if (frame == 45 || frame == 60) shown.push_back(QuillvaneGame::ShowFPS);
    };
    RunUntil([&] { return frame >= 60; });
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(GameFlow, AFailureInTheInitialLoadSurfacesAsLoadingExceptionWithItsCause) {
    struct BrokenTitle : TitleDouble {
        void Load() override { throw std::runtime_error("RoomCatalog: damaged"); }
    } broken;
    _game.SetScreens({&broken, nullptr, nullptr, nullptr, nullptr});
    try {
        RunUntil([] { return false; });
        FAIL() << "the failure did not reach the game thread";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Loading exception");
        try {
            std::rethrow_if_nested(e);
            FAIL() << "no cause";
        } catch (const std::runtime_error& cause) {
            EXPECT_STREQ(cause.what(), "RoomCatalog: damaged");
        }
    }
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::InitialLoading);
}

// The run's clock is written in the settings layer, stopped, while the run is paused: over the pause menu and
// over the in-run options; a running game shows it in its own HUD, not there.
TEST_F(GameFlow, APausedRunShowsItsClockOverThePauseMenuAndTheOptions) {
    SettingsDouble settings;
    _game.SetScreens({&_title, &_world, nullptr, &_outro, &settings});
    const bool timer = UserPreferences::Instance().IngameTimer();
    UserPreferences::Instance().SetIngameTimer(true);
    struct Phase {
        const char* What;
        bool Paused, Options, Clock;
    };
    const Phase phases[] = {{"playing", false, false, false},
                            {"paused", true, false, true},
                            {"options from the pause menu", true, true, true}};
    std::vector<bool> clockShown(std::size(phases), false);
    _title.RequestAfter = 30;
    int frame = 0;
    size_t seen = 0;
    _game.AfterFrame = [&](ObservedGame& g) {
        const auto& sprites = g.Recorder()->Sprites();
        const bool scene =
            g.CurrentScreen() == ScreenType::Gameplay && !TransitionManager::Instance().BlockingRendering();
        const int phase = scene ? frame / 10 - 1 : -1;  // each phase's first frames only set it up
        for (; seen < sprites.size(); ++seen)
            if (phase >= 0 && phase < int(std::size(phases)) && frame % 10 > 1 &&
                sprites[seen].TargetName == "settings text")  // the clock's digits: the doubles write nothing
                clockShown[size_t(phase)] = true;
        if (!scene) return;
        if (frame == 0 && GameStates::Instance().Tileset() == GameSettings::HubTileset)
            GameStates::Instance().ToNextLevel(false);  // the hub has no run clock
        ++frame;
        const int next = frame / 10 - 1;
        if (next >= 0 && next < int(std::size(phases))) {
            _world.Paused = phases[size_t(next)].Paused;
            _world.Options = phases[size_t(next)].Options;
        }
    };
    RunUntil([&] { return frame >= 10 * int(std::size(phases) + 1); });
    UserPreferences::Instance().SetIngameTimer(timer);
    _world.Paused = _world.Options = false;
    for (size_t i = 0; i < std::size(phases); ++i) EXPECT_EQ(clockShown[i], phases[i].Clock) << phases[i].What;
}

// The first load reads the boss catalog right after the enemies, before the rooms and the map: with both files
// missing, the boss catalog's is the failure the player is told of.
TEST_F(GameFlow, TheFirstLoadReadsTheBossesBeforeTheRooms) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("qv-no-catalogs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    BossCatalog& bosses = BossCatalog::Instance();
    RoomCatalog& rooms = RoomCatalog::Instance();
    const std::filesystem::path bossRoot = bosses.ContentRoot(), roomRoot = rooms.ContentRoot();
    bosses.SetContentRoot(empty);
    rooms.SetContentRoot(empty);
    std::string cause;
    try {
        RunUntil([] { return false; });
    } catch (const std::runtime_error& e) {
        try {
            std::rethrow_if_nested(e);
        } catch (const std::exception& inner) {
            cause = inner.what();
        }
    }
    bosses.SetContentRoot(bossRoot);
    rooms.SetContentRoot(roomRoot);
    std::filesystem::remove_all(empty);
    EXPECT_NE(cause.find(BossCatalog::FileName), std::string::npos) << cause;
    EXPECT_EQ(cause.find(RoomCatalog::FileName), std::string::npos) << cause;
}

TEST_F(GameFlow, AnUnlockOnTheTitleShowsItsToastInTheSettingsLayer) {
    UserPreferences::Instance().SetChallengeNotification(true);
    bool unlocked = false, toast = false;
    size_t seen = 0;
    _game.AfterFrame = [&](ObservedGame& g) {
        if (g.CurrentScreen() == ScreenType::Title && !unlocked) {
            GameStates::Instance().SetAcquiredCucumber();  // earns an achievement through the game state
            unlocked = true;
        }
        const auto& sprites = g.Recorder()->Sprites();
        for (; seen < sprites.size(); ++seen)
            toast |= sprites[seen].TargetName == "settings" && sprites[seen].TextureName == "common_3";
    };
    RunUntil([&] { return toast; });
    UserPreferences::Instance().SetChallengeNotification(false);
    EXPECT_TRUE(toast);
}

TEST_F(GameFlow, OnlyTheTargetsDrawnIntoAreClearedAndStackedAndTextTargetsFollowTheFont) {
    // A title that writes one glyph in the gameplay text layer once asked to.
    struct WritingTitle : TitleDouble {
        std::shared_ptr<Texture2D> glyph = Texture2D::SolidColor(2, 2, Color::White(), "glyph");
        bool Write = false;
        void Draw(SpriteBatch&) override {
            if (Write) TextRenderer::Instance().AddChar(glyph.get(), Vector2(10, 10), Rectangle(0, 0, 2, 2), Color::White(), 1);
        }
    } title;
    _game.SetScreens({&title, nullptr, nullptr, nullptr, nullptr});
    test::ScopedLanguage english(Language::EN);  // one whose text may take the pixel font
    struct KeepFont {
        bool HD = UserPreferences::Instance().HDFont();
        ~KeepFont() { UserPreferences::Instance().SetHDFont(HD); }
    } keepFont;
    UserPreferences::Instance().SetHDFont(false);
    struct Seen {
        std::vector<std::string> cleared;  // target names, "" for the back buffer
        std::vector<std::string> shown;    // textures drawn onto the back buffer
        std::vector<std::string> stacked;  // textures blended into the one target scaled up onto it, if any
        std::vector<BlendMode> blends;     // of the sprites onto the back buffer
        Rectangle textSource;              // of the last text target stacked
    };
    std::vector<Seen> frames;  // from the frames after the wipe has opened over the title
    int quiet = 0;
    _game.AfterFrame = [&](ObservedGame& g) {
        RecordingBackend& rec = *g.Recorder();
        const bool settled = g.CurrentScreen() == ScreenType::Title && TransitionManager::Instance().IsShowingScene();
        if (settled && ++quiet > 2) {
            Seen seen;
            for (const GraphicsEvent& e : rec.Events())
                if (e.Kind == GraphicsEventKind::Clear) seen.cleared.push_back(e.Target ? e.Target->Name() : "");
            for (const SpriteRecord& s : rec.SpritesOn(nullptr)) {
                seen.shown.emplace_back(s.TextureName);
                seen.blends.push_back(s.State.Blend);
                if (s.TextureName == "gameplay text") seen.textSource = s.Source;
            }
            for (const SpriteRecord& s : rec.Sprites()) {
                if (s.TargetName != "canvas") continue;
                seen.stacked.emplace_back(s.TextureName);
                EXPECT_EQ(s.State.Blend, BlendMode::AlphaBlend) << s.TextureName;
                if (s.TextureName == "gameplay text") seen.textSource = s.Source;
            }
            frames.push_back(seen);
            title.Write = frames.size() >= 2;
            if (frames.size() == 3) UserPreferences::Instance().SetHDFont(true);
        }
        rec.Reset();
    };
    RunUntil([&] { return frames.size() >= 5; });
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[1].cleared, std::vector<std::string>{""}) << "a quiet title clears the window only";
    EXPECT_EQ(frames[1].shown, std::vector<std::string>{});
    // With the pixel font the drawn targets are stacked at the canvas size and one picture is scaled up.
    EXPECT_EQ(frames[2].cleared, (std::vector<std::string>{"gameplay text", "canvas", ""}));
    EXPECT_EQ(frames[2].stacked, std::vector<std::string>{"gameplay text"});
    EXPECT_EQ(frames[2].shown, std::vector<std::string>{"canvas"});
    EXPECT_EQ(frames[2].blends, std::vector<BlendMode>{BlendMode::Opaque});
    EXPECT_EQ(frames[2].textSource, Rectangle(0, 0, 480, 270)) << "the pixel font's text target is the canvas size";
    // The HD font's text would lose its resolution in the canvas: it is blended straight onto the window.
    EXPECT_EQ(frames[4].cleared, (std::vector<std::string>{"gameplay text", ""}));
    EXPECT_EQ(frames[4].stacked, std::vector<std::string>{});
    EXPECT_EQ(frames[4].shown, std::vector<std::string>{"gameplay text"});
    EXPECT_EQ(frames[4].blends, std::vector<BlendMode>{BlendMode::AlphaBlend});
    EXPECT_EQ(frames[4].textSource, Rectangle(0, 0, 1920, 1080)) << "made again at four times the size for the HD font";
}

// A machine without a usable sound device plays the game silently: the loop reaches the title as with "-noSound".
TEST_F(GameFlow, WithoutASoundDeviceTheGameStartsSilently) {
    qv::testing::NoDBus noDBus;
    qv::testing::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    QuillvaneGame::NoSound = false;
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(RunUntil([this] { return _title.Updates > 0; }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::Title);
    EXPECT_NE(log.find("Sound is off: Sound system couldn't be initialized: ERR_OUTPUT_INIT\n"), std::string::npos) << log;
    EXPECT_FALSE(SoundHelper::Instance().IsPlayingMusic());
}

// The same when the device works but the banks do not load: silence, not a crash at the loading screen, and the
// player is told in one box which file keeps the game silent.
TEST_F(GameFlow, BanksThatDoNotLoadLeaveTheGameSilent) {
    qv::testing::NoDBus noDBus;
    qv::testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const std::filesystem::path empty = std::filesystem::path(std::getenv("HOME")) / "no-banks";
    std::filesystem::create_directories(empty);
    SoundHelper::Instance().SetFilesLocation(empty);
    struct KeepBanks {
        ~KeepBanks() { SoundHelper::Instance().SetFilesLocation(SystemHelper::FilesLocation()); }
    } keepBanks;
    QuillvaneGame::NoSound = false;
    qv::testing::ScopedBoxes boxes;
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(RunUntil([this] { return _title.Updates > 0; }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::Title);
    const std::string bank = (empty / "Content" / "Sounds" / "Master.bank").string();
    EXPECT_NE(log.find("Sound is off: Sound system couldn't load bank Master: ERR_FILE_NOTFOUND (" + bank +
                       ": it does not exist)\n"),
              std::string::npos)
        << log;
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Message.find("The sound file " + bank + " cannot be loaded: it does not exist."), 0u)
        << boxes.Shown[0].Message;
}

// A full disk at a save point: the previous "0.sav" stays, the player is told once, and the run goes on.
TEST_F(GameFlow, AFailedSaveTellsThePlayerOnceAndPlaysOn) {
    _game.SetSavePoint([](bool saveRunState, bool backup) { GameStates::Instance().SaveStates(saveRunState, backup); });
    const std::filesystem::path save = SaveDirectoryHelper::Instance().Path() / "0.sav";
    {
        std::ofstream(save, std::ios::binary) << "previous";
    }
    qv::testing::ScopedBoxes boxes;
    SetAtomicWriteFaultForTests(AtomicWriteFault{AtomicWriteStep::Write, std::errc::no_space_on_device});
    // Cleared however the run ends: a fault left behind would fail every later write in this process, and a box
    // once shown is not shown again in it.
    struct ClearFault {
        ~ClearFault() {
            SetAtomicWriteFaultForTests(std::nullopt);
            StorageWarning::Instance().ResetForTests();
        }
    } clearFault;
    UserPreferences::Instance().SetGameoverStats(false);
    _title.RequestAfter = 30;
    int deaths = 0;
    _game.AfterFrame = [&](ObservedGame& g) {
        // Two deaths in a row, each a save point.
        if (g.CurrentScreen() == ScreenType::Gameplay && _world.Loads == deaths + 1 && _world.EndAfter < 0 &&
            !_world.Over && deaths < 2) {
            ++deaths;
            _world.Destination = PauseOption::Gameover;
            _world.EndAfter = _world.Updates + 5;
        }
    };
    RunUntil([this] { return _world.Loads == 3; });
    EXPECT_EQ(_game.CurrentScreen(), ScreenType::Gameplay);
    EXPECT_EQ(_world.Loads, 3);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Title, "Error");
    // The box names what went wrong (here the disk is full) and which file was not written.
    EXPECT_EQ(boxes.Shown[0].Message,
              "Not enough storage: the disk is full. Please free some space to run the game correctly.\n\nNot "
              "written: " + save.string() + " (any earlier version of it is unchanged).");
    std::ifstream in(save, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous");
}
