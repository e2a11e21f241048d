/*
 * Parses a text format of palettes and character-drawn sprites, and paints those sprites into
 * images. Load reads the file and passes it to Parse, which feeds a GridParser one line at a time
 * and then calls End. The parser holds at most one open grid and moves it into the file's map when
 * a line that cannot be a row arrives. Draw later looks each character up in the palette, so
 * colours are resolved at drawing time, after any swaps.
 */
#include "qvcontent/SpriteGrid.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv::tools {

namespace {

// Marks a pixel that is not drawn. Colour refuses it as a palette key, so it cannot gain a colour.
constexpr char Clear = '.';

// Stripping '\r' lets files with Windows line ends parse the same way. A line of only blanks
// becomes empty.
std::string Trimmed(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

bool IsHex(const std::string& s) {
    return (s.size() == 6 || s.size() == 8) && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Reads the file a line at a time, keeping the line number for every error.
class GridParser {
public:
    explicit GridParser(std::string source) : _source(std::move(source)) {}

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error(_source + ":" + std::to_string(_line) + ": " + why);
    }

    // The order of the tests matters. While a grid is open, a line without spaces is taken as a
    // row before comments or keywords are considered, so "#note" right below a row is refused as a
    // row, while "# note" closes the grid. A blank line also closes it.
    void Line(const std::string& raw, std::map<char, Color>& palette, std::map<std::string, SpriteGrid, std::less<>>& grids) {
        ++_line;
        const std::string line = Trimmed(raw);
        if (_grid && !line.empty() && line.find(' ') == std::string::npos) return Row(line, palette);
        // Runs before Header, so the previous grid is already in the map when the next name is
        // checked for duplicates.
        Finish(grids);
        if (line.empty() || line.front() == '#') return;
        if (line == "palette") {
            _inPalette = true;
            return;
        }
        if (line.starts_with("grid ")) return Header(line.substr(5), grids);
        if (_inPalette) return Colour(line, palette);
        Fail("\"" + line + "\" is neither a palette line, a grid nor a row of one");
    }

    // Closes a grid that the last line of the text left open, as happens when there is no final
    // line break.
    void End(std::map<std::string, SpriteGrid, std::less<>>& grids) { Finish(grids); }

private:
    void Colour(const std::string& line, std::map<char, Color>& palette) {
        std::istringstream in(line);
        std::string key, hex, extra;
        in >> key >> hex >> extra;
        // The key must be a single byte, so a character that takes several bytes in UTF-8 is
        // refused. `extra` catches a fourth word or anything else after the colour.
        if (key.size() != 1 || !IsHex(hex) || !extra.empty()) Fail("a palette line is one character and rrggbb[aa]");
        if (key[0] == Clear || key[0] == '#') Fail(std::string("'") + key[0] + "' cannot name a colour");
        auto byte = [&](size_t at) { return int(std::stoul(hex.substr(at, 2), nullptr, 16)); };
        // Six digits mean opaque: "ff8000" gives 255, 128, 0 with alpha 255, and "ff800040" has
        // alpha 64.
        Color c(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 255);
        if (!palette.emplace(key[0], c).second) Fail(std::string("'") + key[0] + "' is in the palette twice");
    }

    void Header(const std::string& rest, const std::map<std::string, SpriteGrid, std::less<>>& grids) {
        _inPalette = false;
        // The name may hold spaces: the last two words are the rectangle's size.
        size_t h = rest.find_last_of(' ');
        // For "big slime 16 24", h is the space before 24 and w the one before 16, leaving "big
        // slime" as the name.
        size_t w = h == std::string::npos ? h : rest.find_last_of(' ', h - 1);
        if (w == std::string::npos) Fail("a grid line is \"grid NAME WIDTH HEIGHT\"");
        SpriteGrid grid;
        grid.Name = Trimmed(rest.substr(0, w));
        try {
            size_t used = 0;
            grid.Width = std::stoi(rest.substr(w + 1, h - w - 1), &used);
            grid.Height = std::stoi(rest.substr(h + 1), &used);
        } catch (const std::exception&) {
            Fail("grid \"" + grid.Name + "\": its width and height are not whole numbers");
        }
        if (grid.Name.empty()) Fail("a grid needs a name");
        if (grid.Width < 1 || grid.Height < 1 || grid.Width > 4096 || grid.Height > 4096)
            Fail("grid \"" + grid.Name + "\": a rectangle of 1 to 4096 pixels a side");
        if (grids.contains(grid.Name)) Fail("grid \"" + grid.Name + "\" is drawn twice");
        _grid = std::move(grid);
        _header = _line;
    }

    void Row(const std::string& row, const std::map<char, Color>& palette) {
        SpriteGrid& g = *_grid;
        for (char c : row)
            if (c != Clear && !palette.contains(c))
                Fail(std::string("'") + c + "' is not in the palette (grid \"" + g.Name + "\")");
        // The first row fixes the width for the grid. Rows may be narrower and fewer than the
        // declared rectangle, but not larger.
        if (!g.Rows.empty() && row.size() != g.Rows.front().size())
            Fail("grid \"" + g.Name + "\": this row is " + std::to_string(row.size()) + " wide, its first is " +
                 std::to_string(g.Rows.front().size()));
        if (int(row.size()) > g.Width || int(g.Rows.size()) + 1 > g.Height)
            Fail("grid \"" + g.Name + "\" is larger than its " + std::to_string(g.Width) + "x" +
                 std::to_string(g.Height) + " rectangle");
        g.Rows.push_back(row);
    }

    void Finish(std::map<std::string, SpriteGrid, std::less<>>& grids) {
        if (!_grid) return;
        if (_grid->Rows.empty()) {
            // The missing rows are noticed only at a later line, so the error is pointed back at
            // the grid's header.
            _line = _header;
            Fail("grid \"" + _grid->Name + "\" has no rows");
        }
        // The name is copied because the map key needs its own string while the moved grid keeps
        // its Name.
        std::string name = _grid->Name;
        grids.emplace(std::move(name), std::move(*_grid));
        _grid.reset();
    }

    std::string _source;
    int _line = 0, _header = 0;
    bool _inPalette = false;
    std::optional<SpriteGrid> _grid;
};

}  // namespace

SpriteGridFile SpriteGridFile::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

SpriteGridFile SpriteGridFile::Parse(std::string_view text, const std::string& sourceName) {
    SpriteGridFile file;
    file._source = sourceName;
    GridParser parser(sourceName);
    size_t start = 0;
    // With <=, a text that ends in a line break yields one last empty line, and an empty text
    // yields a single blank one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        parser.Line(std::string(text.substr(start, end - start)), file._palette, file._grids);
        start = end + 1;
    }
    parser.End(file._grids);
    return file;
}

