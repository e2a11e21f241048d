// What the end-of-run screen puts on the canvas, spot-checked through the recording back end: the killer's frame,
// picture and header and the headers' rules beside the frame, the post-game stars, the rooms row, the blessings'
// row, the scroll bar, the bonus rows and the continue prompt.
#include "GameoverFixture.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/ParticleCatalog.h"
#include "support/PaintedBackdrop.h"
#include "support/TextBackdrop.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using test::GameoverTest;

// Adds two helpers to the fixture. One filters recorded sprites down to plain bars, the other
// moves the run into a chosen world. The tests share one pattern: set the run's state, load the
// screen for a killer, draw it, then compare the recorded sprites and the text lines queued by
// that same draw.
class GameoverDrawing : public GameoverTest {
protected:
    // Matches on texture and source only, so the headers' rules and the scroll thumb come back
    // together. Callers tell them apart by where they were placed.
    std::vector<SpriteRecord> WhiteBars(const std::vector<SpriteRecord>& sprites) const {
        return With(sprites, Common(GameoverManager::TextureId), TextureManager::ButtonWhitePixel());
    }
    // Into a world's run as a player reaches it (the hub leads to the starting tileset); the tileset reached.
    int EnterWorld(int tileset) {
        // This setting is static and outlives the fixture, so tests that call this helper save the
        // old value first and put it back at the end. It has to be set before the level changes
        // below, which read it.
        GameStates::DebugStartingTileset = tileset;
        _services.Run.ToNextLevel(true);
        _services.Run.ToNextLevel(false);
        return _services.Run.Tileset();
    }
};

// The box of the pixels a sprite lays on the canvas with any coverage.
Rectangle Ink(const SpriteRecord& s) {
    // The box starts inside out, far beyond the 480 by 270 canvas, so the first covered pixel
    // replaces all four sides.
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    test::PaintedCanvas::Texels(s, [&](int x, int y, Color t) {
        if (t.A == 0) return;
        // Right and bottom are exclusive, hence the added one: a single covered pixel at (5, 7)
        // gives the box 5, 7, 1, 1.
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    });
    // With no covered pixel the sides stay inside out and an empty rectangle is returned, so
    // callers test for a width of zero. Checking the width is enough, because one covered pixel
    // sets both directions at once.
    return right > left ? Rectangle(left, top, right - left, bottom - top) : Rectangle();
}

// Every world's frame is searched for, not just the current one, so a frame picked from the wrong
// world fails too. The fixed tops of the other rows show that nothing moves up into the space the
// killer leaves.
TEST_F(GameoverDrawing, WithoutAKillerThereIsNoFramePictureOrHeaderButTheRowsBelowKeepTheirPlaces) {
    Load(HitSourceType::None, -1);
    const auto sprites = DrawScreen();
    for (const Rectangle& frame : TextureManager::Instance().TilesetBackgrounds())
        EXPECT_TRUE(With(sprites, Common(GameoverManager::TextureId), frame).empty());
    const auto lines = QueuedLines();
    EXPECT_EQ(test::GameoverTest::FindLine(lines, "Judgedby"), nullptr);
    EXPECT_EQ(TopOf(lines, "Blessings"), 165);
    EXPECT_EQ(TopOf(lines, "Attempt0"), 21) << "the label, then the attempts";
}

