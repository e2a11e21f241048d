/*
 * Paints small sprite sheets in memory and checks them pixel by pixel, then does the same for the
 * font that draws letters. FixtureSheet builds the awkward sprite table that the colour and PNG
 * tests paint at 64 by 40; the other painter tests lay out rectangles of their own. Crop and
 * InkHeight turn a region of a painted sheet into something comparable, and sets of pictures or
 * colours reveal duplicates. The tests share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "qvcontent/PixelFont.h"
#include "qvcontent/PlaceholderPainter.h"

using namespace qv;
using namespace qv::tools;

namespace {

// Alpha counts too, so transparent black and opaque black differ.
bool Same(Color a, Color b) { return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A; }

const Rectangle BatFrames[] = {{32, 0, 16, 16}, {48, 0, 16, 16}};

// On a 64 by 40 sheet, "spills over" would reach column 76 and row 52 and must be clipped, "empty"
// has no width, and "far away" lies wholly outside. The cases below hard-code these positions, so
// move both together.
std::vector<PlaceholderSprite> FixtureSheet() {
    std::vector<PlaceholderSprite> sprites = {
        {"slime", {0, 0, 32, 20}},
        {"tiny", {0, 24, 4, 4}},
        {"spills over", {56, 32, 20, 20}},
        {"empty", {10, 30, 0, 5}},
        {"far away", {2000000000, 5, 100, 100}},
    };
    for (auto& f : AnimationFrames("bat", BatFrames)) sprites.push_back(f);
    return sprites;
}

// The pixels of one rectangle, to compare two sprites' pictures.
std::vector<uint8_t> Crop(const Image& image, const Rectangle& r) {
    // Position is not stored, so equal pictures at different places compare equal. Callers pass
    // rectangles that lie inside the image.
    std::vector<uint8_t> out;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            Color c = image.At(x, y);
            out.insert(out.end(), {c.R, c.G, c.B, c.A});
        }
    return out;
}

// Counts rows from the first to the last holding the ink, gaps included: ink in rows 62 and 66
// gives 5. Without any such pixel, bottom stays -1 and the result is 0.
int InkHeight(const Image& image, const Rectangle& r, Color ink) {
    int top = INT32_MAX, bottom = -1;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x)
            if (Same(image.At(x, y), ink)) top = std::min(top, y), bottom = std::max(bottom, y);
    return bottom < 0 ? 0 : bottom - top + 1;
}

}  // namespace

TEST(PlaceholderPainter, FillsOutlinesAndLeavesTheRestTransparent) {
    auto sprites = FixtureSheet();
    Image sheet = PaintPlaceholderSheet(64, 40, sprites);
    const Color clear(0, 0, 0, 0);
    struct Case { const char* what; int x, y; Color expected; };
    // Fill points sit one pixel in from a sprite's corner, such as (33, 1) for the frame at (32,
    // 0). Both bat frames expect the colour of the bare name "bat".
    const Case cases[] = {
        {"outline corner", 0, 0, OutlineColorFor("slime")},
        {"outline far corner", 31, 19, OutlineColorFor("slime")},
        {"fill inside the outline", 1, 1, FillColorFor("slime")},
        {"between sprites", 40, 30, clear},
        {"tiny sprite fill", 1, 25, FillColorFor("tiny")},
        {"clipped sprite outline", 56, 32, OutlineColorFor("spills over")},
        {"clipped sprite fill", 57, 33, FillColorFor("spills over")},
        {"empty rectangle paints nothing", 10, 30, clear},
        {"frame 0 fill", 33, 1, FillColorFor("bat")},
        {"frame 1 fill", 49, 1, FillColorFor("bat")},
    };
    for (const auto& c : cases) {
        Color got = sheet.At(c.x, c.y);
        // The casts make the channels print as numbers; a uint8_t would stream as a character.
        EXPECT_TRUE(Same(got, c.expected)) << c.what << ": " << int(got.R) << "," << int(got.G) << ","
                                          << int(got.B) << "," << int(got.A);
    }
}

TEST(PlaceholderPainter, EveryLabelIsReadableOnItsFill) {
    for (const char* name : {"slime", "bat", "door_3", "boss_1", "coin", "", "heart_full"}) {
        Color fill = FillColorFor(name), label = LabelColorFor(name);
        // The channel sums must differ by more than 240, an average of 80 per channel.
        int contrast = std::abs((fill.R + fill.G + fill.B) - (label.R + label.G + label.B));
        EXPECT_GT(contrast, 3 * 80) << name;
        EXPECT_EQ(fill.A, 255) << name;
    }
}

TEST(PlaceholderPainter, NeighbouringNamesGetDifferentColours) {
    const char* names[] = {"slime", "bat", "golem", "door_0", "door_1", "tileset_1", "tileset_2", "coin", "heart"};
    std::set<std::tuple<int, int, int>> seen;
    for (const char* n : names) {
        Color c = FillColorFor(n);
        EXPECT_TRUE(seen.insert({c.R, c.G, c.B}).second) << n;
    }
    // Pinned: the colour of a name must not drift between machines or builds.
    Color slime = FillColorFor("slime");
    EXPECT_EQ(std::make_tuple(int(slime.R), int(slime.G), int(slime.B)), std::make_tuple(199, 182, 91));
}

TEST(PlaceholderPainter, FramesOfOneAnimationCanBeToldApartAtAnySize) {
    struct Case { Point size; int frames; };
    // Twelve frames reach the two-digit indexes 10 and 11; the 8 by 8 case stops at index 9.
    const Case cases[] = {{{8, 8}, 10}, {{10, 10}, 12}, {{16, 10}, 12}, {{16, 16}, 12}, {{40, 40}, 12}};
    for (const auto& c : cases) {
        std::vector<Rectangle> frames;
        for (int i = 0; i < c.frames; ++i) frames.push_back({i * c.size.X, 0, c.size.X, c.size.Y});
        Image sheet = PaintPlaceholderSheet(c.frames * c.size.X, c.size.Y, AnimationFrames("run", frames));
        std::set<std::vector<uint8_t>> pictures;
        for (const auto& f : frames) pictures.insert(Crop(sheet, f));
        EXPECT_EQ(pictures.size(), frames.size()) << c.size.X << "x" << c.size.Y;
    }
}

TEST(PlaceholderPainter, LabelsStayInsideTheirSprite) {
    PlaceholderSprite neighbour{"neighbour", {20, 0, 20, 20}};
    PlaceholderSprite wordy{"a very long sprite name that cannot fit", {0, 0, 20, 20}, 123456};
    Image alone = PaintPlaceholderSheet(40, 20, std::vector{neighbour});
    Image together = PaintPlaceholderSheet(40, 20, std::vector{neighbour, wordy});
    EXPECT_EQ(Crop(alone, neighbour.Bounds), Crop(together, neighbour.Bounds));
    // Without this, a painter that dropped the long label altogether would pass the comparison
    // above.
    EXPECT_GT(InkHeight(together, wordy.Bounds, LabelColorFor(wordy.Name)), 0);
}

TEST(PlaceholderPainter, LargeSpritesGetLargerLetters) {
    PlaceholderSprite big{"boss", {0, 0, 120, 60}};
    PlaceholderSprite small{"boss", {0, 60, 24, 12}};
    Image sheet = PaintPlaceholderSheet(120, 72, std::vector{big, small});
    // The span covers label ink only: an outline in the same colour would stretch it to the
    // sprite's full 12 rows.
    EXPECT_EQ(InkHeight(sheet, small.Bounds, LabelColorFor("boss")), PixelFont::GlyphHeight);
    EXPECT_GT(InkHeight(sheet, big.Bounds, LabelColorFor("boss")), 2 * PixelFont::GlyphHeight);
}

TEST(PlaceholderPainter, SameTableGivesTheSamePngBytes) {
    auto sprites = FixtureSheet();
    Image a = PaintPlaceholderSheet(64, 40, sprites);
    Image b = PaintPlaceholderSheet(64, 40, sprites);
    auto png = EncodePng(a);
    EXPECT_EQ(png, EncodePng(b));
    // Decoding must give back the exact pixels, so the encoding has to be lossless.
    EXPECT_EQ(DecodePng(png, "sheet").Pixels(), a.Pixels());
}

TEST(PlaceholderPainter, SheetSizeMustBeSensible) {
    // The sprite list is empty, so only the size can cause the exception.
    for (Point size : {Point{0, 10}, Point{10, -1}, Point{100000, 10}})
        EXPECT_THROW(PaintPlaceholderSheet(size.X, size.Y, {}), std::invalid_argument) << size.X << "x" << size.Y;
}

TEST(PixelFont, EveryCharacterLooksDifferent) {
    std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-_.,:#/()+=?";
    std::set<std::vector<uint8_t>> pictures;
    for (char c : characters) {
        // Unknown characters draw as a question mark, so a missing glyph is reported here by name
        // before it shows up as a duplicate picture.
        ASSERT_TRUE(PixelFont::Has(c)) << c;
        Image image(3, 5);
        PixelFont::DrawText(image, 0, 0, std::string(1, c), Color(255, 255, 255), 1, {0, 0, 3, 5});
        EXPECT_TRUE(pictures.insert(image.Pixels()).second) << "'" << c << "' looks like another character";
    }
}

TEST(PixelFont, LowerCaseDrawsAsCapitalsAndUnknownAsQuestionMark) {
    struct Case { std::string text, looksLike; };
    // The last text is one accented letter in UTF-8, two bytes long, and each byte becomes its own
    // question mark.
    const Case cases[] = {{"abc", "ABC"}, {"x~y", "X?Y"}, {"\xC3\xA9", "??"}};
    for (const auto& c : cases) {
        Image a(40, 5), b(40, 5);
        PixelFont::DrawText(a, 0, 0, c.text, Color(255, 255, 255), 1, {0, 0, 40, 5});
        PixelFont::DrawText(b, 0, 0, c.looksLike, Color(255, 255, 255), 1, {0, 0, 40, 5});
        EXPECT_EQ(a.Pixels(), b.Pixels()) << c.text;
    }
}
