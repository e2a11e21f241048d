// The conversation box's and the tutorial panels' pictures against where the game draws on them: the box's edge
// runs under the plates that carry the speaker's name and the continue key, and each control panel pictures its
// move while leaving clear the places where the game puts the keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "qvcontent/StoryArt.h"
#include "story/DialogManager.h"
#include "story/TutorialManager.h"

namespace qv::tools {
namespace {

constexpr Color Ink(31, 24, 51), Orange(255, 173, 59);

bool Same(Color a, Color b) { return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A; }

Image PaintPictures(const AtlasSheet& sheet, int width, int height) {
    Image image(width, height);
    for (const AtlasPicture& p : sheet.Pictures) p.Paint(image, p.Bounds);
    return image;
}

TEST(StoryArt, TheBoxEdgeRunsUnderTheNameAndPromptPlates) {
    AtlasSheet sheet;
    AddConversationBox(sheet);
    const Image image = PaintPictures(sheet, 2048, 2048);
    const Rectangle open = DialogManager::_frames[size_t(DialogManager::_visibleFrame)];
    const int plate = DialogManager::_masks[0].Height;
    // Plates' rows in the box: the name's from 3, the prompt's from 57 (the game draws them there).
    const struct {
        const char* What;
        int Column;  // a column under the plate
        int PlateTop;
        bool Top;
    } cases[] = {{"name plate", 40, 3, true}, {"prompt plate", 300, 57, false}};
    for (const auto& c : cases) {
        std::vector<int> edge;
        const int from = c.Top ? 0 : open.Height / 2, to = c.Top ? open.Height / 2 : open.Height;
        for (int y = from; y < to; ++y)
            if (Same(image.At(open.X + c.Column, open.Y + y), Orange)) edge.push_back(y);
        ASSERT_FALSE(edge.empty()) << c.What << ": the open box has an edge there";
        for (int y : edge) {
            EXPECT_GE(y, c.PlateTop) << c.What;
            EXPECT_LT(y, c.PlateTop + plate) << c.What << ": the edge would show through the text on it";
        }
    }
    // The name's line lies across the edge: above it the box is dark too, so that the letters read all round.
    for (int y = 0; y < 3 + 2; ++y) EXPECT_TRUE(Same(image.At(open.X + 40, open.Y + y), Ink)) << y;
}

// Where a key of `width` pixels sits in a panel 60 wide: centred on its place, kept two pixels inside the frame.
Rectangle KeySlot(Point centre, int width) {
    const int reach = width / 2 + 1;
    const int x = std::clamp(centre.X, 2 + reach, 58 - reach);
    return {x - reach, centre.Y - 6, 2 * reach, 12};
}

int PictureInside(const Image& image, const Rectangle& panel, const Rectangle& area) {
    int count = 0;
    for (int y = area.Y; y < area.Bottom(); ++y)
        for (int x = area.X; x < area.Right(); ++x)
            if (!Same(image.At(panel.X + x, panel.Y + y), Ink)) ++count;
    return count;
}

TEST(StoryArt, ControlPanelsPictureTheirMoveBesideTheirKeys) {
    AtlasSheet backgrounds;
    backgrounds.Width = 2048;
    const AtlasSheet sheet = TutorialBackgroundSheet(backgrounds);
    const Image image = PaintPictures(sheet, 2048, std::max(sheet.Height, 2048));
    using P = TutorialPanel;
    for (P panel : {P::Jump, P::JumpDown, P::Slash, P::WallRun, P::Dash, P::DashJump, P::Smash, P::Blast}) {
        const Rectangle r = TutorialManager::_panels[size_t(panel)];
        const Rectangle inside(1, 1, r.Width - 2, r.Height - 2);
        EXPECT_GT(PictureInside(image, r, inside), 40) << int(panel) << ": an empty frame";
        // Short and long key names: "W", "LMB", "Space", "L.Shift" in the pixel font.
        std::vector<Rectangle> slots;
        for (int width : {13, 25, 37, 49}) {
            if (panel == P::WallRun) break;
            const auto& prompts = TutorialManager::_panelPrompts[size_t(panel)];
            if (panel == P::JumpDown) {  // side by side while both are short, stacked with the plus sign after
                if (width <= 25)
                    slots.insert(slots.end(), {KeySlot({15, 28}, width), KeySlot({44, 28}, width), {28, 25, 5, 5}});
                else slots.insert(slots.end(), {KeySlot({30, 21}, width), KeySlot({30, 35}, width), {53, 25, 5, 5}});
                continue;
            }
            for (int i = 0; i < prompts.Count; ++i) slots.push_back(KeySlot(prompts.Positions[size_t(i)], width));
        }
        if (panel == P::Smash) slots.push_back({40, 9, 16, 16});  // the warning
        for (const Rectangle& slot : slots)
            EXPECT_EQ(PictureInside(image, r, slot), 0)
                << int(panel) << ": the picture runs under a key at " << slot.X << "," << slot.Y << " " << slot.Width;
    }
}

}  // namespace
}  // namespace qv::tools
