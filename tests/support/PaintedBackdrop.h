// Whether text reads on the picture really under it: the sprites a screen drew are painted, as the GPU would
// paint them, from the built content's own pixels, and every stroke of text is measured against the pixels
// beside it. Text queued in a font is measured in its colour against the painted picture; text painted as art
// (the HUD's digits, the boss's letters) in its lightest colour against its own outline or whatever shows
// around it.
//
//   PaintedCanvas canvas(Color::Black());
//   EXPECT_EQ(UnreadableGlyphsOnPicture(sprites, canvas), std::vector<std::string>{});
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/FrameComposer.h"
#include "gfx/TextContrast.h"
#include "gfx/TextRenderer.h"
#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"
#include "platform/TextureFile.h"
#include "support/TextBackdrop.h"

namespace qv::test {

// The built pictures by asset name ("common_0", "Fonts/pixelated_00"), read once from the content folder.
class BuiltPixels {
public:
    static BuiltPixels& Instance() {
        static BuiltPixels pixels(QV_CONTENT_DIR);
        return pixels;
    }
    explicit BuiltPixels(std::filesystem::path root) : _root(std::move(root)) {}

    const TexturePixels& Of(std::string_view view) {
        const std::string name(view);
        auto found = _pictures.find(name);
        if (found != _pictures.end()) return found->second;
        const std::filesystem::path path = _root / (name + TextureFileExtension);
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("no built picture " + path.string());
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return _pictures.emplace(name, ReadTextureFile(bytes, name)).first->second;
    }

private:
    std::filesystem::path _root;
    std::map<std::string, TexturePixels> _pictures;
};

inline Color Unpacked(uint32_t packed) {
    return Color(uint8_t(packed & 0xFF), uint8_t((packed >> 8) & 0xFF), uint8_t((packed >> 16) & 0xFF),
                 uint8_t(packed >> 24));
}

// The canvas a screen is drawn on, starting as the game picture under it (one colour: the darkest or the
// brightest a room can show, or the navy of the backdrop).
class PaintedCanvas {
public:
    static constexpr int Width = FrameComposer::CanvasWidth, Height = FrameComposer::CanvasHeight;

    explicit PaintedCanvas(Color under) : _pixels(size_t(Width * Height), Color(under.R, under.G, under.B)) {}

    Color At(int x, int y) const { return _pixels[size_t(y * Width + x)]; }
    static bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < Width && y < Height; }

    // Each canvas pixel the sprite covers, with the texel (premultiplied, tinted) it lays there; nothing for a
    // rotated sprite or a texture the content does not hold (a render target).
    static void Texels(const SpriteRecord& s, const std::function<void(int x, int y, Color texel)>& each) {
        if (s.Rotation != 0 || s.TextureName.empty() || s.Source.Width <= 0 || s.Source.Height <= 0) return;
        const TexturePixels& picture = BuiltPixels::Instance().Of(s.TextureName);
        const Rectangle d = Covered(s);
        if (d.Width <= 0 || d.Height <= 0) return;
        const bool flipX = (int(s.Effects) & int(SpriteEffects::FlipHorizontally)) != 0;
        const bool flipY = (int(s.Effects) & int(SpriteEffects::FlipVertically)) != 0;
        for (int y = std::max(d.Y, 0); y < std::min(d.Y + d.Height, Height); ++y)
            for (int x = std::max(d.X, 0); x < std::min(d.X + d.Width, Width); ++x) {
                int u = int((x - d.X + 0.5f) * s.Source.Width / d.Width);
                int v = int((y - d.Y + 0.5f) * s.Source.Height / d.Height);
                if (flipX) u = s.Source.Width - 1 - u;
                if (flipY) v = s.Source.Height - 1 - v;
                const int tx = s.Source.X + u, ty = s.Source.Y + v;
                if (tx < 0 || ty < 0 || tx >= picture.Width || ty >= picture.Height) continue;
                const Color t = Unpacked(picture.Pixels[size_t(ty * picture.Width + tx)]);
                auto tint = [](uint8_t a, uint8_t b) { return uint8_t(a * b / 255); };
                each(x, y, Color(tint(t.R, s.Tint.R), tint(t.G, s.Tint.G), tint(t.B, s.Tint.B), tint(t.A, s.Tint.A)));
            }
    }

