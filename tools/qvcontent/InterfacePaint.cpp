/*
 * Paints the interface's pixel art straight into the caller's image: symbols, lettering, boxes,
 * seeded icons and landscapes. LoadSymbols checks the JSON file and turns it into a SymbolBook,
 * from which callers take a Symbol and a Palette by name and hand both to DrawSymbol. Place
 * settles scale and position for the two lettering functions. SeededIcon and Landscape hash a name
 * into a Dice, so their pictures hang on the exact sequence of throws. Nothing is kept between
 * calls, and later painting covers earlier, so callers work from back to front.
 */
#include "qvcontent/InterfacePaint.h"

#include <algorithm>
#include <stdexcept>

#include "qvcontent/Json.h"
#include "qvcontent/PixelFont.h"

namespace qv::tools::interface_art {

// The cast to uint8_t keeps the result independent of whether char is signed, which matters for
// names with non-ASCII bytes. The multiplication wraps modulo 2^32 by design.
uint32_t Hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// A xorshift step: a nonzero state never becomes zero, while zero would stay zero for good, hence
// the constructor's replacement seed. Changing the shifts or their order changes every seeded
// picture.
uint32_t Dice::Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
}

// Integer blend of all four channels, alpha included: p = 0 gives exactly a, p = 100 exactly b.
// The division truncates toward zero, so 52 to 35 at 50 percent is 52 - 8 = 44. p is not clamped
// here.
Color Mix(Color a, Color b, int p) {
    auto m = [p](int x, int y) { return x + (y - x) * p / 100; };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
}
Color Lighter(Color c, int amount) { return {c.R + amount, c.G + amount, c.B + amount, c.A}; }
// The black it mixes toward carries c's own alpha, so only the colour darkens and the opacity
// stays.
Color Darker(Color c, int percent) { return Mix(c, Color(0, 0, 0, c.A), percent); }

// Rows may differ in length; the longest one counts, and DrawSymbol treats the missing tail of a
// shorter row as '.'.
int Symbol::Width() const {
    size_t w = 0;
    for (const std::string& r : Rows) w = std::max(w, r.size());
    return int(w);
}

// The reference points into the map, so it is good only while the book lives and keeps that entry.
const Symbol& SymbolBook::Get(std::string_view name) const {
    auto it = Symbols.find(name);
    if (it == Symbols.end()) throw std::runtime_error("interface art: no symbol \"" + std::string(name) + "\"");
    return it->second;
}

const Palette& SymbolBook::Colors(std::string_view name) const {
    auto it = Palettes.find(name);
    if (it == Palettes.end()) throw std::runtime_error("interface art: no palette \"" + std::string(name) + "\"");
    return it->second;
}

