#include <gtest/gtest.h>

#include <set>

#include "qvcontent/AtlasSheets.h"
#include "ui/UIManager.h"

namespace qv::tools {

namespace {

const AtlasSheet& HubSheet(const std::string& asset) {
    static const std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    for (const auto& sheet : sheets)
        for (const auto& a : sheet.Assets)
            if (a == asset) return sheet;
    throw std::runtime_error("no sheet for " + asset);
}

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
    for (int e = 0; e < 11; ++e) {
        for (int v = 0; v < 3; ++v) r.push_back(U::RootIconRectangle(e, v));
        for (int v = 0; v < 2; ++v) r.push_back(U::RootBigIconRectangle(e, v));
    }
    return r;
}

}  // namespace

TEST(HubPanelArtScratch, FreeSpots) {
    for (auto [asset, w, h] : {std::tuple{"common_2", 160, 104}, std::tuple{"common_3", 1100, 170}, std::tuple{"common_3", 100, 560}, std::tuple{"common_3", 200, 560}}) {
        const AtlasSheet& sheet = HubSheet(asset);
        std::vector<Rectangle> mine = std::string(asset) == "common_2" ? TerminalArt() : RootsArt();
        std::set<std::array<int, 4>> m;
        for (auto& r : mine) m.insert({r.X, r.Y, r.Width, r.Height});
        std::vector<Rectangle> others;
        for (auto& o : sheet.AllRectangles()) if (!m.contains({o.X, o.Y, o.Width, o.Height})) others.push_back(o);
        int found = 0;
        for (int y = 0; y + h <= 2048 && found < 3; y += 16)
            for (int x = 0; x + w <= 2048 && found < 3; x += 16) {
                Rectangle c{x, y, w, h};
                bool ok = true;
                for (auto& o : others) if (Covers(c, o)) { ok = false; break; }
                if (ok) { std::printf("%s %dx%d free at %d,%d (sheet %dx%d)\n", asset, w, h, x, y, sheet.Width, sheet.Height); ++found; y += h; break; }
            }
    }
}

}  // namespace qv::tools
