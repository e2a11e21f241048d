#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/QuillvaneGame.h"
#include "app/TransitionManager.h"
#include "input/FakeInput.h"
#include "platform/RecordingBackend.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "world/RoomCatalog.h"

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
    int Loads = 0, Updates = 0;
    int EndAfter = -1;  // end the level after this many updates, through the destination below
    PauseOption Destination = PauseOption::Resume;
    bool Over = false;
    void Update(float, bool) override {
        if (++Updates == EndAfter) {
            Over = true;
            TransitionManager::Instance().Disappear(true);
        }
    }
    void Draw(SpriteBatch&) override {}
    void DrawMenus(SpriteBatch&) override {}
    void DrawPauseMenu(SpriteBatch&) override {}
    bool IsPaused() const override { return false; }
    bool InOptions() const override { return false; }
    bool IsGameover() const override { return Over; }
    bool ShouldGoToNextLevel() const override { return false; }
    PauseOption ExitDestination() const override { return Destination; }
    void PrepareLoading() override { Over = false, EndAfter = -1; }
    void InitLevelAndLoadContent() override { ++Loads; }
    void StopSounds() override {}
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
    }
    void TearDown() override { GraphicsAdapter::SetDefaultAdapter(std::nullopt); }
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
