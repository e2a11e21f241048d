// The HUD's pieces on the interface texture: none may cover another table's picture, or one of the two would be
// drawn with the wrong art.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "qvcontent/AtlasSheets.h"
#include "ui/SkillTreeAtlas.h"
#include "ui/UIManager.h"

namespace qv::tools {
namespace {

std::vector<Rectangle> HudPieces() {
    using U = UIManager;
    std::vector<Rectangle> r;
    auto add = [&](const auto& table) { r.insert(r.end(), table.begin(), table.end()); };
    add(U::_lifeBarOverlay);
    for (const auto& row : U::_lifeBarHeart) add(row);
    add(U::_lifeBarFont);
    add(U::_lifeBarFontShadow);
    add(U::_shieldIcons);
    for (const auto& frame : U::_hpLossAnimation) add(frame);
    for (int row = 0; row < int(U::_ammoHeight.size()); ++row)
        for (int f = 0; f < U::AmmoFrames; ++f) r.push_back(U::AmmoSlot(row, f));
    add(U::_weaponIconBackground);
    for (int row = 0; row < U::BonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k) r.push_back(U::BonusMoneyGlyph(row, k));
    for (int row = 0; row < U::MultiplicatorRows; ++row)
        for (int k = 0; k < 12; ++k) r.push_back(U::MultiplicatorGlyph(row, k));
    for (const auto& row : U::_cashInAnimation) add(row);
    r.push_back(U::_doubleComboRectangle);
    r.push_back(U::_mouseRectangle);
    for (int f = 1; f <= 3; ++f) r.push_back(U::SparkleRectangle(f));
    for (int set = 0; set < 2; ++set)
        for (int entry = 0; entry < (set == 0 ? 4 : 3); ++entry)
            for (auto part : {U::FuryPart::Bottom, U::FuryPart::Middle, U::FuryPart::Top})
                r.push_back(U::Fury(set, entry, part));
    add(U::_furyBump);
    add(U::_furyCover);
    add(U::_stelaCodedRectangles);
    return r;
}

// The skill tree's counter on the tree's texture: its symbol, its pending glyphs and its cash-in sparkles (the
// digits are the tree's own font, checked with the atlas tables).
std::vector<Rectangle> SkillTreeCounterPieces() {
    using A = SkillTreeAtlas;
    std::vector<Rectangle> r{A::_skillMoneyIcon};
    for (int row = 0; row < A::SkillBonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k) r.push_back(A::SkillBonusMoneyGlyph(row, k));
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < A::CashInSparkleFrames; ++k) r.push_back(A::SkillCashInSparkle(row, k));
    return r;
}

// The pictures of `asset`'s sheet that one of `pieces` overlaps without being it, and how many of the pieces are
// on the sheet at all.
std::vector<std::string> CoveredPictures(const std::string& asset, const std::vector<Rectangle>& pieces, int& painted) {
    std::set<std::array<int, 4>> ours;
    for (const Rectangle& r : pieces) ours.insert({r.X, r.Y, r.Width, r.Height});
    std::vector<std::string> faults;
    painted = 0;
    for (const AtlasSheet& sheet : BuildAtlasSheets()) {
        if (std::find(sheet.Assets.begin(), sheet.Assets.end(), asset) == sheet.Assets.end()) continue;
        for (const PlaceholderSprite& s : sheet.Sprites) {
            const Rectangle& o = s.Bounds;
            if (ours.contains({o.X, o.Y, o.Width, o.Height})) {
                ++painted;
                continue;
            }
            for (const Rectangle& r : pieces)
                if (r.Intersects(o))
                    faults.push_back("(" + std::to_string(r.X) + "," + std::to_string(r.Y) + "," + std::to_string(r.Width) +
                                     "," + std::to_string(r.Height) + ") covers " + s.Name + " (" + std::to_string(o.X) +
                                     "," + std::to_string(o.Y) + "," + std::to_string(o.Width) + "," +
                                     std::to_string(o.Height) + ")");
        }
        return faults;
    }
    return {"no sheet for " + asset};
}

}  // namespace

TEST(HudArt, HudPiecesCoverNoOtherPicture) {
    const std::vector<Rectangle> hud = HudPieces();
    std::set<std::array<int, 4>> distinct;
    for (const Rectangle& r : hud) distinct.insert({r.X, r.Y, r.Width, r.Height});
    int painted = 0;
    EXPECT_EQ(CoveredPictures("common_0", hud, painted), std::vector<std::string>{});
    EXPECT_GT(painted, int(distinct.size()) / 2) << "the HUD's pieces are painted on the interface texture";
}

TEST(HudArt, TheSkillTreesCounterPiecesAreOnTheTreesTextureAndCoverNoOtherPicture) {
    const std::vector<Rectangle> tree = SkillTreeCounterPieces();
    int painted = 0;
    EXPECT_EQ(CoveredPictures("common_3", tree, painted), std::vector<std::string>{});
    EXPECT_EQ(painted, int(tree.size()));
}

}  // namespace qv::tools
