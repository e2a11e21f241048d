// Real key presses and mouse moves, sent by the X test tool to a real window, seen by the keyboard-and-mouse
// device. Needs a display (Xvfb in the test run) and xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/QuillvaneGame.h"
#include "input/InputManager.h"
#include "input/MouseKeyboardInputHandler.h"
#include "platform/Game.h"
#include "platform/SdlInputDevices.h"
#include "state/UserPreferences.h"

using namespace qv;

namespace {

constexpr const char* Title = "QvInputTest";

class InputWindowGame : public Game {
public:
    InputWindowGame(InputManager& manager, const UserPreferences& prefs)
        : graphics(*this), services{SdlInputDevices::Instance(), prefs, manager} {
        graphics.PreferredBackBufferWidth = 640;
        graphics.PreferredBackBufferHeight = 360;
        graphics.SynchronizeWithVerticalRetrace = false;
        Window().Title = Title;
        InactiveSleepTime = 0;
        SdlInputDevices::Instance().Attach(*this);
    }

    GraphicsDeviceManager graphics;
    InputServices services;
    std::optional<MouseKeyboardInputHandler> handler;
    bool sawMoveRight = false, sawPointer = false, sawSelect = false;
    std::optional<Point> lastPointer;
    int steps = 0;

protected:
    void Update(const GameTime&) override {
        ++steps;
        if (!handler) {
            handler.emplace(services);
            handler->UpdateMapping();
        }
        // Sent again now and then: other windows of a parallel test run may take the pointer for a moment.
        if (steps % 60 == 3) {
            std::string window = "search --sync --name '^" + std::string(Title) + "$' ";
            Send(window + "mousemove --window %1 100 60");
            Send(window + "windowfocus %1");
        }
        if (steps % 60 == 10) Send("keydown d mousedown 1");
        GameplayInputs w;
        handler->HandleIngameInputs({0, 0}, true, InputHandlerTypes::MouseKeyboard, w);
        lastPointer = handler->PointerPosition();
        sawMoveRight |= w.MoveDirection == Vector2(1, 0);
        sawSelect |= w.SelectFromMouse;
        sawPointer |= lastPointer == Point(75, 45);  // 480/640 of (100, 60)
        if ((sawMoveRight && sawPointer && sawSelect) || steps > 600) Exit();
    }
    void Draw(const GameTime&) override { Device()->Clear(Color(0, 0, 0)); }

    // A failed send (the window not mapped yet, another test's window in the way) is simply sent again later.
    static void Send(const std::string& args) {
        std::string command = "xdotool " + args + " >/dev/null 2>&1";
        [[maybe_unused]] int status = std::system(command.c_str());
    }
};

}  // namespace

TEST(InputWindow, KeysAndPointerReachTheDevice) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    auto folder = std::filesystem::temp_directory_path() / ("qv-input-gl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Rectangle saved = QuillvaneGame::Viewport;
    QuillvaneGame::Viewport = {0, 0, 640, 360};
    {
        UserPreferences prefs(folder, {}, Language::EN);
        InputManager manager(SdlInputDevices::Instance(), prefs, folder);
        InputWindowGame game(manager, prefs);
        game.Run();
        std::system("xdotool keyup d mouseup 1 >/dev/null 2>&1");
        EXPECT_TRUE(game.sawPointer) << "last pointer " << (game.lastPointer ? game.lastPointer->X : -999) << ","
                                     << (game.lastPointer ? game.lastPointer->Y : -999);
        EXPECT_TRUE(game.sawMoveRight) << "D held moves right";
        EXPECT_TRUE(game.sawSelect) << "the left button held";
    }
    QuillvaneGame::Viewport = saved;
    std::filesystem::remove_all(folder);
}
