// Content/Fonts/<name>.fnt and its pages <name>_NN.png: bitmap fonts rendered with FreeType from the system
// fonts named in content/fonts/fonts.json. A font holds its "Ranges" and every character the string tables
// draw with it; a supplement ("SupplementOf") holds only the characters of the Chinese, Japanese and Korean
// tables that its main font lacks. The build stops at a character that a table uses and a font drawing that
// language lacks: the player would see "?" in its place.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>

#include "gfx/BMFont.h"
#include "qvcontent/ContentStep.h"
#include "platform/TextureFile.h"
#include "qvcontent/Image.h"
#include "qvcontent/Json.h"
#include "qvcontent/StringTableStep.h"

namespace qv::tools {

namespace {

struct FontSpec {
    std::string Name;
    std::string File;
    bool Monochrome = false;
    int PixelSize = 0, LineHeight = 0, PageSize = 0;
    std::set<char32_t> Characters;
    std::string SupplementOf;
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

std::vector<FontSpec> LoadSpecs(const std::filesystem::path& file) {
    nlohmann::json json = LoadJson(file);
    std::vector<FontSpec> specs;
    for (const auto& [name, f] : json.items()) {
        FontSpec spec;
        spec.Name = name;
        spec.File = f.at("File").get<std::string>();
        spec.Monochrome = f.at("Monochrome").get<bool>();
        spec.PixelSize = f.at("PixelSize").get<int>();
        spec.LineHeight = f.at("LineHeight").get<int>();
        spec.PageSize = f.at("PageSize").get<int>();
        spec.SupplementOf = f.value("SupplementOf", "");
        for (const auto& range : f.at("Ranges"))
            for (char32_t c = range.at(0).get<char32_t>(); c <= range.at(1).get<char32_t>(); ++c) spec.Characters.insert(c);
        specs.push_back(std::move(spec));
    }
    return specs;
}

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
    FreeTypeFace face(spec);
    // Lines are LineHeight apart; the face's ascent-to-descent band sits centred in that height.
    int band = face.Ascender() - face.Descender();
    int baseline = face.Ascender() + (spec.LineHeight - band) / 2;
    std::vector<RenderedGlyph> glyphs;
    for (char32_t c : characters)
        if (face.Has(c) || c == U' ') glyphs.push_back(face.Render(c, spec.Monochrome, baseline));
    PagedFont font = Pack(spec, glyphs);
    BMFontFile& f = font.File;
    f.FontName = spec.Name;
    f.FontSize = int16_t(spec.PixelSize);
    f.FontType = spec.Monochrome ? 2 : 3;  // unicode, smoothed when anti-aliased
    f.Aa = spec.Monochrome ? 1 : 4;
    f.LineHeight = uint16_t(spec.LineHeight);
    f.Base = uint16_t(baseline);
    f.ScaleW = f.ScaleH = uint16_t(spec.PageSize);
    for (size_t p = 0; p < font.Pages.size(); ++p) {
        std::string page = BMFont::PageTextureName(spec.Name, uint32_t(p));
        f.PageNames.push_back(page + TextureFileExtension);
        WriteTexture(ctx.Output / "Fonts" / (page + TextureFileExtension), font.Pages[p]);
    }
    for (char32_t left : characters)
        for (char32_t right : characters)
            if (left < 0x80 && right < 0x80)
                if (auto amount = face.Kerning(left, right))
                    f.KerningPairs.push_back({uint32_t(left), uint32_t(right), int16_t(*amount)});
    WriteOutput(ctx, std::filesystem::path("Fonts") / (spec.Name + ".fnt"), WriteBMFont(f));
}

std::string CharacterName(char16_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    std::string utf8;
    if (c < 0x80) {
        utf8 += char(c);
    } else if (c < 0x800) {
        utf8 += char(0xC0 | (c >> 6));
        utf8 += char(0x80 | (c & 0x3F));
    } else {
        utf8 += char(0xE0 | (c >> 12));
        utf8 += char(0x80 | ((c >> 6) & 0x3F));
        utf8 += char(0x80 | (c & 0x3F));
    }
    return std::string(code) + " \"" + utf8 + "\"";
}

// Every character of every language's texts is in each font that draws the language: both main fonts for the
// languages in Latin, Greek or Cyrillic letters, the high-definition font or its supplement for the others.
void CheckCoverage(const std::vector<FontSpec>& specs, const StringSources& strings) {
    std::vector<std::unique_ptr<FreeTypeFace>> faces;
    for (const FontSpec& spec : specs) faces.push_back(std::make_unique<FreeTypeFace>(spec));
    auto face = [&](const std::string& name) -> const FreeTypeFace* {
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
                            const FreeTypeFace* main = face(spec.SupplementOf);
                            covered = faces[f]->Has(c) || (main && main->Has(c));
                        } else if (!cjk && spec.SupplementOf.empty()) {
                            covered = faces[f]->Has(c);
                        }
                        if (covered) continue;
                        const TextOrigin& origin = strings.Origins[l][t][k];
                        const std::string where =
                            origin.Line > 0 ? origin.File + ", line " + std::to_string(origin.Line) : origin.File;
                        throw std::runtime_error(where + ": " + std::string(LanguageCodes[l]) + " " +
                                                 std::string(StringTypeNames[t]) + "." +
                                                 std::string(StringKeyName(StringType(t), k)) + " uses " +
                                                 CharacterName(c) + ", which the font " + spec.Name + " (" +
                                                 spec.File + ") lacks");
                    }
                }
            }
        }
    }
}

void Build(const ContentStepContext& ctx) {
    if (!std::filesystem::exists(ctx.Source / "fonts" / "fonts.json")) return;  // a content folder without fonts
    std::vector<FontSpec> specs = LoadSpecs(ctx.Source / "fonts" / "fonts.json");
    StringSources strings;
    if (std::filesystem::exists(ctx.Source / "strings")) strings = ReadStringSources(ctx.Source / "strings");
    const LanguageTables& languages = strings.Tables;
    CheckCoverage(specs, strings);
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
        FreeTypeFace mainFace(*main);
        for (char32_t c : cjk)
            if (!(main->Characters.contains(c) && mainFace.Has(c))) spec.Characters.insert(c);
    }
    for (const FontSpec& spec : specs) BuildFont(ctx, spec, spec.Characters);
}

ContentStepRegistration registration("Fonts", &Build);

}  // namespace

}  // namespace qv::tools
