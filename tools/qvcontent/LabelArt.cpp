#include "qvcontent/LabelArt.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "qvcontent/GlyphShapes.h"
#include "qvcontent/Json.h"
#include "qvcontent/StringTableStep.h"
#include "screens/GameoverManager.h"
#include "ui/SkillTreeAtlas.h"
#include "ui/StaticTextType.h"

namespace qv::tools {

namespace {

constexpr int SmallestPixelSize = 6;

// A line of a label font's files that is a glyph the font draws itself for one of its strikes (LabelFontFiles).
constexpr std::string_view DrawnMark = "drawn: ";

// A label font: one scalable font file, or the files of one bitmap face's strikes, one a line (LabelArt.h).
class Face {
public:
    explicit Face(const std::string& files) : _name(files) {
        if (FT_Init_FreeType(&_library)) throw std::runtime_error("FreeType does not start");
        size_t from = 0;
        while (from <= files.size()) {
            const size_t to = std::min(files.find('\n', from), files.size());
            const std::string file = files.substr(from, to - from);
            from = to + 1;
            if (file.empty()) continue;
            if (file.starts_with(DrawnMark)) {
                AddDrawn(file.substr(DrawnMark.size()));
                continue;
            }
            FT_Face face = nullptr;
            if (FT_New_Face(_library, file.c_str(), 0, &face)) {
                Close();
                throw std::runtime_error(file + " cannot be opened as a font");
            }
            _faces.push_back(face);
        }
        if (_faces.empty()) {
            Close();
            throw std::runtime_error("a label font names no file");
        }
        _face = _faces.front();
    }
    ~Face() { Close(); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // Whether the font draws `text` at `pixels`: a strike of that size that holds it; else the outlines, where the
    // font has them, below every strike that holds it (a strike's pixels keep strokes whole where outlines painted
    // one bit a pixel may not); any size for a font of outlines alone.
    bool SetSize(int pixels, const std::u16string& text) {
        FT_Face outlines = nullptr;
        bool belowStrikes = true;
        for (FT_Face face : _faces) {
            // A face drawn for its sizes (a bitmap font, or outlines that carry the pixels drawn for a size, as the
            // 8-pixel Misaki does) paints at those sizes alone.
            if (face->num_fixed_sizes == 0) {
                outlines = outlines ? outlines : face;
                continue;
            }
            for (int i = 0; i < face->num_fixed_sizes; ++i) {
                const int size = int((face->available_sizes[i].y_ppem + 32) >> 6);
                if (FT_Select_Size(face, i)) continue;
                _face = face;
                _strike = size;
                if (!Holds(text)) continue;
                if (size == pixels) return true;
                if (size < pixels) belowStrikes = false;
            }
        }
        _strike = 0;
        if (!outlines || !belowStrikes) return false;
        if (FT_Set_Pixel_Sizes(outlines, 0, FT_UInt(pixels))) throw std::runtime_error(_name + " refuses its pixel size");
        _face = outlines;
        _outlineSize = pixels;
        return true;
    }
    bool PaintsOutlines() const { return _face->num_fixed_sizes == 0; }
    // Sets the face to its outlines at `pixels`, whatever strikes there are: those it paints with, or where it paints
    // from a strike, the font's outlines that judge the strike's glyphs; false when it has none.
    bool SetOutlineSize(int pixels) {
        if (!PaintsOutlines()) {
            const auto outlines =
                std::find_if(_faces.begin(), _faces.end(), [](FT_Face f) { return f->num_fixed_sizes == 0; });
            if (outlines == _faces.end()) return false;
            _face = *outlines;
            _strike = 0;
        }
        _outlineSize = 0;
        if (FT_Set_Pixel_Sizes(_face, 0, FT_UInt(pixels))) throw std::runtime_error(_name + " refuses its pixel size");
        return true;
    }
    // Whether the face at its size has a glyph for every character of `text` but its spaces.
    bool Holds(const std::u16string& text) const {
        for (char16_t c : text)
            if (c != u' ' && FT_Get_Char_Index(_face, FT_ULong(c)) == 0) return false;
        return true;
    }
    int Ascender() const { return int(_face->size->metrics.ascender >> 6); }
    int Descender() const { return int(_face->size->metrics.descender >> 6); }
    // c rendered at the face's size, or as drawn for the strike's size where the label font draws it itself.
    struct Glyph {
        int Width = 0, Rows = 0, Left = 0, Top = 0, Advance = 0;
        std::vector<uint8_t> Coverage;  // Width × Rows, rows top first

        uint8_t At(int row, int col) const { return Coverage[size_t(row) * size_t(Width) + size_t(col)]; }
    };
    Glyph Render(char16_t c, bool monochrome = true) {
        // One bit a pixel: the labels are scaled up by whole pixels with the rest of the canvas, where soft edges
        // would show as grey fringes.
        const FT_Int32 flags = FT_LOAD_RENDER | (monochrome ? FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME : 0);
        if (FT_Load_Char(_face, FT_ULong(c), flags)) throw std::runtime_error(_name + " cannot render a glyph");
        const FT_GlyphSlot g = _face->glyph;
        Glyph glyph{int(g->bitmap.width), int(g->bitmap.rows), g->bitmap_left, g->bitmap_top,
                    int((g->advance.x + 32) >> 6), {}};
        const int drawnSize = _strike > 0 ? _strike : _outlineSize;
        if (const auto drawn = _drawn.find({drawnSize, c}); drawnSize > 0 && drawn != _drawn.end()) {
            // Drawn in the character's cell: as wide as its advance, from the face's ascender to its descender at
            // that size.
            const std::vector<std::string>& rows = drawn->second;
            if (int(rows.size()) != Ascender() - Descender() || int(rows.front().size()) != glyph.Advance)
                throw std::runtime_error("the label font's " + Utf8Of(c) + " drawn for " + std::to_string(drawnSize) +
                                         " pixels is " + std::to_string(rows.front().size()) + "x" +
                                         std::to_string(rows.size()) + ", not its cell of " +
                                         std::to_string(glyph.Advance) + "x" +
                                         std::to_string(Ascender() - Descender()));
            // Its bitmap is its ink's box, as a strike's is: the blank rows of the cell take no room above or below.
            int top = int(rows.size()), bottom = -1, left = glyph.Advance, right = -1;
            for (int y = 0; y < int(rows.size()); ++y)
                for (int x = 0; x < glyph.Advance; ++x)
                    if (rows[size_t(y)][size_t(x)] == '#')
                        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
                        right = std::max(right, x);
            if (bottom < 0) return Glyph{0, 0, 0, 0, glyph.Advance, {}};
            glyph = Glyph{right - left + 1, bottom - top + 1, left, Ascender() - top, glyph.Advance, {}};
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    glyph.Coverage.push_back(rows[size_t(y)][size_t(x)] == '#' ? 255 : 0);
            return glyph;
        }
        const FT_Bitmap& b = g->bitmap;
        glyph.Coverage.resize(size_t(b.width) * size_t(b.rows));
        for (int row = 0; row < int(b.rows); ++row)
            for (int col = 0; col < int(b.width); ++col) {
                const uint8_t* line = b.buffer + ptrdiff_t(row) * b.pitch;
                glyph.Coverage[size_t(row) * b.width + size_t(col)] =
                    b.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0) : line[col];
            }
        return glyph;
    }
    // c's ink at the face's size, placed on its pen: one bit a pixel, or its outlines' coverage of a half or more.
    GlyphInk Ink(char16_t c, bool monochrome) {
        const Glyph g = Render(c, monochrome);
        GlyphInk ink = InkOf(g.Width, g.Rows, g.Top, g.Coverage);
        ink.Left = g.Left;
        return ink;
    }
    int Width(const std::u16string& text) {
        int width = 0;
        for (char16_t c : text) width += Render(c).Advance;
        return width;
    }
    // The columns from the text's first ink to its last.
    int InkSpan(const std::u16string& text) {
        const auto [left, right] = InkColumns(text);
        return right - left;
    }
    // The width a line takes in a picture: a strike's ink (its cells keep their blank columns beside the ink, which
    // may stand outside the picture), the whole line of outlines.
    int LineWidth(const std::u16string& text) { return PaintsOutlines() ? Width(text) : InkSpan(text); }
    // The column of the text's first ink, from where its pen starts (a letter's left bearing).
    int InkLeft(const std::u16string& text) { return InkColumns(text).first; }
    // The rows the text's ink takes, from the baseline: highest above it, lowest below it (a J's tail, a
    // comma's stroke).
    std::pair<int, int> InkRows(const std::u16string& text) {
        int above = 0, below = 0;
        for (char16_t c : text) {
            const Glyph g = Render(c);
            if (g.Rows == 0) continue;
            above = std::max(above, g.Top);
            below = std::max(below, g.Rows - g.Top);
        }
        return {above, below};
    }

private:
    // The text's first inked column and the one after its last, from where its pen starts: a bitmap face's glyph
    // box may hold blank columns at its sides.
    std::pair<int, int> InkColumns(const std::u16string& text) {
        int pen = 0, left = 0, right = 0;
        bool inked = false;
        for (char16_t c : text) {
            const Glyph g = Render(c);
            for (int col = 0; col < g.Width; ++col)
                for (int row = 0; row < g.Rows; ++row) {
                    if (!g.At(row, col)) continue;
                    const int x = pen + g.Left + col;
                    left = inked ? std::min(left, x) : x;
                    right = inked ? std::max(right, x + 1) : x + 1;
                    inked = true;
                    break;
                }
            pen += g.Advance;
        }
        return {left, right};
    }
    void Close() {
        for (FT_Face face : _faces) FT_Done_Face(face);
        _faces.clear();
        if (_library) FT_Done_FreeType(_library);
        _library = nullptr;
    }
    // "<size> <character> <rows, '/' between them>", as LabelFontFiles writes it.
    void AddDrawn(const std::string& line) {
        const size_t space = line.find(' '), second = line.find(' ', space + 1);
        const std::u16string c = BMFont::ToUtf16(line.substr(space + 1, second - space - 1));
        std::vector<std::string> rows;
        for (size_t from = second + 1; from <= line.size();) {
            const size_t to = std::min(line.find('/', from), line.size());
            rows.push_back(line.substr(from, to - from));
            from = to + 1;
        }
        _drawn[{std::stoi(line.substr(0, space)), c.front()}] = rows;
    }
    std::string _name;
    FT_Library _library = nullptr;
    std::vector<FT_Face> _faces;
    FT_Face _face = nullptr;
    int _strike = 0;  // the size of the strike the face paints at; 0 for outlines
    // The size the outlines paint a label at, where the font's own drawings for that size stand in for them; 0 where
    // the outlines are set to judge what was painted.
    int _outlineSize = 0;
    std::map<std::pair<int, char16_t>, std::vector<std::string>> _drawn;  // by size and character
};

// The label font of `files`, opened once a thread: a bitmap face's strikes are megabytes to parse, and every label
// asks for its font several times. Each use sets its size first.
Face& OpenFace(const std::string& files) {
    thread_local std::map<std::string, std::unique_ptr<Face>> opened;
    std::unique_ptr<Face>& face = opened[files];
    if (!face) face = std::make_unique<Face>(files);
    return *face;
}

// Whether `text`, at the face's size, fits `bounds`: its line within their width, its ink within their height.
bool Fits(Face& face, const Rectangle& bounds, const std::u16string& text) {
    // Capitals and most scripts' letters stand clear of the descent: a line a little taller still fits.
    if (!face.Holds(text)) return false;
    const auto [above, below] = face.InkRows(text);
    return face.LineWidth(text) <= bounds.Width && face.Ascender() - face.Descender() <= bounds.Height + 3 &&
           above + below <= bounds.Height;
}

// Paints the text's glyphs with the pen starting at x, on the row `baseline`, inside `bounds`.
void PaintLine(Image& image, Face& face, const Rectangle& bounds, const std::u16string& text, int x, int baseline) {
    for (char16_t c : text) {
        const auto g = face.Render(c);
        for (int row = 0; row < g.Rows; ++row)
            for (int col = 0; col < g.Width; ++col) {
                const uint8_t a = g.At(row, col);
                const int px = x + g.Left + col, py = baseline - g.Top + row;
                if (a && bounds.Contains(Point(px, py))) image.Set(px, py, Color(255, 255, 255, a));
            }
        x += g.Advance;
    }
}

// One menu's labels of one language: the size they share and how far their baseline stands above each one's
// sheet row.
struct MenuLine {
    int Size = 0, Rise = 0;
};

// The largest size at which every label fits its picture with one rise above their rows for all, that rise
// placing the line as the lowest picture would centre it; none when no size of 6 pixels or more does.
std::optional<MenuLine> FitMenu(const std::vector<AtlasText*>& labels, const std::vector<int>& rows) {
    Face& face = OpenFace(labels.front()->FontFile);
    int tallest = 0;
    size_t lowest = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        const int height = labels[i]->PaintedBounds().Height;
        tallest = std::max(tallest, height);
        if (height < labels[lowest]->PaintedBounds().Height) lowest = i;
    }
    std::u16string menuText;
    for (const AtlasText* label : labels) menuText += BMFont::ToUtf16(label->Text);
    for (int size = tallest; size >= SmallestPixelSize; --size) {
        if (!face.SetSize(size, menuText)) continue;
        // The rises that keep every label's ink inside its picture.
        int least = std::numeric_limits<int>::min(), most = std::numeric_limits<int>::max();
        bool fits = true;
        for (size_t i = 0; i < labels.size() && fits; ++i) {
            const Rectangle r = labels[i]->PaintedBounds();
            const std::u16string units = BMFont::ToUtf16(labels[i]->Text);
            fits = Fits(face, r, units);
            const auto [above, below] = face.InkRows(units);
            least = std::max(least, rows[i] - r.Bottom() + below);
            most = std::min(most, rows[i] - r.Y - above);
        }
        if (!fits || least > most) continue;
        const Rectangle r = labels[lowest]->PaintedBounds();
        const auto [above, below] = face.InkRows(BMFont::ToUtf16(labels[lowest]->Text));
        const int band = face.Ascender() - face.Descender();
        const int centred = std::clamp(r.Y + (r.Height - band) / 2 + face.Ascender(), r.Y + above,
                                       std::max(r.Y + above, r.Bottom() - below));
        return MenuLine{size, std::clamp(rows[lowest] - centred, least, most)};
    }
    return std::nullopt;
}

std::string FontFile(const nlohmann::json& fonts, const char* name) {
    if (!fonts.contains(name) || !fonts[name].contains("File")) return {};
    return fonts[name]["File"].get<std::string>();
}


}  // namespace

