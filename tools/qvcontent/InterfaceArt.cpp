// The interface's pictures (the run's HUD on common 0, the menus, prompts, title and options on common 2, the
// drops, shop, skill roots and achievements on common 3); this part: the prompts' plates, key caps and glyphs
// and the options' panel. Pieces the game tints are painted white, so the tint
// shows as itself; pieces it stretches keep every column alike, so stretching never smears an edge under text.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gfx/InterfaceAtlas.h"
#include "qvcontent/ArtBook.h"
#include "qvcontent/InterfacePaint.h"
#include "qvcontent/InterfaceParts.h"

namespace qv::tools {

namespace {

using namespace interface_art;

bool SameRect(const Rectangle& a, const Rectangle& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

const InterfaceAtlas& Atlas() {
    static const InterfaceAtlas atlas;
    return atlas;
}

// ---- Pieces the game tints and stretches (common 2) ----------------------------------------------------------

// Key caps and prompt bars: end pieces rounded, the middle white in every pixel.
void PaintCapEnd(Image& image, const Rectangle& r, bool left) {
    image.Fill(r, White);
    const int x = left ? r.X : r.Right() - 1;
    image.Set(x, r.Y, Clear);
    image.Set(x, r.Bottom() - 1, Clear);
}

void PaintWhite(Image& image, const PlaceholderSprite& s) { image.Fill(s.Bounds, White); }

// The options panel: a rim with corner studs round a clear inside, so the rows show through it.
void PaintPanel(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const bool middle = r.Width == 1, left = s.Name == "PANEL L";
    image.Fill({r.X, r.Y, r.Width, 2}, White);
    image.Fill({r.X, r.Bottom() - 2, r.Width, 2}, White);
    if (middle) return;
    const int edge = left ? r.X : r.Right() - 2;
    image.Fill({edge, r.Y, 2, r.Height}, White);
    for (int k = 0; k < 4; ++k) {  // a stepped corner, inward
        const int x = left ? r.X + 2 + k : r.Right() - 3 - k;
        image.Set(x, r.Y + 2 + (3 - k), White);
        image.Set(x, r.Bottom() - 3 - (3 - k), White);
    }
}

// Pad glyphs: a white button with its letters cut out; the d-pad's arms with the pressed one cut out.
void PaintPadGlyph(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const std::string& n = s.Name;
    if (n == "U" || n == "D" || n == "L" || n == "R") {
        const int cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2, arm = std::min(r.Width, r.Height) / 2;
        image.Fill({cx - 2, cy - arm, 4, 2 * arm}, White);
        image.Fill({cx - arm, cy - 2, 2 * arm, 4}, White);
        Rectangle cut = n == "U"   ? Rectangle(cx - 1, cy - arm + 1, 2, arm - 3)
                        : n == "D" ? Rectangle(cx - 1, cy + 2, 2, arm - 3)
                        : n == "L" ? Rectangle(cx - arm + 1, cy - 1, arm - 3, 2)
                                   : Rectangle(cx + 2, cy - 1, arm - 3, 2);
        image.Fill(cut, Clear);
        return;
    }
    const bool round = r.Width <= r.Height + 1;
    RoundBox(image, r, White, Clear, round ? std::min(r.Width, r.Height) / 3 : 2);
    std::string text = n == "START" ? "ST" : n == "BACK" ? "BK" : n;
    CutLettering(image, r, text);
}

// Mouse glyphs: a white mouse outline whose acting button is filled in, the idle one left hollow, with click marks
// beside the acting button (left selects, right cancels); the wheel, cut out of a filled mouse, options. At prompt
// size a mere notch in one button left select and cancel looking alike.
void PaintMouseGlyph(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int w = std::min(r.Width, 9), x = r.X + (r.Width - w) / 2;
    const Rectangle body(x, r.Y, w, r.Height);
    RoundBox(image, body, White, Clear, 3);
    const int half = w / 2, buttons = r.Height / 2;
    image.Fill({x + half, r.Y + 1, 1, buttons - 1}, Clear);  // the seam between the buttons
    image.Fill({x + 1, r.Y + buttons, w - 2, 1}, Clear);
    if (s.Name == "OPTION") {
        image.Fill({x + half - 1, r.Y + 2, 3, 3}, Clear);
        return;
    }
    const bool left = s.Name == "SELECT";
    // Hollow the idle button, keeping its rim.
    const Rectangle idle = left ? Rectangle(x + half + 1, r.Y + 2, w - half - 3, buttons - 3)
                                : Rectangle(x + 2, r.Y + 2, half - 2, buttons - 3);
    image.Fill(idle, Clear);
    // Click marks in the margin on the acting side.
    const int margin = left ? x - r.X : r.Right() - (x + w);
    if (margin < 2) return;
    const int near = left ? x - 1 : x + w, far = left ? x - 2 : x + w + 1;
    image.Set(far, r.Y, White);
    image.Set(near, r.Y + 1, White);
    image.Set(far, r.Y + 3, White);
    image.Set(near, r.Y + 3, White);
}

void PaintArrow(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const bool across = r.Height > r.Width;  // L and R are tall, U and D wide
    const int length = across ? r.Width : r.Height, span = across ? r.Height : r.Width;
    for (int k = 0; k < length; ++k) {
        const int reach = std::min(span, 1 + 2 * k);
        const int from = (span - reach) / 2;
        const bool pointsBack = s.Name == "L" || s.Name == "U";
        const int at = pointsBack ? k : length - 1 - k;
        if (across) image.Fill({r.X + at, r.Y + from, 1, reach}, White);
        else image.Fill({r.X + from, r.Y + at, reach, 1}, White);
    }
}

// Names shared by pad glyphs, settings arrows and tab glyphs: the rectangle says which picture it is.
void PaintGlyphByPlace(Image& image, const PlaceholderSprite& s) {
    const auto& arrows = Atlas().ArrowRectangles();
    for (const Rectangle& a : arrows)
        if (SameRect(a, s.Bounds)) return PaintArrow(image, s);
    const auto& prompts = Atlas().ButtonPrompts();
    for (size_t row = 0; row < 3; ++row)
        for (const Rectangle& g : prompts[row])
            if (SameRect(g, s.Bounds)) return PaintPadGlyph(image, s);
    // A tab glyph: a key cap with its letters cut out.
    RoundBox(image, s.Bounds, White, Clear, 1);
    CutLettering(image, s.Bounds, s.Name);
}

void PaintCell(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    image.Outline(r, White);
    image.Outline({r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2}, White);
    for (Point c : {Point(r.X, r.Y), Point(r.Right() - 1, r.Y), Point(r.X, r.Bottom() - 1), Point(r.Right() - 1, r.Bottom() - 1)})
        image.Set(c.X, c.Y, Clear);
}

void PaintPadlock(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    image.Outline({r.X + 1, r.Y, r.Width - 2, r.Height / 2 + 1}, White);
    RoundBox(image, {r.X, r.Y + r.Height / 2 - 1, r.Width, r.Height - r.Height / 2 + 1}, White, Clear, 1);
    image.Set(r.X + r.Width / 2, r.Y + r.Height * 3 / 4, Clear);
}

}  // namespace

void AddInterfaceArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    // The plates, caps and glyphs need no symbols; the rest of the interface is drawn from them, and without
    // their file (a content folder holding only some sources) stays boxes that --missing-art lists.
    AddMenuArt(book, nullptr);
    if (!std::filesystem::exists(SymbolsPath(contentRoot))) return;
    const InterfaceSymbols symbols = std::make_shared<const SymbolBook>(LoadSymbols(contentRoot));
    AddTitleArt(book, symbols);
    AddHudArt(book, symbols);
    AddDropArt(book, symbols);
}

// ---- Menus, prompts, options, title (common 2) ---------------------------------------------------------------

void AddMenuArt(ArtBook& book, const InterfaceSymbols&) {
    auto menus = [&](const std::string& name, SpritePainter p) { book.AddExact("common_2:" + name, std::move(p)); };
    menus("KEY L", [](Image& i, const PlaceholderSprite& s) { PaintCapEnd(i, s.Bounds, true); });
    menus("KEY R", [](Image& i, const PlaceholderSprite& s) { PaintCapEnd(i, s.Bounds, false); });
    menus("KEY", PaintWhite);
    menus("BAR L", [](Image& i, const PlaceholderSprite& s) { PaintCapEnd(i, s.Bounds, true); });
    menus("BAR R", [](Image& i, const PlaceholderSprite& s) { PaintCapEnd(i, s.Bounds, false); });
    menus("BAR", PaintWhite);
    for (const char* n : {"PANEL L", "PANEL", "PANEL R"}) menus(n, PaintPanel);
    for (const char* n : {"CELL S", "CELL M", "CELL L"}) menus(n, PaintCell);
    menus("LOCKED", PaintPadlock);
    for (const char* n : {"A", "B", "X", "Y", "RB", "LB", "RT", "LT", "RS", "LS", "U", "D", "L", "R", "START", "BACK",
                          "?", "R1", "L1", "TAB"})
        menus(n, PaintGlyphByPlace);
    for (const char* n : {"SELECT", "CANCEL", "OPTION"}) menus(n, PaintMouseGlyph);
}

}  // namespace qv::tools

