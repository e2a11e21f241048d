// The menu labels drawn as pictures: each language's row holds its own words in the font that draws the
// language, as large as the picture allows, and a word too long for its picture stops the build by its key.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "platform/FileSystem.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/GameoverArt.h"
#include "qvcontent/LabelArt.h"
#include "qvcontent/Json.h"
#include "qvcontent/StringTableStep.h"
#include "screens/GameoverManager.h"
#include "ui/StaticTextType.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

const fs::path GameContent = fs::path(QV_SOURCE_DIR) / "content";

std::string GameFont(const char* name) { return LoadJson(GameContent / "fonts" / "fonts.json")[name]["File"]; }

// The files a font's labels are painted from, one a line, as the content build takes them.
std::string LabelFont(const char* name) {
    const nlohmann::json font = LoadJson(GameContent / "fonts" / "fonts.json")[name];
    if (!font.contains("Labels")) return font["File"];
    std::string files;
    for (const auto& file : font["Labels"]) files += (files.empty() ? "" : "\n") + file.get<std::string>();
    return files;
}

// The label font as the content build gives it to a label: the strikes and the glyphs drawn for them.
std::string BuiltLabelFont(const char* name) {
    return LabelFontFiles(LoadJson(GameContent / "fonts" / "fonts.json"), name);
}

Rectangle Place(Language language, StaticTextType label) {
    static const InterfaceAtlas atlas;
    return atlas.StaticText()[size_t(language)][size_t(label)];
}

// Rows of `area` that hold ink.
int InkHeight(const Image& image, const Rectangle& area) {
    int top = -1, bottom = -1;
    for (int y = area.Y; y < area.Y + area.Height; ++y)
        for (int x = area.X; x < area.X + area.Width; ++x)
            if (image.At(x, y).A > 96) {
                if (top < 0) top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

class LabelArtTest : public testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("qv-labels-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root / "strings");
        fs::create_directories(_root / "fonts");
        fs::copy_file(GameContent / "fonts" / "fonts.json", _root / "fonts" / "fonts.json");
        ASSERT_TRUE(WriteFileAtomic(_root / "strings" / "checks.json", "{\"EveryLanguageHasEveryEnglishKey\": false}"));
    }
    void TearDown() override { fs::remove_all(_root); }

    // English's labels as the game ships them; the other languages give only the labels named.
    void WriteLabels(const std::map<std::string, std::string>& french, const std::map<std::string, std::string>& japanese) {
        const auto english = LoadJson(GameContent / "strings" / "EN.json");
        nlohmann::json en;
        en["STATIC"] = english["STATIC"];
        ASSERT_TRUE(WriteFileAtomic(_root / "strings" / "EN.json", en.dump(2)));
        for (std::string_view code : LanguageCodes) {
            if (code == "EN") continue;
            nlohmann::json own;
            own["BasedOn"] = "EN";
            const auto& labels = code == "FR" ? french : code == "JP" ? japanese : std::map<std::string, std::string>{};
            for (const auto& [key, text] : labels) own["STATIC"][key] = text;
            ASSERT_TRUE(WriteFileAtomic(_root / "strings" / (std::string(code) + ".json"), own.dump(2)));
        }
    }

    static const AtlasText* TextAt(const std::vector<AtlasSheet>& sheets, const Rectangle& place) {
        for (const AtlasSheet& sheet : sheets)
            for (const AtlasText& t : sheet.Texts)
                if (t.Bounds == place) return &t;
        return nullptr;
    }

    fs::path _root;
};

TEST_F(LabelArtTest, EachLanguagesLabelsHoldItsOwnWordsInTheFontThatDrawsTheLanguage) {
    WriteLabels({{"Label_SETTINGS", "RÉGLAGES"}},
                {{"Label_RESUME", "再開"}, {"Label_COMPUTER", "端末"}, {"Level_WORLD1", "ワールド1"}});
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    LocalizeLabels(sheets, _root);
    struct Case {
        Rectangle Place;
        const char* Text;
        const char* Font;
    };
    const Case cases[] = {
        {Place(Language::FR, StaticTextType::Settings), "RÉGLAGES", "highdef"},
        {Place(Language::FR, StaticTextType::Resume), "RESUME", "highdef"},  // not yet translated: English's words
        {Place(Language::JP, StaticTextType::Resume), "再開", "highdef_cjk"},
        {Place(Language::JP, StaticTextType::Settings), "SETTINGS", "highdef_cjk"},
        {Place(Language::EN, StaticTextType::SaveAndExit), "SAVE AND EXIT", "highdef"},
        {Place(Language::JP, StaticTextType::Computer), "端末", "highdef_cjk"},  // the terminal's heading
        {LevelTitlePlace(size_t(Language::JP), 0), "ワールド1", "highdef_cjk"},    // the level title card's names
        {LevelTitlePlace(size_t(Language::FR), 1), "HUB", "highdef"},
    };
    for (const Case& c : cases) {
        const AtlasText* text = TextAt(sheets, c.Place);
        ASSERT_NE(text, nullptr) << c.Text;
        EXPECT_EQ(text->Text, c.Text);
        EXPECT_EQ(text->FontFile, BuiltLabelFont(c.Font)) << c.Text;
    }
}

TEST_F(LabelArtTest, TheEndOfRunQuestionIsPaintedInEachLanguagesOwnWords) {
    WriteLabels({{"Banner_CONTINUE", "CONTINUER ?"}}, {{"Banner_CONTINUE", "続けますか？"}});
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    AddGameoverArt(sheets, LoadEnemySources(GameContent), LoadBossSources(GameContent));
    LocalizeLabels(sheets, _root);
    struct Case {
        Language Lang;
        const char* Text;
        const char* Font;
    };
    const Case cases[] = {
        {Language::FR, "CONTINUER ?", "highdef"},
        {Language::JP, "続けますか？", "highdef_cjk"},
        {Language::EN, "CONTINUE?", "highdef"},
        {Language::RU, "CONTINUE?", "highdef"},  // not yet translated: English's words, in the language's font
        {Language::KR, "CONTINUE?", "highdef_cjk"},
    };
    for (const Case& c : cases) {
        const AtlasText* text = TextAt(sheets, GameoverManager::Continue(int(c.Lang)));
        ASSERT_NE(text, nullptr) << c.Text;
        EXPECT_EQ(text->Text, c.Text) << LanguageCodes[size_t(c.Lang)];
        EXPECT_EQ(text->FontFile, BuiltLabelFont(c.Font)) << c.Text;
    }
}

TEST(ShippedLabels, EveryLanguageAsksToContinueInItsOwnWordsAndTheyFitTheBanner) {
    const StringSources strings = ReadStringSources(GameContent / "strings");
    const size_t key = size_t(StaticString::Banner_CONTINUE);
    const auto& english = strings.Tables[size_t(Language::EN)][size_t(StringType::STATIC)];
    ASSERT_TRUE(english && (*english)[key]);
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        const auto& table = strings.Tables[l][size_t(StringType::STATIC)];
        ASSERT_TRUE(table && key < table->size() && (*table)[key]) << LanguageCodes[l];
        const std::string& text = *(*table)[key];
        if (l != size_t(Language::EN)) {
            EXPECT_NE(text, *(*english)[key]) << LanguageCodes[l] << " still asks in English";
        }
        const char* font = UsesCjkFont(Language(l)) ? "highdef_cjk" : "highdef";
        EXPECT_GT(FittingPixelSize(GameoverManager::Continue(int(l)), text, LabelFont(font)), 0) << LanguageCodes[l];
    }
}