std::string LabelFontFiles(const nlohmann::json& fonts, const char* name) {
    if (!fonts.contains(name) || !fonts[name].contains("Labels")) return FontFile(fonts, name);
    const nlohmann::json& labels = fonts[name]["Labels"];
    if (!labels.is_array() || labels.empty())
        throw std::runtime_error("fonts.json: font " + std::string(name) + ": Labels is not a list of font files");
    std::string files;
    for (const nlohmann::json& file : labels) {
        if (!file.is_string() || file.get<std::string>().empty() || file.get<std::string>().find('\n') != std::string::npos)
            throw std::runtime_error("fonts.json: font " + std::string(name) + ": Labels holds " + file.dump() +
                                     ", not a font file");
        files += (files.empty() ? "" : "\n") + file.get<std::string>();
    }
    // Glyphs drawn for a size where the font's own drawing there loses a mark (プ's ring on its stroke in the 16-pixel
    // strike) or paints one as another (Ź's acute a dot, Ż's, in outlines painted 11 pixels high): by size, each
    // character's cell as rows of '.' and '#'.
    if (!fonts[name].contains("LabelsDrawn")) return files;
    const nlohmann::json& drawn = fonts[name]["LabelsDrawn"];
    const std::string where = "fonts.json: font " + std::string(name) + ": LabelsDrawn";
    if (!drawn.is_object()) throw std::runtime_error(where + " is not an object of strike sizes");
    for (const auto& [size, glyphs] : drawn.items()) {
        if (size.empty() || size.size() > 2 || size.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(size) < SmallestPixelSize)
            throw std::runtime_error(where + ": \"" + size + "\" is not a pixel size of " +
                                     std::to_string(SmallestPixelSize) + " to 99");
        if (!glyphs.is_object()) throw std::runtime_error(where + "." + size + " is not an object of characters");
        for (const auto& [character, rows] : glyphs.items()) {
            if (BMFont::ToUtf16(character).size() != 1 || character == " ")
                throw std::runtime_error(where + "." + size + ": \"" + character + "\" is not one character");
            bool ok = rows.is_array() && !rows.empty();
            for (size_t r = 0; ok && r < rows.size(); ++r)
                ok = rows[r].is_string() && !rows[r].get<std::string>().empty() &&
                     rows[r].get<std::string>().size() == rows[0].get<std::string>().size() &&
                     rows[r].get<std::string>().find_first_not_of(".#") == std::string::npos;
            if (!ok)
                throw std::runtime_error(where + "." + size + "." + character +
                                         " is not rows of one length of '.' and '#'");
            std::string line = std::string(DrawnMark) + size + " " + character + " ";
            for (size_t r = 0; r < rows.size(); ++r) line += (r ? "/" : "") + rows[r].get<std::string>();
            files += "\n" + line;
        }
    }
    return files;
}

