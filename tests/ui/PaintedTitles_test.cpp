// The hub panels' painted titles in every language, drawn by the panels over the shipped pictures: no title's
// letters run into a picture its panel draws beside it. The letters are the ink of the built label sheet, so a
// word painted wider than its panel leaves room for shows here whatever the sheet's rectangles say.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "TerminalFixture.h"
#include "gfx/Localization.h"
#include "platform/TextureFile.h"
#include "support/PaintedBackdrop.h"

namespace qv::test {
namespace {

// Columns and rows kept free around the box of a title's letters: a stroke nearer than that reads as part of the
// title.
constexpr int Gap = 3;

// Where a sprite lands on the canvas: its destination, or its own size at its position.
Rectangle Reach(const SpriteRecord& s) {
    return s.Destination ? *s.Destination
                         : Rectangle(int(s.Position.X), int(s.Position.Y), s.Source.Width, s.Source.Height);
}

// The canvas pixels a sprite covers with ink (alpha at least half), for the unturned sprites the panels draw: a
// stretched one (a box from a white pixel) is read stretched, a mirrored one mirrored.
std::vector<Point> Ink(const SpriteRecord& s) {
    std::vector<Point> ink;
    const TexturePixels& texture = BuiltPixels::Instance().Of(s.TextureName);
    const Rectangle to = Reach(s);
    if (to.Width <= 0 || to.Height <= 0) return ink;
    const bool mirrored = s.Effects == SpriteEffects::FlipHorizontally;
    for (int y = 0; y < to.Height; ++y)
        for (int x = 0; x < to.Width; ++x) {
            const int u = x * s.Source.Width / to.Width, v = y * s.Source.Height / to.Height;
            const int sx = s.Source.X + (mirrored ? s.Source.Width - 1 - u : u), sy = s.Source.Y + v;
            if (sx < 0 || sy < 0 || sx >= texture.Width || sy >= texture.Height) continue;
            if ((texture.Pixels[size_t(sy) * size_t(texture.Width) + size_t(sx)] >> 24) < 128) continue;
            ink.push_back({to.X + x, to.Y + y});
        }
    return ink;
}

struct Panel {
    const char* Name;
    StaticTextType Title;
    std::function<std::vector<SpriteRecord>(TerminalRig&, UIManager&)> Draw;
};

class SpokenRig : public TerminalRig {
public:
    explicit SpokenRig(Language language) : Spoken(Folder.Path, {}, language) {
        TextureManager::Instance().LoadTexture(3, TextureType::Common);
        UILinks links = Links();
        links.Preferences = &Spoken;
        Panel = std::make_unique<UIManager>(links);
    }
    UserPreferences Spoken;
    std::unique_ptr<UIManager> Panel;
};

const Panel Panels[] = {
    {"skill tree", StaticTextType::Skilltree,
     [](TerminalRig& rig, UIManager& ui) {
         ui.ResetSkillUI();
         return rig.Record([&](SpriteBatch& sb) { ui.DrawSkillUI(sb); });
     }},
    {"roots", StaticTextType::Roots,
     [](TerminalRig& rig, UIManager& ui) {
         ui.ResetRootUI(false, false, false, false, false, false);
         return rig.Record([&](SpriteBatch& sb) { ui.DrawRootUI(sb); });
     }},
    {"terminal", StaticTextType::Computer,
     [](TerminalRig& rig, UIManager& ui) {
         ui.ResetLogsUI();
         return rig.Record([&](SpriteBatch& sb) { ui.DrawLogsUI(sb); });
     }},
};

TEST(PaintedTitles, NoTitleRunsIntoAPictureItsPanelDrawsBesideIt) {
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        const Language language = Language(l);
        SpokenRig rig(language);
        ASSERT_EQ(rig.Spoken.Language(), language);
        for (const Panel& panel : Panels) {
            const std::string where = std::string(panel.Name) + " in " + std::string(LanguageCodes[l]);
            const Rectangle label = rig.Atlas().StaticText()[l][size_t(panel.Title)];
            const std::vector<SpriteRecord> sprites = panel.Draw(rig, *rig.Panel);
            std::vector<Point> title;
            std::vector<const SpriteRecord*> others;
            for (const SpriteRecord& s : sprites) {
                if (s.TextureName == "common_2" && s.Source == label) title = Ink(s);
                // The veil over the whole canvas lies under everything.
                else if (!(s.Destination && s.Destination->Width >= 480 && s.Destination->Height >= 270)) others.push_back(&s);
            }
            if (title.empty()) {
                ADD_FAILURE() << where << ": no title's letters drawn";
                continue;
            }
            int left = title[0].X, right = left, top = title[0].Y, bottom = top;
            for (const Point& p : title) {
                left = std::min(left, p.X), right = std::max(right, p.X);
                top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
            }
            const Rectangle around(left - Gap, top - Gap, right - left + 1 + 2 * Gap, bottom - top + 1 + 2 * Gap);
            for (const SpriteRecord* other : others) {
                const Rectangle reach = Reach(*other);
                if (!reach.Intersects(around)) continue;
                int touching = 0;
                for (const Point& p : Ink(*other)) touching += around.Contains(p);
                EXPECT_EQ(touching, 0) << where << ": the title's letters (x " << left << " to " << right << ", y "
                                       << top << " to " << bottom << ") run into " << other->TextureName << " ("
                                       << other->Source.X << ", " << other->Source.Y << ", " << other->Source.Width
                                       << ", " << other->Source.Height << ") at (" << reach.X << ", " << reach.Y << ")";
            }
        }
    }
}

}  // namespace
}  // namespace qv::test