TEST(ShippedLabels, EveryMenuLabelIsPaintedLargeEnoughToRead) {
    // Smaller than this a one-bit glyph loses strokes, and the label reads smaller than its neighbours on the menu.
    constexpr int LeastLetters = 10, LeastCjk = 13;
    const StringSources strings = ReadStringSources(GameContent / "strings");
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        const auto& table = strings.Tables[l][size_t(StringType::STATIC)];
        ASSERT_TRUE(table) << LanguageCodes[l];
        const bool cjk = UsesCjkFont(Language(l));
        for (size_t k = 0; k < size_t(StaticTextType::Count); ++k) {
            const size_t key = size_t(StaticString::Label_NEWGAME) + k;
            ASSERT_TRUE(key < table->size() && (*table)[key]) << LanguageCodes[l] << " " << k;
            AtlasText label{*(*table)[key], Place(Language(l), StaticTextType(k))};
            label.Room = LabelRoom(StaticTextType(k));
            const int size = FittingPixelSize(label.PaintedBounds(), label.Text, LabelFont(cjk ? "highdef_cjk" : "highdef"));
            EXPECT_GE(size, cjk ? LeastCjk : LeastLetters)
                << LanguageCodes[l] << " STATIC." << StringKeyName(StringType::STATIC, key) << " \"" << label.Text
                << "\" in its " << label.PaintedBounds().Width << "-pixel picture";
        }
    }
}