int LabelRoom(StaticTextType label) {
    // The skill tree's title runs level with the vine above the tree.
    return label == StaticTextType::Skilltree ? SkillTreeAtlas::TitleRoom : 0;
}

bool IsMenuLabel(StaticTextType label) {
    switch (label) {
        case StaticTextType::Newgame:
        case StaticTextType::Continue:
        case StaticTextType::Settings:
        case StaticTextType::Credits:
        case StaticTextType::Exit:
        case StaticTextType::Resume:
        case StaticTextType::Restart:
        case StaticTextType::ReturnToHub:
        case StaticTextType::SaveAndExit: return true;
        default: return false;
    }
}

int LabelLine(size_t language, StaticTextType label) {
    // Save and Exit lies in a row of its own, below the languages'; Traditional Chinese's row follows the others.
    const size_t row = label == StaticTextType::SaveAndExit ? 24 : language == size_t(Language::CHT) ? 23 : language;
    return 1035 + 32 * int(row);
}

int FittingPixelSize(const Rectangle& bounds, const std::string& text, const std::string& fontFile) {
    Face& face = OpenFace(fontFile);
    const std::u16string units = BMFont::ToUtf16(text);
    // A strike a little taller than the picture fits where its ink does (Fits); outlines are taken at its height.
    for (int size = bounds.Height + 3; size >= SmallestPixelSize; --size)
        if (face.SetSize(size, units) && (size <= bounds.Height || !face.PaintsOutlines()) && Fits(face, bounds, units))
            return size;
    return 0;
}

