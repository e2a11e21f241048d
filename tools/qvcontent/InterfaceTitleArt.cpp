// The title's scene (backdrop, logos, sky, hills, the turning space, the laser, the rocks) and the menus' own
// pictures: stat and log icons, world thumbnails, the aim, ornaments, dividers and the options' gauge.
#include <algorithm>
#include <array>
#include <cmath>

#include "qvcontent/InterfaceParts.h"
#include "qvcontent/KillerFrame.h"
#include "qvcontent/SlideArt.h"
#include "qvcontent/PixelFont.h"

namespace qv::tools {

namespace {

using namespace interface_art;

// Each world's sky, horizon and land, in the tilesets' order (world 1, hub, worlds 2 and 3, tutorial, worlds 4-6).
struct WorldColors {
    const char* Name;
    Color Sky, Horizon, Land;
};
constexpr std::array<WorldColors, 8> Worlds{{
    {"WORLD 1", {31, 24, 51}, {92, 74, 120}, {52, 26, 62}},
    {"HUB", {24, 40, 44}, {70, 120, 92}, {35, 70, 52}},
    {"WORLD 2", {44, 28, 24}, {120, 88, 64}, {70, 44, 30}},
    {"WORLD 3", {20, 30, 52}, {64, 96, 128}, {30, 48, 72}},
    {"TUTORIAL", {30, 30, 38}, {96, 96, 110}, {52, 52, 64}},
    {"WORLD 4", {46, 20, 24}, {128, 70, 70}, {84, 37, 56}},
    {"WORLD 5", {20, 40, 44}, {80, 110, 110}, {35, 109, 122}},
    {"WORLD 6", {36, 26, 52}, {110, 90, 130}, {60, 44, 84}},
}};

// A framed view of the world inside a clear margin: the game-over screen sets the picture's right edge against
// the killer's name plate and runs its headers' rules into the margin, and the bestiary centres it beside its
// text, so the view must not reach the edges.
void Thumbnail(Image& image, const PlaceholderSprite& s, const WorldColors& w) {
    const Rectangle frame(s.Bounds.X + ThumbnailMargin, s.Bounds.Y + ThumbnailMargin,
                          s.Bounds.Width - 2 * ThumbnailMargin, s.Bounds.Height - 2 * ThumbnailMargin);
    if (frame.Width <= 2 * ThumbnailRim || frame.Height <= 2 * ThumbnailRim) return;
    Landscape(image, frame, w.Name, w.Sky, w.Horizon, w.Land);
    static_assert(ThumbnailRim == 2, "one ring in the world's horizon colour, one in ink");
    image.Outline(frame, w.Horizon);
    image.Outline({frame.X + 1, frame.Y + 1, frame.Width - 2, frame.Height - 2}, Ink);
}

// The logo: the game's name in big orange letters, a quill across it, in an ink ring.
void PaintLogo(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    const Rectangle& r = s.Bounds;
    const Rectangle words(r.X + 2, r.Y + r.Height / 3, r.Width - 4, r.Height / 2);
    Lettering(image, words, "QUILLVANE", Orange, Ink);
    // A light top half to each letter, the way a lit sign reads.
    for (int y = words.Y; y < words.Y + words.Height / 2; ++y)
        for (int x = words.X; x < words.Right(); ++x)
            if (image.At(x, y) == Orange) image.Set(x, y, Yellow);
    DrawSymbol(image, {r.X, r.Y, r.Width, r.Height / 3}, symbols.Get("quill"), symbols.Colors("plain"));
}

void PaintEmblem(Image& image, const Rectangle& r, const SymbolBook& symbols) {
    // A dark disc in a wine ring behind the logo.
    const int cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2, radius = std::min(r.Width, r.Height) / 2 - 2;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= radius * radius && d2 >= (radius - 3) * (radius - 3)) image.Set(x, y, Wine);
            else if (d2 < (radius - 3) * (radius - 3)) image.Set(x, y, Mix(Ink, Plum, 100 * (cy - r.Y) / r.Height));
        }
    // The logo's words lie across the middle: only small stars at the ring's foot, so nothing crosses them.
    for (int k = -1; k <= 1; ++k)
        DrawSymbol(image, {cx + k * 14 - 5, cy + radius - 18 - (k == 0 ? 4 : 0), 10, 10}, symbols.Get("star"),
                   symbols.Colors("gold"));
}

