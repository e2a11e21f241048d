// A real message box under the test X server. Needs a display.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include <SDL.h>

#include "platform/MessageBox.h"

using namespace qv;

// The window system's start turns TERM into a quit event that the box's own loop never reads: a box waiting for
// OK must not make the program deaf to being told to end.
TEST(MessageBoxDeathTest, ATerminationSignalEndsTheProgramWhileTheBoxWaits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MessageBox::SetRecorderForTests({});  // a real box
            if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) std::_Exit(3);
            alarm(30);  // a box that swallows the signal waits for ever: end on another signal then
            std::thread([] {
                // Again and again: the first may come before the box is up.
                for (;;) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    ::kill(::getpid(), SIGTERM);
                }
            }).detach();
            MessageBox::Show("Error", "Waiting for OK, or for the end of the program.");
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}