// Ids count from zero, so medium enemy 4 is the one named as the fifth. The name plate begins at x
// 156, exactly where the frame ends.
TEST_F(GameoverDrawing, AnEnemyKillerStandsInItsWorldsFrameWithItsNameAsDarkTextOnALabel) {
    Load(HitSourceType::MediumEnemy, 4);
    const auto sprites = DrawScreen();
    const Rectangle frameSource = TextureManager::Instance().TilesetBackgrounds()[0];
    const auto frames = With(sprites, Common(GameoverManager::TextureId), frameSource);
    ASSERT_EQ(frames.size(), 1u);
    const Rectangle frame = Placed(frames[0]);
    EXPECT_EQ(frame.Right(), 156);
    EXPECT_EQ(frame.Y, 104);
    // The pose's first frame, moved by the template's bestiary offsets, centred on the frame.
    const auto poses = With(sprites, Common(TextureManager::BestiaryTextureId), {100, 200, 48, 48});
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0].Position, Vector2(float(frame.X + frame.Width / 2), float(frame.Y + frame.Height / 2)));
    // The origin is half of the 48 pixel pose, so the position asserted above is the picture's
    // centre and not its corner.
    EXPECT_EQ(poses[0].Origin, Vector2(24, 24));

    const auto lines = QueuedLines();
    const auto* header = FindLine(lines, "Judgedby");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(TopOf(lines, "Judgedby"), 101);
    // The header is centred on the whole 480 pixel canvas, not on the space beside the frame. The
    // cast drops the fraction of the drawn position, as the integer division does on the expected
    // side.
    EXPECT_EQ(int(header->X), (480 - Width("Judged by")) / 2);
    const auto* name = FindLine(lines, "FifthMedium");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(int(name->X), 156);
    EXPECT_EQ(name->Tint, ReadableInk(GameoverManager::StatColor));
}

// The pose is the template's own: it moves at most one frame a step, and the next visit goes on where this one
// left it.
TEST_F(GameoverDrawing, TheEnemysPoseLoopsThroughItsFramesOneAStepAcrossVisits) {
    // Draws the screen afresh on each call and recognises a frame by its source alone: the frames
    // lie side by side, 32 pixels apart, so frame 2 is cut from x 164.
    auto shows = [&](int frame) {
        const Rectangle source{100 + 32 * frame, 200, 32, 32};
        return With(DrawScreen(), Common(TextureManager::BestiaryTextureId), source).size() == 1;
    };
    Load(HitSourceType::SmallEnemy, 1);
    for (int i = 0; i < 4; ++i) _screen.Update(0.1f, true);  // four frames of 0.1 s: back to the first
    _screen.Update(0.1f, true);
    EXPECT_TRUE(shows(1)) << "the second frame after a full loop";
    // The step is two and a half frames long but advances only one, from the second frame to the
    // third. The 0.15 s left over is more than a whole frame, which is what lets the next visit
    // move on at once.
    _screen.Update(0.25f, true);
    EXPECT_TRUE(shows(2)) << "a long step moves one frame, 0.15 s carried";
    Load(HitSourceType::SmallEnemy, 1);  // its first step spends the carried time
    EXPECT_TRUE(shows(3)) << "the next visit goes on from there";
}

TEST_F(GameoverDrawing, OnlyAPostGameRunShowsItsScoreAndBestScoreStars) {
    Load(HitSourceType::None, -1);
    const Texture2D* stars = Common(GameoverManager::StarsTextureId);
    // Adds up both star pictures, so zero means that neither the score's nor the best score's star
    // was drawn.
    auto starsDrawn = [&] {
        const auto sprites = DrawScreen();
        return With(sprites, stars, GameoverManager::_starRectangles[0]).size() +
               With(sprites, stars, GameoverManager::_starRectangles[1]).size();
    };
    EXPECT_EQ(starsDrawn(), 0u);
    // Set after the screen was loaded and with no second load, so the stars must follow the run's
    // flag at the time of drawing.
    _services.Run.SetIsPostGame(true);
    const auto sprites = DrawScreen();
    // Source 1 marks the current score and source 0 the best one. Both share a left edge at 460,
    // the best score's star 17 pixels lower.
    const auto score = With(sprites, stars, GameoverManager::_starRectangles[1]);
    const auto best = With(sprites, stars, GameoverManager::_starRectangles[0]);
    ASSERT_EQ(score.size(), 1u);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(Placed(score[0]).Location(), Point(460, 17));
    EXPECT_EQ(Placed(best[0]).Location(), Point(460, 34));
    const auto lines = QueuedLines();
    const auto* label = FindLine(lines, "Best0");  // the label, then the best score
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(TopOf(lines, "Best0"), 32);
    EXPECT_LE(label->Right, 460.0f) << "the score ends where the star begins";
    // Together with the check above, this pins the text's right edge to the five pixels before the
    // star, so a score that drifts left fails as well.
    EXPECT_GT(label->Right, 455.0f);
}

