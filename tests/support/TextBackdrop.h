// Whether the text a screen queued reads on what lies under it: each queued glyph is measured against the boxes
// of one-pixel fills drawn beneath its middle (label boxes, highlight bars, dimmed backdrops), or against the
// backdrop the screen is cleared to where no box lies under it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/FrameComposer.h"
#include "gfx/TextContrast.h"
#include "gfx/TextRenderer.h"
#include "platform/RecordingBackend.h"

namespace qv::test {

inline bool IsOnePixelFill(const SpriteRecord& s) { return s.Source.Width == 1 && s.Source.Height == 1; }

// Where a sprite lands (unrotated). The origin moves a destination rectangle too, by its size in the
// destination's scale, as the back end lays the quad.
inline Rectangle Covered(const SpriteRecord& s) {
    if (s.Destination)
        return Rectangle(s.Destination->X - int(std::lround(s.Origin.X * s.Scale.X)),
                         s.Destination->Y - int(std::lround(s.Origin.Y * s.Scale.Y)), s.Destination->Width,
                         s.Destination->Height);
    return Rectangle(int(std::lround(s.Position.X - s.Origin.X * s.Scale.X)),
                     int(std::lround(s.Position.Y - s.Origin.Y * s.Scale.Y)),
                     int(std::lround(s.Source.Width * s.Scale.X)), int(std::lround(s.Source.Height * s.Scale.Y)));
}

// The colour a pixel at `at` shows once every fill in `sprites` has been laid over `backdrop` in order (the
// batch's colours are premultiplied by their alpha). `plates` names the white-painted pieces (a highlight bar's
// caps and middle) that count as fills of their tint.
inline Color ColourUnder(const std::vector<SpriteRecord>& sprites, Vector2 at, Color backdrop,
                         const std::vector<Rectangle>& plates = {}) {
    Color c = backdrop;
    for (const SpriteRecord& s : sprites) {
        if (!IsOnePixelFill(s) && std::find(plates.begin(), plates.end(), s.Source) == plates.end()) continue;
        const Rectangle d = Covered(s);
        if (at.X < float(d.X) || at.X >= float(d.X + d.Width) || at.Y < float(d.Y) || at.Y >= float(d.Y + d.Height))
            continue;
        const float keep = 1.0f - s.Tint.A / 255.0f;
        auto over = [&](uint8_t src, uint8_t dst) { return int(std::lround(src + dst * keep)); };
        c = Color(over(s.Tint.R, c.R), over(s.Tint.G, c.G), over(s.Tint.B, c.B));
    }
    return c;
}

// One line for every queued glyph whose colour falls below the readable contrast on the colour under it.
inline std::vector<std::string> UnreadableGlyphs(const std::vector<SpriteRecord>& sprites, Color backdrop,
                                                 const std::vector<Rectangle>& plates = {}) {
    std::vector<std::string> faults;
    const TextRenderer& queue = TextRenderer::Instance();
    for (int i = 0; i < queue.QueuedCount(); ++i) {
        const CharDrawInfo& glyph = queue.Queued(i);
        const Rectangle s = glyph.Source();
        const Vector2 middle(glyph.Position().X + s.Width * glyph.Scale() / 2,
                             glyph.Position().Y + s.Height * glyph.Scale() / 2);
        const Color under = ColourUnder(sprites, middle, backdrop, plates);
        const Color ink = glyph.Tint();
        if (ink.A == 0) continue;  // a glyph hidden for a frame of an animation
        // A line of a roll queued while still below or above the canvas is not seen.
        if (middle.X < 0 || middle.Y < 0 || middle.X >= FrameComposer::CanvasWidth || middle.Y >= FrameComposer::CanvasHeight)
            continue;
        if (ContrastRatio(Color(ink.R, ink.G, ink.B), under) >= ReadableContrast) continue;
        faults.push_back("glyph at (" + std::to_string(int(middle.X)) + ", " + std::to_string(int(middle.Y)) +
                         ") ink " + std::to_string(ink.R) + "," + std::to_string(ink.G) + "," + std::to_string(ink.B) +
                         " on " + std::to_string(under.R) + "," + std::to_string(under.G) + "," +
                         std::to_string(under.B) + ": " + std::to_string(ContrastRatio(ink, under)));
    }
    return faults;
}

}  // namespace qv::test
