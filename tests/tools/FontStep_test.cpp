// The font step's glyphs as a player sees them: a pixel font's full stop, comma, colon and semicolon keep the shapes
// that read as themselves when the game enlarges the font pixel by pixel, its zero does not read as a capital O,
// and a glyph that a font holds without ink counts as lacking, so a table that uses it stops the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

#include "gfx/BMFont.h"
#include "platform/FileSystem.h"
#include "platform/TextureFile.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/GlyphShapes.h"
#include "qvcontent/Json.h"
#include "qvcontent/StringTableStep.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

const fs::path GameContent = fs::path(QV_SOURCE_DIR) / "content";

// Rows of a 6x10 cell as the pixel font draws them: "#" ink; the baseline lies under row 7.
using Cell = std::vector<std::string>;
constexpr int CellBaseline = 8;

GlyphInk InkOfCell(const Cell& rows) {
    std::vector<uint8_t> coverage;
    for (const std::string& row : rows)
        for (char dot : row) coverage.push_back(dot == '#' ? 255 : 0);
    return InkOf(int(rows[0].size()), int(rows.size()), CellBaseline, coverage);
}

Cell Rows(std::initializer_list<std::pair<int, const char*>> inked) {
    Cell rows(10, "......");
    for (const auto& [y, row] : inked) rows[size_t(y)] = row;
    return rows;
}

// A capital's or a figure's seven rows, from the top of the cell's second row to the baseline.
Cell Capital(std::array<const char*, 7> inked) {
    Cell rows(10, "......");
    for (size_t y = 0; y < inked.size(); ++y) rows[y + 1] = inked[y];
    return rows;
}

// A case's fault holds the part the case expects, or is none where it expects none. True where it expects one, for
// the checks of where the fault is said.
bool ExpectsFault(const std::string& fault, const char* part, const std::string& name) {
    if (!part) {
        EXPECT_EQ(fault, "") << name;
        return false;
    }
    EXPECT_NE(fault.find(part), std::string::npos) << name << ": " << fault;
    return true;
}

// A glyph judged beside the one it must not be read as, in one cell.
struct GlyphPair {
    const char* Name;
    Cell Glyph, Beside;
    const char* Fault;  // a part of the refusal; nullptr when the glyph reads as itself
};

