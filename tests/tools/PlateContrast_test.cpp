// Text on our plates must read: the contrast measure, the ink the game picks, and the content build's checks
// that name a plate whose painted art and the game's colours fall below 4.5:1, and a digit or letter painted as
// art whose strokes do on the pixels beside them.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/TextContrast.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/PlateContrast.h"

namespace qv::tools {
namespace {

constexpr Color Ink(31, 24, 51), Red(201, 48, 56), Cyan(44, 232, 245), Orange(255, 173, 59), White(255, 255, 255);

const AtlasSheet& Sheet(const std::vector<AtlasSheet>& sheets, const std::string& asset) {
    for (const AtlasSheet& s : sheets)
        if (std::find(s.Assets.begin(), s.Assets.end(), asset) != s.Assets.end()) return s;
    throw std::runtime_error("no sheet " + asset);
}

bool Mentions(const std::vector<std::string>& faults, const std::string& text) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(text) != std::string::npos; });
}

}  // namespace

TEST(PlateContrast, RatiosOfKnownPairs) {
    struct Case {
        Color A, B;
        double Low, High;
    } cases[] = {
        {White, Color(0, 0, 0), 20.99, 21.01}, {Red, Red, 1.0, 1.0},      {Ink, Red, 3.1, 3.3},
        {White, Red, 5.2, 5.4},                {Ink, Orange, 9.0, 9.3},    {Ink, Cyan, 11.0, 11.6},
    };
    for (const Case& c : cases) {
        EXPECT_GE(ContrastRatio(c.A, c.B), c.Low);
        EXPECT_LE(ContrastRatio(c.A, c.B), c.High);
        EXPECT_DOUBLE_EQ(ContrastRatio(c.A, c.B), ContrastRatio(c.B, c.A));
    }
}

TEST(PlateContrast, TheInkOnAPlateIsTheDarkOneWhereverItReads) {
    struct Case {
        Color Plate, Ink;
    } cases[] = {{White, Ink}, {Cyan, Ink}, {Orange, Ink}, {Red, White}, {Ink, White}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadableInk(c.Plate), c.Ink);
        EXPECT_GE(ContrastRatio(ReadableInk(c.Plate), c.Plate), ReadableContrast);
    }
}

// Text drawn straight on a background, with no plate of its own: a colour that reads stays, one that does not
// moves only as far toward white (dark backgrounds) or black (light ones) as reading needs.
TEST(PlateContrast, ATextColourTooDimForItsBackgroundIsBroughtJustFarEnoughToRead) {
    struct Case {
        Color Text, Background;
        bool Kept;
    } cases[] = {
        {Orange, Ink, true}, {Cyan, Ink, true}, {White, Ink, true}, {Ink, White, true},
        {Red, Ink, false},   {Red, White, true}, {Color(40, 40, 70), Ink, false}, {Orange, White, false},
    };
    for (const Case& c : cases) {
        const Color ink = ReadableOn(c.Text, c.Background);
        EXPECT_GE(ContrastRatio(ink, c.Background), ReadableContrast);
        EXPECT_EQ(ink == c.Text, c.Kept);
        if (c.Kept) continue;
        const bool lighter = ink.R >= c.Text.R && ink.G >= c.Text.G && ink.B >= c.Text.B;
        EXPECT_EQ(lighter, RelativeLuminance(c.Background) < 0.18);
        EXPECT_LT(ContrastRatio(c.Text, c.Background), ReadableContrast);
    }
    // The red of missing items and stat labels stays a red on navy.
    const Color red = ReadableOn(Red, Ink);
    EXPECT_GT(red.R, red.G + 60);
    EXPECT_GT(red.R, red.B + 60);
}