// The entries a menu shows together share one size, which still reads: a label shrunk to fit its picture would
// take the whole menu down with it.
TEST(ShippedLabels, EachLanguagesMenuLabelsShareOneSizeLargeEnoughToRead) {
    constexpr int LeastLetters = 10, LeastCjk = 13;
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    LocalizeLabels(sheets, GameContent);
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        std::map<int, std::vector<std::string>> sizes;  // pixel size -> the labels painted at it
        for (size_t k = 0; k < size_t(StaticTextType::Count); ++k) {
            if (!IsMenuLabel(StaticTextType(k))) continue;
            const AtlasText* text = nullptr;
            for (const AtlasSheet& sheet : sheets)
                for (const AtlasText& t : sheet.Texts)
                    if (t.Bounds == Place(Language(l), StaticTextType(k))) text = &t;
            ASSERT_NE(text, nullptr) << LanguageCodes[l] << " " << k;
            sizes[text->PixelSize].push_back(text->Text);
        }
        ASSERT_EQ(sizes.size(), 1u) << LanguageCodes[l] << ": the menu's labels at " << sizes.size() << " sizes";
        EXPECT_GE(sizes.begin()->first, UsesCjkFont(Language(l)) ? LeastCjk : LeastLetters) << LanguageCodes[l];
    }
}

TEST_F(LabelArtTest, AWordTooLongForItsPictureStopsTheBuildByItsLanguageAndKey) {
    struct Case {
        const char* Code;
        const char* Key;
        const char* Text;
        const char* Width;  // the room the message names
    };
    const Case cases[] = {
        {"JP", "Label_RESUME", "ゲームを再開する前にもう一度よく考える", "its 33-pixel picture"},
        // Fits the skill tree's 172-pixel picture, not the 96 columns the tree leaves before its vine.
        {"FR", "Label_SKILLTREE", "COMPÉTENCES DE L'EXPÉDITION", "its 96-pixel picture"},
    };
    for (const Case& c : cases) {
        if (c.Code == std::string("JP")) WriteLabels({}, {{c.Key, c.Text}});
        else WriteLabels({{c.Key, c.Text}}, {});
        std::vector<AtlasSheet> sheets = BuildAtlasSheets();
        try {
            LocalizeLabels(sheets, _root);
            ADD_FAILURE() << c.Text << " accepted";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            const std::string file = (_root / "strings" / (std::string(c.Code) + ".json")).string();
            EXPECT_NE(message.find(file + ", line "), std::string::npos) << message;
            EXPECT_NE(message.find(std::string(c.Code) + " STATIC." + c.Key), std::string::npos) << message;
            EXPECT_NE(message.find(c.Width), std::string::npos) << message;
        }
    }
}

TEST(LabelPainting, EveryLabelIsAsLargeAsItsPictureAllows) {
    // The places of the labels that used to fall back to the smallest placeholder letters (five pixels high).
    struct Case {
        const char* Text;
        Rectangle Place;
        const char* Font;
        int LeastInk;
    };
    const Case cases[] = {
        {"SETTINGS", Place(Language::FR, StaticTextType::Settings), "highdef", 7},
        {"RÉGLAGES", Place(Language::FR, StaticTextType::Settings), "highdef", 7},
        {"再開", Place(Language::JP, StaticTextType::Resume), "highdef_cjk", 12},
        {"NEW GAME", Place(Language::EN, StaticTextType::Newgame), "highdef", 7},
        {"ВЫХОД", Place(Language::RU, StaticTextType::Exit), "highdef", 7},
    };
    for (const Case& c : cases) {
        Image image(2048, 2048);
        PaintFontText(image, c.Place, c.Text, GameFont(c.Font));
        EXPECT_GE(InkHeight(image, c.Place), c.LeastInk) << c.Text;
        // Nothing spills out of the picture's place.
        const int left = std::max(c.Place.X - 4, 0), top = std::max(c.Place.Y - 4, 0);
        const Rectangle around{left, top, c.Place.X + c.Place.Width + 4 - left, c.Place.Y + c.Place.Height + 4 - top};
        EXPECT_EQ(InkHeight(image, around), InkHeight(image, c.Place)) << c.Text;
    }
}

// The pixels the font's one-bit glyphs of `text` hold at `size`, wherever they would land.
int GlyphInk(const std::string& text, const std::string& fontFile, int size) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontFile.c_str(), 0, &face)) return -1;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    int ink = 0;
    for (char16_t c : BMFont::ToUtf16(text)) {
        FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
        const FT_Bitmap& b = face->glyph->bitmap;
        for (int row = 0; row < int(b.rows); ++row)
            for (int col = 0; col < int(b.width); ++col) ink += (b.buffer[row * b.pitch + col / 8] >> (7 - col % 8)) & 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ink;
}

