// The skill tree's placeholder pictures: each demonstration clip at its own place, nothing painted over the
// older pictures of the textures it shares, and every picture inside the texture the build wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/TextureFile.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/BossStep.h"
#include "qvcontent/EnemyStep.h"
#include "qvcontent/SkillTreeArt.h"
#include "ui/SkillTreeAtlas.h"

namespace qv::tools {
namespace {

using A = SkillTreeAtlas;

std::vector<AtlasSheet> WithoutTree() {
    std::vector<AtlasSheet> all = BuildAtlasSheets();
    AddSourceArt(all, QV_SOURCE_DIR "/content");
    AddBossArt(all, LoadBossSources(QV_SOURCE_DIR "/content"));
    return all;
}

const AtlasSheet& SheetOf(const std::vector<AtlasSheet>& sheets, const std::string& asset) {
    for (const auto& sheet : sheets)
        for (const auto& a : sheet.Assets)
            if (a == asset) return sheet;
    throw std::runtime_error("no sheet for " + asset);
}

struct Placed {
    Rectangle Bounds;
    std::string What;
};

// What the tree brings to one texture.
std::vector<Placed> TreePictures(int texture) {
    std::vector<Placed> out;
    if (texture == A::TreeTexture) {
        for (const Rectangle& r : A::_skillTreeRectangles) out.push_back({r, "tree piece"});
        for (const Rectangle& r : A::_skillFrameRectangles) out.push_back({r, "node frame"});
        for (const Rectangle& r : A::_skillBigFrameRectangles) out.push_back({r, "big frame"});
        for (const Rectangle& r : A::_skillCantFrames) out.push_back({r, "refused flash"});
        out.push_back({A::_skillNumberMask, "number mask"});
        for (int f = 0; f < A::AcquisitionFrames; ++f) out.push_back({A::AcquisitionFrame(f), "acquired flash"});
        for (int b = 0; b < A::SkillBits; ++b) {
            for (int v = 0; v < 3; ++v) out.push_back({A::SkillIcon(b, v), "icon " + std::to_string(b)});
            for (int v = 0; v < 2; ++v) out.push_back({A::SkillBigIcon(b, v), "big icon " + std::to_string(b)});
        }
    }
    for (int b = 0; b < A::SkillBits; ++b) {
        const SkillClip& clip = A::_skillClips[size_t(b)];
        if (clip.Texture != texture) continue;
        for (int n = 0; n < clip.Frames; ++n) out.push_back({A::ClipFrame(clip, n), "clip " + std::to_string(b)});
    }
    if (texture == A::ClipBorderTexture) out.push_back({A::_skillTutorialBorder, "the clips' border"});
    return out;
}

TEST(SkillTreeArt, EveryClipHasItsOwnPlaceAndNothingCoversTheTexturesOlderPictures) {
    const std::vector<AtlasSheet> before = WithoutTree();
    for (int texture : {3, 4, 5}) {
        const std::vector<Placed> ours = TreePictures(texture);
        const std::vector<Rectangle> older = SheetOf(before, "common_" + std::to_string(texture)).AllRectangles();
        for (size_t i = 0; i < ours.size(); ++i) {
            for (const Rectangle& o : older)
                EXPECT_FALSE(ours[i].Bounds.Intersects(o)) << texture << ": " << ours[i].What << " covers (" << o.X
                                                           << "," << o.Y << "," << o.Width << "," << o.Height << ")";
            // Node cursor frames 3 and 4 are one picture; everything else stands apart.
            for (size_t j = i + 1; j < ours.size(); ++j) {
                if (ours[i].Bounds == ours[j].Bounds) continue;
                EXPECT_FALSE(ours[i].Bounds.Intersects(ours[j].Bounds)) << ours[i].What << " / " << ours[j].What;
            }
        }
    }
}

TEST(SkillTreeArt, TheWrittenTexturesHoldEveryPictureAndEachClipIsPainted) {
    for (int texture : {3, 4, 5}) {
        const std::string asset = "common_" + std::to_string(texture);
        const std::filesystem::path path = std::filesystem::path(QV_CONTENT_DIR) / (asset + TextureFileExtension);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Image image = DecodeTexture(bytes, asset);
        const Rectangle whole(0, 0, image.Width(), image.Height());
        for (const Placed& p : TreePictures(texture)) {
            ASSERT_TRUE(whole.Contains(p.Bounds)) << asset << ": " << p.What;
            if (p.What.rfind("clip ", 0) == 0) {
                const Point centre = p.Bounds.Center();
                EXPECT_GT(image.At(centre.X, centre.Y).A, 0) << asset << ": " << p.What << " is not painted";
            }
        }
    }
}

}  // namespace
}  // namespace qv::tools