TEST(PunctuationShapes, EachReadsAsItselfOnlyInTheShapeOfItsMarks) {
    struct Case {
        char32_t C;
        const char* Name;
        Cell Glyph;
        const char* Fault;  // a part of the refusal; nullptr when the glyph reads as itself
    };
    const Case cases[] = {
        // The 6x10 font's own: a five-pixel diamond for every dot.
        {U'.', "6x10 full stop", Rows({{6, "..#..."}, {7, ".###.."}, {8, "..#..."}}), "a full stop: its ink is 5 pixels in a 3x3 box"},
        {U',', "6x10 comma", Rows({{6, "..##.."}, {7, "..#..."}, {8, ".#...."}}), "a comma: its ink is 3 pixels in a 2x2 box"},
        {U':', "6x10 colon", Rows({{2, "..#..."}, {3, ".###.."}, {4, "..#..."}, {6, "..#..."}, {7, ".###.."}, {8, "..#..."}}),
         "a colon: the upper ink is 5 pixels in a 3x3 box"},
        {U';', "6x10 semicolon", Rows({{2, "..#..."}, {3, ".###.."}, {4, "..#..."}, {6, "..##.."}, {7, "..#..."}, {8, ".#...."}}),
         "a semicolon: the upper ink is 5 pixels"},
        // The game's own drawings.
        {U'.', "drawn full stop", Rows({{6, "..##.."}, {7, "..##.."}}), nullptr},
        {U',', "drawn comma", Rows({{6, "..##.."}, {7, "..##.."}, {8, "...#.."}, {9, "..#..."}}), nullptr},
        {U':', "drawn colon", Rows({{2, "..##.."}, {3, "..##.."}, {6, "..##.."}, {7, "..##.."}}), nullptr},
        {U';', "drawn semicolon", Rows({{2, "..##.."}, {3, "..##.."}, {6, "..##.."}, {7, "..##.."}, {8, "...#.."}, {9, "..#..."}}), nullptr},
        // Other shapes that read as something else.
        {U'.', "one pixel", Rows({{7, "..#..."}}), nullptr},
        {U'.', "middle dot", Rows({{4, "..##.."}, {5, "..##.."}}), "a full stop: its dot stands above the baseline"},
        {U'.', "dot hanging below", Rows({{8, "..##.."}, {9, "..##.."}}), "a full stop: its dot reaches below the baseline"},
        {U'.', "bar", Rows({{7, ".####."}}), "a full stop: its dot is 4x1, not square"},
        {U'.', "ring", Rows({{5, ".###.."}, {6, ".#.#.."}, {7, ".###.."}}), "not a solid dot"},
        {U'.', "two dots", Rows({{7, "#...#."}}), "a full stop: it has 2 separate marks, not one dot"},
        {U'.', "blank", Rows({}), "a full stop: it has no ink"},
        {U',', "full stop for a comma", Rows({{6, "..##.."}, {7, "..##.."}}), "a comma: it has no tail below the baseline"},
        {U',', "tail to the right", Rows({{6, "..##.."}, {7, "..##.."}, {8, "...#.."}, {9, "....#."}}),
         "a comma: its tail does not end left of its dot's right edge"},
        {U',', "tail as wide as a bar", Rows({{6, "..##.."}, {7, "..##.."}, {8, ".###.."}}), "a comma: its tail is wider than its dot"},
        {U':', "dots in two columns", Rows({{2, "...##."}, {3, "...##."}, {6, "..##.."}, {7, "..##.."}}),
         "a colon: its dots are not one size in one column"},
        {U':', "raised colon", Rows({{1, "..##.."}, {2, "..##.."}, {5, "..##.."}, {6, "..##.."}}),
         "a colon: its dot stands above the baseline"},
        {U':', "one dot", Rows({{7, "..#..."}}), "a colon: it has one mark, not two dots"},
        {U';', "dot over a full stop", Rows({{2, "..##.."}, {3, "..##.."}, {6, "..##.."}, {7, "..##.."}}),
         "a semicolon: the comma: it has no tail below the baseline"},
        // Other characters are not checked here.
        {U'+', "plus", Rows({{6, "..#..."}, {7, ".###.."}, {8, "..#..."}}), nullptr},
    };
    for (const Case& c : cases) ExpectsFault(PunctuationFault(c.C, InkOfCell(c.Glyph)), c.Fault, c.Name);
}

