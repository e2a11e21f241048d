/*
 * Builds small binary fonts in memory, alters them and checks what the reader makes of them:
 * glyphs, kerning, pages and error texts. Changes to a BMFontFile before WriteBMFont give a file
 * whose blocks agree with its odd content, while changes to the written bytes make sizes, counts
 * and block order disagree. LoadFont hands back the font for a closer look, and LoadError reduces
 * a load to its error text. One test goes through real files in a temporary directory, because
 * there the font and its supplement are loaded by path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "gfx/TestFont.h"
#include "platform/Graphics.h"

namespace qv {
namespace {

using test::LoadFont;
using test::MakeGlyph;
using test::TestFontFile;

// Returns the error text of a failed load, or an empty string when the font loads, so an empty
// result means success. The reader is given the name bad.fnt, which is why the expected texts
// begin with it and not with the font's own name. Any exception derived from std::exception counts
// as a failure; other kinds would escape into the test.
std::string LoadError(const std::vector<uint8_t>& bytes) {
    try {
        BinaryReader reader(bytes, "bad.fnt");
        BMFont font("Fonts/bad");
        font.Load(reader, {});
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(BMFontFile, RoundTripKeepsMetricsAndKerning) {
    BMFont font = LoadFont(TestFontFile());
    EXPECT_EQ(font.LineHeight(), 10u);
    EXPECT_EQ(font.PageTextures().size(), 1u);
    ASSERT_NE(font.Glyph(u'i'), nullptr);
    EXPECT_EQ(*font.Glyph(u'i'), MakeGlyph('i', 1, 1, 3));
    EXPECT_EQ(*font.Glyph(u'\u3042'), MakeGlyph(0x3042, 10, 0, 10));
    EXPECT_EQ(font.Kerning(u'A', u'V'), -2);
    // Kerning depends on the order of the pair, and a missing pair gives no value rather than 0.
    EXPECT_EQ(font.Kerning(u'V', u'A'), std::nullopt);
    EXPECT_FALSE(font.HasGlyph(u'\u00E9'));
}

TEST(BMFontFile, BadHeadersGiveTheirTexts) {
    const std::string signature = "bad.fnt: The specified file isn't a BMFont binary file.";
    const std::string version = "bad.fnt: BMFont file format is different from Version 3 and can't be loaded.";
    struct Case { std::vector<uint8_t> bytes; std::string error; };
    // A file of two bytes must report a wrong signature and not an unexpected end of data.
    // Versions 2 and 4, on both sides of the accepted 3, are refused.
    const Case cases[] = {
        {{'B', 'M', 'G', 3}, signature},
        {{'B', 'M', 'G', 2}, signature},  // the signature is checked before the version byte
        {{'X', 'M', 'F', 3}, signature},
        {{'B', 'M'}, signature},
        {{'B', 'M', 'F', 2}, version},
        {{'B', 'M', 'F', 4}, version},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.bytes), c.error);
}

// Where the block of `type` starts in a font file: its type byte, then its size and its body.
size_t BlockAt(const std::vector<uint8_t>& bytes, uint8_t type) {
    // The blocks begin after the three signature bytes and the version byte.
    size_t at = 4;
    // A block header is five bytes, so the walk stops when fewer are left. The size is
    // little-endian and leaves out the header: a body of 15 bytes moves the walk on by 20. The top
    // byte is widened before its shift so that it cannot reach an int's sign bit.
    while (at + 5 <= bytes.size() && bytes[at] != type)
        at += 5 + (bytes[at + 1] | bytes[at + 2] << 8 | bytes[at + 3] << 16 | size_t(bytes[at + 4]) << 24);
    // A function that returns a value cannot use ASSERT, so a missing block is recorded as a
    // failure and the place where the walk stopped is still returned.
    EXPECT_LT(at, bytes.size()) << "no block " << int(type);
    return at;
}

std::vector<uint8_t> WithoutBlock(std::vector<uint8_t> bytes, uint8_t type) {
    // The block is taken to end where the block of the next higher type starts, so the two must be
    // neighbours in the file; anything between them would be erased too.
    const size_t at = BlockAt(bytes, type), next = BlockAt(bytes, uint8_t(type + 1));
    bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(next));
    return bytes;
}

// A font whose header is whole but which holds nothing to draw would load, then draw its texts blank or stop the
// game at its first character: the reader refuses it, naming the file.
TEST(BMFontFile, AFontWithNothingToDrawIsRefused) {
    const std::vector<uint8_t> whole = WriteBMFont(TestFontFile());
    constexpr uint8_t Common = 2, Pages = 3, Chars = 4;
    // Edits a copy of the written bytes, so a size or count changed here no longer matches the
    // data behind it.
    auto edited = [&whole](const std::function<void(std::vector<uint8_t>&)>& edit) {
        std::vector<uint8_t> bytes = whole;
        edit(bytes);
        return bytes;
    };
    // Edits the font before it is written, so the block sizes come out consistent and only the
    // content is at fault.
    auto withFile = [](const std::function<void(BMFontFile&)>& edit) {
        BMFontFile file = TestFontFile();
        edit(file);
        return WriteBMFont(file);
    };
    std::vector<uint8_t> pagesFirst = WithoutBlock(whole, Pages);
    const size_t pagesAt = BlockAt(whole, Pages);
    // The common block's offset in the whole font also holds in the shortened copy, because the
    // pages block was removed from behind it. The inserted range runs from the pages header up to
    // the chars header.
    pagesFirst.insert(pagesFirst.begin() + std::ptrdiff_t(BlockAt(whole, Common)), whole.begin() + std::ptrdiff_t(pagesAt),
                      whole.begin() + std::ptrdiff_t(BlockAt(whole, Chars)));
    struct Case { const char* name; std::vector<uint8_t> bytes; std::string error; };
    // The page count sits 8 bytes into the common block's body, after its 5 header bytes; clearing
    // its low byte is enough to turn 1 into 0. Offset 1 in a block is the low byte of its size, so
    // writing 14 there shortens the 15-byte common block by one, and the pages block goes from 11
    // to 10. Texts that end in "at byte " are beginnings, as the position follows them.
    const Case cases[] = {
        {"cut to its header", edited([](auto& b) { b.resize(4); }), "bad.fnt: The font holds no common block."},
        {"cut before its common block", edited([](auto& b) { b.resize(BlockAt(b, Common)); }),
         "bad.fnt: The font holds no common block."},
        {"cut before its chars block", edited([](auto& b) { b.resize(BlockAt(b, Chars)); }),
         "bad.fnt: The font holds no characters."},
        {"without its common block", WithoutBlock(whole, Common), "bad.fnt: The font holds no common block."},
        {"a common block counting 0 pages", edited([](auto& b) { b[BlockAt(b, Common) + 5 + 8] = 0; }),
         "bad.fnt: The font holds no pages: its common block counts 0."},
        {"without its pages block", WithoutBlock(whole, Pages),
         "bad.fnt: The font holds no pages block after its common block."},
        {"its pages block before its common block", pagesFirst,
         "bad.fnt: The font holds no pages block after its common block."},
        {"a common block of size 0", edited([](auto& b) { b[BlockAt(b, Common) + 1] = 0; }),
         "bad.fnt: the common block of 0 bytes is too short for what it holds at byte "},
        {"a common block one byte short", edited([](auto& b) { b[BlockAt(b, Common) + 1] = 14; }),
         "bad.fnt: the common block of 14 bytes is too short for what it holds at byte "},
        {"a pages block cut inside its last name", edited([](auto& b) { b[BlockAt(b, Pages) + 1] -= 1; }),
         "bad.fnt: the pages block of 10 bytes is too short for what it holds at byte "},
        {"a chars block of no glyph", withFile([](BMFontFile& f) { f.Chars.clear(); }),
         "bad.fnt: The font holds no characters."},
        {"glyphs all outside the basic plane", withFile([](BMFontFile& f) { f.Chars = {MakeGlyph(0x1F600, 5, 0, 6)}; }),
         "bad.fnt: The font holds no characters."},
    };
    int refused = 0;
    for (const Case& c : cases) {
        const std::string error = LoadError(c.bytes);
        // The error is cut to the expected length, so this compares beginnings and leaves the byte
        // position open.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
        refused += error.starts_with(c.error);
    }
    std::printf("%d of %zu fonts with nothing to draw refused\n", refused, std::size(cases));
    EXPECT_EQ(refused, int(std::size(cases)));
    // Without this check, a reader that refused every font with the right words could not be told
    // from one that judges the edits.
    EXPECT_EQ(LoadError(whole), "") << "the whole font still loads";
}

// A chars block that is not a whole number of records must not shift the block after it.
TEST(BMFontFile, OddSizedCharsBlockEndsWhereItsSizeSays) {
    BMFontFile file = TestFontFile();
    file.Chars = {MakeGlyph('a', 5, 0, 6), MakeGlyph('b', 5, 0, 6), MakeGlyph('c', 5, 0, 6)};
    file.CharsTrailingBytes = 1;  // 61 bytes: 3 records and one stray byte
    BMFont font = LoadFont(file);
    EXPECT_EQ(font.GlyphCount(), 3u);
    // Kerning is stored behind the characters, so these values come out right if the reader
    // resumes after byte 61 of the block's body and not after the 60 bytes of whole records.
    EXPECT_EQ(font.Kerning(u'A', u'V'), -2);
    EXPECT_EQ(font.Kerning(u'0', u'2'), -2);
}

TEST(BMFontFile, GlyphsOutsideTheBasicPlaneAreSkipped) {
    BMFontFile file = TestFontFile();
    // 0x1F600 cut to 16 bits is 0xF600, the id of the third glyph. Their widths, 5 and 7, tell
    // which of the two ended up there.
    file.Chars = {MakeGlyph('a', 5, 0, 6), MakeGlyph(0x1F600, 5, 0, 6), MakeGlyph(0xF600, 7, 0, 8)};
    BMFont font = LoadFont(file);
    EXPECT_EQ(font.GlyphCount(), 2u);
    EXPECT_EQ(font.Glyph(u'\uF600')->Glyph.Width, 7);  // 0x1F600 did not land on its low 16 bits
}

TEST(BMFontFile, MalformedTablesFail) {
    struct Case { const char* name; std::function<void(BMFontFile&)> edit; };
    // 0x10041 cut to 16 bits is 0x41, the letter A, so the last pair collides with the A and V
    // pair already in the test font. A glyph beyond the basic plane is skipped, but such a kerning
    // pair makes the load fail.
    const Case cases[] = {
        {"duplicate glyph id", [](BMFontFile& f) { f.Chars.push_back(MakeGlyph('a', 5, 0, 6)); }},
        {"duplicate kerning pair", [](BMFontFile& f) { f.KerningPairs.push_back({'A', 'V', 3}); }},
        {"kerning pair duplicate in its low 16 bits", [](BMFontFile& f) { f.KerningPairs.push_back({0x10041, 'V', 1}); }},
    };
    for (const Case& c : cases) {
        BMFontFile file = TestFontFile();
        c.edit(file);
        EXPECT_FALSE(LoadError(WriteBMFont(file)).empty()) << c.name;
    }
}

// A glyph on a page its font does not have would draw as a hole: the reader refuses the font, naming its file,
// the count of such glyphs and the lowest of them. A glyph on the font's last page is no fault.
TEST(BMFontFile, AGlyphOnAPageTheFontLacksIsRefused) {
    struct Case { const char* name; std::vector<std::string> pages; std::vector<CharInfo> added; std::string error; };
    // Pages count from 0, so page 1 of a font with one page is the first that is missing, and 255
    // is the highest number a byte can hold. In the third case 0x4E00 lies on an existing page and
    // is not counted; of the other two, q is named because its id 0x71 is lower, although 0x5002
    // was added first.
    const Case cases[] = {
        {"one page past the last", {"p0"}, {MakeGlyph(0x5000, 5, 0, 6, 1)},
         "bad.fnt: The font holds 1 character on pages it does not have, the first U+5000 on page 1 of its 1 page."},
        {"the last page byte", {"p0", "p1"}, {MakeGlyph(0x5001, 5, 0, 7, 255)},
         "bad.fnt: The font holds 1 character on pages it does not have, the first U+5001 on page 255 of its 2 pages."},
        {"several, the lowest named", {"p0", "p1"},
         {MakeGlyph(0x5002, 5, 0, 6, 2), MakeGlyph('q', 5, 0, 6, 9), MakeGlyph(0x4E00, 5, 0, 6, 1)},
         "bad.fnt: The font holds 2 characters on pages it does not have, the first U+0071 on page 9 of its 2 pages."},
        {"on its last page", {"p0", "p1"}, {MakeGlyph(0x5003, 5, 0, 6, 1)}, ""},
    };
    int judged = 0;
    for (const Case& c : cases) {
        BMFontFile file = TestFontFile();
        file.PageNames = c.pages;
        for (const CharInfo& glyph : c.added) {
            // A glyph whose id the test font already has is replaced, since a second one would be
            // refused as a duplicate before its page could matter.
            auto same = std::find_if(file.Chars.begin(), file.Chars.end(), [&](const CharInfo& g) { return g.Id == glyph.Id; });
            if (same != file.Chars.end()) *same = glyph;
            else file.Chars.push_back(glyph);
        }
        const std::string error = LoadError(WriteBMFont(file));
        EXPECT_EQ(error, c.error) << c.name;
        judged += error == c.error;
    }
    std::printf("%d of %zu fonts with glyphs on pages judged\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// A supplement's glyph on a page the supplement lacks would, merged, land on none or on another font's page: the
// supplement is refused under its own file's name before anything is merged.
TEST(BMFontFile, ASupplementWithAGlyphOnAPageItLacksIsRefusedUnderItsName) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "qv_font_pages";
    std::filesystem::create_directories(root / "Fonts");
    // The assertions leave only this lambda, so after a failed write the test still goes on to the
    // load.
    auto write = [&root](const std::string& name, const BMFontFile& file) {
        const std::vector<uint8_t> bytes = WriteBMFont(file);
        std::FILE* f = std::fopen((root / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    };
    BMFontFile supplement;
    supplement.LineHeight = 40;
    supplement.PageNames = {"s0", "s1"};
    // With two pages, the glyph on page 1 is valid and the one on page 2 is just past the end, so
    // exactly one is reported.
    supplement.Chars = {MakeGlyph(0x4E00, 10, 0, 10, 1), MakeGlyph(0x4E01, 10, 0, 10, 2)};
    write("Fonts/M.fnt", TestFontFile());
    write("Fonts/S.fnt", supplement);
    std::string error;
    try {
        // The names are given without an extension, while the files are written as .fnt. An
        // exception other than FormatError is not caught here and fails the test.
        BMFont::Load("Fonts/M", root, {}, std::string("Fonts/S"));
    } catch (const FormatError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Fonts/S.fnt: The font holds 1 character on pages it does not have, the first U+4E01 on page 2 "
                     "of its 2 pages.");
    std::filesystem::remove_all(root);
}

TEST(BMFontFile, CountsBeyondTheDataFailBeforeAllocating) {
    BMFontFile file = TestFontFile();
    file.Chars.clear();
    file.WriteKerningBlock = false;
    std::vector<uint8_t> base = WriteBMFont(file);
    // A chars block claiming two gigabytes, and one claiming a negative size.
    for (int32_t size : {0x7FFFFFF0, -20}) {
        std::vector<uint8_t> bytes = base;
        // This works because the chars block is last and has no body: the kerning block is
        // switched off and the characters were cleared.
        bytes.resize(bytes.size() - 5);  // drop the empty chars block header
        BinaryWriter w;
        w.WriteByte(4);
        w.WriteInt32(size);
        // Forty bytes are two records of 20, so some data is there, but far less than the claimed
        // size.
        w.WriteBytes(std::vector<uint8_t>(40, 0));
        bytes.insert(bytes.end(), w.Bytes().begin(), w.Bytes().end());
        EXPECT_FALSE(LoadError(bytes).empty()) << size;
    }
    // A common block announcing 65535 pages with a two-name pages block.
    file.PageNames = {"a", "b"};
    std::vector<uint8_t> bytes = WriteBMFont(file);
    const std::array<uint8_t, 2> commonHeader{2, 15};  // block type 2, size 15
    auto pos = std::search(bytes.begin(), bytes.end(), commonHeader.begin(), commonHeader.end());
    ASSERT_NE(pos, bytes.end());
    size_t pagesField = size_t(pos - bytes.begin()) + 5 + 8;  // type, size, four u16 before the page count
    // Both bytes of the 16-bit count are set, which gives 65535 pages against two stored names.
    bytes[pagesField] = 0xFF;
    bytes[pagesField + 1] = 0xFF;
    EXPECT_FALSE(LoadError(bytes).empty());
}

TEST(BMFontFile, PageTexturesAreNamedWithAtLeastTwoDigits) {
    BMFontFile file = TestFontFile();
    // Every page stores the same name, yet the loader is asked for numbered ones: the texture name
    // comes from the font's name and the page index.
    file.PageNames.assign(11, "page.png");
    std::vector<std::string> asked;
    BMFont font = LoadFont(file, [&](const std::string& name) {
        asked.push_back(name);
        return std::shared_ptr<Texture2D>();
    }, "Fonts/P");
    ASSERT_EQ(asked.size(), 11u);
    EXPECT_EQ(asked[0], "Fonts/P_00");
    EXPECT_EQ(asked[9], "Fonts/P_09");
    EXPECT_EQ(asked[10], "Fonts/P_10");
    EXPECT_EQ(BMFont::PageTextureName("Fonts/P", 123), "Fonts/P_123");
}

TEST(BMFontFile, WithoutAContentLoaderEveryPageStaysEmpty) {
    BMFontFile file = TestFontFile();
    file.PageNames = {"a", "b", "c"};
    BMFont font = LoadFont(file);
    // Each page keeps its slot even without a texture, so the page numbers held by the glyphs stay
    // valid as indexes.
    ASSERT_EQ(font.PageTextures().size(), 3u);
    for (const auto& page : font.PageTextures()) EXPECT_EQ(page, nullptr);
    EXPECT_GT(font.GlyphCount(), 90u);
}

TEST(BMFontFile, SupplementPagesFollowAndTheMainFontWinsConflicts) {
    BMFontFile main;
    main.LineHeight = 10;
    main.PageNames = {"m0", "m1"};
    main.Chars = {MakeGlyph('a', 5, 0, 6), MakeGlyph('b', 5, 0, 6, 1)};
    main.KerningPairs = {{'a', 'b', -1}};
    BMFontFile supplement;
    supplement.LineHeight = 40;
    supplement.PageNames = {"s0", "s1", "s2"};
    supplement.Chars = {MakeGlyph('a', 9, 0, 9), MakeGlyph(0x4E2D, 10, 0, 10, 1), MakeGlyph(0x4E00, 10, 0, 10, 2)};
    // The first pair conflicts with the main font and must lose. The second starts with a
    // character both fonts have, and the last two start with one that only the supplement brings;
    // all three must be added.
    supplement.KerningPairs = {{'a', 'b', -5}, {'a', 'c', -3}, {0x4E2D, 'a', 2}, {0x4E2D, 'b', 4}};

    BMFont font = LoadFont(main);
    font.AddSupplement(LoadFont(supplement, {}, "Fonts/S"));

    EXPECT_EQ(font.PageTextures().size(), 5u);
    EXPECT_EQ(font.LineHeight(), 10u);
    // The main font has two pages, so the supplement's pages move up by 2: its page 1 becomes 3
    // and its page 2 becomes 4. A glyph left with its old number would draw from the wrong
    // texture.
    EXPECT_EQ(font.Glyph(u'\u4E2D')->Page, 3u);
    EXPECT_EQ(font.Glyph(u'\u4E00')->Page, 4u);
    EXPECT_EQ(font.Glyph(u'a')->Glyph.Width, 5);
    EXPECT_EQ(font.Glyph(u'b')->Page, 1u);
    EXPECT_EQ(font.Kerning(u'a', u'b'), -1);
    EXPECT_EQ(font.Kerning(u'a', u'c'), -3);
    EXPECT_EQ(font.Kerning(u'\u4E2D', u'a'), 2);
    EXPECT_EQ(font.Kerning(u'\u4E2D', u'b'), 4);
}

TEST(BMFontFile, SupplementMergesIntoAFontWithoutKerning) {
    BMFontFile main = TestFontFile();
    // Both fonts hold the same glyphs, so the supplement adds no new character here, but its
    // kerning must still arrive in a font that had none.
    main.WriteKerningBlock = false;
    BMFontFile supplement = TestFontFile();
    BMFont font = LoadFont(main);
    font.AddSupplement(LoadFont(supplement));
    EXPECT_EQ(font.Kerning(u'A', u'V'), -2);
}

}  // namespace
}  // namespace qv