// The reference points into this object's map, so it must not be used after the SpriteGridFile is
// gone.
const SpriteGrid& SpriteGridFile::Grid(std::string_view name) const {
    auto it = _grids.find(name);
    if (it == _grids.end()) throw std::runtime_error(_source + ": has no grid \"" + std::string(name) + "\"");
    return it->second;
}

// Throws std::out_of_range for a character the palette lacks, unlike Draw, which skips it.
Color SpriteGridFile::ColourOf(char c) const { return _palette.at(c); }

void SpriteGridFile::Draw(Image& image, const SpriteGrid& grid, Point at, const Rectangle& clip,
                          const GridLook& look) const {
    const int w = grid.RowsWidth(), h = int(grid.Rows.size());
    // Rows smaller than the rectangle are centred across it and stand on its bottom edge. A 16x24
    // grid with 20 rows of 10 drawn at (0, 0) starts at (3, 4).
    const int left = at.X + (grid.Width - w) / 2, top = at.Y + grid.Height - h;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // The flip mirrors the rows within their own width and leaves their position in the
            // rectangle unchanged.
            char c = grid.Rows[size_t(row)][size_t(look.FlipX ? w - 1 - col : col)];
            // Swapping comes before the transparency test, so a swap to '.' hides pixels and a
            // swap from '.' fills them. Each character is swapped once, without chaining.
            if (auto swap = look.Swap.find(c); swap != look.Swap.end()) c = swap->second;
            if (c == Clear) continue;
            auto colour = _palette.find(c);
            if (colour == _palette.end()) continue;  // a swap to a character the palette lacks draws nothing
            const int x = left + col, y = top + row;
            if (!clip.Contains(x, y)) continue;
            image.Set(x, y, look.Recolour ? look.Recolour(colour->second) : colour->second);
        }
}

}  // namespace qv::tools