    // Lays the sprite over the canvas with the blend its batch used.
    void Paint(const SpriteRecord& s) {
        Texels(s, [&](int x, int y, Color t) {
            Color& c = _pixels[size_t(y * Width + x)];
            auto mix = [&](uint8_t src, uint8_t dst) {
                switch (s.State.Blend) {
                    case BlendMode::Additive: return std::min(255, src + dst);
                    case BlendMode::Opaque: return int(src);
                    default: return std::min(255, int(std::lround(src + dst * (1.0f - t.A / 255.0f))));
                }
            };
            c = Color(uint8_t(mix(t.R, c.R)), uint8_t(mix(t.G, c.G)), uint8_t(mix(t.B, c.B)));
        });
    }
    void Paint(const std::vector<SpriteRecord>& sprites) {
        for (const SpriteRecord& s : sprites) Paint(s);
    }

private:
    std::vector<Color> _pixels;
};

inline std::string Describe(Color c) {
    return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// The worst contrast between `ink` on the pixels of `mask` and the pixels beside them that are not ink.
struct StrokeContrast {
    double Ratio = 21.0;
    Color Beside;
    int X = 0, Y = 0;
};
template <class IsInk>
StrokeContrast WorstBeside(const std::vector<std::pair<int, int>>& mask, Color ink, const PaintedCanvas& canvas,
                           IsInk isInk) {
    StrokeContrast worst;
    for (const auto& [x, y] : mask)
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (!PaintedCanvas::Inside(nx, ny) || isInk(nx, ny)) continue;
            const double ratio = ContrastRatio(ink, canvas.At(nx, ny));
            if (ratio < worst.Ratio) worst = {ratio, canvas.At(nx, ny), nx, ny};
        }
    return worst;
}

inline std::string Fault(const char* what, const StrokeContrast& w, Color ink) {
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.2f", w.Ratio);
    return std::string(what) + " at (" + std::to_string(w.X) + ", " + std::to_string(w.Y) + ") ink " + Describe(ink) +
           " beside " + Describe(w.Beside) + ": " + ratio;
}