void PaintBackdrop(Image& image, const Rectangle& r) {
    Landscape(image, r, "BACKDROP", Ink, Plum, Wine);
}

void PaintSkyStrip(Image& image, const Rectangle& r) {
    for (int y = 0; y < r.Height; ++y) image.Fill({r.X, r.Y + y, r.Width, 1}, Mix(Ink, Wine, 100 * y / r.Height));
}

// A layer of the title's hills: a ridge line, solid below, clear above.
void PaintHills(Image& image, const PlaceholderSprite& s, Color land, int roughness) {
    const Rectangle& r = s.Bounds;
    Dice dice(Hash(s.Name));
    int top = r.Height / 3;
    for (int x = 0; x < r.Width; ++x) {
        top = std::clamp(top + dice.Below(2 * roughness + 1) - roughness, 2, r.Height - 4);
        const double wave = std::sin(x * 0.03) * r.Height / 8;
        const int t = std::clamp(top + int(wave), 1, r.Height - 2);
        image.Fill({r.X + x, r.Y + t, 1, r.Height - t}, land);
        image.Set(r.X + x, r.Y + t, Lighter(land, 40));
    }
}

// The space behind the logo turns: stars drift a step each frame round a planet's rim.
void PaintSpace(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    Dice dice(Hash("SPACE"));
    for (int k = 0; k < 60; ++k) {
        const int x = dice.Below(r.Width), y = dice.Below(r.Height), speed = 1 + dice.Below(2);
        image.Set(r.X + (x + speed * std::max(s.Frame, 0)) % r.Width, r.Y + y, k % 5 ? Grey : White);
    }
    const int cx = r.X + r.Width / 2, cy = r.Bottom() + 40, radius = 70;
    for (int x = r.X; x < r.Right(); ++x) {
        const int dx = x - cx;
        if (std::abs(dx) > radius) continue;
        const int h = int(std::sqrt(double(radius * radius - dx * dx)));
        for (int y = std::max(cy - h, r.Y); y < r.Bottom(); ++y) image.Set(x, y, y == cy - h ? Cyan : Teal);
    }
}

// The beam under the logo: a core that swells and thins through its frames, with a glow.
void PaintLaser(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    const int core = 2 + (f % 8 < 4 ? f % 4 : 3 - f % 4);
    const int cx = r.X + r.Width / 2;
    image.Fill({cx - core - 2, r.Y, 2 * core + 4, r.Height}, Color(201, 48, 56, 255));
    image.Fill({cx - core, r.Y, 2 * core, r.Height}, Orange);
    image.Fill({cx - core / 2, r.Y, std::max(core, 1), r.Height}, White);
}

void PaintRock(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    RoundBox(image, r, Wine, Ink, std::min(r.Width, r.Height) / 3);
    Dice dice(Hash("ROCK" + std::to_string(s.Frame)));
    image.Fill({r.X + 2, r.Y + 1, std::max(1, r.Width / 3), 1}, Lighter(Wine, 50));
    if (r.Width > 5 && r.Height > 5) image.Set(r.X + 2 + dice.Below(r.Width - 4), r.Y + 2 + dice.Below(r.Height - 4), Plum);
}

void PaintLink(Image& image, const PlaceholderSprite& s, bool lit) {
    const Rectangle& r = s.Bounds;
    RoundBox(image, r, lit ? White : Orange, Ink, 2);
    // Two speech bubbles.
    image.Fill({r.X + 3, r.Y + 3, 7, 4}, Ink);
    image.Set(r.X + 4, r.Y + 7, Ink);
    image.Fill({r.X + 8, r.Y + 7, 7, 4}, Ink);
    image.Set(r.X + 13, r.Y + 11, Ink);
}

