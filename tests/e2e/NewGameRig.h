// What the end-to-end runs share: a title that asks for a new game as the real title's New Game does, and a
// picture read back from the window.
#pragma once

#include <cstddef>
#include <vector>

#include "app/Screens.h"
#include "app/TransitionManager.h"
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

struct Picture {
    int Width = 0, Height = 0;
    std::vector<Color> Pixels;  // rows top first
    Color At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

}  // namespace qv::test