void PaintFontText(Image& image, const Rectangle& bounds, const std::string& text, const std::string& fontFile) {
    const int size = FittingPixelSize(bounds, text, fontFile);
    if (size == 0)
        throw std::runtime_error(fontFile + ": \"" + text + "\" does not fit " + std::to_string(bounds.Width) + "x" +
                                 std::to_string(bounds.Height) + " pixels");
    Face& face = OpenFace(fontFile);
    const std::u16string units = BMFont::ToUtf16(text);
    face.SetSize(size, units);
    const int band = face.Ascender() - face.Descender();
    const int x = bounds.X + (bounds.Width - face.LineWidth(units)) / 2 - (face.PaintsOutlines() ? 0 : face.InkLeft(units));
    // Centred on the line's band, then moved up or down as far as keeps every stroke inside the picture: a
    // letter whose tail were cut off would read as another.
    const auto [above, below] = face.InkRows(units);
    const int centred = bounds.Y + (bounds.Height - band) / 2 + face.Ascender();
    const int baseline = std::clamp(centred, bounds.Y + above, std::max(bounds.Y + above, bounds.Bottom() - below));
    PaintLine(image, face, bounds, units, x, baseline);
}

void PaintMenuLabel(Image& image, const Rectangle& bounds, const std::string& text, const std::string& fontFile,
                    int pixelSize, int baseline) {
    Face& face = OpenFace(fontFile);
    const std::u16string units = BMFont::ToUtf16(text);
    face.SetSize(pixelSize, units);
    PaintLine(image, face, bounds, units, bounds.X - face.InkLeft(units), baseline);
}