TEST(LabelPainting, NoStrokeOfALetterIsCutOffByItsPicture) {
    // Letters reaching under the line (the tail of a J, a Q, a comma) on the shortest pictures: cut, a J reads as I.
    struct Case {
        const char* Text;
        Rectangle Place;
        const char* Font;
    };
    const Case cases[] = {
        {"OPCJE", Place(Language::PL, StaticTextType::Settings), "highdef"},
        {"WYJDŹ", Place(Language::PL, StaticTextType::Exit), "highdef"},
        {"JOGO", Place(Language::PB, StaticTextType::Newgame), "highdef"},
        {"ÉQUIPE", Place(Language::FR, StaticTextType::Credits), "highdef"},
        {"NEW GAME", Place(Language::EN, StaticTextType::Newgame), "highdef"},
    };
    for (const Case& c : cases) {
        Image image(2048, 2048);
        PaintFontText(image, c.Place, c.Text, GameFont(c.Font));
        int painted = 0;
        for (int y = c.Place.Y; y < c.Place.Bottom(); ++y)
            for (int x = c.Place.X; x < c.Place.Right(); ++x) painted += image.At(x, y).A != 0;
        EXPECT_EQ(painted, GlyphInk(c.Text, GameFont(c.Font), FittingPixelSize(c.Place, c.Text, GameFont(c.Font))))
            << c.Text;
    }
}