namespace qv::tools::interface_art {

SpritePainter Letters(std::string text, Color color) {
    return [text, color](Image& image, const PlaceholderSprite& s) { Lettering(image, s.Bounds, text, color, Ink); };
}

void PaintSkillPoint(Image& image, const Rectangle& r) {
    const int cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2, size = std::min(r.Width, r.Height) / 2 - 1;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const int d = std::abs(x - cx) + std::abs(y - cy);
            if (d > size) continue;
            const Color facet = y < cy ? Mix(Cyan, White, 50) : x < cx ? Cyan : Teal;
            image.Set(x, y, d == size ? Ink : facet);
        }
}

void PaintSparkle(Image& image, const Rectangle& r, int frame, Color color) {
    const int f = std::max(frame, 0);
    const int arm = std::max(1, std::min(r.Width, r.Height) / 2 * (f % 3 + 1) / 3 - 1);
    const int cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
    image.Fill({cx - arm, cy, 2 * arm + 1, 1}, color);
    image.Fill({cx, cy - arm, 1, 2 * arm + 1}, color);
    image.Fill({cx - 1, cy - 1, 3, 3}, White);
}

SpritePainter SymbolPainter(InterfaceSymbols symbols, std::string symbol, std::string palette, bool bob) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const int rise = bob && (std::max(s.Frame, 0) / 2) % 2 == 1 ? -1 : 0;
        DrawSymbol(image, s.Bounds, symbols->Get(symbol), symbols->Colors(palette), {0, rise});
    };
}

SpritePainter Seeded(InterfaceSymbols symbols, std::string palette) {
    return [=](Image& image, const PlaceholderSprite& s) {
        SeededIcon(image, s.Bounds, s.Name + "#" + std::to_string(std::max(s.Frame, 0)), symbols->Colors(palette));
    };
}

}  // namespace qv::tools::interface_art
