/*
 * Checks that the terminal's and roots panel's pictures share no pixels with other pictures on
 * their sheets, and that frames drawn over icons have a clear middle. The rectangles come from
 * UIManager's tables and functions, the same ones gathered here into one list per sheet. The
 * overlap test works on the sheets' rectangle lists alone, while the hollowness test paints a
 * sheet and reads single pixels. Both get their sheets from one shared set.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "qvcontent/AtlasSheets.h"
#include "ui/UIManager.h"

namespace qv::tools {

namespace {

const AtlasSheet& HubSheet(const std::string& asset) {
    // Built on the first call and kept until the program ends, so returned references stay valid
    // across tests.
    static const std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    for (const auto& sheet : sheets)
        for (const auto& a : sheet.Assets)
            if (a == asset) return sheet;
    throw std::runtime_error("no sheet for " + asset);
}

// Edges that only touch do not count: with a at X 0, width 32, and b at X 32, the test 32 < 32
// fails.
bool Covers(const Rectangle& a, const Rectangle& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

std::vector<Rectangle> TerminalArt() {
    std::vector<Rectangle> r(UIManager::_logsIcon.begin(), UIManager::_logsIcon.end());
    r.push_back(UIManager::_logSeparator);
    return r;
}

std::vector<Rectangle> RootsArt() {
    using U = UIManager;
    std::vector<Rectangle> r(U::_skillTreeRectangles.begin(), U::_skillTreeRectangles.end());
    r.insert(r.end(), U::_skillFrameRectangles.begin(), U::_skillFrameRectangles.end());
    r.insert(r.end(), U::_skillBigFrameRectangles.begin(), U::_skillBigFrameRectangles.end());
    r.insert(r.end(), U::_rootStarRectangles.begin(), U::_rootStarRectangles.end());
    r.insert(r.end(), U::_achievementsBoder.begin(), U::_achievementsBoder.end());
    r.push_back(U::_skillWhitePixel);
    for (int f = 0; f < U::SkillAcquisitionFrameCount; ++f) r.push_back(U::SkillAquisitionFrame(f));
    for (int f = 0; f < U::SkillCantFrameCount; ++f) r.push_back(U::SkillCantFrame(f));
    // Eleven entries with three small and two big icons each add 55 rectangles.
    for (int e = 0; e < 11; ++e) {
        for (int v = 0; v < 3; ++v) r.push_back(U::RootIconRectangle(e, v));
        for (int v = 0; v < 2; ++v) r.push_back(U::RootBigIconRectangle(e, v));
    }
    return r;
}

}  // namespace

// The terminal's and the roots panel's pictures were placed in the free parts of their sheets: none may cover
// another picture.
TEST(HubPanelArt, PlacedInFreePartsOfTheirSheets) {
    for (const auto& [asset, ours] : {std::pair{"common_2", TerminalArt()}, std::pair{"common_3", RootsArt()}}) {
        const AtlasSheet& sheet = HubSheet(asset);
        // Keyed by position and size, so the panel's own entries can be recognised in the sheet's
        // full list and skipped; otherwise each would be reported as covering itself.
        std::set<std::array<int, 4>> mine;
        for (const Rectangle& r : ours) mine.insert({r.X, r.Y, r.Width, r.Height});
        for (const Rectangle& other : sheet.AllRectangles()) {
            if (mine.contains({other.X, other.Y, other.Width, other.Height})) continue;
            for (const Rectangle& r : ours)
                EXPECT_FALSE(Covers(r, other)) << asset << ": (" << r.X << "," << r.Y << "," << r.Width << ","
                                               << r.Height << ") covers (" << other.X << "," << other.Y << ","
                                               << other.Width << "," << other.Height << ")";
        }
    }
}

// The node's rims, the cursors and the frames are drawn over icons: the build paints them hollow.
TEST(HubPanelArt, FramesDrawnOverIconsAreHollow) {
    const AtlasSheet& sheet = HubSheet("common_3");
    const Image image = PaintAtlasSheet(sheet);
    for (const Rectangle& r : {UIManager::_skillFrameRectangles[2], UIManager::_skillFrameRectangles[6],
                               UIManager::_skillBigFrameRectangles[3], UIManager::_achievementsBoder[0]}) {
        // Two pixels are sampled per frame: the top-left corner must be painted and the centre
        // fully transparent, or the icon beneath would be hidden. In a 32 by 32 frame the centre
        // is 16 pixels in from that corner.
        EXPECT_GT(image.At(r.X, r.Y).A, 0) << r.X << "," << r.Y;
        EXPECT_EQ(image.At(r.X + r.Width / 2, r.Y + r.Height / 2).A, 0) << r.X << "," << r.Y;
    }
}

}  // namespace qv::tools