// A small sheet with three plates: a white one (reads under any dark text), a red one under dark text, and one
// whose stretched piece has a dark edge column (the text standing on it vanishes).
TEST(PlateContrast, ThePlateThatFailsIsNamedWithItsColours) {
    Image sheet(16, 4);
    sheet.Fill({0, 0, 4, 4}, White);
    sheet.Fill({4, 0, 4, 4}, Red);
    sheet.Fill({8, 0, 4, 4}, White);
    sheet.Fill({8, 0, 1, 4}, Ink);
    const std::vector<TextPlate> plates{
        {"white plate", "sheet", {0, 0, 4, 4}, Orange, Ink},
        {"red plate", "sheet", {4, 0, 4, 4}, White, Ink},
        {"edged plate", "sheet", {8, 0, 4, 4}, White, Ink},
        {"empty plate", "sheet", {12, 0, 4, 4}, White, Ink},
        {"other sheet's plate", "elsewhere", {4, 0, 4, 4}, White, Ink},
    };
    const std::vector<std::string> faults = UnreadablePlates(plates, "sheet", sheet);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find("red plate"), std::string::npos);
    EXPECT_NE(faults[0].find("(31, 24, 51) on (201, 48, 56)"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("3.2"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("edged plate"), std::string::npos);
    EXPECT_NE(faults[2].find("empty plate"), std::string::npos);
    EXPECT_NE(faults[2].find("no opaque pixel"), std::string::npos);
}

// The game's prompt bars, key caps and glyphs: the labelled boxes they once were fail (the key cap's dark edge
// stretched under "Space" hid its first and last letters, the bars' colours sank the text), the art passes.
TEST(PlateContrast, TheGamesPlatesFailAsBoxesAndReadAsArt) {
    const std::vector<AtlasSheet> sheets = GameAtlasSheets(QV_SOURCE_DIR "/content");
    const ArtBook art = LoadArtBook(QV_SOURCE_DIR "/content");
    const std::vector<TextPlate> plates = GameTextPlates();
    for (const char* asset : {"common_2", "common_3"}) {
        const AtlasSheet& sheet = Sheet(sheets, asset);
        EXPECT_EQ(UnreadablePlates(plates, asset, PaintAtlasSheet(sheet, art)), std::vector<std::string>()) << asset;
    }
    const std::vector<std::string> boxes = UnreadablePlates(plates, "common_2", PaintAtlasSheet(Sheet(sheets, "common_2")));
    for (const char* plate : {"key cap in the world", "options key cap", "prompt bar"})
        EXPECT_TRUE(Mentions(boxes, plate)) << plate;
    // A conversation line in the prompts' red sinks into the box's dark ground.
    for (const TextPlate& p : plates)
        if (p.Name == "conversation box") {
            const TextPlate red{p.Name, p.Asset, p.Piece, p.Tint, Red};
            EXPECT_FALSE(UnreadablePlates({red}, "common_3", PaintAtlasSheet(Sheet(sheets, "common_3"), art)).empty());
            break;
        }
}

// Text painted as art: a white digit ringed in navy reads anywhere; a dim one on its own navy ring does not; an
// unringed one reads only where the game names the colour it always stands on; an empty piece is named too.
TEST(TextArtContrast, ThePaintedTextThatFailsIsNamedWithItsColours) {
    constexpr Color Dim(112, 100, 140);
    Image sheet(20, 5);
    auto ringed = [&](int x, Color stroke) {
        sheet.Fill({x, 0, 4, 5}, Ink);
        sheet.Fill({x + 1, 1, 2, 3}, stroke);
    };
    ringed(0, White);
    ringed(4, Dim);
    sheet.Fill({9, 1, 2, 3}, White);
    sheet.Fill({13, 1, 2, 3}, White);
    const std::vector<TextArt> pieces{
        {"ringed digit", "sheet", {0, 0, 4, 5}, std::nullopt},
        {"dim digit", "sheet", {4, 0, 4, 5}, std::nullopt},
        {"bare digit on navy", "sheet", {8, 0, 4, 5}, Ink},
        {"bare digit on the room", "sheet", {12, 0, 4, 5}, std::nullopt},
        {"empty digit", "sheet", {16, 0, 4, 5}, std::nullopt},
        {"other sheet's digit", "elsewhere", {4, 0, 4, 5}, std::nullopt},
    };
    const std::vector<std::string> faults = UnreadableTextArt(pieces, "sheet", sheet);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_TRUE(Mentions({faults[0]}, "dim digit")) << faults[0];
    EXPECT_TRUE(Mentions({faults[0]}, "(112, 100, 140) beside (31, 24, 51) is 3.15")) << faults[0];
    EXPECT_TRUE(Mentions({faults[1]}, "bare digit on the room")) << faults[1];
    EXPECT_TRUE(Mentions({faults[1]}, "beside a clear pixel")) << faults[1];
    EXPECT_TRUE(Mentions({faults[2]}, "empty digit")) << faults[2];
    EXPECT_TRUE(Mentions({faults[2]}, "no opaque pixel")) << faults[2];
}

// The HUD's digits and the boss's letters as the content build paints them read on their own outlines.
TEST(TextArtContrast, TheGamesPaintedDigitsAndLettersRead) {
    const std::vector<AtlasSheet> sheets = GameAtlasSheets(QV_SOURCE_DIR "/content");
    const ArtBook art = LoadArtBook(QV_SOURCE_DIR "/content");
    const std::vector<TextArt> pieces = GameTextArt();
    for (const char* asset : {"common_0", "common_3"}) {
        const std::vector<std::string> faults = UnreadableTextArt(pieces, asset, PaintAtlasSheet(Sheet(sheets, asset), art));
        EXPECT_EQ(faults, std::vector<std::string>()) << asset;
    }
    EXPECT_GT(std::count_if(pieces.begin(), pieces.end(), [](const TextArt& p) { return p.Asset == "common_0"; }), 40);
    EXPECT_GT(std::count_if(pieces.begin(), pieces.end(), [](const TextArt& p) { return p.Asset == "common_3"; }), 26 * 12);
}

}  // namespace qv::tools
