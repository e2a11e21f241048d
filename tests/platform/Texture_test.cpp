/*
 * Checks how PNG images become textures in memory: size, row order, premultiplied colours, names
 * and disposal. No graphics device is created; the tests encode small PNGs, decode them and
 * compare the packed pixels. Failures must carry the image's name or file name, so that a bad
 * asset can be found from the message alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/PngFixture.h"

using namespace qv;

TEST(Texture2D, DecodesPngRowsTopFirstWithPremultipliedAlpha) {
    struct Case {
        Color straight, premultiplied;
    };
    const std::vector<Case> cases = {
        {{255, 128, 0, 255}, {255, 128, 0, 255}},  // opaque: unchanged
        {{255, 255, 255, 0}, {0, 0, 0, 0}},        // fully transparent: colour gone
        {{255, 100, 2, 128}, {128, 50, 1, 128}},   // rounded to nearest: 100*128/255 = 50.2, 2*128/255 = 1.004
        {{200, 51, 3, 51}, {40, 10, 1, 51}},       // 200*51/255 = 40, 51*51/255 = 10.2, 3*51/255 = 0.6
    };
    std::vector<Color> straight;
    // The four cases become one 2×2 image, so case i is pixel i: the first two form the top row,
    // the others the bottom row.
    for (const Case& c : cases) straight.push_back(c.straight);
    auto texture = Texture2D::FromPngBytes(test::EncodePng(2, 2, straight), "quad");
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->Name(), "quad");
    // Stops the test on a wrong count, since the loop below indexes the pixels without a check.
    ASSERT_EQ(texture->Pixels().size(), 4u);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(texture->Pixels()[i], cases[i].premultiplied.PackedRGBA()) << "pixel " << i;
}

TEST(Texture2D, DecodesOnAnotherThread) {
    auto png = test::EncodePng(3, 1, {Color::Red(), Color::Lime(), Color::Blue()});
    std::shared_ptr<Texture2D> texture;
    std::thread loader([&] { texture = Texture2D::FromPngBytes(png, "elsewhere"); });
    loader.join();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Pixels(), (std::vector<uint32_t>{Color::Red().PackedRGBA(), Color::Lime().PackedRGBA(),
                                                        Color::Blue().PackedRGBA()}));
}

TEST(Texture2D, FailuresNameTheImage) {
    // Starts with the first four bytes of the PNG signature and then departs from it.
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    try {
        Texture2D::FromPngBytes(junk, "Tilesets/tileset_9");
        // FAIL returns from the test at once, so the missing-file half runs after the first half
        // has thrown as expected.
        FAIL() << "junk decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Tilesets/tileset_9"), std::string::npos) << e.what();
    }
    auto missing = std::filesystem::temp_directory_path() / "qv-no-such-image.png";
    try {
        // No name is passed here, so the message has to take it from the path.
        Texture2D::FromPngFile(missing);
        FAIL() << "missing file loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("qv-no-such-image.png"), std::string::npos) << e.what();
    }
    // Three pixels cannot fill 2×2; the next line asks for a width of zero.
    EXPECT_THROW(Texture2D(2, 2, std::vector<uint32_t>(3)), std::invalid_argument);
    EXPECT_THROW(Texture2D::SolidColor(0, 4, Color::White()), std::invalid_argument);
}

TEST(Texture2D, LoadsFromFileAndDisposes) {
    // The process id keeps test runs going on at the same time from writing or removing each
    // other's file.
    auto path = std::filesystem::temp_directory_path() / ("qv-texture-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(WriteFileAtomic(path, test::EncodePng(1, 2, {Color::Yellow(), Color::Gray()})));
    auto texture = Texture2D::FromPngFile(path, "pair");
    // The file goes before the pixels are checked, so they must already be in memory by then.
    std::filesystem::remove(path);
    EXPECT_EQ(texture->Bounds(), Rectangle(0, 0, 1, 2));
    // In an image one pixel wide, index 1 is the lower row.
    EXPECT_EQ(texture->Pixels()[1], Color::Gray().PackedRGBA());
    EXPECT_FALSE(texture->IsDisposed());
    texture->Dispose();
    EXPECT_TRUE(texture->IsDisposed());
}
