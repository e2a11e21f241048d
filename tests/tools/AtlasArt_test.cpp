// Checks the placeholder textures the build wrote into Content/ against the atlas tables the game draws with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "gfx/InterfaceAtlas.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "gfx/WorldAtlas.h"
#include "platform/TextureFile.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/BossStep.h"
#include "qvcontent/EnemyStep.h"
#include "qvcontent/GameoverArt.h"
#include "qvcontent/InterfacePaint.h"
#include "qvcontent/ParticleStep.h"
#include "qvcontent/SkillTreeArt.h"
#include "screens/SettingsManager.h"
#include "screens/TitleScreenManager.h"
#include "story/DialogManager.h"
#include "story/TutorialManager.h"
#include "ui/SkillTreeAtlas.h"
#include "ui/UIManager.h"

namespace qv::tools {
namespace {

const std::filesystem::path ContentDir = QV_CONTENT_DIR;

std::vector<uint8_t> ReadAsset(const std::string& asset) {
    std::filesystem::path path = ContentDir / (asset + TextureFileExtension);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Colours come back premultiplied: the checks below look at opaque white and at alpha only.
Image LoadTexture(const std::string& asset) { return DecodeTexture(ReadAsset(asset), asset); }

// The sheets as the content build writes them: the tables' boxes, the particles' frames and every family's pieces.
const std::vector<AtlasSheet>& Sheets() {
    static const std::vector<AtlasSheet> sheets = GameAtlasSheets(QV_SOURCE_DIR "/content");
    return sheets;
}

const AtlasSheet& SheetOf(const std::string& asset) {
    for (const auto& sheet : Sheets())
        for (const auto& a : sheet.Assets)
            if (a == asset) return sheet;
    throw std::runtime_error("no sheet for " + asset);
}

TEST(AtlasArt, EveryTextureTheGameLoadsIsWritten) {
    const std::pair<const char*, int> families[] = {
        {"Backgrounds/background_", 8}, {"Tilesets/tileset_", 8}, {"Doors/door_", 8}, {"common_", 15},
        {"Bosses/boss_", 7},
    };
    for (auto [prefix, count] : families)
        for (int n = 0; n < count; ++n) {
            std::string asset = prefix + std::to_string(n);
            EXPECT_TRUE(std::filesystem::is_regular_file(ContentDir / (asset + TextureFileExtension))) << asset;
            EXPECT_NO_THROW(SheetOf(asset)) << asset;
        }
}

// The written pictures have the sheet's size, every rectangle lies inside it and every white pixel is white.
// Textures that share a sheet are the same bytes, so one decoded picture stands for all of them.
TEST(AtlasArt, RectanglesLieInsideTheWrittenSheets) {
    for (const auto& sheet : Sheets()) {
        SCOPED_TRACE(sheet.Assets.front());
        std::vector<uint8_t> first = ReadAsset(sheet.Assets.front());
        for (const auto& asset : sheet.Assets) EXPECT_TRUE(ReadAsset(asset) == first) << asset;
        Image image = DecodeTexture(first, sheet.Assets.front());
        Point size(image.Width(), image.Height());
        ASSERT_EQ(size, Point(sheet.Width, sheet.Height));
        EXPECT_EQ(size.X % 64, 0);
        EXPECT_EQ(size.Y % 64, 0);
        Rectangle bounds(0, 0, size.X, size.Y);
        for (const Rectangle& r : sheet.AllRectangles())
            EXPECT_TRUE(bounds.Contains(r)) << r.X << "," << r.Y << " " << r.Width << "x" << r.Height;
        if (sheet.WhitePixels.empty()) continue;
        for (const Rectangle& p : sheet.WhitePixels) EXPECT_EQ(image.At(p.X, p.Y), Color(255, 255, 255, 255));
    }
}

// Every frame a table hands to the game is painted on the texture the game draws it from.
TEST(AtlasArt, TablesArePaintedOnTheirTextures) {
    const WorldAtlas world;
    const InterfaceAtlas ui;
    std::map<std::string, FrameList> expected;
    auto add = [&](const std::string& asset, const FrameList& frames) {
        expected[asset].insert(expected[asset].end(), frames.begin(), frames.end());
    };
    for (auto type : {DoorType::West, DoorType::East, DoorType::North, DoorType::South}) {
        for (int s = 0; s < int(DoorState::Count); ++s)
            add("Doors/door_5", world.GetDoorRectangles(type, DoorState(s)));
        for (int p = 0; p < int(BossDoorPart::Count); ++p)
            for (int s = 0; s < int(BossDoorLockState::Count); ++s)
                if (auto* f = world.GetBossDoorRectangle(type, BossDoorPart(p), BossDoorLockState(s)))
                    add("Doors/door_5", *f);
    }
    for (int n = 0; n < int(NPCType::Count); ++n)
        for (int p = 0; p < int(NPCPartType::Count); ++p)
            if (auto* f = world.GetNPCFrames(NPCType(n), NPCPartType(p))) add("Doors/door_0", *f);
    for (const auto& f : world.BossPortalFrames()) add("Doors/door_7", f);
    for (const auto& f : world.RoomChestRectangles()[3]) add("Tilesets/tileset_3", f);
    for (const auto& f : world.RoomComputerRectangles()[1]) add("Tilesets/tileset_1", f);
    add("Tilesets/tileset_1", world.HubPartsFrames());
    add("Tilesets/tileset_6", world.RoomStelaRectangles()[6]);
    for (auto* glow : world.EnemyGlowRectangles())
        if (glow) add("common_6", *glow);
    add("common_9", world.StunEffectFrames());
    add("common_9", world.MarkFrames());
    add("Bosses/boss_6", world.BossMarkFrames());
    add("common_0", world.GetSpawnerRectangles(true));
    for (const auto& f : ui.MoneyFont()) add("common_0", f);
    for (const auto& row : ui.SpecialBarRectangles())
        for (const auto& f : row) add("common_0", f);
    for (const auto& row : ui.DropFrames())
        for (auto* f : row) add("common_3", *f);
    for (const auto& row : ui.DropBackgroundFrames())
        for (const auto& f : row) add("common_3", f);
    add("common_3", FrameList(ui.UpgradeMiniRectangles().begin(), ui.UpgradeMiniRectangles().end()));
    for (const auto& f : ui.ButtonPrompts()) add("common_2", f);
    for (const auto& row : ui.StaticText()) add("common_2", FrameList(row.begin(), row.end()));

    for (const auto& [asset, frames] : expected) {
        const AtlasSheet& sheet = SheetOf(asset);
        std::set<std::array<int, 4>> painted;
        for (const auto& s : sheet.Sprites) painted.insert({s.Bounds.X, s.Bounds.Y, s.Bounds.Width, s.Bounds.Height});
        for (const auto& t : sheet.Texts) painted.insert({t.Bounds.X, t.Bounds.Y, t.Bounds.Width, t.Bounds.Height});
        for (const Rectangle& r : frames)
            EXPECT_TRUE(painted.count({r.X, r.Y, r.Width, r.Height})) << asset << ": " << r.X << "," << r.Y;
    }
}

int ClearPixels(const Image& image, const Rectangle& r) {
    int clear = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) clear += image.At(x, y).A == 0;
    return clear;
}

TEST(AtlasArt, WipeOpensFromSolidToMostlyClearAndLoadingSignIsVisible) {
    Image common0 = LoadTexture("common_0");
    const int strip = 16 * 270;
    const struct {
        int K;
        int MinClear, MaxClear;
    } wipe[] = {{0, 0, 0}, {1, 1, strip / 2}, {2, strip / 2, strip - 1}, {3, strip * 3 / 4, strip - 1}};
    for (const auto& w : wipe) {
        int clear = ClearPixels(common0, {2032 - 16 * w.K, 0, 16, 270});
        EXPECT_GE(clear, w.MinClear) << w.K;
        EXPECT_LE(clear, w.MaxClear) << w.K;
    }
    Image common1 = LoadTexture("common_1");
    for (int i = 0; i < 5; ++i) {
        Rectangle frame(18 * i, 0, 18, 16);
        int clear = ClearPixels(common1, frame);
        EXPECT_GT(clear, 0) << i;
        EXPECT_LT(clear, 18 * 16) << i;
    }
}

// The room wipe's edge is solid where its fill is cut from and mostly clear at its far end; its beams and bolt
// are boxes the player can see.
TEST(AtlasArt, RoomWipeEdgeThinsAwayFromItsFillAndBeamsAndBoltArePainted) {
    Image common0 = LoadTexture("common_0");
    EXPECT_EQ(ClearPixels(common0, {0, 1088, 336, 16}), 0);
    EXPECT_EQ(ClearPixels(common0, {0, 1092, 336, 8}), 0);
    EXPECT_GE(ClearPixels(common0, {0, 1136, 336, 16}), 336 * 15);
    EXPECT_LT(ClearPixels(common0, {0, 1136, 336, 16}), 336 * 16);
    std::vector<Rectangle> frames;
    for (int y : {416, 464, 512, 560})
        for (int f = 0; f < 6; ++f) frames.emplace_back(1696 + 48 * f, y, 48, 48);
    for (int j = 0; j < 9; ++j) frames.emplace_back(400 + 64 * j, 1568, 64, 240);
    // Each is light drawn in its frame: some of it painted, the rest clear to show the room behind.
    for (const Rectangle& r : frames) {
        const int clear = ClearPixels(common0, r);
        EXPECT_LT(clear, r.Width * r.Height - 8) << r.X << "," << r.Y << " is nearly empty";
        EXPECT_GT(clear, r.Width * r.Height / 4) << r.X << "," << r.Y << " covers its frame";
    }
}

// The lit pixels of a glyph (neither clear nor the dark ring round its letters) and how bright they are, summed.
struct GlyphInk {
    std::vector<bool> Lit;
    int Brightness = 0;
};

GlyphInk InkOf(const Image& image, const Rectangle& r) {
    GlyphInk ink;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const Color c = image.At(x, y);
            const bool lit = c.A != 0 && !(c.R == interface_art::Ink.R && c.G == interface_art::Ink.G &&
                                           c.B == interface_art::Ink.B);
            ink.Lit.push_back(lit);
            if (lit) ink.Brightness += c.R + c.G + c.B;
        }
    return ink;
}

// A zero lettered the way the counters' digits are, in a box of the glyph's size.
std::vector<bool> ZeroShape(const Rectangle& glyph) {
    Image zero(glyph.Width, glyph.Height);
    interface_art::Lettering(zero, {0, 0, glyph.Width, glyph.Height}, "0", interface_art::White, interface_art::Ink);
    return InkOf(zero, {0, 0, glyph.Width, glyph.Height}).Lit;
}

// The money counters pad to five digits with row 0's glyph: a player must read 00042, so the pad is a zero. The
// run HUD's pad is a glyph of its own, dimmer than the digits that count; the skill tree's is its digit 0.
TEST(AtlasArt, TheMoneyCountersLeadingZeroIsAZero) {
    const InterfaceAtlas ui;
    auto check = [](const char* asset, const auto& font) {
        const Image sheet = LoadTexture(asset);
        const Rectangle pad = font[0][0];
        EXPECT_EQ(InkOf(sheet, pad).Lit, ZeroShape(pad)) << asset << ": the leading pad is not drawn as a zero";
        for (size_t row = 1; row <= 3; ++row)
            EXPECT_EQ(InkOf(sheet, font[row][0]).Lit, ZeroShape(font[row][0])) << asset << " row " << row;
    };
    check("common_0", ui.MoneyFont());
    check("common_3", ui.MoneyFontSkillTree());
    const Image hud = LoadTexture("common_0");
    EXPECT_LT(InkOf(hud, ui.MoneyFont()[0][0]).Brightness, InkOf(hud, ui.MoneyFont()[1][0]).Brightness)
        << "the HUD's leading zero is as bright as a digit";
}

// Every piece the skill tree's counter draws is painted on the tree's texture, and its brightest colour shows on
// the veil the tree lays over the hub: the symbol, the digits in each look, the pending amount (plain and kicked
// left) and the sparkles of a cash-in.
TEST(AtlasArt, EveryPieceOfTheSkillTreesCounterIsPaintedAndShowsOnItsVeil) {
    using A = SkillTreeAtlas;
    const InterfaceAtlas ui;
    struct Piece {
        std::string Name;
        Rectangle Source;
    };
    std::vector<Piece> pieces{{"symbol", A::_skillMoneyIcon}};
    for (size_t row = 0; row <= 3; ++row)
        for (size_t d = 0; d < ui.MoneyFontSkillTree()[row].size(); ++d)
            pieces.push_back({"digit " + std::to_string(d) + " of row " + std::to_string(row), ui.MoneyFontSkillTree()[row][d]});
    for (int row = 0; row < A::SkillBonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k)
            pieces.push_back({"pending glyph " + std::to_string(k) + " of row " + std::to_string(row), A::SkillBonusMoneyGlyph(row, k)});
    for (int k = 0; k < A::CashInSparkleFrames; ++k)
        pieces.push_back({"sparkle " + std::to_string(k), A::SkillCashInSparkle(1, k)});
    const Image sheet = LoadTexture("common_3");
    const Color veil = TextureManager::BackgroundColor();
    for (const Piece& p : pieces) {
        std::optional<Color> brightest;
        for (int y = p.Source.Y; y < p.Source.Bottom(); ++y)
            for (int x = p.Source.X; x < p.Source.Right(); ++x) {
                const Color c = sheet.At(x, y);
                if (c.A == 255 && (!brightest || RelativeLuminance(c) > RelativeLuminance(*brightest))) brightest = c;
            }
        if (!brightest) {
            ADD_FAILURE() << p.Name << " at (" << p.Source.X << ", " << p.Source.Y << ") is not painted";
            continue;
        }
        EXPECT_GE(ContrastRatio(*brightest, veil), ReadableContrast) << p.Name << " hides on the veil";
    }
}

TEST(AtlasArt, SheetSideRoundsUpToSixtyFourAndKeepsTheMinimum) {
    const struct {
        int Extent, Minimum, Expected;
    } cases[] = {{1, 64, 64}, {64, 64, 64}, {65, 64, 128}, {2048, 512, 2048}, {631, 512, 640}, {90, 512, 512}};
    for (const auto& c : cases) EXPECT_EQ(SheetSide(c.Extent, c.Minimum), c.Expected) << c.Extent;
}

}  // namespace
}  // namespace qv::tools