// A c must not pass for an o: the 6x10 font's c differs from its o by one pixel, which a player enlarged two to
// four times reads past ("Dostępność" seen as ending in "ó"); nor an É for an E, its accent a single pixel on the bar.
TEST(LetterShapes, ACIsOpenOnTheRightAndACapitalsAccentIsAStroke) {
    struct Case {
        char32_t C;
        const char* Name;
        Cell Glyph;
        const char* Fault;
    };
    const Cell bowl6x10 = Rows({{3, ".###.."}, {4, "#...#."}, {5, "#....."}, {6, "#...#."}, {7, ".###.."}});
    const Cell drawn = Rows({{3, ".####."}, {4, "#....."}, {5, "#....."}, {6, "#....."}, {7, ".####."}});
    auto with = [](Cell cell, std::initializer_list<std::pair<int, const char*>> marks) {
        for (const auto& [y, row] : marks) cell[size_t(y)] = row;
        return cell;
    };
    const Case cases[] = {
        {U'c', "6x10 c", bowl6x10, "a c: its bowl is closed on the right at row"},
        {U'ć', "6x10 c acute", with(bowl6x10, {{0, "...#.."}, {1, "..#..."}}), "a c: its bowl is closed on the right"},
        {U'ç', "6x10 c cedilla", with(bowl6x10, {{8, "..#..."}, {9, ".#...."}}), "a c: its bowl is closed on the right"},
        {U'с', "6x10 Cyrillic es", bowl6x10, "a c: its bowl is closed on the right"},
        {U'c', "drawn c", drawn, nullptr},
        {U'ć', "drawn c acute", with(drawn, {{0, "...#.."}, {1, "..#..."}}), nullptr},
        {U'ç', "drawn c cedilla", with(drawn, {{8, "..#..."}, {9, ".#...."}}), nullptr},
        {U'с', "drawn Cyrillic es", drawn, nullptr},
        {U'c', "an o for a c", Rows({{3, ".###.."}, {4, "#...#."}, {5, "#...#."}, {6, "#...#."}, {7, ".###.."}}),
         "a c: its bowl is closed on the right"},
        {U'c', "blank", Rows({}), "a c: it has no ink above the baseline"},
        {U'o', "o is not checked", bowl6x10, nullptr},
        // A capital's accent is a stroke, not a pixel glued to its top.
        {U'É', "6x10 E acute", Rows({{0, "...#.."}, {1, "#####."}, {2, "#....."}, {3, "#....."}, {4, "####.."}, {5, "#....."}, {6, "#....."}, {7, "#####."}}),
         "an accented capital: its accent is 1 pixel above the letter"},
        {U'È', "6x10 E grave", Rows({{0, ".#...."}, {1, "#####."}, {2, "#....."}, {3, "#....."}, {4, "####.."}, {5, "#....."}, {6, "#....."}, {7, "#####."}}),
         "an accented capital: its accent is 1 pixel above the letter"},
        {U'É', "drawn E acute", Rows({{0, "...#.."}, {1, "..#..."}, {2, "#####."}, {3, "#....."}, {4, "####.."}, {5, "#....."}, {6, "#....."}, {7, "#####."}}), nullptr},
        {U'À', "6x10 A grave", Rows({{0, ".#...."}, {1, "..#..."}, {2, ".###.."}, {3, "#...#."}, {4, "#...#."}, {5, "#####."}, {6, "#...#."}, {7, "#...#."}}), nullptr},
        {U'É', "no accent", Rows({{1, "#####."}, {2, "#....."}, {3, "#....."}, {4, "####.."}, {5, "#....."}, {6, "#....."}, {7, "#####."}}),
         "an accented capital: its accent is 0 pixels above the letter"},
    };
    for (const Case& c : cases) ExpectsFault(LetterFault(c.C, InkOfCell(c.Glyph)), c.Fault, c.Name);
}

