// How well text reads on the plate under it: the contrast ratio of two colours by their relative luminance
// (sRGB channels made linear, weighted by how bright the eye finds each). 1:1 is no contrast, 21:1 black on
// white; text on a plate must reach ReadableContrast.
#pragma once

#include <algorithm>
#include <cmath>

#include "gfx/TextureManager.h"
#include "platform/MathTypes.h"

namespace qv {

inline constexpr double ReadableContrast = 4.5;

inline double RelativeLuminance(Color c) {
    auto linear = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}

inline double ContrastRatio(Color a, Color b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink for text and glyphs on a plate of this colour: the game's dark ink wherever it reads, white on plates
// too dark for it (the red of prompt bars and error key caps, where even black falls short).
inline Color ReadableInk(Color plate) {
    const Color ink = TextureManager::BackgroundColor();
    return ContrastRatio(ink, plate) >= ReadableContrast ? ink : Color::White();
}

// The colour of `text` brought just far enough toward white (on a dark background) or black (on a light one)
// to read on `background`: a red that is too dim on navy becomes a lighter red, keeping its hue for the eye.
inline Color ReadableOn(Color text, Color background) {
    const bool lighten = RelativeLuminance(background) < 0.18;
    const uint8_t goal = lighten ? 255 : 0;
    for (int step = 0; step <= 32; ++step) {
        auto mix = [&](uint8_t v) { return uint8_t(std::lround(v + (goal - v) * (step / 32.0))); };
        const Color c{mix(text.R), mix(text.G), mix(text.B), text.A};
        if (ContrastRatio(c, background) >= ReadableContrast) return c;
    }
    return lighten ? Color{255, 255, 255, text.A} : Color{0, 0, 0, text.A};
}

}  // namespace qv
