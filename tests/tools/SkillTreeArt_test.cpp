// The skill tree's pictures: each demonstration clip at its own place, nothing painted over the older pictures
// of the textures it shares, every picture inside the texture the build wrote, and the tree itself drawn as
// shapes (a trunk that stays whole where its lines meet, boughs the lit wood covers, nodes whose states differ).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// ---- The tree's own pictures, each painted alone on a clear sheet ----

const AtlasSheet& TreeSheet() {
    static const std::vector<AtlasSheet> sheets = GameAtlasSheets(QV_SOURCE_DIR "/content");
    return SheetOf(sheets, "common_3");
}

// The picture painted alone, with a margin round it so that paint outside its bounds shows.
Image PaintedAlone(const Rectangle& bounds) {
    Image image(bounds.Right() + 8, bounds.Bottom() + 8);
    int found = 0;
    for (const AtlasPicture& p : TreeSheet().Pictures)
        if (p.Bounds == bounds) p.Paint(image, bounds), ++found;
    if (found != 1) throw std::runtime_error("expected one picture at the rectangle, found " + std::to_string(found));
    return image;
}

struct Looks {
    int Opaque = 0, Clear = 0, Outside = 0;
    std::set<uint32_t> Colours;
};

Looks LooksOf(const Rectangle& b) {
    const Image image = PaintedAlone(b);
    Looks out;
    for (int y = std::max(0, b.Y - 8); y < image.Height(); ++y)
        for (int x = std::max(0, b.X - 8); x < image.Width(); ++x) {
            const Color c = image.At(x, y);
            if (!b.Contains(x, y)) out.Outside += c.A > 0;
            else if (c.A == 0) ++out.Clear;
            else ++out.Opaque, out.Colours.insert(c.PackedRGBA());
        }
    return out;
}

// The same picture's pixel at an offset inside its bounds.
Color PixelAt(const Image& image, const Rectangle& b, int dx, int dy) { return image.At(b.X + dx, b.Y + dy); }

TEST(SkillTreeArt, TreePiecesAreShapesInsideTheirRectangles) {
    const auto& t = A::_skillTreeRectangles;
    const auto& f = A::_skillFrameRectangles;
    struct Case {
        const char* What;
        Rectangle Bounds;
        bool Shaped;  // leaves clear pixels inside its rectangle (the crown's stem fills its three columns)
    };
    const Case cases[] = {
        {"top ornament", t[0], true},      {"bottom ornament", t[1], true},   {"four-node line", t[2], true},
        {"four-node line lit", t[3], true}, {"five-node line", t[4], true},   {"five-node line lit", t[5], true},
        {"crown stem", t[6], false},       {"crown stem lit", t[7], false},   {"trunk foot", t[8], true},
        {"node hollow", f[0], true},       {"node rim", f[1], true},          {"bought node rim", f[2], true},
        {"trunk node", f[7], true},        {"padlock", A::SkillIcon(A::PadlockBit, 0), true},
        {"skill icon", A::SkillIcon(0, 0), true}, {"bought skill icon", A::SkillIcon(0, 1), true},
    };
    for (const Case& c : cases) {
        const Looks looks = LooksOf(c.Bounds);
        EXPECT_EQ(looks.Outside, 0) << c.What << " is painted outside its rectangle";
        EXPECT_GT(looks.Opaque, 0) << c.What << " is empty";
        if (c.Shaped) {
            EXPECT_GT(looks.Clear, 0) << c.What << " is a solid box";
        }
        // A flat box has one colour, a ringed one two: art has an outline and shades.
        EXPECT_GE(looks.Colours.size(), 3u) << c.What << " is flat";
    }
}

