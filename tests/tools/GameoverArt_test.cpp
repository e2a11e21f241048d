// The end-of-run screen's stand-in art: enemy portraits placed apart from each other and from the boss icons, the
// traps' rows on the trap worlds' backgrounds only, and every piece the screen draws present on its texture.
#include <gtest/gtest.h>

#include <algorithm>

#include "bosses/Boss.h"
#include "gfx/TextureManager.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/GameoverArt.h"
#include "screens/GameoverManager.h"

namespace qv::tools {
namespace {

// Lays the frames side by side from X 0, all on row `top`: Pose("b", 48, 30, 0) gives squares at X
// 0, 48, 96 and so on to 1392. Only the Idle animation is filled and the bestiary offsets keep
// their defaults, which is how an enemy without a place of its own looks to PlaceBestiaryPoses.
EnemySource Pose(const std::string& name, int side, int frames, int top) {
    EnemySource e;
    e.Name = name;
    auto animations = std::make_shared<EnemyFrames>();
    for (int f = 0; f < frames; ++f)
        animations->Frames[size_t(EnemyAnimationState::Idle)].push_back({f * side, top, side, side});
    e.Record.Animations = animations;
    return e;
}

// Moves the game-over frames from their place on the enemy's texture to their place on the
// bestiary sheet. One offset serves the whole enemy, so its frames keep their arrangement relative
// to each other.
std::vector<Rectangle> Placed(const EnemySource& e) {
    std::vector<Rectangle> out;
    for (Rectangle r : e.Record.FramesOf(e.Record.GameoverAnimation))
        out.push_back({r.X + e.Record.BestiaryOffsetX, r.Y + e.Record.BestiaryOffsetY, r.Width, r.Height});
    return out;
}

TEST(GameoverArt, EnemyPortraitsNeitherOverlapNorTouchTheBossIcons) {
    // Two textures lay their bands out from the same top: without places of their own they would coincide.
    std::vector<EnemySource> enemies{Pose("a", 32, 4, 0), Pose("b", 48, 30, 0), Pose("c", 64, 20, 96),
                                     Pose("d", 32, 2, 0)};
    enemies[3].Record.BestiaryOffsetX = 7;  // a place of its own is kept
    PlaceBestiaryPoses(enemies);
    EXPECT_EQ(enemies[3].Record.BestiaryOffsetX, 7);
    EXPECT_EQ(enemies[3].Record.BestiaryOffsetY, 0);
    std::vector<Rectangle> all;
    // The fourth enemy is left out because it keeps its own place: its frames stay at Y 0 and are
    // not held to BestiaryPoseTop.
    for (size_t i = 0; i < 3; ++i)
        for (const Rectangle& r : Placed(enemies[i])) {
            // No boss icon is built here; this upper bound on the band of portraits stands in for
            // them.
            EXPECT_GE(r.Y, BestiaryPoseTop) << enemies[i].Name;
            EXPECT_GE(r.X, 0);
            EXPECT_LE(r.Right(), BestiaryWidth) << enemies[i].Name;
            // Each frame is compared with those collected before it, including earlier ones of the
            // same enemy, so each pair is tested once.
            for (const Rectangle& other : all) EXPECT_FALSE(r.Intersects(other)) << enemies[i].Name;
            all.push_back(r);
        }
}

TEST(GameoverArt, TheScreensPiecesTrapRowsAndPortraitsAreOnTheirTextures) {
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    const std::vector<BossSource> bosses = LoadBossSources(QV_SOURCE_DIR "/content");
    const std::vector<EnemySource> enemies = LoadEnemySources(QV_SOURCE_DIR "/content");
    // This has to run before the lookups below, since it adds the art to `sheets`. It is an ASSERT
    // because the later checks mean nothing if it throws.
    ASSERT_NO_THROW(AddGameoverArt(sheets, enemies, bosses)) << "a piece overlaps a picture already on its sheet";
    // Returns a reference into `sheets`, so the vector must not change while a result is in use.
    // An unknown asset throws, which fails the test.
    auto sheetOf = [&](const std::string& asset) -> const AtlasSheet& {
        for (const AtlasSheet& s : sheets)
            if (std::find(s.Assets.begin(), s.Assets.end(), asset) != s.Assets.end()) return s;
        throw std::runtime_error("no sheet for " + asset);
    };
    // The rectangle must be listed with exactly the same position and size; lying inside a larger
    // picture is not enough. It may end flush with the sheet's right or bottom edge.
    auto holds = [](const AtlasSheet& sheet, const Rectangle& r) {
        const auto all = sheet.AllRectangles();
        return std::find(all.begin(), all.end(), r) != all.end() && r.Right() <= sheet.Width &&
               r.Bottom() <= sheet.Height;
    };
    const AtlasSheet& menus = sheetOf("common_2");
    for (int language = 0; language < 12; ++language) EXPECT_TRUE(holds(menus, GameoverManager::Continue(language)));
    for (const auto& side : GameoverManager::_arrows)
        for (const Rectangle& r : side) EXPECT_TRUE(holds(menus, r));
    for (const Rectangle& r : GameoverManager::_descScrolling) EXPECT_TRUE(holds(menus, r));
    for (const Rectangle& r : GameoverManager::_starRectangles) EXPECT_TRUE(holds(sheetOf("common_3"), r));

    for (int tileset : {0, 3, 7}) {
        const AtlasSheet& background = sheetOf("Backgrounds/background_" + std::to_string(tileset));
        // Kind 0 is skipped, and one frame is looked up per trap, the last valid index.
        for (int kind = 1; kind < int(GameoverTrapType::Count); ++kind) {
            const GameoverTrapAnimation& trap = GameoverTrapAnimations[size_t(kind)];
            EXPECT_TRUE(holds(background, trap.Frame(trap.FrameCount - 1))) << tileset << " " << kind;
        }
    }
    const AtlasSheet& tutorial = sheetOf("Backgrounds/background_4");
    EXPECT_FALSE(holds(tutorial, GameoverTrapAnimations[1].Frame(0))) << "the tutorial keeps its overlays";

    const AtlasSheet& bestiary = sheetOf("common_14");
    for (const BossSource& boss : bosses) {
        const Rectangle icon = boss.Model->Icon();
        // Boss icons are shifted by their offsets in the same way as Placed shifts enemy frames.
        const Rectangle at(icon.X + boss.Model->BestiaryOffsetX(), icon.Y + boss.Model->BestiaryOffsetY(), icon.Width,
                           icon.Height);
        EXPECT_TRUE(holds(bestiary, at)) << boss.Model->Name();
    }
    for (const EnemySource& e : enemies)
        for (const Rectangle& r : Placed(e)) EXPECT_TRUE(holds(bestiary, r)) << e.Name;
}

}  // namespace
}  // namespace qv::tools