// A zero must not pass for a capital O: enlarged, the 6x10 font's zero and its O are both a ring, and the Cyrillic
// "ОЗ" reads as "03". Each pair is a zero beside the letter, in one cell.
TEST(ZeroShapes, AZeroReadsAsAFigureOnlyWithAMarkInItsCounterThatTheOLacks) {
    const Cell o6x10 = Capital({".###..", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", ".###.."});
    const Cell zero6x10 = Capital({"..#...", ".#.#..", "#...#.", "#...#.", "#...#.", ".#.#..", "..#..."});
    const Cell dotted = Capital({"..#...", ".#.#..", "#...#.", "#.#.#.", "#...#.", ".#.#..", "..#..."});
    const Cell dottedOval = Capital({".###..", "#...#.", "#...#.", "#.#.#.", "#...#.", "#...#.", ".###.."});
    const Cell slashed = Capital({".###..", "#...#.", "#..##.", "#.#.#.", "##..#.", "#...#.", ".###.."});
    const Cell barred = Capital({".###..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", ".###.."});
    const GlyphPair cases[] = {
        {"6x10 zero beside the 6x10 O", zero6x10, o6x10,
         "a zero: it is one ring around an empty counter, as the letter O is"},
        {"a zero drawn as the O", o6x10, o6x10, "a zero: its ink is the letter O's"},
        {"a dotted zero beside an O drawn as it", dotted, dotted, "a zero: its ink is the letter O's"},
        {"blank", Rows({}), o6x10, "a zero: it has no ink"},
        {"dotted zero", dotted, o6x10, nullptr},
        {"dotted oval zero", dottedOval, o6x10, nullptr},
        {"slashed zero", slashed, o6x10, nullptr},
        {"a plain ring beside a letter barred across", zero6x10, barred, nullptr},
    };
    for (const GlyphPair& c : cases) ExpectsFault(ZeroFault(InkOfCell(c.Glyph), InkOfCell(c.Beside), "O"), c.Fault, c.Name);
}

// Nor may the Cyrillic З pass for the figure 3: the 6x10 font's З is the round 3 that readers know, so "1 ОЗ" reads
// "1 03". Each pair is a З beside the font's 3, in one cell.
TEST(ZeShapes, AZeReadsAsALetterOnlyWithAFlatEndAtItsLeft) {
    const Cell three6x10 = Capital({"#####.", "....#.", "...#..", "..##..", "....#.", "#...#.", ".###.."});
    const Cell round = Capital({".###..", "#...#.", "....#.", "..##..", "....#.", "#...#.", ".###.."});
    const Cell serifs = Capital({"####..", "#...#.", "....#.", ".###..", "....#.", "#...#.", "####.."});
    const Cell flatTop = Capital({"####..", "#...#.", "....#.", ".###..", "....#.", "#...#.", ".###.."});
    const Cell flatFoot = Capital({".###..", "#...#.", "....#.", ".###..", "....#.", "#...#.", "####.."});
    const GlyphPair cases[] = {
        {"6x10 Ze beside the 6x10 three", round, three6x10,
         "a \u0417: its top and its foot both curl in at the left, as the round figure 3 does"},
        {"a Ze drawn as the three", three6x10, three6x10, "a \u0417: its ink is the figure 3's"},
        {"a Ze with serifs beside a three drawn as it", serifs, serifs, "a \u0417: its ink is the figure 3's"},
        {"a round Ze beside a round three", round, round, "a \u0417: its ink is the figure 3's"},
        {"blank", Rows({}), three6x10, "a \u0417: it has no ink"},
        {"Ze with serifs at both ends", serifs, three6x10, nullptr},
        {"Ze with a flat top", flatTop, three6x10, nullptr},
        {"Ze with a flat foot", flatFoot, three6x10, nullptr},
    };
    for (const GlyphPair& c : cases) ExpectsFault(ZeFault(InkOfCell(c.Glyph), InkOfCell(c.Beside)), c.Fault, c.Name);
}

// A content folder of its own: fonts.json as the test writes it, and string tables.
class FontStepTest : public testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("qv-fontstep-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root / "content" / "strings");
        fs::create_directories(_root / "content" / "fonts");
    }
    void TearDown() override { fs::remove_all(_root); }

    // SETTINGS texts by key, the same in every language (a translation that happens to match) but Polish where
    // it has its own.
    void WriteTables(const std::map<std::string, std::string>& english, const std::map<std::string, std::string>& polish = {}) const {
        auto table = [](const std::map<std::string, std::string>& texts, bool basedOnEnglish) {
            nlohmann::json json;
            if (basedOnEnglish) json["BasedOn"] = "EN";
            for (const auto& [key, text] : texts) json["SETTINGS"][key] = text;
            return json.dump(2);
        };
        for (std::string_view code : LanguageCodes) {
            const bool isEnglish = code == "EN", own = code == "PL" && !polish.empty();
            ASSERT_TRUE(WriteFileAtomic(_root / "content" / "strings" / (std::string(code) + ".json"),
                                        table(own ? polish : english, !isEnglish)));
        }
    }

    // Returns the line of the pixel font's entry.
    int WriteFonts(const nlohmann::json& fonts) const {
        const std::string text = fonts.dump(2);
        EXPECT_TRUE(WriteFileAtomic(_root / "content" / "fonts" / "fonts.json", text));
        const size_t entry = text.find("\"pixelated\": {");
        return 1 + int(std::count(text.begin(), text.begin() + ptrdiff_t(std::min(entry, text.size())), '\n'));
    }

    // The refusal of the font step, empty when it builds.
    std::string BuildFonts() const {
        for (const ContentStep& step : RegisteredContentSteps())
            if (step.Name == "Fonts") {
                try {
                    step.Build({_root / "content", _root / "out"});
                } catch (const std::exception& e) {
                    return e.what();
                }
                return {};
            }
        return "no font step";
    }

    // A change to the shipped font's drawings, and what the font step says of it.
    struct DrawingChange {
        const char* Name;
        std::function<void(nlohmann::json& drawn)> Change;
        const char* Drawing;  // the key whose drawing's line the refusal names; nullptr: the font's entry
        const char* Refusal;  // nullptr when the font step builds
    };

    // Each change built on its own: refused with the part it expects at the line it expects, or built.
    void ExpectRefusals(const nlohmann::json& shipped, std::initializer_list<DrawingChange> changes) const {
        WriteTables({{"BACK", "Back"}});
        for (const DrawingChange& c : changes) {
            nlohmann::json fonts = shipped;
            c.Change(fonts["pixelated"]["Drawn"]);
            const int entry = WriteFonts(fonts);
            const std::string text = fonts.dump(2);
            const size_t drawing = c.Drawing ? text.find("\"" + std::string(c.Drawing) + "\": [") : 0;
            const int line = c.Drawing ? 1 + int(std::count(text.begin(), text.begin() + ptrdiff_t(drawing), '\n')) : entry;
            const std::string refusal = BuildFonts();
            if (!ExpectsFault(refusal, c.Refusal, c.Name)) continue;
            EXPECT_NE(refusal.find("fonts.json:" + std::to_string(line) + ": font pixelated"), std::string::npos)
                << c.Name << ": " << refusal;
        }
    }

    fs::path _root;
};

// The built glyph's ink, row by row, as its page holds it ("#" ink).
Cell BuiltGlyph(const fs::path& output, const std::string& font, char16_t c) {
    const auto built = BMFont::Load("Fonts/" + font, output, {});
    const CharInfo* glyph = built->Glyph(c);
    if (!glyph) return {};
    const std::string page = BMFont::PageTextureName("Fonts/" + font, glyph->Page);
    const TexturePixels pixels = ReadTextureFile(ReadAllBytes(output / (page + TextureFileExtension)), page);
    Cell rows(size_t(glyph->YOffset), std::string(size_t(glyph->Glyph.Width), '.'));
    for (int y = 0; y < glyph->Glyph.Height; ++y) {
        std::string row;
        for (int x = 0; x < glyph->Glyph.Width; ++x)
            row += pixels.Pixels[size_t(glyph->Glyph.Y + y) * size_t(pixels.Width) + size_t(glyph->Glyph.X + x)] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(FontStepTest, ThePixelFontsPunctuationIsRefusedAsItsFileDrawsItAndBuiltAsTheGameDrawsIt) {
    WriteTables({{"BACK", "Back. Then: go, now; wait."}});
    const nlohmann::json shipped = LoadJson(GameContent / "fonts" / "fonts.json");
    ASSERT_TRUE(shipped["pixelated"].contains("Drawn"));

    nlohmann::json asTheFileDraws = shipped;
    asTheFileDraws["pixelated"].erase("Drawn");
    const int line = WriteFonts(asTheFileDraws);
    const std::string refusal = BuildFonts();
    EXPECT_NE(refusal.find((_root / "content" / "fonts" / "fonts.json").string() + ":" + std::to_string(line) +
                           ": font pixelated (" + shipped["pixelated"]["File"].get<std::string>() + ") draws U+002E \".\""),
              std::string::npos) << refusal;
    EXPECT_NE(refusal.find("does not read as a full stop"), std::string::npos) << refusal;

    WriteFonts(shipped);
    ASSERT_EQ(BuildFonts(), "");
    for (const auto& [key, rows] : shipped["pixelated"]["Drawn"].items()) {
        const char16_t c = BMFont::ToUtf16(key)[0];
        const Cell drawn = rows.get<Cell>();
        Cell built = BuiltGlyph(_root / "out", "pixelated", c);
        built.resize(drawn.size(), std::string(drawn[0].size(), '.'));
        EXPECT_EQ(built, drawn) << key;
        const GlyphInk ink = InkOfCell(built);
        EXPECT_EQ(IsCheckedLetter(c) ? LetterFault(c, ink) : PunctuationFault(c, ink), "") << key;
    }
}

// A bitmap font of the test's own in BDF: a 6x10 cell, one pixel of ink for every character but the blank ones (and
// two more for an acute).
std::string BdfFont(const std::u16string& characters, const std::u16string& blank) {
    std::string glyphs;
    for (char16_t c : characters) {
        char head[160];
        std::snprintf(head, sizeof head, "STARTCHAR u%04X\nENCODING %u\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n",
                      unsigned(c), unsigned(c));
        glyphs += head;
        const bool inked = blank.find(c) == std::u16string::npos;
        // An accented letter's acute a slanting stroke in the top rows, as the build asks of it.
        const bool acute = inked && HasAcute(c);
        for (int y = 0; y < 10; ++y) glyphs += inked && y == 7 ? "20\n" : acute && y == 0 ? "10\n" : acute && y == 1 ? "20\n" : "00\n";
        glyphs += "ENDCHAR\n";
    }
    return "STARTFONT 2.1\nFONT -qv-fixture-medium-r-normal--10-100-75-75-c-60-iso10646-1\nSIZE 10 75 75\n"
           "FONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 8\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\n"
           "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS " + std::to_string(characters.size()) + "\n" + glyphs + "ENDFONT\n";
}

TEST_F(FontStepTest, AGlyphAFontHoldsWithoutInkCountsAsLacking) {
    struct Case {
        const char* Name;
        std::u16string Blank;  // the fixture font's glyphs without ink
        const char* Refusal;   // nullptr when the font step builds
    };
    const Case cases[] = {
        {"every letter inked", u" \u00A0", nullptr},
        {"c acute without ink", u" \u00A0\u0107", "PL SETTINGS.RESOLUTION uses U+0107 \"\u0107\", which the font pixelated"},
        {"a letter of every table without ink", u" \u00A0o", "EN SETTINGS.RESOLUTION uses U+006F \"o\", which the font pixelated"},
    };
    // "Rozdzielczość" with a no-break space, which has no ink by design.
    WriteTables({{"RESOLUTION", "Resolution"}}, {{"RESOLUTION", "Rozdzielczo\u015B\u0107\u00A0x"}});
    std::u16string characters = u" ?\u00A0";
    for (char16_t c = u'a'; c <= u'z'; ++c) characters += c;
    characters += u"R\u015B\u0107";
    for (const Case& c : cases) {
        const fs::path font = _root / "fixture.bdf";
        ASSERT_TRUE(WriteFileAtomic(font, BdfFont(characters, c.Blank)));
        nlohmann::json fonts = LoadJson(GameContent / "fonts" / "fonts.json");
        fonts["pixelated"]["File"] = font.string();
        fonts["pixelated"].erase("Drawn");
        WriteFonts(fonts);
        const std::string refusal = BuildFonts();
        if (!ExpectsFault(refusal, c.Refusal, c.Name)) continue;
        EXPECT_NE(refusal.find("lacks: its glyph there has no ink"), std::string::npos) << c.Name << ": " << refusal;
    }
}

}  // namespace

namespace {

TEST_F(FontStepTest, ABadDrawingIsRefusedNamingItsLine) {
    struct Case {
        const char* Name;
        nlohmann::json Drawn;
        const char* Refusal;
    };
    const nlohmann::json dot = Rows({{6, "..##.."}, {7, "..##.."}});
    nlohmann::json short_ = dot, uneven = dot, stray = dot;
    short_.erase(short_.size() - 1);
    uneven[0] = ".....";
    stray[3] = "..x...";
    const Case cases[] = {
        {"two characters", {{"..", dot}}, "Drawn \"..\" is not one character"},
        {"not rows", {{".", "..##.."}}, "Drawn \".\" is not a list of rows"},
        {"rows of two widths", {{".", uneven}}, "Drawn \".\" has rows of different widths"},
        {"a stray mark", {{".", stray}}, "Drawn \".\" has the row \"..x...\""},
        {"a row short", {{".", short_}}, "Drawn U+002E \".\" has 9 rows; the line band of"},
    };
    WriteTables({{"BACK", "Back"}});
    for (const Case& c : cases) {
        nlohmann::json fonts = LoadJson(GameContent / "fonts" / "fonts.json");
        fonts["pixelated"]["Drawn"] = c.Drawn;
        WriteFonts(fonts);
        const std::string text = fonts.dump(2);
        const size_t at = text.find("\"Drawn\": {");
        const int line = 2 + int(std::count(text.begin(), text.begin() + ptrdiff_t(at), '\n'));  // the drawing's own
        const std::string refusal = BuildFonts();
        EXPECT_NE(refusal.find(c.Refusal), std::string::npos) << c.Name << ": " << refusal;
        EXPECT_NE(refusal.find("fonts.json:" + std::to_string(line) + ": font pixelated"), std::string::npos)
            << c.Name << ": " << refusal;
    }
}

}  // namespace

namespace {

// The pixel font's zero beside each capital O it holds, Latin and Cyrillic: refused where the zero (or the letter
// copied from it) is drawn, the font file's line or the drawing's own.
TEST_F(FontStepTest, AZeroThatReadsAsACapitalOIsRefusedNamingTheLetterAndItsLine) {
    const nlohmann::json shipped = LoadJson(GameContent / "fonts" / "fonts.json");
    ASSERT_TRUE(shipped["pixelated"]["Drawn"].contains("0"));
    const Cell o6x10 = Capital({".###..", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", ".###.."});
    ExpectRefusals(shipped, {
        {"as the game draws it", [](nlohmann::json&) {}, nullptr, nullptr},
        {"the font file's own zero", [](nlohmann::json& d) { d.erase("0"); }, nullptr,
         "(/usr/share/fonts/X11/misc/6x10.pcf.gz) draws U+0030 \"0\" so that it does not read as a zero: it is one ring "
         "around an empty counter, as the letter U+004F \"O\" is"},
        {"a zero drawn as the Latin O", [&](nlohmann::json& d) { d["0"] = o6x10; }, "0",
         "draws U+0030 \"0\" so that it does not read as a zero: its ink is the letter U+004F \"O\"'s"},
        {"a Cyrillic O drawn as the zero", [](nlohmann::json& d) { d["\u041E"] = d["0"]; }, "0",
         "draws U+0030 \"0\" so that it does not read as a zero: its ink is the letter U+041E \"\u041E\"'s"},
    });
}

}  // namespace

namespace {

// The pixel font's З beside its figure 3: refused where the З is drawn, the font file's line or the drawing's own.
TEST_F(FontStepTest, AZeThatReadsAsTheFigureThreeIsRefusedAtItsLine) {
    const nlohmann::json shipped = LoadJson(GameContent / "fonts" / "fonts.json");
    ASSERT_TRUE(shipped["pixelated"]["Drawn"].contains("\u0417"));
    const Cell three6x10 = Capital({"#####.", "....#.", "...#..", "..##..", "....#.", "#...#.", ".###.."});
    ExpectRefusals(shipped, {
        {"as the game draws it", [](nlohmann::json&) {}, nullptr, nullptr},
        {"the font file's own Ze", [](nlohmann::json& d) { d.erase("\u0417"); }, nullptr,
         "(/usr/share/fonts/X11/misc/6x10.pcf.gz) draws U+0417 \"\u0417\" so that it does not read as a \u0417: its "
         "top and its foot both curl in at the left, as the round figure 3 does"},
        {"a Ze drawn as the three", [&](nlohmann::json& d) { d["\u0417"] = three6x10; }, "\u0417",
         "draws U+0417 \"\u0417\" so that it does not read as a \u0417: its ink is the figure 3's"},
    });
}

}  // namespace

namespace {

// The pixel font's accented capitals as the Polish texts use them: each drawing planted in place of the shipped one
// is refused where the letter is used, by language, key and line, and at its drawing's line.
TEST_F(FontStepTest, AnAccentThatReadsAsAnotherMarkOrMeetsItsCapitalIsRefusedWhereTheLetterIsUsed) {
    const nlohmann::json shipped = LoadJson(GameContent / "fonts" / "fonts.json");
    WriteTables({{"BACK", "Back"}}, {{"BACK", "\u00C9\u00C8\u00CD\u0179"}});  // ÉÈÍŹ
    const fs::path polish = _root / "content" / "strings" / "PL.json";
    const std::vector<uint8_t> bytes = ReadAllBytes(polish);
    const std::string tables(bytes.begin(), bytes.end());
    const int used = 1 + int(std::count(tables.begin(), tables.begin() + ptrdiff_t(tables.find("\"BACK\"")), '\n'));
    // The letter's rows from the top of its cell; the rest blank.
    auto drawn = [](std::initializer_list<const char*> rows) {
        Cell cell(10, "......");
        size_t y = 0;
        for (const char* row : rows) cell[y++] = row;
        return cell;
    };
    struct Case {
        const char* Name;
        const char* Key;
        Cell Drawing;
        const char* Refusal;  // nullptr: built
    };
    const Case cases[] = {
        {"as shipped", "\u0179", shipped["pixelated"]["Drawn"]["\u0179"].get<Cell>(), nullptr},
        {"a Z acute whose acute is an upright tick", "\u0179",
         drawn({"..#...", "..#...", "......", "#####.", "...#..", "..#...", ".#....", "#####."}),
         "so that \u0179 reads as another letter: an acute is a dot: its 2 pixels stand in a solid 1x2 block, not a "
         "slanting stroke: \u0179 reads as \u017B"},
        {"a Z acute whose acute is a square dot", "\u0179",
         drawn({"..##..", "..##..", "......", "#####.", "...#..", "..#...", ".#....", "#####."}),
         "an acute is a dot: its 4 pixels stand in a solid 2x2 block"},
        {"an I acute whose acute stands on its serif", "\u00CD",
         drawn({"...#..", "..#...", ".###..", "..#...", "..#...", "..#...", "..#...", ".###.."}),
         "so that \u00CD reads as another letter: a mark fuses into its stroke"},
        {"an E acute whose acute meets its bar", "\u00C9",
         drawn({"...#..", "..#...", "#####.", "#.....", "####..", "#.....", "#.....", "#####."}),
         "so that \u00C9 reads as another letter: a mark fuses into its stroke"},
        {"an E grave slanting the acute's way", "\u00C8",
         drawn({"...#..", "..#...", "......", "#####.", "#.....", "####..", "#.....", "#####."}),
         "so that \u00C8 reads as another letter: a grave slants the acute's way"},
    };
    int refused = 0, planted = 0;
    for (const Case& c : cases) {
        nlohmann::json fonts = shipped;
        fonts["pixelated"]["Drawn"][c.Key] = c.Drawing;
        WriteFonts(fonts);
        const std::string text = fonts.dump(2);
        // The drawing's line, in the pixel font's entry: the label font draws some of these letters for itself.
        const size_t at = text.find("\"" + std::string(c.Key) + "\": [", text.find("\"pixelated\": {"));
        const int line = 1 + int(std::count(text.begin(), text.begin() + ptrdiff_t(at), '\n'));
        const std::string refusal = BuildFonts();
        planted += c.Refusal != nullptr;
        if (!ExpectsFault(refusal, c.Refusal, c.Name)) continue;
        const std::string where = polish.string() + ", line " + std::to_string(used) + ": PL SETTINGS.BACK uses ";
        const std::string drawing = "fonts.json:" + std::to_string(line) + ": font pixelated draws";
        EXPECT_NE(refusal.find(where), std::string::npos) << c.Name << ": " << refusal;
        EXPECT_NE(refusal.find(drawing), std::string::npos) << c.Name << ": " << refusal;
        refused += refusal.find(c.Refusal) != std::string::npos && refusal.find(where) != std::string::npos &&
                   refusal.find(drawing) != std::string::npos;
    }
    std::printf("planted accents refused by language, key and line: %d of %d\n", refused, planted);
    EXPECT_EQ(refused, planted);
}

}  // namespace
