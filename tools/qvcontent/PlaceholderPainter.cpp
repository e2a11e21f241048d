#include "qvcontent/PlaceholderPainter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "qvcontent/PixelFont.h"

namespace qv::tools {

namespace {

// FNV-1a: a fixed, portable hash, so colours do not change between machines or library versions.
uint32_t NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

// Hue from the hash, with brightness and saturation varied a little so that neighbours of close hue
// still differ. Integer arithmetic throughout: the same name gives the same bytes everywhere.
Color HueColor(uint32_t hash) {
    int hue = int(hash % 360);
    int max = 185 + int((hash >> 9) % 46);   // 185..230
    int min = max * (30 + int((hash >> 16) % 21)) / 100;  // 30..50 % of max
    int f = hue % 60;
    int rising = min + (max - min) * f / 60, falling = max - (max - min) * f / 60;
    switch (hue / 60) {
        case 0: return {max, rising, min};
        case 1: return {falling, max, min};
        case 2: return {min, max, rising};
        case 3: return {min, falling, max};
        case 4: return {rising, min, max};
        default: return {max, min, falling};
    }
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

Rectangle Shrink(const Rectangle& r, int by) { return {r.X + by, r.Y + by, r.Width - 2 * by, r.Height - 2 * by}; }

int CharsPerLine(int width, int scale) { return std::max(0, (width / scale + 1) / PixelFont::Advance); }
int LinesThatFit(int height, int scale) { return std::max(0, (height / scale + 1) / PixelFont::LineHeight); }

struct Label {
    std::vector<std::string> Lines;
    int Scale = 1;
};

// Larger dots when the whole label fits on unbroken lines, which makes big sprites readable from afar.
bool FitsUnbroken(const std::vector<std::string>& lines, const Rectangle& area, int scale) {
    for (const auto& line : lines)
        if (PixelFont::TextWidth(line, scale) > area.Width) return false;
    return PixelFont::TextHeight(int(lines.size()), scale) <= area.Height;
}

// The frame number first (it is what tells frames apart), then as much of the name as fits, wrapped.
std::vector<std::string> WrapAtOneDot(const std::string& name, const std::string& frame, const Rectangle& area) {
    int perLine = CharsPerLine(area.Width, 1);
    int lines = LinesThatFit(area.Height, 1);
    if (perLine == 0 || lines == 0) return {};
    bool showFrame = !frame.empty() && int(frame.size()) <= perLine;
    int nameLines = lines - (showFrame ? 1 : 0);
    std::vector<std::string> out;
    for (size_t at = 0; at < name.size() && int(out.size()) < nameLines; at += size_t(perLine))
        out.push_back(name.substr(at, size_t(perLine)));
    if (showFrame) out.push_back(frame);
    return out;
}

Label LayOut(const PlaceholderSprite& sprite, const Rectangle& area) {
    std::string name = Upper(sprite.Name);
    // The bare number on a line of its own: a '#' in three columns reads as an H.
    std::string frame = sprite.Frame >= 0 ? std::to_string(sprite.Frame) : "";
    std::vector<std::string> whole;
    if (!name.empty()) whole.push_back(name);
    if (!frame.empty()) whole.push_back(frame);
    for (int scale = 3; scale >= 2; --scale)
        if (FitsUnbroken(whole, area, scale)) return {whole, scale};
    return {WrapAtOneDot(name, frame, area), 1};
}

void DrawLabel(Image& image, const Label& label, const Rectangle& area, Color color) {
    int y = area.Y + (area.Height - PixelFont::TextHeight(int(label.Lines.size()), label.Scale)) / 2;
    for (const auto& line : label.Lines) {
        int x = area.X + (area.Width - PixelFont::TextWidth(line, label.Scale)) / 2;
        PixelFont::DrawText(image, x, y, line, color, label.Scale, area);
        y += PixelFont::LineHeight * label.Scale;
    }
}

// No sheet comes near these coordinates; keeping to them lets the edge arithmetic stay in int.
bool WithinReach(const Rectangle& r) {
    constexpr int64_t Reach = 1 << 20;
    auto in = [](int64_t v) { return -Reach <= v && v <= Reach; };
    return in(r.X) && in(r.Y) && in(int64_t(r.X) + r.Width) && in(int64_t(r.Y) + r.Height);
}

void PaintSprite(Image& image, const PlaceholderSprite& sprite) {
    const Rectangle& b = sprite.Bounds;
    if (b.Width <= 0 || b.Height <= 0 || !WithinReach(b)) return;
    image.Fill(b, FillColorFor(sprite.Name));
    image.Outline(b, OutlineColorFor(sprite.Name));
    // Inside the outline, with a pixel of air around the text when the sprite can spare it.
    Rectangle area = Shrink(b, b.Width >= 16 && b.Height >= 16 ? 2 : 1);
    if (area.Width <= 0 || area.Height <= 0) return;
    DrawLabel(image, LayOut(sprite, area), area, LabelColorFor(sprite.Name));
}

}  // namespace

std::vector<PlaceholderSprite> AnimationFrames(const std::string& name, std::span<const Rectangle> frames) {
    std::vector<PlaceholderSprite> out;
    for (size_t i = 0; i < frames.size(); ++i) out.push_back({name, frames[i], int(i)});
    return out;
}

Color FillColorFor(std::string_view name) { return HueColor(NameHash(name)); }

Color OutlineColorFor(std::string_view name) {
    Color c = FillColorFor(name);
    return {c.R * 45 / 100, c.G * 45 / 100, c.B * 45 / 100};
}

Color LabelColorFor(std::string_view name) {
    Color c = FillColorFor(name);
    int luma = (299 * c.R + 587 * c.G + 114 * c.B) / 1000;
    return luma >= 140 ? Color(0, 0, 0) : Color(255, 255, 255);
}

Image PaintPlaceholderSheet(int width, int height, std::span<const PlaceholderSprite> sprites) {
    Image image(width, height);
    for (const auto& sprite : sprites) PaintSprite(image, sprite);
    return image;
}

}  // namespace qv::tools