TEST_F(GameoverDrawing, TheRoomsRowReadsVisitedOverTotalEndingOnePixelPastTheColumn) {
    for (int i = 0; i < 12; ++i) _services.Run.VisitRoom();
    _services.Run.AddTotalRooms(40);
    Load(HitSourceType::None, -1);
    DrawScreen();
    const auto lines = QueuedLines();
    const auto* rooms = FindLine(lines, "12/40");
    ASSERT_NE(rooms, nullptr);
    // Rows are 16 pixels apart starting at 37, so the rooms row is the fourth, at 85.
    EXPECT_EQ(TopOf(lines, "12/40"), 37 + 3 * 16);
    // The width is summed piece by piece: visited count, slash, a gap of 2, then the total. The
    // sum ends at 325, one past the 324 that the bonus rows align to.
    EXPECT_EQ(int(rooms->X) + Width(12) + Width("/") + 2 + Width(40), 325);
}

TEST_F(GameoverDrawing, BlessingsStandInTheOrderTheyWereTakenCentredOnTheCanvas) {
    // The upgrades are given in the order C, A, B, which differs from their bit order. A row drawn
    // by walking the bits would put A first and fail.
    GameStates& run = _services.Run;
    run.GiveUpgrade(UpgradeType::TurboLoot, nullptr, nullptr, nullptr, true);   // C, bit 2
    run.GiveUpgrade(UpgradeType::DodgeRoll, nullptr, nullptr, nullptr, true);   // A, bit 0
    run.GiveUpgrade(UpgradeType::FusionCore, nullptr, nullptr, nullptr, true);  // B, bit 1
    Load(HitSourceType::None, -1);
    const auto sprites = DrawScreen();
    const auto& minis = TextureManager::Instance().UpgradeMiniRectangles();
    const Texture2D* texture = Common(GameoverManager::StarsTextureId);
    std::array<int, 3> x{};
    // Positions are stored by bit, not by place in the row, so x[2] belongs to the blessing taken
    // first and is expected leftmost.
    for (int bit = 0; bit < 3; ++bit) {
        const auto icon = With(sprites, texture, minis[size_t(bit)]);
        ASSERT_EQ(icon.size(), 1u) << bit;
        EXPECT_EQ(Placed(icon[0]).Y, 181);
        x[size_t(bit)] = Placed(icon[0]).X;
    }
    const int step = minis[0].Width + 3;
    // The row's width counts a gap after the last icon too. With icons 13 pixels wide, say, a step
    // is 16 and the row starts at (480 - 48) / 2 = 216.
    EXPECT_EQ(x[2], (480 - 3 * step) / 2);
    EXPECT_EQ(x[0], x[2] + step);
    EXPECT_EQ(x[1], x[2] + 2 * step);
}

TEST_F(GameoverDrawing, ARunWithoutBlessingsKeepsItsHeaderAndAnEmptyRow) {
    Load(HitSourceType::None, -1);
    const auto sprites = DrawScreen();
    const Texture2D* texture = Common(GameoverManager::StarsTextureId);
    for (const Rectangle& mini : TextureManager::Instance().UpgradeMiniRectangles())
        EXPECT_TRUE(With(sprites, texture, mini).empty());
    EXPECT_EQ(TopOf(QueuedLines(), "Blessings"), 165);
}

