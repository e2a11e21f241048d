#include "qvcontent/SlideArt.h"

#include <algorithm>
#include <array>
#include <cstdint>


namespace qv::tools {

namespace {

// A small deterministic generator: the picture must not change between builds or machines.
class Dice {
public:
    explicit Dice(std::string_view name) {
        for (char c : name) _state = (_state ^ uint8_t(c)) * 16777619u;  // FNV-1a
    }
    int Next(int below) {
        _state = _state * 1664525u + 1013904223u;
        return int((_state >> 8) % uint32_t(below));
    }

private:
    uint32_t _state = 2166136261u;
};

struct Palette {
    Color SkyTop, Horizon, Towers, Ground;
};

// Dusk, rust, night, dawn, ash and storm: dark enough that the light story text reads over them.
constexpr std::array<Palette, 6> Palettes{{
    {{31, 24, 51}, {120, 62, 90}, {20, 14, 33}, {44, 30, 50}},
    {{60, 28, 30}, {201, 96, 56}, {38, 20, 24}, {70, 40, 34}},
    {{10, 14, 40}, {40, 60, 110}, {6, 8, 22}, {22, 26, 48}},
    {{40, 50, 90}, {230, 160, 110}, {30, 30, 60}, {60, 56, 80}},
    {{50, 50, 56}, {140, 130, 120}, {30, 30, 34}, {70, 66, 64}},
    {{20, 40, 50}, {60, 120, 130}, {10, 22, 28}, {30, 50, 56}},
}};

Color Mix(Color a, Color b, int num, int den) {
    auto m = [&](uint8_t x, uint8_t y) { return int(x) + (int(y) - int(x)) * num / den; };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), 255};
}

}  // namespace

void PaintSlide(Image& image, const SlidePicture& slide) {
    const Rectangle& r = slide.Bounds;
    Dice dice(slide.Name);
    const Palette& p = Palettes[size_t(dice.Next(int(Palettes.size())))];
    const int horizon = r.Height * 3 / 4;
    for (int y = 0; y < horizon; ++y) image.Fill({r.X, r.Y + y, r.Width, 1}, Mix(p.SkyTop, p.Horizon, y, horizon));
    image.Fill({r.X, r.Y + horizon, r.Width, r.Height - horizon}, p.Ground);
    for (int s = 0; s < 40; ++s)
        image.Set(r.X + dice.Next(r.Width), r.Y + dice.Next(horizon / 2), Mix(p.Horizon, Color(255, 255, 255), 3, 4));
    // Towers along the horizon: thin spires and broad blocks, some with a lit window.
    for (int x = dice.Next(20); x < r.Width; x += 18 + dice.Next(40)) {
        const int width = 6 + dice.Next(22), height = 20 + dice.Next(horizon - 40);
        const Rectangle tower(r.X + x, r.Y + horizon - height, std::min(width, r.Width - x), height);
        image.Fill(tower, p.Towers);
        if (dice.Next(3) == 0) image.Fill({tower.X + tower.Width / 2, tower.Y + 6, 2, 2}, p.Horizon);
    }
}

}  // namespace qv::tools