void PaintLine(Image& image, const PlaceholderSprite& s, int frameCount) {
    const Rectangle& r = s.Bounds;
    const int shown = r.Width * (std::max(s.Frame, 0) + 1) / frameCount;
    image.Fill({r.X + (r.Width - shown) / 2, r.Y + r.Height / 2, shown, 1}, White);
    if (r.Height >= 3) image.Fill({r.X + (r.Width - shown / 2) / 2, r.Y, shown / 2, r.Height}, White);
}

void PaintDivider(Image& image, const Rectangle& r) {
    if (r.Width > r.Height) {
        image.Fill({r.X, r.Y + r.Height / 2, r.Width, 1}, White);
        const int cx = r.X + r.Width / 2;
        // A diamond at the middle where the divider is tall enough to hold one.
        for (int k = 0; k < 3 && r.Height >= 5; ++k) {
            image.Fill({cx - k, r.Y + r.Height / 2 - (2 - k), 2 * k + 1, 1}, White);
            image.Fill({cx - k, r.Y + r.Height / 2 + (2 - k), 2 * k + 1, 1}, White);
        }
    } else {
        image.Fill({r.X + r.Width / 2, r.Y, 1, r.Height}, White);
        for (int k = 0; k < r.Width; ++k) image.Set(r.X + k, r.Y + r.Height / 2, White);
    }
}

void PaintDiamond(Image& image, const Rectangle& r) {
    const int cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x)
            if (std::abs(x - cx) * r.Height + std::abs(y - cy) * r.Width <= r.Width * r.Height / 2) image.Set(x, y, White);
}

// The aim of the special: a dotted ring over its field, and dotted edges.
void PaintAim(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    if (s.Name == "AIM EDGE") {
        for (int k = 0; k < std::max(r.Width, r.Height); k += 4) {
            if (r.Width > r.Height) image.Fill({r.X + k, r.Y + r.Height / 2 - 1, 2, 2}, White);
            else image.Fill({r.X + r.Width / 2 - 1, r.Y + k, 2, 2}, White);
        }
        return;
    }
    const double cx = r.X + r.Width / 2.0, cy = r.Y + r.Height / 2.0, radius = std::min(r.Width, r.Height) / 2.0 - 2;
    for (int a = 0; a < 720; ++a) {
        if ((a / 6) % 2) continue;
        const double t = a * 3.14159265 / 360;
        image.Set(int(cx + radius * std::cos(t)), int(cy + radius * std::sin(t)), White);
    }
    image.Fill({int(cx) - 6, int(cy), 13, 1}, White);
    image.Fill({int(cx), int(cy) - 6, 1, 13}, White);
}

void PaintLogIcon(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const std::string& n = s.Name;
    if (n == "BULLET" || n == "BULLET ON") {
        const Rectangle dot(r.X + r.Width / 2 - 2, r.Y + r.Height / 2 - 2, 4, 4);
        if (n == "BULLET ON") image.Fill(dot, White);
        else image.Outline(dot, White);
        return;
    }
    RoundBox(image, r, White, Clear, 1);
    const Rectangle inside(r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4);
    for (int y = inside.Y; y < inside.Bottom(); y += 2) image.Fill({inside.X, y, inside.Width - (y % 4 ? 2 : 0), 1}, Clear);
    if (n == "NO LOG")
        for (int k = 0; k < std::min(r.Width, r.Height); ++k) image.Set(r.X + k, r.Y + k, Clear);
}

void PaintGauge(Image& image, const PlaceholderSprite& s) {
    if (s.Name == "FULL") image.Fill(s.Bounds, White);
    else image.Outline(s.Bounds, White);
}

