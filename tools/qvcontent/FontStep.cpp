// Content/Fonts/<name>.fnt and its pages <name>_NN.png: bitmap fonts rendered with FreeType from the system
// fonts named in content/fonts/fonts.json. A font holds its "Ranges" and every character the string tables
// draw with it; a supplement ("SupplementOf") holds only the characters of the Chinese, Japanese and Korean
// tables that its main font lacks. The build stops at a character that a table uses and a font drawing that
// language lacks: the player would see "?" in its place. A glyph without ink counts as lacking (a font may hold
// blank glyphs for characters it does not draw). A font may draw characters of its own ("Drawn": rows of "." and
// "#", one a row of the font's line band), which replace the font file's; a monochrome font's full stop, comma,
// colon and semicolon must keep the shapes that read as themselves when the game enlarges its pixels, and its zero
// must not read as the capital O of any script it holds, nor its Cyrillic З as the figure 3. Every font's accented
// letters that the tables use keep their accents off the letter, and their acutes and graves slanting.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "gfx/BMFont.h"
#include "platform/FileSystem.h"
#include "platform/TextureFile.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/GlyphShapes.h"
#include "qvcontent/Image.h"
#include "qvcontent/Json.h"
#include "qvcontent/LabelArt.h"
#include "qvcontent/SourceLines.h"
#include "qvcontent/StringTableStep.h"

