/*
 * Turns the palette file into checked colours, blends and shades them in integer arithmetic, and
 * draws shapes through a pen. Loading goes from the whole file to a palette to a single colour,
 * passing a text down that says where an error sits. In the pen, only Dot and Box write to the
 * picture and do the clipping; the other shapes go through them and can be given coordinates
 * beyond the edge. A pen keeps a reference to its picture, so the picture must outlive it.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "qvcontent/Json.h"
#include "qvcontent/PlaceArt.h"

namespace qv::tools {

namespace {

Color ReadColor(const nlohmann::json& entry, const char* key, const std::string& where) {
    if (!entry.is_object() || !entry.contains(key)) throw std::runtime_error(where + ": no \"" + key + "\"");
    const nlohmann::json& c = entry[key];
    if (!c.is_array() || c.size() != 3) throw std::runtime_error(where + "." + key + ": not three numbers");
    std::array<int, 3> rgb{};
    for (size_t i = 0; i < 3; ++i) {
        // The type test comes first, so a string or 1.5 gets this message and not the JSON
        // library's own exception. Reading 64 bits wide keeps 4294967296 from wrapping to 0 and
        // passing.
        if (!c[i].is_number_integer() || c[i].get<int64_t>() < 0 || c[i].get<int64_t>() > 255)
            throw std::runtime_error(where + "." + key + ": each channel is a whole number from 0 to 255");
        rgb[i] = c[i].get<int>();
    }
    return {rgb[0], rgb[1], rgb[2]};
}

PlacePalette ReadPalette(const nlohmann::json& entry, const std::string& where) {
    return {ReadColor(entry, "Stone", where), ReadColor(entry, "Light", where), ReadColor(entry, "Dark", where),
            ReadColor(entry, "Accent", where)};
}

}  // namespace

bool HasPlaceSources(const std::filesystem::path& contentRoot) {
    return std::filesystem::exists(contentRoot / "art" / "places" / "palettes.json");
}

PlacePalettes LoadPlacePalettes(const std::filesystem::path& contentRoot) {
    const std::filesystem::path file = contentRoot / "art" / "places" / "palettes.json";
    const nlohmann::json source = LoadJson(file);
    const std::string name = file.string();
    PlacePalettes out;
    // The exact count is checked before the loop below indexes the list.
    if (!source.is_object() || !source.contains("Tilesets") || !source["Tilesets"].is_array() ||
        source["Tilesets"].size() != out.Tilesets.size())
        throw std::runtime_error(name + ": \"Tilesets\" must list " + std::to_string(out.Tilesets.size()) +
                                 " palettes");
    for (size_t t = 0; t < out.Tilesets.size(); ++t)
        out.Tilesets[t] = ReadPalette(source["Tilesets"][t], name + ": Tilesets[" + std::to_string(t) + "]");
    // The key is tested first because indexing a const JSON object with an absent key is undefined
    // in this library.
    auto named = [&](const char* key) {
        if (!source.contains(key)) throw std::runtime_error(name + ": no \"" + key + "\" palette");
        return ReadPalette(source[key], name + ": " + key);
    };
    out.Doors = named("Doors");
    out.Portal = named("Portal");
    out.PostGamePortal = named("PostGamePortal");
    out.Blood = named("Blood");
    out.Water = named("Water");
    return out;
}

Color Mix(Color a, Color b, int towardB) {
    towardB = std::clamp(towardB, 0, 256);
    // Dividing by 256 last makes both ends exact: 0 gives a and 256 gives b. From 100 to 200 at 64
    // the result is 100 + 6400 / 256 = 125. Alpha is blended too.
    auto m = [&](int x, int y) { return x + (y - x) * towardB / 256; };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
}

Color Shade(Color c, int percent) {
    if (percent <= 100) return {c.R * percent / 100, c.G * percent / 100, c.B * percent / 100, c.A};
    const int up = percent - 100;
    // Lightening covers a share of the distance left to 255, so 200 percent gives white; a channel
    // of 100 at 150 percent becomes 100 + 155 * 50 / 100 = 177.
    return {c.R + (255 - c.R) * up / 100, c.G + (255 - c.G) * up / 100, c.B + (255 - c.B) * up / 100, c.A};
}

// The picture itself drops what falls outside the sheet.
Pen::Pen(Image& image, const Rectangle& bounds) : _image(image), _bounds(bounds) {}

void Pen::Dot(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _bounds.Width || y >= _bounds.Height) return;
    _image.Set(_bounds.X + x, _bounds.Y + y, c);
}

void Pen::Box(int x, int y, int w, int h, Color c) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    // The far edges come from the unclipped x and y, so a box starting at -2 with width 5 keeps
    // only columns 0 to 2.
    const int right = std::min(x + w, _bounds.Width), bottom = std::min(y + h, _bounds.Height);
    if (right <= left || bottom <= top) return;
    _image.Fill({_bounds.X + left, _bounds.Y + top, right - left, bottom - top}, c);
}

void Pen::Frame(int x, int y, int w, int h, Color c) {
    Box(x, y, w, 1, c);
    Box(x, y + h - 1, w, 1, c);
    Box(x, y, 1, h, c);
    Box(x + w - 1, y, 1, h, c);
}

void Pen::Line(int x0, int y0, int x1, int y1, Color c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Bresenham's line: one pass may step in both x and y, which gives a diagonal move. From (0,
    // 0) to (3, 1) it dots (0, 0), (1, 0), (2, 1), (3, 1). The guard ends a line after 4096 dots.
    for (int guard = 0; guard < 4096; ++guard) {
        Dot(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

namespace {
// Distance of a pixel centre from the ellipse's centre, 256 on the ellipse itself.
int64_t EllipseMeasure(int x, int y, int cx2, int cy2, int rx2, int ry2) {
    // Doubled coordinates keep pixel centres whole: with cx2 = 16, pixels 7 and 8 lie at -1 and 1.
    // The result is a squared ratio, so 65536 marks the edge.
    const int64_t dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
    const int64_t rx = std::max(rx2, 1), ry = std::max(ry2, 1);
    return (dx * dx * 65536) / (rx * rx) + (dy * dy * 65536) / (ry * ry);
}
}  // namespace

void Pen::Disc(int cx2, int cy2, int rx2, int ry2, Color c) {
    // One spare pixel on each side covers the rounding of the halved bounds; the measure decides
    // what is painted.
    for (int y = (cy2 - ry2) / 2 - 1; y <= (cy2 + ry2) / 2 + 1; ++y)
        for (int x = (cx2 - rx2) / 2 - 1; x <= (cx2 + rx2) / 2 + 1; ++x)
            if (EllipseMeasure(x, y, cx2, cy2, rx2, ry2) <= 65536) Dot(x, y, c);
}

void Pen::Ring(int cx2, int cy2, int rx2, int ry2, int thickness2, Color c, bool upperHalf) {
    const int irx = std::max(rx2 - thickness2, 0), iry = std::max(ry2 - thickness2, 0);
    // With cy2 = 16 the upper half ends at row 7, just above the centre.
    const int last = upperHalf ? cy2 / 2 - 1 : (cy2 + ry2) / 2 + 1;
    for (int y = (cy2 - ry2) / 2 - 1; y <= last; ++y)
        for (int x = (cx2 - rx2) / 2 - 1; x <= (cx2 + rx2) / 2 + 1; ++x)
            if (EllipseMeasure(x, y, cx2, cy2, rx2, ry2) <= 65536 &&
                (irx == 0 || iry == 0 || EllipseMeasure(x, y, cx2, cy2, irx, iry) > 65536))
                Dot(x, y, c);
}

bool Pen::Painted(int x, int y) const {
    if (x < 0 || y < 0 || x >= _bounds.Width || y >= _bounds.Height) return false;
    const int ax = _bounds.X + x, ay = _bounds.Y + y;
    // The rectangle may reach past the sheet, so this is checked before reading the pixel.
    if (ax < 0 || ay < 0 || ax >= _image.Width() || ay >= _image.Height()) return false;
    return _image.At(ax, ay).A > 0;
}

void Pen::Outline(Color c) {
    // The rim is collected first and drawn afterwards; drawn at once, its new pixels would count
    // as painted and the outline would spread across the rectangle.
    std::vector<std::pair<int, int>> rim;
    for (int y = 0; y < _bounds.Height; ++y)
        for (int x = 0; x < _bounds.Width; ++x)
            if (!Painted(x, y) && (Painted(x - 1, y) || Painted(x + 1, y) || Painted(x, y - 1) || Painted(x, y + 1)))
                rim.emplace_back(x, y);
    for (const auto& [x, y] : rim) Dot(x, y, c);
}

}  // namespace qv::tools