TEST(SkillTreeArt, LitWoodCoversTheDarkWoodItIsDrawnOverAndLooksOtherwise) {
    // The game draws the lit line or stem over the dark one: any dark pixel the lit picture leaves clear would
    // show through a branch that is open.
    const auto& t = A::_skillTreeRectangles;
    for (auto [dark, lit] : {std::pair{2, 3}, std::pair{4, 5}, std::pair{6, 7}}) {
        const Rectangle d = t[size_t(dark)], l = t[size_t(lit)];
        ASSERT_EQ(d.Width, l.Width);
        ASSERT_EQ(d.Height, l.Height);
        const Image darkImage = PaintedAlone(d), litImage = PaintedAlone(l);
        int uncovered = 0, opaque = 0, differing = 0;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const Color a = PixelAt(darkImage, d, x, y), b = PixelAt(litImage, l, x, y);
                if (a.A == 0) continue;
                ++opaque;
                uncovered += b.A < 255;
                differing += a != b;
            }
        EXPECT_EQ(uncovered, 0) << "line piece " << dark;
        // Both keep the dark outline; the wood inside it is what lights up.
        EXPECT_GT(differing * 3, opaque) << "line piece " << lit << " does not look lit";
    }
}

TEST(SkillTreeArt, TheTrunkStaysWholeWhereTheLeftAndRightLinesMeet) {
    // The left-hand lines are drawn mirrored, ending at column 242, the right-hand ones from column 238; the
    // lines stack one every 15 rows, alternating sides. Below the bough, in the trunk's own rows, both sides
    // must give the trunk the same columns, or it zigzags from line to line.
    const auto& t = A::_skillTreeRectangles;
    for (int piece : {2, 3, 4, 5}) {
        const Rectangle r = t[size_t(piece)];
        const Image image = PaintedAlone(r);
        for (int y = 7; y < 15; ++y) {
            std::set<int> left, right;  // canvas columns, near the trunk
            for (int x = 0; x < 8; ++x) {
                const Color c = PixelAt(image, r, x, y);
                if (c.A == 0) continue;
                right.insert(238 + x);
                left.insert(241 - x);
            }
            EXPECT_EQ(left, right) << "line piece " << piece << " row " << y;
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(image, r, x, y), PixelAt(image, r, 3 - x, y)) << "line piece " << piece << " row " << y;
        }
        // Each trunk piece reaches down to where the next line's begins: no gap between them.
        for (int y = 0; y < 15; ++y) EXPECT_GT(PixelAt(image, r, 1, y).A, 0) << "line piece " << piece << " row " << y;
    }
}

TEST(SkillTreeArt, NodesReadLockedAvailableAndBought) {
    const Rectangle hollow = A::_skillFrameRectangles[0];
    const Image hollowImage = PaintedAlone(hollow);
    auto icon = [](int bit, int variant) {
        const Rectangle r = A::SkillIcon(bit, variant);
        const Image image = PaintedAlone(r);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < r.Height; ++y)
            for (int x = 0; x < r.Width; ++x) pixels.push_back(PixelAt(image, r, x, y).PackedRGBA());
        return pixels;
    };
    const std::vector<uint32_t> padlock = icon(A::PadlockBit, 0);
    for (int bit = 0; bit < A::PadlockBit; ++bit) {
        const std::vector<uint32_t> available = icon(bit, 0), bought = icon(bit, 1), flash = icon(bit, 2);
        EXPECT_NE(available, padlock) << "skill " << bit << " looks locked";
        EXPECT_NE(available, bought) << "skill " << bit;
        EXPECT_NE(bought, flash) << "skill " << bit;
        // The icon lies on the hollow and leaves the rim round it free.
        for (size_t k = 0; k < bought.size(); ++k) {
            if ((bought[k] >> 24) == 0 && (available[k] >> 24) == 0) continue;
            const int x = int(k) % hollow.Width, y = int(k) / hollow.Width;
            EXPECT_GT(PixelAt(hollowImage, hollow, x, y).A, 0) << "skill " << bit << " icon spills off its node at " << x << "," << y;
        }
    }
    const Rectangle plain = A::_skillFrameRectangles[1], owned = A::_skillFrameRectangles[2];
    const Image plainImage = PaintedAlone(plain), ownedImage = PaintedAlone(owned);
    int differing = 0;
    for (int y = 0; y < plain.Height; ++y)
        for (int x = 0; x < plain.Width; ++x) differing += PixelAt(plainImage, plain, x, y) != PixelAt(ownedImage, owned, x, y);
    EXPECT_GT(differing, 4 * plain.Width) << "a bought node's rim looks like one not bought";
}

}  // namespace
}  // namespace qv::tools
