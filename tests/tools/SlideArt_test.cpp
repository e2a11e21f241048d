// The slideshows' and the credits' pictures the build writes: every picture the slideshows show is a painted
// scene of its own, the veils' white pixels stay white inside them, and the credits' pictures take a free
// place on the menu texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "gfx/TextureManager.h"
#include "platform/TextureFile.h"
#include "qvcontent/AtlasSheets.h"
#include "screens/CreditsManager.h"
#include "screens/IntroManager.h"
#include "screens/OutroManager.h"

namespace qv::tools {
namespace {

// Reads a texture as the content build wrote it, so these tests need that build to have run first.
// The asset comes without its extension, which is added here. A file that cannot be opened throws
// with its full path, and gtest turns that into a failure of the running test.
Image LoadWritten(const std::string& asset) {
    const std::filesystem::path path = std::filesystem::path(QV_CONTENT_DIR) / (asset + TextureFileExtension);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing " + path.string());
    // Stream buffer iterators take each byte as it is; formatted reading would skip the bytes that
    // happen to be whitespace and spoil the texture.
    return DecodeTexture({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, asset);
}

// Opaque everywhere (a veil's fade must never show through a hole) and not one flat colour.
void ExpectScene(const Image& image, const Rectangle& r, const std::string& name) {
    // The bounds are settled before any pixel is read. A failed ASSERT leaves only this helper, so
    // the caller's loop still goes on to its next picture.
    ASSERT_TRUE(Rectangle(0, 0, image.Width(), image.Height()).Contains(r)) << name << " on " << image.Width() << "x"
                                                                           << image.Height();
    // Only every third pixel across and down is read: a picture of 300 by 180 gives 100 by 60
    // samples. A hole one or two pixels wide can therefore fall between them. Any alpha below 255
    // counts as clear, a half-transparent pixel as much as an empty one.
    std::set<uint32_t> colours;
    int clear = 0;
    for (int y = r.Y; y < r.Bottom(); y += 3)
        for (int x = r.X; x < r.Right(); x += 3) {
            const Color c = image.At(x, y);
            clear += c.A != 255;
            colours.insert(c.PackedRGBA());
        }
    EXPECT_EQ(clear, 0) << name;
    // Nine different colours among the samples are the least that passes.
    EXPECT_GT(colours.size(), 8u) << name;
}

TEST(SlideArt, EveryOpeningAndEndingPictureIsAnOpaqueSceneAndTheVeilPixelsAreWhite) {
    const Image intro = LoadWritten("common_" + std::to_string(IntroManager::TextureId));
    for (size_t i = 0; i < IntroManager::_scenes.size(); ++i)
        ExpectScene(intro, IntroManager::_scenes[i].Scene, "opening " + std::to_string(i));
    // The veil stretches this spot over the screen, and only its top left pixel is looked at here.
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
    // A picture's signature is every fifth pixel of a single row, 200 pixels below its top. Each
    // picture must be taller than that, or the row would belong to whatever lies beneath it on the
    // texture.
    auto signature = [&](const Rectangle& r) {
        std::vector<uint32_t> row;
        for (int x = r.X; x < r.Right(); x += 5) row.push_back(intro.At(x, r.Y + 200).PackedRGBA());
        return row;
    };
    std::set<std::vector<uint32_t>> seen;
    // Equal signatures fall together in the set, so one picture repeated once leaves the set one
    // short of the number of scenes.
    for (const auto& scene : IntroManager::_scenes) seen.insert(signature(scene.Scene));
    EXPECT_EQ(seen.size(), IntroManager::_scenes.size());
}

// A picture made of flat boxes shows one colour over great stretches (a flat ground, flat towers); a painted
// scene shades and dithers, so no single colour covers much of it. And each picture tells its own caption, so
// no two of them look alike.
TEST(SlideArt, EachPictureIsAShadedSceneUnlikeEveryOther) {
    // A picture is a part of a loaded texture, with its bounds in that texture's pixels. The
    // pointer refers to an image local to the test, so the images must outlive the list.
    struct Picture {
        std::string Name;
        const Image* Texture;
        Rectangle Bounds;
    };
    const Image intro = LoadWritten("common_" + std::to_string(IntroManager::TextureId));
    const Image outro = LoadWritten("common_" + std::to_string(OutroManager::TextureId));
    const Image menus = LoadWritten("common_2");
    std::vector<Picture> pictures;
    for (size_t i = 0; i < IntroManager::_scenes.size(); ++i)
        pictures.push_back({"opening " + std::to_string(i), &intro, IntroManager::_scenes[i].Scene});
    for (size_t e = 0; e < OutroManager::_scenes.size(); ++e)
        for (size_t i = 0; i < OutroManager::_scenes[e].size(); ++i)
            pictures.push_back({"ending " + std::to_string(e) + std::to_string(i), &outro, OutroManager::_scenes[e][i].Scene});
    for (size_t i = 0; i < 2; ++i) {  // inside the credits pictures' frames
        const Rectangle r = CreditsManager::TeamPictureSources[i];
        // One pixel is cut from each side, or the shared frame would count as part of both
        // pictures: a source at 10,20 of 50 by 40 becomes 11,21 of 48 by 38.
        pictures.push_back({"credits " + std::to_string(i), &menus, {r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2}});
    }
    // The same grid of 24 × 16 points in each picture, whatever its size.
    auto samples = [](const Picture& p) {
        // The points are the centres of equal cells, which the odd multiples give. In a picture
        // 240 wide, i = 0 lands on 5, i = 1 on 15 and i = 23 on 235, so no point touches the
        // border. Samples at the same index can then be compared between pictures of different
        // sizes.
        std::vector<uint32_t> out;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 24; ++i)
                out.push_back(p.Texture->At(p.Bounds.X + (2 * i + 1) * p.Bounds.Width / 48,
                                            p.Bounds.Y + (2 * j + 1) * p.Bounds.Height / 32).PackedRGBA());
        return out;
    };
    // Here every pixel is counted, since the limit is a share of the whole area. It stands at 15
    // percent, multiplied out to stay in whole numbers: a picture of 100 by 80 has 8000 pixels, so
    // its commonest colour must cover fewer than 1200.
    for (const Picture& p : pictures) {
        std::map<uint32_t, int> count;
        for (int y = p.Bounds.Y; y < p.Bounds.Bottom(); ++y)
            for (int x = p.Bounds.X; x < p.Bounds.Right(); ++x) ++count[p.Texture->At(x, y).PackedRGBA()];
        int most = 0;
        for (const auto& [colour, n] : count) most = std::max(most, n);
        EXPECT_LT(most * 100, p.Bounds.Width * p.Bounds.Height * 15) << p.Name << ": one colour covers " << most << " pixels";
    }
    // Starting b after a compares each pair once and no picture with itself.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            const std::vector<uint32_t> sa = samples(pictures[a]), sb = samples(pictures[b]);
            int differ = 0;
            for (size_t k = 0; k < sa.size(); ++k) differ += sa[k] != sb[k];
            // More than 30 percent of the 384 samples must differ, which means at least 116.
            // Colours are compared exactly, so even a slight change of shade counts as a
            // difference.
            EXPECT_GT(differ * 100, int(sa.size()) * 30) << pictures[a].Name << " looks like " << pictures[b].Name;
        }
}

TEST(SlideArt, TheCreditsPicturesArePaintedWhereNothingElseOfTheMenuTextureLies) {
    const std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    const AtlasSheet* menus = nullptr;
    // A sheet is known by the first of its assets. The pointer leads into the local list, which
    // must stay unchanged while it is used.
    for (const auto& s : sheets)
        if (s.Assets.front() == "common_2") menus = &s;
    ASSERT_NE(menus, nullptr);
    const Rectangle credits[] = {CreditsManager::SeparatorSource, CreditsManager::TeamPictureSources[0],
                                 CreditsManager::TeamPictureSources[1]};
    for (const Rectangle& c : credits) {
        int found = 0;
        for (const Rectangle& r : menus->AllRectangles()) {
            // The list also holds the credits' own rectangles, so an exact match is counted
            // instead of being reported as an overlap. The count must end at one: zero means the
            // sheet never reserved the place, two that it was given out twice.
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
    // The checks above concern only the plan; this one looks at the written texture, where the
    // middle of each place must have been painted.
    for (const Rectangle& c : credits) EXPECT_EQ(image.At(c.X + c.Width / 2, c.Y + c.Height / 2).A, 255);
}

}  // namespace
}  // namespace qv::tools