TEST_F(GameoverDrawing, TheScrollThumbRunsFromTheTrackTopToTwoPixelsAboveItsEnd) {
    // The number of lines sets the thumb's height: 22 / 4 in whole numbers is 5. A killer with
    // another line count would need other figures below.
    Load(HitSourceType::SmallEnemy, 0);  // four lines
    auto thumb = [&] {
        const auto bars = WhiteBars(DrawScreen());
        std::vector<Rectangle> found;
        // The headers' rules are cut from the same white pixel, and the thumb's left edge at 319
        // is what separates it from them.
        for (const auto& b : bars)
            if (Placed(b).X == 319) found.push_back(Placed(b));
        return found;
    };
    auto first = thumb();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], Rectangle(319, 141, 3, 5)) << "22 / 4 lines";
    Deliver([](IGameoverInputReceiver& s) { s.InputDown(); });
    auto last = thumb();
    ASSERT_EQ(last.size(), 1u);
    // A single step down is enough to bring this description to its end, so the thumb's bottom is
    // checked after one press.
    EXPECT_EQ(last[0].Bottom(), 152);
}

TEST_F(GameoverDrawing, AnUpCapThatCannotActIsDrawnInTheStatColourEvenUnderThePointer) {
    Load(HitSourceType::MediumEnemy, 4);
    // The pointer is placed over the up cap before drawing. The description is still at its top,
    // so the cap has nothing to scroll to: it must neither light up nor become the selected input,
    // while the down cap keeps the active colour.
    _services.Pointer = Point(319, 135);
    const auto sprites = DrawScreen();
    const Texture2D* texture = Common(GameoverManager::TextureId);
    const auto up = With(sprites, texture, GameoverManager::_descScrolling[0]);
    const auto down = With(sprites, texture, GameoverManager::_descScrolling[2]);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(up[0].Tint, GameoverManager::StatColor);
    EXPECT_EQ(down[0].Tint, GameoverManager::TitleColor);
    EXPECT_EQ(_screen.SelectedInput(), GameoverInputType::None);
}

TEST_F(GameoverDrawing, BonusPanelsShowPercentagesRightAlignedOnTheColumn) {
    // The bonuses are whole step counts. The screen shows them as percentages, so the expected
    // values multiply by the setting's step and cut to a whole number.
    _services.Run.SetPlayerSwordDmgBonus(3);
    _services.Run.SetPlayerReloadBonus(2);
    Load(HitSourceType::None, -1);
    Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
    DrawScreen();
    ASSERT_EQ(_services.Bonuses.size(), 3u);
    const int sword = int(3 * GameSettings::BonusSwordDmgStep * 100);
    // The left edge is the column's end at 324 less the text's width, taken here as 10 plus the
    // value: a bonus of 15 would start at 299. The row's top is 3 pixels below the first row at
    // 37.
    EXPECT_EQ(_services.Bonuses[0], (test::GameoverTestServices::BonusCall{324 - (10 + sword), 40, sword, 0}));
    EXPECT_EQ(_services.Bonuses[1].Type, 2);
    EXPECT_EQ(_services.Bonuses[2].Type, 6);
    // The second press reaches the next panel. The recorded calls are those of the latest draw
    // alone, so the count falls from three to two instead of growing to five.
    Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
    DrawScreen();
    ASSERT_EQ(_services.Bonuses.size(), 2u);
    EXPECT_EQ(_services.Bonuses[0].Type, 1);
    EXPECT_EQ(_services.Bonuses[1].Type, 4);
    EXPECT_EQ(_services.Bonuses[1].Bonus, int(2 * GameSettings::BonusReloadStep * 100));
    EXPECT_EQ(_services.Bonuses[1].Y, 37 + 16 + 3);
}

TEST_F(GameoverDrawing, TheContinuePromptIsCentredUnderItsBanner) {
    Load(HitSourceType::None, -1);
    const auto sprites = DrawScreen();
    ASSERT_EQ(_services.Prompts.size(), 1u);
    const int w = _services.MeasureStandardMenuPrompt(ActionPromptType::Select, "Continue");
    // The prompt is placed by its right end, so centring adds half its width to the middle of the
    // canvas: a width of 61 ends at 270.
    EXPECT_EQ(_services.Prompts[0].EndX, 240 + w / 2);
    EXPECT_EQ(_services.Prompts[0].Y, 238);
    EXPECT_EQ(_services.Prompts[0].Prompt, ActionPromptType::Select);
    EXPECT_EQ(_services.Prompts[0].Text, "Continue");
    const Rectangle banner = GameoverManager::Continue(int(UserPreferences::Instance().Language()));
    const auto drawn = With(sprites, Common(GameoverManager::TextureId), banner);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(Placed(drawn[0]).X, (480 - banner.Width) / 2);
}

