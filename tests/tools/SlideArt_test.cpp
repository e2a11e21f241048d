// The slideshows' and the credits' pictures the build writes: every picture the slideshows show is a painted
// scene of its own, the veils' white pixels stay white inside them, and the credits' pictures take a free
// place on the menu texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "gfx/TextureManager.h"
#include "platform/TextureFile.h"
#include "qvcontent/AtlasSheets.h"
#include "screens/CreditsManager.h"
#include "screens/IntroManager.h"
#include "screens/OutroManager.h"

namespace qv::tools {
namespace {

Image LoadWritten(const std::string& asset) {
    const std::filesystem::path path = std::filesystem::path(QV_CONTENT_DIR) / (asset + TextureFileExtension);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing " + path.string());
    return DecodeTexture({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, asset);
}

// Opaque everywhere (a veil's fade must never show through a hole) and not one flat colour.
void ExpectScene(const Image& image, const Rectangle& r, const std::string& name) {
    ASSERT_TRUE(Rectangle(0, 0, image.Width(), image.Height()).Contains(r)) << name << " on " << image.Width() << "x"
                                                                           << image.Height();
    std::set<uint32_t> colours;
    int clear = 0;
    for (int y = r.Y; y < r.Bottom(); y += 3)
        for (int x = r.X; x < r.Right(); x += 3) {
            const Color c = image.At(x, y);
            clear += c.A != 255;
            colours.insert(c.PackedRGBA());
        }
    EXPECT_EQ(clear, 0) << name;
    EXPECT_GT(colours.size(), 8u) << name;
}

TEST(SlideArt, EveryOpeningAndEndingPictureIsAnOpaqueSceneAndTheVeilPixelsAreWhite) {
    const Image intro = LoadWritten("common_" + std::to_string(IntroManager::TextureId));
    for (size_t i = 0; i < IntroManager::_scenes.size(); ++i)
        ExpectScene(intro, IntroManager::_scenes[i].Scene, "opening " + std::to_string(i));
    const Rectangle introPixel = TextureManager::IntroWhitePixel();
    EXPECT_EQ(intro.At(introPixel.X, introPixel.Y), Color(255, 255, 255, 255));

    const Image outro = LoadWritten("common_" + std::to_string(OutroManager::TextureId));
    for (size_t e = 0; e < OutroManager::_scenes.size(); ++e)
        for (size_t i = 0; i < 2; ++i)
            ExpectScene(outro, OutroManager::_scenes[e][i].Scene, "ending " + std::to_string(e) + std::to_string(i));
    const Rectangle outroPixel = TextureManager::OutroWhitePixel();
    EXPECT_EQ(outro.At(outroPixel.X, outroPixel.Y), Color(255, 255, 255, 255));
}

TEST(SlideArt, PicturesOfOneSlideshowDifferFromEachOther) {
    const Image intro = LoadWritten("common_" + std::to_string(IntroManager::TextureId));
    auto signature = [&](const Rectangle& r) {
        std::vector<uint32_t> row;
        for (int x = r.X; x < r.Right(); x += 5) row.push_back(intro.At(x, r.Y + 200).PackedRGBA());
        return row;
    };
    std::set<std::vector<uint32_t>> seen;
    for (const auto& scene : IntroManager::_scenes) seen.insert(signature(scene.Scene));
    EXPECT_EQ(seen.size(), IntroManager::_scenes.size());
}

TEST(SlideArt, TheCreditsPicturesArePaintedWhereNothingElseOfTheMenuTextureLies) {
    const std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    const AtlasSheet* menus = nullptr;
    for (const auto& s : sheets)
        if (s.Assets.front() == "common_2") menus = &s;
    ASSERT_NE(menus, nullptr);
    const Rectangle credits[] = {CreditsManager::SeparatorSource, CreditsManager::TeamPictureSources[0],
                                 CreditsManager::TeamPictureSources[1]};
    for (const Rectangle& c : credits) {
        int found = 0;
        for (const Rectangle& r : menus->AllRectangles()) {
            if (r == c) {
                ++found;
                continue;
            }
            EXPECT_FALSE(r.Intersects(c)) << c.X << "," << c.Y << " overlaps " << r.X << "," << r.Y << " " << r.Width
                                          << "x" << r.Height;
        }
        EXPECT_EQ(found, 1) << c.X << "," << c.Y;
    }
    const Image image = LoadWritten("common_2");
    for (const Rectangle& c : credits) EXPECT_EQ(image.At(c.X + c.Width / 2, c.Y + c.Height / 2).A, 255);
}

}  // namespace
}  // namespace qv::tools