// One line for every queued glyph whose strokes fall below the readable contrast on the painted picture beside
// them (`sprites` painted over `canvas` first). A glyph's strokes are the pixels its font page inks. The
// high-definition font's glyphs are queued in its text target's pixels, four to a canvas pixel: a canvas pixel
// that holds any of their inked texels is a stroke.
inline std::vector<std::string> UnreadableGlyphsOnPicture(const std::vector<SpriteRecord>& sprites,
                                                          PaintedCanvas canvas) {
    canvas.Paint(sprites);
    const TextRenderer& queue = TextRenderer::Instance();
    std::vector<std::vector<std::pair<int, int>>> strokes(size_t(queue.QueuedCount()));
    std::vector<bool> inked(size_t(PaintedCanvas::Width * PaintedCanvas::Height), false);
    std::vector<std::string> faults;
    for (int i = 0; i < queue.QueuedCount(); ++i) {
        const CharDrawInfo& glyph = queue.Queued(i);
        if (glyph.Tint().A == 0) continue;  // a glyph hidden for a frame of an animation
        if (!glyph.Texture()) {
            faults.push_back("glyph " + std::to_string(i) + " has no font page to read its strokes from");
            continue;
        }
        const TexturePixels& page = BuiltPixels::Instance().Of(glyph.Texture()->Name());
        const bool highDefinition = glyph.Texture()->Name().starts_with("Fonts/highdef");
        const Rectangle s = glyph.Source();
        const float scale = glyph.Scale();
        for (int v = 0; v < s.Height; ++v)
            for (int u = 0; u < s.Width; ++u) {
                const int tx = s.X + u, ty = s.Y + v;
                if (tx < 0 || ty < 0 || tx >= page.Width || ty >= page.Height) continue;
                if (Unpacked(page.Pixels[size_t(ty * page.Width + tx)]).A < 128) continue;
                const float k = highDefinition ? 0.25f : 1.0f;
                const int top = int((glyph.Position().Y + v * scale) * k), left = int((glyph.Position().X + u * scale) * k);
                const int bottom = std::max(top + 1, int((glyph.Position().Y + (v + 1) * scale) * k));
                const int right = std::max(left + 1, int((glyph.Position().X + (u + 1) * scale) * k));
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x) {
                        if (!PaintedCanvas::Inside(x, y)) continue;
                        strokes[size_t(i)].emplace_back(x, y);
                        inked[size_t(y * PaintedCanvas::Width + x)] = true;
                    }
            }
    }
    for (int i = 0; i < queue.QueuedCount(); ++i) {
        if (strokes[size_t(i)].empty()) continue;  // a space, or a line of a roll still off the canvas
        const Color tint = queue.Queued(i).Tint();
        const Color ink(tint.R, tint.G, tint.B);
        const StrokeContrast worst = WorstBeside(strokes[size_t(i)], ink, canvas,
                                                 [&](int x, int y) { return inked[size_t(y * PaintedCanvas::Width + x)]; });
        if (worst.Ratio < ReadableContrast) faults.push_back(Fault("glyph", worst, ink));
    }
    return faults;
}

// One line for every sprite that `isText` names (a digit or a letter painted as art) whose lightest colour
// falls below the readable contrast on the pixels around its strokes: its own outline where the art has one,
// else whatever the sprites before it and `canvas` left there. Sprites after it (a sparkle passing over) are
// not counted against it. Text drawn opaque onto the canvas from a piece of its picture that holds no ink at all
// is a fault too: the player sees nothing there.
template <class IsText>
std::vector<std::string> UnreadableArtText(const std::vector<SpriteRecord>& sprites, PaintedCanvas canvas,
                                           IsText isText) {
    std::vector<std::string> faults;
    for (const SpriteRecord& s : sprites) {
        canvas.Paint(s);
        if (!isText(s)) continue;
        std::vector<std::pair<std::pair<int, int>, Color>> texels;
        bool shown = false;
        PaintedCanvas::Texels(s, [&](int x, int y, Color t) {
            shown = true;
            if (t.A == 255) texels.push_back({{x, y}, t});
        });
        if (texels.empty()) {
            if (shown && s.Tint.A == 255)
                faults.push_back("art text from (" + std::to_string(s.Source.X) + ", " + std::to_string(s.Source.Y) +
                                 ") on " + std::string(s.TextureName) + " has no ink");
            continue;
        }
        Color ink = texels.front().second;
        for (const auto& [at, t] : texels)
            if (RelativeLuminance(t) > RelativeLuminance(ink)) ink = t;
        std::vector<std::pair<int, int>> strokes;
        std::vector<bool> inked(size_t(PaintedCanvas::Width * PaintedCanvas::Height), false);
        for (const auto& [at, t] : texels)
            if (t.R == ink.R && t.G == ink.G && t.B == ink.B) {
                strokes.push_back(at);
                inked[size_t(at.second * PaintedCanvas::Width + at.first)] = true;
            }
        auto isInk = [&](int x, int y) { return inked[size_t(y * PaintedCanvas::Width + x)]; };
        const StrokeContrast worst = WorstBeside(strokes, Color(ink.R, ink.G, ink.B), canvas, isInk);
        if (worst.Ratio < ReadableContrast)
            faults.push_back(Fault(("art text from (" + std::to_string(s.Source.X) + ", " + std::to_string(s.Source.Y) + ")").c_str(),
                                   worst, ink));
    }
    return faults;
}

}  // namespace qv::test