// The left line runs from 148 to 6 pixels before the centred header. A header 200 wide would end
// it at 134, a length of -14, so no bar may appear; one 40 wide leaves 66. The right line then
// ends at 332, the mirror of 148 about the centre.
TEST_F(GameoverDrawing, AHeaderTooWideForItsDecorationDrawsNoBackwardsLine) {
    Load(HitSourceType::None, -1);
    const auto sprites = Drawn([&](SpriteBatch& b) { _screen.DrawDeco(b, 200, 1, 168, 101); });
    for (const auto& bar : WhiteBars(sprites)) EXPECT_GT(Placed(bar).Width, 0);
    const auto normal = WhiteBars(Drawn([&](SpriteBatch& b) { _screen.DrawDeco(b, 40, 1, 168, 101); }));
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_EQ(Placed(normal[0]), Rectangle(148, 110, (480 - 40) / 2 - 6 - 148, 2));
    EXPECT_EQ(Placed(normal[1]).Right(), 147 + 186 - 1);
}

// The rules beside the "Judged by" and "Blessings" headers run from the column's left towards the killer's frame:
// they end short of the frame's painted outline, a clear pixel between, so that both of its right-hand corners
// show whole, in every world's frame.
TEST_F(GameoverDrawing, TheHeadersRulesEndShortOfTheKillersFrameInEveryWorld) {
    // Collects every source a rule can be cut from: the white pixel for the lines and all the
    // ornament pieces of both sides.
    std::vector<Rectangle> ruleSources{TextureManager::ButtonWhitePixel()};
    for (const auto* side : {&GameoverManager::_leftDeco, &GameoverManager::_rightDeco})
        for (const auto& pieces : *side) ruleSources.insert(ruleSources.end(), pieces.begin(), pieces.end());
    const int startingTileset = GameStates::DebugStartingTileset;
    for (int world : {0, 2, 3, 5, 6, 7}) {
        SCOPED_TRACE("tileset " + std::to_string(world));
        ASSERT_EQ(EnterWorld(world), world);
        Load(HitSourceType::MediumEnemy, 4);
        const Texture2D* menus = Common(GameoverManager::TextureId);
        const auto sprites = DrawScreen();
        const auto frames = With(sprites, menus, TextureManager::Instance().TilesetBackgrounds()[size_t(world)]);
        ASSERT_EQ(frames.size(), 1u);
        // The painted pixels are measured, not the sprite's rectangle, because a picture's
        // transparent margin may be overlapped without touching the outline.
        const Rectangle outline = Ink(frames[0]);
        ASSERT_GT(outline.Width, 0);
        // Grown by one pixel on each side, so overlap with this box means the gap is gone: with an
        // outline starting at 100, a rule may cover x 98 but not 99.
        const Rectangle withClearPixel(outline.X - 1, outline.Y - 1, outline.Width + 2, outline.Height + 2);
        int rules = 0;
        for (const SpriteRecord& s : sprites) {
            // Both texture and source must match, since the same rectangle on another texture is a
            // different picture.
            if (s.Texture != menus || std::find(ruleSources.begin(), ruleSources.end(), s.Source) == ruleSources.end())
                continue;
            const Rectangle r = Ink(s);
            if (r.Width == 0) continue;
            ++rules;
            EXPECT_FALSE(r.Intersects(withClearPixel))
                << "a rule covers x " << r.X << " to " << r.Right() << ", y " << r.Y << " to " << r.Bottom()
                << "; the frame's outline x " << outline.X << " to " << outline.Right() << ", y " << outline.Y
                << " to " << outline.Bottom();
        }
        // Guards against passing by finding nothing: if the sources stopped matching, the loop
        // above would check no rule at all.
        EXPECT_GE(rules, 2 * 6) << "both headers' rules, each a line and four pieces either side";
    }
    GameStates::DebugStartingTileset = startingTileset;
}

