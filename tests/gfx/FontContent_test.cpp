// The built fonts against the built string tables: every character any table draws has a glyph in the fonts
// that draw it, so no text of the game falls back to "?".
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/TextureFile.h"

namespace qv {
namespace {

const std::filesystem::path Content = QV_CONTENT_DIR;

// The returned loader turns a page name into a texture by adding the texture extension under the
// content folder. A page file that isn't there throws, so a test that loads pages fails at the
// load with the page's name.
PageLoader PagesFromContent() {
    return [](const std::string& name) {
        auto bytes = TryReadAllBytes(Content / (name + TextureFileExtension));
        if (!bytes) throw std::runtime_error("missing font page " + name);
        TexturePixels page = ReadTextureFile(*bytes, name);
        return std::make_shared<Texture2D>(page.Width, page.Height, std::move(page.Pixels), name);
    };
}

// Walks the key enum from 0 up to its Count, so its values must run without gaps. A key without a
// text adds the not-loaded marker, whose letters are then checked like other text.
template <class Key>
void CollectTexts(const Localization& strings, std::vector<std::string>& texts) {
    for (int32_t k = 0; k < int32_t(Key::Count); ++k) texts.push_back(strings[Key(k)]);
}

// One call for each string table; a new table needs its line here, or its characters go unchecked.
std::vector<std::string> AllTexts(const Localization& strings) {
    std::vector<std::string> texts;
    CollectTexts<ItemsString>(strings, texts);
    CollectTexts<SettingsString>(strings, texts);
    CollectTexts<WeaponsString>(strings, texts);
    CollectTexts<GameplayString>(strings, texts);
    CollectTexts<UpgradesString>(strings, texts);
    CollectTexts<SkillsString>(strings, texts);
    CollectTexts<DialogsString>(strings, texts);
    CollectTexts<PlatformsString>(strings, texts);
    CollectTexts<StaticString>(strings, texts);
    return texts;
}

std::u16string MissingGlyphs(const BMFont& font, const std::vector<std::string>& texts) {
    std::u16string missing;
    // The search through `missing` keeps a character once, in the order first met: with neither
    // letter in the font, "aab" gives "ab". Line breaks are left out because they move the pen and
    // draw nothing.
    for (const std::string& text : texts)
        for (char16_t c : BMFont::ToUtf16(text))
            if (c != u'\n' && c != u'\r' && !font.HasGlyph(c) && missing.find(c) == std::u16string::npos)
                missing.push_back(c);
    return missing;
}

TEST(FontContent, FontsLoadWithTheirPages) {
    auto pixel = BMFont::Load("Fonts/pixelated", Content, PagesFromContent());
    auto hd = BMFont::Load("Fonts/highdef", Content, PagesFromContent(), "Fonts/highdef_cjk");
    for (const BMFont* font : {pixel.get(), hd.get()}) {
        // Fatal, because the loop below would pass without checking anything if the list were
        // empty.
        ASSERT_FALSE(font->PageTextures().empty());
        for (const auto& page : font->PageTextures()) EXPECT_NE(page, nullptr);
        EXPECT_TRUE(font->HasGlyph(u'?'));
    }
    EXPECT_EQ(pixel->LineHeight() * 4, hd->LineHeight());  // the high-definition font is four times the canvas
    // U+3002 is the ideographic full stop of Chinese and Japanese text, so this fails if the
    // combined font lacks it.
    EXPECT_TRUE(hd->HasGlyph(u'\u3002'));
}

// Each of the game's fonts with its header damaged as a broken copy or disk leaves it: the error names the file,
// so that the box of a damaged installation says which one.
TEST(FontContent, EveryDamagedFontHeaderNamesItsFile) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("qv-fonts-" + std::to_string(::getpid()));
    struct Damage {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Apply;
    };
    // Each entry edits the file's bytes in place. The last one changes a single byte and leaves
    // the length and the bytes before it as they were, so just the version can be at fault.
    const Damage damages[] = {
        {"emptied", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"one byte long", [](std::vector<uint8_t>& b) { b.resize(1); }},
        {"zeroed", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), uint8_t(0)); }},
        {"version byte 2", [](std::vector<uint8_t>& b) { b.at(3) = 2; }},
    };
    int named = 0, cases = 0;
    for (const char* font : {"Fonts/pixelated", "Fonts/highdef", "Fonts/highdef_cjk"}) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(font) + " " + damage.Name);
            ++cases;
            const std::string file = std::string(font) + ".fnt";
            // Read afresh for each damage, so one case never builds on the bytes of the one
            // before.
            std::vector<uint8_t> bytes = *TryReadAllBytes(Content / file);
            damage.Apply(bytes);
            // Emptied on each round, so the folder holds just the file damaged now. The font names
            // contain "Fonts/", so that subfolder has to exist before the write.
            fs::remove_all(root);
            fs::create_directories((root / file).parent_path());
            WriteFileAtomic(root / file, bytes);
            // Stays in place when Load doesn't throw, and then fails the prefix check below. An
            // exception of another type isn't caught here and fails the test as well.
            std::string error = "(no error)";
            try {
                BMFont::Load(font, root, {});
            } catch (const FormatError& e) {
                error = e.what();
            }
            EXPECT_TRUE(error.starts_with(file + ": ")) << error;
            // The comparison adds 0 or 1. Three fonts with four damages each make 12 cases, and
            // the last check wants both counts equal.
            named += error.starts_with(file + ": ");
        }
    }
    fs::remove_all(root);
    std::printf("%d of %d damaged font headers named their file\n", named, cases);
    EXPECT_EQ(named, cases);
}