// The game over's side ornaments: a stem and its end, white for the game to tint.
void PaintDeco(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    if (s.Name == "DECO END") return PaintDiamond(image, r);
    if (r.Width >= r.Height) image.Fill({r.X, r.Y + r.Height / 2, r.Width, 1}, White);
    else image.Fill({r.X + r.Width / 2, r.Y, 1, r.Height}, White);
}

}  // namespace

void AddTitleArt(ArtBook& book, const InterfaceSymbols& symbols) {
    auto menus = [&](const std::string& name, SpritePainter p) { book.AddExact("common_2:" + name, std::move(p)); };
    for (const WorldColors& w : Worlds)
        menus(w.Name, [w](Image& i, const PlaceholderSprite& s) { Thumbnail(i, s, w); });
    for (const char* n : {"QUILLVANE", "QUILLVANE CN", "QUILLVANE CHT", "QUILLVANE KR", "QUILLVANE JP"})
        menus(n, [symbols](Image& i, const PlaceholderSprite& s) { PaintLogo(i, s, *symbols); });
    menus("EMBLEM", [symbols](Image& i, const PlaceholderSprite& s) { PaintEmblem(i, s.Bounds, *symbols); });
    menus("LOGO", [symbols](Image& i, const PlaceholderSprite& s) {
        DrawSymbol(i, s.Bounds, symbols->Get("quill"), symbols->Colors("gold"));
    });
    menus("PRESS A KEY", [](Image& i, const PlaceholderSprite& s) { PaintBackdrop(i, s.Bounds); });
    menus("SKY", [](Image& i, const PlaceholderSprite& s) { PaintSkyStrip(i, s.Bounds); });
    menus("HILLS", [](Image& i, const PlaceholderSprite& s) { PaintHills(i, s, Plum, 1); });
    menus("RIDGE", [](Image& i, const PlaceholderSprite& s) { PaintHills(i, s, Wine, 2); });
    menus("GROUND", [](Image& i, const PlaceholderSprite& s) { PaintHills(i, s, Ink, 1); });
    menus("SPACE", PaintSpace);
    menus("LASER", PaintLaser);
    menus("ROCK", PaintRock);
    menus("LINK", [](Image& i, const PlaceholderSprite& s) { PaintLink(i, s, false); });
    menus("LINK ON", [](Image& i, const PlaceholderSprite& s) { PaintLink(i, s, true); });
    menus("OPTIONS", SymbolPainter(symbols, "gear", "plain"));
    for (const char* n : {"FULL", "EMPTY"}) menus(n, PaintGauge);
    menus("STAT", Seeded(symbols, "plain"));
    for (const char* n : {"BULLET", "BULLET ON", "LIST", "PAGE", "LOG", "NO LOG"}) menus(n, PaintLogIcon);
    menus("DIVIDER", [](Image& i, const PlaceholderSprite& s) { PaintDivider(i, s.Bounds); });
    menus("CREDITS SEPARATOR", [](Image& i, const PlaceholderSprite& s) { PaintDivider(i, s.Bounds); });
    // The pause menu's line between the entries that play on and the one that leaves.
    menus("PAUSE SEPARATOR", [](Image& i, const PlaceholderSprite& s) { PaintDivider(i, s.Bounds); });
    menus("ORNAMENT", [](Image& i, const PlaceholderSprite& s) { PaintDiamond(i, s.Bounds); });
    menus("LINE", [](Image& i, const PlaceholderSprite& s) { PaintLine(i, s, 6); });
    for (const char* n : {"AIM", "AIM EDGE"}) menus(n, PaintAim);
    for (const char* n : {"CORE TEAM LEFT", "CORE TEAM RIGHT"})
        menus(n, [](Image& i, const PlaceholderSprite& s) {
            PaintSlide(i, {s.Name, s.Bounds});
            i.Outline(s.Bounds, Orange);
        });
    for (const char* n : {"DECO", "DECO END"}) menus(n, PaintDeco);
}

}  // namespace qv::tools