// Whoever the bestiary or a hazard can name as the killer, its picture stays inside the frame of the world it
// died in, every frame of its animation: a picture that spills past the frame runs over the name plate and the
// headers beside it. Measured on the built pictures' own pixels, as the game draws them.
TEST_F(GameoverDrawing, EveryKillersPictureStaysInsideItsFrameThroughItsWholeAnimation) {
    ParticleCatalog::Instance().Load();
    BulletCatalog::Instance().Load();
    BulletEmitterCatalog::Instance().Load();
    EnemyCatalog::Instance().Load();
    BossCatalog::Instance().Load();
    _services.GameCatalogs = true;
    TextureManager& textures = TextureManager::Instance();

    struct Killer {
        HitSource Hit;
        int Tileset;
        int Frames;
        float FrameTime;
        std::string Who;
    };
    // All killers are gathered first in one form, so a single loop below can measure enemies,
    // bosses and hazards alike.
    std::vector<Killer> killers;
    constexpr int Worlds[] = {0, 2, 3, 5, 6, 7};
    const std::pair<EnemySize, HitSourceType> groups[] = {{EnemySize::Small, HitSourceType::SmallEnemy},
                                                          {EnemySize::Medium, HitSourceType::MediumEnemy},
                                                          {EnemySize::Large, HitSourceType::LargeEnemy}};
    for (const auto& [size, type] : groups)
        for (int id = 0; id < EnemyCatalog::Instance().Count(size); ++id) {
            const EnemyRecord& e = *EnemyCatalog::Instance().Template(size, id);
            // The frame count and frame time come from the same animation, the one each enemy
            // names for this screen, so the loop below steps in time with the picture.
            const int frames = int(e.FramesOf(e.GameoverAnimation).size());
            const float time = e.Animations->FrameTimes[size_t(e.GameoverAnimation)];
            for (int world : Worlds)
                killers.push_back({{type, id, nullptr}, world, frames, time,
                                   "enemy " + std::to_string(int(size)) + "/" + std::to_string(id)});
        }
    // Bosses are listed with one frame, so each is drawn once per world and the frame time given
    // here does not affect what is measured.
    for (int id = 0; id < BossCatalog::Instance().Count(); ++id)
        for (int world : Worlds) killers.push_back({{HitSourceType::Boss, id, nullptr}, world, 1, 1, "boss " + std::to_string(id)});
    // A hazard names its kind by the world and the tile: each kind once in each world that has it.
    for (int world = 0; world < TextureManager::TilesetsAndBackgroundsCount; ++world) {
        // Starts empty for each world, so a kind found in two worlds is measured in both frames,
        // while several tiles of one kind in a world are represented by the first.
        std::vector<GameoverTrapType> named;
        for (int tile = 0; tile < 64; ++tile) {
            const GameoverTrapType trap = GameoverKiller::TrapFor(world, tile);
            if (trap == GameoverTrapType::None || std::find(named.begin(), named.end(), trap) != named.end()) continue;
            named.push_back(trap);
            const GameoverTrapAnimation& a = GameoverTrapAnimations[size_t(trap)];
            killers.push_back({{HitSourceType::SpecialTile, tile, nullptr}, world, a.FrameCount, a.FrameTime,
                               "trap " + std::to_string(int(trap))});
        }
    }
    // Each enemy or boss adds six entries, one per world, so empty catalogs cannot let the test
    // pass without measuring anything.
    ASSERT_GT(killers.size(), 20u);

    const int startingTileset = GameStates::DebugStartingTileset;
    for (const Killer& k : killers) {
        SCOPED_TRACE(k.Who + " in tileset " + std::to_string(k.Tileset));
        ASSERT_EQ(EnterWorld(k.Tileset), k.Tileset);
        // A killer's picture may be cut from the world's background texture, so that has to be
        // present before the screen is drawn and its pointer taken below.
        if (!textures.Get(k.Tileset, TextureType::Background)) textures.LoadTexture(k.Tileset, TextureType::Background);
        Load(k.Hit.Type, k.Hit.ID);
        const Texture2D* pictures[] = {Common(TextureManager::BestiaryTextureId),
                                       textures.Get(k.Tileset, TextureType::Background)};
        // At least one pass, so a killer listed with no frames is still drawn and must still show
        // a picture.
        for (int frame = 0; frame < std::max(k.Frames, 1); ++frame) {
            const auto sprites = DrawScreen();
            const auto frames = With(sprites, Common(GameoverManager::TextureId), textures.TilesetBackgrounds()[size_t(k.Tileset)]);
            ASSERT_EQ(frames.size(), 1u);
            const Rectangle window = Ink(frames[0]);
            ASSERT_GT(window.Width, 0) << "a frame with nothing painted";
            int drawn = 0;
            for (const SpriteRecord& s : sprites) {
                // Any sprite from the bestiary or this world's background counts as part of the
                // killer's picture, and each such part is held to the frame separately.
                if (s.Texture != pictures[0] && s.Texture != pictures[1]) continue;
                const Rectangle r = Ink(s);
                if (r.Width == 0) continue;
                ++drawn;
                EXPECT_TRUE(r.X >= window.X && r.Y >= window.Y && r.Right() <= window.Right() &&
                            r.Bottom() <= window.Bottom())
                    << "frame " << frame << ": the picture covers x " << r.X << " to " << r.Right() << ", y " << r.Y
                    << " to " << r.Bottom() << "; the frame x " << window.X << " to " << window.Right() << ", y "
                    << window.Y << " to " << window.Bottom();
            }
            EXPECT_GT(drawn, 0) << "frame " << frame << ": no picture in the frame";
            // Moves on by one frame after each drawing. An enemy's pose carries over between
            // visits and may not start at its first frame, but as many steps as there are frames
            // still show the whole loop. The number in the messages therefore counts steps, not
            // animation frames.
            _screen.Update(k.FrameTime, true);
        }
    }
    GameStates::DebugStartingTileset = startingTileset;
    _services.GameCatalogs = false;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Every word and number of every panel reads on the screen's navy or on the label box under it, whoever dealt
// the last hit, with the label boxes drawn as the game draws them.
TEST_F(GameoverDrawing, EveryTextOfEveryPanelReadsOnWhatLiesUnderIt) {
    TextureManager::Instance().LoadTexture(0, TextureType::Common);
    // The label boxes are drawn with this pixel, and the dark text on them can only be judged with
    // the boxes in place. The common texture is loaded first because the pointer is taken from it.
    BMFont::SetShadowPixel(Common(0), TextureManager::WhitePixel());
    struct Case {
        HitSourceType Killer;
        int32_t Id;
        bool PostGame;
    } cases[] = {{HitSourceType::MediumEnemy, 4, false}, {HitSourceType::SmallEnemy, 1, true}, {HitSourceType::None, -1, false}};
    for (const Case& c : cases) {
        _services.Run.SetIsPostGame(c.PostGame);
        _services.Run.SetPlayerSwordDmgBonus(3);
        Load(c.Killer, c.Id);
        for (int panel = 0; panel < GameoverManager::PanelCount; ++panel) {
            SCOPED_TRACE("killer " + std::to_string(int(c.Killer)) + ", panel " + std::to_string(panel));
            const auto sprites = DrawScreen();
            // With no text queued the list of unreadable glyphs would be empty too, so this makes
            // sure there was something to judge.
            ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
            EXPECT_EQ(test::UnreadableGlyphs(sprites, TextureManager::BackgroundColor()), std::vector<std::string>{});
            // Pressed after the check, so the panel shown on loading is judged first. The press
            // after the last panel does not matter, as the next case loads the screen again.
            Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
        }
    }
    // The shadow pixel is shared by all fonts, so it is cleared to keep later tests from drawing
    // with this test's texture.
    BMFont::SetShadowPixel(nullptr, TextureManager::WhitePixel());
}

}  // namespace
}  // namespace qv
