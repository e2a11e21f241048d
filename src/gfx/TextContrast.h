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

}  // namespace qv
