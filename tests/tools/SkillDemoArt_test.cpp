// The skill tree's demonstrations as the content build paints them: every clip claimed, each frame painted
// inside its own rectangle as a scene with the player in it, and the scene moving from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/SpriteGrid.h"
#include "ui/SkillTreeAtlas.h"

namespace qv::tools {
namespace {

using A = SkillTreeAtlas;

const std::filesystem::path ContentRoot = QV_SOURCE_DIR "/content";

struct Clip {
    const char* Asset;
    const char* Name;
    int Bit;  // the skill's bit, whose table entry says how many frames the clip has
};
constexpr Clip Clips[] = {{"common_4", "COMBO DEMO", 2},
                          {"common_4", "SUPER FURY DEMO", 7},
                          {"common_4", "LETHAL CLUB DEMO", 9},
                          {"common_5", "SMASH DASH DEMO", 11},
                          {"common_5", "ASCENSION DEMO", 27}};

struct Fixture {
    std::vector<AtlasSheet> Sheets = GameAtlasSheets(ContentRoot);
    ArtBook Book = LoadArtBook(ContentRoot);
};

const Fixture& Art() {
    static const Fixture fixture;
    return fixture;
}

const AtlasSheet& SheetOf(const std::string& asset) {
    for (const AtlasSheet& sheet : Art().Sheets)
        if (!sheet.Assets.empty() && sheet.Assets.front() == asset) return sheet;
    throw std::runtime_error("no sheet for " + asset);
}

std::vector<PlaceholderSprite> FramesOf(const Clip& clip) {
    std::vector<PlaceholderSprite> frames;
    for (const PlaceholderSprite& s : SheetOf(clip.Asset).Sprites)
        if (s.Name == clip.Name) frames.push_back(s);
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.Frame < b.Frame; });
    return frames;
}

// Each frame painted alone, copied out of a clear sheet the size of its own: what the painter left outside the
// frame's rectangle is counted.
struct PaintedFrame {
    std::vector<Color> Pixels;
    int Outside = 0;
};

PaintedFrame Paint(const Clip& clip, const PlaceholderSprite& s) {
    const SpritePainter* painter = Art().Book.Find(clip.Asset, s.Name);
    if (!painter) return {};
    const Rectangle& b = s.Bounds;
    const Rectangle margin(b.X - 8, b.Y - 8, b.Width + 16, b.Height + 16);
    Image sheet(margin.Right(), margin.Bottom());
    (*painter)(sheet, s);
    PaintedFrame out;
    for (int y = std::max(margin.Y, 0); y < margin.Bottom(); ++y)
        for (int x = std::max(margin.X, 0); x < margin.Right(); ++x) {
            const Color c = sheet.At(x, y);
            if (b.Contains(x, y)) out.Pixels.push_back(c);
            else out.Outside += c.A > 0;
        }
    return out;
}

TEST(SkillDemoArt, EveryClipIsTheTablesOwnAndClaimed) {
    const std::vector<std::string> missing = MissingArt(Art().Sheets, Art().Book);
    for (const Clip& clip : Clips) {
        EXPECT_EQ(int(FramesOf(clip).size()), A::_skillClips[size_t(clip.Bit)].Frames) << clip.Name;
        const std::string line = std::string(clip.Asset) + ": " + clip.Name;
        EXPECT_EQ(std::count(missing.begin(), missing.end(), line), 0) << line;
    }
}

TEST(SkillDemoArt, EachFrameIsASceneWithThePlayerInItAndTheSceneMoves) {
    // The player's coat: its colour is nowhere else in the scenes.
    const Color coat = SpriteGridFile::Load(ContentRoot / "art/characters/player.grid").ColourOf('c');
    for (const Clip& clip : Clips) {
        std::set<std::vector<uint32_t>> distinct;
        for (const PlaceholderSprite& s : FramesOf(clip)) {
            const std::string what = std::string(clip.Name) + " frame " + std::to_string(s.Frame);
            const PaintedFrame p = Paint(clip, s);
            ASSERT_FALSE(p.Pixels.empty()) << what << ": no painter";
            EXPECT_EQ(p.Outside, 0) << what << ": painted outside its rectangle";
            std::set<uint32_t> colours;
            std::vector<uint32_t> packed;
            for (const Color& c : p.Pixels) {
                packed.push_back(c.PackedRGBA());
                if (c.A > 0) colours.insert(c.PackedRGBA());
            }
            // A labelled box has a fill, its letters and their ring; a scene has a room, figures and light.
            EXPECT_GE(colours.size(), 16u) << what << ": not a scene";
            EXPECT_TRUE(colours.contains(coat.PackedRGBA())) << what << ": the player is not in it";
            distinct.insert(std::move(packed));
        }
        // The body's slower animations hold a pose two or three frames; a clip that ignored its frame number
        // would have one picture, a frozen stretch far fewer.
        EXPECT_GE(distinct.size() * 4, size_t(A::_skillClips[size_t(clip.Bit)].Frames) * 3) << clip.Name;
    }
}

}  // namespace
}  // namespace qv::tools