namespace {

// The shape is checked in full before std::stoul, which by itself would accept signs, spaces or
// trailing text. "#c93038" becomes 0xc93038, that is 201, 48, 56.
Color ParseColor(const std::string& text, const std::string& where) {
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error(where + ": \"" + text + "\" is not a colour like #c93038");
    const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

// Holds for both sides of a symbol; the error text in LoadSymbols spells the number out, so change
// the two together.
constexpr int MaxSymbolSide = 32;

}  // namespace

std::filesystem::path SymbolsPath(const std::filesystem::path& contentRoot) {
    return contentRoot / "art" / "interface" / "symbols.json";
}

SymbolBook LoadSymbols(const std::filesystem::path& contentRoot) {
    const std::filesystem::path path = SymbolsPath(contentRoot);
    const nlohmann::json doc = LoadJson(path);
    SymbolBook book;
    // A missing key or a value of the wrong type surfaces as a JSON exception, which the handler
    // rethrows with the path. The runtime_errors thrown in here already name the file and pass
    // through untouched.
    try {
        for (const auto& [name, colors] : doc.at("palettes").items()) {
            const std::string where = path.string() + ": palette " + name;
            if (!colors.is_array() || colors.size() != 3) throw std::runtime_error(where + ": needs three colours");
            book.Palettes[name] = {ParseColor(colors[0], where), ParseColor(colors[1], where),
                                   ParseColor(colors[2], where)};
        }
        for (const auto& [name, rows] : doc.at("symbols").items()) {
            const std::string where = path.string() + ": symbol " + name;
            Symbol s;
            for (const auto& row : rows) {
                const std::string text = row.get<std::string>();
                if (text.find_first_not_of(".oabc") != std::string::npos)
                    throw std::runtime_error(where + ": rows hold only . o a b c");
                s.Rows.push_back(text);
            }
            // Height is tested for zero since an empty list of rows gives no pixels to draw.
            if (s.Height() == 0 || s.Height() > MaxSymbolSide || s.Width() > MaxSymbolSide)
                throw std::runtime_error(where + ": must be 1 to 32 pixels a side");
            book.Symbols[name] = std::move(s);
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
    return book;
}

void DrawSymbol(Image& image, const Rectangle& area, const Symbol& symbol, const Palette& colors, Point offset,
                Color flash) {
    const int sw = symbol.Width(), sh = symbol.Height();
    // Also guards the division by sw and sh below: a symbol without rows has width 0 too, so
    // testing sw covers both.
    if (sw == 0 || area.Width <= 0 || area.Height <= 0) return;
    // The tighter axis decides, and the scale never drops below 1. An 8x8 symbol in a 20x18 area
    // gets min(2, 2) = 2, is drawn 16x16 and starts 2 pixels in and 1 down.
    const int scale = std::max(1, std::min(area.Width / sw, area.Height / sh));
    // Shrunk: as many pixels as fit, each taken from its place in the symbol.
    const int w = std::min(sw * scale, area.Width), h = std::min(sh * scale, area.Height);
    const int x0 = area.X + (area.Width - w) / 2 + offset.X, y0 = area.Y + (area.Height - h) / 2 + offset.Y;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each axis is enlarged or shrunk on its own. A 16-wide symbol in 12 pixels reads
            // columns 0, 1, 2, 4, 5, 6, 8 and so on, skipping every fourth.
            const int sx = w == sw * scale ? x / scale : x * sw / w, sy = h == sh * scale ? y / scale : y * sh / h;
            const std::string& row = symbol.Rows[size_t(sy)];
            const char c = size_t(sx) < row.size() ? row[size_t(sx)] : '.';
            if (c == '.') continue;
            const int px = x0 + x, py = y0 + y;
            // The offset can push pixels out of the area; they are cut off so that neighbouring
            // art stays untouched.
            if (!area.Contains(Point(px, py))) continue;
            Color color = c == 'o' ? Ink : c == 'a' ? colors.Main : c == 'b' ? colors.Light : colors.Shade;
            // Replaces the ink outline as well, so the whole silhouette flashes. Zero alpha means
            // no flash.
            if (flash.A != 0) color = flash;
            image.Set(px, py, color);
        }
}

namespace {

// X and Y are the top left corner of the text; Text may be shorter than what was asked for.
struct TextPlace {
    int X, Y, Scale;
    std::string Text;
};

// Takes the largest whole scale that leaves `margin` free on each side, but at least 1. If the
// text is still wider than the area, characters are dropped from its end, and the centring uses
// what remains. The trimming measures against the full width, without the margin.
TextPlace Place(const Rectangle& area, std::string_view text, int margin) {
    int scale = std::max(1, std::min((area.Width - 2 * margin) / std::max(1, PixelFont::TextWidth(text)),
                                     (area.Height - 2 * margin) / PixelFont::TextHeight(1)));
    std::string shown(text);
    while (!shown.empty() && PixelFont::TextWidth(shown, scale) > area.Width) shown.pop_back();
    return {area.X + (area.Width - PixelFont::TextWidth(shown, scale)) / 2,
            area.Y + (area.Height - PixelFont::TextHeight(1, scale)) / 2, scale, shown};
}

}  // namespace

void Lettering(Image& image, const Rectangle& area, std::string_view text, Color color, Color ring) {
    const TextPlace p = Place(area, text, ring.A != 0 ? 1 : 0);
    // The ring is the text drawn eight times, shifted one pixel each way. It has to come first,
    // because the copies overlap the letters' own pixels, which the final pass covers again.
    if (ring.A != 0)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) PixelFont::DrawText(image, p.X + dx, p.Y + dy, p.Text, ring, p.Scale, area);
    PixelFont::DrawText(image, p.X, p.Y, p.Text, color, p.Scale, area);
}

// Passing the area's width as the margin makes Place's quotient zero or negative, which forces
// scale 1; overlong text is still trimmed. Call it after the shape is painted, as a later fill
// would cover the letters.
void CutLettering(Image& image, const Rectangle& area, std::string_view text) {
    // One pixel a dot: a cut letter needs the body round it to stay a shape.
    const TextPlace p = Place(area, text, area.Width);
    PixelFont::DrawText(image, p.X, p.Y, p.Text, Clear, 1, area);
}

void RoundBox(Image& image, const Rectangle& area, Color fill, Color outline, int corner) {
    for (int y = 0; y < area.Height; ++y)
        for (int x = 0; x < area.Width; ++x) {
            // dx and dy are distances to the nearest side, so one test serves all four corners.
            // With corner = 2, the pixels (0,0), (1,0) and (0,1) are left as they were, and (1,1),
            // where the sum equals 2, belongs to the outline.
            const int dx = std::min(x, area.Width - 1 - x), dy = std::min(y, area.Height - 1 - y);
            if (dx + dy < corner) continue;
            const bool edge = dx == 0 || dy == 0 || dx + dy == corner;
            image.Set(area.X + x, area.Y + y, edge && outline.A != 0 ? outline : fill);
        }
}

void SeededIcon(Image& image, const Rectangle& area, std::string_view seedName, const Palette& colors) {
    if (area.Width < 3 || area.Height < 3) {
        image.Fill(area, colors.Main);
        return;
    }
    Dice dice(Hash(seedName));
    // The cells leave a one-pixel border for the ink. `half` rounds up, so an odd width has a
    // middle column that mirrors onto itself.
    const int w = area.Width - 2, h = area.Height - 2, half = (w + 1) / 2;
    std::vector<int> cells(size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < half; ++x) {
            // Denser toward the middle, so the icon is one shape and not scattered dust.
            const int cx = half - 1 - x, cy = std::abs(2 * y - (h - 1));
            // In a 14x14 grid the cells beside the centre get 85 - 0 - 2 = 83 percent, while a
            // corner gets 85 - 51 - 37 = -3 and stays empty. The second throw happens only for
            // filled cells.
            const int chance = 85 - 60 * cx / std::max(1, half) - 40 * cy / std::max(1, h);
            int v = dice.Below(100) < chance ? 1 + dice.Below(3) : 0;
            cells[size_t(y * w + x)] = v;
            cells[size_t(y * w + (w - 1 - x))] = v;
        }
    cells[size_t((h / 2) * w + w / 2)] = 1;  // never empty
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? cells[size_t(y * w + x)] : 0; };
    // Runs one cell past the grid on each side to reach the border, which is why `at` answers 0
    // out of range. Ink goes only to empty cells with a filled neighbour above, below or beside
    // them, not diagonally.
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) {
            const int v = at(x, y);
            Color c = Clear;
            if (v == 1) c = colors.Main;
            else if (v == 2) c = y < h / 2 ? colors.Light : colors.Main;
            else if (v == 3) c = colors.Shade;
            else if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) c = Ink;
            if (c.A != 0) image.Set(area.X + 1 + x, area.Y + 1 + y, c);
        }
}