namespace {

// The kana a voicing mark tells from another (ガ from カ, パ from バ and ハ), and the kana without it.
char16_t UnvoicedKana(char16_t c) {
    for (const char16_t script : {u'\u3040', u'\u30A0'}) {  // hiragana, then katakana 0x60 on
        const int k = c - script;
        if ((k >= 0x0C && k <= 0x22 && k % 2 == 0) || (k >= 0x25 && k <= 0x29 && k % 2 == 1))
            return char16_t(c - 1);  // が to ぢ; づ で ど
        if (k >= 0x30 && k <= 0x3D && (k - 0x2F) % 3 != 0) return char16_t(c - (k - 0x2F) % 3);  // ば ぱ ... ぼ ぽ
        if (k == 0x54) return char16_t(script + 0x06);  // ゔ ヴ
    }
    if (c >= u'\u30F7' && c <= u'\u30FA') return char16_t(c - 8);  // ヷ ヸ ヹ ヺ
    return 0;
}

bool IsHangulSyllable(char16_t c) { return c >= u'\uAC00' && c <= u'\uD7A3'; }

// The ink of `voiced` (drawn large, on its pen) that `plain`, laid on the same pen, lacks.
GlyphInk InkBeyond(const GlyphInk& voiced, const GlyphInk& plain) {
    GlyphInk marks = voiced;
    for (int y = 0; y < voiced.Height; ++y)
        for (int x = 0; x < voiced.Width; ++x)
            marks.Ink[size_t(y) * size_t(voiced.Width) + size_t(x)] =
                voiced.At(x, y) && !plain.At(x + voiced.Left - plain.Left, y - voiced.Baseline + plain.Baseline);
    return marks;
}

// Outlines are drawn this large to judge what one bit a pixel made of them, or what a strike drew.
constexpr int Large = 64;

// The marks of `c` drawn large by the face at its outline size (Large): a kana's voicing mark, the ink its unvoiced
// kana lacks; a Latin or Cyrillic letter's accent, the ink of the letter it is written on lacks; a Hangul syllable's
// short strokes; none for any other character.
GlyphInk MarksOf(Face& face, char16_t c, const GlyphInk& large) {
    if (UnvoicedKana(c) && face.Holds(std::u16string(1, UnvoicedKana(c))))
        return InkBeyond(large, face.Ink(UnvoicedKana(c), false));
    if (const char16_t base = char16_t(AccentedLetter(c)); base && face.Holds(std::u16string(1, base))) {
        const GlyphInk letter = face.Ink(base, false);
        GlyphInk accents = InkBeyond(large, letter);
        // The accents above the letter: a cedilla or an ogonek hangs from its letter, as it is written (Ç, Ę).
        for (int y = std::max(large.Baseline - letter.Baseline, 0); y < accents.Height; ++y)
            for (int x = 0; x < accents.Width; ++x) accents.Ink[size_t(y) * size_t(accents.Width) + size_t(x)] = false;
        return accents;
    }
    if (IsHangulSyllable(c)) return ShortStrokes(large);
    return {};
}

}  // namespace

