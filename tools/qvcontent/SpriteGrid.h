// Hand-drawn sprites as text: a palette gives each colour one character ('.' is clear), and each named grid
// is rows of those characters drawn into a rectangle of a stated size.
//
//   # a comment
//   palette
//   k 1b1428        one character, then rrggbb or rrggbbaa
//   grid head 8 8   name (may hold spaces), then the rectangle's width and height
//   ..kkkk..
//   (a blank line ends the grid)
//
// Everything is checked on load: rows of unequal length, characters the palette lacks and a grid larger
// than its rectangle are errors that name the file and the line.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qvcontent/Image.h"

namespace qv::tools {

struct SpriteGrid {
    std::string Name;
    int Width = 0, Height = 0;      // the rectangle it is drawn into
    std::vector<std::string> Rows;  // all of one length, at most Width; at most Height of them
    int RowsWidth() const { return Rows.empty() ? 0 : int(Rows.front().size()); }
};

// How one drawing of a grid differs from the grid as written.
struct GridLook {
    bool FlipX = false;                     // mirrored inside its rectangle
    std::map<char, char> Swap;              // palette character → the one drawn instead
    std::function<Color(Color)> Recolour;   // applied last to every drawn pixel (hit flashes, glows)
};

class SpriteGridFile {
public:
    // Throws std::runtime_error "FILE:LINE: why" for anything malformed, or naming the file when unreadable.
    static SpriteGridFile Load(const std::filesystem::path& path);
    static SpriteGridFile Parse(std::string_view text, const std::string& sourceName);

    // Throws std::runtime_error naming the file when there is no grid of that name.
    const SpriteGrid& Grid(std::string_view name) const;
    bool Has(std::string_view name) const { return _grids.contains(name); }
    Color ColourOf(char c) const;  // throws std::out_of_range for a character the palette lacks

    // Draws the grid with its rectangle's top-left corner at `at`: rows sit at the rectangle's bottom,
    // centred across it. Only pixels inside `clip` are touched.
    void Draw(Image& image, const SpriteGrid& grid, Point at, const Rectangle& clip, const GridLook& look = {}) const;

private:
    std::string _source;
    std::map<char, Color> _palette;
    std::map<std::string, SpriteGrid, std::less<>> _grids;
};

}  // namespace qv::tools
