/*
 * Drives the game host through scripted frames, with frame times, focus and closing supplied by
 * the test instead of a clock and a real window. A probe game logs the host's callbacks together
 * with the time, focus and viewport it sees in them, and the tests compare those logs with
 * expected sequences once the run has returned. Window settings are checked both before and during
 * a run against a fixed list of display modes. The last two tests leave the game loop aside: one
 * diverts message boxes to a callback, the other starts the SDL video layer under controlled
 * environment variables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "platform/DeviceErrors.h"
#include "platform/Game.h"
#include "platform/GlBackend.h"
#include "platform/MessageBox.h"
#include "platform/RecordingBackend.h"
#include "support/ScopedEnv.h"

using namespace qv;

namespace {

// Logs the host's calls; can exit after a number of updates.
class ProbeGame : public Game {
public:
    ProbeGame() : graphics(*this) {}

    GraphicsDeviceManager graphics;
    std::vector<std::string> calls;
    // One entry per callback, so the sizes count updates and draws; a fixed-step frame can add
    // several update times but only one draw time.
    std::vector<double> updateTimes, drawTimes;
    std::vector<bool> activeAtUpdate;
    std::vector<Rectangle> bounds;
    // The default of -1 never matches, because the update count is at least 1 when it is compared,
    // so the run then lasts as long as its frames.
    int exitAfterUpdates = -1;
    // Created in LoadContent because it needs the device, which the constructor does not yet rely
    // on.
    std::unique_ptr<SpriteBatch> batch;
    std::shared_ptr<Texture2D> pixel = Texture2D::SolidColor(1, 1, Color::White(), "pixel");

protected:
    void Initialize() override {
        // Logged before handing on to the base, so whatever the base call sets off appears after
        // it in the log.
        calls.push_back("Initialize");
        Game::Initialize();
    }
    void LoadContent() override {
        calls.push_back("LoadContent");
        batch = std::make_unique<SpriteBatch>(*Device());
    }
    void UnloadContent() override { calls.push_back("UnloadContent"); }
    void Update(const GameTime& t) override {
        calls.push_back("Update");
        updateTimes.push_back(t.ElapsedGameTime);
        activeAtUpdate.push_back(IsActive());
        // Read before a derived Update can change the settings, so each entry shows the back
        // buffer as this update found it.
        bounds.push_back(Device()->ViewportBounds());
        // Compared after the push, so a value of 2 exits during the second update, not after it.
        if (int(updateTimes.size()) == exitAfterUpdates) Exit();
    }
    void Draw(const GameTime& t) override {
        calls.push_back("Draw");
        drawTimes.push_back(t.ElapsedGameTime);
        Device()->Clear(Color::Black());
        batch->Begin();
        batch->Draw(*pixel, Vector2(0, 0), Color::White());
        batch->End();
    }
};

// Pins the default adapter to three modes with a 1920x1080 desktop, so results such as the
// borderless size don't depend on the machine. The adapter is shared by the whole process, hence
// the reset after each test.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        GraphicsAdapter::SetDefaultAdapter(GraphicsAdapter({{1920, 1080}, {1280, 720}, {800, 600}}, {1920, 1080}));
    }
    void TearDown() override { GraphicsAdapter::SetDefaultAdapter(std::nullopt); }
};

}  // namespace

TEST_F(GameTest, LifeRunsInOrderAndPresentsEachFrame) {
    ProbeGame game;
    game.RunHeadless({1.0 / 60, 1.0 / 60});
    EXPECT_EQ(game.calls, (std::vector<std::string>{"Initialize", "LoadContent", "Update", "Draw", "Update", "Draw",
                                                    "UnloadContent"}));
    ASSERT_NE(game.Recorder(), nullptr);
    EXPECT_EQ(game.Recorder()->PresentCount(), 2);
    // Each Draw issues one sprite with no render target set, so two frames leave two sprites under
    // the null target.
    EXPECT_EQ(game.Recorder()->SpritesOn(nullptr).size(), 2u);
}

// With a fixed step, a frame hands out whole steps and the draw gets their sum; with a free step,
// both get the frame's own time.
TEST_F(GameTest, PacingRunsUpdatesByTheMeasuredTime) {
    struct Case {
        const char* name;
        bool fixed;
        double step;
        std::vector<double> frames;
        std::vector<double> updates;  // ElapsedGameTime of each Update
        std::vector<double> draws;    // ElapsedGameTime of each Draw
    };
    const double s = 1.0 / 60;
    // At a step of 1/60 (about 0.01667), a frame of 0.034 holds two steps; the 0.00067 left over
    // is too little for a third, and the draw sees 2/60. The 3.0 stall is cut to 0.5, which at a
    // step of 0.1 makes five updates and a draw of 0.5.
    const std::vector<Case> cases = {
        {"fixed, one step per frame", true, s, {s, s}, {s, s}, {s, s}},
        {"fixed, a slow frame catches up", true, s, {0.034}, {s, s}, {2 * s}},
        {"fixed, a short frame waits for its step", true, s, {0.004}, {s}, {s}},
        {"fixed, a stall counts as half a second at most", true, 0.1, {3.0}, {0.1, 0.1, 0.1, 0.1, 0.1}, {0.5}},
        {"fixed, other step", true, 1.0 / 144, {1.0 / 144}, {1.0 / 144}, {1.0 / 144}},
        {"free, the measured time", false, s, {0.0168, 0.004}, {0.0168, 0.004}, {0.0168, 0.004}},
        {"free, negative is nothing", false, s, {-1.0}, {0.0}, {0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so no leftover time carries over from the one before.
        ProbeGame game;
        game.IsFixedTimeStep = c.fixed;
        game.TargetElapsedTime = c.step;
        std::vector<HeadlessFrame> frames;
        for (double f : c.frames) frames.push_back({f});
        game.RunHeadless(frames);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(game.updateTimes.size(), c.updates.size());
        for (size_t i = 0; i < c.updates.size(); ++i) EXPECT_NEAR(game.updateTimes[i], c.updates[i], 1e-9);
        ASSERT_EQ(game.drawTimes.size(), c.draws.size());
        for (size_t i = 0; i < c.draws.size(); ++i) EXPECT_NEAR(game.drawTimes[i], c.draws[i], 1e-9);
    }
}

// Pacing by the loop applies only when vsync was asked for and refused; the frame then lasts the
// longer of its own time and the display's period.
TEST_F(GameTest, UnfixedFramesArePacedToTheDisplayWhenVSyncIsRefused) {
    struct Case {
        const char* name;
        bool vsyncAsked, refused;
        int refreshRate;
        double frame;     // the time each frame takes by itself
        double expected;  // ElapsedGameTime of each Update
    };
    // At 60 Hz the period is about 0.01667, so a 0.004 frame is stretched to it while a 0.030
    // frame is already longer and stays as it is. At 144 Hz the period is about 0.00694. A rate of
    // 0 means unknown and counts as 60.
    const std::vector<Case> cases = {
        {"refused: the display's period", true, true, 60, 0.004, 1e9 / 60 * 1e-9},
        {"refused on a 144 Hz display", true, true, 144, 0.004, 1e9 / 144 * 1e-9},
        {"refused, rate unknown: 60 Hz", true, true, 0, 0.004, 1e9 / 60 * 1e-9},
        {"refused, a slow frame waits no more", true, true, 60, 0.030, 0.030},
        {"taken: the swap paces", true, false, 60, 0.004, 0.004},
        {"not asked for: flat out", false, true, 60, 0.004, 0.004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeGame game;
        // Fixed steps would hand out the target step and hide the pacing under test.
        game.IsFixedTimeStep = false;
        game.graphics.SynchronizeWithVerticalRetrace = c.vsyncAsked;
        HeadlessDisplay display;
        display.VSyncRefused = c.refused;
        display.RefreshRate = c.refreshRate;
        const std::vector<HeadlessFrame> frames(4, HeadlessFrame{c.frame});
        game.RunHeadless(frames, display);
        ASSERT_EQ(game.updateTimes.size(), 4u);
        for (double t : game.updateTimes) EXPECT_NEAR(t, c.expected, 1e-9);
    }
}

// Both endings still unload the content, and both leave scripted frames unused.
TEST_F(GameTest, ExitAndClosingTheWindowEndTheLoop) {
    ProbeGame exiting;
    exiting.exitAfterUpdates = 2;
    exiting.RunHeadless({1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60});
    // Exit comes in the second update of four frames: that update completes, its draw is skipped,
    // and the last two frames never run.
    EXPECT_EQ(exiting.updateTimes.size(), 2u);
    EXPECT_EQ(exiting.drawTimes.size(), 1u) << "the exiting frame is not drawn";
    EXPECT_EQ(exiting.calls.back(), "UnloadContent");

    ProbeGame closed;
    // The third value of a frame asks the window to close. The second frame carries it and gets no
    // update, so only the first one counts.
    std::vector<HeadlessFrame> frames = {{1.0 / 60}, {1.0 / 60, true, true}, {1.0 / 60}};
    closed.RunHeadless(frames);
    EXPECT_EQ(closed.updateTimes.size(), 1u);
    EXPECT_EQ(closed.calls.back(), "UnloadContent");
}

TEST_F(GameTest, IsActiveFollowsTheFocus) {
    ProbeGame game;
    game.InactiveSleepTime = 0;
    // The second value of a frame is the focus; an unfocused frame still gets its update.
    std::vector<HeadlessFrame> frames = {{1.0 / 60, true}, {1.0 / 60, false}, {1.0 / 60, true}};
    game.RunHeadless(frames);
    EXPECT_EQ(game.activeAtUpdate, (std::vector<bool>{true, false, true}));
}

// The same 640x360 request is made in each case, and only a full screen without a mode switch ends
// up with another back buffer, the desktop's size.
TEST_F(GameTest, SettingsMadeBeforeRunOpenTheWindow) {
    struct Case {
        const char* name;
        bool fullScreen, modeSwitch;
        Rectangle backBuffer;
    };
    const std::vector<Case> cases = {
        {"windowed", false, true, {0, 0, 640, 360}},
        {"exclusive", true, true, {0, 0, 640, 360}},
        {"borderless takes the desktop", true, false, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeGame game;
        game.graphics.IsFullScreen = c.fullScreen;
        game.graphics.HardwareModeSwitch = c.modeSwitch;
        game.graphics.SynchronizeWithVerticalRetrace = false;
        game.graphics.PreferredBackBufferWidth = 640;
        game.graphics.PreferredBackBufferHeight = 360;
        game.Window().AllowUserResizing = true;
        game.graphics.ApplyChanges();  // before Run: only remembered
        // There is no window yet, so the call does not count as an apply; the values reach the
        // window when the run opens it.
        EXPECT_EQ(game.ApplyCount(), 0);
        game.RunHeadless({1.0 / 60});
        EXPECT_EQ(game.bounds, std::vector<Rectangle>{c.backBuffer});
        WindowSettings w = game.AppliedWindowSettings();
        EXPECT_EQ(w.FullScreen, c.fullScreen);
        EXPECT_EQ(w.HardwareModeSwitch, c.modeSwitch);
        EXPECT_FALSE(w.VSync);
        EXPECT_TRUE(w.Resizable);
        // The settings keep the requested width even in the borderless case, where the back buffer
        // is 1920 wide.
        EXPECT_EQ(w.Width, 640);
    }
}

TEST_F(GameTest, ApplyChangesDuringTheRunResizesTheBackBuffer) {
    // Changes settings from inside Update, after the base has logged the viewport, so each change
    // shows up in the next update's entry.
    class Switching : public ProbeGame {
    public:
        WindowSettings applied;
    protected:
        void Update(const GameTime& t) override {
            ProbeGame::Update(t);
            if (updateTimes.size() == 1) {
                graphics.IsFullScreen = true;
                graphics.HardwareModeSwitch = false;
                graphics.SynchronizeWithVerticalRetrace = false;
                graphics.ApplyChanges();
                // Copied straight after the call to show that the settings are in force on return,
                // and before the second update replaces them.
                applied = AppliedWindowSettings();
            }
            if (updateTimes.size() == 2) {
                graphics.IsFullScreen = false;
                graphics.PreferredBackBufferWidth = 1280;
                graphics.PreferredBackBufferHeight = 720;
                Window().AllowUserResizing = true;
                graphics.ApplyChanges();
            }
        }
    } game;
    game.RunHeadless({1.0 / 60, 1.0 / 60, 1.0 / 60});
    // The first entry is the default size, since nothing was preferred before the run; the other
    // two follow from the changes made in updates 1 and 2.
    EXPECT_EQ(game.bounds, (std::vector<Rectangle>{{0, 0, 800, 480}, {0, 0, 1920, 1080}, {0, 0, 1280, 720}}));
    EXPECT_TRUE(game.applied.FullScreen);
    EXPECT_FALSE(game.applied.HardwareModeSwitch);
    EXPECT_FALSE(game.applied.VSync);
    EXPECT_TRUE(game.AppliedWindowSettings().Resizable);
    // Opening the window is not counted, only the two calls made during the run.
    EXPECT_EQ(game.ApplyCount(), 2);
}

TEST_F(GameTest, TheAdapterListsItsModes) {
    GraphicsAdapter adapter = GraphicsAdapter::DefaultAdapter();
    EXPECT_EQ(adapter.SupportedDisplayModes(), (std::vector<DisplayMode>{{1920, 1080}, {1280, 720}, {800, 600}}));
    EXPECT_EQ(adapter.CurrentDisplayMode(), (DisplayMode{1920, 1080}));
}

TEST(MessageBox, TheRecorderStandsInForTheWindow) {
    std::vector<std::string> shown;
    // While a recorder is set, Show hands it the title, text and kind, and returns true; a call
    // without a kind arrives as 0.
    MessageBox::SetRecorderForTests([&](const std::string& title, const std::string& message, MessageBoxKind kind) {
        shown.push_back(title + "|" + message + "|" + std::to_string(int(kind)));
    });
    EXPECT_TRUE(MessageBox::Show("Quillvane", "Loading exception"));
    // The recorder holds a reference to a local list, so it has to be removed before the test ends
    // or a later Show would write to a dead object.
    MessageBox::SetRecorderForTests({});
    EXPECT_EQ(shown, std::vector<std::string>{"Quillvane|Loading exception|0"});
}

// Without a display the video layer may settle on a driver that shows nothing; the game must then stop and say so
// rather than run unseen. Named on purpose, such a driver is the player's (or a test's) choice.
TEST(VideoSystem, AWindowlessDriverIsRefusedUnlessAskedFor) {
    struct Case {
        const char* display;  // nullptr: not set
        const char* asked;    // the driver list asked for, nullptr: none
        const char* refusal;  // what the refusal names, nullptr: the layer starts
    } cases[] = {
        {nullptr, nullptr, "DISPLAY is not set"},
        {":9999", nullptr, "The display :9999 cannot be reached"},  // named, but no server there: refused at once
        {nullptr, "x11,offscreen", nullptr},
    };
    for (const Case& c : cases) {
        // WAYLAND_DISPLAY is cleared in every case; otherwise a Wayland session on the machine
        // could let the layer start whatever DISPLAY says.
        qv::testing::ScopedEnv display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", nullptr),
            driver("SDL_VIDEODRIVER", c.asked);
        try {
            StartVideoSystem();
            // Copied into a string before the subsystem quits, because SDL reports no current
            // driver after that.
            const std::string started = SDL_GetCurrentVideoDriver();
            // Shuts the layer down again so the next case starts from nothing and its check for a
            // stopped layer means something.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // A machine with a console display of its own may start a real driver: that is fine too.
            if (c.refusal) EXPECT_TRUE(started != "offscreen" && started != "dummy") << started;
            else EXPECT_EQ(started, "offscreen");
        } catch (const NoSuitableGraphicsDeviceException& e) {
            // A refusal is a failure for the case that names its drivers; stopping here also keeps
            // the null pointer out of the search below.
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the refused layer stays started";
        }
    }
}