std::string StrikeMarkFault(char16_t c, const GlyphInk& painted, const std::string& fontFile) {
    Face& face = OpenFace(fontFile);
    if (!face.SetOutlineSize(Large) || !face.Holds(std::u16string(1, c))) return {};
    const GlyphInk large = face.Ink(c, false), marks = MarksOf(face, c, large);
    return HasInk(marks) ? FusedMarkFault(painted, large, marks, 0) : std::string();
}

std::string PaintedMarkFault(char16_t c, const GlyphInk& painted, const std::string& fontFile, int pixelSize) {
    Face& face = OpenFace(fontFile);
    if (!face.SetOutlineSize(Large) || !face.Holds(std::u16string(1, c))) return {};
    const GlyphInk large = face.Ink(c, false), marks = MarksOf(face, c, large);
    if (!HasInk(marks)) return {};
    // Painted from these outlines, on their pen; drawn for its size, told apart by rows.
    const double scale = pixelSize > 0 ? double(Large) / pixelSize : -1;
    std::string fault = FusedMarkFault(painted, large, marks, scale);
    return fault.empty() ? AccentSlantFault(c, painted, large, marks, scale) : fault;
}

StrokeJudgement JudgeStrokes(const std::string& text, const std::string& fontFile, int pixelSize) {
    Face& face = OpenFace(fontFile);
    const std::u16string units = BMFont::ToUtf16(text);
    StrokeJudgement judged;
    if (pixelSize >= Large || !face.SetSize(pixelSize, units)) return judged;
    // A strike's glyph is laid over the font's outlines of its character box on box; outlines painted small, on
    // their pen over the same outlines drawn large.
    const bool outlines = face.PaintsOutlines();
    const double scale = outlines ? double(Large) / pixelSize : 0;
    for (char16_t c : units) {
        if (c == u' ') continue;
        ++judged.Glyphs;
        face.SetSize(pixelSize, units);
        const GlyphInk painted = face.Ink(c, true);
        if (!face.SetOutlineSize(Large) || !face.Holds(std::u16string(1, c))) continue;
        const GlyphInk large = face.Ink(c, false);
        ++judged.Judged;
        std::string fault;
        // Where a strike joins strokes by design (a dense character at 12 pixels), its pieces are its drawing's:
        // only the outlines painted one bit a pixel answer for each stroke, and every painting for the marks.
        if (outlines) fault = PiecesFault(painted, large, scale);
        judged.Outlined += outlines;
        const GlyphInk marks = MarksOf(face, c, large);
        judged.Marked += HasInk(marks) && MarksApart(marks) > 0;
        if (fault.empty() && HasInk(marks)) fault = FusedMarkFault(painted, large, marks, scale);
        if (fault.empty() && HasInk(marks)) fault = AccentSlantFault(c, painted, large, marks, scale);
        if (!fault.empty() && judged.Fault.empty())
            judged.Fault = Utf8Of(c) + " painted " + std::to_string(pixelSize) + " pixels high: " + fault;
    }
    return judged;
}