TEST(FontContent, EveryCharacterOfEveryTableHasAGlyph) {
    // No page loader is given, as this test asks only which characters the fonts know and draws
    // nothing.
    auto pixel = BMFont::Load("Fonts/pixelated", Content, {});
    auto hd = BMFont::Load("Fonts/highdef", Content, {}, "Fonts/highdef_cjk");
    Localization strings(Content);
    // 8 is taken out of its place and put at the end, so that the Japanese table is still the
    // loaded one after the loop.
    for (int l : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 8}) {
        auto language = Language(l);
        strings.Load(language);
        std::vector<std::string> texts = AllTexts(strings);
        bool cjk = language == Language::CN || language == Language::CHT || language == Language::JP ||
                   language == Language::KR;
        EXPECT_EQ(MissingGlyphs(*hd, texts), u"") << LanguageCodes[size_t(l)] << " high definition";
        // The pixel font isn't held to the texts of the four CJK languages; only the
        // high-definition font is checked for those.
        if (!cjk) {
            EXPECT_EQ(MissingGlyphs(*pixel, texts), u"") << LanguageCodes[size_t(l)] << " pixel";
        }
    }
    // A copy, so the Japanese line survives the load of English on the next line.
    std::string japanese = strings[DialogsString::Intro_1];  // JP was loaded last
    strings.Load(Language::EN);
    EXPECT_NE(japanese, strings[DialogsString::Intro_1]);  // Japanese has lines of its own
}

// Every text the game can ask for by name is in the shipped tables, in English and in a language still falling back
// to English: no screen may show the not-loaded marker.
TEST(FontContent, EnglishAndAFallingBackLanguageNameEveryNamedKey) {
    for (Language language : {Language::EN, Language::FR}) {
        Localization strings(Content);
        strings.Load(language);
        // `key` is passed for its type alone: position k in the names becomes the key with value
        // k. Positions with an empty name are skipped, so only named keys must have a text.
        auto check = [&](auto names, auto key) {
            for (size_t k = 0; k < names.size(); ++k)
                if (!names[k].empty()) {
                    EXPECT_NE(strings[decltype(key)(int32_t(k))], Localization::_notLoadedString)
                        << LanguageCodes[size_t(language)] << ": " << names[k];
                }
        };
        // Names and key must belong to the same table. A mixed pair would still compile and look
        // its names up in the wrong table.
        check(ItemsStringNames, ItemsString{});
        check(SettingsStringNames, SettingsString{});
        check(WeaponsStringNames, WeaponsString{});
        check(GameplayStringNames, GameplayString{});
        check(UpgradesStringNames, UpgradesString{});
        check(SkillsStringNames, SkillsString{});
        check(DialogsStringNames, DialogsString{});
        check(PlatformsStringNames, PlatformsString{});
        check(StaticStringNames, StaticString{});
    }
}

}  // namespace
}  // namespace qv
