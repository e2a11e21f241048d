/*
 * Checks the reader of text drawings, in which a palette gives each character a colour and named
 * grids spell pictures with those characters. Most tests parse a source held in a string, passing
 * a file name that serves only for the messages; the others load from disk. Drawing is checked by
 * painting one small grid into an empty image and reading single pixels back. Errors are expected
 * as exceptions that name the file and, for malformed text, the line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "qvcontent/SpriteGrid.h"

namespace qv::tools {
namespace {

constexpr const char* Palette = "palette\nk 102030\nr ff000080\n";

TEST(SpriteGrid, ReadsPaletteAndGrids) {
    const SpriteGridFile f = SpriteGridFile::Parse(std::string(Palette) +
                                                       "# a comment between grids\n"
                                                       "grid arm left 4 3\n"
                                                       ".k\n"
                                                       "kr\n"
                                                       "\n"
                                                       "grid dot 1 1\n"
                                                       "k\n",
                                                   "t.grid");
    // The name may hold a space, since the last two words of the header are the size. That size is
    // the rectangle's, not the drawing's: two rows of two characters are kept as written inside 4
    // by 3. A blank line ends a grid, and so does the end of the text.
    const SpriteGrid& arm = f.Grid("arm left");
    EXPECT_EQ(arm.Width, 4);
    EXPECT_EQ(arm.Height, 3);
    EXPECT_EQ(arm.Rows, (std::vector<std::string>{".k", "kr"}));
    EXPECT_TRUE(f.Has("dot"));
    EXPECT_EQ(f.ColourOf('r'), Color(255, 0, 0, 128));
    try {
        f.Grid("leg");
        FAIL() << "a missing grid was found";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("t.grid"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("leg"), std::string::npos) << e.what();
    }
}

TEST(SpriteGrid, MalformedSourcesNameFileAndLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"ragged rows", std::string(Palette) + "grid a 4 4\nkk\nkkk\n", 6},
        {"unknown character", std::string(Palette) + "grid a 4 4\nkk\nkz\n", 6},
        {"too wide for its rectangle", std::string(Palette) + "grid a 2 4\nkkk\n", 5},
        {"too tall for its rectangle", std::string(Palette) + "grid a 4 2\nk\nk\nk\n", 7},
        {"size not a number", std::string(Palette) + "grid a x 4\nk\n", 4},
        {"no size", std::string(Palette) + "grid a\nk\n", 4},
        {"empty grid", std::string(Palette) + "grid a 4 4\n\n", 4},
        {"a grid drawn twice", std::string(Palette) + "grid a 1 1\nk\n\ngrid a 1 1\nk\n", 7},
        {"bad colour", "palette\nk 10203\n", 2},
        {"colour twice", "palette\nk 102030\nk 102030\n", 3},
        {"clear as a colour", "palette\n. 102030\n", 2},
        {"a stray line", "grid\n", 1},
        {"a row before any grid", std::string(Palette) + "\ngrid a 1 1\nk\n\n\nstray words here\n", 9},
    };
    for (const Case& c : cases) {
        try {
            SpriteGridFile::Parse(c.text, "art/x.grid");
            ADD_FAILURE() << c.what << ": was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("art/x.grid:" + std::to_string(c.line) + ":"), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(SpriteGrid, LoadNamesAnUnreadableFile) {
    // The folder is missing as well as the file, so opening it fails.
    const auto path = std::filesystem::temp_directory_path() / "no-such-folder-qv" / "gone.grid";
    try {
        SpriteGridFile::Load(path);
        FAIL() << "read a file that is not there";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("gone.grid"), std::string::npos) << e.what();
    }
}

// The grid sits at its rectangle's bottom, centred across; mirroring, swapping and recolouring change only
// what they should, and nothing lands outside the clip.
TEST(SpriteGrid, DrawsAtTheBottomCentreOfItsRectangle) {
    // The drawing is 2 by 2 in a rectangle of 6 by 4 placed at 1,1. Centred, it starts at column 1
    // + (6 - 2) / 2 = 3; resting on the bottom, at row 1 + 4 - 2 = 3. So "kr" lands on row 3, "k."
    // on row 4, and row 2 stays clear.
    const SpriteGridFile f = SpriteGridFile::Parse(std::string(Palette) + "grid a 6 4\nkr\nk.\n", "t.grid");
    const Color k(16, 32, 48), r(255, 0, 0, 128), none(0, 0, 0, 0);
    // The look holds the mirroring, the swaps and the recolouring, in that order. A swap is
    // applied once to each character: r turns into k and stays k, although k itself is swapped for
    // clear. The narrow clip covers columns 0 to 3, so the pixel at column 4 is left out.
    struct Case {
        const char* what;
        GridLook look;
        Rectangle clip;
        std::vector<std::pair<Point, Color>> expect;
    } cases[] = {
        {"as drawn", {}, {0, 0, 20, 20}, {{{3, 3}, k}, {{4, 3}, r}, {{3, 4}, k}, {{4, 4}, none}, {{3, 2}, none}}},
        {"mirrored", {true, {}, {}}, {0, 0, 20, 20}, {{{3, 3}, r}, {{4, 3}, k}, {{4, 4}, k}, {{3, 4}, none}}},
        {"swapped", {false, {{'r', 'k'}, {'k', '.'}}, {}}, {0, 0, 20, 20}, {{{3, 3}, none}, {{4, 3}, k}}},
        {"recoloured", {false, {}, [](Color) { return Color(1, 2, 3); }}, {0, 0, 20, 20}, {{{3, 3}, Color(1, 2, 3)}}},
        {"clipped", {}, {0, 0, 4, 20}, {{{3, 3}, k}, {{4, 3}, none}}},
    };
    for (const Case& c : cases) {
        // A new image for each case keeps the pixels expected to be clear free of what an earlier
        // case drew.
        Image image(10, 10);
        f.Draw(image, f.Grid("a"), {1, 1}, c.clip, c.look);
        for (const auto& [p, colour] : c.expect) EXPECT_EQ(image.At(p.X, p.Y), colour) << c.what << " " << p.X << "," << p.Y;
    }
}

TEST(SpriteGrid, TheCharacterArtSourcesRead) {
    // Reads the real drawings from the source tree, without going into subfolders. Each file is
    // checked separately, so one that is refused is named and the rest are still read.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QV_SOURCE_DIR) / "content/art/characters")) {
        if (entry.path().extension() != ".grid") continue;
        EXPECT_NO_THROW(SpriteGridFile::Load(entry.path())) << entry.path();
    }
}

}  // namespace
}  // namespace qv::tools