std::string BrokenStroke(const std::string& text, const std::string& fontFile, int pixelSize) {
    return JudgeStrokes(text, fontFile, pixelSize).Fault;
}

void LocalizeLabels(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot) {
    if (!std::filesystem::exists(contentRoot / "strings") || !std::filesystem::exists(contentRoot / "fonts" / "fonts.json"))
        return;
    const nlohmann::json fonts = LoadJson(contentRoot / "fonts" / "fonts.json");
    const std::string latin = LabelFontFiles(fonts, "highdef"), cjk = LabelFontFiles(fonts, "highdef_cjk");
    if (latin.empty()) return;
    const StringSources strings = ReadStringSources(contentRoot / "strings");
    const LanguageTables& languages = strings.Tables;
    static const InterfaceAtlas atlas;
    const auto& places = atlas.StaticText();
    // The text of each picture's place: its language, its key in the STATIC table and the room its screen leaves.
    struct Label {
        Rectangle Place;
        size_t Language, Key;
        int Room = 0;
        int Kind = -1;  // its StaticTextType, for a menu label
    };
    std::vector<Label> labels;
    for (size_t l = 0; l < places.size(); ++l) {
        for (size_t k = 0; k < places[l].size(); ++k)
            labels.push_back({places[l][k], l, size_t(StaticString::Label_NEWGAME) + k, LabelRoom(StaticTextType(k)),
                              int(k)});
        for (size_t t = 0; t < 8; ++t)
            labels.push_back({LevelTitlePlace(l, t), l, size_t(StaticString::Level_WORLD1) + t});
        if (l < GameoverManager::ContinueSizes.size())
            labels.push_back({GameoverManager::Continue(int(l)), l, size_t(StaticString::Banner_CONTINUE)});
    }
    // Each language's menu labels, by StaticTextType, once they hold the language's words.
    std::vector<std::vector<AtlasText*>> menus(places.size(), std::vector<AtlasText*>(size_t(StaticTextType::Count)));
    // Every label given words, and where its words come from.
    std::vector<std::pair<AtlasText*, const Label*>> painted;
    auto where = [&](const Label& label) {
        const TextOrigin& origin = strings.Origins[label.Language][size_t(StringType::STATIC)][label.Key];
        return (origin.Line > 0 ? origin.File + ", line " + std::to_string(origin.Line) : origin.File) + ": " +
               std::string(LanguageCodes[label.Language]) + " STATIC." +
               std::string(StringKeyName(StringType::STATIC, label.Key));
    };
    for (AtlasSheet& sheet : sheets)
        for (AtlasText& t : sheet.Texts)
            for (const Label& label : labels) {
                if (!(label.Place == t.Bounds)) continue;
                const auto& table = languages[label.Language][size_t(StringType::STATIC)];
                if (!table || label.Key >= table->size() || !(*table)[label.Key]) continue;
                t.Text = *(*table)[label.Key];
                t.FontFile = UsesCjkFont(Language(label.Language)) && !cjk.empty() ? cjk : latin;
                t.Room = label.Room;
                if (label.Kind >= 0 && IsMenuLabel(StaticTextType(label.Kind)))
                    menus[label.Language][size_t(label.Kind)] = &t;
                painted.emplace_back(&t, &label);
                if (FittingPixelSize(t.PaintedBounds(), t.Text, t.FontFile) > 0) break;
                throw std::runtime_error(where(label) + " \"" + t.Text + "\" is too long for its " +
                                         std::to_string(t.PaintedBounds().Width) +
                                         "-pixel picture even at 6 pixels high: shorten it");
            }
    for (size_t l = 0; l < menus.size(); ++l) {
        std::vector<AtlasText*> menu;
        std::vector<int> rows;
        for (size_t k = 0; k < menus[l].size(); ++k)
            if (menus[l][k]) {
                menu.push_back(menus[l][k]);
                rows.push_back(LabelLine(l, StaticTextType(k)));
            }
        if (menu.empty()) continue;
        const std::optional<MenuLine> line = FitMenu(menu, rows);
        if (!line)
            throw std::runtime_error(std::string(LanguageCodes[l]) +
                                     ": the menu labels fit their pictures at no one size of 6 pixels or more");
        for (size_t i = 0; i < menu.size(); ++i) {
            menu[i]->PixelSize = line->Size;
            menu[i]->Baseline = rows[i] - line->Rise;
        }
    }
    // Every glyph of the pictures painted is judged; the build says how many, in each language.
    std::vector<StrokeJudgement> judged(places.size());
    for (const auto& [t, label] : painted) {
        const int size = t->PixelSize > 0 ? t->PixelSize : FittingPixelSize(t->PaintedBounds(), t->Text, t->FontFile);
        const StrokeJudgement glyphs = JudgeStrokes(t->Text, t->FontFile, size);
        if (!glyphs.Fault.empty())
            throw std::runtime_error(where(*label) + " \"" + t->Text + "\": " + glyphs.Fault +
                                     "; paint it from a font drawn for that size");
        judged[label->Language].Glyphs += glyphs.Glyphs;
        judged[label->Language].Judged += glyphs.Judged;
        judged[label->Language].Marked += glyphs.Marked;
        judged[label->Language].Outlined += glyphs.Outlined;
    }
    std::string said;
    for (size_t l = 0; l < judged.size(); ++l) {
        if (judged[l].Judged < judged[l].Glyphs)
            throw std::runtime_error(std::string(LanguageCodes[l]) + ": " + std::to_string(judged[l].Glyphs - judged[l].Judged) +
                                     " painted label glyphs have no outlines in " +
                                     (UsesCjkFont(Language(l)) ? cjk : latin) + " to judge their strokes by");
        said += std::string(said.empty() ? "" : "; ") + std::string(LanguageCodes[l]) + " judged " +
                std::to_string(judged[l].Judged) + " of " + std::to_string(judged[l].Glyphs) + " (" +
                std::to_string(judged[l].Marked) + " with marks, " + std::to_string(judged[l].Outlined) +
                " from outlines)";
    }
    if (!said.empty()) std::printf("labels: painted glyphs judged for their marks and strokes: %s\n", said.c_str());
}

}  // namespace qv::tools