namespace qv::tools {
namespace {

bool Overlap(const Rectangle& a, const Rectangle& b) {
    return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

}  // namespace

// The title's scene, the menu labels, the bonus icons, the conversation box and the tutorial's overlays were
// placed in the free parts of their sheets: none may cover another picture (a covered label or glyph would be drawn
// with the wrong picture).
TEST(AtlasArt, PicturesPlacedInFreePartsCoverNothingElse) {
    std::vector<Rectangle> title(TitleScreenManager::_engagementRectangles.begin(),
                                 TitleScreenManager::_engagementRectangles.end());
    auto add = [&](const auto& table) {
        for (const Rectangle& r : table) title.push_back(r);
    };
    add(TitleScreenManager::_mainMenuRectangles);
    add(TitleScreenManager::_spaceRectangles);
    add(TitleScreenManager::_laserRectangles);
    add(TitleScreenManager::_vaskiaRectangles);
    add(TitleScreenManager::_droneRectangles);
    add(TitleScreenManager::_rockRectangles);
    add(TitleScreenManager::_menuRectangles[0]);
    add(TitleScreenManager::_menuRectangles[1]);
    title.push_back(TitleScreenManager::_quillvaneRectangle);
    title.push_back(SettingsManager::_iconRectangle);
    add(SettingsManager::_gaugeRectangles);
    for (const auto& pair : SettingsManager::_tabPromptRectangles)
        for (const Rectangle& r : pair)
            if (r.Width > 0) title.push_back(r);
    static const InterfaceAtlas atlas;
    for (const auto& row : atlas.StaticText()) title.insert(title.end(), row.begin(), row.end());
    const std::vector<Rectangle> bonus(UIManager::_bonusIcons.begin(), UIManager::_bonusIcons.end());
    std::vector<Rectangle> box(DialogManager::_frames.begin(), DialogManager::_frames.end());
    box.insert(box.end(), DialogManager::_portraits.begin(), DialogManager::_portraits.end());
    box.insert(box.end(), DialogManager::_masks.begin(), DialogManager::_masks.end());
    std::vector<Rectangle> tutorial(TutorialManager::_panels.begin(), TutorialManager::_panels.end());
    tutorial.insert(tutorial.end(), TutorialManager::_smashWarning.begin(), TutorialManager::_smashWarning.end());
    tutorial.push_back(TutorialManager::_plusRectangle);
    for (int f = 0; f < TutorialManager::_arrivalFrameCount; ++f) tutorial.push_back(TutorialManager::ArrivalFrame(f));
    tutorial.push_back({TutorialManager::CoverTexel().X, TutorialManager::CoverTexel().Y, 1, 1});
    const std::array<std::pair<const char*, const std::vector<Rectangle>*>, 4> sheets{
        {{"common_2", &title}, {"common_0", &bonus}, {"common_3", &box}, {"Backgrounds/background_4", &tutorial}}};
    for (const auto& [asset, pictures] : sheets) {
        const std::vector<Rectangle>& ours = *pictures;
        const std::set<std::array<int, 4>> mine = [&] {
            std::set<std::array<int, 4>> s;
            for (const Rectangle& r : ours) s.insert({r.X, r.Y, r.Width, r.Height});
            return s;
        }();
        for (const Rectangle& other : SheetOf(asset).AllRectangles()) {
            if (mine.contains({other.X, other.Y, other.Width, other.Height})) continue;
            for (const Rectangle& r : ours)
                EXPECT_FALSE(Overlap(r, other)) << asset << ": (" << r.X << "," << r.Y << "," << r.Width << ","
                                                << r.Height << ") covers (" << other.X << "," << other.Y << ","
                                                << other.Width << "," << other.Height << ")";
        }
    }
}

}  // namespace qv::tools
