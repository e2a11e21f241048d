// Drawing pieces the interface's art is made of: the interface palette, lettering in the pixel font, hand-drawn
// symbols from content/art/interface/symbols.json, seeded little icons, plates, frames and landscapes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qvcontent/Image.h"

namespace qv::tools::interface_art {

constexpr Color Clear(0, 0, 0, 0), Ink(31, 24, 51), Plum(52, 26, 62), Red(201, 48, 56), Orange(255, 173, 59),
    Cyan(44, 232, 245), White(255, 255, 255), Grey(200, 200, 210), Green(81, 196, 63), Teal(35, 109, 122),
    Wine(84, 37, 56), Yellow(255, 225, 74);

// FNV-1a: the same name gives the same pictures on every machine.
uint32_t Hash(std::string_view text);
// A small deterministic generator seeded from a hash.
class Dice {
public:
    explicit Dice(uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next();
    int Below(int n) { return n <= 0 ? 0 : int(Next() % uint32_t(n)); }

private:
    uint32_t _state;
};

Color Mix(Color a, Color b, int percentOfB);
Color Lighter(Color c, int amount);
Color Darker(Color c, int percent);

// A hand-drawn symbol: rows of '.', 'o' (outline), 'a', 'b', 'c' (main, light, shade).
struct Symbol {
    std::vector<std::string> Rows;
    int Width() const;
    int Height() const { return int(Rows.size()); }
};
struct Palette {
    Color Main, Light, Shade;
};
struct SymbolBook {
    std::map<std::string, Symbol, std::less<>> Symbols;
    std::map<std::string, Palette, std::less<>> Palettes;
    const Symbol& Get(std::string_view name) const;      // throws naming the symbol when missing
    const Palette& Colors(std::string_view name) const;  // throws naming the palette when missing
};
std::filesystem::path SymbolsPath(const std::filesystem::path& contentRoot);  // content/art/interface/symbols.json
// Reads the symbols' file; throws naming the file and the fault.
SymbolBook LoadSymbols(const std::filesystem::path& contentRoot);

// The symbol, as large as whole pixels allow (shrunk by skipping rows and columns when it is larger), centred
// in `area` and moved by `offset`; `flash` paints every pixel of it in that colour instead.
void DrawSymbol(Image& image, const Rectangle& area, const Symbol& symbol, const Palette& colors,
                Point offset = {0, 0}, Color flash = Clear);

// Text in the pixel font, as large as fits, centred, with a one-pixel ring of `ring` round it (none when clear).
void Lettering(Image& image, const Rectangle& area, std::string_view text, Color color, Color ring);
// Text cut out of a filled shape: the letters stay clear, so what lies behind shows through them.
void CutLettering(Image& image, const Rectangle& area, std::string_view text);

// A filled box with its four corners clipped (`corner` pixels), optionally outlined.
void RoundBox(Image& image, const Rectangle& area, Color fill, Color outline, int corner = 1);
// A mirrored seeded icon inside `area`, outlined in ink.
void SeededIcon(Image& image, const Rectangle& area, std::string_view seedName, const Palette& colors);
// A landscape: sky bands from `sky` to `horizon`, ridges in `land`, seeded by the name.
void Landscape(Image& image, const Rectangle& area, std::string_view seedName, Color sky, Color horizon, Color land);
// Adds a one-pixel ink ring round every opaque pixel inside `area` that has clear neighbours.
void RingInside(Image& image, const Rectangle& area, Color ring);

}  // namespace qv::tools::interface_art