void Landscape(Image& image, const Rectangle& area, std::string_view seedName, Color sky, Color horizon, Color land) {
    Dice dice(Hash(seedName));
    for (int y = 0; y < area.Height; ++y) {
        // Six flat bands at 0, 16, 33, 50, 66 and 83 percent, so the sky never quite reaches the
        // full horizon colour.
        const int band = (y * 6 / std::max(1, area.Height)) * 100 / 6;
        image.Fill({area.X, area.Y + y, area.Width, 1}, Mix(sky, horizon, band));
    }
    // One star per 300 pixels, in the upper half only. They come before the ridges, which then
    // hide those that fall behind them.
    for (int s = 0; s < area.Width * area.Height / 300; ++s)
        image.Set(area.X + dice.Below(area.Width), area.Y + dice.Below(area.Height / 2), Lighter(sky, 120));
    for (int layer = 0; layer < 2; ++layer) {
        const Color c = layer == 0 ? Mix(land, horizon, 40) : land;
        // The far ridge comes first, tinted toward the horizon, and the near one starts an eighth
        // lower. At a height of 96 they start at 32 to 48 and 20 to 36, then wander by at most a
        // pixel per column, held within 16 to 48.
        int height = area.Height / 3 + dice.Below(area.Height / 6 + 1) - layer * area.Height / 8;
        for (int x = 0; x < area.Width; ++x) {
            height += dice.Below(3) - 1;
            height = std::clamp(height, area.Height / 6, area.Height / 2);
            const int top = area.Height - height;
            image.Fill({area.X + x, area.Y + top, 1, height}, c);
            image.Set(area.X + x, area.Y + top, Lighter(c, 30));
        }
    }
}

void RingInside(Image& image, const Rectangle& area, Color ring) {
    std::vector<Point> add;
    for (int y = area.Y; y < area.Bottom(); ++y)
        for (int x = area.X; x < area.Right(); ++x) {
            if (image.At(x, y).A != 0) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const Point n(x + dx, y + dy);
                    // Contains comes first, so pixels beyond the area are neither read nor
                    // counted. Pixels already in the ring colour are not taken for the shape, so
                    // an existing ring does not grow another round itself.
                    near = area.Contains(n) && image.At(n.X, n.Y).A != 0 && image.At(n.X, n.Y) != ring;
                }
            if (near) add.emplace_back(x, y);
        }
    // Written only after the scan, so the search sees the image as it was.
    for (Point p : add) image.Set(p.X, p.Y, ring);
}

}  // namespace qv::tools::interface_art