// Outlines painted one bit a pixel at a label's size leave the radical 纟 (糸) in loose pixels, and at 8 pixels run
// ド's two voicing dots together into one bar ("ワールト3"); the bitmap strikes the labels are painted from keep each
// stroke and each mark apart. Refused: the glyphs the menus and the world cards showed broken, at the sizes they
// were painted at, and the 16-pixel strike's own glyphs whose mark meets its stroke at an edge (プ's ring on the
// corner of フ, ㅎ's tick on its bar). Accepted: the same glyphs from the shipped label fonts (the 8-pixel one for the
// narrow world cards, the label font's own プ at 16 pixels), and the outlines where they are large enough.
TEST(LabelStrokes, AGlyphWhoseStrokeComesApartOrWhoseMarksFuseWhenPaintedSmallIsRefused) {
    struct Case {
        const char* Text;
        const char* Font;  // "outlines": the CJK font's own file; "labels": the strikes its labels are painted from;
                           // "built": those strikes with the glyphs the label font draws for them
        int Size;
        const char* Broken;  // the glyph named, nullptr when every stroke and mark holds
        const char* Says = "comes apart";
    };
    const Case cases[] = {
        {"繼續", "outlines", 15, "繼 painted 15 pixels high"},  // the Traditional Chinese pause menu's Resume
        {"繼續遊戲", "outlines", 15, "繼 painted 15 pixels high"},
        {"繼續？", "outlines", 12, "繼 painted 12 pixels high"},
        {"儲存並退出繼續", "outlines", 16, "續 painted 16 pixels high"},
        {"계속할까요?", "outlines", 14, "할 painted 14 pixels high", "a mark fuses into its stroke"},  // ㅎ's tick
        {"까요?", "outlines", 14, "요 painted 14 pixels high"},  // the Korean end-of-run question
        {"ワールド3", "outlines", 8, "ド painted 8 pixels high", "its marks run together"},  // the old world 3 card
        {"ワールド6", "outlines", 8, "ド painted 8 pixels high", "its marks run together"},
        {"パ", "outlines", 8, "パ painted 8 pixels high", "a mark"},
        {"继续", "labels", 16, nullptr},
        {"繼續", "labels", 15, nullptr},
        {"儲存並退出", "labels", 15, nullptr},
        {"続きから", "labels", 13, nullptr},
        {"계속할까요?", "labels", 16, "할 painted 16 pixels high", "a mark fuses into its stroke"},  // ㅎ's tick on its bar
        {"계속할까요?", "labels", 15, nullptr},
        {"캠프로 돌아가기", "labels", 16, nullptr},
        {"ワールド3", "labels", 8, nullptr},
        {"ワールド5", "labels", 12, nullptr},
        {"セーブして終了", "labels", 16, nullptr},
        {"パピペ", "labels", 16, nullptr},
        // The 16-pixel strike's own プ sets its ring on the corner of its stroke, and its ガ a dot on the end of its bar.
        {"キャンプ", "labels", 16, "プ painted 16 pixels high", "a mark fuses into its stroke"},
        {"ガ", "labels", 16, "ガ painted 16 pixels high", "a mark fuses into its stroke"},
        {"キャンプに戻る", "built", 16, nullptr},  // the labels' プ, drawn with its ring apart
        {"マップ", "built", 16, nullptr},
        {"设置", "outlines", 40, nullptr},
        {"继续", "outlines", 48, nullptr},
        {"ワールド3", "outlines", 40, nullptr},
    };
    int judged = 0;
    for (const Case& c : cases) {
        const std::string kind = c.Font;
        const std::string font = kind == "labels" ? LabelFont("highdef_cjk")
                                 : kind == "built" ? BuiltLabelFont("highdef_cjk")
                                                   : GameFont("highdef_cjk");
        const std::string fault = BrokenStroke(c.Text, font, c.Size);
        if (!c.Broken) {
            judged += fault.empty();
            EXPECT_EQ(fault, "") << c.Text << " " << c.Font << " at " << c.Size;
            continue;
        }
        judged += fault.find(c.Broken) == 0 && fault.find(c.Says) != std::string::npos;
        EXPECT_EQ(fault.find(c.Broken), 0u) << c.Text << ": " << fault;
        EXPECT_NE(fault.find(c.Says), std::string::npos) << c.Text << ": " << fault;
    }
    std::printf("%d of %zu glyph rows judged as they read\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// A strike's glyph is judged for its marks as drawn, laid over the label font's outlines of its character: ド as the
// 12-pixel strike draws it keeps its two dots apart and is accepted; drawn with a dot run down into ト's arm, or with
// the two dots run into one, it reads ト and is refused.
TEST(LabelStrokes, AStrikeGlyphWhoseVoicingMarksTouchTheLetterIsRefused) {
    struct Case {
        const char* Name;
        std::vector<const char*> Rows;
        const char* Says;  // nullptr: accepted
    };
    const Case cases[] = {
        {"the 12-pixel strike's",
         {"#.......", ".#...#.#", ".#...#.#", ".#......", ".###....", ".#..##..", ".#....#.", ".#......", ".#......",
          ".#......", ".#......"},
         nullptr},
        {"the dots apart at a corner only",
         {"#.......", ".#....#.", ".#..#..#", ".#...#..", ".###....", ".#..##..", ".#....#.", ".#......", ".#......",
          ".#......", ".#......"},
         nullptr},
        {"a dot run into the arm",
         {"#.......", ".#...#.#", ".#...#.#", ".#...#..", ".#####..", ".#..##..", ".#....#.", ".#......", ".#......",
          ".#......", ".#......"},
         "a mark fuses into its stroke"},
        {"the dots run into one",
         {"#.......", ".#...###", ".#...###", ".#......", ".###....", ".#..##..", ".#....#.", ".#......", ".#......",
          ".#......", ".#......"},
         "its marks run together"},
    };
    int judged = 0;
    for (const Case& c : cases) {
        qv::tools::GlyphInk painted;
        painted.Width = int(std::string(c.Rows.front()).size());
        painted.Height = int(c.Rows.size());
        painted.Baseline = painted.Height;
        for (const char* row : c.Rows)
            for (const char* p = row; *p; ++p) painted.Ink.push_back(*p == '#');
        const std::string fault = StrikeMarkFault(u'\u30C9', painted, LabelFont("highdef_cjk"));
        const bool right = c.Says ? fault.find(c.Says) == 0 : fault.empty();
        judged += right;
        EXPECT_TRUE(right) << "ド, " << c.Name << ": \"" << fault << "\"";
    }
    std::printf("%d of %zu drawings of ド judged as they read\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// An accent tells a letter from another (Ś from S, Й from И): enlarged, one set down on its letter reads as a bump on
// the plain letter. Each letter as the labels paint it today, its accent a row clear of it, is accepted; the same
// letter with its accent set down on it is refused, and so is Ä with its dots run into one. A cedilla or an ogonek
// hangs from its letter as written (Ę as painted).
TEST(LabelStrokes, ALetterWhoseAccentMeetsItAtAnEdgeIsRefused) {
    struct Case {
        char16_t Letter;
        std::vector<std::string> Rows;
        std::vector<std::string> Down = {};  // its first rows with the accent set down on the letter
    };
    const Case cases[] = {
        {u'\u00C9', {"...#..", "..#...", "......", "######", "#.....", "#.....", "#.....", "######", "#.....", "#.....",
                     "#.....", "######"}, {"...#..", "..#...", "######"}},  // É at 12 pixels
        {u'\u0419', {".#..#.", "..##..", "......", "#...##", "#...##", "#..#.#", "#..#.#", "#.#..#", "#.#..#", "##...#",
                     "##...#"}, {".#..#.", "..###.", "#...##"}},  // Й at 11
        {u'\u015A', {"...#..", "..#...", "......", ".####.", "#....#", "#.....", "#.....", ".####.", ".....#", ".....#",
                     "#....#", ".####."}, {"...#..", "..#...", ".####."}},  // Ś at 12
        {u'\u00D3', {"....#..", "...#...", ".......", "..###..", ".#...#.", "#.....#", "#.....#", "#.....#", "#.....#",
                     "#.....#", ".#...#.", "..###.."}, {"....#..", "...#...", "..###.."}},  // Ó at 12
        {u'\u0179', {"..#....", "..#....", ".......", "#######", ".....#.", "....#..", "...#...", "...#...", "..#....",
                     ".#.....", "#######"}, {"..#....", "..#....", "#######"}},  // Ź at 11
        {u'\u0106', {"...#..", "..#...", "......", "..###.", ".#...#", "#.....", "#.....", "#.....", "#.....", ".#...#",
                     "..###."}, {"...#..", "..#...", "..###."}},  // Ć at 11
        {u'\u00C4', {"...#.#...", ".........", "....#....", "...#.#...", "...#.#...", "..#...#..", "..#...#..",
                     "..#...#..", ".#######.", ".#.....#.", ".#.....#.", "#.......#"},
         {"...#.#...", "...###..."}},  // Ä at 14
        {u'\u0118', {"######", "#.....", "#.....", "#.....", "######", "#.....", "#.....", "#.....", "######", "....#.",
                     "....##"}},  // Ę at 12
    };
    auto judge = [](char16_t letter, const std::vector<std::string>& rows) {
        qv::tools::GlyphInk painted;
        painted.Width = int(rows.front().size());
        painted.Height = int(rows.size());
        painted.Baseline = painted.Height;
        for (const std::string& row : rows)
            for (char p : row) painted.Ink.push_back(p == '#');
        return StrikeMarkFault(letter, painted, LabelFont("highdef"));
    };
    int judged = 0, drawings = 0;
    for (const Case& c : cases) {
        const std::string name = Utf8Of(c.Letter);
        const std::string asPainted = judge(c.Letter, c.Rows);
        ++drawings;
        judged += asPainted.empty();
        EXPECT_EQ(asPainted, "") << name << " as painted";
        if (c.Down.empty()) continue;
        // The accent's rows and the letter's first one as set down, then the rest of the letter as painted: the rows
        // after the first inked one below the blank row.
        std::vector<std::string> down = c.Down;
        size_t letterRow = 0;
        while (c.Rows[letterRow].find('#') != std::string::npos) ++letterRow;
        while (c.Rows[letterRow].find('#') == std::string::npos) ++letterRow;
        down.insert(down.end(), c.Rows.begin() + ptrdiff_t(letterRow) + 1, c.Rows.end());
        const std::string onTheLetter = judge(c.Letter, down);
        ++drawings;
        judged += onTheLetter.find("a mark fuses into its stroke") == 0;
        EXPECT_EQ(onTheLetter.find("a mark fuses into its stroke"), 0u)
            << name << " with its accent on it: " << onTheLetter;
    }
    // Ä with its two dots run into a bar.
    const std::vector<std::string> bar = {"...###...", ".........", "....#....", "...#.#...", "...#.#...", "..#...#..",
                                          "..#...#..", "..#...#..", ".#######.", ".#.....#.", ".#.....#.", "#.......#"};
    const std::string runTogether = judge(u'\u00C4', bar);
    ++drawings;
    judged += runTogether.find("its marks run together") == 0;
    EXPECT_EQ(runTogether.find("its marks run together"), 0u) << "Ä, its dots in one: " << runTogether;
    std::printf("%d of %d drawings of accented letters judged as they read\n", judged, drawings);
    EXPECT_EQ(judged, drawings);
}

// The content build stops at a label painted from outlines whose strokes come apart or whose marks fuse, naming its
// text's line, and paints the shipped labels, every CJK one from its strikes, whole.
TEST_F(LabelArtTest, ALabelWhoseStrokesComeApartStopsTheBuildAtItsLine) {
    fs::remove_all(_root / "strings");
    fs::copy(GameContent / "strings", _root / "strings");
    nlohmann::json fonts = LoadJson(_root / "fonts" / "fonts.json");
    fonts["highdef_cjk"].erase("Labels");  // the outlines alone, as the labels were painted before
    ASSERT_TRUE(WriteFileAtomic(_root / "fonts" / "fonts.json", fonts.dump(2)));
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    AddGameoverArt(sheets, LoadEnemySources(GameContent), LoadBossSources(GameContent));
    try {
        LocalizeLabels(sheets, _root);
        ADD_FAILURE() << "the outlines' broken strokes accepted";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(".json, line "), std::string::npos) << message;
        EXPECT_NE(message.find(" STATIC."), std::string::npos) << message;
        // The first label painted from outlines alone that breaks: the Japanese hub card, whose プ's ring runs into
        // its stroke.
        EXPECT_NE(message.find("JP.json, line "), std::string::npos) << message;
        EXPECT_NE(message.find(" JP STATIC.Level_HUB "), std::string::npos) << message;
        EXPECT_NE(message.find("プ painted 17 pixels high: a mark fuses into its stroke"), std::string::npos) << message;
    }
}

// Painted small enough, an accent lands on its letter: the content build stops at that label, naming its text's
// file, line, language and key.
TEST_F(LabelArtTest, ALabelWhoseAccentMeetsItsLetterStopsTheBuildAtItsLine) {
    // A French world card of capitals É, as many as make it paint at 7 or 8 pixels, where DejaVu's acute meets the
    // E's bar.
    const Rectangle card = LevelTitlePlace(size_t(Language::FR), 0);
    std::string text;
    int size = 0;
    while (size == 0 || size > 8) {
        text += "\u00C9";
        size = FittingPixelSize(card, text, BuiltLabelFont("highdef"));
        ASSERT_LT(text.size(), 400u) << "no length of É paints at 7 or 8 pixels";
    }
    ASSERT_GE(size, 7) << text;
    WriteLabels({{"Level_WORLD1", text}}, {});
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    try {
        LocalizeLabels(sheets, _root);
        ADD_FAILURE() << "an accent on its letter accepted at " << size << " pixels";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find((_root / "strings" / "FR.json").string() + ", line "), std::string::npos) << message;
        EXPECT_NE(message.find(" FR STATIC.Level_WORLD1 "), std::string::npos) << message;
        EXPECT_NE(message.find("\u00C9 painted " + std::to_string(size) + " pixels high: a mark fuses into its stroke"),
                  std::string::npos)
            << message;
    }
}

// The acutes and graves of the shipped labels slant, as the outlines painted at their sizes do not: each drawing the
// label font holds for a size, taken away or planted with an upright tick or a grave slanting the acute's way, stops
// the build at the label that uses its letter, naming its text's file, line, language and key.
TEST_F(LabelArtTest, ALabelWhoseAcuteOrGraveDoesNotSlantStopsTheBuildAtItsLine) {
    fs::remove_all(_root / "strings");
    fs::copy(GameContent / "strings", _root / "strings");
    const nlohmann::json shipped = LoadJson(GameContent / "fonts" / "fonts.json");
    ASSERT_TRUE(shipped["highdef"].contains("LabelsDrawn"));
    const std::vector<std::string> uprightZ = {"...#.....", "...#.....", ".........", ".#######.", "......#..",
                                               ".....#...", "....#....", "....#....", "...#.....", "..#......",
                                               ".#######.", ".........", ".........", "........."};
    std::vector<std::string> acuteA = shipped["highdef"]["LabelsDrawn"]["14"]["\u00C0"].get<std::vector<std::string>>();
    acuteA[0] = "....#....", acuteA[1] = "...#.....";
    struct Case {
        const char* Name;
        std::function<void(nlohmann::json& drawn)> Change;
        const char* Language;  // nullptr: painted
        const char* Key;
        const char* Fault;
    };
    const Case cases[] = {
        {"as shipped", [](nlohmann::json&) {}, nullptr, nullptr, nullptr},
        {"the outlines as painted", [](nlohmann::json& d) { d = nlohmann::json::object(); }, "FR", "Label_CREDITS",
         "\u00C9 painted 11 pixels high: an acute is a dot: its 2 pixels stand in a solid 1x2 block, not a slanting "
         "stroke: \u00C9 reads as \u0116"},
        {"a Z acute with an upright tick", [&](nlohmann::json& d) { d["11"]["\u0179"] = uprightZ; }, "PL", "Label_EXIT",
         "\u0179 painted 11 pixels high: an acute is a dot: its 2 pixels stand in a solid 1x2 block, not a slanting "
         "stroke: \u0179 reads as \u017B"},
        {"an A grave slanting the acute's way", [&](nlohmann::json& d) { d["14"]["\u00C0"] = acuteA; }, "IT",
         "Label_SKILLTREE", "\u00C0 painted 14 pixels high: a grave slants the acute's way"},
    };
    int judged = 0;
    for (const Case& c : cases) {
        nlohmann::json fonts = shipped;
        c.Change(fonts["highdef"]["LabelsDrawn"]);
        ASSERT_TRUE(WriteFileAtomic(_root / "fonts" / "fonts.json", fonts.dump(2)));
        std::vector<AtlasSheet> sheets = BuildAtlasSheets();
        std::string message;
        try {
            LocalizeLabels(sheets, _root);
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (!c.Language) {
            EXPECT_EQ(message, "") << c.Name;
            judged += message.empty();
            continue;
        }
        const fs::path table = _root / "strings" / (std::string(c.Language) + ".json");
        const std::vector<uint8_t> bytes = ReadAllBytes(table);
        const std::string text(bytes.begin(), bytes.end());
        const int line = 1 + int(std::count(text.begin(), text.begin() + ptrdiff_t(text.find("\"" + std::string(c.Key) + "\"")), '\n'));
        const std::string where = table.string() + ", line " + std::to_string(line) + ": " + c.Language + " STATIC." + c.Key;
        EXPECT_NE(message.find(where), std::string::npos) << c.Name << ": " << message;
        EXPECT_NE(message.find(c.Fault), std::string::npos) << c.Name << ": " << message;
        judged += message.find(where) != std::string::npos && message.find(c.Fault) != std::string::npos;
    }
    std::printf("label drawings judged as they read: %d of %zu\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// The glyphs a label font draws for its strikes are refused, naming fonts.json and the font, unless each is one
// character's cell in rows of one length of '.' and '#' at a size of 6 pixels or more; a cell of the wrong size
// stops the painting, naming the glyph.
TEST(LabelFonts, GlyphsDrawnForAStrikeAreRefusedUnlessTheyAreACharactersCell) {
    struct Case {
        const char* Drawn;  // fonts.json's LabelsDrawn for highdef_cjk
        const char* Says;
    };
    const Case cases[] = {
        {R"([])", "LabelsDrawn is not an object of strike sizes"},
        {R"({"5": {"a": ["#"]}})", "\"5\" is not a pixel size"},
        {R"({"x16": {"a": ["#"]}})", "\"x16\" is not a pixel size"},
        {R"({"16": ["#"]})", "LabelsDrawn.16 is not an object of characters"},
        {R"({"16": {"ab": ["#"]}})", "\"ab\" is not one character"},
        {R"({"16": {"a": []}})", "LabelsDrawn.16.a is not rows"},
        {R"({"16": {"a": ["#.", "#"]}})", "LabelsDrawn.16.a is not rows"},
        {R"({"16": {"a": ["#x"]}})", "LabelsDrawn.16.a is not rows"},
        {R"({"16": {"a": [1]}})", "LabelsDrawn.16.a is not rows"},
    };
    int refused = 0;
    for (const Case& c : cases) {
        nlohmann::json fonts = LoadJson(GameContent / "fonts" / "fonts.json");
        fonts["highdef_cjk"]["LabelsDrawn"] = nlohmann::json::parse(c.Drawn);
        std::string message;
        try {
            LabelFontFiles(fonts, "highdef_cjk");
        } catch (const std::exception& e) {
            message = e.what();
        }
        const bool right = message.find("fonts.json: font highdef_cjk: LabelsDrawn") == 0 &&
                           message.find(c.Says) != std::string::npos;
        refused += right;
        EXPECT_TRUE(right) << c.Drawn << ": \"" << message << "\"";
    }
    std::printf("%d of %zu drawn glyphs refused as they should be\n", refused, std::size(cases));
    EXPECT_EQ(refused, int(std::size(cases)));
    // The strike's cell for プ at 16 pixels is 16 columns by 18 rows.
    nlohmann::json fonts = LoadJson(GameContent / "fonts" / "fonts.json");
    fonts["highdef_cjk"]["LabelsDrawn"] = nlohmann::json::parse(R"({"16": {"\u30D7": ["#"]}})");
    const std::string font = LabelFontFiles(fonts, "highdef_cjk");
    try {
        BrokenStroke("\u30D7", font, 16);
        ADD_FAILURE() << "a 1x1 プ accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("\u30D7 drawn for 16 pixels is 1x1, not its cell of 16x18"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ShippedLabels, EveryCjkLabelIsPaintedWithItsStrokesWhole) {
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    AddGameoverArt(sheets, LoadEnemySources(GameContent), LoadBossSources(GameContent));  // the end-of-run banners
    ASSERT_NO_THROW(LocalizeLabels(sheets, GameContent));
    int labels = 0, whole = 0, painted = 0, judgedGlyphs = 0;
    for (const AtlasSheet& sheet : sheets)
        for (const AtlasText& t : sheet.Texts) {
            if (t.FontFile != BuiltLabelFont("highdef_cjk")) continue;
            ++labels;
            const int size = t.PixelSize > 0 ? t.PixelSize : FittingPixelSize(t.PaintedBounds(), t.Text, t.FontFile);
            const StrokeJudgement glyphs = JudgeStrokes(t.Text, t.FontFile, size);
            whole += glyphs.Fault.empty();
            painted += glyphs.Glyphs;
            judgedGlyphs += glyphs.Judged;
            EXPECT_EQ(glyphs.Fault, "") << t.Text;
        }
    std::printf("%d of %d CJK labels painted whole; judged %d of %d painted glyphs\n", whole, labels, judgedGlyphs,
                painted);
    EXPECT_EQ(judgedGlyphs, painted);
    EXPECT_GE(labels, 4 * 20);  // four languages, each with its menus, title cards and end-of-run question
    EXPECT_EQ(whole, labels);
}

}  // namespace