namespace qv::tools {

namespace {

// A glyph drawn in fonts.json: rows top first, "#" ink, "." none.
struct DrawnGlyph {
    std::vector<std::string> Rows;
    int Line = 0;
};

struct FontSpec {
    std::string Name;
    std::string File;
    bool Monochrome = false;
    int PixelSize = 0, LineHeight = 0, PageSize = 0;
    std::set<char32_t> Characters;
    std::string SupplementOf;
    std::map<char32_t, DrawnGlyph> Drawn;
    std::string Source;  // fonts.json, and the line of this font's entry
    int Line = 0;
};

struct RenderedGlyph {
    char32_t Code = 0;
    int Width = 0, Height = 0, XOffset = 0, YOffset = 0, XAdvance = 0;
    std::vector<uint8_t> Coverage;  // Width × Height, 0..255
};

class FreeTypeFace {
public:
    FreeTypeFace(const FontSpec& spec) : _name(spec.File) {
        if (FT_Init_FreeType(&_library)) throw std::runtime_error("FreeType does not start");
        if (FT_New_Face(_library, spec.File.c_str(), 0, &_face)) Fail("cannot be opened as a font");
        if (FT_IS_SCALABLE(_face)) {
            if (FT_Set_Pixel_Sizes(_face, 0, FT_UInt(spec.PixelSize))) Fail("refuses its pixel size");
        } else if (FT_Select_Size(_face, 0)) {
            Fail("has no bitmap strike");
        }
    }
    ~FreeTypeFace() {
        if (_face) FT_Done_Face(_face);
        FT_Done_FreeType(_library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool Has(char32_t c) const { return FT_Get_Char_Index(_face, FT_ULong(c)) != 0; }
    bool Scalable() const { return FT_IS_SCALABLE(_face); }
    int Ascender() const { return int(_face->size->metrics.ascender >> 6); }
    int Descender() const { return int(_face->size->metrics.descender >> 6); }

    RenderedGlyph Render(char32_t c, bool monochrome, int baseline) {
        FT_Int32 flags = FT_LOAD_RENDER | (monochrome ? FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME : FT_LOAD_TARGET_NORMAL);
        if (FT_Load_Char(_face, FT_ULong(c), flags)) Fail("cannot render U+" + std::to_string(uint32_t(c)));
        const FT_GlyphSlot slot = _face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        RenderedGlyph g;
        g.Code = c;
        g.Width = int(bitmap.width);
        g.Height = int(bitmap.rows);
        g.XOffset = slot->bitmap_left;
        g.YOffset = baseline - slot->bitmap_top;
        g.XAdvance = int((slot->advance.x + 32) >> 6);
        g.Coverage.resize(size_t(g.Width) * size_t(g.Height));
        for (int y = 0; y < g.Height; ++y)
            for (int x = 0; x < g.Width; ++x) {
                const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
                uint8_t v = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                                                                    : row[x];
                g.Coverage[size_t(y) * size_t(g.Width) + size_t(x)] = v;
            }
        return g;
    }

    std::optional<int> Kerning(char32_t left, char32_t right) const {
        if (!FT_HAS_KERNING(_face)) return std::nullopt;
        FT_Vector delta{};
        FT_Get_Kerning(_face, FT_Get_Char_Index(_face, FT_ULong(left)), FT_Get_Char_Index(_face, FT_ULong(right)),
                       FT_KERNING_DEFAULT, &delta);
        int amount = int(delta.x >> 6);
        return amount != 0 ? std::optional<int>(amount) : std::nullopt;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(_name + " " + what); }
    std::string _name;
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

std::string CharacterName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    return std::string(code) + " \"" + Utf8Of(c) + "\"";
}

// The one character a "Drawn" key names, in the basic plane as the fonts are.
std::optional<char32_t> DrawnCharacter(const std::string& key) {
    const std::u16string units = BMFont::ToUtf16(key);
    if (units.size() != 1 || units[0] == u'\uFFFD' || (units[0] >= 0xD800 && units[0] <= 0xDFFF)) return std::nullopt;
    return char32_t(units[0]);
}

std::vector<FontSpec> LoadSpecs(const std::filesystem::path& file) {
    nlohmann::json json = LoadJson(file);
    const std::vector<uint8_t> bytes = ReadAllBytes(file);
    const SourceLines lines(std::string(bytes.begin(), bytes.end()));
    std::vector<FontSpec> specs;
    for (const auto& item : json.items()) {
        const std::string name = item.key();
        const nlohmann::json& f = item.value();
        std::string at = "/" + name;
        auto refuse = [&](const std::string& what) {
            return std::runtime_error(file.string() + ":" + std::to_string(lines.LineOf(at)) + ": font " + name + ": " +
                                      what);
        };
        FontSpec spec;
        spec.Name = name;
        spec.Source = file.string();
        spec.Line = lines.LineOf(at);
        try {
            spec.File = f.at("File").get<std::string>();
            spec.Monochrome = f.at("Monochrome").get<bool>();
            spec.PixelSize = f.at("PixelSize").get<int>();
            spec.LineHeight = f.at("LineHeight").get<int>();
            spec.PageSize = f.at("PageSize").get<int>();
            spec.SupplementOf = f.value("SupplementOf", "");
            for (const auto& range : f.at("Ranges"))
                for (char32_t c = range.at(0).get<char32_t>(); c <= range.at(1).get<char32_t>(); ++c)
                    spec.Characters.insert(c);
        } catch (const nlohmann::json::exception& e) {
            throw refuse(e.what());
        }
        if (!f.contains("Drawn")) {
            specs.push_back(std::move(spec));
            continue;
        }
        at = "/" + name + "/Drawn";
        if (!f["Drawn"].is_object()) throw refuse("Drawn is not an object of characters");
        for (const auto& [key, rows] : f["Drawn"].items()) {
            at = "/" + name + "/Drawn/" + key;
            const std::optional<char32_t> c = DrawnCharacter(key);
            if (!c) throw refuse("Drawn \"" + key + "\" is not one character");
            if (!rows.is_array() || rows.empty()) throw refuse("Drawn \"" + key + "\" is not a list of rows");
            DrawnGlyph glyph;
            glyph.Line = lines.LineOf(at);
            for (const auto& row : rows) {
                if (!row.is_string()) throw refuse("Drawn \"" + key + "\" has a row that is not text");
                const std::string text = row.get<std::string>();
                if (text.empty() || text.find_first_not_of(".#") != std::string::npos)
                    throw refuse("Drawn \"" + key + "\" has the row \"" + text + "\": rows hold \".\" and \"#\" only");
                if (!glyph.Rows.empty() && text.size() != glyph.Rows[0].size())
                    throw refuse("Drawn \"" + key + "\" has rows of different widths");
                if (int(text.size()) + 2 > spec.PageSize) throw refuse("Drawn \"" + key + "\" exceeds a page");
                glyph.Rows.push_back(text);
            }
            spec.Drawn[*c] = std::move(glyph);
        }
        specs.push_back(std::move(spec));
    }
    return specs;
}

// Characters that are blank by design: spaces of every width and the invisible joiners.
bool IsBlankByDesign(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) || c == 0x202F || c == 0x205F ||
           c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

// A font's glyphs as the build takes them: its own drawings first, then the font file's.
class FontGlyphs {
public:
    explicit FontGlyphs(const FontSpec& spec) : _spec(spec), _face(spec) {
        // Lines are LineHeight apart; the face's ascent-to-descent band sits centred in that height.
        const int band = _face.Ascender() - _face.Descender();
        _baseline = _face.Ascender() + (spec.LineHeight - band) / 2;
        for (const auto& [c, glyph] : spec.Drawn)
            if (int(glyph.Rows.size()) != band)
                throw std::runtime_error(Where(spec.Source, glyph.Line) + ": font " + spec.Name + ": Drawn " +
                                         CharacterName(c) + " has " + std::to_string(glyph.Rows.size()) +
                                         " rows; the line band of " + spec.File + " is " + std::to_string(band));
    }

    int Baseline() const { return _baseline; }
    FreeTypeFace& Face() { return _face; }

    // Drawn with ink, or blank by design: a glyph without ink shows the player nothing where a letter should be.
    bool Draws(char32_t c) {
        if (!HasGlyph(c)) return false;
        if (IsBlankByDesign(c)) return true;
        auto known = _draws.find(c);
        if (known != _draws.end()) return known->second;
        const RenderedGlyph g = Glyph(c);
        return _draws[c] = std::any_of(g.Coverage.begin(), g.Coverage.end(), [](uint8_t a) { return a != 0; });
    }
    bool HasGlyph(char32_t c) const { return _spec.Drawn.contains(c) || _face.Has(c); }

    RenderedGlyph Glyph(char32_t c) {
        auto drawn = _spec.Drawn.find(c);
        if (drawn == _spec.Drawn.end()) return _face.Render(c, _spec.Monochrome, _baseline);
        const std::vector<std::string>& rows = drawn->second.Rows;
        RenderedGlyph g;
        g.Code = c;
        g.Width = int(rows[0].size());
        g.Height = int(rows.size());
        g.YOffset = _baseline - _face.Ascender();
        g.XAdvance = _face.Has(c) ? _face.Render(c, _spec.Monochrome, _baseline).XAdvance : g.Width;
        for (const std::string& row : rows)
            for (char dot : row) g.Coverage.push_back(dot == '#' ? 255 : 0);
        return g;
    }

    // Where a glyph comes from, for a refusal: its drawing's line, or the font's entry and its file.
    std::string Origin(char32_t c) const {
        auto drawn = _spec.Drawn.find(c);
        if (drawn != _spec.Drawn.end()) return Where(_spec.Source, drawn->second.Line) + ": font " + _spec.Name + " draws ";
        return Where(_spec.Source, _spec.Line) + ": font " + _spec.Name + " (" + _spec.File + ") draws ";
    }

private:
    const FontSpec& _spec;
    FreeTypeFace _face;
    int _baseline = 0;
    std::map<char32_t, bool> _draws;
};

void AddCharacters(std::set<char32_t>& into, const std::string& utf8) {
    std::u16string units = BMFont::ToUtf16(utf8);
    for (char16_t u : units)
        if (u >= 0x20 && (u < 0xD800 || u > 0xDFFF)) into.insert(u);  // the fonts hold the basic plane only
}

// Characters the tables of the languages that draw with (or without) the supplement use.
std::set<char32_t> TableCharacters(const LanguageTables& languages, bool cjk) {
    std::set<char32_t> used;
    for (size_t l = 0; l < languages.size(); ++l) {
        if (UsesCjkFont(Language(l)) != cjk) continue;
        for (const auto& table : languages[l])
            if (table)
                for (const auto& text : *table)
                    if (text) AddCharacters(used, *text);
    }
    return used;
}

// Glyphs go on shelves left to right, a new shelf below when a row is full, a new page when a page is full;
// one pixel of space around each glyph keeps neighbours out of point sampling.
struct PagedFont {
    BMFontFile File;
    std::vector<Image> Pages;
};

PagedFont Pack(const FontSpec& spec, std::vector<RenderedGlyph>& glyphs) {
    PagedFont out;
    int x = 1, y = 1, shelf = 0;
    auto newPage = [&] {
        out.Pages.emplace_back(spec.PageSize, spec.PageSize);
        x = 1, y = 1, shelf = 0;
    };
    newPage();
    for (const RenderedGlyph& g : glyphs) {
        if (g.Width + 2 > spec.PageSize || g.Height + 2 > spec.PageSize)
            throw std::runtime_error(spec.Name + ": glyph U+" + std::to_string(uint32_t(g.Code)) + " exceeds a page");
        if (x + g.Width + 1 > spec.PageSize) x = 1, y += shelf + 1, shelf = 0;
        if (y + g.Height + 1 > spec.PageSize) newPage();
        Image& page = out.Pages.back();
        for (int gy = 0; gy < g.Height; ++gy)
            for (int gx = 0; gx < g.Width; ++gx) {
                uint8_t a = g.Coverage[size_t(gy) * size_t(g.Width) + size_t(gx)];
                if (a) page.Set(x + gx, y + gy, Color(255, 255, 255, a));
            }
        CharInfo info;
        info.Id = uint32_t(g.Code);
        info.Glyph = Rectangle(x, y, g.Width, g.Height);
        info.XOffset = g.XOffset;
        info.YOffset = g.YOffset;
        info.XAdvance = g.XAdvance;
        info.Page = uint32_t(out.Pages.size() - 1);
        info.Chnl = 15;
        out.File.Chars.push_back(info);
        x += g.Width + 1;
        shelf = std::max(shelf, g.Height);
    }
    return out;
}

void BuildFont(const ContentStepContext& ctx, const FontSpec& spec, const std::set<char32_t>& characters) {
    FontGlyphs font(spec);
    FreeTypeFace& face = font.Face();
    const int baseline = font.Baseline();
    std::vector<RenderedGlyph> glyphs;
    for (char32_t c : characters)
        if (font.Draws(c) || c == U' ') glyphs.push_back(font.Glyph(c));
    PagedFont paged = Pack(spec, glyphs);
    BMFontFile& f = paged.File;
    f.FontName = spec.Name;
    f.FontSize = int16_t(spec.PixelSize);
    f.FontType = spec.Monochrome ? 2 : 3;  // unicode, smoothed when anti-aliased
    f.Aa = spec.Monochrome ? 1 : 4;
    f.LineHeight = uint16_t(spec.LineHeight);
    f.Base = uint16_t(baseline);
    f.ScaleW = f.ScaleH = uint16_t(spec.PageSize);
    for (size_t p = 0; p < paged.Pages.size(); ++p) {
        std::string page = BMFont::PageTextureName(spec.Name, uint32_t(p));
        f.PageNames.push_back(page + TextureFileExtension);
        WriteTexture(ctx.Output / "Fonts" / (page + TextureFileExtension), paged.Pages[p]);
    }
    for (char32_t left : characters)
        for (char32_t right : characters)
            if (left < 0x80 && right < 0x80)
                if (auto amount = face.Kerning(left, right))
                    f.KerningPairs.push_back({uint32_t(left), uint32_t(right), int16_t(*amount)});
    WriteOutput(ctx, std::filesystem::path("Fonts") / (spec.Name + ".fnt"), WriteBMFont(f));
}


// Why a font counts as lacking a character it has a glyph for.
std::string Lack(const FontGlyphs& font, char32_t c) {
    return font.HasGlyph(c) ? ": its glyph there has no ink" : "";
}

// A monochrome font's punctuation and its c letters, as the game enlarges them, keep the shapes that read as full
// stop, comma, colon, semicolon and c.
void CheckPunctuation(const std::vector<FontSpec>& specs) {
    for (const FontSpec& spec : specs) {
        if (!spec.Monochrome) continue;
        FontGlyphs font(spec);
        for (char32_t c : std::u32string_view(U".,:;cćçсÀÁÈÉÌÍÒÓÙÚĆŃŚŹ")) {
            if (!font.Draws(c)) continue;
            const RenderedGlyph g = font.Glyph(c);
            const GlyphInk ink = InkOf(g.Width, g.Height, font.Baseline() - g.YOffset, g.Coverage);
            const std::string fault = IsCheckedLetter(c) ? LetterFault(c, ink) : PunctuationFault(c, ink);
            if (!fault.empty())
                throw std::runtime_error(font.Origin(c) + CharacterName(c) + " so that it does not read as " + fault);
        }
    }
}

// Glyphs laid in one cell, each at its offsets: the box that holds them all.
std::vector<GlyphInk> InOneCell(const std::vector<RenderedGlyph>& glyphs, int baseline) {
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const RenderedGlyph& g : glyphs) {
        left = std::min(left, g.XOffset), top = std::min(top, g.YOffset);
        right = std::max(right, g.XOffset + g.Width), bottom = std::max(bottom, g.YOffset + g.Height);
    }
    std::vector<GlyphInk> cells;
    for (const RenderedGlyph& g : glyphs) {
        std::vector<uint8_t> coverage(size_t(right - left) * size_t(bottom - top), 0);
        for (int y = 0; y < g.Height; ++y)
            for (int x = 0; x < g.Width; ++x)
                coverage[size_t(g.YOffset - top + y) * size_t(right - left) + size_t(g.XOffset - left + x)] =
                    g.Coverage[size_t(y) * size_t(g.Width) + size_t(x)];
        cells.push_back(InkOf(right - left, bottom - top, baseline - top, coverage));
    }
    return cells;
}

// A monochrome font's zero, enlarged, is told from the capital O of every script the font holds.
void CheckZero(const std::vector<FontSpec>& specs) {
    for (const FontSpec& spec : specs) {
        if (!spec.Monochrome) continue;
        FontGlyphs font(spec);
        if (!font.Draws(U'0')) continue;
        for (char32_t letter : LettersO) {
            if (!font.Draws(letter)) continue;
            const std::vector<GlyphInk> cells = InOneCell({font.Glyph(U'0'), font.Glyph(letter)}, font.Baseline());
            const std::string fault = ZeroFault(cells[0], cells[1], CharacterName(letter));
            if (!fault.empty())
                throw std::runtime_error(font.Origin(U'0') + CharacterName(U'0') + " so that it does not read as " +
                                         fault);
        }
    }
}

// A monochrome font's Cyrillic З, enlarged, is told from its figure 3.
void CheckZe(const std::vector<FontSpec>& specs) {
    for (const FontSpec& spec : specs) {
        if (!spec.Monochrome) continue;
        FontGlyphs font(spec);
        if (!font.Draws(U'\u0417') || !font.Draws(U'3')) continue;
        const std::vector<GlyphInk> cells = InOneCell({font.Glyph(U'\u0417'), font.Glyph(U'3')}, font.Baseline());
        const std::string fault = ZeFault(cells[0], cells[1]);
        if (!fault.empty())
            throw std::runtime_error(font.Origin(U'\u0417') + CharacterName(U'\u0417') + " so that it does not read as " +
                                     fault);
    }
}

// Where a language's text is, for a refusal: its file and line, its language, table and key.
std::string TextWhere(const StringSources& strings, size_t l, size_t t, size_t k) {
    const TextOrigin& origin = strings.Origins[l][t][k];
    const std::string where = origin.Line > 0 ? origin.File + ", line " + std::to_string(origin.Line) : origin.File;
    return where + ": " + std::string(LanguageCodes[l]) + " " + std::string(StringTypeNames[t]) + "." +
           std::string(StringKeyName(StringType(t), k));
}

// Every character of every language's texts is in each font that draws the language: both main fonts for the
// languages in Latin, Greek or Cyrillic letters, the high-definition font or its supplement for the others.
void CheckCoverage(const std::vector<FontSpec>& specs, const StringSources& strings) {
    std::vector<std::unique_ptr<FontGlyphs>> faces;
    for (const FontSpec& spec : specs) faces.push_back(std::make_unique<FontGlyphs>(spec));
    auto face = [&](const std::string& name) -> FontGlyphs* {
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i].Name == name) return faces[i].get();
        return nullptr;
    };
    for (size_t l = 0; l < strings.Tables.size(); ++l) {
        const bool cjk = UsesCjkFont(Language(l));
        const auto& tables = strings.Tables[l];
        for (size_t t = 0; t < tables.size(); ++t) {
            if (!tables[t]) continue;
            for (size_t k = 0; k < tables[t]->size(); ++k) {
                const std::optional<std::string>& text = (*tables[t])[k];
                if (!text) continue;
                for (char16_t c : BMFont::ToUtf16(*text)) {
                    if (c <= 0x20 || (c >= 0xD800 && c <= 0xDFFF)) continue;
                    for (size_t f = 0; f < specs.size(); ++f) {
                        const FontSpec& spec = specs[f];
                        bool covered = true;
                        if (cjk && !spec.SupplementOf.empty()) {
                            FontGlyphs* main = face(spec.SupplementOf);
                            covered = faces[f]->Draws(c) || (main && main->Draws(c));
                        } else if (!cjk && spec.SupplementOf.empty()) {
                            covered = faces[f]->Draws(c);
                        }
                        if (covered) continue;
                        throw std::runtime_error(TextWhere(strings, l, t, k) + " uses " +
                                                 CharacterName(c) + ", which the font " + spec.Name + " (" +
                                                 spec.File + ") lacks" + Lack(*faces[f], c));
                    }
                }
            }
        }
    }
}

// Each accented letter a language in Latin or Cyrillic letters uses reads as itself in each font that draws it, as
// the label pictures must: its accent stands off its letter (Í seen as ſ where the acute stands on the I's serif),
// and an acute or a grave slants (Ź seen as Ż where the acute is an upright tick). A font drawn for its size alone is
// judged over the outlines of the first font that has them for the letter.
void CheckMarks(const std::vector<FontSpec>& specs, const StringSources& strings) {
    std::vector<std::unique_ptr<FontGlyphs>> faces;
    for (const FontSpec& spec : specs) faces.push_back(std::make_unique<FontGlyphs>(spec));
    // The first text that uses each accented letter.
    std::map<char32_t, std::array<size_t, 3>> firstUse;
    for (size_t l = 0; l < strings.Tables.size(); ++l) {
        if (UsesCjkFont(Language(l))) continue;
        for (size_t t = 0; t < strings.Tables[l].size(); ++t) {
            if (!strings.Tables[l][t]) continue;
            for (size_t k = 0; k < strings.Tables[l][t]->size(); ++k)
                if (const std::optional<std::string>& text = (*strings.Tables[l][t])[k])
                    for (char16_t c : BMFont::ToUtf16(*text))
                        if (AccentedLetter(c)) firstUse.try_emplace(c, std::array<size_t, 3>{l, t, k});
        }
    }
    std::string said;
    for (size_t f = 0; f < specs.size(); ++f) {
        if (!specs[f].SupplementOf.empty()) continue;
        FontGlyphs& font = *faces[f];
        int judged = 0, drawn = 0;
        for (const auto& [c, use] : firstUse) {
            if (!font.Draws(c)) continue;
            ++drawn;
            std::string outlines;
            for (size_t o = 0; o < specs.size() && outlines.empty(); ++o)
                if (faces[o]->Face().Scalable() && faces[o]->Face().Has(c) && (o == f || !font.Face().Scalable()))
                    outlines = specs[o].File;
            // A letter that cannot be judged is refused, as the labels refuse one: a count short of the letters
            // drawn would pass what nobody looked at.
            if (outlines.empty())
                throw std::runtime_error(TextWhere(strings, use[0], use[1], use[2]) + " uses " + CharacterName(c) +
                                         ", which the font " + specs[f].Name + " draws, but no font named in "
                                         "fonts.json has its outlines to judge its accent by");
            ++judged;
            const RenderedGlyph g = font.Glyph(c);
            GlyphInk ink = InkOf(g.Width, g.Height, font.Baseline() - g.YOffset, g.Coverage);
            ink.Left = g.XOffset;
            const bool own = font.Face().Scalable();
            const std::string fault = PaintedMarkFault(char16_t(c), ink, outlines, own ? specs[f].PixelSize : 0);
            if (!fault.empty())
                throw std::runtime_error(TextWhere(strings, use[0], use[1], use[2]) + " uses " + CharacterName(c) +
                                         ", which " + font.Origin(c) + "so that " + Utf8Of(c) +
                                         " reads as another letter: " + fault);
        }
        said += std::string(said.empty() ? "" : "; ") + specs[f].Name + " " + std::to_string(judged) + " of " +
                std::to_string(drawn);
    }
    if (!firstUse.empty()) std::printf("fonts: accented letters the tables use judged for their marks: %s\n", said.c_str());
}

void Build(const ContentStepContext& ctx) {
    if (!std::filesystem::exists(ctx.Source / "fonts" / "fonts.json")) return;  // a content folder without fonts
    std::vector<FontSpec> specs = LoadSpecs(ctx.Source / "fonts" / "fonts.json");
    StringSources strings;
    if (std::filesystem::exists(ctx.Source / "strings")) strings = ReadStringSources(ctx.Source / "strings");
    const LanguageTables& languages = strings.Tables;
    CheckCoverage(specs, strings);
    CheckPunctuation(specs);
    CheckZero(specs);
    CheckZe(specs);
    CheckMarks(specs, strings);
    std::set<char32_t> latin = TableCharacters(languages, false);
    std::set<char32_t> cjk = TableCharacters(languages, true);
    for (FontSpec& spec : specs)
        if (spec.SupplementOf.empty()) {
            spec.Characters.insert(latin.begin(), latin.end());
            spec.Characters.insert(U'?');
        }
    for (FontSpec& spec : specs) {
        if (spec.SupplementOf.empty()) continue;
        auto main = std::find_if(specs.begin(), specs.end(), [&](const FontSpec& s) { return s.Name == spec.SupplementOf; });
        if (main == specs.end()) throw std::runtime_error("fonts.json: " + spec.Name + " supplements no font");
        FontGlyphs mainFont(*main);
        for (char32_t c : cjk)
            if (!(main->Characters.contains(c) && mainFont.Draws(c))) spec.Characters.insert(c);
    }
    for (const FontSpec& spec : specs) BuildFont(ctx, spec, spec.Characters);
}

ContentStepRegistration registration("Fonts", &Build);

}  // namespace

}  // namespace qv::tools
