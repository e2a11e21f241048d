// The HUD's pieces on the interface texture: none may cover another table's picture, or one of the two would be
// drawn with the wrong art.
#include <gtest/gtest.h>

#include <set>

#include "qvcontent/AtlasSheets.h"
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

}  // namespace

TEST(HudArt, HudPiecesCoverNoOtherPicture) {
    const std::vector<Rectangle> hud = HudPieces();
    std::set<std::array<int, 4>> ours;
    for (const Rectangle& r : hud) ours.insert({r.X, r.Y, r.Width, r.Height});
    for (const AtlasSheet& sheet : BuildAtlasSheets()) {
        if (std::find(sheet.Assets.begin(), sheet.Assets.end(), "common_0") == sheet.Assets.end()) continue;
        int painted = 0;
        for (const PlaceholderSprite& s : sheet.Sprites) {
            const Rectangle& o = s.Bounds;
            if (ours.contains({o.X, o.Y, o.Width, o.Height})) {
                ++painted;
                continue;
            }
            for (const Rectangle& r : hud)
                EXPECT_FALSE(r.Intersects(o)) << "(" << r.X << "," << r.Y << "," << r.Width << "," << r.Height
                                              << ") covers " << s.Name << " (" << o.X << "," << o.Y << ","
                                              << o.Width << "," << o.Height << ")";
        }
        EXPECT_GT(painted, int(ours.size()) / 2) << "the HUD's pieces are painted on the interface texture";
        return;
    }
    FAIL() << "no interface texture";
}

}  // namespace qv::tools
