/*
 * Turns text into pixels from a fixed table of small bitmaps. Each character is looked up after
 * folding to upper case, with '?' standing in where the table has no match, and its set bits are
 * painted as square dots cut to a clip rectangle. The measuring functions use the same advance as
 * the drawing loop, so a caller can size or centre a label before drawing it. Nothing is kept
 * between calls.
 */
#include "qvcontent/PixelFont.h"

#include <array>
#include <cctype>

namespace qv::tools::PixelFont {

namespace {

// Rows top to bottom; bit 2 is the left column. Square zero, round O; flat-topped 5, curved S.
struct Glyph {
    char Character;
    std::array<uint8_t, GlyphHeight> Rows;
};

// Searched by character, so the order is free. Letters must be entered as capitals, since the
// search folds its input to upper case and would never match a small one.
constexpr Glyph Glyphs[] = {
    {'0', {0b111, 0b101, 0b101, 0b101, 0b111}}, {'1', {0b010, 0b110, 0b010, 0b010, 0b111}},
    {'2', {0b111, 0b001, 0b111, 0b100, 0b111}}, {'3', {0b111, 0b001, 0b111, 0b001, 0b111}},
    {'4', {0b101, 0b101, 0b111, 0b001, 0b001}}, {'5', {0b111, 0b100, 0b111, 0b001, 0b111}},
    {'6', {0b111, 0b100, 0b111, 0b101, 0b111}}, {'7', {0b111, 0b001, 0b010, 0b010, 0b010}},
    {'8', {0b111, 0b101, 0b111, 0b101, 0b111}}, {'9', {0b111, 0b101, 0b111, 0b001, 0b111}},
    {'A', {0b010, 0b101, 0b111, 0b101, 0b101}}, {'B', {0b110, 0b101, 0b110, 0b101, 0b110}},
    {'C', {0b011, 0b100, 0b100, 0b100, 0b011}}, {'D', {0b110, 0b101, 0b101, 0b101, 0b110}},
    {'E', {0b111, 0b100, 0b110, 0b100, 0b111}}, {'F', {0b111, 0b100, 0b110, 0b100, 0b100}},
    {'G', {0b011, 0b100, 0b101, 0b101, 0b011}}, {'H', {0b101, 0b101, 0b111, 0b101, 0b101}},
    {'I', {0b111, 0b010, 0b010, 0b010, 0b111}}, {'J', {0b001, 0b001, 0b001, 0b101, 0b010}},
    {'K', {0b101, 0b101, 0b110, 0b101, 0b101}}, {'L', {0b100, 0b100, 0b100, 0b100, 0b111}},
    {'M', {0b101, 0b111, 0b111, 0b101, 0b101}}, {'N', {0b110, 0b101, 0b101, 0b101, 0b101}},
    {'O', {0b010, 0b101, 0b101, 0b101, 0b010}}, {'P', {0b110, 0b101, 0b110, 0b100, 0b100}},
    {'Q', {0b010, 0b101, 0b101, 0b110, 0b011}}, {'R', {0b110, 0b101, 0b110, 0b101, 0b101}},
    {'S', {0b011, 0b100, 0b010, 0b001, 0b110}}, {'T', {0b111, 0b010, 0b010, 0b010, 0b010}},
    {'U', {0b101, 0b101, 0b101, 0b101, 0b111}}, {'V', {0b101, 0b101, 0b101, 0b101, 0b010}},
    {'W', {0b101, 0b101, 0b111, 0b111, 0b101}}, {'X', {0b101, 0b101, 0b010, 0b101, 0b101}},
    {'Y', {0b101, 0b101, 0b010, 0b010, 0b010}}, {'Z', {0b111, 0b001, 0b010, 0b100, 0b111}},
    {' ', {0b000, 0b000, 0b000, 0b000, 0b000}}, {'-', {0b000, 0b000, 0b111, 0b000, 0b000}},
    {'_', {0b000, 0b000, 0b000, 0b000, 0b111}}, {'.', {0b000, 0b000, 0b000, 0b000, 0b010}},
    {',', {0b000, 0b000, 0b000, 0b010, 0b100}}, {':', {0b000, 0b010, 0b000, 0b010, 0b000}},
    {'#', {0b101, 0b111, 0b101, 0b111, 0b101}}, {'/', {0b001, 0b001, 0b010, 0b100, 0b100}},
    {'(', {0b010, 0b100, 0b100, 0b100, 0b010}}, {')', {0b010, 0b001, 0b001, 0b001, 0b010}},
    {'+', {0b000, 0b010, 0b111, 0b010, 0b000}}, {'=', {0b000, 0b111, 0b000, 0b111, 0b000}},
    {'?', {0b111, 0b001, 0b010, 0b000, 0b010}},
};

const Glyph* Find(char c) {
    // The cast matters where char is signed: std::toupper is undefined for negative values other
    // than EOF.
    char upper = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : Glyphs)
        if (g.Character == upper) return &g;
    return nullptr;
}

const Glyph& GlyphFor(char c) {
    const Glyph* g = Find(c);
    // The '?' entry must stay in the table, because its lookup is dereferenced unchecked.
    return g ? *g : *Find('?');
}

// One dot as a scale x scale square, cut to the clip rectangle.
void Dot(Image& image, int x, int y, int scale, Color color, const Rectangle& clip) {
    // The clip is tested per pixel, so a scaled dot on the edge is drawn in part.
    for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx)
            if (clip.Contains(x + dx, y + dy)) image.Set(x + dx, y + dy, color);
}

}  // namespace

bool Has(char c) { return Find(c) != nullptr; }

int TextWidth(std::string_view text, int scale) {
    // The last glyph's blank column is taken off before scaling: three characters at scale 2 give
    // (3 * 4 - 1) * 2 = 22.
    return text.empty() ? 0 : (int(text.size()) * Advance - 1) * scale;
}

int TextHeight(int lines, int scale) { return lines <= 0 ? 0 : (lines * LineHeight - 1) * scale; }

void DrawText(Image& image, int x, int y, std::string_view text, Color color, int scale, const Rectangle& clip) {
    // Goes byte by byte on a single line: a newline, or each byte of a multi-byte character, draws
    // as '?'.
    for (char c : text) {
        const Glyph& g = GlyphFor(c);
        // Column 0 tests 0b100, the left bit. Clear bits paint nothing, so the background shows
        // through.
        for (int row = 0; row < GlyphHeight; ++row)
            for (int col = 0; col < GlyphWidth; ++col)
                if (g.Rows[size_t(row)] & (0b100 >> col))
                    Dot(image, x + col * scale, y + row * scale, scale, color, clip);
        x += Advance * scale;
    }
}

}  // namespace qv::tools::PixelFont
