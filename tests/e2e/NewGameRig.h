// What the end-to-end runs share: a title that asks for a new game as the real title's New Game does, and a
// picture read back from the window.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/Screens.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "platform/MathTypes.h"

namespace qv::test {

// The title's part in a new game: after a few steps it closes the wipe and asks for the run.
struct NewGameTitle : ITitleScreen {
    int Updates = 0;
    bool Requested = false;
    void Load() override {}
    void Update(float, bool) override {
        if (++Updates == 5) {
            Requested = true;
            TransitionManager::Instance().Disappear(false);
        }
    }
    void Draw(SpriteBatch&) override {}
    bool ResquestNewGame() const override { return Requested; }
    bool InOptions() const override { return false; }
    void Reset() override { Requested = false; }
};

// The title's part for a player at the keys: the first key pressed on it engages the keyboard and the mouse as
// the player's device (as the real title does), then it asks for the run.
struct EngagingTitle : ITitleScreen {
    bool Engaged = false, Requested = false;
    int Updates = 0;
    void Load() override {}
    void Update(float, bool) override {
        ++Updates;
        if (!Engaged && InputManager::Instance().CheckEngagement() >= -1 && InputManager::Instance().PlayerDevice()) {
            Engaged = true;
            InputManager::Instance().LoadMapping();
        }
        if (Engaged && !Requested) {
            Requested = true;
            TransitionManager::Instance().Disappear(false);
        }
    }
    void Draw(SpriteBatch&) override {}
    bool ResquestNewGame() const override { return Requested; }
    bool InOptions() const override { return false; }
    void Reset() override { Requested = false; }
};

struct Picture {
    int Width = 0, Height = 0;
    std::vector<Color> Pixels;  // rows top first
    Color At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

// Pixels that differ between two pictures of the same size (0 when the sizes differ).
inline int Changed(const Picture& a, const Picture& b) {
    if (a.Width != b.Width || a.Height != b.Height) return 0;
    int n = 0;
    for (size_t i = 0; i < a.Pixels.size(); ++i) {
        const Color x = a.Pixels[i], y = b.Pixels[i];
        n += x.R != y.R || x.G != y.G || x.B != y.B;
    }
    return n;
}

// The picture as a PPM at the path the environment variable names plus the suffix, for whoever wants to look.
inline void SavePicture(const char* variable, const Picture& picture, const std::string& suffix) {
    const char* path = std::getenv(variable);
    if (path == nullptr || picture.Width == 0) return;
    std::ofstream out(path + suffix + ".ppm", std::ios::binary);
    out << "P6\n" << picture.Width << ' ' << picture.Height << "\n255\n";
    for (const Color& c : picture.Pixels) out << char(c.R) << char(c.G) << char(c.B);
}

// Runs the xdotool commands in the background, so that the game keeps stepping; this process's window gets the
// focus first (there is no window manager to give it).
inline void Send(const std::string& action) {
    const std::string find = "w=$(xdotool search --pid " + std::to_string(getpid()) +
                             " --name '^Quillvane$' | tail -n 1); "
                             "xdotool mousemove --window $w 200 200 windowfocus $w; sleep 0.1; ";
    const std::string command = "(" + find + action + ") >/dev/null 2>&1 &";
    std::system(command.c_str());
}

}  // namespace qv::test
