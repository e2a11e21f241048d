// The process-wide keyboard-and-mouse device across games: what one game's window left held is not held in the
// next one's.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Game.h"
#include "platform/SdlInputDevices.h"

using namespace qv;

namespace {

class IdleGame final : public Game {
protected:
    void Update(const GameTime&) override {}
    void Draw(const GameTime&) override {}
};

SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}

}  // namespace

TEST(SdlInputDevices, AKeyLeftHeldByOneGameIsNotHeldInTheNext) {
    // Key names come from the video subsystem's keyboard layout: the window-less driver has one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Quit {
        ~Quit() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    } quit;
    SdlInputDevices& devices = SdlInputDevices::Instance();
    IdleGame first;
    devices.Attach(first);
    devices.HandleEvent(Key(SDL_SCANCODE_LSHIFT, true));
    ASSERT_TRUE(devices.GetKeyboardState().IsKeyDown(Keys::LeftShift));

    IdleGame second;  // the first one's window closed with the key still down
    devices.Attach(second);
    EXPECT_FALSE(devices.GetKeyboardState().IsKeyDown(Keys::LeftShift));
    devices.HandleEvent(Key(SDL_SCANCODE_A, true));
    EXPECT_TRUE(devices.GetKeyboardState().IsKeyDown(Keys::A));
    devices.HandleEvent(Key(SDL_SCANCODE_A, false));
}
